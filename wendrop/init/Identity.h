// What tells the two builds apart in their texts: the program's name, its
// maker, version and date.
#pragma once

#include "wendrop/util/WdTypes.h"

#if WENDROP_GEN2
#define WD_PROGRAM "Wendrop2"
#define WD_MAKER "Qov"
#define WD_MAKER_TITLE "Qov Corporation"
#define WD_VERSION "20.00.00.03"
#define WD_DATE "2016.06.09"
#else
#define WD_PROGRAM "Wendrop3"
#define WD_MAKER "Brimo"
#define WD_MAKER_TITLE "Brimo Technologies"
#define WD_VERSION "15.00.00.00"
#define WD_DATE "2016.11.17"
#endif

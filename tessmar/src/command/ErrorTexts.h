/*
 * The sentence for one reason the library gives for refusing a volume or a
 * hot spare.
 */
#ifndef TESSMAR_ERRORTEXTS_H
#define TESSMAR_ERRORTEXTS_H

#include "tessmar/src/pal/common/Pal.h"

// The sentence for one reason entry of the library's RAID command status:
// its StatusValue and its SubStatus. A constant text or one kept until the
// program ends.
const CHAR *getErrorDescription(U32 StatusValue, U32 SubStatus);

#endif

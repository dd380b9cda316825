// The built-in message tables, searched from the first row.
#ifndef OMBRIX_MGMT_MSG_CML_MSG_TABLES_H
#define OMBRIX_MGMT_MSG_CML_MSG_TABLES_H

#include "ombrix/mgmt/msg/CmlMsg.h"

extern const CmlMsgRow kCmlMsgApi[];
extern const CmlMsgRow kCmlMsgBeskDriver[];
extern const CmlMsgRow kCmlMsgArvoEvents[];
extern const CmlMsgRow kCmlMsgBeskFirmware[];
extern const CmlMsgRow kCmlMsgBeskEvents[];
extern const CmlMsgRow kCmlMsgArvoFirmware[];

#endif

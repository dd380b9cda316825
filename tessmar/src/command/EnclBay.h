/*
 * Drives named by enclosure and bay: the Encl:Bay word of the command line.
 */
#ifndef TESSMAR_ENCLBAY_H
#define TESSMAR_ENCLBAY_H

#include "tessmar/src/pal/common/Pal.h"

struct CONTROLLER_INFO;

// 1 when CmdArg is a valid Encl:Bay word; both numbers are written in every
// case (0 when not parsed). Enclosure and bay above 65535 are refused: they
// name no drive.
[[nodiscard]] U32 GetEnclBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *CmdArg, BOOLEAN optionTypeBay, U32 *Encl, U32 *Bay);

#endif

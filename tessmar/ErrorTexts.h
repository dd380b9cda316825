/*
 * The sentence for one reason the library gives for refusing a volume or a
 * hot spare.
 */
#ifndef TESSMAR_ERRORTEXTS_H
#define TESSMAR_ERRORTEXTS_H

#include "tessmar/Pal.h"

// One entry of a refusal's reason list (the library's RAID command status).
struct ZOLLIB2_RAID_COMMAND_STATUS_ENTRY {
  U32 StatusValue;  // ZOLLIB2_RAID_COMSTATUS_VAL
  U32 SubStatus;
};
static_assert(sizeof(ZOLLIB2_RAID_COMMAND_STATUS_ENTRY) == 8);

// A constant text or one kept until the program ends.
const CHAR *getErrorDescription(ZOLLIB2_RAID_COMMAND_STATUS_ENTRY entry);

#endif

/*
 * Turns an Encl:Bay word into two numbers by splitting it at the first colon and parsing each side
 * as a 16-bit value, with one console line for a refusal.
 */
#include "tessmar/src/command/EnclBay.h"

#include "tessmar/src/command/TessmarBuild.h"

namespace {
// One part of the word: a whole number (no sign, no blank) of 16 bits.
bool parsePart(const CHAR *text, U32 *value) { return PalStrtoU32(text, value) && *value <= 0xFFFF; }
}  // namespace

[[nodiscard]] U32 GetEnclBayNum(CONTROLLER_INFO *, const CHAR *CmdArg, BOOLEAN optionTypeBay, U32 *Encl, U32 *Bay) {
  *Encl = 0;
  *Bay = 0;
  if (optionTypeBay != TRUE) {
    PalPrintToConsole("%s: Only Enclosure:Bay option type supported\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  CHAR work[256] = {};
  U32 length = 0;
  while (CmdArg[length] != '\0' && CmdArg[length] != ':') ++length;
  // At most 255 characters may precede the colon: work is zero-filled, so the copied enclosure
  // part keeps a terminator. A second colon stays in the bay part, which then fails to parse.
  bool valid = CmdArg[length] == ':' && length < sizeof work;
  U32 encl = 0;
  U32 bay = 0;
  if (valid) {
    PalMemCpy(work, CmdArg, length);
    valid = parsePart(work, &encl) && parsePart(CmdArg + length + 1, &bay);
  }
  if (!valid) {
    PalPrintToConsole("%s: Invalid Encl:Bay value specified for disk : \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, CmdArg);
    return 0;
  }
  *Encl = encl;
  *Bay = bay;
  return 1;
}

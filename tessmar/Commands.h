/*
 * The commands of the IR configuration utility: the command table's
 * handler form and the handlers.
 */
#ifndef TESSMAR_COMMANDS_H
#define TESSMAR_COMMANDS_H

#include "tessmar/ControllerInfo.h"

// Set when "noprompt" follows the command word: no confirmation question.
inline constexpr U32 CMD_FLAG_PROMPTREQUIRED = 0x00000001u;

// A table command: the context, the full argument count and vector
// (argv[1] the controller index, argv[2] the command word) and the command
// flags; 1 for success.
typedef U32 (*CMND_PROC)(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);

struct CmndProcTable {
  const CHAR *CmndName;
  CMND_PROC CmndProc;
};

U32 CmndList();
U32 CmndGetconfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
U32 CmndGetstatus(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
U32 CmndLogIR(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
U32 CmndLocate(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
// Both SEP requests for one slot; 1 when both succeeded.
U32 LocateDrive(CONTROLLER_INFO *PtrControllerInfo, U32 Encl, U32 Bay, U8 Action);

// Text of a failed adapter count.
void PrintZolLibStatusError(QOV_STATUS status);
// Name of the controller chip of a PCI device id, kept until the program
// ends.
const CHAR *GetAdapterTypeStr(U32 PciDevId);

#endif

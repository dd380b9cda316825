/*
 * The commands of the IR configuration utility: the command table's
 * handler form and the handlers.
 */
#ifndef TESSMAR_COMMANDS_H
#define TESSMAR_COMMANDS_H

#include "cli/services/ResultFunction.h"
#include "tessmar/src/command/ControllerInfo.h"

// Set when "noprompt" follows the command word: no confirmation question.
inline constexpr U32 CMD_FLAG_PROMPTREQUIRED = 0x00000001u;

// A table command: the context, the full argument count and vector
// (argv[1] the controller index, argv[2] the command word) and the command
// flags; 1 for success.
using CMND_PROC = ResultFunction<U32(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags)>;

struct CmndProcTable {
  const CHAR *CmndName;
  CMND_PROC CmndProc;
};

[[nodiscard]] U32 CmndList();
[[nodiscard]] U32 CmndGetconfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndGetstatus(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndLogIR(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndLocate(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
// Both SEP requests for one slot; 1 when both succeeded.
[[nodiscard]] U32 LocateDrive(CONTROLLER_INFO *PtrControllerInfo, U32 Encl, U32 Bay, U8 Action);

// The commands that change the configuration.
[[nodiscard]] U32 CmndCreate(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndSetconfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndSetVolConfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndSetstate(CONTROLLER_INFO *ptrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags);
[[nodiscard]] U32 CmndSetOffline(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndSetOnline(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndActivate(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndConstChk(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndBootIr(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndBootEncl(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndAltBootIr(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
[[nodiscard]] U32 CmndAltBootEncl(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags);
// The volume deletions behind DELETE and DELETEVOLUME: 1 deleted (every
// volume, or the one named), 0 not deleted; kKillUnfinished when the
// deletion of a volume went further than its failed end (the volume is gone
// or may be: what could not be done or read back is printed already).
inline constexpr U32 kKillUnfinished = 2;
[[nodiscard]] U32 KillRaid(CONTROLLER_INFO *PtrControllerInfo);
[[nodiscard]] U32 KillSpecificRaid(CONTROLLER_INFO *PtrControllerInfo, U32 VolumeID);
// ACTIVATE's request for the volume whose ID is VolumeID: 1 when accepted.
[[nodiscard]] U32 ActivateRaidVolume(CONTROLLER_INFO *PtrControllerInfo, U32 VolumeID);
// CREATE's drive-count limits from IOC page 6; the read's status (the
// limits are left as they were when it fails).
[[nodiscard]] QOV_STATUS PopulateIRStaticData(CONTROLLER_INFO *ptrControllerInfo);
// Which reasons of a refusal are printed, each against the one before it.
[[nodiscard]] BOOLEAN CreateReasonShown(const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry, const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &prev);
[[nodiscard]] BOOLEAN HotSpareReasonShown(const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry, const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &prev);

// Text of a failed adapter count.
void PrintZolLibStatusError(QOV_STATUS status);
// The line for an adapter the library lists but could not read: its number
// stays its own, and what failed is told by the library's status.
void PrintUnreadableController(U32 index, QOV_STATUS status);
// Name of the controller chip of a PCI device id, kept until the program
// ends.
const CHAR *GetAdapterTypeStr(U32 PciDevId);

#endif

// ACTIVATE activates an inactive IR volume with a RAID ACTION request built
// here and sent through the library's pass-through; CONSTCHK starts a
// consistency check through the library's RAID-function call.
#include "mpi2/Mpi2Messages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Confirm.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kActivateUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> ACTIVATE <volume id>\n    where <controller #> is:\n      A controller number between 0 and "
    "255.\n    where <volume id> is:\n      A valid Volume Id of an Inactive IR volume \n";
constexpr const CHAR kConstChkUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> CONSTCHK <volume id> [noprompt]\n    where <controller #> is:\n      Number between 0 and "
    "255\n    where <volume id> is:\n      Volume Id as shown in the DISPLAY command\n    where noprompt is an "
    "optional argument that eliminates\n      warnings and prompts\n";

#if defined(TESSMAR_GEN2)
constexpr U32 kActivateReplyLength = 40;
#else
constexpr U32 kActivateReplyLength = 44;
#endif
constexpr U32 kRaidActionSglOffset = 20;
constexpr U32 kActivateTimeoutSeconds = 60;

// The volume count, with "no IR volumes" when there are none. False ends
// the command.
bool CountVolumes(CONTROLLER_INFO *ctx, U32 *count) {
  const QOV_STATUS status = PalMpiGetRaidVolumeCount(&ctx->ZolLibAdapterInfo.Handle, count);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n", status);
    return false;
  }
  if (*count == 0) {
    PalPrintToConsole("%s: there are no IR volumes on the controller!\n", TESSMAR_PROGRAM_NAME_ERR);
    return false;
  }
  return true;
}

}  // namespace

[[nodiscard]] U32 ActivateRaidVolume(CONTROLLER_INFO *PtrControllerInfo, U32 VolumeID) {
  ZOLLIB2_HANDLE adapter = PtrControllerInfo->ZolLibAdapterInfo.Handle;
  U32 count = 0;
  if (!CountVolumes(PtrControllerInfo, &count)) return 0;
  ZOLLIB2_RAID_VOLUME_INFO volume;
  bool readFailed = false;
  const VolumeSearch found =
      FindVolumeById(PtrControllerInfo, count, VolumeID, &volume, VolumeSearchRule{false, false}, &readFailed);
  if (found == VolumeSearch::Failed) return 0;
  if (found == VolumeSearch::NotFound) {
    PalPrintToConsole("%s: There is no IR volume on the controller with Volume ID = %u !\n", TESSMAR_PROGRAM_NAME_ERR,
                      VolumeID);
    return 0;
  }
  PalDebugPrint(1, "%s: RAID Volume Found 0x%x 0x%x.\n", TESSMAR_PROGRAM_NAME_ERR, VolumeID, adapter);
  if (volume.RaidConfig.InactiveStatus == 0) {
    PalPrintToConsole("%s: RAID Volume not in INACTIVE state.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  U8 message[sizeof(Mpi2RaidActionRequest) + 12] = {};
  Mpi2RaidActionRequest request{};
  request.Action = kMpi2RaidActionActivateVolume;
  request.Function = kMpi2FunctionRaidAction;
  request.VolDevHandle = volume.RaidConfig.DevHandle;
  request.ActionDataWord = 0;
  PalMemCpy(message, &request, sizeof request);
  U8 reply[44] = {};
  ZOLLIB2_IOCTL_REQUEST ioctl{};
  ioctl.Size = sizeof ioctl;
  ioctl.Handle = adapter;
  ioctl.Command = ZolLib2IoctlCommandMpiPassthrough;
  ioctl.RequestMessageLength = sizeof request;
  ioctl.PtrRequestMessage = message;
  ioctl.ReplyMessageLength = kActivateReplyLength;
  ioctl.PtrReplyMessage = reply;
  ioctl.Parameters.MaxIoTimeout = kActivateTimeoutSeconds;
  ioctl.SglOffset = kRaidActionSglOffset;
  const QOV_STATUS status = PalMpiMpiPassThrough(&ioctl);
  U16 iocStatus = 0;
  PalMemCpy(&iocStatus, reply + offsetof(Mpi2RaidActionReply, IOCStatus), sizeof iocStatus);
  if (status == QOV_STATUS_SUCCESS && (iocStatus & 0x7FFF) == 0) {
    PalPrintToConsole("%s: ACTIVATE Volume %u Passed!\n", TESSMAR_PROGRAM_NAME_ERR, VolumeID);
    return 1;
  }
  PrintIocStatus();
  PalPrintToConsole("%s: ACTIVATE Volume %u Failed!\n", TESSMAR_PROGRAM_NAME_ERR, VolumeID);
  return 0;
}

[[nodiscard]] U32 CmndActivate(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32) {
  if (argc != 4) {
    PalPrintToConsole("%s\n", kActivateUsage);
    return 0;
  }
  U32 volumeId = 0;
  if (!PalStrtoU32(argv[3], &volumeId)) {
    PalPrintToConsole("%s: Invalid Volume ID specified \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    PalPrintToConsole("%s", kActivateUsage);
    return 0;
  }
  return ActivateRaidVolume(PtrControllerInfo, volumeId);
}

[[nodiscard]] U32 CmndConstChk(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags) {
  if (argc != 4 && argc != 5) {
    PalPrintToConsole("%s\n", kConstChkUsage);
    return 0;
  }
  if ((CommandFlags & CMD_FLAG_PROMPTREQUIRED) == 0 &&
      !ConfirmOneStage("You are about to start consistency check operation on the specified IR Volume.\n\n",
                       "Are you sure you want to proceed (YES/NO)? "))
    return 0;
  U32 volumeId = 0;
  if (!PalStrtoU32(argv[3], &volumeId)) {
    PalPrintToConsole("%s: Invalid Volume ID specified \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    PalPrintToConsole("%s", kConstChkUsage);
    return 0;
  }
#if !defined(TESSMAR_GEN2)
  // Manufacturing page 10 says whether consistency checks are disabled:
  // unread, none is started.
  if (!ControllerFlagsKnown(&PtrControllerInfo->IrccRead)) {
    PalPrintToConsole("%s: Whether IRCC is disabled on controller %s is not known.\n", TESSMAR_PROGRAM_NAME_ERR,
                      argv[1]);
    return 0;
  }
  if (PtrControllerInfo->IRCC_DISABLED) {
    PalPrintToConsole("%s: IRCC is disabled on controller %s\n", TESSMAR_PROGRAM_NAME_ERR, argv[1]);
    return 0;
  }
#endif
  U32 count = 0;
  if (!CountVolumes(PtrControllerInfo, &count)) return 0;
  ZOLLIB2_RAID_VOLUME_INFO volume;
  bool readFailed = false;
  const VolumeSearch found =
      FindVolumeById(PtrControllerInfo, count, volumeId, &volume, VolumeSearchRule{false, false}, &readFailed);
  if (found == VolumeSearch::Failed) return 0;
  if (found == VolumeSearch::NotFound) {
    PalPrintToConsole("%s: There is no IR volume on the controller with Volume ID = %u!\n", TESSMAR_PROGRAM_NAME_ERR,
                      volumeId);
    return 0;
  }
  PalDebugPrint(1, "%s: RAID Volume Found.\n", TESSMAR_PROGRAM_NAME_ERR);
  const QOV_STATUS status = PalMpiStartRaidFunction(&volume.Handle, ZolLib2RaidFunctionConsistencyCheck,
                                                    ZolLib2RaidFunctionFlagsStartNew, nullptr, 0);
  if (status != QOV_STATUS_SUCCESS) {
    // A read the start could not make is named; a start the driver failed
    // (no IOC status) by the library's status; a refused start has the IOC
    // status alone.
    const bool named = PrintFailedRead(status);
    if (!named && LastIocStatusIsZero())
      PalPrintToConsole("%s: failure starting RAID Function; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                        status);
    PrintIocStatus();
    // A volume read in part whose progress failed too names each read.
    if (named) PrintFurtherFailedReads();
    return 0;
  }
  PalPrintToConsole("%s: Consistency Check Operation started on IR Volume.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

/*
 * LOCATE: the identify indicator of a drive's enclosure slot, through a
 * SEP read of the slot status and a write of the same status with the
 * identify-request bit set or cleared.
 */
#include "mpi2/Mpi2Messages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/EnclBay.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kLocateUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> LOCATE <Encl:Bay> <Action> [Wait [Time]]\n    where <controller #> is:\n      A controller number "
    "between 0 and 255.\n    where <Encl:Bay> is:\n      A valid Enclosure and Bay pair to identify \n      the "
    "drive\n    where <Action> is:\n      ON   -  turn ON the drives LED \n      OFF  -  turn OFF the drives LED \n "
    "   where [Wait [Time]] is: \n      Minimum time location indicator blink for a particular drive\n\t   optional "
    "option, valid only for ON action\n      Time -  Waiting time between 1 to 60 seconds\n      \n";

// Means that no WAIT was given. It has to differ from 0, which waits for a key, and from 1 to 60,
// which are seconds.
constexpr U32 kNoWait = 0xFFFFFFFFu;
// Serves as request and reply length alike; the assertion below ties it to both structures, so a
// change of layout cannot go unnoticed.
constexpr U32 kSepMessageSize = 32;
static_assert(sizeof(Mpi2SepRequest) == kSepMessageSize && sizeof(Mpi2SepReply) == kSepMessageSize);

void printUsageLocate() { PalPrintToConsole("%s\n", kLocateUsage); }

// One SEP request by enclosure and slot; the call's status, and the
// descriptor's IOC status in *iocStatus.
[[nodiscard]] QOV_STATUS sendSep(CONTROLLER_INFO *ctx, U8 action, U32 slotStatus, U32 encl, U32 bay, Mpi2SepReply *reply,
                   U16 *iocStatus) {
  // There are two levels of result: the returned status tells whether the passthrough call worked,
  // and *iocStatus how the controller answered it. A caller has to check both, the returned status
  // first. The descriptor points at the local request and the caller's reply, so both must live
  // until the call returns.
  ZOLLIB2_IOCTL_REQUEST descriptor{};
  Mpi2SepRequest request{};
  PalMemSet(reply, 0, sizeof *reply);
  request.Function = kMpi2FunctionScsiEnclosureProcessor;
  request.Action = action;
  request.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  request.SlotStatus = slotStatus;
  request.Slot = static_cast<U16>(bay);
  request.EnclosureHandle = static_cast<U16>(encl);
  descriptor.Size = sizeof descriptor;
  descriptor.Handle = ctx->ZolLibAdapterInfo.Handle;
  descriptor.Command = ZolLib2IoctlCommandMpiPassthrough;
  descriptor.RequestMessageLength = kSepMessageSize;
  descriptor.PtrRequestMessage = &request;
  descriptor.ReplyMessageLength = kSepMessageSize;
  descriptor.PtrReplyMessage = reply;
  descriptor.Parameters.MaxIoTimeout = 0;
  descriptor.SglOffset = 0;
  const QOV_STATUS status = ZolLib2MpiPassThrough(&descriptor);
  *iocStatus = descriptor.IocStatus.IocStatus;
  return status;
}

// Shows the status of the library's latest request, so it has to run before another request is
// sent.
void printLastError() {
  ZOLLIB2_IOC_STATUS last{};
  last.Size = sizeof last;
  PalMpiGetLastError(&last);
  PalPrintToConsole("%s: IocStatus = %d IocLogInfo = %d\n", TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(last.IocStatus),
                    static_cast<int>(last.IocLogInfo));
}

}  // namespace

// Turns the indicator on for Action 1 and off for any other value. The slot status is read, one
// bit is changed and the result written back, so the slot's other status bits go back as they were
// read. Returns 1 only when both requests pass both checks; a failed read ends the work before
// anything is written.
[[nodiscard]] U32 LocateDrive(CONTROLLER_INFO *PtrControllerInfo, U32 Encl, U32 Bay, U8 Action) {
  Mpi2SepReply reply{};
  U16 iocStatus = 0;
  const QOV_STATUS read = sendSep(PtrControllerInfo, kMpi2SepActionReadStatus, 0, Encl, Bay, &reply, &iocStatus);
  if (read != QOV_STATUS_SUCCESS) {
    // The request did not reach the enclosure: the slot's status is
    // unread, named with the library's status.
    PalPrintToConsole("%s: failure reading the SEP slot status; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                      read);
    printLastError();
    PalPrintToConsole("%s: MPI passthru failed for SEP read request. Cannot perform LOCATE.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  // Bit 15 is left out of the test: 0x8000 counts as success, while 0x8001 leaves 1 and fails.
  if ((iocStatus & 0x7FFF) != 0) {
    printLastError();
    PalPrintToConsole("%s: SEP read request failed. Cannot perform LOCATE.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  // Copied out before the write, because sendSep clears the same reply buffer at its start.
  U32 slotStatus = reply.SlotStatus;
  PalDebugPrint(1, "SlotStatus from SEP read = 0x%X.\n", slotStatus);
  if (Action == 1) {
    slotStatus |= kMpi2SlotStatusIdentifyRequest;
  } else {
    slotStatus &= ~kMpi2SlotStatusIdentifyRequest;
  }
  if (sendSep(PtrControllerInfo, kMpi2SepActionWriteStatus, slotStatus, Encl, Bay, &reply, &iocStatus) !=
      QOV_STATUS_SUCCESS) {
    PalPrintToConsole("%s: MPI passthru failed for SEP write request. Cannot perform LOCATE.\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if ((iocStatus & 0x7FFF) != 0) {
    printLastError();
    PalPrintToConsole("%s: SEP write request failed. Cannot perform LOCATE.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole("%s: LOCATE command completed successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

// Accepts five words for plain ON or OFF, six with WAIT and seven with WAIT and a time. The line
// is parsed first, then the drive is looked up, and only a drive that was found leads to a SEP
// request. Returns 1 when the requests succeeded, otherwise 0.
[[nodiscard]] U32 CmndLocate(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32) {
  if (argc < 5 || argc > 7) {
    printUsageLocate();
    return 0;
  }
  U32 encl = 0, bay = 0;
  // The numbers obtained here address the slot in LocateDrive, while the lookups further down take
  // the typed text again.
  if (!GetEnclBayNum(PtrControllerInfo, argv[3], TRUE, &encl, &bay)) {
    PalDebugPrint(4, "Exiting CmndLocate \n");
    PalPrintToConsole("%s: Invalid parameter for drive identification. \n", TESSMAR_PROGRAM_NAME_ERR);
    printUsageLocate();
    return 0;
  }
  U8 action = 0;
  // PalStricmp is true when the words match, unlike the C library's comparison. Action stays 0 for
  // OFF, and any other word is refused.
  if (PalStricmp(argv[4], "ON")) {
    action = 1;
  } else if (!PalStricmp(argv[4], "OFF")) {
    PalPrintToConsole("%s: Invalid value for Action parameter. \n", TESSMAR_PROGRAM_NAME_ERR);
    printUsageLocate();
    return 0;
  }
  // Every word is checked before the drive is looked for: a refusal of the
  // line depends on no read.
  U32 wait = kNoWait;
  if (argc >= 6) {
    // WAIT goes with ON alone, so "OFF WAIT" is refused here.
    if (action != 1 || !PalStricmp(argv[5], "WAIT")) {
      PalPrintToConsole("%s: Invalid parameter. \n", TESSMAR_PROGRAM_NAME_ERR);
      printUsageLocate();
      return 0;
    }
    // "ON WAIT" leaves 0 and waits for a key; "ON WAIT 10" replaces it with 10 seconds. A typed 0
    // is refused below, so it cannot be taken for the key form.
    wait = 0;
    if (argc == 7) {
      U32 seconds = 0;
      if (!PalStrtoU32(argv[6], &seconds) || seconds < 1 || seconds > 60) {
        PalPrintToConsole("%s: Invalid value for Time parameter, should be 1 to 60 seconds. \n",
                          TESSMAR_PROGRAM_NAME_ERR);
        printUsageLocate();
        return 0;
      }
      wait = seconds;
    }
  }
  // The lookups need somewhere to put their result, but only their return value is used. That is
  // why both buffers can be freed before the outcome is examined.
  auto *device = static_cast<ZOLLIB2_DEVICE_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_DEVICE_INFO)));
  auto *disk = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
  if (device == nullptr || disk == nullptr) {
    PalMemFree(device);
    PalMemFree(disk);
    PalPrintToConsole("%s: Insufficient resources, couldn't complete command!\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  // Found in any list is found; a list that could not be read where the
  // drive would be leaves it unknown when no other list has it.
  U32 found = GetDeviceInfoFromEncBayNum(PtrControllerInfo, argv[3], device, sizeof(ZOLLIB2_DEVICE_INFO));
  // Remembered apart from found, which the next lookup overwrites. If the device list is unread
  // and the other two lists lack the drive, found ends as not found, yet the user is told that the
  // drive is unread rather than unavailable. A hit in a later list outweighs an unread earlier
  // one.
  bool unread = found == kDriveUnread;
  if (found != kDriveFound) {
    found = GetPhysDiskInfoFromEncBayNum(PtrControllerInfo, argv[3], disk, sizeof(ZOLLIB2_RAID_PHYSDISK_INFO));
    unread = unread || found == kDriveUnread;
  }
  if (found != kDriveFound) {
    found = GetHotSpareInfoFromEncBayNum(PtrControllerInfo, argv[3], disk, sizeof(ZOLLIB2_RAID_PHYSDISK_INFO));
    unread = unread || found == kDriveUnread;
  }
  PalMemFree(device);
  PalMemFree(disk);
  if (found != kDriveFound && unread) {
    PrintDriveUnread(argv[3]);
    return 0;
  }
  if (found != kDriveFound) {
    PalPrintToConsole("%s: Drive specified by %s is not available.\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  const U32 result = LocateDrive(PtrControllerInfo, encl, bay, action);
  if (result == 1 && wait == 0) {
    PalPrintToConsole("Press enter to continue... \n");
    PalGetAnyKey();
    return 1;
  }
  // The timed form sends a second LocateDrive to switch the indicator off, and its result becomes
  // the command's, so the success line appears twice when all goes well. If switching on failed,
  // there is no delay and the 0 is returned below.
  if (result == 1 && wait != kNoWait) {
    PalDelay(wait);
    return LocateDrive(PtrControllerInfo, encl, bay, 0);
  }
  return result;
}

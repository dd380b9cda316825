// SETOFFLINE takes a member disk of an IR volume offline, SETONLINE brings
// a member disk taken offline on request back online. Neither asks.
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/EnclBay.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kSetOfflineUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> SETOFFLINE <Encl:Bay> \n    where <controller #> is:\n      A controller number between 0 and "
    "255.\n    where <Encl:Bay> is:\n      A valid Enclosure and Bay pair to identify \n      the drive\n";
constexpr const CHAR kSetOnlineUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> SETONLINE <Encl:Bay> \n    where <controller #> is:\n      A controller number between 0 and "
    "255.\n    where <Encl:Bay> is:\n      A valid Enclosure and Bay pair to identify \n      the drive\n";

constexpr U8 kActionOffline = 10;
constexpr U8 kActionOnline = 11;

enum class DriveKind { Bare, Member, HotSpare, Unknown };

// The opening both commands share: the argument, then which list holds
// the drive. A bare disk and a hot spare end the command (result 0);
// *member is filled for a member.
bool Classify(CONTROLLER_INFO *ctx, U32 argc, CHAR **argv, const CHAR *usage, U32 *encl, U32 *bay,
              ZOLLIB2_RAID_PHYSDISK_INFO *member, DriveKind *kind) {
  if (argc != 4) {
    PalPrintToConsole("%s\n", usage);
    return false;
  }
  if (GetEnclBayNum(ctx, argv[3], TRUE, encl, bay) != 1) {
    PalDebugPrint(4, "Exiting CmndSetOffline \n");
    PalPrintToConsole("%s: Invalid parameter for drive identification. \n", TESSMAR_PROGRAM_NAME_ERR);
    PalPrintToConsole("%s\n", usage);
    return false;
  }
  // A list that could not be read where the drive would be leaves its kind
  // unknown when no other list has it.
  ZOLLIB2_DEVICE_INFO device{};
  U32 found = GetDeviceInfoFromEncBayNum(ctx, argv[3], &device, sizeof device);
  if (found == kDriveFound) {
    PalPrintToConsole("%s: Drive specified by %s is a Bare disk.\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return false;
  }
  bool unread = found == kDriveUnread;
  found = GetPhysDiskInfoFromEncBayNum(ctx, argv[3], member, sizeof *member);
  if (found == kDriveFound) {
    *kind = DriveKind::Member;
    return true;
  }
  unread = unread || found == kDriveUnread;
  ZOLLIB2_RAID_PHYSDISK_INFO spare{};
  found = GetHotSpareInfoFromEncBayNum(ctx, argv[3], &spare, sizeof spare);
  if (found == kDriveFound) {
    PalPrintToConsole("%s: Drive specified by %s is a Hotspare\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return false;
  }
  if (unread || found == kDriveUnread) {
    PrintDriveUnread(argv[3]);
    return false;
  }
  *kind = DriveKind::Unknown;
  return true;
}

bool OfflineOnRequest(const ZOLLIB2_RAID_PHYSDISK_INFO &member) {
  return member.RaidPhysDiskStatus.PhysDiskState == ZolLib2PhysDiskStateOffline &&
         member.RaidPhysDiskStatus.PhysDiskOfflineReason == ZolLib2PhysDiskOfflineRequested;
}

}  // namespace

[[nodiscard]] U32 CmndSetOffline(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32) {
  U32 encl = 0, bay = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO listed{};
  DriveKind kind = DriveKind::Unknown;
  if (!Classify(PtrControllerInfo, argc, argv, kSetOfflineUsage, &encl, &bay, &listed, &kind)) return 0;
  if (kind == DriveKind::Member && OfflineOnRequest(listed)) {
    PalPrintToConsole("%s: Physical disk is already set to Offline state .\n", TESSMAR_PROGRAM_NAME_ERR);
    return 1;
  }
  U32 count = 0;
  const QOV_STATUS status = PalMpiGetRaidVolumeCount(&PtrControllerInfo->ZolLibAdapterInfo.Handle, &count);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n", status);
    return 0;
  }
  // A volume or member that cannot be read may hold the drive named: the
  // drive is then not known to be absent. The first such read is named when
  // the drive is not found (a drive found makes it decide nothing).
  KeptCallFailure lost;
  auto lose = [&](const CHAR *line, QOV_STATUS status) {
    if (lost.line == nullptr) lost = KeepCallFailure(line, status);
  };
  for (U32 v = 0; v < count; ++v) {
    ZOLLIB2_RAID_VOLUME_INFO volume;
    const QOV_STATUS read = ReadVolumeByIndex(PtrControllerInfo, v, &volume);
    // The members need neither the names nor the host address.
    if (read != QOV_STATUS_SUCCESS && !VolumeReadInPart(read, volume)) {
      lose("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", read);
      continue;
    }
    for (U32 m = 0; m < volume.RaidConfig.NumPhysDisks; ++m) {
      ZOLLIB2_RAID_PHYSDISK_INFO member{};
      U32 size = sizeof member;
      const QOV_STATUS got = PalMpiGetRaidPhysDiskInfo(nullptr, m, &volume.Handle, TRUE, &member, &size);
      // A member whose place could not be read may be the one named.
      if (got != QOV_STATUS_SUCCESS && !PhysDiskPlaceRead(member)) {
        lose("%s: failure getting RAID Phys Disk Info; ZOLLIB Status = %#010x \n", got);
        continue;
      }
      if (member.DriverDeviceInfo.EnclosureNum != encl || member.DriverDeviceInfo.SlotNum != bay) continue;
      // The member named, whose state or capacity could not be read: not
      // taken, as the member lookup does not take it. One whose identity
      // pages alone failed has its place and state, all that is needed here.
      if (got != QOV_STATUS_SUCCESS && !PhysDiskUsableInPart(member)) {
        PrintMemberReadUnread(got, argv[3]);
        return 0;
      }
      // Found: a disk of an optimal volume, or one being rebuilt, may go.
      if (volume.RaidStatus.VolumeState != ZolLib2RaidVolStateOptimal &&
          member.RaidPhysDiskStatus.PhysDiskState != ZolLib2PhysDiskStateRebuilding) {
        PalPrintToConsole("%s: The volume is not in a valid state to make the physical disk to Offline!\n",
                          TESSMAR_PROGRAM_NAME_ERR);
        return 0;
      }
      const QOV_STATUS sent = PalMpiPhysDiskSetOfflineOnline(&member.Handle, kActionOffline);
      if (sent == QOV_STATUS_SUCCESS) {
        PalPrintToConsole("%s: Physical disk set to Offline successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
        return 1;
      }
      PalDebugPrint(4, "%s: failure setting the Physical disk Offline; ZOLLIB Status = %#010x \n",
                    TESSMAR_PROGRAM_NAME_ERR, sent);
      PrintIocStatus();
      PalPrintToConsole("%s: Setting Physical disk offline failed .\n", TESSMAR_PROGRAM_NAME_ERR);
      return 0;
    }
  }
  if (lost.line != nullptr) {
    PrintKeptCallFailure(lost);
    PrintDriveCouldNotBeRead(argv[3]);
    return 0;
  }
  PalPrintToConsole("%s: Drive specified by \"%s\" is not available!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
  return 0;
}

[[nodiscard]] U32 CmndSetOnline(CONTROLLER_INFO *PtrControllerInfo, U32 argc, CHAR **argv, U32) {
  U32 encl = 0, bay = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO member{};
  DriveKind kind = DriveKind::Unknown;
  if (!Classify(PtrControllerInfo, argc, argv, kSetOnlineUsage, &encl, &bay, &member, &kind)) return 0;
  if (kind != DriveKind::Member) {
    // A drive in none of the lists: nothing to bring online.
    PalPrintToConsole("%s: Drive specified by \"%s\" is not available!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  if (OfflineOnRequest(member)) {
    const QOV_STATUS sent = PalMpiPhysDiskSetOfflineOnline(&member.Handle, kActionOnline);
    if (sent == QOV_STATUS_SUCCESS) {
      PalPrintToConsole("%s: Physical disk is set to Online successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
      return 1;
    }
    PalDebugPrint(4, "%s: failure setting the Physical disk Online; ZOLLIB Status = %#010x \n",
                  TESSMAR_PROGRAM_NAME_ERR, sent);
    PrintIocStatus();
    PalPrintToConsole("%s: Setting Physical disk online failed .\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  const U32 state = member.RaidPhysDiskStatus.PhysDiskState;
  if (state == ZolLib2PhysDiskStateOptimal || state == ZolLib2PhysDiskStateOnline) {
    PalPrintToConsole("%s: Drive specified by %s is already in Online state.\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 1;
  }
  PalPrintToConsole("%s: Drive specified by %s is not in a valid state to be brought online.\n",
                    TESSMAR_PROGRAM_NAME_ERR, argv[3]);
  return 0;
}

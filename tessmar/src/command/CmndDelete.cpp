// DELETE removes every IR volume of the controller, DELETEVOLUME one volume
// named by its volume ID (its device handle). The library drops the hot
// spares that no longer suit a remaining volume.
#include <vector>

#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Confirm.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kDeleteUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> DELETE [noprompt]\n    where <controller #> is:\n      Number between 0 and 255\n    where "
    "noprompt is an optional argument that eliminates\n      warnings and prompts\n";
constexpr const CHAR kDeleteVolumeUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> DELETEVOLUME  [volumeID][noprompt]\n    where <controller #> is:\n      Number between 0 and "
    "255\n      VolumeId of specific volume to be deleted\n    where noprompt is an optional argument that "
    "eliminates\n      warnings and prompts\n";
constexpr const CHAR kWaitLine[] = "Please wait, may take up to a minute...\n";
constexpr const CHAR kCountFailure[] = "%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n";
constexpr const CHAR kIrVolumeKept[] = "%s: Couldn't remove existing IR volume!\n";
constexpr const CHAR kRaidVolumeKept[] = "%s: Couldn't remove existing RAID volume!\n";

// Block 0 of RAID0, RAID1E and RAID10 volumes is cleared on deletion; a
// RAID1 volume keeps it.
[[nodiscard]] BOOLEAN ClearLbaZeroFor(const ZOLLIB2_RAID_VOLUME_INFO &volume) {
  const U32 type = volume.RaidConfig.VolumeType;
  return type == ZolLib2RaidVolumeTypeRaid0 || type == ZolLib2RaidVolumeTypeRaid1E ||
                 type == ZolLib2RaidVolumeTypeRaid10
             ? TRUE
             : FALSE;
}

// Deletes one volume read just before; a failure is named on the console
// with the library's status (a request that could not be made leaves an IOC
// status of 0), the read it ended on when it ended on one, then its IOC
// status, then each later read that failed in the same call (the review
// of the hot spares goes on past a failed check) with its own IOC status.
bool DeleteVolume(ZOLLIB2_RAID_VOLUME_INFO *volume) {
  const QOV_STATUS status = PalMpiDeleteRaidVolume(&volume->Handle, ClearLbaZeroFor(*volume));
  if (status == QOV_STATUS_SUCCESS) return true;
  PalPrintToConsole("%s: failure deleting RAID Volume; VolumeID = %d; ZOLLIB Status = %#010x \n",
                    TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(volume->RaidConfig.VolumeId), status);
  // A deletion refused otherwise has its own line alone, then the IOC status.
  PrintFailedReads(status);
  return false;
}

// After a deletion the library reports as failed. The failure may come
// after the volume's deletion (the review of the hot spares against the
// volumes left): a volume that is gone is not reported as kept, so that
// nobody deletes it again. kKillUnfinished when it is gone or may be (the
// line printed says which), 0 with `keptLine` when it is still there.
// `left`, when given, receives the number of volumes the adapter holds
// after a deletion that went through (0 when that could not be read).
[[nodiscard]] U32 ReportFailedDeletion(CONTROLLER_INFO *ctx, U32 volumeId, const CHAR *keptLine, U32 *left = nullptr) {
  AdapterVolumes now;
  if (!ReadAdapterVolumes(ctx, &now)) {
    PalPrintToConsole("%s: Couldn't read back whether the RAID volume was removed!\n", TESSMAR_PROGRAM_NAME_ERR);
    return kKillUnfinished;
  }
  if (!now.Holds(volumeId)) {
    PalPrintToConsole("%s: Volume with Volume ID = %u deleted, but the review of the hot spares could not be "
                      "completed!\n",
                      TESSMAR_PROGRAM_NAME_ERR, volumeId);
    if (left) *left = now.count;
    return kKillUnfinished;
  }
  PalPrintToConsole(keptLine, TESSMAR_PROGRAM_NAME_ERR);
  return 0;
}

// The volumes a run deleted before a later failure stopped it stay
// deleted: each is named, so that the report does not read as nothing done.
void NameDeletedVolumes(const std::vector<U32> &deleted) {
  for (const U32 id : deleted)
    PalPrintToConsole("%s: Volume with Volume ID = %u deleted.\n", TESSMAR_PROGRAM_NAME_ERR, id);
}

bool ReadVolumeCount(CONTROLLER_INFO *ctx, U32 *count) {
  const QOV_STATUS status = PalMpiGetRaidVolumeCount(&ctx->ZolLibAdapterInfo.Handle, count);
  if (status == QOV_STATUS_SUCCESS) return true;
  ReportLibraryFailure(kCountFailure, status);
  return false;
}

}  // namespace

[[nodiscard]] U32 KillRaid(CONTROLLER_INFO *PtrControllerInfo) {
  U32 count = 0;
  bool ok = ReadVolumeCount(PtrControllerInfo, &count);
  if (ok) {
    PalPrintToConsole(kWaitLine);
    // The remaining volumes move down by one after each deletion, so the
    // index moves on only past a slot the firmware does not fill.
    U32 index = 0;
    std::vector<U32> deleted;
    for (U32 attempt = 0; attempt < count; ++attempt) {
      ZOLLIB2_RAID_VOLUME_INFO volume;
      const QOV_STATUS status = ReadVolumeByIndex(PtrControllerInfo, index, &volume);
      if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
        ++index;
        continue;
      }
      // A volume is deleted only when read whole: one read in part is named.
      if (status != QOV_STATUS_SUCCESS) {
        ReportCallFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", status);
        NameDeletedVolumes(deleted);
        ok = false;
        break;
      }
      if (!DeleteVolume(&volume)) {
        NameDeletedVolumes(deleted);
        U32 left = 0;
        const U32 killed = ReportFailedDeletion(PtrControllerInfo, volume.RaidConfig.DevHandle, kIrVolumeKept, &left);
        // The run stops here: the volumes after this one are still there.
        if (left > 0) PalPrintToConsole(kIrVolumeKept, TESSMAR_PROGRAM_NAME_ERR);
        return killed;
      }
      deleted.push_back(volume.RaidConfig.DevHandle);
      U32 left = 0;
      if (!ReadVolumeCount(PtrControllerInfo, &left)) {
        NameDeletedVolumes(deleted);
        ok = false;
        break;
      }
      if (left == 0) break;
    }
  }
  if (!ok) {
    PalPrintToConsole(kIrVolumeKept, TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  return 1;
}

[[nodiscard]] U32 KillSpecificRaid(CONTROLLER_INFO *PtrControllerInfo, U32 VolumeID) {
  U32 count = 0;
  if (!ReadVolumeCount(PtrControllerInfo, &count)) {
    PalPrintToConsole(kRaidVolumeKept, TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole(kWaitLine);
  ZOLLIB2_RAID_VOLUME_INFO volume;
  bool readFailed = false;
  QOV_STATUS foundStatus = QOV_STATUS_SUCCESS;
  const VolumeSearch found = FindVolumeById(PtrControllerInfo, count, VolumeID, &volume,
                                            VolumeSearchRule{true, false}, &readFailed, &foundStatus);
  if (found == VolumeSearch::NotFound) {
    PalPrintToConsole("%s: There is no RAID volume on the controller with Volume ID = %u !\n",
                      TESSMAR_PROGRAM_NAME_ERR, VolumeID);
    return 0;
  }
  // A volume that could not be read may be the one named: that is a failed
  // removal, not a missing volume.
  if (found == VolumeSearch::Failed) {
    PalPrintToConsole(kRaidVolumeKept, TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  // The volume named is deleted only when read whole: one read in part is
  // named and kept.
  if (foundStatus != QOV_STATUS_SUCCESS) {
    ReportCallFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", foundStatus);
    PalPrintToConsole(kRaidVolumeKept, TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if (DeleteVolume(&volume)) return 1;
  return ReportFailedDeletion(PtrControllerInfo, VolumeID, kRaidVolumeKept);
}

[[nodiscard]] U32 CmndSetconfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **, U32 CommandFlags) {
  if (Argc != 3 && Argc != 4) {
    PalPrintToConsole("%s\n", kDeleteUsage);
    return 0;
  }
  const bool noPrompt = (CommandFlags & CMD_FLAG_PROMPTREQUIRED) != 0;
  if (Argc == 4 && !noPrompt) {
    PalPrintToConsole("%s: Invalid string passed as parameter.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if (!noPrompt && !ConfirmTwoStage("You are about to set defaults on a controller. This command will\nalso delete "
                                    "any existing IR volumes and any HotSpare drives.\n\n"))
    return 0;
  const U32 killed = KillRaid(PtrControllerInfo);
  if (killed != 1) {
    if (killed != kKillUnfinished) PalPrintToConsole("%s: Volume deletion failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole("%s: Volume deleted successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

[[nodiscard]] U32 CmndSetVolConfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32 CommandFlags) {
  if (Argc != 4 && Argc != 5) {
    PalPrintToConsole("%s\n", kDeleteVolumeUsage);
    return 0;
  }
  if ((CommandFlags & CMD_FLAG_PROMPTREQUIRED) == 0 &&
      !ConfirmTwoStage("You are about to delete an existing RAID Volume on a controller. This command\nwill delete "
                       "the specified RAID volume and associated HotSpare drive(s).\n\n"))
    return 0;
  U32 volumeId = 0;
  if (!PalStrtoU32(Argv[3], &volumeId)) {
    PalPrintToConsole("%s: Invalid Volume ID specified \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, Argv[3]);
    return 0;
  }
  const U32 killed = KillSpecificRaid(PtrControllerInfo, volumeId);
  if (killed != 1) {
    if (killed != kKillUnfinished) PalPrintToConsole("%s: Volume deletion failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole("%s: Volume deleted successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

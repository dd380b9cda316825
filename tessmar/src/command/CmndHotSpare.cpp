// HOTSPARE makes a drive of the device list a global hot spare, or with
// "delete" turns a global hot spare back into an ordinary drive. Both forms
// always ask the two-stage confirmation.
#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Confirm.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/ErrorTexts.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kHotSpareUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> HOTSPARE [delete] <Encl:Bay>\n    where <controller #> is:\n      Number between 0 and 255\n "
    "   where <Encl:Bay> is:\n      Enclosure and Bay # of drive that will become the hot spare disk.\n";

#if defined(TESSMAR_GEN2)
// The second generation checks the volumes and the hot-spare count itself
// before asking the library.
bool SpareAllowed(CONTROLLER_INFO *ctx) {
  U32 volumes = 0;
  const QOV_STATUS status = PalMpiGetRaidVolumeCount(&ctx->ZolLibAdapterInfo.Handle, &volumes);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n", status);
    return false;
  }
  if (volumes == 0) {
    PalPrintToConsole("%s: There are no existing volumes on the controller to allow adding a HotSpare.\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    return false;
  }
  Mpi2RaidConfigPage0 page{};
  U32 length = sizeof page;
  const QOV_STATUS read =
      PalMpiConfigGetPage(&ctx->ZolLibAdapterInfo.Handle, 0x20000000u, kMpi2PageTypeExtended, 0,
                          kMpi2ExtPageTypeRaidConfig, ZolLib2ConfigActionCurrent, reinterpret_cast<U8 *>(&page), &length);
  if (read != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure reading RAID Config Page 0; ZOLLIB Status = %#010x \n", read);
    return false;
  }
  if (page.NumHotSpares >= MAX_GLOBAL_HOTSPARES) {
    PalPrintToConsole("%s: Limit on Maximum Global HotSpares (%d) reached.\n", TESSMAR_PROGRAM_NAME_ERR,
                      static_cast<int>(MAX_GLOBAL_HOTSPARES));
    return false;
  }
  return true;
}
#endif

}  // namespace

// Whether a refusal reason is printed after the one before it: a repeated
// reason once (reason 26 again when its kinds differ), and the SAS/SATA or
// SSD mix not twice in its two spellings.
[[nodiscard]] BOOLEAN HotSpareReasonShown(const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry, const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &prev) {
  if (entry.StatusValue == prev.StatusValue)
    return entry.StatusValue == ZolLib2RCSIncompatibleDriveFound && entry.SubStatus != prev.SubStatus ? TRUE : FALSE;
  const auto sameMix = [](const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &mix, const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &plain) {
    return mix.StatusValue == ZolLib2RCSIncompatibleDriveFound &&
           ((mix.SubStatus == ZOLLIB2_RCS_SUB_IDF_SAS_SATA_INCOMPATIBILITY && plain.StatusValue == ZolLib2RCSSasSataMismatch) ||
            (mix.SubStatus == ZOLLIB2_RCS_SUB_IDF_HDD_SSD_INCOMPATIBILITY &&
             plain.StatusValue == ZolLib2RCSSolidStateHDDMismatch));
  };
  return sameMix(entry, prev) || sameMix(prev, entry) ? FALSE : TRUE;
}

[[nodiscard]] U32 CmndSetstate(CONTROLLER_INFO *ptrControllerInfo, U32 Argc, CHAR **Argv, U32) {
  const bool remove = Argc > 4 && PalStricmp(Argv[3], "delete");
  if ((remove && Argc != 5) || (!remove && Argc != 4)) {
    PalPrintToConsole("%s\n", kHotSpareUsage);
    return 0;
  }
  if (remove) {
    ZOLLIB2_RAID_PHYSDISK_INFO spare{};
    const U32 found = GetHotSpareInfoFromEncBayNum(ptrControllerInfo, Argv[4], &spare, sizeof spare);
    if (found == kDriveUnread) {
      PrintDriveUnread(Argv[4]);
      return 0;
    }
    if (found != kDriveFound) {
      PalPrintToConsole("%s: The %s is not a valid HotSpare device.\n", TESSMAR_PROGRAM_NAME_ERR, Argv[4]);
      return 0;
    }
    if (!ConfirmTwoStage(nullptr)) return 0;
    const QOV_STATUS status = PalMpiDeleteHotSpare(&spare.Handle);
    if (status == QOV_STATUS_SUCCESS) {
      PalPrintToConsole("%s: Hot Spare disk deleted successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
      return 1;
    }
    // The library's status names the failed step (a refusal and a request
    // that could not be sent look alike in the IOC status alone).
    ReportCallFailure("%s: failure deleting HotSpare drive; ZOLLIB Status = %#010x \n", status);
    PalPrintToConsole("%s: Hot Spare disk delete failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }

  ZOLLIB2_DEVICE_INFO device{};
  const U32 found = GetDeviceInfoFromEncBayNum(ptrControllerInfo, Argv[3], &device, sizeof device);
  if (found == kDriveUnread) {
    PrintDriveUnread(Argv[3]);
    return 0;
  }
  if (found != kDriveFound) {
    PalPrintToConsole("%s: No Device found at %s to create HotSpare.\n", TESSMAR_PROGRAM_NAME_ERR, Argv[3]);
    return 0;
  }
  if (!ConfirmTwoStage(nullptr)) return 0;
#if defined(TESSMAR_GEN2)
  if (!SpareAllowed(ptrControllerInfo)) return 0;
#endif
  ZOLLIB2_RAID_COMMAND_STATUS reasons{};
  reasons.Size = sizeof reasons;
  PalPrintToConsole("Please wait, may take up to a minute...\n");
  const QOV_STATUS status = PalMpiAddHotSpare(&device.Handle, &reasons, TRUE);
  if (status == QOV_STATUS_SUCCESS) {
    PalPrintToConsole("%s: Hot Spare disk created successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 1;
  }
  const U32 entries = reasons.NumValidEntries < ZOLLIB2_RAID_COMMAND_STATUS_MAX ? reasons.NumValidEntries
                                                                               : ZOLLIB2_RAID_COMMAND_STATUS_MAX;
  for (U32 i = 0; i < entries; ++i) {
    const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry = reasons.StatusArray[i];
    if (i == 0 || HotSpareReasonShown(entry, reasons.StatusArray[i - 1]))
      PalPrintToConsole("%s: %s\n", TESSMAR_PROGRAM_NAME_ERR, getErrorDescription(entry.StatusValue, entry.SubStatus));
  }
  // Without a reason the library's status names what failed: a read that
  // could not be made leaves an IOC status of 0. So does a status that is
  // no refusal, or one the library answers with a failed read (a read
  // failed beside the reasons found).
  if (entries == 0 || (status != QOV_STATUS_FAILED && status != QOV_STATUS_RAID_CREATE_FAILED) ||
      FailedReadKept(status)) {
    ReportCallFailure("%s: failure adding HotSpare drive; ZOLLIB Status = %#010x \n", status);
  } else {
    PalDebugPrint(4, "%s: failure adding HotSpare drive; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                  status);
    PrintIocStatus();
  }
  PalPrintToConsole("%s: Hot Spare disk create failed.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 0;
}

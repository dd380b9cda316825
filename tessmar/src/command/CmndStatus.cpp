/*
 * STATUS: each IR volume's state and the progress of its background
 * operation.
 */
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kStatusUsage[] =
    "  " TESSMAR_PROGRAM_NAME " <controller #> STATUS\n    where <controller #> is:\n      Number between 0 and 255\n";

const CHAR *stateText(U32 state) {
  switch (state) {
    case ZolLib2RaidVolStateMissing:
      return "Missing\n";
    case ZolLib2RaidVolStateFailed:
      return "Failed\n";
    case ZolLib2RaidVolStateInitializing:
      return "Initializing\n";
    case ZolLib2RaidVolStateOnline:
      return "Online\n";
    case ZolLib2RaidVolStateDegraded:
      return "Degraded\n";
    case ZolLib2RaidVolStateOptimal:
      return "Optimal\n";
    default:
      return "Unknown\n";
  }
}

// The running operation's text; null when none runs.
const CHAR *operationText(const ZOLLIB2_RAID_VOLUME_STATUS &s) {
  if (s.ResyncInProgress) return "Synchronize\n";
  if (s.ConsistencyCheckInProgress) return "Consistency Check\n";
  if (s.OnlineCapacityExpansionInProgress) return "Online Capacity Expansion\n";
  if (s.BackgroundInitInProgress) return "Background Init\n";
  return nullptr;
}

}  // namespace

[[nodiscard]] BOOLEAN PrintVolumeStatus(CONTROLLER_INFO *PtrControllerInfo, U32 i, ZOLLIB2_RAID_VOLUME_INFO *volume,
                                        bool progressUnread) {
  const ZOLLIB2_RAID_VOLUME_STATUS &s = volume->RaidStatus;
  PalPrintToConsole("IR Volume %d\n", static_cast<int>(i + 1));
  PalPrintToConsole("  Volume ID                               : %d\n", static_cast<int>(volume->RaidConfig.DevHandle));
  // A PI check that failed is named; the volume's other lines follow and
  // the command fails.
  const BOOLEAN pi = PrintPiLines(PtrControllerInfo, &volume->Handle, nullptr);
  const CHAR *operation = operationText(s);
  PalPrintToConsole("  Current operation                       : %s", operation != nullptr ? operation : "None\n");
  PalPrintToConsole("  Volume status                           : %s", s.VolumeEnabled ? "Enabled\n" : "Disabled\n");
  PalPrintToConsole("  Volume state                            : %s%s", s.VolumeInactive ? "Inactive, " : "",
                    stateText(s.VolumeState));
  if (volume->RaidConfig.NamesUnread) {
    PalPrintToConsole("  Volume wwid                             : Unread\n");
  } else if (volume->RaidConfig.VolumeWWID != 0) {
    CHAR line[PAL_LINE_SIZE] = {};
    PalPrintToBuffer(line, "  Volume wwid                             : %016llx\n",
                     static_cast<unsigned long long>(volume->RaidConfig.VolumeWWID));
    PalPrintToConsole("%s", line);
  }
  PalPrintToConsole("  Physical disk I/Os                      : %s",
                    s.VolumeQuiesced ? "Quiesced\n" : "Not quiesced\n");
  bool progress = operation != nullptr;
#if defined(TESSMAR_GEN2)
  // A failed volume shows no progress.
  progress = progress && s.VolumeState != ZolLib2RaidVolStateFailed;
#endif
  if (progress && progressUnread) {
    PalPrintToConsole("  Volume size (in sectors)                : Unread\n");
    PalPrintToConsole("  Number of remaining sectors             : Unread\n");
    PalPrintToConsole("  Percentage complete                     : Unread\n");
  } else if (progress) {
    if (s.TotalBlocks != 0) {
      const auto total = static_cast<long long>(s.TotalBlocks);
      const auto remaining = static_cast<long long>(s.BlocksRemaining);
      const double percent = static_cast<double>(static_cast<long long>(s.TotalBlocks - s.BlocksRemaining)) /
                             static_cast<double>(total) * 100.0;
      PalPrintToConsole("  Volume size (in sectors)                : %lld\n", total);
      PalPrintToConsole("  Number of remaining sectors             : %lld\n", remaining);
      PalPrintToConsole("  Percentage complete                     : %.2f%%\n", percent);
    } else if (s.VolumeEnabled) {
      PalPrintToConsole("%s: bad indicator data received from controller! total blocks = %lld\n",
                        TESSMAR_PROGRAM_NAME_ERR, static_cast<long long>(s.TotalBlocks));
      return FALSE;
    }
  }
  return pi;
}

[[nodiscard]] U32 CmndGetstatus(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32) {
  ZOLLIB2_HANDLE *adapter = &PtrControllerInfo->ZolLibAdapterInfo.Handle;
  if (Argc > 3) {
    PalPrintToConsole("%s: too many command arguments!\n", TESSMAR_PROGRAM_NAME_ERR);
    PalPrintToConsole("%s", kStatusUsage);
    return 0;
  }
  U32 count = 0;
  QOV_STATUS status = PalMpiGetRaidVolumeCount(adapter, &count);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting Raid Volume count; ZOLLIB Status = %#010x \n", status);
    return 0;
  }
  if (count == 0) {
    PalPrintToConsole("%s: there are no IR volumes on the controller!\n", TESSMAR_PROGRAM_NAME_ERR);
#if defined(TESSMAR_GEN2)
    return 0;
#else
    return 1;
#endif
  }
  PalPrintToConsole("Background command progress status for controller %s...\n", Argv[1]);
  bool failed = false;
  for (U32 i = 0; i < count; ++i) {
    auto *volume = static_cast<ZOLLIB2_RAID_VOLUME_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_VOLUME_INFO)));
    if (volume == nullptr) return 0;
    U32 size = sizeof(ZOLLIB2_RAID_VOLUME_INFO);
    status = PalMpiGetRaidVolumeInfo(nullptr, i, adapter, TRUE, volume, &size);
    // A volume whose progress indicator could not be read is shown with
    // the rest, its progress unread.
    const bool progressUnread = VolumeProgressUnread(status);
    if (status != QOV_STATUS_SUCCESS) {
      PalPrintToConsole("%s(%d): failure getting Raid Volume Info for Volume Index=%d; ZOLLIB Status = %#010x \n",
                        TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(PtrControllerInfo->IocNumber), static_cast<int>(i),
                        status);
      PrintFailedReads(status);
      // The volumes after it are shown, and one read in part with what was
      // read; the command fails at its end.
      failed = true;
      if (!VolumeReadInPart(status, *volume) && !progressUnread) {
        PalMemFree(volume);
        continue;
      }
    }
    if (!PrintVolumeStatus(PtrControllerInfo, i, volume, progressUnread)) failed = true;
    PalMemFree(volume);
  }
  return failed ? 0 : 1;
}

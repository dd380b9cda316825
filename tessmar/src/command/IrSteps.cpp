#include "tessmar/src/command/IrSteps.h"

#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/TessmarBuild.h"

void DebugLibraryFailure(const CHAR *line, QOV_STATUS status) {
  PalDebugPrint(3, line, TESSMAR_PROGRAM_NAME_ERR, status);
  DebugLastIocStatus(3);
}

void PrintIocStatus() {
  ZOLLIB2_IOC_STATUS ioc{};
  ioc.Size = sizeof ioc;
  PalMpiGetLastError(&ioc);
  PalPrintToConsole("%s: IocStatus = %x IocLogInfo = %x\n", TESSMAR_PROGRAM_NAME_ERR, ioc.IocStatus, ioc.IocLogInfo);
}

[[nodiscard]] QOV_STATUS ReadVolumeByIndex(CONTROLLER_INFO *ctx, U32 index, ZOLLIB2_RAID_VOLUME_INFO *volume) {
  PalMemSet(volume, 0, sizeof *volume);
  U32 size = sizeof *volume;
  return PalMpiGetRaidVolumeInfo(nullptr, index, &ctx->ZolLibAdapterInfo.Handle, TRUE, volume, &size);
}

VolumeSearch FindVolumeById(CONTROLLER_INFO *ctx, U32 count, U32 volumeId, ZOLLIB2_RAID_VOLUME_INFO *volume,
                            VolumeSearchRule rule, bool *readFailed) {
  *readFailed = false;
  for (U32 index = 0; index < count; ++index) {
    const QOV_STATUS status = ReadVolumeByIndex(ctx, index, volume);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE && rule.skipInvalidPage) continue;
    if (status != QOV_STATUS_SUCCESS) {
      DebugLibraryFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", status);
      *readFailed = true;
      if (!rule.goOnAfterFailure) return VolumeSearch::Failed;
      continue;
    }
    if (volume->RaidConfig.DevHandle == volumeId) return VolumeSearch::Found;
  }
  PalMemSet(volume, 0, sizeof *volume);
  return VolumeSearch::NotFound;
}

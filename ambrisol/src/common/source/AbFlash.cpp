#include "ambrisol/src/common/source/AbFlash.h"

#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "qdx/QdxStatus.h"

extern "C" [[nodiscard]] uint32_t OpenFlash(uint32_t ctrlId, uint32_t imageSize) {
  AB_DCMD_INPUT_S d = ABDcmd(0x010F0100, 0, 0, nullptr);
  ABDcmdMbox32(&d, 0, imageSize);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t DownloadFlash(uint32_t ctrlId, uint32_t imageSize, const void *image) {
  if (imageSize < AB_FLASH_PIECE_SIZE) return AB_ERR_IMAGE_TOO_SMALL;
  uint32_t count = imageSize / AB_FLASH_PIECE_SIZE + (imageSize % AB_FLASH_PIECE_SIZE ? 1 : 0);
  const auto *bytes = static_cast<const uint8_t *>(image);
  for (uint32_t i = 0; i < count; ++i) {
    DebugLog("DownloadFlash: FW piece %d of %d\n", i, count);
    uint32_t offset = i * AB_FLASH_PIECE_SIZE;
    uint32_t left = imageSize - offset;
    uint32_t length = left < AB_FLASH_PIECE_SIZE ? left : AB_FLASH_PIECE_SIZE;
    // The piece is only read: the command copies it into its own packet.
    AB_DCMD_INPUT_S d =
        ABDcmd(0x010F0200, AB_DIR_TO_CTRL, length, bytes ? const_cast<uint8_t *>(bytes + offset) : nullptr);
    ABDcmdMbox32(&d, 0, offset);
    if (uint32_t rc = SendDCMD(ctrlId, &d)) return rc;
  }
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t ActualFlash(uint32_t ctrlId, uint8_t mode) {
  AB_DCMD_INPUT_S d = ABDcmd(0x010F0300, 0, 0, nullptr);
  d.mbox[0] = mode;
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t CloseFlash(uint32_t ctrlId) {
  AB_DCMD_INPUT_S d = ABDcmd(0x010F0400, 0, 0, nullptr);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *p) {
  // A transaction an earlier caller left open is ended first. A close that
  // failed (other than for want of an open transaction) may have left it
  // open: an open that then fails met it, and the close's failure is the
  // first, the one returned.
  std::memset(AB_CmdParamAt(p, AB_CMD_PARAM_FLASH_CLOSE_STATUS), 0, sizeof(uint32_t));
  uint32_t earlierClose = CloseFlash(p->ctrlId);
  if (earlierClose) DebugLog("FlashCtrlFirmware: CloseFlash failed! ret val %X\n", earlierClose);
  if (earlierClose == kQdxStatFlashNotOpen) earlierClose = AB_SUCCESS;
  if (uint32_t rc = OpenFlash(p->ctrlId, p->dataSize)) {
    DebugLog("FlashCtrlFirmware: OpenFlash failed! ret val %X\n", rc);
    return earlierClose ? earlierClose : rc;
  }
  uint32_t rc = DownloadFlash(p->ctrlId, p->dataSize, p->pData);
  if (rc) {
    DebugLog("FlashCtrlFirmware: DownloadFlash failed! ret val %X\n", rc);
  } else {
    rc = ActualFlash(p->ctrlId, *AB_CmdParamAt(p, AB_CMD_PARAM_BYTE24));
    if (rc == AB_SUCCESS) return AB_SUCCESS;
    DebugLog("FlashCtrlFirmware: ActualFlash failed! ret val %X\n", rc);
  }
  // The failed step's status is the command's; a close that fails too is
  // logged on its own line and handed back in the record beside it.
  const uint32_t closeRc = CloseFlash(p->ctrlId);
  if (closeRc) DebugLog("FlashCtrlFirmware: CloseFlash failed! ret val %X\n", closeRc);
  std::memcpy(AB_CmdParamAt(p, AB_CMD_PARAM_FLASH_CLOSE_STATUS), &closeRc, sizeof closeRc);
  return rc;
}

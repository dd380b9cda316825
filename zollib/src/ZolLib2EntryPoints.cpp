// Entry points that hand the library state to the list, mapping and reset
// workers. A missing output is refused (18) rather than written through.
#include "zollib/src/ZolLib2Internal.h"

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetDeviceCount(PTR_ZOLLIB2_HANDLE adapter, uint32_t *count) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(gPtrLibraryExtension, adapter, &a);
  if (status) return status;
  if (!count) return QOV_STATUS_ILLEGAL_REQUEST;
  return GetDeviceCount(gPtrLibraryExtension, adapter, count);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeCount(PTR_ZOLLIB2_HANDLE adapter, uint32_t *count) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!count) return QOV_STATUS_ILLEGAL_REQUEST;
  return GetRaidVolumeCount(gPtrLibraryExtension, adapter, count);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidPhysDiskCount(PTR_ZOLLIB2_HANDLE volume, uint32_t *count) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!count) return QOV_STATUS_ILLEGAL_REQUEST;
  return GetRaidPhysDiskCount(gPtrLibraryExtension, volume, count);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidHotSpareCount(PTR_ZOLLIB2_HANDLE adapter, uint32_t *count) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!count) return QOV_STATUS_ILLEGAL_REQUEST;
  return GetHotSpareCount(gPtrLibraryExtension, adapter, count);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetDeviceHandle(PTR_ZOLLIB2_HANDLE adapter, uint16_t *devHandle, uint32_t bus,
                                             uint32_t target) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!devHandle) return QOV_STATUS_ILLEGAL_REQUEST;
  *devHandle = 0xFFFF;
  return GetBusTargetDevHandle(gPtrLibraryExtension, adapter, &bus, &target, devHandle);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetBusTarget(PTR_ZOLLIB2_HANDLE adapter, uint16_t *devHandle, uint32_t *bus,
                                          uint32_t *target) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!devHandle || !bus || !target) return QOV_STATUS_ILLEGAL_REQUEST;
  uint32_t b = 0xFFFFFFFF, t = 0xFFFFFFFF;
  QOV_STATUS status = GetBusTargetDevHandle(gPtrLibraryExtension, adapter, &b, &t, devHandle);
  // Both outputs are written; unset halves read 0xFFFFFFFF.
  *bus = b;
  *target = t;
  return status;
}

extern "C" [[nodiscard]] int ZolLib2SendAndReceiveDiagResetIoctl(PTR_ZOLLIB2_HANDLE adapter) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return LinuxResetAdapter(gPtrLibraryExtension, adapter);
}

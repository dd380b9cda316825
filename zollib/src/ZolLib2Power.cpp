// Power and thermal readings: the adapter's own, from IO unit page 7.
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

void GetAdapterPMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *adapter) {
  ZOLLIB2_HANDLE h = adapter->Header.HandleNumber;
  uint32_t length = 0;
  if (ReadConfigPage(state, &h, 0, kMpi2PageTypeIoUnit, 7, 0, ZolLib2ConfigActionHeader, nullptr, &length)) return;
  uint8_t *page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
  if (!page) return;
  // The fields read lie within the first 20 bytes of the page.
  if (ReadConfigPage(state, &h, 0, kMpi2PageTypeIoUnit, 7, 0, ZolLib2ConfigActionCurrent, page, &length) ==
          QOV_STATUS_SUCCESS &&
      length >= 20) {
    ZOLLIB2_DRIVER_ADAPTER_INFO &info = adapter->AdapterInfo.DriverAdapterInfo;
    info.PCIeWidth = page[6];
    info.PCIeSpeed = page[7];
    std::memcpy(&info.ProcessorState, page + 8, 4);
    std::memcpy(&info.IOCTemperature, page + 16, 2);
    info.IOCTemperatureUnits = page[18];
    info.IOCSpeed = page[19];
  }
  ZOL_FREE(state, page);
}

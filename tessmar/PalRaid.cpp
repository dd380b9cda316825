// The library forwarders of the configuration commands.
#include "tessmar/Pal.h"

QOV_STATUS PalMpiCreateRaidVolume(ZOLLIB2_HANDLE *adapter, ZOLLIB2_HANDLE **, ZOLLIB2_HANDLE *volumeOut,
                                  ZOLLIB2_RAID_CREATE_REQUEST *request) {
  // The request carries the member handles; the list is not passed on.
  return ZolLib2CreateRaidVolume(adapter, volumeOut, request);
}

QOV_STATUS PalMpiAddHotSpare(ZOLLIB2_HANDLE *device, ZOLLIB2_RAID_COMMAND_STATUS *status, BOOLEAN commit) {
  return ZolLib2CreateHotSpare(device, status, commit);
}

QOV_STATUS PalMpiDeleteHotSpare(ZOLLIB2_HANDLE *device) { return ZolLib2DeleteHotSpare(device); }

QOV_STATUS PalMpiDeleteRaidVolume(ZOLLIB2_HANDLE *volume, BOOLEAN clearLbaZero) {
  return ZolLib2DeleteRaidVolume(volume, clearLbaZero);
}

QOV_STATUS PalMpiStartRaidFunction(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                   ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data, U32 size) {
  return ZolLib2StartRaidFunction(volume, function, flags, data, size);
}

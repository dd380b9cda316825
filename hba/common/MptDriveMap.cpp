#include "hba/common/MptDriveMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "vmkuser.h"

namespace hba {
namespace {

constexpr int kMaxUids = 1000;
constexpr int kMaxPaths = 16;

}  // namespace

HostUids::~HostUids() {
  for (char *u : list) std::free(u);
}

[[nodiscard]] int AdapterUids(const MptLib &lib, const HostLocation &at, uint32_t ctrlId, const char *who, HostUids *out) {
  if (!at.known || ctrlId == 255) {
    MptLog(lib, kMptLogFail, "%sGot an invalid ctrlId: %d\n", who, ctrlId);
    return -1;
  }
  if (at.bus == 0 && at.device == 0 && at.function == 0) {
    MptLog(lib, kMptLogFail, "%sbus, slot and function are 0 for hostNum: %d\n", who, at.portNum);
    return -1;
  }
  if (VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(at.bus, at.device, at.function, out->adapter,
                                                               static_cast<int>(sizeof out->adapter)) != VMK_OK) {
    MptLog(lib, kMptLogFail, "%sProblem gathering bus, slot and function information from OS\n", who);
    MptLog(lib, kMptLogFail, "Bus: %d, Slot: %d, Func: %d\n", at.bus, at.device, at.function);
    return -1;
  }
  std::vector<char *> uids(kMaxUids, nullptr);
  int count = kMaxUids;
  if (VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(out->adapter, uids.data(), &count) != VMK_OK) {
    MptLog(lib, kMptLogFail, "%sProblem gathering active Device UID information for %s\n", who, out->adapter);
    return -1;
  }
  count = std::clamp(count, 0, kMaxUids);
  out->list.assign(uids.begin(), uids.begin() + count);
  return 0;
}

bool FirstPath(const char *adapter, const char *uid, int *channel, int *target) {
  char *names[kMaxPaths] = {};
  int channels[kMaxPaths] = {}, targets[kMaxPaths] = {}, luns[kMaxPaths] = {};
  int paths = 0;
  VMK_ReturnStatus st = VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(
      adapter, uid, names, channels, targets, luns, kMaxPaths, &paths);
  paths = std::clamp(paths, 0, kMaxPaths);
  for (int i = 0; i < paths; ++i) std::free(names[i]);
  if (st != VMK_OK || paths < 1) return false;
  *channel = channels[0];
  *target = targets[0];
  return true;
}

void UidTail(const char *uid, char out[16]) {
  const size_t n = std::strlen(uid);
  std::memset(out, 0, 16);
  std::memcpy(out, uid + (n > 16 ? n - 16 : 0), std::min<size_t>(n, 16));
}

[[nodiscard]] uint32_t MatchDriveMap(const MptLib &lib, const HostLocation &at, uint32_t ctrlId, const std::vector<DriveVpd> &drives,
                       AB_OS_DRIVE_DIST_S *map) {
  MptLog(lib, kMptLogStep, "GetDriveMapInfoFunc:After FIRESCSI \n");
  if (drives.empty()) {
    MptLog(lib, kMptLogStep, "GetDriveMapInfoFunc:No VPD83 for any dev \n");
    return AB_SUCCESS;
  }
  MptLog(lib, kMptLogStep, "GetDriveMapInfoFunc:VMWARE SECTION \n");
  HostUids u;
  if (AdapterUids(lib, at, ctrlId, "GetDriveMapInfoFunc:", &u) != 0) return static_cast<uint32_t>(-1);
  for (size_t k = 0; k < u.list.size(); ++k) {
    uint8_t page[256] = {};
    if (VmkuserStorage_GetVPD83ForVmkernelDeviceUID(u.list[k], page, static_cast<int>(sizeof page)) != VMK_OK) {
      MptLog(lib, kMptLogFail, "GetDriveMapInfoFunc:Problem gathering vpd83 info for path: %s\n", u.list[k]);
      return static_cast<uint32_t>(-1);
    }
    for (const DriveVpd &d : drives) {
      // Same page length, and the same page up to it (bounded by what
      // both buffers hold).
      const size_t len = size_t{page[3]} + 4;
      if (page[3] != d.vpd[3] || len > sizeof d.vpd || std::memcmp(page, d.vpd, len) != 0) continue;
      int channel = 0, target = 0;
      if (!FirstPath(u.adapter, u.list[k], &channel, &target)) {
        MptLog(lib, kMptLogFail,
               "GetDriveMapInfoFunc:VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID failed\n");
        return static_cast<uint32_t>(-1);
      }
      if (map->count < 300) {
        AB_OS_DRIVE_ENTRY_S &e = map->entry[map->count++];
        e.id = d.deviceId;
        e.index = static_cast<uint32_t>(k);
        e.channel = static_cast<uint32_t>(channel);
        e.target = static_cast<uint32_t>(target);
        UidTail(u.list[k], e.name);
      }
      break;
    }
  }
  return AB_SUCCESS;
}

}  // namespace hba

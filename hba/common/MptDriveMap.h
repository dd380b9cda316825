// The host's names of the drives behind an adapter (CTRL/21 and the IR
// library's OS drive lookups), shared by both libraries: the adapter's
// vmkernel identity from its PCI location, its active device UIDs, each
// device's first path, and the match of a drive's VPD page 0x83 against
// the host's.
#ifndef HBA_COMMON_MPT_DRIVE_MAP_H
#define HBA_COMMON_MPT_DRIVE_MAP_H

#include <stdint.h>

#include <vector>

#include "ambrisol/AbConfigRecords.h"
#include "hba/common/MptTransport.h"

namespace hba {

// The adapter's active device UIDs (heap texts, freed with the list).
struct HostUids {
  char adapter[32] = {};
  std::vector<char *> list;
  HostUids() = default;
  HostUids(const HostUids &) = delete;
  HostUids &operator=(const HostUids &) = delete;
  ~HostUids();
};

// Where the host finds the adapter.
struct HostLocation {
  bool known;  // the controller is in the library's table
  uint8_t bus, device, function;
  uint32_t portNum;
};

// The host identity of the controller and its active devices; -1 with the
// log texts (prefixed by `who`) when they cannot be had.
[[nodiscard]] int AdapterUids(const MptLib &lib, const HostLocation &at, uint32_t ctrlId, const char *who, HostUids *out);
// The first path of a device: channel and target; false without a path.
bool FirstPath(const char *adapter, const char *uid, int *channel, int *target);
// The last 16 characters of a UID (all of a shorter one), not terminated
// when exactly 16.
void UidTail(const char *uid, char out[16]);

// A drive outside volumes with its VPD page 0x83.
struct DriveVpd {
  uint16_t deviceId;
  uint8_t vpd[96];
};

// The map of CTRL/21 (zeroed by the caller): each drive whose page the
// host holds, with the host's index, channel, target and name tail. 0, or
// -1 when the host could not be asked.
[[nodiscard]] uint32_t MatchDriveMap(const MptLib &lib, const HostLocation &at, uint32_t ctrlId, const std::vector<DriveVpd> &drives,
                       AB_OS_DRIVE_DIST_S *map);

}  // namespace hba

#endif

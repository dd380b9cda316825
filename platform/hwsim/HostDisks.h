// The disks the host sees of the simulated controllers: every virtual
// drive that is exposed (not hidden, not transport ready) and every JBOD
// drive, each an sd device of the host numbered in controller order; then
// those of the MPI2 adapters: their active volumes and the drives that
// belong to no volume, as the adapter's driver maps them. Their contents
// also lie in the generated root as image files, so that the host's
// partition reads find them.
#ifndef HWSIM_HOST_DISKS_H
#define HWSIM_HOST_DISKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct HostDisk {
  bool adapter = false;       // of an MPI2 adapter: `controller` indexes the adapters
  size_t controller = 0;
  bool virtualDrive = false;  // a virtual drive or an adapter's volume
  size_t index = 0;           // into lds (an adapter's volumes) or drives
  std::string sdName;         // "a", "b" ... "aa"
  std::string uid;            // "naa." identifier of the device
  int host = 0, channel = 0, target = 0, lun = 0;
  uint64_t blocks = 0;
  uint16_t blockSize = 512;
};

std::vector<HostDisk> hostDisks(const SimSystemState &sys);
// The sd name of OS device number n: 0 "a" ... 25 "z", 26 "aa" ... 701 "zz".
std::string sdNameOf(size_t n);
// The "naa." identifier of a virtual drive.
std::string ldUid(const SimController &c, const SimLd &ld);
bool ldExposed(const SimLd &ld);
// The "naa." identifier of a drive the host sees directly.
std::string driveUid(const SimDrive &d);
// An adapter's volume is a disk of the host while it is active.
bool mpiVolumeExposed(const MpiVolume &v);
// The controller (or adapter) a disk belongs to.
const SimController &hostDiskController(const SimSystemState &sys, const HostDisk &d);
SimController &hostDiskController(SimSystemState &sys, const HostDisk &d);
// The VPD page 0x83 the disk answers (as its INQUIRY gives it).
Bytes hostDiskVpd83(const SimSystemState &sys, const HostDisk &d);
// Vendor, model and revision of the disk's INQUIRY data.
void hostDiskInquiry(const SimSystemState &sys, const HostDisk &d, std::string *vendor, std::string *model,
                     std::string *revision);
const SimDisk &hostDiskContents(const SimSystemState &sys, const HostDisk &d);

}  // namespace hwsim

#endif

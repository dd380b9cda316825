// The disks the host sees of the simulated controllers: every virtual
// drive that is exposed (not hidden, not transport ready) and every JBOD
// drive, each an sd device of the host numbered in controller order. Their
// contents also lie in the generated root as image files, so that the
// host's partition reads find them.
#ifndef HWSIM_HOST_DISKS_H
#define HWSIM_HOST_DISKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct HostDisk {
  size_t controller = 0;
  bool virtualDrive = false;
  size_t index = 0;           // into lds or drives of the controller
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
const SimDisk &hostDiskContents(const SimSystemState &sys, const HostDisk &d);

}  // namespace hwsim

#endif

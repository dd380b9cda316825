// The contents of a simulated disk (a drive, a virtual drive or an
// adapter's volume): the blocks that hold data; all others read zero.
#ifndef HWSIM_SIM_DISK_H
#define HWSIM_SIM_DISK_H

#include <cstdint>
#include <map>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

struct SimDisk {
  std::map<uint64_t, std::vector<uint8_t>> blocks;
  nlohmann::json layout;     // a partition layout of the fixture, built into blocks once sizes are known
};

}  // namespace hwsim

#endif

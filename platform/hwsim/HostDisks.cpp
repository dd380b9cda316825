#include "platform/hwsim/HostDisks.h"

#include <algorithm>
#include <cstdio>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

std::string sdNameOf(size_t n) {
  std::string s;
  if (n >= 26) s.push_back(static_cast<char>('a' + n / 26 - 1));
  s.push_back(static_cast<char>('a' + n % 26));
  return s;
}

std::string ldUid(const SimController &c, const SimLd &ld) {
  uint8_t page[64];
  fwLdVpd83(c, ld, page);
  return "naa." + hexBytes(page + 8, 16);
}

bool ldExposed(const SimLd &ld) { return ld.props.accessPolicy != 14 && ld.props.accessPolicy != 15; }

std::vector<HostDisk> hostDisks(const SimSystemState &sys) {
  std::vector<HostDisk> v;
  for (size_t ci = 0; ci < sys.controllers.size(); ++ci) {
    const SimController &c = sys.controllers[ci];
    std::vector<size_t> lds;
    for (size_t i = 0; i < c.lds.size(); ++i)
      if (ldExposed(c.lds[i])) lds.push_back(i);
    std::sort(lds.begin(), lds.end(),
              [&](size_t a, size_t b) { return c.lds[a].props.targetId < c.lds[b].props.targetId; });
    for (size_t i : lds) {
      HostDisk d;
      d.controller = ci;
      d.virtualDrive = true;
      d.index = i;
      d.uid = ldUid(c, c.lds[i]);
      d.host = c.hostNo;
      d.channel = 2;
      d.target = c.lds[i].props.targetId;
      d.blocks = fwLdSizeBlocks(c, c.lds[i]);
      d.blockSize = ldBlockSize(c, c.lds[i]);
      v.push_back(d);
    }
    std::vector<size_t> jbods;
    for (size_t i = 0; i < c.drives.size(); ++i)
      if (c.drives[i].state == kQdxPdJbod) jbods.push_back(i);
    std::sort(jbods.begin(), jbods.end(),
              [&](size_t a, size_t b) { return c.drives[a].deviceId < c.drives[b].deviceId; });
    for (size_t i : jbods) {
      const SimDrive &dr = c.drives[i];
      HostDisk d;
      d.controller = ci;
      d.index = i;
      char uid[40];
      std::snprintf(uid, sizeof uid, "naa.%016llx", static_cast<unsigned long long>(dr.sasAddress));
      d.uid = uid;
      d.host = c.hostNo;
      d.channel = 0;
      d.target = dr.deviceId;
      d.blocks = dr.rawBlocks;
      d.blockSize = dr.blockSize ? dr.blockSize : 512;
      v.push_back(d);
    }
  }
  for (size_t n = 0; n < v.size(); ++n) v[n].sdName = sdNameOf(n);
  return v;
}

const SimDisk &hostDiskContents(const SimSystemState &sys, const HostDisk &d) {
  const SimController &c = sys.controllers[d.controller];
  return d.virtualDrive ? c.lds[d.index].disk : c.drives[d.index].disk;
}

}  // namespace hwsim

#include "platform/hwsim/SasTopology.h"

#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxMfcRecords.h"

namespace hwsim {
namespace {

constexpr unsigned kUpstreamPhys = 4;    // expander PHYs 0-3 face the controller or the previous expander
constexpr unsigned kDownstreamPhys = 4;  // four PHYs after the slots face the next expander

uint8_t sasRate(uint8_t speed) {
  switch (speed) {
    case 1: return 0x8;
    case 2: return 0x9;
    case 3:
    case 4: return 0xA;
    case 5: return 0xB;
    default: return 0xA;
  }
}

// NVMe devices of an adapter hang on PCIe, not on the SAS domain.
bool onSas(const SimController &c, const SimDrive &d) { return !c.isAdapter || d.interface != 5; }

TopoLink driveLink(const SimController &c, size_t index) {
  const SimDrive &d = c.drives[index];
  TopoLink l;
  l.type = kTopoEndDevice;
  l.address = d.sasAddress;
  l.phy = 0;
  l.targetBits = d.interface == 3 ? 0x05 : 0x08;  // STP target and SATA device, or SSP target
  l.linkRate = sasRate(d.linkSpeed);
  l.drive = static_cast<int>(index);
  return l;
}

}  // namespace

uint64_t controllerSasAddress(const SimController &c) {
  if (c.sasAddress || c.isAdapter) return c.sasAddress;
  const QdxMfcDefaults *m = recordAs<QdxMfcDefaults>(c, "mfcDefaults");
  return (static_cast<uint64_t>(m->sasAddressHigh) << 32) | m->sasAddressLow;
}

SasTopology buildTopology(const SimController &c) {
  SasTopology t;
  t.controllerAddress = controllerSasAddress(c);
  // An adapter names its PHY count; a controller reports its device ports.
  unsigned nphys = c.isAdapter ? static_cast<const SimAdapter &>(c).mpi.phys
                               : ctrlInfo(c).devicePortCount ? ctrlInfo(c).devicePortCount : 8;
  nphys = std::min(nphys, 24u);
  t.controllerPhys.assign(nphys, TopoLink{});
  t.controllerPort.assign(nphys, 0xFF);
  t.controllerConnector.assign(nphys, 0);
  for (unsigned i = 0; i < nphys; ++i) t.controllerConnector[i] = static_cast<uint8_t>(i / 4);

  TopoLink toController;
  toController.type = kTopoEndDevice;
  toController.address = t.controllerAddress;
  toController.initiatorBits = 0x0E;  // SSP, STP and SMP initiator
  toController.linkRate = 0xB;
  toController.controller = true;

  unsigned nextPhy = 0;
  uint8_t port = 0;
  for (size_t e = 0; e < c.enclosures.size(); ++e) {
    const SimEnclosure &en = c.enclosures[e];
    TopoExpander x;
    x.address = en.expanderSasAddress ? en.expanderSasAddress : en.sasAddress + 1;
    x.enclosure = static_cast<int>(e);
    x.phys.assign(kUpstreamPhys + en.slots + kDownstreamPhys + 1, TopoLink{});
    TopoLink up;
    up.type = kTopoEdgeExpander;
    up.address = x.address;
    up.targetBits = 0x02;  // SMP target
    up.linkRate = 0xB;
    up.expander = static_cast<int>(t.expanders.size());
    if (nextPhy + kUpstreamPhys <= nphys) {
      // A wide port from four controller PHYs.
      for (unsigned k = 0; k < kUpstreamPhys; ++k) {
        TopoLink l = up;
        l.phy = static_cast<uint8_t>(k);
        t.controllerPhys[nextPhy + k] = l;
        t.controllerPort[nextPhy + k] = port;
        t.controllerConnector[nextPhy + k] = en.connectorIndex;
        TopoLink back = toController;
        back.phy = static_cast<uint8_t>(nextPhy + k);
        x.phys[k] = back;
      }
      nextPhy += kUpstreamPhys;
      ++port;
    } else if (!t.expanders.empty()) {
      // Cascaded behind the previous enclosure's downstream PHYs.
      TopoExpander &prev = t.expanders.back();
      size_t down = prev.phys.size() - 1 - kDownstreamPhys;
      for (unsigned k = 0; k < kDownstreamPhys; ++k) {
        TopoLink l = up;
        l.phy = static_cast<uint8_t>(k);
        prev.phys[down + k] = l;
        TopoLink back;
        back.type = kTopoEdgeExpander;
        back.address = prev.address;
        back.phy = static_cast<uint8_t>(down + k);
        back.targetBits = 0x02;
        back.linkRate = 0xB;
        back.expander = static_cast<int>(t.expanders.size() - 1);
        x.phys[k] = back;
      }
    } else {
      continue;  // no PHY left for it
    }
    for (size_t i = 0; i < c.drives.size(); ++i) {
      const SimDrive &d = c.drives[i];
      if (d.enclosureDeviceId != en.deviceId || d.slot >= en.slots || !onSas(c, d)) continue;
      TopoLink l = driveLink(c, i);
      x.phys[kUpstreamPhys + d.slot] = l;
    }
    TopoLink ses;
    ses.type = kTopoEndDevice;
    ses.address = en.sasAddress;
    ses.targetBits = 0x08;
    ses.linkRate = 0xB;
    ses.sesOf = static_cast<int>(e);
    x.phys.back() = ses;
    t.expanders.push_back(x);
  }
  std::vector<size_t> direct;
  for (size_t i = 0; i < c.drives.size(); ++i)
    if (c.drives[i].enclosureDeviceId == 0xFFFF && onSas(c, c.drives[i])) direct.push_back(i);
  std::sort(direct.begin(), direct.end(),
            [&](size_t a, size_t b) { return c.drives[a].deviceId < c.drives[b].deviceId; });
  for (size_t i : direct) {
    if (nextPhy >= nphys) break;
    t.controllerPhys[nextPhy] = driveLink(c, i);
    t.controllerPort[nextPhy] = port++;
    t.controllerConnector[nextPhy] = c.drives[i].connectorIndex;
    ++nextPhy;
  }
  return t;
}

uint8_t devicePort(const SimController &c, uint16_t enclosureDeviceId, uint16_t deviceId) {
  SasTopology t = buildTopology(c);
  if (enclosureDeviceId != 0xFFFF) {
    int e = enclosureIndex(c, enclosureDeviceId);
    for (size_t x = 0; x < t.expanders.size(); ++x) {
      if (t.expanders[x].enclosure != e) continue;
      for (size_t i = 0; i < t.controllerPhys.size(); ++i)
        if (t.controllerPhys[i].expander == static_cast<int>(x)) return t.controllerPort[i];
    }
    return 0;
  }
  for (size_t i = 0; i < t.controllerPhys.size(); ++i) {
    const TopoLink &l = t.controllerPhys[i];
    if (l.drive >= 0 && c.drives[static_cast<size_t>(l.drive)].deviceId == deviceId) return t.controllerPort[i];
  }
  return 0;
}

const TopoExpander *findExpander(const SasTopology &t, uint64_t address) {
  for (const TopoExpander &x : t.expanders)
    if (x.address == address) return &x;
  return nullptr;
}

}  // namespace hwsim

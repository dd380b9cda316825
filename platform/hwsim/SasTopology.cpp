#include "platform/hwsim/SasTopology.h"

#include <algorithm>
#include <utility>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxMfcRecords.h"

namespace hwsim {
namespace {

constexpr unsigned kUpstreamPhys = 4;    // expander PHYs 0-3 face the controller or the previous expander
constexpr unsigned kDownstreamPhys = 4;  // four PHYs after the slots face the next expander

// The SAS link rate of a drive's link speed code (1.5, 3, 6 or 12 Gb/s); a
// drive that reports none is taken to run at 6 Gb/s.
uint8_t sasRate(uint8_t speed) {
  switch (speed) {
    case 1: return 0x8;
    case 2: return 0x9;
    case 4: return 0xB;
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

// The expander that holds an enclosure's slots: its own address, else the
// one after its SES device's.
uint64_t expanderAddress(const SimEnclosure &en) {
  return en.expanderSasAddress ? en.expanderSasAddress : en.sasAddress + 1;
}

// An adapter names its PHY count; a controller reports its device ports.
// An adapter enclosure's second expander; 0 when it has none.
uint64_t secondExpanderAddress(const SimController &c, const SimEnclosure &en) {
  if (!c.isAdapter) return 0;
  const SimMpi &m = static_cast<const SimAdapter &>(c).mpi;
  auto it = m.enclosureIds.find(en.deviceId);
  return it == m.enclosureIds.end() ? 0 : it->second.secondExpanderAddress;
}

// A dual-ported adapter drive's second SAS address; 0 when it has one port.
uint64_t secondPortAddress(const SimController &c, const SimDrive &d) {
  if (!c.isAdapter) return 0;
  const SimMpi &m = static_cast<const SimAdapter &>(c).mpi;
  auto it = m.driveExtras.find(d.deviceId);
  return it == m.driveExtras.end() ? 0 : it->second.secondSasAddress;
}

unsigned controllerPhyCount(const SimController &c, const QdxCtrlInfo &info) {
  if (c.isAdapter) return std::min<unsigned>(static_cast<const SimAdapter &>(c).mpi.phys, 24u);
  const unsigned ports = info.devicePortCount;
  return std::min(ports ? ports : 8u, 24u);
}

unsigned controllerPhyCount(const SimController &c) {
  if (c.isAdapter) return std::min<unsigned>(static_cast<const SimAdapter &>(c).mpi.phys, 24u);
  return controllerPhyCount(c, ctrlInfo(c));  // a kept record looked up by name: once
}

uint8_t devicePortOn(unsigned nphys, const SimController &c, uint16_t enclosureDeviceId, uint16_t deviceId);

}  // namespace

uint64_t controllerSasAddress(const SimController &c) {
  if (c.sasAddress || c.isAdapter) return c.sasAddress;
  const QdxMfcDefaults *m = recordAs<QdxMfcDefaults>(c, "mfcDefaults");
  return (static_cast<uint64_t>(m->sasAddressHigh) << 32) | m->sasAddressLow;
}

SasTopology buildTopology(const SimController &c) {
  SasTopology t;
  t.controllerAddress = controllerSasAddress(c);
  const unsigned nphys = controllerPhyCount(c);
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
  t.expanders.reserve(2 * c.enclosures.size());  // at most two each
  for (size_t e = 0; e < c.enclosures.size(); ++e) {
    const SimEnclosure &en = c.enclosures[e];
    TopoExpander x;
    x.address = expanderAddress(en);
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
      // Cascaded behind the previous enclosure's (first) expander's
      // downstream PHYs.
      size_t prevIndex = t.expanders.size() - 1;
      while (prevIndex > 0 && t.expanders[prevIndex].second) --prevIndex;
      TopoExpander &prev = t.expanders[prevIndex];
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
        back.expander = static_cast<int>(prevIndex);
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
    t.expanders.push_back(std::move(x));
    // The second expander: a wide port of its own, the drives' second ports
    // on the PHYs of their slots, no SES device.
    const uint64_t second = secondExpanderAddress(c, en);
    if (second && nextPhy + kUpstreamPhys <= nphys) {
      TopoExpander y;
      y.address = second;
      y.enclosure = static_cast<int>(e);
      y.second = true;
      y.phys.assign(kUpstreamPhys + en.slots + kDownstreamPhys + 1, TopoLink{});
      TopoLink up2 = up;
      up2.address = second;
      up2.expander = static_cast<int>(t.expanders.size());
      for (unsigned k = 0; k < kUpstreamPhys; ++k) {
        TopoLink l = up2;
        l.phy = static_cast<uint8_t>(k);
        t.controllerPhys[nextPhy + k] = l;
        t.controllerPort[nextPhy + k] = port;
        t.controllerConnector[nextPhy + k] = en.connectorIndex;
        TopoLink back = toController;
        back.phy = static_cast<uint8_t>(nextPhy + k);
        y.phys[k] = back;
      }
      nextPhy += kUpstreamPhys;
      ++port;
      for (size_t i = 0; i < c.drives.size(); ++i) {
        const SimDrive &d = c.drives[i];
        const uint64_t address = secondPortAddress(c, d);
        if (!address || d.enclosureDeviceId != en.deviceId || d.slot >= en.slots || !onSas(c, d)) continue;
        TopoLink l = driveLink(c, i);
        l.address = address;
        l.phy = 1;
        l.secondPort = true;
        y.phys[kUpstreamPhys + d.slot] = l;
      }
      t.expanders.push_back(std::move(y));
    }
  }
  // Cables between two expanders' downstream PHYs, where both are free.
  auto expanderOf = [&](uint16_t enclosureDeviceId) {
    for (size_t x = 0; x < t.expanders.size(); ++x)
      if (c.enclosures[static_cast<size_t>(t.expanders[x].enclosure)].deviceId == enclosureDeviceId)
        return static_cast<int>(x);
    return -1;
  };
  for (size_t x = 0; x < t.expanders.size(); ++x) {
    const int y = expanderOf(c.enclosures[static_cast<size_t>(t.expanders[x].enclosure)].cabledTo);
    if (y < 0 || static_cast<size_t>(y) == x) continue;
    TopoExpander &a = t.expanders[x], &b = t.expanders[static_cast<size_t>(y)];
    const size_t downA = a.phys.size() - 1 - kDownstreamPhys, downB = b.phys.size() - 1 - kDownstreamPhys;
    bool free = true;
    for (unsigned k = 0; k < kDownstreamPhys; ++k)
      free = free && a.phys[downA + k].type == kTopoNone && b.phys[downB + k].type == kTopoNone;
    if (!free) continue;
    for (unsigned k = 0; k < kDownstreamPhys; ++k) {
      TopoLink toB, toA;
      toB.type = toA.type = kTopoEdgeExpander;
      toB.targetBits = toA.targetBits = 0x02;
      toB.linkRate = toA.linkRate = 0xB;
      toB.address = b.address;
      toB.phy = static_cast<uint8_t>(downB + k);
      toB.expander = y;
      toA.address = a.address;
      toA.phy = static_cast<uint8_t>(downA + k);
      toA.expander = static_cast<int>(x);
      a.phys[downA + k] = toB;
      b.phys[downB + k] = toA;
    }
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

// Read off the way buildTopology hands out the controller's PHYs, without
// building the picture (every drive's information asks for its port):
// while four PHYs are left, each enclosure in turn gets the next four as
// one port, and its second expander, if any, the four after them as the
// next port; later enclosures hang behind the enclosure before them and
// have no controller port; the PHYs after the enclosures' go one by one,
// each a port of its own, to the drives outside enclosures in order of
// device id.
uint8_t devicePort(const SimController &c, uint16_t enclosureDeviceId, uint16_t deviceId) {
  return devicePortOn(controllerPhyCount(c), c, enclosureDeviceId, deviceId);
}

uint8_t devicePort(const SimController &c, const QdxCtrlInfo &info, uint16_t enclosureDeviceId, uint16_t deviceId) {
  return devicePortOn(controllerPhyCount(c, info), c, enclosureDeviceId, deviceId);
}

namespace {

uint8_t devicePortOn(unsigned nphys, const SimController &c, uint16_t enclosureDeviceId, uint16_t deviceId) {
  unsigned nextPhy = 0;
  unsigned port = 0;
  for (const SimEnclosure &en : c.enclosures) {
    if (nextPhy + kUpstreamPhys > nphys) {
      if (en.deviceId == enclosureDeviceId) return 0;
      continue;
    }
    if (en.deviceId == enclosureDeviceId) return static_cast<uint8_t>(port);
    nextPhy += kUpstreamPhys;
    ++port;
    if (secondExpanderAddress(c, en) && nextPhy + kUpstreamPhys <= nphys) {
      nextPhy += kUpstreamPhys;
      ++port;
    }
  }
  if (enclosureDeviceId != 0xFFFF) return 0;
  bool direct = false;
  size_t before = 0;
  for (const SimDrive &d : c.drives) {
    if (d.enclosureDeviceId != 0xFFFF) continue;
    if (d.deviceId == deviceId) direct = true;
    else if (d.deviceId < deviceId) ++before;
  }
  if (!direct || nextPhy + before >= nphys) return 0;
  return static_cast<uint8_t>(port + before);
}

}  // namespace

bool claimDeviceAddresses(const SimController &c, std::set<uint64_t> *held, uint64_t *reused, std::string *holder) {
  auto claim = [&](uint64_t address, const std::string &what) {
    if (address == 0 || held->insert(address).second) return true;
    *reused = address;
    *holder = what;
    return false;
  };
  if (!claim(controllerSasAddress(c), "the controller")) return false;
  for (const SimEnclosure &en : c.enclosures) {
    const std::string name = "enclosure " + std::to_string(en.deviceId);
    // An enclosure with neither address has no expander address of its own
    // to claim (its expander answers at the one after none).
    const uint64_t expander = en.expanderSasAddress || en.sasAddress ? expanderAddress(en) : 0;
    if (!claim(en.sasAddress, name + "'s SES device") || !claim(expander, name + "'s expander") ||
        !claim(secondExpanderAddress(c, en), name + "'s second expander"))
      return false;
  }
  return true;
}

bool claimSasAddresses(const SimController &c, const SimDrive &d, std::set<uint64_t> *held, uint64_t *reused) {
  if (!onSas(c, d)) return true;
  for (const uint64_t address : {d.sasAddress, secondPortAddress(c, d)}) {
    if (address == 0) continue;
    if (!held->insert(address).second) {
      *reused = address;
      return false;
    }
  }
  return true;
}

const TopoExpander *findExpander(const SasTopology &t, uint64_t address) {
  for (const TopoExpander &x : t.expanders)
    if (x.address == address) return &x;
  return nullptr;
}

}  // namespace hwsim

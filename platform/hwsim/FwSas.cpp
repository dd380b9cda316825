// SAS, enclosure and lane commands (groups 0x07, 0x09, 0x0C): the PHY list
// and the SAS PHY pages of the configuration-page exchange, both read from
// the topology, and the enclosure lists with their fault state.
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SesEnclosure.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxSasRecords.h"

namespace hwsim {
namespace {

void hPhyInfo(Fw &fw) {
  SasTopology t = buildTopology(fw.c);
  QdxPhyInfo info{};
  info.count = static_cast<uint32_t>(t.controllerPhys.size());
  for (size_t i = 0; i < t.controllerPhys.size(); ++i) {
    const TopoLink &l = t.controllerPhys[i];
    QdxPhyEntry &p = info.phy[i];
    p.connectorIndex = t.controllerConnector[i];
    if (l.type == kTopoNone) continue;
    p.sasAddress = l.address;
    p.attachedPhyId = l.phy;
    p.deviceBits = static_cast<uint8_t>(l.type & 0x07);
    if (l.targetBits & 0x01) p.deviceBits |= 0x08;  // SATA device
    if (l.targetBits & 0x02) p.deviceBits |= 0x80;  // SMP target
    if (l.targetBits & 0x04) p.targetBits |= 0x01;  // STP target
    if (l.targetBits & 0x08) p.targetBits |= 0x02;  // SSP target
    p.attachBits = 0x02;
    qdxPhySetAttachedIndex(p, t.controllerPort[i]);
  }
  // The link-speed limit set for each PHY (bits 2-7 of byte 14).
  const Bytes &speeds = keptRecord(fw.c, "phyLinkSpeeds");
  for (size_t i = 0; i < t.controllerPhys.size() && i < speeds.size(); ++i)
    info.phy[i].attachBits = static_cast<uint8_t>((info.phy[i].attachBits & 0x03) | (speeds[i] << 2));
  fw.answer(info);
}

// Mailbox byte 0: the PHY, byte 1: the link-speed code (0 no limit, 1 1.5,
// 2 3, 4 6, 8 12 Gb/s; 12 Gb/s only where the device interface has SAS
// 12G). The limit applies from the next link reset.
void hSetLinkSpeed(Fw &fw) {
  SasTopology t = buildTopology(fw.c);
  const uint8_t phy = fw.mb(0), code = fw.mb(1);
  if (phy >= t.controllerPhys.size() || phy >= 24) return fw.fail(kQdxStatInvalidParameter);
  if (code != 0 && code != 1 && code != 2 && code != 4 && code != 8) return fw.fail(kQdxStatInvalidParameter);
  if (code == 8 && !(ctrlInfo(fw.c).deviceInterface & 0x20)) return fw.fail(kQdxStatNotSupportedByHw);
  keptRecord(fw.c, "phyLinkSpeeds")[phy] = code;
  fw.changed();
}

// ---- link configuration (record "linkConfig") ----
// A 48-byte header (mode in byte 4 bits 0-2, the configuration in effect
// per link group at 15-22, the pending one at 31-38, the entry count at
// 47) and entries of 32 bytes (id at 0). A new configuration takes effect
// at the next restart: the firmware answers "reboot required".
constexpr size_t kLinkHeader = 48;
constexpr size_t kLinkEntry = 32;
constexpr uint8_t kStatRebootRequired = 0x74;

size_t linkConfigEntries(const Bytes &rec) {
  return std::min<size_t>(rec[47], (rec.size() - kLinkHeader) / kLinkEntry);
}

void hLinkConfigRead(Fw &fw) {
  const Bytes &rec = keptRecord(fw.c, "linkConfig");
  const size_t size = kLinkHeader + kLinkEntry * linkConfigEntries(rec);
  fw.ans.out.assign(rec.begin(), rec.begin() + static_cast<long>(std::min<size_t>(size, fw.cmd.transferLength)));
  fw.ans.out.resize(fw.cmd.transferLength, 0);
}

// Mailbox byte 0: the link group (255: every group), byte 1: the id.
void hLinkConfigSet(Fw &fw) {
  Bytes &rec = keptRecord(fw.c, "linkConfig");
  const uint8_t group = fw.mb(0), id = fw.mb(1);
  if ((rec[4] & 0x07) == 0) return fw.fail(kQdxStatNotSupportedNow);
  bool known = false;
  for (size_t k = 0; k < linkConfigEntries(rec); ++k) known = known || rec[kLinkHeader + k * kLinkEntry] == id;
  if (!known || (group != 0xFF && group >= 8)) return fw.fail(kQdxStatInvalidParameter);
  for (uint8_t g = 0; g < 8; ++g)
    if (group == 0xFF || group == g) rec[31 + g] = id;
  fw.changed();
  fw.fail(kStatRebootRequired);
}

// The configuration-page exchange: SAS PHY page 1 (the error counters of
// a controller PHY) is the page the controller offers.
void hConfigPage(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  if (in.size() < kQdxConfigPageDataOffset) return fw.fail(kQdxStatInvalidParameter);
  QdxConfigPageRequest r;
  std::memcpy(&r, in.data(), sizeof r);
  if (r.pageType != kQdxConfigPageExtended || r.extPageType != kQdxExtPageSasPhy || r.pageNumber != 1)
    return fw.fail(kQdxStatInvalidParameter);
  SasTopology t = buildTopology(fw.c);
  uint32_t phy = r.pageAddress + (r.highPhys ? 8 : 0);
  if (phy >= t.controllerPhys.size()) return fw.fail(kQdxStatInvalidParameter);
  uint8_t page[28] = {};
  page[2] = 7;                       // extended page length in dwords
  page[3] = 0;
  page[4] = kQdxConfigPageExtended;  // page type
  page[6] = kQdxExtPageSasPhy;
  const TopoLink &l = t.controllerPhys[phy];
  if (l.drive >= 0) {
    const SimDrive &d = fw.c.drives[static_cast<size_t>(l.drive)];
    for (int k = 0; k < 4; ++k) std::memcpy(page + 12 + 4 * k, &d.phyErrors[k], 4);
  }
  fw.ans.out = in;
  fw.ans.out.resize(std::max<size_t>(in.size(), fw.cmd.transferLength), 0);
  uint16_t words = 7;
  std::memcpy(fw.ans.out.data() + 4, &words, 2);
  if (r.action == 0) {
    size_t n = std::min<size_t>(4, fw.ans.out.size() - kQdxConfigPageDataOffset);
    std::memcpy(fw.ans.out.data() + kQdxConfigPageDataOffset, page, n);
    return;
  }
  if (r.action != 1 && r.action != 6) return fw.fail(kQdxStatInvalidParameter);
  size_t room = fw.ans.out.size() - kQdxConfigPageDataOffset;
  std::memcpy(fw.ans.out.data() + kQdxConfigPageDataOffset, page, std::min(room, sizeof page));
}

void hEnclList(Fw &fw) {
  const SimController &c = fw.c;
  auto pds = [&](uint16_t id) {
    unsigned n = 0;
    for (const SimDrive &d : c.drives)
      if (d.enclosureDeviceId == id) ++n;
    return n;
  };
  if (fw.mb(0) == 1) {
    size_t n = c.enclosures.size();
    fw.ans.out.assign(sizeof(QdxExtEnclListHeader) + n * sizeof(QdxExtEnclEntryHeader), 0);
    QdxExtEnclListHeader h{static_cast<uint32_t>(fw.ans.out.size()), static_cast<uint32_t>(n)};
    std::memcpy(fw.ans.out.data(), &h, sizeof h);
    for (size_t i = 0; i < n; ++i) {
      const SimEnclosure &en = c.enclosures[i];
      QdxExtEnclEntryHeader e{};
      e.length = sizeof e;
      e.deviceId = en.deviceId;
      e.numSlots = en.slots;
      e.numPowerSupplies = en.powerSupplies;
      e.numFans = en.fans;
      e.numTempSensors = en.tempSensors;
      e.numAlarms = en.alarms;
      e.numSims = en.sims;
      e.fault = sesEnclosureFaulty(c, en) ? 1 : 0;
      e.enclType = en.type;
      e.positionA = en.position;
      e.port = en.port;
      e.connectorIndex = en.connectorIndex;
      e.numPds = static_cast<uint16_t>(pds(en.deviceId));
      std::memcpy(fw.ans.out.data() + sizeof h + i * sizeof e, &e, sizeof e);
    }
    return;
  }
  QdxEnclList list{};
  list.count = static_cast<uint32_t>(std::min<size_t>(c.enclosures.size(), 32));
  for (size_t i = 0; i < 32; ++i) list.encl[i].deviceId = 0xFFFF;
  for (size_t i = 0; i < list.count; ++i) {
    const SimEnclosure &en = c.enclosures[i];
    QdxEnclEntry &e = list.encl[i];
    e.deviceId = en.deviceId;
    e.numSlots = en.slots;
    e.numPowerSupplies = en.powerSupplies;
    e.numFans = en.fans;
    e.numTempSensors = en.tempSensors;
    e.numAlarms = en.alarms;
    e.numSims = en.sims;
    e.fault = sesEnclosureFaulty(c, en) ? 1 : 0;
    e.enclType = en.type;
    e.positionA = en.position;
    e.port = en.port;
    e.connectorIndex = en.connectorIndex;
    e.numPds = static_cast<uint8_t>(pds(en.deviceId));
  }
  fw.answer(list);
}

// Mailbox bytes 0-1: the enclosure's device id. The enclosure identifies
// itself until its enclosure services are told otherwise.
void hEnclLocate(Fw &fw) {
  SimEnclosure *e = findEnclosure(fw.c, fw.mb16(0));
  if (!e) return fw.fail(kQdxStatDeviceNotFound);
  setSesEnclosureIdent(*e, true);
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x07010000, hPhyInfo},      {0x07040000, hConfigPage},   {0x07050000, hSetLinkSpeed},
    {0x09010000, hEnclList},     {0x09020000, hEnclLocate},
    {0x0C020000, hLinkConfigRead}, {0x0C030000, hLinkConfigSet},
};

}  // namespace
}  // namespace hwsim

// SAS, enclosure, drive-performance-monitoring and lane commands (groups
// 0x07, 0x09, 0x0A, 0x0C): the PHY list and the SAS PHY pages of the
// configuration-page exchange, both read from the topology, and the
// enclosure lists with their fault state.
#include <algorithm>

#include "FwCore.h"
#include "SasTopology.h"
#include "SesEnclosure.h"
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
  fw.answer(info);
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
      e.positionB = en.position;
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
    e.positionB = en.position;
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

// Mailbox word 0: 0 off, 1 on, 2 sets the value of word 1.
void hSetDpm(Fw &fw) {
  Bytes &rec = keptRecord(fw.c, "dpmSettings");
  uint32_t mode = fw.mb32(0);
  if (mode > 2) return fw.fail(kQdxStatInvalidParameter);
  if (mode < 2) rec[0] = static_cast<uint8_t>(mode);
  else std::memcpy(rec.data() + 4, &fw.cmd.mbox[4], 4);
  fw.changed();
}

void hNotSupported(Fw &fw) { fw.fail(kQdxStatNotSupportedNow); }

const FwOpcodeRows kRows = {
    {0x07010000, hPhyInfo},      {0x07040000, hConfigPage},   {0x07050000, hNotSupported},
    {0x09010000, hEnclList},     {0x09020000, hEnclLocate},   {0x0A030000, hSetDpm},
    {0x0C020000, hNotSupported}, {0x0C030000, hNotSupported}, {0x0C040000, hNotSupported},
};

}  // namespace
}  // namespace hwsim

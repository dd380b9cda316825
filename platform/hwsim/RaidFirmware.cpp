#include "RaidFirmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "SimStore.h"
#include "qdx/QdxBiosData.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxSasRecords.h"
#include "qdx/QdxStatus.h"

namespace hwsim {
namespace {

constexpr size_t kMaxKeptEvents = 1024;
constexpr uint8_t kAlarmAbsent = 0xFF;

struct Fw {
  SimSystemState &sys;
  SimController &c;
  const FwCommand &cmd;
  FwAnswer &ans;
};

template <class T>
void answerRecord(Fw &fw, const T &rec) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&rec);
  fw.ans.out.assign(p, p + sizeof rec);
}

uint16_t mbox16(const FwCommand &cmd, size_t at) {
  return static_cast<uint16_t>(cmd.mbox[at] | (cmd.mbox[at + 1] << 8));
}
uint32_t mbox32(const FwCommand &cmd, size_t at) {
  return static_cast<uint32_t>(mbox16(cmd, at)) | (static_cast<uint32_t>(mbox16(cmd, at + 2)) << 16);
}

template <class T>
T *rec(SimController &c, const char *name) {
  Bytes &b = c.records[name];
  b.resize(recordSize(name), 0);
  return reinterpret_cast<T *>(b.data());
}
template <class T>
const T *rec(const SimController &c, const char *name) {
  auto it = c.records.find(name);
  static const Bytes zeros(4096, 0);
  if (it == c.records.end() || it->second.size() < sizeof(T)) return reinterpret_cast<const T *>(zeros.data());
  return reinterpret_cast<const T *>(it->second.data());
}

bool batteryPresent(const SimController &c) {
  return rec<QdxCtrlInfo>(c, "ctrlInfo")->hwPresent & kQdxHwBattery;
}

SimDrive *findDrive(SimController &c, uint16_t id) {
  for (SimDrive &d : c.drives)
    if (d.deviceId == id) return &d;
  return nullptr;
}
const SimDrive *findDrive(const SimController &c, uint16_t id) {
  return findDrive(const_cast<SimController &>(c), id);
}
SimArray *findArray(SimController &c, uint16_t ref) {
  for (SimArray &a : c.arrays)
    if (a.ref == ref) return &a;
  return nullptr;
}
const SimArray *findArray(const SimController &c, uint16_t ref) {
  return findArray(const_cast<SimController &>(c), ref);
}
SimLd *findLd(SimController &c, uint8_t target) {
  for (SimLd &l : c.lds)
    if (l.props.targetId == target) return &l;
  return nullptr;
}
int enclosureIndex(const SimController &c, uint16_t enclDeviceId) {
  for (size_t i = 0; i < c.enclosures.size(); ++i)
    if (c.enclosures[i].deviceId == enclDeviceId) return static_cast<int>(i);
  return -1;
}
bool inAnyArray(const SimController &c, uint16_t id) {
  for (const SimArray &a : c.arrays)
    if (std::find(a.members.begin(), a.members.end(), id) != a.members.end()) return true;
  return false;
}
const SimSpare *findSpare(const SimController &c, uint16_t id) {
  for (const SimSpare &s : c.spares)
    if (s.deviceId == id) return &s;
  return nullptr;
}

uint64_t nonCoercedBlocks(const SimDrive &d) {
  uint64_t reserved = (512ull << 20) / (d.blockSize ? d.blockSize : 512);
  return d.rawBlocks > reserved ? d.rawBlocks - reserved : 0;
}

uint64_t coercedBlocks(const SimController &c, const SimDrive &d) {
  uint64_t bs = d.blockSize ? d.blockSize : 512;
  uint64_t unit = 0;
  switch (rec<VZ_CTLR_PROP>(c, "properties")->coercionMode) {
    case 1: unit = (128ull << 20) / bs; break;
    case 2: unit = (1ull << 30) / bs; break;
    default: break;
  }
  uint64_t n = nonCoercedBlocks(d);
  return unit ? n / unit * unit : n;
}

// ---- events ----

std::string pdText(const SimController &c, const SimDrive &d) {
  char b[40];
  int e = enclosureIndex(c, d.enclosureDeviceId);
  std::snprintf(b, sizeof b, "PD %02x(e%d/s%d)", d.deviceId, e < 0 ? 255 : e, d.slot);
  return b;
}

std::string pdStateText(uint16_t s) {
  const char *name = "UNKNOWN";
  switch (s) {
    case kQdxPdUnconfiguredGood: name = "UNCONFIGURED_GOOD"; break;
    case kQdxPdUnconfiguredBad: name = "UNCONFIGURED_BAD"; break;
    case kQdxPdHotSpare: name = "HOT SPARE"; break;
    case kQdxPdOffline: name = "OFFLINE"; break;
    case kQdxPdFailed: name = "FAILED"; break;
    case kQdxPdRebuild: name = "REBUILD"; break;
    case kQdxPdOnline: name = "ONLINE"; break;
    default: break;
  }
  char b[40];
  std::snprintf(b, sizeof b, "%s(%x)", name, s);
  return b;
}

void postEvent(SimSystemState &sys, SimController &c, uint32_t code, int8_t cls, uint16_t locale,
               uint8_t argType, const uint8_t *args, size_t argLen, const std::string &text) {
  VZ_EVT_DETAIL e{};
  e.seqNum = c.eventLog.nextSeq++;
  e.timeStamp = sys.clock.now;
  e.code = code;
  e.locale = locale;
  e.eventClass = cls;
  e.argType = argType;
  if (args) std::memcpy(e.args, args, std::min(argLen, sizeof e.args));
  std::memcpy(e.description, text.data(), std::min(text.size(), sizeof e.description - 1));
  c.eventLog.events.push_back(e);
  if (c.eventLog.events.size() > kMaxKeptEvents)
    c.eventLog.events.erase(c.eventLog.events.begin(),
                            c.eventLog.events.begin() + (c.eventLog.events.size() - kMaxKeptEvents));
  SimStore::instance().queueNotify(fwNotifyKey(c));
}

void putPdAddress(const SimController &c, const SimDrive &d, uint8_t *p) {
  QdxEvtPdAddress a{d.deviceId, 0xFF, d.slot};
  int e = enclosureIndex(c, d.enclosureDeviceId);
  if (e >= 0) a.enclosureIndex = static_cast<uint8_t>(e);
  std::memcpy(p, &a, sizeof a);
}

void postPdStateChange(SimSystemState &sys, SimController &c, const SimDrive &d, uint16_t from,
                       uint16_t to) {
  uint8_t args[12] = {};
  putPdAddress(c, d, args);
  uint32_t f = from, t = to;
  std::memcpy(args + 4, &f, 4);
  std::memcpy(args + 8, &t, 4);
  postEvent(sys, c, kQdxEvtPdStateChange, kQdxClassInfo, kQdxLocalePd, kQdxArgsPdState, args,
            sizeof args,
            "State change on " + pdText(c, d) + " from " + pdStateText(from) + " to " + pdStateText(to));
}

void setPdState(SimSystemState &sys, SimController &c, SimDrive &d, uint16_t to) {
  if (d.state == to) return;
  uint16_t from = d.state;
  d.state = to;
  postPdStateChange(sys, c, d, from, to);
}

// ---- composed records ----

void putText(char *dst, size_t size, const std::string &s) {
  std::memset(dst, ' ', size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}

void pdVpd83(uint64_t naa, uint8_t *page) {
  // Page header, an 8-byte NAA designator (page bytes 8-15), then the SCSI
  // name string "naa.<16 hex digits>" padded to 24 bytes.
  page[1] = 0x83;
  page[3] = 12 + 28;
  page[4] = 0x01;
  page[5] = 0x03;
  page[7] = 8;
  for (int i = 0; i < 8; ++i) page[8 + i] = static_cast<uint8_t>(naa >> (56 - 8 * i));
  page[16] = 0x03;
  page[17] = 0x08;
  page[19] = 24;
  std::snprintf(reinterpret_cast<char *>(page + 20), 24, "naa.%016llx",
                static_cast<unsigned long long>(naa));
}

VZ_PD_INFO composePdInfo(const SimController &c, const SimDrive &d) {
  VZ_PD_INFO p{};
  p.deviceId = d.deviceId;
  p.sequenceNumber = d.sequence;
  p.inquiryData[0] = 0x00;
  p.inquiryData[2] = 0x06;
  p.inquiryData[3] = 0x02;
  p.inquiryData[4] = 91;
  p.inquiryData[7] = 0x02;
  putText(reinterpret_cast<char *>(p.inquiryData + 8), 8, d.interface == 3 ? "ATA" : d.vendor);
  putText(reinterpret_cast<char *>(p.inquiryData + 16), 16, d.product);
  putText(reinterpret_cast<char *>(p.inquiryData + 32), 4, d.revision);
  putText(reinterpret_cast<char *>(p.inquiryData + 36), 20, d.serial);
  pdVpd83(d.sasAddress, p.deviceIdentification);
  p.scsiDeviceType = 0;
  p.connectedPorts = 1;
  p.deviceSpeed = d.deviceSpeed;
  p.mediaErrorCount = d.mediaErrors;
  p.otherErrorCount = d.otherErrors;
  p.predictiveFailureCount = d.predFailures;
  p.firmwareState = d.state;
  p.linkSpeed = d.linkSpeed;
  uint8_t ddf = 0;
  if (inAnyArray(c, d.deviceId)) ddf |= 0x02;
  if (const SimSpare *s = findSpare(c, d.deviceId)) ddf |= (s->type & kQdxSpareDedicated) ? 0x08 : 0x04;
  if (d.foreign) ddf |= 0x10;
  p.ddfFlags = ddf;
  p.ddfInterface = static_cast<uint8_t>(d.interface << 4);
  p.pathCount = 1;
  p.connectorIndex[0] = d.connectorIndex;
  p.connectorIndex[1] = 0xFF;
  p.portNumber[0] = 0;
  p.portNumber[1] = 0xFF;
  p.sasAddress[0] = d.sasAddress;
  p.rawSize = d.rawBlocks;
  p.nonCoercedSize = nonCoercedBlocks(d);
  p.coercedSize = coercedBlocks(c, d);
  p.enclosureDeviceId = d.enclosureDeviceId;
  int e = enclosureIndex(c, d.enclosureDeviceId);
  p.enclosureIndex = e < 0 ? 0xFF : static_cast<uint8_t>(e);
  p.slotNumber = d.slot;
  p.powerState = d.powerState;
  p.partnerDeviceId = 0xFFFF;
  p.linkedEnclosureDeviceId = 0xFFFF;
  p.mediaType = d.media;
  p.interfaceType = d.interface;
  p.temperature = d.temperature;
  p.userDataBlockSize = d.blockSize;
  return p;
}

VZ_PD_INFO composeEnclPdInfo(const SimController &c, size_t index) {
  const SimEnclosure &en = c.enclosures[index];
  VZ_PD_INFO p{};
  p.deviceId = en.deviceId;
  p.sequenceNumber = 1;
  p.inquiryData[0] = kQdxScsiTypeEnclosure;
  p.inquiryData[2] = 0x06;
  p.inquiryData[4] = 91;
  putText(reinterpret_cast<char *>(p.inquiryData + 8), 8, en.vendor);
  putText(reinterpret_cast<char *>(p.inquiryData + 16), 16, en.product);
  putText(reinterpret_cast<char *>(p.inquiryData + 32), 4, en.revision);
  pdVpd83(en.sasAddress, p.deviceIdentification);
  p.scsiDeviceType = kQdxScsiTypeEnclosure;
  p.connectedPorts = 1;
  p.firmwareState = kQdxPdOnline;
  p.ddfInterface = 2 << 4;
  p.pathCount = 1;
  p.connectorIndex[0] = en.connectorIndex;
  p.connectorIndex[1] = 0xFF;
  p.portNumber[1] = 0xFF;
  p.sasAddress[0] = en.sasAddress;
  p.enclosureDeviceId = en.deviceId;
  p.enclosureIndex = static_cast<uint8_t>(index);
  p.slotNumber = 0xFF;
  p.enclosurePosition = en.position;
  p.partnerDeviceId = 0xFFFF;
  p.linkedEnclosureDeviceId = 0xFFFF;
  p.interfaceType = 2;
  return p;
}

struct Device {
  uint16_t deviceId;
  int enclosure;          // index into enclosures, -1 for a drive
  const SimDrive *drive;
};

std::vector<Device> deviceList(const SimController &c) {
  std::vector<Device> v;
  for (const SimDrive &d : c.drives) v.push_back({d.deviceId, -1, &d});
  for (size_t i = 0; i < c.enclosures.size(); ++i)
    v.push_back({c.enclosures[i].deviceId, static_cast<int>(i), nullptr});
  std::sort(v.begin(), v.end(), [](const Device &a, const Device &b) { return a.deviceId < b.deviceId; });
  return v;
}

QdxLdConfig composeLdConfig(const SimLd &ld) {
  QdxLdConfig e{};
  e.properties = ld.props;
  e.parameters = ld.params;
  for (size_t i = 0; i < ld.spans.size() && i < 8; ++i) {
    e.spans[i].startBlock = ld.spans[i].start;
    e.spans[i].numBlocks = ld.spans[i].blocks;
    e.spans[i].arrayRef = ld.spans[i].arrayRef;
  }
  return e;
}

// ---- handlers ----

void hCtrlInfo(Fw &fw) { fw.ans.out = fwCtrlInfo(fw.sys, fw.c); }

void hAlarmGet(Fw &fw) {
  uint8_t a = rec<uint8_t>(fw.c, "alarm")[0];
  if (a == kAlarmAbsent) {
    fw.ans.status = kQdxStatComponentAbsent;
    return;
  }
  fw.ans.out.assign(1, a);
}

void hAlarmSet(Fw &fw) {
  uint8_t *a = rec<uint8_t>(fw.c, "alarm");
  if (*a == kAlarmAbsent) {
    fw.ans.status = kQdxStatComponentAbsent;
    return;
  }
  uint8_t state = fw.cmd.opcode == 0x01030200 ? 1 : fw.cmd.opcode == 0x01030300 ? 0 : 2;
  *a = state;
  if (state < 2) rec<VZ_CTLR_PROP>(fw.c, "properties")->alarmEnable = state;
  fw.ans.changed = true;
}

void hEventInfo(Fw &fw) {
  const SimEventLog &log = fw.c.eventLog;
  VZ_EVT_LOG_INFO info{};
  info.newestSeqNum = log.nextSeq - 1;
  info.oldestSeqNum = log.events.empty() ? log.nextSeq - 1 : log.events.front().seqNum;
  info.clearSeqNum = log.clearSeq;
  info.shutdownSeqNum = log.shutdownSeq;
  info.bootSeqNum = log.bootSeq;
  answerRecord(fw, info);
}

void hEventClear(Fw &fw) {
  SimEventLog &log = fw.c.eventLog;
  log.events.clear();
  log.clearSeq = log.nextSeq - 1;
  postEvent(fw.sys, fw.c, kQdxEvtLogCleared, kQdxClassInfo, kQdxLocaleCtrl, kQdxArgsNone, nullptr, 0,
            "Event log cleared");
  fw.ans.changed = true;
}

bool eventPasses(const VZ_EVT_DETAIL &e, uint32_t classLocale) {
  int8_t minClass = static_cast<int8_t>(classLocale >> 24);
  uint16_t locale = static_cast<uint16_t>(classLocale);
  return e.eventClass >= minClass && (e.locale & locale) != 0;
}

void hEventRead(Fw &fw) {
  const SimEventLog &log = fw.c.eventLog;
  uint32_t start = mbox32(fw.cmd, 0);
  uint32_t filter = mbox32(fw.cmd, 4);
  uint32_t newest = log.nextSeq - 1;
  if (log.events.empty() || start > newest) {
    fw.ans.status = kQdxStatNotFound;
    return;
  }
  size_t room = fw.cmd.transferLength >= 8 ? (fw.cmd.transferLength - 8) / sizeof(VZ_EVT_DETAIL) : 0;
  std::vector<const VZ_EVT_DETAIL *> picked;
  for (const VZ_EVT_DETAIL &e : log.events) {
    if (picked.size() >= room) break;
    if (e.seqNum >= start && eventPasses(e, filter)) picked.push_back(&e);
  }
  fw.ans.out.assign(8 + picked.size() * sizeof(VZ_EVT_DETAIL), 0);
  uint32_t count = static_cast<uint32_t>(picked.size());
  std::memcpy(fw.ans.out.data(), &count, 4);
  for (size_t i = 0; i < picked.size(); ++i)
    std::memcpy(fw.ans.out.data() + 8 + i * sizeof(VZ_EVT_DETAIL), picked[i], sizeof(VZ_EVT_DETAIL));
}

void hCtrlTime(Fw &fw) {
  time_t t = static_cast<time_t>(946684800) + fw.sys.clock.now;  // 2000-01-01 UTC
  struct tm tm {};
  gmtime_r(&t, &tm);
  QdxCtrlTime ct{};
  ct.year = static_cast<uint16_t>(tm.tm_year + 1900);
  ct.month = static_cast<uint8_t>(tm.tm_mon + 1);
  ct.day = static_cast<uint8_t>(tm.tm_mday);
  ct.hour = static_cast<uint8_t>(tm.tm_hour);
  ct.minute = static_cast<uint8_t>(tm.tm_min);
  ct.second = static_cast<uint8_t>(tm.tm_sec);
  answerRecord(fw, ct);
}

void hPdList(Fw &fw) {
  std::vector<Device> devs = deviceList(fw.c);
  fw.ans.out.assign(8 + devs.size() * sizeof(QdxPdAddress), 0);
  auto *list = reinterpret_cast<QdxPdList *>(fw.ans.out.data());
  list->size = static_cast<uint32_t>(fw.ans.out.size());
  list->count = static_cast<uint32_t>(devs.size());
  for (size_t i = 0; i < devs.size(); ++i) {
    QdxPdAddress a{};
    a.deviceId = devs[i].deviceId;
    if (devs[i].drive) {
      const SimDrive &d = *devs[i].drive;
      a.enclosureDeviceId = d.enclosureDeviceId;
      int e = enclosureIndex(fw.c, d.enclosureDeviceId);
      a.enclosureIndex = e < 0 ? 0xFF : static_cast<uint8_t>(e);
      a.slotNumber = d.slot;
      a.scsiDeviceType = 0;
      a.sasAddress[0] = d.sasAddress;
    } else {
      const SimEnclosure &en = fw.c.enclosures[static_cast<size_t>(devs[i].enclosure)];
      a.enclosureDeviceId = en.deviceId;
      a.enclosureIndex = static_cast<uint8_t>(devs[i].enclosure);
      a.slotNumber = 0xFF;
      a.scsiDeviceType = kQdxScsiTypeEnclosure;
      a.sasAddress[0] = en.sasAddress;
    }
    a.connectedPorts = 1;
    std::memcpy(fw.ans.out.data() + 8 + i * sizeof a, &a, sizeof a);
  }
}

void hPdInfo(Fw &fw) {
  uint16_t id = mbox16(fw.cmd, 0);
  if (const SimDrive *d = findDrive(fw.c, id)) {
    answerRecord(fw, composePdInfo(fw.c, *d));
    return;
  }
  int e = enclosureIndex(fw.c, id);
  if (e >= 0) {
    answerRecord(fw, composeEnclPdInfo(fw.c, static_cast<size_t>(e)));
    return;
  }
  fw.ans.status = kQdxStatDeviceNotFound;
}

std::vector<const SimLd *> sortedLds(const SimController &c) {
  std::vector<const SimLd *> v;
  for (const SimLd &l : c.lds) v.push_back(&l);
  std::sort(v.begin(), v.end(),
            [](const SimLd *a, const SimLd *b) { return a->props.targetId < b->props.targetId; });
  return v;
}

void hLdList(Fw &fw) {
  QdxLdList list{};
  std::vector<const SimLd *> lds = sortedLds(fw.c);
  list.count = static_cast<uint32_t>(lds.size());
  for (size_t i = 0; i < lds.size() && i < kQdxMaxLds; ++i) {
    list.ld[i].targetId = lds[i]->props.targetId;
    list.ld[i].sequenceNumber = lds[i]->props.sequenceNumber;
    list.ld[i].state = lds[i]->params.state;
    list.ld[i].sizeInBlocks = fwLdSizeBlocks(fw.c, *lds[i]);
  }
  answerRecord(fw, list);
}

void hLdInfo(Fw &fw) {
  SimLd *ld = findLd(fw.c, fw.cmd.mbox[0]);
  if (!ld) {
    fw.ans.status = kQdxStatDeviceNotFound;
    return;
  }
  QdxLdInfo info{};
  info.config = composeLdConfig(*ld);
  info.sizeInBlocks = fwLdSizeBlocks(fw.c, *ld);
  fwLdVpd83(fw.c, *ld, info.vpd83);
  answerRecord(fw, info);
}

void hLdProgress(Fw &fw) {
  if (!findLd(fw.c, fw.cmd.mbox[0])) {
    fw.ans.status = kQdxStatDeviceNotFound;
    return;
  }
  answerRecord(fw, QdxLdProgress{});
}

void hConfigRead(Fw &fw) {
  const SimController &c = fw.c;
  bool ext = fw.cmd.mbox[0] == 2;
  size_t asz = ext ? sizeof(QdxArrayExt) : sizeof(QdxArray);
  size_t total = sizeof(QdxConfig) + c.arrays.size() * asz + c.lds.size() * sizeof(QdxLdConfig) +
                 c.spares.size() * sizeof(QdxSpare);
  Bytes &out = fw.ans.out;
  out.assign(total, 0);
  QdxConfig hdr{};
  hdr.size = static_cast<uint32_t>(total);
  hdr.arrayCount = static_cast<uint16_t>(c.arrays.size());
  hdr.arraySize = static_cast<uint16_t>(asz);
  hdr.ldCount = static_cast<uint16_t>(c.lds.size());
  hdr.ldSize = sizeof(QdxLdConfig);
  hdr.spareCount = static_cast<uint16_t>(c.spares.size());
  hdr.spareSize = sizeof(QdxSpare);
  std::memcpy(out.data(), &hdr, sizeof hdr);
  size_t at = sizeof hdr;
  for (const SimArray &a : c.arrays) {
    if (ext) {
      QdxArrayExt e{};
      e.size = a.size;
      e.numDrives = static_cast<uint16_t>(a.members.size());
      e.arrayRef = a.ref;
      for (size_t i = 0; i < a.members.size() && i < 32; ++i) {
        e.drives[i].deviceId = a.members[i];
        const SimDrive *d = findDrive(c, a.members[i]);
        e.drives[i].sequenceNumber = d ? d->sequence : 0;
        e.drives[i].state = d ? d->state : static_cast<uint16_t>(kQdxPdOffline);
      }
      std::memcpy(out.data() + at, &e, sizeof e);
    } else {
      QdxArray e{};
      e.size = a.size;
      e.numDrives = static_cast<uint8_t>(a.members.size());
      e.arrayRef = a.ref;
      for (size_t i = 0; i < a.members.size() && i < 32; ++i) {
        e.drives[i].deviceId = a.members[i];
        const SimDrive *d = findDrive(c, a.members[i]);
        e.drives[i].sequenceNumber = d ? d->sequence : 0;
        e.drives[i].state = d ? d->state : static_cast<uint16_t>(kQdxPdOffline);
      }
      std::memcpy(out.data() + at, &e, sizeof e);
    }
    at += asz;
  }
  for (const SimLd *ld : sortedLds(c)) {
    QdxLdConfig e = composeLdConfig(*ld);
    std::memcpy(out.data() + at, &e, sizeof e);
    at += sizeof e;
  }
  for (const SimSpare &s : c.spares) {
    QdxSpare e{};
    e.deviceId = s.deviceId;
    const SimDrive *d = findDrive(c, s.deviceId);
    e.sequenceNumber = d ? d->sequence : 0;
    e.spareType = s.type;
    e.arrayCount = static_cast<uint8_t>(std::min<size_t>(s.arrays.size(), 16));
    for (size_t i = 0; i < e.arrayCount; ++i) e.arrayRef[i] = s.arrays[i];
    std::memcpy(out.data() + at, &e, sizeof e);
    at += sizeof e;
  }
}

uint8_t minDrives(uint8_t level) {
  switch (level) {
    case 0: return 1;
    case 1: return 2;
    case 5: return 3;
    case 6: return 3;
    case 17: return 3;
    default: return 0;
  }
}

// Adds the arrays, virtual drives and spares of a configuration record to
// the controller; the controller is changed only when all of it fits.
void hConfigAdd(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  QdxConfig hdr{};
  if (in.size() < sizeof hdr) {
    fw.ans.status = kQdxStatInvalidParameter;
    return;
  }
  std::memcpy(&hdr, in.data(), sizeof hdr);
  size_t need = sizeof hdr + size_t(hdr.arrayCount) * hdr.arraySize +
                size_t(hdr.ldCount) * hdr.ldSize + size_t(hdr.spareCount) * hdr.spareSize;
  if (hdr.size < need || in.size() < hdr.size ||
      (hdr.arrayCount && hdr.arraySize != sizeof(QdxArray) && hdr.arraySize != sizeof(QdxArrayExt)) ||
      (hdr.ldCount && hdr.ldSize != sizeof(QdxLdConfig)) ||
      (hdr.spareCount && hdr.spareSize != sizeof(QdxSpare))) {
    fw.ans.status = kQdxStatInvalidParameter;
    return;
  }
  SimController next = fw.c;
  std::vector<uint16_t> newMembers;
  std::vector<uint8_t> newTargets;
  std::vector<uint16_t> newSpares;
  size_t at = sizeof hdr;
  auto fail = [&](uint8_t status) { fw.ans.status = status; };

  for (uint16_t i = 0; i < hdr.arrayCount; ++i, at += hdr.arraySize) {
    SimArray a;
    size_t n = 0;
    if (hdr.arraySize == sizeof(QdxArrayExt)) {
      QdxArrayExt e;
      std::memcpy(&e, in.data() + at, sizeof e);
      a.ref = e.arrayRef;
      a.size = e.size;
      n = e.numDrives;
      for (size_t k = 0; k < n && k < 32; ++k) a.members.push_back(e.drives[k].deviceId);
    } else {
      QdxArray e;
      std::memcpy(&e, in.data() + at, sizeof e);
      a.ref = e.arrayRef;
      a.size = e.size;
      n = e.numDrives;
      for (size_t k = 0; k < n && k < 32; ++k) a.members.push_back(e.drives[k].deviceId);
    }
    if (n == 0 || n > 32) return fail(kQdxStatInvalidParameter);
    if (const SimArray *old = findArray(next, a.ref)) {
      // An array the configuration already holds (a virtual drive on its free space).
      if (old->members != a.members) return fail(kQdxStatCheckConfig);
      continue;
    }
    for (uint16_t id : a.members) {
      SimDrive *d = findDrive(next, id);
      if (!d) return fail(kQdxStatDeviceNotFound);
      if (d->state != kQdxPdUnconfiguredGood || d->foreign || inAnyArray(next, id) ||
          std::count(a.members.begin(), a.members.end(), id) != 1)
        return fail(kQdxStatPdWrongAttributes);
      if (a.size == 0 || a.size > coercedBlocks(next, *d)) return fail(kQdxStatCapacityTooSmall);
    }
    next.arrays.push_back(a);
    newMembers.insert(newMembers.end(), a.members.begin(), a.members.end());
  }

  unsigned maxLds = rec<QdxCtrlInfo>(next, "ctrlInfo")->maxLds;
  if (!maxLds) maxLds = 64;
  for (uint16_t i = 0; i < hdr.ldCount; ++i, at += hdr.ldSize) {
    QdxLdConfig e;
    std::memcpy(&e, in.data() + at, sizeof e);
    if (next.lds.size() >= maxLds) return fail(kQdxStatMaxLdsConfigured);
    if (findLd(next, e.properties.targetId)) return fail(kQdxStatResourceInUse);
    uint8_t depth = e.parameters.spanDepth;
    if (depth == 0 || depth > 8) return fail(kQdxStatInvalidParameter);
    uint8_t level = e.parameters.primaryRaidLevel;
    if (!minDrives(level)) return fail(kQdxStatWrongRaidLevel);
    SimLd ld;
    ld.props = e.properties;
    ld.params = e.parameters;
    ld.params.state = kQdxLdOptimal;
    ld.createdAt = fw.sys.clock.now;
    for (uint8_t s = 0; s < depth; ++s) {
      const QdxSpan &sp = e.spans[s];
      const SimArray *arr = findArray(next, sp.arrayRef);
      if (!arr) return fail(kQdxStatInvalidParameter);
      if (arr->members.size() < minDrives(level)) return fail(kQdxStatWrongRaidLevel);
      if (sp.numBlocks == 0 || sp.startBlock + sp.numBlocks > arr->size)
        return fail(kQdxStatCapacityTooSmall);
      for (const SimLd &other : next.lds)
        for (const SimSpan &o : other.spans)
          if (o.arrayRef == sp.arrayRef && sp.startBlock < o.start + o.blocks &&
              o.start < sp.startBlock + sp.numBlocks)
            return fail(kQdxStatCapacityTooSmall);
      ld.spans.push_back({sp.arrayRef, sp.startBlock, sp.numBlocks});
    }
    next.lds.push_back(ld);
    newTargets.push_back(e.properties.targetId);
  }

  for (uint16_t i = 0; i < hdr.spareCount; ++i, at += hdr.spareSize) {
    QdxSpare e;
    std::memcpy(&e, in.data() + at, sizeof e);
    SimDrive *d = findDrive(next, e.deviceId);
    if (!d) return fail(kQdxStatDeviceNotFound);
    if (d->state != kQdxPdUnconfiguredGood || findSpare(next, e.deviceId) ||
        std::find(newMembers.begin(), newMembers.end(), e.deviceId) != newMembers.end())
      return fail(kQdxStatPdWrongAttributes);
    SimSpare sp;
    sp.deviceId = e.deviceId;
    sp.type = e.spareType;
    for (uint8_t k = 0; k < e.arrayCount && k < 16; ++k) {
      if (!findArray(next, e.arrayRef[k])) return fail(kQdxStatInvalidParameter);
      sp.arrays.push_back(e.arrayRef[k]);
    }
    next.spares.push_back(sp);
    newSpares.push_back(e.deviceId);
  }

  fw.c = std::move(next);
  for (uint16_t id : newMembers) setPdState(fw.sys, fw.c, *findDrive(fw.c, id), kQdxPdOnline);
  for (uint16_t id : newSpares) {
    SimDrive &d = *findDrive(fw.c, id);
    setPdState(fw.sys, fw.c, d, kQdxPdHotSpare);
    const SimSpare &sp = *findSpare(fw.c, id);
    bool dedicated = sp.type & kQdxSpareDedicated;
    uint8_t args[44] = {};
    putPdAddress(fw.c, d, args);
    QdxSpare spareRec{};
    spareRec.deviceId = d.deviceId;
    spareRec.spareType = sp.type;
    std::memcpy(args + 4, &spareRec, sizeof args - 4);
    postEvent(fw.sys, fw.c, dedicated ? uint32_t{kQdxEvtDedicatedSpareCreated} : uint32_t{kQdxEvtGlobalSpareCreated}, kQdxClassInfo, kQdxLocalePd,
              kQdxArgsPdSpare, args, sizeof args,
              std::string(dedicated ? "Dedicated" : "Global") + " Hot Spare created on " +
                  pdText(fw.c, d) + " (" + (dedicated ? "dedicated" : "global") + ")");
  }
  for (uint8_t t : newTargets) {
    QdxEvtLdAddress a{t, {0, 0}};
    char text[40];
    std::snprintf(text, sizeof text, "Created LD %02x", t);
    postEvent(fw.sys, fw.c, kQdxEvtLdCreated, kQdxClassInfo, kQdxLocaleLd, kQdxArgsLd,
              reinterpret_cast<const uint8_t *>(&a), sizeof a, text);
  }
  fw.ans.changed = true;
}

void hPhyInfo(Fw &fw) {
  const SimController &c = fw.c;
  QdxPhyInfo info{};
  info.count = 8;
  for (uint32_t i = 0; i < 8; ++i) info.phy[i].connectorIndex = static_cast<uint8_t>(i / 4);
  if (!c.enclosures.empty()) {
    // One x4 wide port to the first enclosure's expander.
    const SimEnclosure &en = c.enclosures.front();
    for (uint32_t i = 0; i < 4; ++i) {
      QdxPhyEntry &p = info.phy[i];
      p.sasAddress = en.sasAddress;
      p.attachedPhyId = static_cast<uint8_t>(i);
      p.connectorIndex = en.connectorIndex;
      p.deviceBits = 0x02 | 0x80;  // edge expander, SMP target
      p.attachBits = 0x02;
      qdxPhySetAttachedIndex(p, 0);
    }
  }
  uint32_t next = c.enclosures.empty() ? 0 : 4;
  uint32_t index = 1;
  for (const SimDrive &d : c.drives) {
    if (d.enclosureDeviceId != 0xFFFF || next >= 8) continue;
    QdxPhyEntry &p = info.phy[next++];
    p.sasAddress = d.sasAddress;
    p.connectorIndex = d.connectorIndex;
    p.deviceBits = d.interface == 3 ? 0x01 | 0x08 : 0x01;
    p.targetBits = d.interface == 3 ? 0x01 : 0x02;
    p.attachBits = 0x02;
    qdxPhySetAttachedIndex(p, index++);
  }
  answerRecord(fw, info);
}

void hEnclList(Fw &fw) {
  const SimController &c = fw.c;
  auto pds = [&](uint16_t id) {
    unsigned n = 0;
    for (const SimDrive &d : c.drives)
      if (d.enclosureDeviceId == id) ++n;
    return n;
  };
  if (fw.cmd.mbox[0] == 1) {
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
    e.enclType = en.type;
    e.positionA = en.position;
    e.port = en.port;
    e.positionB = en.position;
    e.numPds = static_cast<uint8_t>(pds(en.deviceId));
  }
  answerRecord(fw, list);
}

// Records the firmware keeps and hands back unchanged; a write replaces the
// whole record and must carry all of it.
struct RecordOp {
  uint32_t opcode;
  const char *record;
  const char *compactRecord;  // chosen by mailbox byte 0 = 1
  bool write;
  bool needsBattery;
  uint32_t eventOnWrite;      // 0: none
  const char *eventText;
};

constexpr RecordOp kRecordOps[] = {
    {0x01020100, "properties", nullptr, false, false, 0, nullptr},
    {0x01020200, "properties", nullptr, true, false, kQdxEvtCtrlPropertiesChanged, "Controller properties changed"},
    {0x01070100, "prStatus", nullptr, false, false, 0, nullptr},
    {0x01070200, "prProperties", "prPropertiesCompact", false, false, 0, nullptr},
    {0x01070300, "prProperties", "prPropertiesCompact", true, false, kQdxEvtPatrolReadPropertiesChanged, "Patrol Read properties changed"},
    {0x010C0100, "biosData", nullptr, false, false, 0, nullptr},
    {0x010C0200, "biosData", nullptr, true, false, 0, nullptr},
    {0x010E0201, "mfcDefaults", nullptr, false, false, 0, nullptr},
    {0x010E0202, "mfcDefaults", nullptr, true, false, 0, nullptr},
    {0x010E0203, "mfcDefaults", nullptr, false, false, 0, nullptr},
    {0x010E0301, "mfcData", nullptr, false, false, 0, nullptr},
    {0x010E0302, "batteryFru", nullptr, false, false, 0, nullptr},
    {0x010E8481, "oemInfo", nullptr, false, false, 0, nullptr},
    {0x01140100, "ccStatus", nullptr, false, false, 0, nullptr},
    {0x01140200, "ccSchedule", "ccScheduleCompact", false, false, 0, nullptr},
    {0x01140300, "ccSchedule", "ccScheduleCompact", true, false, kQdxEvtCcSchedulePropertiesChanged, "CC Schedule properties changed"},
    {0x04070000, "cfgAllowedOps", nullptr, false, false, 0, nullptr},
    {0x05010000, "bbuStatus", nullptr, false, true, 0, nullptr},
    {0x05020000, "bbuCapacity", nullptr, false, true, 0, nullptr},
    {0x05030000, "bbuDesign", nullptr, false, true, 0, nullptr},
    {0x05050100, "bbuProperties", nullptr, false, true, 0, nullptr},
    {0x05050200, "bbuProperties", nullptr, true, true, kQdxEvtBatteryPropertiesChanged, "Battery properties changed"},
    {0x07020100, "connectorModes", nullptr, false, false, 0, nullptr},
    {0x07020200, "connectorModes", nullptr, true, false, 0, nullptr},
    {0x07030000, "connectors", nullptr, false, false, 0, nullptr},
    {0x0C010000, "laneInfo", nullptr, false, false, 0, nullptr},
};

void runRecordOp(Fw &fw, const RecordOp &op) {
  if (op.needsBattery && !batteryPresent(fw.c)) {
    fw.ans.status = kQdxStatComponentAbsent;
    return;
  }
  const char *name = op.compactRecord && fw.cmd.mbox[0] == 1 ? op.compactRecord : op.record;
  Bytes &record = fw.c.records[name];
  record.resize(recordSize(name), 0);
  if (!op.write) {
    fw.ans.out = record;
    return;
  }
  if (fw.cmd.in.size() < record.size()) {
    fw.ans.status = kQdxStatInvalidParameter;
    return;
  }
  std::copy(fw.cmd.in.begin(), fw.cmd.in.begin() + static_cast<long>(record.size()), record.begin());
  if (op.eventOnWrite)
    postEvent(fw.sys, fw.c, op.eventOnWrite, kQdxClassInfo, kQdxLocaleCtrl, kQdxArgsNone, nullptr, 0,
              op.eventText);
  fw.ans.changed = true;
}

using Handler = void (*)(Fw &);
struct OpcodeRow {
  uint32_t opcode;
  Handler handler;
};

constexpr OpcodeRow kOpcodes[] = {
    {0x01010000, hCtrlInfo},   {0x01030100, hAlarmGet},   {0x01030200, hAlarmSet},
    {0x01030300, hAlarmSet},   {0x01030400, hAlarmSet},   {0x01040100, hEventInfo},
    {0x01040200, hEventClear}, {0x01040300, hEventRead},  {0x01080101, hCtrlTime},
    {0x02010000, hPdList},     {0x02010100, hPdList},     {0x02020000, hPdInfo},
    {0x03010000, hLdList},     {0x03020000, hLdInfo},     {0x03080000, hLdProgress},
    {0x04010000, hConfigRead}, {0x04020000, hConfigAdd},  {0x07010000, hPhyInfo},
    {0x09010000, hEnclList},
};

}  // namespace

std::string fwNotifyKey(const SimController &c) {
  return c.path.mgmt ? "mgmt" + std::to_string(c.path.instance)
                     : "family" + std::to_string(c.path.family);
}

uint64_t fwLdSizeBlocks(const SimController &c, const SimLd &ld) {
  uint64_t total = 0;
  for (const SimSpan &s : ld.spans) {
    const SimArray *a = findArray(c, s.arrayRef);
    uint64_t n = a ? a->members.size() : 0;
    switch (ld.params.primaryRaidLevel) {
      case 0: total += s.blocks * n; break;
      case 1:
      case 17: total += s.blocks * n / 2; break;
      case 5: total += n > 1 ? s.blocks * (n - 1) : 0; break;
      case 6: total += n > 2 ? s.blocks * (n - 2) : 0; break;
      default: break;
    }
  }
  return total;
}

void fwLdVpd83(const SimController &c, const SimLd &ld, uint8_t out[64]) {
  std::memset(out, 0, 64);
  out[1] = 0x83;
  out[3] = 20;
  out[4] = 0x01;
  out[5] = 0x03;
  out[7] = 16;
  uint64_t base = (c.naaBase & 0x0FFFFFFFFFFFFFFFull) | 0x6000000000000000ull;
  for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<uint8_t>(base >> (56 - 8 * i));
  for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<uint8_t>(ld.createdAt >> (24 - 8 * i));
  out[22] = 0;
  out[23] = ld.props.targetId;
}

Bytes fwCtrlInfo(const SimSystemState &sys, const SimController &c) {
  Bytes out(sizeof(QdxCtrlInfo), 0);
  auto it = c.records.find("ctrlInfo");
  if (it != c.records.end())
    std::copy(it->second.begin(), it->second.begin() + std::min(it->second.size(), out.size()), out.begin());
  auto *ci = reinterpret_cast<QdxCtrlInfo *>(out.data());
  ci->currentFwTime = sys.clock.now;
  std::memcpy(&ci->properties, rec<VZ_CTLR_PROP>(c, "properties"), sizeof ci->properties);
  ci->ldPresent = static_cast<uint16_t>(c.lds.size());
  ci->ldDegraded = 0;
  ci->ldOffline = 0;
  for (const SimLd &l : c.lds) {
    if (l.params.state == kQdxLdOffline) ++ci->ldOffline;
    if (l.params.state == kQdxLdDegraded || l.params.state == kQdxLdPartiallyDegraded) ++ci->ldDegraded;
  }
  ci->pdPresent = static_cast<uint16_t>(c.drives.size() + c.enclosures.size());
  ci->pdDiskPresent = static_cast<uint16_t>(c.drives.size());
  ci->pdDiskPredFailure = 0;
  ci->pdDiskFailed = 0;
  for (const SimDrive &d : c.drives) {
    if (d.predFailures) ++ci->pdDiskPredFailure;
    if (d.state == kQdxPdFailed) ++ci->pdDiskFailed;
  }
  return out;
}

void fwPciConfigSpace(const SimController &c, uint8_t out[256]) {
  std::memset(out, 0, 256);
  const auto *ci = rec<QdxCtrlInfo>(c, "ctrlInfo");
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0x00, ci->pciVendorId);
  put16(0x02, ci->pciDeviceId);
  put16(0x04, 0x0147);          // command: I/O, memory, bus master, SERR
  put16(0x06, 0x0010);          // status: capability list
  out[0x08] = 0x02;             // revision
  out[0x0A] = 0x04;             // class: RAID bus controller
  out[0x0B] = 0x01;
  out[0x0E] = 0x00;
  put16(0x2C, ci->pciSubVendorId);
  put16(0x2E, ci->pciSubDeviceId);
  out[0x34] = 0x50;
  out[0x3C] = c.irq;
  out[0x3D] = 0x01;
  put16(0x40, static_cast<uint16_t>((c.pcieLanes & 0x3F) << 4 | 0x3));  // link status: lanes, speed
}

void fwNormalize(SimSystemState &sys) {
  for (SimController &c : sys.controllers) {
    for (SimArray &a : c.arrays) {
      if (a.size) continue;
      uint64_t smallest = 0;
      for (uint16_t id : a.members)
        if (const SimDrive *d = findDrive(c, id)) {
          uint64_t s = coercedBlocks(c, *d);
          if (!smallest || s < smallest) smallest = s;
        }
      a.size = smallest;
    }
    for (SimLd &l : c.lds)
      for (SimSpan &s : l.spans)
        if (!s.blocks)
          if (const SimArray *a = findArray(c, s.arrayRef)) s.blocks = a->size > s.start ? a->size - s.start : 0;
    for (SimDrive &d : c.drives) {
      if (d.state == kQdxPdUnconfiguredGood && inAnyArray(c, d.deviceId)) d.state = kQdxPdOnline;
      if (d.state == kQdxPdUnconfiguredGood && findSpare(c, d.deviceId)) d.state = kQdxPdHotSpare;
    }
    if (c.eventLog.nextSeq == 0) c.eventLog.nextSeq = 1;
  }
}

void fwExecute(SimSystemState &sys, size_t index, const FwCommand &cmd, FwAnswer *ans) {
  Fw fw{sys, sys.controllers[index], cmd, *ans};
  for (const RecordOp &op : kRecordOps)
    if (op.opcode == cmd.opcode) return runRecordOp(fw, op);
  for (const OpcodeRow &row : kOpcodes)
    if (row.opcode == cmd.opcode) return row.handler(fw);
  ans->status = kQdxStatInvalidCommand;
}

}  // namespace hwsim

// Controller commands the older command syntax uses: the PCI identity, the
// controller clock in seconds, the firmware setting texts, and the cache
// and virtual-drive performance collection (started, stopped, and its
// results over the period it ran on the simulated clock).
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxLdRecords.h"

namespace hwsim {
namespace {

// The collection's kept state: u32 start, u32 stop (controller time), u16
// interval in seconds, u8 running.
constexpr const char *kPerfMon = "perfMonitor";
constexpr size_t kPerfMonSize = 12;
constexpr size_t kSettingTextsSize = 1024;
constexpr size_t kVdEntry = 104;
constexpr size_t kSscEntry = 116;
constexpr size_t kOverallEntry = 120;

Bytes &heldRecord(SimController &c, const char *name, size_t size) {
  Bytes &b = keptRecord(c, name);
  if (b.size() < size) b.resize(size, 0);
  return b;
}

void put16(Bytes &b, size_t at, uint16_t v) {
  if (at + 2 <= b.size()) std::memcpy(b.data() + at, &v, 2);
}
void put32(Bytes &b, size_t at, uint32_t v) {
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
}
uint32_t get32(const Bytes &b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Sub-vendor id, sub-device id, vendor id, device id.
void hPciIdentity(Fw &fw) {
  const QdxCtrlInfo &ci = ctrlInfo(fw.c);
  const uint16_t words[4] = {ci.pciSubVendorId, ci.pciSubDeviceId, ci.pciVendorId, ci.pciDeviceId};
  fw.answerBytes(words, sizeof words);
}

// Seconds since 2000-01-01 on the controller's clock.
void hClockRead(Fw &fw) {
  const uint32_t now = ctrlNow(fw.sys, fw.c);
  fw.answer(now);
}

void hClockWrite(Fw &fw) {
  uint32_t seconds = 0;
  if (!fw.input(&seconds, sizeof seconds)) return;
  if (seconds >= 0xFF000000u) return fw.fail(kQdxStatInvalidParameter);
  fw.c.timeOffset = static_cast<int32_t>(static_cast<int64_t>(seconds) - static_cast<int64_t>(fw.sys.clock.now));
  fw.changed();
}

// A u32, then NUL-terminated key=value texts ended by an empty one; a
// controller without texts answers the empty block.
void hSettingTexts(Fw &fw) { fw.ans.out = heldRecord(fw.c, "settingTexts", kSettingTextsSize); }

// Mailbox word 0: the interval in seconds, 0 stops the collection.
void hPerfMonControl(Fw &fw) {
  if ((ctrlInfo(fw.c).ldOperations[1] & 0x08) == 0) return fw.fail(kQdxStatNotSupportedNow);
  Bytes &state = heldRecord(fw.c, kPerfMon, kPerfMonSize);
  const uint16_t interval = fw.mb16(0);
  const uint32_t now = ctrlNow(fw.sys, fw.c);
  if (interval == 0) {
    if (state[10] == 0) return fw.fail(kQdxStatWrongState);
    put32(state, 4, now);
    state[10] = 0;
  } else {
    if (state[10] != 0) return fw.fail(kQdxStatWrongState);
    put32(state, 0, now);
    put32(state, 4, 0);
    put16(state, 8, interval);
    state[10] = 1;
  }
  fw.changed();
}

// The results over the period the collection ran: no host I/O reaches the
// simulated drives, so every virtual drive was idle for all of it.
void hPerfMonResults(Fw &fw) {
  if ((ctrlInfo(fw.c).ldOperations[1] & 0x08) == 0) return fw.fail(kQdxStatNotSupportedNow);
  const Bytes &state = heldRecord(fw.c, kPerfMon, kPerfMonSize);
  const uint32_t start = get32(state, 0);
  const uint32_t end = state[10] != 0 ? ctrlNow(fw.sys, fw.c) : get32(state, 4);
  const uint32_t period = start != 0 && end > start ? end - start : 0;
  std::vector<const SimLd *> plain, cached;
  for (const SimLd *ld : sortedLds(fw.c)) (ld->params.ssdCacheType == 1 || ld->params.ssdCacheType == 2 ? cached : plain).push_back(ld);
  Bytes out(40 + kVdEntry * plain.size() + kSscEntry * cached.size(), 0);
  put32(out, 4, period);
  put16(out, 36, static_cast<uint16_t>(cached.size()));
  put16(out, 38, static_cast<uint16_t>(plain.size()));
  size_t at = 40;
  for (const SimLd *ld : plain) {
    out[at] = ld->props.targetId;
    at += kVdEntry;
  }
  for (const SimLd *ld : cached) {
    out[at] = ld->props.targetId;
    at += kSscEntry;
  }
  put32(out, 0, static_cast<uint32_t>(out.size()));
  const size_t overall = out.size();
  out.resize(overall + 8 + kOverallEntry * plain.size(), 0);
  put32(out, overall, static_cast<uint32_t>(kOverallEntry * plain.size()));
  put32(out, overall + 4, period);
  for (size_t i = 0; i < plain.size(); ++i) {
    const size_t e = overall + 8 + kOverallEntry * i;
    out[e] = plain[i]->props.targetId;
    put16(out, e + 2, static_cast<uint16_t>(std::min<uint32_t>(period, 0xFFFF)));
  }
  if (period == 0) std::fill(out.begin(), out.end(), 0);
  fw.ans.out = out;
}

const FwOpcodeRows kRows = {
    {0x010E0100, hPciIdentity},    {0x01080201, hClockRead},      {0x01080202, hClockWrite},
    {0x010B0100, hSettingTexts},   {0x01170100, hPerfMonControl}, {0x01170200, hPerfMonResults},
};

}  // namespace
}  // namespace hwsim

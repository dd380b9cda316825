// Controller maintenance the host asks for: the transform to the entry
// personality, the erase of the cache-offload flash, cache flushes and the
// forced flush of the flash cache with its counters, controller profiles,
// PCIe lane speeds, and the pages of the controller's hardware devices
// (the SBR, the VPD EEPROM of the cache-protection module, the gas gauge's
// VPD EEPROM). Profile and lane choices take effect at the next start.
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/FwExposure.h"

namespace hwsim {
namespace {

constexpr uint8_t kForceFlushRunning = 115;
constexpr uint8_t kSorvanique = 6;

uint32_t u32(const Bytes &b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void putU32(Bytes &b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
uint16_t u16(const Bytes &b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void putU16(Bytes &b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void answerCut(Fw &fw, const Bytes &record) {
  fw.ans.out.assign(record.begin(), record.begin() + static_cast<long>(std::min<size_t>(record.size(),
                                                                                        fw.cmd.transferLength)));
}

// ---- transform to the entry personality ----

// The controller keeps the request; the transform happens when the host
// shuts down and the memory module is removed.
void hDowngrade(Fw &fw) {
  Bytes &r = keptRecord(fw.c, "downgrade");
  if (r[0] == 1) return fw.fail(kQdxStatResourceInUse);
  r[0] = 1;
  fw.changed();
}

// ---- cache-offload flash (record "flashInfo": bytes 0-7 spare blocks,
// 8-15 bad blocks, 16-19 erases done) ----

// Mailbox byte 0 = 0 erases the flash and answers its block counts; 1 only
// answers them.
void hFlashInfo(Fw &fw) {
  Bytes &r = keptRecord(fw.c, "flashInfo");
  if (fw.mb(0) == 0) {
    // Controller-information byte 2025 bit 1: the controller cannot erase it.
    if (ctrlInfo(fw.c).adapterOperations3[1] & 0x02) return fw.fail(kQdxStatNotSupportedNow);
    putU32(r, 16, u32(r, 16) + 1);
    fw.changed();
  }
  answerCut(fw, r);
}

// ---- cache flush (record "cacheFlushCounters": 4-7 forced flushes,
// 8-11 dirty cache windows, 12-15 clock when the running forced flush
// began (0 none), 16-19 the windows it had to write) ----

// A running forced flush writes one window a second.
void settleForcedFlush(Fw &fw) {
  Bytes &r = keptRecord(fw.c, "cacheFlushCounters");
  const uint32_t since = u32(r, 12);
  if (since == 0) return;
  const uint32_t now = fw.sys.clock.now;
  const uint32_t total = u32(r, 16);
  const uint32_t written = now > since ? std::min(now - since, total) : 0;
  putU32(r, 8, total - written);
  if (written == total) {
    putU32(r, 12, 0);
    putU32(r, 16, 0);
    postEventAt(fw.sys, fw.c, 516, evText("Zavazideru"), since + total);
  }
  fw.changed();
}

// Mailbox byte 0: 3 flushes controller and drive caches; 4 forces a flush
// of the flash cache, 7 of everything; with 4, byte 1 = 1 stops a running
// forced flush.
void hFlushCache(Fw &fw) {
  const uint8_t mode = fw.mb(0);
  if (mode == 3) return;
  if (mode != 4 && mode != 7) return fw.fail(kQdxStatInvalidParameter);
  settleForcedFlush(fw);
  Bytes &r = keptRecord(fw.c, "cacheFlushCounters");
  const bool running = u32(r, 12) != 0;
  if (mode == 4 && fw.mb(1) == 1) {
    if (!running) return fw.fail(kQdxStatWrongState);
    putU32(r, 12, 0);
    putU32(r, 16, 0);
    postEvent(fw.sys, fw.c, 517, evText("Zavazideru"));
    fw.changed();
    return;
  }
  if (fw.mb(1) != 0) return fw.fail(kQdxStatInvalidParameter);
  if (running) return fw.fail(kForceFlushRunning);
  putU32(r, 4, u32(r, 4) + 1);
  postEvent(fw.sys, fw.c, 515, evText("Zavazideru"));
  const uint32_t dirty = u32(r, 8);
  if (dirty == 0) {
    postEvent(fw.sys, fw.c, 516, evText("Zavazideru"));
  } else {
    putU32(r, 12, std::max<uint32_t>(fw.sys.clock.now, 1));
    putU32(r, 16, dirty);
  }
  fw.changed();
}

void hFlushCounters(Fw &fw) {
  settleForcedFlush(fw);
  answerCut(fw, keptRecord(fw.c, "cacheFlushCounters"));
}

// ---- profiles (record "profiles": u16 current id at 0, u16 entry size at
// 4, u16 entry count at 6, byte 8 = 1 with the id chosen for the next
// start at 10; entries from 16) ----

constexpr size_t kProfileHeader = 16;

bool profileInUse(const Bytes &r, uint16_t id) {
  const size_t step = u16(r, 4), count = u16(r, 6);
  if (step < 17) return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kProfileHeader + i * step;
    if (at + 17 > r.size()) break;
    if (u16(r, at) == id && (r[at + 16] & 0x02)) return true;
  }
  return false;
}

void hProfiles(Fw &fw) { answerCut(fw, keptRecord(fw.c, "profiles")); }

// Mailbox bytes 0-1: personality, bytes 2-3: the profile for the next
// start (0 with no profile table keeps the profile).
void hSetPersonality(Fw &fw) {
  Bytes &r = keptRecord(fw.c, "profiles");
  const uint16_t personality = fw.mb16(0), profile = fw.mb16(2);
  const bool profiles = u16(r, 6) != 0;
  if (profiles && profile != u16(r, 0)) {
    if (!profileInUse(r, profile)) return fw.fail(kQdxStatInvalidParameter);
    r[8] = 1;
    putU16(r, 10, profile);
  }
  const uint8_t status = fwSetPersonality(fw.sys, fw.c, personality);
  if (status != kQdxStatOk) fw.fail(status);
  fw.changed();
}

// ---- PCIe lanes (record "laneInfo": u32 count, 16-byte entries from 8;
// entry byte 15 bit 7 marks a speed chosen for the next start, bits 0-3
// its code) ----

constexpr size_t kLaneEntries = 8;
constexpr uint8_t kLanePending = 0x80;

// Mailbox byte 0: lane number; byte 1: speed code (0 the fastest the lane
// supports, else one bit of its supported speeds).
void hSetLaneSpeed(Fw &fw) {
  Bytes &r = keptRecord(fw.c, "laneInfo");
  const uint32_t count = std::min<uint32_t>(u32(r, 0), 24);
  const uint8_t lane = fw.mb(0), code = fw.mb(1);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kLaneEntries + 16 * i;
    if (u16(r, at + 8) != lane) continue;
    if (r[at + 13] & 0x01) return fw.fail(kQdxStatWrongState);  // disabled
    if (code != 0 && (code & (code - 1))) return fw.fail(kQdxStatInvalidParameter);
    if (code != 0 && !(r[at + 12] & code)) return fw.fail(kQdxStatInvalidParameter);
    r[at + 15] = static_cast<uint8_t>(kLanePending | code);
    fw.changed();
    return;
  }
  fw.fail(kQdxStatDeviceNotFound);
}

// ---- hardware device pages: mailbox byte 0 the device type, byte 1 its
// address, word 1 the start offset, word 2 the byte count; the data carry
// a 7-byte prefix (u32 total length) before the bytes ----

constexpr size_t kPagePrefix = 7;

Bytes *devicePage(Fw &fw) {
  if (fw.mb(0) == 4) return &keptRecord(fw.c, "sbrData");
  if (fw.mb(0) != 5) return nullptr;
  if (fw.mb(1) == 0x50) {
    if (!batteryPresent(fw.c) || recordAs<uint8_t>(fw.c, "bbuStatus")[0] != kSorvanique) return nullptr;
    return &keptRecord(fw.c, "scapVpd");
  }
  if (fw.mb(1) == 0x52 && batteryPresent(fw.c)) return &keptRecord(fw.c, "ggVpd");
  return nullptr;
}

void hDevicePageWrite(Fw &fw) {
  Bytes *page = devicePage(fw);
  if (page == nullptr) return fw.fail(fw.mb(0) == 5 ? kQdxStatComponentAbsent : kQdxStatInvalidParameter);
  if (fw.mb(0) == 4) {
    if (fw.cmd.in.size() < page->size()) return fw.fail(kQdxStatInvalidParameter);
    std::copy(fw.cmd.in.begin(), fw.cmd.in.begin() + static_cast<long>(page->size()), page->begin());
    fw.changed();
    return;
  }
  const uint32_t offset = fw.mb32(4), count = fw.mb32(8);
  if (count == 0 || offset > page->size() || count > page->size() - offset) return fw.fail(kQdxStatInvalidParameter);
  if (fw.cmd.in.size() < kPagePrefix + count || u32(fw.cmd.in, 0) != kPagePrefix + count)
    return fw.fail(kQdxStatInvalidParameter);
  std::copy(fw.cmd.in.begin() + kPagePrefix, fw.cmd.in.begin() + kPagePrefix + count, page->begin() + offset);
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x01190000, hDowngrade},      {0x010F0600, hFlashInfo},      {0x01101000, hFlushCache},
    {0x01102000, hFlushCounters},  {0x011C0200, hSetPersonality}, {0x011C0300, hProfiles},
    {0x0C040000, hSetLaneSpeed},   {0x010EE101, hDevicePageWrite},
};

}  // namespace

void fwDevicePageRead(Fw &fw) {
  Bytes *page = fw.mb(0) == 5 ? devicePage(fw) : nullptr;
  if (page == nullptr) return fw.fail(fw.mb(0) == 5 ? kQdxStatComponentAbsent : kQdxStatInvalidParameter);
  const uint32_t offset = fw.mb32(4), count = fw.mb32(8);
  if (offset > page->size() || count > page->size() - offset) return fw.fail(kQdxStatInvalidParameter);
  Bytes out(kPagePrefix + count, 0);
  const uint32_t total = static_cast<uint32_t>(out.size());
  std::memcpy(out.data(), &total, 4);
  std::copy(page->begin() + offset, page->begin() + offset + count, out.begin() + kPagePrefix);
  answerCut(fw, out);
}

void fwApplyAtStart(SimSystemState &sys, SimController &c) {
  fwApplyExposureAtStart(sys, c);
  Bytes &profiles = keptRecord(c, "profiles");
  if (profiles[8] == 1) {
    const uint16_t old = u16(profiles, 0);
    putU16(profiles, 0, u16(profiles, 10));
    profiles[8] = 0;
    putU16(profiles, 10, 0);
    postEvent(sys, c, 555, evText(std::to_string(old)));
  }
  Bytes &lanes = keptRecord(c, "laneInfo");
  const uint32_t count = std::min<uint32_t>(u32(lanes, 0), 24);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kLaneEntries + 16 * i;
    if (!(lanes[at + 15] & kLanePending)) continue;
    const uint8_t code = lanes[at + 15] & 0x0F;
    uint8_t speed = code;
    if (code == 0)
      for (uint8_t bit = 0x04; bit != 0; bit >>= 1)
        if (lanes[at + 12] & bit) {
          speed = bit;
          break;
        }
    lanes[at + 14] = speed;
    lanes[at + 15] = 0;
  }
}

}  // namespace hwsim

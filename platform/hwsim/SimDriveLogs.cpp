#include "platform/hwsim/SimDriveLogs.h"

#include <algorithm>
#include <cstring>

#include "cli/services/AesCbc.h"
#include "cli/services/DiagUnlockKey.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/Sha256.h"

namespace hwsim {
namespace {

constexpr uint8_t kAscInvalidFieldInParameterList = 0x26;
constexpr uint8_t kAscInvalidFieldInCdb = 0x24;
constexpr uint8_t kAscCommandSequenceError = 0x2C;
constexpr uint32_t kSsdEventLogPages = 2;
// Seconds after which an announcement nobody completed counts as abandoned.
constexpr uint32_t kAnnouncementLifetime = 300;
// The largest image a drive takes offline, unannounced.
constexpr uint32_t kOfflineImageLimit = 16u << 20;

void putBe16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void putBe32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t be24(const uint8_t *p) { return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]; }

bool solidState(const SimDrive &d) { return d.media != 0; }

// The family code of the drive's diagnostics; flash modules and SSDs have
// one unless the state names another.
std::string familyOf(const SimDrive &d) {
  if (!d.ext.diagFamily.empty()) return d.ext.diagFamily;
  return d.media == 2 ? "4120" : "4110";
}

// Bytes that look random but repeat for the same drive and count.
Bytes patternBytes(const std::string &seed, size_t n) {
  Bytes out;
  for (uint32_t round = 0; out.size() < n; ++round) {
    const std::string digest = sha256Hex(seed + "/" + std::to_string(round));
    for (size_t i = 0; i + 1 < digest.size() && out.size() < n; i += 2)
      out.push_back(static_cast<uint8_t>(std::stoul(digest.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// ---- SMART command transport ----

Bytes sctStatus(const SimDrive &d) {
  Bytes s(512, 0);
  s[0] = 3;  // format version
  s[2] = 1;  // transport version
  std::memcpy(&s[14], &d.ext.sct.lastStatus, 2);
  std::memcpy(&s[16], &d.ext.sct.action, 2);
  std::memcpy(&s[18], &d.ext.sct.function, 2);
  return s;
}

Bytes cduRecord(const SimDrive &d) {
  Bytes r(3584, 0);
  Bytes fill = patternBytes("cdu/" + d.serial, 512);
  std::copy(fill.begin(), fill.end(), r.begin());
  std::memcpy(&r[1544], &d.ext.customerMain, 4);
  std::memcpy(&r[1548], &d.ext.customerSub, 4);
  std::memcpy(&r[1552], d.ext.configId.data(), std::min<size_t>(d.ext.configId.size(), 255));
  return r;
}

// The address fields of a flash page, from its page address.
Bytes pageAddressFields(uint64_t address) {
  Bytes a(512, 0);
  const uint32_t low = static_cast<uint32_t>(address);
  std::memcpy(&a[0], &low, 4);
  const uint16_t f8 = static_cast<uint16_t>(address & 0x1), f10 = static_cast<uint16_t>((address >> 1) & 0x3),
                 f12 = static_cast<uint16_t>((address >> 3) & 0x1), f14 = static_cast<uint16_t>((address >> 4) & 0x1),
                 block = static_cast<uint16_t>((address >> 8) & 0x7FF), f20 = static_cast<uint16_t>((address >> 5) & 0x3);
  std::memcpy(&a[8], &f8, 2);
  std::memcpy(&a[10], &f10, 2);
  std::memcpy(&a[12], &f12, 2);
  std::memcpy(&a[14], &f14, 2);
  std::memcpy(&a[16], &block, 2);
  std::memcpy(&a[20], &f20, 2);
  return a;
}

constexpr uint16_t kPageSize = 4096;

// ---- panic logs (SCT action 0xC601: function 0 query, 1 extract, 2 erase;
// action 0xC039 makes one) ----

constexpr uint16_t kPanicAction = 0xC601;
constexpr uint16_t kRespInvalidAction = 0x0010;
constexpr uint16_t kRespPanicHeaderError = 0xC046;
constexpr uint16_t kRespPanicEraseError = 0xC053;
constexpr uint16_t kRespInvalidLevel = 0xC002;
constexpr uint16_t kRespWrongAnswer = 0xC003;
constexpr uint16_t kRespTooManyAttempts = 0xC004;
constexpr uint32_t kMaxUnlockAttempts = 3;
constexpr uint8_t kMaxUnlockLevel = 3;
// A panic log the drive makes holds this much.
constexpr uint32_t kNewPanicLogSize = 66000;
constexpr uint32_t kPanicPageAddress[4] = {0x8002, 0x20008002, 0x8082, 0x20008082};
// The signature of the drive family in bytes 240-255 of the diagnostic
// information.
constexpr char kFamilySignature[16] = {'Q', 'O', 'V', 'S', 'S', 'D', 'F', 'A', 'M', 'I', 'L', 'Y', '-', '0', '0', '1'};

// The log itself: text lines, so that a dump can be read back.
Bytes panicData(const SimDrive &d, uint32_t slot, const SimPanicSlot &p) {
  std::string text = "PANIDUMP " + d.serial + " slot " + std::to_string(slot) + " transaction " +
                     std::to_string(p.transaction) + "\n";
  for (uint32_t line = 0; text.size() < p.dataSize; ++line) {
    char l[64];
    std::snprintf(l, sizeof l, "panic record %08u of %s\n", line, d.serial.c_str());
    text += l;
  }
  text.resize(p.dataSize);
  return Bytes(text.begin(), text.end());
}

Bytes panicTable(const SimDrive &d) {
  Bytes t(1024, 0);
  for (uint32_t i = 0; i < 4; ++i) {
    const SimPanicSlot &p = d.ext.panic[i];
    if (!p.valid) continue;
    uint8_t *e = &t[36 * i];
    std::memcpy(e, "PANIDUMP", 8);
    const uint32_t sync = 0x5A5A0000 | i, level = 1, header = 64;
    const uint16_t valid = 1, crc = p.damaged ? 0 : 1;
    std::memcpy(e + 8, &p.transaction, 4);
    std::memcpy(e + 12, &sync, 4);
    std::memcpy(e + 16, &level, 4);
    std::memcpy(e + 20, &header, 4);
    std::memcpy(e + 24, &p.dataSize, 4);
    std::memcpy(e + 28, &kPanicPageAddress[i], 4);
    std::memcpy(e + 32, &valid, 2);
    std::memcpy(e + 34, &crc, 2);
  }
  return t;
}

[[nodiscard]] bool panicCommand(SimDrive &d, uint16_t action, uint16_t function, const Bytes &block) {
  SimSctState &s = d.ext.sct;
  if (action == 0xC039) {
    // The oldest slot gives way when all four hold a log.
    uint32_t slot = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      if (!d.ext.panic[i].valid) {
        slot = i;
        break;
      }
      if (d.ext.panic[i].transaction < d.ext.panic[slot].transaction) slot = i;
    }
    d.ext.panic[slot] = SimPanicSlot{true, false, ++d.ext.panicTransactions, kNewPanicLogSize};
    return true;
  }
  uint16_t slot = 0;
  std::memcpy(&slot, &block[6], 2);
  switch (function) {
    case 0:
      s.reply = panicTable(d);
      return true;
    case 1:
      if (slot > 3 || !d.ext.panic[slot].valid || d.ext.panic[slot].damaged) {
        s.lastStatus = kRespPanicHeaderError;
        return false;
      }
      s.reply = panicData(d, slot, d.ext.panic[slot]);
      return true;
    case 2:
      if (slot > 3 || !d.ext.panic[slot].valid) {
        s.lastStatus = kRespPanicEraseError;
        return false;
      }
      d.ext.panic[slot] = SimPanicSlot{};
      s.reply = panicTable(d);
      return true;
    default:
      s.lastStatus = kRespInvalidAction;
      return false;
  }
}

// The key the drive expects the challenge to be encrypted with.
void unlockKeyOf(const SimDrive &d, uint8_t key[16]) {
  std::memcpy(key, kDiagUnlockKey, 16);
  if (d.ext.diagKeyHex.size() != 32) return;
  for (size_t i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(std::stoul(d.ext.diagKeyHex.substr(2 * i, 2), nullptr, 16));
}

// One command block written to log E0h. False refuses it (the write aborts).
[[nodiscard]] bool sctCommand(SimSystemState &sys, SimController &c, SimDrive &d, const Bytes &block) {
  (void)sys;
  (void)c;
  SimSctState &s = d.ext.sct;
  if (block.size() < 512) return false;
  uint16_t action, function;
  std::memcpy(&action, &block[0], 2);
  std::memcpy(&function, &block[2], 2);
  s.replyOffset = 0;
  if (!solidState(d) || action < 0xC000) {
    s.lastStatus = 1;
    return false;
  }
  s.action = action;
  s.function = function;
  s.lastStatus = 0;
  s.reply.clear();
  if (action == kPanicAction || action == 0xC039) return panicCommand(d, action, function, block);
  if (action == 0xC000) {
    s.challenge = patternBytes("challenge/" + d.serial + "/" + std::to_string(s.challenges++), 256);
    Bytes r(512, 0);
    const std::string family = familyOf(d);
    std::memcpy(&r[16], family.data(), std::min<size_t>(family.size(), 4));
    r[20] = 1;
    std::memcpy(&r[240], kFamilySignature, sizeof kFamilySignature);
    std::copy(s.challenge.begin(), s.challenge.end(), r.begin() + 256);
    s.reply = r;
    return true;
  }
  if (action == 0xC001) {
    if (s.challenge.size() != 256) {
      s.lastStatus = 1;
      return false;
    }
    if (s.failedUnlocks >= kMaxUnlockAttempts) {
      s.challenge.clear();
      s.lastStatus = kRespTooManyAttempts;
      return false;
    }
    const uint8_t level = static_cast<uint8_t>(function);
    if (level < 1 || level > kMaxUnlockLevel || (function >> 8) != 0) {
      s.challenge.clear();
      s.lastStatus = kRespInvalidLevel;
      return false;
    }
    uint8_t key[16];
    unlockKeyOf(d, key);
    uint8_t expected[256];
    std::memcpy(expected, s.challenge.data(), 256);
    aesCbcEncrypt(expected, 256, key);
    std::memset(key, 0, sizeof key);
    s.unlocked = std::memcmp(expected, &block[256], 256) == 0;
    s.challenge.clear();
    if (!s.unlocked) {
      ++s.failedUnlocks;
      s.lastStatus = kRespWrongAnswer;
      return false;
    }
    s.failedUnlocks = 0;
    s.unlockLevel = level;
    return true;
  }
  if (!s.unlocked) {
    s.lastStatus = 1;
    return false;
  }
  switch (action) {
    case 0xC002: {
      Bytes r(512, 0);
      std::memcpy(&r[64], &kPageSize, 2);
      s.reply = r;
      return true;
    }
    case 0xC00B: {
      uint32_t low, high;
      std::memcpy(&low, &block[8], 4);
      std::memcpy(&high, &block[12], 4);
      s.reply = pageAddressFields(static_cast<uint64_t>(high) << 32 | low);
      return true;
    }
    case 0xC03B: {
      const uint16_t blockNumber = static_cast<uint16_t>(block[4] | (block[5] & 0x07) << 8);
      if (function == 1) {
        Bytes table(1024, 0);
        for (size_t i = 0; i + 1 < table.size(); i += 2) {
          const uint16_t mapped = static_cast<uint16_t>((i / 2 + 100) & 0x7FF);
          std::memcpy(&table[i], &mapped, 2);
        }
        s.reply = table;
        return true;
      }
      Bytes r(512, 0);
      if (blockNumber == 0) {
        r[3] = 1;  // system block
      } else if (blockNumber % 5 == 4) {
        r[2] = 2;  // remapped: the block table tells where
        r[3] = 3;
      } else {
        r[2] = 1;  // readable
        r[3] = 3;
      }
      s.reply = r;
      return true;
    }
    case 0xC00C: {
      uint16_t blockNumber;
      std::memcpy(&blockNumber, &block[16], 2);
      s.reply = patternBytes("page/" + d.serial + "/" + std::to_string(blockNumber), kPageSize);
      return true;
    }
    case 0xC008:
      if (function == 0) s.reply = cduRecord(d);
      return function <= 1;
    default:
      s.lastStatus = 1;
      return false;
  }
}

// Data written to log E1h: the CDU record after a CDU write command.
[[nodiscard]] bool sctData(SimDrive &d, const Bytes &data) {
  SimSctState &s = d.ext.sct;
  if (!s.unlocked || s.action != 0xC008 || s.function != 1 || data.size() < 3072) return false;
  std::memcpy(&d.ext.customerMain, &data[1544 - 512], 4);
  std::memcpy(&d.ext.customerSub, &data[1548 - 512], 4);
  const char *config = reinterpret_cast<const char *>(&data[1552 - 512]);
  d.ext.configId.assign(config, strnlen(config, 3072 - (1552 - 512)));
  s.action = 0;
  return true;
}

// ---- ATA logs ----

uint32_t eventAreaPages(const SimDrive &d) {
  const std::string family = familyOf(d);
  return family == "2100" || family == "2110" ? 0x1000000 / 512 : 0x2000000 / 512;
}

// SMART logs of solid-state drives beyond the event logs: summary error
// log, device statistics, self-test log, NCQ command error log.
struct SmartLog {
  uint8_t address;
  uint32_t pages;
};
constexpr SmartLog kSmartLogs[] = {{0x01, 1}, {0x04, 2}, {0x06, 1}, {0x10, 1}};

Bytes logDirectory(const SimDrive &d) {
  Bytes dir(512, 0);
  dir[0] = 1;  // version
  auto set = [&](unsigned log, uint32_t pages) {
    const uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(pages, 0xFFFF));
    std::memcpy(&dir[2 * log], &n, 2);
  };
  set(0x11, 1);
  if (solidState(d)) {
    for (const SmartLog &l : kSmartLogs) set(l.address, l.pages);
    set(0xB7, kSsdEventLogPages);
    set(0xFB, eventAreaPages(d));
  }
  return dir;
}

[[nodiscard]] bool logPages(const SimDrive &d, uint8_t log, uint32_t first, uint32_t count, Bytes *out) {
  if (count == 0) return false;
  if (log == 0x00) {
    if (first != 0) return false;
    *out = logDirectory(d);
    out->resize(static_cast<size_t>(count) * 512, 0);
    return true;
  }
  if (!solidState(d)) return false;
  for (const SmartLog &l : kSmartLogs)
    if (l.address == log) {
      if (first + count > l.pages) return false;
      *out = patternBytes("smartlog/" + std::to_string(log) + "/" + d.serial + "/" + std::to_string(first),
                          static_cast<size_t>(count) * 512);
      return true;
    }
  if (log == 0xB7) {
    if (first + count > kSsdEventLogPages) return false;
    *out = patternBytes("ssdevents/" + d.serial + "/" + std::to_string(first), static_cast<size_t>(count) * 512);
    return true;
  }
  if (log == 0xFB) {
    if (first + count > eventAreaPages(d)) return false;
    out->assign(static_cast<size_t>(count) * 512, 0);
    for (uint32_t p = 0; p < count; ++p) {
      const uint32_t page = first + p;
      std::memcpy(&(*out)[static_cast<size_t>(p) * 512], &page, 4);
      std::memcpy(&(*out)[static_cast<size_t>(p) * 512 + 4], &d.deviceId, 2);
    }
    return true;
  }
  return false;
}

Bytes smartThresholds() {
  Bytes out(512, 0);
  out[0] = 0x10;
  const uint8_t ids[] = {1, 5, 9, 194, 197, 199, 231};
  for (size_t i = 0; i < sizeof ids; ++i) {
    out[2 + 12 * i] = ids[i];
    out[2 + 12 * i + 1] = ids[i] == 231 ? 10 : 0;
  }
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + out[i]);
  out[511] = static_cast<uint8_t>(0x100 - sum);
  return out;
}

// ---- firmware images ----

std::string trim(const std::string &s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The image is for this device: its magic and product identification
// match; the new revision is image bytes 32-35.
[[nodiscard]] bool applyImage(SimSystemState &sys, SimController &c, const MicrocodeTarget &t) {
  const Bytes &h = t.download->header;
  const char *magic = t.drive != nullptr ? "QOVDRVFW" : "QOVENCFW";
  bool ok = h.size() >= 36 && std::memcmp(h.data(), magic, 8) == 0 &&
            trim(std::string(reinterpret_cast<const char *>(&h[16]), 16)) == trim(t.product);
  if (ok) {
    *t.revision = trim(std::string(reinterpret_cast<const char *>(&h[32]), 4));
    if (t.drive != nullptr && h.size() >= 56 && t.drive->media == 2) {
      // A flash module's image carries its customer ids.
      std::memcpy(&t.drive->ext.customerMain, &h[48], 4);
      std::memcpy(&t.drive->ext.customerSub, &h[52], 4);
    }
  }
  if (t.drive != nullptr) postEvent(sys, c, ok ? 300 : 302, evPd(c, *t.drive));
  *t.download = SimDownload{};
  return ok;
}

// A received image: for the one device announced, or, in a parallel
// update, for every drive of the bitmap, each with its return code (0, or
// "not supported by the hardware" for a drive the image is not for). The
// transfer of a parallel update succeeds once the image is whole.
[[nodiscard]] bool completeImage(SimSystemState &sys, SimController &c, const MicrocodeTarget &t) {
  SimMicrocode &m = c.microcode;
  if (m.parallel.empty() || t.drive == nullptr) {
    const bool ok = applyImage(sys, c, t);
    endMicrocodeTransfer(&m);
    return ok;
  }
  const SimDownload image = *t.download;
  for (uint16_t id : m.parallel) {
    SimDrive *d = findDrive(c, id);
    if (d == nullptr) {
      m.results[id] = kQdxStatDeviceNotFound;
      continue;
    }
    d->ext.download = image;
    MicrocodeTarget each{d->deviceId, d->product, &d->revision, &d->ext.download, d};
    m.results[id] = applyImage(sys, c, each) ? kQdxStatOk : kQdxStatNotSupportedByHw;
  }
  endMicrocodeTransfer(&m);
  return true;
}

bool announced(const SimSystemState &sys, const SimController &c, uint16_t deviceId) {
  const SimMicrocode &m = c.microcode;
  const bool named =
      m.deviceId == deviceId || std::find(m.parallel.begin(), m.parallel.end(), deviceId) != m.parallel.end();
  return m.active && named && sys.clock.now - m.announcedAt <= kAnnouncementLifetime;
}

// A piece at `offset` of the image; the image completes with the announced
// size. deferred: a complete image waits for its activation.
[[nodiscard]] bool receivePiece(SimSystemState &sys, SimController &c, const MicrocodeTarget &t, uint8_t mode, uint32_t offset,
                                const uint8_t *data, uint32_t length, bool deferred, uint8_t *asc) {
  SimDownload &d = *t.download;
  // Offline, a drive takes deferred pieces of an image of any size (up to
  // the limit of what a drive holds); it waits for its activation.
  const bool unannounced = !announced(sys, c, t.deviceId);
  const bool offline = unannounced && deferred && t.drive != nullptr && c.microcode.offline;
  if (unannounced && !offline) {
    *asc = kAscCommandSequenceError;
    return false;
  }
  if (offset == 0) {
    d = SimDownload{};
    d.active = true;
    d.mode = mode;
    d.size = offline ? kOfflineImageLimit : c.microcode.size;
    if (t.drive != nullptr) postEvent(sys, c, 299, evPd(c, *t.drive));
  }
  if (!d.active || offset != d.received || d.mode != mode || length == 0 ||
      static_cast<uint64_t>(offset) + length > d.size + 511ull) {
    *asc = kAscInvalidFieldInCdb;
    return false;
  }
  for (uint32_t i = 0; i < length && d.header.size() < 64; ++i) d.header.push_back(data[i]);
  d.received += length;
  if (offline) {
    d.pendingActivation = true;
    return true;
  }
  if (d.received < d.size) return true;
  if (deferred) {
    d.pendingActivation = true;
    return true;
  }
  if (!completeImage(sys, c, t)) {
    *asc = kAscInvalidFieldInParameterList;
    return false;
  }
  return true;
}

}  // namespace

[[nodiscard]] bool writeBuffer(SimSystemState &sys, SimController &c, const MicrocodeTarget &t, const uint8_t *cdb, size_t cdbLength,
                               const Bytes &data, uint8_t *asc) {
  const uint8_t mode = cdb[1] & 0x1F;
  if (cdbLength < 10) {
    *asc = kAscInvalidFieldInCdb;
    return false;
  }
  const uint32_t offset = be24(cdb + 3);
  const uint32_t length = be24(cdb + 6);
  switch (mode) {
    case 0x05: {
      // The whole image in one request; the length names its real size.
      if (!announced(sys, c, t.deviceId) || offset != 0 || length == 0 || data.size() < length) {
        *asc = !announced(sys, c, t.deviceId) ? kAscCommandSequenceError : kAscInvalidFieldInCdb;
        return false;
      }
      *t.download = SimDownload{};
      t.download->active = true;
      t.download->mode = mode;
      t.download->header.assign(data.begin(), data.begin() + std::min<size_t>(64, length));
      if (t.drive != nullptr) postEvent(sys, c, 299, evPd(c, *t.drive));
      if (!completeImage(sys, c, t)) {
        *asc = kAscInvalidFieldInParameterList;
        return false;
      }
      return true;
    }
    case 0x07:
    case 0x0E:
      if (data.size() < length) {
        *asc = kAscInvalidFieldInCdb;
        return false;
      }
      return receivePiece(sys, c, t, mode, offset, data.data(), length, mode == 0x0E, asc);
    case 0x0F:
      if (!t.download->active || !t.download->pendingActivation) {
        *asc = kAscCommandSequenceError;
        return false;
      }
      if (!completeImage(sys, c, t)) {
        *asc = kAscInvalidFieldInParameterList;
        return false;
      }
      return true;
    default:
      *asc = kAscInvalidFieldInCdb;
      return false;
  }
}

AtaOutcome ataMaintenance(SimSystemState &sys, SimController &c, SimDrive &d, const AtaRegs &r, const Bytes &dataOut,
                          uint32_t dataInLength, Bytes *dataIn, bool *changed) {
  const uint8_t logAddress = static_cast<uint8_t>(r.lba);
  if (r.command == 0xB0) {
    switch (r.features) {
      case 0xD1:
        *dataIn = smartThresholds();
        return AtaOutcome::kDone;
      case 0xD5: {
        const uint32_t count = r.count & 0xFF;
        if (logAddress == 0xE0) {
          *dataIn = sctStatus(d);
        } else if (logAddress == 0xE1) {
          // The reply is handed out in order over as many reads as it takes.
          SimSctState &s = d.ext.sct;
          if (s.reply.empty()) return AtaOutcome::kAborted;
          const size_t from = std::min<size_t>(s.replyOffset, s.reply.size());
          const size_t n = std::min<size_t>(static_cast<size_t>(count) * 512, s.reply.size() - from);
          dataIn->assign(s.reply.begin() + static_cast<long>(from), s.reply.begin() + static_cast<long>(from + n));
          s.replyOffset = static_cast<uint32_t>(from + static_cast<size_t>(count) * 512);
          *changed = true;
        } else if (!logPages(d, logAddress, 0, count, dataIn)) {
          return AtaOutcome::kAborted;
        }
        dataIn->resize(static_cast<size_t>(count) * 512, 0);
        return AtaOutcome::kDone;
      }
      case 0xD6:
        *changed = true;
        if (logAddress == 0xE0) return sctCommand(sys, c, d, dataOut) ? AtaOutcome::kDone : AtaOutcome::kAborted;
        if (logAddress == 0xE1) return sctData(d, dataOut) ? AtaOutcome::kDone : AtaOutcome::kAborted;
        return AtaOutcome::kAborted;
      default:
        return AtaOutcome::kNotHandled;
    }
  }
  if (r.command == 0x2F && logAddress != 0x11) {
    const uint32_t first = static_cast<uint32_t>((r.lba >> 8) & 0xFF) | static_cast<uint32_t>((r.lba >> 32) & 0xFF) << 8;
    if (!logPages(d, logAddress, first, r.count, dataIn)) return AtaOutcome::kAborted;
    return AtaOutcome::kDone;
  }
  if (r.command == 0x92) {
    MicrocodeTarget t{d.deviceId, d.product, &d.revision, &d.ext.download, &d};
    uint8_t asc = 0;
    *changed = true;
    if (r.features == 0x03) {
      // Segments: block count in the count register, offset in LBA 8-23.
      const uint32_t length = static_cast<uint32_t>(r.count & 0xFF) * 512;
      const uint32_t offset = static_cast<uint32_t>((r.lba >> 8) & 0xFFFF) * 512;
      if (dataOut.size() < length) return AtaOutcome::kAborted;
      return receivePiece(sys, c, t, 0x92, offset, dataOut.data(), length, false, &asc) ? AtaOutcome::kDone
                                                                                       : AtaOutcome::kAborted;
    }
    if (r.features == 0x07) {
      const uint32_t length = (static_cast<uint32_t>(r.count & 0xFF) | static_cast<uint32_t>(r.lba & 0xFF) << 8) * 512;
      if (length == 0 || dataOut.size() < length || !announced(sys, c, d.deviceId)) return AtaOutcome::kAborted;
      d.ext.download = SimDownload{};
      d.ext.download.active = true;
      d.ext.download.header.assign(dataOut.begin(), dataOut.begin() + std::min<size_t>(64, length));
      postEvent(sys, c, 299, evPd(c, d));
      return completeImage(sys, c, t) ? AtaOutcome::kDone : AtaOutcome::kAborted;
    }
    return AtaOutcome::kAborted;
  }
  (void)dataInLength;
  return AtaOutcome::kNotHandled;
}

[[nodiscard]] bool ssdLogPage(const SimDrive &d, uint8_t page, Bytes *out) {
  if (!solidState(d) || d.interface == 3) return false;
  switch (page) {
    case 0x2F: {
      Bytes p(424, 0);
      p[0] = 0x2F;
      putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
      p[12] = static_cast<uint8_t>(d.temperature + 12);  // highest temperature seen
      struct Param {
        uint16_t code;
        uint32_t value;
      } params[] = {{1, 0},        {5, d.mediaErrors},   {9, 8760},     {13, 0},   {32, 150},
                    {177, d.lifeLeft}, {180, 1024},    {182, 0},      {194, d.temperature},
                    {195, 0},      {233, 2048}};
      size_t at = 16;
      for (const Param &q : params) {
        putBe16(&p[at], q.code);
        p[at + 3] = 20;
        putBe32(&p[at + 8], q.value);
        at += 24;
      }
      *out = p;
      return true;
    }
    case 0x0E: {
      Bytes p(40, 0);
      p[0] = 0x0E;
      putBe16(&p[2], 36);
      putBe32(&p[36], 42);
      *out = p;
      return true;
    }
    case 0x19: {
      Bytes p(164, 0);
      p[0] = 0x19;
      putBe16(&p[2], 160);
      putBe32(&p[24], 1);            // blocks received, high half
      putBe32(&p[28], 0x20000000);   // low half
      putBe32(&p[32], 2);            // blocks transmitted, high half
      putBe32(&p[36], 0x60000000);   // low half
      *out = p;
      return true;
    }
    case 0x36: {
      Bytes p(220, 0);
      p[0] = 0x36;
      putBe16(&p[2], 216);
      putBe16(&p[4 + 8 * 2], 6);
      putBe32(&p[4 + 8 * 2 + 4], d.phyErrors[1]);
      *out = p;
      return true;
    }
    case 0x02: {
      Bytes p(28, 0);
      p[0] = 0x02;
      putBe16(&p[2], 24);
      putBe16(&p[4 + 8], 6);
      putBe32(&p[4 + 8 + 4], d.otherErrors);
      *out = p;
      return true;
    }
    default:
      return false;
  }
}

[[nodiscard]] bool errorHistoryBuffer(const SimDrive &d, uint8_t bufferId, uint32_t length, Bytes *out) {
  if (bufferId != 0x10 && bufferId != 0x11) return false;
  Bytes b = patternBytes("history/" + d.serial + "/" + std::to_string(bufferId), 4096);
  b.resize(length, 0);
  *out = b;
  return true;
}

}  // namespace hwsim

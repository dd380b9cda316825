// AdapterDataQdx: the battery or cache-protection module - presence, type,
// state and fault codes from the status record, capacity and design
// figures, learn settings.
#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxStatus.h"

using namespace adapterdata;

namespace {

// Status flags by byte.bit of the status record (byte 8 is bit 0).
constexpr std::uint32_t flag(unsigned byte, unsigned bit) { return 1u << (8 * (byte - 8) + bit); }
// The names stand for single bits of the 32-bit fwStatus word: flag(9, 2) is 1 << (8 * 1 + 2) =
// 0x400. The masks in faultMask are written out from the same bit numbers, so moving a flag here
// means working those out again.
constexpr std::uint32_t kPackMissing = flag(8, 0);
constexpr std::uint32_t kVoltageLow = flag(8, 1);
constexpr std::uint32_t kTemperatureHigh = flag(8, 2);
constexpr std::uint32_t kCharging = flag(8, 4);
constexpr std::uint32_t kLearnRequested = flag(8, 5);
constexpr std::uint32_t kLearnActive = flag(8, 6);
constexpr std::uint32_t kI2cErrors = flag(9, 1);
constexpr std::uint32_t kReplacePack = flag(9, 2);
constexpr std::uint32_t kCapacityLow = flag(9, 3);
constexpr std::uint32_t kNoSpaceForCache = flag(9, 6);
constexpr std::uint32_t kPackAboutToFail = flag(9, 7);
constexpr std::uint32_t kAttention1 = flag(10, 0);
constexpr std::uint32_t kAttention2 = flag(10, 1);

// The numbers getBatteryState hands out. It also gives 5, 6 and 7, without names, for the two
// attention flags and for a pack about to fail.
enum : std::uint32_t {
  kStateMissing = 0,
  kStateOptimal = 1,
  kStateFailed = 2,
  kStateLearning = 3,
  kStateDegraded = 4,
  kStateUnknown = 255,
};

// The flags that make a battery of the type need attention. Types without
// a mask of their own are judged by every flag, so they are never taken
// for optimal while any flag is set.
std::uint32_t faultMask(std::uint8_t type) {
  // 0xC01 is pack missing, replace pack and capacity low; 0xC03 adds voltage low. 0xC73 further
  // adds charging and the two learn flags, while 0x34C03 instead adds no space for cache and both
  // attention flags. None of these masks holds temperature high, I2C errors or about to fail, so
  // those flags alone leave such a battery optimal.
  switch (type) {
    case 1:
    case 4: return 0xC73;
    case 2: return 0xC01;
    case 5: return 0xC03;
    case 6: return 0x34C03;
    default: return 0xFFFFFFFF;
  }
}

// Must name the same types as the cases of faultMask: getBatteryHealthCode uses this to choose
// between judging by mask and judging by single flags.
bool hasMask(std::uint8_t type) { return type == 1 || type == 2 || type == 4 || type == 5 || type == 6; }

bool any(std::uint32_t flags, std::uint32_t which) { return (flags & which) != 0; }

constexpr std::size_t kHwPresentByte = offsetof(QdxCtrlInfo, hwPresent);

}  // namespace

// The bit counts from the lowest of fwStatus, so byte 9 bit 5 is 13. The record is fetched before
// the pointer is checked, so a failed read's status takes precedence over the -1 for a null
// output.
int AdapterDataQdx::bbuStatusFlag(unsigned bit, std::uint8_t* out) {
  if (int status = fetchBbuStatus()) return status;
  if (out == nullptr) return -1;
  *out = (bbuStatus_->fwStatus >> bit) & 1;
  return 0;
}

int AdapterDataQdx::getBatteryType(std::uint8_t* out) {
  if (int status = fetchBbuStatus()) return status;
  if (out == nullptr) return -1;
  *out = bbuStatus_->batteryType;
  return 0;
}

int AdapterDataQdx::getBbuStatusByte1(std::uint8_t* out) {
  if (int status = fetchBbuStatus()) return status;
  if (out == nullptr) return -1;
  *out = bbuStatus_->batteryType2;
  return 0;
}

int AdapterDataQdx::hasBbuI2cErrors(std::uint8_t* out) { return bbuStatusFlag(9, out); }
int AdapterDataQdx::isTransparentLearnEnabled(std::uint8_t* out) { return bbuStatusFlag(13, out); }

// The controller information is fetched first because the presence bit is tested in it. The output
// is written only after a good status read with a battery listed; otherwise it keeps the caller's
// value, and a null output is no error.
int AdapterDataQdx::isBbuTemperatureHigh(std::uint32_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  int status = fetchBbuStatus();
  if (status == 0 && (info()[kHwPresentByte] & kQdxHwBattery) && out != nullptr)
    *out = any(bbuStatus_->fwStatus, kTemperatureHigh) ? 1 : 0;
  return status;
}

int AdapterDataQdx::getBbuTemperature(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  int status = fetchBbuStatus();
  if (status == 0 && (info()[kHwPresentByte] & kQdxHwBattery) && out != nullptr)
    *out = static_cast<std::uint8_t>(bbuStatus_->temperature);
  return status;
}

bool AdapterDataQdx::batteryAbsent(int status) {
  // The status is tested first, so an answer of component absent needs no controller information.
  // If that information cannot be fetched, the battery is not taken for absent.
  if (status == kQdxStatComponentAbsent) return true;
  return fetchCtrlInfo() == 0 && (info()[kHwPresentByte] & kQdxHwBattery) == 0;
}

int AdapterDataQdx::getBatteryState(std::uint32_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  std::uint32_t& state = *out;
  // Set before the status read, so a failed read leaves 255 with the caller. The value also stays
  // when flags within the mask match none of the tests below, as for a type 3 battery with only
  // temperature high.
  state = kStateUnknown;
  const int s = fetchBbuStatus();
  if (batteryAbsent(s)) {
    state = kStateMissing;
    return 0;
  }
  // A status record that cannot be read gives its read's status.
  if (bbuStatus_ == nullptr) return s != 0 ? s : -1;
  // From here the record is held, so s is 0 and the returns of s below report success.
  const std::uint32_t flags = bbuStatus_->fwStatus;
  if (any(flags, kPackMissing) || bbuStatus_->batteryType == 0) {
    state = kStateMissing;
    return s;
  }
  std::uint8_t type = 0;
  if (int status = getBatteryType(&type)) return status;
  // For type 2 with only voltage low, 0x2 & 0xC01 is 0, so the state is optimal.
  if ((flags & faultMask(type)) == 0) {
    state = kStateOptimal;
    return s;
  }
  // A replacement asked for during a requested learn cycle is not a failure.
  if (!(any(flags, kLearnRequested) && any(flags, kReplacePack))) {
    const bool replaceOutsideLearn = any(flags, kReplacePack) && !any(flags, kLearnRequested);
    bool failed = false;
    // Which flags mean failure depends on the type. Types without a mask never become failed here
    // and are judged by the learn and attention flags that follow.
    switch (type) {
      case 1:
      case 4: failed = any(flags, kVoltageLow | kCapacityLow | kReplacePack); break;
      case 5: failed = any(flags, kVoltageLow | kCapacityLow) || replaceOutsideLearn; break;
      case 2: failed = any(flags, kReplacePack | kCapacityLow); break;
      case 6: failed = any(flags, kVoltageLow | kCapacityLow | kNoSpaceForCache) || replaceOutsideLearn; break;
      default: break;
    }
    if (failed) {
      state = kStateFailed;
      return s;
    }
  }
  // A running learn cycle returns at once and so hides the attention flags.
  if (any(flags, kLearnActive)) {
    state = kStateLearning;
    return s;
  }
  // Degraded is provisional: the tests after it may overwrite it. Type 3 with 0x8020, learn
  // requested and about to fail, becomes 4 and then 7.
  if (any(flags, kLearnRequested)) state = kStateDegraded;
  if (any(flags, kAttention1)) state = 5;
  else if (any(flags, kAttention2)) state = 6;
  else if (any(flags, kPackAboutToFail)) state = 7;
  return s;
}

int AdapterDataQdx::getBatteryFaultCode(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  // A failed read does not return yet, because a controller without a battery must still give code
  // 0 along with that status.
  const int s = fetchBbuStatus();
  if ((info()[kHwPresentByte] & kQdxHwBattery) == 0) {
    if (out != nullptr) *out = 0;
    return s;
  }
  if (bbuStatus_ == nullptr || out == nullptr) return s;
  const std::uint32_t flags = bbuStatus_->fwStatus;
  const std::uint8_t type = bbuStatus_->batteryType;
  // The first match wins, so the order ranks the faults. Type 1 with 0x220, I2C errors and learn
  // requested, gives 3 and not 7. When nothing matches, the output is left as it was, so callers
  // must set it beforehand.
  if (type == 0) *out = 0;
  else if (any(flags, kReplacePack)) *out = 1;
  else if (any(flags, kCapacityLow)) *out = 2;
  else if (type == 2) {
    // left as the caller set it
  } else if (any(flags, kLearnRequested | kLearnActive | kCharging | kVoltageLow)) *out = 3;
  else if (any(flags, kAttention1)) *out = 4;
  else if (any(flags, kNoSpaceForCache)) *out = 5;
  else if (any(flags, kAttention2)) *out = 6;
  else if (any(flags, kI2cErrors)) *out = 7;
  return s;
}

int AdapterDataQdx::getBatteryHealthCode(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  if ((info()[kHwPresentByte] & kQdxHwBattery) == 0) {
    *out = 1;
    return 0;
  }
  // Health comes from a new read into a local record, not from the kept one, so it can differ from
  // the state and fault code, which use the kept record.
  QdxBbuStatus bbu{};
  if (int status = readBbuStatus(&bbu)) return status;
  const std::uint32_t flags = bbu.fwStatus;
  if (any(flags, kPackMissing) || bbu.batteryType == 0) {
    *out = 1;
    return 0;
  }
  // A type with a mask gets either 0 or no write at all: a fault leaves the caller's value.
  if (hasMask(bbu.batteryType)) {
    if ((flags & faultMask(bbu.batteryType)) == 0) *out = 0;
    return 0;
  }
  // Without replacement or a requested learn the code is 3 while learning and 5 otherwise, even
  // with no flag set. With either of them, only an attention or about-to-fail flag writes a value,
  // 4.
  if (any(flags, kReplacePack | kLearnRequested)) {
    if (any(flags, kAttention1 | kAttention2 | kPackAboutToFail)) *out = 4;
  } else {
    *out = any(flags, kLearnActive) ? 3 : 5;
  }
  return 0;
}

int AdapterDataQdx::getBbuPresence(std::uint8_t* out) {
  QdxBbuStatus bbu{};
  // The read's status is held back while the controller information is fetched, since a failure
  // there is returned in its place. An absent battery gives 0 in the output but still returns the
  // read's status; other failures leave the output alone.
  const int r = readBbuStatus(&bbu);
  if (int status = fetchCtrlInfo()) return status;
  if (out != nullptr) {
    if (r == 0) *out = 1;
    else if (batteryAbsent(r)) *out = 0;
  }
  return r;
}

// Capacity, design and learn settings.
int AdapterDataQdx::getRelativeStateOfCharge(std::uint16_t* out) {
  // One kept capacity record serves this and the next three getters, so their figures belong to
  // the same reading.
  if (int status = fetchBbuCapacity()) return status;
  if (out == nullptr) return -1;
  *out = bbuCapacity_->relativeStateOfCharge;
  return 0;
}

int AdapterDataQdx::getRemainingCapacity(std::uint16_t* out) {
  if (int status = fetchBbuCapacity()) return status;
  if (out == nullptr) return -1;
  *out = bbuCapacity_->remainingCapacity;
  return 0;
}

int AdapterDataQdx::getFullChargeCapacity(std::uint16_t* out) {
  if (int status = fetchBbuCapacity()) return status;
  if (out == nullptr) return -1;
  *out = bbuCapacity_->fullChargeCapacity;
  return 0;
}

int AdapterDataQdx::getBbuCapacityWord10(std::uint16_t* out) {
  if (int status = fetchBbuCapacity()) return status;
  if (out == nullptr) return -1;
  *out = bbuCapacity_->word10;
  return 0;
}

int AdapterDataQdx::isBbuAppDataSet(std::uint8_t* out) {
  if (int status = fetchBbuDesign()) return status;
  if (out == nullptr) return -1;
  *out = bbuDesign_[offsetof(QdxBbuDesignInfo, appData)] != 0 ? 1 : 0;
  return 0;
}

// The text stays terminated: the kept buffer ends in a zero after the
// record.
int AdapterDataQdx::getBbuDeviceName(const char** out) {
  // The caller gets a pointer into the kept record, not a copy: it must not free it or use it
  // after this object is destroyed.
  if (int status = fetchBbuDesign()) return status;
  if (out == nullptr) return -1;
  *out = reinterpret_cast<const char*>(bbuDesign_ + offsetof(QdxBbuDesignInfo, deviceName));
  return 0;
}

int AdapterDataQdx::getAutoLearnPeriod(std::uint32_t* out) {
  if (int status = fetchBbuProperties()) return status;
  if (out == nullptr) return -1;
  *out = bbuProperties_->autoLearnPeriod;
  return 0;
}

int AdapterDataQdx::getNextLearnTime(std::uint32_t* out) {
  if (int status = fetchBbuProperties()) return status;
  if (out == nullptr) return -1;
  *out = bbuProperties_->nextLearnTime;
  return 0;
}

int AdapterDataQdx::getAutoLearnMode(std::uint8_t* out) {
  if (int status = fetchBbuProperties()) return status;
  if (out == nullptr) return -1;
  *out = bbuProperties_->autoLearnMode;
  return 0;
}

int AdapterDataQdx::setBbuProperties(std::uint8_t* mode) {
  if (mode == nullptr) return -1;
  if (int status = fetchBbuProperties()) return status;
  // The kept record changes before the write, so after a failed send getAutoLearnMode already
  // answers the new mode.
  bbuProperties_->autoLearnMode = *mode;
  // The whole record is sent, which is why it had to be fetched first: the other learn settings go
  // back as they were read.
  return send(0x05050200, bbuProperties_, sizeof(QdxBbuProperties));
}

// AdapterDataQdx: RAID-level rules and creation limits from the controller
// information, the manufacturing defaults (QdxMfcDefaults) with the SAS
// address they hold, and the OEM value.
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "model/provider/AmbrisolDp.h"
#include "cli/services/ArrayList.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxMfcRecords.h"

using namespace adapterdata;

namespace {

// RAID level codes of the model.
enum : std::uint8_t {
  // These codes are what callers pass as level and what getSupportedRaidLevels puts in its list.
  // The controller's record uses level bits and count indexes instead, so the two sets must not be
  // mixed.
  kRaid0 = 0,
  kRaid1 = 1,
  kRaid5 = 5,
  kRaid6 = 6,
  kRaid1E = 17,
  kRaid10 = 32,
  kRaid50 = 33,
  kRaid60 = 34,
  kPrl11 = 35,
  kRaid00 = 36,
};

// Policy codes of the model.
constexpr std::uint8_t kWriteBack = 0, kWriteThrough = 1, kAlwaysWriteBack = 3;
// The stored defaults are numbered differently: getDefaultReadPolicy turns a stored 0 into 2, and
// a stored 1 or 2 into 0.
constexpr std::uint8_t kReadAhead = 0, kNoReadAhead = 2;
constexpr std::uint8_t kCachedIo = 0, kDirectIo = 1;

// With this OEM id, RAID 6 and RAID 60 get a fixed minimum of 4 drives, and RAID 10 may take its
// maximum from another count word.
constexpr std::uint32_t kOemWithOwnRules = 2;
constexpr std::uint16_t kMfgTextOffset = 2;
// The offset of 2 plus these 30 characters fill the 32-byte answer in getMfgDataText exactly, so
// the three sizes have to change together.
constexpr std::size_t kMfgTextMax = 30;
constexpr std::uint8_t kDriveCacheOff = 2;

// Drive-count words per level: bits 0-3 the minimum, 4-15 the maximum.
std::uint16_t countWord(const std::uint8_t* info, unsigned index) {
  // Each word takes two bytes, so index 3 lies 6 bytes into the table. A word of 0x0203 means at
  // least 3 drives and at most 0x20, which is 32.
  return loadU16(info + offsetof(QdxCtrlInfo, raidLevelDriveCounts) + 2 * index);
}

// Without exceptions, a failed allocation comes back as null, and the callers turn that into -1.
ArrayList<unsigned char>* newList() { return new (std::nothrow) ArrayList<unsigned char>(4); }

// The order of the arguments is the order in the list. On failure the caller's pointer is left as
// it was; on success the new list is handed over and no reference to it is kept here.
[[nodiscard]] int fixedList(ArrayList<unsigned char>** out, std::uint8_t first, std::uint8_t second) {
  if (out == nullptr) return -1;
  ArrayList<unsigned char>* list = newList();
  if (list == nullptr) return -1;
  list->add(first);
  list->add(second);
  *out = list;
  return 0;
}

}  // namespace

int AdapterDataQdx::isSpannedRaidLevel(std::uint8_t level) {
  return level == kRaid10 || level == kRaid50 || level == kRaid60 || level == kRaid00 ? 1 : 0;
}

// Does not check the level: a code that is not one of the spanned levels gets 1, even if it is
// unknown.
int AdapterDataQdx::getMinSpanCount(std::uint8_t* out, std::uint8_t level) {
  if (out == nullptr) return -1;
  *out = isSpannedRaidLevel(level) ? 2 : 1;
  return 0;
}

int AdapterDataQdx::isSpannedArraySlicingSupported(std::uint8_t* out) {
  if (out == nullptr) return -1;
  *out = 1;
  return 0;
}

// The null check on out comes last, so an unreadable record or an unknown level is reported first.
int AdapterDataQdx::getMaxPdsForRaidLevel(std::uint8_t* out, std::uint8_t level) {
  if (int status = fetchCtrlInfo()) return status;
  // Both are asked for every level; a level whose limit rests on one that
  // cannot be read answers its status.
  std::uint8_t prl11 = 0;
  std::uint32_t oem = 0;
  const int prl11Status = isPrl11Supported(&prl11);
  const int oemStatus = getMfcModeSetting(&oem);
  const std::uint8_t* record = info();
  const std::uint8_t maxArms = record[offsetof(QdxCtrlInfo, maxArms)];
  const std::uint8_t maxSpans = record[offsetof(QdxCtrlInfo, maxSpans)];
  std::uint32_t value;
  switch (level) {
    case kRaid0:
    // Shifting by 4 drops the minimum and leaves the maximum. RAID 00 has no branch of its own and
    // shares RAID 0's word.
    case kRaid00: value = countWord(record, kQdxCountRaid0) >> 4; break;
    case kRaid1:
      if (prl11Status != 0) return prl11Status;
      value = countWord(record, prl11 ? kQdxCountPrl11 : kQdxCountRaid1) >> 4;
      break;
    case kRaid5: value = countWord(record, kQdxCountRaid5) >> 4; break;
    case kRaid6: value = countWord(record, kQdxCountRaid6) >> 4; break;
    case kRaid1E: value = countWord(record, kQdxCountRaid1E) >> 4; break;
    case kPrl11: value = countWord(record, kQdxCountPrl11) >> 4; break;
    case kRaid10:
      if (prl11Status != 0) return prl11Status;
      // The OEM id matters only when isPrl11Supported reported support. Otherwise the limit is
      // maxArms, and a failed OEM query must not block it.
      if (prl11 && oemStatus != 0) return oemStatus;
      if (prl11 && oem == kOemWithOwnRules) {
        // A controller that reports no spans offers no spanned level.
        if (maxSpans == 0) return -1;
        // Splits the count over the spans to get a limit per span, rounded down: a word of 0x0F04
        // gives 240, and with 8 spans the answer is 30.
        value = (countWord(record, kQdxCountRaid10Alt) >> 4) / maxSpans;
      } else {
        value = maxArms;
      }
      break;
    case kRaid50:
    case kRaid60: value = maxArms; break;
    default: return -1;
  }
  if (out == nullptr) return -1;
  *out = static_cast<std::uint8_t>(value);
  return 0;
}

int AdapterDataQdx::getMinPdsForRaidLevel(std::uint8_t* out, std::uint8_t level) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  const std::uint8_t* record = info();
  // Keeps the low four bits, so a minimum from the record can be at most 15.
  auto minimum = [record](unsigned index) { return static_cast<std::uint8_t>(countWord(record, index) & 0x0F); };
  bool oemRule = false;
  std::uint8_t value = 0;
  switch (level) {
    case kRaid0:
    case kRaid00: value = minimum(kQdxCountRaid0); break;
    case kRaid1: value = minimum(kQdxCountRaid1); break;
    case kRaid5: value = minimum(kQdxCountRaid5); break;
    case kRaid1E: value = minimum(kQdxCountRaid1E); break;
    case kPrl11: value = minimum(kQdxCountPrl11); break;
    case kRaid6:
      value = minimum(kQdxCountRaid6);
      oemRule = true;
      break;
    // The spanned levels store a minimum for the whole array, while callers get the share of one
    // span. Halving matches the two spans that getMinSpanCount demands: a RAID 50 minimum of 6
    // becomes 3.
    case kRaid10: value = minimum(kQdxCountRaid10) / 2; break;
    case kRaid50: value = minimum(kQdxCountRaid50) / 2; break;
    case kRaid60:
      value = minimum(kQdxCountRaid60) / 2;
      // Only RAID 6 and RAID 60 set this flag, so the other levels get their answer without the
      // extra OEM query.
      oemRule = true;
      break;
    default: return -1;
  }
  if (oemRule) {
    // The OEM's own minimum replaces the record's only when the OEM id is
    // known: a minimum decided without it could let too few drives
    // through, so none is answered then.
    std::uint32_t oem = 0;
    const int status = getMfcModeSetting(&oem);
    if (status != 0) return status;
    // Replaces the value outright instead of taking the larger one. For RAID 60 it is per span, so
    // a record minimum of 6, halved to 3, becomes 4.
    if (oem == kOemWithOwnRules) value = 4;
  }
  *out = value;
  return 0;
}

int AdapterDataQdx::getMaxSpansForRaidLevel(std::uint8_t* out, std::uint8_t level) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  const std::uint8_t maxSpans = info()[offsetof(QdxCtrlInfo, maxSpans)];
  // Bit 4 of this byte decides whether RAID 1 may use more than one span. The spanned levels get
  // maxSpans regardless, and the remaining ones get 1.
  const bool unevenSpans = (info()[1958] >> 4) & 1;
  *out = isSpannedRaidLevel(level) || (level == kRaid1 && unevenSpans) ? maxSpans : 1;
  return 0;
}

int AdapterDataQdx::getSupportedRaidLevels(ArrayList<unsigned char>** out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  ArrayList<unsigned char>* list = newList();
  if (list == nullptr) return -1;
  const std::uint8_t levels = info()[1500];
  if (levels & kQdxRaid0) list->add(kRaid0);
  if (levels & kQdxRaid1) list->add(kRaid1);
  if (levels & kQdxRaid5) list->add(kRaid5);
  if (levels & kQdxRaid6) list->add(kRaid6);
  // Opposite sense to the level bits around it: RAID 00 is listed when bit 1 is clear. Codes 17
  // and 35 are not reported by this method at all.
  if ((info()[1501] & 0x02) == 0) list->add(kRaid00);
  if (levels & kQdxRaid10) list->add(kRaid10);
  if (levels & kQdxRaid50) list->add(kRaid50);
  if (levels & kQdxRaid60) list->add(kRaid60);
  *out = list;
  return 0;
}

int AdapterDataQdx::getSupportedStripSizes(ArrayList<unsigned char>** out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  ArrayList<unsigned char>* list = newList();
  if (list == nullptr) return -1;
  // Both ends are included, so 3 and 7 give five codes. The counter is wider than a byte so that
  // an upper end of 255 still ends the loop. If the lower end is above the upper one, the list is
  // returned empty.
  for (unsigned code = info()[1512]; code <= info()[1513]; ++code) list->add(static_cast<unsigned char>(code));
  *out = list;
  return 0;
}

// The three lists from here on are fixed and do not ask the controller. getAllowedWritePolicies is
// the one that takes the battery and the defaults into account.
int AdapterDataQdx::getSupportedWritePolicies(ArrayList<unsigned char>** out) {
  return fixedList(out, kWriteThrough, kWriteBack);
}
int AdapterDataQdx::getSupportedReadPolicies(ArrayList<unsigned char>** out) {
  return fixedList(out, kNoReadAhead, kReadAhead);
}
int AdapterDataQdx::getSupportedIoPolicies(ArrayList<unsigned char>** out) { return fixedList(out, kDirectIo, kCachedIo); }

int AdapterDataQdx::getAllowedWritePolicies(ArrayList<unsigned char>** out) {
  if (out == nullptr) return -1;
  ArrayList<unsigned char>* list = newList();
  if (list == nullptr) return -1;
  std::uint8_t battery = 0, writePolicy = 0, badBbuCache = 0;
  // The queries run in a chain: the first failure skips the rest and becomes the answer.
  int status = getBatteryFru(&battery);
  if (status == 0) status = getDefaultWritePolicy(&writePolicy);
  if (status == 0) status = getDefaultBadBbuWriteCache(&badBbuCache);
  if (status != 0) {
    // The list was allocated before the queries, so it has to be released here; the caller's
    // pointer has not been set yet.
    delete list;
    return status;
  }
  list->add(kWriteThrough);
  if (battery) list->add(kWriteBack);
  // writePolicy is the model's code from getDefaultWritePolicy, not the stored number. With a
  // write-through default, no battery and a bad-battery setting of 0, write-through stays the only
  // entry.
  if (writePolicy != kWriteThrough || badBbuCache || battery) list->add(kAlwaysWriteBack);
  *out = list;
  return 0;
}

// Manufacturing defaults.
int AdapterDataQdx::getDefaultWritePolicy(std::uint8_t* out) {
  if (int status = fetchMfcDefaults()) return status;
  if (out == nullptr) return -1;
  // Stored numbers and model codes are swapped for the first two values: 0 becomes 1 and 1 becomes
  // 0. A 2 is passed on as it is, and anything higher answers -1 with out untouched.
  switch (mfcDefaults_->writePolicy) {
    case 0: *out = kWriteThrough; return 0;
    case 1: *out = kWriteBack; return 0;
    case 2: *out = 2; return 0;
    default: return -1;
  }
}

int AdapterDataQdx::getDefaultReadPolicy(std::uint8_t* out) {
  if (int status = fetchMfcDefaults()) return status;
  if (out == nullptr) return -1;
  *out = mfcDefaults_->readPolicy;
  switch (mfcDefaults_->readPolicy) {
    case 0: *out = kNoReadAhead; return 0;
    case 1:
    case 2: *out = kReadAhead; return 0;
    default: return -1;
  }
}

int AdapterDataQdx::getDefaultBadBbuWriteCache(std::uint8_t* out) {
  if (int status = fetchMfcDefaults()) return status;
  if (out == nullptr) return -1;
  // Checked before storing, so a value other than 0 or 1 does not reach the caller.
  if (mfcDefaults_->cacheWhenBbuBad > 1) return -1;
  *out = mfcDefaults_->cacheWhenBbuBad;
  return 0;
}

int AdapterDataQdx::getDefaultIoPolicy(std::uint8_t* out) {
  if (int status = fetchMfcDefaults()) return status;
  if (out == nullptr) return -1;
  *out = mfcDefaults_->cachedIo == 1 ? kCachedIo : kDirectIo;
  return 0;
}

namespace {

// The record pointer is taken by reference because fetchMfcDefaults may set it during this call.
// Passed by value, it would still hold what it was before the fetch, possibly null.
[[nodiscard]] int mfcByte(AdapterDataQdx* data, const QdxMfcDefaults* const& record, std::size_t offset, std::uint8_t* out) {
  if (int status = data->fetchMfcDefaults()) return status;
  if (out == nullptr) return -1;
  *out = reinterpret_cast<const std::uint8_t*>(record)[offset];
  return 0;
}

}  // namespace

int AdapterDataQdx::getDefaultStripSize(std::uint8_t* out) {
  return mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, stripSize), out);
}
int AdapterDataQdx::getDefaultUncertifiedHddPolicy(std::uint8_t* out) {
  return mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, uncertifiedHddPolicy), out);
}
int AdapterDataQdx::getPowerSavingOption(std::uint8_t* out) {
  return mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, powerSavingOption), out);
}

int AdapterDataQdx::isSingleSpanR1eTreatedAsR10(std::uint8_t* out) {
  // A status of 0 from mfcByte also means that out is not null, which is why this method and the
  // two after it can use it without a check of their own.
  if (int status = mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, treatR1EAsR10), out)) return status;
  *out = *out != 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::isJoinMirrorEnabled(std::uint8_t* out) {
  // The stored bit disables the feature: flags of 0x10 answer 0, and flags of 0x00 answer 1.
  if (int status = mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, flags64), out)) return status;
  *out = (*out & 0x10) == 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::isMfcDefaultsByte66Bit2Clear(std::uint8_t* out) {
  if (int status = mfcByte(this, mfcDefaults_, offsetof(QdxMfcDefaults, flags66), out)) return status;
  *out = (*out & 0x04) == 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::getEffectiveDefaultWritePolicy(std::uint8_t* out) {
  if (int status = fetchMfcDefaults()) return status;
  std::uint8_t battery = 0;
  // Asked even when the stored policy decides alone, so an unreadable battery state fails the call
  // in every case.
  if (int status = getBatteryFru(&battery)) return status;
  if (out == nullptr) return -1;
  const std::uint8_t writePolicy = mfcDefaults_->writePolicy;
  const std::uint8_t badBbuCache = mfcDefaults_->cacheWhenBbuBad;
  // Works on the stored numbers, where 0 is write-through. A stored 1 without the bad-battery
  // setting gives write-back with a battery and write-through without one; a stored 1 with that
  // setting, or any higher number, gives 3.
  if (writePolicy == 0) *out = kWriteThrough;
  else if (writePolicy == 1 && badBbuCache == 0) *out = battery ? kWriteBack : kWriteThrough;
  else *out = kAlwaysWriteBack;
  return 0;
}

int AdapterDataQdx::getSasAddress(std::uint32_t* low, std::uint32_t* high) {
  if (int status = fetchMfcDefaults()) return status;
  // Both halves are required, and neither is stored if one pointer is null.
  if (low == nullptr || high == nullptr) return -1;
  *low = mfcDefaults_->sasAddressLow;
  *high = mfcDefaults_->sasAddressHigh;
  return 0;
}

int AdapterDataQdx::setSasAddress(std::uint64_t address, std::uint8_t direct) {
  // The address is split into 32-bit halves: 0x1122334455667788 gives low 0x55667788 and high
  // 0x11223344.
  const auto low = static_cast<std::uint32_t>(address);
  const auto high = static_cast<std::uint32_t>(address >> 32);
  // The direct way sends only the address, high half first, inside the mailbox and without a data
  // block. It does not touch the record held in mfcDefaults_.
  if (direct != 0) {
    Mailbox mailbox = {};
    putMailboxWord(mailbox, 0, high);
    putMailboxWord(mailbox, 1, low);
    return send(0x010E0204, mailbox, nullptr, 0);
  }
  // The other way writes the whole record back, so it must first be filled from the controller.
  // Otherwise the remaining defaults would be overwritten with whatever the object held.
  if (int status = fetchMfcDefaults()) return status;
  mfcDefaults_->sasAddressLow = low;
  mfcDefaults_->sasAddressHigh = high;
  return send(0x010E0202, mfcDefaults_, sizeof(QdxMfcDefaults));
}

int AdapterDataQdx::getMfgDataText(std::string** out, std::uint8_t selector) {
  if (out == nullptr) return -1;
  *out = nullptr;
  Mailbox mailbox = {};
  // The first mailbox byte selects which text the controller returns.
  mailbox[0] = selector;
  char answer[32] = {};
  int status = send(0x010E0301, mailbox, answer, sizeof answer);
  if (status != 0) return status;
  // A text may fill all 30 bytes without a terminating zero, so its length is bounded before the
  // string is built. The caller receives a new string to delete; on every failure the pointer
  // stays null.
  const char* text = answer + kMfgTextOffset;
  *out = new (std::nothrow) std::string(text, boundedLength(text, kMfgTextMax));
  return *out != nullptr ? 0 : -1;
}

// Asked afresh on every call; only the RAID library's controllers have it.
int AdapterDataQdx::getMfcModeSetting(std::uint32_t* out) {
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstanceForIdType(0xFF);
  // Without a bound provider the answer is -1 and no request is sent.
  if (provider == nullptr || !provider->isBound()) return -1;
  QdxOemInfo oem{};
  int status = send(0x010E8481, &oem, sizeof oem);
  // Unlike in most getters here, out may be null when only the status is wanted. On a failure the
  // caller's value stays as it was.
  if (status == 0 && out != nullptr) *out = oem.oemId;
  return status;
}

int AdapterDataQdx::getDefaultDiskCachePolicy(std::uint8_t* out) {
  std::uint32_t mode = 0;
  // The policy follows from the OEM value alone: 6, 7 and 9 give 2, any other value gives 0. If
  // the value cannot be read, its status is returned and no default is assumed.
  if (int status = getMfcModeSetting(&mode)) return status;
  if (out == nullptr) return -1;
  *out = mode == 6 || mode == 7 || mode == 9 ? kDriveCacheOff : 0;
  return 0;
}

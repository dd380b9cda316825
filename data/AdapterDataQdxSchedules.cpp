// AdapterDataQdx: patrol-read settings (QdxPrProperties) and the
// consistency-check schedule (QdxCcSchedule), each in its standard or
// compact form. Setters write the held form back at once.
#include <cstdint>
#include <cstring>
#include <new>

#include "cli/services/AbsoluteValue.h"
#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "cli/services/ArrayList.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxSchedules.h"

using namespace adapterdata;

namespace {

constexpr std::uint32_t kNoDelay = 0xFFFFFFFF;
constexpr std::uint8_t kConcurrent = 2;

// Patrol-read fields: standard offset, compact offset.
struct FormField {
  std::size_t standard;
  std::size_t compact;
};
constexpr FormField kPrMode = {offsetof(QdxPrProperties, mode), offsetof(QdxPrPropertiesCompact, mode)};
constexpr FormField kPrMaxPds = {offsetof(QdxPrProperties, maxConcurrentPds),
                                 offsetof(QdxPrPropertiesCompact, maxConcurrentPds)};
constexpr FormField kPrSsdMode = {offsetof(QdxPrProperties, ssdMode), offsetof(QdxPrPropertiesCompact, ssdMode)};
constexpr FormField kPrStart = {offsetof(QdxPrProperties, nextStartTime),
                                offsetof(QdxPrPropertiesCompact, nextStartTime)};
constexpr FormField kPrDelay = {offsetof(QdxPrProperties, execDelay), offsetof(QdxPrPropertiesCompact, execDelay)};
constexpr FormField kCcStart = {offsetof(QdxCcSchedule, startTime), offsetof(QdxCcScheduleCompact, startTime)};
constexpr FormField kCcDelay = {offsetof(QdxCcSchedule, execDelay), offsetof(QdxCcScheduleCompact, execDelay)};
constexpr std::size_t kCcCount = offsetof(QdxCcSchedule, excludedCount);
constexpr std::size_t kCcConcurrent = offsetof(QdxCcSchedule, concurrentLds);
constexpr std::size_t kCcIds = offsetof(QdxCcSchedule, excludedLds);
constexpr std::size_t kCcMap = offsetof(QdxCcScheduleCompact, excludedMap);
constexpr std::size_t kCcMapSize = sizeof(QdxCcScheduleCompact::excludedMap);
// The standard form holds the excluded ids up to the start time.
constexpr std::size_t kCcStandardIdSlots = (offsetof(QdxCcSchedule, startTime) - kCcIds) / 2;
// The compact form counts its ids in one byte.
constexpr std::size_t kCcCompactIdMax = 255;

std::tm calendarOf2000(int isDst) {
  std::tm tm{};
  tm.tm_year = 100;
  tm.tm_mday = 1;
  tm.tm_isdst = isDst;
  return tm;
}

// Seconds since 1 January 2000 as local calendar time, corrected when the
// converted time falls in daylight-saving time.
void controllerTimeToCalendar(std::uint32_t seconds, std::tm* out) {
  std::time_t t = localTimeOf2000() + static_cast<std::time_t>(seconds);
  std::tm converted{};
  localtime_r(&t, &converted);
  if (converted.tm_isdst > 0) {
    t = localTimeOf2000() + static_cast<std::time_t>(seconds) - dstOffsetOf2000();
    localtime_r(&t, &converted);
  }
  *out = converted;
}

// The caller's calendar time as seconds since 1 January 2000 (its
// daylight-saving flag is ignored); false when mktime refuses it or the
// controller's 32-bit field cannot hold it (a later time is not wrapped to
// an earlier one).
bool calendarToControllerTime(const std::tm* in, std::uint32_t* seconds) {
  std::tm copy = *in;
  copy.tm_isdst = 0;
  std::time_t t = std::mktime(&copy);
  if (t == static_cast<std::time_t>(-1)) return false;
  const std::time_t since2000 = t - localTimeOf2000();
  if (since2000 < 0 || static_cast<std::uint64_t>(since2000) > UINT32_MAX) return false;
  *seconds = static_cast<std::uint32_t>(since2000);
  return true;
}

}  // namespace

namespace adapterdata {

std::time_t localTimeOf2000() {
  std::tm tm = calendarOf2000(0);
  return std::mktime(&tm);
}

std::time_t dstOffsetOf2000() {
  std::tm withDst = calendarOf2000(1);
  std::tm withoutDst = calendarOf2000(0);
  return absoluteValue(static_cast<int>(std::mktime(&withDst) - std::mktime(&withoutDst)));
}

}  // namespace adapterdata

// Patrol read.

// A record that cannot be read answers its read's status, and nothing is
// written.
int AdapterDataQdx::writePrField(std::size_t standardOffset, std::size_t compactOffset, std::uint32_t value,
                                 std::size_t width) {
  if (int status = fetchPrProperties()) return status;
  std::uint8_t* record = prPropertiesBytes();
  std::uint8_t* field = record + (prPropertiesCompact_ != nullptr ? compactOffset : standardOffset);
  if (width == 1) *field = static_cast<std::uint8_t>(value);
  else storeU32(field, value);
  return commitPrProperties();
}

namespace {

std::size_t heldOffset(const FormField& f, bool compact) { return compact ? f.compact : f.standard; }

}  // namespace

// The getters answer the fetch's status apart from the value: a record that
// cannot be read has no mode, count or delay.
int AdapterDataQdx::getPrMode(std::uint8_t* out) {
  if (int status = fetchPrProperties()) return status;
  if (out == nullptr) return -1;
  *out = prPropertiesBytes()[heldOffset(kPrMode, prPropertiesCompact_ != nullptr)];
  return 0;
}

int AdapterDataQdx::getMaxConcurrentPd(std::uint8_t* out) {
  if (int status = fetchPrProperties()) return status;
  if (out == nullptr) return -1;
  *out = prPropertiesBytes()[heldOffset(kPrMaxPds, prPropertiesCompact_ != nullptr)];
  return 0;
}

int AdapterDataQdx::getPrExecDelay(int* out) {
  if (int status = fetchPrProperties()) return status;
  if (out == nullptr) return -1;
  *out = static_cast<int>(loadU32(prPropertiesBytes() + heldOffset(kPrDelay, prPropertiesCompact_ != nullptr)));
  return 0;
}

int AdapterDataQdx::setPrMode(int mode) {
  return writePrField(kPrMode.standard, kPrMode.compact, static_cast<std::uint8_t>(mode), 1);
}

int AdapterDataQdx::setMaxConcurrentPd(int count) {
  return writePrField(kPrMaxPds.standard, kPrMaxPds.compact, static_cast<std::uint8_t>(count), 1);
}

int AdapterDataQdx::setPrExecDelay(int delay) {
  return writePrField(kPrDelay.standard, kPrDelay.compact, static_cast<std::uint32_t>(delay), 4);
}

int AdapterDataQdx::getPrSsdMode(std::uint8_t* out) {
  if (int status = fetchCtrlProperties()) return status;
  if (int status = fetchPrProperties()) return status;
  if (out == nullptr) return -1;
  *out = prPropertiesBytes()[heldOffset(kPrSsdMode, prPropertiesCompact_ != nullptr)];
  return 0;
}

// Reads the properties afresh (uncommitted property changes are lost) and
// sets the SSD mode only while patrol read on SSDs is on.
int AdapterDataQdx::setPrSsdMode(int mode) {
  delete properties_;
  properties_ = nullptr;
  if (int status = fetchCtrlProperties()) return status;
  if (int status = fetchPrProperties()) return status;
  if ((props()[offsetof(VZ_CTLR_PROP, onOffProperties)] & kQdxPropSsdPatrolRead) == 0) return -1;
  prPropertiesBytes()[heldOffset(kPrSsdMode, prPropertiesCompact_ != nullptr)] = static_cast<std::uint8_t>(mode);
  return commitPrProperties();
}

std::size_t AdapterDataQdx::prPropertiesSize() const {
  return prPropertiesCompact_ != nullptr ? sizeof(QdxPrPropertiesCompact) : sizeof(QdxPrProperties);
}

int AdapterDataQdx::getPrSettingsRecord(void* record, std::size_t size, std::size_t* length) {
  if (record == nullptr || length == nullptr) return -1;
  if (int status = fetchPrProperties()) return status;
  if (size < prPropertiesSize()) return -1;
  std::memcpy(record, prPropertiesBytes(), prPropertiesSize());
  *length = prPropertiesSize();
  return 0;
}

// A record of another form than the one held is refused, and nothing is
// written.
int AdapterDataQdx::setPrSettingsRecord(const void* record, std::size_t length) {
  if (record == nullptr) return -1;
  if (int status = fetchPrProperties()) return status;
  if (length != prPropertiesSize()) return -1;
  std::memcpy(prPropertiesBytes(), record, length);
  return commitPrProperties();
}

int AdapterDataQdx::startTime(bool patrolRead, struct tm* out) {
  if (int status = patrolRead ? fetchPrProperties() : fetchCcSchedule()) return status;
  if (out == nullptr) return -1;
  const std::uint8_t* field =
      patrolRead ? prPropertiesBytes() + heldOffset(kPrStart, prPropertiesCompact_ != nullptr)
                 : ccScheduleBytes() + heldOffset(kCcStart, ccScheduleCompact_ != nullptr);
  controllerTimeToCalendar(loadU32(field), out);
  return 0;
}

int AdapterDataQdx::getPatrolReadSchedStartTime(struct tm* out) { return startTime(true, out); }
int AdapterDataQdx::getCcSchedStartTime(struct tm* out) { return startTime(false, out); }

// A start time the field cannot hold fails, and nothing is written.
int AdapterDataQdx::setPrStartTime(const struct tm* start) {
  if (start == nullptr) return -1;
  std::uint32_t seconds = 0;
  if (!calendarToControllerTime(start, &seconds)) return -1;
  if (int status = fetchPrProperties()) return status;
  storeU32(prPropertiesBytes() + heldOffset(kPrStart, prPropertiesCompact_ != nullptr), seconds);
  return commitPrProperties();
}

// Consistency-check schedule.

int AdapterDataQdx::setCcScStartTime(const struct tm* start) {
  if (start == nullptr) return -1;
  std::uint32_t seconds = 0;
  if (!calendarToControllerTime(start, &seconds)) return -1;
  if (int status = fetchCcSchedule()) return status;
  storeU32(ccScheduleBytes() + heldOffset(kCcStart, ccScheduleCompact_ != nullptr), seconds);
  return commitCcSchedule();
}

// Asks the controller again; only a controller that does not know the
// command (status 2) has no schedule.
int AdapterDataQdx::isCcScheduleSupported() {
  delete ccSchedule_;
  ccSchedule_ = nullptr;
  delete ccScheduleCompact_;
  ccScheduleCompact_ = nullptr;
  return fetchCcSchedule() == 2 ? 0 : 1;
}

int AdapterDataQdx::setCcScExecDelay(std::uint32_t hours) {
  if (int status = fetchCcSchedule()) return status;
  storeU32(ccScheduleBytes() + heldOffset(kCcDelay, ccScheduleCompact_ != nullptr), hours == 0 ? kNoDelay : hours);
  return commitCcSchedule();
}

int AdapterDataQdx::getCcSchedMode(std::uint8_t* out) {
  if (int status = fetchCcSchedule()) return status;
  if (out == nullptr) return -1;
  *out = ccScheduleBytes()[0];
  return 0;
}

int AdapterDataQdx::getCcSchedExecDelay(std::uint32_t* out) {
  if (int status = fetchCcSchedule()) return status;
  if (out == nullptr) return -1;
  *out = loadU32(ccScheduleBytes() + heldOffset(kCcDelay, ccScheduleCompact_ != nullptr));
  return 0;
}

// The standard form's count is bounded by the slots the record has.
int AdapterDataQdx::getCcSchedExcludedLdList(ArrayList<unsigned short>* list) {
  if (int status = fetchCcSchedule()) return status;
  if (list == nullptr) return -1;
  const std::uint8_t* record = ccScheduleBytes();
  if (ccScheduleCompact_ != nullptr) {
    for (unsigned id = 0; id < 8 * kCcMapSize; ++id)
      if (record[kCcMap + id / 8] & (1u << (id % 8))) list->add(static_cast<unsigned short>(id));
    return 0;
  }
  std::size_t count = record[kCcCount];
  if (count > kCcStandardIdSlots) count = kCcStandardIdSlots;
  for (std::size_t i = 0; i < count; ++i) list->add(loadU16(record + kCcIds + 2 * i));
  return 0;
}

// A list of more excluded ids than the held form can hold is refused
// before anything changes.
int AdapterDataQdx::setCcSchedMode(std::uint8_t mode, ArrayList<unsigned short>* excluded, const struct tm* start,
                                   std::uint32_t delay) {
  const bool startGiven = start != nullptr && (start->tm_mday != 0 || start->tm_year != 0);
  std::uint32_t startSeconds = 0;
  if (startGiven && !calendarToControllerTime(start, &startSeconds)) return -1;
  if (int status = fetchCcSchedule()) return status;
  if (int status = fetchCtrlInfo()) return status;
  const bool compact = ccScheduleCompact_ != nullptr;
  if (excluded != nullptr && excluded->getCount() > (compact ? kCcCompactIdMax : kCcStandardIdSlots)) return -1;
  std::uint8_t* record = ccScheduleBytes();
  record[0] = mode;
  if (mode == kConcurrent) record[kCcConcurrent] = ctrlInfo_->maxLds;
  if (excluded != nullptr) {
    const std::uint16_t count = excluded->getCount();
    record[kCcCount] = static_cast<std::uint8_t>(count);
    if (compact) {
      std::memset(record + kCcMap, 0, kCcMapSize);
      for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t id = static_cast<std::uint8_t>(excluded->get(i));
        record[kCcMap + id / 8] |= static_cast<std::uint8_t>(1u << (id % 8));
      }
    } else {
      for (std::uint16_t i = 0; i < count; ++i) storeU16(record + kCcIds + 2 * i, excluded->get(i));
    }
  }
  if (startGiven) storeU32(record + heldOffset(kCcStart, compact), startSeconds);
  if (delay != kNoDelay) storeU32(record + heldOffset(kCcDelay, compact), delay == 0 ? kNoDelay : delay);
  return commitCcSchedule();
}

/*
 * Compares and prints stretches of array space, and builds spans that join an array, set after
 * construction, to the start and length their data object answers.
 */
#include <cinttypes>
#include <cstdio>

#include "model/element/ArraySpaceInfo.h"
#include "model/element/EnclSlotId.h"
#include "model/element/RaidElementData.h"
#include "model/element/Span.h"

EnclSlotId::~EnclSlotId() = default;

ArraySpaceInfo::~ArraySpaceInfo() = default;

// Returns 1 only when start and size both match; a null other gives 0.
int ArraySpaceInfo::equals(const ArraySpaceInfo* other) const {
  return other != nullptr && other->start_ == start_ && other->size_ == size_ ? 1 : 0;
}

std::string ArraySpaceInfo::toString() const {
  char text[128];
  std::string result;
  std::snprintf(text, sizeof text, "Start: 0x%" PRIx64, start_);
  result += text;
  // Shifting by 11 turns 512-byte blocks into whole megabytes, rounding down: 4096 blocks print as
  // 2MB, 2047 as 0MB.
  std::snprintf(text, sizeof text, "(%" PRId64 "MB)", static_cast<std::int64_t>(start_ >> 11));
  result += text;
  std::snprintf(text, sizeof text, "\t Size: 0x%" PRIx64, size_);
  result += text;
  std::snprintf(text, sizeof text, "(%" PRId64 "MB) \n", static_cast<std::int64_t>(size_ >> 11));
  result += text;
  return result;
}

Span::Span(SpanData* data, Controller* controller) : RaidElement(data, controller), spanData_(data) {}

Span::~Span() = default;

// The cast gives null for null data as well as for another data type, so the caller must check the
// result.
RaidElement* Span::create(RaidElementData* data, Controller* controller) {
  auto* spanData = dynamic_cast<SpanData*>(data);
  return spanData != nullptr ? new Span(spanData, controller) : nullptr;
}

int Span::setArray(Array* array) {
  array_ = array;
  return 0;
}

// Answers -1 and leaves *out untouched until setArray has stored a non-null array.
int Span::getArray(Array** out) const {
  if (array_ == nullptr) return -1;
  *out = array_;
  return 0;
}

int Span::getStartBlock(std::uint64_t* out) const {
  return spanData_ != nullptr ? spanData_->getStartBlock(out) : -1;
}

int Span::getNumBlocks(std::uint64_t* out) const {
  return spanData_ != nullptr ? spanData_->getNumBlocks(out) : -1;
}

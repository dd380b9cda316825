#include "data/config/ConfigRecordView.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint16_t fitting(std::size_t available, std::size_t entrySize, std::uint16_t announced) {
  return static_cast<std::uint16_t>(std::min<std::size_t>(announced, available / entrySize));
}

}  // namespace

ConfigRecordView::ConfigRecordView(const QdxConfig* record, std::size_t bufferSize, bool extended)
    : base_(reinterpret_cast<std::uint8_t*>(const_cast<QdxConfig*>(record))),
      record_(record != nullptr && bufferSize >= sizeof(QdxConfig) ? record : nullptr),
      extended_(extended),
      arrayEntrySize_(extended ? kExtendedArraySize : kStandardArraySize) {
  if (record_ == nullptr) return;
  std::size_t offset = sizeof(QdxConfig);
  arrayCount_ = fitting(bufferSize - offset, arrayEntrySize_, record->arrayCount);
  // Later entries start after every announced array, as the firmware lays
  // them out; those that lie past the buffer are not counted.
  const std::size_t vdStart = offset + std::size_t{record->arrayCount} * arrayEntrySize_;
  vdOffset_ = vdStart;
  vdCount_ = vdStart <= bufferSize ? fitting(bufferSize - vdStart, sizeof(QdxLdConfig), record->ldCount) : 0;
  spareOffset_ = vdStart + std::size_t{record->ldCount} * sizeof(QdxLdConfig);
  spareCount_ = spareOffset_ <= bufferSize ? fitting(bufferSize - spareOffset_, sizeof(QdxSpare), record->spareCount) : 0;
}

std::uint8_t* ConfigRecordView::arrayEntry(std::uint16_t index) const {
  return index < arrayCount_ ? base_ + sizeof(QdxConfig) + std::size_t{index} * arrayEntrySize_ : nullptr;
}

std::uint16_t ConfigRecordView::arrayRef(std::uint16_t index) const {
  const std::uint8_t* entry = arrayEntry(index);
  if (entry == nullptr) return 0xFFFF;
  std::uint16_t ref;
  std::memcpy(&ref, entry + (extended_ ? offsetof(QdxArrayExt, arrayRef) : offsetof(QdxArray, arrayRef)), 2);
  return ref;
}

std::uint64_t ConfigRecordView::arraySize(std::uint16_t index) const {
  const std::uint8_t* entry = arrayEntry(index);
  std::uint64_t size = 0;
  if (entry != nullptr) std::memcpy(&size, entry, 8);
  return size;
}

std::uint16_t ConfigRecordView::arrayDriveCount(std::uint16_t index) const {
  const std::uint8_t* entry = arrayEntry(index);
  if (entry == nullptr) return 0;
  std::uint16_t count = entry[8];
  if (extended_) std::memcpy(&count, entry + 8, 2);
  return std::min<std::uint16_t>(count, 32);
}

std::uint8_t* ConfigRecordView::rowAt(std::uint16_t array, std::uint16_t row) const {
  std::uint8_t* entry = arrayEntry(array);
  if (entry == nullptr || row >= arrayDriveCount(array)) return nullptr;
  return entry + 32 + std::size_t{row} * (extended_ ? sizeof(QdxArrayDriveExt) : sizeof(QdxArrayDrive));
}

std::uint16_t ConfigRecordView::driveDeviceId(std::uint16_t array, std::uint16_t row) const {
  const std::uint8_t* at = rowAt(array, row);
  std::uint16_t id = 0xFFFF;
  if (at != nullptr) std::memcpy(&id, at, 2);
  return id;
}

std::uint16_t ConfigRecordView::driveSequence(std::uint16_t array, std::uint16_t row) const {
  const std::uint8_t* at = rowAt(array, row);
  std::uint16_t sequence = 0;
  if (at != nullptr) std::memcpy(&sequence, at + 2, 2);
  return sequence;
}

std::uint8_t ConfigRecordView::driveState(std::uint16_t array, std::uint16_t row) const {
  const std::uint8_t* at = rowAt(array, row);
  return at != nullptr ? at[4] : 0;
}

int ConfigRecordView::findArray(std::uint16_t ref) const {
  for (std::uint16_t i = 0; i < arrayCount_; ++i) {
    if (arrayRef(i) == ref) return i;
  }
  return -1;
}

std::uint16_t ConfigRecordView::unusedArrayRef(std::uint16_t from) const {
  std::uint16_t ref = from;
  while (ref < 0xFFFF && findArray(ref) >= 0) ++ref;
  return ref;
}

QdxLdConfig* ConfigRecordView::vdEntry(std::uint16_t index) const {
  return index < vdCount_ ? reinterpret_cast<QdxLdConfig*>(base_ + vdOffset_ + std::size_t{index} * sizeof(QdxLdConfig))
                          : nullptr;
}

std::uint8_t ConfigRecordView::vdSpanDepth(std::uint16_t index) const {
  const QdxLdConfig* entry = vdEntry(index);
  return entry != nullptr ? std::min<std::uint8_t>(entry->parameters.spanDepth, 8) : 0;
}

QdxSpare* ConfigRecordView::spareEntry(std::uint16_t index) const {
  return index < spareCount_ ? reinterpret_cast<QdxSpare*>(base_ + spareOffset_ + std::size_t{index} * sizeof(QdxSpare))
                             : nullptr;
}

std::uint8_t ConfigRecordView::spareArrayCount(std::uint16_t index) const {
  const QdxSpare* entry = spareEntry(index);
  return entry != nullptr ? std::min<std::uint8_t>(entry->arrayCount, 16) : 0;
}

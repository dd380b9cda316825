// A bounded view of a configuration record: entry counts are clipped to
// what the buffer really holds, drive rows to the 32 of an array entry,
// spans to the 8 of a virtual-drive entry and array references to the 16
// of a spare entry, so no walk leaves the record whatever the firmware
// wrote into its header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qdx/QdxConfig.h"

class ConfigRecordView {
 public:
  static constexpr std::uint16_t kStandardArraySize = sizeof(QdxArray);
  static constexpr std::uint16_t kExtendedArraySize = sizeof(QdxArrayExt);

  // bufferSize: bytes actually held at record; extended selects the
  // 544-byte array entries.
  ConfigRecordView(const QdxConfig* record, std::size_t bufferSize, bool extended);

  bool isValid() const { return record_ != nullptr; }
  bool isExtended() const { return extended_; }
  std::uint16_t arrayCount() const { return arrayCount_; }
  std::uint16_t vdCount() const { return vdCount_; }
  std::uint16_t spareCount() const { return spareCount_; }

  std::uint8_t* arrayEntry(std::uint16_t index) const;
  std::uint16_t arrayRef(std::uint16_t index) const;
  std::uint64_t arraySize(std::uint16_t index) const;
  std::uint16_t arrayDriveCount(std::uint16_t index) const;
  // Device id, sequence number and state of a drive row.
  std::uint16_t driveDeviceId(std::uint16_t array, std::uint16_t row) const;
  std::uint16_t driveSequence(std::uint16_t array, std::uint16_t row) const;
  std::uint8_t driveState(std::uint16_t array, std::uint16_t row) const;
  // The first array entry with this reference; -1 when none.
  [[nodiscard]] int findArray(std::uint16_t ref) const;
  // The lowest array reference from `from` on that no array entry uses: a
  // new array takes it, since references need not be dense once a drive
  // group has gone.
  std::uint16_t unusedArrayRef(std::uint16_t from = 0) const;

  QdxLdConfig* vdEntry(std::uint16_t index) const;
  std::uint8_t vdSpanDepth(std::uint16_t index) const;
  QdxSpare* spareEntry(std::uint16_t index) const;
  std::uint8_t spareArrayCount(std::uint16_t index) const;

 private:
  std::uint8_t* rowAt(std::uint16_t array, std::uint16_t row) const;

  std::uint8_t* base_;
  const QdxConfig* record_;
  bool extended_;
  std::uint16_t arrayEntrySize_;
  std::uint16_t arrayCount_ = 0;
  std::uint16_t vdCount_ = 0;
  std::uint16_t spareCount_ = 0;
  std::size_t vdOffset_ = 0;
  std::size_t spareOffset_ = 0;
};

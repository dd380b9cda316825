// Bases of the RAID model's array elements: the array data interface and
// the array id. ArrayDataQdx and ArrayIdQdx implement them for Qdx
// firmware.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElementData.h"
#include "model/element/RaidElementId.h"

class ArrayData : public RaidElementData {
 public:
  ArrayData(Controller* controller, RaidElementId* id);
  ~ArrayData() override;

  // Size of the array in blocks.
  [[nodiscard]] virtual int getSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getArrayRef(std::uint16_t* out) = 0;
  // How many virtual drives one array may carry, asked of the adapter.
  [[nodiscard]] virtual int getMaxVdPerArray(std::uint8_t* out) = 0;
  // 1 when the configuration holds no record of the array.
  [[nodiscard]] virtual int isMissing(std::uint8_t* out) = 0;
  // Writes the new size into the array's record and sends the record.
  [[nodiscard]] virtual int setSize(std::uint64_t size) = 0;
};

class ArrayId : public RaidElementId {
 public:
  ArrayId() = default;
  ~ArrayId() override;
};

// The data interface of an array: the array record of the configuration
// read by the configuration manager, and the array's id.
#pragma once

#include <cstdint>

#include "RaidElementData.h"
#include "RaidElementId.h"

class ArrayData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~ArrayData() override;

  // Per-drive size of the array in blocks.
  virtual int getSize(std::uint64_t* out) = 0;
  virtual int getArrayRef(std::uint16_t* out) = 0;
  // The largest number of virtual drives one array may carry.
  virtual int getMaxVdPerArray(std::uint8_t* out) = 0;
  // 1 when the configuration holds no record for the array.
  virtual int isMissing(std::uint8_t* out) = 0;
  // Writes the array's per-drive size to the controller.
  virtual int setSize(std::uint64_t size) = 0;
};

class ArrayId : public RaidElementId {
 public:
  ~ArrayId() override;
};

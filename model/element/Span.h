// A span of a virtual drive: the part of the drive that lies on one array.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElement.h"

class Array;
class SpanData;

class Span : public RaidElement {
 public:
  Span(SpanData* data, Controller* controller);
  ~Span() override;

  // Element creator of kind 6: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  std::string toString() override { return std::string(); }

  int setArray(Array* array);
  // -1 when no array is set.
  [[nodiscard]] int getArray(Array** out) const;
  // First block of the span within its array, and its length in blocks;
  // -1 without a data object, else the data object's status.
  [[nodiscard]] int getStartBlock(std::uint64_t* out) const;
  [[nodiscard]] int getNumBlocks(std::uint64_t* out) const;

 private:
  SpanData* spanData_;
  Array* array_ = nullptr;
};

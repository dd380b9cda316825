// Span and hot-spare data over entries of a configuration record; the
// record is owned elsewhere and outlives the data objects.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElementData.h"

// The classes hold pointers only, so users of this header need not include the record layouts.
struct QdxSpan;
struct QdxSpare;

class SpanDataQdx : public SpanData {
 public:
  explicit SpanDataQdx(Controller* controller) : SpanData(controller, nullptr) {}
  // Keeps the pointer, not a copy: later changes to the entry show in the next getter call, and
  // null makes the getters return -1 again.
  void setSpanRecord(const QdxSpan* record) { record_ = record; }
  std::string toString() override { return std::string(); }
  [[nodiscard]] int getStartBlock(std::uint64_t* out) override;
  [[nodiscard]] int getNumBlocks(std::uint64_t* out) override;

 private:
  const QdxSpan* record_ = nullptr;
};

class SpareDataQdx : public SpareData {
 public:
  explicit SpareDataQdx(Controller* controller) : SpareData(controller, nullptr) {}
  void setSpareRecord(const QdxSpare* record) { record_ = record; }
  // The entry itself, or null while none is set, so a caller tests it before use.
  const QdxSpare* getSpareRecord() const { return record_; }
  std::string toString() override { return std::string(); }
  [[nodiscard]] int hasEnclosureAffinity(std::uint8_t* out) override;
  [[nodiscard]] int isRevertible(std::uint8_t* out) override;

 private:
  const QdxSpare* record_ = nullptr;
};

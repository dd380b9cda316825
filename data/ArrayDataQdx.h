// The array data object of Qdx firmware: reads and changes one array's
// record inside the configuration the configuration manager read (the
// record is not owned), and the array id by its array reference.
#pragma once

#include <cstdint>
#include <string>

#include "data/ArrayData.h"

struct QdxArray;
struct QdxArrayExt;

class ArrayIdQdx : public ArrayId {
 public:
  explicit ArrayIdQdx(std::uint16_t arrayRef) : arrayRef_(arrayRef) {}
  // An empty text.
  std::string toString() const override;
  std::uint16_t getArrayRef() const { return arrayRef_; }

 private:
  std::uint16_t arrayRef_;
};

class ArrayDataQdx : public ArrayData {
 public:
  // Takes over the id; the record pointers start null.
  ArrayDataQdx(Controller* controller, ArrayIdQdx* id);

  // The 288-byte record of the standard configuration, or the 544-byte
  // record of the extended configuration; both point into the
  // configuration buffer and stay valid only while it is held. The
  // operations read only the standard record.
  void setStandardRecord(QdxArray* record) { standard_ = record; }
  void setExtendedRecord(QdxArrayExt* record) { extended_ = record; }

  // "Span Reference: 0x%.2x\n" with the array reference.
  std::string toString() override;
  [[nodiscard]] int getSize(std::uint64_t* out) override;
  [[nodiscard]] int getArrayRef(std::uint16_t* out) override;
  [[nodiscard]] int getMaxVdPerArray(std::uint8_t* out) override;
  [[nodiscard]] int isMissing(std::uint8_t* out) override;
  [[nodiscard]] int setSize(std::uint64_t size) override;

 private:
  QdxArray* standard_ = nullptr;
  QdxArrayExt* extended_ = nullptr;
  ArrayIdQdx* arrayId_;
  Controller* arrayController_;
};

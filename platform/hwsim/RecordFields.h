// Names of the fields of the firmware records, so that a fixture can set
// a record field by name ("rebuildRate": 30) instead of by offset.
#ifndef HWSIM_RECORD_FIELDS_H
#define HWSIM_RECORD_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

struct RecordField {
  const char *name;
  size_t offset;
  size_t elemSize;   // 1, 2, 4, 8; for texts 1
  size_t count;      // elements (texts: bytes)
  bool text;
};

// Field table of a record kind ("properties", "ctrlInfo", "ldProperties" ...);
// null when the kind has no table.
const std::vector<RecordField> *recordFields(const std::string &kind);

// Writes the named fields of `fields` into rec; false with *error for an
// unknown name or a value that does not fit.
[[nodiscard]] bool applyRecordFields(const std::string &kind, const nlohmann::json &fields, uint8_t *rec,
                                     size_t size, std::string *error);

// The fields of a record as JSON (for the show command).
nlohmann::json recordFieldsToJson(const std::string &kind, const uint8_t *rec, size_t size);

}  // namespace hwsim

#endif

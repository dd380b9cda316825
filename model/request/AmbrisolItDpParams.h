// A ready-made library command record for the IR or IT library, carried
// unchanged by that library's provider.
#pragma once

#include "model/request/DpParams.h"

struct AB_LIB_CMD_PARAM_S;

class AmbrisolItDpParams : public DpParams {
 public:
  // The caller keeps the record and its data buffer.
  explicit AmbrisolItDpParams(AB_LIB_CMD_PARAM_S* record) : DpParams(nullptr), record_(record) {}
  std::uint16_t getType() const override { return kDpTypeLibRecord; }
  AB_LIB_CMD_PARAM_S* getRecord() const { return record_; }

 private:
  AB_LIB_CMD_PARAM_S* record_;
};

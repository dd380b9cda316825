// The drive data quendixkl has beyond quendix: the not-configurable mark,
// the vendor and connector texts of the JBOD list, and the command that
// makes an unconfigured drive a JBOD drive (an emulated physical drive).
#include <cstring>

#include "data/drive/PdDataQdx.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint32_t kOpMakeJbod = 0x04070200;
constexpr std::uint8_t kNotConfigurable = 0x80;  // information byte 409

}  // namespace

int PdDataQdx::isNotConfigurable(std::uint8_t* out) {
  if (int status = fetchPdInfo()) return status;
  if (out != nullptr) *out = (info_->properties2 & kNotConfigurable) != 0 ? 1 : 0;
  return 0;
}

int PdDataQdx::getVendorId(std::string* out) {
  if (int status = fetchPdInfo()) return status;
  if (out == nullptr) return -1;
  // The vendor of the standard inquiry data (record bytes 12-19).
  char vendor[9] = {};
  std::memcpy(vendor, info_->inquiryData + 8, 8);
  *out = vendor;
  return 0;
}

int PdDataQdx::getPortText(std::string* out) {
  if (int status = fetchPdInfo()) return status;
  if (out == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (int status = getAdapter(&adapter)) return status;
  return connectorNameRule(adapter, out);
}

int PdDataQdx::makeJbod() {
  if (int status = fetchPdInfo()) return status;
  std::uint32_t reference = 0;
  std::memcpy(&reference, info_, sizeof reference);  // device id and sequence number
  DcmdQdxDpParams request(kOpMakeJbod, reference, 0, 0, nullptr, 0);
  return controller_ != nullptr ? controller_->execute(&request) : -1;
}

/*
 * Answers queries about one array and sends its changed size to the controller. Size and reference
 * come from the standard record, the text from the id, and the virtual-drive limit from the
 * adapter. A status of -1 can mean an absent pointer; adapter and controller statuses pass through
 * unchanged.
 */
#include "data/ArrayDataQdx.h"

#include <cstdio>

#include "data/AdapterDataQdx.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxConfig.h"

std::string ArrayIdQdx::toString() const { return std::string(); }

ArrayDataQdx::ArrayDataQdx(Controller* controller, ArrayIdQdx* id)
    : ArrayData(controller, id), arrayId_(id), arrayController_(controller) {}

std::string ArrayDataQdx::toString() {
  char text[32];
  // The precision is a minimum of two digits, so 5 prints as 0x05 and 0x1A3 as 0x1a3.
  std::snprintf(text, sizeof text, "Span Reference: 0x%.2x\n", arrayId_ != nullptr ? arrayId_->getArrayRef() : 0u);
  return text;
}

int ArrayDataQdx::getSize(std::uint64_t* out) {
  if (standard_ == nullptr || out == nullptr) return -1;
  *out = standard_->size;
  return 0;
}

int ArrayDataQdx::getArrayRef(std::uint16_t* out) {
  if (standard_ == nullptr || out == nullptr) return -1;
  *out = standard_->arrayRef;
  return 0;
}

// Asked of the controller's adapter, which the RAID model gives.
int ArrayDataQdx::getMaxVdPerArray(std::uint8_t* out) {
  const AdapterDataModelLinks& links = getAdapterDataModelLinks();
  AdapterData* adapter = nullptr;
  // A failing link's own status is replaced by -1.
  if (links.getAdapterData == nullptr || links.getAdapterData(arrayController_, &adapter) != 0 ||
      adapter == nullptr)
    return -1;
  return adapter->getMaxVdsPerArray(out);
}

int ArrayDataQdx::isMissing(std::uint8_t* out) {
  // A null record is an answer here, not a failure as in getSize.
  if (out == nullptr) return -1;
  *out = standard_ == nullptr ? 1 : 0;
  return 0;
}

// The record keeps the new size whatever the controller answers.
int ArrayDataQdx::setSize(std::uint64_t size) {
  if (standard_ == nullptr) return -1;
  standard_->size = size;
  if (arrayController_ == nullptr) return -1;
  DcmdQdxDpParams request(0x04060000, 0, 0, 0, standard_, sizeof(QdxArray));
  return arrayController_->execute(&request);
}

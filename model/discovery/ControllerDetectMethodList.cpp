/*
 * Detection asks the registered methods one after another and takes the first code that is not
 * kCtrlTypeNone. Lists come into being on first registration and are handed to one container,
 * which deletes them when the process ends.
 */
#include "model/discovery/ControllerDetectMethodList.h"

void ControllerDetectMethodList::add(const ControllerDetectMethod& method) {
  if (count_ < kCapacity) methods_[count_++] = method;
}

unsigned short ControllerDetectMethodList::detect(CddpData* data) const {
  // Registration order decides: methods answering 255, 7 and 12 give 7, and the third is not
  // called.
  for (std::uint8_t i = 0; i < count_; ++i) {
    const unsigned short code = methods_[i](data);
    if (code != kCtrlTypeNone) return code;
  }
  return kCtrlTypeNone;
}

void ControllerDetectMethodList::registerIn(ControllerDetectMethodList** slot,
                                            const ControllerDetectMethod& method) {
  if (*slot == nullptr) {
    *slot = new ControllerDetectMethodList();
    if (*slot == nullptr) return;
    // Reached only while the slot is null, so a list enters the container once and is deleted
    // once.
    ControllerDetectMethodListContainer::getInstance()->add(*slot);
  }
  (*slot)->add(method);
}

ControllerDetectMethodListContainer* ControllerDetectMethodListContainer::getInstance() {
  static ControllerDetectMethodListContainer instance;
  return &instance;
}

ControllerDetectMethodListContainer::ControllerDetectMethodListContainer()
    : lists_(new ArrayList<ControllerDetectMethodList*>(4)) {}

ControllerDetectMethodListContainer::~ControllerDetectMethodListContainer() {
  if (lists_ == nullptr) return;
  for (std::uint16_t i = 0; i < lists_->getCount(); ++i) delete lists_->get(i);
  delete lists_;
}

void ControllerDetectMethodListContainer::add(ControllerDetectMethodList* list) {
  if (lists_ != nullptr) lists_->add(list);
}

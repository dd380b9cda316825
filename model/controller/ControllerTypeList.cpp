#include "model/controller/ControllerTypeList.h"

ControllerTypeList::ControllerTypeList(std::uint16_t capacity)
    : capacity_(capacity), codes_(capacity > 0 ? new std::uint16_t[capacity] : nullptr) {
  if (codes_ == nullptr) capacity_ = 0;
}

ControllerTypeList::~ControllerTypeList() { delete[] codes_; }

void ControllerTypeList::add(std::uint16_t code) {
  if (count_ < capacity_) codes_[count_++] = code;
}

std::uint16_t ControllerTypeList::get(std::uint16_t index) const {
  return index < count_ ? codes_[index] : kNoCode;
}

// The type codes of the class layers a controller is built from, in the
// order their constructors ran.
#pragma once

#include <cstdint>

class ControllerTypeList {
 public:
  static constexpr std::uint16_t kNoCode = 255;

  explicit ControllerTypeList(std::uint16_t capacity);
  virtual ~ControllerTypeList();
  ControllerTypeList(const ControllerTypeList&) = delete;
  ControllerTypeList& operator=(const ControllerTypeList&) = delete;

  // Appends while there is room; a full list stays unchanged.
  void add(std::uint16_t code);
  std::uint16_t getCount() const { return count_; }
  // The code at index, or kNoCode at or past the count.
  std::uint16_t get(std::uint16_t index) const;

 private:
  std::uint16_t capacity_;
  std::uint16_t count_ = 0;
  std::uint16_t* codes_;
};

// A discovered controller's identity: the number it is addressed by (/cN),
// which library lists it, and the id that library gave it.
#pragma once

#include <cstdint>

// Which library lists a controller (the id's type byte).
enum ControllerIdType : std::uint8_t {
  kIdTypeRaidLibrary = 0,   // libambrisol
  kIdTypeSecondKind = 1,    // a RAID-library kind without a back end
  kIdTypeItLibrary = 15,
  kIdTypeIrLibrary = 16,
  kIdTypeAnyRaid = 0xFF,    // "the RAID library, whatever the kind"
};

class ControllerId {
 public:
  // Until the controller-processor manager numbers the controllers.
  static constexpr std::uint32_t kUnnumbered = 255;

  explicit ControllerId(std::uint32_t index);
  virtual ~ControllerId();
  ControllerId(const ControllerId&) = delete;
  ControllerId& operator=(const ControllerId&) = delete;

  std::uint32_t getIndex() const { return index_; }
  void setIndex(std::uint32_t index) { index_ = index; }
  std::uint8_t getType() const { return type_; }
  void setType(std::uint8_t type) { type_ = type; }
  // Not 0: its library lists the controller but could not read it at
  // discovery (the library's status). It keeps its number, so that no other
  // controller takes it, and every command on it fails with that status.
  int getReadStatus() const { return readStatus_; }
  void setReadStatus(int status) { readStatus_ = status; }

 private:
  std::uint32_t index_;
  std::uint8_t type_ = kIdTypeRaidLibrary;
  int readStatus_ = 0;
};

// A controller of libambrisol; libCtrlId goes into every command record sent
// for it.
class AbCtrlId : public ControllerId {
 public:
  AbCtrlId(std::uint32_t libCtrlId, std::uint32_t index);
  std::uint32_t getLibCtrlId() const { return libCtrlId_; }

 private:
  std::uint32_t libCtrlId_;
};

// An adapter of the IR or IT library, with the PCI location discovery read.
class AbItCtrlId : public ControllerId {
 public:
  AbItCtrlId(std::uint32_t libCtrlId, std::uint32_t pciBus, std::uint8_t pciDevice,
             std::uint8_t pciFunction, std::uint32_t answered, std::uint32_t index);
  std::uint32_t getLibCtrlId() const { return libCtrlId_; }
  std::uint32_t getPciBus() const { return pciBus_; }
  std::uint8_t getPciDevice() const { return pciDevice_; }
  std::uint8_t getPciFunction() const { return pciFunction_; }
  std::uint32_t getAnswered() const { return answered_; }

 private:
  std::uint32_t libCtrlId_;
  std::uint32_t pciBus_;
  std::uint8_t pciDevice_;
  std::uint8_t pciFunction_;
  std::uint32_t answered_;
};

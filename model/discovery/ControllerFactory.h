// Builds a controller object by class type code from registered creators.
#pragma once

#include <cstdint>

#include "cli/services/CBFunctor.h"

class Controller;
class ControllerId;

using ControllerCreator = CBFunctor1wRet<ControllerId*, Controller*>;

class ControllerFactory {
 public:
  static constexpr std::uint16_t kSlotCount = 32;

  static ControllerFactory* getInstance();
  virtual ~ControllerFactory() = default;
  ControllerFactory(const ControllerFactory&) = delete;
  ControllerFactory& operator=(const ControllerFactory&) = delete;

  // Overwrites the slot of the type; types outside the table are ignored.
  void registerCreator(std::uint16_t type, const ControllerCreator& creator);
  // The creator's controller for id, or null for an empty slot.
  Controller* create(std::uint16_t type, ControllerId* id);

 private:
  ControllerFactory() = default;
  ControllerCreator creators_[kSlotCount];
};

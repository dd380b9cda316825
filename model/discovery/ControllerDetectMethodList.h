// Per-class lists of detect methods: each controller class keeps the detect
// methods of the subclasses registered under it, and the chain of lists
// chooses the class of a detected controller.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "model/controller/Controller.h"

class ControllerDetectMethodList {
 public:
  static constexpr std::uint8_t kCapacity = 32;

  ControllerDetectMethodList() = default;

  // Appends while fewer than 32 are registered; later ones are ignored.
  void add(const ControllerDetectMethod& method);
  std::uint8_t getCount() const { return count_; }
  // The first result other than 255 of the methods in registration order;
  // 255 when all give 255 or none is registered.
  unsigned short detect(CddpData* data) const;

  // Registers method in the list *slot points to, creating the list (and
  // handing it to the container) on first use.
  static void registerIn(ControllerDetectMethodList** slot, const ControllerDetectMethod& method);

 private:
  std::uint8_t count_ = 0;
  ControllerDetectMethod methods_[kCapacity];
};

// Owns every detect-method list of the process; frees them at exit.
class ControllerDetectMethodListContainer {
 public:
  static ControllerDetectMethodListContainer* getInstance();
  virtual ~ControllerDetectMethodListContainer();
  ControllerDetectMethodListContainer(const ControllerDetectMethodListContainer&) = delete;
  ControllerDetectMethodListContainer& operator=(const ControllerDetectMethodListContainer&) = delete;

  void add(ControllerDetectMethodList* list);

 private:
  ControllerDetectMethodListContainer();
  ArrayList<ControllerDetectMethodList*>* lists_;
};

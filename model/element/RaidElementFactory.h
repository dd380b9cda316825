// The process-wide registry of element creators by element kind. The
// configuration reader builds a data object (with its id) and asks the
// factory for the element of the matching kind; the element then owns the
// data object.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/services/CBFunctor.h"

class Controller;
class RaidElement;
class RaidElementData;

// Called with a data object and its controller; a new element or null.
using RaidElementCreator = CBFunctor2wRet<RaidElementData*, Controller*, RaidElement*>;

enum RaidElementKind : std::uint8_t {
  kElementAdapter = 0,
  kElementPhysicalDrive = 1,
  kElementVirtualDrive = 2,
  kElementArray = 3,
  kElementDiskGroup = 4,
  kElementSpare = 5,
  kElementSpan = 6,
};

class RaidElementFactory {
 public:
  static constexpr std::uint32_t kKindCount = 16;

  // The one instance, created on first use, destroyed at exit.
  static RaidElementFactory* getInstance();

  virtual ~RaidElementFactory();
  RaidElementFactory(const RaidElementFactory&) = delete;
  RaidElementFactory& operator=(const RaidElementFactory&) = delete;

  // Appends a copy of the creator to the kind's list. 0, or -1 when the
  // kind is outside the table or the list cannot grow.
  [[nodiscard]] virtual int registerCreator(std::uint32_t kind, RaidElementCreator creator);
  // The first non-null element of the kind's creators, asked in
  // registration order; null when none gives one or the kind has none.
  virtual RaidElement* create(std::uint32_t kind, RaidElementData* data, Controller* controller);

 private:
  RaidElementFactory();
  ArrayList<RaidElementCreator>* creators_[kKindCount];
};

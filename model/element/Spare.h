// A hot spare of a configuration snapshot: global, or dedicated to the
// arrays of its list; possibly revertible or with enclosure affinity.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"

class Array;
class PhysicalDevice;
class SpareData;

namespace json {
class Object;
}

class Spare : public RaidElement {
 public:
  Spare(SpareData* data, Controller* controller);
  // Frees the array list (not the arrays).
  ~Spare() override;

  // The most arrays one dedicated spare serves: the room of the spare
  // record the controller takes.
  static constexpr std::uint16_t kMaxDedicatedArrays = 16;

  // Element creator of kind 5: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  // The older-style "Hotspare Information: \n" text.
  std::string toString() override;
  // Adds "Type", "Enclosure Affinity", "Revertible" and, for a dedicated
  // spare, "Dedicated Array(s)"; always 0.
  int showSpareInfo(json::Object& out);

  int setPhysicalDevice(PhysicalDevice* drive);
  [[nodiscard]] int getPhysicalDevice(PhysicalDevice** out) const;
  [[nodiscard]] int addArray(Array* array);
  // Takes the array out of the list (its first occurrence).
  void removeArray(Array* array);
  // -1 for a global spare.
  [[nodiscard]] int getArrays(ArrayList<Array*>** out) const;
  [[nodiscard]] int hasEnclosureAffinity(std::uint8_t* out);
  [[nodiscard]] int isRevertible(std::uint8_t* out);

 private:
  // The dedicated arrays' references, ", " between entries.
  std::string arrayRefText();

  SpareData* spareData_;
  PhysicalDevice* drive_ = nullptr;
  ArrayList<Array*>* arrays_ = nullptr;
};

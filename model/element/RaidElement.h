// The root of the RAID model's elements (adapter, drives, virtual drives,
// arrays, drive groups, spares, spans). An element is a facade over one data
// object, which it owns, and the controller it belongs to, which it does not.
#pragma once

#include <string>

class Controller;
class RaidElementData;
class RaidElementId;

class RaidElement {
 public:
  RaidElement(RaidElementData* data, Controller* controller);
  // Destroys the data object (and with it the element's id).
  virtual ~RaidElement();
  RaidElement(const RaidElement&) = delete;
  RaidElement& operator=(const RaidElement&) = delete;

  // A new text describing the element.
  virtual std::string toString() = 0;

  // The id held by the data object; null when it has none.
  RaidElementId* getId() const;
  Controller* getController() const { return controller_; }
  RaidElementData* getData() const { return data_; }

 protected:
  Controller* controller_;
  RaidElementData* data_;
};

// A door lock of an enclosure. The enclosures discover none, so no door
// object is made; the class answers its commands should one be made.
#ifndef OMBRIX_MODEL_CONTROLLER_DOOR_H
#define OMBRIX_MODEL_CONTROLLER_DOOR_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class Door : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  Door(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~Door() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  Door() = default;
  void showCommand(std::stringstream& words);
  void lockCommand(std::stringstream& words, bool lock);
  std::string lockText() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};
};

#endif

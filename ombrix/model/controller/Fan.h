// A fan of an enclosure: status, speed step, revolutions and identify.
#ifndef OMBRIX_MODEL_CONTROLLER_FAN_H
#define OMBRIX_MODEL_CONTROLLER_FAN_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class Fan : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  Fan(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~Fan() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  Fan() = default;
  void showCommand(std::stringstream& words);
  void setCommand(std::stringstream& words);
  void setSpeed(int speed);
  std::string statusText() const;
  std::string stepText() const;
  // The revolutions as their column: padded to 8, never cut.
  std::string rpmText() const;
  std::string identifyText() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};
};

#endif

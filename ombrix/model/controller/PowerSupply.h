// A power supply of an enclosure: status, state, voltage and current and
// identify (SES enclosures).
#ifndef OMBRIX_MODEL_CONTROLLER_POWER_SUPPLY_H
#define OMBRIX_MODEL_CONTROLLER_POWER_SUPPLY_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class PowerSupply : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  PowerSupply(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~PowerSupply() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  PowerSupply() = default;
  void showCommand(std::stringstream& words);
  void setCommand(std::stringstream& words);
  std::string identifyText() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};
};

#endif

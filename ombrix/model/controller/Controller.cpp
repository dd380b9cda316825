#include "ombrix/model/controller/Controller.h"

#include <cstdint>

#include "ombrix/model/unit/ObjectTable.h"

Controller::Controller(const std::string& name, int number) : name(name), number(number) {}

Controller::~Controller() {
  delete bbu;
  deleteTable(units);
  deleteTable(ports);
  deleteTable(phys);
}

LogicalDisk* Controller::getUnit(const std::string& name) const {
  return findInTable(units, name, 6);
}
Port* Controller::getPort(const std::string& name) const { return findInTable(ports, name, 9); }
Phy* Controller::getPhy(const std::string& name) const { return findInTable(phys, name, 136); }
Enclosure* Controller::getEnclosure(const std::string& name) const {
  return findInTable(enclosures, name, 112);
}

int Controller::power(int base, int exponent) {
  // Wraps like the 32-bit multiplication it stands for, without overflow.
  uint32_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
  return static_cast<int32_t>(result);
}

#include "ombrix/model/controller/Enclosure.h"

#include "ombrix/model/unit/ObjectTable.h"

Enclosure::Enclosure(const std::string& name, int number) : name(name), number(number) {}

Enclosure::~Enclosure() {
  deleteTable(fans);
  deleteTable(slots);
  deleteTable(doors);
  deleteTable(alarms);
  deleteTable(tempSensors);
  deleteTable(powerSupplies);
}

Slot* Enclosure::getSlot(const std::string& name) const { return findInTable(slots, name, 113); }
Fan* Enclosure::getFan(const std::string& name) const { return findInTable(fans, name, 114); }
TempSensor* Enclosure::getTempSensor(const std::string& name) const {
  return findInTable(tempSensors, name, 127);
}
PowerSupply* Enclosure::getPowerSupply(const std::string& name) const {
  return findInTable(powerSupplies, name, 129);
}
Alarm* Enclosure::getAlarm(const std::string& name) const { return findInTable(alarms, name, 111); }
Door* Enclosure::getDoor(const std::string& name) const { return findInTable(doors, name, 111); }

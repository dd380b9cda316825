// An enclosure behind a controller with its element tables. EnclosureDunro
// is the /eN enclosure of a generation 6 or 7 controller.
#ifndef OMBRIX_MODEL_CONTROLLER_ENCLOSURE_H
#define OMBRIX_MODEL_CONTROLLER_ENCLOSURE_H

#include <map>
#include <string>

#include "ombrix/model/controller/EnclosureElements.h"
#include "ombrix/model/unit/Object.h"

class Enclosure : public Object {
 public:
  ~Enclosure() override;

  // Element lookups by the name as written in the path ("slot3"); a name
  // not in the table raises CLI error 113 (slot), 114 (fan), 127
  // (temperature sensor), 129 (power supply) or 111 (alarm, door).
  Slot* getSlot(const std::string& name) const;
  Fan* getFan(const std::string& name) const;
  TempSensor* getTempSensor(const std::string& name) const;
  PowerSupply* getPowerSupply(const std::string& name) const;
  Alarm* getAlarm(const std::string& name) const;
  Door* getDoor(const std::string& name) const;

  // Rows of the shell's enclosure listing, the header with the first.
  virtual void printSummary(bool withHeader) = 0;
  virtual void printSummaryWithoutAlarms(bool withHeader) = 0;

 protected:
  Enclosure(const std::string& name, int number);

  std::string name;
  int number;
  // Element objects by name ("fan0", "slot3" ...); owned.
  std::map<std::string, Fan*> fans;
  std::map<std::string, Slot*> slots;
  std::map<std::string, Door*> doors;
  std::map<std::string, Alarm*> alarms;
  std::map<std::string, TempSensor*> tempSensors;
  std::map<std::string, PowerSupply*> powerSupplies;
};

class EnclosureDunro : public Enclosure {
 protected:
  using Enclosure::Enclosure;
};

#endif

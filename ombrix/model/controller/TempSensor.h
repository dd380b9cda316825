// A temperature sensor of an enclosure: status, temperature and identify.
#ifndef OMBRIX_MODEL_CONTROLLER_TEMP_SENSOR_H
#define OMBRIX_MODEL_CONTROLLER_TEMP_SENSOR_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class TempSensor : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  TempSensor(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~TempSensor() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  TempSensor() = default;
  void showCommand(std::stringstream& words);
  void setCommand(std::stringstream& words);
  std::string statusText() const;
  std::string temperatureText(const std::string& status) const;
  std::string identifyText() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};
};

#endif

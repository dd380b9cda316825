// A drive slot of an enclosure: its status, the port of its drive and its
// identify indicator.
#ifndef OMBRIX_MODEL_CONTROLLER_SLOT_H
#define OMBRIX_MODEL_CONTROLLER_SLOT_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class Slot : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  Slot(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~Slot() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;
  // "NO-DEVICE", "OK", "EMPTY", "OCCUPIED", "Unknown", or "-" when the
  // flags cannot be read.
  std::string getStatusText() const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  Slot() = default;
  void showCommand(std::stringstream& words);
  void setCommand(std::stringstream& words);
  void setIdentify(const std::string& value);
  std::string portText() const;
  std::string identifyText() const;
  // The full path on an SES enclosure of a generation above 7, else path.
  std::string statusPrefix() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};
};

#endif

// A PHY /cN/phyM of a controller (the newer generations' own physical
// links): its row of the PHY table and its link speed limit.
#ifndef OMBRIX_MODEL_CONTROLLER_PHY_H
#define OMBRIX_MODEL_CONTROLLER_PHY_H

#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/Object.h"

class Controller;

class Phy : public Object {
 public:
  // name: "phy" + number; address: the PHY address.
  Phy(Controller* owner, const std::string& name, int number, CmlAddress address);

  // show [all], set link=auto|1.5|3.0|6.0, help.
  int processCommand(std::stringstream& rest) override;

  // The PHY's table row, preceded by the table header unless noHeader is 1.
  void printRow(int noHeader);

  std::string getLinkControlText();
  std::string getLinkEnabledText();
  std::string getLinkSupportedText();
  std::string getDeviceTypeText();
  // "/cN/pM" of the port attached through the PHY; "-" when it cannot be read.
  std::string getDevicePortText();

  const std::string& getName() const { return name; }

 private:
  void show(std::stringstream& words);
  void set(std::stringstream& words);
  void setLinkSpeed(const std::string& value);
  std::string sasAddressText();
  // "The <value> of /cN/phyM": what a failed read names.
  std::string valueOf(const char* value) const;

  Controller* owner;
  std::string name;
  CmlAddress address;
  std::string path;
};

#endif

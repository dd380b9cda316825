// The four "compare" commands of an IR or IT adapter: the running firmware
// version, the BIOS version, the firmware image's product id and the PCI
// subsystem ids against a value given on the command line.
#pragma once

#include <cstdint>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITtestCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

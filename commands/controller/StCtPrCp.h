// The controller settings command of RAID controllers (CPID 27): "/cx set"
// with property=value options. Settings of the controller properties
// record are gathered in the adapter's kept copy and written with one
// command after the last option.
#pragma once

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class StCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  static ArrayList<unsigned short>* getCpidList() { return getRegistrationIds(); }

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

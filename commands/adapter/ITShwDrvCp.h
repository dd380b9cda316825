// "/cx[/ex]/sx show" and "/cx[/ex]/sx show all" on an IR or IT adapter: the
// drive table, or the detailed report of each selected drive.
#pragma once

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITShwDrvCp : public RVCliRootCp {
 public:
  ITShwDrvCp();
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

// The power-saving processor of CPID 53. No command line carries that id:
// "show ds" and "set ds" run through the controller show and settings
// commands, so the processor only answers that nothing was to be done.
#pragma once

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class CtrlDSPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

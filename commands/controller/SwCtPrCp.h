// The controller show command of RAID controllers (CPID 12): "/cx show"
// alone builds the controller summary, "/cx show <property> ..." one or
// more property rows.
#pragma once

#include <cstdint>

#include "ArrayList.h"
#include "RVCliRootCp.h"
#include "controller/CtrlCommand.h"

class CmdObject;

class SwCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  static ArrayList<unsigned short>* getCpidList() { return getRegistrationIds(); }

  int process(CpController* controller, ParsedObject* command) override;

  // The controller summary of "/cx show" without a property keyword, run
  // after the frame's reads (controller information, adapter, OEM value)
  // with the run's context; prints the report and answers the command's
  // status. Defined in SwCtPrCpSummary.cpp.
  int buildSummary(CtrlCommand& run);
};

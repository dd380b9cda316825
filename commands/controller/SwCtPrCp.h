// The controller show command of RAID controllers (CPID 12): "/cx show"
// alone builds the controller summary, "/cx show <property> ..." one or
// more property rows.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/controller/CtrlCommand.h"

class CmdObject;
class RaidManager;

class SwCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  static ArrayList<unsigned short>* getCpidList() { return getRegistrationIds(); }

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The controller summary of "/cx show" without a property keyword, run
  // after the frame's reads (controller information, adapter, OEM value)
  // with the run's context; prints the report and answers the command's
  // status. Defined in SwCtPrCpSummary.cpp.
  [[nodiscard]] int buildSummary(CtrlCommand& run);

  // Summary sections of their own: "Missing Drives Count" and "Missing
  // Drives" for every drive row of the configuration that names no drive;
  // the battery or cache-protection module's row (no module is no failure).
  // Each answers its section's status.
  [[nodiscard]] int addMissingDrives(RaidManager* manager, json::Object& response);
  [[nodiscard]] int addBatterySummary(CpController* controller, json::Object& response);
};

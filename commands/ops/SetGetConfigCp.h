// "/cx get config file=<name>" saves the controller's configuration (drive
// groups, virtual drives, spares and controller properties) into the
// saved-configuration file of the configuration data; "/cx set config
// file=<name>" applies such a file to the controller.
#pragma once

#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class CmdObject;
class RaidManager;

class SetGetConfigCp : public RVCliRootCp {
 public:
  SetGetConfigCp();

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  [[nodiscard]] int saveConfig(CpController* controller, CmdObject* command, std::string* message);
  [[nodiscard]] int restoreConfig(CpController* controller, CmdObject* command, std::string* message);
  // The RAID manager (made the command's current one), refreshed: 0, or -1
  // after reporting or setting the message.
  [[nodiscard]] int prepare(CpController* controller, RaidManager** manager, std::string* message);
};

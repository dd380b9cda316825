// Running command lines through the controller-processor manager on a
// simulated system (through libambrisol, as quendix runs them), with the
// run's documents collected as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/testsupport/ModelTestSupport.h"

class CmdObject;
class ParsedObject;

namespace frameworktest {

// An object-syntax command for one controller index (252 all, 255 none).
CmdObject* objectCommand(std::uint16_t verb, std::uint16_t cpid, std::uint8_t controllerIndex);
// Appends an option item to the command.
void addOption(CmdObject* command, std::uint16_t key, int value);

class ManagerTest : public modeltest::RaidPathTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the commands through CpControllerMgmt::execute inside one output
  // run; the manager's result in *status, the run's documents returned.
  nlohmann::ordered_json run(const std::vector<ParsedObject*>& commands, int* status,
                             bool objectSyntax = true);
  // Everything else the run printed, when the output is text.
  std::string runText(const std::vector<ParsedObject*>& commands, int* status,
                      bool objectSyntax);
};

}  // namespace frameworktest

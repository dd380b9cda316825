#include "cli/framework/FrameworkModelTestSupport.h"
#include "hwsim/Json.h"

#include "cli/services/ArrayList.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/ReportOutput.h"
#include "cli/frontend/RunStatus.h"
#include "cli/services/ServicesTestSupport.h"

namespace frameworktest {

CmdObject* objectCommand(std::uint16_t verb, std::uint16_t cpid, std::uint8_t controllerIndex) {
  auto* command = new CmdObject;
  command->setCommandId(verb);
  command->setCpid(cpid);
  command->setObjectSyntax(1);
  command->setControllerIndex(controllerIndex);
  return command;
}

void addOption(CmdObject* command, std::uint16_t key, int value) {
  command->getKeyValues()->push_back(makeKeyValue(key, std::to_string(value)));
}

void ManagerTest::SetUp() {
  modeltest::RaidPathTest::SetUp();
  gAllControllers = false;
  RunStatus::getInstance().begin();
}

void ManagerTest::TearDown() {
  gObjectSyntaxMode = false;
  gAllControllers = false;
  setOutputMode(kOutputModeText);
  modeltest::RaidPathTest::TearDown();
}

std::string ManagerTest::runText(const std::vector<ParsedObject*>& commands, int* status,
                                 bool objectSyntax) {
  gObjectSyntaxMode = objectSyntax;
  auto* list = new ArrayList<ParsedObject*>(4);
  for (ParsedObject* command : commands) {
    if (static_cast<int>(command->getControllerIndex()) == 252) gAllControllers = true;
    list->add(command);
  }
  StdoutCapture out;
  beginOutputRun();
  *status = CpControllerMgmt::getInstance()->execute(list);
  endOutputRun();
  return out.finish();
}

nlohmann::ordered_json ManagerTest::run(const std::vector<ParsedObject*>& commands, int* status,
                                        bool objectSyntax) {
  setOutputMode(kOutputModeJson);
  const std::string text = runText(commands, status, objectSyntax);
  setOutputMode(kOutputModeText);
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("Controllers")) {
    ADD_FAILURE() << "not one JSON document:\n" << text;
    return nlohmann::ordered_json::array();
  }
  return parsed["Controllers"];
}

}  // namespace frameworktest

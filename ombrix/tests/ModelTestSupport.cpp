#include "ombrix/tests/ModelTestSupport.h"

namespace modeltest {

namespace {
constexpr int kInvalidOperation = 24;
constexpr int kInvalidUnitOperation = 25;
}  // namespace

BareController::BareController(const std::string& name, int number, CmlAddress address,
                               int generationCode)
    : Controller(name, number, address) {
  generation = generationCode;
}

BareController::BareController(const std::string& name, int number, int generationCode)
    : Controller(name, number, CmlAddress{{1, static_cast<uint8_t>(number), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                 HandBuilt{}) {
  generation = generationCode;
}

void BareController::showAlarms() { throwCliError(kInvalidOperation); }
void BareController::showAlarmsReverse() { throwCliError(kInvalidOperation); }
int BareController::rebuildScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
int BareController::verifyScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
int BareController::selftestScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
void BareController::showRebuildSchedule() { throwCliError(kInvalidOperation); }
void BareController::showVerifySchedule() { throwCliError(kInvalidOperation); }
void BareController::showSelftestSchedule() { throwCliError(kInvalidOperation); }
int BareController::addTaskSchedule(const std::string&, const std::string&, int) { throwCliError(kInvalidOperation); }
int BareController::removeTaskSchedule(int, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setRebuildTask(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setVerifyTask(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setSelftestTask(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setIgnoreFuaWrite(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
std::string BareController::getIgnoreFuaWriteText() { throwCliError(kInvalidOperation); }
int BareController::setForceDriveCacheOn(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
std::string BareController::getForceDriveCacheOnText() { throwCliError(kInvalidOperation); }
int BareController::setCacheOnDegrade(const std::string&) { throwCliError(kInvalidOperation); }
std::string BareController::getCacheOnDegradeText() { throwCliError(kInvalidOperation); }
std::string BareController::getAvModeText() { throwCliError(kInvalidOperation); }
int BareController::setAvMode(const std::string&) { throwCliError(kInvalidOperation); }
std::string BareController::getVerifyRateText() { throwCliError(kInvalidOperation); }
int BareController::createUnitCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
int BareController::createUnit(std::stringstream&, const std::string&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::showDiag() { throwCliError(kInvalidOperation); }
int BareController::setDiagEventTrigger(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setDiagSaveMode(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::setDiagTriggerCount(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::clearDiagEventCounter(std::stringstream&, const std::string&) { throwCliError(kInvalidOperation); }
int BareController::showDiagEventTrigger(std::stringstream&) { throwCliError(kInvalidOperation); }
int BareController::showDiagSaveMode(std::stringstream&, int) { throwCliError(kInvalidOperation); }
int BareController::showDiagTriggerCount(std::stringstream&, int) { throwCliError(kInvalidOperation); }
int BareController::showDiagEventCounter(std::stringstream&, int) { throwCliError(kInvalidOperation); }
int BareController::updateFirmware(const std::string&, int, int) { throwCliError(kInvalidOperation); }
std::string BareController::getLbaReorderText() { throwCliError(kInvalidOperation); }
int BareController::setLbaReorder(const std::string&) { throwCliError(kInvalidOperation); }

BareUnit::BareUnit(Controller* owner, const std::string& key, int number, CmlAddress unitAddress,
                   int typeCode)
    : LogicalDisk(owner) {
  unitType = typeCode;
  typeName = Controller::unitTypeName(typeCode);
  name = key;
  unitNumber = number;
  address = unitAddress;
}

BareUnit::BareUnit(Controller* owner) : LogicalDisk(owner) {}

int BareUnit::parseOldCreateOptions(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
int BareUnit::parseCreateOptions(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
int BareUnit::checkCreateParameters() { throwCliError(kInvalidUnitOperation); }
int BareUnit::parseMigrateOptions(LogicalDisk*, std::stringstream&) {
  throwCliError(kInvalidUnitOperation);
}
int BareUnit::checkMigration(LogicalDisk*) { throwCliError(kInvalidUnitOperation); }

}  // namespace modeltest

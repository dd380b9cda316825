// Summary reports of the controller whose bodies are not in this build yet:
// each answers as an operation the controller does not offer. This file
// goes when the bodies come.
#include "ombrix/model/controller/Controller.h"

namespace {
constexpr int kInvalidOperation = 24;
}  // namespace

void Controller::printInfoReport(CmlAddress) { throwCliError(kInvalidOperation); }
void Controller::allAttributeNames(std::ostream&) { throwCliError(kInvalidOperation); }
int Controller::showAlarmsCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
void Controller::showUnitStatusOld(CmlAddress) { throwCliError(kInvalidOperation); }
void Controller::showDriveStatusOld(CmlAddress) { throwCliError(kInvalidOperation); }
void Controller::showAllUnitStatus() { throwCliError(kInvalidOperation); }
int Controller::showPhyTable() { throwCliError(kInvalidOperation); }

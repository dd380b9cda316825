// Controller commands, reports and readings whose bodies are not in this
// build yet: a command answers as an unknown word does, a report or reading
// as an operation the controller does not offer. This file goes when the
// bodies come.
#include "ombrix/model/controller/Controller.h"

namespace {
constexpr int kInvalidOperation = 24;
constexpr int kInvalidCommand = 31;
}  // namespace

int Controller::showCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::startCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::stopCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::rescanCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::addCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::delCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::removeCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::deleteUnitCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::flushCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::commitCommand() { throwCliError(kInvalidCommand); }
int Controller::updateCommand(std::stringstream&, int) { throwCliError(kInvalidCommand); }
int Controller::mediaScanCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::mediaScan(const std::string&) { throwCliError(kInvalidCommand); }
int Controller::rescan(int) { throwCliError(kInvalidOperation); }
void Controller::showSummaryRow() { throwCliError(kInvalidOperation); }
void Controller::showOverview() { throwCliError(kInvalidOperation); }
void Controller::showOverviewPaged(int) { throwCliError(kInvalidOperation); }
int Controller::infoCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::getPortCount() { throwCliError(kInvalidOperation); }
int Controller::getDriveCount() { throwCliError(kInvalidOperation); }
int Controller::getRebuildRate() { throwCliError(kInvalidOperation); }

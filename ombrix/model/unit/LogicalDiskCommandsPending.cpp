// Unit commands, reports and settings whose bodies are not in this build
// yet: a command answers as an unknown word does, anything else as an
// operation the unit does not offer. This file goes when the bodies come.
#include "ombrix/model/unit/LogicalDisk.h"

namespace {
constexpr int kInvalidUnitOperation = 25;
constexpr int kInvalidUnitCommand = 38;
}  // namespace

int LogicalDisk::migrate(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::showCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::flushCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::removeCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::deleteCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::resumeCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::pauseCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::setCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::startCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::stopCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::runVerifyCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::runRebuildCommand(std::stringstream&) { throwCliError(kInvalidUnitCommand); }
int LogicalDisk::flushCache() { throwCliError(kInvalidUnitOperation); }
std::string LogicalDisk::stripeTextOf(CmlAddress) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::getStripeCode(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setIgnoreEcc(bool) { throwCliError(kInvalidUnitOperation); }
bool LogicalDisk::getIgnoreEcc(bool) { throwCliError(kInvalidUnitOperation); }
std::string LogicalDisk::ignoreEccText() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setWriteCache(bool, const std::string&) { throwCliError(kInvalidUnitOperation); }
bool LogicalDisk::getWriteCache(bool) { throwCliError(kInvalidUnitOperation); }
void LogicalDisk::setReadCache(const std::string&, bool) { throwCliError(kInvalidUnitOperation); }
std::string LogicalDisk::cacheText() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::printTableRow() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::showUnit(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::show(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::startRebuild(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::resumeRebuild() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::pauseRebuild() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::showDizuduzu() { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setDizuduzu(const std::string&) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setAutoVerify(bool) { throwCliError(kInvalidUnitOperation); }

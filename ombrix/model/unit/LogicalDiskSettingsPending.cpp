// Unit reports and settings that unit creation and the unit kinds use,
// whose bodies are not in this build yet: each answers as an operation the
// unit does not offer. This file goes when the bodies come.
#include "ombrix/model/unit/LogicalDisk.h"

namespace {
constexpr int kInvalidUnitOperation = 25;
}  // namespace

std::string LogicalDisk::dizuduzuText() const { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::showRaidUnit(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::showNestedUnit(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setNameCommand(const std::string&) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::setQueuePolicy(const std::string&) { throwCliError(kInvalidUnitOperation); }
int LogicalDisk::applyRapidRecovery(int, const std::string&) { throwCliError(kInvalidUnitOperation); }
bool LogicalDisk::getAutoVerify(bool) { throwCliError(kInvalidUnitOperation); }

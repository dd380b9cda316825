// The drive-list operations the rebuild commands use, whose bodies are not
// in this build yet: they answer as an operation the unit does not offer.
// This file goes when the bodies come.
#include "ombrix/model/unit/LogicalDisk.h"

int LogicalDisk::parseDriveList(const std::string&) { throwCliError(25); }
int LogicalDisk::checkDrivesUsable() { throwCliError(25); }
std::list<int> LogicalDisk::getDriveList(bool) { throwCliError(25); }

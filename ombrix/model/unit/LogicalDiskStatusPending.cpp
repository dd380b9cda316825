// The unit's status text, whose body is not in this build yet: it answers
// as an operation the unit does not offer. This file goes when the body
// comes.
#include "ombrix/model/unit/LogicalDisk.h"

std::string LogicalDisk::statusText() const { throwCliError(25); }

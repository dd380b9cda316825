// The failures a rescan, or a unit removal, went on past: each named on
// standard error with its object and the library's message.
#ifndef OMBRIX_MODEL_CONTROLLER_RESCAN_FAILURES_H
#define OMBRIX_MODEL_CONTROLLER_RESCAN_FAILURES_H

#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"

// The path of a failure's object ("/c0/u1", "/c0/p3"), empty for an
// address that names neither.
std::string objectPath(const std::string& controllerName, const CmlAddress& object);
// The paths of a list of drives ("/c0/p1, /c0/p3"), "none" for an empty
// list.
std::string drivePaths(const std::string& controllerName, const CmlAddressList128& drives);
// Each failure of the list, named with what could not be read or done.
void showRescanFailures(const std::string& controllerName, const CmlRescanFailures& failures);

#endif

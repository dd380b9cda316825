#include "ombrix/model/controller/RescanFailures.h"

#include <iostream>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

std::string objectPath(const std::string& controllerName, const CmlAddress& object) {
  uint32_t controller = 0, level3 = 0, unit = 0, level1 = 0, level2 = 0;
  if (object.b[0] == kCmlAddrUnit &&
      CmlAddressGetUnit(object, &controller, &level3, &unit, &level1, &level2) == 0)
    return "/" + controllerName + "/u" + std::to_string(unit);
  uint32_t port = 0;
  if (object.b[0] == kCmlAddrPort && CmlAddressGetPort(object, &controller, &port) == 0)
    return "/" + controllerName + "/p" + std::to_string(port);
  return std::string();
}

std::string drivePaths(const std::string& controllerName, const CmlAddressList128& drives) {
  const uint32_t count = drives.count < 128 ? drives.count : 128;
  std::string paths;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string path = objectPath(controllerName, drives.entry[i]);
    paths += (i > 0 ? ", " : "") + (path.empty() ? "/" + controllerName + "/p?" : path);
  }
  return paths.empty() ? "none" : paths;
}

void showRescanFailures(const std::string& controllerName, const CmlRescanFailures& failures) {
  const uint32_t count = failures.count < kCmlRescanFailureRoom ? failures.count : kCmlRescanFailureRoom;
  for (uint32_t i = 0; i < count; ++i) {
    const CmlRescanFailure& entry = failures.failure[i];
    const std::string path = objectPath(controllerName, entry.object);
    const std::string object = path.empty() ? "/" + controllerName : path;
    std::string what;
    switch (entry.what) {
      case kCmlRescanScan:
        what = "The drives present on /" + controllerName + " could not be scanned";
        break;
      case kCmlRescanUnitRead:
        what = "The status flags or drives of " + object + " could not be read";
        break;
      case kCmlRescanUnitDrop:
        what = object + " could not be dropped";
        break;
      case kCmlRescanDriveRemove:
        what = "The drive of " + object + " could not be removed";
        break;
      case kCmlRescanPortRead:
        what = "The status or unit of " + object + " could not be read";
        break;
      case kCmlRescanDriveAdd:
        what = "The drive of " + object + " could not be added";
        break;
      case kCmlRescanImport:
        what = "The units of the drives found on /" + controllerName + " could not be taken in";
        break;
      case kCmlRescanNewUnits:
        what = "The drives of the units found on /" + controllerName + " could not be read";
        break;
      case kCmlRescanLists:
        what = "The units and ports of /" + controllerName + " could not be listed";
        break;
      default:
        what = "The rescan of /" + controllerName + " failed";
        break;
    }
    CmlErrorRecord record = entry.record;
    record.text[sizeof record.text - 1] = '\0';
    std::cerr << what << ": " << oneLine(QZ_Exception(static_cast<const char*>(record.text))) << '\n';
  }
  if (failures.missed > 0)
    std::cerr << "The rescan of /" << controllerName << " met " << failures.missed
              << " further failure(s).\n";
}

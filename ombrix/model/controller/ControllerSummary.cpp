// The controller's summary reports: the unit table, the unit counts, the
// older style's unit and drive lists, the older syntax's controller report,
// the PHY table and the attribute list of "show all".
#include <cstring>
#include <iostream>
#include <string>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"

namespace {

// The unit list of the controller, bounded by the entries the record holds.
CmlAddressList128 unitList(CmlAddress controller) {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitList(controller, &list) != 0) Controller::throwLibraryError();
  if (list.count > 128) list.count = 128;
  return list;
}

// A unit list entry that names a unit: neither an empty entry nor a drive.
bool isUnitEntry(CmlAddress entry) {
  uint32_t type = 0;
  if (CmlGetUnitType(entry, &type) != 0) Controller::throwLibraryError();
  const int code = static_cast<int32_t>(type);
  return code != LogicalDisk::kTypeNone && code != LogicalDisk::kTypeDrive;
}

}  // namespace

void Controller::showUnitTable() {
  std::cout << "\n"
            << "Unit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n"
            << std::string(78, '-') << "\n";
  // Rows in ascending unit number, whatever the text order of the keys
  // (unit numbers are one byte).
  size_t printed = 0;
  for (int unitNumber = 0; unitNumber <= 255 && printed < units.size(); ++unitNumber) {
    auto it = units.find("u" + std::to_string(unitNumber));
    if (it == units.end()) continue;
    it->second->printTableRow();
    ++printed;
  }
}

int Controller::getUnitCount() {
  const CmlAddressList128 list = unitList(address);
  int count = 0;
  for (uint32_t i = 0; i < list.count; ++i)
    if (isUnitEntry(list.entry[i])) ++count;
  return count;
}

int Controller::getNotOptimalUnitCount() {
  const CmlAddressList128 list = unitList(address);
  int count = 0;
  // Only the entries the unit count counts: empty entries and drives have
  // no status of a unit.
  for (uint32_t i = 0; i < list.count; ++i) {
    if (!isUnitEntry(list.entry[i])) continue;
    uint8_t status = 0;
    if (CmlGetUnitStatus(list.entry[i], &status) != 0) throwLibraryError();
    if (status != LogicalDisk::kStatusOk && status != LogicalDisk::kStatusVerifying) ++count;
  }
  return count;
}

// The names the controller's reports give status bytes and unit types.
#include <cstdint>
#include <string>

#include "ombrix/model/controller/Controller.h"

namespace {

struct NameRow {
  unsigned code;
  const char* name;
};

constexpr NameRow kDriveStatusNames[] = {
    {0, "NOT-PRESENT"},
    {1, "OFFLINE-JBOD"},
    {2, "DRIVE-REMOVED"},
    {217, "UNCONV-DCB"},
    {219, "UNSUPP-DCB"},
    {221, "DCB-DATA-CHECK"},
    {223, "ORPHAN"},
    {232, "CFG-OP-FAIL"},
    {236, "READ-FAILURE"},
    {238, "READ-TIMEOUT"},
    {241, "DEVICE-ERROR"},
    {245, "SMART-FAILURE"},
    {249, "ECC-ERROR"},
    {251, "POR-OCCURRED"},
    {254, "NOT-SUPPORTED"},
    {255, "OK"},
};
constexpr NameRow kUnitStatusNames[] = {
    {0, "INOPERABLE"},
    {175, "MIGRATING"},
    {191, "RECOVERY"},
    {223, "REBUILDING"},
    {239, "DEGRADED"},
    {247, "INITIALIZING"},
    {251, "VERIFYING"},
    {255, "OK"},
};
constexpr NameRow kUnitTypeNames[] = {
    {0, "RAID-0"},
    {1, "RAID-1"},
    {2, "RAID-1"},
    {5, "RAID-5"},
    {6, "RAID-10"},
    {7, "RAID-6"},
    {8, "RAID-50"},
    {11, "SINGLE"},
    {12, "DISK"},
    {13, "SPARE"},
    {14, "SUBUNIT"},
    {15, "JBOD"},
    {64, "DEAD"},
};

template <size_t N>
std::string nameOf(const NameRow (&rows)[N], unsigned code) {
  for (const NameRow& row : rows)
    if (row.code == code) return row.name;
  return "UNKNOWN";
}

}  // namespace

std::string Controller::driveStatusName(uint8_t status) { return nameOf(kDriveStatusNames, status); }
std::string Controller::unitStatusName(uint8_t status) { return nameOf(kUnitStatusNames, status); }
std::string Controller::unitTypeName(unsigned type) { return nameOf(kUnitTypeNames, type); }

// The names the controller's reports give status bytes and unit types, and
// the text of a capacity.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"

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
std::string nameOf(const NameRow (&rows)[N], int64_t code) {
  for (const NameRow& row : rows)
    if (static_cast<int64_t>(row.code) == code) return row.name;
  return "UNKNOWN";
}

}  // namespace

std::string Controller::driveStatusName(uint8_t status) { return nameOf(kDriveStatusNames, status); }
std::string Controller::unitStatusName(uint8_t status) { return nameOf(kUnitStatusNames, status); }
std::string Controller::unitTypeName(int type) { return nameOf(kUnitTypeNames, type); }

void Controller::splitCapacity(uint64_t sectors, uint32_t* whole, uint32_t* thousandths,
                               const char** unit) {
  const uint64_t bytes = sectors * 512;  // higher bits are lost, as in 64 bits
  uint64_t divisor = 1ULL << 20;
  *unit = "MB";
  if (bytes >= 1ULL << 40) {
    divisor = 1ULL << 40;
    *unit = "TB";
  } else if (bytes >= 1ULL << 30) {
    divisor = 1ULL << 30;
    *unit = "GB";
  }
  *whole = static_cast<uint32_t>(bytes / divisor);
  // (bytes mod divisor) * 1000 stays below 2^50.
  *thousandths = static_cast<uint32_t>(bytes % divisor * 1000 / divisor);
}

std::string Controller::capacityText(uint64_t sectors) {
  uint32_t whole = 0;
  uint32_t thousandths = 0;
  const char* unit = nullptr;
  splitCapacity(sectors, &whole, &thousandths, &unit);
  // One thousandth is added for a last digit of 5 or more; the hundredths
  // are then cut, so only .xx9 and up reach the next hundredth.
  if (thousandths % 10 >= 5) ++thousandths;
  uint32_t hundredths = thousandths / 10;
  if (thousandths >= 1000) {
    ++whole;
    hundredths = 0;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%d.%02d %s", static_cast<int32_t>(whole),
                static_cast<int32_t>(hundredths), unit);
  return text;
}

// ---- identity texts, read once per run ----

std::string Controller::identityRead(std::string& cache, int (*read)(CmlAddress, char*),
                                     size_t bytes) {
  if (!cache.empty()) return cache;
  std::vector<char> buffer(bytes, '\0');
  if (read(address, buffer.data()) != 0) throwLibraryError();
  cache.assign(buffer.data(), strnlen(buffer.data(), bytes));
  return cache;
}

std::string Controller::identityText(const char* what, std::string& cache, int (*read)(CmlAddress, char*),
                                     size_t bytes) {
  // A failed read is named with what could not be read, fails the run and
  // gives "Unread"; the next call asks the library again.
  return textOrUnread(std::string(what) + " of /" + name, [&] { return identityRead(cache, read, bytes); });
}

namespace {

[[nodiscard]] int readDriverVersion(CmlAddress controller, char* out128) {
  return CmlGetCompatInfo(controller, reinterpret_cast<uint8_t*>(out128));
}

}  // namespace

std::string Controller::getModel() { return identityText("The model", model, CmlGetModel, 64); }
std::string Controller::readModel() { return identityRead(model, CmlGetModel, 64); }
std::string Controller::getDriverVersion() {
  return identityText("The driver version", driverVersion, readDriverVersion, 128);
}
std::string Controller::getFirmwareVersion() {
  return identityText("The firmware version", firmwareVersion, CmlGetFirmwareVersion, 32);
}
std::string Controller::getBiosVersion() { return identityText("The BIOS version", biosVersion, CmlGetBiosVersion, 32); }
std::string Controller::getMonitorVersion() {
  return identityText("The boot loader version", monitorVersion, CmlGetMonitorVersion, 32);
}
std::string Controller::getSerialNumber() {
  return identityText("The serial number", serialNumber, CmlGetSerialNumber, 32);
}
std::string Controller::getPcbVersion() { return identityText("The PCB version", pcbVersion, CmlGetPcbRevision, 32); }
std::string Controller::getPchipVersion() {
  return identityText("The PCHIP version", pchipVersion, CmlGetPchipVersion, 32);
}
std::string Controller::getAchipVersion() {
  return identityText("The ACHIP version", achipVersion, CmlGetAchipVersion, 32);
}

// The drive lists of a unit: parsing a list the user typed, the drives of
// an existing unit, the checks before drives are used for a unit, and the
// list operations of a migration.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

constexpr int kIdInUse = 8;
constexpr int kMigrationExcludedDrives = 47;
constexpr int kMixedInterfaces = 139;
constexpr int kTooManyDrives = 140;
constexpr int kJbodWithSas = 141;
constexpr int kInvalidDrives = 144;

// Items (numbers or ranges) one list may hold; a longer list is refused
// rather than cut, so no drive the user named is silently left out.
constexpr size_t kMaxItems = 128;
// Port numbers are one byte of a drive address: a larger number names no
// drive, and is refused while it is read, before any range is expanded.
constexpr uint64_t kMaxPortNumber = 255;

bool isListCharacter(char c) {
  return c == ':' || c == '-' || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A number of the list, refused when it passes the port numbers.
[[nodiscard]] int portNumber(const std::string& digits) {
  const auto port = typed::number(digits, kMaxPortNumber);
  if (!port) LogicalDisk::throwCliError(kInvalidDrives);
  return static_cast<int>(*port);
}

std::list<int> unitDrives(CmlAddress unit) {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitDriveList(unit, &list) != 0) LogicalDisk::throwLibraryError();
  const uint32_t count = std::min<uint32_t>(list.count, 128);
  std::list<int> drives;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t controllerId = 0;
    uint32_t port = 0;
    if (CmlAddressGetDrive(list.entry[i], &controllerId, &port) != 0)
      LogicalDisk::throwLibraryError();
    drives.push_back(static_cast<int>(port));
  }
  return drives;
}

}  // namespace

int LogicalDisk::parseDriveList(const std::string& word) {
  if (word.size() < 2 || std::isdigit(static_cast<unsigned char>(word[1])) == 0)
    throwCliError(kInvalidDrives);
  const std::string list = word.substr(1);
  if (!std::all_of(list.begin(), list.end(), isListCharacter)) throwCliError(kInvalidDrives);
  const char first = list.front();
  const char last = list.back();
  if (first == ':' || first == '-' || last == ':' || last == '-') throwCliError(kInvalidDrives);
  for (const char* pair : {"::", "--", ":-", "-:"})
    if (list.find(pair) != std::string::npos) throwCliError(kInvalidDrives);

  std::vector<int> found;
  size_t start = 0;
  for (size_t items = 0; start <= list.size(); ++items) {
    if (items == kMaxItems) throwCliError(kInvalidDrives);
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t dash = item.find('-');
    if (dash == std::string::npos) {
      found.push_back(portNumber(item));
    } else {
      const int low = portNumber(item.substr(0, dash));
      // "1-2-3" is no range.
      const int high = portNumber(item.substr(dash + 1));
      if (low >= high) {
        std::cout << "Disks specified in a range must be in ascending order.\n";
        throwCliError(kInvalidDrives);
      }
      for (int drive = low; drive <= high; ++drive) found.push_back(drive);
    }
    start = end + 1;
  }

  // A refused list leaves the unit's list as it was.
  std::list<int> merged = driveList;
  merged.insert(merged.end(), found.begin(), found.end());
  merged.sort();
  const size_t before = merged.size();
  merged.unique();
  if (merged.size() != before) throwCliError(kIdInUse);
  driveList.swap(merged);
  return 1;
}

std::list<int> LogicalDisk::getDriveList(bool cached) {
  if (cached) return driveList;
  return unitDrives(address);
}

CmlAddressList128 LogicalDisk::getDriveAddresses() {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitDriveList(address, &list) != 0) throwLibraryError();
  if (list.count > 128) list.count = 128;
  return list;
}

bool LogicalDisk::isDegradedMember(int port) { return holdsDegraded(driveHolder(port)); }

CmlAddress LogicalDisk::driveHolder(int port) {
  CmlAddress drive;
  if (CmlMakeDriveAddress(static_cast<uint32_t>(controller->getId()), static_cast<uint32_t>(port), &drive) != 0)
    throwLibraryError();
  CmlAddress holder;
  if (CmlGetDriveUnitAddress(drive, &holder) != 0) throwLibraryError();
  return holder;
}

bool LogicalDisk::holdsDegraded(CmlAddress holder) {
  if (holder.b[4] != address.b[4] || holder.b[3] <= 1) return false;
  return unitquery::statusOf(holder) == 0xEF;
}

int LogicalDisk::checkDrivesUsable(bool rebuilt) {
  const int generation = controller->getGeneration();
  const CmlAddress controllerAddress = controller->getAddress();
  uint32_t limit = 0;
  if (generation >= 8) {
    if (CmlGetMaxCreateDriveCount(controllerAddress, &limit) != 0) throwLibraryError();
    if (driveList.size() > limit) throwCliError(kTooManyDrives);
  } else {
    if (CmlGetPortCount(controllerAddress, &limit) != 0) throwLibraryError();
    if (driveList.size() > limit) throwCliError(kInvalidDrives);
  }

  enum class Interface { kNone, kSata, kSas };
  auto addressOf = [&](int drive) {
    CmlAddress driveAddress;
    if (CmlMakeDriveAddress(static_cast<uint32_t>(controller->getId()),
                            static_cast<uint32_t>(drive), &driveAddress) != 0)
      throwLibraryError();
    return driveAddress;
  };
  auto interfaceOf = [&](CmlAddress driveAddress) {
    uint8_t connection = 0;
    if (CmlGetDriveConnection(driveAddress, &connection) != 0) throwLibraryError();
    if (connection == 1 || connection == 5) return Interface::kSata;
    if (connection == 3 || connection == 7) return Interface::kSas;
    return Interface::kNone;
  };
  Interface unitInterface = Interface::kNone;
  auto joinInterface = [&](Interface driveInterface) {
    if (driveInterface == Interface::kNone) return;
    if (unitInterface == Interface::kNone) unitInterface = driveInterface;
    else if (unitInterface != driveInterface) throwCliError(kMixedInterfaces);
  };
  // A migration keeps the unit's own drives: the drives it adds must match
  // their interface as well as each other's.
  if (generation >= 8)
    for (int drive : sourceDrives) joinInterface(interfaceOf(addressOf(drive)));

  std::vector<int> unusable;
  for (int drive : driveList) {
    const CmlAddress driveAddress = addressOf(drive);
    uint8_t status = 0;
    if (CmlGetPortStatus(driveAddress, &status) != 0) throwLibraryError();
    // No drive, an offline JBOD or a removed drive: the rest is not looked at.
    if (static_cast<int8_t>(status) >= 0) {
      unusable.push_back(drive);
      break;
    }
    if (generation > 4) {
      uint8_t flags = 0;
      if (CmlGetDriveFlags(driveAddress, &flags) != 0) throwLibraryError();
      if ((flags & 1) != 0 && !(rebuilt && isDegradedMember(drive))) unusable.push_back(drive);
    }
    if (generation >= 8) {
      const Interface driveInterface = interfaceOf(driveAddress);
      joinInterface(driveInterface);
      if (unitType == kTypeJbod && driveInterface == Interface::kSas) throwCliError(kJbodWithSas);
    }
  }

  if (!unusable.empty()) {
    std::cout << "The following drive(s) cannot be used [";
    for (size_t i = 0; i < unusable.size(); ++i) std::cout << (i == 0 ? "" : ", ") << unusable[i];
    std::cout << "].\n";
    throwCliError(kInvalidDrives);
  }
  return 1;
}

int LogicalDisk::checkExcludedDrives(LogicalDisk* source) {
  std::list<int> sourceList = source->getDriveList(false);
  sourceList.sort();
  sourceList.unique();
  std::list<int> merged = excludedDrives;
  merged.sort();
  merged.merge(std::list<int>(sourceList));
  merged.unique();
  if (merged.size() > sourceList.size()) throwCliError(kMigrationExcludedDrives);
  return 1;
}

std::list<int> LogicalDisk::mergedDriveList() {
  for (int drive : excludedDrives) mergedDrives.remove(drive);
  for (int drive : sourceDrives) mergedDrives.remove(drive);
  return mergedDrives;
}

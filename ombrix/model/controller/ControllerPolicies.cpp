// The controller's drive policies: the drive coercion factor, automatic
// drive detection per port, the spin-up count and stagger time, and the
// export of drives outside units (JBOD export).
#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/Controller.h"

namespace {

// The highest port number a port list may name; the library refuses the
// addresses of 128 and above.
constexpr uint64_t kPortLimit = 128;
constexpr size_t kMaxListPieces = 128;
constexpr uint32_t kList128Capacity = sizeof(CmlAddressList128::entry) / sizeof(CmlAddress);

using attrwords::valueOf;

bool atEnd(std::stringstream& words) { return !attrwords::wordsRemain(words); }

std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(numbers[i]);
  }
  return text;
}

}  // namespace

int Controller::setDriveCoercionFactor(std::stringstream& words, const std::string& word) {
  if (generation <= 3) throwCliError(24);
  if (!atEnd(words)) throwCliError(31);
  const auto factor = typed::number(valueOf(word), 50);
  if (!factor || *factor < 1) throwCliError(151);
  std::cout << "Setting Drive Coercion Factor on /" << name << " to [";
  std::cout.flush();
  if (CmlSetDriveCoercionFactor(address, static_cast<uint32_t>(*factor)) != 0) throwLibraryError();
  std::cout << *factor << "] ... Done.\n";
  return 0;
}

int Controller::showDriveCoercionFactor(std::stringstream& words) {
  if (!atEnd(words)) throwCliError(56);
  std::cout << "/" << name << " Drive Coercion Factor = ";
  std::cout.flush();
  uint64_t factor = 0;
  if (CmlGetDriveCoercionFactor(address, &factor) != 0) {
    std::cout << report::kUnread << '\n';
    throwLibraryError();
  }
  std::cout << factor << '\n';
  return 0;
}

int Controller::setSpinupsAllowed(const std::string& word) {
  if (generation <= 3) throwCliError(24);
  const auto drives = typed::number(valueOf(word), generation <= 7 ? 128 : 16);
  if (!drives || *drives < 1) throwCliError(33);
  std::cout << "Setting Disk Spinup Policy on /" << name << " to " << "[" << *drives << "] ... ";
  std::cout.flush();
  if (theAuditLog->setSpinupsAllowed(address, static_cast<int32_t>(*drives)) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done." << '\n';
  return 0;
}

int Controller::setStaggerTime(const std::string& word) {
  if (generation <= 3) throwCliError(24);
  // An empty value is no time, not 0 seconds.
  const auto seconds = typed::number(valueOf(word), generation <= 7 ? 60 : 6);
  if (!seconds) throwCliError(33);
  std::cout << "Setting Spinup Stagger Time Policy on /" << name << " to " << "[" << *seconds
            << "] ... ";
  std::cout.flush();
  if (theAuditLog->setStaggerTime(address, static_cast<int32_t>(*seconds)) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done." << '\n';
  return 0;
}

std::string Controller::getSpinupPolicyText() {
  if (generation <= 3) return "Not Supported";
  uint32_t drives = 0;
  if (CmlGetSpinupPolicy(address, &drives) != 0) throwLibraryError();
  return drives == 255 ? "Disabled" : std::to_string(drives);
}

std::string Controller::getStaggerTimeText() {
  if (generation <= 3) return "Not Supported";
  uint32_t seconds = 0;
  if (CmlGetSpinupStaggerTime(address, &seconds) != 0) throwLibraryError();
  uint32_t drives = 0;
  if (seconds == 0 && CmlGetSpinupPolicy(address, &drives) == 0 && drives == 255) return "N/A";
  return std::to_string(seconds);
}

int Controller::setExportJbod(const std::string& word) {
  if (generation < 4 || generation == 10) throwCliError(24);
  int result;
  if (word == "exportjbod=on") {
    std::cout << "Enabling JBOD Export Policy on /" << name << "... ";
    std::cout.flush();
    result = CmlEnableJbodExport(address);
  } else if (word == "exportjbod=off") {
    std::cout << "Disabling JBOD Export Policy on /" << name << "... ";
    std::cout.flush();
    result = CmlDisableJbodExport(address);
  } else {
    throwCliError(33);
  }
  if (result != 0) throwLibraryError();
  std::cout << "Done." << '\n';
  return 0;
}

std::string Controller::getExportJbodText() {
  if (generation <= 3) return "Not Supported";
  uint8_t on = 0;
  if (CmlGetJbodExport(address, &on) != 0) {
    std::cout << report::kUnread << '\n';
    throwLibraryError();
  }
  return on != 0 ? "on" : "off";
}

int Controller::setAutoDetect(std::stringstream& words, const std::string& word) {
  if (atEnd(words)) throwCliError(31);
  if (generation <= 3) throwCliError(24);
  const std::string value = valueOf(word);
  if (value != "on" && value != "off") throwCliError(31);
  std::cout << "Setting Auto-Detect on /" << name << " to " << "[" << value << "]";
  portNumbers.clear();
  CmlAddressList128 list{};
  for (std::string next; words >> next;) {
    toLowerCase(next);
    if (next.find("disk=") == std::string::npos) {
      std::cout << " ...Failed." << '\n';
      throwCliError(31);
    }
    const std::string disks = valueOf(next);
    if (disks == "all") {
      // The ports are not guessed when the library cannot list them.
      list = CmlAddressList128{};
      if (CmlGetPortList(address, &list) != 0) {
        std::cout << " ...Failed." << '\n';
        throwLibraryError();
      }
      std::cout << " for all disks/ports... ";
    } else {
      parsePortList("p" + disks);
      list = buildPortAddressList();
    }
  }
  portNumbers.clear();
  const int result =
      value == "on" ? CmlEnablePortAutoDetect(address, list) : CmlDisablePortAutoDetect(address, list);
  if (result != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done." << '\n';
  return 0;
}

bool Controller::parsePortList(const std::string& word) {
  auto refuse = [](unsigned code) {
    std::cout << " ...Failed." << '\n';
    throwCliError(code);
  };
  const std::string text = word.substr(1);
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) refuse(143);
  if (text.find_first_not_of(":-0123456789") != std::string::npos) refuse(143);
  const char last = text.back();
  if (last == ':' || last == '-') refuse(143);
  for (const char* pair : {"::", "--", ":-", "-:"})
    if (text.find(pair) != std::string::npos) refuse(143);

  // Each number is checked while it is read, so that no range is expanded
  // past the ports an address can name.
  std::vector<int> added;
  size_t pieces = 0;
  size_t at = 0;
  auto number = [&]() {
    const size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    const auto port = typed::number(std::string_view(text).substr(at, end - at), kPortLimit);
    if (!port) refuse(143);
    at = end;
    return static_cast<int>(*port);
  };
  while (at < text.size()) {
    if (++pieces > kMaxListPieces) refuse(143);
    const int first = number();
    if (at < text.size() && text[at] == '-') {
      ++at;
      const int lastPort = number();
      // "a-b" with b below a names no port; a range may not run on into
      // another one ("1-2-3").
      if (at < text.size() && text[at] == '-') refuse(143);
      for (int p = first; p <= lastPort; ++p) added.push_back(p);
    } else {
      added.push_back(first);
    }
    if (at < text.size()) ++at;  // the ':' between pieces
  }
  const size_t before = portNumbers.size() + added.size();
  portNumbers.insert(portNumbers.end(), added.begin(), added.end());
  portNumbers.sort();
  portNumbers.unique();
  if (portNumbers.size() != before) refuse(8);
  return true;
}

CmlAddressList128 Controller::buildPortAddressList() {
  std::vector<int> portGroup;
  std::vector<int> diskGroup;
  for (int port : portNumbers) {
    CmlAddress drive{};
    uint8_t status = 0;
    if (CmlMakeDriveAddress(static_cast<uint32_t>(number), static_cast<uint32_t>(port), &drive) != 0 ||
        CmlGetPortStatus(drive, &status) != 0)
      throwLibraryError();
    (status >= 128 ? diskGroup : portGroup).push_back(port);
  }
  if (!portGroup.empty())
    std::cout << " for port [" << joined(portGroup) << "]" << (diskGroup.empty() ? "... " : " ");
  if (!diskGroup.empty())
    std::cout << (portGroup.empty() ? " for disk [" : "and for disk [") << joined(diskGroup) << "]"
              << "... ";
  CmlAddressList128 list{};
  for (int port : portNumbers) {
    if (list.count >= kList128Capacity) break;
    if (CmlMakePortAddress(static_cast<uint32_t>(number), static_cast<uint32_t>(port),
                           &list.entry[list.count]) != 0) {
      std::cout << " Failed." << '\n';
      throwLibraryError();
    }
    ++list.count;
  }
  return list;
}

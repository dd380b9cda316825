// The controller's readings for its reports (port, drive and memory counts,
// the rebuild rate, the auto-carving policy) and the generation-independent
// part of its diagnostic report.
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr size_t kDiagLogSize = 32768;

std::string shortHostName() { return theShell != nullptr ? theShell->getHostName(true) : ""; }

// The log text up to its first NUL (never past the buffer), with "\r\n"
// line ends made "\n".
std::string logText(const std::vector<char>& buffer) {
  std::string text;
  for (size_t i = 0; i < buffer.size() && buffer[i] != '\0'; ++i) {
    if (buffer[i] == '\r' && i + 1 < buffer.size() && buffer[i + 1] == '\n') continue;
    text += buffer[i];
  }
  return text;
}

}  // namespace

int Controller::getPortCount() {
  if (portCount != 0) return portCount;
  try {
    uint32_t count = 0;
    if (generation < 8)
      count = listedPortCount();
    else if (CmlGetConnectionCount(address, &count) != 0)
      throwLibraryError();
    portCount = static_cast<int>(count);
  } catch (const QZ_Exception& e) {
    // A count that cannot be read is no count of 0: the callers mark its
    // value unread.
    if (e.getCode() != 0) throw;
    showUnread((generation < 8 ? "The port count of /" : "The connection count of /") + name, e);
    return -1;
  }
  return portCount;
}

int Controller::getDriveCount() {
  uint32_t count = 0;
  if (CmlGetDriveCount(address, &count) != 0) throwLibraryError();
  return static_cast<int>(count);
}

int Controller::getRebuildRate() {
  uint32_t rate = 0;
  if (CmlGetRebuildRate(address, &rate) != 0) throwLibraryError();
  return static_cast<int>(rate);
}

int Controller::getMemorySizeKb() {
  if (memorySizeKb == 0) {
    uint32_t bytes = 0;
    if (CmlGetControllerMemory(address, &bytes) != 0) throwLibraryError();
    memorySizeKb = static_cast<int>(bytes >> 10);
  }
  return memorySizeKb;
}

std::string Controller::getAvailableMemoryText() {
  // The size is below 2^22 KB: -1 is no size.
  const int kb = readOrUnread("The available memory of /" + name, [&] { return getMemorySizeKb(); }, -1);
  if (kb < 0) return report::kUnread;
  const int mb = kb / 1024;
  const int gb = mb / 1024;
  if (gb > 0) return std::to_string(gb) + "GB";
  if (mb > 0) return std::to_string(mb) + "MB";
  return std::to_string(kb) + "KB";
}

int Controller::getAutoCarvePolicy(uint8_t* policy) {
  if (generation <= 3) throwCliError(24);
  if (CmlGetMultiLunPolicy(address, policy) != 0) throwLibraryError();
  return 0;
}

std::string Controller::getAutoCarveText(const std::string& mode) {
  if (generation < 4) return "Not Supported.";
  try {
    uint8_t policy = 0;
    getAutoCarvePolicy(&policy);
    autoCarveText = policy == 1 ? "on" : policy == 0 ? "off" : "";
    return autoCarveText;
  } catch (const QZ_Exception& e) {
    if (mode == "showmessage") showUnread("The auto-carving policy of /" + name, e);
    return report::kUnread;
  }
}

void Controller::printDiagHeader() {
  char stamp[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%H:%M:%S %d-%b-%Y", &local);
  std::cout << "### Time Stamp:        " << stamp << '\n';
  std::cout << "### Host Name:         " << shortHostName() << '\n';
  std::cout << "### Host Architecture: " << "x86 (32 bit)" << '\n';
  std::cout << "### OS Version:        "
            << (theShell != nullptr ? theShell->osDescription() : std::string("Linux ")) << '\n';
  // Each value is read before its line is printed: one that cannot be read
  // is named on standard error, after the lines above it.
  const auto line = [](const char* label, const std::string& value) { std::cout << label << value << '\n'; };
  line("### Model:             ", getModel());
  line("### Serial #:          ", getSerialNumber());
  std::cout << "### Controller ID:     " << number << '\n';
  std::cout << "### CLI Version:       " << kCliVersion << '\n';
  std::cout << "### API Version:       " << CmlGetApiVersion() << '\n';
  line("### Driver Version:    ", getDriverVersion());
  line("### Firmware Version:  ", getFirmwareVersion());
  line("### BIOS Version:      ", getBiosVersion());
  line("### Available Memory:  ", getAvailableMemoryText());
}

int Controller::showDiagInfo() {
  // The log is one part of the report: the lines that do not rest on it are
  // shown when it cannot be read, and its place says so.
  std::vector<char> buffer(kDiagLogSize, 0);
  std::optional<QZ_Exception> logFailure;
  if (theAuditLog->getDiagnosticInfo(address, buffer.data()) != 0) logFailure = lastApiError();
  const std::string log = logFailure ? std::string(report::kUnread) : logText(buffer);

  std::cout << '\n';
  printDiagHeader();
  std::cout << '\n';
  std::cout << std::string(74, '=') << '\n';
  std::cout << "Diagnostic Information on Controller //" << shortHostName() << "/" << name << " ..."
            << '\n';
  std::cout << std::string(74, '-') << '\n';
  if (printEventTriggerSection()) std::cout << '\n';
  std::cout << log << '\n';
  if (logFailure) showUnread("The diagnostic log of /" + name, *logFailure);

  if (generation > 3 && bbu != nullptr) showBbuStatusWord();
  return 0;
}

void Controller::showBbuStatusWord() {
  // A battery state or word that cannot be read leaves the line marked: the
  // rest of the report does not rest on it.
  std::string state;
  try {
    state = bbu->getOnlineState();
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() != 0) throw;
    std::cout << "BBU status word : " << report::kUnread << '\n';
    showUnread("The battery state of /" + name, failure);
    return;
  }
  if (state != "On") return;
  uint32_t word = 0;
  if (CmlAdapterGetBbuStatusWord(address, &word) != 0) {
    const QZ_Exception failure = lastApiError();
    std::cout << "BBU status word : " << report::kUnread << '\n';
    showUnread("The BBU status word of /" + name, failure);
    return;
  }
  std::ostringstream line;
  line << std::hex << word;
  std::cout << "BBU status word : 0x" << line.str() << '\n';
}

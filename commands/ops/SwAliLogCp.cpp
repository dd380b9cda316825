#include "commands/ops/SwAliLogCp.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/CtPrint.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "commands/system/SystemText.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"
#include "vmkuser.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kBbuStatus = 0x05010000;
constexpr std::uint32_t kCtrlInfo = 0x01010000;
constexpr std::uint32_t kCtrlTime = 0x01080101;
constexpr std::uint32_t kBbuDesign = 0x05030000;
constexpr std::uint32_t kTermLogRead = 0x01090200;
constexpr std::uint32_t kTermLogPiece = 1024;
constexpr std::uint32_t kTermLogText = 1015;
// A term log that keeps announcing more text is cut after this many pieces.
constexpr std::uint32_t kMaxTermLogPieces = 65536;
constexpr const char* kProcVersion = "/proc/version";
constexpr const char* kDriverVersion = "/sys/bus/pci/drivers/velmaraz_sas/version";
// The host report of the processor and memory lines can be long but not
// without end.
constexpr std::size_t kMaxHostReport = 1 << 20;

void emit(const std::string& text) { printMessage(1, text.c_str()); }
void newline() { printMessage(2); }

// The first `limit` bytes of a host file through the platform; false when
// it cannot be opened.
bool readHostFile(const char* path, std::size_t limit, std::string* out) {
  const int fd = qov_open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[256];
  while (out->size() < limit) {
    const std::size_t want = limit - out->size() < sizeof buffer ? limit - out->size() : sizeof buffer;
    const ssize_t n = read(fd, buffer, want);
    if (n <= 0) break;
    out->append(buffer, static_cast<std::size_t>(n));
  }
  (void)qov_close(fd);  // only read from: a failed close loses nothing
  return true;
}

}  // namespace

CommandProcessor* SwAliLogCp::create(unsigned short) { return new (std::nothrow) SwAliLogCp; }

[[gnu::hot]] ArrayList<unsigned short>* SwAliLogCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_RV_ALILOG);
  return ids;
}

int SwAliLogCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  manager_ = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager_ == nullptr) {
    report(-1, "Failed to get RAID Manager Instance.");
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr) {
    report(-1, "Failed to communicate with the adapter.");
    return -1;
  }
  std::memset(bbuStatus_, 0, sizeof bbuStatus_);
  firstFailure_ = 0;
  failureText_.clear();
  // A controller without a battery answers that the component is absent:
  // that is "No Battery", any other failure leaves the battery unread.
  bbuStatusRead_ = ctrlcmd::sendDcmd(ctrl, kBbuStatus, 0, bbuStatus_, sizeof bbuStatus_);
  if (bbuStatusRead_ != 0) std::memset(bbuStatus_, 0, sizeof bbuStatus_);
  if (bbuStatusRead_ == kQdxStatComponentAbsent) bbuStatusRead_ = 0;
  const int status = ctrlcmd::sendDcmd(ctrl, kCtrlInfo, 0, ctrlInfo_, sizeof ctrlInfo_);
  if (status != 0) {
    std::memset(ctrlInfo_, 0, sizeof ctrlInfo_);
    report(-1, "Failed to get ALILog Information.");
    return status;
  }
  // The clock is read as the report always has, but no line shows it: its
  // failure decides nothing. The design record names some batteries; its
  // failure is noted where a line needs it.
  (void)ctrlcmd::sendDcmd(ctrl, kCtrlTime, 0, ctrlTime_, sizeof ctrlTime_);
  std::memset(bbuDesign_, 0, sizeof bbuDesign_);
  bbuDesignRead_ = ctrlcmd::sendDcmd(ctrl, kBbuDesign, 0, bbuDesign_, sizeof bbuDesign_);
  if (bbuDesignRead_ != 0) std::memset(bbuDesign_, 0, sizeof bbuDesign_);
  CmdObject* command = ops::commandOf(parsed);
  const std::uint8_t index = command != nullptr ? command->getControllerIndex() : ops::controllerIndexOf(ctrl);
  const int printed = printAliLog(controller, index);
  if (printed == 0) return 0;
  // The report went on past reads that failed; they are marked or named
  // where their values would be, and the first one is the result.
  report(printed, failureText_);
  return printed;
}

void SwAliLogCp::noteFailure(int status, const std::string& text) {
  if (status == 0 || firstFailure_ != 0) return;
  firstFailure_ = status;
  failureText_ = text;
}

int SwAliLogCp::printUnread(int status, const std::string& what) {
  const std::string line = report::failedWith(what, status);
  emit("\n" + line + "\n");
  noteFailure(status, line);
  return status;
}

int SwAliLogCp::snapshotUnread(std::uint32_t message, std::uint8_t ctrlIndex, int status) {
  return printUnread(status != 0 ? status : -1, systemtext::trim(systemtext::message(message, ctrlIndex)));
}

int SwAliLogCp::printAliLog(CpController* controller, std::uint8_t ctrlIndex) {
  // A failed copy-file write sets the output's failure flag, read at the end.
  (void)ctPrintText("\n      SAS RAID Management Tool Command Line Utilities \n");
  (void)ctPrintText("     ===================================================");
  newline();
  newline();
  printMessage(0x12, ctrlIndex);
  printDateTime();
  printOperatingSystem(true);
  printPhysicalMemory();
  printOperatingSystem(false);
  printDriverVersion();
  newline();
  printProcessor();
  newline();
  newline();
  printControllerSections();
  // Each section names a read that fails where its text would be and keeps
  // it as the log's result when it is the first (noteFailure): the log goes
  // on past it, so a section's own status decides nothing here.
  (void)printDeviceInformation(controller, ctrlIndex);
  newline();
  (void)printLogicalDrives(controller, ctrlIndex);
  newline();
  (void)printEventHistory(controller);
  newline();
  newline();
  emit("                              Online History");
  emit("\n                            ===============");
  for (int i = 0; i < 4; ++i) newline();
  printTermLog(ops::controllerOf(controller), ctrlIndex);
  newline();
  newline();
  printDateTime();
  newline();
  newline();
  return firstFailure_;
}

void SwAliLogCp::printTermLog(Controller* controller, std::uint8_t ctrlIndex) {
  printMessage(0x36007, ctrlIndex);
  newline();
  std::uint8_t piece[kTermLogPiece + 4];
  std::uint32_t offset = 0;
  for (std::uint32_t n = 0; n < kMaxTermLogPieces; ++n) {
    std::memset(piece, 0, sizeof piece);
    if (const int status = ctrlcmd::sendDcmd(controller, kTermLogRead, offset, piece, kTermLogPiece)) {
      const std::string unread = report::termLogUnread(status);
      printMessage(1, (unread + "\n").c_str());
      noteFailure(status, unread);
      return;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, piece + 4, 4);
    const char* text = reinterpret_cast<const char*>(piece + 8);
    // The text of a piece never runs past what was read.
    emit(std::string(text, strnlen(text, kTermLogPiece - 8)));
    if (count <= kTermLogText) return;
    offset += count;
  }
}

std::string SwAliLogCp::dateTimeLine(const std::tm& local) {
  std::tm twelve = local;
  const bool pm = local.tm_hour >= 12;
  if (twelve.tm_hour > 12) twelve.tm_hour -= 12;
  if (twelve.tm_hour == 0) twelve.tm_hour = 12;
  char text[32] = {};
  asctime_r(&twelve, text);
  return ctrlcmd::format("%-20s%.19s %s\n", "Date/Time:", text, pm ? "PM" : "AM");
}

void SwAliLogCp::printDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  emit(dateTimeLine(local));
}

std::string SwAliLogCp::osText(const std::string& contents) {
  std::string text = contents.substr(0, contents.size() < 100 ? contents.size() : 100);
  const std::size_t paren = text.find('(');
  if (paren != std::string::npos) text.resize(paren);
  return text;
}

void SwAliLogCp::printOperatingSystem(bool systemLabel) {
  std::string contents;
  if (!readHostFile(kProcVersion, 100, &contents)) return;
  emit(ctrlcmd::format("%-20s%s\n", systemLabel ? "Operating System:" : "Operating Version:", osText(contents).c_str()));
}

void SwAliLogCp::printDriverVersion() {
  std::string contents;
  if (!readHostFile(kDriverVersion, 255, &contents)) return;
  std::string line = contents.substr(0, contents.find('\n') == std::string::npos ? contents.size()
                                                                                 : contents.find('\n') + 1);
  if (line.size() > 254) line.resize(254);
  if (!line.empty()) line.pop_back();
  emit("Driver Name:        ");
  emit("velmaraz_sas");
  newline();
  emit("Driver Version:     ");
  emit(line);
}

std::string SwAliLogCp::hostHardwareReport() {
  VmkuserCompat_ProcHandle handle{};
  if (VmkuserCompat_POpen("vim-cmd hostsvc/hosthardware", "r", &handle) != VMK_OK) return std::string();
  std::string report;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(handle.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (report.size() < kMaxHostReport) report.append(buffer, static_cast<std::size_t>(n));
  }
  // A command whose end cannot be waited for has no exit status to trust.
  int exitStatus = 0;
  if (VmkuserCompat_PClose(&handle, &exitStatus) != VMK_OK) return std::string();
  return exitStatus == 0 ? report : std::string();
}

bool SwAliLogCp::hostHardwareValue(const std::string& report, const char* key, bool ignoreCase, std::string* value) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = ignoreCase ? lower(key) : std::string(key);
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    if ((ignoreCase ? lower(line) : line).find(wanted) == std::string::npos) continue;
    const std::size_t equal = line.find('=');
    if (equal == std::string::npos) continue;
    std::size_t at = line.find_first_not_of(' ', equal + 1);
    if (at == std::string::npos) at = line.size();
    std::string text = line.substr(at);
    if (!text.empty() && text[0] == '"') {
      text.erase(0, 1);
      const std::size_t quote = text.find('"');
      if (quote != std::string::npos) text.resize(quote);
    } else {
      const std::size_t comma = text.find(',');
      if (comma != std::string::npos) text.resize(comma);
    }
    *value = text;
    return true;
  }
  return false;
}

void SwAliLogCp::printPhysicalMemory() {
  std::string value;
  if (!hostHardwareValue(hostHardwareReport(), "memorySize", true, &value)) return;
  // The report gives bytes; the line shows KB.
  unsigned long long bytes = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    bytes = bytes * 10 + static_cast<unsigned long long>(c - '0');
  }
  emit(ctrlcmd::format("%-20s%llu KB\n", "Physical Memory:", bytes / 1024));
}

void SwAliLogCp::printProcessor() {
  std::string value;
  if (!hostHardwareValue(hostHardwareReport(), "description", false, &value)) return;
  emit(ctrlcmd::format("%-20s%s", "Processor:", value.c_str()));
}

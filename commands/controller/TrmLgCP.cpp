#include "commands/controller/TrmLgCP.h"

#include <cstring>
#include <new>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "cli/services/ReportOutput.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kChunkSize = 1024;
constexpr std::uint32_t kChunkText = 1016;
constexpr std::size_t kChunkBuffer = 1028;
// A log longer than this is cut: a controller that keeps answering full
// chunks cannot hold the command forever.
constexpr std::uint32_t kMaxChunks = 65536;
constexpr std::uint32_t kStateRead = 0x010A0100;
constexpr std::uint32_t kStateOff = 0x010A0200;
constexpr std::uint32_t kStateOn = 0x010A0300;
constexpr std::uint32_t kStateOffThisBoot = 0x010A0400;
constexpr std::uint32_t kClearLog = 0x01090100;
constexpr std::uint32_t kChunkRead = 0x01090200;
constexpr int kRebootRequired = 116;

void methodRow(std::uint8_t ctrlIndex, int status, const char* method, const std::string& text, json::Object& row,
               bool unread = false) {
  row["Ctrl"] = ctrlcmd::number(ctrlIndex);
  row["Method"] = ctrlcmd::text(method);
  if (status == 0) {
    row["Result"] = ctrlcmd::text(text);
  } else {
    // A setting that could not be read shows no value.
    row["Result"] = ctrlcmd::text(unread ? report::kUnread : "-");
    row["ErrMsg"] = ctrlcmd::text(text);
    row["ErrCd"] = ctrlcmd::number(status);
  }
}

}  // namespace

CommandProcessor* TrmLgCP::create(unsigned short) { return new (std::nothrow) TrmLgCP; }

[[gnu::hot]] ArrayList<unsigned short>* TrmLgCP::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_TRMLOG);
  return ids;
}

int TrmLgCP::readTermLogChunk(std::uint32_t size, std::uint32_t offset, std::uint8_t* chunk, Controller* controller) {
  return ctrlcmd::sendDcmd(controller, kChunkRead, offset, chunk, size);
}

int TrmLgCP::printContents(Controller* controller, std::uint8_t ctrlIndex) {
  // JSON output stays one document: the log text becomes a member of it.
  const bool json = getOutputMode() == 1;
  std::string log;
  if (!json) printMessage(0x36007, ctrlIndex);
  std::uint8_t chunk[kChunkBuffer];
  std::uint32_t offset = 0;
  int status = 0;
  for (std::uint32_t n = 0; n < kMaxChunks; ++n) {
    std::memset(chunk, 0, sizeof chunk);
    status = readTermLogChunk(kChunkSize, offset, chunk, controller);
    if (status != 0) {
      if (!json) printMessage(1, (report::termLogUnread(status) + "\n").c_str());
      break;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, chunk + 4, 4);
    if (count > kChunkText) count = kChunkText;
    const char* text = reinterpret_cast<const char*>(chunk + 8);
    const std::size_t length = strnlen(text, count);
    if (json) log.append(text, length);
    else printMessage(1, std::string(text, length).c_str());
    if (count < kChunkText) break;
    offset += count;
  }
  if (!json) {
    printMessage(2);
    return status;
  }
  json::Array lines;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    lines.insert(ctrlcmd::text(log.substr(start, end - start)));
    start = end + 1;
  }
  (*responseObject)["Firmware Term Log"] = lines;
  if (status != 0) *statusText = report::termLogUnread(status);
  return status;
}

int TrmLgCP::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  std::uint8_t ctrlIndex = 0;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    ctrlIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  // Nothing below reads the snapshot: the log is asked for directly, and
  // its own answer is the command's.
  if (ctrl != nullptr)
    if (RaidManager* manager = RaidManager::getInstance(ctrl)) (void)manager->refresh();

  auto* command = dynamic_cast<CmdObject*>(parsed);
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  std::string value = "OFF", type = "CONFIG";
  for (std::uint32_t i = 0; i < options.size(); ++i) {
    const KeyValue* item = options.itemAt(static_cast<int>(i));
    if (item->getKey() == TOKEN_TERMLOG) value = ctrlcmd::upper(item->getText());
    else if (item->getKey() == TOKEN_RAID_TYPE) type = ctrlcmd::upper(item->getText());
  }
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  std::uint32_t opcode = 0;
  const char* method = "";
  std::string result;
  std::uint8_t state = 0;
  void* data = nullptr;
  switch (verb) {
    case TOKEN_SET:
      method = "Set";
      if (value == "ON") {
        opcode = kStateOn;
        result = "Battery, set to ON for TTY history";
      } else if (value == "OFF") {
        opcode = kStateOff;
        result = "Battery, set to OFF for TTY history";
      } else if (value == "OFFTHISBOOT") {
        opcode = kStateOffThisBoot;
        result = "Battery, Set to temporarily off for this boot";
      } else {
        return report(-1, "Invalid value " + value + ", valid values are ON|OFF|OFFTHISBOOT");
      }
      break;
    case TOKEN_DELETE:
      method = "Delete";
      opcode = kClearLog;
      result = "Termlog deleted";
      break;
    case TOKEN_SHOW:
      if (type == "CONTENTS") return printContents(ctrl, ctrlIndex);
      method = "Show Config";
      opcode = kStateRead;
      data = &state;
      break;
    default:
      return 0;
  }
  const int status = ctrlcmd::sendDcmd(ctrl, opcode, 0, data, 0);
  json::Array successes, failures;
  json::Object row;
  bool failed = false;
  if (status != 0 && status != kRebootRequired) {
    // The controller's words for the refusal where it has them, else what
    // could not be done.
    std::string why = getErrorText(status);
    if (why.empty())
      why = verb == TOKEN_SHOW ? "Term log setting could not be read"
            : verb == TOKEN_SET ? "Term log setting could not be changed"
                                : "Term log could not be deleted";
    methodRow(ctrlIndex, status, method, report::withStatus(why, status), row, verb == TOKEN_SHOW);
    failures.insert(row);
    failed = true;
  } else {
    if (verb == TOKEN_SHOW) {
      result = state == 0 ? "OFF" : state == 1 ? "ON" : state == 2 ? "temporarily off for this boot" : "Unknown";
    }
    if (status == kRebootRequired && verb == TOKEN_SET) result += ", Reboot required";
    methodRow(ctrlIndex, status, method, result, row);
    successes.insert(row);
  }
  *detailedStatus = failures;
  (*responseObject)["Controller Properties"] = successes;
  report(failed ? 1 : 0, "");
  return status;
}

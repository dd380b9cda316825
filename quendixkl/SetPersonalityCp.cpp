#include "quendixkl/SetPersonalityCp.h"

#include <new>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "model/controller/Controller.h"
#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "quendixkl/BehaviorMode.h"

using report::memberText;
using report::number;
using report::text;

namespace {

constexpr int kRebootRequired = 116;  // the change takes effect at the next start

// The behaviour record: the mode at bytes 6-7, property bits in bytes 9 and
// 12; byte 12 bit 0 says whether a change may be applied at once.
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kModeByte = 6;
constexpr std::size_t kImmediateByte = 12;
constexpr std::uint8_t kImmediateAllowed = 0x01;

struct BehaviorProperty {
  std::uint16_t key;
  const char* method;
  std::size_t byte;
  std::uint8_t bit;
  bool setWhenOn;  // SES management is switched off by its bit
};

constexpr BehaviorProperty kProperties[] = {
    {TOKEN_MULTIPATH, "Multipath", 9, 0x01, true},
    {TOKEN_MULTI_INIT, "Multi Init", 9, 0x04, true},
    {TOKEN_SESMGMT, "SES Management", 12, 0x04, false},
    {TOKEN_SECURE_SED, "Secure SED", 12, 0x02, true},
};

std::string upper(std::string value) {
  for (char& c : value)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return value;
}

}  // namespace

CommandProcessor* SetPersonalityCp::create(unsigned short /*controllerType*/) {
  return new (std::nothrow) SetPersonalityCp;
}

[[gnu::hot]] ArrayList<unsigned short>* SetPersonalityCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_SET_PERSONALITY);
  return ids;
}

void SetPersonalityCp::addPropertyRow(std::uint8_t controllerIndex, int status, const std::string& method,
                                      const std::string& result, json::Object& row) {
  row.clear();
  row["Ctrl"] = number(controllerIndex);
  row["Method"] = text(method);
  if (status == 0) {
    row["Result"] = text(result);
    return;
  }
  row["Result"] = text("-");
  row["ErrMsg"] = text(result);
  row["ErrCd"] = number(status);
}

int SetPersonalityCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = getControllerIndex();
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Failed to get RAID Manager Instance.");
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed to communicate with the adapter.");
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr) return report(-1, "Failed to communicate with the adapter.");
  KeyValueLookup options(cmd->getKeyValues());

  json::Array rows;
  json::Object row;
  std::uint8_t record[kRecordSize] = {};
  int status = adapter->getBehaviorRecord(record, 0, 0);
  if (status != 0) {
    // Nothing is written over a record that could not be read; the row and
    // the report name the read with its status.
    const std::string unread = report::failedWith("Failed to get the personality options", status);
    addPropertyRow(index, status, "Personality Options", unread, row);
    detailedStatus->insert(row);
    report(status, unread);
    return status;
  }
  const bool immediate = options.getKeyCount(TOKEN_IMMEDIATE) > 0;
  if (immediate && (record[kImmediateByte] & kImmediateAllowed) == 0)
    return report(-1, "Option Immediate is not supported in this behavior mode.");

  bool failed = false;
  if (options.getKeyCount(TOKEN_BEHAVIOR) > 0) {
    bool exposes = false;
    if (const int read = readExposesDrives(adapter, &exposes))
      return report(read, report::failedWith(kBehaviorModeUnread, read));
    if (!exposes) return report(-1, "Changing Behavior mode is not supported");
    const std::string word = upper(options.getKeyValue(TOKEN_BEHAVIOR, 0)->getValueRef());
    const std::uint8_t mode = word == "JBOD" ? kBehaviorJbod : kBehaviorNone;
    if (mode != static_cast<std::uint16_t>(record[kModeByte] | (record[kModeByte + 1] << 8))) {
      // The controller keeps a record per mode: the properties start from it.
      status = adapter->getBehaviorRecord(record, 0, mode);
      record[kModeByte] = mode;
      record[kModeByte + 1] = 0;
    }
    if (status != 0) {
      addPropertyRow(index, status, "Behavior Mode",
                     report::failedWith("Failed to get the options of behavior mode " + word, status), row);
      failed = true;
    } else {
      addPropertyRow(index, 0, "Behavior Mode", word, row);
    }
    rows.insert(row);
  }
  if (status == 0) {
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
      KeyValue* item = options.getItemAt(i);
      if (item == nullptr) continue;
      for (const BehaviorProperty& property : kProperties) {
        if (item->getKey() != property.key) continue;
        const std::string value = upper(item->getValueRef());
        if ((value == "ON") == property.setWhenOn) record[property.byte] |= property.bit;
        else record[property.byte] &= static_cast<std::uint8_t>(~property.bit);
        addPropertyRow(index, 0, property.method, value, row);
        rows.insert(row);
      }
    }
    status = adapter->setBehaviorRecord(record, immediate ? 1 : 0);
  }
  std::string description = "Set personality property success";
  if (failed && status != 0) {
    // The mode's record could not be read: its row says so.
    description = memberText(row, "ErrMsg");
  } else if (status != 0) {
    description = getErrorText(status);
    if (description.empty()) description = "Set personality property failed";
    if (status == kRebootRequired) {
      status = 0;
    } else {
      // The controller refused the record: its text and its status.
      description = report::failedWith(description, status);
      failed = true;
    }
  }
  if (!rows.isEmpty()) {
    if (failed) {
      for (const json::UnknownElement& element : rows) detailedStatus->insert(element);
    } else {
      (*responseObject)["Controller Properties"] = rows;
    }
  }
  report(failed ? (status != 0 ? status : -1) : 0, description);
  return failed ? (status != 0 ? status : -1) : 0;
}

#include "commands/system/StBbuCp.h"

#include <cctype>
#include <ctime>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/ControllerTime.h"
#include "commands/system/SystemText.h"

using systemtext::format;

namespace {

constexpr std::uint32_t kSetProperties = 0x05050200;
constexpr std::uint32_t kSleep = 0x05060100;
constexpr std::uint32_t kSeal = 0x05060200;
constexpr std::uint32_t kStartLearn = 0x05040000;
constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

StBbuCp::StBbuCp() = default;
StBbuCp::~StBbuCp() = default;

CommandProcessor* StBbuCp::create(unsigned short) { return new (std::nothrow) StBbuCp; }

[[gnu::hot]] ArrayList<unsigned short>* StBbuCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_BBUSET);
  return ids;
}

int StBbuCp::sendBbuCommand(std::uint32_t opcode, void* data, CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  DcmdQdxDpParams request(opcode, 0, 0, 0, data, 0);
  return ctrl->execute(&request);
}

// The controller's clock answers its date and time (u16 year, month, day,
// hour, minute, second); the learn schedule counts seconds since 2000 on
// that clock.
int StBbuCp::readControllerTime(CpController* controller, std::uint32_t* out) {
  std::uint8_t answer[8] = {};
  int status = sendBbuCommand(0x01080101, answer, controller);
  if (status == 0 &&
      !controllertime::secondsSince2000(systemtext::loadU16(answer), answer[2], answer[3], answer[4],
                                        answer[5], answer[6], out)) {
    status = -1;
  }
  if (status != 0) report(-1, "BBU Mode not supported ");
  return status;
}

int StBbuCp::nextLearnTime(std::uint32_t controllerTime, int day, int hour, std::uint32_t* out) {
  const std::time_t base = controllertime::epochBase();
  const std::time_t now = base + static_cast<std::time_t>(controllerTime);
  std::tm local{};
  localtime_r(&now, &local);
  const int w = local.tm_wday, h = local.tm_hour, m = local.tm_min, s = local.tm_sec;
  const int days = w == day ? 0 : (w < day ? day - w : 7 - w + day);
  long long offset = 0;
  if (days > 0) {
    offset = days * 86400LL + (hour - h) * 3600LL - m * 60LL - s;
  } else if (h < hour) {
    offset = (hour - h) * 3600LL - m * 60LL - s;
  } else if (h > hour || m != 0) {
    offset = 604800LL + (hour - h) * 3600LL - m * 60LL - s;
  } else {
    return -1;
  }
  std::time_t target = now + static_cast<std::time_t>(offset);
  std::tm targetLocal{};
  localtime_r(&target, &targetLocal);
  if (targetLocal.tm_isdst > 0) target += getDstOffsetSeconds();
  *out = static_cast<std::uint32_t>(target - base);
  return 0;
}

void StBbuCp::addSettingRows(std::uint8_t controllerIndex, int status, const std::string& name,
                             const std::string& value, json::Object& failureRow,
                             json::Object& successRow) {
  failureRow.clear();
  successRow.clear();
  const char* objectName = isSorvanique ? "Sorvanique-Prop" : "BBU-Prop";
  failureRow["Ctrl"] = number(controllerIndex);
  if (status != 0) {
    failureRow["Status"] = text("Failed");
    failureRow[isSorvanique ? "Sorvanique-Prop" : "Bbu-Prop"] = text(name);
    failureRow["ErrMsg"] = text(value);
    failureRow["ErrCd"] = number(status);
    return;
  }
  failureRow["Status"] = text("Success");
  failureRow["BBU-Prop"] = text(name);
  failureRow["ErrMsg"] = text("-");
  failureRow["ErrCd"] = number(0);
  successRow[objectName] = text(name);
  successRow["Description"] = text(value);
}

void StBbuCp::apply(const Setting& setting, QdxBbuProperties* properties) {
  switch (setting.field) {
    case kLearnDelay: properties->learnDelayInterval = setting.byte; break;
    case kBatteryMode: properties->batteryMode = setting.byte; break;
    case kAutoLearnMode: properties->autoLearnMode = setting.byte; break;
    case kLearnStart:
      properties->nextLearnTime = setting.nextLearn;
      properties->autoLearnMode = 0;
      break;
    case kNoField: break;
  }
}

int StBbuCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  const std::uint8_t index =
      ctrl != nullptr && ctrl->getControllerId() != nullptr ? static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex()) : 0;
  if (command == nullptr) return report(-1, "Memory Allocation Failed");
  KeyValueLookup lookup(command->getKeyValues());
  const int n = static_cast<int>(lookup.size());

  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  // A record the command needs that cannot be read is named with its
  // status, and the command ends with it before anything is written.
  auto unread = [this](int status, const char* what) {
    const int kept = status != 0 ? status : -1;
    return report(kept, report::withStatus(what, kept));
  };
  Adapter* adapter = nullptr;
  if (const int refreshed = manager->refresh()) return unread(refreshed, "Failed to communicate with the controller");
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to communicate with the controller");
  }
  const bool moduleObject = lookup.getKeyCount(TOKEN_OBJ_QV) > 0;
  // The presence query leaves its answer unset when the status read failed
  // for another reason than a missing battery: the command cannot go on.
  std::uint8_t present = 0xFF;
  const int presence = adapter->isBbuHardwarePresent(&present);
  if (present == 0) return report(-1, moduleObject ? "Sorvanique not present" : "BBU not present");
  if (present != 1) return unread(presence, "Get BBU Status Failed");

  QdxBbuDesignInfo design{};
  if (const int designRead = sendBbuCommand(0x05030000, &design, controller)) {
    if (lookup.getKeyCount(TOKEN_BBUMODE) > 0 || lookup.getKeyCount(TOKEN_BBUAUTOLEARNMODE) > 0) {
      return unread(designRead, "Get BBU Design Info Failed");
    }
    design = QdxBbuDesignInfo{};
  }
  QdxBbuProperties properties{};
  if (const int propertiesRead = sendBbuCommand(0x05050100, &properties, controller)) {
    return unread(propertiesRead, "Get BBU Properties Failed");
  }
  QdxBbuStatus status{};
  if (const int statusRead = sendBbuCommand(0x05010000, &status, controller)) {
    return unread(statusRead, "Get BBU Status Failed");
  }
  isSorvanique = status.batteryType == 6;
  if (moduleObject) {
    if (!isSorvanique) return report(-1, "Sorvanique doesn't exist");
  } else if (lookup.getKeyCount(TOKEN_OBJ_BBU) > 0 && isSorvanique) {
    return report(-1, "use /cx/qv");
  }

  // Every setting is checked before anything is written.
  std::vector<Setting> settings;
  for (int j = 0; j < n; ++j) {
    KeyValue* item = lookup.itemAt(j);
    if (item == nullptr) continue;
    Setting setting;
    setting.key = item->getKey();
    long long value = 0;
    switch (item->getKey()) {
      case TOKEN_BBULEARN_INT:
        propertyName = "learnDelayInterval";
        if (isSorvanique) return report(-1, "learnDelayInterval Not supported ");
        if (!systemtext::parseNumber(item->getValue(), 0, 168, &value)) {
          return report(-1, "learnDelayInterval shouldn't be not greater than 168 hours (7days)");
        }
        setting.field = kLearnDelay;
        setting.byte = static_cast<std::uint8_t>(value);
        setting.opcode = kSetProperties;
        setting.failureText = "BBU set prop failed";
        setting.value = format("%lld hour(s)", value);
        break;
      case TOKEN_BBUMODE:
        propertyName = "bbuMode";
        if (design.batteryModeFlag == 0 || status.batteryType != 5) return report(-1, "BBU Mode not supported ");
        if (!systemtext::parseNumber(item->getValue(), 0, 255, &value)) return report(-1, "bbuMode range 0-255");
        setting.field = kBatteryMode;
        setting.byte = static_cast<std::uint8_t>(value);
        setting.opcode = kSetProperties;
        setting.failureText = "BBUMode set prop failed";
        setting.value = format("%lld", value);
        break;
      case TOKEN_BBUAUTOLEARNMODE:
        propertyName = "autolearnmode";
        // A mode that does not fit the property byte is refused, not cut.
        if (!systemtext::parseNumber(item->getValue(), 0, 255, &value) ||
            (value == 2 && design.appData != 0) || (value > 2 && status.batteryType != 1)) {
          return report(-1, "Invalid AutoLearn mode.");
        }
        setting.field = kAutoLearnMode;
        setting.byte = static_cast<std::uint8_t>(value);
        setting.opcode = kSetProperties;
        setting.failureText = "autoLearnmode set prop failed";
        setting.value = format("%lld", value);
        break;
      case TOKEN_BBULEARN_STARTTIME: {
        propertyName = "learnStartTime";
        const std::string word = upper(item->getValue());
        if (isSorvanique) return report(-1, "learnStartTime Not supported ");
        setting.opcode = kSetProperties;
        setting.failureText = "startlearntime set prop failed";
        if (word == "OFF") {
          setting.field = kAutoLearnMode;
          setting.byte = 1;
          setting.value = "OFF";
          break;
        }
        int day = -1;
        for (int d = 0; d < 7; ++d) {
          if (word == kDays[d]) day = d;
        }
        KeyValue* hourItem = j + 1 < n ? lookup.itemAt(j + 1) : nullptr;
        ++j;
        long long hour = -1;
        if (day < 0 || hourItem == nullptr || hourItem->getKey() != TOKEN_BBULEARN_STARTTIME ||
            !systemtext::parseNumber(hourItem->getValue(), 0, 23, &hour)) {
          return report(-1, "not valid hour.");
        }
        std::uint32_t now = 0;
        if (int timeStatus = readControllerTime(controller, &now)) return timeStatus;
        std::uint32_t next = 0;
        if (nextLearnTime(now, day, static_cast<int>(hour), &next) != 0) return report(-1, "");
        setting.field = kLearnStart;
        setting.nextLearn = next;
        setting.value = format("%s %02lld", kDays[day], hour);
        break;
      }
      case TOKEN_POWERMODE:
        propertyName = "Power Mode Sleep";
        if (isSorvanique) return report(-1, "Power Mode Not supported ");
        setting.opcode = kSleep;
        setting.failureText = "Set bbu sleep prop failed";
        setting.value = "Success";
        break;
      case TOKEN_WRITEACCESS:
        propertyName = "set write access to Sealed";
        if (isSorvanique) return report(-1, "write access Not supported ");
        setting.opcode = kSeal;
        setting.failureText = "Set bbu seal prop failed";
        setting.value = "Success";
        break;
      case TOKEN_LEARNJOB:
        propertyName = "Start Learn";
        setting.opcode = kStartLearn;
        setting.failureText = isSorvanique ? "Set Sorvanique learn prop failed" : "Set bbu learn prop failed";
        setting.value = "Success";
        break;
      default:
        continue;
    }
    setting.name = propertyName;
    settings.push_back(setting);
  }

  json::Array failures, successes;
  json::Object failureRow, successRow;
  int last = 0;
  int firstFailure = 0;
  for (Setting& setting : settings) {
    // Each write carries the settings written before it, but not one the
    // controller refused.
    QdxBbuProperties record = properties;
    apply(setting, &record);
    last = sendBbuCommand(setting.opcode, setting.opcode == kSetProperties ? &record : nullptr, controller);
    if (last == 0 && setting.opcode == kSetProperties) properties = record;
    addSettingRows(index, last, setting.name,
                   last != 0 ? report::failedWith(setting.failureText, last) : setting.value, failureRow, successRow);
    failures.insert(failureRow);
    if (last != 0) {
      if (firstFailure == 0) firstFailure = last;
    } else {
      successes.insert(successRow);
    }
  }
  if (!failures.isEmpty()) *detailedStatus = failures;
  if (!successes.isEmpty()) (*responseObject)[isSorvanique ? "Sorvanique_Set_Prop" : "BBU_Set_Prop"] = successes;
  report(firstFailure != 0 ? 1 : 0, "");
  // The first failure is the command's status: a later success does not
  // hide it.
  return firstFailure != 0 ? firstFailure : last;
}

#include "commands/ops/CtModeMuxCp.h"

#include <new>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"

namespace {

// Only the first two connectors can be addressed.
constexpr int kConnectors = 2;

}  // namespace

CommandProcessor* CtModeMuxCp::create(unsigned short) { return new (std::nothrow) CtModeMuxCp; }

[[gnu::hot]] ArrayList<unsigned short>* CtModeMuxCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_CONNECTORMODE);
  return ids;
}

const char* CtModeMuxCp::getModeName(std::uint8_t mode) {
  switch (mode) {
    case 1: return "Internal";
    case 2: return "External";
    case 3: return "Auto";
    default: return "Unknown";
  }
}

std::uint8_t CtModeMuxCp::modeCode(int keyword) {
  switch (keyword) {
    case TOKEN_MUXINTERNAL: return 1;
    case TOKEN_MUXEXTERNAL: return 2;
    case TOKEN_MUXAUTO: return 3;
    default: return 0;
  }
}

void CtModeMuxCp::buildShowRow(int status, std::uint8_t ctrl, std::uint8_t connector, const std::string& text) {
  row_.clear();
  row_["Ctrl"] = ctrlcmd::number(ctrl);
  if (status == 0) {
    row_["Status"] = ctrlcmd::text("Success ");
    row_["Connector_Mode"] = ctrlcmd::number(connector);
    row_["Value"] = ctrlcmd::text(text);
  } else {
    row_["Status"] = ctrlcmd::text("Failed");
    row_["Modecount_No"] = ctrlcmd::number(connector);
    row_["ErrMsg"] = ctrlcmd::text(text);
    row_["ErrCd"] = ctrlcmd::number(status);
  }
}

void CtModeMuxCp::buildSetRow(int status, std::uint8_t ctrl, const std::string& text) {
  row_.clear();
  row_["Ctrl"] = ctrlcmd::number(ctrl);
  if (status == 0) {
    row_["Status"] = ctrlcmd::text("Success ");
    row_["Description"] = ctrlcmd::text(text);
  } else {
    row_["Status"] = ctrlcmd::text("Failed");
    row_["ErrMsg"] = ctrlcmd::text(text);
    row_["ErrCd"] = ctrlcmd::number(status);
  }
}

int CtModeMuxCp::failWith(int status) {
  statusRows_.insert(row_);
  *detailedStatus = statusRows_;
  return status;
}

int CtModeMuxCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  const std::uint8_t ctrlIndex = ops::controllerIndexOf(ctrl);
  CmdObject* command = ops::commandOf(parsed);
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);

  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  int status = manager != nullptr ? manager->refresh() : -1;
  if (status != 0) return report(status, "Failed to initialize RM");
  Adapter* adapter = nullptr;
  status = manager->getAdapter(&adapter);
  if (status == 0 && adapter == nullptr) status = -1;
  if (status != 0) return report(status, "Failed communicating to adapter");

  // The all-connectors form carries the code of TOKEN_OBJ_ALL; any other number names one
  // connector and is checked whole, so 256 is not connector 0.
  bool all = false;
  long connector = 0;
  if (const KeyValue* item = options.findKey(TOKEN_OBJ_CONNECTORMODE, 0)) {
    long long value = 0;
    if (item->getText() == tokenCodeText(TOKEN_OBJ_ALL)) {
      all = true;
    } else if (ctrlcmd::parseWhole(item->getText(), &value)) {
      connector = value < 0 || value > 255 ? 255 : static_cast<long>(value);
    } else {
      connector = 255;
    }
  }

  std::uint8_t count = 0;
  status = adapter->getConnectorModeCount(&count);
  if (status != 0) return report(status, report::withStatus("Connector Mode Count Operation Failed.", status));
  if (count == 0) return report(-1, "Connector Mode Not Found on the Controller.");
  if (!all && connector > 1) return report(-1, "Invalid  Connector Mode Number.");

  const int first = all ? 0 : static_cast<int>(connector);
  const int last = all ? kConnectors - 1 : static_cast<int>(connector);
  if (verb == TOKEN_SHOW) {
    for (int c = first; c <= last; ++c) {
      std::uint8_t mode = 0;
      const auto index = static_cast<std::uint8_t>(c);
      status = adapter->getConnectorMode(&mode, index);
      if (status != 0) {
        buildShowRow(status, ctrlIndex, index, "Show MUXCount Operation Failed.");
        return failWith(status);
      }
      buildShowRow(0, ctrlIndex, index, getModeName(mode));
      infoRows_.insert(row_);
    }
    if (!statusRows_.isEmpty()) *detailedStatus = statusRows_;
    if (!infoRows_.isEmpty()) (*responseObject)[all ? "Mux Info" : "Connector Mode Info"] = infoRows_;
    return 0;
  }
  if (verb != TOKEN_SET) return 0;

  status = adapter->beginConnectorModeUpdate();
  if (status != 0) {
    buildSetRow(status, ctrlIndex, "Connector Mode Count Operation Failed.");
    return failWith(status);
  }
  int keyword = 0;
  if (const KeyValue* item = options.findKey(TOKEN_MODE, 0)) keyword = keyValueToInt(item);
  const std::uint8_t mode = modeCode(keyword);
  for (int c = first; c <= last; ++c) {
    status = adapter->setConnectorMode(mode, static_cast<std::uint8_t>(c));
    if (status != 0) {
      // The record is not written: the controller keeps every old mode.
      buildSetRow(status, ctrlIndex, all ? "Set Connector Mode Failed" : "Set Connector Mode Failed.");
      return failWith(status);
    }
  }
  status = adapter->endConnectorModeUpdate();
  if (status != 0) {
    buildSetRow(status, ctrlIndex, "Connector Mode Operation Failed.");
    return failWith(status);
  }
  successText_ = "MUX Mode Set Successfully.";
  buildSetRow(0, ctrlIndex, successText_);
  infoRows_.insert(row_);
  if (!statusRows_.isEmpty()) *detailedStatus = statusRows_;
  (*responseObject)["Connector Mode Info"] = infoRows_;
  return 0;
}

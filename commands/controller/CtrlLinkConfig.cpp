// Link configuration of the connectors, drive performance monitoring,
// forced SGPIO and the SATA 3 Gb/s limit.
#include <cstring>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/frontend/KeyValue.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

using ctrlcmd::format;

namespace {

constexpr std::uint32_t kLinkConfigRead = 0x0C020000;
constexpr std::uint32_t kLinkConfigSet = 0x0C030000;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kFirstRead = 80;
constexpr std::size_t kLaneInfoSize = 392;
constexpr std::size_t kLaneEntries = 24;
constexpr std::size_t kMaxLinks = 16;
constexpr int kGroups = 8;
constexpr std::uint8_t kNone = 255;
constexpr int kRebootRequired = 116;

struct LinkConfig {
  std::vector<std::uint8_t> record;  // header and entries
  std::size_t entries = 0;
  const std::uint8_t* entry(std::size_t k) const { return record.data() + kHeaderSize + k * kEntrySize; }
};

// 0, or the failing read: 1 for the header, 2 for the entries (status in *status).
[[nodiscard]] int readLinkConfig(CtrlCommand& run, LinkConfig* out, int* status) {
  std::uint8_t head[kFirstRead] = {};
  *status = ctrlcmd::sendDcmd(run.controller, kLinkConfigRead, 0, head, 0);
  if (*status != 0) return 1;
  const std::size_t n = head[47];
  const std::size_t size = kHeaderSize + kEntrySize * n;
  out->record.assign(size, 0);
  *status = ctrlcmd::sendDcmd(run.controller, kLinkConfigRead, 0, out->record.data(), static_cast<std::uint32_t>(size));
  if (*status != 0) return 2;
  // The header as first read; the count bounds the entries received.
  std::memcpy(out->record.data(), head, kHeaderSize);
  out->entries = n;
  return 0;
}

// Either read of the link-configuration record failing, with its status.
std::string linkConfigUnread(int status) {
  return report::withStatus("Link configuration could not be read", status);
}

struct Lanes {
  std::uint8_t bytes[kLaneInfoSize] = {};
  std::size_t count() const {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes, 4);
    return n < kLaneEntries ? n : kLaneEntries;
  }
  std::uint8_t connector(std::size_t lane) const { return bytes[8 + lane * 16 + 11]; }
};

std::string linkText(const std::uint8_t* entry, int firstLane) {
  std::size_t links = entry[15];
  if (links > kMaxLinks) links = kMaxLinks;
  std::string text;
  int lane = firstLane;
  for (std::size_t j = 0; j < links; ++j) {
    const int width = entry[16 + j];
    if (!text.empty()) text += ",";
    text += format("%d-%d:x%d", lane, lane + width - 1, width);
    lane += width;
  }
  return text;
}

json::Object linkConfigEntry(int group, const std::uint8_t* entry, const Lanes& lanes) {
  const std::size_t base = static_cast<std::size_t>(8 * group);
  int first = kNone, second = kNone;
  if (base < lanes.count()) {
    first = lanes.connector(base);
    for (std::size_t i = base + 1; i < lanes.count(); ++i)
      if (lanes.connector(i) != first) {
        second = lanes.connector(i);
        break;
      }
  }
  json::Object o;
  o["Conn"] = ctrlcmd::text(format("C%d,C%d", first, second));
  o["ConfigID"] = ctrlcmd::number(entry[0]);
  o["LinkConfig"] = ctrlcmd::text(linkText(entry, static_cast<int>(base) + entry[1]));
  return o;
}

int reportNow(CtrlCommand& run, int status, const std::string& text) {
  run.processor->report(status, text);
  run.reported = true;
  return status;
}

}  // namespace

void showLinkConfig(CtrlCommand& run) {
  LinkConfig config;
  int status = 0;
  const int failed = readLinkConfig(run, &config, &status);
  if (failed != 0) {
    run.status = reportNow(run, status, linkConfigUnread(status));
    return;
  }
  Lanes lanes;
  status = run.adapter->getLaneInfo(lanes.bytes);
  if (status != 0) {
    run.status = reportNow(run, status, report::withStatus("Lane information could not be read", status));
    return;
  }
  json::Array current, pending, available;
  std::vector<bool> used(config.entries, false);
  for (int g = 0; g < kGroups; ++g) {
    const std::uint8_t currentId = config.record[15 + g];
    const std::uint8_t pendingId = config.record[31 + g];
    for (std::size_t k = 0; k < config.entries; ++k) {
      const std::uint8_t* entry = config.entry(k);
      if (currentId != kNone && currentId == entry[0]) {
        current.insert(linkConfigEntry(g, entry, lanes));
        used[k] = true;
      } else if (pendingId != kNone && pendingId == entry[0]) {
        pending.insert(linkConfigEntry(g, entry, lanes));
      }
    }
  }
  for (std::size_t k = 0; k < config.entries; ++k) {
    if (used[k]) continue;
    json::Object o;
    o["ConfigID"] = ctrlcmd::number(config.entry(k)[0]);
    o["LinkConfig"] = ctrlcmd::text(linkText(config.entry(k), config.entry(k)[1]));
    available.insert(o);
  }
  json::Object& response = *run.response;
  if (!current.isEmpty()) response["Current Config"] = current;
  if (!pending.isEmpty()) response["Pending Config"] = pending;
  if (!available.isEmpty()) response["Available Config"] = available;
  run.status = 0;
}

namespace {

// A connector name such as c0 or C12: its number, or -1.
[[nodiscard]] int connectorNumber(const std::string& name) {
  long long n = -1;
  if (name.size() < 2 || name.size() > 3 || !ctrlcmd::parseWhole(name.substr(1), &n) || n < 0) return -1;
  return static_cast<int>(n);
}

// The link group the named connectors share (255 for every group): 0, or
// the status of a failed read or -1 for connectors of two groups, with the
// row's message.
[[nodiscard]] int findLinkGroup(CtrlCommand& run, int connA, int connB, int mode, std::uint8_t* group, std::string* message) {
  Lanes lanes;
  const int status = run.adapter->getLaneInfo(lanes.bytes);
  if (status != 0) {
    *message = "Failed to get Lane Information";
    return status;
  }
  *group = kNone;
  if (mode == 1) return 0;
  for (std::size_t i = 0; i < lanes.count(); ++i) {
    const int c = lanes.connector(i);
    if (c != connA && c != connB) continue;
    const std::uint8_t g = static_cast<std::uint8_t>(i / 8);
    if (*group == kNone) {
      *group = g;
    } else if (*group != g) {
      *message = "Invalid connector index specified";
      return -1;
    }
  }
  return 0;
}

[[nodiscard]] int applyLinkConfig(CtrlCommand& run, std::uint8_t configId, std::uint8_t group, std::string* message) {
  // The group and the configuration id travel in the mailbox; the command
  // carries no data.
  const int status = ctrlcmd::sendDcmd(run.controller, kLinkConfigSet,
                                       group | (static_cast<std::uint32_t>(configId) << 8), nullptr, 0);
  if (status == kRebootRequired) {
    *message = RVCliRootCp::getErrorText(kRebootRequired);
  } else if (status != 0) {
    // The controller's refusal in its own words where it has them; the row
    // never leaves what failed unnamed.
    *message = RVCliRootCp::getErrorText(status);
    if (message->empty()) *message = "Link configuration could not be set";
    *message = report::withStatus(*message, status);
  }
  return status;
}

void linkConfigResultRow(CtrlCommand& run, int status, int configId, const std::string& names,
                         const std::string& message) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(run.ctrlIndex);
  row["Status"] = ctrlcmd::text(status == 0 ? "Success" : "Failed");
  if (!names.empty()) row["ConnName"] = ctrlcmd::text(names);
  row["LinkCfgId"] = ctrlcmd::number(configId);
  if (status == 0) {
    row["Description"] = ctrlcmd::text(message.empty() ? "-" : message);
    run.properties.insert(row);
  } else {
    row["ErrMsg"] = ctrlcmd::text(message);
    row["ErrCd"] = ctrlcmd::number(status);
    run.addFailure(row, status);
  }
}

}  // namespace

void setLinkConfig(CtrlCommand& run) {
  LinkConfig config;
  int status = 0;
  const int failed = readLinkConfig(run, &config, &status);
  if (failed != 0) return run.endCommand(status, linkConfigUnread(status));
  const int mode = config.record[4] & 0x07;
  const int nameItems = run.lookup->getKeyCount(TOKEN_CONNECTOR_NAME);
  if (mode == 0) return run.endCommand(-1, "Invalid parameter conname");
  int connA = -1, connB = -1;
  std::string names;
  if (mode == 1) {
    if (nameItems > 0) return run.endCommand(-1, "Invalid input syntax");
  } else if (nameItems > 0) {
    // The grammar gives one item per name and then the names as typed.
    if (nameItems != 3) return run.endCommand(-1, "Invalid parameter conname");
    const std::string a = run.lookup->getKeyValue(TOKEN_CONNECTOR_NAME, 0)->getText();
    const std::string b = run.lookup->getKeyValue(TOKEN_CONNECTOR_NAME, 1)->getText();
    connA = connectorNumber(a);
    connB = connectorNumber(b);
    if (connA < 0 || connB < 0) return run.endCommand(-1, "Invalid parameter conname");
    names = a + "'" + b;
  }
  const KeyValue* idItem = run.lookup->getKeyValue(TOKEN_LINK_CONFIG_ID, 0);
  long long configId = -1;
  if (idItem != nullptr) ctrlcmd::parseWhole(idItem->getText(), &configId);
  bool known = false;
  for (std::size_t k = 0; k < config.entries; ++k) known = known || config.entry(k)[0] == configId;
  if (!known || configId < 0 || configId > 254) return run.endCommand(-1, "Invalid config index");

  std::string message;
  std::uint8_t group = kNone;
  status = findLinkGroup(run, connA, connB, mode, &group, &message);
  if (status == 0 && run.checking) return;
  if (status == 0) status = applyLinkConfig(run, static_cast<std::uint8_t>(configId), group, &message);
  if (status == kRebootRequired) {
    run.status = 0;
    linkConfigResultRow(run, 0, static_cast<int>(configId), names, message);
    run.description = "System reboot required";
  } else if (status != 0) {
    run.status = status;
    linkConfigResultRow(run, status, static_cast<int>(configId), names, message);
  } else {
    run.status = 0;
  }
}

// ---- drive-link switches ----

void showDpm(CtrlCommand& run) {
  std::uint8_t state = 0;
  const int status = run.adapter->getDpmConfig(&state, nullptr);
  run.addResult("DPMENABLE", status, state != 0 ? "ON" : "OFF", "DPMENABLE failed");
}

void setDpm(CtrlCommand& run) {
  const int on = run.choice("DPMENABLE ", {"OFF", "ON"});
  if (on < 0) return;
  // The switch as it is now is read before anything is sent, so that a
  // later request of the command that fails can put it back.
  std::uint8_t was = 0;
  if (const int read = run.adapter->getDpmConfig(&was, nullptr); read != 0)
    return run.addResult("DPMENABLE ", read, "", "DPMENABLE failed: its current setting could not be read");
  if (run.checking) return;
  const int status = run.adapter->setDpmConfig(static_cast<std::uint8_t>(on), 0);
  run.addResult("DPMENABLE ", status, run.text, " DPMENABLE failed");
  const std::uint8_t back = was != 0 ? 1 : 0;
  if (status == 0 && back != on) run.notePutBack([&run, back] { return run.adapter->setDpmConfig(back, 0); });
}

void showSgpioForce(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getForceSgpioState(&value);
  run.addResult("SGPIOFORCE", status, value != 0 ? "ON" : "OFF", "SGPIOFORCE failed");
}

void setSgpioForce(CtrlCommand& run) {
  const int on = run.choice("SGPIOFORCE ", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  std::uint8_t flag = static_cast<std::uint8_t>(on);
  const int status = run.adapter->setForceSgpioState(&flag);
  run.addResult("SGPIOFORCE ", status, run.text, "SGPIOFORCE failed");
}

void showLimitSata3g(CtrlCommand& run) {
  if (!run.infoBit(1517, 7))
    return run.unsupported("LimitMaxRateSATAto3G", "Controller does not support LimitMaxRateSATAto3G");
  std::uint8_t value = 0;
  const int status = run.adapter->getLimitMaxRateSATAto3G(&value);
  run.addResult("LimitMaxRateSATAto3G", status, value != 0 ? "ON" : "OFF", "get LimitMaxRateSATAto3G failed");
}

void setLimitSata3g(CtrlCommand& run) {
  if (!run.infoBit(1517, 7))
    return run.unsupported("LimitMaxRateSATAto3G", "Controller does not support LimitMaxRateSATAto3G");
  const int on = run.choice("LimitMaxRateSATAto3G", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setLimitMaxRateSATAto3G(static_cast<std::uint8_t>(on));
  run.addResult("LimitMaxRateSATAto3G", status, run.text, "set LimitMaxRateSATAto3G failed");
}

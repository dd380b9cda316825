// Patrol-read properties of the controller show and settings commands.
#include <algorithm>
#include <ctime>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/services/CalendarDate.h"
#include "cli/services/ArrayList.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"
#include "qdx/QdxSchedules.h"

using ctrlcmd::format;

namespace {

constexpr std::uint16_t kPdOnline = 24;

std::string prStateText(const QdxPrStatus& pr, int* rowStatus) {
  switch (pr.state) {
    case 0: return "Stopped";
    case 1:
      printMessage(0x31B0B, "Ready");
      return "Ready";
    case 2: return format("%s %d", "Active", pr.numPdsDone);
    case 3: return "Aborted";
    default:
      *rowStatus = -1;
      return "Unknown";
  }
}

// Every patrol-read setting is written back in the settings record: while
// the options are checked, one that cannot be read fails the option's row
// with the read's status, so that nothing is sent.
[[nodiscard]] bool prSettingsReadable(CtrlCommand& run, const std::string& name) {
  std::uint8_t mode = 0;
  const int read = run.adapter->getPrMode(&mode);
  if (read == 0) return true;
  run.addResult(name, read, "", "Failed to get the Patrol Read settings");
  return false;
}

}  // namespace

void showPatrolRead(CtrlCommand& run) {
  // A settings record that cannot be read gives no mode or delay: their rows
  // fail with the read's status.
  std::uint8_t mode = 0;
  const int modeRead = run.adapter->getPrMode(&mode);
  static const char* const kModes[] = {"Auto", "Manual", "Disable"};
  if (modeRead != 0) {
    run.addRow("PR Mode", modeRead, "getPrMode failed");
  } else {
    if (mode > 2) run.addOwnFailure("PR Mode", 255, "getPrMode failed");
    run.addRow("PR Mode", 0, mode <= 2 ? kModes[mode] : "");
  }

  int delay = 0;
  const int delayRead = run.adapter->getPrExecDelay(&delay);
  run.addResult("PR Execution Delay", delayRead,
                delay == 0    ? std::string("unknown")
                : delay == -1 ? std::string("Continuous")
                              : format("%d hours", static_cast<int>(static_cast<std::uint32_t>(delay) / 3600)),
                "getPrExecDelay failed");
  // The status record gives the iterations and the state; one that cannot
  // be read shows neither as a count or a state.
  QdxPrStatus pr{};
  const int prRead = run.adapter->getPrStatus(&pr);
  run.addResult("PR iterations completed", prRead, format("%d", static_cast<int>(pr.numIterations)),
                "getPrNumIterations failed");

  std::tm start{};
  int status = run.adapter->getPatrolReadSchedStartTime(&start);
  run.addResult("PR Next Start time", status,
                format("%02d/%02d/%02d, %02d:00:00", start.tm_mon + 1, start.tm_mday, start.tm_year + 1900,
                       start.tm_hour),
                "getPatrolReadSchedStartTime failed");

  // A setting that cannot be read is reported, not shown as a value.
  std::uint8_t ssdOn = 0, ssdMode = 0;
  status = run.adapter->getSSDPatrolReadState(&ssdOn);
  if (status != 0) {
    run.addResult("PR on SSD", status, "", "getSSDPatrolReadState failed");
  } else if (ssdOn != 1) {
    run.addRow("PR on SSD", 0, "Disabled");
  } else {
    status = run.adapter->getPrSsdMode(&ssdMode);
    run.addResult("PR on SSD", status, ssdMode == 1 ? "Enabled" : "OnlyMixed", "getPrSsdMode failed");
  }

  // Only an aborted run asks the drives whether it is in fact paused: a
  // drive list or a drive that cannot be read then leaves the state unread,
  // unless another drive shows the pause.
  const int state = pr.state;
  int rowStatus = 0;
  std::string value;
  std::string unreadText;
  if (prRead != 0) {
    rowStatus = prRead;
    value = "getPrState failed";
  } else if (state > 2 && state != 255) {
    ArrayList<PhysicalDevice*>* pds = nullptr;
    const int listRead = run.manager->getAllPds(&pds);
    if (listRead != 0) {
      rowStatus = listRead;
      unreadText = "Drive list could not be read";
    }
    for (std::uint32_t i = 0; listRead == 0 && pds != nullptr && i < pds->getCount() && value.empty(); ++i) {
      PhysicalDevice* pd = pds->get(static_cast<std::uint16_t>(i));
      std::uint16_t fwState = 0;
      int read = pd != nullptr ? pd->getFirmwareState(&fwState) : -1;
      if (read == 0 && fwState != kPdOnline) continue;
      std::uint8_t progress[32] = {};
      if (read == 0) read = pd->getOperationProgress(progress);
      if (read == 0) {
        if ((progress[0] & 0x02) && (progress[16] & 0x02)) value = "Paused";
        continue;
      }
      if (rowStatus == 0) {
        rowStatus = read;
        std::uint16_t id = 0;
        unreadText = pd != nullptr && pd->getDeviceId(&id) == 0
                         ? format("Drive %u progress could not be read", static_cast<unsigned>(id))
                         : format("Drive (list entry %u) could not be read", static_cast<unsigned>(i + 1));
      }
    }
    if (!value.empty()) rowStatus = 0;
    else if (rowStatus != 0) value = unreadText;
  }
  if (value.empty()) value = prStateText(pr, &rowStatus);
  run.status = rowStatus;
  run.addPropertyListRow("PR Current State", rowStatus, value);
}

void showPrCorrectUncfgAreas(CtrlCommand& run) {
  int value = 0;
  const int status = run.adapter->getPrCorrectUncfgdAreas(&value);
  run.addResult("PR Correct UnConfigured Areas", status, value == 1 ? "ON" : "OFF",
                "getPrCorrectUncfgdAreas failed");
}

void showPrRate(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getPatrolReadRate(&value);
  run.addResult("Patrol Read Rate", status, format("%d%%", value), "Failed to get Patrol Read Rate");
}

void setPrCorrectUncfgAreas(CtrlCommand& run) {
  const int on = run.choice("PR Correct UnConfigured Areas", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  int value = on;
  const int status = run.adapter->setPrCorrectUncfgdAreas(&value);
  run.addResult("PR Correct UnConfigured Areas", status, run.text, "setPrCorrectUncfgdAreas failed");
}

void setPrRate(CtrlCommand& run) {
  long long value = 0;
  if (!run.number("Patrol Read Rate", 0, 100, "Valid range for Patrol read rate is from 0 to 100", &value) ||
      run.checking)
    return;
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  const int status = run.adapter->setpatrolReadRate(&byte);
  run.addResult("Patrol Read Rate", status, format("%s%%", run.text.c_str()), "setpatrolReadRate failed");
}

void setSupportSsdPatrolRead(CtrlCommand& run) {
  const int on = run.choice("SUPPORTSSDPATROLREAD ", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setSSDPatrolReadState(static_cast<std::uint8_t>(on));
  run.addResult("SUPPORTSSDPATROLREAD ", status, run.text, "SUPPORTSSDPATROLREAD failed");
}

namespace {

void prStartTime(CtrlCommand& run, const long long (&parts)[4]) {
  const long long year = parts[0], month = parts[1], day = parts[2], hour = parts[3];
  if (year < 2000 || year > kLastControllerYear || !isCalendarDate(year, month, day) || hour < 0 || hour > 23)
    return run.refuse("PR Starttime", "Invalid Time");
  if (run.checking) {
    (void)prSettingsReadable(run, "PR Starttime");  // a failed read is the row's
    return;
  }
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(day);
  tm.tm_hour = static_cast<int>(hour);
  const int status = run.adapter->setPrStartTime(&tm);
  run.addResult("PR Starttime", status,
                format("%02d/%02d/%02d %02d:00:00", static_cast<int>(year), static_cast<int>(month),
                       static_cast<int>(day), static_cast<int>(hour)),
                "setPrStartTime failed");
}

// What the options of one patrol-read setting changed while they are
// applied: the settings record as it was before the first of them, the two
// properties bits they stage, and which records were written. An option
// that fails puts back what the ones before it made, so that the setting is
// made whole or not at all.
struct PrChange {
  static_assert(sizeof(QdxPrProperties) >= sizeof(QdxPrPropertiesCompact));
  std::uint8_t record[sizeof(QdxPrProperties)] = {};
  std::size_t length = 0;
  int recordRead = -1;
  std::uint8_t ssdOn = 0;
  int ssdRead = -1;
  int uncfgAreas = 0;
  int uncfgRead = -1;
  bool recordWritten = false;
  bool propertiesStaged = false;
  bool propertiesWritten = false;
};

void prIncludeSsds(CtrlCommand& run, const std::string& typed, PrChange& change) {
  const int word = run.choiceOf(typed, "PR IncludeSSDs", {"OFF", "ON", "ONLYMIXED"});
  if (word < 0) return;
  if (run.checking) {
    // Only an SSD mode that is kept is written to the settings record.
    if (word != 0) (void)prSettingsReadable(run, "PR IncludeSSDs");  // a failed read is the row's
    return;
  }
  int status = 0;
  change.propertiesStaged = true;
  if (word != 0) {
    // The SSD mode is kept only while patrol read on SSDs is on in the
    // controller's own properties, so that bit is written first.
    status = run.adapter->setSSDPatrolReadState(1);
    const int written = run.adapter->endCtlrPropUpdate();
    if (status == 0) status = written;
    if (status == 0) change.propertiesWritten = true;
    if (status == 0) status = run.adapter->beginCtlrPropUpdate();
    if (status == 0) {
      status = run.adapter->setPrSsdMode(word == 1 ? 1 : 0);
      if (status == 0) change.recordWritten = true;
    }
  } else {
    // What was staged before is written first: the SSD mode is set from
    // the properties read afresh.
    const int written = run.adapter->endCtlrPropUpdate();
    if (written == 0) change.propertiesWritten = true;
    std::uint8_t ssdOn = 0;
    status = run.adapter->beginCtlrPropUpdate();
    if (status == 0) status = run.adapter->getSSDPatrolReadState(&ssdOn);
    // With patrol read on SSDs already off there is no SSD mode to clear.
    if (status == 0 && ssdOn != 0) {
      status = run.adapter->setPrSsdMode(0);
      if (status == 0) change.recordWritten = true;
    }
    if (status == 0) status = run.adapter->setSSDPatrolReadState(0);
    // The write of what was staged before fails the row as well.
    if (written != 0) status = written;
  }
  run.addResult("PR IncludeSSDs", status, ctrlcmd::upper(typed), "IncludeSSDs failed");
}

// The row name of an option the patrol read setting takes; empty for any
// other.
std::string prOptionName(std::uint16_t key) {
  switch (key) {
    case TOKEN_STARTTIME: return "PR Starttime";
    case TOKEN_UNCFGAREAS: return "PR UnCfgAreas";
    case TOKEN_DELAY: return "PR delay";
    case TOKEN_INCLUDESSDS: return "PR IncludeSSDs";
    case TOKEN_MAXCONCURRENT_PD: return "PR MaxConcurrentPd";
    case TOKEN_MODE: return "Patrol Read Mode";
    default: return std::string();
  }
}

// Which records the row of an option of the setting stands for.
bool prOptionWritesRecord(std::uint16_t key) { return key != TOKEN_UNCFGAREAS; }
bool prOptionStagesProperties(std::uint16_t key) { return key == TOKEN_UNCFGAREAS || key == TOKEN_INCLUDESSDS; }

struct PrRow {
  std::size_t index;  // in the property list
  std::uint16_t key;
};

// Reads what the options may change, before the first is applied. A read
// that fails is kept with its status: the option that needs the record
// fails on the same read, and a put-back without it names what is left.
void notePrChange(CtrlCommand& run, PrChange& change) {
  change.recordRead = run.adapter->getPrSettingsRecord(change.record, sizeof change.record, &change.length);
  change.ssdRead = run.adapter->getSSDPatrolReadState(&change.ssdOn);
  change.uncfgRead = run.adapter->getPrCorrectUncfgdAreas(&change.uncfgAreas);
}

// After a failed option: the settings record and the properties bits go
// back to what they were before the setting. The rows of the options made
// before it are then named as put back; when a record cannot be put back,
// the rows of what it left stay and a row names it with its status.
void putBackPrChange(CtrlCommand& run, PrChange& change, const std::vector<PrRow>& rows) {
  int recordBack = 0;
  if (change.recordWritten)
    recordBack = change.recordRead != 0 ? change.recordRead
                                        : run.adapter->setPrSettingsRecord(change.record, change.length);
  int propertiesBack = 0;
  if (change.propertiesStaged) {
    propertiesBack = change.ssdRead != 0 ? change.ssdRead : run.adapter->setSSDPatrolReadState(change.ssdOn);
    if (propertiesBack == 0)
      propertiesBack =
          change.uncfgRead != 0 ? change.uncfgRead : run.adapter->setPrCorrectUncfgdAreas(&change.uncfgAreas);
    // Bits only staged go with the record's write at the end of the
    // command; a record already written is written again.
    if (propertiesBack == 0 && change.propertiesWritten) propertiesBack = run.adapter->endCtlrPropUpdate();
  }
  json::Array kept;
  std::vector<std::string> putBack;
  std::size_t i = 0;
  for (const json::UnknownElement& row : run.properties) {
    const auto ours = std::find_if(rows.begin(), rows.end(), [i](const PrRow& r) { return r.index == i; });
    ++i;
    if (ours != rows.end()) {
      const bool left = (prOptionWritesRecord(ours->key) && recordBack != 0) ||
                        (prOptionStagesProperties(ours->key) && propertiesBack != 0);
      if (!left) {
        putBack.push_back(prOptionName(ours->key));
        continue;
      }
    }
    kept.insert(row);
  }
  run.properties = kept;
  for (const std::string& name : putBack) run.addRow(name, -1, "Not applied: put back as it was when an option failed");
  if (recordBack != 0)
    run.addRow("Patrol Read settings", recordBack, "Could not be put back: the options shown were left set");
  if (propertiesBack != 0)
    run.addRow("Patrol Read properties", propertiesBack, "Could not be put back: the options shown were left set");
}

}  // namespace

void setPatrolRead(CtrlCommand& run) {
  if (run.text == "OFF") {
    if (run.checking) {
      (void)prSettingsReadable(run, "patrolread mode");  // a failed read is the row's
      return;
    }
    const int status = run.adapter->setPrMode(2);
    run.addResult("patrolread mode", status, "disabled", "setPrMode failed");
    return;
  }
  long long start[4] = {};
  int parts = 0;
  bool modeDone = false;
  PrChange change;
  std::vector<PrRow> rows;
  if (!run.checking) notePrChange(run, change);
  const int total = static_cast<int>(run.lookup->size());
  for (int i = 0; i < total; ++i) {
    const KeyValue* item = run.lookup->itemAt(i);
    if (run.skipAfterFailure(prOptionName(item->getKey()))) continue;
    const std::string typed = item->getText();
    const auto rowsBefore = static_cast<std::size_t>(run.properties.size());
    switch (item->getKey()) {
      case TOKEN_STARTTIME: {
        long long value = -1;
        ctrlcmd::parseWhole(typed, &value);
        if (parts < 4) start[parts] = value;
        if (++parts == 4) prStartTime(run, start);
        break;
      }
      case TOKEN_UNCFGAREAS: {
        const int on = run.choiceOf(typed, "PR UnCfgAreas", {"OFF", "ON"});
        if (on < 0 || run.checking) break;
        int value = on;
        change.propertiesStaged = true;
        const int status = run.adapter->setPrCorrectUncfgdAreas(&value);
        run.addResult("PR UnCfgAreas", status, ctrlcmd::upper(typed), "setPrCorrectUncfgdAreas failed");
        break;
      }
      case TOKEN_DELAY: {
        long long hours = 0;
        if (!ctrlcmd::parseWhole(typed, &hours) || hours < 0) {
          run.refuse("PR delay", "Invalid Delay");
          break;
        }
        if (hours > 65535) {
          run.refuse("PR delay", "Invalid value provided! Valid range is from 0 to 65535");
          break;
        }
        if (run.checking) {
          (void)prSettingsReadable(run, "PR delay");  // a failed read is the row's
          break;
        }
        const int delay = hours == 0 ? -1 : static_cast<int>(hours * 3600);
        const int status = run.adapter->setPrExecDelay(delay);
        run.addResult("PR delay", status, format("%d hours", delay / 3600), "setPrExecDelay failed");
        break;
      }
      case TOKEN_INCLUDESSDS:
        prIncludeSsds(run, typed, change);
        break;
      case TOKEN_MAXCONCURRENT_PD: {
        long long count = 0;
        if (!run.numberOf(typed, "PR MaxConcurrentPd", 0, 255,
                          "Valid range for Concurrent Physical drive is from 0 to 255", &count))
          break;
        if (run.checking) {
          (void)prSettingsReadable(run, "PR MaxConcurrentPd");  // a failed read is the row's
          break;
        }
        const int status = run.adapter->setMaxConcurrentPD(static_cast<int>(count));
        run.addResult("PR MaxConcurrentPd", status, format("%d", static_cast<int>(count)),
                      "setMaxConcurrentPD failed");
        break;
      }
      case TOKEN_MODE: {
        if (modeDone) break;  // the first mode counts
        modeDone = true;
        const int word = run.choiceOf(typed, "Patrol Read Mode", {"AUTO", "MANUAL"});
        if (word < 0) break;
        if (run.checking) {
          (void)prSettingsReadable(run, "Patrol Read Mode");  // a failed read is the row's
          break;
        }
        const int status = run.adapter->setPrMode(word);
        run.addResult("Patrol Read Mode", status, word == 0 ? "auto" : "manual", "setPrMode failed");
        break;
      }
      default:
        break;
    }
    if (run.checking) continue;
    // A row of the property list is an option made.
    for (auto row = rowsBefore; row < static_cast<std::size_t>(run.properties.size()); ++row) {
      rows.push_back({row, item->getKey()});
      if (prOptionWritesRecord(item->getKey())) change.recordWritten = true;
    }
  }
  if (!run.checking && run.failed) putBackPrChange(run, change, rows);
}

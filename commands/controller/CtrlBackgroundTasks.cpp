// Consistency-check schedule and the background-task rates.
#include <ctime>

#include "model/element/Adapter.h"
#include "cli/services/CalendarDate.h"
#include "cli/services/ArrayList.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/VirtualDisk.h"
#include "commands/controller/CtrlBranches.h"
#include "cli/framework/RVCliRootCp.h"

using ctrlcmd::format;

namespace {

constexpr std::uint32_t kContinuous = 0xFFFFFFFF;
// The largest number of hours whose seconds fit in 32 bits.
constexpr long long kMaxDelayHours = 1193046;

const char* ccModeName(std::uint8_t mode) {
  static const char* const kNames[] = {"Disabled", "Sequential", "Concurrent", "Invalid"};
  return mode < 4 ? kNames[mode] : "Unknown";
}

const char* ccStateName(std::uint8_t state) {
  static const char* const kNames[] = {"Stopped", "Ready", "Active", "Aborted", "Unknown"};
  return state < 5 ? kNames[state] : "Unknown";
}

void showRate(CtrlCommand& run, const char* name, int (Adapter::*get)(std::uint8_t*),
              const char* failure) {
  std::uint8_t value = 0;
  const int status = (run.adapter->*get)(&value);
  run.addResult(name, status, format("%d%%", value), failure);
}

// A rate of 0 to 100 per cent; `shownAsTyped` shows the number as typed.
void setRate(CtrlCommand& run, const char* name, const char* rangeText,
             int (Adapter::*set)(std::uint8_t*), const char* failure, bool shownAsTyped) {
  long long value = 0;
  if (!run.number(name, 0, 100, rangeText, &value) || run.checking) return;
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  const int status = (run.adapter->*set)(&byte);
  run.addResult(name, status,
                shownAsTyped ? format("%s%%", run.text.c_str()) : format("%d%%", byte), failure);
}

}  // namespace

void showCcRate(CtrlCommand& run) { showRate(run, "CC Rate", &Adapter::getCcRate, "getCcRate failed"); }
void showRebuildRate(CtrlCommand& run) {
  showRate(run, "Rebuildrate", &Adapter::getRebuildRate, "getRebuildRate failed");
}
void showBgiRate(CtrlCommand& run) { showRate(run, "BGI Rate", &Adapter::getbgiRate, "getbgiRate failed"); }
void showReconRate(CtrlCommand& run) {
  showRate(run, "ReconRate", &Adapter::getReconRate, "getReconRate failed");
}

void showAbortCcOnError(CtrlCommand& run) {
  std::uint8_t value = 0;
  const int status = run.adapter->getAbortCCOnError(&value);
  run.addResult("AbortCCOnError", status, value == 1 ? "ON" : "OFF", "getAbortCCOnError failed");
}

void setRebuildRate(CtrlCommand& run) {
  setRate(run, "Rebuildrate", "range 0<=val<=100", &Adapter::setRebuildRate, "setRebuildRate failed",
          false);
}

void setCcRate(CtrlCommand& run) {
  if (!run.infoBit(1504, 1)) return run.unsupported("CC Rate", "Operation not supported");
  setRate(run, "CC Rate", "Valid range for Check Consistency  is from 0 to 100", &Adapter::setCcRate,
          "Failed to set ccRate", true);
}

void setBgiRate(CtrlCommand& run) {
  setRate(run, "BGI Rate", "Valid range for Background initialization rate is from 0 to 100",
          &Adapter::setbgiRate, "setbgiRate failed", true);
}

void setReconRate(CtrlCommand& run) {
  setRate(run, "ReconRate", "Valid range for Reconstration is from 0 to 100", &Adapter::setReconRate,
          "setReconRate failed", true);
}

void setAbortCcOnError(CtrlCommand& run) {
  const int on = run.choice("AbortCCOnError", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setAbortCCOnError(static_cast<std::uint8_t>(on));
  run.addResult("AbortCCOnError", status, run.text, "setAbortCCOnError failed");
}

// ---- the consistency-check schedule ----

void showCc(CtrlCommand& run) {
  std::uint8_t mode = 0;
  int status = run.adapter->getCcSchedMode(&mode);
  const bool modeOff = status == 0 && mode == 0;
  run.addResult("CC Operation Mode", status, ccModeName(mode), "getCcSchedMode failed");

  std::uint32_t delay = 0;
  status = run.adapter->getCcSchedExecDelay(&delay);
  run.addResult("CC Execution Delay", status,
                delay == kContinuous ? std::string("Continuous") : format("%d", static_cast<int>(delay / 3600)),
                "getCcSchedExecDelay failed");

  std::tm start{};
  status = run.adapter->getCcSchedStartTime(&start);
  if (status != 0) {
    run.addResult("CC Next Starttime", status, "", "getCcSchedStartTime failed");
  } else if (!modeOff) {
    run.addResult("CC Next Starttime", 0,
                  format("%02d/%02d/%02d, %02d:00:00", start.tm_mon + 1, start.tm_mday, start.tm_year + 1900,
                         start.tm_hour),
                  "");
  }

  std::uint8_t state = 0;
  status = run.adapter->getCcSchedState(&state);
  run.addResult("CC Current State", status, ccStateName(state), "getCcSchedState failed");

  std::uint32_t iterations = 0;
  status = run.adapter->getCcSchedNumIteration(&iterations);
  run.addResult("CC Number of iterations", status, format("%d", static_cast<int>(iterations)),
                "getCcSchedNumIteration failed");

  std::uint8_t done = 0;
  status = run.adapter->getCcSchedNumLdDone(&done);
  run.addResult("CC Number of VD completed", status, format("%d", done), "getCcSchedNumLdDone failed");

  ArrayList<unsigned short> excluded(4);
  status = run.adapter->getCcSchedExcludedLdList(&excluded);
  std::string list;
  for (std::uint32_t i = 0; i < excluded.getCount(); ++i) {
    if (!list.empty()) list += ",";
    list += format("%d", excluded.get(static_cast<std::uint16_t>(i)));
  }
  run.addResult("CC Excluded VDs", status, list.empty() ? "None" : list, "getCcSchedExcludedLdList failed");
}

namespace {

void ccDisabled(CtrlCommand& run, const char* name) { run.refuse(name, "CC Schedule mode Disabled"); }

void ccExclude(CtrlCommand& run, std::uint8_t mode, const KeyValue* item) {
  std::uint16_t count = 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  int status = run.manager->getVdCount(&count);
  if (status == 0 && count != 0) status = run.manager->getVirtualDisks(&vds);
  // A count or list that cannot be read is no controller without VDs.
  if (status != 0) return run.addResult("CC ExcludeVD", status, "", kVdInfoUnread);
  if (count == 0 || vds == nullptr || vds->getCount() == 0)
    return run.refuse("CC ExcludeVD", "Controller doesn't have any VD");

  if (ctrlcmd::upper(item->getText()) == "NONE") {
    if (run.checking) return;
    ArrayList<unsigned short> none(4);
    // The schedule is written back with its delay: unread, it would be lost.
    std::uint32_t delay = kContinuous;
    status = run.adapter->getCcSchedExecDelay(&delay);
    if (status != 0) return run.addResult("CC ExcludeVD(None)", status, "", "get CC SchedExecDelay failed");
    status = run.adapter->setCcSchedMode(mode, &none, nullptr, delay);
    run.addResult("CC ExcludeVD(None)", status, "Success", "set CC SchedMode failed");
    return;
  }
  ArrayList<unsigned short> excluded(4);
  const int numbers = run.lookup->getKeyCount(TOKEN_OBJ_VD);
  for (int i = 0; i < numbers; ++i) {
    const std::string typed = run.lookup->getKeyValue(TOKEN_OBJ_VD, i)->getText();
    long long n = -1;
    // The row names the number, not its spelling: excludevd=01 is drive 1.
    const bool whole = ctrlcmd::parseWhole(typed, &n);
    const std::string name = "CC ExcludeVD(" + (whole ? std::to_string(n) : typed) + ")";
    bool present = false;
    if (const int read = RVCliRootCp::namedVdPresent(run.manager, n, 0, &present); read != 0) {
      run.addResult(name, read, "", kVdInfoUnread);
      continue;
    }
    if (!present) {
      run.refuse(name, "Invalid Vd Number");
      continue;
    }
    VirtualDisk* found = nullptr;
    for (std::uint32_t k = 0; k < vds->getCount(); ++k) {
      VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(k));
      auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
      if (id != nullptr && id->getNumber() == n) found = vd;
    }
    if (found == nullptr) return run.refuse(name, "Invalid Vd Number");
    if (run.checking) continue;
    excluded.add(static_cast<VdId*>(found->getId())->getTargetId());
    std::uint32_t delay = kContinuous;
    status = run.adapter->getCcSchedExecDelay(&delay);
    if (status != 0) return run.addResult(name, status, "", "get CC SchedExecDelay failed");
    status = run.adapter->setCcSchedMode(mode, &excluded, nullptr, delay);
    run.addResult(name, status, "Success", "set CC SchedMode failed");
    if (status != 0) return;
  }
}

// The row name of an option the consistency-check schedule takes; empty
// for any other.
std::string ccOptionName(std::uint16_t key) {
  switch (key) {
    case TOKEN_MODE: return "CC Mode";
    case TOKEN_STARTTIME: return "CC Starttime";
    case TOKEN_EXCLUDE_VD: return "CC ExcludeVD";
    case TOKEN_DELAY: return "CC delay";
    default: return std::string();
  }
}

}  // namespace

void setCc(CtrlCommand& run) {
  std::uint8_t mode = 0;
  int status = run.adapter->getCcSchedMode(&mode);
  if (status != 0) return run.addResult("CC Mode", status, std::string(), "getCcSchedMode failed");
  long long start[4] = {};
  int parts = 0;
  const int total = static_cast<int>(run.lookup->size());
  for (int i = 0; i < total; ++i) {
    const KeyValue* item = run.lookup->itemAt(i);
    if (run.skipAfterFailure(ccOptionName(item->getKey()))) continue;
    switch (item->getKey()) {
      case TOKEN_MODE: {
        const int word = run.choiceOf(item->getText(), "CC Mode", {"OFF", "SEQ", "CONC"});
        if (word < 0) break;
        if (mode == 0 && word != 0) {
          bool startFollows = false;
          for (int k = i; k < total; ++k) startFollows = startFollows || run.lookup->itemAt(k)->getKey() == TOKEN_STARTTIME;
          if (!startFollows) {
            run.refuse("CC Mode", "Set start time while enabling CC");
            break;
          }
        }
        if (run.checking) {
          // The options after it are checked against the mode it sets.
          mode = static_cast<std::uint8_t>(word);
          break;
        }
        status = run.adapter->setCcSchedMode(static_cast<std::uint8_t>(word), nullptr, nullptr, kContinuous);
        run.addResult("CC Mode", status, ctrlcmd::upper(item->getText()), "setCcSchedMode failed");
        // The options after it are checked against the mode it wrote: the
        // schedule record the write sent holds it, and no request reads it
        // again.
        if (status == 0) mode = static_cast<std::uint8_t>(word);
        break;
      }
      case TOKEN_STARTTIME: {
        if (mode == 0) {
          if (!run.ccDisabledRowAdded) ccDisabled(run, "CC Starttime");
          run.ccDisabledRowAdded = true;
          break;
        }
        long long value = -1;
        ctrlcmd::parseWhole(item->getText(), &value);
        if (parts < 4) start[parts] = value;
        if (++parts != 4) break;
        const long long year = start[0], month = start[1], day = start[2], hour = start[3];
        if (year < 2000 || year > kLastControllerYear || !isCalendarDate(year, month, day) || hour < 0 || hour > 23) {
          run.refuse("CC Starttime", "Invalid Time");
          break;
        }
        if (run.checking) break;
        std::tm tm{};
        tm.tm_year = static_cast<int>(year - 1900);
        tm.tm_mon = static_cast<int>(month - 1);
        tm.tm_mday = static_cast<int>(day);
        tm.tm_hour = static_cast<int>(hour);
        status = run.adapter->setCcScStartTime(&tm);
        run.addResult("CC Starttime", status,
                      format("%02d/%02d/%02d %02d:00:00", static_cast<int>(year), static_cast<int>(month),
                             static_cast<int>(day), static_cast<int>(hour)),
                      "setCcScStartTime failed");
        break;
      }
      case TOKEN_EXCLUDE_VD:
        if (mode == 0) ccDisabled(run, "CC ExcludeVD");
        else ccExclude(run, mode, item);
        break;
      case TOKEN_DELAY: {
        if (mode == 0) {
          ccDisabled(run, "CC delay");
          break;
        }
        long long hours = 0;
        if (!run.numberOf(item->getText(), "CC delay", 0, kMaxDelayHours, "Invalid Delay", &hours) || run.checking)
          break;
        const std::uint32_t seconds = hours == 0 ? 0 : static_cast<std::uint32_t>(hours * 3600);
        status = run.adapter->setCcScExecDelay(seconds);
        run.addResult("CC delay", status, format("%d", static_cast<int>(hours)), "setCcScExecDelay failed");
        break;
      }
      default:
        break;
    }
  }
}

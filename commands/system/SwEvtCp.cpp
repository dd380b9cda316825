#include "commands/system/SwEvtCp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/services/ReportOutput.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/RaidElementId.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "commands/system/SystemText.h"

using systemtext::emit;
using systemtext::message;

namespace {

constexpr std::uint32_t kBatchRecords = 128;
constexpr std::uint32_t kBatchBytes = 8 + kBatchRecords * sizeof(VZ_EVT_DETAIL);
static_assert(kBatchBytes == 32776);
constexpr std::uint32_t kOneRecordBytes = 264;
constexpr int kStatusNoEvents = 35;
constexpr std::uint32_t kCcInconsistencyCode = 0x3F;
constexpr std::uint8_t kStripArgs = 9;

// The older build names the two texts of a result row the other way round.
constexpr const char* kFailureTextMember = kOlderBuild ? "ErrMsg" : "Value";
constexpr const char* kSuccessTextMember = kOlderBuild ? "Value" : "ErrMsg";

enum Kind { kSinceReboot = 1, kSinceShutdown = 2, kIncludeDeleted = 3, kGetEvents = 4 };

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

std::string valueOf(CmdObject* command, int key) {
  KeyValueLookup lookup(command->getKeyValues());
  KeyValue* item = lookup.getKeyValue(key, 0);
  return item != nullptr ? item->getValue() : std::string();
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The records of one event-list reply, bounded by the reply's room.
std::uint32_t recordsIn(const std::uint8_t* list, std::uint32_t bytes) {
  const std::uint32_t room = bytes >= 8 ? (bytes - 8) / sizeof(VZ_EVT_DETAIL) : 0;
  return std::min(systemtext::loadU32(list), room);
}

const VZ_EVT_DETAIL& recordAt(const std::uint8_t* list, std::uint32_t i) {
  return *reinterpret_cast<const VZ_EVT_DETAIL*>(list + 8 + i * sizeof(VZ_EVT_DETAIL));
}

}  // namespace

SwEvtCp::SwEvtCp() = default;
SwEvtCp::~SwEvtCp() = default;

CommandProcessor* SwEvtCp::create(unsigned short) { return new (std::nothrow) SwEvtCp; }

[[gnu::hot]] ArrayList<unsigned short>* SwEvtCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_EVNT_INFO);
  return ids;
}

void SwEvtCp::addResultRow(int status, const std::string& method, const std::string& failureText,
                           const std::string& successText) {
  json::Object row;
  row["Ctrl"] = number(getControllerIndex());
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["Method"] = text(method);
  if (status != 0) {
    std::string why = fileFailure_.empty() ? failureText : fileFailure_;
    if (!readFailure_.empty()) why += ": " + readFailure_;
    row[kFailureTextMember] = text(why);
  } else {
    row[kSuccessTextMember] = text(successText);
  }
  row["ErrCd"] = number(status);
  if (status != 0) {
    failed_ = true;
    failureRows_.insert(row);
  } else {
    successRows_.insert(row);
  }
}

int SwEvtCp::readFailed(const char* what, int status) {
  if (status != 0 && readFailure_.empty())
    readFailure_ = report::failedWith(std::string(what) + " could not be read", status);
  return status;
}

// Detailed Status, "Controller Properties" and the report: status 1 after a
// failure, else 0.
int SwEvtCp::finish(int status) {
  *detailedStatus = failureRows_;
  if (!eventTexts_.isEmpty()) (*responseObject)["Event Text"] = eventTexts_;
  if (!failed_) (*responseObject)["Controller Properties"] = successRows_;
  report(failed_ ? 1 : 0, "");
  return status;
}

int SwEvtCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  lastDayOnly_ = 0;
  lastSeqNum_ = -1;
  headerNeeded_ = 1;
  sasLineFound_ = 0;
  sasAddress_ = 0;
  lastSeqInFile_ = -1;
  failureRows_.clear();
  successRows_.clear();
  eventTexts_.clear();
  failed_ = false;
  fileFailure_.clear();
  readFailure_.clear();
  if (command == nullptr) return -1;

  if (command->getCommandId() == TOKEN_DELETE) {
    const int status = deleteEvents(controller);
    addResultRow(status, "DeleteEvents", "Delete Events failed", "Success");
    (*responseObject)["Controller Properties"] = successRows_;
    *detailedStatus = failureRows_;
    report(failed_ ? 1 : 0, "");
    return status;
  }
  if (command->getCommandId() != TOKEN_SHOW) return 0;

  std::string type = "GETEVENTS";
  int kind = kGetEvents;
  long long latest = 0;
  KeyValueLookup lookup(command->getKeyValues());
  for (std::uint32_t i = 0; i < lookup.size(); ++i) {
    KeyValue* item = lookup.itemAt(static_cast<int>(i));
    if (item == nullptr) continue;
    switch (item->getKey()) {
      case TOKEN_EVENTLOG_INFO: {
        VZ_EVT_LOG_INFO info{};
        const int status = getEventLogInfo(controller, &info);
        if (status == 0) {
          const char* kFormat = "0x%08lx";
          (*responseObject)["Newest Sequence Number"] =
              text(systemtext::format(kFormat, static_cast<unsigned long>(info.newestSeqNum)));
          (*responseObject)["Oldest Sequence Number"] =
              text(systemtext::format(kFormat, static_cast<unsigned long>(info.oldestSeqNum)));
          (*responseObject)["Clear Sequence Number"] =
              text(systemtext::format(kFormat, static_cast<unsigned long>(info.clearSeqNum)));
          (*responseObject)["Shutdown Sequence Number"] =
              text(systemtext::format(kFormat, static_cast<unsigned long>(info.shutdownSeqNum)));
          (*responseObject)["Reboot Sequence Number"] =
              text(systemtext::format(kFormat, static_cast<unsigned long>(info.bootSeqNum)));
        }
        addResultRow(status, "EventLogInfo", "GetEventLog failed", "Success");
        (*responseObject)["Controller Properties"] = successRows_;
        *detailedStatus = failureRows_;
        report(failed_ ? 1 : 0, "");
        return status;
      }
      case TOKEN_PDFAILEVENTS: {
        const int status = getPdEventLog(controller, command);
        if (status != 0) {
          const char* why = status == -3   ? "Error in the SeqNum input"
                            : status == -4 ? "SasAddress present in the file is different"
                            : status == -2 ? "File read Error"
                                           : "GetEventLog failed";
          addResultRow(status, "PDEventLog", why, "");
          // A read that failed ends the run with its status; the file's
          // and the input's faults with 25.
          return finish(readFailure_.empty() ? 25 : status);
        }
        addResultRow(0, "PDEventLog", "", "Success");
        return finish(0);
      }
      case TOKEN_RAID_TYPE:
        type = upper(item->getValue());
        if (type == "SINCEREBOOT") kind = kSinceReboot;
        else if (type == "SINCESHUTDOWN") kind = kSinceShutdown;
        else if (type == "INCLUDEDELETED") kind = kIncludeDeleted;
        else if (type == "GETEVENTS") kind = kGetEvents;
        break;
      case TOKEN_LATEST:
        // A count that is not a whole number of events shows none.
        if (!systemtext::parseNumber(item->getValue(), 0, 0xFFFFFFFFLL, &latest)) latest = -1;
        break;
      default:
        break;
    }
  }

  int status = 0;
  if (type == "SINCEREBOOT" || type == "SINCESHUTDOWN" || type == "INCLUDEDELETED" ||
      type == "GETEVENTS") {
    (*responseObject)["Events"] = text(type);
    status = handleSuboption(controller, command, kind);
    addResultRow(status, "handleSuboption", "handleSuboption failed", "Events");
  } else if (type == "LATEST") {
    (*responseObject)["Latest Event:"] = number(static_cast<long>(latest));
    status = latest < 0 ? -1 : getLatestEvents(controller, command);
    addResultRow(status, "GetLatest", "Latest failed", "Latest Event");
  } else if (type == "CCINCON") {
    (*responseObject)["CCINCON:"] = text("Event with Included VDs");
    status = handleGetCCInconSuboption(controller, command);
    addResultRow(status, "GetCCIncon", "handleGetCCInconSuboption failed", "CCINCON");
  }
  return finish(status);
}

Adapter* SwEvtCp::adapterOf(CpController* controller, bool printMessages) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    if (printMessages) say(nullptr, message(0x30021, getControllerIndex()), nullptr);
    return nullptr;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    if (printMessages) say(nullptr, message(0x30023, getControllerIndex()), nullptr);
    return nullptr;
  }
  return adapter;
}

int SwEvtCp::deleteEvents(CpController* controller) {
  Adapter* adapter = adapterOf(controller, false);
  if (adapter == nullptr) return -1;
  return adapter->clearEventLog();
}

int SwEvtCp::getEventLogInfo(CpController* controller, VZ_EVT_LOG_INFO* out) {
  Adapter* adapter = adapterOf(controller, false);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* info = nullptr;
  const int status = readFailed(kLogInfo, adapter->getEventLogInfo(&info));
  if (status == 0 && info != nullptr) *out = *info;
  return status;
}

std::vector<int> SwEvtCp::selectedClasses(CmdObject* command) {
  static constexpr struct {
    std::uint16_t key;
    int eventClass;
  } kClassWords[] = {{TOKEN_PRINFO, 0}, {TOKEN_EVENT_WARNING, 1}, {TOKEN_EVENT_CRITICAL, 2},
                     {TOKEN_EVENT_FATAL, 3}};
  std::vector<int> classes;
  KeyValueLookup lookup(command->getKeyValues());
  for (const auto& word : kClassWords) {
    if (lookup.getKeyCount(word.key) > 0) classes.push_back(word.eventClass);
  }
  return classes;
}

bool SwEvtCp::classSelected(const std::vector<int>& classes, std::int8_t eventClass) {
  return classes.empty() ||
         std::find(classes.begin(), classes.end(), static_cast<int>(eventClass)) != classes.end();
}

ReplacementFile* SwEvtCp::openAppend(const std::string& path, ReplacementFile* file, bool* failed) {
  *failed = false;
  if (path.empty()) return nullptr;
  if (!file->openAppending(path)) {
    *failed = true;
    fileFailure_ = "Failed to open file " + fileOpenFailureDetail(path, file->error()) + ".";
    return nullptr;
  }
  return file;
}

void SwEvtCp::say(ReplacementFile* file, const std::string& line, int* status) {
  if (file == nullptr && getOutputMode() == kOutputModeJson) {
    eventTexts_.insert(text(line));
    return;
  }
  const int result = emit(file, line);
  if (status != nullptr && result != 0) *status = -1;
}

int SwEvtCp::printEvent(const VZ_EVT_DETAIL& event) {
  say(nullptr, eventText(event, true), nullptr);
  return 0;
}

int SwEvtCp::writeEvent(const VZ_EVT_DETAIL& event, ReplacementFile* file) {
  return emit(file, eventText(event, false));
}

int SwEvtCp::readEvents(Adapter* adapter, std::uint32_t start, std::uint32_t classLocale,
                        std::uint32_t count, std::vector<VZ_EVT_DETAIL>* out) {
  std::vector<std::uint8_t> batch(kBatchBytes);
  while (out->size() < count) {
    std::fill(batch.begin(), batch.end(), 0);
    const int status = adapter->getEvents(start, batch.data(), kBatchBytes, classLocale);
    if (status != 0) return readFailed(kEvents, status);
    const std::uint32_t n = recordsIn(batch.data(), kBatchBytes);
    for (std::uint32_t i = 0; i < n && out->size() < count; ++i) out->push_back(recordAt(batch.data(), i));
    if (n == 0) break;
    const std::uint32_t last = recordAt(batch.data(), n - 1).seqNum;
    // A reply that does not move forward would be read again and again.
    if (last < start || last == 0xFFFFFFFFu || n < kBatchRecords) break;
    start = last + 1;
  }
  return 0;
}

int SwEvtCp::handleSuboption(CpController* controller, CmdObject* command, int kind) {
  const std::vector<int> classes = selectedClasses(command);
  const std::string path = valueOf(command, TOKEN_FILEPATH);
  Adapter* adapter = adapterOf(controller, false);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* info = nullptr;
  int status = readFailed(kLogInfo, adapter->getEventLogInfo(&info));
  if (status != 0) return status;
  if (info == nullptr) return readFailed(kLogInfo, -1);
  const VZ_EVT_LOG_INFO log = *info;

  std::uint32_t start = kind == kSinceReboot     ? log.bootSeqNum
                        : kind == kSinceShutdown ? log.shutdownSeqNum
                        : kind == kGetEvents     ? log.clearSeqNum
                                                 : 0;
  if (start < log.oldestSeqNum) start = log.oldestSeqNum;

  const std::uint32_t allClass0 = qdxClassLocale(kQdxClassInfo, kQdxLocaleAll);
  std::uint32_t count = 0;
  status = adapter->getEventCount(&count, start, allClass0);
  // A count that cannot be read ends the show with the read's status.
  if (status == kStatusNoEvents) {
    count = 0;
  } else if (status != 0) {
    return readFailed(kEventCount, status);
  }

  // The events join the file only when all of them were written: a failed
  // read or write leaves the old file as it was.
  bool openFailed = false;
  ReplacementFile output;
  ReplacementFile* file = openAppend(path, &output, &openFailed);
  if (openFailed) return -1;
  if (file != nullptr) {
    if (emit(file, message(0x2)) != 0 ||
        emit(file, message(0x34002, getControllerIndex(), static_cast<unsigned long>(count))) != 0) {
      return -1;
    }
  }

  std::vector<std::uint8_t> batch(kBatchBytes);
  std::uint32_t inBatch = kBatchRecords;
  status = 0;
  while (inBatch == kBatchRecords && log.newestSeqNum >= start) {
    std::fill(batch.begin(), batch.end(), 0);
    status = adapter->getEvents(start, batch.data(), kBatchBytes, allClass0);
    if (status != 0) {
      (void)readFailed(kEvents, status);  // kept for the row; the status is returned below
      break;
    }
    inBatch = recordsIn(batch.data(), kBatchBytes);
    for (std::uint32_t i = 0; i < inBatch; ++i) {
      const VZ_EVT_DETAIL& event = recordAt(batch.data(), i);
      if (!classSelected(classes, event.eventClass)) continue;
      if (file != nullptr) {
        if (writeEvent(event, file) != 0) return -1;
      } else {
        printEvent(event);
      }
    }
    if (inBatch == 0) break;
    const std::uint32_t last = recordAt(batch.data(), inBatch - 1).seqNum;
    if (last < start || last == 0xFFFFFFFFu) break;
    start = last + 1;
  }
  if (file != nullptr && status == 0 && !file->commit()) status = -1;
  return status;
}

int SwEvtCp::getLatestEvents(CpController* controller, CmdObject* command) {
  const std::vector<int> classes = selectedClasses(command);
  long long wanted = 0;
  if (!systemtext::parseNumber(valueOf(command, TOKEN_LATEST), 0, 0xFFFFFFFFLL, &wanted)) return -1;
  const std::string path = valueOf(command, TOKEN_FILEPATH);
  Adapter* adapter = adapterOf(controller, true);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* info = nullptr;
  int status = readFailed(kLogInfo, adapter->getEventLogInfo(&info));
  if (status != 0) return status;
  if (info == nullptr) return readFailed(kLogInfo, -1);
  const VZ_EVT_LOG_INFO log = *info;

  bool openFailed = false;
  ReplacementFile output;
  ReplacementFile* file = openAppend(path, &output, &openFailed);
  if (openFailed) return -1;

  const std::uint32_t allClasses = qdxClassLocale(-2, kQdxLocaleAll);
  std::uint8_t buffer[kOneRecordBytes];
  std::uint32_t sequence = log.newestSeqNum;
  long long shown = 0;
  std::int64_t lastShown = -1;
  int unread = 0;
  std::string unreadEvents;
  while (shown < wanted) {
    std::fill(std::begin(buffer), std::end(buffer), 0);
    const int read = adapter->getEvents(sequence, buffer, sizeof buffer, allClasses);
    if (read != 0) {
      // An event that cannot be read keeps its place among those asked
      // for: each is named, and the walk goes on to the older ones.
      char what[40];
      std::snprintf(what, sizeof what, "event 0x%08x", static_cast<unsigned>(sequence));
      unreadEvents += (unreadEvents.empty() ? "" : "; ") + report::failedWith(std::string(what) + " could not be read", read);
      if (unread == 0) unread = read;
      ++shown;
    } else if (recordsIn(buffer, sizeof buffer) > 0) {
      const VZ_EVT_DETAIL& event = recordAt(buffer, 0);
      if (classSelected(classes, event.eventClass) &&
          static_cast<std::int64_t>(event.seqNum) != lastShown) {
        if (file != nullptr) {
          if (writeEvent(event, file) != 0) return -1;
        } else {
          printEvent(event);
        }
        lastShown = event.seqNum;
        ++shown;
      }
    }
    // The walk ends at the oldest event; a log whose numbers do not run
    // down to it ends at 0.
    if (sequence <= log.oldestSeqNum || sequence == 0) break;
    --sequence;
  }
  status = unread;
  if (!unreadEvents.empty() && readFailure_.empty()) readFailure_ = unreadEvents;
  if (file != nullptr && status == 0 && !file->commit()) status = -1;
  return status;
}

int SwEvtCp::handleGetCCInconSuboption(CpController* controller, CmdObject* command) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  Adapter* adapter = adapterOf(controller, true);
  if (manager == nullptr || adapter == nullptr) return -1;
  // An event file that cannot be opened fails the command, as for the
  // other forms, before anything is read: the events are never shown on
  // the console in its place. Left uncommitted, it stays as it was.
  const std::string path = valueOf(command, TOKEN_FILEPATH);
  bool openFailed = false;
  ReplacementFile output;
  ReplacementFile* file = openAppend(path, &output, &openFailed);
  if (openFailed) return -1;
  VZ_EVT_LOG_INFO* info = nullptr;
  int status = readFailed(kLogInfo, adapter->getEventLogInfo(&info));
  if (status != 0) return status;
  if (info == nullptr) return readFailed(kLogInfo, -1);
  const VZ_EVT_LOG_INFO log = *info;
  std::uint16_t vdCount = 0;
  if (manager->getVdCount(&vdCount) != 0) {
    say(nullptr, message(0x36017, getControllerIndex(), "VD count"), nullptr);
    return -1;
  }

  KeyValueLookup lookup(command->getKeyValues());
  const bool all = lookup.getKeyCount(TOKEN_OBJ_ALL) > 0;

  std::uint32_t count = 0;
  status = adapter->getEventCount(&count, log.bootSeqNum, qdxClassLocale(kQdxClassInfo, kQdxLocaleLd));
  if (status == kStatusNoEvents) {
    count = 0;
  } else if (status != 0) {
    return readFailed(kEventCount, status);
  }
  if (count == 0) {
    say(nullptr, message(0x34041, getControllerIndex(), "VD"), nullptr);
    return 0;
  }

  std::vector<VZ_EVT_DETAIL> events;
  status = readEvents(adapter, log.bootSeqNum, qdxClassLocale(kQdxClassInfo, kQdxLocaleLd), count,
                      &events);
  if (status != 0) return status;

  ArrayList<VirtualDisk*>* vds = nullptr;
  if (manager->getVirtualDisks(&vds) != 0 || vds == nullptr) return -1;
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list

  int writeStatus = 0;
  say(file, message(0x12, getControllerIndex()), &writeStatus);

  std::vector<std::uint16_t> targets;
  if (all) {
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(i);
      auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
      if (id != nullptr) targets.push_back(id->getTargetId());
    }
  } else {
    for (int n = 0; n < lookup.getKeyCount(TOKEN_OBJ_VD); ++n) {
      long long vdNumber = 0;
      if (!systemtext::parseNumber(lookup.getKeyValue(TOKEN_OBJ_VD, n)->getValue(), 0, 255, &vdNumber)) continue;
      bool present = false;
      if (const int read = namedVdPresent(manager, vdNumber, 0, &present); read != 0) {
        say(nullptr, message(0x36017, getControllerIndex(), "VD information"), nullptr);
        return read;
      }
      if (!present) continue;
      targets.push_back(static_cast<std::uint16_t>(vdNumber));
    }
  }

  bool any = false;
  for (std::uint16_t target : targets) {
    for (const VZ_EVT_DETAIL& event : events) {
      if (event.code != kCcInconsistencyCode || event.argType != kStripArgs) continue;
      if (systemtext::loadU16(event.args + 8) != target) continue;
      any = true;
      if (file != nullptr) {
        if (writeEvent(event, file) != 0) writeStatus = -1;
      } else {
        printEvent(event);
      }
      if (writeStatus != 0) break;
    }
    if (writeStatus != 0) break;
  }
  if (!any && writeStatus == 0) say(file, message(0x36202), &writeStatus);
  if (file != nullptr && writeStatus == 0 && !file->commit()) writeStatus = -1;
  return writeStatus != 0 ? -1 : status;
}

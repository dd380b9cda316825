#include "CpMgmt/CmdPro/AdEvLgCp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/element/Adapter.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/RaidElementId.h"
#include "model/element/VirtualDisk.h"
#include "commands/system/SwEvtCp.h"

namespace {

constexpr std::uint32_t kBatchEvents = 128;
constexpr std::uint32_t kEventSize = sizeof(VZ_EVT_DETAIL);
constexpr std::uint32_t kListHead = 8;
constexpr std::uint32_t kBatchBytes = kBatchEvents * kEventSize + kListHead;
constexpr int kStatusNoEvents = 35;

enum Action : std::uint8_t {
  kClear = 0, kSinceReboot = 1, kSinceShutdown = 2, kInfo = 3, kEvents = 4, kIncludeDeleted = 5, kLatest = 6,
  kCcIncon = 7,
};

// A debug-log line: one that cannot be written decides nothing.
void debugText(const std::string& text) { (void)debugLogger().log(__FILE__, __LINE__, 3, 3, text.c_str()); }

// The events a list answer holds, never more than its buffer has room for.
std::uint32_t eventsIn(const std::vector<std::uint8_t>& buffer) {
  if (buffer.size() < kListHead) return 0;
  const std::uint32_t count = legacycp::Bytes(buffer.data(), buffer.size()).u32(0);
  const std::uint32_t room = static_cast<std::uint32_t>((buffer.size() - kListHead) / kEventSize);
  return count < room ? count : room;
}

VZ_EVT_DETAIL eventAt(const std::vector<std::uint8_t>& buffer, std::uint32_t i) {
  VZ_EVT_DETAIL event;
  std::memcpy(&event, buffer.data() + kListHead + static_cast<std::size_t>(i) * kEventSize, kEventSize);
  return event;
}

}  // namespace

bool AdpEventLogCp::passesFilter(std::uint8_t filter, std::int8_t eventClass) {
  if (filter == 0) return true;
  switch (eventClass) {
    case 0: return (filter & 0x08) != 0;
    case 1: return (filter & 0x10) != 0;
    case 2: return (filter & 0x20) != 0;
    case 3: return (filter & 0x40) != 0;
    default: return false;
  }
}

std::string AdpEventLogCp::eventText(const VZ_EVT_DETAIL& event) { return SwEvtCp::eventText(event, false); }


namespace {

constexpr const char* kLogInfoUnread = "Failed to get the event log information";
constexpr const char* kCountUnread = "Failed to get the event count";
constexpr const char* kEventsUnread = "Failed to get the events";

}  // namespace

bool AdpEventLogCp::openFile(const AdpEventLogPo& record, ReplacementFile* file) {
  const std::string& name = record.getFileName();
  const bool opened = record.getAppendToFile() != 0 ? file->openAppending(name) : file->open(name);
  if (!opened) printMessage(0x30009, fileOpenFailureDetail(name, file->error()).c_str());
  return opened;
}

int AdpEventLogCp::writeEvent(ReplacementFile& file, const VZ_EVT_DETAIL& event) {
  if (legacycp::fileText(file, eventText(event)) != 0) {
    printMessage(0x36078, index_);
    return -1;
  }
  return 0;
}

int AdpEventLogCp::finish(ReplacementFile& file, bool toFile, int result) {
  if (!toFile) return result;
  // A run that failed part way leaves the old file as it was.
  if (result != 0) {
    file.discard();
    return result;
  }
  if (!file.commit()) {
    printMessage(0x36078, index_);
    return -1;
  }
  return 0;
}

int AdpEventLogCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<AdpEventLogPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, legacycp::adapterNumber(controller), "AdpEventLogPo *");
    return -1;
  }
  index_ = record->getControllerIndex();
  int result = -1;
  switch (record->getAction()) {
    case kClear: result = clear(controller); break;
    case kInfo: result = showInfo(controller); break;
    case kLatest: result = readLatest(controller, *record); break;
    case kCcIncon: result = readCcInconsistencies(controller, *record); break;
    case kSinceReboot:
    case kSinceShutdown:
    case kEvents:
    case kIncludeDeleted: result = readRange(controller, *record); break;
    default: break;
  }
  if (result != 0 && unreadStatus_ != 0) legacy::printReadFailure(index_, unreadWhat_, unreadStatus_);
  legacycp::text(result != 0 ? "AdpEventLog failed\n" : "Success in AdpEventLog\n");
  // A filter asks whether an event of its classes exists: 1 when none.
  const std::uint8_t action = record->getAction();
  if (result == 0 && record->getClassFlags() != 0 && action != kClear && action != kInfo && action != kCcIncon) {
    return static_cast<int>(found_);
  }
  return result;
}

int AdpEventLogCp::unread(int status, const char* what) {
  if (unreadStatus_ == 0) {
    unreadStatus_ = status;
    unreadWhat_ = what;
  }
  return status;
}

int AdpEventLogCp::clear(CpController* controller) {
  Adapter* adapter = legacycp::adapterOf(controller, index_, false);
  if (adapter == nullptr) return -1;
  return adapter->clearEventLog();
}

int AdpEventLogCp::showInfo(CpController* controller) {
  Adapter* adapter = legacycp::adapterOf(controller, index_, false);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* info = nullptr;
  if (int status = adapter->getEventLogInfo(&info)) return unread(status, kLogInfoUnread);
  if (info == nullptr) return -1;
  printMessage(0x12, index_);
  printMessage(0x34001, static_cast<unsigned long>(info->newestSeqNum), static_cast<unsigned long>(info->oldestSeqNum),
               static_cast<unsigned long>(info->clearSeqNum), static_cast<unsigned long>(info->shutdownSeqNum),
               static_cast<unsigned long>(info->bootSeqNum));
  printMessage(0x2);
  return 0;
}

int AdpEventLogCp::readRange(CpController* controller, const AdpEventLogPo& record) {
  ReplacementFile file;
  const bool toFile = !record.getFileName().empty();
  if (toFile && !openFile(record, &file)) return -1;
  Adapter* adapter = legacycp::adapterOf(controller, index_, false);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* held = nullptr;
  if (int status = adapter->getEventLogInfo(&held)) return unread(status, kLogInfoUnread);
  if (held == nullptr) return -1;
  const VZ_EVT_LOG_INFO info = *held;
  std::uint32_t start = info.oldestSeqNum;
  switch (record.getAction()) {
    case kSinceReboot: start = info.bootSeqNum; break;
    case kSinceShutdown: start = info.shutdownSeqNum; break;
    case kEvents: start = info.clearSeqNum; break;
    default: break;
  }
  if (start < info.oldestSeqNum) start = info.oldestSeqNum;
  const std::uint32_t filterWord = qdxClassLocale(0, 0xFFFF);

  std::vector<std::uint8_t> buffer(kBatchBytes, 0);
  std::uint32_t count = 0;
  int status = adapter->getEventCount(&count, start, filterWord);
  if (status == kStatusNoEvents) {
    count = 0;
  } else if (status != 0) {
    debugText(legacycp::format("Failed to get event count - error code %d", status));
    return unread(status, kCountUnread);
  }
  if (toFile) {
    if (legacycp::fileText(file, "\n") != 0 ||
        filePrintMessage(file, 0x34002, index_, static_cast<unsigned long>(count)) != 0) {
      printMessage(0x36078, index_);
      return -1;
    }
  }
  int result = 0;
  std::uint32_t lastBatch = kBatchEvents;
  bool stop = false;
  while (!stop && lastBatch == kBatchEvents && info.newestSeqNum >= start) {
    std::fill(buffer.begin(), buffer.end(), 0);
    debugText(legacycp::format("Get events 0x01040300 from %u", start));
    status = adapter->getEvents(start, buffer.data(), kBatchBytes, filterWord);
    if (status != 0) {
      debugText(legacycp::format("Failed to get event list - error code %d", status));
      result = unread(status, kEventsUnread);
      break;
    }
    const std::uint32_t events = eventsIn(buffer);
    for (std::uint32_t i = 0; i < events; ++i) {
      const VZ_EVT_DETAIL event = eventAt(buffer, i);
      if (!passesFilter(record.getClassFlags(), event.eventClass)) continue;
      found_ = 0;
      if (!toFile) {
        stop = true;
        break;
      }
      if (writeEvent(file, event) != 0) {
        result = -1;
        stop = true;
        break;
      }
    }
    lastBatch = events;
    if (events == 0) break;
    const std::uint32_t last = eventAt(buffer, events - 1).seqNum;
    // A batch that does not move forward would be read again and again.
    if (last == 0xFFFFFFFFu || last + 1 <= start) break;
    start = last + 1;
  }
  return finish(file, toFile, result);
}

int AdpEventLogCp::readLatest(CpController* controller, const AdpEventLogPo& record) {
  ReplacementFile file;
  const bool toFile = !record.getFileName().empty();
  if (toFile && !openFile(record, &file)) return -1;
  Adapter* adapter = legacycp::adapterOf(controller, index_, false);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* held = nullptr;
  if (int status = adapter->getEventLogInfo(&held)) return unread(status, kLogInfoUnread);
  if (held == nullptr) return -1;
  const VZ_EVT_LOG_INFO info = *held;
  const std::uint32_t filterWord = qdxClassLocale(-2, 0xFFFF);
  std::vector<std::uint8_t> buffer(kEventSize + kListHead, 0);
  std::uint32_t s = info.newestSeqNum;
  std::uint32_t printed = 0;
  std::uint32_t lastPrinted = 0xFFFFFFFFu;
  int result = 0;
  while (printed < record.getLatestCount()) {
    std::fill(buffer.begin(), buffer.end(), 0);
    debugText(legacycp::format("Get events 0x01040300 from %u", s));
    const int status = adapter->getEvents(s, buffer.data(), static_cast<std::uint32_t>(buffer.size()), filterWord);
    if (status != 0) {
      debugText(legacycp::format("Failed to get event list - error code %d", status));
      result = unread(status, kEventsUnread);
      break;
    }
    if (eventsIn(buffer) > 0) {
      const VZ_EVT_DETAIL event = eventAt(buffer, 0);
      if (passesFilter(record.getClassFlags(), event.eventClass)) {
        found_ = 0;
        if (!toFile) break;
        if (event.seqNum != lastPrinted) {
          if (writeEvent(file, event) != 0) {
            result = -1;
            break;
          }
          lastPrinted = event.seqNum;
          ++printed;
        }
      }
    }
    if (s == info.oldestSeqNum || s == 0) break;
    --s;
  }
  return finish(file, toFile, result);
}

int AdpEventLogCp::readCcInconsistencies(CpController* controller, const AdpEventLogPo& record) {
  ReplacementFile file;
  if (!openFile(record, &file)) return -1;
  RaidManager* manager = nullptr;
  Adapter* adapter = legacycp::adapterOf(controller, index_, false, &manager);
  if (adapter == nullptr) return -1;
  VZ_EVT_LOG_INFO* held = nullptr;
  if (int status = adapter->getEventLogInfo(&held)) return unread(status, kLogInfoUnread);
  if (held == nullptr) return -1;
  const VZ_EVT_LOG_INFO info = *held;

  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index_, &vdCount); counted != 0) return counted;
  const ArrayList<std::uint8_t>* listed = record.getLdList();
  const bool all = listed == nullptr || listed->getCount() == 0 || listed->get(0) == 0xFF;
  if (vdCount == 0) {
    printMessage(0x32004, index_);
    return -1;
  }
  const std::uint32_t filterWord = qdxClassLocale(0, 0x0001);
  std::uint32_t count = 0;
  int status = adapter->getEventCount(&count, info.bootSeqNum, filterWord);
  if (status == kStatusNoEvents) {
    count = 0;
  } else if (status != 0) {
    return unread(status, kCountUnread);
  }
  if (count == 0) {
    printMessage(0x34041, index_, "VD");
    return 0;
  }
  // The events of every batch, in order; never more than the count asked.
  std::vector<VZ_EVT_DETAIL> events;
  std::uint32_t start = info.bootSeqNum;
  while (events.size() < count) {
    const std::uint32_t wanted = count - static_cast<std::uint32_t>(events.size());
    const std::uint32_t batch = wanted < kBatchEvents ? wanted : kBatchEvents;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(batch) * kEventSize + kListHead, 0);
    status = adapter->getEvents(start, buffer.data(), static_cast<std::uint32_t>(buffer.size()), filterWord);
    if (status != 0) return unread(status, kEventsUnread);
    const std::uint32_t got = eventsIn(buffer);
    if (got == 0) break;
    for (std::uint32_t i = 0; i < got; ++i) events.push_back(eventAt(buffer, i));
    const std::uint32_t last = events.back().seqNum;
    if (last == 0xFFFFFFFFu || last + 1 <= start) break;
    start = last + 1;
  }

  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = legacy::readSortedVdList(manager, &vds); read != 0) return read;
  int result = 0;
  bool written = false;
  // A write that fails leaves the old file as it was (the new one is not
  // committed).
  if (filePrintMessage(file, 0x12, index_) != 0) {
    printMessage(0x36078, index_);
    return -1;
  }
  const std::uint32_t drives = all ? vds->getCount() : listed->getCount();
  for (std::uint32_t d = 0; d < drives; ++d) {
    std::uint16_t target = 0;
    if (all) {
      VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(d));
      auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
      if (id == nullptr) continue;
      target = id->getTargetId();
    } else {
      target = listed->get(static_cast<std::uint16_t>(d));
      bool present = false;
      const int read = legacy::readVdPresent(manager, static_cast<std::uint8_t>(target), 0, index_, &present);
      if (read != 0) {
        if (filePrintMessage(file, legacy::kMsgVdDataFailed, index_, target) != 0) {
          printMessage(0x36078, index_);
          return -1;
        }
        if (result == 0) result = read;
        continue;
      }
      if (!present) {
        printMessage(0x32005, index_, target);
        if (filePrintMessage(file, 0x32005, index_, target) != 0) {
          printMessage(0x36078, index_);
          return -1;
        }
        if (result == 0) result = -1;
        continue;
      }
    }
    for (const VZ_EVT_DETAIL& event : events) {
      if (event.code != 0x3F || event.argType != 9) continue;
      if (legacycp::Bytes(event.args, sizeof event.args).u16(40 - 32) != target) continue;
      if (writeEvent(file, event) != 0) return -1;
      written = true;
    }
  }
  if (!written) {
    if (filePrintMessage(file, 0x36202) != 0) {
      printMessage(0x36078, index_);
      return -1;
    }
    printMessage(0x36202);
  }
  // Every drive named was looked at (one that is not there, or whose
  // presence could not be read, says so in the file): the file is whole.
  if (!file.commit()) {
    printMessage(0x36078, index_);
    return -1;
  }
  return result;
}

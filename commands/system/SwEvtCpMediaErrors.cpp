// The drive media-error log: "/cx show pdfailevents [lastoneday]
// [lastseqnum=n] [file=path]". With a file, each run appends only the
// events after the last one the file already holds; the file is tied to
// one controller by its SAS address line.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/ControllerTime.h"
#include "commands/system/SwEvtCp.h"
#include "commands/system/SystemText.h"
#include "cli/services/TypedNumber.h"

using systemtext::format;
using systemtext::message;

namespace {

constexpr std::uint32_t kMediaErrorCode = 0x21F;
constexpr int kStatusNoEvents = 35;
constexpr int kLineRoom = 501;          // lines of at most 500 characters
constexpr int kHeaderLinesRead = 6;
constexpr std::size_t kLongLine = 100;

std::string columnHeader() {
  std::string header = message(0x37236);
  return systemtext::trim(header);
}

}  // namespace

std::string SwEvtCp::mediaErrorCsvLine(const VZ_EVT_DETAIL& event) {
  const std::uint8_t* a = event.args;  // record offset 32
  auto at = [a](std::size_t offset) { return a + (offset - 32); };
  std::string time;
  if (event.timeStamp < controllertime::kRelativeTimeMark) {
    time = controllertime::eventTimeText(event.timeStamp);
    if (!time.empty() && time.back() == '\n') time.pop_back();
  } else {
    time = format("%ld", static_cast<long>(event.timeStamp & 0x00FFFFFFu));
  }
  const std::uint16_t capacityWord = systemtext::loadU16(at(66));
  const bool terabytes = (capacityWord & 1) != 0;
  const int capacity = capacityWord >> 1;
  const char* unit = terabytes ? "TB" : "GB";
  const float size = static_cast<float>(capacity) / 16.0f;

  std::string line = format("0x%08x,%s,%.4s,%.16s,%.10s,%d,%d,%d", event.seqNum, time.c_str(),
                            systemtext::fieldText(at(36), 4).c_str(),
                            systemtext::fieldText(at(40), 16).c_str(),
                            systemtext::fieldText(at(56), 10).c_str(), capacity, terabytes ? 1 : 0,
                            systemtext::loadU16(at(70)));
  for (int i = 0; i < 16; ++i) {
    const std::string start = format("%.2f %s", static_cast<double>(i * size), unit);
    line += format(",%s,%d", start.c_str(), *at(72 + i));
  }
  line += format(",%d,%d,%d\n", systemtext::loadU16(at(32)), *at(34), *at(35));
  return line;
}

int SwEvtCp::writeMediaErrorCsvLine(const VZ_EVT_DETAIL& event, ReplacementFile* file) {
  if (headerNeeded_ != 0) {
    headerNeeded_ = 0;
    if (systemtext::emit(file, format("%llx\n", static_cast<unsigned long long>(sasAddress_))) != 0 ||
        systemtext::emit(file, message(0x37236)) != 0) {
      return -1;
    }
  }
  if (lastSeqInFile_ >= 0 && static_cast<std::int64_t>(event.seqNum) == lastSeqInFile_) return 0;
  return systemtext::emit(file, message(0x1, mediaErrorCsvLine(event).c_str()));
}

bool SwEvtCp::isWithinLastDay(const VZ_EVT_DETAIL& event) const {
  const long long threshold = static_cast<long long>(std::time(nullptr)) -
                              static_cast<long long>(controllertime::epochBase()) - 86400;
  return static_cast<long long>(event.timeStamp) >= threshold;
}

int SwEvtCp::checkMediaErrorFile(FileHandle* file) {
  FileIO* io = FileIO::getInstance();
  if (io->seek(file, 0, 2) != 0) return -2;
  const long size = io->tell(file);
  if (size == 0) return 0;
  // Offsets of the file access are int.
  if (size < 0 || size > 0x7FFFFFFFL || io->seek(file, 0, 0) != 0) return -2;

  const std::string sasText = format("%llx", static_cast<unsigned long long>(sasAddress_));
  const std::string header = columnHeader();
  std::vector<char> buffer(kLineRoom);
  bool headerFound = false;
  int linesRead = 0;
  while (!headerFound) {
    if (io->gets(buffer.data(), kLineRoom, file) == nullptr) break;
    // Only the first lines may hold the address and column lines.
    if (++linesRead > kHeaderLinesRead) return -2;
    const std::string line = systemtext::trim(buffer.data());
    if (line.size() <= 2) continue;
    if (sasLineFound_ == 0 && line.compare(0, sasText.size(), sasText) == 0) {
      sasLineFound_ = 1;
      continue;
    }
    if (line.compare(0, header.size(), header) == 0) {
      headerFound = true;
      headerNeeded_ = 0;
    }
  }
  if (io->error(file) != 0) return -2;
  if (sasLineFound_ == 0) return -4;
  if (!headerFound) return -1;

  if (io->seek(file, size > 1024 ? static_cast<int>(size - 1000) : 0, 0) != 0) return -2;
  if (lastSeqNum_ < 0) {
    long long found = 0;
    bool any = false;
    while (io->gets(buffer.data(), kLineRoom, file) != nullptr) {
      const std::string line = systemtext::trim(buffer.data());
      if (line == sasText || line == header) continue;
      // A line's sequence number is read whole; one that is no number
      // leaves the one found before.
      std::uint64_t sequence = 0;
      if (line.size() > kLongLine && readTypedHex(line.substr(0, line.find(',')), 0xFFFFFFFFu, &sequence))
        found = static_cast<long long>(sequence);
      any = true;
    }
    if (io->error(file) != 0) return -2;
    if (any) {
      lastSeqInFile_ = found;
      lastSeqNum_ = found;
    }
  }
  return 0;
}

int SwEvtCp::getPdEventLog(CpController* controller, CmdObject* command) {
  KeyValueLookup lookup(command->getKeyValues());
  if (lookup.getKeyCount(TOKEN_LASTONEDAY) > 0) lastDayOnly_ = 1;
  if (KeyValue* item = lookup.getKeyValue(TOKEN_LASTSEQNUM, 0)) {
    long long value = 0;
    if (!systemtext::parseNumber(item->getValue(), 0, 0xFFFFFFFFLL, &value)) return -3;
    lastSeqNum_ = value;
  }
  KeyValue* fileItem = lookup.getKeyValue(TOKEN_FILEPATH, 0);
  const std::string path = fileItem != nullptr ? fileItem->getValue() : std::string();

  Adapter* adapter = adapterOf(controller, false);
  if (adapter == nullptr) return -1;
  // The events are matched to the controller by this address.
  std::uint32_t low = 0, high = 0;
  if (const int read = adapter->getMfcDefaultsPrefix(&low, &high)) return readFailed("the controller's SAS address", read);
  sasAddress_ = (static_cast<std::uint64_t>(high) << 32) | low;

  // The lines join the file only when the run succeeded: written to a copy
  // of the old file beside it and renamed over it, so a failed read or
  // write leaves the old file as it was. The old file is judged as it is.
  ReplacementFile output;
  ReplacementFile* file = nullptr;
  if (!path.empty()) {
    if (!output.openAppending(path)) return -2;
    file = &output;
    FileIO* io = FileIO::getInstance();
    FileHandle* old = io->openNoFollow(path.c_str(), "rb");
    if (old == nullptr && errno != ENOENT) return -2;
    if (old != nullptr) {
      const int check = checkMediaErrorFile(old);
      (void)io->close(old);  // opened for reading only
      if (check != 0) return check;
    }
  }
  auto closeWith = [&](int status) {
    if (file != nullptr && status == 0 && !file->commit()) status = -1;
    file = nullptr;
    return status;
  };

  VZ_EVT_LOG_INFO* info = nullptr;
  int status = readFailed(kLogInfo, adapter->getEventLogInfo(&info));
  if (status != 0) return closeWith(status);
  if (info == nullptr) return closeWith(readFailed(kLogInfo, -1));
  const VZ_EVT_LOG_INFO log = *info;

  std::uint32_t start = log.oldestSeqNum;
  if (lastSeqNum_ >= 0) {
    if (lastSeqNum_ > static_cast<std::int64_t>(log.newestSeqNum)) return closeWith(-3);
    start = static_cast<std::uint32_t>(lastSeqNum_);
  }

  const std::uint32_t pdClass0 = qdxClassLocale(kQdxClassInfo, kQdxLocalePd);
  std::uint32_t count = 0;
  status = adapter->getEventCount(&count, start, pdClass0);
  if (status == kStatusNoEvents) {
    count = 0;
  } else if (status != 0) {
    return closeWith(readFailed(kEventCount, status));
  }
  if (count == 0) {
    say(nullptr, message(0x34041, getControllerIndex(), "PD"), nullptr);
    return closeWith(0);
  }

  std::vector<VZ_EVT_DETAIL> events;
  status = readEvents(adapter, start, pdClass0, count, &events);
  if (status != 0) return closeWith(status);

  bool written = false;
  for (const VZ_EVT_DETAIL& event : events) {
    if (event.code != kMediaErrorCode) continue;
    if (lastDayOnly_ != 0 && !isWithinLastDay(event)) continue;
    if (file != nullptr) {
      if (lastSeqInFile_ >= 0 && static_cast<std::int64_t>(event.seqNum) == lastSeqInFile_) continue;
      if (writeMediaErrorCsvLine(event, file) != 0) return closeWith(-1);
      written = true;
    } else {
      printEvent(event);
    }
  }
  if (file != nullptr && !written) {
    // A new file gets its address and column lines first, so that the next
    // run still recognises it as this controller's file.
    if (headerNeeded_ != 0) {
      headerNeeded_ = 0;
      if (systemtext::emit(file, format("%llx\n", static_cast<unsigned long long>(sasAddress_))) != 0 ||
          systemtext::emit(file, message(0x37236)) != 0) {
        return closeWith(-1);
      }
    }
    if (systemtext::emit(file, message(0x37237)) != 0) return closeWith(-1);
  }
  return closeWith(0);
}

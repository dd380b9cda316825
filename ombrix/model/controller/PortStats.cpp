// A port's drive statistics: its rows of the controller's statistics and
// I/O tables, its own reports ("show dpmstat", "show iostat") and the
// clearing of its statistics ("set dpmstat=clear").
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

constexpr uint8_t kDriveAttached = 0x80;
constexpr uint8_t kStatusOk = 255;
constexpr int kFirstWithoutEmptyRows = 8;
constexpr uint32_t kMostLongCommands = 1000;
constexpr size_t kLongCommandBytes = 40;
constexpr uint32_t kHistogramBins = 38;
constexpr uint32_t kLargestCounter = 99999999;

constexpr unsigned kInvalidPortCommand = 34;
constexpr unsigned kInvalidPortSet = 87;
constexpr unsigned kInvalidStatsType = 146;
constexpr unsigned kFeatureNotSupported = 149;

const char* const kNotSupported = "Extended drive statistics is not supported for this";

uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

const Shell& shell() { return *theShell; }

std::string col(const std::string& text, int width) { return shell().padColumn(text, width); }
std::string col(unsigned long value, int width) { return shell().padColumn(value, width); }

// The upper bound in milliseconds of histogram bin k (1..37).
unsigned long binBound(uint32_t k) {
  if (k <= 10) return k;
  if (k <= 19) return (k - 9) * 10;
  if (k <= 28) return (k - 18) * 100;
  return (k - 27) * 1000;
}

std::string stamp(uint32_t seconds) {
  if (seconds == 0) return "0000-00-00 00:00:00";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A controller that cannot be asked raises the library's error: its
// answer is not "not supported".
bool extendedSupported(CmlAddress controller) {
  return unitquery::answered(CmlSupportsExtendedDriveStats, controller);
}

void printStatisticsHead() {
  std::cout << "\n"
            << "                               Queue           Xfer         Resp\n"
            << "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n"
            << std::string(69, '-') << "\n";
}

void printShortHead() {
  std::cout << "\n" << std::string(30, ' ') << "\n"
            << "Port   Status           Unit   \n"
            << std::string(30, '-') << "\n";
}

}  // namespace

Port::RowHead Port::printRowHead(bool unitCheck, bool inControllerTable) {
  // The newer generations list only the ports with a drive in the
  // controller's tables.
  const bool emptyLeftOut = inControllerTable && owner->getGeneration() >= kFirstWithoutEmptyRows;
  if (!unitCheck && !emptyLeftOut) {
    std::cout << col(name, 7);
    return RowHead::kInUnit;
  }
  // A status or unit that cannot be read marks its cells unread and is
  // named; the row keeps its place, and what the rest of the row would show
  // depends on them.
  uint8_t status = 0;
  if (CmlGetPortStatus(address, &status) != 0) {
    Controller::showUnread("The status of " + path, lastApiError());
    std::cout << col(name, 7);
    if (unitCheck) std::cout << col(report::kUnread, 17) << col(report::kUnread, 7);
    return RowHead::kUnread;
  }
  if (emptyLeftOut && (status & kDriveAttached) == 0) return RowHead::kLeftOut;
  if ((status & kDriveAttached) == 0 && unitCheck) {
    std::cout << col(name, 7) << col(Controller::driveStatusName(status), 17) << col("-", 7);
    return RowHead::kNoUnit;
  }
  std::cout << col(name, 7);
  // Without the unit check the row head is the port name alone.
  if (!unitCheck) return RowHead::kInUnit;
  UnitTexts texts;
  const bool unitRead = Controller::readOrUnread(
      "The unit of " + path,
      [&] {
        texts = getUnitTexts();
        return true;
      },
      false);
  if (!unitRead) {
    // A drive that is OK shows its unit's status.
    std::cout << col(status == kStatusOk ? report::kUnread : Controller::driveStatusName(status), 17)
              << col(report::kUnread, 7);
    return RowHead::kUnread;
  }
  const bool inUnit = texts.unit.size() > 1 && texts.unit[0] == 'u' &&
                      texts.unit.find_first_not_of("0123456789", 1) == std::string::npos;
  std::cout << col(status == kStatusOk && inUnit ? texts.status : Controller::driveStatusName(status), 17)
            << col(texts.unit, 7);
  return texts.unit != "-" ? RowHead::kInUnit : RowHead::kNoUnit;
}

void Port::showPerformanceRow(bool withHeader, int saved, bool instant) {
  if (withHeader) printStatisticsHead();
  const RowHead head = printRowHead(true, !withHeader);
  if (head == RowHead::kLeftOut) return;
  if (head == RowHead::kUnread) {
    std::cout << col(report::kUnread, 8) << col(report::kUnread, 8) << col(report::kUnread, 13)
              << col(report::kUnread, 10) << "\n";
    return;
  }
  if (head == RowHead::kNoUnit && (withHeader || owner->getGeneration() < kFirstWithoutEmptyRows)) {
    std::cout << col("-", 8) << col("-", 8) << col("-", 13) << col("-", 10) << "\n";
    return;
  }
  uint32_t record[4] = {};
  int result;
  if (instant) {
    result = CmlGetDriveRunningAverage(address, record);
  } else {
    uint8_t bytes[16] = {};
    result = CmlGetDriveHistogramHeader(address, bytes, static_cast<uint32_t>(saved));
    for (int i = 0; i < 4; ++i) record[i] = u32(bytes + 4 * i);
  }
  if (result != 0) {
    Controller::showUnread("The statistics of " + path, lastApiError());
    std::cout << col(report::kUnread, 8) << col(report::kUnread, 8) << col(report::kUnread, 13)
              << col(report::kUnread, 10) << "\n";
    return;
  }
  const float rate = static_cast<float>(record[1]) / 1024;
  std::cout << col(static_cast<unsigned long>(record[3]), 8) << col(static_cast<unsigned long>(record[0]), 8)
            << col(printed("%.3f", rate), 13) << col(static_cast<unsigned long>(record[2]), 10) << "\n";
}

void Port::showInstantStats(bool withHeader) { showPerformanceRow(withHeader, 0, true); }

void Port::showRunningAverageStats(bool withHeader, int saved) {
  showPerformanceRow(withHeader, saved, false);
}

void Port::showExtendedStats(bool withHeader) {
  if (!extendedSupported(owner->getAddress())) {
    std::cout << kNotSupported << " controller type/model.\n";
    return;
  }
  if (withHeader) {
    std::cout << "\n"
              << "                  Sectors                            Commands           \n"
              << "       -----------------------------  ----------------------------------------\n"
              << "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n"
              << std::string(78, '-') << "\n";
  }
  // The row head without the unit check is the port's name alone.
  if (printRowHead(false, !withHeader) == RowHead::kLeftOut) return;
  uint32_t counters[7] = {};
  const int widths[7] = {10, 10, 11, 10, 10, 11, 10};
  if (CmlGetDriveExtStats(address, counters) != 0) {
    Controller::showUnread("The extended statistics of " + path, lastApiError());
    for (int width : widths) std::cout << col(report::kUnread, width);
    std::cout << "\n";
    return;
  }
  for (int i = 0; i < 7; ++i)
    std::cout << (counters[i] > kLargestCounter ? col("########", widths[i])
                                                 : col(static_cast<unsigned long>(counters[i]), widths[i]));
  std::cout << "\n";
}

void Port::showLongCommandTimes(bool withHeader, int saved) {
  uint8_t config[28] = {};
  // The older family has no monitor: nothing to list. A configuration that
  // cannot be read leaves the number of entries unknown: the port's head
  // row is shown, the entries are withheld and the configuration named
  // (once a run: every table after it is withheld alike).
  std::optional<QZ_Exception> configFailure;
  try {
    if (owner->getPerformanceMonitorConfig(config) != 0) return;
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() != 0) throw;
    configFailure = failure;
  }
  uint32_t entries = static_cast<uint32_t>(config[14] | config[15] << 8);
  if (entries > kMostLongCommands) entries = kMostLongCommands;
  if (!configFailure && entries == 0) return;
  // The response times and commands are shown for a drive in a unit: a
  // unit that cannot be read leaves them unread. The port's head row does
  // not depend on the table: one that cannot be read leaves its entries
  // unread, named, in their places.
  RowHead head = RowHead::kNoUnit;
  if (withHeader) {
    printShortHead();
    head = printRowHead(true, false);
    std::cout << "\n\n"
              << "                     Resp\n"
              << "Date       Time      Time(ms) --------- CDB / ATA Task File (hex) -----------\n"
              << std::string(78, '-') << "\n";
  }
  if (configFailure) {
    owner->nameUnreadMonitorConfig(*configFailure);
    return;
  }
  std::vector<uint8_t> table(kMostLongCommands * kLongCommandBytes, 0);
  const bool tableRead = CmlGetDriveCommandTimes(address, table.data(), static_cast<uint32_t>(saved)) == 0;
  if (!tableRead) Controller::showUnread("The long command times of " + path, lastApiError());
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = table.data() + i * kLongCommandBytes;
    if (!tableRead) {
      std::cout << col(report::kUnread, 21) << element::unreadColumn(9) << col(report::kUnread, 47) << "\n";
      continue;
    }
    std::cout << col(stamp(u32(entry + 20)), 21);
    if (head == RowHead::kUnread) {
      std::cout << element::unreadColumn(9) << col(report::kUnread, 47);
    } else if (head == RowHead::kInUnit) {
      const uint32_t ticks = CmlTicksBetween(u32(entry + 12), u32(entry + 16));
      std::cout << col(printed("%06.3f", static_cast<float>(ticks) / 1000), 9);
      char hex[4];
      for (int b = 0; b < 16; ++b) {
        std::snprintf(hex, sizeof hex, "%02x", entry[24 + b]);
        std::cout << col(hex, 3);
      }
    } else {
      std::cout << col("-", 9) << col("-", 47);
    }
    std::cout << "\n";
  }
}

void Port::showHistogram(bool withHeader, int saved) {
  if (withHeader) {
    printShortHead();
    // The bins are shown whatever the drive's unit.
    printRowHead(true, false);
    std::cout << "\n\n"
              << "Bin     Response Time(ms)      IO Count\n"
              << std::string(47, '-') << "\n";
  }
  // The counts are one read: one that fails leaves each count unread, named,
  // beside its bin.
  uint8_t bytes[kHistogramBins * 4] = {};
  const bool countsRead = CmlGetDriveHistogram(address, bytes, static_cast<uint32_t>(saved)) == 0;
  if (!countsRead) Controller::showUnread("The histogram of " + path, lastApiError());
  for (uint32_t k = 1; k <= kHistogramBins; ++k) {
    const std::string count =
        countsRead ? col(static_cast<unsigned long>(u32(bytes + 4 * (k - 1))), 13) : col(report::kUnread, 13);
    if (k < kHistogramBins)
      std::cout << col(static_cast<unsigned long>(k), 8) << col(binBound(k), 23) << count << "\n";
    else
      std::cout << col("38", 8) << col("10000+", 23) << count << "\n";
  }
}

namespace {

// What the report of a type word shows, for the line naming a reading of
// it that failed.
constexpr WordName kStatisticsNames[] = {
    {"inst", "The instantaneous statistics"},  {"ra", "The running average statistics"},
    {"raondisk", "The running average statistics"}, {"lct", "The long command times"},
    {"lctondisk", "The long command times"},   {"histdata", "The histogram"},
    {"histdataondisk", "The histogram"},       {"ext", "The extended statistics"},
};

}  // namespace

void Port::showDriveStatistics(const std::string& type, bool withHeader) {
  if (type == "inst")
    showInstantStats(withHeader);
  else if (type == "ra" || type == "raondisk")
    showRunningAverageStats(withHeader, type == "raondisk" ? 1 : 0);
  else if (type == "lct" || type == "lctondisk")
    showLongCommandTimes(withHeader, type == "lctondisk" ? 1 : 0);
  else if (type == "histdata" || type == "histdataondisk")
    showHistogram(withHeader, type == "histdataondisk" ? 1 : 0);
  else if (type == "ext")
    showExtendedStats(withHeader);
}

void Port::showStatisticsCommand(std::stringstream& words) {
  // A report whose reading fails is named and the next still shown.
  const auto showNamed = [&](const std::string& type) {
    Controller::showOrName(std::string(nameOfWord(kStatisticsNames, type, "The statistics")) + " of " + path,
                           [&] { showDriveStatistics(type, true); });
  };
  words >> std::ws;
  if (words.eof()) {
    showNamed("inst");
    return;
  }
  for (std::string word; words >> word;) {
    if (word == "help" || word == "?") {
      theShell->getHelp()->printPortShowHelp("dpmstat");
      continue;
    }
    const std::string prefix = "type=";
    const std::string type = word.compare(0, prefix.size(), prefix) == 0 ? word.substr(prefix.size()) : "";
    if (type != "inst" && type != "ra" && type != "lct" && type != "histdata" && type != "ext" &&
        type != "raondisk" && type != "lctondisk" && type != "histdataondisk")
      raiseCliError(this, kInvalidStatsType);
    showNamed(type);
  }
}

namespace {

const char* const kClearingExtended = "Clearing Performance Monitor extended drive statistics on ";
constexpr uint32_t kExtendedCounters = 7;
constexpr uint32_t kHistogramRecordBytes = 168;

// A kind a clear of the command emptied, with the record it held before.
struct ClearedRecord {
  uint32_t kind;
  std::vector<uint8_t> record;
};

uint32_t clearKind(const std::string& type) { return type == "ra" ? 0 : type == "lct" ? 1 : 2; }

const char* recordName(uint32_t kind) {
  static const char* const names[] = {"running average data", "long command times data",
                                      "extended drive statistics"};
  return names[kind];
}

// The kinds cleared before a failed clear of the same command, put back last
// first; one that cannot be put back is named, with the failure of its
// put-back, and does not stop the others.
void putBack(CmlAddress drive, const std::string& path, const std::vector<ClearedRecord>& cleared) {
  for (auto it = cleared.rbegin(); it != cleared.rend(); ++it) {
    std::cout << "The " << recordName(it->kind) << " on " << path;
    if (CmlSetDriveStatsRecord(drive, it->kind, it->record.data(), static_cast<uint32_t>(it->record.size())) == 0)
      std::cout << " is put back.\n";
    else
      std::cout << " is left cleared: it could not be put back.\n" << oneLine(lastApiError()) << "\n";
  }
  std::cout << std::flush;
}

}  // namespace

void Port::clearDriveStatistics(const std::string& type, bool extendedAnswered, std::vector<uint8_t>* kept) {
  const uint32_t kind = clearKind(type);
  if (kind == 1) {
    std::cout << "Clearing Drive Performance Monitor long command times data on ";
  } else if (kind == 0) {
    std::cout << "Clearing Drive Performance Monitor running average data on";
  } else {
    if (!extendedAnswered) {
      std::cout << " ... \n" << kNotSupported << " controller type/model.\n";
      return;
    }
    std::cout << kClearingExtended;
  }
  std::cout << path << " ... " << std::flush;
  // The extended counters are those the command read before its first clear.
  if (kept != nullptr && kind != 2) {
    kept->assign(kind == 0 ? kHistogramRecordBytes : kMostLongCommands * kLongCommandBytes, 0);
    uint32_t size = 0;
    if (CmlGetDriveStatsRecord(address, kind, kept->data(), static_cast<uint32_t>(kept->size()), &size) != 0) {
      std::cout << "Failed.\n";
      raiseApiError();
    }
    kept->resize(size);
  }
  if (CmlClearDriveStats(address, kind, 0) != 0) {
    std::cout << "Failed.\n";
    // A clear of several counters puts back those it cleared before its
    // refusal; one that could not be is named, with that failure.
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0)
      std::cout << "The " << recordName(kind) << " on " << path
                << " is left part cleared: it could not be put back whole.\n"
                << oneLine(lastPutBackError()) << "\n";
    raiseApiError();
  }
  std::cout << "Done.\n";
  if (kind == 0) std::cout << "Please note this clears the Running Average and Histogram data.\n";
}

void Port::clearStatisticsCommand(std::stringstream& words) {
  if (owner->getGeneration() < 6) raiseCliError(this, kFeatureNotSupported);
  words >> std::ws;
  if (words.eof()) {
    clearDriveStatistics("ra", false, nullptr);
    return;
  }
  // Every word is checked, and whether the controller keeps extended
  // statistics is asked, before the first clear: a word refused or a
  // question that cannot be answered clears nothing.
  std::vector<std::string> items;
  bool extendedAsked = false;
  for (std::string word; words >> word;) {
    if (word != "help" && word != "?" && word != "type=ra" && word != "type=lct" && word != "type=ext")
      raiseCliError(this, kInvalidPortSet);
    extendedAsked = extendedAsked || word == "type=ext";
    items.push_back(word);
  }
  const bool extendedAnswered = extendedAsked && extendedSupported(owner->getAddress());
  // The extended counters are read before any clear of the command: a read
  // that fails there would otherwise leave the kinds named before them
  // cleared, and the command half done. They are also what a clear of them
  // is put back to.
  std::vector<uint8_t> extended;
  if (extendedAnswered) {
    uint32_t counters[kExtendedCounters] = {};
    if (CmlGetDriveExtStats(address, counters) != 0) {
      std::cout << kClearingExtended << path << " ... Failed.\n";
      raiseApiError();
    }
    extended.resize(sizeof counters);
    std::memcpy(extended.data(), counters, sizeof counters);
  }
  // The command's clears are whole or absent: before each clear that another
  // follows, the record it replaces is kept, and a clear that fails puts
  // back those made before it. A single clear reads nothing more.
  const auto sends = [&](const std::string& word) {
    return word == "type=ra" || word == "type=lct" || (word == "type=ext" && extendedAnswered);
  };
  size_t clearsLeft = 0;
  for (const std::string& word : items) clearsLeft += sends(word) ? 1 : 0;
  std::vector<ClearedRecord> cleared;
  for (const std::string& word : items) {
    if (word == "help" || word == "?") {
      theShell->getHelp()->printPortSetHelp("dpmstat");
      continue;
    }
    const std::string type = word.substr(5);
    // Without extended statistics nothing is sent: the line says so.
    if (!sends(word)) {
      clearDriveStatistics(type, extendedAnswered, nullptr);
      continue;
    }
    const bool keep = --clearsLeft > 0;
    ClearedRecord record{clearKind(type), {}};
    if (keep && record.kind == 2) record.record = extended;
    try {
      clearDriveStatistics(type, extendedAnswered, keep && record.kind != 2 ? &record.record : nullptr);
    } catch (const QZ_Exception&) {
      putBack(address, path, cleared);
      throw;
    }
    if (keep) cleared.push_back(std::move(record));
  }
}

void Port::showIoStat() {
  if (owner->getGeneration() < 5) raiseCliError(this, kInvalidPortCommand);
  // A status that cannot be read is no empty port: the row keeps its place,
  // the cells resting on the status marked unread.
  uint8_t status = 0;
  std::optional<QZ_Exception> statusFailure;
  if (CmlGetPortStatus(address, &status) != 0) {
    statusFailure = lastApiError();
  } else if (status == 0) {
    raiseCliError(this, 20);
  }
  Controller::printIoTableHead();
  uint16_t counts[256] = {};
  if (CmlGetPerfMonitorData(address, counts) != 0) {
    std::cout << "Failed.\n";
    const QZ_Exception failure = lastApiError();
    if (statusFailure) Controller::showUnread("The status of " + path, *statusFailure);
    throw failure;
  }
  const int count = number >= 0 && number < 256 ? counts[number] : 0;
  if (statusFailure) {
    printUnreadIoStatRow(count, *statusFailure);
  } else {
    printIoStatRow(count, status);
  }
}

void Port::printIoStatRow(int count) {
  uint8_t status = 0;
  if (CmlGetPortStatus(address, &status) != 0) {
    printUnreadIoStatRow(count, lastApiError());
    return;
  }
  printIoStatRow(count, status);
}

void Port::printUnreadIoStatRow(int count, const QZ_Exception& failure) {
  // The count was read with the table and stands.
  Controller::showUnread("The status of " + path, failure);
  std::cout << col(path, 8) << col(report::kUnread, 17) << col(report::kUnread, 7)
            << shell().padColumn(static_cast<long>(count), 8) << "\n";
}

void Port::printIoStatRow(int count, uint8_t status) {
  if ((status & kDriveAttached) == 0) {
    std::cout << col(path, 8) << col(Controller::driveStatusName(status), 17) << col("-", 7)
              << col("-", 8) << "\n";
    return;
  }
  // A unit that cannot be read marks its cells unread, named.
  const UnitTexts texts = Controller::readOrUnread("The unit of " + path, [&] { return getUnitTexts(); },
                                                   UnitTexts{report::kUnread, report::kUnread});
  std::cout << col(path, 8)
            << col(status == kStatusOk && texts.unit.size() > 1 ? texts.status
                                                                 : Controller::driveStatusName(status),
                   17)
            << col(texts.unit, 7) << shell().padColumn(static_cast<long>(count), 8) << "\n";
}

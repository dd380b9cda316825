/*
 * Shows or clears per-drive performance statistics, and sets the collection interval of a
 * controller's cache metrics or exports them as comma-separated text. DpmStatCp::process either
 * sends one clear request or reads the configuration, collects the drives and passes each to the
 * show method for the requested statistic; those methods print and return a status, and process
 * names the failure and moves on to the next drive. PerfMonCp::process checks that the controller
 * supports the feature before it acts on the operation. For an export it opens the file first,
 * sizes the result buffer from the virtual drive counts, reads the record, and commits the file
 * only after resultsText has been written to it.
 */
#include "CpMgmt/CmdPro/PrfMonCp.h"

#include <algorithm>
#include <cstring>

#include "model/element/Adapter.h"
#include "model/element/EnclSlotId.h"
#include "cli/services/FileIO.h"
#include "cli/services/FirstFailure.h"
#include "cli/services/ReplacementFile.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::text;

namespace {

// The values getStatType of the parsed record is compared with. A type outside these four selects
// the clear of everything when clearing, and prints "Invalid Option" when displaying.
enum StatType : std::uint16_t { kLct = 429, kHist = 430, kRa = 371, kExt = 436 };
constexpr std::uint16_t kDisplay = 273;

// Scales a raw tick count to the milliseconds shown in the tables: 500 ticks with a divisor of
// 250000 give 500 * 1000 / 250000 = 2.0. A zero divisor yields 0.0 in place of a division by zero.
double perDivisor(std::uint64_t value, std::uint32_t divisor) {
  return divisor == 0 ? 0.0 : static_cast<double>(value) * 1000.0 / static_cast<double>(divisor);
}

}  // namespace

void DpmStatCp::formatTimestamp(std::uint32_t stamp, std::string* out) { *out = legacycp::firmwareTimeText(stamp); }

// Negative, zero or positive like strcmp. Two missing drives compare equal, which the sort in
// process needs for a consistent order.
int DpmStatCp::compareDrives(PhysicalDevice* a, PhysicalDevice* b) {
  // No drive goes last, so that the order stays one order.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? 1 : -1);
  return legacy::compareDrivePlaces(a, b);
}

// Prints the ten saved commands of one drive. Both reads must succeed before the first line is
// written, so a failure leaves no half table and the caller can report it on its own.
int DpmStatCp::showLct(PhysicalDevice* drive, std::uint32_t divisor) {
  std::uint8_t stats[56] = {}, data[400] = {};
  int status = drive->getDpmStatistics(2, stats);
  if (status == 0) status = drive->getDpmHistogram(2, data);
  if (status != 0) return status;
  text("                    Resp \n");
  text("Date    |   Time  | Time(ms) | CDB/ATA Task File(hex)\n");
  text(std::string(77, '-') + "\n");
  text("\n");
  const Bytes d(data, sizeof data);
  // Ten entries of 40 bytes fill the 400-byte buffer exactly. Within an entry the start time is at
  // 12, the end time at 16, the time stamp at 20 and the 16 command bytes at 24 to 39.
  for (int i = 0; i < 10; ++i) {
    const std::size_t entry = 40 * static_cast<std::size_t>(i);
    const std::uint32_t stamp = d.u32(entry + 20);
    std::string line;
    // An entry without a time stamp shows zeros for date and time; its response time and command
    // bytes are still printed, so the table has ten rows whatever the drive holds.
    if (stamp == 0) {
      line = format("%-9d %-9d", 0, 0);
    } else {
      std::string when;
      formatTimestamp(stamp, &when);
      // The first eight characters of the time text are the date and the time starts at index 9.
      // The length test keeps substr(9) from throwing on a shorter text.
      line = format("%-9s %-9s", when.substr(0, 8).c_str(), when.size() > 9 ? when.substr(9).c_str() : "");
    }
    const std::uint32_t start = d.u32(entry + 12), end = d.u32(entry + 16);
    // The 32-bit unsigned difference stays right when the counter wraps between the two readings:
    // start 0xFFFFFFF0 and end 0x10 give 0x20, or 32 ticks.
    line += format(" %-10.4f", perDivisor(static_cast<std::uint32_t>(end - start), divisor));
    for (int b = 0; b < 16; ++b) line += format("%02x ", d.u8(entry + 24 + b));
    text(line + "\n");
  }
  text("\n");
  return 0;
}

// The array parameter fixes the length at 38 at compile time. Passing the address of the first
// element selects the pointer overload, which builds the text.
std::string DpmStatCp::histogramText(const std::uint32_t (&counts)[38]) { return histogramText(&counts[0]); }

// Builds the whole table as one string. A null pointer is allowed and means the counts could not
// be read: each bin is still listed, with the unread mark in place of its count. A non-null
// pointer must lead to 38 values.
std::string DpmStatCp::histogramText(const std::uint32_t* counts) {
  std::string out;
  const std::string dashes = "------------------------------------------  \n";
  out += "\n" + dashes + "Bin       Respose Time (ms)   IO Count \n" + dashes;
  // Upper limits of the first 37 bins: 10 in steps of 1, then 9 each in steps of 10, 100 and 1000,
  // so 10 + 9 + 9 + 9 = 37. A change to one of these loops must keep that sum, or the array and
  // the bin loop no longer fit.
  std::uint32_t bounds[37];
  int n = 0;
  for (std::uint32_t v = 1; v <= 10; ++v) bounds[n++] = v;
  for (std::uint32_t v = 20; v <= 100; v += 10) bounds[n++] = v;
  for (std::uint32_t v = 200; v <= 1000; v += 100) bounds[n++] = v;
  for (std::uint32_t v = 2000; v <= 10000; v += 1000) bounds[n++] = v;
  for (int bin = 0; bin < 38; ++bin) {
    out += format("%-4d     ", bin + 1);
    // The last bin is open-ended and has no entry in bounds, so it must be tested before
    // bounds[bin] is read. Bin 37 is "10000" and bin 38 is "10000+".
    if (bin == 37) out += format(" %d+ %-6s", 10000, " ");
    else if (bounds[bin] == 10000) out += format(" %d  %-6s", 10000, " ");
    else out += format(" %-10d   ", static_cast<int>(bounds[bin]));
    if (counts == nullptr) out += format("       %s\n", report::kUnread);
    else out += format("       %d\n", static_cast<int>(counts[bin]));
  }
  out += dashes + "\n\n\n";
  return out;
}

// Makes both reads whatever the first returns and prints the table in either case, unlike the
// other show methods, which print nothing on failure.
int DpmStatCp::showHistogram(PhysicalDevice* drive) {
  std::uint8_t histogram[152] = {}, data[400] = {};
  // The table is made of the response times: where they cannot be read its
  // counts are marked unread; either read that fails is named by the caller.
  const int timesRead = drive->getDpmResponseTimes(histogram);
  const int histogramRead = drive->getDpmHistogram(3, data);
  std::uint32_t counts[38];
  // The 152-byte buffer is exactly 38 counts of four bytes, read through Bytes at offsets 0 to
  // 148.
  for (int i = 0; i < 38; ++i) counts[i] = Bytes(histogram, sizeof histogram).u32(4 * static_cast<std::size_t>(i));
  text(timesRead != 0 ? histogramText(nullptr) : histogramText(counts));
  // When both reads fail, the failure of the response times is the one returned.
  if (timesRead != 0) return timesRead;
  if (histogramRead != 0) return histogramRead;
  return 0;
}

// Completes a row that process has begun with enclosure, slot and device id. On failure it writes
// nothing, so process can fill the four remaining columns with unread marks and the line break.
int DpmStatCp::showRunningAverage(PhysicalDevice* drive, std::uint32_t divisor) {
  std::uint8_t stats[56] = {}, data[400] = {};
  int status = drive->getDpmStatistics(4, stats);
  if (status == 0) status = drive->getDpmHistogram(4, data);
  if (status != 0) return status;
  const Bytes s(stats, sizeof stats);
  // The columns are not in record order: offset 0 is IOPs, 12 queue depth, 4 transfer rate and 8
  // response time. The rate is divided by 1024 to reach the MB/s of the heading, so 1536 prints as
  // 1.5000.
  text(format("%-9d%-10d%-12.4f %-10.4f \n", static_cast<int>(s.u32(0)), static_cast<int>(s.u32(12)),
              static_cast<double>(s.u32(4)) / 1024.0, perDivisor(s.u32(8), divisor)));
  return 0;
}

// Prints three 64-bit sector totals from offsets 16 to 39 and four 32-bit command counts from 40
// to 55, which is the end of the 56-byte buffer. The configuration divisor is not needed here, so
// process can call this even when the configuration was not read.
int DpmStatCp::showExtended(PhysicalDevice* drive) {
  std::uint8_t stats[56] = {}, data[400] = {};
  int status = drive->getDpmStatistics(4, stats);
  if (status == 0) status = drive->getDpmHistogram(4, data);
  if (status != 0) return status;
  const Bytes s(stats, sizeof stats);
  const std::string dashes(79, '-');
  text("  Sectors                                      Commands\n");
  text(dashes + "\n");
  text("Read        Write       Write-FUA      Read        Write       Write-FUA  Flush \n");
  text(dashes + " \n");
  // An all-ones count is shown as hash marks; as a signed number it would print as -1.
  auto count = [](std::uint32_t value) {
    return value == 0xFFFFFFFFu ? format("%-12s", "########") : format("%-12d", static_cast<int>(value));
  };
  text(format("%-12llu%-12llu%-15llu", static_cast<unsigned long long>(s.u64(16)),
              static_cast<unsigned long long>(s.u64(24)), static_cast<unsigned long long>(s.u64(32))) +
       count(s.u32(40)) + count(s.u32(44)) + count(s.u32(48)) + format("%-10d\n", static_cast<int>(s.u32(52))));
  text("\n");
  return 0;
}

// Runs one display or clear. Setup failures and a record of the wrong type return -1; a clear
// returns the status of its request, and a display returns the first failure noted over the
// drives.
int DpmStatCp::process(CpController* controller, ParsedObject* command) {
  SnapShotRaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openLegacyCommand(controller, nullptr, true, "", &manager, &adapter) != 0) return -1;
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<DpmStatParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x36017, index, " Dpm stat");
    return -1;
  }
  const std::uint16_t type = record->getStatType();
  // An operation other than display is taken as a clear. It goes to the adapter as one request, so
  // a drive list in the record plays no part.
  if (record->getOperation() != kDisplay) {
    struct Clear {
      std::uint16_t type;
      std::uint8_t mask;
      const char* failed;
      const char* done;
    };
    static const Clear kClears[] = {
        {kLct, 2, "failed to Clear LCT", "Successfully cleared DPM Logest command statistics\n"},
        {kHist, 4, "failed to Clear HIST", "Successfully cleared DPM Histogram\n"},
        {kRa, 8, "failed to Clear RA", "Successfully cleared DPM Running average statistics\n"},
        {kExt, 16, "failed to Clear EXT", "Successfully cleared DPM Extended drive statistics\n"},
    };
    // The default applies when no table entry matches the type. Its mask is the sum of the four
    // single ones, 2 + 4 + 8 + 16 = 30, so a statistic added to the table needs its bit added here
    // too.
    Clear chosen = {0, 30, "failed to Clear all logs", "Successfully cleared DPM"};
    for (const Clear& c : kClears) {
      if (c.type == type) chosen = c;
    }
    const int status = adapter->setDpmConfig(2, chosen.mask);
    text(status != 0 ? chosen.failed : chosen.done);
    return status;
  }

  // A listed drive that is not there fails the run; the others are shown.
  // The first failure is the result.
  FirstFailure result;
  std::uint8_t state = 0, settings[16] = {};
  const Bytes config(settings, sizeof settings);
  if (const int read = adapter->getDpmConfig(&state, settings); read != 0) {
    legacy::printReadFailure(index, "Failed to get the drive performance monitor configuration", read);
    printMessage(0x36017, index, "get DPM performance monitoring configuration");
    // The histogram and the extended statistics do not use the
    // configuration: only its lines are withheld.
    if (type != kHist && type != kExt) return read;
    result.note(read);
  } else {
    text(format("Drive Performance Monitor Configuration for %d\n", index));
    text(format("Performance Monitor: %s\n", state != 0 ? "ON" : "OFF"));
    text(format("Max commands for averaging: %d\n", config.u16(2)));
    text(format("Max latency commands to save: %d\n", config.u16(4)));
    text("\n");
  }
  // When the configuration read failed, only the histogram and extended types get this far, and
  // neither uses the divisor.
  const std::uint32_t divisor = config.u32(8);
  if (type == kRa) {
    text("Requested data: Running Average Drive Statistics\n");
    text("\n");
    text("Enclosure   Slot                           Queue      Xfer       Resp\n");
    text("Device ID | Number | Device Id |  IOPs  |  Depth  |   Rate    |  Time\n");
    text("          |        |           |        |         |   (MB/s)  |  (ms)\n");
    text("\n");
  }

  std::vector<PhysicalDevice*> drives;
  EnclSlotList* listed = record->getDriveList();
  // A null or empty list means all drives of the controller. Listed drives are shown in the order
  // given and a drive named twice is shown twice; only the full list is sorted.
  if (listed != nullptr && listed->getCount() > 0) {
    for (std::uint32_t i = 0; i < listed->getCount(); ++i) {
      EnclSlotId* item = listed->get(static_cast<std::uint16_t>(i));
      std::uint16_t enclosure = item->getEnclosureId();
      PhysicalDevice* drive = nullptr;
      // A failed lookup ends the command before a single drive is shown, whereas a lookup that
      // succeeds without finding a drive is noted as -1 and the loop goes on.
      if (int status = legacy::findDrive(*this, controller, manager, &enclosure, item->getSlot(), &drive)) {
        return result.end(status);
      }
      if (drive == nullptr) {
        printMessage(0x33005, index, formatEnclosureId(enclosure), item->getSlot());
        result.note(-1);
        continue;
      }
      drives.push_back(drive);
    }
  } else {
    ArrayList<PhysicalDevice*>* all = nullptr;
    if (int status = manager->getAllPds(&all)) {
      legacy::printMessageWithStatus(status, 0x36017, index, "get PD list");
      return result.end(status);
    }
    for (std::uint32_t i = 0; all != nullptr && i < all->getCount(); ++i) drives.push_back(all->get(static_cast<std::uint16_t>(i)));
    // The lambda turns the three-way result into the strict "less than" that std::stable_sort
    // requires. Drives that compare equal keep the order in which the manager listed them.
    std::stable_sort(drives.begin(), drives.end(),
                     [](PhysicalDevice* a, PhysicalDevice* b) { return compareDrives(a, b) < 0; });
  }

  // A drive that cannot be read is named and left out, and fails the
  // display; the others are shown.
  auto unread = [&](PhysicalDevice* drive, int status) {
    result.note(legacy::printDriveUnread(index, drive, status));
  };
  for (PhysicalDevice* drive : drives) {
    std::uint16_t enclosure = 0, deviceId = 0;
    std::uint8_t slot = 0;
    if (int status = drive->getEnclosureDeviceId(&enclosure)) {
      unread(drive, status);
      continue;
    }
    // Slot and device id are both read before the heading lines are printed, so an unreadable
    // drive leaves no partial heading. The running average prints a table row instead and reads
    // them in the switch.
    if (type != kRa) {
      int status = drive->getSlotNumber(&slot);
      if (status == 0) status = drive->getDeviceId(&deviceId);
      if (status != 0) {
        unread(drive, status);
        continue;
      }
      text(enclosure == 0xFFFF ? format("Enclosure Device ID: %s\n", "N/A") : format("Enclosure Device ID: %d\n", enclosure));
      text(format("Slot Number: %d\n", slot));
      text(format("Device Id: %d\n", deviceId));
    }
    int status = 0;
    switch (type) {
      case kLct: status = showLct(drive, divisor); break;
      case kHist: status = showHistogram(drive); break;
      case kExt: status = showExtended(drive); break;
      case kRa:
        // Read before the row's first column is written, so a failure here needs no line break.
        // The continue statements inside this switch go to the next drive and skip the status
        // handling below it.
        if (int read = drive->getSlotNumber(&slot)) {
          unread(drive, read);
          continue;
        }
        text(enclosure == 0xFFFF ? format("%12s", "N/A") : format("%-12d", enclosure));
        text(format("%-9d", slot));
        if (int read = drive->getDeviceId(&deviceId)) {
          // Two columns of the row are already out, so the line is ended before the failure
          // message is printed.
          text("\n");
          unread(drive, read);
          continue;
        }
        text(format("%-11d", deviceId));
        status = showRunningAverage(drive, divisor);
        break;
      default:
        text("Invalid Option");
        continue;
    }
    // Data a drive cannot give is named; the other drives are shown.
    if (status != 0) {
      // The row keeps its place, its values marked.
      if (type == kRa)
        text(format("%-9s%-10s%-12s %-10s \n", report::kUnread, report::kUnread, report::kUnread, report::kUnread));
      legacy::printReadFailure(index, "Failed to get the DPM data of Device Id " + std::to_string(deviceId), status);
      printMessage(0x36017, index, "get DPM data");
      result.note(status);
    }
  }
  return result.get();
}

// Turns the raw results record into comma-separated text. The cache metrics start at offset 0 with
// a 40-byte header, and the overall metrics start at the offset held in the first four bytes. Each
// section has its own "None to Report" line, so the text is never empty. Entries that would run
// past size are dropped.
std::string PerfMonCp::resultsText(const std::uint8_t* record, std::size_t size) {
  const Bytes r(record, size);
  std::string out;
  const std::uint32_t period = r.u32(4);
  const std::uint16_t tervalune = r.u16(36), vds = r.u16(38);
  if (period != 0 && size >= 40) {
    out += "CACHE METRICS\n";
    out += format(",Collection Period (sec),%u\n", period);
    out += format(",Avg Dirty Cache (pct cache size),%u\n", r.u32(8));
    out += format(",Avg Cache Used (pct cache size),%u\n", r.u32(12));
    out += format(",Read Ahead Cache (MB),%u\n", r.u32(16));
    out += format(",Unused Read Ahead Cache (MB),%u\n", r.u32(24));
    out += format(",Read Ahead SSC (MB),%u\n", r.u32(20));
    out += format(",Unused Read Ahead SSC (MB),%u\n", r.u32(28));
    out += format(",Flush Block Time (ms),%u\n", r.u32(32));
    // One running offset serves both entry loops, as the 116-byte entries follow straight after
    // the 104-byte ones. With vds = 2 and tervalune = 1 the entries start at 40, 144 and 248, and
    // the last needs a size of at least 364.
    std::size_t at = 40;
    for (std::uint32_t i = 0; i < vds && at + 104 <= size; ++i, at += 104) {
      out += format(",Target LD,%u\n", r.u8(at));
      out += ",,,Histogram,Size\n";
      out += ",,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB\n";
      // Each row is six 32-bit counts, or 24 bytes, hence offsets 24 apart; the last row ends at
      // 80 + 24 = 104, the entry's length.
      const struct {
        const char* label;
        std::size_t offset;
      } rows[] = {{",,,Cache Read Count", 8}, {",,,Cache Write Count", 32}, {",,,SSC Read Count", 56}, {",,,SSC Write Count", 80}};
      for (const auto& row : rows) {
        out += row.label;
        for (int b = 0; b < 6; ++b) out += format(",%u", r.u32(at + row.offset + 4 * static_cast<std::size_t>(b)));
        out += "\n";
      }
    }
    // The text ends with the empty leading cells of the next line, so the eleven counts can be
    // appended directly and fall under their ranges.
    const std::string range = ",,,Range,No accesses,<=100,<=500,<=1K,<=5K,<=10K,<=50K,<=100K, <=500K, <=1M, >1Million\n,,,";
    for (std::uint32_t i = 0; i < tervalune && at + 116 <= size; ++i, at += 116) {
      out += format(",Target ID,%u\n", r.u8(at));
      out += format(",Number of SSC windows currently allocated for LD,%d\n", static_cast<std::int32_t>(r.u32(at + 4)));
      out += format(",Number of new SSCD windows allocated for LD in this collection period,%d\n",
                    static_cast<std::int32_t>(r.u32(at + 8)));
      out += format(",Number of cache lines in use,%u\n", r.u8(at + 12));
      out += format(", Number of windows with numCacheLines in use,%d\n", static_cast<std::int32_t>(r.u32(at + 16)));
      out += format(", Number of reads,%d\n", static_cast<std::int32_t>(r.u32(at + 20)));
      out += format(", Number of writes,%d\n", static_cast<std::int32_t>(r.u32(at + 24)));
      out += ",,,Histogram,Read Access\n" + range;
      // Eleven counts from offset 28 end at 72, where the write counts begin; those end at 116,
      // the length of the entry.
      for (int b = 0; b < 11; ++b) out += format(" ,%d", static_cast<std::int32_t>(r.u32(at + 28 + 4 * static_cast<std::size_t>(b))));
      out += "\n,,,Histogram,Write Access\n" + range;
      for (int b = 0; b < 11; ++b) out += format(" ,%d", static_cast<std::int32_t>(r.u32(at + 72 + 4 * static_cast<std::size_t>(b))));
      out += "\n";
    }
  } else {
    out += "CACHE METRICS,None to Report\n";
  }

  const std::uint32_t overall = r.u32(0);
  bool shown = false;
  // The order of the tests matters: overall < size comes first so that the unsigned subtraction
  // cannot wrap. Eight bytes are needed for the section's own header, its byte count and period.
  if (overall != 0 && overall < size && size - overall >= 8) {
    const std::uint32_t bytes = r.u32(overall);
    const std::uint32_t overallPeriod = r.u32(overall + 4);
    const std::uint64_t room = (size - overall - 8) / 120;
    // The record's byte count is trusted only as far as the buffer reaches. With size 400 and
    // overall 144, room is (400 - 144 - 8) / 120 = 2, so a byte count of 360, which claims three
    // entries, still gives two.
    const std::uint64_t entries = std::min<std::uint64_t>(bytes / 120, room);
    if (overallPeriod != 0 && entries > 0) {
      shown = true;
      out += "LD OVERALL METRICS\n";
      out += format(",Collection Period (sec),%u\n", overallPeriod);
      for (std::uint64_t i = 0; i < entries; ++i) {
        const std::size_t e = overall + 8 + 120 * static_cast<std::size_t>(i);
        out += format(",Target LD,%u\n", r.u8(e));
        out += format(",,,Idle Time (sec),%u\n", r.u16(e + 2));
        out += format(",,,Read MB,%u\n", r.u32(e + 8));
        out += format(",,,Write MB,%u\n", r.u32(e + 12));
        out += ",,,Histogram,Size,,,,,,Randomness\n";
        out += ",,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB,Sequential,<=64K,<=512K,<=16M,<=256MB,<=1GB,>1GB\n";
        for (int row = 0; row < 2; ++row) {
          out += row == 0 ? ",,,Read Count" : ",,,Write Count";
          // Six size counts and seven randomness counts per row: reads lie at 16 and 64, writes at
          // 40 and 92. The last group ends at 92 + 28 = 120, the length of an entry.
          const std::size_t sizes = e + (row == 0 ? 16 : 40), randomness = e + (row == 0 ? 64 : 92);
          for (int b = 0; b < 6; ++b) out += format(",%u", r.u32(sizes + 4 * static_cast<std::size_t>(b)));
          for (int b = 0; b < 7; ++b) out += format(",%u", r.u32(randomness + 4 * static_cast<std::size_t>(b)));
          out += "\n";
        }
      }
    }
  }
  // Reached with shown still false when the offset is zero or out of range, the period is zero, or
  // no whole entry fits.
  if (!shown) out += "LD OVERALL METRICS,None to Report\n";
  out += "\n\n\n";
  return out;
}

// Only writes the text into the pending copy; committing it is left to the caller.
int PerfMonCp::writeResults(const std::uint8_t* record, ReplacementFile& file, std::size_t size) {
  return legacycp::fileText(file, resultsText(record, size));
}

// Operation 0 starts collection, 1 sends the same request with a zero interval, and 2 exports the
// results. The support check comes before all of them, so an unsupported controller gets no such
// request and no file is opened.
int PerfMonCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<PerfMonParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "PerfMonParsedObject *");
    return -1;
  }
  std::uint8_t info[2384] = {};
  int status = legacycp::sendDcmd(controller, 0x01010000, 0, info, 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x36017, index, "PerfMon");
    return status;
  }
  if ((info[1509] & 0x08) == 0) {
    text("Performance Monitor is not supported\n");
    return -1;
  }
  switch (record->getOperation()) {
    case 0: {
      // A zero interval would be the very request operation 1 sends, so an option value of 0 falls
      // back to 5. Kind 3 with value 10 gives 10; a different kind gives 5.
      const std::uint16_t interval = record->getOptionKind() == 3 && record->getOptionValue() != 0 ? record->getOptionValue() : 5;
      status = legacycp::sendDcmd(controller, 0x01170100, interval, nullptr, 0);
      break;
    }
    case 1: status = legacycp::sendDcmd(controller, 0x01170100, 0, nullptr, 0); break;
    case 2: {
      // The results are added behind the old ones in a copy beside the
      // file, which takes its place only when they were read and written.
      // A file that cannot be opened is named with the reason, as the event
      // log's files are; the debug log gets its line too (one that cannot
      // be written decides nothing).
      ReplacementFile file;
      if (!file.openAppending(record->getFileName())) {
        printMessage(0x30009, fileOpenFailureDetail(record->getFileName(), file.error()).c_str());
        (void)debugLogger().log(__FILE__, __LINE__, 3, 3, ("Failed to open the results file " + record->getFileName()).c_str());
        return -1;
      }
      RaidManager* manager = RaidManager::getInstance(legacycp::controllerOf(controller));
      if (manager == nullptr) {
        printMessage(0x30021, index);
        return -1;
      }
      std::uint16_t vdCount = 0;
      if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
      // SSD-cache virtual drives have entries of their own: a count that
      // cannot be read would leave out theirs.
      std::uint32_t tervalune = 0;
      // Room for an 8-byte header and 256 entries of 16 bytes: 8 + 256 * 16 = 4104.
      std::vector<std::uint8_t> list(4104, 0);
      status = legacycp::sendDcmd(controller, 0x03010000, 0, list.data(), 0);
      const Bytes l(list.data(), list.size());
      // The clamp to 256 keeps the loop inside the list: the last entry read is at 8 + 16 * 255 =
      // 4088.
      const std::uint32_t count = status == 0 ? std::min<std::uint32_t>(l.u32(0), 256) : 0;
      // The status test in the condition stops at the first drive that cannot be read, and the
      // export is then given up, since a low count would make the results buffer too small.
      for (std::uint32_t i = 0; status == 0 && i < count; ++i) {
        std::uint8_t vd[384] = {};
        status = legacycp::sendDcmd(controller, 0x03020000, l.u8(8 + 16 * i), vd, 0);
        if (status == 0 && (vd[47] == 1 || vd[47] == 2)) ++tervalune;
      }
      if (status != 0) {
        legacy::printMessageWithStatus(status, 0x36017, index, "VD count");
        return status;
      }
      // The two counts come from separate reads, so the subtraction is guarded: 3 and 1 give 2,
      // while 1 and 2 give 0 and not a huge unsigned value.
      const std::uint32_t plain = vdCount > tervalune ? vdCount - tervalune : 0;
      // 48 is the 40-byte cache header plus the 8-byte overall header. A plain drive takes 104 +
      // 120 = 224 bytes, one entry in each section, and the others take one 116-byte entry. Two
      // plain and one other need 48 + 448 + 116 = 612. These sizes must match the strides in
      // resultsText.
      std::vector<std::uint8_t> results(48 + 224 * static_cast<std::size_t>(plain) + 116 * static_cast<std::size_t>(tervalune), 0);
      status = legacycp::sendDcmd(controller, 0x01170200, 0, results.data(), static_cast<std::uint32_t>(results.size()));
      // Results that were not read are not written as if there were none.
      if (status == 0 && (writeResults(results.data(), file, results.size()) != 0 || !file.commit())) {
        printMessage(0x36078, index);
        // Setting -1 lets the common check after the switch add its general message to this one.
        status = -1;
      }
      break;
    }
    default:
      text("Invalid sub-option");
      status = -1;
      break;
  }
  // Common ending for the operations that leave the switch with a failure. The early returns of
  // the export do not pass through here.
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x36017, index, "PerfMonCp");
    return status;
  }
  return 0;
}

/*
 * Answers the cache statistics command: it shows the controller's counters in several views and
 * turns their collection on or off. process() refreshes the shared RaidManager, then hands the
 * command to one handler chosen by the keywords present. The show handlers read records from the
 * controller into local structures and write them to the shared responseObject, three of them with
 * a comma-separated form as well. Failures mostly pass through setResult() or readFailure(), which
 * record a description and hand back the status to return. Rows for refused virtual drive numbers
 * go to detailedStatus instead.
 */
#include "commands/cache/JaskoCStatsCp.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "commands/cache/CacheCommandSupport.h"
#include "commands/cache/CacheStatsRecords.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidCacheStats = TOKEN_CPID_JVZ_CACHE_STATS;

// The records of the statistics, as a failed read names them.
constexpr const char* kParamsRecord = "Statistics parameters";
constexpr const char* kCacheRecord = "Cache statistics";
constexpr const char* kVdRecord = "Virtual drive statistics";

// A 32-bit counter of the records, as a number without decimals (all 32
// bits of it; the report's integers are signed).
json::TrivialType_T<double> counter(std::uint32_t value) {
  // A double holds every 32-bit value exactly, so 4294967295 stays 4294967295 and does not turn
  // negative.
  return json::TrivialType_T<double>(static_cast<double>(value), 2);
}

// Gives the read and write values as one text with a leading space: 5 and 7 become " 5, 7". The
// longest result is 23 characters, two ten-digit numbers and three separators, so the buffer has
// room to spare.
std::string pair(std::uint32_t a, std::uint32_t b) {
  char line[48];
  std::snprintf(line, sizeof line, " %u, %u", a, b);
  return line;
}

// Both the detail view and the window view take their window block from here, which keeps their
// labels and arithmetic the same.
json::Object windowsOf(const CacheStatsRecord& r) {
  json::Object windows;
  windows["Total CWs"] = counter(r.totalWindows);
  // Non-dirty is counted from the used windows, not from the total: with 500 in total, 100 used
  // and 30 dirty it is 70, and the 400 unused ones appear in neither row. The saturating
  // subtraction gives 0, not a huge unsigned number, if dirty is ever read larger than used.
  windows["Non Dirty CWs"] = counter(static_cast<std::uint32_t>(subSat(r.usedWindows, r.dirtyWindows)));
  windows["Dirty CWs"] = counter(r.dirtyWindows);
  return windows;
}

// A null CpController becomes a null Controller, which the callers pass on to the record functions
// as it is.
Controller* controllerOf(CpController* controller) {
  return controller != nullptr ? controller->getController() : nullptr;
}

}  // namespace

// Allocation does not throw: when memory runs out the caller receives null.
CommandProcessor* JaskoCStatsCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) JaskoCStatsCp; }

[[gnu::hot]] ArrayList<unsigned short>* JaskoCStatsCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidCacheStats);
  return ids;
}

// The status alone decides the row: -1 with "Invalid VD number" gives Failed, -1 and that text,
// while 0 gives Success, 0 and "-", and any message passed is dropped.
void JaskoCStatsCp::fillVdStatusRow(int vd, int status, const std::string& message, json::Object& row) {
  row["VD"] = number(vd);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? message : "-");
}

// Returns the status it was given, so a handler can record a failure and leave in one statement.
int JaskoCStatsCp::setResult(int status, const std::string& message) {
  // A description given says what failed; without one the status's own
  // text stands, with the status.
  std::string description = message;
  if (description.empty()) {
    // Enabling, disabling and the per-drive view reach this with an empty message when they have
    // no wording of their own. The fixed text is used only if the status has no text either.
    const std::string errorText = getErrorText(status);
    description = report::failedWith(errorText.empty() ? "Show ZavazIderu Stats failed" : errorText, status);
  }
  setStatus(status, description);
  return status;
}

// Expects a status other than 0. The one meaning that nothing is being collected becomes -1 with a
// hint to enable collection; any other is kept and returned with the record's name.
int JaskoCStatsCp::readFailure(int status, const char* record) {
  if (status == kCacheStatsNotCollecting) return setResult(-1, "Please enable stats to start stats collection.");
  setStatus(status, report::withStatus(std::string(record) + " could not be read", status));
  return status;
}

int JaskoCStatsCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager = currentRaidManager;
  if (cmd == nullptr || manager == nullptr) return -1;
  KeyValueLookup options(cmd->getKeyValues());
  // Comes before every handler, so a failed refresh ends the command before anything is shown or
  // switched.
  if (const int refreshed = manager->refresh()) return setResult(refreshed, report::withStatus(kConfigUnread, refreshed));
  Adapter* adapter = nullptr;
  // The adapter is fetched only as a check that there is one; the handlers work from the
  // controller and the manager.
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // The order of these tests is the precedence: a show command that carries both the virtual drive
  // key and the "all" key gets the per-drive view. With none of the four keys it gets the summary.
  if (has(options, kVerbShow)) {
    if (has(options, kKeyVd)) return showVdStats(controller, cmd);
    if (has(options, kKeyStatsParam)) return showStatsParams(controller, cmd);
    if (has(options, kKeyAll)) return showCacheWindowStats(controller, cmd);
    if (has(options, kKeyInternal)) return showDetailStats(controller, cmd);
    return showCacheStats(controller, cmd);
  }
  if (has(options, kVerbSet) && has(options, kKeyStats)) {
    const int value = typedValue(options, kKeyStats, 0);
    if (value == kValueOn) return enableStats(controller, cmd);
    if (value == kValueOff) return disableStats(controller, cmd);
  }
  return 0;
}

int JaskoCStatsCp::showStatsParams(CpController* controller, CmdObject* /*command*/) {
  CacheStatsParams params{};
  const int status = readCacheStatsParams(controllerOf(controller), &params);
  // Does not go through readFailure(), so each status is returned unchanged, including the one for
  // statistics not being collected.
  if (status != 0) return setResult(status, report::withStatus(std::string(kParamsRecord) + " could not be read", status));
  // This object becomes the whole response, whereas the other views add a named entry to it.
  json::Object object;
  object["Stats Param"] = text(cacheStatsEnabled(params) ? "ENABLED" : "DISABLED");
  *responseObject = object;
  return 0;
}

int JaskoCStatsCp::disableStats(CpController* controller, CmdObject* /*command*/) {
  const int status = disableCacheStats(controllerOf(controller));
  if (status == 0) return 0;
  // Asking for the state that already holds is not a success: the command returns the controller's
  // status, with a text that explains it. Enabling does the same.
  if (status == kCacheStatsSameState) return setResult(status, report::withStatus("Already disabled.", status));
  return setResult(status, "");
}

int JaskoCStatsCp::enableStats(CpController* controller, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  // The interval is a 16-bit count of seconds: a larger number is refused,
  // not cut to its low bits, and a rate needs at least one second.
  std::uint64_t interval = 0;
  // Zero lies within the range numberValue() accepts, so it needs its own test.
  if (!numberValue(options, kKeyInterval, 0, 65535, &interval) || interval == 0)
    return setResult(-1, "Invalid interval. The interval must be from 1 to 65535 seconds.");
  // The limit checked above makes this cast lossless: 65535 passes whole, while 65536 would have
  // become 0.
  const int status = enableCacheStats(controllerOf(controller), static_cast<std::uint16_t>(interval));
  if (status == 0) return 0;
  if (status == kCacheStatsSameState) return setResult(status, report::withStatus("Already enabled.", status));
  return setResult(status, "");
}

int JaskoCStatsCp::showCacheStats(CpController* controller, CmdObject* /*command*/) {
  Controller* ctrl = controllerOf(controller);
  // A record that cannot be read leaves the values it gives unread: the
  // others are shown, each failed read is named with its status and the
  // command fails with the first one's.
  CacheStatsParams params{};
  const int paramsRead = readCacheStatsParams(ctrl, &params);
  // Both records start value-initialized, because summaryOf() receives them even when their read
  // failed.
  auto cache = std::make_unique<CacheStatsRecord>();
  auto vds = std::make_unique<VdCacheStatsList>();
  const int cacheRead = readCacheStats(ctrl, cache.get());
  // Statistics that are not being collected end the view here, before the response gets an entry;
  // a failed parameters read is then not named.
  if (cacheRead == kCacheStatsNotCollecting) return readFailure(cacheRead, kCacheRecord);
  const int vdsRead = readVdCacheStats(ctrl, vds.get());
  if (vdsRead == kCacheStatsNotCollecting) return readFailure(vdsRead, kVdRecord);
  // The flags tell summaryOf() which inputs were not read, since the numbers in a record cannot
  // show that by themselves.
  CacheSummaryUnread unread;
  unread.interval = paramsRead != 0;
  unread.cache = cacheRead != 0;
  unread.vds = vdsRead != 0;
  (*responseObject)["Jasko VZ Caching Statistics"] = summaryOf(*cache, *vds, params.interval, unread);
  std::string named;
  int first = 0;
  // The order of this list decides the result: with parameters 0, cache 5 and drives 7 the command
  // returns 5, and the description names both failures, joined by "; ".
  for (const auto& [read, record] : {std::pair{paramsRead, kParamsRecord}, std::pair{cacheRead, kCacheRecord},
                                     std::pair{vdsRead, kVdRecord}}) {
    if (read == 0) continue;
    if (first == 0) first = read;
    if (!named.empty()) named += "; ";
    named += report::withStatus(std::string(record) + " could not be read", read);
  }
  if (first != 0) setStatus(first, named);
  return first;
}

// Shows the whole counter record, either as one comma-separated line or as nested groups. The
// record is read before the format is chosen, so both forms fail alike.
int JaskoCStatsCp::showDetailStats(CpController* controller, CmdObject* command) {
  CacheStatsRecord r{};
  const int status = readCacheStats(controllerOf(controller), &r);
  if (status != 0) return readFailure(status, kCacheRecord);
  KeyValueLookup options(command->getKeyValues());
  const std::uint32_t clean = static_cast<std::uint32_t>(subSat(r.usedWindows, r.dirtyWindows));
  if (has(options, kKeyCsv)) {
    // 23 values of at most ten digits, 22 commas and the terminator need 253 bytes.
    char line[512];
    // The line has no headings, so a value is known only by its position: inserting or moving one
    // changes what readers of the line see. The format and the arguments must change together.
    std::snprintf(line, sizeof line, "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u",
                  r.readHits, r.writeHits, r.readMisses, r.writeMisses, r.partialReadHits, r.partialWriteHits,
                  r.readFills, r.writeFills, r.cacheFlushes, r.validLines, r.dirtyLines, r.totalWindows, clean,
                  r.dirtyWindows, r.hostReadIos, r.hostWriteIos, r.diskReadIos, r.diskWriteIos, r.bypassIos,
                  r.queueDepth, r.sequentialReadIos, r.sequentialWriteIos, r.resetTiming);
    (*responseObject)[json::kLegacyMessage] = text(line);
    return 0;
  }
  json::Object detail;
  detail["Hit Count (Rd, Wr)"] = text(pair(r.readHits, r.writeHits));
  detail["Miss Count (Rd, Wr)"] = text(pair(r.readMisses, r.writeMisses));
  detail["Partial Hits (Rd, Wr)"] = text(pair(r.partialReadHits, r.partialWriteHits));
  detail["Cache Fills (Rd, Wr)"] = text(pair(r.readFills, r.writeFills));
  detail["Cache Flushes"] = counter(r.cacheFlushes);
  detail["Current Valid CLs"] = counter(r.validLines);
  detail["Current Dirty CLs"] = counter(r.dirtyLines);
  detail["CWs   Stats"] = windowsOf(r);
  // Each group is filled completely before it is put into the detail object and is not touched
  // afterwards.
  json::Object host, disk, io, sequential, misc;
  host["IOs  (Rd, Wr)"] = text(pair(r.hostReadIos, r.hostWriteIos));
  detail["Host  Stats"] = host;
  disk["IOs  (Rd, Wr)"] = text(pair(r.diskReadIos, r.diskWriteIos));
  detail["Disk  Stats"] = disk;
  io["ByPass IOs"] = counter(r.bypassIos);
  io["Queue Depth"] = counter(r.queueDepth);
  detail["Cache IO Stats"] = io;
  sequential["IOs  (Rd, Wr)"] = text(pair(r.sequentialReadIos, r.sequentialWriteIos));
  detail["Sequential IO Stats"] = sequential;
  misc["Reset Timing"] = counter(r.resetTiming);
  detail["Misc stats"] = misc;
  (*responseObject)["Detail Caching Statistics"] = detail;
  return 0;
}

// A shorter view of the record showDetailStats() reads, without partial hits, cache lines, bypass,
// queue, sequential and reset values. Both use the same response key, which cannot clash because
// one command runs only one of them.
int JaskoCStatsCp::showCacheWindowStats(CpController* controller, CmdObject* command) {
  CacheStatsRecord r{};
  const int status = readCacheStats(controllerOf(controller), &r);
  if (status != 0) return readFailure(status, kCacheRecord);
  KeyValueLookup options(command->getKeyValues());
  if (has(options, kKeyCsv)) {
    // 14 values of at most ten digits with 13 commas and the terminator need 154 bytes.
    char line[320];
    std::snprintf(line, sizeof line, "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", r.readHits, r.writeHits,
                  r.readMisses, r.writeMisses, r.readFills, r.writeFills, r.cacheFlushes, r.totalWindows,
                  static_cast<std::uint32_t>(subSat(r.usedWindows, r.dirtyWindows)), r.dirtyWindows, r.hostReadIos,
                  r.hostWriteIos, r.diskReadIos, r.diskWriteIos);
    (*responseObject)[json::kLegacyMessage] = text(line);
    return 0;
  }
  json::Object view, host, disk;
  view["Hit Count (Rd, Wr)"] = text(pair(r.readHits, r.writeHits));
  view["Miss Count (Rd, Wr)"] = text(pair(r.readMisses, r.writeMisses));
  view["Cache Fills (Rd, Wr)"] = text(pair(r.readFills, r.writeFills));
  view["Cache Flushes"] = counter(r.cacheFlushes);
  view["Cache Window Statistics"] = windowsOf(r);
  host["Total IO Count (Rd, Wr)"] = text(pair(r.hostReadIos, r.hostWriteIos));
  view["Host Statistics"] = host;
  disk["Total IO Count (Rd, Wr)"] = text(pair(r.diskReadIos, r.diskWriteIos));
  view["Disk Statistics"] = disk;
  (*responseObject)["Detail Caching Statistics"] = view;
  return 0;
}

// Joins two sources: the manager's list says which virtual drives exist, and the controller's
// statistics list holds the numbers. A drive is shown only if it is found in both.
int JaskoCStatsCp::showVdStats(CpController* controller, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  RaidManager* manager = currentRaidManager;
  std::uint16_t vdCount = 0;
  if (const int countStatus = manager->getVdCount(&vdCount))
    return report(countStatus, report::withStatus(kVdCountUnread, countStatus));
  const bool all = firstIsAll(options, kKeyVd);
  // Having no virtual drives is a success with a message, even when the command names a number.
  if (vdCount == 0) return report(0, "No VDs have been configured");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds)) return report(read, report::withStatus(kVdListUnread, read));
  if (vds == nullptr) return report(-1, "Show Vd stat failed");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  auto list = std::make_unique<VdCacheStatsList>();
  const int status = readVdCacheStats(controllerOf(controller), list.get());
  // This view gives the controller's own text when nothing is collected.
  if (status == kCacheStatsNotCollecting) return setResult(status, "");
  if (status != 0) return readFailure(status, kVdRecord);
  const std::uint32_t entries = vdCacheStatsEntries(*list);
  // Rows are matched to the virtual drives by target id, never by position.
  auto entryOf = [&](unsigned target) -> const VdCacheStatsEntry* {
    // The first entry with the id wins, and null means there are no statistics for it. The pointer
    // leads into the list, so it is valid only while the list lives.
    for (std::uint32_t i = 0; i < entries; ++i)
      if (list->entries[i].targetId == target) return &list->entries[i];
    return nullptr;
  };
  const bool csv = has(options, kKeyCsv);
  auto show = [&](const VdCacheStatsEntry& e) {
    // One 32-bit word carries both latencies, read in the upper half and write in the lower, in
    // thousandths of the milliseconds shown. 0x07D001F4 splits into 2000 and 500 and prints as
    // 2.000 ms and 0.500 ms; neither can exceed 65.535 ms.
    const double readLatency = static_cast<double>(e.latency >> 16) / 1000;
    const double writeLatency = static_cast<double>(e.latency & 0xFFFF) / 1000;
    char line[160];
    if (csv) {
      std::snprintf(line, sizeof line, "%d,%u,%u,%u,%u,%4.3f,%4.3f", e.targetId, e.readIos, e.writeIos, e.readMib,
                    e.writeMib, readLatency, writeLatency);
      (*responseObject)[json::kLegacyMessage] = text(line);
      return;
    }
    json::Object object;
    object["Total IO Count (Rd, Wr)"] = text(pair(e.readIos, e.writeIos));
    std::snprintf(line, sizeof line, " %u MB, %u MB", e.readMib, e.writeMib);
    object["Total IO Size (Rd, Wr)"] = text(line);
    std::snprintf(line, sizeof line, " %4.3f ms,  %4.3f ms", readLatency, writeLatency);
    object["Avg. IO Latency (Rd, Wr)"] = text(line);
    // The target id is part of the key, so each drive has its own entry and one named twice fills
    // the same entry again.
    std::snprintf(line, sizeof line, "LD - %d Statistics", e.targetId);
    (*responseObject)[line] = object;
  };

  bool refused = false;
  if (all) {
    // The virtual drives the cache keeps no statistics of (its own) are
    // passed over.
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      // Walks the sorted list, so the drives appear in its order and not in that of the statistics
      // entries.
      const VdCacheStatsEntry* entry = entryOf(vdcmd::targetIdOf(vds->get(i)));
      if (entry != nullptr) show(*entry);
    }
  } else {
    for (int i = 0; i < options.getKeyCount(kKeyVd); ++i) {
      std::uint64_t target = 0;
      bool present = false;
      // A value that is not a number from 0 to 255 skips the lookup and leaves present false, so
      // it is refused below just like a number without a drive.
      if (numberValue(options, kKeyVd, i, 255, &target)) {
        const int read = namedVdPresent(manager, static_cast<long long>(target), 0, &present);
        // A failed lookup ends the command at once, unlike a wrong number, because it does not
        // tell whether the drive exists.
        if (read != 0) return setResult(read, report::withStatus(kVdInfoUnread, read));
      }
      if (!present) {
        json::Object row;
        // The row takes the number from the typed value, since target need not hold it when the
        // value was refused.
        fillVdStatusRow(typedValue(options, kKeyVd, i), -1, "Invalid VD number", row);
        detailedStatus->insert(row);
        refused = true;
        continue;
      }
      const VdCacheStatsEntry* entry = entryOf(static_cast<unsigned>(target));
      // A drive named explicitly must have statistics; the form for all drives skips such a drive
      // silently.
      if (entry == nullptr) return setResult(-1, "LD stats not available");
      show(*entry);
    }
  }
  // Wrong numbers do not hold back the others: for 0, 300 and 2, where 0 and 2 have statistics,
  // both are shown, 300 gets a Failed row and the command returns 1.
  const int reported = refused ? 1 : 0;
  report(reported, "");
  return reported;
}

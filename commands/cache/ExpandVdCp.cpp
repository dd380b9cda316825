#include "commands/cache/ExpandVdCp.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/Span.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// Only the size is taken from a drive's table row: a row that failed counts
// only when it holds no size as read.
bool sizeShown(const json::Object& table) {
  return VirtualDisk::isWholeTableRow(table) && report::memberText(table, "Size") != report::kUnread;
}

}  // namespace

using report::memberElement;
using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidVdExpansion = TOKEN_CPID_VD_EXPANSION;
constexpr int kNoFreeSegment = 26;

const char* const kExpandLegend =
    "Size - Current VD size|FreSpc - Freespace available before expansion\n"
    "%FreSpc - Requested expansion size in % of available free space\n"
    "AbsUsrSz - User size rounded to nearest %\n";
const char* const kVdSizeUnread = "Failed to get the VD's size";
const char* const kVdSectorSizeUnread = "Failed to get the VD's sector size";
const char* const kVdSpansUnread = "Failed to get the VD's spans";
const char* const kFreeSpaceUnread = "Failed to get the drive group's free space";
const char* const kLevelWithoutGrowth = "Array expansion is not supported at the VD's RAID level";
const char* const kShowLegend =
    "OCE - Online Capacity Expansion | WithArrExp - With Array Expansion \n"
    "NoArrExp - Without Array Expansion\n";

json::Object freshStatusRow() {
  json::Object row;
  row["VD"] = number(0);
  row["Status"] = text("-");
  return row;
}

json::Object freshResultRow() {
  json::Object row;
  row["VD"] = number(0);
  for (const char* name : {"Size", "FreSpc", "ReqSize", "AbsUsrSz", "%FreSpc", "NewSize", "Status"})
    row[name] = text("-");
  return row;
}

json::Object freshInformationRow() {
  json::Object row;
  row["VD"] = number(0);
  for (const char* name : {"Size", "OCE", "NoArrExp", "WithArrExp", "Status"}) row[name] = text("-");
  return row;
}

bool addressed(ExpandVdCp& cp, VirtualDisk* vd, KeyValueLookup& options) {
  return firstIsAll(options, kKeyVd) || cp.isVdSelected(vd, &options);
}

// What a group's growth for the expansion could not do.
const char* growthFailure(ArrayGrowth::Step step) {
  switch (step) {
    case ArrayGrowth::Step::DriveSizes: return kDriveInfoUnread;
    case ArrayGrowth::Step::GroupSize: return kGroupsUnread;
    case ArrayGrowth::Step::None:
    case ArrayGrowth::Step::Resize: break;
  }
  return "Array Expansion Failed";
}

std::string sizeOrDash(std::uint64_t blocks, std::uint16_t sectorSize) {
  return blocks == 0 ? std::string("-") : blocksText(blocks, sectorSize);
}

}  // namespace

CommandProcessor* ExpandVdCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) ExpandVdCp; }

[[gnu::hot]] ArrayList<unsigned short>* ExpandVdCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidVdExpansion);
  return ids;
}

int ExpandVdCp::setResult(int status, const std::string& message) {
  // A description given says what failed (the rows name each drive's
  // failure with its status); the status's own text names nothing.
  std::string description = message;
  if (description.empty())
    description = status != 0 ? "expansion operation failed" : "expansion operation succeeded";
  setStatus(status, description);
  return status;
}

bool ExpandVdCp::arrayExpansionSpace(std::uint8_t level, std::uint64_t perSpan, std::uint64_t smallest,
                                     std::uint64_t size, std::uint64_t first, std::uint64_t last,
                                     std::uint64_t* out) {
  std::uint64_t capacity = 0;
  switch (level) {
    case 0: capacity = mulSat(perSpan, smallest); break;
    case 1: capacity = mulSat(perSpan, smallest) / 2; break;
    case 5: capacity = mulSat(subSat(perSpan, 1), smallest); break;
    case 6: capacity = mulSat(subSat(perSpan, 2), smallest); break;
    default: return false;
  }
  *out = subSat(subSat(subSat(capacity, size), first), last);
  return true;
}

std::uint8_t ExpandVdCp::shareOf(std::uint64_t want, std::uint64_t free) {
  if (free == 0) return 0;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(want) * 100;
  std::uint64_t share = static_cast<std::uint64_t>(scaled / free);
  if (share <= 99 && scaled % free != 0) ++share;
  // want never exceeds free here, so the share is at most 100.
  return static_cast<std::uint8_t>(share > 100 ? 100 : share);
}

std::uint64_t ExpandVdCp::requestInDriveBlocks(std::uint64_t size, std::uint16_t sectorSize) {
  const std::uint64_t perBlock = sectorSize / 512u;
  return sectorSize == 0 || perBlock == 0 ? size : size / perBlock;
}

int ExpandVdCp::process(CpController* /*controller*/, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || currentRaidManager == nullptr) return setResult(-1, "");
  KeyValueLookup options(cmd->getKeyValues());
  return has(options, kKeyShow) ? showExpansion(options) : expand(options);
}

int ExpandVdCp::checkController() {
  RaidManager* manager = currentRaidManager;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return setResult(-1, "Failed to communicate with the Controller.");
  std::uint8_t supported = 0;
  if (adapter->isOceWithoutDrivesSupported(&supported) != 0 || supported == 0)
    return setResult(-1, "Online Capacity Expansion without adding drives is not supported");
  std::uint16_t count = 0;
  if (const int status = manager->getVdCount(&count)) {
    report(status, report::failedWith(kVdCountUnread, status));
    return status;
  }
  if (count == 0) return setResult(-1, "Controller has no VD");
  return 0;
}

int ExpandVdCp::expansionSpaceOf(VirtualDisk* vd, Array* array, std::uint64_t first, std::uint64_t last,
                                 std::uint64_t* ext, bool* larger, const char** what) {
  *ext = 0;
  *larger = false;
  *what = nullptr;
  // A size that cannot be read is no group without room to grow.
  std::uint64_t smallest = 0, perDrive = 0;
  int read = array->getSmallestDriveSize(&smallest);
  *what = kDriveInfoUnread;
  if (read == 0) {
    read = array->getSize(&perDrive);
    *what = kGroupsUnread;
  }
  if (read != 0) return read;
  *what = nullptr;
  if (smallest <= perDrive) return 0;
  // The space is measured by the drive's level, span width and size.
  std::uint8_t level = 0, perSpan = 0;
  std::uint64_t size = 0;
  read = vd->getRaidLevel(&level);
  if (read == 0) read = vd->getDrivesPerSpan(&perSpan);
  if (read == 0) read = vd->getSize(&size);
  if (read != 0) {
    *what = kVdInfoUnread;
    return read;
  }
  if (!arrayExpansionSpace(level, perSpan, smallest, size, first, last, ext)) {
    *what = kLevelWithoutGrowth;
    return -1;
  }
  *larger = true;
  return 0;
}

int ExpandVdCp::addNotFoundRows(KeyValueLookup& options, bool* added) {
  *added = false;
  if (firstIsAll(options, kKeyVd)) return 0;
  int unread = 0;
  json::Object statusRow = freshStatusRow();
  for (int i = 0; i < options.getKeyCount(kKeyVd); ++i) {
    std::uint64_t target = 0;
    statusRow["VD"] = number(typedValue(options, kKeyVd, i));
    bool present = false;
    int read = 0;
    if (numberValue(options, kKeyVd, i, 255, &target))
      read = namedVdPresent(currentRaidManager, static_cast<long long>(target), 0, &present);
    if (read == 0 && present) continue;
    // A drive whose presence cannot be read is not called one not found.
    statusRow["Status"] = text(read != 0 ? report::failedWith(kVdInfoUnread, read) : std::string("Not Found"));
    if (unread == 0) unread = read;
    detailedStatus->insert(statusRow);
    *added = true;
  }
  return unread;
}

int ExpandVdCp::expand(KeyValueLookup& options) {
  if (const int stop = checkController()) return stop;
  std::uint64_t requested = 0;
  if (!numberValue(options, kKeySize, 0, std::numeric_limits<std::uint64_t>::max(), &requested))
    return setResult(-1, "Invalid size");
  if (requested == 0) return setResult(-1, "Online Capacity Expansion with size zero is not needed");
  const bool expandArray = has(options, kKeyExpandArray);

  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = currentRaidManager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    // A list that cannot be read names the read, with its status.
    if (listed == 0) return setResult(-1, "");
    report(listed, report::failedWith(kVdListUnread, listed));
    return listed;
  }
  json::Array results;
  json::Object statusRow = freshStatusRow();
  // Every drive the command names is looked up before any group is grown
  // or expansion started: a number that names none expands nothing.
  std::vector<NamedVd> named;
  if (!firstIsAll(options, kKeyVd) && !lookUpNamedVds(currentRaidManager, vds, options, kKeyVd, true, &named)) {
    for (const NamedVd& target : named) {
      if (target.vd == nullptr) continue;
      statusRow["VD"] = number(target.number);
      statusRow["Status"] = text(namedMissingRow("VD", named));
      detailedStatus->insert(statusRow);
    }
    bool notFound = false;
    const int unread = addNotFoundRows(options, &notFound);
    return unread != 0 ? setResult(unread, report::failedWith(kVdInfoUnread, unread)) : setResult(-1, "");
  }
  bool failed = false;
  int firstFailure = 0;
  auto refuse = [&](const std::string& why) {
    statusRow["Status"] = text(why);
    detailedStatus->insert(statusRow);
    failed = true;
  };

  for (std::uint16_t v = 0; v < vds->getCount(); ++v) {
    VirtualDisk* vd = vds->get(v);
    if (vd == nullptr) continue;
    json::Object row = freshResultRow();
    json::Object table;
    const int tableRead = vd->printVdTable(table);
    const std::uint8_t target = vdcmd::targetIdOf(vd);
    row["VD"] = number(target);
    statusRow["VD"] = number(target);
    row["Size"] = memberElement(table, "Size");
    row["ReqSize"] = text(kbText(requested / 2));
    if (!addressed(*this, vd, options)) continue;
    // Only the size is taken from the row: a value it marks unread is not.
    if (tableRead != 0 && !sizeShown(table))
      return setResult(tableRead, report::failedWith(kVdInfoUnread, tableRead));

    std::uint8_t allowed = 0;
    // A permission that cannot be read is no refusal: the drive's row names
    // the read, and nothing is expanded.
    if (const int read = vd->isExpansionAllowed(&allowed)) {
      refuse(report::failedWith(vdcmd::kVdAllowedOpsUnread, read));
      if (firstFailure == 0) firstFailure = read;
      continue;
    }
    if (allowed == 0) {
      refuse("Expansion not possible");
      continue;
    }
    // The request is turned into the drives' blocks: a sector size that
    // cannot be read would size it in 512-byte ones.
    std::uint16_t sectorSize = 0;
    if (const int read = vd->getSectorSize(&sectorSize)) {
      refuse(report::failedWith(kVdInfoUnread, read));
      if (firstFailure == 0) firstFailure = read;
      continue;
    }
    // An addressed drive whose spans cannot be read is not passed over as
    // one with nothing to expand.
    ArrayList<Span*>* spans = nullptr;
    if (const int read = vd->getSpans(&spans); read != 0 || spans == nullptr) {
      refuse(read != 0 ? report::failedWith(kVdInfoUnread, read) : std::string("expansion operation failed"));
      if (firstFailure == 0) firstFailure = read != 0 ? read : -1;
      continue;
    }

    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
      Array* array = nullptr;
      // A span whose group cannot be got is not passed over: nothing is
      // expanded on it, and the drive's row names it.
      if (const int got = spans->get(s) == nullptr ? -1 : spans->get(s)->getArray(&array);
          got != 0 || array == nullptr) {
        const int status = got != 0 ? got : -1;
        refuse(report::failedWith(kGroupsUnread, status));
        if (firstFailure == 0) firstFailure = status;
        break;
      }
      std::uint8_t missing = 0;
      const int missingStatus = array->isMissing(&missing);
      if (missingStatus != 0) return missingStatus;
      if (missing != 0) continue;

      ArrayList<ArraySpaceInfo*>* segments = nullptr;
      const int segmentStatus = array->getFreeSegments(&segments);
      // Free space that cannot be read is not taken for none: nothing is
      // expanded on it, with or without the group's growth.
      if (segmentStatus != 0 && segmentStatus != kNoFreeSegment) {
        refuse(report::failedWith(kFreeSpaceUnread, segmentStatus));
        if (firstFailure == 0) firstFailure = segmentStatus;
        break;
      }
      if (segmentStatus != 0) {
        segments = nullptr;
        if (!expandArray) refuse("OCE Not possible");
      }
      std::uint64_t first = 0, last = 0;
      bool capacityFailed = false;
      if (segments != nullptr) {
        const std::uint16_t n = segments->getCount();
        if (n > 1) capacityFailed = array->computeVdSizeForSegment(segments->get(0), &first) != 0;
        if (!capacityFailed && n >= 1) {
          capacityFailed = array->computeVdSizeForSegment(segments->get(n - 1), &last) != 0;
          if (!capacityFailed) row["NoArrExp"] = text(sizeOrDash(last, sectorSize));
        }
        freeSpaceInfoList(segments);
      }
      if (capacityFailed) continue;

      const std::uint64_t want = requestInDriveBlocks(requested, sectorSize);
      std::uint64_t ext = 0;
      bool larger = false;
      const char* spaceUnread = nullptr;
      const int space = expansionSpaceOf(vd, array, first, last, &ext, &larger, &spaceUnread);
      // The group's growth counts only for a request the free space after
      // the drive cannot hold, or one that grows the group.
      if (space != 0 && (want > last || expandArray)) {
        refuse(report::failedWith(spaceUnread, space));
        if (firstFailure == 0) firstFailure = space;
        break;
      }
      if (want > last) {
        const std::uint64_t reach = addSat(last, ext);
        if (!expandArray && reach >= want) {
          refuse("Insufficient Space, expand array to get the additional space");
          break;
        }
        if (reach < want) {
          refuse("Insufficient Space");
          break;
        }
      }
      // Everything that can refuse the request is settled before the group
      // is grown: only the expansion's own start can fail after it.
      if (want == 0) {
        refuse("Online Capacity Expansion with size zero is not needed");
        break;
      }
      const std::uint64_t free = expandArray ? addSat(last, ext) : last;
      // The request names the drive's level and the group's drives: one that
      // cannot be read fails the command with its status, before the group
      // is grown.
      std::uint8_t level = 0;
      ArrayList<PhysicalDevice*>* drives = nullptr;
      int read = vd->getRaidLevel(&level);
      const char* unreadWhat = kVdInfoUnread;
      if (read == 0) {
        read = array->getPhysicalDevices(&drives);
        unreadWhat = kDriveInfoUnread;
      }
      const bool noList = read == 0 && drives == nullptr;
      if (noList) read = -1;
      if (read != 0) {
        refuse(noList ? std::string("expansion operation failed") : report::failedWith(unreadWhat, read));
        if (firstFailure == 0) firstFailure = read;
        break;
      }
      const std::uint8_t share = shareOf(want, free);
      // The group's new size is its smallest drive's: a drive whose size
      // cannot be read fails the command with its status, and so does a
      // resize the controller refuses.
      ArrayGrowth growth(array);
      if (expandArray) {
        if (const int resized = growth.grow()) {
          refuse(report::failedWith(growthFailure(growth.failedStep()), resized));
          if (firstFailure == 0) firstFailure = resized;
          break;
        }
      }
      const int started = vd->startReconstruction(level, 0, drives, share);
      if (started != 0) {
        refuse(report::failedWith("Failed to start the expansion", started));
        if (firstFailure == 0) firstFailure = started;
        // The group grown for the expansion is given its size back; one
        // that stays grown is named.
        if (const int back = growth.takeBack())
          refuse(report::failedWith("The drive group grown before could not be put back", back));
        break;
      }
      const std::uint64_t added = hundredths(free, share);
      // Read after the change: a size that cannot be read is not shown, and
      // fails the command.
      std::uint64_t size = 0;
      const int sizeRead = vd->getSize(&size);
      if (sizeRead != 0 && firstFailure == 0) firstFailure = sizeRead;
      row["FreSpc"] = text(blocksText(free, sectorSize));
      row["%FreSpc"] = number(share);
      row["AbsUsrSz"] = text(blocksText(added, sectorSize));
      row["NewSize"] = text(sizeRead == 0 ? blocksText(addSat(size, added), sectorSize) : std::string("-"));
      results.insert(row);
    }
  }
  bool notFound = false;
  const int unread = addNotFoundRows(options, &notFound);
  if (notFound) failed = true;
  if (firstFailure == 0) firstFailure = unread;
  if (!results.isEmpty()) {
    (*responseObject)["EXPANSION RESULT"] = results;
    (*responseObject)[json::kLegacyMessage] = text(kExpandLegend);
  }
  if (firstFailure != 0) return setResult(firstFailure, "");
  return setResult(failed ? -1 : 0, "");
}

int ExpandVdCp::showExpansion(KeyValueLookup& options) {
  if (const int stop = checkController()) return stop;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = currentRaidManager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    // A list that cannot be read names the read, with its status.
    if (listed == 0) return setResult(-1, "");
    report(listed, report::failedWith(kVdListUnread, listed));
    return listed;
  }
  json::Array information;
  bool failed = false;
  // Each read a row marks unread is named in a status row of its drive;
  // the description names every such read once, and the first is the
  // result.
  int firstUnread = 0;
  NamedFailures unreadWhy;
  std::vector<std::pair<int, std::string>> named;
  auto noteUnread = [&](int target, int status, const std::string& why) {
    if (firstUnread == 0) firstUnread = status;
    unreadWhy.add(why);
    // The size's read and a later one of the same row may fail alike.
    if (std::find(named.begin(), named.end(), std::pair{target, why}) != named.end()) return;
    named.emplace_back(target, why);
    json::Object statusRow = freshStatusRow();
    statusRow["VD"] = number(target);
    statusRow["Status"] = text(why);
    detailedStatus->insert(statusRow);
  };

  for (std::uint16_t v = 0; v < vds->getCount(); ++v) {
    VirtualDisk* vd = vds->get(v);
    if (vd == nullptr) continue;
    json::Object row = freshInformationRow();
    json::Object table;
    const int tableRead = vd->printVdTable(table);
    row["Size"] = memberElement(table, "Size");
    const int target = vdcmd::targetIdOf(vd);
    row["VD"] = number(target);
    if (!addressed(*this, vd, options)) continue;
    if (tableRead != 0 && !sizeShown(table)) {
      // Only the size is taken from the table: it is marked unread and the
      // rest of the row and the other drives stand. The table answers the
      // status of its first failed read, which need not be the size's: the
      // size is asked for on its own to name its read with its status.
      row["Size"] = text(report::kUnread);
      std::uint64_t blocks = 0;
      std::uint16_t sectorSize = 0;
      const char* what = kVdSizeUnread;
      int read = vd->getSize(&blocks);
      if (read == 0) {
        what = kVdSectorSizeUnread;
        read = vd->getSectorSize(&sectorSize);
      }
      if (read == 0) {
        what = kVdInfoUnread;
        read = tableRead;
      }
      noteUnread(target, read, report::failedWith(what, read));
    }

    std::uint8_t allowed = 0;
    if (const int read = vd->isExpansionAllowed(&allowed)) {
      row["OCE"] = text(report::kUnread);
      information.insert(row);
      noteUnread(target, read, report::failedWith(vdcmd::kVdAllowedOpsUnread, read));
      continue;
    }
    if (allowed == 0) {
      row["OCE"] = text("N");
      information.insert(row);
      continue;
    }
    // Unread, the sizes would be shown in 512-byte blocks and the drive as
    // one without free space after it.
    // A drive whose sizes or spans cannot be read keeps its row with what
    // depends on them marked; the other drives are shown.
    auto unreadRow = [&](int read, const char* what) {
      for (const char* column : {"OCE", "NoArrExp", "WithArrExp"}) row[column] = text(report::kUnread);
      information.insert(row);
      noteUnread(target, read, report::failedWith(what, read));
    };
    std::uint16_t sectorSize = 0;
    if (const int read = vd->getSectorSize(&sectorSize)) {
      unreadRow(read, kVdSectorSizeUnread);
      continue;
    }
    ArrayList<Span*>* spans = nullptr;
    if (const int read = vd->getSpans(&spans) & 0xFF; read != 0 || spans == nullptr) {
      unreadRow(read != 0 ? read : -1, kVdSpansUnread);
      continue;
    }

    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
      Span* span = spans->get(s);
      Array* array = nullptr;
      if (const int got = span == nullptr ? -1 : span->getArray(&array); got != 0 || array == nullptr) {
        unreadRow(got != 0 ? got : -1, kGroupsUnread);
        continue;
      }
      bool after = false;
      // A span whose place, free space or state cannot be read keeps its
      // row with what depends on it marked; the other spans and drives are
      // shown.
      std::uint64_t start = 0, length = 0;
      int read = span->getStartBlock(&start);
      if (read == 0) read = span->getNumBlocks(&length);
      if (read != 0) {
        unreadRow(read, kVdSpansUnread);
        continue;
      }
      // A group that is gone has no row; one whose state cannot be read is
      // not taken for gone. Its free space is asked for only once it is
      // known to be there.
      std::uint8_t missing = 0;
      if (const int state = array->isMissing(&missing); state != 0 || missing != 0) {
        if (state != 0) unreadRow(state, kGroupsUnread);
        continue;
      }

      ArrayList<ArraySpaceInfo*>* segments = nullptr;
      const int segmentStatus = array->getFreeSegments(&segments);
      if (segmentStatus != 0 && segmentStatus != kNoFreeSegment) {
        unreadRow(segmentStatus, kFreeSpaceUnread);
        continue;
      }
      if (segmentStatus != 0) {
        segments = nullptr;
        row["OCE"] = text("N");
      }
      if (segments != nullptr) {
        if (start == 0) after = true;
        const std::uint64_t end = addSat(start, length);
        for (std::uint16_t i = 0; i < segments->getCount() && !after; ++i)
          after = segments->get(i)->getStart() >= end;
      }
      if (!after) row["OCE"] = text("N");
      std::uint64_t first = 0, last = 0;
      // What the free segments hold for the drive's level: one that cannot
      // be worked out keeps the row, marked, as the free space does.
      int capacity = 0;
      if (segments != nullptr) {
        const std::uint16_t n = segments->getCount();
        if (n == 1) {
          if (after) {
            capacity = array->computeVdSizeForSegment(segments->get(0), &last);
            if (capacity == 0) {
              row["OCE"] = text("Y");
              row["NoArrExp"] = text(sizeOrDash(last, sectorSize));
            }
          } else {
            capacity = array->computeVdSizeForSegment(segments->get(0), &first);
          }
        } else if (n > 1) {
          capacity = array->computeVdSizeForSegment(segments->get(0), &first);
          if (capacity == 0) capacity = array->computeVdSizeForSegment(segments->get(n - 1), &last);
          if (capacity == 0) {
            row["OCE"] = text("Y");
            row["NoArrExp"] = text(sizeOrDash(last, sectorSize));
          }
        }
        freeSpaceInfoList(segments);
      }
      if (capacity != 0) {
        unreadRow(capacity, kFreeSpaceUnread);
        continue;
      }
      std::uint64_t ext = 0;
      bool larger = false;
      const char* spaceUnread = nullptr;
      const int space = expansionSpaceOf(vd, array, first, last, &ext, &larger, &spaceUnread);
      if (space != 0 && spaceUnread == kLevelWithoutGrowth) {
        // The drive's level takes nothing from a larger group: the rest of
        // the row is shown.
        noteUnread(target, space, spaceUnread);
      } else if (space != 0) {
        // What the group's growth adds is not known: the rest of the row is.
        row["WithArrExp"] = text(report::kUnread);
        noteUnread(target, space, report::failedWith(spaceUnread, space));
      } else if (larger) {
        row["WithArrExp"] = text(sizeOrDash(ext, sectorSize));
        row["OCE"] = text("Y");
      }
      information.insert(row);
    }
  }
  bool notFound = false;
  const int unread = addNotFoundRows(options, &notFound);
  if (notFound) failed = true;
  if (!information.isEmpty()) {
    (*responseObject)["EXPANSION INFORMATION"] = information;
    (*responseObject)[json::kLegacyMessage] = text(kShowLegend);
  }
  if (firstUnread != 0) return setResult(firstUnread, unreadWhy.joined());
  if (unread != 0) return setResult(unread, report::failedWith(kVdInfoUnread, unread));
  return setResult(failed ? -1 : 0, "None");
}

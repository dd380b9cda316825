/*
 * Turns the unallocated segments of each numbered drive group into JSON rows and reports how the
 * reading went. process calls addAllFreeSpaceRows, which collects one group at a time through
 * addDgFreeSpaceRows and lets renumber append the rows under running IDs. A group that fails does
 * not stop the walk: the unread pointer handed down the chain keeps the first failure, and process
 * makes it the command's status after storing the rows.
 */
#include "commands/vd/CpShowFreeSpc.h"

#include <new>
#include <string>

#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "model/manager/RaidManager.h"
#include "cli/services/SizeText.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr unsigned short kCpidShowFreeSpace = 5;
constexpr char kFreeSpaceUnread[] = "Failed to read the free space";

// Replaces the per-group IDs, which start at 0, with a counter that runs across groups. With next
// at 1, a group's rows 0 and 1 become 1 and 2, and the next group's row 0 becomes 3. The rows in
// from are changed as well.
void renumber(json::Array& from, json::Array& to, int* next) {
  for (json::Array::iterator it = from.begin(); it != from.end(); ++it) {
    json::Object& row = *it;
    row["ID"] = number((*next)++);
    to.insert(row);
  }
}

}  // namespace

CommandProcessor* CpShowFreeSpc::create(unsigned short /*controllerType*/) { return new (std::nothrow) CpShowFreeSpc; }

[[gnu::hot]] ArrayList<unsigned short>* CpShowFreeSpc::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidShowFreeSpace);
  return ids;
}

std::string CpShowFreeSpc::getFreeSpaceLegend() {
  return "ID-Index|DG-Drive Group|AftrVD-Identify Freespace After VD \n";
}

// Default words replace only an empty message. A caller's own text is used as given, so it must
// already name the status, as process does with failedWith.
int CpShowFreeSpc::setCommandStatus(int status, const std::string& message) {
  std::string description = message;
  if (status != 0) {
    const std::string errorText = getErrorText(status);
    if (description.empty())
      description = report::failedWith(errorText.empty() ? "Show Freespace Failed" : errorText, status);
  } else if (description.empty()) {
    description = "Show Freespace Succeeded";
  }
  setStatus(status, description);
  return status;
}

int CpShowFreeSpc::addDgFreeSpaceRows(RaidManager* manager, json::Array& rows, unsigned dgIndex, int* unread) {
  // Yields 0 because the early exits return a row count, not a status; the status travels in
  // unread, where a later failure does not replace the first.
  auto failed = [unread](int status) {
    if (*unread == 0) *unread = status;
    return 0;
  };
  ArrayList<DiskGroup*> groups(4);
  if (const int status = manager->getNumberedDiskGroups(&groups)) return failed(status);
  // The full unsigned index is compared before the cast, since 65536 cast to 16 bits would select
  // group 0.
  if (dgIndex >= groups.getCount() || groups.get(static_cast<std::uint16_t>(dgIndex)) == nullptr) return 0;
  ArrayList<Array*>* arrays = nullptr;
  if (const int status = groups.get(static_cast<std::uint16_t>(dgIndex))->getArrays(&arrays)) return failed(status);
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) return 0;
  // One row object serves the whole walk because AftrVD must survive from a virtual drive's
  // segment to the free segment behind it. ID, DG and Size are overwritten before each insert.
  json::Object row;
  row["ID"] = number(0);
  row["DG"] = number(0);
  row["AftrVD"] = text("-");
  row["Size"] = text("0 GB");
  int count = 0;
  Array* first = arrays->get(0);
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  if (const int status = first->getSpaceMap(&segments)) return failed(status);
  if (segments == nullptr) return failed(-1);
  // A first array without a virtual drive has no level to size a segment by.
  ArrayList<VirtualDisk*>* vds = nullptr;
  std::uint16_t sectorSize = 0;
  // A sector size that cannot be read would show the sizes in 512-byte
  // blocks: the group's free space is unread.
  if (first->getVirtualDisks(&vds) == 0 && vds != nullptr && vds->getCount() > 0) {
    if (const int status = vds->get(0)->getSectorSize(&sectorSize)) {
      // This method frees the segments and their list, so an exit from here on has to do the same
      // as the end of the walk.
      for (std::uint16_t i = 0; i < segments->getCount(); ++i) delete segments->get(i);
      delete segments;
      return failed(status);
    }
  }
  for (std::uint16_t i = 0; i < segments->getCount(); ++i) {
    ArraySpaceInfo* segment = segments->get(i);
    if (segment->getVirtualDisk() != nullptr) {
      // For virtual drives 0 and 1 followed by two sizable free segments, the first free row shows
      // 1 and the second shows a dash, because the value is cleared after use.
      row["AftrVD"] = number(targetIdOf(segment->getVirtualDisk()));
      continue;
    }
    std::uint64_t usable = 0;
    // -1 is a segment no level sizes (an array without a virtual drive, a
    // level without a rule): it gets no row, as it never did.
    const int sized = first->computeVdSizeForSegment(segment, &usable);
    if (sized == -1) continue;
    // The size was computed on the first array alone, so it is scaled by the group's arrays: 1000
    // usable blocks and 2 arrays give 2000.
    const std::uint64_t blocks = usable * arrays->getCount();
    if (sized != 0 || blocks != 0) {
      char size[32] = {};
      if (sized == 0) formatKbSize(blocksToKb(blocks, sectorSize), size);
      else (void)failed(sized);
      row["ID"] = number(count);
      row["DG"] = number(static_cast<long>(dgIndex));
      row["Size"] = text(sized == 0 ? std::string(size) : std::string(report::kUnread));
      rows.insert(row);
      ++count;
    }
    row["AftrVD"] = text("-");
  }
  for (std::uint16_t i = 0; i < segments->getCount(); ++i) delete segments->get(i);
  delete segments;
  return count;
}

int CpShowFreeSpc::addAllFreeSpaceRows(RaidManager* manager, json::Array& rows, int* unread) {
  int next = 1;
  ArrayList<DiskGroup*> groups(4);
  if (const int status = manager->getNumberedDiskGroups(&groups)) {
    if (*unread == 0) *unread = status;
    return 0;
  }
  for (unsigned i = 0; i < groups.getCount(); ++i) {
    json::Array collected;
    if (addDgFreeSpaceRows(manager, collected, i, unread) > 0) renumber(collected, rows, &next);
  }
  // next is the ID the following row would get, so after three rows it is 4 and the count is 3.
  return next - 1;
}

int CpShowFreeSpc::addSelectedFreeSpaceRows(RaidManager* manager, json::Array& rows, KeyValueLookup& options,
                                            int* unread) {
  if (!has(options, kKeyObjDg)) return 0;
  if (intValue(options, kKeyObjDg) == kAll) return addAllFreeSpaceRows(manager, rows, unread);
  int next = 1;
  for (int i = 0; i < options.getKeyCount(kKeyObjDg); ++i) {
    const int index = intValue(options, kKeyObjDg, i);
    // Skipped before the cast to unsigned would turn it into a huge index. A group named twice is
    // listed twice, under new IDs.
    if (index < 0) continue;
    json::Array collected;
    if (addDgFreeSpaceRows(manager, collected, static_cast<unsigned>(index), unread) > 0)
      renumber(collected, rows, &next);
  }
  return next - 1;
}

int CpShowFreeSpc::process(CpController* controller, ParsedObject* command) {
  RaidManager* manager =
      controller != nullptr && command != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return setCommandStatus(255, "");
  currentRaidManager = manager;
  // Drive groups that cannot be read are not shown as no free space.
  ArrayList<DiskGroup*> groups(4);
  // addAllFreeSpaceRows would report this failure only through unread, beside an empty table;
  // asking first ends the command before a response is built.
  if (int status = manager->getNumberedDiskGroups(&groups))
    return setCommandStatus(status, report::failedWith("Failed to get the drive groups", status));
  json::Array rows;
  int unread = 0;
  const int total = addAllFreeSpaceRows(manager, rows, &unread);
  json::Object document;
  document["FREE SPACE DETAILS"] = rows;
  // A count that misses a group's unread free space is no count.
  if (unread != 0) document["Total Slot Count"] = text(report::kUnread);
  else document["Total Slot Count"] = number(total);
  document[json::kLegacyMessage] = text(getFreeSpaceLegend());
  (*responseObject)["Response Data"] = document;
  if (unread != 0) {
    setStatus(unread, report::failedWith(kFreeSpaceUnread, unread));
    return unread;
  }
  return setCommandStatus(0, "");
}

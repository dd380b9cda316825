// The show action of the foreign-configuration command: the summary table
// of the foreign drive groups and of the drives locked by another
// controller's key, and the detailed topology with the foreign virtual
// drives.
#include <string>
#include <utility>

#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "commands/vd/ForeignCp.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RmCfg.h"
#include "cli/services/SizeText.h"
#include "qdx/QdxStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using report::memberElement;
using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr std::uint8_t kAllForeign = 255;
constexpr const char* kReadFailed = "Failed to read foreign configuration";

// Blocks as the size text of the tables: half a KB a block for 512-byte
// (or unreported) sectors, else whole KB per block.
std::string sizeText(std::uint64_t blocks, std::uint16_t sectorSize) {
  const std::uint64_t kb = blocksToKb(blocks, sectorSize);
  char buffer[kKbSizeTextSize] = {};
  formatKbSize(kb, buffer);
  return buffer;
}

// The drive-table row of a drive that another controller's key secures
// and that is locked (*shown true); *shown false for any other drive. A
// drive that cannot be read is not passed over as unlocked: its status is
// the answer. A drive that is gone (a missing row of a drive group) is no
// drive to show.
[[nodiscard]] int lockedDriveRow(PhysicalDevice* drive, json::Object& row, bool* shown) {
  *shown = false;
  if (drive == nullptr) return 0;
  std::uint8_t foreignKey = 0, locked = 0;
  int status = drive->isSecureEraseCapable(&foreignKey);
  if (status == kQdxStatDeviceNotFound) return 0;
  if (status != 0 || foreignKey != 1) return status;
  status = drive->isLocked(&locked);
  if (status != 0 || locked != 1) return status;
  status = drive->showDriveTableRow(row);
  *shown = status == 0;
  return status;
}

// The controller's drives, from a refreshed snapshot.
[[nodiscard]] int controllerDrives(RaidManager* manager, ArrayList<PhysicalDevice*>** out) {
  const int status = manager->refresh();
  if (status != 0) return status;
  return manager->getAllPds(out);
}

}  // namespace

int ForeignCp::showForeignConfig(KeyValueLookup& options, bool recount) {
  if (has(options, TOKEN_ALL)) return showForeignConfigDetails();
  RaidManager* manager = currentRaidManager;
  if (manager == nullptr) return -1;
  json::Object row;
  for (const char* column : {"DG", "EID:Slot", "Type", "State", "Size", "NoVDs"}) row[column] = text("-");
  json::Array table;
  if (recount) {
    // A count that could not be read is no empty count.
    int scanStatus = 0;
    const int count = manager->getForeignConfigCount(&scanStatus);
    if (scanStatus != 0 || count < 0)
      return setResult(scanStatus != 0 ? scanStatus : -1, "Failed to get the foreign configuration count");
    foreignCount_ = count;
    if (foreignCount_ == 0) return 0;
  }
  RmCfg* snapshot = nullptr;
  int status = manager->getForeignConfig(&snapshot, kAllForeign, 1);
  if (status != 0) {
    delete snapshot;
    return setResult(status, kReadFailed);
  }
  ArrayList<DiskGroup*>* groups = snapshot != nullptr ? snapshot->getDiskGroups() : nullptr;
  if (groups == nullptr) {
    delete snapshot;
    return setResult(-1, kReadFailed);
  }
  int n = 0;
  int unread = 0;
  bool undecided = false;
  for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
    DiskGroup* group = groups->get(i);
    bool listed = false;
    status = isListedForeign(group, &listed);
    if (status != 0 && !listed) {
      // A group whose drives cannot be read may be foreign: it keeps its
      // number, so that the groups after it are not shown under another's,
      // its state unread, and the total is not known.
      if (unread == 0) unread = status;
      undecided = true;
      row["DG"] = number(n);
      row["State"] = text(report::kUnread);
      table.insert(row);
      for (const char* column : {"DG", "State"}) row[column] = text("-");
      ++n;
      continue;
    }
    if (!listed) continue;
    ArrayList<Array*>* arrays = nullptr;
    status = group->getArrays(&arrays);
    if (status != 0 || arrays == nullptr || arrays->getCount() == 0) {
      delete snapshot;
      return setResult(status != 0 ? status : -1, kReadFailed);
    }
    json::Object scratch;
    ArrayList<VirtualDisk*>* vds = nullptr;
    const bool hasVds = arrays->get(0) != nullptr && arrays->get(0)->getVirtualDisks(&vds) == 0 && vds != nullptr &&
                        vds->getCount() > 0;
    status = hasVds && vds->get(0) != nullptr ? vds->get(0)->printVdTable(scratch) : 0;
    // The row is not shown here: a value it marks unread is none of this view.
    if (status != 0 && VirtualDisk::isWholeTableRow(scratch)) status = 0;
    if (status != 0) {
      delete snapshot;
      return setResult(status, kReadFailed);
    }
    ArrayList<PhysicalDevice*>* drives = nullptr;
    for (std::uint16_t a = 0; a < arrays->getCount() && drives == nullptr; ++a) {
      ArrayList<PhysicalDevice*>* candidate = nullptr;
      if (arrays->get(a) != nullptr && arrays->get(a)->getPhysicalDevices(&candidate) == 0 && candidate != nullptr &&
          candidate->getCount() > 0)
        drives = candidate;
    }
    if (drives == nullptr) continue;
    std::uint16_t sectorSize = 0;
    for (std::uint16_t d = 0; d < drives->getCount() && sectorSize == 0; ++d) {
      std::uint16_t size = 0;
      if (drives->get(d) != nullptr && drives->get(d)->getLogicalSectorSize(&size) == 0) sectorSize = size;
    }
    row["DG"] = number(n);
    const std::string type = report::memberText(scratch, "TYPE");
    row["Type"] = text(type.empty() ? "-" : type);
    row["State"] = text("Frgn");
    // A capacity that cannot be worked out is unread, and fails the view.
    std::uint64_t capacity = 0;
    const int capacityRead = group->getCapacity(&capacity);
    row["Size"] = text(capacityRead == 0 ? sizeText(capacity, sectorSize) : std::string(report::kUnread));
    if (unread == 0) unread = capacityRead;
    row["NoVDs"] = number(hasVds ? vds->getCount() : 0);
    table.insert(row);
    ++n;
  }
  delete snapshot;

  // The locked drives come from the drive list: when it, or a drive of it,
  // cannot be read, the foreign groups are still shown and the locked count
  // is unread.
  int locked = 0;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  const int drivesRead = controllerDrives(manager, &drives);
  int lockedUnread = drivesRead;
  for (const char* column : {"DG", "EID:Slot", "Type", "State", "Size", "NoVDs"}) row[column] = text("-");
  for (std::uint16_t i = 0; drivesRead == 0 && drives != nullptr && i < drives->getCount(); ++i) {
    json::Object driveRow;
    bool shown = false;
    status = lockedDriveRow(drives->get(i), driveRow, &shown);
    if (status != 0 && lockedUnread == 0) lockedUnread = status;
    if (status != 0 || !shown) continue;
    row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
    row["Type"] = text("DRIVE");
    row["State"] = text("Locked");
    row["Size"] = memberElement(driveRow, "Size");
    table.insert(row);
    ++locked;
  }
  if (!table.isEmpty()) {
    (*responseObject)["FOREIGN CONFIGURATION"] = std::move(table);
    (*responseObject)[json::kLegacyMessage] = text("NoVDs - Number of VDs in disk group|DG - Diskgroup");
  }
  if (undecided) (*responseObject)["Total foreign drive groups"] = text(report::kUnread);
  else (*responseObject)["Total foreign drive groups"] = number(n);
  if (lockedUnread != 0)
    (*responseObject)["Total Locked Foreign PDs"] = text(report::kUnread);
  else if (locked != 0)
    (*responseObject)["Total Locked Foreign PDs"] = number(locked);
  if (unread != 0) return setResult(unread, kReadFailed);
  if (lockedUnread != 0) return setResult(lockedUnread, "Failed to read the drives that could be locked");
  return setResult(0, "");
}

int ForeignCp::showForeignConfigDetails() {
  RaidManager* manager = currentRaidManager;
  if (manager == nullptr) return -1;
  json::Array topology;
  json::Array vdList;
  json::Object row;
  for (const char* column : {"DG", "Arr", "Row", "EID:Slot", "DID", "Type", "State", "BT", "Size", "PDC", "PI", "SED"})
    row[column] = text("-");
  RmCfg* snapshot = nullptr;
  int status = manager->getForeignConfig(&snapshot, kAllForeign, 1);
  if (status != 0) {
    delete snapshot;
    return setResult(status, kReadFailed);
  }
  ArrayList<DiskGroup*>* groups = snapshot != nullptr ? snapshot->getDiskGroups() : nullptr;
  if (groups == nullptr) {
    delete snapshot;
    return setResult(-1, kReadFailed);
  }
  int n = 0, unread = 0;
  for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
    DiskGroup* group = groups->get(i);
    bool listed = false;
    status = isListedForeign(group, &listed);
    if (status != 0) {
      delete snapshot;
      return setResult(status, kReadFailed);
    }
    if (!listed) continue;
    ArrayList<Array*>* arrays = nullptr;
    status = group->getArrays(&arrays);
    if (status != 0 || arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) {
      delete snapshot;
      return setResult(status != 0 ? status : -1, kReadFailed);
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    status = arrays->get(0)->getVirtualDisks(&vds);
    if (status != 0) {
      delete snapshot;
      return setResult(status, "Failed to get VdList");
    }
    ArrayList<PhysicalDevice*>* drives = nullptr;
    status = arrays->get(0)->getPhysicalDevices(&drives);
    if (status != 0) {
      delete snapshot;
      return setResult(status, "Failed to get PdList");
    }
    std::uint16_t sectorSize = 0;
    for (std::uint16_t d = 0; drives != nullptr && d < drives->getCount(); ++d) {
      std::uint8_t unavailable = 1;
      if (drives->get(d) == nullptr || drives->get(d)->isInfoUnavailable(&unavailable) != 0 || unavailable != 0)
        continue;
      status = drives->get(d)->getLogicalSectorSize(&sectorSize);
      break;
    }
    if (status != 0) {
      delete snapshot;
      return setResult(status, kReadFailed);
    }
    for (std::uint16_t v = 0; vds != nullptr && v < vds->getCount(); ++v) {
      VirtualDisk* vd = vds->get(v);
      if (vd == nullptr) continue;
      json::Object scratch;
      std::uint64_t blocks = 0;
      status = vd->printVdTableAlt(scratch);
      // Only its type and name are shown, which a whole row holds as read.
      if (status != 0 && VirtualDisk::isWholeTableRow(scratch)) status = 0;
      if (status == 0) status = vd->getSize(&blocks);
      if (status != 0) {
        delete snapshot;
        return setResult(status, kReadFailed);
      }
      json::Object vdRow;
      vdRow["DG"] = number(n);
      vdRow["VD"] = number(targetIdOf(vd));
      vdRow["Size"] = text(sizeText(blocks, sectorSize));
      vdRow["Type"] = memberElement(scratch, "TYPE");
      vdRow["Name"] = memberElement(scratch, "Name");
      vdList.insert(std::move(vdRow));
    }
    // A table that could not be read whole is shown with its unread values
    // marked, names each drive it could not read, and fails the view.
    std::vector<TopologyUnread> unreadDrives;
    const int shown = group->showTopology(topology, static_cast<std::uint8_t>(n), 0, 1, &unreadDrives);
    nameUnreadDrives(n, unreadDrives);
    if (unread == 0) unread = shown;
    ++n;
  }
  const std::string legend = DiskGroup::getTopologyLegend();
  delete snapshot;

  int locked = 0;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  status = controllerDrives(manager, &drives);
  if (status != 0) return setResult(status, kReadFailed);
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    json::Object driveRow;
    bool shown = false;
    status = lockedDriveRow(drives->get(i), driveRow, &shown);
    if (status != 0) return setResult(status, kReadFailed);
    if (!shown) continue;
    row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
    row["Type"] = text("DRIVE");
    row["Row"] = text("-");
    row["DID"] = memberElement(driveRow, "DID");
    row["FSpace"] = text("-");
    row["State"] = text("Locked");
    row["Size"] = memberElement(driveRow, "Size");
    topology.insert(row);
    ++locked;
  }
  if (!topology.isEmpty()) {
    (*responseObject)["Foreign Topology"] = std::move(topology);
    (*responseObject)["Foreign VD List"] = std::move(vdList);
    (*responseObject)[json::kLegacyMessage] = text(legend);
  }
  (*responseObject)["Total foreign drive groups"] = number(n);
  if (locked != 0) (*responseObject)["Total Locked Foreign PDs"] = number(locked);
  return setResult(unread, unread != 0 ? kReadFailed : "");
}

// The topology table of a drive group: a row for the group, one for each
// array, one for each drive of each array and one for each dedicated spare
// of the first array. One row object is reused for all rows of a group, so
// a row keeps the members its kind does not write from the row before.
#include <cstdio>
#include <functional>

#include "data/drive/DrivePlace.h"
#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxStatus.h"

std::string powerSavingShortText(std::uint8_t policy) {
  switch (policy) {
    case 1: return "auto";
    case 2: return "max";
    case 6: return "maxnchc";
    case 254: return "none";
    default: return "dflt";
  }
}

namespace {

std::string driveCacheShortText(std::uint8_t policy) {
  switch (policy) {
    case 0: return "dflt";
    case 1: return "enbl";
    default: return "dsbl";
  }
}

std::string sizeText(std::uint64_t blocks, std::uint16_t sectorSize) {
  const std::uint64_t kb = sectorSize != 0 && sectorSize != 512 ? blocks * (sectorSize / 1024) : blocks / 2;
  char buffer[32] = {};
  formatKbSize(kb, buffer);
  return buffer;
}

}  // namespace

std::string topologyUnreadText(const TopologyUnread& unread) {
  if (unread.drive == nullptr) return "Failed to read the drive group";
  return std::string("Failed to get the ") + unread.what + " of " + namedDriveText(unread.drive);
}

std::string DiskGroup::getTopologyLegend() {
  return "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"
         "DID=Device ID|Type=Drive Type|Onln=Online|Rbld=Rebuild|Dgrd=Degraded\n"
         "Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
         "PDC=PD Cache|PI=Protection Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
         "DS3=Glowvane 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
         "TR=Transport Ready\n";
}

int DiskGroup::showTopology(json::Array& rows, std::uint8_t groupNumber, std::uint8_t cacheOnly,
                            std::uint8_t foreign, std::vector<TopologyUnread>* unread) {
  using report::kUnread;
  using report::memberElement;
  using report::number;
  using report::text;
  RaidManager* manager = RaidManager::getInstance(getController());
  Adapter* adapter = nullptr;
  if (manager == nullptr) return -1;
  if (const int status = manager->getAdapter(&adapter); status != 0 || adapter == nullptr)
    return status != 0 ? status : -1;
  ArrayList<Array*>* arrays = nullptr;
  if (const int status = getArrays(&arrays); status != 0) return status;
  if (arrays == nullptr || arrays->getCount() == 0) return 0;
  if (arrays->get(0) == nullptr) return -1;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int status = arrays->get(0)->getVirtualDisks(&vds); status != 0) return status;
  if (vds == nullptr || vds->getCount() == 0) return 0;
  VirtualDisk* vd0 = vds->get(0);
  if (cacheOnly == 1) {
    std::uint8_t cacheVd = 0;
    if (const int read = vd0->isSsdCacheVd(&cacheVd)) return read;
    if (cacheVd == 0) return 0;
  }

  // A value whose read fails is shown as unread, never as a value; the
  // table goes on with the rest and answers the first such read's status.
  int failed = 0;
  auto readOf = [&failed, unread](PhysicalDevice* drive, const char* what, int status) {
    if (status == 0) return true;
    if (failed == 0) failed = status;
    if (unread != nullptr) unread->push_back(TopologyUnread{status, drive, what});
    return false;
  };
  auto read = [&readOf](int status) { return readOf(nullptr, "", status); };
  auto infoOf = [&readOf](PhysicalDevice* drive, int status) { return readOf(drive, "information", status); };
  std::uint8_t uneven = 0;
  const bool layoutRead = read(adapter->isUnevenSpanSupported(&uneven));
  json::Object vdRow;
  // Only VD0's type and state are shown: a whole row holds them as read
  // whatever other value it could not read, unless one of them is itself
  // marked unread, whose failure the table then answers.
  const int vdRowStatus = vd0->printVdTable(vdRow);
  const bool shownRead = VirtualDisk::isWholeTableRow(vdRow) && report::memberText(vdRow, "TYPE") != kUnread &&
                         report::memberText(vdRow, "State") != kUnread;
  const bool vdRowRead = read(shownRead ? 0 : vdRowStatus);
  std::uint8_t pi = 0, secured = 0, power = 0, diskCache = 0, access = 0, level = 0;
  const bool piRead = read(vd0->isPiEnabled(&pi));
  const bool securedRead = read(vd0->isSecured(&secured));
  const bool powerRead = read(vd0->getDefaultPowerSavingPolicy(&power));
  const bool diskCacheRead = read(vd0->getDiskCachePolicy(&diskCache));
  const bool accessRead = read(vd0->getCurrentAccessPolicy(&access));
  // The controller runs nothing on a virtual drive it does not hold (one of
  // a foreign configuration): its progress is not found, which is no task.
  QdxLdProgress progress{};
  const int progressStatus = vd0->getProgress(&progress);
  const bool progressRead = progressStatus == kQdxStatDeviceNotFound || read(progressStatus);
  if (progressStatus != 0) progress.activeOperations = 0;
  const bool levelRead = read(vd0->getRaidLevel(&level));

  // The sector size of the first drive of the first array that is there;
  // with none there, sizes count 512-byte blocks. When a drive whose
  // presence cannot be read may be the one that would tell, the sizes are
  // unread.
  std::uint16_t sectorSize = 0;
  bool sizesRead = true;
  std::uint8_t firstMissing = 0;
  if (!read(arrays->get(0)->isMissing(&firstMissing))) {
    sizesRead = false;
  } else if (firstMissing == 0) {
    ArrayList<PhysicalDevice*>* firstDrives = nullptr;
    const bool listed = read(arrays->get(0)->getPhysicalDevices(&firstDrives)) && firstDrives != nullptr;
    bool unknown = !listed, told = false;
    for (std::uint16_t i = 0; listed && i < firstDrives->getCount(); ++i) {
      PhysicalDevice* drive = firstDrives->get(i);
      std::uint8_t unavailable = 1;
      if (drive == nullptr || !infoOf(drive, drive->isInfoUnavailable(&unavailable))) {
        unknown = true;
        continue;
      }
      if (unavailable != 0) continue;
      told = infoOf(drive, drive->getLogicalSectorSize(&sectorSize));
      unknown = unknown || !told;
      break;
    }
    if (unknown && !told) sizesRead = false;
  }
  // A size or free space that cannot be read or worked out is unread; the
  // query fills the count it is given.
  using Query = std::function<int(std::uint64_t*)>;
  auto sizeOf = [&](const Query& query) {
    std::uint64_t blocks = 0;
    return read(query(&blocks)) && sizesRead ? sizeText(blocks, sectorSize) : std::string(kUnread);
  };
  auto freeSpaceOf = [&](const Query& query) {
    std::uint64_t blocks = 0;
    return read(query(&blocks)) ? std::string(blocks != 0 ? "Y" : "N") : std::string(kUnread);
  };
  const std::string groupSize = sizeOf([this](std::uint64_t* out) { return getCapacity(out); });
  const std::string missingSize = sizeOf([this](std::uint64_t* out) { return getSmallestArraySize(out); });
  const std::string tr = accessRead ? (access == 14 ? "Y" : "N") : kUnread;
  const std::string bt = progressRead ? (progress.activeOperations != 0 ? "Y" : "N") : kUnread;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "RAID%d", level);
  const std::string type = levelRead ? buffer : kUnread;
  const std::string pdc = diskCacheRead ? driveCacheShortText(diskCache) : kUnread;
  const std::string piText = piRead ? (pi != 0 ? "Y" : "N") : kUnread;
  const std::string sedText = securedRead ? (secured != 0 ? "Y" : "N") : kUnread;
  const std::string ds3 = powerRead ? powerSavingShortText(power) : kUnread;
  // The row of VD0 holds the members it read before a read failed.
  auto vdMember = [&](const char* name) {
    return vdRowRead || vdRow.find(name) != vdRow.end() ? memberElement(vdRow, name)
                                                         : json::UnknownElement(text(kUnread));
  };

  json::Object row;
  row["DG"] = number(groupNumber);
  row["Arr"] = text("-");
  row["Row"] = text("-");
  row["EID:Slot"] = text("-");
  row["DID"] = text("-");
  row["Type"] = vdMember("TYPE");
  row["State"] = foreign == 1 ? json::UnknownElement(text("Frgn")) : vdMember("State");
  row["BT"] = text(bt);
  row["Size"] = text(groupSize);
  row["PDC"] = text(pdc);
  row["PI"] = text(piText);
  row["SED"] = text(sedText);
  row["DS3"] = text(ds3);
  row["FSpace"] = text(freeSpaceOf([this](std::uint64_t* out) { return getFreeCapacity(out); }));
  row["TR"] = text(tr);
  rows.insert(row);

  // A drive row with no record behind it: a missing drive, or one whose
  // record cannot be read (which is not missing: its row says so, and its
  // address and device id are the drive list's, as far as the list gave
  // them).
  auto placeholderDriveRow = [&](const char* state, const std::string& size, const PhysicalDevice* unreadDrive) {
    row["EID:Slot"] = text("-");
    row["Type"] = text("DRIVE");
    row["DID"] = text("-");
    if (unreadDrive != nullptr) {
      const json::Object cells = listedAddressCells(unreadDrive);
      row["EID:Slot"] = memberElement(cells, "EID:Slt");
      row["DID"] = memberElement(cells, "DID");
    }
    row["FSpace"] = text("-");
    row["State"] = text(state);
    row["Size"] = text(size);
    row["PDC"] = text("-");
    row["PI"] = text("-");
    row["SED"] = text("-");
    row["DS3"] = text("-");
    row["BT"] = text("-");
    rows.insert(row);
  };
  // Without the span layout the arrays are shown each with its own row.
  const bool singleRow = layoutRead && levelRead && uneven == 1 && level == 1;
  std::string arraySizeText = groupSize;
  std::uint16_t running = 0;
  for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
    Array* array = arrays->get(j);
    if (array == nullptr) {
      read(-1);
      break;
    }
    row["Type"] = text(type);
    if (singleRow) {
      row["Arr"] = number(0);
    } else {
      row["Arr"] = number(j);
      arraySizeText = sizeOf([this, j](std::uint64_t* out) { return getArrayCapacity(j, out); });
    }
    row["EID:Slot"] = text("-");
    row["DID"] = text("-");
    row["Row"] = text("-");
    row["FSpace"] = text(freeSpaceOf([this, j](std::uint64_t* out) { return getArrayFreeCapacity(j, out); }));
    row["Size"] = text(arraySizeText);
    std::uint8_t optimal = 0, missing = 0;
    const bool optimalRead = read(array->isOptimal(&optimal));
    const bool missingRead = read(array->isMissing(&missing));
    const char* state = !missingRead         ? kUnread
                        : missing != 0       ? "Misng"
                        : foreign == 1       ? "Frgn"
                        : !optimalRead       ? kUnread
                        : optimal != 0       ? "Optl"
                                             : "Dgrd";
    row["State"] = text(state);
    if (!singleRow || j == 0) rows.insert(row);
    if (missingRead && missing != 0) continue;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (!read(array->getPhysicalDevices(&drives)) || drives == nullptr) {
      if (drives == nullptr) read(-1);
      // The array's drives cannot be listed: one row says so.
      row["Row"] = text("-");
      placeholderDriveRow(kUnread, "-", nullptr);
      continue;
    }
    for (std::uint16_t d = 0; d < drives->getCount(); ++d, ++running) {
      PhysicalDevice* drive = drives->get(d);
      row["Row"] = number(singleRow ? running : d);
      std::uint8_t unavailable = 0;
      if (drive == nullptr || !infoOf(drive, drive->isInfoUnavailable(&unavailable))) {
        if (drive == nullptr) read(-1);
        placeholderDriveRow(kUnread, "-", drive);
        continue;
      }
      if (unavailable != 0) {
        placeholderDriveRow("Msng", missingSize, nullptr);
        continue;
      }
      json::Object driveRow;
      if (!infoOf(drive, drive->showDriveTableRow(driveRow))) {
        placeholderDriveRow(kUnread, "-", drive);
        continue;
      }
      row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
      row["Type"] = text("DRIVE");
      row["DID"] = memberElement(driveRow, "DID");
      row["FSpace"] = text("-");
      row["State"] = foreign == 1 ? json::UnknownElement(text("Frgn")) : memberElement(driveRow, "State");
      row["Size"] = memberElement(driveRow, "Size");
      row["PDC"] = text(pdc);
      row["PI"] = text(piText);
      row["SED"] = text(sedText);
      row["DS3"] = text(ds3);
      std::uint32_t driveProgress[8] = {};
      const bool driveProgressRead = readOf(drive, "progress", drive->getOperationProgress(driveProgress));
      row["BT"] = text(!driveProgressRead ? kUnread : driveProgress[0] != 0 ? "Y" : "N");
      rows.insert(row);
    }
  }

  row["PI"] = text("-");
  row["SED"] = text("-");
  row["DS3"] = text("-");
  row["Arr"] = text("-");
  row["BT"] = text("-");
  ArrayList<Spare*>* spares = nullptr;
  // The spares are the array's own list, held since the configuration was
  // read: there is nothing to fail.
  (void)arrays->get(0)->getDedicatedSpares(&spares);
  if (spares == nullptr) return failed;
  for (std::uint16_t s = 0; s < spares->getCount(); ++s) {
    Spare* spare = spares->get(s);
    if (spare == nullptr) continue;
    PhysicalDevice* drive = nullptr;
    std::uint8_t unavailable = 0;
    json::Object driveRow;
    const bool driveRead = read(spare->getPhysicalDevice(&drive)) && drive != nullptr &&
                           infoOf(drive, drive->isInfoUnavailable(&unavailable)) &&
                           (unavailable != 0 || infoOf(drive, drive->showDriveTableRow(driveRow)));
    if (!driveRead) {
      if (drive == nullptr) read(-1);
      row["EID:Slot"] = text("-");
      row["Type"] = text("DRIVE");
      row["Row"] = text("-");
      row["DID"] = text("-");
      if (drive != nullptr) {
        const json::Object cells = listedAddressCells(drive);
        row["EID:Slot"] = memberElement(cells, "EID:Slt");
        row["DID"] = memberElement(cells, "DID");
      }
      row["FSpace"] = text("-");
      row["State"] = text(kUnread);
      row["Size"] = text("-");
      row["TR"] = text("-");
    } else if (unavailable != 0) {
      row["EID:Slot"] = text("-");
      row["Type"] = text("DRIVE");
      row["Row"] = text("-");
      row["DID"] = text("-");
      row["FSpace"] = text("-");
      row["State"] = text("Msng");
      row["Size"] = text("-");
      // A missing drive has no record to tell it.
      row["TR"] = text("-");
    } else {
      row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
      row["Type"] = text("DRIVE");
      row["Row"] = text("-");
      row["DID"] = memberElement(driveRow, "DID");
      row["FSpace"] = text("-");
      row["State"] = memberElement(driveRow, "State");
      row["Size"] = memberElement(driveRow, "Size");
      std::uint8_t disabled = 0;
      row["TR"] = text(!infoOf(drive, drive->isDisabledForRemoval(&disabled)) ? kUnread : disabled != 0 ? "Y" : "N");
    }
    row["PDC"] = text("-");
    row["PI"] = text("-");
    row["SED"] = text("-");
    row["DS3"] = text("-");
    rows.insert(row);
  }
  return failed;
}

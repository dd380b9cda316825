// The topology table of a drive group: a row for the group, one for each
// array, one for each drive of each array and one for each dedicated spare
// of the first array. One row object is reused for all rows of a group, so
// a row keeps the members its kind does not write from the row before.
#include <cstdio>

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

std::string DiskGroup::getTopologyLegend() {
  return "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"
         "DID=Device ID|Type=Drive Type|Onln=Online|Rbld=Rebuild|Dgrd=Degraded\n"
         "Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
         "PDC=PD Cache|PI=Protection Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
         "DS3=Glowvane 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
         "TR=Transport Ready\n";
}

void DiskGroup::showTopology(json::Array& rows, std::uint8_t groupNumber, std::uint8_t cacheOnly,
                             std::uint8_t foreign) {
  using report::memberElement;
  using report::number;
  using report::text;
  RaidManager* manager = RaidManager::getInstance(getController());
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return;
  std::uint8_t uneven = 0;
  if (adapter->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  ArrayList<Array*>* arrays = nullptr;
  if (getArrays(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) return;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (arrays->get(0)->getVirtualDisks(&vds) != 0 || vds == nullptr || vds->getCount() == 0) return;
  VirtualDisk* vd0 = vds->get(0);
  if (cacheOnly == 1 && vd0->isSsdCacheVd() == 0) return;

  // The table reports nothing itself: a row that cannot be read leaves its
  // members absent, and they are copied as null elements.
  json::Object vdRow;
  (void)vd0->printVdTable(vdRow);
  std::uint8_t pi = 0, secured = 0, power = 0, diskCache = 0, access = 0, level = 0;
  if (vd0->isPiEnabled(&pi) != 0) pi = 0;
  if (vd0->isSecured(&secured) != 0) secured = 0;
  if (vd0->getDefaultPowerSavingPolicy(&power) != 0) power = 0;
  if (vd0->getDiskCachePolicy(&diskCache) != 0) diskCache = 0;
  if (vd0->getCurrentAccessPolicy(&access) != 0) access = 0;
  QdxLdProgress progress{};
  if (vd0->getProgress(&progress) != 0) progress.activeOperations = 0;
  if (vd0->getRaidLevel(&level) != 0) level = 0;

  std::uint16_t sectorSize = 0;
  ArrayList<PhysicalDevice*>* firstDrives = nullptr;
  if (arrays->get(0)->getPhysicalDevices(&firstDrives) == 0 && firstDrives != nullptr) {
    for (std::uint16_t i = 0; i < firstDrives->getCount(); ++i) {
      std::uint8_t unavailable = 1;
      if (firstDrives->get(i)->isInfoUnavailable(&unavailable) == 0 && unavailable == 0) {
        if (firstDrives->get(i)->getLogicalSectorSize(&sectorSize) != 0) sectorSize = 0;
        break;
      }
    }
  }
  const std::string groupSize = sizeText(getCapacity(), sectorSize);
  const std::string missingSize = sizeText(getSmallestArraySize(), sectorSize);
  const std::string tr = access == 14 ? "Y" : "N";
  const std::string bt = progress.activeOperations != 0 ? "Y" : "N";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "RAID%d", level);
  const std::string type = buffer;
  const std::string pdc = driveCacheShortText(diskCache);
  const std::string piText = pi != 0 ? "Y" : "N";
  const std::string sedText = secured != 0 ? "Y" : "N";
  const std::string ds3 = powerSavingShortText(power);

  json::Object row;
  row["DG"] = number(groupNumber);
  row["Arr"] = text("-");
  row["Row"] = text("-");
  row["EID:Slot"] = text("-");
  row["DID"] = text("-");
  row["Type"] = memberElement(vdRow, "TYPE");
  row["State"] = foreign == 1 ? json::UnknownElement(text("Frgn")) : memberElement(vdRow, "State");
  row["BT"] = text(bt);
  row["Size"] = text(groupSize);
  row["PDC"] = text(pdc);
  row["PI"] = text(piText);
  row["SED"] = text(sedText);
  row["DS3"] = text(ds3);
  row["FSpace"] = text(getFreeCapacity() != 0 ? "Y" : "N");
  row["TR"] = text(tr);
  rows.insert(row);

  const bool singleRow = uneven == 1 && level == 1;
  std::string arraySizeText = groupSize;
  std::uint16_t running = 0;
  for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
    Array* array = arrays->get(j);
    if (array == nullptr) return;
    row["Type"] = text(type);
    if (singleRow) {
      row["Arr"] = number(0);
    } else {
      row["Arr"] = number(j);
      arraySizeText = sizeText(getArrayCapacity(j), sectorSize);
    }
    row["EID:Slot"] = text("-");
    row["DID"] = text("-");
    row["Row"] = text("-");
    row["FSpace"] = text(getArrayFreeCapacity(j) != 0 ? "Y" : "N");
    row["Size"] = text(arraySizeText);
    // A state that cannot be read answers "not optimal", as the table's
    // reads count a failure as 0.
    std::uint8_t optimal = 0, missing = 0;
    (void)array->isOptimal(&optimal);
    if (array->isMissing(&missing) != 0) return;
    row["State"] = text(missing != 0 ? "Misng" : foreign == 1 ? "Frgn" : optimal != 0 ? "Optl" : "Dgrd");
    if (!singleRow || j == 0) rows.insert(row);
    if (missing != 0) continue;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (array->getPhysicalDevices(&drives) != 0 || drives == nullptr) continue;
    for (std::uint16_t d = 0; d < drives->getCount(); ++d, ++running) {
      PhysicalDevice* drive = drives->get(d);
      row["Row"] = number(singleRow ? running : d);
      std::uint8_t unavailable = 0;
      if (drive == nullptr || drive->isInfoUnavailable(&unavailable) != 0) unavailable = 1;
      if (unavailable != 0) {
        row["EID:Slot"] = text("-");
        row["Type"] = text("DRIVE");
        row["DID"] = text("-");
        row["FSpace"] = text("-");
        row["State"] = text("Msng");
        row["Size"] = text(missingSize);
        row["PDC"] = text("-");
        row["PI"] = text("-");
        row["SED"] = text("-");
        row["DS3"] = text("-");
        row["BT"] = text("-");
        rows.insert(row);
        continue;
      }
      json::Object driveRow;
      if (drive->showDriveTableRow(driveRow) != 0) continue;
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
      if (drive->getOperationProgress(driveProgress) != 0) driveProgress[0] = 0;
      row["BT"] = text(driveProgress[0] != 0 ? "Y" : "N");
      rows.insert(row);
    }
  }

  row["PI"] = text("-");
  row["SED"] = text("-");
  row["DS3"] = text("-");
  row["Arr"] = text("-");
  row["BT"] = text("-");
  ArrayList<Spare*>* spares = nullptr;
  arrays->get(0)->getDedicatedSpares(&spares);
  if (spares == nullptr) return;
  for (std::uint16_t s = 0; s < spares->getCount(); ++s) {
    Spare* spare = spares->get(s);
    PhysicalDevice* drive = nullptr;
    if (spare == nullptr || spare->getPhysicalDevice(&drive) != 0 || drive == nullptr) continue;
    const std::string spareTr = drive->isDisabledForRemoval() != 0 ? "Y" : "N";
    std::uint8_t unavailable = 0;
    if (drive->isInfoUnavailable(&unavailable) != 0) unavailable = 1;
    if (unavailable != 0) {
      row["EID:Slot"] = text("-");
      row["Type"] = text("DRIVE");
      row["Row"] = text("-");
      row["DID"] = text("-");
      row["FSpace"] = text("-");
      row["State"] = text("Msng");
      row["Size"] = text("-");
    } else {
      json::Object driveRow;
      if (drive->showDriveTableRow(driveRow) != 0) continue;
      row["EID:Slot"] = memberElement(driveRow, "EID:Slt");
      row["Type"] = text("DRIVE");
      row["Row"] = text("-");
      row["DID"] = memberElement(driveRow, "DID");
      row["FSpace"] = text("-");
      row["State"] = memberElement(driveRow, "State");
      row["Size"] = memberElement(driveRow, "Size");
    }
    row["PDC"] = text("-");
    row["PI"] = text("-");
    row["SED"] = text("-");
    row["DS3"] = text("-");
    row["TR"] = text(spareTr);
    rows.insert(row);
  }
}

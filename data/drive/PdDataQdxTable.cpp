// The drive table of the object syntax: one row object per drive and the
// legend printed under the table.
#include <cctype>
#include <string>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/DriveTexts.h"
#include "cli/services/SizeText.h"
#include "data/drive/PdDataQdx.h"
#include "data/config/QdxData.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

const char* stateWordOf(std::uint16_t state, const VZ_PD_INFO& info) {
  switch (state) {
    case 0x00: return info.notSupported != 0 ? "UGUnsp" : "UGood";
    case 0x01: return "UBad";
    case 0x02:
      if (info.ddfFlags & 0x04) return "GHS";
      if (info.ddfFlags & 0x08) return "DHS";
      return "HSP";
    case 0x10: return "Offln";
    case 0x11: return "Failed";
    case 0x14: return "Rbld";
    case 0x18: return "Onln";
    case 0x20: return "Cpybck";
    case 0x40: return "JBOD";
    case 0x80: return "UGShld";
    case 0x82: return "HSPShld";
    case 0x90: return "CFShld";
    default: return "-";
  }
}

const char* spinWord(std::uint8_t powerState) {
  switch (powerState) {
    case 0x00: return "U";
    case 0xFF: return "T";
    case 0x01: return "D";
    default: return "-";
  }
}

}  // namespace

std::uint16_t PdDataQdx::stateWord() const {
  return stateOverride_ != 0xFFFF ? stateOverride_ : info_->firmwareState;
}

int PdDataQdx::showDriveTableRow(json::Object& row) {
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status == 0) status = fetchPdInfo();
  if (status != 0) return status;
  const VZ_PD_INFO& info = *info_;
  if (info.scsiDeviceType == 1) return 0;

  int unread = 0;
  const std::uint8_t interfaceCode = static_cast<std::uint8_t>(info.ddfInterface >> 4);
  std::string position = info.enclosureDeviceId == 0xFFFF ? std::string(" ") : std::to_string(info.enclosureDeviceId);
  position += ':' + std::to_string(info.slotNumber);
  row["EID:Slt"] = Text(position);
  row["DID"] = Number(info.deviceId);
  row["State"] = Text(stateWordOf(stateWord(), info));

  // A drive group that cannot be told (the configuration or a drive it
  // depends on could not be read) is marked unread, not shown as none.
  if (info.ddfFlags & 0x10) {
    row["DG"] = Text("F");
  } else if (info.ddfFlags & 0x08) {
    ArrayList<std::uint8_t> groups(4);
    std::string text;
    if (const int groupsRead = getDedicatedSpareGroups(&groups)) {
      unread = groupsRead;
      text = report::kUnread;
    } else {
      for (std::uint16_t i = 0; i < groups.getCount(); ++i) {
        if (i != 0) text += ",";
        text += std::to_string(groups.get(i));
      }
    }
    row["DG"] = Text(text);
  } else {
    std::uint8_t group = 0;
    std::uint8_t span = 0;
    std::uint8_t arm = 0;
    bool found = false;
    if (const int positionRead = findDrivePosition(&group, &span, &arm, nullptr, &found)) {
      unread = positionRead;
      row["DG"] = Text(report::kUnread);
    } else if (!found) {
      row["DG"] = Text("-");
    } else {
      row["DG"] = Number(group);
    }
  }

  row["Size"] = Text(drivetext::kbSizeText(blocksToKb(info.coercedSize, info.userDataBlockSize)));
  row["Intf"] = Text(drivetext::tableInterfaceWord(interfaceCode));
  if (info.mediaType == 1) {
    row["Med"] = Text("SSD");
  } else if (info.mediaType == 0) {
    row["Med"] = Text("HDD");
  } else if (info.mediaType == 2) {
    // A cell whose read fails is marked unread; the rest of the row is
    // still built and the row answers the first such read's status.
    status = fetchPdSecondaryInfo();
    std::uint8_t dff = 0;
    if (status == 0 && (secondary_->ssdFlags & 0x04) == 0 && adapter != nullptr) status = adapter->isDffSupported(&dff);
    if (status != 0) {
      if (unread == 0) unread = status;
      row["Med"] = Text(report::kUnread);
    } else {
      row["Med"] = Text((secondary_->ssdFlags & 0x04) ? "JaskoSFM" : (dff == 1 ? "Jasko Flash" : "DFF"));
    }
  }
  row["SED"] = Text((info.securityFlags & 0x01) ? "Y" : "N");
  row["PI"] = Text((info.properties & 0x10) ? "Y" : "N");
  row["SeSz"] = Text(drivetext::sectorSizeText(info.userDataBlockSize));

  std::string model;
  if (interfaceCode == 2 || interfaceCode == 5 || info.bridgePresent != 0) {
    model = drivetext::printableOrBlank(info.inquiryData + 16, 16);
  } else if (interfaceCode == 3) {
    char identity[68];
    std::uint8_t length = 0;
    status = getAtaIdentifyText(identity, &length);
    if (status != 0) {
      if (unread == 0) unread = status;
      model = report::kUnread;
    } else {
      model = drivetext::trimRight(
          drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(identity) + 20, 40));
    }
  } else {
    model = "N/A";
  }
  row["Model"] = Text(model);
  row["Sp"] = Text(spinWord(info.powerState));
  return unread;
}

json::Object unreadDriveTableRow(const json::Object& read) {
  static const char* const kColumns[] = {"EID:Slt", "DID", "State", "DG", "Size", "Intf",
                                         "Med",     "SED", "PI",    "SeSz", "Model", "Sp"};
  const bool stateRead = read.find("State") != read.end();
  json::Object row;
  bool stopped = false, marked = false;
  for (const char* column : kColumns) {
    if (!stopped && read.find(column) != read.end()) {
      row[column] = report::memberElement(read, column);
      continue;
    }
    stopped = true;
    const bool mark = !marked && (stateRead || std::string(column) == "State");
    row[column] = Text(mark ? report::kUnread : "-");
    marked = marked || mark;
  }
  return row;
}

std::string PdDataQdx::getDriveTableLegend() {
  return "EID-Enclosure Device ID|Slt-Slot No.|DID-Device ID|DG-DriveGroup\n"
         "DHS-Dedicated Hot Spare|UGood-Unconfigured Good|GHS-Global Hotspare\n"
         "UBad-Unconfigured Bad|Onln-Online|Offln-Offline|Intf-Interface\n"
         "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
         "SeSz-Sector Size|Sp-Spun|U-Up|D-Down/PowerSave|T-Transition|F-Foreign\n"
         "UGUnsp-Unsupported|UGShld-UnConfigured shielded|HSPShld-Hotspare shielded\n"
         "CFShld-Configured shielded|Cpybck-CopyBack|CBShld-Copyback Shielded\n";
}

int PdDataQdx::getDedicatedSpareGroups(ArrayList<std::uint8_t>* out) {
  QdxData* cache = QdxData::getInstance(controller_);
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (cache == nullptr || manager == nullptr) return -1;
  QdxConfig* config = nullptr;
  int status = cache->readConfig(&config, 0);
  if (status != 0) return status;
  ArrayList<DiskGroup*> groups(4);
  status = manager->getNumberedDiskGroups(&groups);
  if (status != 0) return status;
  status = fetchPdInfo();
  if (status != 0) return status;

  const ConfigRecordView view = cache->configView();
  ArrayList<std::uint16_t> served(4);
  for (std::uint16_t s = 0; s < view.spareCount(); ++s) {
    const QdxSpare* spare = view.spareEntry(s);
    if (spare == nullptr || spare->deviceId != info_->deviceId) continue;
    for (std::uint8_t a = 0; a < view.spareArrayCount(s); ++a) served.add(spare->arrayRef[a]);
    break;
  }
  if (served.getCount() == 0) return 0;

  for (std::uint16_t k = 0; k < groups.getCount(); ++k) {
    ArrayList<Array*>* arrays = nullptr;
    status = groups.get(k)->getArrays(&arrays);
    if (status != 0 || arrays == nullptr) return status != 0 ? status : -1;
    bool qualifies = true;
    for (std::uint16_t a = 0; a < arrays->getCount() && qualifies; ++a) {
      std::uint16_t ref = 0;
      Array* array = arrays->get(a);
      if (array == nullptr) return -1;
      // A missing array has no reference and is served by no spare; one
      // whose reference cannot be read leaves the group unknown.
      std::uint8_t missing = 0;
      if (const int missingRead = array->isMissing(&missing)) return missingRead;
      if (missing != 0) {
        qualifies = false;
        break;
      }
      if (const int refRead = array->getArrayRef(&ref)) return refRead;
      bool listed = false;
      for (std::uint16_t i = 0; i < served.getCount() && !listed; ++i) listed = served.get(i) == ref;
      qualifies = listed;
    }
    if (qualifies) out->add(static_cast<std::uint8_t>(k));
  }
  return 0;
}

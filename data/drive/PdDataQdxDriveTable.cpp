// The drive's row of the object syntax's drive tables and the legend
// printed under them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Adapter.h"
#include "Array.h"
#include "DiskGroup.h"
#include "PdDataQdx.h"
#include "QdxData.h"
#include "RaidManager.h"
#include "ReportValues.h"
#include "SizeText.h"
#include "qdx/QdxPdRecords.h"

namespace {

const char* stateWord(const VZ_PD_INFO& info, std::uint16_t state) {
  switch (state) {
    case kQdxPdUnconfiguredGood: return info.notSupported != 0 ? "UGUnsp" : "UGood";
    case kQdxPdUnconfiguredBad: return "UBad";
    case kQdxPdHotSpare:
      if (info.ddfFlags & 0x04) return "GHS";
      if (info.ddfFlags & 0x08) return "DHS";
      return "HSP";
    case kQdxPdOffline: return "Offln";
    case kQdxPdFailed: return "Failed";
    case kQdxPdRebuild: return "Rbld";
    case kQdxPdOnline: return "Onln";
    case kQdxPdCopyback: return "Cpybck";
    case kQdxPdJbod: return "JBOD";
    case kQdxPdUnconfiguredShielded: return "UGShld";
    case kQdxPdHotSpareShielded: return "HSPShld";
    case kQdxPdConfiguredShielded: return "CFShld";
    default: return "-";
  }
}

const char* interfaceWord(std::uint8_t code) {
  static const char* const kWords[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC", "PCIe", "AHCI"};
  return code < 7 ? kWords[code] : "Unknown";
}

std::string printable(const char* text, std::size_t length) {
  std::string out(text, length);
  for (char& c : out) {
    if (!std::isprint(static_cast<unsigned char>(c))) c = ' ';
  }
  return out;
}

}  // namespace

int PdDataQdx::getDedicatedSpareGroups(ArrayList<std::uint8_t>* out) {
  QdxData* cache = QdxData::getInstance(controller_);
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (cache == nullptr || manager == nullptr || out == nullptr) return -1;
  int status = fetchPdInfo();
  if (status != 0) return status;
  QdxConfig* config = nullptr;
  status = cache->readConfig(&config, 0);
  if (status != 0) return status;
  ArrayList<DiskGroup*>* groups = nullptr;
  status = manager->getDiskGroups(&groups);
  if (status != 0) return status;
  const ConfigRecordView view = cache->configView();
  std::uint16_t refs[16] = {};
  std::uint8_t refCount = 0;
  bool found = false;
  for (std::uint16_t i = 0; i < view.spareCount() && !found; ++i) {
    const QdxSpare* spare = view.spareEntry(i);
    if (spare == nullptr || spare->deviceId != info_->deviceId) continue;
    found = true;
    refCount = view.spareArrayCount(i);
    for (std::uint8_t k = 0; k < refCount; ++k) refs[k] = spare->arrayRef[k];
  }
  if (!found) return 0;
  for (std::uint16_t k = 0; k < groups->getCount(); ++k) {
    ArrayList<Array*>* arrays = nullptr;
    status = groups->get(k)->getArrays(&arrays);
    if (status != 0) return status & 0xFF;
    bool all = true;
    for (std::uint16_t a = 0; a < arrays->getCount() && all; ++a) {
      std::uint16_t ref = 0;
      all = arrays->get(a) != nullptr && arrays->get(a)->getArrayRef(&ref) == 0 &&
            std::find(refs, refs + refCount, ref) != refs + refCount;
    }
    if (all) out->add(static_cast<std::uint8_t>(k));
  }
  return 0;
}

int PdDataQdx::showDriveTableRow(json::Object& row) {
  using report::number;
  using report::text;
  Adapter* adapter = nullptr;
  getAdapter(&adapter);
  int status = fetchPdInfo();
  if (status != 0) return status;
  const VZ_PD_INFO& info = *info_;
  if (info.scsiDeviceType == 1) return 0;

  char buffer[64];
  if (info.enclosureDeviceId == 0xFFFF) {
    std::snprintf(buffer, sizeof buffer, " :%d", info.slotNumber);
  } else {
    std::snprintf(buffer, sizeof buffer, "%d:%d", info.enclosureDeviceId, info.slotNumber);
  }
  row["EID:Slt"] = text(buffer);
  row["DID"] = number(info.deviceId);
  const std::uint16_t state = stateOverride_ != 0xFFFF ? stateOverride_ : info.firmwareState;
  row["State"] = text(stateWord(info, state));

  if (info.ddfFlags & 0x10) {
    row["DG"] = text("F");
  } else if (info.ddfFlags & 0x08) {
    ArrayList<std::uint8_t> groups(4);
    getDedicatedSpareGroups(&groups);
    std::string list;
    for (std::uint16_t i = 0; i < groups.getCount(); ++i) {
      if (i != 0) list += ",";
      list += std::to_string(groups.get(i));
    }
    row["DG"] = text(list);
  } else {
    std::uint8_t group = 0, span = 0, arm = 0;
    if (findDrivePosition(&group, &span, &arm, nullptr) != 0) {
      row["DG"] = text("-");
    } else {
      row["DG"] = number(group);
    }
  }

  const std::uint16_t blockSize = info.userDataBlockSize;
  const std::uint64_t kb = blockSize == 0 || blockSize == 512 ? info.coercedSize >> 1
                                                              : info.coercedSize * (blockSize >> 10);
  formatKbSize(kb, buffer);
  row["Size"] = text(buffer);
  const std::uint8_t interface = info.ddfInterface >> 4;
  row["Intf"] = text(interfaceWord(interface));
  if (info.mediaType == 1) {
    row["Med"] = text("SSD");
  } else if (info.mediaType == 0) {
    row["Med"] = text("HDD");
  } else if (info.mediaType == 2) {
    status = fetchPdSecondaryInfo();
    if (status != 0) return status;
    const std::uint8_t* secondary = reinterpret_cast<const std::uint8_t*>(secondary_);
    if (secondary[16] & 0x04) {
      row["Med"] = text("JaskoSFM");
    } else {
      row["Med"] = text(adapter != nullptr && adapter->isDffSupported() == 1 ? "Jasko Flash" : "DFF");
    }
  }
  row["SED"] = text(info.securityFlags & 0x01 ? "Y" : "N");
  row["PI"] = text(info.properties & 0x10 ? "Y" : "N");
  if (blockSize != 0 && blockSize != 512) {
    formatKbSize(blockSize >> 10, buffer);
    row["SeSz"] = text(buffer);
  } else {
    row["SeSz"] = text("512B");
  }
  if (interface == 2 || interface == 5 || info.bridgePresent != 0) {
    row["Model"] = text(printable(reinterpret_cast<const char*>(info.inquiryData) + 16, 16));
  } else if (interface == 3) {
    char identify[68] = {};
    std::uint8_t length = 0;
    status = getAtaIdentifyText(identify, &length);
    if (status != 0) return status;
    std::string model = printable(identify + 20, 40);
    while (!model.empty() && model.back() == ' ') model.pop_back();
    row["Model"] = text(model);
  } else {
    row["Model"] = text("N/A");
  }
  const char* spin = info.powerState == 0 ? "U" : info.powerState == 0xFF ? "T" : info.powerState == 1 ? "D" : "-";
  row["Sp"] = text(spin);
  return 0;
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

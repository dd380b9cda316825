// The virtual-drive table rows, their legend, the descriptive list of an
// SSD-cache virtual drive and the trim counter.
#include <cstdio>
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint32_t kOpTrimCounters = 0x01170400;
constexpr std::size_t kTrimBufferSize = 65544;
// The type of a drive whose RAID level is not a known one, and a state or
// access code that is none of the listed ones.
constexpr const char* kUnknownType = "Unknown";

Adapter* adapterOf(Controller* controller) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return nullptr;
  return adapter;
}

std::string kbText(std::uint64_t kb) {
  char buffer[32] = {};
  formatKbSize(kb, buffer);
  return buffer;
}

// A state or access code the firmware lists none of is shown as unknown,
// not taken for the one most drives are in.
const char* stateWord(std::uint8_t state) {
  switch (state) {
    case 0: return "OfLn";
    case 1: return "Pdgd";
    case 2: return "Dgrd";
    case 3: return "Optl";
    default: return kUnknownType;
  }
}

const char* accessWord(std::uint8_t access) {
  switch (access) {
    case 0: return "RW";
    case 2: return "RO";
    case 3: return "B";
    case 14: return "TRANS";
    case 15: return "HD";
    default: return kUnknownType;
  }
}

// The legend of the virtual-drive table with the given write-back entry.
std::string vdTableLegend(const std::string& writeBack) {
  return std::string(
             "Cac=Tervalune|Rec=Recovery|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
             "Optl=Optimal|RO=Read Only|RW=Read Write|HD=Hidden|TRANS=TransportReady|B=Blocked|\n"
             "Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack|\n") +
         writeBack + "|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\nCheck Consistency\n";
}

}  // namespace

int VdDataQdx::findDriveGroupIndex(std::uint8_t targetId, std::uint8_t* index, bool* unnumbered) {
  *unnumbered = false;
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  int number = RaidManager::kInNoGroup;
  if (int status = manager->findNumberedGroupOfVd(targetId, &number)) return status;
  if (number == RaidManager::kUnnumberedGroup) *unnumbered = true;
  else if (number >= 0) *index = static_cast<std::uint8_t>(number);
  return 0;
}

int VdDataQdx::getSscModeText(std::uint8_t targetId, char* out3) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  std::strcpy(out3, "-");
  std::uint8_t associated = 0;
  int status = manager->isVdSscAssociated(targetId, &associated);
  if (status != 0 || associated == 0) return status;
  std::uint8_t mode = 0;
  status = manager->scanVdStates2(&mode);
  if (status != 0) return status;
  std::strcpy(out3, mode == 2 ? "RW" : mode == 1 ? "R" : "-");
  return 0;
}

int VdDataQdx::isScheduledCcOn(std::uint8_t* out) {
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return -1;
  std::uint8_t mode = 0;
  const int status = adapter->getCcSchedMode(&mode);
  if (status == 0) *out = mode != 0 ? 1 : 0;
  return status;
}

int VdDataQdx::buildTableRow(json::Object& row, bool alternative) {
  using report::text;
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return -1;
  const std::uint8_t target = targetByte();
  std::uint32_t oem = 0;
  std::uint8_t group = 0;
  bool unnumbered = false;
  int status = 0;
  char digits[3] = {};
  // A group number that cannot be told (a drive of a group before it could
  // not be read) is marked unread; the rest of the row does not depend on
  // it, and the row answers that read's status.
  const int groupRead = findDriveGroupIndex(target, &group, &unnumbered);
  char buffer[64];
  // A group without a number shows none: "0" would name another group.
  if (groupRead != 0) std::snprintf(buffer, sizeof buffer, "%s/%d", report::kUnread, target);
  else if (unnumbered) std::snprintf(buffer, sizeof buffer, "-/%d", target);
  else std::snprintf(buffer, sizeof buffer, "%d/%d", group, target);
  row["DG/VD"] = text(buffer);
  // The level's own record failing fails the row (the cache type below is
  // read from it too); what else the digits rest on marks the type unread.
  const int digitsRead = getRaidLevelDigits(digits);

  std::uint8_t cacheType = 0;
  status = getSsdCacheType(&cacheType);
  if (status != 0) return status;
  // A value that cannot be read is shown unread and the row is still built
  // whole; the first such read decides the row's status.
  int unread = 0;
  auto read = [&unread](int failure) {
    if (failure != 0 && unread == 0) unread = failure;
    return failure == 0;
  };
  // The type of a level that is not a known one is not known either.
  const auto typed = [&digits](const char* prefix) {
    return digits[0] != '\0' ? std::string(prefix) + digits : std::string(kUnknownType);
  };
  // The type and the size of a drive that is no cache rest on its
  // information record: one that cannot be read is no "not a recovery
  // drive".
  bool recovery = false;
  const int recoveryRead = readRecoveryFlag(&recovery);
  std::string type;
  if (cacheType == 2) {
    type = "R1-EC";
  } else if (!read(digitsRead)) {
    type = report::kUnread;
  } else if (cacheType == 1) {
    std::uint8_t dff = 0;
    type = read(adapter->isDffSupported(&dff)) ? typed(dff == 1 ? "ZavazIderu" : "Cac") : std::string(report::kUnread);
  } else if (!read(recoveryRead)) {
    type = report::kUnread;
  } else if (recovery) {
    type = typed("Rec");
  } else {
    std::uint8_t flags = 0;
    status = withParameters(&flags, &QdxVdParameters::typeFlags);
    if (status != 0) return status;
    // Members whose media cannot be read make no "RAID" of a flash drive.
    bool flash = false;
    const int flashRead = (flags & 1) != 0 ? allDrivesAreFlashDevices(&flash) : 0;
    type = !read(flashRead) ? std::string(report::kUnread) : typed(flash ? "Jasko" : "RAID");
  }
  row["TYPE"] = text(type);

  std::uint8_t state = 0;
  status = getState(&state);
  if (status != 0) return status;
  row["State"] = text(stateWord(state));
  std::uint8_t access = 0;
  status = getCurrentAccessPolicy(&access);
  if (status != 0) return status;
  row["Access"] = text(accessWord(access));
  std::uint8_t consistent = 0;
  status = isConsistent(&consistent);
  if (status != 0) return status;
  row["Consist"] = text(consistent != 0 ? "Yes" : "No");

  std::uint8_t policy = 0;
  bool policyRead = read(getCurrentCachePolicy(&policy));
  for (int i = 0; policyRead && !alternative && i < 2; ++i) policyRead = read(loadPropertiesRecord());
  if (policyRead) {
    const std::uint8_t heldPolicy = properties_ != nullptr ? properties_->currentCachePolicy : 0;
    std::string cache = (policy & 0x04) != 0 ? "R" : "NR";
    // The OEM id names the always-write-back word and is read only for it.
    bool oemRead = true;
    if ((policy & 0x01) != 0) {
      if ((heldPolicy & 0x10) != 0) {
        oemRead = read(adapter->getOem(&oem));
        cache += oem == 2 ? "FWB" : "AWB";
      } else {
        cache += "WB";
      }
    } else {
      cache += "WT";
    }
    cache += (policy & 0x60) == 0x60 ? "C" : "D";
    row["Cache"] = text(oemRead ? cache : std::string(report::kUnread));
  } else {
    row["Cache"] = text(report::kUnread);
  }

  std::uint8_t sscSupported = 0;
  std::string ssc = "-";
  if (!read(adapter->isSscSupported(&sscSupported))) {
    ssc = report::kUnread;
  } else if (sscSupported != 0) {
    char mode[3] = {};
    if (!read(getSscModeText(target, mode))) {
      ssc = report::kUnread;
    } else if (alternative) {
      ssc = mode;
    } else {
      // The size in use comes from the controller information the
      // adapter holds (read afresh after every refresh).
      std::uint16_t inUse = 0;
      if (!read(adapter->getCurrentSscSize(&inUse))) ssc = report::kUnread;
      else ssc = inUse != 0 ? mode : "-";
    }
  }
  row["Cac"] = text(ssc);
  // "-" is no schedule at all: a schedule that cannot be read is unread.
  std::uint8_t scheduled = 0;
  const bool scheduleRead = read(isScheduledCcOn(&scheduled));
  row["sCC"] = text(!scheduleRead ? report::kUnread : scheduled != 0 ? "ON" : "OFF");

  // A partial sum or a sector size that could not be read would show a
  // wrong size: the size is unread then.
  std::uint64_t blocks = 0;
  bool sizeRead = true;
  if (recoveryRead != 0 && cacheType == 0) {
    sizeRead = false;
  } else if (recovery || cacheType != 0) {
    if (info_ == nullptr) sizeRead = read(fetchVdInfo());
    if (sizeRead) blocks = info_->sizeInBlocks;
  } else {
    sizeRead = read(getSize(&blocks));
  }
  std::uint64_t kb = blocks / 2;
  if (sizeRead && !alternative) {
    std::uint16_t sectorSize = 0;
    sizeRead = read(getSectorSize(&sectorSize));
    if (sectorSize != 0 && sectorSize != 512) kb = blocks * (sectorSize / 1024);
  }
  row["Size"] = text(sizeRead ? kbText(kb) : std::string(report::kUnread));
  const char* name = nullptr;
  row["Name"] = text(read(getName(&name)) && name != nullptr ? std::string(name, strnlen(name, 16))
                                                              : std::string(report::kUnread));
  return groupRead != 0 ? groupRead : unread;
}

int VdDataQdx::printVdTable(json::Object& row) { return buildTableRow(row, false); }
int VdDataQdx::printVdTableAlt(json::Object& row) { return buildTableRow(row, true); }

std::string VdDataQdx::getVdTableLegend(std::uint32_t variant) {
  return vdTableLegend(variant == 2 ? "FWB=Forced WriteBack" : "AWB=Always WriteBack");
}

std::string VdDataQdx::getVdTableLegendOemUnread() {
  return vdTableLegend(std::string("AWB/FWB=") + report::kUnread + " (OEM id)");
}

int VdDataQdx::printSpecialVdList(json::Object& object) {
  using report::number;
  using report::text;
  int status = fetchVdInfo();
  if (status == 0) status = loadPropertiesRecord();
  if (status == 0) status = loadParameters();
  if (status != 0) return status;
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return -1;
  const char* name = nullptr;
  if ((status = getName(&name)) != 0) return status;
  const std::string nameText(name != nullptr ? name : "", name != nullptr ? strnlen(name, 16) : 0);
  std::uint8_t cacheType = parameters_->ssdCacheType;
  if (cacheType == 1 || cacheType == 2) {
    // The type's wording is the controller's: one that cannot be read
    // leaves the type unread and is the list's status.
    std::uint8_t dff = 0;
    const int dffRead = adapter->isDffSupported(&dff);
    if (dffRead != 0) object["Virtual Drive Type"] = text(report::kUnread);
    else if (dff == 1) object["Jasko Cache Drive Type"] = text("JaskoVelmaraz");
    else object["Virtual Drive Type"] = text("Tervalune");
    object["Name"] = text(nameText);
    object["Size"] = text(kbText(info_->sizeInBlocks / 2));
    std::uint8_t* list = nullptr;
    status = getAssociatedVds(&list);
    if (status != 0) return status;
    std::uint32_t count = 0;
    std::memcpy(&count, list + 4, sizeof count);
    if (count == 0) {
      object["Target Id of the Associated LDs :"] = text("None");
    } else {
      json::Array ids;
      for (std::uint32_t i = 0; i < count; ++i) ids.insert(number(list[11 + i]));
      object["Target Id of the Associated LDs :"] = ids;
    }
    delete[] list;
    return dffRead;
  }
  object["VD"] = number(targetByte());
  bool flash = false;
  const int flashRead = (parameters_->typeFlags & 1) != 0 ? allDrivesAreFlashDevices(&flash) : 0;
  if (flashRead != 0) object["Virtual Drive Type"] = text(report::kUnread);
  else if (flash) object["Virtual Drive Type"] = text("Jasko");
  object["Name"] = text(nameText);
  object["State"] = text(parameters_->state == 0   ? "Offline"
                         : parameters_->state == 1 ? "Partially Degraded"
                         : parameters_->state == 2 ? "Degraded"
                         : parameters_->state == 3 ? "Optimal"
                                                   : kUnknownType);
  std::uint8_t level = 0;
  status = getRaidLevel(&level);
  if (status != 0) return status;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d ", level, parameters_->secondaryRaidLevel,
                parameters_->raidLevelQualifier);
  object["RAID Level(PRL,SRL,RLQ)"] = text(buffer);
  std::uint64_t blocks = 0;
  if (isRecoveryVd() == 1 || cacheType != 0) {
    blocks = info_->sizeInBlocks;
  } else {
    std::uint64_t redundancy = 0;
    status = getCapacityBreakdown(&blocks, &redundancy);
    if (status != 0) return status;
  }
  object["Size"] = text(kbText(blocks / 2));
  const std::uint8_t code = parameters_->stripSizeCode;
  object["Strip"] = text(code != 0 && code < 64 ? kbText(std::uint64_t{1} << (code - 1)) : std::string("512Bytes"));
  return status != 0 ? status : flashRead;
}

int VdDataQdx::printTrimCount(json::Object& object) {
  using report::number;
  using report::text;
  forgetVdInfo();
  const std::uint8_t frozen = frozen_;
  frozen_ = 0;
  int status = fetchVdInfo();
  frozen_ = frozen;
  if (status != 0) return status;
  auto* counters = new (std::nothrow) std::uint8_t[kTrimBufferSize]();
  if (counters == nullptr) return -1;
  DcmdQdxDpParams read(kOpTrimCounters, 0, 0, 0, counters, kTrimBufferSize);
  status = controller_->execute(&read);
  object["VD"] = number(targetByte());
  if (status == 0) {
    std::uint64_t count = 0;
    std::memcpy(&count, counters + 8 + 8 * std::size_t{targetByte()}, sizeof count);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(count));
    object["Trim count"] = text(buffer);
  }
  delete[] counters;
  return status;
}

// The full report of one virtual drive (object syntax), the older
// syntax's virtual-drive text and the RAID-level digits of the tables.
#include <cstdio>
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "model/element/Span.h"
#include "model/element/VirtualDisk.h"
#include "data/config/VdDataQdx.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdDataQdx.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint32_t kOpLdIdentList = 0x03010200;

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

std::string stripText(std::uint8_t code) {
  if (code == 0 || code >= 64) return "512Bytes";
  return kbText(std::uint64_t{1} << (code - 1));
}

const char* stateText(std::uint8_t state) {
  switch (state) {
    case 0: return "Offline";
    case 1: return "Partially Degraded";
    case 2: return "Degraded";
    default: return "Optimal";
  }
}

std::string cachePolicyWords(std::uint8_t policy) {
  std::string words = (policy & 0x01) ? "WriteBack, " : "WriteThrough, ";
  if ((policy & 0x0C) == 0x0C) words += "ReadAdaptive, ";
  else if (policy & 0x04) words += "ReadAhead, ";
  else words += "ReadAheadNone, ";
  words += (policy & 0x60) == 0x60 ? "Cached, " : "Direct, ";
  words += (policy & 0x10) ? "Write Cache OK if Bad BBU" : "No Write Cache if Bad BBU";
  return words;
}

std::string powerWords(std::uint8_t policy, std::uint8_t maxWithCache) {
  switch (policy) {
    case 1:
    case 5: return "Automatic";
    case 2: return "Maximum";
    case 6: return maxWithCache == 1 ? "Maximum without caching" : "Maximum";
    case 0xFE: return "None";
    case 0: return "Controller Defined";
    default: return "";
  }
}

// The virtual-drive list with identifiers, read in two steps; null when
// either read fails. Free with delete[].
// The identity list, or null with the status of the read that failed (-1
// for a length no list has).
std::uint8_t* readIdentList(Controller* controller, std::uint32_t* size, int* status) {
  std::uint8_t header[40] = {};
  DcmdQdxDpParams first(kOpLdIdentList, 0, 0, 0, header, sizeof header);
  *status = controller->execute(&first);
  if (*status != 0) return nullptr;
  std::uint32_t length = 0;
  std::memcpy(&length, header, sizeof length);
  *status = -1;
  if (length < 8 || length > (1u << 20)) return nullptr;
  auto* list = new (std::nothrow) std::uint8_t[length]();
  if (list == nullptr) return nullptr;
  DcmdQdxDpParams second(kOpLdIdentList, 0, 0, 0, list, length);
  *status = controller->execute(&second);
  if (*status != 0) {
    delete[] list;
    return nullptr;
  }
  *size = length;
  return list;
}

// The GUID text of the first entry of the target id; false without one.
bool guidText(const std::uint8_t* list, std::uint32_t size, std::uint8_t target, std::string* out) {
  std::uint32_t count = 0;
  std::memcpy(&count, list + 4, sizeof count);
  for (std::uint32_t i = 0; i < count && 8 + (std::uint64_t{i} + 1) * 32 <= size; ++i) {
    const std::uint8_t* entry = list + 8 + i * 32;
    if (entry[0] != target) continue;
    // 0xFF bytes after the identifier fill the field; one inside it is
    // part of the identifier and is written like any other byte.
    int length = 24;
    while (length > 0 && entry[4 + length - 1] == 0xFF) --length;
    std::string text;
    char hex[8];
    for (int b = 0; b < length; ++b) {
      std::snprintf(hex, sizeof hex, "%02x", entry[4 + b]);
      text += hex;
    }
    *out = text;
    return true;
  }
  return false;
}

}  // namespace

int VdDataQdx::getRaidLevelDigits(char* out) {
  std::uint8_t level = 0;
  std::uint8_t depth = 0;
  int status = getRaidLevel(&level);
  if (status != 0) return status;
  status = getSpanDepth(&depth);
  if (status != 0) return status;
  const char* digits = nullptr;
  if (depth < 2) {
    switch (level) {
      case 0: digits = "0"; break;
      case 5: digits = "5"; break;
      case 6: digits = "6"; break;
      case 1: {
        // A mirror of more than two drives is shown as RAID10 when the
        // controller says so: a member list or a switch that cannot be read
        // shows no level rather than another.
        std::uint16_t drives = 0;
        Array* array = nullptr;
        ArrayList<PhysicalDevice*>* members = nullptr;
        if (spans_ != nullptr && spans_->getCount() > 0 && spans_->get(0) != nullptr) {
          // A span without an array (its only failure) holds no drives.
          if (spans_->get(0)->getArray(&array) == 0 && array != nullptr) {
            if (const int read = array->getPhysicalDevices(&members)) return read;
            drives = members != nullptr ? members->getCount() : 0;
          }
        }
        std::uint8_t flag = 0;
        if (drives > 2) {
          Adapter* adapter = adapterOf(controller_);
          if (adapter == nullptr) return -1;
          if (const int read = adapter->getTreatR1EAsR10(&flag)) return read;
        }
        digits = flag == 1 && drives > 2 ? "10" : "1";
        break;
      }
      default: break;
    }
  } else {
    switch (level) {
      case 0: digits = "00"; break;
      case 1: digits = "10"; break;
      case 5: digits = "50"; break;
      case 6: digits = "60"; break;
      default: break;
    }
  }
  // A level that is none of these leaves the buffer empty: it is shown as
  // not known, never as another.
  if (digits != nullptr) std::strcpy(out, digits);
  return 0;
}

std::string VdDataQdx::printLegacyVdInfo() {
  // The text alone: a line it could not read is marked in it.
  int partly = 0;
  return legacyVdInfo(&partly);
}

int VdDataQdx::getLegacyVdInfoText(std::string* out) {
  int partly = 0;
  *out = legacyVdInfo(&partly);
  // An empty report is one whose records could not be read.
  if (out->empty()) return partly != 0 ? partly : -1;
  return partly;
}

std::string VdDataQdx::legacyVdInfo(int* partly) {
  // An empty report answers the status of the read that emptied it.
  auto unread = [partly](int status) {
    *partly = status != 0 ? status : -1;
    return std::string();
  };
  if (const int status = fetchVdInfo()) return unread(status);
  if (const int status = loadPropertiesRecord()) return unread(status);
  if (const int status = loadParameters()) return unread(status);
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return unread(-1);
  // The wording of the cache lines and the progress times rest on the
  // controller information, as the cache support does.
  std::uint8_t sscSupported = 0, dff = 0, pointInTime = 0;
  if (const int status = adapter->isSscSupported(&sscSupported)) return unread(status);
  if (const int status = adapter->isDffSupported(&dff)) return unread(status);
  if (const int status = adapter->isPointInTimeProgressSupported(&pointInTime)) return unread(status);
  // The cache associations give only the lines that list them: where they
  // cannot be read those lines are marked unread and the read is named.
  std::uint8_t* associations = nullptr;
  int associationsRead = 0;
  if (const int status = getAssociatedVds(&associations)) {
    if (sscSupported != 0) associationsRead = status;
    associations = nullptr;
  }
  auto nameAssociationsRead = [associationsRead, partly](std::string* text) {
    if (associationsRead == 0) return;
    *text += report::failedWith("Failed to get the cache associations of the virtual drives", associationsRead) + "\n";
    if (*partly == 0) *partly = associationsRead;
  };
  std::uint32_t associatedCount = 0;
  if (associations != nullptr) std::memcpy(&associatedCount, associations + 4, sizeof associatedCount);
  // Copies: later reads may replace the records these point into.
  const QdxVdProperties props = *properties_;
  const QdxVdParameters params = *parameters_;
  const QdxLdInfo info = *info_;
  const std::string name(props.name, strnlen(props.name, sizeof props.name));
  // A level or capacity that cannot be read would show a wrong level: the
  // report is then empty, as for its other failed reads. The sector size
  // comes from the member drives' records: where they cannot be read, the
  // sizes are marked unread, the read is named and the rest is shown.
  std::uint16_t sectorSize = 0;
  std::uint8_t level = 0;
  const int sectorRead = getSectorSize(&sectorSize);
  if (const int read = getRaidLevel(&level)) {
    delete[] associations;
    return unread(read);
  }
  std::string text;
  char line[256];
  auto append = [&text, &line](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    text += line;
  };
  auto sizeOf = [sectorRead, &sectorSize](std::uint64_t blocks) {
    return sectorRead != 0 ? std::string(report::kUnread) : kbText(blocksToKb(blocks, sectorSize));
  };
  auto nameSectorRead = [sectorRead, partly, &text]() {
    if (sectorRead == 0) return;
    text += report::failedWith("Failed to get the sector size of the member drives", sectorRead) + "\n";
    if (*partly == 0) *partly = sectorRead;
  };

  if (params.ssdCacheType == 1 || params.ssdCacheType == 2) {
    text += dff == 1 ? "Jasko Cache Drive Type: JaskoVelmaraz \n"
                     : "Virtual Drive Type: Tervalune \n";
    append("Name:%s\n", name.c_str());
    if (params.ssdCacheType == 2) text += "RAID Level        : Primary- R1-EC, ";
    else append("RAID Level        : Primary-%d, ", level);
    append("Secondary-%d\n", params.secondaryRaidLevel);
    text += "State             :";
    append(" %s\n", stateText(params.state));
    append("Size:%s\n", sizeOf(info.sizeInBlocks).c_str());
    nameSectorRead();
    text += "Target Id of the Associated LDs : ";
    if (associationsRead != 0) {
      text += report::kUnread;
    } else if (associatedCount == 0) {
      text += "None ";
    } else {
      for (std::uint32_t i = 0; i < associatedCount; ++i) append("%d,", associations[11 + i]);
    }
    text += "\n";
    nameAssociationsRead(&text);
    append("Default Cache Policy: %s\n", cachePolicyWords(props.defaultCachePolicy).c_str());
    append("Current Cache Policy: %s\n", cachePolicyWords(props.currentCachePolicy).c_str());
    delete[] associations;
    return text;
  }

  if ((params.typeFlags & 1) != 0) {
    bool flash = false;
    if (const int read = allDrivesAreFlashDevices(&flash)) {
      append("Virtual Drive Type: %s \n", report::kUnread);
      text += report::failedWith("Failed to get the media type of the member drives", read) + "\n";
      if (*partly == 0) *partly = read;
    } else if (flash) {
      text += "Virtual Drive Type: Jasko \n";
    }
  }
  const std::string strip = stripText(params.stripSizeCode);
  if (sectorSize == 0) sectorSize = 512;
  append("Name                :%s\n", name.c_str());
  append("RAID Level          : Primary-%d, ", level);
  append("Secondary-%d, RAID Level Qualifier-%d\n", params.secondaryRaidLevel, params.raidLevelQualifier);
  const bool recovery = (info.peerFlags & 1) != 0;
  std::uint64_t size = 0;
  std::uint64_t parity = 0;
  if (recovery) size = info.sizeInBlocks;
  else if (const int status = getCapacityBreakdown(&size, &parity)) {
    delete[] associations;
    return unread(status);
  }
  // The exponent is read from the same member records, all of them: one
  // that cannot be read leaves the physical size (and whether the drives
  // are emulated) unread, the read named, and the rest shown.
  std::uint16_t exponent = 0;
  const int exponentRead = sectorRead != 0 ? sectorRead : getPhysicalSectorExponent(&exponent);
  append("Size                : %s\n", sizeOf(size).c_str());
  if (exponentRead != 0) append("Physical Sector Size: %s\n", report::kUnread);
  else append("Physical Sector Size: %d\n", exponent < 16 ? sectorSize << exponent : 0);
  if (sectorRead != 0) append("Logical Sector Size : %s\n", report::kUnread);
  else append("Logical Sector Size : %d\n", sectorSize);
  nameSectorRead();
  if (sectorRead == 0 && exponentRead != 0) {
    text += report::failedWith("Failed to get the physical sector size of the member drives", exponentRead) + "\n";
    if (*partly == 0) *partly = exponentRead;
  }
  std::uint8_t emulated = 0;
  if (const int status = adapter->isEmulatedDrivesSupported(&emulated)) {
    delete[] associations;
    return unread(status);
  }
  if (emulated == 1)
    text += exponentRead != 0 ? std::string("VD has Emulated PD  : ") + report::kUnread + "\n"
            : exponent != 0 ? "VD has Emulated PD  : Yes\n"
                            : "VD has Emulated PD  : No\n";
  if (!recovery) {
    switch (level) {
      case 0: text += "Parity Size         : 0\n"; break;
      case 1: append("Mirror Data         : %s\n", sizeOf(parity).c_str()); break;
      case 5:
      case 6: append("Parity Size         : %s\n", sizeOf(parity).c_str()); break;
      default:
        delete[] associations;
        return unread(-1);
    }
  }
  append("State               : %s\n", stateText(params.state));
  append("Strip Size          : %s\n", strip.c_str());
  if (params.spanDepth > 1) append("Number Of Drives per span:%d\n", params.drivesPerSpan);
  else append("Number Of Drives    : %d\n", params.drivesPerSpan);
  append("Span Depth          : %d\n", params.spanDepth);
  std::string date = "N/A", time = "N/A";
  if (getCreationDateTime(&date, &time) != 0) date = time = "N/A";
  append("Creation Date     : %s\n", date.c_str());
  append("Creation Time     : %s\n", time.c_str());
  append("Default Cache Policy: %s\n", cachePolicyWords(props.defaultCachePolicy).c_str());
  append("Current Cache Policy: %s\n", cachePolicyWords(props.currentCachePolicy).c_str());
  append("Default Access Policy: %s\n",
         props.accessPolicy == 3 ? "Blocked" : props.accessPolicy == 2 ? "Read Only" : "Read/Write");
  const char* current = " ";
  switch (params.currentAccess) {
    case 3: current = "Blocked"; break;
    case 2: current = "Read Only"; break;
    case 15: current = "Hidden"; break;
    case 14: current = "Transport Ready"; break;
    case 0: current = "Read/Write"; break;
    default: break;
  }
  append("Current Access Policy: %s\n", current);
  if (params.ssdCacheType == 0 && params.currentAccess == 3 && props.accessPolicy != 3 && params.blockedByCacheVd == 1)
    text += "Reason for difference in Access Policy: Associated Tervalune - SSD Caching virtual drive is offline\n";
  append("Disk Cache Policy   : %s\n",
         props.diskCachePolicy == 0 ? "Disk's Default" : props.diskCachePolicy == 1 ? "Enabled" : "Disabled");
  if (params.preservedCachePresent != 0) text += "Preserved Cache Data: Yes\n";
  const QdxVdProgress& progress = info.progress;
  if (progress.activeOperations & 0x0F) {
    text += "Ongoing Progresses:\n";
    struct Row {
      std::uint32_t bit;
      const char* format;
      const QdxProgressValue* value;
    };
    const Row rows[] = {
        {0x01, "  Check Consistency        : Completed %d%%, Taken %d min.\n", &progress.cc},
        {0x02, "  Background Initialization: Completed %d%%, Taken %d min.\n", &progress.bgi},
        {0x04, "  Foreground Initialization: Completed %d%%, Taken %d min.\n", &progress.init},
        {0x08, "  Reconstruction           : Completed %d%%, Taken %d min.\n", &progress.recon},
    };
    for (const Row& row : rows) {
      if (progress.activeOperations & row.bit)
        append(row.format, row.value->progress * 100 / 65535,
               qdxProgressElapsedSeconds(row.value->progress, row.value->seconds, pointInTime == 1) / 60);
    }
  }
  const char* encryption = "";
  if (params.encryptionType == 0) encryption = "None";
  else if (params.encryptionType == 1) encryption = "FDE";
  else if (params.encryptionType == 2) encryption = "Controller Based";
  append("Encryption Type     : %s\n", encryption);
  // The power-savings lines are there where the controller offers power
  // savings, and their policy words rest on whether it saves with cached
  // writes: where that cannot be read the lines are marked and the read is
  // named.
  std::uint8_t powerSavings = 0, maxWithCache = 0, bbm = 0, pi = 0;
  int capabilityRead = adapter->isPowerSavingsSupported(&powerSavings);
  if (capabilityRead == 0 && powerSavings == 1) capabilityRead = adapter->isPowerSaveMaxWithCacheSupported(&maxWithCache);
  if (capabilityRead != 0) {
    append("Default Power Savings Policy: %s\n", report::kUnread);
    append("Current Power Savings Policy: %s\n", report::kUnread);
  } else if (powerSavings == 1) {
    append("Default Power Savings Policy: %s\n", powerWords(props.defaultPowerSaving, maxWithCache).c_str());
    append("Current Power Savings Policy: %s\n", powerWords(props.currentPowerSaving, maxWithCache).c_str());
    append("Can spin up in 1 minute: %s\n", (params.powerFlags & 1) ? "Yes" : "No");
    append("LD has drives that support T10 power conditions: %s\n", (params.powerFlags & 2) ? "Yes" : "No");
    append("LD's IO profile supports MAX power savings with cached writes: %s\n",
           (params.powerFlags & 4) ? "Yes" : "No");
  }
  // So do the bad-block and protection lines on their capabilities; the
  // first capability read that failed is named once.
  if (const int read = adapter->isLdBbmEnabled(&bbm)) {
    append("Bad Blocks Exist: %s\n", report::kUnread);
    if (capabilityRead == 0) capabilityRead = read;
  } else if (bbm == 1) {
    append("Bad Blocks Exist: %s\n", params.badBlocksExist != 0 ? "Yes" : "No");
  }
  if (const int read = adapter->isPiSupported(&pi)) {
    append("PI type: %s\n", report::kUnread);
    if (capabilityRead == 0) capabilityRead = read;
  } else if (pi == 1) {
    std::string piText;
    if (params.piType == 0) piText = "No PI\n";
    else if (params.piType <= 7) piText = "PI with type " + std::to_string(params.piType) + "\n";
    else if (params.piType == 8) piText = " Proprietary type\n";
    else piText = "PI Unknown \n";
    append("PI type: %s\n", piText.c_str());
  }
  if (capabilityRead != 0) {
    text += report::failedWith("Failed to get the controller information", capabilityRead) + "\n";
    if (*partly == 0) *partly = capabilityRead;
  }
  std::string cached = "No";
  int cacheTypeRead = 0;
  for (std::uint32_t i = 0; i < associatedCount; ++i) {
    if (associations[11 + i] != props.targetId) continue;
    cached = "Yes\n";
    cached += dff == 1 ? "JaskoVelmaraz Type : " : "Tervalune Type : ";
    std::uint8_t readWrite = 0;
    // A cache policy that cannot be read marks the type's words.
    cacheTypeRead = adapter->isSscPolicyWriteBack(&readWrite);
    if (cacheTypeRead != 0) cached += report::kUnread;
    else cached += readWrite != 0 ? "Read and Write" : "Read Only";
    break;
  }
  if (associationsRead != 0) cached = report::kUnread;
  append(dff == 1 ? "Is ZavazIderuDrive Cached: %s\n" : "Is VD Cached: %s\n", cached.c_str());
  if (associationsRead == 0 && cacheTypeRead != 0) {
    text += report::failedWith("Failed to get the controller's cache write policy", cacheTypeRead) + "\n";
    if (*partly == 0) *partly = cacheTypeRead;
  }
  nameAssociationsRead(&text);
  std::uint8_t nodes = 0;
  // The host access lines are there for more than one node: a node count
  // that cannot be read marks them unread and is named.
  if (const int nodesRead = adapter->getMaxControllerNodes(&nodes); nodesRead != 0) {
    append("Host Access Policy: %s\n", report::kUnread);
    append("VD GUID : %s\n", report::kUnread);
    text += report::failedWith("Failed to get the controller's number of nodes", nodesRead) + "\n";
    if (*partly == 0) *partly = nodesRead;
  } else if (nodes > 1) {
    const bool exclusive = (props.hostAccess & 0x04) != 0;
    append("Host Access Policy: %s\n",
           exclusive ? ((info.peerFlags & 0x04) ? "Exclusive to peer Controller" : "Exclusive") : "Shared");
    if (!exclusive) append("Peer Has Access: %s\n", (info.peerFlags & 0x08) ? "No" : "Yes");
    std::uint32_t size = 0;
    int identRead = 0;
    // An identity list that cannot be read marks its line and is the
    // report's status.
    std::uint8_t* list = readIdentList(controller_, &size, &identRead);
    std::string guid;
    if (list == nullptr) {
      append("VD GUID : %s\n", report::kUnread);
      *partly = identRead != 0 ? identRead : -1;
    } else if (guidText(list, size, props.targetId, &guid)) {
      append("VD GUID : %s\n", guid.c_str());
    }
    delete[] list;
  }
  delete[] associations;
  return text;
}

int VdDataQdx::printVdProperties(json::Object& document, std::vector<std::pair<int, std::string>>* failures) {
  using report::number;
  using report::text;
  failures->clear();
  // Each part that could not be read is named once, in the order read.
  auto note = [failures](int failure, const char* part) {
    if (failure == 0) return;
    for (const auto& named : *failures)
      if (named.second == part) return;
    failures->emplace_back(failure, part);
  };
  auto first = [failures]() { return failures->empty() ? 0 : failures->front().first; };
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return -1;
  const std::uint8_t target = targetByte();
  std::uint16_t controllerIndex = controller_->getControllerId() != nullptr ? controller_->getControllerId()->getIndex() : 0;
  char buffer[128];

  json::Object tableRow;
  // A whole row with a value it could not read marked is shown, and its
  // status kept; a row that ended at a failed read ends the report.
  const int rowStatus = printVdTable(tableRow);
  if (rowStatus != 0 && !VirtualDisk::isWholeTableRow(tableRow)) {
    note(rowStatus, "the VD's table row");
    return rowStatus;
  }
  int status = 0;
  json::Array tableRows;
  tableRows.insert(tableRow);
  std::snprintf(buffer, sizeof buffer, "/c%d/v%d", controllerIndex, target);
  document[buffer] = tableRows;
  // The OEM id picks the legend's write-back word and nothing else: when it
  // cannot be read the legend says so, the rest of the report is shown, and
  // the report fails with the read's status (a failure after it keeps that
  // first one).
  std::uint32_t oem = 0;
  const int oemRead = adapter->getOem(&oem);
  document[json::kLegacyMessage] = text(oemRead == 0 ? getVdTableLegend(oem) : getVdTableLegendOemUnread());
  // A whole row marks the value it could not read.
  note(rowStatus, "a value of the VD's table row");
  note(oemRead, "the controller's OEM id");
  // A failure that ends the report is named after those before it; the
  // report fails with the first.
  auto kept = [&](int failure, const char* part) {
    note(failure, part);
    return first();
  };
  // Values read later whose reads fail are shown unread, each part named.
  auto unread = [&](int failure, const char* part) { note(failure, part); };

  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return kept(-1, "the RAID manager");
  ArrayList<PhysicalDevice*> drives(32);
  status = manager->getPdsOfVd(&drives, target);
  if (status != 0) return kept(status, "the drive list");
  json::Array driveRows;
  PhysicalDevice* legendDrive = nullptr;
  // A row its record cannot fill stands where the drive list puts the
  // drive; a drive the list could not place because that list could not be
  // read has its address unread for that read, which is named as well.
  auto unreadRowAtPlace = [&](PhysicalDevice* drive) {
    if (!listedPlaceOf(drive).known) unread(manager->getDriveListReadStatus(), "the drive list");
    driveRows.insert(unreadDriveRowAtPlace(drive));
  };
  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    // A member that is not there is passed over; one whose record cannot be
    // read keeps its row at its place, marked unread (so no drive is missing
    // from its rows unseen), and the rest of the report is shown.
    bool present = false;
    status = memberPresence(drive, &present);
    if (status != 0) {
      unread(status, "a drive's presence");
      unreadRowAtPlace(drive);
      continue;
    }
    if (!present) continue;
    json::Object row;
    status = drive->showDriveTableRow(row);
    if (status != 0) {
      unread(status, "a drive's row");
      if (row.isEmpty()) unreadRowAtPlace(drive);
      else driveRows.insert(unreadDriveTableRow(row));
      continue;
    }
    if (!row.isEmpty()) {
      driveRows.insert(row);
      legendDrive = drive;
    }
  }
  std::snprintf(buffer, sizeof buffer, "PDs for VD %d", target);
  document[buffer] = driveRows;
  if (legendDrive != nullptr) document[json::kLegacyMessage] = text(legendDrive->getDriveTableLegend());

  json::Object rows;
  // A cache type that cannot be read is no cache drive's: the rows that
  // rest on it are read and marked as they fare.
  std::uint8_t value = 0;
  status = getSsdCacheType(&value);
  unread(status, "the cache type");
  const bool cacheVd = status == 0 && (value == 1 || value == 2);
  if (!cacheVd) {
    // A value whose read fails is shown unread, and the report goes on.
    status = getStripSizeCode(&value);
    unread(status, "the strip size");
    rows["Strip Size"] = text(status != 0 ? std::string(report::kUnread) : stripText(value));
  }
  // The drive's information record, read again only when it is not held
  // (the last read of it failed): unread, its values are marked.
  int infoRead = 0;
  auto infoUnread = [&]() {
    if (info_ == nullptr && infoRead == 0) {
      infoRead = fetchVdInfo();
      if (infoRead == 0 && info_ == nullptr) infoRead = -1;
      if (infoRead != 0) unread(infoRead, "the VD's information");
    }
    return info_ == nullptr;
  };
  if (!infoUnread()) rows["Number of Blocks"] = json::TrivialType_T<double>(static_cast<double>(info_->sizeInBlocks));
  else rows["Number of Blocks"] = text(report::kUnread);
  // The row is there where the controller supports emulated drives; where
  // that or the members' sector exponents cannot be read it is marked.
  std::uint8_t emulated = 0;
  status = adapter->isEmulatedDrivesSupported(&emulated);
  unread(status, "the emulated-drive support");
  if (status != 0) {
    rows["VD has Emulated PD"] = text(report::kUnread);
  } else if (emulated != 0) {
    std::uint16_t exponent = 0;
    status = getPhysicalSectorExponent(&exponent);
    unread(status, "the drives' physical sector exponent");
    rows["VD has Emulated PD"] = text(status != 0 ? std::string(report::kUnread) : exponent != 0 ? "Yes" : "No");
  }
  // A RAID 1 drive on a controller with uneven spans shows its span rows
  // as N/A past two members: where the support or the member count cannot
  // be read the rows are marked and the read is named.
  std::uint8_t uneven = 0, level = 0, depth = 0, perSpan = 0;
  status = getSpanDepth(&depth);
  if (status == 0) status = getDrivesPerSpan(&perSpan);
  if (status == 0) status = getRaidLevel(&level);
  unread(status, "the span layout");
  std::uint16_t memberCount = 0;
  int countRead = 0;
  if (status == 0 && level == 1) {
    countRead = adapter->isUnevenSpanSupported(&uneven);
    unread(countRead, "the uneven span support");
  }
  const bool countMatters = uneven == 1 && level == 1;
  if (status == 0 && countRead == 0 && countMatters) {
    countRead = countVdPds(&memberCount);
    unread(countRead, "the VD's member count");
  }
  if (status != 0 || countRead != 0) {
    rows["Span Depth"] = text(report::kUnread);
    rows["Number of Drives Per Span"] = text(report::kUnread);
  } else {
    if (countMatters && memberCount > 2) {
      rows["Span Depth"] = text("N/A");
      rows["Number of Drives Per Span"] = text("N/A");
    } else {
      rows["Span Depth"] = number(depth);
      rows["Number of Drives Per Span"] = number(perSpan);
    }
  }
  std::uint8_t defaultPolicy = 0;
  status = getDefaultCachePolicy(&defaultPolicy);
  unread(status, "the default cache policy");
  rows["Write Cache(initial setting)"] =
      text(status != 0 ? report::kUnread : defaultPolicy & 1 ? "WriteBack" : "WriteThrough");
  status = getDiskCachePolicy(&value);
  unread(status, "the disk cache policy");
  rows["Disk Cache Policy"] = text(status != 0 ? report::kUnread
                                   : value == 0 ? "Disk's Default"
                                   : value == 1 ? "Enabled"
                                                : "Disabled");
  status = isSecured(&value);
  unread(status, "the encryption");
  rows["Encryption"] = text(status != 0 ? report::kUnread
                            : value == 0 ? "None"
                            : value == 1 ? "FDE"
                            : value == 2 ? "Controller Based"
                                         : "");
  std::uint8_t pi = 0;
  status = adapter->isPiSupported(&pi);
  unread(status, "the protection support");
  std::uint8_t piType = 0;
  if (status != 0) rows["Data Protection"] = text(report::kUnread);
  else if (pi == 0) rows["Data Protection"] = text("None");
  else if (withParameters(&piType, &QdxVdParameters::piType) == 0)
    rows["Data Protection"] = text(piType != 0 ? "Enabled" : "Disabled");
  QdxVdProgress progress{};
  const int progressRead = getProgress(&progress);
  unread(progressRead, "the progress");
  const std::uint32_t active = progress.activeOperations;
  const std::uint32_t paused = progress.pausedOperations;
  auto percent = [](std::uint16_t word) { return static_cast<int>(std::uint32_t{word} * 100 / 65535); };
  std::string operations = "None";
  if (active & 0x01) {
    std::snprintf(buffer, sizeof buffer, "Consistency Check (%d%%)", percent(progress.cc.progress));
    operations = paused & 0x01 ? "Consistency Check (paused)" : buffer;
  } else if (active & 0x04) {
    std::snprintf(buffer, sizeof buffer, "Initialization (%d%%)", percent(progress.init.progress));
    operations = buffer;
  } else if (active & 0x02) {
    std::snprintf(buffer, sizeof buffer, "Background Initialization (%d%%)", percent(progress.bgi.progress));
    operations = paused & 0x02 ? "Background Initialization (paused)" : buffer;
  } else if (active & 0x08) {
    std::snprintf(buffer, sizeof buffer, "Reconstruction (%d%%)", percent(progress.recon.progress));
    operations = paused & 0x08 ? "Reconstruction (paused)" : buffer;
  } else if (active & 0x10) {
    std::snprintf(buffer, sizeof buffer, "Erase (%d%%)", percent(progress.cc.progress));
    operations = paused & 0x10 ? "Erase (paused)" : buffer;
  }
  rows["Active Operations"] = text(progressRead != 0 ? std::string(report::kUnread) : operations);
  std::uint8_t access = 0;
  bool recovery = false;
  // Whether a drive is hidden from the host rests on its information
  // record: unread, so is the answer.
  if (!cacheVd && infoUnread()) rows["Exposed to OS"] = text(report::kUnread);
  else if (cacheVd || (readRecoveryFlag(&recovery) == 0 && recovery)) rows["Exposed to OS"] = text("No");
  else if (getAccessPolicy(&access) == 0) rows["Exposed to OS"] = text(access == 15 || access == 14 ? "No" : "Yes");
  std::uint8_t* associated = nullptr;
  const int associatedStatus = getAssociatedVds(&associated);
  std::uint32_t associatedCount = 0;
  if (associatedStatus == 0) std::memcpy(&associatedCount, associated + 4, sizeof associatedCount);
  // The associations answer who is cached: one that cannot be read is no
  // "None".
  if (cacheVd && associatedStatus != 0) {
    unread(associatedStatus, "the associated VDs");
    rows["Target ID of associated VDs"] = text(report::kUnread);
  } else if (cacheVd) {
    std::string ids;
    for (std::uint32_t i = 0; i < associatedCount; ++i) {
      if (!ids.empty()) ids += ",";
      ids += std::to_string(associated[11 + i]);
    }
    rows["Target ID of associated VDs"] = text(ids.empty() ? "None" : ids);
  }
  std::string date, time;
  // A date the record does not hold is N/A; a record that cannot be read
  // leaves it unread.
  if (const int dateRead = getCreationDateTime(&date, &time); dateRead != 0) {
    const bool recordUnread = info_ == nullptr;
    if (recordUnread) unread(dateRead, "the VD's information");
    date = time = recordUnread ? report::kUnread : "N/A";
  }
  rows["Creation Date"] = text(date);
  rows["Creation Time"] = text(time);
  std::uint8_t nodes = 0;
  std::uint8_t hostAccess = 0;
  const bool hostAccessRead = withProperties(&hostAccess, &QdxVdProperties::hostAccess) == 0;
  // The host access rows are there for more than one node: a node count
  // that cannot be read marks them unread.
  if (const int nodesRead = adapter->getMaxControllerNodes(&nodes); nodesRead != 0) {
    unread(nodesRead, "the controller's number of nodes");
    rows["Host Access Policy"] = text(report::kUnread);
    rows["VD GUID"] = text(report::kUnread);
  } else if (nodes > 1 && hostAccessRead) {
    const std::uint8_t peer = info_ != nullptr ? info_->peerFlags : 0;
    rows["Host Access Policy"] =
        text(hostAccess & 0x04 ? (peer & 0x04 ? "Exclusive to peer Controller" : "Exclusive") : "Shared");
    if ((hostAccess & 0x04) == 0) rows["Peer Has Access"] = text(peer & 0x08 ? "NO" : "YES");
    std::uint32_t size = 0;
    int identRead = 0;
    std::uint8_t* list = readIdentList(controller_, &size, &identRead);
    std::string guid;
    if (list == nullptr) {
      unread(identRead, "the VD identity list");
      rows["VD GUID"] = text(report::kUnread);
    } else if (guidText(list, size, target, &guid)) {
      rows["VD GUID"] = text(guid);
    }
    delete[] list;
  }
  // Byte 66 bit 2 of the manufacturing defaults the adapter holds; whether
  // they can be read decides the emulation and cache-bypass rows.
  std::uint8_t bit66Clear = 0;
  const int mfcRead = adapter->getMfcDefaultsBit66_2Clear(&bit66Clear);
  const bool mfcHeld = mfcRead == 0;
  if (mfcHeld) {
    std::uint8_t force512e = 0, forced = 0, disabled = 0;
    int emulationRead = adapter->isForceTo512eSupported(&force512e);
    if (emulationRead == 0) emulationRead = isForceEmulation(&forced);
    if (emulationRead == 0) emulationRead = isEmulationDisabled(&disabled);
    const bool read = emulationRead == 0 && hostAccessRead;
    if (read && force512e != 0 && forced != 0) {
      if (emulated != 0 && (hostAccess & 0x20) != 0) rows["Emulation type"] = text("512E-force");
    } else if (read) {
      rows["Emulation type"] = text(emulated == 1 && bit66Clear == 0 && disabled == 1 ? "None" : "default");
    } else if (emulationRead != 0) {
      unread(emulationRead, "the emulation settings");
      rows["Emulation type"] = text(report::kUnread);
    }
  } else {
    unread(mfcRead, "the manufacturing defaults");
    rows["Emulation type"] = text(report::kUnread);
  }
  std::uint8_t bypassSupported = 0, cacheType = 0;
  int bypassRead = adapter->isVdCacheBypassSupported(&bypassSupported);
  if (bypassRead == 0) bypassRead = getSsdCacheType(&cacheType);
  const bool bypassKnown = bypassRead == 0;
  std::uint16_t sscSize = 0;
  status = adapter->getCurrentSscSize(&sscSize);
  if (status != 0) {
    delete[] associated;
    return kept(status, "the cache size");
  }
  // The bypass rows rest on their own reads; manufacturing defaults that
  // could not be read have already failed the report.
  bool bypassRows = bypassKnown && bypassSupported != 0 && cacheType == 0;
  if (!bypassKnown) {
    unread(bypassRead, "the cache bypass settings");
    rows["Cachebypass size"] = text(report::kUnread);
    rows["Cachebypass Mode"] = text(report::kUnread);
  }
  if (bypassRows && sscSize != 0 && associatedStatus == 0) {
    for (std::uint32_t i = 0; i < associatedCount; ++i) {
      if (associated[11 + i] == target) bypassRows = false;
    }
  } else if (bypassRows && sscSize != 0) {
    // Whether the rows apply rests on the associations too.
    unread(associatedStatus, "the associated VDs");
    rows["Cachebypass size"] = text(report::kUnread);
    rows["Cachebypass Mode"] = text(report::kUnread);
    bypassRows = false;
  }
  delete[] associated;
  if (bypassRows) {
    std::uint8_t bypass = properties_ != nullptr ? properties_->cacheBypass : 0;
    const std::uint8_t mode = bypass & 0xE0;
    if (mode != 0xE0) {
      switch (bypass & 0x1C) {
        case 0x00: rows["Cachebypass size"] = text("Cachebypass-64k"); break;
        case 0x04: rows["Cachebypass size"] = text("Cachebypass-128k"); break;
        case 0x08: rows["Cachebypass size"] = text("Cachebypass-256k"); break;
        default: break;
      }
    }
    switch (mode) {
      case 0x00: rows["Cachebypass Mode"] = text("Cachebypass Intelligent"); break;
      case 0x20: rows["Cachebypass Mode"] = text("Cachebypass Standard"); break;
      case 0x40: rows["Cachebypass Mode"] = text("Cachebypass Enable Custum Mode 1"); break;
      case 0x60: rows["Cachebypass Mode"] = text("Cachebypass Enable Custum Mode 2"); break;
      case 0x80: rows["Cachebypass Mode"] = text("Cachebypass Enable Custum Mode 3"); break;
      case 0xE0: rows["Cachebypass Mode"] = text("Cachebypass Disable"); break;
      default: break;
    }
  }
  std::uint8_t notReady = 0;
  if (withParameters(&notReady, &QdxVdParameters::notReadyForOs) == 0)
    rows["Is LD Ready for OS Requests"] = text(notReady != 0 ? "No" : "Yes");
  if (infoUnread()) {
    rows["SCSI NAA Id"] = text(report::kUnread);
  } else {
    std::string naa;
    char hex[4];
    for (int i = 8; i < 24; ++i) {
      std::snprintf(hex, sizeof hex, "%02x", info_->vpd83[i]);
      naa += hex;
    }
    rows["SCSI NAA Id"] = text(naa);
  }
  std::snprintf(buffer, sizeof buffer, "VD%d Properties", target);
  document[buffer] = rows;
  return first();
}

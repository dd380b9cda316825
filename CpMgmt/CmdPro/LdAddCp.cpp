#include "CpMgmt/CmdPro/LdAddCp.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "model/element/Span.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxStatus.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kMsgConfigureFailed = 0x35073;
constexpr std::uint32_t kMsgConfigured = 0x35074;
constexpr std::uint32_t kMsgSpanned = 0x35077;
constexpr std::uint32_t kMsgCreated = 0x3507A;
constexpr std::uint32_t kMsgValidateBase = 0x35050;
constexpr std::uint32_t kMsgSecuredDrive = 0x35089;
constexpr std::uint32_t kMsgSpareOutcome = 0x33405;

constexpr std::size_t kCtrlInfoSize = 2384;
constexpr std::size_t kSscCapacity = 1938;

constexpr std::uint8_t kMediaSsd = 1;
constexpr std::uint8_t kMediaDff = 2;
constexpr std::uint8_t kPowerSavingAbsent = 25;

constexpr std::uint32_t kAssociationHeader = 11;

bool isShielded(std::uint16_t state) { return RaidManager::isShieldedState(state); }

bool inList(ArrayList<unsigned char>* list, std::uint8_t value) {
  for (std::uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
    if (list->get(i) == value) return true;
  }
  return false;
}

void freeLists(LdAddCp::DriveLists* lists) {
  if (lists == nullptr) return;
  for (std::uint16_t i = 0; i < lists->getCount(); ++i) delete lists->get(i);
  delete lists;
}

void freeSegments(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

// The result of a validation code of the new arrays.
[[nodiscard]] int validationResult(int code) {
  switch (code) {
    case 1:
    case 5:
      return 11;
    case 2:
      return 38;
    case 10:
      return 9;
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
      return 3;
    default:
      return -1;
  }
}

// The security option as the plan takes it: "Secure" is the controller's
// own full-disk encryption.
std::uint8_t securityForPlan(std::uint8_t option) { return option == 3 ? 1 : option; }


}  // namespace

std::uint8_t* newSscAssociationRecord(const ArrayList<unsigned char>& ids) {
  const std::uint32_t count = ids.getCount();
  const std::uint32_t size = count == 0 ? 16 : 16 * count;
  auto* record = new (std::nothrow) std::uint8_t[size]();
  if (record == nullptr) return nullptr;
  std::memcpy(record, &size, 4);
  std::memcpy(record + 4, &count, 4);
  for (std::uint32_t i = 0; i < count; ++i) record[kAssociationHeader + i] = ids.get(static_cast<std::uint16_t>(i));
  return record;
}

void readSscAssociationIds(const std::uint8_t* record, ArrayList<unsigned char>* ids) {
  if (record == nullptr) return;
  std::uint32_t count = 0;
  std::memcpy(&count, record + 4, 4);
  // The record is read as 16 bytes per entry it counts (16 when empty),
  // so its ids lie inside it.
  for (std::uint32_t i = 0; i < count; ++i) ids->add(record[kAssociationHeader + i]);
}

LdAddCp::~LdAddCp() {
  freeDriveLists();
  delete freeSpacePlan;
  delete freshDrivesPlan;
  delete createdId;
}

void LdAddCp::freeDriveLists() {
  freeLists(driveLists);
  driveLists = nullptr;
}

int LdAddCp::getWritePolicy(const CfgAddParsedObject* record, std::uint8_t* out) {
  if (record == nullptr) return -1;
  *out = record->writePolicy;
  return 0;
}

int LdAddCp::getReadPolicy(const CfgAddParsedObject* record, std::uint8_t* out) {
  if (record == nullptr) return -1;
  *out = record->readPolicy;
  return 0;
}

int LdAddCp::getIoPolicy(const CfgAddParsedObject* record, std::uint8_t* out) {
  if (record == nullptr) return -1;
  *out = record->ioPolicy;
  return 0;
}

int LdAddCp::getBadBbuWriteCache(const CfgAddParsedObject* record, std::uint8_t* out) {
  if (record == nullptr) return -1;
  *out = record->cachedBadBbu;
  return 0;
}

int LdAddCp::getStripSizeExponent(const CfgAddParsedObject* record, std::uint8_t* out) {
  *out = 255;
  if (record == nullptr) return -1;
  if (record->stripSize == 0 || record->stripSize == 0xFFFF) return 0;
  const std::uint32_t blocks = std::uint32_t{record->stripSize} * 2;
  if ((blocks & (blocks - 1)) != 0) return 3;
  std::uint8_t exponent = 0;
  while ((1u << exponent) != blocks) ++exponent;
  *out = exponent;
  return 0;
}

std::uint8_t LdAddCp::levelCode(std::uint8_t typedLevel) {
  switch (typedLevel) {
    case 0:
    case 1:
    case 5:
    case 6:
      return typedLevel;
    case 10:
      return UnConfiguredVd::kRaid10;
    case 50:
      return UnConfiguredVd::kRaid50;
    case 60:
      return UnConfiguredVd::kRaid60;
    default:
      return UnConfiguredVd::kNoLevel;
  }
}

int LdAddCp::resolvePowerSaving(std::uint8_t typedLevel, std::uint8_t* out) {
  Adapter* adapter = nullptr;
  if (raidManager == nullptr || raidManager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // Byte 55 of the manufacturing defaults, byte 1509 of the controller
  // information, both from the records the adapter keeps.
  std::uint8_t policyByte = 0;
  if (const int read = adapter->getPowerSavingOption(&policyByte); read != 0) return defaultsUnread(read);
  // The level the drive gets follows from both answers: one that cannot be
  // read makes none.
  std::uint8_t perDrive = 0;
  std::uint8_t maximumKeepsCache = 0;
  int status = adapter->isPowerSavingsSupported(&perDrive);
  if (status == 0) status = adapter->isPowerSaveMaxWithCacheSupported(&maximumKeepsCache);
  if (status != 0) {
    printText("\nFailed to read controller information from adapter\n");
    return status;
  }
  std::uint8_t level = typedLevel;
  if (perDrive == 0 && (level <= 6 || level == 254)) {
    printText("Adapter does not support Power savings on logical drives.\n");
    return -1;
  }
  if (policyByte != 0xFF && (policyByte & 0x08) != 0 && level != kPowerSavingAbsent) {
    printText("Power savings level cannot be selected on per logical drive basis.\n");
    return -1;
  }
  // 0xFF in the defaults is no setting at all, for this bit as for bit 3
  // (and as -LDSetPowerPolicy reads it).
  if (policyByte != 0xFF && (policyByte & 0x10) != 0 && (level == 2 || level == 6)) {
    printText("Maximum power saving on logical drives is not allowed\n");
    return -1;
  }
  if (maximumKeepsCache == 0 && level == 6) {
    printText("Invalid power savings level input.\n");
    return -1;
  }
  if (maximumKeepsCache == 0 && level == 2) level = 6;
  if (level == kPowerSavingAbsent) level = perDrive != 0 ? 0 : 254;
  *out = level;
  return 0;
}

int LdAddCp::applySsdWriteCacheRule(UnConfiguredVd* plan, bool exemptNine) {
  Adapter* adapter = nullptr;
  if (raidManager == nullptr || raidManager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t blocked = 0;
  const int status = adapter->isSsdWriteCacheChangeBlocked(&blocked);
  if (status != 0) {
    printText("Fail To Get Adapter blockSSDWriteCacheChange bit.");
    printMessage(kMsgNewline);
    return status;
  }
  const bool exempt = oemId == 7 || (exemptNine && oemId == 9);
  // The plan's setters only keep the value given.
  if (!exempt && blocked != 0 && anyDriveSsd != 0) (void)plan->setDiskCachePolicy(0);
  return 0;
}

int LdAddCp::buildDriveLists(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgSpanAddParsedObject *");
    return -1;
  }
  freeDriveLists();
  allDrivesSsd = 0;
  anyDriveSsd = 0;
  ArrayList<ArrayList<PdIdListObject*>*>* spans = record->getSpanDriveLists();
  if (spans == nullptr || raidManager == nullptr) return -1;
  driveLists = new (std::nothrow) DriveLists(spans->getCount());
  if (driveLists == nullptr) return -1;
  for (std::uint16_t j = 0; j < spans->getCount(); ++j) {
    ArrayList<PdIdListObject*>* typed = spans->get(j);
    const std::uint16_t count = typed != nullptr ? typed->getCount() : 0;
    if (j > 0 && count != driveLists->get(static_cast<std::uint16_t>(j - 1))->getCount()) return 9;
    auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(count);
    if (list == nullptr) return -1;
    driveLists->add(list);
    bool allSsd = count > 0;
    for (std::uint16_t d = 0; d < count; ++d) {
      const PdIdListObject* entry = typed->get(d);
      std::uint16_t enclosure = entry->getEnclosureId();
      PhysicalDevice* drive = nullptr;
      const int resolved = findDrive(*this, controller, raidManager, &enclosure, entry->getSlot(), &drive);
      if (resolved != 0) return resolved;
      if (drive == nullptr) {
        printMessage(0x35071, formatEnclosureId(enclosure), entry->getSlot());
        return 12;
      }
      // A drive whose media or state cannot be read is no drive that
      // passed the DFF and shielded-state checks.
      std::uint8_t media = 0;
      std::uint16_t state = 0;
      int status = drive->getMediaType(&media);
      if (status == 0) status = drive->getFirmwareState(&state);
      if (status != 0) {
        printDriveUnread(controllerIndexOf(controller), enclosure, entry->getSlot(), status);
        return status;
      }
      if (media == kMediaDff) {
        printText("Cannot create configuration with DFF \n");
        return -1;
      }
      if (isShielded(state)) {
        printText("Cannot create configuration with disks in Shielded state. \n");
        return -1;
      }
      if (media == kMediaSsd) {
        anyDriveSsd = 1;
      } else {
        allSsd = false;
      }
      list->add(drive);
    }
    allDrivesSsd = allSsd ? 1 : 0;
  }
  return 0;
}

int LdAddCp::spinUpDrives(CpController* controller, ParsedObject* /*command*/, DriveLists* lists) {
  if (raidManager == nullptr) {
    printMessage(kMsgNoRaidManager, controllerIndexOf(controller));
    return -1;
  }
  return spinUpDriveLists(raidManager, lists);
}

int LdAddCp::associateWithSsdCache(CpController* controller, std::uint8_t targetId, ParsedObject* command,
                                   RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (command == nullptr || manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  const int index = controllerIndexOf(controller);
  std::uint8_t supported = 0;
  if (const int read = adapter->isSscSupported(&supported); read != 0) {
    printReadFailure(index, "Failed to get whether the controller supports Tervalune", read);
    return read;
  }
  if (supported == 0) {
    printText("Tervalune is not supported \n");
    return -1;
  }
  std::uint8_t association = 0;
  if (const int read = adapter->isSscAssociationSupported(&association); read != 0) {
    printReadFailure(index, "Failed to get whether the controller supports VD association", read);
    return read;
  }
  if (association != 1) {
    printText("Vd association is not supported \n");
    return -1;
  }
  // Lists and records that cannot be read are no answer that there is no
  // SSD cache.
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  VirtualDisk* cache = nullptr;
  VirtualDisk* unreadVd = nullptr;
  if (const int read = VirtualDisk::findSsdCacheVd(vds, &cache, &unreadVd)) {
    printVdUnread(controllerIndexOf(controller), unreadVd, read);
    return read;
  }
  std::uint8_t info[kCtrlInfoSize] = {};
  std::uint16_t capacity = 0;
  if (cache != nullptr) {
    if (const int status = adapter->readCtrlInfo(info); status != 0) {
      printMessageWithStatus(status, kMsgOperationFailed, controllerIndexOf(controller), "Controller information");
      return status;
    }
    std::memcpy(&capacity, info + kSscCapacity, 2);
  }
  if (cache == nullptr || capacity == 0) {
    printText("Failed to associate the VD as there is no Tervalune\n");
    return -1;
  }
  std::uint8_t* record = nullptr;
  if (const int status = adapter->getSscAssociation(&record, static_cast<std::uint8_t>(vdTargetIdOf(cache)))) {
    printMessageWithStatus(status, kMsgOperationFailed, controllerIndexOf(controller), "Get Tervalune association");
    return status;
  }
  ArrayList<unsigned char> ids(4);
  readSscAssociationIds(record, &ids);
  delete[] record;
  if (const int there = requireVd(manager, targetId, 1, controllerIndexOf(controller)); there != 0) return there;
  if (!inList(&ids, targetId)) ids.add(targetId);
  std::uint8_t* updated = newSscAssociationRecord(ids);
  if (updated == nullptr) return -1;
  const int status = adapter->setSscAssociation(updated);
  delete[] updated;
  printText(status != 0 ? "Association failed ! \n" : "Successfully assigned VD to Cache  \n");
  return status;
}

int LdAddCp::checkHotSparesExist(CpController* controller, ArrayList<PdIdListObject*>* spares) {
  for (std::uint16_t i = 0; spares != nullptr && i < spares->getCount(); ++i) {
    const PdIdListObject* entry = spares->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, raidManager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) return resolved;
    const int index = controllerIndexOf(controller);
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), entry->getSlot());
      printMessage(kMsgConfigureFailed, index);
      return 12;
    }
    // A spare that is one of the new drive group's own drives would be made
    // after the virtual drive and fail, leaving the drive behind; so would
    // one whose id cannot be read to tell.
    if (driveLists == nullptr) continue;
    std::uint16_t spareId = 0;
    if (const int status = drive->getDeviceId(&spareId); status != 0) {
      printDriveUnread(index, enclosure, entry->getSlot(), status);
      printMessage(kMsgConfigureFailed, index);
      return status;
    }
    for (std::uint16_t l = 0; l < driveLists->getCount(); ++l) {
      for (std::uint16_t d = 0; d < driveLists->get(l)->getCount(); ++d) {
        std::uint16_t id = 0;
        if (const int status = driveLists->get(l)->get(d)->getDeviceId(&id); status != 0) {
          const int kept = printDriveUnread(index, driveLists->get(l)->get(d), status);
          printMessage(kMsgConfigureFailed, index);
          return kept;
        }
        if (id != spareId) continue;
        printText("Adapter " + std::to_string(index) + ": Device at Enclosure - " + formatEnclosureId(enclosure) +
                  ", Slot - " + std::to_string(entry->getSlot()) + " is a drive of the new VD, not a hot spare.\n");
        printMessage(kMsgConfigureFailed, index);
        return -1;
      }
    }
  }
  return 0;
}

int LdAddCp::checkHotSparesFit(CpController* controller, CfgAddParsedObject* record, DiskGroup* group) {
  ArrayList<PdIdListObject*>* spares = record->getHotSpares();
  if (spares == nullptr || spares->getCount() == 0 || driveLists == nullptr) return 0;
  // A strip size the creation refuses is refused there, before any spare.
  std::uint8_t exponent = 255;
  if (getStripSizeExponent(record, &exponent) != 0) return 0;
  const int index = controllerIndexOf(controller);
  std::uint64_t spareSize = 0;
  int status = raidManager->getNewVdSpareSize(driveLists, group, exponent, &spareSize);
  if (status != 0) {
    printReadFailure(index, "Failed to get the size the hot spares of the new VD need", status);
    return status;
  }
  for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
    const PdIdListObject* entry = spares->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    status = findDrive(*this, controller, raidManager, &enclosure, entry->getSlot(), &drive);
    if (status != 0) return status;
    // One that is not there was refused with the other spares.
    if (drive == nullptr) continue;
    RaidManager::SpareFit fit = RaidManager::SpareFit::kFits;
    status = RaidManager::checkSpareForNewVd(drive, driveLists, spareSize, &fit);
    if (status != 0) {
      printDriveUnread(index, enclosure, entry->getSlot(), status);
      printMessage(kMsgSpareOutcome, index, "Set", formatEnclosureId(enclosure), entry->getSlot(), "Failed");
      return status;
    }
    // The messages and statuses the spare would meet after the creation.
    switch (fit) {
      case RaidManager::SpareFit::kFits:
        continue;
      case RaidManager::SpareFit::kShielded:
        printText("Cannot set a disk in Shielded state as hotspare.\n");
        return -1;
      case RaidManager::SpareFit::kOtherBlockSize:
        printText("Block size mismatch: Cannot set a disk with different block size as hotspare.\n");
        return -1;
      case RaidManager::SpareFit::kNotUsable:
      case RaidManager::SpareFit::kTooSmall:
        printMessage(kMsgSpareOutcome, index, "Set", formatEnclosureId(enclosure), entry->getSlot(), "Failed");
        return fit == RaidManager::SpareFit::kNotUsable ? kQdxStatPdWrongAttributes : kQdxStatCapacityTooSmall;
    }
  }
  return 0;
}

int LdAddCp::addDedicatedHotSpares(CpController* controller, ArrayList<PdIdListObject*>* spares, VdIdQdx* vd) {
  if (spares == nullptr || spares->getCount() == 0) return 0;
  if (raidManager == nullptr) return -1;
  const int index = controllerIndexOf(controller);
  if (const int status = raidManager->refresh(); status != 0) {
    printReadFailure(index, "Failed to get the configuration", status);
    printMessage(kMsgRefreshFailed, index);
    return status;
  }
  ArrayList<Array*> arrays(4);
  // The block size every spare must have; one that cannot be read would
  // refuse each of them for a mismatch.
  std::uint16_t reference = 0;
  if (vd != nullptr) {
    int status = vdArrays(raidManager, vd->getTargetId(), &arrays);
    ArrayList<PhysicalDevice*> members(32);
    if (status == 0) status = raidManager->getPdsOfVd(&members, static_cast<std::uint8_t>(vd->getTargetId()));
    if (status == 0 && members.getCount() > 0) status = members.get(0)->getLogicalSectorSize(&reference);
    if (status != 0) {
      printReadFailure(index, "Failed to get the drives of Virtual Drive " + std::to_string(vd->getTargetId()), status);
      return status;
    }
  }
  for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
    const PdIdListObject* entry = spares->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, raidManager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) return resolved;
    if (drive == nullptr) {
      printMessage(kMsgNewline);
      printMessage(kMsgNewline);
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), entry->getSlot());
      printMessage(kMsgSpareOutcome, index, "Set", formatEnclosureId(enclosure), entry->getSlot(), "Failed");
      return 12;
    }
    // A spare whose state or block size cannot be read passes neither check.
    std::uint16_t state = 0;
    std::uint16_t sectorSize = 0;
    int status = drive->getFirmwareState(&state);
    if (status == 0) status = drive->getLogicalSectorSize(&sectorSize);
    if (status != 0) {
      printDriveUnread(index, enclosure, entry->getSlot(), status);
      printMessage(kMsgSpareOutcome, index, "Set", formatEnclosureId(enclosure), entry->getSlot(), "Failed");
      return status;
    }
    if (isShielded(state)) {
      printText("Cannot set a disk in Shielded state as hotspare.\n");
      return -1;
    }
    if (sectorSize != reference) {
      printText("Block size mismatch: Cannot set a disk with different block size as hotspare.\n");
      return -1;
    }
    status = drive->makeHotSpare(&arrays, 1, 0);
    printMessage(kMsgSpareOutcome, index, "Set", formatEnclosureId(enclosure), entry->getSlot(),
                 status != 0 ? "Failed" : "Success");
    if (status != 0) return status;
  }
  return 0;
}

int LdAddCp::addOnFreshDrives(CpController* controller, ParsedObject* command, VdIdQdx** out) {
  *out = nullptr;
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  Adapter* adapter = nullptr;
  if (record == nullptr || raidManager == nullptr || raidManager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return -1;
  const int index = record->getControllerIndex();
  ArrayList<unsigned char>* levels = nullptr;
  int status = adapter->getSupportedRaidLevels(&levels);
  if (status != 0) return status;
  std::uint8_t piSupported = 0;
  status = adapter->isPiSupported(&piSupported);
  if (status != 0) {
    delete levels;
    return status;
  }
  std::uint8_t nodes = 0;
  status = adapter->getMaxControllerNodes(&nodes);
  if (status != 0) {
    delete levels;
    return status;
  }
  if (record->exclusiveAccess != 0 && nodes < 2) {
    delete levels;
    printText("Adapter Doesn't support Cluster\n");
    return -1;
  }
  const bool pi = record->getEnablePi() != 0;
  if (pi && piSupported == 0) {
    delete levels;
    printText("Adapter Doesn't support PI\n");
    return -1;
  }
  const std::uint8_t code = levelCode(record->raidLevel);
  const bool known = inList(levels, code);
  delete levels;
  levels = nullptr;
  if (!known) return 30;
  if (driveLists == nullptr || driveLists->getCount() == 0) return -1;
  const std::uint16_t perArray = driveLists->get(0)->getCount();

  delete freshDrivesPlan;
  int planned = 0;
  freshDrivesPlan = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  if (freshDrivesPlan == nullptr) return defaultsUnread(planned);
  UnCfgdVdOnFreshPd* plan = freshDrivesPlan;
  DriveLists* planArrays = nullptr;
  auto drop = [&](int result) {
    *plan->getArrays() = nullptr;
    freeLists(planArrays);
    delete freshDrivesPlan;
    freshDrivesPlan = nullptr;
    return result;
  };
  // The drives the plan may use: with none there the usability check below
  // refuses every drive; a gathering that failed is no such refusal.
  if (const int gathered = gatherCandidateDrives(plan, index, driveLists); gathered != 0) return drop(gathered);
  status = plan->getSupportedRaidLevels(&levels, 0);
  if (status != 0) return drop(status);
  const bool planKnows = inList(levels, code);
  delete levels;
  if (!planKnows) return drop(30);
  // The plan's setters only keep the values given (the level also the
  // write policy some OEMs force); they do not fail.
  (void)plan->setRaidLevel(code);
  std::uint8_t minimum = 0;
  std::uint8_t maximum = 0;
  status = adapter->getMinPdsForRaidLevel(&minimum, code);
  if (status == 0) status = adapter->getMaxPdsForRaidLevel(&maximum, code);
  if (status != 0) return drop(status);
  if (perArray < minimum || perArray > maximum) return drop(3);
  (void)plan->setDrivesPerArray(static_cast<std::uint8_t>(perArray));
  const std::uint8_t security = securityForPlan(record->encryptionType);

  planArrays = new (std::nothrow) DriveLists(driveLists->getCount());
  if (planArrays == nullptr) return drop(-1);
  *plan->getArrays() = planArrays;
  for (std::uint16_t l = 0; l < driveLists->getCount(); ++l) {
    ArrayList<PhysicalDevice*>* source = driveLists->get(l);
    auto* array = new (std::nothrow) ArrayList<PhysicalDevice*>(source->getCount());
    if (array == nullptr) return drop(-1);
    planArrays->add(array);
    // A drive whose block size, security or protection information cannot
    // be read passes none of the checks made on it: it is named with the
    // read's status, which is the command's result.
    std::uint16_t reference = 0;
    if (source->getCount() > 0) status = source->get(0)->getLogicalSectorSize(&reference);
    if (status != 0) {
      return drop(printDriveUnread(index, source->get(0), status));
    }
    for (std::uint16_t d = 0; d < source->getCount(); ++d) {
      PhysicalDevice* drive = source->get(d);
      std::uint8_t secured = 0;
      std::uint16_t sectorSize = 0;
      status = drive->isSecured(&secured);
      if (status == 0) status = drive->getLogicalSectorSize(&sectorSize);
      if (status != 0) {
        return drop(printDriveUnread(index, drive, status));
      }
      if (sectorSize != reference) {
        printText("Cannot create configuration with disks of different block size.");
        return drop(-1);
      }
      // Every drive the user named is used or the command is refused.
      if (pi) {
        if (const int checked = checkPiCapable(index, drive); checked != 0) return drop(checked);
      }
      bool joins = false;
      if (const int checked = checkDriveJoins(plan, drive, index, &joins); checked != 0) return drop(checked);
      if (!joins) {
        printMessage(kMsgValidateBase + 2);
        return drop(38);
      }
      if (secured == 1 && security != 1 && record->force == 0) {
        printMessage(kMsgSecuredDrive);
        return drop(-1);
      }
      array->add(drive);
    }
  }
  status = spinUpDrives(controller, command, driveLists);
  if (status != 0) return drop(status);
  std::uint8_t exponent = 255;
  status = getStripSizeExponent(record, &exponent);
  if (status != 0) return drop(status);
  // The plan's setters only keep the values given.
  if (exponent != 255) (void)plan->setStripSize(exponent);
  if (record->writePolicy != 255) (void)plan->setWritePolicy(record->writePolicy);
  if (record->readPolicy != 255) (void)plan->setReadPolicy(record->readPolicy);
  if (record->ioPolicy != 255) (void)plan->setIoPolicy(record->ioPolicy);
  if (record->cachedBadBbu != 255) (void)plan->setBadBbuWriteCache(record->cachedBadBbu);
  (void)plan->setExclusiveAccess(record->exclusiveAccess);
  status = applySsdWriteCacheRule(plan, true);
  if (status != 0) return drop(status);
  if (security != 255) (void)plan->setSecured(security);

  // A largest size that cannot be read would be taken as the size.
  std::uint64_t largest = 0;
  status = plan->getMaxSize(&largest);
  if (status != 0) return drop(status);
  std::uint64_t size = largest;
  ArrayList<unsigned long long*>* sizes = record->getSizes();
  if (sizes != nullptr && sizes->getCount() > 0 && sizes->get(0) != nullptr) {
    size = *sizes->get(0);
    ArrayList<PhysicalDevice*>* last = planArrays->get(static_cast<std::uint16_t>(planArrays->getCount() - 1));
    std::uint16_t sectorSize = 0;
    if (last->getCount() > 0) status = last->get(0)->getLogicalSectorSize(&sectorSize);
    if (status != 0) return drop(status);
    if (size != 0 && sectorSize / 512 > 1) size /= sectorSize / 512;
    if (size > largest) return drop(13);
  }
  (void)plan->setSize(size);
  status = LdAddCp::applyResolvedSize(plan);
  if (status != 0) return drop(status);
  std::uint8_t power = 0;
  status = resolvePowerSaving(record->getPowerSavePolicy(), &power);
  if (status != 0) return drop(status);
  (void)plan->setPowerSavePolicy(power);
  (void)plan->setProtectionInfo(pi ? 8 : 0);

  status = raidManager->addVdOnFreshPds(plan);
  printPlanUnread(index, plan);
  *plan->getArrays() = nullptr;
  freeLists(planArrays);
  planArrays = nullptr;
  VdIdQdx* id = plan->getVdId();
  if (id == nullptr) return status != 0 ? status : 3;
  delete createdId;
  createdId = new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence());
  *out = createdId;
  if (status == 0) printMessage(kMsgCreated, index, id->getTargetId());
  if (record->cache != 0 && (status == 0 || status == -2)) {
    associationFailure = associateWithSsdCache(controller, static_cast<std::uint8_t>(id->getTargetId()), command, raidManager);
    if (associationFailure != 0) return -3;
  }
  return status;
}

int LdAddCp::addOnFreeSpace(CpController* controller, ParsedObject* command, DiskGroup* group, VdIdQdx** out,
                            std::uint32_t sizeIndex, std::uint8_t afterTargetId) {
  *out = nullptr;
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  Adapter* adapter = nullptr;
  if (record == nullptr || raidManager == nullptr || raidManager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return -1;
  const int index = record->getControllerIndex();
  std::uint8_t nodes = 0;
  int status = adapter->getMaxControllerNodes(&nodes);
  if (status != 0) return status;
  if (record->exclusiveAccess != 0 && nodes <= 1) {
    printText("Adapter Doesn't support Cluster\n");
    return -1;
  }
  ArrayList<Array*>* arrays = nullptr;
  status = group != nullptr ? group->getArrays(&arrays) : -1;
  if (status != 0) return status;
  if (arrays == nullptr) return 3;
  if (arrays->getCount() == 0 || arrays->get(0) == nullptr) return -1;
  Array* first = arrays->get(0);
  const std::uint8_t code = levelCode(record->raidLevel);

  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ArrayList<ArraySpaceInfo*>* usable = nullptr;
  ArrayList<unsigned char>* levels = nullptr;
  auto release = [&](int result) {
    freeSegments(segments);
    freeSegments(usable);
    delete levels;
    delete freeSpacePlan;
    freeSpacePlan = nullptr;
    return result;
  };
  status = first->getSpaceMap(&segments);
  if (status != 0) return release(status);
  if (segments == nullptr) return release(3);
  ArraySpaceInfo* chosen = freeSegmentAfter(segments, afterTargetId);
  if (chosen == nullptr) return release(3);
  delete freeSpacePlan;
  int planned = 0;
  freeSpacePlan = UnCfgdVdOnFreeSpOnPd::create(controller->getController(), group, &planned);
  if (freeSpacePlan == nullptr) return release(defaultsUnread(planned));
  UnCfgdVdOnFreeSpOnPd* plan = freeSpacePlan;
  if (plan->getFreeSpaceList(&usable) != 0 || usable == nullptr) return release(3);
  ArraySpaceInfo* match = matchingFreeSpace(usable, chosen);
  if (match == nullptr) return release(3);
  if (plan->getSupportedRaidLevels(&levels, 0) != 0 || !inList(levels, code)) return release(30);
  // The plan's setters only keep the values given (the segment is one of
  // the plan's own).
  (void)plan->setFreeSpace(match);
  if (plan->isSecurityMatchRequired() != 1) return release(3);
  std::uint8_t groupSecured = 0;
  status = plan->getSecured(&groupSecured);
  if (status != 0) return release(status);
  if (securityForPlan(record->encryptionType) != groupSecured) {
    printMessage(0x35088);
    return release(-1);
  }
  std::uint8_t power = 0;
  status = resolvePowerSaving(record->getPowerSavePolicy(), &power);
  if (status != 0) return release(status);
  (void)plan->setPowerSavePolicy(power);
  (void)plan->setRaidLevel(code);
  (void)plan->setProtectionInfo(record->getEnablePi() != 0 ? 8 : 0);
  // The typed size counts 512-byte blocks: a block size that cannot be
  // read would make a drive of another size than asked.
  std::uint16_t sectorSize = 0;
  ArrayList<PhysicalDevice*>* firstDrives = nullptr;
  status = first->getPhysicalDevices(&firstDrives);
  if (status == 0 && firstDrives != nullptr && firstDrives->getCount() > 0)
    status = firstDrives->get(0)->getLogicalSectorSize(&sectorSize);
  if (status != 0) return release(status);
  std::uint8_t exponent = 255;
  status = getStripSizeExponent(record, &exponent);
  if (status != 0) return release(status);
  if (exponent != 255) (void)plan->setStripSize(exponent);
  std::uint64_t size = 0;
  ArrayList<unsigned long long*>* sizes = record->getSizes();
  if (sizes != nullptr && sizeIndex < sizes->getCount() && sizes->get(static_cast<std::uint16_t>(sizeIndex)) != nullptr)
    size = *sizes->get(static_cast<std::uint16_t>(sizeIndex));
  if (sectorSize / 512 > 1) size /= sectorSize / 512;
  std::uint64_t largest = 0;
  status = plan->getMaxSize(&largest);
  if (status != 0) return release(status);
  if (size == 0) size = largest;
  if (size > largest) return release(13);
  (void)plan->setSize(size);
  status = LdAddCp::applyResolvedSize(plan);
  if (status != 0) return release(status);
  if (record->writePolicy != 255) (void)plan->setWritePolicy(record->writePolicy);
  if (record->readPolicy != 255) (void)plan->setReadPolicy(record->readPolicy);
  if (record->ioPolicy != 255) (void)plan->setIoPolicy(record->ioPolicy);
  if (record->cachedBadBbu != 255) (void)plan->setBadBbuWriteCache(record->cachedBadBbu);
  (void)plan->setExclusiveAccess(record->exclusiveAccess);
  Adapter* again = nullptr;
  if (raidManager->getAdapter(&again) != 0 || again == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return release(-1);
  }
  status = applySsdWriteCacheRule(plan, true);
  if (status != 0) return release(status);

  status = raidManager->addVdOnFreeSpace(plan);
  printPlanUnread(index, plan);
  VdIdQdx* id = status == 0 || status == -2 ? plan->getVdId() : nullptr;
  if (id != nullptr) {
    delete createdId;
    createdId = new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence());
    *out = createdId;
    printMessage(kMsgCreated, index, id->getTargetId());
    if (record->cache != 0) {
      associationFailure =
          associateWithSsdCache(controller, static_cast<std::uint8_t>(id->getTargetId()), command, raidManager);
      if (associationFailure != 0) status = -3;
    }
  }
  return release(status);
}

int LdAddCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgAddParsedObject *");
    return -1;
  }
  allDrivesSsd = 0;
  const int index = record->getControllerIndex();
  raidManager = dynamic_cast<SnapShotRaidManager*>(
      RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr));
  if (raidManager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)raidManager->refresh();
  Adapter* adapter = nullptr;
  if (raidManager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // The OEM value decides which security options and drive-cache rules
  // apply.
  oemId = 0;
  int status = adapter->getOem(&oemId);
  if (status != 0) {
    // The adapter answered: the configuration could not be made without
    // the OEM value, which the line before names.
    printReadFailure(index, "Failed to get the OEM id", status);
    printMessage(kMsgOperationFailed, index, "configuration");
    return status;
  }
  const std::uint8_t security = record->encryptionType;
  if ((security == 3 && oemId != 2) || ((security == 1 || security == 2) && oemId == 2)) {
    printText("Invalid input\n");
    return -1;
  }
  std::uint8_t piSupported = 0;
  status = adapter->isPiSupported(&piSupported);
  if (status != 0) return status;
  if (record->getEnablePi() != 0 && piSupported == 0) {
    printText("Adapter Doesn't support PI\n");
    return -1;
  }
  ArrayList<ArrayList<PdIdListObject*>*>* spans = record->getSpanDriveLists();
  const std::uint16_t spanCount = spans != nullptr ? spans->getCount() : 0;
  if (record->raidLevel >= 10 && spanCount <= 1) {
    printMessage(kMsgSpanned);
    return 30;
  }
  ArrayList<unsigned long long*>* sizes = record->getSizes();
  const std::uint32_t sizeCount = sizes != nullptr ? sizes->getCount() : 0;
  if (sizeCount > 0 && spanCount > 1) {
    std::uint8_t slicing = 0;
    status = adapter->isSpannedArraySlicingSupported(&slicing);
    if (status != 0) {
      printMessageWithStatus(status, kMsgNoAdapter, index);
      return status;
    }
    if (slicing == 0) {
      printMessage(0x35076, index);
      return 3;
    }
  }
  status = buildDriveLists(controller, command);
  if (status != 0) {
    printMessageWithStatus(status, kMsgConfigureFailed, index);
    return status;
  }
  if (allDrivesSsd != 0 && (record->getPowerSavePolicy() == 2 || record->getPowerSavePolicy() == 6)) {
    printText("Invalid power savings level input.\n");
    return -1;
  }
  // Hot spares the user named must all be there before anything is made.
  status = checkHotSparesExist(controller, record->getHotSpares());
  if (status != 0) return status;
  DiskGroup* group = nullptr;
  auto validate = [&]() {
    group = nullptr;
    // The arrays the named drives are in come from the configuration: one
    // that cannot be read is no refusal of the drives.
    RmCfg* config = nullptr;
    if (const int read = raidManager->getConfig(&config); read != 0) {
      printReadFailure(index, "Failed to get the configuration", read);
      return read;
    }
    const int code = raidManager->validateNewArrays(driveLists, &group, 255);
    if (code == 0) return 0;
    printMessage(kMsgValidateBase + static_cast<std::uint32_t>(code));
    return validationResult(code);
  };
  status = validate();
  if (status != 0) return status;
  // A spare the firmware would refuse is refused before the drive is made.
  status = checkHotSparesFit(controller, record, group);
  if (status != 0) {
    printMessageWithStatus(status, kMsgConfigureFailed, index);
    return status;
  }

  // The first failure of the steps is the command's result; later steps
  // still run (drives made before stay made).
  FirstFailure result;
  std::uint8_t after = record->getAfterLd();
  VdIdQdx* created = nullptr;
  std::uint32_t i = 0;
  auto noteCreation = [&](int outcome) {
    if (outcome == -2) {
      printMessage(kMsgOsUpdateFailed);
      result.note(-2);
      return true;
    }
    if (outcome == -3) {
      result.note(associationFailure);
      return true;
    }
    if (outcome > 0) {
      printMessageWithStatus(outcome, kMsgConfigureFailed, index);
      result.note(outcome);
      return false;
    }
    if (outcome != 0) {
      printMessageWithStatus(outcome, kMsgConfigureFailed, index);
      result.note(outcome);
      return false;
    }
    return true;
  };
  if (group == nullptr) {
    if (const int room = checkRoomForVd(raidManager, index); room != 0) return room;
    status = addOnFreshDrives(controller, command, &created);
    if (!noteCreation(status)) return result.get();
    status = addDedicatedHotSpares(controller, record->getHotSpares(), created);
    if (status != 0) {
      printMessageWithStatus(status, kMsgConfigureFailed, index);
      result.note(status);
      return result.get();
    }
    i = 1;
  }
  for (; i < (sizeCount > 0 ? sizeCount : 1); ++i) {
    if (i > 0) {
      // Read again when asked, as at the start.
      (void)raidManager->refresh();
      if (after != 255 && created != nullptr) after = static_cast<std::uint8_t>(created->getTargetId());
      status = buildDriveLists(controller, command);
      if (status != 0) {
        printMessageWithStatus(status, kMsgConfigureFailed, index);
        result.note(status);
        return result.get();
      }
      status = validate();
      if (status != 0) {
        result.note(status);
        return result.get();
      }
    }
    std::uint8_t ok = 0;
    // The count the check compares with the controller's maximum: one that
    // cannot be read is named, not taken for the check's refusal.
    std::uint16_t vdCount = 0;
    if (const int counted = readVdCount(raidManager, index, &vdCount); counted != 0) {
      result.note(counted);
      return result.get();
    }
    status = raidManager->canCreateVdOnArray(group, &ok);
    if (status == 2) {
      if (record->force == 0) {
        printMessage(0x36043, index);
        result.note(3);
        return result.get();
      }
    } else if (status == 26) {
      result.note(26);
      return result.get();
    } else if (status > 0) {
      printMessageWithStatus(status, kMsgConfigureFailed, index);
      result.note(status);
      return result.get();
    } else if (status != 0) {
      printMessage(kMsgConfigureFailed, index);
      result.note(status);
      return result.get();
    }
    if (ok == 0 && status != 2) {
      printMessage(kMsgNotPossible, index);
      result.note(11);
      return result.get();
    }
    status = addOnFreeSpace(controller, command, group, &created, i, after);
    if (!noteCreation(status)) return result.get();
    if (i == 0) {
      status = addDedicatedHotSpares(controller, record->getHotSpares(), created);
      if (status != 0) {
        printMessageWithStatus(status, kMsgConfigureFailed, index);
        result.note(status);
        return result.get();
      }
    }
  }
  if (result.get() != 0) return result.get();
  printMessage(kMsgConfigured, index);
  return 0;
}

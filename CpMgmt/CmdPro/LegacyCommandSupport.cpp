#include "CpMgmt/CmdPro/LegacyCommandSupport.h"

#include "qdx/QdxLdRecords.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "cli/framework/CommandProcessor.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/element/EnclSlotId.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "model/element/Span.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "commands/drive/ShowDrvOpStatus.h"
#include "data/config/UnCfgdVdOnFreshPd.h"

namespace legacy {

void printText(const char* text) {
  if (text != nullptr && text[0] != '\0') printMessage(kMsgText, text);
}

void printText(const std::string& text) { printText(text.c_str()); }

[[nodiscard]] int controllerIndexOf(CpController* controller) {
  Controller* raw = controller != nullptr ? controller->getController() : nullptr;
  if (raw == nullptr || raw->getControllerId() == nullptr) return 0;
  return static_cast<int>(raw->getControllerId()->getIndex());
}

namespace {

// The index of the controller a drive belongs to, which the messages about
// the drive name.
int driveControllerIndex(PhysicalDevice* drive) {
  Controller* controller = drive->getController();
  if (controller == nullptr || controller->getControllerId() == nullptr) return 0;
  return static_cast<int>(controller->getControllerId()->getIndex());
}

}  // namespace

[[nodiscard]] int printDriveRecord(PhysicalDevice* drive) {
  if (drive == nullptr) return 0;
  // The records are read once and kept; the three blocks are built from
  // them. A flash drive's security block needs its secondary record too,
  // read here first so that a failure keeps its status.
  constexpr std::uint8_t kTape = 1;
  constexpr std::uint8_t kFlash = 2;
  std::uint8_t deviceType = 0;
  std::uint8_t media = 0;
  std::uint8_t flag = 0;
  int status = drive->getScsiDeviceType(&deviceType);
  if (status == 0 && deviceType != kTape) status = drive->getMediaType(&media);
  if (status == 0 && deviceType != kTape && media == kFlash) status = drive->getSecondaryInfoFlag(&flag);
  std::string identity;
  std::string state;
  std::string security;
  // A read a block needs beyond the record (an identity, a FRU text, the
  // SSD health) is named in the block, which is shown; its status is the
  // record's.
  int partly = 0;
  if (status == 0) {
    partly = drive->getRecordText(&identity);
    const int stateRead = drive->getFirmwareStateText(&state);
    if (partly == 0) partly = stateRead;
    const int securityRead = drive->getSecurityAndSpeedText(&security);
    if (partly == 0) partly = securityRead;
    // A tape has neither of the last two blocks; another drive's block is
    // its line end alone only when a further read it needs failed.
    if (deviceType != kTape && (state == "\n" || security == "\n")) status = partly != 0 ? partly : -1;
  }
  if (status != 0) return printDriveUnread(driveControllerIndex(drive), drive, status);
  printText(identity);
  printText(state);
  printText(security);
  return partly;
}

[[nodiscard]] int compareDrivePlaces(PhysicalDevice* a, PhysicalDevice* b) { return compareDrivesByPlace(a, b); }

[[nodiscard]] int printVdReport(VirtualDisk* vd, FirstFailure* unread) {
  std::string report;
  const int status = vd->getLegacyVdInfoText(&report);
  if (report.empty()) {
    printMessageWithStatus(status, kMsgFailedToGet, "Virtual Drive information");
    unread->note(status);
    return -1;
  }
  printText(report);
  // A line the report marks unread fails the listing, which goes on.
  unread->note(status);
  return 0;
}

[[nodiscard]] int findDrive(CommandProcessor& processor, CpController* controller, RaidManager* manager,
              std::uint16_t* enclosure, std::uint8_t slot, PhysicalDevice** out) {
  *out = nullptr;
  const int resolved = processor.resolveEnclosureId(controller, enclosure);
  if (resolved != 0) return resolved;
  if (manager == nullptr) return -1;
  EnclSlotId key(*enclosure, slot);
  // A drive list that cannot be read is no drive that is not there.
  const int found = manager->getPdByEnclSlot(&key, out);
  if (found != 0) printMessageWithStatus(found, kMsgOperationFailed, controllerIndexOf(controller), "get PD list");
  return found;
}

std::string readFailureText(int index, const std::string& failure, int status) {
  return "Adapter " + std::to_string(index) + ": " + failure + messageStatus(status) + ".\n";
}

void printReadFailure(int index, const std::string& failure, int status) { printText(readFailureText(index, failure, status)); }

void printPlanUnread(int index, const UnConfiguredVd* plan) {
  const int unread = plan != nullptr ? plan->getUnreadConfigStatus() : 0;
  if (unread != 0) printReadFailure(index, "Failed to get the controller data the new configuration is made from", unread);
}

int defaultsUnread(int planned) {
  if (planned != -1) printText(report::failedLine("Failed to read MFC default data from adapter", planned));
  return planned;
}

void printDriveUnread(int index, std::uint16_t enclosure, std::uint8_t slot, int status) {
  printMessageWithStatus(status, kMsgDriveUnread, index, formatEnclosureId(enclosure), slot);
}

void printVdUnread(int index, VirtualDisk* vd, int status) {
  printReadFailure(index, "Failed to get the information of Virtual Drive " + std::to_string(vdNumberOf(vd)), status);
}

int readSsdCacheVd(int index, VirtualDisk* vd, bool* cache) {
  std::uint8_t answer = 0;
  if (const int read = vd->isSsdCacheVd(&answer)) {
    printVdUnread(index, vd, read);
    return read;
  }
  *cache = answer != 0;
  return 0;
}

int printDriveUnread(int index, PhysicalDevice* drive, int status) {
  const auto* id = drive != nullptr ? dynamic_cast<const PdIdQdx*>(drive->getId()) : nullptr;
  if (id == nullptr) {
    printMessageWithStatus(status, kMsgOperationFailed, index, "to get PD information");
    return status;
  }
  if (id->getEnclosureIndex() != PdIdQdx::kNoEnclosureIndex || id->getSlot() != PdIdQdx::kNoSlot) {
    printDriveUnread(index, id->getEnclosureDeviceId(), id->getSlot(), status);
    return status;
  }
  // A drive known by its device id alone. One the drive list could not
  // place because that list could not be read was made after its read
  // failed, which is then the run's first failure; a list read that went
  // well just left the drive out.
  int listed = 0;
  if (!id->placeKnown()) {
    RaidManager* manager = RaidManager::getInstance(drive->getController());
    listed = manager != nullptr ? manager->getDriveListReadStatus() : 0;
  }
  if (listed != 0) printReadFailure(index, "Failed to get the PD list", listed);
  printText("Adapter " + std::to_string(index) + ": Failed to Get Drive Information on Device Id " +
            std::to_string(id->getDeviceId()) + messageStatus(status) + "\n");
  return listed != 0 ? listed : status;
}

int checkPiCapable(int index, PhysicalDevice* drive) {
  std::uint16_t capable = 0;
  if (const int read = drive->isPiCapable(&capable); read != 0) return printDriveUnread(index, drive, read);
  if (capable != 0) return 0;
  printText("PD Doesn't support PI\n");
  return -1;
}

int checkRoomForVd(RaidManager* manager, int index) {
  std::uint8_t possible = 0;
  std::uint8_t piWarning = 0;
  int refusal = 0;
  const char* unread = "Failed to get the RAID manager";
  const int status = manager != nullptr ? manager->canCreateVd(&possible, &piWarning, &refusal, &unread) : -1;
  if (status != 0) {
    printReadFailure(index, unread, status);
    printMessage(kMsgOperationFailed, index, "configuration");
    return status;
  }
  if (refusal == 26) {
    printMessage(kMsgOperationFailed, index, "configuration");
    return 26;
  }
  if (possible == 0) {
    printMessage(kMsgNotPossible, index);
    return 11;
  }
  return 0;
}

int gatherCandidateDrives(UnCfgdVdOnFreshPd* plan, int index, ArrayList<ArrayList<PhysicalDevice*>*>* named) {
  const int status = plan->getCandidateDrives(nullptr);
  if (status != 0) {
    printReadFailure(index, "Failed to get the unconfigured drives", status);
    return status;
  }
  // A drive whose reads failed is kept apart by the plan: it decides the
  // command only when the command names it.
  PhysicalDevice* drive = nullptr;
  const int unread = plan->firstNamedGatheringFailure(named, &drive);
  return unread != 0 ? printDriveUnread(index, drive, unread) : 0;
}

int gatherCandidateDrives(UnCfgdVdOnFreshPd* plan, int index, ArrayList<PhysicalDevice*>* named) {
  ArrayList<ArrayList<PhysicalDevice*>*> lists(1);
  lists.add(named);
  return gatherCandidateDrives(plan, index, &lists);
}

int checkDriveJoins(UnCfgdVdOnFreshPd* plan, PhysicalDevice* drive, int index, bool* joins) {
  *joins = false;
  std::uint8_t usable = 0;
  std::uint8_t fits = 0;
  int status = plan->checkDriveUsable(drive, &usable);
  if (status == 0 && usable == 1) status = plan->checkFitsLastArray(drive, &fits);
  if (status != 0) return printDriveUnread(index, drive, status);
  *joins = usable == 1 && fits == 1;
  return 0;
}

int readVdCount(RaidManager* manager, int index, std::uint16_t* out) {
  const int status = manager != nullptr ? manager->getVdCount(out) : -1;
  if (status != 0) printMessageWithStatus(status, kMsgVdCountFailed, index);
  return status;
}

VdIdQdx* vdIdOf(VirtualDisk* vd) {
  return vd != nullptr ? dynamic_cast<VdIdQdx*>(vd->getId()) : nullptr;
}

std::uint8_t vdNumberOf(VirtualDisk* vd) {
  VdIdQdx* id = vdIdOf(vd);
  return id != nullptr ? id->getNumber() : 0;
}

std::uint16_t vdTargetIdOf(VirtualDisk* vd) {
  VdIdQdx* id = vdIdOf(vd);
  return id != nullptr ? id->getTargetId() : 0;
}

VirtualDisk* findVdByNumber(ArrayList<VirtualDisk*>* list, std::uint8_t number) {
  if (list == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) {
    VirtualDisk* vd = list->get(static_cast<std::uint16_t>(i));
    if (vdIdOf(vd) != nullptr && vdNumberOf(vd) == number) return vd;
  }
  return nullptr;
}

VirtualDisk* findVdByTargetId(ArrayList<VirtualDisk*>* list, std::uint16_t targetId) {
  if (list == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) {
    VirtualDisk* vd = list->get(static_cast<std::uint16_t>(i));
    if (vdIdOf(vd) != nullptr && vdTargetIdOf(vd) == targetId) return vd;
  }
  return nullptr;
}

VdSelection::VdSelection(const LdParsedObject* record, std::uint16_t vdCount)
    : record_(record),
      all_(record != nullptr && record->getLdCount() > 0 && record->getLd(0) == kAllLds),
      count_(all_ ? vdCount : (record != nullptr ? record->getLdCount() : 0)) {}

std::uint8_t VdSelection::numberAt(std::uint16_t i, ArrayList<VirtualDisk*>* sorted) const {
  // A typed list holds at most 255 numbers.
  if (!all_) return i < record_->getLdCount() ? record_->getLd(static_cast<std::uint8_t>(i)) : kAllLds;
  if (sorted == nullptr || i >= sorted->getCount()) return kAllLds;
  return vdNumberOf(sorted->get(i));
}

RaidManager* raidManagerOf(CpController* controller, int index) {
  RaidManager* manager = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (manager == nullptr) printMessage(kMsgNoRaidManager, index);
  return manager;
}

[[nodiscard]] int vdList(RaidManager* manager, ArrayList<VirtualDisk*>** out) {
  *out = nullptr;
  // Through the configuration, whose read keeps the controller's status.
  RmCfg* config = nullptr;
  const int status = manager->getConfig(&config);
  if (status != 0) return status;
  *out = config != nullptr ? config->getVirtualDisks() : nullptr;
  return *out != nullptr ? 0 : -1;
}

[[nodiscard]] int sortedVdList(RaidManager* manager, ArrayList<VirtualDisk*>** out) {
  const int status = vdList(manager, out);
  return status != 0 ? status : manager->sortVdList(*out);
}

[[nodiscard]] int readSortedVdList(RaidManager* manager, ArrayList<VirtualDisk*>** out) {
  const int status = sortedVdList(manager, out);
  if (status > 0) printMessageWithStatus(status, kMsgVdListFailed);
  else if (status != 0) printMessage(kMsgVdListFailed);
  return status;
}

[[nodiscard]] int readVdPresent(RaidManager* manager, std::uint8_t number, std::uint8_t refresh, int index,
                                bool* present) {
  *present = false;
  std::uint8_t answer = 0;
  if (const int status = manager->isVdPresent(number, refresh, &answer); status != 0) {
    legacy::printMessageWithStatus(status, kMsgVdDataFailed, index, number);
    return status;
  }
  *present = answer == 1;
  return 0;
}

[[nodiscard]] int requireVd(RaidManager* manager, std::uint8_t number, std::uint8_t refresh, int index) {
  bool present = false;
  if (const int status = readVdPresent(manager, number, refresh, index, &present); status != 0) return status;
  if (present) return 0;
  printMessage(kMsgVdMissing, index, number);
  return -1;
}

[[nodiscard]] int checkListedVd(RaidManager* manager, const VdSelection& selection, std::uint8_t number, int index) {
  return selection.all() ? 0 : requireVd(manager, number, 0, index);
}

[[nodiscard]] int selectedVd(RaidManager* manager, const VdSelection& selection, ArrayList<VirtualDisk*>* sorted,
                             std::uint8_t number, int index, VirtualDisk** out) {
  *out = nullptr;
  if (const int status = checkListedVd(manager, selection, number, index); status != 0) return status;
  *out = findVdByNumber(sorted, number);
  if (*out != nullptr) return 0;
  printMessage(kMsgVdMissing, index, number);
  return -1;
}

[[nodiscard]] int requireListedVds(RaidManager* manager, const VdSelection& selection, ArrayList<VirtualDisk*>* sorted,
                                   int index) {
  if (selection.all()) return 0;
  int result = 0;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, sorted);
    bool present = false;
    if (const int status = readVdPresent(manager, number, 0, index, &present); status != 0) {
      if (result == 0) result = status;
      continue;
    }
    if (present && findVdByNumber(sorted, number) != nullptr) continue;
    printMessage(kMsgVdMissing, index, number);
    if (result == 0) result = -1;
  }
  return result;
}

[[nodiscard]] int vdFromManager(RaidManager* manager, std::uint8_t number, VirtualDisk** out) {
  *out = nullptr;
  VdIdQdx key(number, VdIdQdx::kUnresolvedSequence);
  const int status = manager->getVd(&key, out);
  if (status == 0 && *out != nullptr) return 0;
  printMessage(kMsgFailedToGet, "VD object");
  return status != 0 ? status : -1;
}

[[nodiscard]] int vdArrays(RaidManager* manager, std::uint16_t targetId, ArrayList<Array*>* out) {
  VdIdQdx key(targetId, VdIdQdx::kUnresolvedSequence);
  VirtualDisk* disk = nullptr;
  int status = manager->getVd(&key, &disk);
  if (status != 0) return status;
  if (disk == nullptr) return 3;
  ArrayList<Span*>* spans = nullptr;
  status = disk->getSpans(&spans);
  if (status != 0) return status;
  if (spans == nullptr) return 3;
  for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
    Array* array = nullptr;
    status = spans->get(s)->getArray(&array);
    if (status != 0) return status;
    if (array == nullptr) return 3;
    out->add(array);
  }
  return 0;
}

ArraySpaceInfo* freeSegmentAfter(ArrayList<ArraySpaceInfo*>* segments, std::uint8_t afterNumber) {
  for (std::uint16_t i = 0; segments != nullptr && i < segments->getCount(); ++i) {
    ArraySpaceInfo* segment = segments->get(i);
    if (afterNumber == 255) {
      if (segment->getVirtualDisk() == nullptr) return segment;
      continue;
    }
    if (segment->getVirtualDisk() == nullptr || vdNumberOf(segment->getVirtualDisk()) != afterNumber) continue;
    if (i + 1 >= segments->getCount()) return nullptr;
    ArraySpaceInfo* behind = segments->get(static_cast<std::uint16_t>(i + 1));
    return behind->getVirtualDisk() == nullptr ? behind : nullptr;
  }
  return nullptr;
}

ArraySpaceInfo* matchingFreeSpace(ArrayList<ArraySpaceInfo*>* usable, ArraySpaceInfo* segment) {
  for (std::uint16_t i = 0; usable != nullptr && i < usable->getCount(); ++i) {
    if (usable->get(i)->equals(segment) != 0) return usable->get(i);
  }
  return nullptr;
}

void formatTimeLeft(std::uint16_t progress, std::uint16_t secondsPerPercent, char* out128) {
  // The estimate and its wording are those of the drive operations' status.
  const std::string text = ShowDrvOpStatus::timeText(ShowDrvOpStatus::secondsLeft(progress, secondsPerPercent));
  std::snprintf(out128, 128, "%s", text.c_str());
}

unsigned elapsedMinutes(std::uint16_t progress, std::uint16_t seconds, bool pointInTime) {
  return qdxProgressElapsedSeconds(progress, seconds, pointInTime) / 60u;
}

int pointInTimeProgress(Adapter* adapter, int index, bool* out) {
  *out = false;
  if (adapter == nullptr) return 0;
  std::uint8_t flag = 0;
  if (const int status = adapter->isPointInTimeProgressSupported(&flag)) {
    printReadFailure(index, "Failed to get the controller information", status);
    return status;
  }
  *out = flag == 1;
  return 0;
}

void printTimeLeft(bool pointInTime, std::uint16_t progress, std::uint16_t seconds) {
  if (!pointInTime) return;
  char text[128] = {};
  formatTimeLeft(progress, seconds, text);
  printMessage(kMsgTimeLeft, text);
}

[[nodiscard]] int spinUpDriveLists(RaidManager* manager, ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
  // The manager waits after every request; the controller's answers end
  // the loop, and a controller that stays busy ends it too.
  constexpr int kAttempts = 12;
  bool announced = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::uint32_t done = 0;
    std::uint32_t total = 0;
    const int status = manager->spinUpPds(lists, &done, &total);
    if (status == 0) {
      if (total == 0) return 0;
      if (done == total) {
        printMessage(0x36073, done);
        return 0;
      }
      printMessage(0x36071, done, total);
      printMessage(0x36074);
      return -1;
    }
    if (status == 86) {
      printMessage(0x36072);
      continue;
    }
    if (status == 85) {
      if (!announced) printMessage(0x36069);
      announced = true;
      printMessage(0x36070, total, done);
      continue;
    }
    printMessage(0x36074);
    return status;
  }
  printMessage(0x36074);
  return -1;
}

void logCommandFailure(const char* what, std::uint32_t opcode, int status) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: command 0x%08X status 0x%X", what, static_cast<unsigned>(opcode),
                static_cast<unsigned>(status));
  appLogText(__FILE__, __LINE__, kLogModuleCommandTool, kLogError, text);
}

}  // namespace legacy

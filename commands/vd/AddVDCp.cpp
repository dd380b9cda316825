// The add-virtual-drive processor: its state, result setter and the main
// flow of the command.
#include "commands/vd/AddVDCp.h"

#include <cstdio>
#include <new>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/services/SizeText.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DrivePlace.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#if QOV_OLDER_BUILD
#include "quendixkl/BehaviorMode.h"
#endif

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr unsigned short kCpidAddVd = 2;
constexpr std::uint8_t kTypeIt = 15;
constexpr std::uint8_t kTypeIr = 16;
constexpr int kNewArrayStatusMap[14] = {0, 11, 38, 3, 3, 11, 3, 3, 3, 3, 9, 3, 3, 3};

}  // namespace

CommandProcessor* AddVDCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) AddVDCp; }

[[gnu::hot]] ArrayList<unsigned short>* AddVDCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidAddVd);
  return ids;
}

int AddVDCp::mapNewArrayStatus(int status) {
  if (status >= 0 && status < 14) return kNewArrayStatusMap[status];
  // A status the check does not list still refuses the arrays.
  return 3;
}

AddVDCp::AddVDCp() = default;

AddVDCp::~AddVDCp() {
  releaseDriveLists();
  delete freshPlan_;
  delete freeSpacePlan_;
}

void AddVDCp::releaseDriveLists() {
  if (driveLists_ == nullptr) return;
  for (std::uint16_t i = 0; i < driveLists_->getCount(); ++i) delete driveLists_->get(i);
  delete driveLists_;
  driveLists_ = nullptr;
}

Adapter* AddVDCp::adapter() {
  Adapter* a = nullptr;
  if (currentRaidManager == nullptr || currentRaidManager->getAdapter(&a) != 0) return nullptr;
  return a;
}

int AddVDCp::setResult(int status, const std::string& message) {
  std::string description = message;
  if (status == 0) {
    if (description.empty()) description = "Add VD Succeeded";
  } else if (description.empty()) {
    if (commandStatus != 0 && !statusText->empty()) {
      description = *statusText;
    } else {
      description = getErrorText(status);
      if (description.empty()) description = "Add VD Failed";
    }
  } else {
    const std::string errorText = getErrorText(status);
    if (!errorText.empty()) description = errorText + ", " + description;
  }
  setStatus(status, description);
  return status;
}

int AddVDCp::setUnread(int status, const std::string& message) {
  setStatus(status, report::failedWith(message, status));
  return status;
}

int AddVDCp::setDrivesUnread(int status) {
  ArrayList<PhysicalDevice*>* all = nullptr;
  const int listed = currentRaidManager != nullptr ? currentRaidManager->getAllPds(&all) : 0;
  if (listed != 0) {
    // The drive that could not be read is not known either: the list's
    // failure is named in its place.
    json::Object row;
    row["Drive"] = text(std::string(report::kUnread));
    row["ErrCd"] = number(listed);
    row["Status"] = text("Failed");
    row["Description"] = text(report::failedWith(kDriveListUnread, listed));
    detailedStatus->insert(row);
  } else if (all != nullptr) {
    for (std::uint32_t i = 0; i < all->getCount(); ++i) {
      PhysicalDevice* drive = all->get(static_cast<std::uint16_t>(i));
      const DrivePlace place = drivePlaceOf(drive);
      if (place.unread == 0) continue;
      json::Object row;
      row["Drive"] = text(place.known ? drivePlaceText(place) : std::string(report::kUnread));
      row["ErrCd"] = number(place.unread);
      row["Status"] = text("Failed");
      row["Description"] = text(report::failedWith(kDriveInfoUnread, place.unread));
      detailedStatus->insert(row);
    }
  }
  return setUnread(status, kDriveInfoUnread);
}

bool AddVDCp::isRaid1EcRequested(CmdObject* command) {
  if (command == nullptr) return false;
  KeyValueLookup options(command->getKeyValues());
  return has(options, kKeyRaid) && has(options, kKeyEcCache) && intValue(options, kKeyEcCache) == 1;
}

std::string AddVDCp::formatPdId(const __pdId& id) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%d", id.enclosureId, id.slot);
  return buffer;
}

int AddVDCp::findPd(const __pdId& id, PhysicalDevice** out) {
  *out = nullptr;
  if (currentRaidManager == nullptr) return -1;
  EnclSlotId slot(id.enclosureId, id.slot);
  return currentRaidManager->getPdByEnclSlot(&slot, out);
}

void AddVDCp::addSizeRow(std::uint64_t blocks, int status, bool freshRoad, const VdIdQdx* made) {
  char size[32] = {};
  formatKbSize(blocks / 2, size);
  json::Object row;
  row["VD"] = text(size);
  row["ErrCd"] = number(status);
  row["Status"] = text(status == 0 ? "Success" : "Failed");
  // The rows are shown when a later size fails: each one made says which
  // drive it is, which stays.
  std::string description = made != nullptr ? "VD " + std::to_string(made->getTargetId() & 0xFF) + " created" : "None";
  if (status == -2) description = freshRoad ? "Failed while adding the configuration to OS" : "Failed exposing to OS";
  else if (status != 0) description = createFailureText("VD Add Failed", status);
  row["Description"] = text(description);
  detailedStatus->insert(row);
}

int AddVDCp::recordUnread(int status, const std::string& named) {
  createStatus_ = status;
  createUnread_ = named;
  setStatus(status, named);
  return status;
}

int AddVDCp::planUnread(int status) {
  if (status == -1) return setResult(-1, "");
  return recordUnread(status, "Add VD Failed: " + report::withStatus(kNewConfigUnread, status));
}

std::string AddVDCp::gatheredDriveUnread(PhysicalDevice* drive, int status) const {
  const char* what = nullptr;
  if (freshPlan_ == nullptr || freshPlan_->gatheringFailureOf(drive, &what) != status || status == 0) return "";
  return "Add VD Failed: " +
         report::withStatus(std::string(what) + " of drive " + drivecmd::drivePath(getControllerIndex(), drive) +
                                " could not be read",
                            status);
}

int AddVDCp::gatheredUnreadOfNamed(std::string* named) const {
  if (freshPlan_ == nullptr) return 0;
  PhysicalDevice* drive = nullptr;
  const int status = freshPlan_->firstNamedGatheringFailure(driveLists_, &drive);
  if (status != 0) *named = gatheredDriveUnread(drive, status);
  return status;
}

int AddVDCp::recordCreateFailure(int status, int configUnread) {
  if (configUnread != 0) return planUnread(configUnread);
  createStatus_ = status;
  createUnread_.clear();
  setStatus(status, createFailureText("Add VD Failed", status));
  return status;
}

std::string AddVDCp::createFailureText(const char* word, int status) const {
  if (status == createStatus_ && !createUnread_.empty()) return createUnread_;
  const std::string own = getErrorText(status);
  const std::string shown = own.empty() ? std::string(word) : own;
  return status == createStatus_ ? report::failedWith(shown, status) : shown;
}

void AddVDCp::addSpareRow(CmdObject* command, int status) {
  char size[32] = {};
  KeyValueLookup now(command->getKeyValues());
  formatKbSize(shownBlocks(now, kKeySize) / 2, size);
  json::Object row;
  row["VD"] = text(size);
  row["ErrCd"] = number(status);
  row["Status"] = text("Failed");
  row["Description"] = text(spareFailureText(status));
  detailedStatus->insert(row);
}

std::string AddVDCp::spareFailureText(int status) const {
  const std::string reason = spareReason_.empty() ? getErrorText(status) : spareReason_;
  const std::string shown = reason.empty() ? "Failed assigning hotspare" : reason + ", Failed assigning hotspare";
  return spareRefused_ ? report::failedWith(shown, status) : shown;
}

int AddVDCp::refuseSpares(CmdObject* command, int status, const VdIdQdx* created) {
  KeyValueLookup options(command->getKeyValues());
  if (options.getKeyCount(kKeySize) > 0) addSpareRow(command, status);
  setStatus(status, spareFailureText(status));
  // A drive made before the spares stays: the report says which.
  return nameMadeVd(status, created != nullptr ? created->getTargetId() & 0xFF : -1);
}

void AddVDCp::replaceSizeText(CmdObject* command, int key, int n, std::uint64_t blocks) {
  OptionBag* bag = command->getKeyValues();
  if (bag == nullptr) return;
  int seen = 0;
  for (KeyValue*& item : *bag) {
    if (item == nullptr || item->getKey() != key) continue;
    if (seen++ != n) continue;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(blocks));
    KeyValue* replacement = makeKeyValue(static_cast<std::uint16_t>(key), buffer);
    if (replacement != nullptr) item = replacement;
    return;
  }
}

int AddVDCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr || controller->getController() == nullptr) return setResult(-1, "");
  command_ = cmd;
  KeyValueLookup options(cmd->getKeyValues());
  const ControllerId* id = controller->getController()->getControllerId();
  if (id != nullptr && (id->getType() == kTypeIt || id->getType() == kTypeIr))
    return setResult(-1, "Unsupported command for IT controller");
  bool named = false;
  int status = checkDriveList(&options, &named);
  if (status != 0) return setDrivesUnread(status);
  if (!named) return setResult(-1, "Invalid PDs specified");
  RaidManager* manager = currentRaidManager;
  if (manager == nullptr) return setResult(-1, "");
  status = manager->refresh();
  if (status != 0) return setResult(status, "");
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "");
  // The edition decides which write-cache words are accepted and the
  // drive-cache policy of flash drives.
  oemId_ = 0;
  status = a->getOem(&oemId_);
  if (status != 0) return setUnread(status, kOemUnread);
  std::uint8_t dff = 0;
  status = a->isDffSupported(&dff);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  dff_ = dff == 1;
  if (!dff_ && (has(options, kKeyEcCache) || has(options, kKeyBootVolSize) || has(options, kKeySlice)))
    return setResult(-1, "Unsupported command");
  status = validateOptions(cmd);
  if (status == 0) status = checkNamedOnce(cmd);
  if (status != 0) return status;
#if QOV_OLDER_BUILD
  if (has(options, TOKEN_OBJ_EPD)) {
    bool exposes = false;
    if (const int read = readExposesDrives(a, &exposes)) return setResult(read, kBehaviorModeUnread);
    if (!exposes) return setResult(-1, "Command not supported in current personality ");
    return configureDrivesForPersonality(controller, cmd);
  }
#endif
  const bool each = has(options, kKeyEach);
  if (!each) {
    status = buildDriveLists(controller, cmd);
    if (status != 0) return setResult(status, "");
    status = checkSparesOutsideArrays(controller, cmd);
    if (status != 0) return status;
  }
  const bool cacheWord = has(options, kKeyTervalune);
  const bool bootVolume = has(options, kKeyBootVolSize);
  const bool slice = has(options, kKeySlice);
  if (cacheWord && !bootVolume && !(slice && has(options, kKeySize))) return addSscVd(controller, cmd);

  std::uint16_t vdCount = 0;
  std::uint8_t maxLds = 0;
  status = manager->getVdCount(&vdCount);
  if (status != 0) return setUnread(status, kVdListUnread);
  status = a->getMaxLdCount(&maxLds);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (bootVolume && vdCount + 1 == maxLds)
    return setResult(-1, "BootVolume creation Failed.Reached maximum supported virtual disks.");
  std::uint8_t uneven = 0, pi = 0;
  status = a->isUnevenSpanSupported(&uneven);
  if (status == 0) status = a->isPiSupported(&pi);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (has(options, kKeyPi) && pi == 0) return setResult(-1, "Controller does not support Data Protection");
  if (raidLevel_ > 9 && raidLevel_ != 255 && arrayCount_ <= 1 && !(raidLevel_ == 32 && uneven == 1))
    return setResult(30, "Invalid RAID level");
  const int sizeCount = options.getKeyCount(kKeySize);
  if (sizeCount > 0 && arrayCount_ >= 2) {
    std::uint8_t slicing = 0;
    status = a->isSpannedArraySlicingSupported(&slicing);
    if (status != 0) return setUnread(status, kCtrlInfoUnread);
    if (slicing == 0) return setResult(3, "Slicing not allowed");
  }
  if (allPdsFlash_ != 0 && (powerSavePolicy_ == 2 || powerSavePolicy_ == 6))
    return setResult(-1, "Invalid power savings level input");
  if (each) return addVdEach(controller, cmd);
  ArrayList<unsigned char>* strips = nullptr;
  bool stripSupported = false;
  // A list that cannot be read says nothing of the strip size.
  status = a->getSupportedStripSizes(&strips);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  for (std::uint16_t i = 0; strips != nullptr && i < strips->getCount(); ++i)
    stripSupported = stripSupported || strips->get(i) == stripExponent_;
  delete strips;
  if (!stripSupported) {
    stripSizeError_ = 3;
    return setResult(-1, "Controller Doesn't support the given Strip size\n");
  }

  // The first failure of the command decides its status; later steps may
  // still run but cannot hide it.
  int firstFailure = 0;
  auto note = [&firstFailure](int st) {
    if (st != 0 && firstFailure == 0) firstFailure = st;
  };
  std::uint8_t unevenFlag = uneven == 1 && (raidLevel_ == 1 || raidLevel_ == 32) && drivesPerArray_ > 2 ? 1 : 0;
  DiskGroup* group = nullptr;
  status = manager->validateNewArrays(driveLists_, &group, unevenFlag);
  if (status != 0) return setResult(mapNewArrayStatus(status), "");
  // A spare the firmware would refuse is refused before the drive is made.
  status = checkSparesFit(controller, cmd, group);
  if (status != 0) return status;
  std::uint8_t afterVd = 255;
  if (has(options, kKeyAfterVd)) {
    // A number that is no target id names no virtual drive to follow.
    const int after = intValue(options, kKeyAfterVd);
    if (after < 0 || after > 254) return setResult(3, "");
    afterVd = static_cast<std::uint8_t>(after);
  }
  VdIdQdx* created = nullptr;
  int first = 0;
  int st = 0;
  bool stop = false;
  if (group == nullptr) {
    std::uint8_t allowed = 0, piWarning = 0;
    int refusal = 0;
    const char* unread = nullptr;
    status = manager->canCreateVd(&allowed, &piWarning, &refusal, &unread);
    if (status != 0) return setUnread(status, unread);
    // The controller's own "no" keeps its code (26: no more virtual drives).
    if (refusal != 0) return setResult(refusal, "");
    if (allowed == 0) return setResult(11, "Configuration not allowed");
    st = createVdOnFreshPds(controller, &created, cmd);
    if (sizeCount > 0) {
      KeyValueLookup now(cmd->getKeyValues());
      addSizeRow(shownBlocks(now, kKeySize), st, true, st == 0 ? created : nullptr);
    }
    if (st != 0 && st != -2 && st != -3) {
      delete created;
      return setResult(st, "");
    }
    if (st == -3) st = -1;
    note(st);
    first = 1;
    if (has(options, kKeyHotSpare)) {
      const int spares = addDedicatedSpares(controller, created, cmd);
      if (spares != 0) {
        refuseSpares(cmd, spares, created);
        delete created;
        return spares;
      }
    }
  }
  const int loops = sizeCount > 0 ? sizeCount : 1;
  for (int i = first; i < loops && !stop; ++i) {
    if (i > 0) {
      // The next drive lists are read from the refreshed snapshot, and the
      // arrays the drives are in from its configuration: a configuration
      // that could not be read again would leave each drive in no array.
      int refreshed = manager->refresh();
      if (refreshed == 0) {
        ArrayList<VirtualDisk*>* vds = nullptr;
        refreshed = manager->getVirtualDisks(&vds);
      }
      if (refreshed != 0) {
        // The sizes left are not made: the first of them names why.
        note(recordUnread(refreshed, report::withStatus(kConfigReadAgainUnread, refreshed)));
        if (sizeCount > 0) {
          KeyValueLookup now(cmd->getKeyValues());
          addSizeRow(shownBlocks(now, kKeySize, i), refreshed, false);
        }
        break;
      }
      if (created != nullptr && afterVd != 255) afterVd = static_cast<std::uint8_t>(created->getTargetId() & 0xFF);
      const int lists = buildDriveLists(controller, cmd);
      if (lists != 0) {
        note(lists);
        break;
      }
      unevenFlag = uneven == 1 && (raidLevel_ == 1 || raidLevel_ == 32) && drivesPerArray_ > 2 ? 1 : 0;
      status = manager->validateNewArrays(driveLists_, &group, unevenFlag);
      if (status != 0) {
        delete created;
        return setResult(firstFailure != 0 ? firstFailure : mapNewArrayStatus(status), "");
      }
    }
    // The count the check below compares with the maximum, read first: its
    // failure is a read, not the controller's refusal of one more drive.
    std::uint16_t existing = 0;
    if (const int read = manager->getVdCount(&existing); read != 0 && firstFailure == 0) {
      delete created;
      recordUnread(read, report::withStatus(kVdListUnread, read));
      if (sizeCount > 0) {
        KeyValueLookup now(cmd->getKeyValues());
        addSizeRow(shownBlocks(now, kKeySize, i), read, false);
      }
      return read;
    }
    std::uint8_t possible = 0;
    status = manager->canCreateVdOnArray(group, &possible);
    if (status != 0) {
      delete created;
      return setResult(firstFailure != 0 ? firstFailure : status, "");
    }
    delete created;
    created = nullptr;
    st = createVdOnFreeSpace(controller, group, &created, i, afterVd, cmd);
    if (sizeCount > 0) {
      KeyValueLookup now(cmd->getKeyValues());
      addSizeRow(shownBlocks(now, kKeySize, i), st, false, st == 0 ? created : nullptr);
    }
    if (st != 0 && st != -2 && st != -3) {
      note(st);
      break;
    }
    if (st == -3) st = -1;
    note(st);
    if (i == 0 && has(options, kKeyHotSpare)) {
      const int spares = addDedicatedSpares(controller, created, cmd);
      if (spares != 0) {
        refuseSpares(cmd, spares, created);
        delete created;
        return spares;
      }
    }
  }
  if (bootVolume || (slice && has(options, kKeyZavazideruSize))) {
    KeyValueLookup now(cmd->getKeyValues());
    bool stillNamed = false;
    status = checkDriveList(&now, &stillNamed);
    if (status != 0 || !stillNamed) {
      delete created;
      return status != 0 ? setDrivesUnread(status) : setResult(-1, "Invalid PDs specified");
    }
    status = validateOptions(cmd);
    if (status != 0) {
      delete created;
      return status;
    }
    status = manager->refresh();
    if (status == 0) status = buildDriveLists(controller, cmd);
    if (status != 0) {
      delete created;
      return setResult(status, "");
    }
    const int cache = addSscVd(controller, cmd);
    if (cache != 0 && has(options, kKeyZavazideruSize)) {
      char size[32] = {};
      formatKbSize(shownBlocks(now, kKeyZavazideruSize) / 2, size);
      json::Object row;
      row["VD"] = text(size);
      row["ErrCd"] = number(cache);
      row["Status"] = text("Failed");
      std::string description = getErrorText(cache);
      if (description.empty()) description = cache == -2 ? "Failed while adding the configuration to OS" : "VD Add Failed";
      row["Description"] = text(description);
      detailedStatus->insert(row);
    }
    note(cache);
  }
  delete created;
  return setResult(firstFailure, "");
}

// Drive selection and option checks of the root processor: the drives an
// object path (/cx/sy, /cx/ex/sy, "all" forms, lists and ranges) names on a
// RAID controller, and the checks that drive, virtual
// drive and drive-group numbers name existing objects.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "commands/adapter/ItLibAccess.h"

#include "model/element/Array.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "model/element/EnclSlotId.h"
#include "data/drive/ExtEnclList.h"
#include "data/drive/DrivePlace.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/element/ReportValues.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/VirtualDisk.h"

namespace {

constexpr std::uint16_t kNoDevice = 0xFFFF;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr const char* kNoDriveFound = "No drive found!";

std::uint16_t keyValueToUShort(const KeyValue* item) {
  return static_cast<std::uint16_t>(keyValueToInt(item));
}

// The n-th value of key as 16 bits; `missing` when there is no such item.
std::uint16_t optionValue(KeyValueLookup& options, std::uint16_t key, int n,
                          std::uint16_t missing) {
  const KeyValue* item = options.findKey(key, n);
  return item != nullptr ? keyValueToUShort(item) : missing;
}

bool firstValueIsAll(KeyValueLookup& options, std::uint16_t key) {
  const KeyValue* item = options.findKey(key, 0);
  return item != nullptr && keyValueToInt(item) == TOKEN_OBJ_ALL;
}

std::string path(const char* format, int a, int b = 0, int c = 0) {
  char text[64];
  std::snprintf(text, sizeof(text), format, a, b, c);
  return text;
}

// The callers pass on a selection's result whose low byte is not 0.
int selectionResult(int status) { return (status & 0xFF) != 0 ? status : -1; }

// A drive to act on: read, and a device at its place.
bool isPresent(const DrivePlace& place) { return place.unread == 0 && place.device != kNoDevice; }

// Whether a drive whose record cannot be read may stand at the place a path
// names (any slot of the enclosure when anySlot): one the list places
// elsewhere, or lists as no device, does not.
bool mayStandAt(const DrivePlace& place, std::uint16_t enclosure, bool anySlot, std::uint16_t slot) {
  if (!place.known) return true;
  return place.device != kNoDevice && place.enclosure == enclosure && (anySlot || place.slot == slot);
}

// The selection's order: that of the drives' places, a drive whose record
// cannot be read at the place the drive list gives it, so that its row
// stands among the others'.
int compareByPlace(const void* a, const void* b) {
  return compareDrivesByPlace(*static_cast<PhysicalDevice* const*>(a), *static_cast<PhysicalDevice* const*>(b));
}

[[nodiscard]] int vdNumber(const VirtualDisk* vd) {
  const auto* id = vd != nullptr ? dynamic_cast<const VdId*>(vd->getId()) : nullptr;
  return id != nullptr ? id->getNumber() : -1;
}

bool listContainsVdNumber(ArrayList<VirtualDisk*>* vds, int number) {
  if (vds == nullptr) return false;
  for (std::uint32_t i = 0; i < vds->getCount(); ++i) {
    if (vdNumber(vds->get(static_cast<std::uint16_t>(i))) == number) return true;
  }
  return false;
}

}  // namespace

int RVCliRootCp::compareDrivesByPosition(const void* a, const void* b) {
  PhysicalDevice* first = *static_cast<PhysicalDevice* const*>(a);
  PhysicalDevice* second = *static_cast<PhysicalDevice* const*>(b);
  std::uint16_t firstEnclosure = 0;
  std::uint16_t secondEnclosure = 0;
  if (first->getEnclosureDeviceId(&firstEnclosure) != 0 ||
      second->getEnclosureDeviceId(&secondEnclosure) != 0) {
    return 0;
  }
  if (firstEnclosure != secondEnclosure) return firstEnclosure < secondEnclosure ? -1 : 1;
  std::uint8_t firstSlot = 0;
  std::uint8_t secondSlot = 0;
  if (first->getSlotNumber(&firstSlot) != 0 || second->getSlotNumber(&secondSlot) != 0) return 0;
  return static_cast<int>(firstSlot) - static_cast<int>(secondSlot);
}

int RVCliRootCp::selectDrives(CpController* controller, CmdObject* command,
                              ArrayList<PhysicalDevice*>* out) {
  ArrayList<PhysicalDevice*>* snapshotPds = nullptr;
  if (currentRaidManager == nullptr || out == nullptr || command == nullptr) {
    report(1, kNoDriveFound);
    return -1;
  }
  // A drive list that cannot be read is no controller without drives.
  const int listed = currentRaidManager->getAllPds(&snapshotPds);
  if (listed != 0) return selectionUnread(listed);
  if (snapshotPds == nullptr || snapshotPds->getCount() == 0) {
    report(1, kNoDriveFound);
    return -1;
  }
  // Sorted in a copy: the snapshot keeps its own order.
  ArrayList<PhysicalDevice*> all(*snapshotPds);
  all.sort(&compareByPlace);

  KeyValueLookup options(command->getKeyValues());
  const int slotCount = options.countKey(TOKEN_OBJ_SLOT);
  const bool allSlots = firstValueIsAll(options, TOKEN_OBJ_SLOT);
  const bool allEnclosures = firstValueIsAll(options, TOKEN_OBJ_ENCLOSURE);
  const std::uint16_t firstEnclosure =
      optionValue(options, TOKEN_OBJ_ENCLOSURE, 0, kNoEnclosureInPath);
  const std::uint32_t before = out->getCount();
  const int index = getControllerIndex();

  // A drive of the list whose record cannot be read is named where the list
  // places it (an unplaced one wherever the path could name it) and not
  // selected: it is neither missing nor a drive to act on.
  int unread = 0;
  auto nameUnread = [&](const std::string& where, int status) {
    addDriveStatusRow(where, kDriveInfoUnread, status);
    if (unread == 0) unread = status;
    if (selectionUnreadStatus == 0) selectionUnreadStatus = selectionResult(status);
  };
  // Without a drive to act on, the drives named unread are the answer.
  auto noneSelected = [&]() {
    if (unread != 0) return selectionUnread(unread);
    report(1, kNoDriveFound);
    return -1;
  };

  if (firstEnclosure == kNoEnclosureInPath) {
    if (allSlots) {
      for (std::uint32_t i = 0; i < all.getCount(); ++i) {
        PhysicalDevice* pd = all.get(static_cast<std::uint16_t>(i));
        const DrivePlace place = drivePlaceOf(pd);
        if (place.unread != 0) {
          if (mayStandAt(place, kNoEnclosure, true, 0)) {
            nameUnread(place.known ? path("/c%d/s%d", index, place.slot) : path("/c%d/sALL", index), place.unread);
          }
        } else if (place.enclosure == kNoEnclosure && isPresent(place)) {
          out->add(pd);
        }
      }
    } else {
      for (int n = 0; n < slotCount; ++n) {
        const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
        bool found = false;
        for (std::uint32_t i = 0; i < all.getCount(); ++i) {
          PhysicalDevice* pd = all.get(static_cast<std::uint16_t>(i));
          const DrivePlace place = drivePlaceOf(pd);
          if (place.unread != 0) {
            if (mayStandAt(place, kNoEnclosure, false, slot)) {
              nameUnread(path("/c%d/s%d", index, slot), place.unread);
              found = true;
            }
          } else if (place.slot == slot && place.enclosure == kNoEnclosure && isPresent(place)) {
            out->add(pd);
            found = true;
          }
        }
        if (!found) addDriveStatusRow(path("/c%d/s%d", index, slot), "Drive not found", -1);
      }
    }
    if (out->getCount() == before) {
      if (allSlots && unread == 0) addDriveStatusRow(path("/c%d/sALL", index), "Drives not found", -1);
      return noneSelected();
    }
    return 0;
  }

  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  ExtEnclList* enclosures = ExtEnclList::getInstance(ctrl);
  // An enclosure list that cannot be read would call every named enclosure
  // missing: the selection fails with the read's status instead.
  if (enclosures != nullptr) {
    const int listed = enclosures->refresh(ctrl, false);
    if (listed != 0) {
      report(listed, report::failedWith("Failed to get Enclosure Info", listed));
      return selectionResult(listed);
    }
  }

  auto* named = new (std::nothrow) ArrayList<unsigned short>(4);
  if (named == nullptr) {
    report(1, kNoDriveFound);
    return -1;
  }
  const int enclosureCount = options.countKey(TOKEN_OBJ_ENCLOSURE);
  for (int n = 0; n < enclosureCount; ++n) named->add(optionValue(options, TOKEN_OBJ_ENCLOSURE, n, 0));
  if (allEnclosures) {
    named->remove(0);
    const std::uint32_t listed = enclosures != nullptr ? enclosures->getCount() : 0;
    for (std::uint32_t e = 0; e < listed; ++e) {
      std::uint16_t id = 0;
      if (enclosures->getEnclosureDeviceId(static_cast<std::uint8_t>(e), &id) == 0) named->add(id);
    }
  }

  for (std::uint32_t k = 0; k < named->getCount(); ++k) {
    // Object paths name enclosures by number: there is no "?" to resolve.
    const std::uint16_t enclosure = named->get(static_cast<std::uint16_t>(k));
    bool listed = false;
    const std::uint32_t listedCount = enclosures != nullptr ? enclosures->getCount() : 0;
    for (std::uint32_t e = 0; e < listedCount && !listed; ++e) {
      std::uint16_t id = 0;
      listed = enclosures->getEnclosureDeviceId(static_cast<std::uint8_t>(e), &id) == 0 && id == enclosure;
    }
    if (!listed) {
      const std::string message = path("Enclosure %d not found", enclosure);
      if (allSlots) {
        addDriveStatusRow(path("/c%d/e%d/sALL", index, enclosure), message, -1);
      } else {
        for (int n = 0; n < slotCount; ++n) {
          const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
          addDriveStatusRow(path("/c%d/e%d/s%d", index, enclosure, slot), message, -1);
        }
      }
      continue;
    }
    if (allSlots) {
      for (std::uint32_t i = 0; i < all.getCount(); ++i) {
        PhysicalDevice* pd = all.get(static_cast<std::uint16_t>(i));
        const DrivePlace place = drivePlaceOf(pd);
        if (place.unread != 0) {
          if (mayStandAt(place, enclosure, true, 0)) {
            nameUnread(place.known ? path("/c%d/e%d/s%d", index, enclosure, place.slot)
                                   : path("/c%d/e%d/sALL", index, enclosure),
                       place.unread);
          }
        } else if (place.enclosure == enclosure && isPresent(place)) {
          out->add(pd);
        }
      }
      continue;
    }
    for (int n = 0; n < slotCount; ++n) {
      const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
      EnclSlotId address(enclosure, static_cast<std::uint8_t>(slot));
      PhysicalDevice* pd = nullptr;
      const int found = currentRaidManager->getPdByEnclSlot(&address, &pd);
      if (found != 0) {
        delete named;
        return selectionUnread(found);
      }
      if (pd != nullptr) {
        out->add(pd);
      } else {
        addDriveStatusRow(path("/c%d/e%d/s%d", index, enclosure, slot), "Drive not found", -1);
      }
    }
  }
  delete named;

  if (out->getCount() == before) return noneSelected();
  out->sort(&RVCliRootCp::compareDrivesByPosition);
  return 0;
}

int RVCliRootCp::selectionUnread(int status) {
  report(status, report::failedWith(kDriveInfoUnread, status));
  return selectionResult(status);
}

int RVCliRootCp::checkDriveList(KeyValueLookup* options, bool* allFound) {
  if (allFound == nullptr) return -1;
  *allFound = true;
  if (options == nullptr) return 0;
  const int pairs = options->countKey(TOKEN_OBJ_PD);
  if (pairs == 0 || firstValueIsAll(*options, TOKEN_OBJ_PD)) return 0;
  ArrayList<PhysicalDevice*>* all = nullptr;
  *allFound = false;
  if (currentRaidManager == nullptr) return 0;
  for (int n = 0; n < pairs; ++n) {
    const std::uint16_t slot = optionValue(*options, TOKEN_OBJ_PD, n, 0);
    // A typed enclosure is that enclosure: the object syntax has no "?".
    const std::uint16_t enclosure = optionValue(*options, TOKEN_OBJ_ENCLOSURE, n, kNoEnclosure);
    EnclSlotId address(enclosure, static_cast<std::uint8_t>(slot));
    PhysicalDevice* pd = nullptr;
    int status = currentRaidManager->getPdByEnclSlot(&address, &pd);
    if (status != 0) return status;
    if (pd == nullptr) return 0;
    // A drive whose device id cannot be read may be one of the list.
    std::uint16_t device = kNoDevice;
    status = pd->getDeviceId(&device);
    if (status != 0) return status;
    if (all == nullptr) {
      status = currentRaidManager->getAllPds(&all);
      if (status != 0) return status;
      if (all == nullptr) return -1;
    }
    // A listed drive whose id cannot be read may be this one: without a
    // match the read's status is the answer.
    bool listed = false;
    int unread = 0;
    for (std::uint32_t i = 0; i < all->getCount() && !listed; ++i) {
      std::uint16_t other = kNoDevice;
      const int read = all->get(static_cast<std::uint16_t>(i))->getDeviceId(&other);
      if (read != 0 && unread == 0) unread = read;
      listed = read == 0 && other == device;
    }
    if (!listed) return unread;
  }
  *allFound = true;
  return 0;
}

int RVCliRootCp::checkVdList(KeyValueLookup* options, bool* allFound) {
  if (allFound == nullptr) return -1;
  *allFound = true;
  if (options == nullptr) return 0;
  const int count = options->countKey(TOKEN_OBJ_VD);
  if (count == 0 || firstValueIsAll(*options, TOKEN_OBJ_VD)) return 0;
  *allFound = false;
  if (currentRaidManager == nullptr) return 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  // A list that cannot be read names none of the numbers missing.
  const int status = currentRaidManager->getVirtualDisks(&vds);
  if (status != 0) return status;
  for (int n = 0; n < count; ++n) {
    if (!listContainsVdNumber(vds, keyValueToInt(options->findKey(TOKEN_OBJ_VD, n)))) return 0;
  }
  *allFound = true;
  return 0;
}

int RVCliRootCp::checkNamedVds(KeyValueLookup& options, bool isVdTarget) {
  bool listed = false;
  int read = checkVdList(&options, &listed);
  if (read != 0) {
    setStatus(read, kVdListUnread);
    return read;
  }
  bool ofKind = false;
  if (listed) read = allTargetsExist(options, isVdTarget, &ofKind);
  // The list was read above: what fails here is a drive's kind.
  if (read != 0) {
    setStatus(read, report::failedWith(std::string("Failed to get ") + targetLabel_ + " information", read));
    return read;
  }
  if (!listed || !ofKind) {
    setStatus(-1, "Some of the specified VDs does not exist");
    return -1;
  }
  return 0;
}

int RVCliRootCp::namedVdPresent(RaidManager* manager, long long number, std::uint8_t refresh, bool* present) {
  *present = false;
  if (number < 0 || number > 255) return 0;
  std::uint8_t answer = 0;
  if (const int status = manager->isVdPresent(static_cast<std::uint8_t>(number), refresh, &answer); status != 0) {
    return status;
  }
  *present = answer == 1;
  return 0;
}

bool RVCliRootCp::lookUpNamedVds(RaidManager* manager, ArrayList<VirtualDisk*>* vds, KeyValueLookup& options, int key,
                                 bool isVdTarget, std::vector<NamedVd>* out) {
  out->clear();
  bool allExist = true;
  for (int n = 0; n < options.getKeyCount(key); ++n) {
    NamedVd named;
    named.number = keyValueToInt(options.getKeyValue(key, n));
    bool present = false;
    named.unread = namedVdPresent(manager, named.number, 0, &present);
    for (std::uint32_t k = 0; present && vds != nullptr && k < vds->getCount() && named.vd == nullptr; ++k) {
      VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(k));
      if (vdNumber(vd) == named.number) named.vd = vd;
    }
    bool ofKind = true;
    if (named.vd != nullptr) {
      named.kindUnread = isOfTargetKind(named.vd, isVdTarget, &ofKind);
      if (named.kindUnread == 0 && !ofKind) named.vd = nullptr;
    }
    // A presence or kind that cannot be read may hide a number that names
    // none: the others are left as they are, as when one is missing.
    if (named.vd == nullptr || named.kindUnread != 0) allExist = false;
    out->push_back(named);
  }
  return allExist;
}

int RVCliRootCp::kindUnreadRow(int number, const std::string& operation, int read) {
  addTargetKindRow(number, operation, read,
                   report::failedWith(std::string("Failed to get ") + targetLabel_ + " information", read));
  return kTargetKindUnread;
}

int RVCliRootCp::checkNamedTargetKind(VirtualDisk* vd, const NamedVd& named, bool isVdTarget,
                                      const std::string& operation, bool epdWording, int* unread) {
  if (named.kindUnread == 0) return checkTargetKind(vd, isVdTarget, operation, false, named.number, epdWording, unread);
  if (unread != nullptr) *unread = named.kindUnread;
  return kindUnreadRow(named.number, operation, named.kindUnread);
}

int RVCliRootCp::checkStepTargetKind(VirtualDisk* vd, const NamedVd* named, int number, bool isVdTarget,
                                     bool epdWording, int* unread) {
  if (named == nullptr) return checkTargetKind(vd, isVdTarget, "", true, number, epdWording, unread);
  return checkNamedTargetKind(vd, *named, isVdTarget, "", epdWording, unread);
}

std::string RVCliRootCp::namedMissingRow(const char* label) {
  return std::string("Not applied: not every ") + label + " named exists";
}

std::string RVCliRootCp::namedMissingRow(const char* label, const std::vector<NamedVd>& named) {
  for (const NamedVd& n : named) {
    if (n.unread == 0 && n.kindUnread == 0 && n.vd == nullptr) return namedMissingRow(label);
  }
  return std::string("Not applied: not every ") + label + " named could be looked up";
}

bool RVCliRootCp::isVdSelected(VirtualDisk* vd, KeyValueLookup* options) {
  if (options == nullptr) return false;
  const int number = vdNumber(vd);
  const int count = options->countKey(TOKEN_OBJ_VD);
  for (int n = 0; n < count; ++n) {
    if (keyValueToInt(options->findKey(TOKEN_OBJ_VD, n)) == number) return true;
  }
  return false;
}

bool RVCliRootCp::isDriveGroupSelected(int driveGroup, KeyValueLookup* options) {
  if (options == nullptr) return false;
  const int count = options->countKey(TOKEN_OBJ_DG);
  for (int n = 0; n < count; ++n) {
    if (keyValueToInt(options->findKey(TOKEN_OBJ_DG, n)) == driveGroup) return true;
  }
  return false;
}

bool RVCliRootCp::isVdInSelectedDriveGroups(VirtualDisk* vd, KeyValueLookup* options) {
  if (options == nullptr) return false;
  ArrayList<DiskGroup*> groups(4);
  const bool all = firstValueIsAll(*options, TOKEN_OBJ_DG);
  if (currentRaidManager == nullptr || currentRaidManager->getNumberedDiskGroups(&groups) != 0) return all;
  const int number = vdNumber(vd);
  // "all" names every group with a number: a virtual drive is left out
  // only when the group carrying it has none.
  if (all) {
    int group = RaidManager::kInNoGroup;
    if (number < 0 || currentRaidManager->findNumberedGroupOfVd(static_cast<std::uint8_t>(number), &group) != 0)
      return true;
    return group != RaidManager::kUnnumberedGroup;
  }
  const int count = options->countKey(TOKEN_OBJ_DG);
  for (int n = 0; n < count; ++n) {
    const int group = keyValueToInt(options->findKey(TOKEN_OBJ_DG, n));
    if (group < 0 || group >= groups.getCount()) continue;
    ArrayList<Array*>* arrays = nullptr;
    DiskGroup* dg = groups.get(static_cast<std::uint16_t>(group));
    // A group that cannot be read ends no search: the other groups named
    // are still asked.
    if (dg == nullptr || dg->getArrays(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0) continue;
    ArrayList<VirtualDisk*>* vds = nullptr;
    Array* first = arrays->get(0);
    if (first != nullptr && first->getVirtualDisks(&vds) == 0 && listContainsVdNumber(vds, number)) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether the drive is one element of the list.
bool listHolds(ArrayList<PhysicalDevice*>* list, PhysicalDevice* pd) {
  for (std::uint32_t i = 0; list != nullptr && i < list->getCount(); ++i) {
    if (list->get(static_cast<std::uint16_t>(i)) == pd) return true;
  }
  return false;
}

}  // namespace

int RVCliRootCp::isDriveInSelectedDriveGroups(PhysicalDevice* pd, KeyValueLookup* options, bool* in) {
  if (in == nullptr) return -1;
  *in = false;
  if (options == nullptr || pd == nullptr) return 0;
  if (currentRaidManager == nullptr) return -1;
  ArrayList<DiskGroup*> groups(4);
  int status = currentRaidManager->getNumberedDiskGroups(&groups);
  if (status != 0) return status;
  // The snapshot's groups hold the snapshot's own drive elements: one of
  // them is a member by being one. Another element of a drive (of no
  // snapshot) is told by its device id, which must then be read.
  ArrayList<PhysicalDevice*>* all = nullptr;
  const bool ofSnapshot = currentRaidManager->getAllPds(&all) == 0 && listHolds(all, pd);
  std::uint16_t askedId = kNoDevice;
  bool asked = false;
  int askedStatus = 0;
  // A group or array that cannot be read ends no search: a drive found in
  // another is in a selected group all the same.
  int unread = 0;
  auto keep = [&unread](int failure) {
    if (unread == 0) unread = failure;
  };
  const bool allGroups = firstValueIsAll(*options, TOKEN_OBJ_DG);
  const int count = allGroups ? groups.getCount() : options->countKey(TOKEN_OBJ_DG);
  for (int n = 0; n < count; ++n) {
    const int group = allGroups ? n : keyValueToInt(options->findKey(TOKEN_OBJ_DG, n));
    if (group < 0 || group >= groups.getCount()) continue;
    ArrayList<Array*>* arrays = nullptr;
    DiskGroup* dg = groups.get(static_cast<std::uint16_t>(group));
    status = dg != nullptr ? dg->getArrays(&arrays) : -1;
    if (status != 0) {
      keep(status);
      continue;
    }
    for (std::uint32_t a = 0; arrays != nullptr && a < arrays->getCount(); ++a) {
      Array* array = arrays->get(static_cast<std::uint16_t>(a));
      // A missing array has no drives to be among.
      std::uint8_t missing = 0;
      ArrayList<PhysicalDevice*>* drives = nullptr;
      status = array != nullptr ? array->isMissing(&missing) : -1;
      if (status == 0 && missing == 0) status = array->getPhysicalDevices(&drives);
      if (status != 0) {
        keep(status);
        continue;
      }
      for (std::uint32_t d = 0; drives != nullptr && d < drives->getCount(); ++d) {
        PhysicalDevice* member = drives->get(static_cast<std::uint16_t>(d));
        if (member == pd) {
          *in = true;
          return 0;
        }
        if (ofSnapshot) continue;
        if (!asked) {
          askedStatus = pd->getDeviceId(&askedId);
          asked = true;
        }
        std::uint16_t memberId = kNoDevice;
        const int memberStatus = askedStatus != 0 ? askedStatus : member->getDeviceId(&memberId);
        if (memberStatus != 0) {
          keep(memberStatus);
          continue;
        }
        if (memberId == askedId) {
          *in = true;
          return 0;
        }
      }
    }
  }
  // Not found where it could be looked for: a drive the snapshot lists as
  // outside every group is in none of those that could not be read either.
  if (unread != 0 && ofSnapshot) {
    ArrayList<PhysicalDevice*>* unconfigured = nullptr;
    ArrayList<PhysicalDevice*>* jbods = nullptr;
    if ((currentRaidManager->getUnconfiguredPds(&unconfigured) == 0 && listHolds(unconfigured, pd)) ||
        (currentRaidManager->getJbodPds(&jbods) == 0 && listHolds(jbods, pd)))
      return 0;
  }
  return unread;
}

namespace {

// A drive-list entry: device id at 0, enclosure device id at 2, slot at 5.
struct ItDriveEntry {
  std::uint16_t device;
  std::uint16_t enclosure;
  std::uint8_t slot;
};

ItDriveEntry itDriveEntry(const std::vector<std::uint8_t>& list, std::uint32_t i) {
  return {itcmd::pdListDeviceId(list.data(), i), itcmd::pdListEnclosureId(list.data(), i),
          itcmd::pdListSlot(list.data(), i)};
}

constexpr std::size_t kEnclEntries = 8, kEnclEntrySize = 144, kEnclMaxEntries = 32;
constexpr std::uint32_t kEnclConfigSize = 2048;

}  // namespace

int RVCliRootCp::queryItEnclosure(std::uint8_t type, std::uint16_t enclosure, std::uint32_t libCtrlId) {
  printMessage(2);
  std::vector<std::uint8_t> config(kEnclConfigSize, 0);
  return itcmd::libraryRequest(type, libCtrlId, AB_ENCL_CMD_TYPE, 0, config.data(), kEnclConfigSize, 0, enclosure);
}

int RVCliRootCp::selectItDrives(CpController* controller, CmdObject* command, ArrayList<unsigned short>* out,
                                std::vector<ItDrivePlace>* places) {
  itcmd::AdapterRef adapter;
  if (out == nullptr || command == nullptr || !itcmd::adapterOf(controller, &adapter)) {
    report(1, kNoDriveFound);
    return -1;
  }
  std::vector<std::uint8_t> list(itcmd::kPdListSize, 0);
  const int listStatus = itcmd::getItPdList(adapter.type, adapter.libCtrlId, list.data());
  if (listStatus != 0) {
    // The report names the read: the callers' "No drive found!" would say
    // there is none.
    report(listStatus, report::failedWith("Failed to get drive information", listStatus));
    return listStatus;
  }
  const std::uint32_t count = itcmd::pdListCount(list.data());
  if (count == 0) return -1;

  KeyValueLookup options(command->getKeyValues());
  const int slotCount = options.countKey(TOKEN_OBJ_SLOT);
  const int enclosureCount = options.countKey(TOKEN_OBJ_ENCLOSURE);
  const bool allSlots = firstValueIsAll(options, TOKEN_OBJ_SLOT);
  bool allEnclosures = false;
  std::vector<std::uint8_t> enclosures(itcmd::kEnclListSize, 0);
  for (int n = 0; n < enclosureCount; ++n)
    if (optionValue(options, TOKEN_OBJ_ENCLOSURE, n, 0) == TOKEN_OBJ_ALL) allEnclosures = true;
  if (allEnclosures) {
    // Only "all" enclosures walks the library's list; one read serves it.
    std::vector<itcmd::EnclPageUnread> unread;
    const int status = itcmd::getItEnclList(adapter.type, adapter.libCtrlId, enclosures.data(), &unread);
    if (status != 0 && unread.empty()) {
      report(status, report::failedWith("Failed to get enclosure information", status));
      return status;
    }
    // A list whole but for some enclosures' pages: their drives are read on
    // their own and are selected; each page is named with the list's status,
    // which the command ends with.
    for (const itcmd::EnclPageUnread& page : unread) {
      addDriveStatusRow(path("/c%d/e%d", getControllerIndex(), page.enclosure), page.line, status);
      if (selectionUnreadStatus == 0) selectionUnreadStatus = selectionResult(status);
    }
  }
  const std::uint16_t firstEnclosure = optionValue(options, TOKEN_OBJ_ENCLOSURE, 0, kNoEnclosureInPath);
  const int index = getControllerIndex();
  const std::uint32_t before = out->getCount();

  auto takeMatching = [&](bool anyEnclosure, std::uint16_t enclosure, bool anySlot, std::uint16_t slot) {
    bool found = false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const ItDriveEntry e = itDriveEntry(list, i);
      if (e.device == kNoDevice) continue;
      if (!anyEnclosure && e.enclosure != enclosure) continue;
      if (!anySlot && e.slot != slot) continue;
      out->add(e.device);
      if (places != nullptr) places->push_back({e.enclosure, e.slot});
      found = true;
    }
    return found;
  };

  if (firstEnclosure == kNoEnclosureInPath) {
    if (allSlots) {
      takeMatching(true, 0, true, 0);
    } else {
      for (int n = 0; n < slotCount; ++n) {
        const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
        if (!takeMatching(true, 0, false, slot)) addDriveStatusRow(path("/c%d/s%d", index, slot), "Drive not found", -1);
      }
    }
    if (out->getCount() == before) {
      if (allSlots) addDriveStatusRow(path("/c%d/sALL", index), "Drives not found", -1);
      report(1, kNoDriveFound);
      return -1;
    }
    return 0;
  }

  if (!allEnclosures) {
    for (int k = 0; k < enclosureCount; ++k) {
      const std::uint16_t enclosure = optionValue(options, TOKEN_OBJ_ENCLOSURE, k, 0);
      const int query = queryItEnclosure(adapter.type, enclosure, adapter.libCtrlId);
      enclosureQueryFailed = query != 0 ? 1 : 0;
      if (query != 0) {
        // Only the library's "no such device" and "not an enclosure" say
        // there is none; any other status is a configuration page that
        // could not be read, named with it.
        const bool absent = query == static_cast<int>(AB_ERR_NO_SUCH_DEVICE) || query == static_cast<int>(AB_ERR_INVALID_CMD);
        const std::string place = allSlots ? path("/c%d/e%d/sall", index, enclosure) : path("/c%d/e%d", index, enclosure);
        if (absent) {
          addDriveStatusRow(place, path("Enclosure %d not found", enclosure), -1);
        } else {
          addDriveStatusRow(place, path("Failed to get the configuration of enclosure %d", enclosure), query);
          report(query, "");
        }
        return query;
      }
      if (allSlots) {
        takeMatching(false, enclosure, true, 0);
      } else {
        for (int n = 0; n < slotCount; ++n) {
          const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
          if (!takeMatching(false, enclosure, false, slot))
            addDriveStatusRow(path("/c%d/s%d", index, slot), "Drive not found", -1);
        }
      }
      if (out->getCount() == before) {
        if (allSlots) addDriveStatusRow(path("/c%d/sALL", index), "Drives not found", -1);
        report(1, kNoDriveFound);
        return -1;
      }
    }
    return 0;
  }

  const std::uint32_t listed = std::min<std::uint32_t>(itcmd::u32At(enclosures.data(), 0), kEnclMaxEntries);
  for (std::uint32_t k = 0; k < listed; ++k) {
    const std::size_t at = kEnclEntries + k * kEnclEntrySize;
    const std::uint16_t enclosure = itcmd::u16At(enclosures.data(), at);
    if (allSlots) {
      takeMatching(false, enclosure, true, 0);
      continue;
    }
    for (int n = 0; n < slotCount; ++n) {
      const std::uint16_t slot = optionValue(options, TOKEN_OBJ_SLOT, n, 0);
      if (!takeMatching(false, enclosure, false, slot))
        addDriveStatusRow(path("/c%d/e%d/s%d", index, enclosures[at + 3], slot), "Drive not found", -1);
    }
  }
  return 0;
}

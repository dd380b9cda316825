// The drive lists of a new virtual drive, its dedicated spares and the
// one-RAID-0-per-drive form.
#include <cstring>
#include <new>
#include <string>

#include "commands/vd/AddVDCp.h"
#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "cli/framework/CpController.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxStatus.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr std::size_t kMaxGroupedDrives = 256;

// Whether the drive is shielded; a state that cannot be read is the
// answer's status, never "not shielded".
[[nodiscard]] int isShielded(PhysicalDevice* drive, bool* shielded) {
  std::uint16_t state = 0;
  const int status = drive->getFirmwareState(&state);
  if (status != 0) return status;
  *shielded = RaidManager::isShieldedState(state);
  return 0;
}

// A drive as the command names it: "slot" without enclosure, else "e:s".
std::string driveName(int enclosure, int slot) {
  return enclosure == 0xFFFF ? std::to_string(slot) : std::to_string(enclosure) + ":" + std::to_string(slot);
}

// The first of the items [first, first + count) that names what an earlier
// one of them names (same(i, j)), or -1.
template <typename Same>
int firstRepeated(int first, int count, Same same) {
  for (int i = first + 1; i < first + count; ++i) {
    for (int j = first; j < i; ++j) {
      if (same(i, j)) return i;
    }
  }
  return -1;
}

}  // namespace

int AddVDCp::checkNamedOnce(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  auto sameDrive = [&options](int i, int j) {
    return intValue(options, kKeyPd, i, -1) == intValue(options, kKeyPd, j, -1) &&
           intValue(options, kKeyEnclosure, i, -1) == intValue(options, kKeyEnclosure, j, -1);
  };
  auto name = [&options](int i) {
    return driveName(intValue(options, kKeyEnclosure, i, -1), intValue(options, kKeyPd, i, -1));
  };
  const int spares = firstRepeated(spareListStart_, intValue(options, kKeyHotSpare), sameDrive);
  if (spares >= 0) return setResult(-1, "Hotspare " + name(spares) + " is named more than once");
  // The each-drive form makes one drive group per name: a name given twice
  // would make its drive and then fail on it. The other drive lists are
  // checked whole by the controller.
  if (has(options, kKeyEach) && intValue(options, kKeyPd, 0, -1) != kAll) {
    const int drive = firstRepeated(0, options.getKeyCount(kKeyPd), sameDrive);
    if (drive >= 0) return setResult(-1, "Drive " + name(drive) + " is named more than once");
  }
  if (intValue(options, kKeyVd, 0, -1) != kAll) {
    const int vd = firstRepeated(0, options.getKeyCount(kKeyVd), [&options](int i, int j) {
      return intValue(options, kKeyVd, i, -1) == intValue(options, kKeyVd, j, -1);
    });
    if (vd >= 0) {
      return setResult(-1, "VD " + std::to_string(intValue(options, kKeyVd, vd)) + " is named more than once");
    }
  }
  return 0;
}

int AddVDCp::buildDriveLists(CpController* /*controller*/, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  Adapter* a = adapter();
  releaseDriveLists();
  allPdsFlash_ = 0;
  anyPdFlash_ = 0;
  if (!has(options, kKeyDg)) return -1;
  if (a == nullptr) return setResult(-1, "");
  const bool dff = dff_;
  driveLists_ = new (std::nothrow) DriveLists(4);
  if (driveLists_ == nullptr) return setResult(-1, "");
  int j = 0;
  bool everyListFlash = true;
  for (int k = 0; k < arrayCount_; ++k) {
    auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
    if (list == nullptr) return setResult(-1, "");
    if (intValue(options, kKeyPd, 0, -1) == kAll) {
      delete list;
      return setResult(-1, "No support for auto physical drive selection");
    }
    bool flash = false;
    bool allFlash = true;
    for (int r = 0; r < drivesPerArray_; ++r) {
      KeyValue* slotItem = options.getKeyValue(kKeyPd, j);
      KeyValue* enclosureItem = options.getKeyValue(kKeyEnclosure, j);
      if (slotItem == nullptr || enclosureItem == nullptr) break;
      const int slotValue = keyValueToInt(slotItem);
      const int enclosureValue = keyValueToInt(enclosureItem);
      // Numbers outside a slot's or an enclosure id's range name no drive;
      // a typed enclosure is that enclosure (the object syntax has no "?").
      if (slotValue < 0 || slotValue > 255 || enclosureValue < 0 || enclosureValue > 0xFFFF) break;
      EnclSlotId slot(static_cast<std::uint16_t>(enclosureValue), static_cast<std::uint8_t>(slotValue));
      PhysicalDevice* drive = nullptr;
      const int found = currentRaidManager->getPdByEnclSlot(&slot, &drive);
      if (found != 0) {
        delete list;
        return setUnread(found, kDriveInfoUnread);
      }
      if (drive == nullptr) break;
      std::uint8_t media = 0;
      bool shielded = false;
      int status = drive->getMediaType(&media);
      if (status == 0) status = isShielded(drive, &shielded);
      if (status != 0) {
        delete list;
        return setUnread(status, kDriveInfoUnread);
      }
      if (has(options, kKeySlice) && media != 2) {
        delete list;
        return setResult(-1, "Cannot create Partial ZavazIderu on Non Jasko Flash Devices");
      }
      const bool isFlash = dff ? media == 2 : media == 1;
      flash = flash || isFlash;
      allFlash = allFlash && isFlash;
      if (shielded) {
        delete list;
        return setResult(-1, "Some of the specified physical drives cannot be used for configuration in their current state");
      }
#if QOV_OLDER_BUILD
      std::uint8_t notConfigurable = 0;
      if (drive->isNotConfigurable(&notConfigurable) == 0 && notConfigurable != 0) {
        delete list;
        return setResult(-1, "Atleast one of the drives is not configurable");
      }
#endif
      list->add(drive);
      ++j;
    }
    if (list->getCount() < drivesPerArray_ || list->getCount() == 0) {
      delete list;
      return 12;
    }
    if (flash) anyPdFlash_ = 1;
    // Every named drive must be a flash drive for the lists to count as
    // flash: a list of hard drives before the last one is not forgotten.
    everyListFlash = everyListFlash && allFlash;
    allPdsFlash_ = everyListFlash ? 1 : 0;
    driveLists_->add(list);
  }
  if ((raidLevel_ == 1 || raidLevel_ == 32) && j > 2) {
    std::uint8_t uneven = 0;
    if (a->isUnevenSpanSupported(&uneven) != 0 || uneven == 0) return 0;
    if (static_cast<std::size_t>(j) > kMaxGroupedDrives) return 0;
    const std::uint32_t length = 2 * static_cast<std::uint32_t>(j) + 26;
    auto* request = new (std::nothrow) std::uint8_t[length]();
    if (request == nullptr) return setResult(-1, "");
    std::memcpy(request, &length, 4);
    const std::uint32_t block = 2 * static_cast<std::uint32_t>(j) + 10;
    const auto n = static_cast<std::uint32_t>(j);
    std::memcpy(request + 16, &block, 4);
    std::memcpy(request + 20, &n, 4);
    ArrayList<PhysicalDevice*> flat(4);
    std::uint32_t at = 0;
    for (std::uint16_t l = 0; l < driveLists_->getCount(); ++l) {
      for (std::uint16_t d = 0; d < driveLists_->get(l)->getCount(); ++d) {
        PhysicalDevice* drive = driveLists_->get(l)->get(d);
        std::uint16_t deviceId = 0;
        const int status = drive->getDeviceId(&deviceId);
        if (status != 0) {
          delete[] request;
          return setUnread(status, kDriveInfoUnread);
        }
        std::memcpy(request + 26 + 2 * at++, &deviceId, 2);
        flat.add(drive);
      }
    }
    const int status = a->queryDriveGrouping(request);
    if (status != 0) {
      delete[] request;
      return setUnread(status, kDriveGroupingUnread);
    }
    // The answer is checked against the request before it is used: group
    // counts that add up to the drives sent, device ids that name them.
    std::uint32_t groups = 0;
    std::memcpy(&groups, request + 4, 4);
    std::uint32_t total = 0;
    for (std::uint32_t g = 0; g < groups && g < 8; ++g) total += request[8 + g];
    if (groups == 0 || groups > 8 || total != n) {
      delete[] request;
      return setResult(-1, "");
    }
    auto* grouped = new (std::nothrow) DriveLists(4);
    if (grouped == nullptr) {
      delete[] request;
      return setResult(-1, "");
    }
    std::uint32_t next = 0;
    bool valid = true;
    for (std::uint32_t g = 0; g < groups && valid; ++g) {
      auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
      if (list == nullptr) {
        valid = false;
        break;
      }
      grouped->add(list);
      for (std::uint8_t c = 0; c < request[8 + g]; ++c, ++next) {
        std::uint16_t deviceId = 0;
        std::memcpy(&deviceId, request + 26 + 2 * next, 2);
        PhysicalDevice* match = nullptr;
        for (std::uint16_t f = 0; f < flat.getCount() && match == nullptr; ++f) {
          std::uint16_t id = 0;
          if (flat.get(f)->getDeviceId(&id) == 0 && id == deviceId) match = flat.get(f);
        }
        if (match == nullptr) {
          valid = false;
          break;
        }
        list->add(match);
      }
    }
    delete[] request;
    if (!valid) {
      for (std::uint16_t i = 0; i < grouped->getCount(); ++i) delete grouped->get(i);
      delete grouped;
      return setResult(-1, "");
    }
    releaseDriveLists();
    driveLists_ = grouped;
    drivesPerArray_ = j;
    arrayCount_ = 1;
    raidLevel_ = 1;
  }
  return 0;
}

int AddVDCp::forEachNamedSpare(CpController* /*controller*/, CmdObject* command,
                               const std::function<int(PhysicalDevice*, std::uint16_t, int)>& each) {
  KeyValueLookup options(command->getKeyValues());
  const int n = intValue(options, kKeyHotSpare);
  for (int i = 0; i < n; ++i) {
    KeyValue* slotItem = options.getKeyValue(kKeyPd, spareListStart_ + i);
    KeyValue* enclosureItem = options.getKeyValue(kKeyEnclosure, spareListStart_ + i);
    if (slotItem == nullptr || enclosureItem == nullptr) break;
    const int slotValue = keyValueToInt(slotItem);
    const int enclosureValue = keyValueToInt(enclosureItem);
    if (slotValue < 0 || slotValue > 255 || enclosureValue < 0 || enclosureValue > 0xFFFF) continue;
    const auto enclosure = static_cast<std::uint16_t>(enclosureValue);
    EnclSlotId slot(enclosure, static_cast<std::uint8_t>(slotValue));
    PhysicalDevice* spare = nullptr;
    const int found = currentRaidManager->getPdByEnclSlot(&slot, &spare);
    if (found != 0) return setUnread(found, kDriveInfoUnread);
    // A spare that is not there was refused with the drive list.
    if (spare == nullptr) continue;
    const int status = each(spare, enclosure, slotValue);
    if (status != 0) return status;
  }
  return 0;
}

int AddVDCp::checkSparesOutsideArrays(CpController* controller, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  if (intValue(options, kKeyHotSpare) <= 0 || driveLists_ == nullptr) return 0;
  return forEachNamedSpare(controller, command, [this](PhysicalDevice* spare, std::uint16_t enclosure, int slot) {
    // A drive passed over unread could be both: the check fails instead.
    std::uint16_t spareId = 0;
    int status = spare->getDeviceId(&spareId);
    if (status != 0) return setUnread(status, kDriveInfoUnread);
    for (std::uint16_t l = 0; l < driveLists_->getCount(); ++l) {
      for (std::uint16_t d = 0; d < driveLists_->get(l)->getCount(); ++d) {
        std::uint16_t id = 0;
        status = driveLists_->get(l)->get(d)->getDeviceId(&id);
        if (status != 0) return setUnread(status, kDriveInfoUnread);
        if (id != spareId) continue;
        return setResult(-1, "Hotspare " + driveName(enclosure, slot) + " is a drive of the new VD");
      }
    }
    return 0;
  });
}

int AddVDCp::checkSparesFit(CpController* controller, CmdObject* command, DiskGroup* group) {
  KeyValueLookup options(command->getKeyValues());
  if (intValue(options, kKeyHotSpare) <= 0 || driveLists_ == nullptr) return 0;
  spareReason_.clear();
  spareRefused_ = false;
  std::uint64_t spareSize = 0;
  const int sized = currentRaidManager->getNewVdSpareSize(driveLists_, group, stripExponent_, &spareSize);
  if (sized != 0) return setUnread(sized, kDriveInfoUnread);
  return forEachNamedSpare(controller, command, [&](PhysicalDevice* drive, std::uint16_t, int) {
    RaidManager::SpareFit fit = RaidManager::SpareFit::kFits;
    const int status = RaidManager::checkSpareForNewVd(drive, driveLists_, spareSize, &fit);
    if (status != 0) return setUnread(status, kDriveInfoUnread);
    // The statuses the spare would be refused with after the creation.
    switch (fit) {
      case RaidManager::SpareFit::kFits:
        return 0;
      case RaidManager::SpareFit::kShielded:
        return refuseSpares(command, -1, nullptr);
      case RaidManager::SpareFit::kOtherBlockSize:
        return refuseSpares(command, -2, nullptr);
      case RaidManager::SpareFit::kNotUsable:
        return refuseSpares(command, kQdxStatPdWrongAttributes, nullptr);
      case RaidManager::SpareFit::kTooSmall:
        return refuseSpares(command, kQdxStatCapacityTooSmall, nullptr);
    }
    return setResult(-1, "");
  });
}

int AddVDCp::addDedicatedSpares(CpController* /*controller*/, VdIdQdx* id, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  const int n = intValue(options, kKeyHotSpare);
  if (n <= 0) return 0;
  spareReason_.clear();
  spareRefused_ = false;
  // A read the spares rest on that failed, named with its status.
  auto unread = [this](int status, const char* what) {
    spareReason_ = report::failedWith(what, status);
    return status;
  };
  RaidManager* manager = currentRaidManager;
  // The new virtual drive is found in the refreshed snapshot.
  const int refreshed = manager->refresh();
  if (refreshed != 0) return unread(refreshed, kConfigReadAgainUnread);
  std::uint16_t blockSize = 0xFFFF;
  ArrayList<Array*>* arrays = nullptr;
  if (id != nullptr) {
    VirtualDisk* vd = nullptr;
    VdIdQdx lookup(id->getTargetId(), id->getSequence());
    int status = manager->getVd(&lookup, &vd);
    if (status != 0) return unread(status, kVdInfoUnread);
    if (vd == nullptr) return setResult(3, "");
    ArrayList<Span*>* spans = nullptr;
    status = vd->getSpans(&spans);
    if (status != 0) return unread(status, kVdInfoUnread);
    if (spans == nullptr) return setResult(3, "");
    arrays = new (std::nothrow) ArrayList<Array*>(4);
    if (arrays == nullptr) return setResult(-1, "");
    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
      Array* array = nullptr;
      status = spans->get(s)->getArray(&array);
      if (status != 0 || array == nullptr) {
        delete arrays;
        return status != 0 ? unread(status, kVdInfoUnread) : setResult(3, "");
      }
      arrays->add(array);
    }
    status = vd->getSectorSize(&blockSize);
    if (status != 0) {
      delete arrays;
      return unread(status, kVdInfoUnread);
    }
  }
  int last = 0;
  for (int i = 0; i < n; ++i) {
    KeyValue* slotItem = options.getKeyValue(kKeyPd, spareListStart_ + i);
    KeyValue* enclosureItem = options.getKeyValue(kKeyEnclosure, spareListStart_ + i);
    if (slotItem == nullptr || enclosureItem == nullptr) break;
    const int slotValue = keyValueToInt(slotItem);
    const int enclosureValue = keyValueToInt(enclosureItem);
    if (slotValue < 0 || slotValue > 255 || enclosureValue < 0 || enclosureValue > 0xFFFF) break;
    EnclSlotId slot(static_cast<std::uint16_t>(enclosureValue), static_cast<std::uint8_t>(slotValue));
    PhysicalDevice* drive = nullptr;
    // A list that cannot be read again is no spare that is not there: the
    // spares are not made, and the caller says why.
    last = manager->getPdByEnclSlot(&slot, &drive);
    if (last != 0) {
      unread(last, kDriveInfoUnread);
      break;
    }
    // A spare named (and found before the creation) that is gone is not
    // made either.
    if (drive == nullptr) {
      last = kQdxStatDeviceNotFound;
      break;
    }
    bool shielded = false;
    std::uint16_t sectorSize = 0, deviceId = 0;
    int status = isShielded(drive, &shielded);
    if (status == 0 && !shielded) status = drive->getLogicalSectorSize(&sectorSize);
    // The drive's record the spare's write is made from, read before it so
    // that a failure of the write is the controller's refusal.
    if (status == 0 && !shielded) status = drive->getDeviceId(&deviceId);
    if (status != 0) {
      delete arrays;
      return unread(status, kDriveInfoUnread);
    }
    if (shielded) {
      delete arrays;
      return setResult(-1, "Cannot set a disk in Shielded state as hotspare.\n");
    }
    if (sectorSize != blockSize) {
      delete arrays;
      return setResult(-2, "Cannot set a disk with different block size as hotspare.\n");
    }
    last = drive->makeHotSpare(arrays, 1, 0);
    spareRefused_ = last != 0;
    if (last != 0) break;
  }
  delete arrays;
  return last;
}

int AddVDCp::addVdEach(CpController* controller, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  RaidManager* manager = currentRaidManager;
  Adapter* a = adapter();
  if (manager == nullptr || a == nullptr) return -1;
  std::uint8_t allowed = 0, piWarning = 0;
  int refusal = 0;
  const char* creationUnread = nullptr;
  const int possible = manager->canCreateVd(&allowed, &piWarning, &refusal, &creationUnread);
  if (possible != 0) return setUnread(possible, creationUnread);
  if (allowed == 0) return setResult(-1, "Configuration not allowed");
  ArrayList<__pdId> references(4);
  const bool named = has(options, kKeyPd) && intValue(options, kKeyPd, 0, -1) != kAll;
  if (!named) {
    ArrayList<PhysicalDevice*>* unconfigured = nullptr;
    if (manager->getUnconfiguredPds(&unconfigured) == 0 && unconfigured != nullptr) {
      for (std::uint16_t i = 0; i < unconfigured->getCount(); ++i) {
        std::uint8_t slotNumber = 0;
        std::uint16_t enclosure = 0;
        // An unread address would name another drive: nothing is made.
        int status = unconfigured->get(i)->getSlotNumber(&slotNumber);
        if (status == 0) status = unconfigured->get(i)->getEnclosureDeviceId(&enclosure);
        if (status != 0) return setResult(status, "");
        references.add(__pdId(slotNumber, enclosure));
      }
    }
  } else {
    for (int i = 0; i < options.getKeyCount(kKeyPd); ++i) {
      const int slotValue = intValue(options, kKeyPd, i);
      const int enclosureValue = intValue(options, kKeyEnclosure, i, -1);
      if (slotValue < 0 || slotValue > 255 || enclosureValue < 0 || enclosureValue > 0xFFFF) continue;
      references.add(__pdId(static_cast<std::uint8_t>(slotValue), static_cast<std::uint16_t>(enclosureValue)));
    }
  }
  if (references.getCount() == 0) return setResult(-1, "Couldn't find configurable PDs");
  releaseDriveLists();
  driveLists_ = new (std::nothrow) DriveLists(4);
  auto* single = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
  if (driveLists_ == nullptr || single == nullptr) {
    delete single;
    return setResult(-1, "");
  }
  bool failed = false;
  int firstFailure = 0;
  int unread = 0;
  int notConfigurable = 0, skipped = 0;
  arrayCount_ = 1;
  drivesPerArray_ = 1;
  const bool dff = dff_;
  json::Object row;
  for (std::uint16_t i = 0; i < references.getCount(); ++i) {
    const __pdId& reference = references.get(i);
    if (firstFailure != 0) {
      // A drive group made behind a failed one would take the number and
      // place the failed one was to have: the drives left are named instead.
      if (named) {
        row["Drive"] = text(formatPdId(reference));
        row["ErrCd"] = number(-1);
        row["Status"] = text("Failed");
        row["Description"] = text("Not applied: an earlier creation failed");
        detailedStatus->insert(row);
      }
      continue;
    }
    PhysicalDevice* drive = nullptr;
    unread = findPd(reference, &drive);
    if (unread != 0) {
      // No drive after it is looked at: nothing more is made.
      if (named) {
        row["Drive"] = text(formatPdId(reference));
        row["ErrCd"] = number(unread);
        row["Status"] = text("Failed");
        row["Description"] = text(kDriveInfoUnread);
        detailedStatus->insert(row);
      }
      break;
    }
    std::uint8_t usable = 0, media = 0;
    bool configurable = drive != nullptr && drive->canBeHotSpare(&usable) == 0 && usable == 1;
    if (!configurable) ++notConfigurable;
    if (configurable && dff && drive->getMediaType(&media) == 0 && media == 2) {
      configurable = false;
      ++skipped;
    }
    if (configurable) {
      while (single->getCount() > 0) single->remove(0);
      while (driveLists_->getCount() > 0) driveLists_->remove(0);
      single->add(drive);
      driveLists_->add(single);
      allPdsFlash_ = 0;
      anyPdFlash_ = media == 1 ? 1 : 0;
      VdIdQdx* created = nullptr;
      const int status = createVdOnFreshPds(controller, &created, command);
      delete created;
      if (named) {
        const std::string description = status != 0 ? createFailureText("Configuration failed on PD", status) : "-";
        row["Drive"] = text(formatPdId(reference));
        row["ErrCd"] = number(status);
        row["Status"] = text(status == 0 ? "Success" : "Failed");
        row["Description"] = text(description);
        detailedStatus->insert(row);
      }
      if (status != 0) {
        if (firstFailure == 0) firstFailure = status;
        failed = true;
      }
      // The next drive is looked at in the refreshed snapshot.
      const int refreshed = manager->refresh();
      if (refreshed != 0) {
        if (firstFailure == 0) firstFailure = refreshed;
        failed = true;
        break;
      }
      a = adapter();
      if (a == nullptr) break;
    } else if (named) {
      row["Drive"] = text(formatPdId(reference));
      row["ErrCd"] = number(-1);
      row["Status"] = text("Failed");
      row["Description"] = text("Not Configurable");
      detailedStatus->insert(row);
      failed = true;
    }
  }
  while (driveLists_->getCount() > 0) driveLists_->remove(0);
  delete single;
  delete driveLists_;
  driveLists_ = nullptr;
  if (unread != 0) return setUnread(unread, kDriveInfoUnread);
  if (references.getCount() == notConfigurable + skipped) failed = true;
  if (failed) {
    // The description and status of the first failed creation stay.
    return setResult(firstFailure != 0 ? firstFailure : -1, "");
  }
  return 0;
}

// The flash-cache road of the add-virtual-drive command and the
// association list of the flash cache.
#include <cstdio>
#include <cstring>
#include <new>

#include "commands/vd/AddVDCp.h"
#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "cli/services/SizeText.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr std::size_t kMaxRowDrives = 32;
constexpr std::uint32_t kListHeader = 11;

std::uint32_t countOf(const std::uint8_t* record) {
  std::uint32_t count = 0;
  std::memcpy(&count, record + 4, sizeof count);
  return count & 0xFF;
}

}  // namespace

void AddVDCp::fillPropertyRow(std::uint8_t vd, const std::string& property, const std::string& value, int status,
                              const std::string& message, json::Object& row) {
  row["VD"] = number(vd);
  row["Property"] = text(property.empty() ? "-" : property);
  row["Value"] = text(value.empty() ? "-" : value);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? message : "-");
}

// Reads the association list of the flash-cache drive, adds or removes one
// target id and writes the whole list back.
int AddVDCp::rewriteAssociations(std::uint8_t cacheTarget, std::uint8_t targetId, bool add, const char* failureText) {
  associationWriteRefused_ = false;
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "Cannot Find any Controller");
  std::uint8_t* record = nullptr;
  int status = a->getSscAssociation(&record, cacheTarget);
  if (status != 0) return setUnread(processExitStatus(status), kCacheAssociationUnread);
  ArrayList<unsigned char> ids(4);
  const std::uint32_t count = countOf(record);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!(add == false && record[kListHeader + i] == targetId)) ids.add(record[kListHeader + i]);
  }
  delete[] record;
  if (add) {
    bool known = false;
    for (std::uint16_t i = 0; i < ids.getCount(); ++i) known = known || ids.get(i) == targetId;
    if (!known) ids.add(targetId);
  }
  const std::uint32_t length = ids.getCount() + 15;
  auto* out = new (std::nothrow) std::uint8_t[length]();
  if (out == nullptr) return setResult(-1, "Memory allocation failed");
  std::memcpy(out, &length, 4);
  const std::uint32_t newCount = ids.getCount();
  std::memcpy(out + 4, &newCount, 4);
  for (std::uint16_t i = 0; i < ids.getCount(); ++i) out[kListHeader + i] = ids.get(i);
  status = a->setSscAssociation(out);
  delete[] out;
  associationWriteRefused_ = status != 0;
  if (status != 0) return setResult(processExitStatus(status), failureText);
  return 0;
}

int AddVDCp::associateVdWithSsc(CpController* /*controller*/, int targetId) {
  RaidManager* manager = currentRaidManager;
  if (manager == nullptr) return setResult(-1, "Cannot Find any Controller");
  int status = manager->refresh();
  if (status != 0) return setResult(status, "");
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "Cannot Find any Controller");
  std::uint8_t available = 0, full = 0, association = 0;
  status = a->getSscCapacityState(&available, &full);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (available == 0) return setResult(-1, "Controller has no Tervalune support");
  // Answers that cannot be read are no "not supported" and no empty list.
  if (const int read = a->isSscAssociationSupported(&association); read != 0) return setUnread(read, kCtrlInfoUnread);
  if (association != 1) return setResult(-1, "Controller doesn't support manual Tervalune Association");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds); read != 0) return setUnread(read, kVdListUnread);
  if (vds == nullptr || vds->getCount() == 0) return setResult(-1, "Not a valid VD Number");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  VirtualDisk* cache = nullptr;
  if (const int read = VirtualDisk::findSsdCacheVd(vds, &cache)) return setUnread(read, kVdInfoUnread);
  // Only a flash-cache drive has an association list to change.
  if (cache == nullptr) return setResult(-1, "No Tervalune virtual drive is configured");
  bool present = false;
  if (const int read = namedVdPresent(manager, targetId, 1, &present); read != 0) return setUnread(read, kVdInfoUnread);
  if (!present) return setResult(-1, "Not a valid VD Number");
  return rewriteAssociations(targetIdOf(cache), static_cast<std::uint8_t>(targetId), true,
                             "Could not associate VD to cache pool");
}

int AddVDCp::setSsdCaching(std::uint8_t targetId, std::uint8_t enable, CpController* controller,
                           std::uint8_t cacheNumber) {
  if (controller != nullptr) currentCpController = controller;
  associationWriteRefused_ = false;
  RaidManager* manager = currentRaidManager;
  Adapter* a = adapter();
  if (manager == nullptr || a == nullptr) return setResult(-1, "Cannot Find any Controller");
  std::uint8_t supported = 0, association = 0;
  const int support = a->isSscSupported(&supported);
  if (support != 0) return setUnread(support, kCtrlInfoUnread);
  if (supported == 0) return setResult(-1, "Controller has no Tervalune support");
  // Answers that cannot be read are no "not supported" and no empty list.
  if (const int read = a->isSscAssociationSupported(&association); read != 0) return setUnread(read, kCtrlInfoUnread);
  if (association != 1) return setResult(-1, "Controller doesn't support manual Tervalune Association");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds); read != 0) return setUnread(read, kVdListUnread);
  if (vds == nullptr || vds->getCount() == 0) return setResult(-1, "Not a valid VD Number");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
  VirtualDisk* cache = nullptr;
  for (std::uint16_t i = 0; i < vds->getCount() && cache == nullptr; ++i) {
    const auto* id = dynamic_cast<const VdId*>(vds->get(i)->getId());
    if (id != nullptr && id->getNumber() == cacheNumber) cache = vds->get(i);
  }
  if (cache == nullptr) cache = vds->get(static_cast<std::uint16_t>(vds->getCount() - 1));
  // Only a flash-cache drive has an association list to change.
  std::uint8_t cacheKind = 0;
  if (const int read = cache->isSsdCacheVd(&cacheKind)) return setUnread(read, kVdInfoUnread);
  if (cacheKind == 0) return setResult(-1, "No Tervalune virtual drive is configured");
  std::uint8_t* record = nullptr;
  int status = a->getSscAssociation(&record, targetIdOf(cache));
  if (status != 0) return setUnread(processExitStatus(status), kCacheAssociationUnread);
  const std::uint32_t count = countOf(record);
  bool listed = false;
  for (std::uint32_t i = 0; i < count; ++i) listed = listed || record[kListHeader + i] == targetId;
  delete[] record;
  bool present = false;
  if (const int read = namedVdPresent(manager, targetId, 1, &present); read != 0) return setUnread(read, kVdInfoUnread);
  if (!present) return setResult(-1, "Not a valid VD Number");
  if (enable != 0 && listed) return setResult(-1, "SSD Caching is already enabled");
  if (enable == 0 && !listed) return setResult(-1, "SSD Caching is not enabled for this VD");
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    VirtualDisk* vd = vds->get(i);
    if (targetIdOf(vd) != targetId) continue;
    std::uint8_t kind = 0;
    if (const int read = vd->isSsdCacheVd(&kind)) return setUnread(read, kVdInfoUnread);
    if (kind != 0) return setResult(-1, "VD is part of Cache pool");
    std::uint8_t allowed = 0;
    if (const int read = vd->isSsdCachingAllowed(&allowed); read != 0) return setUnread(read, kVdInfoUnread);
    if (allowed != 1) return setResult(-1, "SSD Caching is blocked for this VD");
  }
  return rewriteAssociations(targetIdOf(cache), targetId, enable != 0,
                             enable != 0 ? "Could not associate VD to cache pool"
                                         : "Could not disassociate VD from cache pool");
}

int AddVDCp::addSscVd(CpController* controller, CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  showDetailAlways = 1;
  RaidManager* manager = currentRaidManager;
  Adapter* a = adapter();
  if (manager == nullptr || a == nullptr) return setResult(-1, "");
  // The cache's sizes and what the controller supports for it are words of
  // the controller information.
  std::uint8_t available = 0, full = 0;
  int status = a->getSscCapacityState(&available, &full);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (available == 0) return setResult(-1, "Tervalune is not supported");
  if (full != 0) return setResult(-1, "Maximum Tervalune size is already configured");
  std::uint8_t pi = 0;
  status = a->isPiSupported(&pi);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (has(options, kKeyPi) && pi == 0) return setResult(-1, "Controller does not support Data Protection");
  if (!has(options, kKeyDg)) return -1;
  std::uint8_t writeBack = 0;
  status = a->isSscWriteBackSupported(&writeBack);
  if (status != 0) return setUnread(status, kCtrlInfoUnread);
  if (writePolicy_ == 0 && writeBack != 1) return setResult(-1, "Tervalune doesn't support WriteBack Mode");
  const bool dff = dff_;
  if (dff && allPdsFlash_ == 0) return setResult(-1, "Cannot create Zavazideru on Non Jasko Flash Devices ");
  if (allPdsFlash_ != 1) return setResult(-1, "Some of the PDs specified are not SSD");
  DiskGroup* group = nullptr;
  if (manager->validateNewArrays(driveLists_, &group, 255) != 0) return setResult(-1, "");
  if (group == nullptr) {
    std::uint8_t allowed = 0, piWarning = 0;
    int refusal = 0;
    const char* unread = nullptr;
    status = manager->canCreateVd(&allowed, &piWarning, &refusal, &unread);
    if (status != 0) return setUnread(status, unread);
    // The controller's own "no" keeps its code (26: no more virtual drives).
    if (refusal != 0) return setResult(refusal, "");
    if (allowed == 0) return setResult(11, "Configuration not allowed");
  }
  // A number that names no virtual drive is refused before the cache is made.
  if (has(options, kKeyAssignVds) && intValue(options, kKeyVd, 0, -1) != kAll) {
    status = checkAssignedVds(command);
    if (status != 0) return status;
  }
  madeCacheTarget_ = -1;
  int r = 0;
  if (dff && group != nullptr && (has(options, kKeySlice) || has(options, kKeyBootVolSize))) {
    r = createSscVdOnFreeSpace(controller, command, group);
  } else {
    r = createSscVdOnFreshPds(controller, command);
  }
  if (r == -2) return setResult(-2, "Failed while adding config to OS");
  if (r != 0) return commandStatus == r ? r : setResult(r, "");
  if (has(options, kKeyAssignVds)) {
    // The virtual drives to associate are those of the refreshed snapshot.
    status = manager->refresh();
    if (status != 0) return setResult(status, "");
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVirtualDisks(&vds) == 0 && vds != nullptr) (void)manager->sortVdList(vds);  // not null here
    if (intValue(options, kKeyVd, 0, -1) == kAll) {
      std::uint16_t count = 0;
      status = manager->getVdCount(&count);
      if (status != 0) return setResult(status, "");
      for (std::uint16_t i = 0; vds != nullptr && i < count && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        std::uint8_t kind = 0;
        if (const int read = vd->isSsdCacheVd(&kind)) return nameMadeVd(setUnread(read, kVdInfoUnread), madeCacheTarget_);
        if (kind != 0) continue;
        r = associateVdWithSsc(controller, targetIdOf(vd));
        if (r != 0) return nameMadeVd(r, madeCacheTarget_);
      }
    } else {
      std::uint8_t cacheId = 255;
      VirtualDisk* cache = nullptr;
      if (const int read = VirtualDisk::findSsdCacheVd(vds, &cache))
        return nameMadeVd(setUnread(read, kVdInfoUnread), madeCacheTarget_);
      if (cache != nullptr) cacheId = targetIdOf(cache);
      json::Object row;
      int firstFailure = 0;
      for (int i = 0; i < options.getKeyCount(kKeyVd); ++i) {
        const int value = intValue(options, kKeyVd, i);
        const auto vd = static_cast<std::uint8_t>(value & 0xFF);
        if (firstFailure != 0) {
          // The drives behind a failed association are left as they are: the
          // list would otherwise hold them without the one that failed.
          fillPropertyRow(vd, "SSDCaching", "On", -1, "Not applied: an earlier association failed", row);
          detailedStatus->insert(row);
          continue;
        }
        r = value >= 0 && value <= 255 ? setSsdCaching(vd, 1, controller, cacheId)
                                       : setResult(-1, "Not a valid VD Number");
        const std::string message = statusText->empty() ? "Failed to enable SSD caching" : *statusText;
        fillPropertyRow(vd, "SSDCaching", "On", r, message, row);
        detailedStatus->insert(row);
        if (r != 0 && firstFailure == 0) firstFailure = r;
      }
      if (firstFailure != 0) return nameMadeVd(setResult(firstFailure, ""), madeCacheTarget_);
    }
  }
  return setResult(r, "");
}

int AddVDCp::checkAssignedVds(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int listed = currentRaidManager->getVirtualDisks(&vds);
  if (listed != 0) return setUnread(listed, kVdListUnread);
  json::Object row;
  bool refused = false;
  for (int i = 0; i < options.getKeyCount(kKeyVd); ++i) {
    const int value = intValue(options, kKeyVd, i);
    bool known = false;
    for (std::uint16_t v = 0; vds != nullptr && v < vds->getCount() && !known; ++v)
      known = value >= 0 && value <= 255 && targetIdOf(vds->get(v)) == value;
    if (known) continue;
    // The row and text the association would have given once made.
    fillPropertyRow(static_cast<std::uint8_t>(value & 0xFF), "SSDCaching", "On", -1, "Not a valid VD Number", row);
    detailedStatus->insert(row);
    refused = true;
  }
  return refused ? setResult(-1, "Not a valid VD Number") : 0;
}

int AddVDCp::nameMadeVd(int status, int targetId) {
  if (status != 0 && targetId >= 0) *statusText = "VD " + std::to_string(targetId) + " created, " + *statusText;
  return status;
}

int AddVDCp::createSscVdOnFreshPds(CpController* controller, CmdObject* command) {
  createStatus_ = 0;
  KeyValueLookup options(command->getKeyValues());
  if (!has(options, kKeyDg)) return setResult(-1, "");
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "");
  // The cache's size limit and the levels it may take decide the plan.
  std::uint16_t maximumGb = 0, usedGb = 0;
  std::uint8_t writeBack = 0, raid5 = 0;
  int status = a->getMaxSscSize(&maximumGb);
  if (status == 0) status = a->getCurrentSscSize(&usedGb);
  if (status == 0) status = a->isSscWriteBackSupported(&writeBack);
  if (status == 0) status = a->isSscRaid5Supported(&raid5);
  if (status != 0) return planUnread(status);
  std::uint64_t maximumBlocks = 0;
  sizeToBlocks(1, maximumGb, 0, false, &maximumBlocks);
  const auto n = static_cast<std::uint8_t>(intValue(options, kKeyDg));
  std::uint8_t level = raidLevel_;
  std::uint8_t minimum = 0, maximum = 0;
  status = a->getMinPdsForRaidLevel(&minimum, level);
  if (status == 0) status = a->getMaxPdsForRaidLevel(&maximum, level);
  if (status != 0) return planUnread(status);
  if (n > maximum || n < minimum) {
    char message[64];
    std::snprintf(message, sizeof message, "Cannot create configuration with %d drives", n);
    return setResult(-1, message);
  }
  int planned = 0;
  freshPlan_ = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  if (freshPlan_ == nullptr && planned != 0 && planned != -1)
    return recordUnread(planned, "Cannot create configuration with current raid settings: " +
                                     report::withStatus(kPlanDefaultsUnread, planned));
  if (freshPlan_ == nullptr) return setResult(-1, "Cannot create configuration with current raid settings.");
  auto refuse = [&](int st, const std::string& message) {
    UnCfgdVdOnFreshPd::DriveLists* lists = *freshPlan_->getArrays();
    if (lists != nullptr) {
      for (std::uint16_t i = 0; i < lists->getCount(); ++i) delete lists->get(i);
      delete lists;
    }
    delete freshPlan_;
    freshPlan_ = nullptr;
    return setResult(st, message);
  };
  // A read the cache is planned from that failed: nothing is sent.
  // A drive it names is named with it (named, which carries the status).
  auto unread = [&](int st, const std::string& named = std::string()) {
    refuse(st, "");
    return named.empty() ? planUnread(st) : recordUnread(st, named);
  };
  // With no usable drive at all the named ones are refused below.
  status = freshPlan_->getCandidateDrives(nullptr);
  if (status != 0) return unread(status);
  // A named drive the gathering could not read decides the command before
  // anything is judged from the candidates; a drive not named does not.
  std::string namedUnread;
  if ((status = gatheredUnreadOfNamed(&namedUnread)) != 0) return unread(status, namedUnread);
  // The plan's setters store their value and answer 0.
  bool raid1Ec = false;
  if (isRaid1EcRequested(command) && writePolicy_ == 0 && n > 1) {
    level = 17;
    (void)freshPlan_->setProtectedCache(2);
    raid1Ec = true;
  }
  const bool dff = dff_;
  if (level != 1 && has(options, kKeyBootVolSize)) return refuse(-1, "Boot Volume supported only on RAID level 1");
  if (has(options, kKeySlice)) {
    std::uint8_t slicedLevel = 0;
    status = a->isSlicedCacheRaidLevelSupported(level, &slicedLevel);
    if (status != 0) return unread(status, report::withStatus(kCtrlInfoUnread, status));
    if (slicedLevel == 0) return refuse(-1, "Unsupported RAID level for Sliced ZavazIderu");
  }
  bool allowed = writeBack == 1 ? (level == 0 || level == 1 || (level == 5 && raid5 == 1)) : level == 0;
  if (dff && level == 17) allowed = true;
  if (!allowed) return refuse(-1, "Unsupported RAID level");
  freshPlan_->setRaidLevel(level);
  if (has(options, kKeySlice)) {
    (void)freshPlan_->setWritePolicy(cacheWritePolicy_);
    (void)freshPlan_->setSliced(1);
  } else {
    (void)freshPlan_->setWritePolicy(writePolicy_);
  }
  (void)freshPlan_->setDrivesPerArray(n);
  auto* arrays = new (std::nothrow) UnCfgdVdOnFreshPd::DriveLists(1);
  if (arrays == nullptr) return refuse(-1, "");
  *freshPlan_->getArrays() = arrays;
  for (std::uint16_t l = 0; driveLists_ != nullptr && l < driveLists_->getCount(); ++l) {
    ArrayList<PhysicalDevice*>* source = driveLists_->get(l);
    if (source->getCount() > kMaxRowDrives) return refuse(-1, "Can't Configure more than Max Row Size");
    auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
    if (list == nullptr) return refuse(-1, "");
    arrays->add(list);
    bool all = true;
    for (std::uint16_t d = 0; d < source->getCount(); ++d) {
      PhysicalDevice* drive = source->get(d);
      std::uint8_t usable = 0, fits = 0;
      int status = freshPlan_->checkDriveUsable(drive, &usable);
      if (status == 0 && usable == 1) status = freshPlan_->checkFitsLastArray(drive, &fits);
      if (status != 0) return unread(status, gatheredDriveUnread(drive, status));
      if (usable != 1 || fits != 1) {
        all = false;
        break;
      }
      list->add(drive);
    }
    if (!all) {
      arrays->remove(static_cast<std::uint16_t>(arrays->getCount() - 1));
      delete list;
      break;
    }
    if (has(options, kKeyPi)) {
      for (std::uint16_t d = 0; d < list->getCount(); ++d) {
        std::uint16_t capable = 0;
        if (list->get(d)->isPiCapable(&capable) != 0) return refuse(-1, "");
        if (capable == 0) return refuse(-1, "PD Doesn't support Data Protection");
      }
    }
  }
  if (driveLists_ == nullptr || arrays->getCount() < driveLists_->getCount())
    return refuse(-1, "Some of the specified drives cannot be used for configuration");
  // Names were checked against the plan's length when the options were.
  if (has(options, kKeyZavazideruName)) {
    if (freshPlan_->setName(textValue(options, kKeyZavazideruName).c_str()) != 0) return refuse(-1, "");
  } else if (has(options, kKeyName) && !has(options, kKeySlice)) {
    if (freshPlan_->setName(textValue(options, kKeyName).c_str()) != 0) return refuse(-1, "");
  }
  std::uint64_t largest = 0;
  status = freshPlan_->getMaxSize(&largest);
  // -1 is the plan's answer for arrays whose drive counts the level does not
  // allow; any other status is a read that failed (a limit of the level, a
  // drive's size), which says nothing of the drives named.
  if (status == -1) return refuse(-1, "Invalid number of drives specified");
  if (status != 0) return unread(status);
  std::uint64_t size = largest;
  if (has(options, kKeyBootVolSize)) {
    if (!dff) return refuse(-1, "BootVolume option not supported");
    const std::string value = textValue(options, kKeyBootVolSize);
    if (value == "REMAINING") return refuse(-1, "REMAINING option not supported");
    std::uint64_t given = 0;
    if (!blocksValue(options, kKeyBootVolSize, 0, &given)) return refuse(13, "Insufficient space");
    // The boot volume takes its part first; a larger one leaves no cache.
    if (given >= largest) return refuse(13, "Insufficient space");
    size = largest - given;
  } else if (has(options, kKeyZavazideruSize)) {
    if (!dff) return refuse(-1, "Partial ZavazIderu not supported");
    const std::string value = textValue(options, kKeyZavazideruSize);
    if (value == "REMAINING") {
      size = largest;
    } else if (!blocksValue(options, kKeyZavazideruSize, 0, &size)) {
      return refuse(-1, "No ZavazIderu size specified");
    }
  } else if (std::uint8_t limited = 0; (status = a->isSscSizeLimited(&limited)) != 0) {
    return setUnread(status, kCtrlInfoUnread);
  } else if (limited == 1) {
    if (usedGb == 0) {
      size = largest < maximumBlocks ? largest : maximumBlocks;
    } else {
      std::uint64_t configured = 0;
      if (const int read = a->getConfiguredSscSize(&configured))
        return unread(read, report::withStatus("Not able to read config information", read));
      if (configured == 0) {
        size = largest;
      } else {
        const std::uint64_t room = maximumBlocks > configured ? maximumBlocks - configured : 0;
        size = largest < room ? largest : room;
      }
    }
  }
  (void)freshPlan_->setSize(size);
  std::uint64_t resolved = size;
  // The size the drives give decides the drive made: without it nothing is.
  const int sized = freshPlan_->getResolvedSize(&resolved);
  if (sized != 0) return unread(sized);
  if (dff) resolved &= ~std::uint64_t{2047};
  (void)freshPlan_->setSize(resolved);
  (void)freshPlan_->setCacheVd(raid1Ec ? 2 : 1);
  status = currentRaidManager->addVdOnFreshPds(freshPlan_);
  const int configUnread = freshPlan_->getUnreadConfigStatus();
  UnCfgdVdOnFreshPd::DriveLists* lists = *freshPlan_->getArrays();
  for (std::uint16_t i = 0; lists != nullptr && i < lists->getCount(); ++i) delete lists->get(i);
  delete lists;
  *freshPlan_->getArrays() = nullptr;
  const bool created = freshPlan_->getVdId() != nullptr && (status == 0 || status == -2);
  if (created) madeCacheTarget_ = freshPlan_->getVdId()->getTargetId() & 0xFF;
  delete freshPlan_;
  freshPlan_ = nullptr;
  if (!created) return status != 0 ? recordCreateFailure(status, configUnread) : setResult(3, "");
  return status;
}

int AddVDCp::createSscVdOnFreeSpace(CpController* controller, CmdObject* command, DiskGroup* group) {
  buildingSscOnFreeSpace_ = 1;
  KeyValueLookup options(command->getKeyValues());
  if (!has(options, kKeyDg)) {
    buildingSscOnFreeSpace_ = 0;
    return setResult(-1, "");
  }
  if (has(options, kKeySlice)) sliceSsc_ = 1;
  // The cache goes on the free space of the drives named again here.
  int status = buildDriveLists(controller, command);
  if (status == 0 && currentRaidManager->validateNewArrays(driveLists_, &group, 255) != 0) status = -1;
  if (status != 0) {
    buildingSscOnFreeSpace_ = 0;
    sliceSsc_ = 0;
    return setResult(status, "");
  }
  VdIdQdx* id = nullptr;
  const int r = createVdOnFreeSpace(controller, group, &id, 0, 255, command);
  if (id != nullptr) madeCacheTarget_ = id->getTargetId() & 0xFF;
  delete id;
  buildingSscOnFreeSpace_ = 0;
  sliceSsc_ = 0;
  return r;
}

#include "commands/cache/PreservedCacheCp.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "commands/cache/CacheCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/TokenCodes.h"

using report::number;
using report::text;
using namespace cachecmd;

namespace {

constexpr unsigned short kCpidPreservedCache = TOKEN_CPID_PRESERVED_CACHE;
constexpr std::uint8_t kAccessBlocked = 3;

const char* const kCleared = "Virtual Drive preserved Cache Data Cleared.";
const char* const kClearedAndDeleted = "Preserved cache data cleared and offline VD deleted.";

VirtualDisk* findByTarget(ArrayList<VirtualDisk*>* vds, unsigned target) {
  for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i)
    if (vds->get(i) != nullptr && vdcmd::targetIdOf(vds->get(i)) == target) return vds->get(i);
  return nullptr;
}

const char* stateText(std::uint8_t state) {
  switch (state) {
    case 0: return "Offline";
    case 1: return "Partially Degraded";
    case 2: return "Degraded";
    default: return "Optimal";
  }
}

}  // namespace

CommandProcessor* PreservedCacheCp::create(unsigned short /*controllerType*/) {
  return new (std::nothrow) PreservedCacheCp;
}

[[gnu::hot]] ArrayList<unsigned short>* PreservedCacheCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(kCpidPreservedCache);
  return ids;
}

void PreservedCacheCp::fillStatusRow(std::uint8_t controller, int target, int status, const std::string& message,
                                     json::Object& row) {
  row.clear();
  row["Ctrl"] = number(controller);
  row["VD"] = number(target);
  row["Status"] = text(status != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(status);
  row["ErrMsg"] = text(status != 0 ? message : "-");
}

int PreservedCacheCp::readCacheList(Adapter* adapter) {
  // Which list the controller keeps is a read of its own: one that fails
  // is no answer of the narrow list.
  std::uint8_t extended = 0;
  if (const int read = adapter->isExtendedLdSupported(&extended)) return read;
  if (extended != 0) {
    std::uint8_t map[32] = {};
    const int status = adapter->getPreservedCacheSummary(map);
    if (status == 0) setMap(map, true);
    return status;
  }
  std::uint8_t map[8] = {};
  const int status = adapter->getPreservedCacheList(map);
  if (status == 0) setMap(map, false);
  return status;
}

void PreservedCacheCp::setMap(const std::uint8_t* bytes, bool wide) {
  wide_ = wide;
  std::memset(wideMap_, 0, sizeof wideMap_);
  std::memset(narrowMap_, 0, sizeof narrowMap_);
  if (wide) {
    std::memcpy(wideMap_, bytes, sizeof wideMap_);
  } else {
    std::memcpy(narrowMap_, bytes, sizeof narrowMap_);
  }
}

bool PreservedCacheCp::isCacheListEmpty() const {
  for (unsigned t = 0; t < mapTargets(); ++t)
    if (hasPreservedCache(t)) return false;
  return true;
}

bool PreservedCacheCp::hasPreservedCache(unsigned target) const {
  if (target >= mapTargets()) return false;
  if (wide_) return (wideMap_[target / 8] >> (target % 8) & 1) != 0;
  return (narrowMap_[target / 32] >> (target % 32) & 1) != 0;
}

int PreservedCacheCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  RaidManager* manager =
      controller != nullptr && cmd != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
  if (manager == nullptr) return report(-1, "Memory Allocation Failed.");
  KeyValueLookup options(cmd->getKeyValues());
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed to communicate with the Controller.");
  if (const int read = readCacheList(adapter); read != 0)
    return report(read, report::withStatus("Failed to get preserved cache info", read));
  if (isCacheListEmpty()) return report(0, "No Virtual Drive has Preserved Cache Data.");
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds); read != 0) return report(read, report::withStatus(kVdListUnread, read));
  if (vds == nullptr) return report(-1, "Could not get list of VD's.");
  if (cmd->getCommandId() == kVerbShow) return show(manager, adapter, vds);
  if (cmd->getCommandId() == kVerbDelete) return discard(manager, adapter, options);
  return report(0, "");
}

int PreservedCacheCp::show(RaidManager* /*manager*/, Adapter* adapter, ArrayList<VirtualDisk*>* vds) {
  std::uint8_t maxLds = 0;
  unsigned count = adapter->getMaxLdCount(&maxLds) == 0 ? maxLds : mapTargets();
  if (count > mapTargets()) count = mapTargets();
  std::uint8_t writeBack = 0;
  if (adapter->isSscWriteBackSupported(&writeBack) != 0) writeBack = 0;
  // A drive whose size cannot be read shows it unread; the other drives
  // are shown and the first failed read is the command's.
  int firstUnread = 0;
  for (unsigned t = 0; t < count; ++t) {
    if (!hasPreservedCache(t)) continue;
    json::Object row;
    row["VD"] = number(t);
    VirtualDisk* vd = findByTarget(vds, t);
    if (vd == nullptr) {
      row["State"] = text("Missing");
    } else {
      std::uint16_t sectorSize = 0;
      std::uint64_t size = 0;
      std::uint8_t state = 0;
      int read = vd->getSectorSize(&sectorSize);
      if (read == 0) read = vd->getSize(&size);
      if (read != 0 && firstUnread == 0) firstUnread = read;
      row["Size"] = text(read == 0 ? blocksText(size, sectorSize) : std::string(report::kUnread));
      row["State"] = text(writeBack != 0 && vd->getState(&state) == 0 ? stateText(state) : "Offline");
    }
    responseArray->insert(row);
  }
  if (firstUnread != 0) return report(firstUnread, report::withStatus("Show Vd failed", firstUnread));
  return report(0, "");
}

int PreservedCacheCp::discard(RaidManager* manager, Adapter* adapter, KeyValueLookup& options) {
  const bool all = firstIsAll(options, kKeyVd);
  const bool force = has(options, kKeyForce);
  unsigned count = static_cast<unsigned>(options.getKeyCount(kKeyVd));
  if (all) {
    std::uint8_t maxLds = 0;
    count = adapter->getMaxLdCount(&maxLds) == 0 ? maxLds : mapTargets();
    if (count > mapTargets()) count = mapTargets();
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int read = manager->getVirtualDisks(&vds); read != 0) return report(read, report::withStatus(kVdListUnread, read));
  if (vds == nullptr) return report(-1, "Show Vd failed");
  (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list

  const std::uint8_t controller = getControllerIndex();
  bool failed = false, cleared = false, deleted = false;
  std::string clearedOn, deletedOn;  // the drives whose cache was discarded, the offline ones deleted
  // The first failure of the run is its exit status.
  int firstFailure = 0;
  auto keep = [&firstFailure](int status) {
    if (firstFailure == 0) firstFailure = status;
    return status;
  };
  json::Object row;
  auto refuse = [&](int target, int status, const std::string& why) {
    fillStatusRow(controller, target, status, why, row);
    detailedStatus->insert(row);
    failed = true;
  };
  // The k-th number typed, when it names a drive with preserved cache. A
  // number past the target ids names no drive, whatever its low bits.
  auto namedCache = [&](unsigned k, unsigned* target) {
    std::uint64_t typed = 0;
    if (!numberValue(options, kKeyVd, static_cast<int>(k), 255, &typed) || !hasPreservedCache(typed)) return false;
    *target = static_cast<unsigned>(typed);
    return true;
  };
  const char* const kNoCache = "Virtual Drive doesn't have Preserved Cache Data.";
  const char* const kNotApplied = "Not applied: not every VD named has Preserved Cache Data";
  if (!all) {
    // Every number is looked up before any cache is discarded: one that
    // names no preserved cache discards none.
    bool everyNamedHasCache = true;
    for (unsigned k = 0; k < count && everyNamedHasCache; ++k) {
      unsigned t = 0;
      everyNamedHasCache = namedCache(k, &t);
    }
    if (!everyNamedHasCache) {
      for (unsigned k = 0; k < count; ++k) {
        unsigned t = 0;
        if (namedCache(k, &t)) refuse(static_cast<int>(t), -1, kNotApplied);
        else refuse(typedValue(options, kKeyVd, static_cast<int>(k)), -1, kNoCache);
      }
      report(1, "");
      return exitStatusOf(1, 0);
    }
  }
  for (unsigned k = 0; k < count; ++k) {
    unsigned t = k;
    if (all) {
      if (!hasPreservedCache(t)) continue;
    } else if (!namedCache(k, &t)) {
      refuse(typedValue(options, kKeyVd, static_cast<int>(k)), -1, kNoCache);
      continue;
    }
    VirtualDisk* vd = findByTarget(vds, t);
    std::uint8_t access = 0, cacheOffline = 0, state = 0, cacheVd = 0;
    if (vd != nullptr) {
      // A drive whose access, cache state, own state or kind cannot be read
      // is neither taken for an offline one (which the discard deletes) nor
      // for one whose data the cache no longer holds.
      int read = vd->getCurrentAccessPolicy(&access);
      if (read == 0) read = vd->isAssociatedCacheVdOffline(&cacheOffline);
      if (read == 0) read = vd->getState(&state);
      if (read == 0) read = vd->isSsdCacheVd(&cacheVd);
      if (read != 0) {
        keep(read);
        refuse(static_cast<int>(t), read, report::withStatus("Failed to get Virtual Drive information", read));
        continue;
      }
      if (access == kAccessBlocked && cacheOffline == 1) {
        if (const int status = keep(vd->removeBlockedAccess(all ? 1 : 0)); status != 0) {
          refuse(static_cast<int>(t), status, report::withStatus("Remove Blocked access failed", status));
          continue;
        }
      }
      if (state == 0 && !force) {
        refuse(static_cast<int>(t), -1, "VD is Offline.Use -force option to discard & delete the VD.");
        continue;
      }
    }
    // A drive whose access stays blocked, or whose cache drive is offline,
    // keeps its data: the cache is what would bring it back.
    const bool discardable = vd == nullptr || (access != kAccessBlocked && cacheOffline != 1);
    if (!discardable) continue;
    if (const int status = keep(adapter->discardPreservedCache(static_cast<std::uint8_t>(t))); status != 0) {
      refuse(static_cast<int>(t), status, report::withStatus("Virtual Drive preserved Cache Data Not Cleared.", status));
      continue;
    }
    cleared = true;
    clearedOn += (clearedOn.empty() ? "VD " : ",") + std::to_string(t);
    if (vd != nullptr && state == 0) {
      VdIdQdx id(static_cast<std::uint16_t>(t), VdIdQdx::kUnresolvedSequence);
      const int status = keep(manager->deleteVd(&id, cacheVd, 0, 0));
      if (status != 0) {
        refuse(static_cast<int>(t), status,
               report::withStatus("Preserved cache data was cleared, deletion of offline virtual drive failed", status));
      } else {
        deleted = true;
        deletedOn += (deletedOn.empty() ? "VD " : ",") + std::to_string(t);
      }
    }
  }
  // Every outcome of the command is in its report: a deletion is named even
  // after other drives were only cleared, and a failure of a later drive
  // makes the report a failure.
  // A failed report names the drives whose cache was discarded (the
  // failure may be another drive's).
  std::string description = deleted ? kClearedAndDeleted : cleared ? kCleared : "";
  if (failed && cleared) {
    description = "Virtual Drive preserved Cache Data Cleared on " + clearedOn + ".";
    if (deleted) description += " Offline " + deletedOn + " deleted.";
  }
  const int reported = failed ? 1 : 0;
  report(reported, description);
  return exitStatusOf(reported, firstFailure);
}

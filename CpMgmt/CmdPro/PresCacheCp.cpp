#include "CpMgmt/CmdPro/PresCacheCp.h"

#include <cstdio>
#include <cstring>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/ReportValues.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kMsgNoPreservedCache = 0x32007;
constexpr std::uint32_t kMapTargets = 64;

// The 64-drive preserved-cache map: bit t of word t / 32.
struct CacheMap {
  std::uint32_t words[2] = {0, 0};
  bool has(std::uint32_t target) const { return target < kMapTargets && (words[target / 32] >> (target % 32) & 1u) != 0; }
  bool empty() const { return words[0] == 0 && words[1] == 0; }
};

// The map as read. A failed read is reported and is the command's result:
// it is no answer that no drive holds preserved cache.
[[nodiscard]] int readMap(Adapter* adapter, int index, CacheMap* map) {
  std::uint8_t buffer[8] = {};
  const int status = adapter->getPreservedCacheList(buffer);
  if (status == 0) std::memcpy(map->words, buffer, sizeof buffer);
  else if (status > 0) printMessageWithStatus(status, kMsgAdapterText, index, "Failed to get preserved cache info.");
  else printMessage(kMsgAdapterText, index, "Failed to get preserved cache info.");
  return status;
}

// The target ids the commands cover: those below the controller's
// virtual-drive maximum (at most the map's 64). A maximum that cannot be
// read is the command's result: it would cover no drive at all.
[[nodiscard]] int readTargetLimit(Adapter* adapter, int index, std::uint32_t* limit) {
  std::uint8_t maximum = 0;
  const int status = adapter->getMaxLdCount(&maximum);
  if (status != 0) {
    printMessageWithStatus(status, kMsgOperationFailed, index, "to get maximum VD count");
    return status;
  }
  *limit = maximum < kMapTargets ? maximum : kMapTargets;
  return 0;
}

// A drive of the list whose own records cannot be read: its line says so.
void printUnreadDrive(std::uint32_t target) { printMessage(0x3200B, static_cast<int>(target), "Failed to get LD information"); }

// What the discard decides a drive on: its state, its access policy and
// whether its SSD-cache drive is offline; the first read that fails is the
// result, the drive's line printed.
struct DriveState {
  std::uint8_t state = 0xFF;
  std::uint8_t access = 0;
  std::uint8_t cacheOffline = 0;
};

[[nodiscard]] int readDriveState(VirtualDisk* vd, std::uint32_t target, DriveState* out) {
  int status = vd->getState(&out->state);
  if (status == 0) status = vd->getCurrentAccessPolicy(&out->access);
  if (status == 0) status = vd->isAssociatedCacheVdOffline(&out->cacheOffline);
  if (status != 0) printUnreadDrive(target);
  return status;
}

[[nodiscard]] int openCommand(CpController* controller, int index, RaidManager** manager, Adapter** adapter) {
  *manager = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (*manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  if ((*manager)->getAdapter(adapter) != 0 || *adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  return 0;
}

// The snapshot's virtual drives, through its configuration, whose read
// gives the controller's status when it failed. A list that cannot be read
// is reported and is the command's result: it is no answer that no drive
// is there, which would let a discard pass over the checks of an offline
// drive.
[[nodiscard]] int readVdList(RaidManager* manager, ArrayList<VirtualDisk*>** vds) {
  const int status = vdList(manager, vds);
  if (status > 0) printMessageWithStatus(status, kMsgVdListFailed);
  else if (status != 0) printMessage(kMsgVdListFailed);
  return status;
}

}  // namespace

int PreservedCacheListCp::process(CpController* controller, ParsedObject* command) {
  const int index = legacyControllerIndex(controller, command);
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openCommand(controller, index, &manager, &adapter) != 0) return -1;
  CacheMap map;
  if (const int status = readMap(adapter, index, &map); status != 0) return status;
  if (map.empty()) {
    printMessage(kMsgNoPreservedCache, index);
    return 0;
  }
  printMessage(kMsgAdapterHeading, index);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int status = readVdList(manager, &vds); status != 0) return status;
  std::uint8_t writeBack = 0;
  if (const int status = adapter->isSscWriteBackSupported(&writeBack); status != 0) {
    printMessageWithStatus(status, kMsgOperationFailed, index, "to get SSD caching properties");
    return status;
  }
  std::uint32_t limit = 0;
  if (const int status = readTargetLimit(adapter, index, &limit); status != 0) return status;
  // A drive whose records cannot be read is listed as such and fails the
  // list; the others are shown.
  FirstFailure result;
  for (std::uint32_t t = 0; t < limit; ++t) {
    if (!map.has(t)) continue;
    int position = -1;
    VirtualDisk* vd = nullptr;
    for (std::uint16_t j = 0; j < vds->getCount() && vd == nullptr; ++j) {
      if (vdTargetIdOf(vds->get(j)) == t) {
        vd = vds->get(j);
        position = j;
      }
    }
    if (vd == nullptr) {
      printMessage(0x3200B, static_cast<int>(t), "Missing");
      continue;
    }
    char text[80] = {};
    const char* name = nullptr;
    if (vd->getName(&name) == 0 && name != nullptr && name[0] != '\0') {
      std::snprintf(text, sizeof text, "%.16s, ", name);
    }
    std::uint64_t blocks = 0;
    std::uint8_t state = 0xFF;
    int status = vd->getSize(&blocks);
    if (status == 0) status = vd->getState(&state);
    if (status != 0) {
      printUnreadDrive(t);
      result.note(status);
      continue;
    }
    const char* part = "Size:%lldMB, Offline ";
    if (writeBack != 0) {
      part = state == 1   ? "Size:%lldMB, Partially Degraded "
             : state == 2 ? "Size:%lldMB, Degraded"
             : state == 0 ? "Size:%lldMB, Offline "
                          : "Size:%lldMB, Optimal ";
    }
    const std::size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, part, static_cast<long long>(blocks >> 11));
    printMessage(0x32006, position, static_cast<int>(t), text);
  }
  return result.get();
}

int DiscardPreservedCacheCp::process(CpController* controller, ParsedObject* command) {
  // The parser tables give this command the record of -GetLdVfMap; the one
  // of -LDInfo carries the same list and force flag.
  auto* record = dynamic_cast<LdParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "DiscardPreservedCacheParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openCommand(controller, index, &manager, &adapter) != 0) return -1;
  CacheMap map;
  if (const int status = readMap(adapter, index, &map); status != 0) return status;
  if (map.empty()) {
    printMessage(kMsgNoPreservedCache, index);
    return 0;
  }
  const bool all = record->getLdCount() > 0 && record->getLd(0) == kAllLds;
  ArrayList<std::uint32_t> targets(8);
  if (all) {
    std::uint32_t limit = 0;
    if (const int status = readTargetLimit(adapter, index, &limit); status != 0) return status;
    for (std::uint32_t t = 0; t < limit; ++t) targets.add(t);
  } else {
    for (std::uint8_t i = 0; i < record->getLdCount(); ++i) targets.add(record->getLd(i));
  }
  printMessage(kMsgAdapterHeading, index);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int status = readVdList(manager, &vds); status != 0) return status;
  const auto* vfMap = dynamic_cast<LdVfMapParsedObject*>(record);
  const auto* info = dynamic_cast<LdInfoParsedObject*>(record);
  const bool force = (vfMap != nullptr && vfMap->getForce() != 0) || (info != nullptr && info->getForce() != 0);

  // First pass: blocks through an offline cache drive are lifted; an
  // offline drive stops everything unless -Force is given.
  int lastRemoval = 0;
  for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
    const std::uint32_t t = targets.get(i);
    VirtualDisk* vd = findVdByTargetId(vds, static_cast<std::uint16_t>(t));
    if (!map.has(t) || vd == nullptr) continue;
    // A drive that cannot be read might be offline: nothing is discarded.
    DriveState drive;
    if (const int status = readDriveState(vd, t, &drive); status != 0) return status;
    const std::uint8_t state = drive.state;
    const std::uint8_t access = drive.access;
    const std::uint8_t cacheOffline = drive.cacheOffline;
    if (access == 3 && cacheOffline != 0) {
      lastRemoval = vd->removeBlockedAccess(all ? 1 : 0);
      if (lastRemoval != 0) {
        printMessageWithStatus(lastRemoval, 0x32406, "Remove Blocked access ", index, static_cast<int>(t));
        return lastRemoval;
      }
      if (all) {
        printMessage(kMsgAdapterText, index, "Remove Blocked access is Success");
      } else {
        printMessage(0x32405, "Remove Blocked access ", index, static_cast<int>(t), static_cast<int>(t));
      }
    }
    if (state == 0 && !force) {
      if (access != 3 && cacheOffline == 0) {
        printText(
            "\n One or more virtual drives are Offline. In order to discard preserved cache use -force option. This "
            "will discard the preserved cache & delete the offline virtual drives.\n");
        // Nothing was discarded: the request was not carried out.
        return -1;
      }
      return lastRemoval;
    }
  }

  // Second pass: the discards, and the deletion of discarded offline drives.
  FirstFailure result;
  for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
    const std::uint32_t t = targets.get(i);
    if (!map.has(t)) {
      if (!all) {
        printMessage(0x32008, static_cast<int>(t));
        result.note(-1);
      }
      continue;
    }
    VirtualDisk* vd = findVdByTargetId(vds, static_cast<std::uint16_t>(t));
    DriveState drive;
    // How an offline drive is deleted is known before its cache goes.
    bool cacheVd = false;
    if (vd != nullptr) {
      if (const int status = readDriveState(vd, t, &drive); status != 0) {
        result.note(status);
        return result.get();
      }
      if (drive.access == 3 || drive.cacheOffline != 0) continue;
      if (const int status = readSsdCacheVd(index, vd, &cacheVd); status != 0) {
        result.note(status);
        return result.get();
      }
    }
    const std::uint8_t state = drive.state;
    int status = adapter->discardPreservedCache(static_cast<std::uint8_t>(t));
    if (status != 0) {
      printReadFailure(index, "Failed to discard the preserved cache of Virtual Drive " + std::to_string(t), status);
      printMessage(0x3200A, static_cast<int>(t));
      result.note(status);
      return result.get();
    }
    printMessage(0x32009, static_cast<int>(t));
    if (vd != nullptr && state == 0) {
      status = manager->deleteVd(vdIdOf(vd), cacheVd ? 1 : 0, 0, 0);
      if (status != 0) {
        printText(report::failedWith("Deletion of offline virtual drive failed", status) + ". \n");
        result.note(status);
        return result.get();
      }
    }
  }
  result.note(lastRemoval);
  return result.get();
}

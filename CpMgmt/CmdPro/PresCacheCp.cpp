#include "CpMgmt/CmdPro/PresCacheCp.h"

#include <cstdio>
#include <cstring>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kMsgNoPreservedCache = 0x32007;
constexpr std::uint32_t kMapTargets = 64;
constexpr std::uint32_t kMsgVdListFailed = 0x30025;  // "Failed to get Virtual Drive list\n"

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
  else printMessage(kMsgAdapterText, index, "Failed to get preserved cache info.");
  return status;
}

std::uint32_t targetLimit(Adapter* adapter) {
  std::uint8_t maximum = 0;
  adapter->getMaxLdCount(&maximum);
  return maximum < kMapTargets ? maximum : kMapTargets;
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
  RmCfg* config = nullptr;
  int status = manager->getConfig(&config);
  *vds = status == 0 && config != nullptr ? config->getVirtualDisks() : nullptr;
  if (status == 0 && *vds == nullptr) status = -1;
  if (status != 0) printMessage(kMsgVdListFailed);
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
  adapter->isSscWriteBackSupported(&writeBack);
  const std::uint32_t limit = targetLimit(adapter);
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
    vd->getSize(&blocks);
    std::uint8_t state = 0xFF;
    vd->getState(&state);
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
  return 0;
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
    const std::uint32_t limit = targetLimit(adapter);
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
    std::uint8_t state = 0xFF;
    std::uint8_t access = 0;
    std::uint8_t cacheOffline = 0;
    vd->getState(&state);
    vd->getCurrentAccessPolicy(&access);
    vd->isAssociatedCacheVdOffline(&cacheOffline);
    if (access == 3 && cacheOffline != 0) {
      lastRemoval = vd->removeBlockedAccess(all ? 1 : 0);
      if (lastRemoval != 0) {
        printMessage(0x32406, "Remove Blocked access ", index, static_cast<int>(t));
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
    std::uint8_t state = 0xFF;
    if (vd != nullptr) {
      std::uint8_t access = 0;
      std::uint8_t cacheOffline = 0;
      vd->getState(&state);
      vd->getCurrentAccessPolicy(&access);
      vd->isAssociatedCacheVdOffline(&cacheOffline);
      if (access == 3 || cacheOffline != 0) continue;
    }
    int status = adapter->discardPreservedCache(static_cast<std::uint8_t>(t));
    if (status != 0) {
      printMessage(0x3200A, static_cast<int>(t));
      result.note(status);
      return result.get();
    }
    printMessage(0x32009, static_cast<int>(t));
    if (vd != nullptr && state == 0) {
      status = manager->deleteVd(vdIdOf(vd), vd->isSsdCacheVd(), 0, 0);
      if (status != 0) {
        printText("Deletion of offline virtual drive failed. \n");
        result.note(status);
        return result.get();
      }
    }
  }
  result.note(lastRemoval);
  return result.get();
}

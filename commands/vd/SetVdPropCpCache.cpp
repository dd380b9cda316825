// Cache and access properties of a virtual drive: write cache, read cache,
// I/O policy (all bits of the default cache-policy byte), access policy
// with the removal of a blocked access, drive cache and host access.
#include "model/element/Adapter.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "commands/vd/SetVdPropCp.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using namespace vdcmd;

namespace {

constexpr std::uint8_t kAccessReadWrite = 0, kAccessReadOnly = 2, kAccessBlocked = 3;
constexpr std::uint8_t kDriveCacheDefault = 0, kDriveCacheOn = 1, kDriveCacheOff = 2;
constexpr std::uint8_t kMediaSsd = 1;
constexpr std::uint32_t kAllowHostAccessChange = 1u << 27;
constexpr int kValueRw = TOKEN_ACCESS_RW, kValueBlocked = TOKEN_ACCESS_BLK, kValueRmvBlkd = TOKEN_RMV_BLKD,
              kValueShared = TOKEN_SHARED, kValueExclusive = TOKEN_NONSHARED;

// A console line of the host-access checks: text, the VD number, a break.
void consoleLine(const char* textBefore, int vdNumber) {
  printMessage(1, textBefore);
  printMessage(3, vdNumber);
  printMessage(2);
}

}  // namespace

SetVdPropCp::Next SetVdPropCp::setWriteCache(Step& step) {
  const int value = valueOf(step, TOKEN_WRITE_CACHE);
  std::uint8_t policy = step.cachePolicy;
  const char* label = "WT";
  if (value == kKeyWb) {
    policy = static_cast<std::uint8_t>((policy & 0xEF) | 0x01);
    label = "WB";
  } else if (value == kKeyAwb || value == kKeyFwb) {
    policy = static_cast<std::uint8_t>(policy | 0x11);
    label = "AWB";
  } else {
    policy = static_cast<std::uint8_t>(policy & 0xEE);
  }
  changeSequence(step, step.vd->setDefaultCachePolicy(policy), "wrCache", label, "Failed to set Cache Policy",
                 "Failed to set VD Property");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setReadCache(Step& step) {
  const bool noReadAhead = valueOf(step, TOKEN_RC) == kKeyNoRa;
  const auto policy = static_cast<std::uint8_t>(noReadAhead ? step.cachePolicy & 0xF3 : (step.cachePolicy & 0xF3) | 0x04);
  changeSequence(step, step.vd->setDefaultCachePolicy(policy), "rdCache", noReadAhead ? "NoRA" : "RA",
                 "Failed to set Cache Policy", "Failed to set Cache Policy");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setIoPolicy(Step& step) {
  const bool cached = valueOf(step, TOKEN_IOPOLICY) == kKeyCached;
  const auto policy = static_cast<std::uint8_t>(cached ? step.cachePolicy | 0x60 : step.cachePolicy & 0x9F);
  changeSequence(step, step.vd->setDefaultCachePolicy(policy), "IoPolicy", cached ? "Cached" : "Direct",
                 "Failed to set Cache Policy", "Failed to set Cache Policy");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setAccessPolicy(Step& step) {
  const int value = valueOf(step, TOKEN_ACCPOLICY);
  VirtualDisk* vd = step.vd;
  if (value == kValueRw) {
    changeSequence(step, vd->setAccessPolicy(kAccessReadWrite), "AccPolicy", "RW", "Failed to set Access Policy",
                   "Failed to set VD Prop");
  } else if (value == kValueBlocked) {
    changeSequence(step, vd->setAccessPolicy(kAccessBlocked), "AccPolicy", "Blocked", "Failed to set Access Policy",
                   "Failed to set VD Prop");
  } else if (value == kValueRmvBlkd) {
    // Only a drive blocked because its SSD-cache drive is offline, and not
    // blocked by its own setting, has a blocked access to remove.
    // Each answer decides whether the block is lifted: one that cannot be
    // read is the row's failure, and nothing is sent.
    std::uint8_t offline = 0, configured = 0, current = 0;
    int status = kept(vd->isAssociatedCacheVdOffline(&offline));
    if (status == 0) status = kept(vd->getAccessPolicy(&configured));
    if (status == 0) status = kept(vd->getCurrentAccessPolicy(&current));
    if (status != 0) {
      failedRead(step, "AccPolicy", "RmvBlkd", status, "Failed to get the VD's access policy");
      return Next::kNextProperty;
    }
    if (configured != kAccessBlocked && current == kAccessBlocked && offline == 1) {
      changeSequence(step, vd->removeBlockedAccess(0), "AccPolicy", "RmvBlkd", "Failed to set Access Policy",
                     "Failed to set VD Property");
    } else {
      refuse(step, "AccPolicy", "RmvBlkd", "No Offline SSCD or NO VD with blkdaccess");
    }
  } else {
    changeSequence(step, vd->setAccessPolicy(kAccessReadOnly), "AccPolicy", "RO", "Failed to set Access Policy",
                   "Failed to set VD Prop");
  }
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setDriveCache(Step& step) {
  const int value = valueOf(step, kKeyPdCache);
  if (value != kValueOn && value != kValueOff) {
    changeSequence(step, step.vd->setDiskCachePolicy(kDriveCacheDefault), "PdCac", "Default",
                   "Failed to set PDCache Policy", "Failed to set VD Property");
    return Next::kNextProperty;
  }
  std::uint8_t blocked = 0;
  int status = kept(step.adapter->isSsdWriteCacheChangeBlocked(&blocked));
  if (status != 0) {
    failedRead(step, "PdCac", "", status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  if (blocked != 0) {
    ArrayList<PhysicalDevice*> drives(32);
    status = kept(step.manager->getPdsOfVd(&drives, targetIdOf(step.vd)));
    if (status != 0) {
      failedRead(step, "PdCac", "", status, kDriveInfoUnread);
      return Next::kNextProperty;
    }
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
      // A drive whose media cannot be read could be the SSD that refuses
      // the change.
      std::uint8_t media = 255;
      if (drives.get(i) != nullptr) status = kept(drives.get(i)->getMediaType(&media));
      if (status != 0) {
        failedRead(step, "PdCac", "", status, kDriveInfoUnread);
        return Next::kNextProperty;
      }
      if (media == kMediaSsd) {
        refuse(step, "PdCac", "", "SSD Physical drive is present");
        return Next::kNextProperty;
      }
    }
  }
  const bool on = value == kValueOn;
  changeSequence(step, step.vd->setDiskCachePolicy(on ? kDriveCacheOn : kDriveCacheOff), "PdCac", on ? "On" : "Off",
                 "Failed to set PDCache Policy", "Failed to set VD Property");
  return Next::kNextProperty;
}

SetVdPropCp::Next SetVdPropCp::setHostAccess(Step& step) {
  std::uint8_t nodes = 0;
  if (const int status = kept(step.adapter->getMaxControllerNodes(&nodes))) {
    failedRead(step, "HostAccess", "", status, kCtrlInfoUnread);
    return Next::kNextProperty;
  }
  if (nodes <= 1) {
    printMessage(2);
    printMessage(1, "This feature is not supported on this Controller");
    printMessage(2);
    refusedWithoutRow_ = true;
    return Next::kNextProperty;
  }
  // Without the allowed-operations record every operation counts as
  // allowed, as for the model's other allowed tests.
  std::uint32_t allowed = kAllowHostAccessChange;
  const int status = kept(step.vd->getAllowedOperations(&allowed));
  if (status != 0) {
    consoleLine("Fail to Get VD Allowed operation. VD = ", step.vdNumber);
    refusedWithoutRow_ = true;
    return Next::kNextProperty;
  }
  if ((allowed & kAllowHostAccessChange) == 0) {
    consoleLine("SharedAccess/ExclusiveAccess option not Allowed for VD = ", step.vdNumber);
    refusedWithoutRow_ = true;
    return Next::kNextProperty;
  }
  const int value = valueOf(step, TOKEN_HOSTACCESS);
  if (value == kValueShared) {
    changeSequence(step, step.vd->setExclusiveAccess(0), "HostAccess", "SharedAccess",
                   "Failed to set Host Access Policy", "Failed to set Host Access Policy");
  } else if (value == kValueExclusive) {
    changeSequence(step, step.vd->setExclusiveAccess(1), "HostAccess", "ExclusiveAccess",
                   "Failed to set Host Access Policy", "Failed to set Host Access Policy");
  }
  return Next::kNextProperty;
}

/*
 * Shows and changes the properties of virtual drives for two commands, 29 to show and 30 to
 * change. process checks the controller, resolves the selected drive numbers against a sorted
 * list, then hands each drive to show or change; removing blocked access is handled inside process
 * itself. Results are gathered so that the first failure becomes the command's status while later
 * drives can still be handled. A change is bracketed by beginUpdate and endUpdate on the drive,
 * and write back additionally consults the battery unit and running operations through
 * checkWriteBackConditions.
 */
#include "CpMgmt/CmdPro/LdPropCp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/ReportValues.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxLdRecords.h"

using namespace legacy;

namespace {

// The controller's adapter object, or the status of the read that failed
// (-1 without a RAID manager or an adapter).
[[nodiscard]] int adapterOf(RaidManager* manager, Adapter** adapter) {
  *adapter = nullptr;
  if (manager == nullptr) return -1;
  // A manager that answers 0 but hands out no adapter still yields -1 below, so a caller that gets
  // 0 may dereference the pointer without testing it.
  const int status = manager->getAdapter(adapter);
  if (status != 0) return status;
  return *adapter != nullptr ? 0 : -1;
}

// Property words.
constexpr std::uint16_t kConsistency = 188;
// The words fall into two groups. show answers the general ones such as kConsistency, kCache and
// kAccess, while change takes those that name a target state, such as kConsistent. kName,
// kDisablePi and kExclusiveAccess are accepted by both, and kRemoveBlocked is handled in process.
// A new word needs a case in the matching switch, or it ends as an invalid option.
constexpr std::uint16_t kConsistent = 189;
constexpr std::uint16_t kInconsistent = 190;
constexpr std::uint16_t kCache = 257;
constexpr std::uint16_t kNoCachedBadBbu = 363;
constexpr std::uint16_t kAccess = 364;
constexpr std::uint16_t kDiskCache = 365;
constexpr std::uint16_t kName = 366;
constexpr std::uint16_t kWriteBack = 367;
constexpr std::uint16_t kWriteThrough = 368;
constexpr std::uint16_t kCached = 369;
constexpr std::uint16_t kDirect = 370;
constexpr std::uint16_t kReadAhead = 371;
constexpr std::uint16_t kNoReadAhead = 373;
constexpr std::uint16_t kCachedBadBbu = 374;
constexpr std::uint16_t kReadWrite = 379;
constexpr std::uint16_t kReadOnly = 380;
constexpr std::uint16_t kBlocked = 381;
constexpr std::uint16_t kEnableDiskCache = 383;
constexpr std::uint16_t kDisableDiskCache = 384;
constexpr std::uint16_t kPowerSaving = 423;
constexpr std::uint16_t kDisablePi = 454;
constexpr std::uint16_t kForcedWriteBack = 463;
constexpr std::uint16_t kRemoveBlocked = 466;
constexpr std::uint16_t kExclusiveAccess = 500;
constexpr std::uint16_t kSharedAccess = 501;

// kMsgSetFailed reports a setter or a policy read that failed and carries the controller index;
// kMsgSetFailedOn also names the action and the drive, and serves a failed endUpdate and a failed
// removal of blocked access.
constexpr std::uint32_t kMsgSetFailed = 0x32404;
constexpr std::uint32_t kMsgSetSuccess = 0x32405;
constexpr std::uint32_t kMsgSetFailedOn = 0x32406;
constexpr std::uint32_t kMsgInvalidOption = 0x00013;
constexpr std::uint32_t kMsgConsistency = 0x32006;

// The media value that makes change refuse a new disk cache policy while the controller blocks
// such changes for solid-state drives.
constexpr std::uint8_t kMediaSsd = 1;

// The flag matters for value 6 alone: 6 reads "Maximum without caching" when it is nonzero and
// plain "Maximum" when it is 0. An unlisted value gives an empty text, so the caller's label is
// printed with nothing after it.
const char* policyText(std::uint8_t value, std::uint8_t maximumKeepsCache) {
  switch (value) {
    case 1:
    case 5:
      return "Automatic";
    case 2:
      return "Maximum";
    case 6:
      return maximumKeepsCache != 0 ? "Maximum without caching" : "Maximum";
    case 254:
      return "None";
    case 0:
      return "Controller Defined";
    default:
      return "";
  }
}

// Uses the same codes that change passes to setAccessPolicy: 0, 2 and 3. Any other value, 1 for
// instance, gives a null pointer, which callers must test before building a std::string from it.
const char* accessText(std::uint8_t value) {
  switch (value) {
    case 0:
      return "Read/Write";
    case 2:
      return "ReadOnly";
    case 3:
      return "Blocked";
    default:
      return nullptr;
  }
}

void printNumberLine(const char* text, int number) {
  printText(text);
  printMessage(kMsgNumber, number);
  printMessage(kMsgNewline);
}

}  // namespace

// Answers 0 when write back may take effect now, -1 when a condition stands against it, and the
// read's own status when a condition could not be determined. In that last case *unread receives
// the status too, which lets a caller tell "not now" from "not known"; it may be null when the
// caller doesn't need the difference. The answer concerns the whole controller, not the drive
// passed in.
int LdPropertyCp::checkWriteBackConditions(VirtualDisk* /*vd*/, CpController* controller, int* unread) {
  const int index = controllerIndexOf(controller);
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // A read that fails is named where it fails; its status is the answer.
  const auto failed = [unread](int status) {
    if (unread != nullptr) *unread = status;
    return status;
  };
  // The list is used twice: here to look for an SSD-cache drive, and at the end to look for a
  // running reconstruction.
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int listStatus = manager->getVirtualDisks(&vds);
  // An SSD-cache drive caches the writes itself, so write back takes
  // effect whatever the battery says; an unreadable list or drive decides
  // nothing.
  if (listStatus != 0) {
    printMessageWithStatus(listStatus, kMsgAdapterText, index, "Get VD list Failed.");
    return failed(listStatus);
  }
  VirtualDisk* cacheVd = nullptr;
  VirtualDisk* unreadVd = nullptr;
  if (const int read = VirtualDisk::findSsdCacheVd(vds, &cacheVd, &unreadVd)) {
    printVdUnread(index, unreadVd, read);
    return failed(read);
  }
  // One SSD-cache drive anywhere in the list settles the question, so neither the battery nor the
  // progress of the drives is looked at.
  if (cacheVd != nullptr) return 0;
  // Without a battery unit there is no battery status to read; whether
  // there is one cannot be told from information that could not be read.
  std::uint8_t hardware = 0;
  if (const int read = adapter->isBbuPresent(&hardware)) {
    printReadFailure(index, "Failed to get the controller information", read);
    return failed(read);
  }
  if (hardware != 1) {
    printMessage(0x32408);
    return -1;
  }
  std::uint8_t type = 0;
  std::uint32_t word = 0;
  // The firmware status is read only after a type other than 0 was returned. With type 0 the word
  // stays 0 and the test below reports the missing battery, with the same message as absent
  // hardware.
  int status = adapter->getBbuType(&type);
  if (status == 0 && type != 0) status = adapter->getBbuFirmwareStatus(&word);
  if (status != 0) {
    logCommandFailure("Get BBU Status", 0x05010000, status);
    printMessageWithStatus(status, kMsgAdapterText, index, "Get BBU Status Failed.");
    return failed(status);
  }
  if (type == 0) {
    printMessage(0x32408);
    return -1;
  }
  // The bits are tested one after another and the first hit picks the message, so a word with both
  // bit 10 and bit 11 set is reported for bit 10 alone.
  if ((word & (1u << 10)) != 0) {
    printMessage(0x32409);
    return -1;
  }
  if ((word & (1u << 11)) != 0) {
    printMessage(0x3240A);
    return -1;
  }
  // Bits 6, 4 and 1 each count by themselves, while bit 5 counts only as long as bit 12 is clear.
  // A word of 0x0020 therefore holds write back off, but 0x1020 does not.
  const bool learning = (word & (1u << 6)) != 0 || ((word & (1u << 5)) != 0 && (word & (1u << 12)) == 0) ||
                        (word & (1u << 4)) != 0 || (word & (1u << 1)) != 0;
  // Type 2 is exempt from this test only; bits 10 and 11 above have already been applied to it.
  if (type != 2 && learning) {
    printMessage(0x3240B);
    return -1;
  }
  // A drive whose progress cannot be read might be reconstructing: write
  // back is not let through on it. (The order of the list decides nothing
  // here; sorting a list that is there does not fail.)
  if (vds != nullptr) (void)manager->sortVdList(vds);
  // Every drive of the controller is examined, not just the one being changed: a single one with
  // bit 3 set in its active operations is enough to refuse. A list pointer that is null skips the
  // loop.
  for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i) {
    QdxLdProgress progress = {};
    status = vds->get(i)->getProgress(&progress);
    if (status != 0) {
      printMessageWithStatus(status, kMsgAdapterText, index, "Get VD progress Failed.");
      return failed(status);
    }
    if ((progress.activeOperations & 0x08) != 0) {
      printMessage(0x3240C);
      return -1;
    }
  }
  return 0;
}

// Prints one property of one drive and returns 0, a failed read's status, or -1 for an unsupported
// feature or an unknown word. It changes nothing on the drive.
int LdPropertyCp::show(CpController* controller, LdPropParsedObject* record, VirtualDisk* vd, std::uint8_t number) {
  const int index = record->getControllerIndex();
  const int targetId = vdTargetIdOf(vd);
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  Adapter* adapter = nullptr;
  // The adapter itself is needed just for the power saving and PI cases, but it is fetched first,
  // so any property fails here when it cannot be had.
  if (const int read = adapterOf(manager, &adapter)) {
    printMessageWithStatus(read, kMsgNoAdapter, index);
    return read;
  }
  // A property that cannot be read is named with the read's status; nothing
  // of it is shown.
  auto unread = [&](const char* what, int status) {
    printReadFailure(index, std::string("Failed to get ") + what + " of Virtual Drive " + std::to_string(vdNumberOf(vd)),
                     status);
    return status;
  };
  auto unreadAdapter = [&](const char* what, int status) {
    printReadFailure(index, std::string("Failed to get ") + what, status);
    return status;
  };
  std::uint8_t value = 0;
  switch (record->getPropertyId()) {
    case kConsistency: {
      const int status = vd->isConsistent(&value);
      if (status != 0) return unread("the consistency", status);
      printMessage(kMsgConsistency, static_cast<int>(number), targetId, value != 0 ? "Consistent" : "Inconsistent");
      return 0;
    }
    case kCache: {
      const int status = vd->getCurrentCachePolicy(&value);
      if (status != 0) return unread("the cache policy", status);
      printMessage(0x32400, index, static_cast<int>(number), targetId);
      // Decodes the same bits that change sets. For 0x15 the line reads WriteBack (bit 0),
      // ReadAhead (0x0C masks to 0x04), Direct (0x60 masks to 0) and "Write Cache OK if bad BBU"
      // (0x10).
      printText((value & 0x01) != 0 ? "WriteBack, " : "WriteThrough, ");
      // Both bits must be tested before the single one: 0x0C also contains 0x04, so in the other
      // order an adaptive policy would be shown as ReadAhead.
      printText((value & 0x0C) == 0x0C ? "ReadAdaptive, " : (value & 0x04) != 0 ? "ReadAhead, " : "ReadAheadNone, ");
      // Cached needs both bits of 0x60; a value with just 0x20 or 0x40 is shown as Direct.
      printText((value & 0x60) == 0x60 ? "Cached, " : "Direct, ");
      printText((value & 0x10) != 0 ? "Write Cache OK if bad BBU" : "No Write Cache if bad BBU");
      printMessage(kMsgNewline);
      return 0;
    }
    case kAccess: {
      int status = vd->getAccessPolicy(&value);
      if (status != 0) return unread("the access policy", status);
      printMessage(0x32401, index, static_cast<int>(number), targetId);
      // A code without a text leaves its line out instead of printing a wrong policy.
      const char* configured = accessText(value);
      if (configured != nullptr) printText(std::string(configured) + "\n");
      std::uint8_t current = 0;
      status = vd->getCurrentAccessPolicy(&current);
      if (status != 0) return unread("the current access policy", status);
      const char* now = accessText(current);
      if (now != nullptr) printText(std::string("Current Access Policy: ") + now + "\n");
      std::uint8_t cacheOffline = 0;
      bool cacheVd = false;
      if (const int read = readSsdCacheVd(index, vd, &cacheVd)) return read;
      // The reason is given when the drive is blocked now though not configured so, for example
      // configured 0, current 3 and an offline cache drive. The order of the terms matters:
      // cacheOffline is filled by the call to its left and must be compared after it. If that call
      // fails, the reason is simply left out.
      if (!cacheVd && vd->isAssociatedCacheVdOffline(&cacheOffline) == 0 && current == 3 && value != 3 &&
          cacheOffline == 1)
        printText("Reason for difference in Access Policy: Associated Tervalune - SSD Caching virtual drive is offline\n");
      printMessage(kMsgNewline);
      return 0;
    }
    case kDiskCache: {
      const int status = vd->getDiskCachePolicy(&value);
      if (status != 0) return unread("the disk cache policy", status);
      printMessage(0x32402, index, static_cast<int>(number), targetId);
      // 1 and 2 are the values change writes for enabling and disabling; any other value above 2
      // prints no text.
      printText(value == 0 ? "Disk's Default\n" : value == 1 ? "Enabled\n" : value == 2 ? "Disabled\n" : "");
      return 0;
    }
    case kName: {
      const char* name = nullptr;
      const int status = vd->getName(&name);
      if (status != 0) return unread("the name", status);
      printMessage(0x32403, index, static_cast<int>(number), targetId, name != nullptr ? name : "");
      return 0;
    }
    case kPowerSaving: {
      std::uint8_t supported = 0;
      int status = adapter->isPowerSavingsSupported(&supported);
      if (status != 0) return unreadAdapter("whether the controller supports power savings", status);
      if (supported == 0) {
        printText("Adapter does not support Power savings on logical drives.\n");
        return -1;
      }
      printMessage(kMsgNewline);
      printMessage(kMsgConsistency, static_cast<int>(number), targetId, " ");
      std::uint8_t maximumKeepsCache = 0;
      // This flag affects nothing but the wording of policy value 6, yet it must be known before
      // either policy is printed.
      status = adapter->isPowerSaveMaxWithCacheSupported(&maximumKeepsCache);
      if (status != 0) return unreadAdapter("whether the controller keeps the cache at maximum power savings", status);
      printMessage(kMsgNewline);
      printMessage(kMsgNewline);
      std::uint8_t defaultPolicy = 0;
      std::uint8_t currentPolicy = 0;
      status = vd->getDefaultPowerSavingPolicy(&defaultPolicy);
      // The second read is skipped when the first failed, so the status reported belongs to the
      // read that went wrong.
      if (status == 0) status = vd->getCurrentPowerSavePolicy(&currentPolicy);
      if (status != 0) return unread("the power saving policy", status);
      printText("Default power saving policy : ");
      printText(policyText(defaultPolicy, maximumKeepsCache));
      printMessage(kMsgNewline);
      printText("Current power saving policy : ");
      printText(policyText(currentPolicy, maximumKeepsCache));
      printMessage(kMsgNewline);
      printMessage(kMsgNewline);
      return 0;
    }
    case kDisablePi: {
      std::uint8_t supported = 0;
      if (const int read = adapter->isPiSupported(&supported)) return unreadAdapter("whether the controller supports PI", read);
      if (supported != 1) {
        printMessage(kMsgNewline);
        printText("This feature is not supported on Adapter");
        printMessage(kMsgNewline);
        return -1;
      }
      const int status = vd->isPiEnabled(&value);
      if (status != 0) return unread("the PI state", status);
      printMessage(kMsgConsistency, static_cast<int>(number), targetId, "");
      printText("PI Enabled : ");
      char text[40];
      // 0 means PI is off, 1 to 7 are printed as the type number, 8 has its own wording, and from
      // 9 on the state is unknown.
      if (value == 0) {
        std::snprintf(text, sizeof text, " No \n ");
      } else if (value <= 7) {
        std::snprintf(text, sizeof text, " Yes,PI with type %d\n", value);
      } else if (value == 8) {
        std::snprintf(text, sizeof text, " Yes,Proprietary type\n");
      } else {
        std::snprintf(text, sizeof text, " Unknown \n");
      }
      printText(text);
      return 0;
    }
    case kExclusiveAccess: {
      std::uint8_t exclusive = 0;
      const int status = vd->isExclusiveAccess(&exclusive);
      if (status != 0) return unread("the host access policy", status);
      // The peer's share of the access is read before anything is shown: a
      // flag that cannot be read is not taken for "no".
      std::uint8_t peer = 0;
      // The two flags have opposite uses. For an exclusive drive a nonzero flag means that the
      // peer holds the access; for a shared drive a nonzero flag means that the peer has none,
      // hence the "No" before "Yes" below.
      if (const int read = exclusive != 0 ? vd->getInfoFlags303Bit2(&peer) : vd->getInfoFlags303Bit3(&peer)) {
        printReadFailure(index, "Failed to get the peer access of Virtual Drive " + std::to_string(vdNumberOf(vd)), read);
        return read;
      }
      printMessage(kMsgConsistency, static_cast<int>(number), targetId, "");
      printText("Host Access Policy : ");
      if (exclusive != 0) {
        printText(peer != 0 ? "Exclusive to peer Controller\n" : "Exclusive\n");
      } else {
        printText("Shared\n");
        printText("Peer Has Access: ");
        printText(peer != 0 ? "No" : "Yes");
      }
      return 0;
    }
    default:
      printMessage(kMsgInvalidOption);
      return -1;
  }
}

// Changes one property of one drive. The return value is the drive's result; *stop is set in
// addition when the remaining drives should not be tried, as when the controller lacks the
// feature. It is not cleared here, so the caller must pass it in as false.
int LdPropertyCp::change(CpController* controller, LdPropParsedObject* record, VirtualDisk* vd,
                         std::uint8_t number, bool* stop) {
  const int index = record->getControllerIndex();
  const int targetId = vdTargetIdOf(vd);
  const std::uint16_t property = record->getPropertyId();
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  Adapter* adapter = nullptr;
  if (const int read = adapterOf(manager, &adapter)) {
    printMessageWithStatus(read, kMsgNoAdapter, index);
    *stop = true;
    return read;
  }
  // Runs before beginUpdate, so that a refusal returns without an update having been begun on the
  // drive.
  if (property == kEnableDiskCache || property == kDisableDiskCache) {
    std::uint8_t blocked = 0;
    int status = adapter->isSsdWriteCacheChangeBlocked(&blocked);
    if (status != 0) {
      printNumberLine("Fail To Get Adapter blockSSDWriteCacheChange bit. AdpID = ", index);
      *stop = true;
      return status;
    }
    // The member drives are looked up only when the controller blocks the change; a virtual drive
    // without solid-state members still passes.
    if (blocked != 0) {
      ArrayList<PhysicalDevice*> drives(32);
      status = manager->getPdsOfVd(&drives, static_cast<std::uint8_t>(targetId));
      if (status != 0) {
        printReadFailure(index, "Failed to get the drives of Virtual Drive " + std::to_string(vdNumberOf(vd)), status);
        printNumberLine("Fail To Get Pd List in LD. AdpID =", index);
        *stop = true;
        return status;
      }
      // A drive whose media cannot be read might be a solid-state one.
      for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        std::uint8_t media = 0;
        status = drives.get(i)->getMediaType(&media);
        if (status != 0) {
          // The status is replaced by what the printing helper returns, and that is what the run
          // ends with.
          status = printDriveUnread(index, drives.get(i), status);
          printNumberLine("Fail To Get Pd List in LD. AdpID =", index);
          *stop = true;
          return status;
        }
        if (media == kMediaSsd) {
          printNumberLine("Not Allowed To Change Disk Cache Policy. AdpID =", index);
          *stop = true;
          return -1;
        }
      }
    }
  }
  if (const int begun = vd->beginUpdate(); begun != 0) {
    printReadFailure(index, "Failed to get the properties of Virtual Drive " + std::to_string(vdNumberOf(vd)), begun);
    printText("\nbeginUpdate() failed on Vd object\n");
    return begun;
  }
  // The other bits of the policy are kept as they are: a policy that
  // cannot be read changes none of them. What fails with this drive's own
  // records fails the run; the next drive is still changed.
  std::uint8_t cache = 0;
  // Read for every property, including those that don't touch the cache policy, so a name or
  // access change also fails when this policy is unreadable.
  int status = vd->getDefaultCachePolicy(&cache);
  if (status != 0) {
    printMessageWithStatus(status, kMsgSetFailed, index);
    return status;
  }
  std::string action;
  int checkUnread = 0;
  // The setter takes the whole policy byte, so each case derives its value from the one just read.
  // Passing a bare flag would clear the other settings.
  auto setCache = [&](std::uint8_t value) { return vd->setDefaultCachePolicy(value); };
  switch (property) {
    case kWriteThrough:
      status = setCache(static_cast<std::uint8_t>(cache & ~0x01));
      action = "Write Policy to WriteThrough";
      break;
    case kWriteBack:
      action = "Write Policy to WriteBack";
      // With immediate set, the conditions are checked first and an unmet one leaves the policy
      // unchanged. Otherwise the policy is set first and the check merely decides whether a notice
      // is printed.
      if (record->immediate != 0) {
        status = checkWriteBackConditions(vd, controller, nullptr);
        if (status == 0) status = setCache(static_cast<std::uint8_t>(cache | 0x01));
      } else {
        status = setCache(static_cast<std::uint8_t>(cache | 0x01));
        // The change stands; a check that could not be read tells nothing
        // of when it takes effect, and the run ends with that read.
        if (status == 0 && checkWriteBackConditions(vd, controller, &checkUnread) != 0 && checkUnread == 0)
          printMessage(0x3240D);
      }
      break;
    case kForcedWriteBack:
      // Sets write back (0x01) together with the permission to cache despite a bad battery (0x10)
      // and asks for no battery check: 0x04 becomes 0x15.
      status = setCache(static_cast<std::uint8_t>(cache | 0x11));
      action = "Write Policy to Forced WriteBack";
      break;
    case kReadAhead:
      // Both read bits are cleared before 0x04 is set, or an adaptive policy would stay adaptive:
      // 0x0D becomes 0x05, whereas a plain OR would leave 0x0D.
      status = setCache(static_cast<std::uint8_t>((cache & ~0x0C) | 0x04));
      action = "Read Policy to ReadAhead";
      break;
    case kNoReadAhead:
      status = setCache(static_cast<std::uint8_t>(cache & ~0x0C));
      action = "Read Policy to NoReadAhead";
      break;
    case kCached:
      // Both bits go together, matching show, which calls a drive cached only when it finds the
      // two of them.
      status = setCache(static_cast<std::uint8_t>(cache | 0x60));
      action = "Cache Policy to Cached";
      break;
    case kDirect:
      status = setCache(static_cast<std::uint8_t>(cache & ~0x60));
      action = "Cache Policy to Direct";
      break;
    case kCachedBadBbu:
      status = setCache(static_cast<std::uint8_t>(cache | 0x10));
      action = "Write Cache OK if bad BBU";
      break;
    case kNoCachedBadBbu:
      status = setCache(static_cast<std::uint8_t>(cache & ~0x10));
      action = "No Write Cache if bad BBU";
      break;
    case kReadWrite:
      status = vd->setAccessPolicy(0);
      action = "Access Policy to Read/Write";
      break;
    case kReadOnly:
      status = vd->setAccessPolicy(2);
      action = "Access Policy to Read Only";
      break;
    case kBlocked:
      status = vd->setAccessPolicy(3);
      action = "Access Policy to Blocked";
      break;
    case kEnableDiskCache:
      status = vd->setDiskCachePolicy(1);
      action = "Disk Cache Policy to Enabled";
      break;
    case kDisableDiskCache:
      status = vd->setDiskCachePolicy(2);
      action = "Disk Cache Policy to Disabled";
      break;
    case kName: {
      const char* name = record->getName();
      // Up to 15 characters are accepted. A name of 16 is not passed to setName; its -1 ends in
      // the common failure message below.
      status = std::strlen(name) > 15 ? -1 : vd->setName(name);
      action = std::string("name to ") + name;
      break;
    }
    case kConsistent:
    case kInconsistent:
      status = vd->setConsistent(property == kConsistent ? 1 : 0);
      action = property == kConsistent ? "target Consistent" : "target Inconsistent";
      break;
    case kExclusiveAccess:
    case kSharedAccess:
      status = vd->setExclusiveAccess(property == kExclusiveAccess ? 1 : 0);
      action = property == kExclusiveAccess ? "VD as Exclusive Access" : "VD as Shared Access";
      break;
    case kDisablePi: {
      std::uint8_t supported = 0;
      // Support belongs to the controller, so an unreadable or negative answer also stops the run:
      // the next drive would meet the same one.
      if (const int read = adapter->isPiSupported(&supported)) {
        printReadFailure(index, "Failed to get whether the controller supports PI", read);
        *stop = true;
        return read;
      }
      if (supported != 1) {
        printMessage(kMsgNewline);
        printText("This feature is not supported on Adapter");
        printMessage(kMsgNewline);
        *stop = true;
        return -1;
      }
      status = vd->disablePi();
      if (status != 0) {
        // Statuses 1 and 12 have a wording of their own and are not logged; other failures are
        // logged as command failures. All of them stop the run.
        const char* reason = status == 1    ? "PI is not enabled on LD."
                             : status == 12 ? "TargetId is invalid."
                                            : "Set PI Disable Failed.";
        if (status != 1 && status != 12) logCommandFailure("Set PI Disable", 0x03140100, status);
        printMessage(kMsgAdapterText, index, reason);
        *stop = true;
        return status;
      }
      action = "PI Disabled";
      break;
    }
    default:
      printMessage(kMsgInvalidOption);
      *stop = true;
      return -1;
  }
  // Common exit for setters that failed and for write back refused by its conditions; endUpdate is
  // not reached from here.
  if (status != 0) {
    printMessageWithStatus(status, kMsgSetFailed, index);
    return status;
  }
  // Success is announced only after endUpdate has answered 0, since an accepted setter alone does
  // not complete the change.
  status = vd->endUpdate();
  if (status == 0) {
    printMessage(kMsgSetSuccess, action.c_str(), index, static_cast<int>(number), targetId);
  } else {
    printMessage(kMsgSetFailedOn, action.c_str(), index, static_cast<int>(number));
  }
  // A failed endUpdate takes precedence. Otherwise a battery check that could not be read becomes
  // the result, although the change itself was reported as successful.
  return status != 0 ? status : checkUnread;
}

int LdPropertyCp::process(CpController* controller, ParsedObject* command) {
  // The cast gives null for a record of another type as well as for a null command, so one test
  // covers both.
  auto* record = dynamic_cast<LdPropParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "ldPropPoPtr");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  const std::uint16_t property = record->getPropertyId();
  // Asked once for the controller before any drive is looked at; the finer test for solid-state
  // members follows for each drive in change.
  if (property == kEnableDiskCache || property == kDisableDiskCache) {
    std::uint8_t supported = 0;
    if (adapter->isVdDiskCachePolicyChangeSupported(&supported) != 0) {
      printMessage(kMsgOperationFailed, index, "LD properties");
      return -1;
    }
    if (supported == 0) {
      printMessage(0x32407, "DiskCache Policy", index);
      return -1;
    }
  }
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  if (vdCount == 0) {
    printText("No Logical drive configured.\n");
    return -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  // The list must be there before the selection is walked, because numberAt resolves each position
  // against it.
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive changes none of them.
  if (record->getCommandId() == 30) {
    if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  }

  // Kept apart from the general loop because it searches for a drive that qualifies instead of
  // changing every one named, and change has no case for this word.
  if (record->getCommandId() == 30 && property == kRemoveBlocked) {
    // Only drives blocked through an offline SSD-cache drive qualify; the
    // first of them is unblocked (all of them at once for "-Lall"). A drive
    // that is not there, or cannot be read, fails the command: it may be
    // the one that is blocked.
    FirstFailure missing;
    for (std::uint16_t i = 0; i < selection.count(); ++i) {
      const std::uint8_t number = selection.numberAt(i, vds);
      VirtualDisk* vd = findVdByNumber(vds, number);
      if (vd == nullptr) {
        printMessage(kMsgVdMissing, index, number);
        missing.note(-1);
        continue;
      }
      std::uint8_t offline = 0;
      std::uint8_t configured = 0;
      std::uint8_t current = 0;
      int status = vd->isAssociatedCacheVdOffline(&offline);
      if (status == 0) status = vd->getAccessPolicy(&configured);
      if (status == 0) status = vd->getCurrentAccessPolicy(&current);
      if (status != 0) {
        printMessageWithStatus(status, kMsgSetFailedOn, "Remove Blocked access ", index, static_cast<int>(number));
        return status;
      }
      // Skips a drive unless it is blocked now without being configured so and its cache drive is
      // offline. Configured 0, current 3, offline 1 qualifies; configured 3 does not, because that
      // block was set as the policy.
      if (!(configured != 3 && current == 3 && offline == 1)) continue;
      status = vd->removeBlockedAccess(selection.all() ? 1 : 0);
      if (status != 0) {
        printMessageWithStatus(status, kMsgSetFailedOn, "Remove Blocked access ", index, static_cast<int>(number));
      } else if (selection.all()) {
        printMessage(kMsgAdapterText, index, "Remove Blocked access is Success");
      } else {
        printMessage(kMsgSetSuccess, "Remove Blocked access ", index, static_cast<int>(number), static_cast<int>(number));
      }
      // Success or failure, the first qualifying drive ends the command, and numbers found missing
      // before it no longer affect the result.
      return status;
    }
    printText("Access Policy is not Blocked on Vd object or SSCD is not Offline \n");
    // Reached when no drive qualified; the result then depends on whether a named drive was
    // missing.
    return missing.get();
  }

  // Every named drive is handled; the first failure is the result.
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    // A number that fails this check is noted and skipped, so the drives after it are still
    // handled.
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
      result.note(listed);
      continue;
    }
    VirtualDisk* vd = nullptr;
    if (vdFromManager(manager, number, &vd) != 0) {
      result.note(-1);
      return result.get();
    }
    if (property == kExclusiveAccess || property == kSharedAccess) {
      std::uint8_t nodes = 0;
      // The node count is a property of the controller, so a failure or fewer than two nodes ends
      // the run. The allowed operations below belong to a single drive, and there the loop goes
      // on.
      if (const int status = adapter->getMaxControllerNodes(&nodes); status != 0) {
        printMessageWithStatus(status, kMsgNoAdapter, index);
        result.note(status);
        return result.get();
      }
      if (nodes < 2) {
        printMessage(kMsgNewline);
        printText("This feature is not supported on this Adapter");
        printMessage(kMsgNewline);
        result.note(-1);
        return result.get();
      }
      std::uint32_t allowed = 0;
      if (const int read = vd->getAllowedOperations(&allowed); read != 0) {
        printText(report::failedWith("Fail to Get VD Allowed operation. VD = " + std::to_string(number), read) + "\n");
        result.note(read);
        continue;
      }
      // Tests bit 27 of the word: 0x08000000 shifted right by 24 gives 0x08, which lets the drive
      // through. The test applies to showing the host access policy as well as to changing it.
      if (((allowed >> 24) & 0x08) == 0) {
        printNumberLine("SharedAccess/ExclusiveAccess option not Allowed for VD = ", number);
        result.note(-1);
        continue;
      }
    }
    if (record->getCommandId() == 29) {
      const int status = show(controller, record, vd, number);
      result.note(status);
      // Any failure while showing power savings ends the run, so a controller without support
      // prints its message once instead of once per drive.
      if (status != 0 && property == kPowerSaving) return result.get();
      continue;
    }
    bool stop = false;
    // The result is noted before stop is looked at, so the failure that ends the run is counted
    // too.
    result.note(change(controller, record, vd, number, &stop));
    if (stop) return result.get();
  }
  return result.get();
}

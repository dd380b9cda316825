#include "CpMgmt/CmdPro/ForeignCfgCp.h"

#include <memory>
#include <string>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "model/manager/RmData.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

// Action words.
constexpr std::uint16_t kScan = 263;
constexpr std::uint16_t kDisplay = 273;
constexpr std::uint16_t kPreview = 264;
constexpr std::uint16_t kImport = 166;
constexpr std::uint16_t kClear = 239;

constexpr std::uint8_t kAllConfigs = 255;
constexpr std::uint8_t kKeyPassphrase = 1;
constexpr std::uint8_t kKeySecurityKey = 2;
constexpr std::uint32_t kPassphraseOnlyOem = 2;

constexpr std::uint32_t kMsgTooManyVds = 0x35060;
constexpr std::uint32_t kMsgOutdatedMirror = 0x35063;
constexpr std::uint32_t kMsgDrivesMissing = 0x35066;

RaidManager* managerOf(CpController* controller) {
  return RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
}

Adapter* adapterOf(CpController* controller) {
  RaidManager* manager = raidManagerOf(controller, controllerIndexOf(controller));
  if (manager == nullptr) return nullptr;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, controllerIndexOf(controller));
    return nullptr;
  }
  return adapter;
}

// The drives of a virtual drive that is missing information: the first one
// names the outcome (an outdated mirror, or missing drives). A drive whose
// read fails is named and the others are looked at; the first failure's
// status is answered.
[[nodiscard]] int reportMissingDrives(int index, VirtualDisk* vd, ArrayList<PhysicalDevice*>* drives) {
  std::uint8_t level = 0;
  if (const int read = vd->getRaidLevel(&level); read != 0) {
    printMessageWithStatus(read, kMsgFailedToGet, "VD");
    return read;
  }
  FirstFailure unread;
  for (std::uint16_t d = 0; drives != nullptr && d < drives->getCount(); ++d) {
    std::uint8_t unavailable = 0;
    if (const int read = drives->get(d)->isInfoUnavailable(&unavailable); read != 0) {
      unread.note(printDriveUnread(index, drives->get(d), read));
      continue;
    }
    if (unavailable == 0) continue;
    printMessage(level == 1 ? kMsgOutdatedMirror : kMsgDrivesMissing);
    break;
  }
  return unread.get();
}

}  // namespace

int ForeignCfgCp::checkImport(RmCfg* snapshot, CpController* controller, std::uint8_t* piFlag) {
  if (snapshot == nullptr) return -1;
  ArrayList<DiskGroup*>* groups = snapshot->getDiskGroups();
  if (groups == nullptr) {
    printMessage(kMsgNoDiskGroups);
    return -1;
  }
  Adapter* adapter = adapterOf(controller);
  if (adapter == nullptr) return -1;
  // The flag asks for the import checks on the way in and tells whether a
  // virtual drive uses protection information on the way out.
  const bool checks = *piFlag != 0;
  *piFlag = 0;
  if (checks) {
    ArrayList<VirtualDisk*>* vds = snapshot->getVirtualDisks();
    if (vds == nullptr) {
      printMessage(0x30025);
      return -1;
    }
    std::uint8_t maximum = 0;
    if (const int status = adapter->getMaxLdCount(&maximum); status != 0) {
      printMessageWithStatus(status, kMsgFailedToGet, "maximum VD count");
      return status;
    }
    if (maximum < vds->getCount()) printMessage(kMsgTooManyVds);
  }
  for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
    ArrayList<Array*>* arrays = nullptr;
    int status = groups->get(g)->getArrays(&arrays);
    if (status != 0 || arrays == nullptr) {
      printMessage(kMsgFailedToGet, "Array List");
      return status != 0 ? status : -1;
    }
    for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
      Array* array = arrays->get(j);
      if (array == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return -1;
      }
      std::uint8_t missing = 0;
      status = array->isMissing(&missing);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "Array");
        return status;
      }
      ArrayList<PhysicalDevice*>* drives = nullptr;
      if (missing != 0) {
        printText("(Missing Span)\n");
      } else {
        status = array->getPhysicalDevices(&drives);
        if (status != 0) {
          printMessageWithStatus(status, kMsgFailedToGet, "PD");
          return status;
        }
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "VD");
        return status;
      }
      for (std::uint16_t k = 0; vds != nullptr && k < vds->getCount(); ++k) {
        VirtualDisk* vd = vds->get(k);
        std::uint8_t pi = 0;
        status = vd->isPiEnabled(&pi);
        if (status != 0) {
          printMessageWithStatus(status, kMsgFailedToGet, "VD");
          return status;
        }
        if (pi != 0) {
          *piFlag = 1;
          return 0;
        }
        if (checks && missing == 0) {
          if (const int read = reportMissingDrives(controllerIndexOf(controller), vd, drives); read != 0) return read;
        }
      }
      for (std::uint16_t d = 0; missing == 0 && drives != nullptr && d < drives->getCount(); ++d) {
        std::uint8_t unavailable = 0;
        if (const int read = drives->get(d)->isInfoUnavailable(&unavailable); read != 0) {
          return printDriveUnread(controllerIndexOf(controller), drives->get(d), read);
        }
      }
    }
  }
  return 0;
}

int ForeignCfgCp::showForeignConfig(RmCfg* snapshot, CpController* controller, bool importChecks) {
  if (snapshot == nullptr) return -1;
  ArrayList<DiskGroup*>* groups = snapshot->getDiskGroups();
  if (groups == nullptr) {
    printMessage(kMsgNoDiskGroups);
    return -1;
  }
  Adapter* adapter = adapterOf(controller);
  if (adapter == nullptr) return -1;
  bool tooMany = false;
  if (importChecks) {
    ArrayList<VirtualDisk*>* vds = snapshot->getVirtualDisks();
    if (vds == nullptr) {
      printMessage(0x30025);
      return -1;
    }
    std::uint8_t maximum = 0;
    if (const int status = adapter->getMaxLdCount(&maximum); status != 0) {
      printMessageWithStatus(status, kMsgFailedToGet, "maximum VD count");
      return status;
    }
    if (maximum < vds->getCount()) {
      printMessage(kMsgTooManyVds);
      tooMany = true;
    }
  }
  printMessage(0x35011, static_cast<int>(groups->getCount()));
  std::uint16_t plain = 0;
  std::uint16_t cache = 0;
  std::uint16_t spanned = 0;
  // A drive whose record cannot be read is named in its place and fails
  // the display; the others are shown.
  FirstFailure unread;
  for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
    DiskGroup* group = groups->get(g);
    ArrayList<Array*>* arrays = nullptr;
    int status = group->getArrays(&arrays);
    if (status != 0 || arrays == nullptr) {
      printMessage(kMsgFailedToGet, "Array List");
      return unread.end(status != 0 ? status : -1);
    }
    if (arrays->getCount() < 2) {
      Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
      if (first == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return unread.end(-1);
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = first->getVirtualDisks(&vds);
      if (status != 0 || vds == nullptr || vds->getCount() == 0) {
        printMessage(kMsgFailedToGet, "VD");
        return unread.end(status != 0 ? status : -1);
      }
      std::uint8_t cacheVd = 0;
      if (const int read = vds->get(0)->isSsdCacheVd(&cacheVd)) {
        printMessageWithStatus(read, kMsgFailedToGet, "VD");
        return unread.end(read);
      }
      if (cacheVd != 0) {
        printMessage(0x35012, "TERVALUNE ", static_cast<int>(cache++));
      } else {
        printMessage(0x35012, "", static_cast<int>(plain++));
      }
    } else {
      printMessage(0x35012, "SPANNED ", static_cast<int>(spanned++));
    }
    printText(group->toString());
    for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
      printMessage(0x35018, static_cast<int>(j));
      Array* array = arrays->get(j);
      if (array == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return unread.end(-1);
      }
      std::uint8_t missing = 0;
      status = array->isMissing(&missing);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "Array");
        return unread.end(status);
      }
      ArrayList<PhysicalDevice*>* drives = nullptr;
      if (missing != 0) {
        printText("(Missing Span)\n");
      } else {
        status = array->getPhysicalDevices(&drives);
        if (status != 0) {
          printMessageWithStatus(status, kMsgFailedToGet, "PD");
          return unread.end(status);
        }
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status != 0 || vds == nullptr) {
        printMessage(kMsgFailedToGet, "VD");
        return unread.end(status != 0 ? status : -1);
      }
      for (std::uint16_t k = 0; k < vds->getCount(); ++k) {
        VirtualDisk* vd = vds->get(k);
        // A drive whose kind cannot be read is listed without its prefix
        // and named; the listing goes on.
        std::uint8_t cacheVd = 0;
        if (const int read = vd->isSsdCacheVd(&cacheVd)) {
          printMessageWithStatus(read, kMsgFailedToGet, "VD");
          unread.note(read);
        }
        const char* prefix = cacheVd != 0 ? "Tervalune " : "";
        if (k == 0) printMessage(0x35019, prefix);
        printMessage(kMsgVdLine, prefix, static_cast<int>(k), static_cast<int>(vdTargetIdOf(vd)));
        // A VD whose report cannot be read is named there with its status, which
        // the listing keeps; its drives and the other VDs are still shown.
        (void)printVdReport(vd, &unread);
        if (!importChecks) continue;
        if (!tooMany && vdTargetIdOf(vd) == 255) {
          std::uint8_t state = 0;
          if (const int read = vd->getState(&state); read != 0) {
            printMessageWithStatus(read, kMsgFailedToGet, "VD");
            return unread.end(read);
          }
          if (state != 0) printMessage(0x35061);
        }
        // Only what depends on a drive that cannot be read is withheld: the
        // other drives and virtual drives are shown.
        if (missing == 0) unread.note(reportMissingDrives(controllerIndexOf(controller), vd, drives));
      }
      if (missing != 0) continue;
      printMessage(0x3501C);
      for (std::uint16_t l = 0; drives != nullptr && l < drives->getCount(); ++l) {
        PhysicalDevice* drive = drives->get(l);
        printMessage(0x3501D, static_cast<int>(l));
        std::uint8_t unavailable = 0;
        if (const int read = drive->isInfoUnavailable(&unavailable); read != 0) {
          unread.note(printDriveUnread(controllerIndexOf(controller), drive, read));
          continue;
        }
        if (unavailable != 0) {
          printMessage(0x3501E);
          continue;
        }
        if (const int shown = printDriveRecord(drive); shown != 0) {
          unread.note(shown);
          continue;
        }
        if (importChecks && drive->isConfigSequenceZero() != 0) printMessage(0x35062);
      }
    }
  }
  return unread.get();
}

int ForeignCfgCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<ForeignCfgParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "ForeignCfgParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) {
    printText("\nFailed to get RM instance\n");
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)manager->refresh();
  Adapter* adapter = nullptr;
  int status = manager->getAdapter(&adapter);
  if (status != 0) {
    printMessageWithStatus(status, kMsgNoAdapter, index);
    return status;
  }
  if (adapter == nullptr) {
    printMessage(kMsgOperationFailed, index, "Foreign Config");
    return -1;
  }
  // The OEM value decides only which kind of key may be given: without a
  // key it is not asked.
  if (record->keyKind != 0) {
    std::uint32_t oem = 0;
    status = adapter->getOem(&oem);
    if (status != 0) {
      printReadFailure(index, "Failed to get the OEM id", status);
      return status;
    }
    const bool passphraseOnly = oem == kPassphraseOnlyOem;
    if ((record->keyKind == kKeyPassphrase && !passphraseOnly) ||
        (record->keyKind == kKeySecurityKey && passphraseOnly)) {
      printText("Invalid input\n");
      return -1;
    }
  }
  // The security state decides whether a key may be given and which hints
  // a failed import gets; the enhanced import, whether all configurations
  // go in one step. A state that cannot be read fails only the actions it
  // decides, before anything is sent.
  const std::string& key = record->getKeyText();
  const bool keyGiven = record->keyKind != 0 && !key.empty();
  const std::uint16_t action = record->getAction();
  const std::uint8_t wanted = record->getConfigIndex();
  std::uint8_t security = 0;
  std::uint8_t keyAssigned = 0;
  std::uint8_t keyFailedAtBoot = 0;
  status = adapter->isSecuritySupported(&security);
  if (status == 0 && security != 0) status = adapter->isLockKeyAssigned(&keyAssigned);
  if (status == 0 && security != 0) status = adapter->isLockKeyFailedAtBoot(&keyFailedAtBoot);
  if (status != 0 && (keyGiven || action == kImport)) {
    printReadFailure(index, "Failed to get the drive security state", status);
    return status;
  }
  std::uint8_t enhanced = 0;
  status = adapter->isEnhancedForeignImportSupported(&enhanced);
  if (status != 0 && wanted == kAllConfigs && (action == kPreview || action == kImport)) {
    printReadFailure(index, "Failed to get the enhanced foreign import support", status);
    return status;
  }
  if (keyGiven) {
    if (security == 0) {
      printMessage(0x36101, index);
      return -1;
    }
    // The escrow record holds 103 characters; a longer key is not cut.
    status = key.size() > 103 ? -1 : adapter->setEscrowKey(key.c_str());
    if (status != 0) {
      printMessageWithStatus(status, 0x35067, index);
      return status;
    }
    // Read again when asked: the count below reports what it cannot read.
    (void)manager->refresh();
  }
  int countRead = 0;
  const int counted = manager->getForeignConfigCount(&countRead);
  if (countRead != 0 || counted < 0) {
    // An unreadable count is not "no foreign configuration".
    status = countRead != 0 ? countRead : -1;
    printReadFailure(index, "Failed to get the foreign configuration count", status);
    return status;
  }
  // Configuration indexes are one byte; 255 names all of them.
  const int count = counted < kAllConfigs ? counted : kAllConfigs - 1;
  if (count == 0) {
    printMessage(0x35031, index);
    return 0;
  }
  if (action == kScan) {
    printMessage(0x35032, counted, index);
    return 0;
  }
  if (wanted != kAllConfigs && wanted >= count) {
    printMessage(0x35033, static_cast<int>(wanted), index);
    // The named configuration is not there: nothing was done.
    return -1;
  }
  auto printImportHints = [&]() {
    if (security == 0) return;
    if (keyFailedAtBoot != 0) {
      printMessage(0x36084, index);
    } else if (keyAssigned == 0) {
      printMessage(0x36103);
    }
  };
  FirstFailure result;
  int cleared = 0;
  for (int n = 0; n < count; ++n) {
    if (wanted != kAllConfigs && wanted != n) continue;
    const auto position = static_cast<std::uint8_t>(n);
    switch (action) {
      case kDisplay: {
        RmCfg* snapshot = nullptr;
        status = manager->getForeignConfig(&snapshot, position, 0);
        if (status != 0 || snapshot == nullptr) {
          delete snapshot;
          printMessageWithStatus(status != 0 ? status : -1, 0x35034, n, index);
          result.note(status != 0 ? status : -1);
          return result.get();
        }
        std::unique_ptr<RmCfg> owner(snapshot);
        printMessage(0x35035, n, index);
        result.note(showForeignConfig(snapshot, controller, false));
        break;
      }
      case kPreview: {
        if (wanted == kAllConfigs && enhanced != 0) {
          RmCfg* snapshot = nullptr;
          status = manager->getForeignConfig(&snapshot, kAllConfigs, 1);
          if (status != 0 || snapshot == nullptr) {
            delete snapshot;
            printMessageWithStatus(status != 0 ? status : -1, 0x3503D, index);
            result.note(status != 0 ? status : -1);
            continue;
          }
          {
            std::unique_ptr<RmCfg> owner(snapshot);
            printMessage(0x3503E, index);
            result.note(showForeignConfig(snapshot, controller, true));
          }
          // Drives that cannot be read are left out of the list, which
          // then fails the preview with a line naming each.
          ArrayList<PhysicalDevice*> conflicts(8);
          ForeignPdScanUnread unread;
          if (const int read = manager->scanForeignPds(&conflicts, &unread); read != 0) {
            if (unread.configuration) printMessageWithStatus(read, 0x3503D, index);
            else if (unread.drives.empty()) printMessageWithStatus(read, kMsgFailedToGet, "PD List");
            for (const auto& [drive, status] : unread.drives) result.note(printDriveUnread(index, drive, status));
            result.note(read);
          }
          for (std::uint16_t d = 0; d < conflicts.getCount(); ++d) {
            std::uint16_t enclosure = 0;
            std::uint8_t slot = 0;
            int read = conflicts.get(d)->getEnclosureDeviceId(&enclosure);
            if (read == 0) read = conflicts.get(d)->getSlotNumber(&slot);
            if (read != 0) {
              result.note(printDriveUnread(index, conflicts.get(d), read));
              continue;
            }
            printMessage(0x33007, formatEnclosureId(enclosure), static_cast<int>(slot));
            printMessage(0x35064);
          }
          return result.get();
        }
        RmCfg* snapshot = nullptr;
        status = manager->getForeignConfig(&snapshot, position, 1);
        if (status != 0 || snapshot == nullptr) {
          delete snapshot;
          printMessageWithStatus(status != 0 ? status : -1, 0x35034, n, index);
          result.note(status != 0 ? status : -1);
          continue;
        }
        std::unique_ptr<RmCfg> owner(snapshot);
        printMessage(0x35036, n, index);
        result.note(showForeignConfig(snapshot, controller, false));
        break;
      }
      case kImport: {
        const std::uint8_t readIndex = wanted != kAllConfigs ? position : kAllConfigs;
        RmCfg* snapshot = nullptr;
        status = manager->getForeignConfig(&snapshot, readIndex, 1);
        if (status != 0 || snapshot == nullptr) {
          delete snapshot;
          printMessageWithStatus(status != 0 ? status : -1, 0x3503D, index);
          result.note(status != 0 ? status : -1);
          continue;
        }
        std::uint8_t piFlag = 1;
        {
          std::unique_ptr<RmCfg> owner(snapshot);
          status = checkImport(snapshot, controller, &piFlag);
        }
        if (status != 0) {
          result.note(status);
          return result.get();
        }
        std::uint8_t piSupported = 0;
        status = adapter->isPiSupported(&piSupported);
        if (status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "Foreign Config");
          result.note(status);
          return result.get();
        }
        if (piFlag == 1 && piSupported == 0) {
          printText("Controller is unable to import PI enable foreign configuration \n");
          result.note(-1);
          return result.get();
        }
        if (wanted == kAllConfigs && enhanced != 0) {
          status = manager->importForeignConfig(kAllConfigs);
          if (status == 0 || status == -2) {
            printMessage(0x3503C, index);
            if (status == -2) printMessage(kMsgOsUpdateFailed);
          } else {
            printImportHints();
            printMessage(0x3503B, index);
            result.note(status);
          }
          return result.get();
        }
        status = manager->importForeignConfig(position);
        if (status == 0 || status == -2) {
          printMessage(0x35038, n, index);
          if (status == -2) printMessage(kMsgOsUpdateFailed);
        } else {
          printImportHints();
          printMessage(0x35037, n, index);
          result.note(status);
        }
        break;
      }
      case kClear: {
        // The configurations left move down after each clear.
        status = manager->clearForeignConfig(static_cast<std::uint8_t>(n - cleared));
        if (status != 0) {
          printMessageWithStatus(status, 0x35039, n, index);
          result.note(status);
        } else {
          printMessage(0x3503A, n, index);
          ++cleared;
        }
        break;
      }
      default:
        return -1;
    }
  }
  return result.get();
}

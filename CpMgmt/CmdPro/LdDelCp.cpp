#include "CpMgmt/CmdPro/LdDelCp.h"

#include <cstdio>

#include "model/element/Adapter.h"
#include "cli/services/BuildVariant.h"
#include "model/element/Array.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LdAddCp.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kDelete = 53;
constexpr std::uint16_t kDeleteCache = 108;
constexpr std::uint16_t kClearCache = 162;
constexpr std::uint8_t kMediaDff = 2;

}  // namespace

int LdDelCp::scanVdDrives(VirtualDisk* vd, std::uint8_t* mediaType, std::uint8_t* sharedArray) {
  // The size is read as the firmware tool read it; nothing uses it.
  std::uint64_t size = 0;
  (void)vd->getSize(&size);
  ArrayList<Span*>* spans = nullptr;
  int status = vd->getSpans(&spans);
  if (status != 0) {
    printText(" Fail to get LD information");
    return status;
  }
  for (std::uint16_t s = 0; spans != nullptr && s < spans->getCount() && *mediaType != kMediaDff; ++s) {
    Array* array = nullptr;
    status = spans->get(s)->getArray(&array);
    if (status != 0 || array == nullptr) {
      printText(" Fail to get LD/PD information");
      return status != 0 ? status : -1;
    }
    ArrayList<PhysicalDevice*>* drives = nullptr;
    status = array->getPhysicalDevices(&drives);
    if (status != 0) {
      printText(" Fail to get PD List");
      return status;
    }
    for (std::uint16_t d = 0; drives != nullptr && d < drives->getCount() && *mediaType != kMediaDff; ++d) {
      // A drive whose kind is unknown could be the flash-accelerator device
      // that decides what may be deleted and how.
      status = drives->get(d)->getMediaType(mediaType);
      if (status != 0) {
        printText(" Fail to get LD/PD information");
        return status;
      }
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    status = array->getVirtualDisks(&vds);
    if (status != 0) {
      printText(" Fail to get VD List");
      return status;
    }
    if (vds != nullptr && vds->getCount() > 1) *sharedArray = 1;
  }
  return status;
}

int LdDelCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdDelParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdDelParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  const std::uint16_t commandId = record->getCommandId();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)manager->refresh();
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  // A list that cannot be read is no answer that a drive is not there.
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  const bool everyDrive = record->allLds != 0 || commandId == kClearCache;
  const std::uint16_t count = everyDrive ? vdCount : record->ldList.getCount();
  // The first failure of the loop is the result; every named drive is
  // looked at.
  FirstFailure result;
  for (std::uint16_t i = 0; i < count; ++i) {
    VirtualDisk* vd = nullptr;
    std::uint8_t number = 0;
    // A drive listed twice is deleted once: the second request would name a
    // reference the firmware has already let go of.
    bool repeat = false;
    for (std::uint16_t k = 0; !everyDrive && k < i && !repeat; ++k)
      repeat = record->ldList.get(k) == record->ldList.get(i);
    if (repeat) continue;
    if (everyDrive) {
      vd = i < vds->getCount() ? vds->get(i) : nullptr;
      if (vd == nullptr) {
        printMessage(kMsgOperationFailed, index, "to get LD information");
        result.note(-1);
        return result.get();
      }
      number = vdNumberOf(vd);
    } else {
      number = record->ldList.get(i);
      if (const int there = requireVd(manager, number, 0, index); there != 0) {
        result.note(there);
        continue;
      }
      vd = findVdByNumber(vds, number);
      if (vd == nullptr) {
        printMessage(kMsgVdMissing, index, number);
        result.note(-1);
        continue;
      }
    }
    std::uint8_t media = 0;
    std::uint8_t shared = 0;
    const int scan = scanVdDrives(vd, &media, &shared);
    if (scan != 0) {
      result.note(scan);
      return result.get();
    }
    if (commandId == kClearCache && media != kMediaDff) continue;
    VirtualDisk* target = nullptr;
    if (vdFromManager(manager, number, &target) != 0) {
      result.note(-1);
      continue;
    }
    VdIdQdx* id = vdIdOf(target);
    const int targetId = vdTargetIdOf(target);
    // The snapshot flag is a field of the drive's information, whose read
    // answers in the same number: it is read first, so that a failure is
    // told apart from the flag and nothing is deleted on it.
    std::uint64_t infoSize = 0;
    if (const int read = target->getInfoSize(&infoSize); read != 0) {
      if (kOlderBuild) {
        printText("Command failed by OS \n");
        result.note(-1);
        return result.get();
      }
      printMessage(kMsgFailedToGet, "Virtual Drive information");
      result.note(read);
      return result.get();
    }
    const int snapshot = target->isSnapshotEnabled();
    if (kOlderBuild && snapshot != 0 && snapshot != 1) {
      // quendixkl: the drive's information could not be read; nothing is
      // deleted on an answer that was never given.
      printText("Command failed by OS \n");
      result.note(-1);
      return result.get();
    }
    if (snapshot != 0) {
      char text[96];
      std::snprintf(text, sizeof text, "Snapshot is enabled on the Virtual Disk %d. Cannot delete Virtual Disk %d\n",
                    number, number);
      printText(text);
      result.note(-1);
      continue;
    }
    // A drive not known to be an SSD-cache drive or not is not deleted.
    bool cacheVd = false;
    if (const int read = readSsdCacheVd(index, target, &cacheVd)) {
      result.note(read);
      continue;
    }
    // SSD-cache support decides the checks that keep an SSD-cache drive,
    // or one it caches, from going without -Force.
    std::uint8_t sscSupported = 0;
    if (const int read = adapter->isSscSupported(&sscSupported); read != 0) {
      printMessageWithStatus(read, kMsgNoAdapter, index);
      result.note(read);
      return result.get();
    }
    if (commandId == kDeleteCache) {
      if (sscSupported == 0) {
        printText("Tervalune is not supported \n");
        result.note(-1);
        return result.get();
      }
      if (!cacheVd) {
        if (everyDrive) continue;
        printText("VD is not Tervalune\n");
        result.note(-1);
        return result.get();
      }
      if (shared == 1) {
        if (everyDrive) continue;
        printText("PD Contains Boot Volume, use CfgTervaluneClr Command instead\n");
        result.note(-1);
        return result.get();
      }
    } else if (commandId == kDelete && sscSupported != 0) {
      // A named SSD-cache drive goes only with -Force; given, it goes.
      if (cacheVd && (everyDrive || record->force == 0)) {
        if (everyDrive) continue;
        char text[256];
        std::snprintf(text, sizeof text,
                      "You have chosen to delete Virtual Disk %d. All the data on the virtual disk will be lost and the "
                      "preserved cache for this virtual drives will be discarded. You have TO use the -force option to "
                      "proceed.\n",
                      number);
        printText(text);
        result.note(-1);
        return result.get();
      }
      std::uint8_t* association = nullptr;
      bool associated = false;
      const int read = target->getAssociatedVds(&association);
      // Without -Force an unread link is not taken for no link: the drive
      // may hold data the SSD cache has not written back yet.
      if ((read != 0 || association == nullptr) && record->force != 1) {
        delete[] association;
        printMessage(0x35017, "Tervalune association");
        printMessage(0x32202, index, static_cast<int>(number));
        result.note(read != 0 ? read : -1);
        return result.get();
      }
      if (read == 0 && association != nullptr) {
        ArrayList<unsigned char> ids(4);
        readSscAssociationIds(association, &ids);
        for (std::uint16_t k = 0; k < ids.getCount(); ++k) associated = associated || ids.get(k) == targetId;
      }
      delete[] association;
      if (associated && record->force != 1) {
        printText(" Virtual Disk is associate with Tervalune. Please Use force option to delete \n");
        result.note(-1);
        return result.get();
      }
    }
    int status = 0;
    if (record->force != 0) {
      status = manager->deleteVd(id, cacheVd ? 1 : 0, media == kMediaDff ? 0 : 1, 0);
    } else {
      // A partition check that cannot be made does not let a drive go
      // without -Force either.
      std::uint8_t partitions = 0;
      if (const int read = target->readOsPartitions(&partitions); read != 0) {
        printReadFailure(index, "Failed to get the partition table of Virtual Drive " + std::to_string(number), read);
        result.note(read);
        return result.get();
      }
      if (partitions != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Virtual Disk %d has OS/FS - cannot be deleted without force option.\n",
                      number);
        printText(text);
        result.note(-1);
        return result.get();
      }
      status = manager->deleteVd(id, cacheVd ? 1 : 0, 0, 0);
    }
    if (status == 0) {
      printMessage(0x32201, index, static_cast<int>(number), targetId);
      continue;
    }
    // -2: the host could not let go of the drive, so it was not deleted.
    if (status == -2) printMessage(kMsgOsUpdateFailed);
    printMessage(0x32202, index, static_cast<int>(number));
    result.note(status);
    return result.get();
  }
  return result.get();
}

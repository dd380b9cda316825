#include "CpMgmt/CmdPro/PdFwDwnLdCp.h"

#include <cstdio>

#include "model/element/Adapter.h"
#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/ReportValues.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "commands/drive/DriveImageIdentity.h"
#include "commands/drive/DriveMicrocode.h"

using namespace legacy;

namespace {

constexpr int kStatusUnsupportedHardware = 61;
constexpr int kBlockedAttempts = 3;
constexpr std::uint8_t kMediaDff = 2;
constexpr std::uint8_t kInterfaceSata = 3;

constexpr std::uint32_t kMsgOpenFailed = 0x30009;
constexpr std::uint32_t kMsgNoQdxInstance = 0x36016;
constexpr std::uint32_t kMsgDownloadFailed = 0x33605;

// The failure line of a download: for a drive, message 0x33605 with its
// place; for a device named by its id (-EncdevId), the same line by id.
// The failed request is named by its status.
void printDownloadFailed(bool byDeviceId, std::uint16_t enclosure, std::uint8_t slot, int index, int status) {
  if (!byDeviceId) {
    printMessageWithStatus(status, kMsgDownloadFailed, formatEnclosureId(enclosure), slot, index);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, "Firmware Download on Device Id %u in Adapter %d Failed",
                static_cast<unsigned>(enclosure), index);
  printText(report::failedWith(text, status) + " \n");
}

// A device that took the whole image and was not told to activate it is
// named, so that what the failed download left is known.
void printImageWaiting(bool byDeviceId, std::uint16_t enclosure, std::uint8_t slot) {
  char text[128];
  if (byDeviceId)
    std::snprintf(text, sizeof text, "The image is downloaded to Device Id %u and waits for its activation\n",
                  static_cast<unsigned>(enclosure));
  else
    std::snprintf(text, sizeof text,
                  "The image is downloaded to Device at Enclosure - %s, Slot - %u and waits for its activation\n",
                  formatEnclosureId(enclosure), static_cast<unsigned>(slot));
  printText(text);
}

// Every pass-through of a transfer is announced on the console.
void announceTransfer(std::uint32_t length, const std::uint8_t* cdb) {
  char text[96];
  std::snprintf(text, sizeof text, "Flashing firmware image size 0x%x (0x%x 0x%x 0x%x). Please wait...\n",
                static_cast<unsigned>(length), cdb[6], cdb[7], cdb[8]);
  printText(text);
}

}  // namespace

int PdRawFwDwnLdCp::getBridgeBufferId(const std::string& file, std::uint8_t* out) {
  const int id = drivefw::bridgeBufferId(file);
  if (id < 0) {
    printText("Invalid firmware type for Tarnel device -- valid Tarnel firmware required\n");
    return -1;
  }
  *out = static_cast<std::uint8_t>(id);
  return 0;
}

int PdRawFwDwnLdCp::getFileSize(const std::string& file, std::uint64_t* out) {
  const long long size = getImageFileSize(file);
  if (size < 0) return -1;
  *out = static_cast<std::uint64_t>(size);
  return 0;
}

int PdRawFwDwnLdCp::prepareDownload(CpController* controller, std::uint16_t deviceId, const std::string& file,
                                    std::uint32_t mode, std::uint8_t forceActivate) {
  std::uint64_t size = 0;
  if (getFileSize(file, &size) != 0) {
    printMessage(kMsgOpenFailed, file.c_str());
    return -1;
  }
  // An empty image has nothing to send; one larger than the record can
  // announce is not cut.
  const std::uint64_t announced = mode == 5 ? (size + 511) / 512 * 512 : size;
  const std::uint32_t transfers = drivefw::countTransfers(size, static_cast<std::uint8_t>(mode), forceActivate != 0);
  if (size == 0 || transfers > 0xFF || announced > 0xFFFFFFFFull) {
    printText("\nOne or more input Parameters is invalid\n");
    return 3;
  }
  // The image travels in pass-through frames that address the device with
  // one byte: a device they cannot reach is refused before the controller
  // is told of a transfer (which would then hold off every other one).
  if (!qdxFrameReaches(deviceId)) return kStatusTargetOutOfReach;
  if (!AmbrisolQdxDp::isAvailable()) {
    printMessage(kMsgNoQdxInstance, controllerIndexOf(controller));
    return -1;
  }
  static constexpr drivefw::AnnounceTexts::Refusal kRefusals[] = {
      {1, "\nFw doesnt support microcode update to multiple PDs\n"},
      {3, "\nOne or more input Parameters is invalid\n"},
      {12, "\ninvalid device ID\n"},
      {32, "\nFW can't allocate sufficient memory - try again later\n"},
      {61, "\nUnsupported Hardware\n"},
      {64, "\nOnly one PD can be updated within an array, at one time\n"}};
  static constexpr drivefw::AnnounceTexts kTexts = {
      kRefusals, sizeof kRefusals / sizeof kRefusals[0], "\nMicroCode Update is already in progress. Please wait...",
      "\nMicroCode Update is already in progress. try again later",
      "\nExecution of VZ_DCMD_CTRL_PD_FW_DOWNLOAD_PREPARE command failed\n "};
  const int status = drivefw::announce(controller->getController(), deviceId, transfers,
                                       static_cast<std::uint32_t>(announced), kTexts,
                                       [](const char* text, void*) { printText(text); }, nullptr);
  if (status == 0 || status == drivefw::kStatusAnnounceBusy) printMessage(kMsgNewline);
  return status;
}

int PdRawFwDwnLdCp::downloadFirmware(CpController* controller, const std::string& file, EnclSlotList* list,
                                     std::uint8_t sataBridge, std::uint8_t byDeviceId, std::uint32_t mode,
                                     std::uint8_t forceActivate) {
  const int index = controllerIndexOf(controller);
  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = RaidManager::getInstance(target);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)manager->refresh();
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // Every listed device gets the image or the command fails; the first
  // failure is the result.
  FirstFailure result;
  bool bridgeSeen = false;
  for (std::uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
    const EnclSlotId* entry = list->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    std::uint16_t deviceId = 0;
    std::uint8_t interfaceType = 0;
    std::uint32_t driveMode = mode;
    bool driveBridge = false;
    std::uint32_t previousMain = 0;
    std::uint32_t previousSub = 0;
    std::uint8_t idsChanged = 0;
    if (byDeviceId != 0) {
      deviceId = enclosure;
      driveMode = 7;
    } else {
      PhysicalDevice* drive = nullptr;
      int status = findDrive(*this, controller, manager, &enclosure, slot, &drive);
      if (status != 0) {
        result.note(status);
        return result.get();
      }
      if (drive == nullptr) {
        printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
        result.note(-1);
        continue;
      }
      std::uint8_t behindBridge = 0;
      // A drive that cannot be read fails alone: the other drives still
      // get the image.
      status = drive->isBehindSataBridge(&behindBridge);
      if (status != 0) {
        printDriveUnread(index, enclosure, slot, status);
        result.note(status);
        continue;
      }
      if (behindBridge != 0) bridgeSeen = true;
      if (sataBridge != 0) {
        if (behindBridge == 0) {
          printMessage(0x33409, index, formatEnclosureId(enclosure), slot);
          result.note(-1);
          return result.get();
        }
        driveMode = 7;
        std::uint8_t bufferId = 0;
        if (getBridgeBufferId(file, &bufferId) != 0) {
          result.note(-1);
          return result.get();
        }
        driveBridge = true;
      }
      printText("Starting microcode update .....please wait...\n");
      bool blocked = true;
      int unread = 0;
      for (int attempt = 0; attempt < kBlockedAttempts && blocked; ++attempt) {
        std::uint8_t answer = 0;
        // An answer that cannot be read is neither one that lets the
        // update go on nor one to wait for: the drive fails with it.
        unread = drive->isMicrocodeUpdateBlocked(&answer);
        if (unread != 0) break;
        blocked = answer != 0;
        if (blocked) {
          printText("MicroCode Update Operation not allowed. Retrying...\n");
          drivefw::pause(drivefw::kWaitSeconds);
        }
      }
      if (unread != 0) {
        printMessageWithStatus(unread, 0x35017, "PD allowed operations");
        printMessage(kMsgDownloadFailed, formatEnclosureId(enclosure), slot, index);
        result.note(unread);
        continue;
      }
      if (blocked) {
        printMessage(0x33602, formatEnclosureId(enclosure), slot, index);
        result.note(-1);
        continue;
      }
      status = drive->getDeviceId(&deviceId);
      if (status != 0) {
        printDriveUnread(index, enclosure, slot, status);
        result.note(status);
        continue;
      }
      // The kind of drive decides whether its OEM ids go first.
      std::uint8_t media = 0;
      status = drive->getInterfaceType(&interfaceType);
      if (status == 0) status = drive->getMediaType(&media);
      if (status != 0) {
        printMessageWithStatus(status, kMsgDownloadFailed, formatEnclosureId(enclosure), slot, index);
        result.note(status);
        continue;
      }
      // Only a SATA flash module's OEM ids rest on whether the controller
      // carries such modules: a failed read of that fails this drive alone.
      std::uint8_t flashModules = 0;
      if (media == kMediaDff && interfaceType == kInterfaceSata) {
        status = adapter->isDriveHealthSupported(&flashModules);
        if (status != 0) {
          printReadFailure(index, "Failed to get the controller information", status);
          printMessage(kMsgDownloadFailed, formatEnclosureId(enclosure), slot, index);
          result.note(status);
          continue;
        }
      }
      if (flashModules == 1) {
        std::string error;
        status = controller->applyImageFileOemIdsToSsd(file, deviceId, &previousMain, &previousSub, &idsChanged, &error);
        if (status != 0) {
          printMessageWithStatus(status, kMsgDownloadFailed, formatEnclosureId(enclosure), slot, index);
          result.note(status);
          return result.get();
        }
      }
    }
    auto restoreIds = [&]() {
      return idsChanged != 0 ? controller->restoreSsdOemIds(deviceId, previousMain, previousSub) : 0;
    };
    // The controller is read before it is told of the transfer: a read
    // that fails then leaves no update announced.
    int status = drivefw::checkControllerReady(controller);
    if (status == 0) status = prepareDownload(controller, deviceId, file, driveMode, forceActivate);
    if (status != 0) {
      printDownloadFailed(byDeviceId != 0, enclosure, slot, index, status);
      restoreIds();
      result.note(status);
      return result.get();
    }
    drivefw::FileImage image(file);
    std::string error;
    bool sent = false;
    // With the activation flag, a failure after the device took every piece
    // is the activation's: the image stays on the device, waiting for it.
    bool activationLeft = false;
    status = -1;
    if (driveMode == 7) {
      std::uint8_t bufferId = 0;
      if (driveBridge && getBridgeBufferId(file, &bufferId) != 0) {
        restoreIds();
        result.note(-1);
        return result.get();
      }
      std::uint64_t taken = 0;
      status = drivefw::downloadSegmented(target, deviceId, image, bufferId, interfaceType, bridgeSeen,
                                          forceActivate != 0, &error, &announceTransfer, true, &taken);
      sent = status == 0;
      const long long size = image.size();
      activationLeft = status != 0 && forceActivate != 0 && interfaceType != kInterfaceSata && size > 0 &&
                       taken == static_cast<std::uint64_t>(size);
    }
    if ((driveMode == 5 || drivefw::wholeImageFollows(status)) && forceActivate == 0) {
      status = drivefw::downloadWhole(target, deviceId, image, interfaceType, &error, &announceTransfer);
      sent = status == 0;
    }
    // Mode 5 with deferred activation sends nothing: that is no download.
    if (!sent && status == 0) status = -1;
    const int restored = restoreIds();
    if (status == 0) status = restored;
    if (status != 0) {
      if (status == kStatusUnsupportedHardware) printText("\nUnsupported Hardware\n");
      if (!sent) printDownloadFailed(byDeviceId != 0, enclosure, slot, index, status);
      if (activationLeft) printImageWaiting(byDeviceId != 0, enclosure, slot);
      result.note(status);
      return result.get();
    }
  }
  if (list == nullptr || list->getCount() == 0) result.note(-1);
  if (result.get() == 0) printText("\nPD Firmware Update Completed\n");
  return result.get();
}

int PdRawFwDwnLdCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdFwDownloadPo*>(command);
  if (record == nullptr) return -1;
  return downloadFirmware(controller, record->getFileName(), record->getDriveList(), record->getSataBridge(),
                          record->getEncDevId(), record->getMode(), record->getForceActivate());
}

#include "commands/drive/DrvOrEncFWDwnldCp.h"

#include <cstring>
#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/ReportValues.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/drive/DriveImageIdentity.h"
#include "commands/drive/DriveMicrocode.h"
#include "data/drive/DriveTexts.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "qdx/QdxEnclosure.h"

namespace {

constexpr std::uint32_t kMsgNoMemoryFor = 0x14;
constexpr int kBlockedAttempts = 3;

RaidManager* managerOf(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  return ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
}

bool isDeprecatedImage(const std::string& path) {
  const std::size_t dot = path.find('.');
  if (dot == std::string::npos) return false;
  const std::string extension = path.substr(dot, 4);
  return extension == ".dlp" || extension == ".DLP";
}

}  // namespace

DrvOrEncFWDwnldCp::DrvOrEncFWDwnldCp() { *operationName = "Firmware Download"; }

CommandProcessor* DrvOrEncFWDwnldCp::create(unsigned short /*controllerType*/) {
  return new (std::nothrow) DrvOrEncFWDwnldCp;
}

[[gnu::hot]] ArrayList<unsigned short>* DrvOrEncFWDwnldCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_PD_FW_DOWNLOAD);
  return ids;
}

int DrvOrEncFWDwnldCp::prepareMicrocodeDownload(CpController* controller, std::uint16_t deviceId,
                                                const std::string& path, std::uint8_t mode, std::uint8_t activation,
                                                std::string* error) {
  drivefw::FileImage image(path);
  return drivefw::prepare(controller != nullptr ? controller->getController() : nullptr, deviceId, image, mode,
                          activation != 0, error);
}

int DrvOrEncFWDwnldCp::downloadMicrocodeSegmented(CpController* controller, std::uint16_t deviceId,
                                                  const std::string& path, std::uint8_t bridgeBufferIdFlag,
                                                  std::uint8_t interfaceType, std::uint8_t bridge,
                                                  std::uint8_t activation, std::string* error) {
  std::uint8_t bufferId = 0;
  if (bridgeBufferIdFlag != 0 && activation == 0) {
    const int id = getFirmwareTypeFromFileName(path);
    if (id < 0) return -1;
    bufferId = static_cast<std::uint8_t>(id);
  }
  drivefw::FileImage image(path);
  return drivefw::downloadSegmented(controller != nullptr ? controller->getController() : nullptr, deviceId, image,
                                    bufferId, interfaceType, bridge != 0, activation != 0, error);
}

int DrvOrEncFWDwnldCp::downloadMicrocode(CpController* controller, std::uint16_t deviceId, const std::string& path,
                                         std::uint8_t interfaceType, std::string* error) {
  drivefw::FileImage image(path);
  return drivefw::downloadWhole(controller != nullptr ? controller->getController() : nullptr, deviceId, image,
                                interfaceType, error);
}

int DrvOrEncFWDwnldCp::sendScsiPassThrough(CpController* controller, std::uint16_t deviceId, std::uint8_t cdbLength,
                                           const std::uint8_t* cdb, std::uint32_t length, void* data,
                                           std::string* error) {
  return drivefw::sendScsiPassThrough(controller != nullptr ? controller->getController() : nullptr, deviceId,
                                      cdbLength, cdb, length, data, error);
}

long long DrvOrEncFWDwnldCp::getFileSize(const std::string& path) { return getImageFileSize(path); }

std::uint32_t DrvOrEncFWDwnldCp::countTransfers(const std::string& path, std::uint8_t mode, std::uint8_t activation) {
  const long long size = getFileSize(path);
  return size < 0 ? 0 : drivefw::countTransfers(static_cast<std::uint64_t>(size), mode, activation != 0);
}

int DrvOrEncFWDwnldCp::getFirmwareTypeFromFileName(const std::string& path) { return drivefw::bridgeBufferId(path); }

int DrvOrEncFWDwnldCp::checkControllerReady(CpController* controller) { return drivefw::checkControllerReady(controller); }

void DrvOrEncFWDwnldCp::failDrive(const std::string& drivePath, const std::string& message, int code) {
  addDriveStatusRow(drivePath, message, code);
  noteFailure(code);
}

void DrvOrEncFWDwnldCp::noteFailure(int code) {
  if (status_ == 0) status_ = processExitStatus(code != 0 ? code : -1);
}

void DrvOrEncFWDwnldCp::downloadDrive(CpController* controller, PhysicalDevice* drive, const std::string& image) {
  const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
  std::uint8_t mode = requestedMode_;
  std::string error;
  drivecmd::consoleText("Starting microcode update .....please wait...\n");

  // A word that cannot be read is no permission: the drive's row carries
  // the read's status and nothing is sent.
  std::uint8_t blocked = 0;
  for (int attempt = 0; attempt < kBlockedAttempts; ++attempt) {
    blocked = 0;
    if (const int read = drive->isMicrocodeUpdateBlocked(&blocked); read != 0)
      return failDrive(path, "Failed to get the drive's allowed operations", read);
    if (blocked != 1) break;
    drivecmd::consoleText("MicroCode Update Operation not allowed. Retrying...\n");
    drivefw::pause(drivefw::kWaitSeconds);
  }
  if (blocked == 1) return failDrive(path, "Operation not allowed.", -1);

  std::uint8_t bridge = 0;
  if (drive->isBehindSataBridge(&bridge) != 0) return failDrive(path, "SAS SATA Bridge query failed.", -1);
  bool bufferIdFlag = false;
  if (sataBridge_) {
    if (bridge == 0) return failDrive(path, "SAS SATA Bridge not found.", -1);
    mode = 7;
    bufferIdFlag = true;
    if (getFirmwareTypeFromFileName(image) < 0) return failDrive(path, "Invalid firmware type for Ostrel device.", -1);
  }
  std::uint16_t deviceId = 0;
  int status = drive->getDeviceId(&deviceId);
  if (status != 0) return failDrive(path, "Failed to get device ID.", status);
  std::uint8_t interfaceType = 0;
  status = drive->getInterfaceType(&interfaceType);
  if (status != 0) return failDrive(path, "Failed to get device type.", status);
#if QOV_OLDER_BUILD
  if (offline_) return downloadOffline(controller, path, deviceId, interfaceType, image);
#endif
  // The media decides whether the image's identities go to the drive first.
  std::uint8_t media = 0;
  status = drive->getMediaType(&media);
  if (status != 0) return failDrive(path, "Failed to get device type.", status);

  Adapter* adapter = nullptr;
  status = currentRaidManager->getAdapter(&adapter);
  if (status != 0) return failDrive(path, drivecmd::errorText(status), status);
  // Only a SATA flash module's OEM ids rest on whether the controller
  // carries such modules: a failed read of that fails this drive.
  std::uint8_t flashModules = 0;
  if (adapter != nullptr && media == 2 && interfaceType == 3) {
    status = adapter->isDriveHealthSupported(&flashModules);
    if (status != 0) return failDrive(path, report::failedWith(kCtrlInfoUnread, status), status);
  }
  std::uint32_t previousMain = 0;
  std::uint32_t previousSub = 0;
  std::uint8_t changed = 0;
  if (flashModules == 1 && media == 2 && interfaceType == 3) {
    status = controller->applyImageFileOemIdsToSsd(image, deviceId, &previousMain, &previousSub, &changed, &error);
    if (status != 0) return failDrive(path, error, status);
  }
  // Best effort on the way out: the download's own failure is the row's.
  auto restore = [&]() {
    if (changed != 0) (void)controller->restoreSsdOemIds(deviceId, previousMain, previousSub);
    changed = 0;
  };

  status = prepareMicrocodeDownload(controller, deviceId, image, mode, forceActivate_ ? 1 : 0, &error);
  if (status != 0) {
    restore();
    return failDrive(path, error.empty() ? std::string("Prepare for download failed.") : error, status);
  }
  status = checkControllerReady(controller);
  if (status != 0) {
    restore();
    return failDrive(path, "Adapter not yet ready for download.", status);
  }
  drivecmd::consoleText("Flashing PD image .....please wait...\n");
  int result = 0;
  if (mode == 7) {
    result = downloadMicrocodeSegmented(controller, deviceId, image, bufferIdFlag ? 1 : 0, interfaceType, bridge,
                                        forceActivate_ ? 1 : 0, &error);
  }
  if (drivefw::wholeImageFollows(result) && !modeNamed_) {
    if (flashModules) drivecmd::consoleText("Entering Mode 5 Prepare ");
    mode = 5;
    status = prepareMicrocodeDownload(controller, deviceId, image, mode, forceActivate_ ? 1 : 0, &error);
    if (status != 0) {
      restore();
      return failDrive(path, error.empty() ? std::string("Prepare for download failed.") : error, status);
    }
    status = checkControllerReady(controller);
    if (status != 0) {
      restore();
      return failDrive(path, "Controller not yet ready for download.", status);
    }
    result = 0;
  }
  if (mode == 5 && !forceActivate_) result = downloadMicrocode(controller, deviceId, image, interfaceType, &error);
  restore();
  if (result != 0) {
    noteFailure(result);
    // The firmware's wording for a refusal carries its status; a status
    // without wording (the driver failed the request) is named by the step.
    std::string wording = drivecmd::errorText(result);
    if (wording.empty() || wording == "-") wording = "Firmware download failed";
    const std::string message = result == 61      ? std::string("Unsupported Hardware")
                                : !error.empty() ? error
                                                 : report::failedWith(wording, result);
    addDriveStatusRow(path, message, result);
    return;
  }
  addDriveStatusRow(path, "-", 0);
}

// Every enclosure's result is kept: the description of success is used
// only when all of them succeeded.
void DrvOrEncFWDwnldCp::downloadEnclosures(CpController* controller, CmdObject* command, const std::string& image) {
  QdxEnclList list;
  if (currentRaidManager->getEnclosureList(&list) != 0) std::memset(&list, 0, sizeof list);
  const std::uint32_t listed = list.count < 32 ? list.count : 32;
  KeyValueLookup options(command->getKeyValues());
  const int count = options.countKey(TOKEN_OBJ_ENCLOSURE);
  for (int n = 0; n < count; ++n) {
    std::uint32_t value = 0;
    const bool valid = drivecmd::keyNumber(command, TOKEN_OBJ_ENCLOSURE, n, 0xFFFF, &value);
    const std::string* typed = drivecmd::keyText(command, TOKEN_OBJ_ENCLOSURE, n);
    const std::string path =
        drivetext::format("/c%d/e%s", getControllerIndex(), typed != nullptr ? typed->c_str() : "");
    bool found = false;
    for (std::uint32_t e = 0; valid && e < listed && !found; ++e) found = list.encl[e].deviceId == value;
    if (!found) {
      failDrive(path, "Invalid Enclosure Device ID.", -1);
      continue;
    }
    const std::uint16_t deviceId = static_cast<std::uint16_t>(value);
    std::string error;
    int status = prepareMicrocodeDownload(controller, deviceId, image, 7, forceActivate_ ? 1 : 0, &error);
    if (status != 0) {
      failDrive(path, error.empty() ? std::string("Prepare for download failed.") : error, status);
      continue;
    }
    status = downloadMicrocodeSegmented(controller, deviceId, image, 0, 0, 0, forceActivate_ ? 1 : 0, &error);
    if (status != 0) {
      noteFailure(status);
      addDriveStatusRow(path, !error.empty() ? error : drivecmd::errorText(status), status);
      continue;
    }
    addDriveStatusRow(path, "-", 0);
  }
}

int DrvOrEncFWDwnldCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  currentRaidManager = manager;
  Adapter* adapter = nullptr;
  if (manager->refresh() != 0 || manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return report(-1, "Failed to communicate with the Controller.");
  }
  const std::string* source = drivecmd::keyText(command, TOKEN_SOURCE_PATH);
  const std::string image = source != nullptr ? *source : std::string();
  if (isDeprecatedImage(image)) return report(-1, "This command is deprecated.");
  sataBridge_ = drivecmd::hasKey(command, TOKEN_SATA_BRIDGE);
  forceActivate_ = drivecmd::hasKey(command, TOKEN_FORCEACTIVATE);

  const bool driveForm = drivecmd::hasKey(command, TOKEN_OBJ_SLOT);
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (driveForm) {
    drives = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
    if (drives == nullptr) {
      printMessage(kMsgNoMemoryFor, "Pd List");
      return -1;
    }
    const int selected = selectDrives(controller, command, drives);
    if (selected != 0) {
      delete drives;
      return selected;
    }
    status_ = detailedStatus->isEmpty() ? 0 : 255;
  }
#if QOV_OLDER_BUILD
  if (driveForm && drivecmd::hasKey(command, TOKEN_STATUS)) {
    const int status = showDriveFwUpdateStatus(controller, drives, true);
    delete drives;
    return report(status, "None");
  }
  offline_ = drivecmd::hasKey(command, TOKEN_OFFLINE);
  modeE_ = drivecmd::hasKey(command, TOKEN_MODE_E);
  activateNow_ = drivecmd::hasKey(command, TOKEN_ACTIVATENOW);
  force_ = drivecmd::hasKey(command, TOKEN_FORCE);
  if (drivecmd::hasKey(command, TOKEN_DELAY)) {
    std::uint32_t delay = 0;
    if (!drivecmd::keyNumber(command, TOKEN_DELAY, 0, 300, &delay) || delay < 1) {
      delete drives;
      return report(-1, "Please enter a delay range between 1 and 300.");
    }
    delaySeconds_ = delay;
  }
  // The offline modes name their mode by letter.
  if (drivecmd::hasKey(command, TOKEN_MODE) && !offline_) {
#else
  if (drivecmd::hasKey(command, TOKEN_MODE)) {
#endif
    std::uint32_t mode = 0;
    if (!drivecmd::keyNumber(command, TOKEN_MODE, 0, 0xFF, &mode) || (mode != 5 && mode != 7)) {
      delete drives;
      return report(-1, "Unsupported mode.");
    }
    requestedMode_ = static_cast<std::uint8_t>(mode);
    modeNamed_ = true;
  }

#if QOV_OLDER_BUILD
  if (driveForm && drivecmd::hasKey(command, TOKEN_PARALLEL)) {
    const int status = downloadParallel(controller, drives, image);
    delete drives;
    return status;
  }
#endif
  if (driveForm) {
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) downloadDrive(controller, drives->get(i), image);
    delete drives;
    return report(status_, "");
  }
  downloadEnclosures(controller, command, image);
  if (status_ == 0 && !detailedStatus->isEmpty()) {
    return report(0, "Expander FW update is in progress. It takes several minutes to complete");
  }
  return report(status_, "");
}

// Drive images carried in a controller image: each single-push ("FSP ")
// component's drive image goes to every flash-module drive (media type 2)
// that has not taken one in this run, before the controller part is
// flashed. The controller part then leaves the single-push components out.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FileIO.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/system/System.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/drive/DrvOrEncFWDwnldCp.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/SinglePushDriveOps.h"
#include "commands/system/SystemText.h"

namespace {

constexpr std::uint8_t kFlashModule = 2;
constexpr std::uint8_t kSas = 2;
constexpr std::uint8_t kSata = 3;
constexpr std::uint8_t kModeSegmented = 7;
constexpr std::uint8_t kModeWhole = 5;
constexpr int kBlockedTries = 3;
constexpr int kStatusUnsupportedHardware = 61;
constexpr int kStatusMicrocodeBusy = 50;
constexpr int kBusyAttempts = 7;
constexpr std::uint32_t kPause = 30;

// The drive firmware machinery of the drive commands, on the controller.
class ControllerDriveOps final : public SinglePushDriveOps {
 public:
  [[nodiscard]] int checkControllerReady(CpController* controller) override {
    return DrvOrEncFWDwnldCp::checkControllerReady(controller);
  }
  [[nodiscard]] int applyImageOemIdsToSsd(CpController* controller, const std::uint8_t* image, std::uint16_t deviceId,
                            std::uint32_t length, std::uint32_t* previousMainId, std::uint32_t* previousSubId,
                            std::uint8_t* changed, std::string* message) override {
    return controller->applyImageOemIdsToSsd(image, deviceId, length, previousMainId, previousSubId, changed,
                                             message);
  }
  [[nodiscard]] int restoreSsdOemIds(CpController* controller, std::uint16_t deviceId, std::uint32_t mainId,
                       std::uint32_t subId) override {
    return controller->restoreSsdOemIds(deviceId, mainId, subId);
  }
  [[nodiscard]] int prepareMicrocodeDownload(CpController* controller, std::uint16_t deviceId, const std::uint8_t* image,
                               std::uint32_t size, std::uint8_t mode, std::uint8_t activate,
                               std::string* error) override {
    return controller->prepareMicrocodeDownload(deviceId, image, size, mode, activate, error);
  }
  [[nodiscard]] int downloadMicrocodeSegmented(CpController* controller, std::uint16_t deviceId, const std::uint8_t* image,
                                 std::uint32_t size, std::uint8_t interfaceType, std::uint8_t behindBridge,
                                 std::uint8_t activate, std::string* error) override {
    return controller->downloadMicrocodeSegmented(deviceId, image, size, 0, interfaceType, behindBridge, activate,
                                                  error);
  }
  [[nodiscard]] int downloadMicrocode(CpController* controller, std::uint16_t deviceId, const std::uint8_t* image,
                        std::uint32_t size, std::uint8_t interfaceType, std::string* error) override {
    return controller->downloadMicrocode(deviceId, image, size, interfaceType, error);
  }
};

ControllerDriveOps controllerDriveOps;
SinglePushDriveOps* installedOps = &controllerDriveOps;

}  // namespace

SinglePushDriveOps* getSinglePushDriveOps() { return installedOps; }
void setSinglePushDriveOps(SinglePushDriveOps* ops) { installedOps = ops != nullptr ? ops : &controllerDriveOps; }

int CtFlshCp::updateDrivesFromComponents(CpController* controller, FileHandle* file, long fileSize,
                                         long* size, bool* fatal) {
  *fatal = false;
  std::vector<const _FLASH_HDR*> singlePush;
  for (std::uint16_t i = 0; headers_ != nullptr && i < headers_->getCount(); ++i) {
    if (flashimage::hasName(*headers_->get(i), "FSP ")) singlePush.push_back(headers_->get(i));
  }
  if (singlePush.empty()) return 0;

  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  const int listStatus = manager != nullptr ? manager->getAllPds(&drives) : -1;
  if (listStatus != 0) {
    *fatal = true;
    return listStatus;
  }
  std::map<std::uint16_t, std::uint8_t> updated;
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    std::uint8_t media = 0;
    std::uint16_t id = 0;
    if (drives->get(i)->getMediaType(&media) == 0 && media == kFlashModule &&
        drives->get(i)->getDeviceId(&id) == 0) {
      updated[id] = 0;
    }
  }

  long cursor = 0;
  std::uint8_t counter = 0;
  for (std::size_t k = 0; k < singlePush.size(); ++k) {
    const int status = pushSinglePushComponent(controller, &cursor, fileSize, static_cast<std::uint8_t>(k),
                                               &counter, file, fileSize, drives, &updated);
    if (status == 0) break;
  }
  // The controller's part ends where the single-push components begin.
  for (const _FLASH_HDR* header : singlePush) {
    const long length = static_cast<long>(header->componentLength);
    *size = *size > length ? *size - length : 0;
  }
  for (const auto& entry : updated) {
    if (entry.second == 0) return -1;
  }
  return 0;
}

int CtFlshCp::pushSinglePushComponent(CpController* controller, long* cursor, long imageSize,
                                      std::uint8_t sequence, std::uint8_t* counter, FileHandle* file,
                                      long fileSize, ArrayList<PhysicalDevice*>* drives,
                                      std::map<std::uint16_t, std::uint8_t>* updated) {
  long position = 0;
  _FLASH_HDR* header =
      findSinglePushHeader(file, fileSize, *cursor, imageSize, sequence, counter, &position);
  if (header == nullptr) return report(-1, "Single push image not detected in File!");
  const std::uint32_t length = header->driveImageLength;
  const long imageAt = position + static_cast<long>(header->driveImageOffset);
  const long componentEnd = position + static_cast<long>(header->componentLength);
  delete header;

  FileIO* io = FileIO::getInstance();
  // The drive image must lie inside the file.
  if (imageAt < 0 || imageAt >= fileSize || io->seek(file, static_cast<int>(imageAt), 0) != 0 ||
      io->eof(file) != 0) {
    return report(-1, "Single push image header is corrupted. Unable to continue!");
  }
  if (length == 0 || static_cast<unsigned long>(length) > static_cast<unsigned long>(fileSize - imageAt)) {
    return report(-1, "Failed to extract complete DFF image. Unable to continue!");
  }
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[length]);
  if (image == nullptr || io->read(image.get(), 1, length, file) != length) {
    return report(-1, "Failed to extract complete DFF image. Unable to continue!");
  }
  const int status = updateDrivesFromImage(controller, image.get(), length, drives, updated);
  *cursor = componentEnd;
  return status;
}

int CtFlshCp::updateDrivesFromImage(CpController* controller, const std::uint8_t* image,
                                    std::uint32_t length, ArrayList<PhysicalDevice*>* drives,
                                    std::map<std::uint16_t, std::uint8_t>* updated) {
  int status = 0;
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    PhysicalDevice* pd = drives->get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), pd);
    // A drive that cannot be read is not passed over as one without the
    // flash module: its row fails and nothing is sent to it.
    std::uint8_t media = 0;
    if (const int read = pd->getMediaType(&media); read != 0) {
      addDriveStatusRow(path, "Failed to get device type.", read);
      status = read;
      continue;
    }
    if (media != kFlashModule) continue;
    for (int attempt = 1;; ++attempt) {
      systemtext::console("Starting microcode update .....please wait...");
      std::uint16_t id = 0;
      std::uint8_t bridge = 0;
      int read = pd->getDeviceId(&id);
      if (read == 0) read = pd->isBehindSataBridge(&bridge);
      if (read != 0) {
        addDriveStatusRow(path, "Failed to get device ID.", read);
        status = read;
        break;
      }
      auto found = updated->find(id);
      if (found == updated->end()) {
        addDriveStatusRow(path, "Unable to find PD Firmware download status", -1);
        return -1;
      }
      if (found->second == 1) break;
      std::uint8_t blocked = 1;
      for (int tries = 0; tries < kBlockedTries && read == 0; ++tries) {
        blocked = 1;
        read = pd->isMicrocodeUpdateBlocked(&blocked);
        if (read != 0 || blocked == 0) break;
        systemtext::console("MicroCode Update Operation not allowed. Retrying...");
        (void)system_->sleep(kPause);  // a pause cut short only asks again sooner
      }
      if (read != 0) {
        addDriveStatusRow(path, drivecmd::errorText(read), read);
        status = read;
        break;
      }
      if (blocked != 0) {
        addDriveStatusRow(path, "Operation not allowed.", -1);
        status = -1;
        break;
      }
      std::uint8_t interfaceType = 0;
      const int typeStatus = pd->getInterfaceType(&interfaceType);
      if (typeStatus != 0) {
        addDriveStatusRow(path, "Failed to get device Interface type.", typeStatus);
        status = typeStatus;
        break;
      }
      std::uint8_t changed = 0;
      std::uint32_t mainId = 0, subId = 0;
      if (interfaceType == kSata) {
        std::string why;
        if (driveOps_->applyImageOemIdsToSsd(controller, image, id, length, &mainId, &subId, &changed,
                                             &why) != 0) {
          addDriveStatusRow(path, why, -1);
          status = -1;
          break;
        }
      }
      // Best effort on the way out: the download's own failure is the row's.
      auto putBack = [&]() {
        if (changed != 0) (void)driveOps_->restoreSsdOemIds(controller, id, mainId, subId);
      };
      if (interfaceType != kSas && interfaceType != kSata) {
        addDriveStatusRow(path, systemtext::format("DFF interface <%d> not supported.", interfaceType), -1);
        status = -1;
        putBack();
        break;
      }
      const std::uint8_t mode = interfaceType == kSas ? kModeSegmented : kModeWhole;
      std::string error;
      status = driveOps_->prepareMicrocodeDownload(controller, id, image, length, mode, 0, &error);
      if (status != 0) {
        addDriveStatusRow(path, error.empty() ? "Prepare for download failed." : error, status);
        putBack();
        break;
      }
      status = driveOps_->checkControllerReady(controller);
      if (status != 0) {
        addDriveStatusRow(path, "Adapter not yet ready for download.", status);
        putBack();
        break;
      }
      systemtext::console("Flashing DFF image .....please wait...");
      error.clear();
      status = mode == kModeSegmented
                   ? driveOps_->downloadMicrocodeSegmented(controller, id, image, length, interfaceType,
                                                           bridge, 0, &error)
                   : -1;
      if (mode != kModeSegmented || status != 0) {
        error.clear();
        status = driveOps_->downloadMicrocode(controller, id, image, length, interfaceType, &error);
      }
      if (status != 0) {
        std::string why = error;
        if (status == kStatusUnsupportedHardware) {
          why = "Unsupported Hardware";
        } else if (why.empty()) {
          char text[256] = {};
          formatErrorText(static_cast<std::uint32_t>(status), text);
          why = text;
        }
        addDriveStatusRow(path, why, status);
        putBack();
        if (status == kStatusMicrocodeBusy && attempt < kBusyAttempts) {
          systemtext::console("MicroCode Update is already in progress. Please wait...");
          (void)system_->sleep(kPause);
          continue;
        }
        break;
      }
      // A drive that took the image keeps only its success row.
      for (auto it = detailedStatus->begin(); it != detailedStatus->end();) {
        json::Object& row = *it;
        auto drive = row.find("Drive");
        if (drive != row.end() &&
            static_cast<json::TrivialType_T<std::string>&>(drive->element).value() == path) {
          it = detailedStatus->erase(it);
        } else {
          ++it;
        }
      }
      addDriveStatusRow(path, "-", 0);
      (*updated)[id] = 1;
      putBack();
      break;
    }
  }
  return status;
}

// The controller processor's drive firmware pieces: the SSD customer-id
// handling of the flash modules (through the SMART command transport,
// behind the diagnostic unlock) and the transfer of a drive image held in
// memory.
#include <cstring>
#include <memory>
#include <new>

#include "cli/services/AesCbc.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/DiagUnlockKey.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/drive/DriveImageIdentity.h"
#include "commands/drive/DriveMicrocode.h"
#include "data/drive/DriveTexts.h"
#include "cli/services/SecretWipe.h"
#include "model/request/StpQdxDpParams.h"

namespace {

constexpr std::uint32_t kCustomerIdRewritten = 148;
constexpr std::size_t kCduSize = 3584;
constexpr std::size_t kCduWritten = 3072;
constexpr std::size_t kMainIdOffset = 1544;
constexpr std::size_t kSubIdOffset = 1548;
constexpr std::size_t kConfigIdOffset = 1552;

// One SMART READ LOG or WRITE LOG of the command transport; any status
// other than 0 is a failed exchange.
bool sctExchange(Controller* controller, std::uint16_t deviceId, bool write, std::uint8_t log, void* data,
                 std::uint32_t sectors) {
  if (controller == nullptr) return false;
  std::uint8_t fis[20] = {0x27, 0x80, 0xB0, static_cast<std::uint8_t>(write ? 0xD6 : 0xD5), log, 0x4F, 0xC2};
  fis[12] = static_cast<std::uint8_t>(sectors);
  std::uint8_t response[20] = {};
  StpQdxDpParams request(8, deviceId, fis, sizeof fis, response, sectors * 512, data,
                         write ? 1 : 2, write ? 0x12 : 0x11, 0, 0);
  return controller->execute(&request) == 0;
}

void commandBlock(std::uint8_t* block, std::uint16_t action, std::uint16_t function) {
  std::memset(block, 0, 512);
  std::memcpy(block, &action, 2);
  std::memcpy(block + 2, &function, 2);
}

std::string configIdOf(const std::uint8_t* record) {
  const char* text = reinterpret_cast<const char*>(record + kConfigIdOffset);
  return std::string(text, strnlen(text, kCduSize - kConfigIdOffset));
}

// The texts in which the two apply routines differ.
struct ApplyTexts {
  const char* unlock;
  const char* firstRead;
  const char* readBack;
  bool previousSubAfterConfigCheck;
};

}  // namespace

int CpController::unlockSsd(std::uint16_t deviceId) {
  Controller* controller = getController();
  std::uint8_t block[512];
  commandBlock(block, 0xC000, 0);
  bool ok = sctExchange(controller, deviceId, true, 0xE0, block, 1);
  if (ok) {
    std::memset(block, 0, sizeof block);
    ok = sctExchange(controller, deviceId, false, 0xE1, block, 1);
  }
  if (ok) {
    aesCbcEncrypt(block + 256, 256, kDiagUnlockKey);
    const std::uint16_t action = 0xC001;
    const std::uint16_t function = 1;
    std::memset(block, 0, 256);
    std::memcpy(block, &action, 2);
    std::memcpy(block + 2, &function, 2);
    ok = sctExchange(controller, deviceId, true, 0xE0, block, 1);
  }
  if (ok) {
    std::memset(block, 0, sizeof block);
    ok = sctExchange(controller, deviceId, false, 0xE0, block, 1);
  }
  wipe(block, sizeof block);
  if (!ok) {
    drivecmd::consoleText(drivetext::format("\tDrive %x\t\tFail \n", deviceId));
    return 1;
  }
  return 0;
}

int CpController::readSsdCdu(std::uint16_t deviceId, std::uint8_t* record) {
  Controller* controller = getController();
  std::uint8_t block[512];
  commandBlock(block, 0xC008, 0);
  if (!sctExchange(controller, deviceId, true, 0xE0, block, 1)) {
    drivecmd::consoleText(drivetext::format(" Drive %x\t\tFail \n", deviceId));
    return 1;
  }
  if (!sctExchange(controller, deviceId, false, 0xE0, block, 1)) {
    drivecmd::consoleText(drivetext::format("\tDrive %x\t\tFail \n", deviceId));
    return 1;
  }
  std::memset(record, 0, kCduSize);
  if (!sctExchange(controller, deviceId, false, 0xE1, record, kCduSize / 512)) {
    drivecmd::consoleText(drivetext::format("\tDrive %x\t\tFail \n", deviceId));
    return 1;
  }
  return 0;
}

int CpController::writeSsdCdu(std::uint16_t deviceId, const std::uint8_t* data) {
  Controller* controller = getController();
  std::uint8_t block[512];
  commandBlock(block, 0xC008, 1);
  if (!sctExchange(controller, deviceId, true, 0xE0, block, 1)) {
    drivecmd::consoleText(" ConfigDriveUnique (WRITE) send failed ");
    return 1;
  }
  if (!sctExchange(controller, deviceId, false, 0xE0, block, 1)) {
    drivecmd::consoleText(
        drivetext::format(" ConfigDriveUnique (WRITE) SCT Issue response FAILED for PD - 0x%x \n", deviceId));
    return 1;
  }
  std::uint8_t copy[kCduWritten];
  std::memcpy(copy, data, sizeof copy);
  if (!sctExchange(controller, deviceId, true, 0xE1, copy, kCduWritten / 512)) {
    drivecmd::consoleText(" WRITE ConfigDriveUnique data FAILED ");
    return 1;
  }
  return 0;
}

int CpController::restoreSsdOemIds(std::uint16_t deviceId, std::uint32_t mainId, std::uint32_t subId) {
  if (unlockSsd(deviceId) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSDUnlock.");
    return 1;
  }
  std::uint8_t record[kCduSize];
  if (readSsdCdu(deviceId, record) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSD CDU read configuration.");
    return 1;
  }
  std::memcpy(record + kMainIdOffset, &mainId, 4);
  std::memcpy(record + kSubIdOffset, &subId, 4);
  if (writeSsdCdu(deviceId, record + 512) != 0) {
    drivecmd::consoleText("\nERROR : Failed to restore Main OEM and Sub OEM Id.");
    return 1;
  }
  if (readSsdCdu(deviceId, record) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSD CDU read configuration.");
    return 1;
  }
  std::uint32_t mainBack = 0;
  std::uint32_t subBack = 0;
  std::memcpy(&mainBack, record + kMainIdOffset, 4);
  std::memcpy(&subBack, record + kSubIdOffset, 4);
  if (mainBack != mainId || subBack != subId) {
    drivecmd::consoleText("\nERROR : Failed to restore Main and Sub Customer Id. ");
    return -1;
  }
  return 0;
}

namespace {

// The one apply routine behind both variants.
[[nodiscard]] int applyOemIds(CpController* cp, std::uint16_t deviceId, std::uint32_t imageMain, std::uint32_t imageSub,
                const std::string& imageConfig, const ApplyTexts& texts, std::uint32_t* previousMain,
                std::uint32_t* previousSub, std::uint8_t* changed, std::string* error) {
  if (cp->unlockSsd(deviceId) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSDUnlock.");
    *error = texts.unlock;
    return -1;
  }
  std::uint8_t record[kCduSize];
  if (cp->readSsdCdu(deviceId, record) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSD CDU read configuration.");
    *error = texts.firstRead;
    return -1;
  }
  std::uint32_t driveMain = 0;
  std::uint32_t driveSub = 0;
  std::memcpy(&driveMain, record + kMainIdOffset, 4);
  std::memcpy(&driveSub, record + kSubIdOffset, 4);
  *previousMain = driveMain;
  if (!texts.previousSubAfterConfigCheck) *previousSub = driveSub;
  const std::string driveConfig = configIdOf(record);
  if (driveConfig != imageConfig) {
    *error = drivetext::format("Config ID mismatch, PD ConfigId = %s , Image ConfigId = %s ", driveConfig.c_str(),
                               imageConfig.c_str());
    if (error->size() > 255) error->resize(255);
    return -1;
  }
  if (texts.previousSubAfterConfigCheck) *previousSub = driveSub;
  if (imageMain != kCustomerIdRewritten || (imageMain == driveMain && imageSub == driveSub)) return 0;

  std::memcpy(record + kMainIdOffset, &imageMain, 4);
  std::memcpy(record + kSubIdOffset, &imageSub, 4);
  if (cp->writeSsdCdu(deviceId, record + 512) != 0) {
    drivecmd::consoleText(
        "\nERROR : Error in SSD CDU Write configuration. Trying to restore original main & sub customer ID... ");
    if (cp->restoreSsdOemIds(deviceId, driveMain, driveSub) != 0) {
      drivecmd::consoleText("\nERROR : Failed to restore original OEM and Sub OEM ID.");
      *error = "Failed to restore original OEM and Sub OEM ID";
      return -1;
    }
    drivecmd::consoleText("\n Restored original OEM and Sub OEM ID successfully. ");
    return 0;
  }
  std::memset(record, 0, sizeof record);
  if (cp->readSsdCdu(deviceId, record) != 0) {
    drivecmd::consoleText("\nERROR : Error in SSD CDU read configuration.");
    *error = texts.readBack;
    return -1;
  }
  std::uint32_t mainBack = 0;
  std::uint32_t subBack = 0;
  std::memcpy(&mainBack, record + kMainIdOffset, 4);
  std::memcpy(&subBack, record + kSubIdOffset, 4);
  if (mainBack == imageMain && subBack == imageSub) {
    *changed = 1;
    return 0;
  }
  drivecmd::consoleText("\nERROR : Failed to modify the OEM & Sub OEM ID ");
  *error = "Failed to modify the OEM & Sub OEM ID";
  return -1;
}

}  // namespace

int CpController::applyImageOemIdsToSsd(const std::uint8_t* image, std::uint16_t deviceId, std::uint32_t imageLength,
                                        std::uint32_t* previousMain, std::uint32_t* previousSub, std::uint8_t* changed,
                                        std::string* error) {
  std::uint32_t imageMain = 0;
  std::uint32_t imageSub = 0;
  std::string imageConfig;
  if (readDriveImageIdentity(image, imageLength, deviceId, &imageMain, &imageSub, &imageConfig) != 0) {
    *error = "Drive image too short";
    return -1;
  }
  static constexpr ApplyTexts kTexts = {"Error in SSDUnlock", "Error in SSD CDU read configuration",
                                        "Error in SSD CDU read configuration", true};
  return applyOemIds(this, deviceId, imageMain, imageSub, imageConfig, kTexts, previousMain, previousSub, changed,
                     error);
}

// An image file that cannot be read is refused before the drive is
// touched: the download that follows could not send it either.
int CpController::applyImageFileOemIdsToSsd(const std::string& path, std::uint16_t deviceId,
                                            std::uint32_t* previousMain, std::uint32_t* previousSub,
                                            std::uint8_t* changed, std::string* error) {
  std::uint32_t imageMain = 0;
  std::uint32_t imageSub = 0;
  std::string imageConfig;
  if (readImageFileOemIds(path, &imageMain, &imageSub, &imageConfig) != 0) {
    *error = "File open failed.";
    return -1;
  }
  static constexpr ApplyTexts kTexts = {"ERROR : Error in SSDUnlock.", "ERROR : Error in SSD CDU read configuration",
                                        "ERROR : Error in SSD CDU read configuration.", false};
  return applyOemIds(this, deviceId, imageMain, imageSub, imageConfig, kTexts, previousMain, previousSub, changed,
                     error);
}

int CpController::prepareMicrocodeDownload(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size,
                                           std::uint8_t mode, std::uint8_t activation, std::string* error) {
  drivefw::MemoryImage source(image, size);
  return drivefw::prepare(getController(), deviceId, source, mode, activation != 0, error);
}

int CpController::downloadMicrocodeSegmented(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size,
                                             std::uint8_t /*unused*/, std::uint8_t interfaceType, std::uint8_t bridge,
                                             std::uint8_t activation, std::string* error) {
  drivefw::MemoryImage source(image, size);
  return drivefw::downloadSegmented(getController(), deviceId, source, 0, interfaceType, bridge != 0, activation != 0,
                                    error);
}

int CpController::downloadMicrocode(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size,
                                    std::uint8_t interfaceType, std::string* error) {
  drivefw::MemoryImage source(image, size);
  return drivefw::downloadWhole(getController(), deviceId, source, interfaceType, error);
}

int CpController::sendScsiPassThrough(std::uint16_t deviceId, std::uint8_t cdbLength, const std::uint8_t* cdb,
                                      std::uint32_t length, void* data, std::string* error) {
  return drivefw::sendScsiPassThrough(getController(), deviceId, cdbLength, cdb, length, data, error);
}

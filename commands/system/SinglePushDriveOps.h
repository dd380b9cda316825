// What the controller firmware download needs of the drive firmware
// machinery to push a drive image carried in a controller image to the
// controller's flash-module drives: the controller-ready check of the drive
// download command, the SSD customer-id handling, and the in-memory
// microcode transfer. The controller's own drive firmware machinery serves
// unless a test installs another with setSinglePushDriveOps.
#pragma once

#include <cstdint>
#include <string>

class CpController;

class SinglePushDriveOps {
 public:
  virtual ~SinglePushDriveOps() = default;

  // The controller still answers (it reads the controller information and
  // prints its own message when it does not); 0 or a status.
  [[nodiscard]] virtual int checkControllerReady(CpController* controller) = 0;

  // Brings a SATA flash module's customer ids in line with the image's.
  // *changed set when the drive's ids were rewritten (they are put back with
  // restoreSsdOemIds afterwards), with the previous ids; 0 or -1 with a
  // message.
  [[nodiscard]] virtual int applyImageOemIdsToSsd(CpController* controller, const std::uint8_t* image,
                                    std::uint16_t deviceId, std::uint32_t length,
                                    std::uint32_t* previousMainId, std::uint32_t* previousSubId,
                                    std::uint8_t* changed, std::string* message) = 0;
  [[nodiscard]] virtual int restoreSsdOemIds(CpController* controller, std::uint16_t deviceId,
                               std::uint32_t mainId, std::uint32_t subId) = 0;

  // The transfer announcement (mode 7 SAS, 5 SATA); 0 or a status.
  [[nodiscard]] virtual int prepareMicrocodeDownload(CpController* controller, std::uint16_t deviceId,
                                       const std::uint8_t* image, std::uint32_t size,
                                       std::uint8_t mode, std::uint8_t activate,
                                       std::string* error) = 0;
  // The image in 32 KiB pieces (WRITE BUFFER or DOWNLOAD MICROCODE).
  [[nodiscard]] virtual int downloadMicrocodeSegmented(CpController* controller, std::uint16_t deviceId,
                                         const std::uint8_t* image, std::uint32_t size,
                                         std::uint8_t interfaceType, std::uint8_t behindBridge,
                                         std::uint8_t activate, std::string* error) = 0;
  // The image in one transfer.
  [[nodiscard]] virtual int downloadMicrocode(CpController* controller, std::uint16_t deviceId,
                                const std::uint8_t* image, std::uint32_t size,
                                std::uint8_t interfaceType, std::string* error) = 0;
};

// The implementation in use.
SinglePushDriveOps* getSinglePushDriveOps();
// Installs one (not owned); null restores the controller's own.
void setSinglePushDriveOps(SinglePushDriveOps* ops);

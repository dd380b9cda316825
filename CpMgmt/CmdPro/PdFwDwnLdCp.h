// The older syntax's drive firmware download (-PdFwDownload, -PdFwFlash):
// an image file written into drives, or into enclosure devices named by
// device id, in 32 KiB segments at their offsets or whole, after the
// controller was told about the transfer.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class PdRawFwDwnLdCp : public LegacyProcessor<PdRawFwDwnLdCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {70};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int downloadFirmware(CpController* controller, const std::string& file, EnclSlotList* list, std::uint8_t sataBridge,
                       std::uint8_t byDeviceId, std::uint32_t mode, std::uint8_t forceActivate);
  [[nodiscard]] int prepareDownload(CpController* controller, std::uint16_t deviceId, const std::string& file, std::uint32_t mode,
                      std::uint8_t forceActivate);
  // The WRITE BUFFER buffer id of a bridge image by its extension; -1 after
  // the refusal's message.
  [[nodiscard]] static int getBridgeBufferId(const std::string& file, std::uint8_t* out);
  [[nodiscard]] static int getFileSize(const std::string& file, std::uint64_t* out);
};

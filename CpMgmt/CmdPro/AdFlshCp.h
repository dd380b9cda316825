// -AdpFwFlash -f file: checks a controller firmware image against the
// controller (component headers, check word, version) and streams it to
// the controller's flash in 32 KiB pieces. The image format and its tests
// are those of the object-syntax download command (system/CtFlshCp.h).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "commands/system/FlashImage.h"

class FileHandle;

class AdpFwFlashCp : public LegacyProcessor<AdpFwFlashCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {56};

  ~AdpFwFlashCp() override;
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Positive when a is the later version, negative when the earlier one, 0
  // when equal; digit groups compare as whole numbers of any length.
  [[nodiscard]] static int compareVersions(const char* a, const char* b);
  // The size of the file, or -1 (with the open failure printed).
  static long getFileSize(const char* path);
  // Fills componentHeaders: 0 when the image holds at least one component
  // and every component is whole; 1 otherwise.
  [[nodiscard]] int buildComponentList(FileHandle* file, long size);

  ArrayList<_FLASH_HDR*>* getComponentHeaders() const { return componentHeaders_; }

 private:
  // 1 newer (or not compared), 0 not newer, -1 after a failed battery
  // design read (printed).
  [[nodiscard]] int checkVersion(CpController* controller, const std::uint8_t* info, std::uint8_t adapter);
  // The status of the read that left the version check undecided (-1:
  // none was sent).
  int versionUnread_ = -1;
  [[nodiscard]] int flash(CpController* controller, FileHandle* file, long size, bool resetNow, std::uint8_t adapter);

  ArrayList<_FLASH_HDR*>* componentHeaders_ = nullptr;
  std::uint8_t fwType_ = 0;
};

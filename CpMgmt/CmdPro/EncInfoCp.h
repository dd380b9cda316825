// -EncInfo and -EncStatus: every enclosure of the controller with its
// identity and inquiry data, and the states of its elements read from the
// enclosure's SES configuration (page 1) and status (page 2) pages.
#pragma once

#include <cstdint>
#include <vector>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class EncInfoCp : public LegacyProcessor<EncInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {60, 109};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int sendDcmd(std::uint32_t opcode, std::uint32_t mailbox, void* data, std::uint32_t size, CpController* controller);
  [[nodiscard]] int receiveDiagnosticResults(std::uint16_t deviceId, std::uint8_t pageCode, std::uint16_t length,
                               std::uint8_t* out, CpController* controller);
  // The 1024-byte context: 16-byte head, then page 1.
  [[nodiscard]] int readSesConfigPage(std::uint16_t deviceId, std::uint8_t* context, CpController* controller);
  static std::uint16_t SESEnclGetElemOffset(const std::uint8_t* context, std::uint8_t type, std::uint8_t index);

  // The status records, sized for every element the configuration can
  // announce (so no entry is ever left unfilled for want of room).
  static constexpr std::size_t kStatusRecordSize = 28 + 8 * 6 * 255;
  static constexpr std::size_t kStatusExRecordSize = 132 + 8 * 25 * 255;
  [[nodiscard]] int GetEnclStatusFunc(std::uint16_t deviceId, std::vector<std::uint8_t>* record, CpController* controller);
  [[nodiscard]] int GetEnclStatusExFunc(std::uint16_t deviceId, std::vector<std::uint8_t>* record, CpController* controller);
  // Fill the status records from a status page; always 0 (an element the
  // page does not hold is left as it was).
  static int FillEnclStatus(const std::uint8_t* context, std::vector<std::uint8_t>* record,
                            const std::uint8_t* page, std::size_t pageSize);
  static int FillEnclStatusEx(const std::uint8_t* context, std::vector<std::uint8_t>* record,
                              const std::uint8_t* page, std::size_t pageSize);
  static void printEnclStatus(const std::vector<std::uint8_t>& record);
  static void printEnclStatusEx(const std::vector<std::uint8_t>& record);
  static void showElementStatus(std::uint32_t code);

  std::uint8_t index_ = 0;
};

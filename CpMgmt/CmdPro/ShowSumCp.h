// -ShowSummary [-f file]: a one-page health summary of the host and one
// controller (system, controller status, battery, enclosures, drives and
// virtual drives), on the screen or written to the named file.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "cli/services/ReplacementFile.h"

class ShowSummaryPo;

class ShowSummaryCp : public LegacyProcessor<ShowSummaryCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {7};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int printSummary(CpController* controller, const ShowSummaryPo& record);

  // The host lines: empty when the source cannot be read.
  void readOsVersion();
  void readDriverVersion();
  // The battery status text of a status word ("Healthy", the first flag's
  // name, or empty).
  static std::string batteryStatusText(std::uint32_t word);

  std::uint8_t ctrlInfo[2384] = {};
  std::uint8_t pciInfo[112] = {};
  std::uint8_t mfcDefaults[76] = {};
  std::uint8_t bbuStatus[64] = {};
  std::uint8_t bbuDesign[64] = {};
  std::string osLine;
  std::string driverLine;

 private:
  // Texts go to the file when one is open, else to the screen; numbers on
  // the screen carry the blank of message 0x3.
  void put(const std::string& text);
  void number(long value);
  [[nodiscard]] int summarize(CpController* controller);

  // The named file is written beside the old one and takes its place when
  // the summary is whole.
  ReplacementFile file_;
  bool toFile_ = false;
  // The summary went to its end (past any read it names as failed).
  bool whole_ = false;
  std::uint8_t index_ = 0;
};

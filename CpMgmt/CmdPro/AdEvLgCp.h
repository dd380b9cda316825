// -AdpEventLog: the event log's sequence-number summary, events written to
// the file named with -f (since a clear, shutdown or reboot, every event
// held, or the newest n), the consistency-check inconsistencies of chosen
// virtual drives, and clearing the log.
#pragma once

#include <cstdint>
#include <vector>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "qdx/QdxEvents.h"

class Adapter;
class AdpEventLogPo;
class ReplacementFile;

class AdpEventLogCp : public LegacyProcessor<AdpEventLogCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {159};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Whether an event of the class passes the filter bits (0: every event).
  static bool passesFilter(std::uint8_t filter, std::int8_t eventClass);
  // The event's text as the event file holds it.
  static std::string eventText(const VZ_EVT_DETAIL& event);

  std::uint32_t getFound() const { return found_; }

 private:
  // Starts the named file beside the old one: new for the first adapter,
  // the old text and this adapter's events after it; never through a
  // symbolic link. It replaces the old file only when committed. Each form
  // opens it before it reads anything, so that a file it cannot write
  // fails the run at once; false then, the file and the reason printed.
  [[nodiscard]] bool openFile(const AdpEventLogPo& record, ReplacementFile* file);
  [[nodiscard]] int clear(CpController* controller);
  [[nodiscard]] int showInfo(CpController* controller);
  [[nodiscard]] int readRange(CpController* controller, const AdpEventLogPo& record);
  [[nodiscard]] int readLatest(CpController* controller, const AdpEventLogPo& record);
  [[nodiscard]] int readCcInconsistencies(CpController* controller, const AdpEventLogPo& record);
  [[nodiscard]] int writeEvent(ReplacementFile& file, const VZ_EVT_DETAIL& event);
  // The end of a run that wrote to a file: committed when the run
  // succeeded (a failed commit fails it), else discarded.
  [[nodiscard]] int finish(ReplacementFile& file, bool toFile, int result);

  std::uint32_t found_ = 1;
  // The first read that failed, named in the run's report.
  int unreadStatus_ = 0;
  const char* unreadWhat_ = nullptr;
  // Keeps the first failed read and hands its status back.
  [[nodiscard]] int unread(int status, const char* what);
  int index_ = 0;
};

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
class FileHandle;

class AdpEventLogCp : public LegacyProcessor<AdpEventLogCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {159};

  int process(CpController* controller, ParsedObject* command) override;

  // Whether an event of the class passes the filter bits (0: every event).
  static bool passesFilter(std::uint8_t filter, std::int8_t eventClass);
  // The event's text as the event file holds it.
  static std::string eventText(const VZ_EVT_DETAIL& event);

  std::uint32_t getFound() const { return found_; }

 private:
  // Opens the named file: "w" for the first adapter, "a+" after it; never
  // through a symbolic link.
  FileHandle* openFile(const AdpEventLogPo& record);
  int clear(CpController* controller);
  int showInfo(CpController* controller);
  int readRange(CpController* controller, const AdpEventLogPo& record);
  int readLatest(CpController* controller, const AdpEventLogPo& record);
  int readCcInconsistencies(CpController* controller, const AdpEventLogPo& record);
  int writeEvent(FileHandle* file, const VZ_EVT_DETAIL& event);

  std::uint32_t found_ = 1;
  int index_ = 0;
};

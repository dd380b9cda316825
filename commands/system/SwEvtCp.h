// The controller event log commands: "/cx delete events", "/cx show
// eventloginfo", "/cx show events" with its type, filter and file options,
// and "/cx show pdfailevents" (the drive media-error log). Event texts are
// printed while the command runs (or appended to a file); the report then
// carries one result row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"
#include "qdx/QdxEvents.h"

class Adapter;
class CmdObject;
class FileHandle;
class ReplacementFile;

class SwEvtCp : public RVCliRootCp {
 public:
  SwEvtCp();
  ~SwEvtCp() override;

  // A processor for every controller type.
  static CommandProcessor* create(unsigned short controllerType);
  // {7}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The text of one event as the console shows it (the drive media-error
  // event in its long form) or as the event file holds it.
  static std::string eventText(const VZ_EVT_DETAIL& event, bool consoleForm);
  // Prints the event (always 0); in JSON output the text joins the report.
  int printEvent(const VZ_EVT_DETAIL& event);
  // Appends the event's text to the file; -1 when the write fails.
  [[nodiscard]] int writeEvent(const VZ_EVT_DETAIL& event, ReplacementFile* file);

  // The media-error file: the line of one drive media-error event (after
  // the address and column lines a new file needs); 0, or -1 when a write
  // failed.
  [[nodiscard]] int writeMediaErrorCsvLine(const VZ_EVT_DETAIL& event, ReplacementFile* file);
  static std::string mediaErrorCsvLine(const VZ_EVT_DETAIL& event);
  // Whether the event's time stamp lies within the last 24 hours (a time
  // since reboot always does).
  bool isWithinLastDay(const VZ_EVT_DETAIL& event) const;
  // Checks that an open media-error file belongs to this controller and
  // finds the last sequence number it holds: 0, -1 (no column line), -2
  // (not readable as a media-error file), -4 (another controller's file).
  [[nodiscard]] int checkMediaErrorFile(FileHandle* file);

  // Set before checkMediaErrorFile / writeMediaErrorCsvLine when they are
  // used on their own.
  void setControllerSasAddress(std::uint64_t address) { sasAddress_ = address; }
  std::int64_t getLastSequenceNumber() const { return lastSeqNum_; }

 private:
  [[nodiscard]] int deleteEvents(CpController* controller);
  [[nodiscard]] int getEventLogInfo(CpController* controller, VZ_EVT_LOG_INFO* out);
  [[nodiscard]] int handleSuboption(CpController* controller, CmdObject* command, int kind);
  [[nodiscard]] int getLatestEvents(CpController* controller, CmdObject* command);
  [[nodiscard]] int handleGetCCInconSuboption(CpController* controller, CmdObject* command);
  [[nodiscard]] int getPdEventLog(CpController* controller, CmdObject* command);

  // The adapter of the controller, or null (after the messages the latest
  // and ccincon forms print when printMessages is set).
  Adapter* adapterOf(CpController* controller, bool printMessages);
  // Reads every event from start on that passes the class/locale word, in
  // batches of up to 128, until `count` were read or the log has no more;
  // 0 or the failing read's status.
  [[nodiscard]] int readEvents(Adapter* adapter, std::uint32_t start, std::uint32_t classLocale,
                 std::uint32_t count, std::vector<VZ_EVT_DETAIL>* out);
  // The classes the FILTER option selects (empty: every class).
  static std::vector<int> selectedClasses(CmdObject* command);
  static bool classSelected(const std::vector<int>& classes, std::int8_t eventClass);
  // Starts a named event file that grows: written as a copy of the old one
  // with the new text behind it, renamed over it when the command commits
  // it. Null when none was named or it cannot be started (*failed set in
  // that case, and the file and the reason kept for the result row).
  ReplacementFile* openAppend(const std::string& path, ReplacementFile* file, bool* failed);
  // A text the command prints outside its report; joins the report's
  // "Event Text" with JSON output.
  void say(ReplacementFile* file, const std::string& text, int* status);

  // A failed row carries the file's reason when a named file could not be
  // started, else the failure text, followed by the read that failed.
  void addResultRow(int status, const std::string& method, const std::string& failureText,
                    const std::string& successText);
  // Keeps the first read that failed (`what` could not be read, with its
  // status) for the result row; returns the status.
  [[nodiscard]] int readFailed(const char* what, int status);
  // The reads a failed row names.
  static constexpr const char* kLogInfo = "the event log information";
  static constexpr const char* kEventCount = "the event count";
  static constexpr const char* kEvents = "the events";
  int finish(int status);

  // The media-error log's state, reset by every process.
  std::uint8_t lastDayOnly_ = 0;
  std::int64_t lastSeqNum_ = -1;
  std::uint8_t headerNeeded_ = 1;
  std::uint8_t sasLineFound_ = 0;
  std::uint64_t sasAddress_ = 0;
  std::int64_t lastSeqInFile_ = -1;

  json::Array failureRows_;
  json::Array successRows_;
  json::Array eventTexts_;
  bool failed_ = false;
  // Why a named event file could not be started; the failed row says so.
  std::string fileFailure_;
  // The first read of the run that failed, named with its status.
  std::string readFailure_;
};

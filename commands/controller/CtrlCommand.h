// What one run of the controller show or settings command hands to the
// branch of a property keyword: the controller objects, the controller
// information read at the start, the option being handled, and the two row
// lists every branch adds to.
//
// A property row is {"Ctrl_Prop", "Value"}; a failed row is {"Ctrl",
// "Status" "Failed", "Ctrl_Prop", "Value" "-", "ErrMsg", "ErrCd"}. One
// builder makes both from a status. The show command's statuses are one
// byte (an unsupported property is 255), the settings command's are int (a
// refusal is -1).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/services/DocumentTree.h"

class Adapter;
class CmdObject;
class Controller;
class CpController;
class KeyValue;
class KeyValueLookup;
class RaidManager;
class RVCliRootCp;

inline constexpr std::size_t kCtrlInfoSize = 2384;

struct CtrlCommand {
  // --- set by the frame for the whole run ---
  RVCliRootCp* processor = nullptr;
  CpController* cp = nullptr;
  Controller* controller = nullptr;
  CmdObject* command = nullptr;
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  const std::uint8_t* info = nullptr;  // the 2384-byte controller information
  // The OEM id and the status of its read: only the performance-mode rows
  // are worded by it, so a failed read fails those alone.
  std::uint32_t oem = 0;
  int oemStatus = 0;
  std::uint8_t ctrlIndex = 0;
  KeyValueLookup* lookup = nullptr;
  json::Object* response = nullptr;  // the report's response data
  bool isSet = false;
  // The settings command runs every option's branch twice. In the first run
  // this is set: a branch checks its value (against the controller
  // information and what it reads) and returns before it changes or sends
  // anything, so that a refused option leaves the controller as it was.
  // Only when no option was refused do the branches run again to apply.
  bool checking = false;

  // --- the option being handled ---
  int position = 0;
  std::uint16_t key = 0;
  const KeyValue* item = nullptr;
  std::string text;  // the value as typed, in capitals
  std::string typed;  // the value as typed

  // --- results ---
  int status = 0;         // the result of the last model call or check
  bool failed = false;    // a row went to the failure list
  int firstFailure = 0;   // status of the first failed row
  json::Array failures;
  json::Array properties;
  json::Object power;     // the power-monitoring row, kept across uses
  std::string description;
  // A branch that ends the command sets these; the frame then skips the
  // remaining options.
  bool ended = false;
  // Set when a branch printed the command's report itself.
  bool reported = false;
  bool ccDisabledRowAdded = false;
  // Options named as not applied after a failure (each once).
  std::vector<std::string> notAppliedNames;
  // A request an option sent on its own while the options are applied,
  // with the property row it added and what puts the request back: when a
  // later request of the command fails, the frame puts them back.
  struct PutBack {
    std::size_t row;
    std::function<int()> undo;
  };
  std::vector<PutBack> putBacks;

  // --- helpers ---
  // Forgets the rows and results of the checking run and leaves it, for
  // the run that applies the options.
  void startApplying();
  bool infoBit(std::size_t byte, unsigned bit) const;
  std::uint8_t infoByte(std::size_t byte) const;

  // Adds the row of `name` with `status`: a property row with `text` for
  // status 0, else a failed row with `text` as message. A failed row goes
  // to the failure list and marks the command failed. A status above 0 is
  // a request's that failed: the message names it ("text (status 0x3)")
  // and the show command's value is "Unread".
  void addRow(const std::string& name, int status, const std::string& text);
  // The failed row of a fault the command found itself (a refusal, a
  // property the controller does not offer, a value that is no choice):
  // `text` alone, value "-".
  void addOwnFailure(const std::string& name, int status, const std::string& text);
  // addRow and addOwnFailure in one: `requestFailed` tells which.
  void addFailedOrPropertyRow(const std::string& name, int status, const std::string& text, bool requestFailed);
  // The same rows built into a given list, marking nothing.
  void addRowTo(json::Array& list, const std::string& name, int status, const std::string& text);
  void addRowTo(json::Array& list, const std::string& name, int status, const std::string& text,
                bool requestFailed);
  // A row that stays in the property list in either form; a failed one
  // still marks the command failed.
  void addPropertyListRow(const std::string& name, int status, const std::string& text,
                          bool requestFailed = true);
  // Status 0 gives the row with `value`, any other the failed row with
  // `failureText`.
  void addResult(const std::string& name, int status, const std::string& value,
                 const std::string& failureText);
  // The unsupported-property row: 255 in the show command, -1 in the
  // settings command.
  void unsupported(const std::string& name, const std::string& text);
  // A refused value: failed row with status -1.
  void refuse(const std::string& name, const std::string& text);
  // While the options are applied and one has failed: true, after naming
  // `name` (once; none when empty) as not applied. The caller then sends
  // nothing for its option, since many write records that carry what the
  // failed one was to change.
  [[nodiscard]] bool skipAfterFailure(const std::string& name);
  // Notes what puts back the request of the property row just added.
  void notePutBack(std::function<int()> undo);
  // Appends a finished row object to the failure list (marking failure).
  void addFailure(const json::Object& row, int status);
  // Ends the command: no further option is handled, and the report says
  // Failure with `description` unless the status is 0.
  void endCommand(int status, const std::string& description);

  // The current option's value as a whole number in [low, high]; a text
  // that is no number (or has anything after its digits) or a number out
  // of range is refused with `rangeText` and false returned.
  bool number(const std::string& name, long long low, long long high, const std::string& rangeText,
              long long* out);
  // The same for any item's text.
  bool numberOf(const std::string& value, const std::string& name, long long low, long long high,
                const std::string& rangeText, long long* out);
  // The position of the current option's value among `choices` (compared
  // in capitals, whole words); -1 after refusing any other word.
  [[nodiscard]] int choice(const std::string& name, std::initializer_list<const char*> choices);
  [[nodiscard]] int choiceOf(const std::string& value, const std::string& name,
               std::initializer_list<const char*> choices);

  // The result `process` returns: the last status, or, when a row failed
  // and the last status is 0, the first failure (255 when that is 0), so
  // that a failed report never exits with 0.
  [[nodiscard]] int result(int last) const;
};

// Helpers shared by the processors of this folder.
namespace ctrlcmd {

json::TrivialType_T<std::string> text(const std::string& value);
json::TrivialType_T<long> number(long value);
std::string upper(const std::string& value);
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A whole decimal number, '-' the only sign, nothing after it; the caller
// checks the field's range.
bool parseWhole(const std::string& value, long long* out);
// The failed row of a property: "Ctrl", "Status" "Failed", "Ctrl_Prop",
// "Value" "-", "ErrMsg", "ErrCd".
void fillFailedPropertyRow(json::Object& row, std::uint8_t ctrlIndex, const std::string& name,
                           const std::string& message, long code);
// One firmware command through the request path; its status.
[[nodiscard]] int sendDcmd(Controller* controller, std::uint32_t opcode, std::uint32_t mbox0, void* data,
             std::uint32_t size);
[[nodiscard]] int sendDcmd(Controller* controller, std::uint32_t opcode, std::uint32_t mbox0, std::uint32_t mbox1,
             std::uint32_t mbox2, void* data, std::uint32_t size);
// The controller information, 2384 bytes, from the adapter that keeps it
// (read again only when the controller may have changed since).
[[nodiscard]] int readCtrlInfo(Controller* controller, std::uint8_t* buffer);
// The same read sent to the controller whatever is kept: the full report
// first checks that the controller still answers it.
[[nodiscard]] int readCtrlInfoFromController(Controller* controller, std::uint8_t* buffer);
// Copies a list's rows into another list.
void appendAll(json::Array& to, const json::Array& from);

}  // namespace ctrlcmd

/*
 * Supplies what the controller branches share: text and number helpers, the request calls, and the
 * CtrlCommand methods that turn outcomes into rows. A settings command can run its branches twice,
 * first with `checking` set to validate the typed values, then after startApplying() to send them.
 * Successful rows gather in `properties` and failed ones mostly in `failures`, while `failed` and
 * `firstFailure` keep the first failure for result(). After a failure, skipAfterFailure() lets
 * later options be passed over and named as not applied.
 */
#include "commands/controller/CtrlCommand.h"

#include <algorithm>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/frontend/KeyValue.h"
#include "model/request/QdxOpcodeTable.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/TypedNumber.h"

namespace ctrlcmd {

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}

json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

std::string upper(const std::string& value) {
  std::string out = value;
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The first vsnprintf only measures and uses up its argument list, so it works on a copy and
  // leaves `args` for the real write.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // One extra byte holds the terminator that vsnprintf writes; the second resize removes it
    // again. A format error or an empty result returns an empty string.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

bool parseWhole(const std::string& value, long long* out) {
  std::int64_t n = 0;
  if (!readTypedSigned(value, INT64_MIN, INT64_MAX, &n)) return false;
  *out = n;
  return true;
}

// Builds the row for a failure with "-" as its value; addRowTo replaces that for a show request
// that failed.
void fillFailedPropertyRow(json::Object& row, std::uint8_t ctrlIndex, const std::string& name,
                           const std::string& message, long code) {
  row["Ctrl"] = number(ctrlIndex);
  row["Status"] = text("Failed");
  row["Ctrl_Prop"] = text(name);
  row["Value"] = text("-");
  row["ErrMsg"] = text(message);
  row["ErrCd"] = number(code);
}

[[nodiscard]] int sendDcmd(Controller* controller, std::uint32_t opcode, std::uint32_t mbox0, void* data,
             std::uint32_t size) {
  return sendDcmd(controller, opcode, mbox0, 0, 0, data, size);
}

[[nodiscard]] int sendDcmd(Controller* controller, std::uint32_t opcode, std::uint32_t mbox0, std::uint32_t mbox1,
             std::uint32_t mbox2, void* data, std::uint32_t size) {
  if (controller == nullptr) return -1;
  // The request copies back only as many bytes as the caller names: a
  // buffer without a size gets the opcode table's length.
  if (size == 0 && data != nullptr) {
    // An opcode that is not in the table leaves the size at 0.
    const QdxOpcodeRow* row = findQdxCommonOpcode(opcode);
    if (row != nullptr) size = row->length.resolve(0);
  }
  DcmdQdxDpParams request(opcode, mbox0, mbox1, mbox2, data, size);
  return controller->execute(&request);
}

// The buffer must hold kCtrlInfoSize bytes. It is cleared first, so whatever the read does not
// fill is zero and not stale.
[[nodiscard]] int readCtrlInfo(Controller* controller, std::uint8_t* buffer) {
  for (std::size_t i = 0; i < kCtrlInfoSize; ++i) buffer[i] = 0;
  return RaidManager::readCtrlInfo(controller, buffer);
}

[[nodiscard]] int readCtrlInfoFromController(Controller* controller, std::uint8_t* buffer) {
  for (std::size_t i = 0; i < kCtrlInfoSize; ++i) buffer[i] = 0;
  // Size 0 makes sendDcmd look up the length of this opcode in the table.
  return sendDcmd(controller, 0x01010000, 0, buffer, 0);
}

void appendAll(json::Array& to, const json::Array& from) {
  for (const json::UnknownElement& e : from) to.insert(e);
}

}  // namespace ctrlcmd


// Call this between the checking pass and the applying pass. It drops the rows, failures and undo
// steps gathered so far, so nothing from the check shows up in the final output or makes
// skipAfterFailure() pass over good options.
void CtrlCommand::startApplying() {
  checking = false;
  status = 0;
  failed = false;
  firstFailure = 0;
  failures = json::Array();
  properties = json::Array();
  power = json::Object();
  description.clear();
  ended = false;
  reported = false;
  notAppliedNames.clear();
  ccDisabledRowAdded = false;
  putBacks.clear();
}

void CtrlCommand::notePutBack(std::function<int()> undo) {
  // The undo belongs to the newest property row, so call this after adding that row: with three
  // rows it is stored for index 2. With no rows there is nothing to attach it to, and the
  // subtraction below would wrap.
  if (properties.size() == 0) return;
  putBacks.push_back(PutBack{static_cast<std::size_t>(properties.size()) - 1, std::move(undo)});
}

// Bit 0 is the lowest. Missing information or a byte past the end reads as a clear bit, so callers
// treat the feature as absent.
bool CtrlCommand::infoBit(std::size_t byte, unsigned bit) const {
  return info != nullptr && byte < kCtrlInfoSize && ((info[byte] >> bit) & 1u) != 0;
}

std::uint8_t CtrlCommand::infoByte(std::size_t byte) const {
  return info != nullptr && byte < kCtrlInfoSize ? info[byte] : 0;
}

void CtrlCommand::addRowTo(json::Array& list, const std::string& name, int rowStatus,
                           const std::string& value) {
  addRowTo(list, name, rowStatus, value, true);
}

void CtrlCommand::addRowTo(json::Array& list, const std::string& name, int rowStatus, const std::string& value,
                           bool requestFailed) {
  json::Object row;
  if (rowStatus != 0) {
    // A request that failed is named with its status; the show command's
    // property was not read.
    const bool named = requestFailed && rowStatus > 0;
    // A show row's code is the request's status whole; the tool's own -1
    // reads 255 there, as the show's other refusals do.
    ctrlcmd::fillFailedPropertyRow(row, ctrlIndex, name, named ? report::withStatus(value, rowStatus) : value,
                                   isSet || rowStatus > 0 ? rowStatus : static_cast<std::uint8_t>(rowStatus));
    // Tells a value that could not be read from one that was refused: a show request failing with
    // status 5 gets the unread text, while a refusal keeps "-".
    if (named && !isSet) row["Value"] = ctrlcmd::text(report::kUnread);
  } else {
    row["Ctrl_Prop"] = ctrlcmd::text(name);
    row["Value"] = ctrlcmd::text(value);
  }
  list.insert(row);
}

bool CtrlCommand::skipAfterFailure(const std::string& name) {
  // While checking, every option still gets its own test, so several bad values can be reported
  // together.
  if (checking || !failed) return false;
  // Each name is listed once even when several branches ask for it, and an empty name is skipped
  // without a row.
  if (!name.empty() && std::find(notAppliedNames.begin(), notAppliedNames.end(), name) == notAppliedNames.end()) {
    notAppliedNames.push_back(name);
    addRow(name, -1, "Not applied: an earlier option failed");
  }
  return true;
}

void CtrlCommand::addRow(const std::string& name, int rowStatus, const std::string& value) {
  addFailedOrPropertyRow(name, rowStatus, value, true);
}

void CtrlCommand::addFailedOrPropertyRow(const std::string& name, int rowStatus, const std::string& value,
                                         bool requestFailed) {
  if (rowStatus == 0) {
    addRowTo(properties, name, 0, value);
    return;
  }
  addRowTo(failures, name, rowStatus, value, requestFailed);
  // Must come before `failed` is set, because that flag is what protects the first status from
  // later ones.
  if (!failed) firstFailure = rowStatus;
  failed = true;
}

// For refusals decided by the tool itself: the text goes out without a request status added to it.
void CtrlCommand::addOwnFailure(const std::string& name, int rowStatus, const std::string& text) {
  addFailedOrPropertyRow(name, rowStatus, text, false);
}

// Keeps a failed row in the property list, in its place among the others, but records the failure
// just as addFailedOrPropertyRow does.
void CtrlCommand::addPropertyListRow(const std::string& name, int rowStatus, const std::string& value,
                                     bool requestFailed) {
  addRowTo(properties, name, rowStatus, value, requestFailed);
  if (rowStatus != 0) {
    if (!failed) firstFailure = rowStatus;
    failed = true;
  }
}

void CtrlCommand::addResult(const std::string& name, int rowStatus, const std::string& value,
                            const std::string& failureText) {
  // `status` follows the latest result, whereas `firstFailure` stays with the earliest.
  status = rowStatus;
  addRow(name, rowStatus, rowStatus == 0 ? value : failureText);
}

void CtrlCommand::unsupported(const std::string& name, const std::string& message) {
  // A show uses 255 directly, the same code that addRowTo gives a -1 in a show row.
  status = isSet ? -1 : 255;
  addOwnFailure(name, status, message);
}

void CtrlCommand::refuse(const std::string& name, const std::string& message) {
  status = -1;
  addOwnFailure(name, -1, message);
}

void CtrlCommand::addFailure(const json::Object& row, int rowStatus) {
  failures.insert(row);
  if (!failed) firstFailure = rowStatus;
  failed = true;
}

void CtrlCommand::endCommand(int endStatus, const std::string& text) {
  ended = true;
  status = endStatus;
  description = text;
  if (endStatus != 0) {
    if (!failed) firstFailure = endStatus;
    failed = true;
  }
}

bool CtrlCommand::numberOf(const std::string& value, const std::string& name, long long low,
                           long long high, const std::string& rangeText, long long* out) {
  long long n = 0;
  // Both limits are allowed values: with 0 to 255, "255" passes and "256" is refused. `out` is
  // written only on success.
  if (!ctrlcmd::parseWhole(value, &n) || n < low || n > high) {
    refuse(name, rangeText);
    return false;
  }
  *out = n;
  return true;
}

bool CtrlCommand::number(const std::string& name, long long low, long long high,
                         const std::string& rangeText, long long* out) {
  return numberOf(typed, name, low, high, rangeText, out);
}

int CtrlCommand::choiceOf(const std::string& value, const std::string& name,
                          std::initializer_list<const char*> choices) {
  const std::string word = ctrlcmd::upper(value);
  int index = 0;
  std::string listed;
  for (const char* c : choices) {
    // Only the typed word is put in upper case before comparing, so the choices themselves must be
    // written in upper case to match.
    if (word == c) return index;
    if (!listed.empty()) listed += "|";
    listed += ctrlcmd::upper(c);
    ++index;
  }
  refuse(name, "Invalid value " + value + ", valid values are " + listed);
  return -1;
}

int CtrlCommand::choice(const std::string& name, std::initializer_list<const char*> choices) {
  return choiceOf(typed, name, choices);
}

int CtrlCommand::result(int last) const {
  // A non-zero last status wins. Otherwise an earlier failure still makes the command fail, with
  // 255 standing in when that failure was recorded with status 0.
  if (!failed || last != 0) return last;
  return firstFailure != 0 ? firstFailure : 255;
}

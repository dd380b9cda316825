// The texts the failed-request sweep's judge reads a run's report with,
// kept as tables beside it (texts/*.txt): what names a read that failed
// or the failed request's status, the reasons that mean absence or
// refusal, what names a change made (and a value it set), what names a
// change that failed, the labels whose value is a message, those whose
// value is the command's
// outcome or a value read and the outcome's values, the lines naming an
// adapter whose events could not be enabled at start-up; the state values
// the firmware moves or notes by itself, the reads the rest of a report
// depends on, the lines naming a controller unread as a whole, and the
// state edits of a display's second snapshot.
#ifndef QOV_TESTS_SWEEP_SWEEP_TEXTS_H
#define QOV_TESTS_SWEEP_SWEEP_TEXTS_H

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace sweep {

// One table: a regular expression a line (ECMAScript, any case); blank
// lines and lines starting with "#" are none. "{status}" in an expression
// stands for the failed request's answer (see statusForms).
class TextTable {
 public:
  // The table of `text`; false, with the line and the reason in *error,
  // for a line that is no expression. `whole`: an expression must match a
  // text whole, else anywhere in it.
  [[nodiscard]] static bool parse(const std::string& text, bool whole, TextTable* table, std::string* error);
  // Whether an expression finds the text; `forms` is statusForms of the
  // failure (empty: the expressions with "{status}" find nothing).
  bool finds(const std::string& text, const std::string& forms = {}) const;
  // Whether an expression with "{status}" finds the text: it gives that
  // failure's status.
  bool findsStatus(const std::string& text, const std::string& forms) const;
  std::size_t size() const { return rows_.size(); }

 private:
  struct Row {
    std::string source;
    bool withStatus = false;
    std::regex plain;  // without "{status}"
  };
  const std::vector<std::regex>& withForms(const std::string& forms) const;
  std::vector<Row> rows_;
  bool whole_ = false;
  mutable std::map<std::string, std::vector<std::regex>> byForms_;
};

struct Texts {
  TextTable readFailure;    // read-failure.txt
  TextTable absence;        // absence.txt
  TextTable made;           // made.txt
  TextTable madeValue;      // made-value.txt
  TextTable changeFailure;  // change-failure.txt
  TextTable outcomeLabels;  // outcome-labels.txt (whole labels)
  TextTable statusLabels;   // status-labels.txt (whole labels)
  TextTable outcomeValues;  // outcome-values.txt (whole values)
  TextTable armingFailure;  // arming-failure.txt (whole lines)
  TextTable firmwareValues; // firmware-values.txt (state pointers)
  TextTable defaultRecords; // default-records.txt (state pointers)
  TextTable dependedReads;  // depended-reads.txt (failed requests, as their hook keys)
  TextTable controllerUnread;  // controller-unread.txt
  // second-snapshot.json: the state edits of a display's second snapshot,
  // each {"path": a JSON pointer, "value": ..., "why": ...}.
  nlohmann::json secondSnapshotEdits;
};

// The tables of `dir`; false, with the file and the reason in *error.
[[nodiscard]] bool loadTexts(const std::filesystem::path& dir, Texts* texts, std::string* error);
// The tables beside the sweep's sources, read at the first call; a table
// that cannot be read ends the process with its reason.
const Texts& texts();

// How a report may give the failed answer of a hook, as an expression: a
// status, IOC status or firmware error in decimal or hex ("(?:0x0*3|3)"),
// an errno by its number or name, and a failed driver call also as the
// status the library `program` asks through gives it; empty for a hook
// with no answer.
std::string statusForms(const nlohmann::json& hook, const std::string& program);

// The exits a program gives for the failure a hook answers with: quendix
// and quendixkl exit with the status the failure reaches them as (255 for
// one that does not fit the exit's byte): a DCMD or frame status as it is,
// an IOC status as the IT/IR library's, a failed driver call as its
// library's; the other programs exit 1 for every failure. None for no hook.
std::set<int> failureExits(const nlohmann::json& hook, const std::string& program);
// The exit a program gives for a failure it names with `status`, as
// failureExits gives it for a hook's answer.
int exitForStatus(long long status, const std::string& program);

}  // namespace sweep

#endif

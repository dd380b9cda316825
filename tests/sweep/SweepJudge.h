// What the failed-request sweep decides: the status hook that names a
// request the simulator's journal recorded (as the drivers match hooks),
// how often a hook's "after" lets requests through before it fires, the
// runs a step gets (each read and each change failed in turn) and what a
// run's outcome is beside the run without the failure.
#ifndef QOV_TESTS_SWEEP_SWEEP_JUDGE_H
#define QOV_TESTS_SWEEP_SWEEP_JUDGE_H

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace sweep {

using nlohmann::json;

// The hook members naming the request a journal entry records, without
// the answer: {"controller": 0, "opcode": "0x02010000"}, {"qz": 0,
// "qzControl": "0x108", "qzOpcode": "0x52", "qzParam": "0x8006/2"} ...
// Null for an entry no status hook can answer. *kind names the kind for
// the tables ("dcmd", "frame", "mpi", "qz", "ioctl", "callback", "host";
// for an entry no hook answers, its kind and call: "host scsi" ...).
json requestKey(const json& entry, std::string* kind);

// Whether a status hook with the members of `key` matches the request the
// entry records, as the drivers match it (an MPI2 command also answers to
// a hook of the driver call that carried it).
bool keyMatches(const json& key, const json& entry);

// A failure a hook answers with.
struct Answer {
  const char* member;  // "status", "iocStatus", "fwError", "errno"
  const char* value;   // as the hook takes it: "3", "0x0004", "EIO" ...
  const char* label;   // for the tables: "dcmd status 3" ...
};
// The failures a request of this kind is failed with: a change also with
// the answers that refuse a change; errno EIO for every kind when asked
// (the driver calls' kinds always have it).
std::vector<Answer> answersFor(const std::string& kind, bool change, bool withErrno);

// One run a step gets.
struct PlannedRun {
  json hook;          // as `qov-sim hook add` takes it
  std::string kind;   // of the request failed
  std::string answer; // the answer's label
  std::string phase;  // "read before a change, from its first", "... only its last", "change", ...
  std::size_t entry;  // the journal entry of the occurrence failed
  std::size_t after;  // matching requests let through first
  // A hook from the only occurrence of its request on: failed once there
  // as well (the hook with "count": 1) only where the run sends the request
  // again; otherwise the two runs are one.
  bool onceWhenSentAgain = false;
  // A change refused with the first answer its kind gets: where the run
  // then sends another change (the put-back of what it made before), that
  // is refused too in a run of its own (see putBackHook).
  bool putBackToo = false;
};

struct Plan {
  bool changing = false;           // the step sent a change
  std::vector<PlannedRun> runs;    // each hook once
  std::map<std::string, std::size_t> notSwept;  // entry kinds no hook can fail, with their counts
};

// The runs of a step from its journal (the run without a failure): for a
// step that changed something, each distinct read before each change
// failed from its first occurrence on, and once (count 1) at its first, a
// middle and its last occurrence before that change; each change failed at
// its occurrence; each distinct read after the last change failed from its
// first occurrence after it on, and once at its first, a middle and its
// last after it; a change refused with its kind's first answer is also
// refused with its put-back (putBackToo). For a step that changed nothing (a display), each
// distinct read is failed from its first occurrence on, and once at its
// first, a middle and its last. A middle occurrence is failed, and every
// occurrence from the second on, where a read occurs three times or more
// (before the change, or after it); the last where it occurs twice or more; a
// read that occurs once in the journal is failed once at it only where the
// run failing it from there on sends it again (onceWhenSentAgain).
Plan planRuns(const std::vector<json>& journal, bool withErrno);

// The requests of a journal that a hook with the key of `hook` matches.
std::size_t occurrences(const json& hook, const std::vector<json>& journal);

// The reads of other objects beside a failed occurrence: the requests of
// the hook's key that differ from the occurrence the hook failed (as the
// baseline sent it, its "after"-th: another drive's record, another unit's
// parameter, another page address; for a SCSI command, another device:
// the pages a CDB asks of one device are that device's), as many as the
// baseline sent and as the run sent. The same request sent again (a record probed with a short
// buffer and then read whole, through another path) reads no other object;
// an MPI2 command a hook answered keeps too little of itself to tell and is
// not counted.
struct OtherReads {
  std::size_t base = 0, run = 0;
};
OtherReads otherObjectsRead(const json& hook, const std::vector<json>& baseJournal, const std::vector<json>& runJournal);

// The hook that fails a run's put-back: the first change the run sent
// after the request the sweep's hook answered (the entry labelled
// "sweep"), failed once with the first answer a change of its kind gets,
// "after" every request of its key the run sent before it (the refused one
// among them: this hook is laid before the refusal's, and so counts it).
// Null where the run sent no change after the refusal, or one no hook can
// fail.
json putBackHook(const std::vector<json>& journal);

// Whether the run's journal shows the hook answering a request: an entry
// carrying its answer where the hook, first in the list, had let its
// "after" matching requests through.
bool hookFired(const json& hook, const std::vector<json>& journal);

// Whether a request the sweep's hook (labelled "sweep") answered was sent
// again and then answered without a failure: the run retried it.
bool retriedAfterFailure(const json& hook, const std::vector<json>& journal);

// Whether the run met the case's own hooks (labelled "case") otherwise than
// the baseline: for a request (its opcode, function or qz request, of its
// controller or adapter) the case's hooks answered in either run, the two
// journals differ in the occurrences sent (what each asks for, how many)
// or in which of them the case's hooks answered (the failure moved what a
// counted hook meets, the run stopped before the case's failure, asked
// again what it had answered or asked for the drives in another order).
bool caseFailureMoved(const std::vector<json>& baseline, const std::vector<json>& run);

// The case's own status hooks as a step's runs lay them, each pinned to
// the requests it answered in the baseline: a hook that matches exactly
// what such a request asked for (its kind and code, its page and address,
// command byte, qz parameter, device handle or target, mailbox, image type
// and offset, as the journal records them), with "after" the number of
// identical requests the baseline let through before it and "count" the
// number it answered (none for a hook of none that answered every one
// from there on). A hook that answered nothing keeps its place as it is;
// so does one whose requests cannot be told by such a hook (identical
// requests it let through between two it answered), and every hook when
// the journal's labels are not what the hooks say it met (`pinned` false
// then).
struct CasePins {
  json hooks = json::array();  // to lay, in the case's order
  std::vector<json> pins;      // the pinned ones
  bool pinned = false;         // the journal told what each hook met
  bool unpinnedMet = false;    // a hook laid as it is answered a request in the baseline
};
CasePins pinCaseHooks(const json& caseHooks, const std::vector<json>& baseline);

// Whether the run's pinned case hooks met their requests: for each pin's
// request, the case's hooks answered as many identical requests as in the
// baseline (more for a pin of no count), each, for a pin that lets
// identical requests through first ("after"), at its place in the baseline
// (see requestPlaces: a walk read again from its start after the sweep's
// failure sends a request once more, and a hook counting identical
// requests meets it there, in the walk, instead of where the command read
// it after the walk; the first of them is the first wherever it is sent),
// and the case's hooks answered no request that no pin names. *why (unless
// null): for a pin that met another place, the places in the baseline and
// in the run, and where the run's requests first left the baseline's.
bool pinsMet(const CasePins& pins, const std::vector<json>& baseline, const std::vector<json>& run,
             std::string* why = nullptr);

// Where each entry of a journal falls: the walk that led to it, every
// request sent before it since the step began (of every kind, each as a
// pin names what it asks for, or by its kind where no hook answers it;
// not how it was answered), by their number and a digest of them ("after
// 771 requests (walk 0x...)"); empty for an entry no status hook can
// answer. A list or walk read again from its start after a failure sends
// a request once more after the same request of its kind as before, but
// after another walk; a failure that leaves every request as it was sent
// (a read marked unread, the rest read as before) leaves each place too.
std::vector<std::string> requestPlaces(const std::vector<json>& journal);

// Whether the run met the baseline's first failure of the case's own hooks
// again: the request the case's hooks answered first in the baseline (what
// it asks for, however it was sent), at the same occurrence of what it
// asks for and, for one after the first, at its place (see
// requestPlaces), is answered by them in the run too. A failure that moves what a counted hook of the case meets
// later still meets that one.
bool caseFailureMetAgain(const std::vector<json>& baseline, const std::vector<json>& run);

// The answer of the first request a hook (the sweep's or the case's)
// failed in the run's journal, as a hook gives it ({"status": 3},
// {"errno": 5}, {"iocStatus": 4}, {"fwError": 268}); null where none did.
// `sweepsRetried`: the run got the sweep's failed request answered when it
// sent it again (retriedAfterFailure), so the sweep's failure is none of
// the run's, and only the case's hooks are looked at.
json firstFailureAnswered(const std::vector<json>& journal, bool sweepsRetried = false);

// The hook with another failure of the same kind in place of its answer
// (DCMD and frame status 4 for 3, 3 for a change's 0x0C and 0x32, IOC
// status 0x0007 for 0x0004, fwError 0x0114 for 0x010C and back), or null
// for an answer that has none (errno EIO). A run that names its failure
// only with the line the baseline prints for the step's own failure (the
// same answer gives the same text) is run again so: a new line then names
// it.
json otherAnswer(const json& hook);

// A run of a step as the sweep compares it: its paths replaced by
// "${RUN}", the state (without its hooks) flattened to JSON pointers and
// the values there, the journal entries without what differs between
// identical runs (the caller's process id).
struct Observed {
  int status = -1;
  int signal = 0;
  bool timedOut = false;
  std::string out;
  std::string err;
  std::map<std::string, std::string> state;  // pointer -> value (JSON text)
  std::set<std::string> arrays;              // the pointers of the state's arrays
  std::vector<std::string> requests;         // each entry, normalised (JSON text)
  std::vector<std::string> changes;          // the entries that changed something
};

// The text files under a run's `dir` (a report the user sent to a file:
// its failure is named there): each regular file there after the run,
// without a NUL byte and of at most 1 MiB (an image is not a report), as a
// "--- file NAME" line and its text, in name order; an empty text for none.
// The files the step was given are there in the baseline's runs as well.
std::string filesWritten(const std::filesystem::path& dir);

// The run as the sweep compares it; `runDir` is the run's folder.
Observed observe(int status, int signal, bool timedOut, const std::string& out, const std::string& err,
                 const json& state, const std::vector<json>& journal, const std::string& runDir);

// What differs between two runs without a failure that were started in
// different seconds, and so is left out of every comparison: output lines
// that differ only in their digits (a clock reading; in a line with a time
// of day, in its weekday and AM or PM too), the members of a request that
// differ (a time sent), state values.
struct Volatile {
  std::set<std::string> lineShapes;                             // lines with digits as '#', clock words as %a, %p
  std::map<std::string, std::set<std::string>> requestMembers;  // a request without them -> its members that differ
  std::set<std::string> state;                                  // state pointers
};
// Output lines and requests with what is volatile in them masked.
std::string maskLines(const std::string& text, const Volatile& v);
std::string maskRequest(const std::string& request, const Volatile& v);
Observed masked(const Observed& o, const Volatile& v);

// Whether the two runs without a failure agree but for what is volatile;
// false, with *why, when their exit, output or requests differ otherwise
// (the step is not judged).
bool stableBaseline(const Observed& first, const Observed& second, Volatile* changing, std::string* why);

struct Baseline {
  Observed run;        // masked
  Observed snapshot;   // the state before the step (its state and arrays only)
  Volatile changing;   // what the two runs without a failure disagreed on
  bool journalCut = false;  // its journal cut short by the step's file size limit
};

enum class Outcome {
  kSame,        // as the run without the failure: absorbed (a retry ...)
  kWithheld,    // exits and prints as the baseline, which failed, with changes withheld; or
                // an adapter's event arming withheld at start-up, named, the rest as the baseline
  kNamed,       // failed, with a line the baseline lacks naming the failure, nothing decided
  kRecovered,   // exits, ends and prints as the baseline, with lines naming a failure it retried
  kNotReached,  // the hook never answered a request
  kNotJudged,   // the sweep's own records failed under the step's file size limit
  kF1,          // exits 0 with an outcome other than the baseline's
  kF2,          // makes a change the failed request decided
  kF3,          // fails, or drops a line, without a new line naming the failure (unnamed)
  kF4,          // crashed, killed, a sanitizer report, a timeout
  kF5,          // fails giving a reason of absence or refusal, naming no read (a false reason)
  kF6,          // a value of the baseline's report comes back otherwise, not marked unread
  kF7,          // fails with its change half made, naming nothing it made
  kF8,          // failing with another exit than the product gives for the failed request's answer
  kF9,          // fails withholding its report past the failed read
};
const char* outcomeName(Outcome outcome);
// F1 to F4: listed for a developer.
bool isFault(Outcome outcome);

struct Judgement {
  Outcome outcome = Outcome::kSame;
  std::vector<Outcome> also;      // further kinds listed (F5 to F8), each once
  std::vector<std::string> diff;  // short lines: what was listed, output ("+ " the run's, "- " the baseline's), state, changes
};
// When the outcome is none of the faults, the first of `also` takes its
// place (a run named and with a value from the failed read is F6).
void settle(Judgement* j);

// What the sweep knows of a run besides what it observed.
struct RunFacts {
  bool fired = true;      // the hook answered a request (hookFired)
  bool retried = false;   // the failed request was sent again (retriedAfterFailure)
  json hook;              // the failure laid (null: not known)
  json putBack;           // a second failure laid: the put-back's after the change's refusal (null: none)
  bool change = false;    // the failed request is a change
  std::string program;    // the step's program
  // The step's file size limit (-1: none), and whether it cut the
  // simulator's journal of the run short: no write takes a file past it,
  // the journal's and the state's neither.
  long long fileSizeLimit = -1;
  bool journalCut = false;
  // The reads of other objects by the failed request's kind (see
  // otherObjectsRead), in the baseline and in the run (0: none known).
  OtherReads otherReads;
  // The run met the baseline's first failure of the case's own hooks again
  // (see caseFailureMetAgain).
  bool caseFailureMet = false;
  // The run's first failure (see firstFailureAnswered; null: not known).
  json firstFailure;
};

// A state value the run left otherwise than the baseline is withheld when
// it is the snapshot's, a value the firmware moves by itself (the
// firmware-values table: a clock, progress, a sequence number, an event
// log's counter) between the snapshot's and the baseline's, or an element
// of an array (an event log entry) that the baseline's or the snapshot's
// array holds at any place; any other is decided (F2), unless the run
// fails and sent no change the baseline does not send: then it is part of
// the baseline's change made (see F7), and only a firmware note neither
// run has (an event logged otherwise) is still decided, and that only
// where the run withheld none of the baseline's changes. A change the
// baseline did not send is decided, unless the run leaves no value of its
// own (a clean-up: nothing lasts); a write the baseline sends, sent once
// more (the put-back of what the run wrote before a later write was
// refused), whose target (a unit's parameter) the run left as the snapshot
// held it, is no change made.
// A run that retried the failed request and then exits, leaves the state,
// sends the changes and prints every line as the baseline, with lines of
// its own naming the failure (a retry notice), recovered.
// A failing run names its failure with a line its baseline lacks that the
// read-failure table finds (with the failed answers for "{status}": the
// hook's and the put-back's), or, where the failed request is a change,
// that the change-failure table finds (other than a status line, "Status =
// Failure"); one whose new lines give a reason of the absence table
// instead is F5. A line the run prints more often than the baseline is one
// the baseline lacks; and a line giving the run's own status (an
// expression of the table with "{status}") word for word as the baseline
// gave its failure's names the run's where the run no longer prints a line
// of the baseline's that the read-failure table finds.
// A run that leaves the state and the changes as the baseline and prints
// a line of the baseline's report with its label and another value that
// the read-failure table does not find (no mark of an unread value), in a
// JSON report neither in a member of the row it is a cell of (a list's
// object of scalar members), or a row of a table (cells set apart by two
// blanks, a key with a digit first) with its key and other cells, the row
// not marked unread, is F6 (rows are paired by key and all their cells
// first, then by the most cells alike, so a row inserted or dropped where
// keys repeat shifts no pair; a list of records, runs of labelled lines
// with the same labels, that the run gives as many of with those that hold
// a value newly marked unread moved after the others, each part in the
// baseline's order, is compared record with record, each paired with the
// baseline's it shows the most values of: a device whose place could not
// be read sorts last); the labels of a message (outcome-labels:
// Description, Exit Code ...) are left out, and a status label
// (status-labels) where either value is an outcome's (outcome-values:
// "Status = Failure" is the command's, "Status = Optimal" is read).
// A failing run's change is judged as a whole, its state's list elements
// compared by the member that numbers them (kNumberingMembers: a drive
// group's ref, a virtual drive's targetId, a unit's number, a port ...;
// by their place where no member numbers every element, and then not in a
// list whose length differs between the runs): where one value the
// baseline changes is as the baseline's and another as before, or a value
// is neither (part of the baseline's requests sent, a bit mask part set),
// or a value the baseline leaves alone is changed by the baseline's own
// requests, it is half made (F7), unless each object made is named by a
// line of the run that the made table finds and that names the object's
// number (any such line for an object no list numbers): a command over
// several objects reports each one it made as its baseline does; or, for
// a run that sent the start of the baseline's changes and no other and
// left one object made, by a line of the baseline's, printed by the run
// too, that the made-value
// table finds and that names that object's number ("Virtual Drive(Target
// ID 01): Preserved Cache Data Cleared."). The
// firmware-values table's values are no part of a change.
// A failing run exits with what the product gives for the failed answer
// (failureExits: quendix the status as it reaches it, 255 above a byte; the
// other programs 1); another exit is F8, also where it is the baseline's
// exit, unless the baseline's own failure is met first (the baseline's
// lines naming its failure are printed, and before the run's own naming
// line in standard output), or the baseline names no failure of its own;
// nor is it F8 where the exit is the one for the run's first failure
// (firstFailure; where it is not known, the first status the run names,
// standard output first), a status the run names, and the failed request
// is named by its own status in a line the baseline lacks, or was answered
// when sent again: the run kept its first failure.
// A failing run that prints the start of the baseline's report (two
// lines of its content or more: values, rows, headings, not the status
// block) and drops more than half of its content under a few new lines
// naming the failure, or that failed one occurrence of a request sent
// several times ("count": 1) and sent it fewer times than the baseline,
// dropping more lines than it adds, withheld its report past the failed
// read (F9), unless the failed request is one the rest of the report
// depends on (the depended-reads table) or a new line names the controller
// unread as a whole (the controller-unread table); and so did one that met the
// case's own failure as the baseline did (caseFailureMet), went on with its
// report past its own failure (two lines of the baseline's content kept)
// and prints no line holding what the baseline's line naming the case's
// failure (a read-failure text) said of it, nor, for a table's row, the
// row of its key marked unread (its row in a list of failures given way to
// the run's).
// Under a file size limit the simulator's own files cannot grow past
// it: the journal is cut short, and a hook that keeps a count ("count",
// "after") cannot write it into the state, which the simulator names ("...:
// cannot write ${RUN}/system.json.tmp.N: File too large") and answers the
// request with EIO instead of the hook's answer. Such a run is not judged,
// nor one whose hook a cut journal does not show, nor one that would be
// recovered had it sent the failed request again where a cut journal
// cannot show it; the changes of cut journals are not compared (the state
// shows what lasted). A crash is still F4. A run whose only differences
// from the baseline are an adapter's event arming at start-up, named by a
// line of the arming-failure table and withheld (that adapter's event mask
// as before, its registration not sent), and that sent that adapter
// no change after the failed request (discovery reads every adapter; no
// command changed it), withheld the arming.
Judgement judge(const Baseline& baseline, const Observed& run, const RunFacts& facts);
Judgement judge(const Baseline& baseline, const Observed& run, bool fired, bool retried = false);

// Whether a run judged with the case's own hooks (`hooked`), which moved
// what they met and so was judged again without them (`alone`), keeps the
// first judgement: a reason of absence or refusal naming no read is a
// fault whichever failure it follows (F5 hooked, none alone), and so is
// the case's own failure named no more (F9 hooked for it, none alone),
// but only where the case's pinned hooks met what they met in the baseline
// (`pinsMet`, as caseHooksHeld gives it): a pin met elsewhere moved the
// case's failure, and the baseline's line for it names another failure
// than the run's.
bool keepsHookedJudgement(const Judgement& hooked, const Judgement& alone, bool pinsMet);

// Whether the case's own hooks are known to have met in a run what they
// met in the baseline: some hook was pinned and every pin met (`met`, as
// pinsMet gives it). Where none is pinned (no counted hook of the case's,
// or none met anything in the baseline), a run that moved what the case's
// hooks met (caseFailureMoved) moved the case's failure: it is not known
// to be met as in the baseline.
bool caseHooksHeld(const CasePins& pins, bool met);

}  // namespace sweep

#endif

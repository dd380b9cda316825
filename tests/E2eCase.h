// The set-up of an end-to-end case (e2e/*.json, the format is described at
// the top of E2eRunner.cpp) and the process runner its steps run with,
// shared by the runner that checks the cases and by the failed-request
// sweep that replays them. Failures come back as texts, not as test
// assertions: each caller reports them its own way.
#ifndef QOV_TESTS_E2E_CASE_H
#define QOV_TESTS_E2E_CASE_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

// The build's programs and cases (compile definitions of the library).
const char* casesDir();
const char* programDir();

// The case files of the build's e2e folder, in name order.
std::vector<fs::path> caseFiles();

struct RunResult {
  int status = -1;        // the exit status, or 128 + the signal that ended it
  int signal = 0;         // that signal (0: the program exited)
  bool timedOut = false;  // killed after its time
  std::string out;
  std::string err;
};

// One run of a program: argument vector, no shell.
struct RunOptions {
  std::string program;
  std::vector<std::string> args;
  fs::path dir;                  // where it runs
  fs::path scratch;              // where its output and input files go
  json env = json::object();     // set over the runner's environment
  bool hasInput = false;         // standard input from `input` (else none)
  std::string input;
  int timeoutSeconds = 120;
  bool unprivileged = false;     // as user and group 65534
  long long fileSizeLimit = -1;  // no regular file grows past it (-1: none)
};

// False, with the reason in *error, when the program could not be started.
[[nodiscard]] bool runProgram(const RunOptions& options, RunResult* result, std::string* error);

std::string readFile(const fs::path& path);
std::string fromHex(const std::string& hex);
// Bytes as lower-case hex digits, two a byte.
std::string toHex(const std::string& bytes);
// A text of a case: a JSON text, or {"hex": "fffe"} for bytes that are no UTF-8.
std::string bytesOf(const json& text);
// Bytes as such a text: a JSON text when they are UTF-8, else {"hex": ...}
// (a JSON document holds no other text); bytesOf gives them back.
json textOf(const std::string& bytes);
// Lines joined with "\n" (or one text).
std::string joinLines(const json& lines);
// A state file text from its pieces: texts, and {"repeat": text, "times": n}.
std::string statePieces(const json& pieces);
// ${WORK} and ${STATE} replaced by the work directory and the state file.
std::string substitute(std::string text, const fs::path& work, const fs::path& state);
// Every member of the pattern but "count" is the entry's.
bool matches(const json& entry, const json& pattern);
// Edits of a state: a value set, or a member or array element removed
// (a removed array element takes its place from the next); false with the
// reason for an edit that names no place of the state.
[[nodiscard]] bool applyEdits(json& state, const json& edits, std::string* error);
// What the simulated system's files are: each file's identity, size and
// modification time.
std::map<std::string, std::string> stateFiles(const fs::path& statePath);

// The program a step runs: quendix unless it names another of the build's
// programs (qov-sim, or a tool built beside quendix); false when the build
// has none of that name.
[[nodiscard]] bool programPath(const std::string& name, std::string* path, std::string* error);

// A case's simulated system and work directory, prepared in a scratch
// folder of the caller's. The simulator's control functions work on the
// state QOV_SIM_STATE names: the set-up points it at scratch/system.json
// when it is made and on select(), and leaves it unset when it ends.
class CaseSetup {
 public:
  explicit CaseSetup(fs::path scratch);
  ~CaseSetup();
  CaseSetup(const CaseSetup&) = delete;
  CaseSetup& operator=(const CaseSetup&) = delete;

  // Points QOV_SIM_STATE at this set-up's state again (after another's).
  void select() const;

  const fs::path& scratch() const { return scratch_; }
  fs::path statePath() const { return scratch_ / "system.json"; }
  const fs::path& work() const { return work_; }

  // The fixture with its edits, hooks, patches and state text (or the
  // state file as the case writes it).
  [[nodiscard]] bool prepareSystem(const json& caseData, std::string* error);
  // The directory the programs run in, with the case's files.
  [[nodiscard]] bool prepareWorkDir(const json& caseData, std::string* error);
  [[nodiscard]] bool editState(const json& edits, std::string* error);
  // What a step does before its program runs: a "clock" step moves the
  // clock (and is then done: *runs false), otherwise its "stateEdits".
  [[nodiscard]] bool beginStep(const json& step, bool* runs, std::string* error);
  // The run of a step's program in `work` on the state at `state`, with
  // the case's environment under the step's.
  [[nodiscard]] bool stepRun(const json& step, const json& caseEnv, const fs::path& work, const fs::path& state,
                             RunOptions* options, std::string* error);

 private:
  // The program as user 65534 can reach it, from a folder anyone enters.
  [[nodiscard]] bool programForUser(const std::string& program, std::string* path, std::string* error);

  fs::path scratch_;
  fs::path work_;
  fs::path userPrograms_;
};

}  // namespace e2e

#endif

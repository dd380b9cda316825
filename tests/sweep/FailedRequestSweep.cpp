// The failed-request sweep: replays the end-to-end cases (e2e/*.json) and,
// from a snapshot of the simulated system before each step of a product
// program, runs the step again with one of its requests failed by a status
// hook laid over the case's own (see putHookFirst): each read and each
// change in turn (see SweepJudge.h for which and how). Each run is compared with the
// run without the failure; the outcomes are counted by request kind, by
// failure answer and by program, and every run that exits 0 with another
// outcome, makes a change the failed request decided, fails without a line
// naming the failure or crashes is listed with what reproduces it.
//
//   qov_failed_request_sweep [--cases REGEX] [--only changes|displays]
//                            [--workers N] [--no-errno] [--no-second] [--results FILE]
//                            [--runs FILE]
//
// --runs makes again only the runs a results file of an earlier sweep
// lists (see ListedRuns), of the cases it names.
//
// Workers are processes of their own (the simulator's control functions
// follow QOV_SIM_STATE, one state at a time): one replays a case and
// snapshots its steps, the others run the failures of the steps already
// snapshotted. Everything lives under one mktemp -d folder, removed at the
// end and on SIGINT or SIGTERM. Progress goes to standard error, the table
// and the faults to standard output, every run as a JSON line to the
// results file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "tests/E2eCase.h"
#include "tests/sweep/SweepJudge.h"
#include "tests/sweep/SweepTexts.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The programs whose steps are swept; qov-sim steps and clock steps are
// only replayed.
constexpr const char* kProducts[] = {"quendix",   "quendixkl",       "tessmar3",        "tessmar3_static",
                                     "tessmar2",  "tessmar2_static", "wendrop3",        "wendrop3_static",
                                     "wendrop2",  "ombrix"};

bool isProduct(const std::string& program) {
  return std::any_of(std::begin(kProducts), std::end(kProducts), [&](const char* p) { return program == p; });
}

struct Options {
  std::string cases;        // a pattern of case names (empty: all)
  bool changes = true;      // sweep the steps that change something
  bool displays = true;     // and those that change nothing
  int workers = 0;
  bool withErrno = true;    // errno EIO for every request kind
  bool second = true;       // failed reads judged "same" made again from a second snapshot
  std::string results = "sweep-results.jsonl";
  std::string runs;         // a results file whose runs alone are made (empty: every run)
};

volatile sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// ---- files ----

// A regular file with its holes: the simulated disks are sparse files as
// large as the drives.
[[nodiscard]] bool copyFile(const fs::path& from, const fs::path& to, mode_t mode, std::string* error) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return *error = "cannot open " + from.string() + ": " + std::strerror(errno), false;
  struct stat st {};
  if (fstat(in, &st) != 0) {
    close(in);
    return *error = "cannot stat " + from.string(), false;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    close(in);
    return *error = "cannot create " + to.string() + ": " + std::strerror(errno), false;
  }
  bool ok = ftruncate(out, st.st_size) == 0;
  off_t at = 0;
  char buffer[1 << 16];
  while (ok && at < st.st_size) {
    const off_t data = lseek(in, at, SEEK_DATA);
    if (data < 0) {
      ok = errno == ENXIO;  // nothing but a hole to the end
      break;
    }
    off_t end = lseek(in, data, SEEK_HOLE);
    if (end < 0) end = st.st_size;
    for (off_t pos = data; ok && pos < end;) {
      const ssize_t n = pread(in, buffer, static_cast<size_t>(std::min<off_t>(sizeof buffer, end - pos)), pos);
      ok = n > 0 && pwrite(out, buffer, static_cast<size_t>(n), pos) == n;
      pos += n > 0 ? n : 0;
    }
    at = end;
  }
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) *error = "cannot copy " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
  return ok;
}

// A copy of one entry that is no folder, `st` its lstat: a link whose
// target lay under `fromRoot` now under `toRoot`, a named pipe made anew,
// a file copied sparse (the build's RAID library linked).
[[nodiscard]] bool copyEntry(const fs::path& from, const fs::path& to, const struct stat& st, const std::string& fromRoot,
                             const std::string& toRoot, std::string* error) {
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    std::string link = fs::read_symlink(from, ec).string();
    if (link.rfind(fromRoot, 0) == 0) link = toRoot + link.substr(fromRoot.size());
    if (symlink(link.c_str(), to.c_str()) != 0)
      return *error = "cannot link " + to.string() + ": " + std::strerror(errno), false;
  } else if (S_ISFIFO(st.st_mode)) {
    if (mkfifo(to.c_str(), st.st_mode & 07777) != 0)
      return *error = "cannot make the pipe " + to.string() + ": " + std::strerror(errno), false;
  } else if (S_ISREG(st.st_mode)) {
    // The RAID library a work directory holds is the build's, never written.
    if (from.filename() == "libambrisol.so" && link(from.c_str(), to.c_str()) == 0) return true;
    return copyFile(from, to, st.st_mode, error);
  }
  return true;
}

// A copy of a folder, each entry as copyEntry makes it. Names in `skip`
// (relative to `from`) are left out.
[[nodiscard]] bool copyTree(const fs::path& from, const fs::path& to, const std::string& fromRoot, const std::string& toRoot,
              const std::set<std::string>& skip, std::string* error) {
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return *error = "cannot stat " + from.string(), false;
  if (mkdir(to.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST)
    return *error = "cannot make " + to.string() + ": " + std::strerror(errno), false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    if (skip.count(name)) continue;
    const fs::path target = to / name;
    if (lstat(entry.path().c_str(), &st) != 0) continue;  // gone meanwhile
    if (S_ISDIR(st.st_mode)) {
      std::set<std::string> inner;
      for (const std::string& s : skip)
        if (s.rfind(name + "/", 0) == 0) inner.insert(s.substr(name.size() + 1));
      if (!copyTree(entry.path(), target, fromRoot, toRoot, inner, error)) return false;
    } else if (!copyEntry(entry.path(), target, st, fromRoot, toRoot, error)) {
      return false;
    }
  }
  if (ec) return *error = "cannot list " + from.string() + ": " + ec.message(), false;
  return true;
}

// What of a case's folder a snapshot keeps: the state, the files beside it
// (without the journal, the lock and the host trees being replaced) and
// the work directory.
const std::set<std::string> kNotSnapshotted = {"system.json.lock", "system.json.d/journal",
                                               "system.json.d/journal.old", "system.json.d/root/.replaced",
                                               "system.json.d/root/.next", "io", "stdout", "stderr", "stdin",
                                               "step.json", "first.json", "baseline.json"};

// The host trees the simulator builds from the state: a run's state edit
// builds them anew, so a run's copy goes without them.
const std::set<std::string> kHostTrees = {"system.json.d/root/proc", "system.json.d/root/sys",
                                          "system.json.d/root/dev", "system.json.d/root/.state"};

[[nodiscard]] bool snapshot(const fs::path& from, const fs::path& to, bool withWork, bool withHostTrees, std::string* error) {
  std::set<std::string> skip = kNotSnapshotted;
  if (!withWork) skip.insert("work");
  if (!withHostTrees) skip.insert(kHostTrees.begin(), kHostTrees.end());
  // Temporary state files a killed writer left.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.path().filename().string().rfind("system.json.tmp.", 0) == 0) skip.insert(entry.path().filename());
  return copyTree(from, to, from.string(), to.string(), skip, error);
}

// The entries a case placed in a host tree the simulator builds (a link
// where the tree has a file), as paths below the case's folder. A state
// edit builds the tree anew over them, and the sweep edits the state to lay
// its hook: a run puts them back as the step's snapshot holds them.
std::vector<std::string> hostTreeEntries(const json& caseData) {
  std::vector<std::string> out;
  const std::string prefix = "${STATE}";
  for (const json& file : caseData.value("files", json::array())) {
    const std::string path = file.value("path", "");
    if (path.rfind(prefix, 0) != 0) continue;
    const std::string below = "system.json" + path.substr(prefix.size());
    for (const std::string& tree : kHostTrees)
      if (below.rfind(tree + "/", 0) == 0) out.push_back(below);
  }
  return out;
}

// One entry of a host tree as the folder `fromRoot` holds it (none: none),
// over what the same place in `toRoot` holds.
[[nodiscard]] bool putBack(const fs::path& fromRoot, const fs::path& toRoot, const std::string& entry,
                           std::string* error) {
  const fs::path from = fromRoot / entry, to = toRoot / entry;
  std::error_code ec;
  fs::remove(to, ec);
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return true;
  fs::create_directories(to.parent_path(), ec);
  return copyEntry(from, to, st, fromRoot.string(), toRoot.string(), error);
}

std::string readText(const fs::path& path) { return e2e::readFile(path); }

[[nodiscard]] bool writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The state as the simulator wrote it, and the journal beside it, read as
// files (the store would build its model of the state only to give it back).
[[nodiscard]] bool readStateFile(const fs::path& path, json* state, std::string* error) {
  *state = json::parse(readText(path), nullptr, false);
  if (state->is_discarded()) return *error = "the state " + path.string() + " is no JSON document", false;
  return true;
}

// The journal's entries; *cut: a file of it reached `sizeLimit` (the
// step's file size limit, -1 for none), past which no write went, so its
// later entries are lost.
void readJournal(const fs::path& statePath, long long sizeLimit, std::vector<json>* entries, bool* cut) {
  *cut = false;
  for (const char* name : {"journal.old", "journal"}) {
    const std::string text = readText(statePath.string() + ".d/" + name);
    *cut = *cut || (sizeLimit >= 0 && static_cast<long long>(text.size()) >= sizeLimit);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      json e = json::parse(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(end), nullptr, false);
      if (!e.is_discarded()) entries->push_back(std::move(e));
    }
  }
}

// ---- a run of a step from its snapshot ----

struct StepData {
  std::string caseName;
  std::size_t step = 0;    // 1-based, as the e2e runner counts
  json stepJson;
  json caseEnv;
  bool programWork = false;  // the case runs in the build's program directory
  std::vector<std::string> hostEntries;  // hostTreeEntries of the case
};

json stepToJson(const StepData& s) {
  return {{"case", s.caseName},       {"step", s.step},       {"stepJson", s.stepJson}, {"caseEnv", s.caseEnv},
          {"programWork", s.programWork}, {"hostEntries", s.hostEntries}};
}

StepData stepFromJson(const json& j) {
  StepData s;
  s.caseName = j.at("case");
  s.step = j.at("step");
  s.stepJson = j.at("stepJson");
  s.caseEnv = j.at("caseEnv");
  s.programWork = j.at("programWork");
  s.hostEntries = j.at("hostEntries").get<std::vector<std::string>>();
  return s;
}

struct RunOutput {
  sweep::Observed observed;
  std::vector<json> journal;
  bool journalCut = false;  // by the step's file size limit
  json before;  // the state as the run found it (only when asked)
};

// The step's file size limit (-1: none).
long long fileSizeLimitOf(const StepData& step) { return step.stepJson.value("fileSizeLimit", -1LL); }

// The sweep's hooks of a run: none (null), one, or a list in the order
// they are laid.
json hookList(const json& hooks) {
  if (hooks.is_null()) return json::array();
  return hooks.is_array() ? hooks : json::array({hooks});
}

// Puts the hooks (none: null; one, or a list) before the state's own status
// hooks and turns the journal on, in the state the environment names. The
// hooks are laid over the case's own ("overlay": they count each request as
// without them, and answer only what they let through) and labelled
// "sweep"; the case's are labelled "case", or left out with
// `withoutCaseHooks`, or laid as `caseHooks` gives them (unless null: the
// state's own pinned to what they met in the baseline). Of two overlays
// matching one request the first in the list that is due answers it, and
// the one after it does not count it.
[[nodiscard]] bool putHookFirst(const json& sweepHooks, bool withoutCaseHooks, std::string* error,
                                const json* caseHooks = nullptr) {
  return hwsim::control::editState(
      [&](json& state) {
        json& hooks = state["hooks"];
        json list = json::array();
        for (const json& hook : hookList(sweepHooks)) {
          json laid = hook;
          laid["overlay"] = 1;
          laid["label"] = "sweep";
          list.push_back(std::move(laid));
        }
        if (!withoutCaseHooks) {
          for (json h : caseHooks ? *caseHooks : hooks.value("status", json::array())) {
            if (h.is_object() && !h.contains("label")) h["label"] = "case";
            list.push_back(std::move(h));
          }
        }
        hooks["status"] = std::move(list);
        hooks["journal"] = {{"enabled", true}};
        return true;
      },
      error);
}

// The case's own status hooks of a step's snapshot (its state in
// `stepDir`), pinned to what they met in the step's run without a failure
// (`journal`): as every run of the step lays them, the sweep's and one
// left by hand (--snapshot) alike.
[[nodiscard]] bool casePinsOf(const fs::path& stepDir, const std::vector<json>& journal, sweep::CasePins* pins,
                              std::string* error) {
  json state;
  if (!readStateFile(stepDir / "system.json", &state, error)) return false;
  const json caseHooks = state.contains("hooks") && state["hooks"].is_object()
                             ? state["hooks"].value("status", json::array())
                             : json::array();
  *pins = sweep::pinCaseHooks(caseHooks, journal);
  return true;
}

// The case's hooks as a step's runs lay them: pinned, or (null) as the
// state has them where they could not be pinned.
const json* laidCaseHooks(const sweep::CasePins& pins) { return pins.pinned ? &pins.hooks : nullptr; }

// Runs the step from its snapshot in `runDir` (emptied first), with `hook`
// (unless null; one, or a list) laid over the case's status hooks and the
// journal on; the case's hooks laid as `caseHooks` gives them, unless null.
[[nodiscard]] bool runFromSnapshot(const fs::path& stepDir, const StepData& step, const json& hook, const fs::path& runDir,
                     bool wantBefore, RunOutput* output, std::string* error, bool withoutCaseHooks = false,
                     const json* caseHooks = nullptr) {
  std::error_code ec;
  fs::remove_all(runDir, ec);
  if (!snapshot(stepDir, runDir, !step.programWork, false, error)) return false;
  fs::create_directories(runDir / "io");
  e2e::CaseSetup setup(runDir);
  for (const json& h : hookList(hook)) {
    std::string fault;
    if (!hwsim::control::checkHook(h, false, &fault)) return *error = "hook " + h.dump() + ": " + fault, false;
  }
  if (!putHookFirst(hook, withoutCaseHooks, error, caseHooks)) return false;
  for (const std::string& entry : step.hostEntries)
    if (!putBack(stepDir, runDir, entry, error)) return false;
  if (wantBefore && !readStateFile(setup.statePath(), &output->before, error)) return false;
  const fs::path work = step.programWork ? fs::path(e2e::programDir()) : runDir / "work";
  e2e::RunOptions options;
  if (!setup.stepRun(step.stepJson, step.caseEnv, work, setup.statePath(), &options, error)) return false;
  options.scratch = runDir / "io";
  e2e::RunResult result;
  if (!e2e::runProgram(options, &result, error)) return false;
  json state;
  if (!readStateFile(setup.statePath(), &state, error)) return false;
  readJournal(setup.statePath(), fileSizeLimitOf(step), &output->journal, &output->journalCut);
  // A report sent to a file is part of what the run printed.
  if (!step.programWork) result.out += sweep::filesWritten(work);
  output->observed = sweep::observe(result.status, result.signal, result.timedOut, result.out, result.err, state,
                                    output->journal, runDir.string());
  return true;
}

// A run's output is saved as its bytes: text that is no UTF-8 goes as
// {"hex": ...} (a JSON dump would replace the bytes it cannot hold, and a
// second run would then differ from the first that was saved).
json observedToJson(const sweep::Observed& o) {
  return {{"status", o.status},         {"signal", o.signal},         {"timedOut", o.timedOut},
          {"out", e2e::textOf(o.out)},   {"err", e2e::textOf(o.err)},  {"state", o.state},
          {"arrays", o.arrays},         {"requests", o.requests},     {"changes", o.changes}};
}

sweep::Observed observedFromJson(const json& j) {
  sweep::Observed o;
  o.status = j.at("status");
  o.signal = j.at("signal");
  o.timedOut = j.at("timedOut");
  o.out = e2e::bytesOf(j.at("out"));
  o.err = e2e::bytesOf(j.at("err"));
  o.state = j.at("state").get<std::map<std::string, std::string>>();
  o.arrays = j.at("arrays").get<std::set<std::string>>();
  o.requests = j.at("requests").get<std::vector<std::string>>();
  o.changes = j.at("changes").get<std::vector<std::string>>();
  return o;
}

// ---- workers ----

void send(int fd, const json& message) {
  std::string line = message.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  for (std::size_t at = 0; at < line.size();) {
    const ssize_t n = write(fd, line.data() + at, line.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);  // the main process is gone
    at += static_cast<std::size_t>(n);
  }
}

struct WorkerContext {
  fs::path root;   // the sweep's folder
  fs::path own;    // this worker's
  Options options;
  int out = -1;    // results to the main process
};

// Replays a case; each product step is snapshotted, run twice without a
// failure and planned; the step then runs in place as the e2e runner runs it.
void replayCase(WorkerContext& w, const json& job) {
  const fs::path file = job.at("file").get<std::string>();
  const std::string name = file.stem().string();
  const std::size_t index = job.at("index");
  const fs::path scratch = w.own / "case";
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  auto caseError = [&](const std::string& what) {
    send(w.out, {{"type", "caseDone"}, {"case", name}, {"error", what}});
  };
  json caseData;
  try {
    caseData = json::parse(readText(file));
  } catch (const std::exception& e) {
    return caseError(std::string("not JSON: ") + e.what());
  }
  e2e::CaseSetup setup(scratch);
  std::string error;
  if (!setup.prepareSystem(caseData, &error) || !setup.prepareWorkDir(caseData, &error)) return caseError(error);
  const json env = caseData.value("env", json::object());
  const json steps = caseData.contains("steps") ? caseData["steps"] : json::array({caseData});
  const bool programWork = caseData.value("workdir", "work") == "program";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (gStop) return;
    const json& step = steps[i];
    setup.select();
    bool runs = false;
    if (!setup.beginStep(step, &runs, &error)) return caseError("step " + std::to_string(i + 1) + ": " + error);
    if (!runs) continue;
    const std::string program = step.value("program", "quendix");
    if (isProduct(program)) {
      StepData data{name, i + 1, step, env, programWork, hostTreeEntries(caseData)};
      const fs::path stepDir = w.root / "steps" / (std::to_string(index) + "-" + std::to_string(i + 1));
      json message = {{"type", "step"}, {"case", name}, {"step", i + 1}, {"program", program},
                      {"args", step["args"]}, {"stepDir", stepDir.string()}, {"expected", step.value("status", 0)}};
      std::string why;
      RunOutput first;
      const fs::path runDir = w.own / "run";
      if (!snapshot(scratch, stepDir, !programWork, true, &why) ||
          !runFromSnapshot(stepDir, data, nullptr, runDir, true, &first, &why)) {
        message["error"] = why;
      } else {
        const sweep::Observed before = sweep::observe(0, 0, false, "", "", first.before, {}, runDir.string());
        const json saved = {{"run", observedToJson(first.observed)},
                            {"journal", first.journal},
                            {"journalCut", first.journalCut},
                            {"snapshot", {{"state", before.state}, {"arrays", before.arrays}}}};
        if (!writeText(stepDir / "step.json", stepToJson(data).dump()) ||
            !writeText(stepDir / "first.json", saved.dump(-1, ' ', false, json::error_handler_t::replace)))
          message["error"] = "cannot write the step's baseline in " + stepDir.string();
        // The second run without a failure starts in a second after the
        // first ended.
        message["notBefore"] = std::time(nullptr) + 1;
      }
      send(w.out, message);
    }
    // The step as the e2e runner runs it, for the steps after it.
    setup.select();
    const bool journalled = step.contains("journal");
    if (journalled && !hwsim::control::setJournal(true, &error)) return caseError(error);
    e2e::RunOptions options;
    e2e::RunResult result;
    if (!setup.stepRun(step, env, setup.work(), setup.statePath(), &options, &error) ||
        !e2e::runProgram(options, &result, &error))
      return caseError("step " + std::to_string(i + 1) + ": " + error);
    if (journalled && !hwsim::control::setJournal(false, &error)) return caseError(error);
  }
  send(w.out, {{"type", "caseDone"}, {"case", name}, {"steps", steps.size()}});
}

// The second run of a step without a failure, started in another second
// than the first: what differs between the two is left out of the
// comparisons, or the step is not judged. Then the step's runs are planned.
void secondBaseline(WorkerContext& w, const json& job) {
  const fs::path stepDir = job.at("stepDir").get<std::string>();
  json message = {{"type", "planned"}, {"stepDir", stepDir.string()}};
  while (std::time(nullptr) < job.at("notBefore").get<std::time_t>()) usleep(50000);
  try {
    const StepData data = stepFromJson(json::parse(readText(stepDir / "step.json")));
    const json first = json::parse(readText(stepDir / "first.json"));
    const sweep::Observed firstRun = observedFromJson(first.at("run"));
    RunOutput second;
    std::string why;
    if (!runFromSnapshot(stepDir, data, nullptr, w.own / "run", false, &second, &why)) {
      message["error"] = why;
      return send(w.out, message);
    }
    sweep::Volatile changing;
    const bool stable = sweep::stableBaseline(firstRun, second.observed, &changing, &why);
    const bool journalCut = first.at("journalCut").get<bool>() || second.journalCut;
    const json saved = {{"run", observedToJson(sweep::masked(firstRun, changing))},
                        {"journalCut", journalCut},
                        {"snapshot", first.at("snapshot")},
                        {"volatile",
                         {{"lines", changing.lineShapes}, {"requests", changing.requestMembers}, {"state", changing.state}}}};
    if (!writeText(stepDir / "baseline.json", saved.dump(-1, ' ', false, json::error_handler_t::replace))) {
      message["error"] = "cannot write " + (stepDir / "baseline.json").string();
      return send(w.out, message);
    }
    const std::vector<json> journal = first.at("journal").get<std::vector<json>>();
    const sweep::Plan plan = sweep::planRuns(journal, w.options.withErrno);
    message["baseStatus"] = firstRun.status;
    message["changing"] = plan.changing;
    message["notSwept"] = plan.notSwept;
    message["requests"] = journal.size();
    if (journalCut) message["journalCut"] = fileSizeLimitOf(data);
    if (!stable) message["unstable"] = why;
    json runs = json::array();
    if (stable && (plan.changing ? w.options.changes : w.options.displays)) {
      for (const sweep::PlannedRun& r : plan.runs)
        runs.push_back({{"hook", r.hook}, {"kind", r.kind}, {"answer", r.answer}, {"phase", r.phase},
                        {"onceWhenSentAgain", r.onceWhenSentAgain}, {"putBackToo", r.putBackToo}});
    }
    message["runs"] = std::move(runs);
  } catch (const std::exception& e) {
    message["error"] = std::string("the step's first baseline: ") + e.what();
  }
  send(w.out, message);
}

// A run of the step's program with `hook` (and the put-back's, unless
// null) judged against `baseline`, whose journal is `baseJournal`, with what
// the run's journal shows of the hook: whether it answered, whether its
// request was sent again, how often it was sent.
sweep::Judgement judged(const sweep::Baseline& baseline, const std::vector<json>& baseJournal, const StepData& step,
                        const json& hook, const json& putBack, bool change, const RunOutput& run) {
  sweep::RunFacts facts;
  facts.fired = sweep::hookFired(hook, run.journal) && (putBack.is_null() || sweep::hookFired(putBack, run.journal));
  facts.retried = sweep::retriedAfterFailure(hook, run.journal);
  facts.hook = hook;
  facts.putBack = putBack;
  facts.program = step.stepJson.value("program", "quendix");
  facts.change = change;
  facts.fileSizeLimit = fileSizeLimitOf(step);
  facts.journalCut = run.journalCut;
  // What only a failing run is judged by (each a walk of both journals).
  if (run.observed.status != 0) {
    if (hook.value("count", 0) == 1) facts.otherReads = sweep::otherObjectsRead(hook, baseJournal, run.journal);
    facts.caseFailureMet = sweep::caseFailureMetAgain(baseJournal, run.journal);
    facts.firstFailure = sweep::firstFailureAnswered(run.journal, facts.retried);
  }
  return sweep::judge(baseline, run.observed, facts);
}

// A step's baseline as a worker keeps it while it runs the step's failures.
struct LoadedStep {
  std::string dir;
  StepData step;
  sweep::Baseline baseline;
  std::vector<json> journal;              // the baseline's
  std::unique_ptr<sweep::Baseline> bare;  // without the case's hooks, when first wanted
  std::vector<json> bareJournal;
  sweep::CasePins pins;                   // the case's hooks pinned to what they met in the baseline
  // The case's hooks as the step's runs lay them (null: as the state has them).
  const json* caseHooks() const { return laidCaseHooks(pins); }
};

// The hooks a run lays: the put-back's first (it counts the refused
// request among those of its key), then the failure's.
json laidHooks(const json& hook, const json& putBack) {
  return putBack.is_null() ? hook : json::array({putBack, hook});
}

// One failure of a step (and its put-back's, unless null), judged against
// the step's baseline, as the result to send. The case's own hooks are laid
// pinned to the requests they met in the baseline; where a pinned hook met
// nothing in the run (the command ended or went another way before its
// request; or, for a hook that could not be pinned, the case's hooks
// answered other requests than in the baseline), the failure is judged on
// its own: the step run again without the case's hooks, with and without
// it. *sentAgain (unless null):
// the hook answered more than one request. *journal (unless null): the
// run's journal, with the case's hooks.
json runOne(WorkerContext& w, LoadedStep& loaded, const json& hook, const json& putBack, json result, bool* sentAgain,
            std::vector<json>* journal = nullptr) {
  const std::string& stepDir = loaded.dir;
  const StepData& step = loaded.step;
  const sweep::Baseline& baseline = loaded.baseline;
  const std::vector<json>& baseJournal = loaded.journal;
  std::unique_ptr<sweep::Baseline>& bare = loaded.bare;
  RunOutput run;
  std::string error;
  if (!runFromSnapshot(stepDir, step, laidHooks(hook, putBack), w.own / "run", false, &run, &error, false,
                       loaded.caseHooks())) {
    result["error"] = error;
    return result;
  }
  if (sentAgain) {
    std::size_t answered = 0;
    for (const json& e : run.journal) answered += e.value("hook", "") == "sweep";
    *sentAgain = answered > 1;
  }
  if (journal) *journal = run.journal;
  const bool change = result.value("phase", "").rfind("change", 0) == 0;
  sweep::Judgement j = judged(baseline, baseJournal, step, hook, putBack, change, run);
  bool moved = false;
  bool pinsMissed = false;  // pinned hooks that met other requests or places than in the baseline
  if (loaded.pins.pinned && !loaded.pins.pins.empty()) {
    std::string fell;
    const bool met = sweep::pinsMet(loaded.pins, baseJournal, run.journal, &fell);
    pinsMissed = !met;
    // The hooks as laid, for the run to be made again by hand as here.
    result["casePins"] = {{"pins", loaded.pins.pins.size()}, {"met", met}, {"hooks", loaded.pins.hooks}};
    if (!fell.empty()) result["casePins"]["fell"] = fell;
    moved = !met || (loaded.pins.unpinnedMet && sweep::caseFailureMoved(baseJournal, run.journal));
  } else {
    moved = sweep::caseFailureMoved(baseJournal, run.journal);
  }
  if (sweep::isFault(j.outcome) && j.outcome != sweep::Outcome::kF4 && moved) {
    RunOutput alone;
    if (!bare) {
      RunOutput without;
      if (!runFromSnapshot(stepDir, step, nullptr, w.own / "run", false, &without, &error, true)) {
        result["error"] = "the step without the case's hooks: " + error;
        return result;
      }
      bare = std::make_unique<sweep::Baseline>(baseline);
      bare->run = sweep::masked(without.observed, baseline.changing);
      bare->journalCut = without.journalCut;
      loaded.bareJournal = without.journal;
    }
    if (!runFromSnapshot(stepDir, step, laidHooks(hook, putBack), w.own / "run", false, &alone, &error, true)) {
      result["error"] = "the failure without the case's hooks: " + error;
      return result;
    }
    result["caseHooksMoved"] = {{"outcome", sweep::outcomeName(j.outcome)}, {"status", run.observed.status},
                                {"diff", j.diff}};
    const sweep::Judgement hooked = j;
    j = judged(*bare, loaded.bareJournal, step, hook, putBack, change, alone);
    if (sweep::keepsHookedJudgement(hooked, j, sweep::caseHooksHeld(loaded.pins, !pinsMissed))) {
      result["caseHooksMoved"]["kept"] = true;
      j = hooked;
    } else {
      run = std::move(alone);
    }
  }
  const bool withoutCaseHooks = result.contains("caseHooksMoved") && !result["caseHooksMoved"].value("kept", false);
  const sweep::Baseline& against = withoutCaseHooks ? *bare : baseline;
  const std::vector<json>& againstJournal = withoutCaseHooks ? loaded.bareJournal : baseJournal;
  if (j.outcome == sweep::Outcome::kF3 || j.outcome == sweep::Outcome::kF5) {
    // Named, maybe, by the line the baseline prints for its own failure:
    // another answer of the same kind tells.
    const json other = sweep::otherAnswer(hook);
    RunOutput again;
    if (!other.is_null() &&
        runFromSnapshot(stepDir, step, laidHooks(other, putBack), w.own / "run", false, &again, &error, withoutCaseHooks,
                        loaded.caseHooks())) {
      const sweep::Judgement k = judged(against, againstJournal, step, other, putBack, change, again);
      result["otherAnswer"] = {{"hook", other}, {"outcome", sweep::outcomeName(k.outcome)}};
      if (k.outcome == sweep::Outcome::kNamed) {
        // What else this run showed stays listed.
        j.outcome = sweep::Outcome::kNamed;
        j.diff.erase(std::remove_if(j.diff.begin(), j.diff.end(),
                                    [](const std::string& d) { return d.rfind("false reason: ", 0) == 0; }),
                     j.diff.end());
        sweep::settle(&j);
      }
    }
  }
  result["outcome"] = sweep::outcomeName(j.outcome);
  json also = json::array();
  for (sweep::Outcome o : j.also) also.push_back(sweep::outcomeName(o));
  if (!also.empty()) result["also"] = std::move(also);
  result["status"] = run.observed.status;
  result["baseStatus"] = against.run.status;
  result["diff"] = j.diff;
  return result;
}


// A run failing a request from an occurrence on as the run failing it
// only there: its hook answers once.
void onlyOnce(json* run) {
  (*run)["hook"]["count"] = 1;
  std::string phase = run->value("phase", "");
  if (const std::size_t at = phase.rfind("from its first"); at != std::string::npos)
    phase.replace(at, std::strlen("from its first"), "only its first");
  (*run)["phase"] = phase;
}

// The phase of a run that refuses a change and then its put-back.
constexpr const char* kPutBackPhase = "change, then its put-back";

// A step's baseline and journal, read into `loaded` unless it holds them.
void loadStep(const std::string& stepDir, LoadedStep* loaded) {
  if (loaded->dir == stepDir) return;
  loaded->dir.clear();
  loaded->bare.reset();
  loaded->bareJournal.clear();
  loaded->step = stepFromJson(json::parse(readText(fs::path(stepDir) / "step.json")));
  const json saved = json::parse(readText(fs::path(stepDir) / "baseline.json"));
  sweep::Baseline& baseline = loaded->baseline;
  baseline.run = observedFromJson(saved.at("run"));
  baseline.snapshot.state = saved.at("snapshot").at("state").get<std::map<std::string, std::string>>();
  baseline.snapshot.arrays = saved.at("snapshot").at("arrays").get<std::set<std::string>>();
  const json& v = saved.at("volatile");
  baseline.changing.lineShapes = v.at("lines").get<std::set<std::string>>();
  baseline.changing.requestMembers = v.at("requests").get<std::map<std::string, std::set<std::string>>>();
  baseline.changing.state = v.at("state").get<std::set<std::string>>();
  baseline.journalCut = saved.at("journalCut").get<bool>();
  loaded->journal = json::parse(readText(fs::path(stepDir) / "first.json")).at("journal").get<std::vector<json>>();
  std::string error;
  // The snapshot's state (as the step's runs begin from it).
  if (!casePinsOf(stepDir, loaded->journal, &loaded->pins, &error)) throw std::runtime_error(error);
  loaded->dir = stepDir;
}

// A job's failure of a step; a request the planner saw sent once, failed
// from there on and sent again by the run, is failed once there as well. A
// change refused with the first answer of its kind whose run then sends
// another change (the put-back of what it had made) is run again with that
// put-back refused too. A job that names a put-back's hook runs the two.
void runFailure(WorkerContext& w, const json& job) {
  static LoadedStep loaded;
  const std::string stepDir = job.at("stepDir");
  json result = job;
  result["type"] = "result";
  result.erase("onceWhenSentAgain");
  result.erase("putBackToo");
  try {
    loadStep(stepDir, &loaded);
  } catch (const std::exception& e) {
    result["error"] = std::string("the step's baseline: ") + e.what();
    return send(w.out, result);
  }
  const json putBack = job.value("putBack", json());
  bool sentAgain = false;
  const bool onceToo = job.value("onceWhenSentAgain", false);
  const bool putBackToo = job.value("putBackToo", false);
  std::vector<json> journal;
  const json first = runOne(w, loaded, job.at("hook"), putBack, result, onceToo ? &sentAgain : nullptr,
                            putBackToo ? &journal : nullptr);
  const json putBackHook = putBackToo && !first.contains("error") ? sweep::putBackHook(journal) : json();
  if (!sentAgain && putBackHook.is_null()) return send(w.out, first);
  // The main process counts each further run before the step's last result.
  if (sentAgain) send(w.out, {{"type", "more"}, {"stepDir", stepDir}});
  if (!putBackHook.is_null()) send(w.out, {{"type", "more"}, {"stepDir", stepDir}});
  send(w.out, first);
  if (sentAgain) {
    json once = result;
    onlyOnce(&once);
    send(w.out, runOne(w, loaded, once["hook"], nullptr, once, nullptr));
  }
  if (!putBackHook.is_null()) {
    json both = result;
    both["phase"] = kPutBackPhase;
    both["putBack"] = putBackHook;
    send(w.out, runOne(w, loaded, both["hook"], putBackHook, both, nullptr));
  }
}

// The phase of a run made again from a step's second snapshot.
constexpr const char* kSecondPrefix = "second snapshot, ";

// A step's second snapshot (see texts/second-snapshot.json): the
// step's snapshot with the edits whose places its state has, in a folder
// of its own beside it, and its run without a failure there, judged with
// the first snapshot's volatile values and those a second run there, in
// another second, shows beside them. Its runs are the given runs of the
// first snapshot, none where no edit applies or where the display prints
// what it printed from the first (it shows none of the values edited).
void secondSnapshot(WorkerContext& w, const json& job) {
  const fs::path stepDir = job.at("stepDir").get<std::string>();
  const fs::path dir = stepDir.string() + "-second";
  json message = {{"type", "seconded"}, {"stepDir", stepDir.string()}, {"dir", dir.string()}, {"runs", json::array()}};
  try {
    const StepData data = stepFromJson(json::parse(readText(stepDir / "step.json")));
    const json saved = json::parse(readText(stepDir / "baseline.json"));
    std::string error;
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!snapshot(stepDir, dir, !data.programWork, true, &error)) {
      message["error"] = error;
      return send(w.out, message);
    }
    json applied = json::array();
    {
      e2e::CaseSetup setup(dir);
      const bool edited = hwsim::control::editState(
          [&](json& state) {
            for (const json& e : sweep::texts().secondSnapshotEdits) {
              const json::json_pointer at(e.at("path").get<std::string>());
              if (!state.contains(at) || state[at] == e.at("value")) continue;
              state[at] = e.at("value");
              applied.push_back(e.at("path"));
            }
            return !applied.empty();
          },
          &error);
      if (!edited && !applied.empty()) {
        message["error"] = "the second snapshot's edits: " + error;
        return send(w.out, message);
      }
    }
    message["edits"] = applied;
    if (applied.empty()) return send(w.out, message);
    if (!writeText(dir / "step.json", stepToJson(data).dump())) {
      message["error"] = "cannot write " + (dir / "step.json").string();
      return send(w.out, message);
    }
    RunOutput run;
    if (!runFromSnapshot(dir, data, nullptr, w.own / "run", true, &run, &error)) {
      message["error"] = error;
      return send(w.out, message);
    }
    sweep::Volatile changing;
    const json& v = saved.at("volatile");
    changing.lineShapes = v.at("lines").get<std::set<std::string>>();
    changing.requestMembers = v.at("requests").get<std::map<std::string, std::set<std::string>>>();
    changing.state = v.at("state").get<std::set<std::string>>();
    const sweep::Observed first = observedFromJson(saved.at("run"));
    const auto sameAsFirst = [&first](const sweep::Observed& o) {
      return o.out == first.out && o.err == first.err && o.status == first.status;
    };
    if (sameAsFirst(sweep::masked(run.observed, changing))) {
      message["baseStatus"] = run.observed.status;
      return send(w.out, message);
    }
    // The edited state may print what the first snapshot's runs never did,
    // a clock among it: a second run, started in a second after the first
    // ended, tells what moves by itself there, left out as well.
    const std::time_t notBefore = std::time(nullptr) + 1;
    while (std::time(nullptr) < notBefore) usleep(50000);
    RunOutput again;
    if (!runFromSnapshot(dir, data, nullptr, w.own / "run", false, &again, &error)) {
      message["error"] = error;
      return send(w.out, message);
    }
    sweep::Volatile own;
    std::string why;
    if (!sweep::stableBaseline(run.observed, again.observed, &own, &why)) {
      message["error"] = "the second snapshot's two runs without a failure differ: " + why;
      return send(w.out, message);
    }
    changing.lineShapes.insert(own.lineShapes.begin(), own.lineShapes.end());
    for (const auto& [request, members] : own.requestMembers)
      changing.requestMembers[request].insert(members.begin(), members.end());
    changing.state.insert(own.state.begin(), own.state.end());
    const sweep::Observed second = sweep::masked(run.observed, changing);
    message["baseStatus"] = second.status;
    if (sameAsFirst(second)) return send(w.out, message);
    const sweep::Observed before = sweep::observe(0, 0, false, "", "", run.before, {}, (w.own / "run").string());
    const json baseline = {{"run", observedToJson(second)},
                           {"journalCut", run.journalCut},
                           {"snapshot", {{"state", before.state}, {"arrays", before.arrays}}},
                           {"volatile",
                            {{"lines", changing.lineShapes},
                             {"requests", changing.requestMembers},
                             {"state", changing.state}}}};
    const json firstRun = {{"journal", run.journal}};
    if (!writeText(dir / "baseline.json", baseline.dump(-1, ' ', false, json::error_handler_t::replace)) ||
        !writeText(dir / "first.json", firstRun.dump(-1, ' ', false, json::error_handler_t::replace))) {
      message["error"] = "cannot write the second snapshot's baseline in " + dir.string();
      return send(w.out, message);
    }
    json runs = json::array();
    for (json r : job.at("runs")) {
      r["phase"] = kSecondPrefix + r.value("phase", "");
      r["onceWhenSentAgain"] = false;
      r["putBackToo"] = false;
      runs.push_back(std::move(r));
    }
    message["runs"] = std::move(runs);
  } catch (const std::exception& e) {
    message["error"] = std::string("the second snapshot: ") + e.what();
  }
  send(w.out, message);
}

[[noreturn]] void workerMain(WorkerContext w, int in) {
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  fs::create_directories(w.own);
  std::string buffer;
  char chunk[65536];
  for (;;) {
    std::size_t end;
    while ((end = buffer.find('\n')) == std::string::npos) {
      const ssize_t n = read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(0);
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    const json job = json::parse(buffer.substr(0, end));
    buffer.erase(0, end + 1);
    if (job.at("type") == "case")
      replayCase(w, job);
    else if (job.at("type") == "baseline")
      secondBaseline(w, job);
    else if (job.at("type") == "second")
      secondSnapshot(w, job);
    else
      runFailure(w, job);
    send(w.out, {{"type", "idle"}});
  }
}

struct Worker {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
  std::string buffer;
  bool busy = false;
  json job;
};

// A worker leads a process group of its own, with the programs it runs:
// stopping the sweep ends them all.
[[nodiscard]] bool startWorker(const WorkerContext& base, int number, const std::vector<Worker>& others, Worker* worker) {
  int jobs[2], results[2];
  if (pipe2(jobs, O_CLOEXEC) != 0 || pipe2(results, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setpgid(0, 0);
    // The other workers' pipes stay with the main process alone, so that
    // each worker sees its end.
    for (const Worker& o : others) {
      if (o.pid < 0) continue;
      close(o.to);
      close(o.from);
    }
    close(jobs[1]);
    close(results[0]);
    WorkerContext w = base;
    w.own = base.root / ("w" + std::to_string(number));
    w.out = results[1];
    workerMain(w, jobs[0]);
  }
  setpgid(pid, pid);
  close(jobs[0]);
  close(results[1]);
  worker->pid = pid;
  worker->to = jobs[1];
  worker->from = results[0];
  return true;
}

// ---- the report ----

struct Counts {
  std::map<std::string, std::size_t> byOutcome;
  std::size_t total = 0;
};

const char* const kOutcomeColumns[] = {"same", "withheld", "named", "recovered", "not reached", "not judged", "F1",
                                       "F2",   "F3",       "F4",    "F5",        "F6",          "F7",         "F8",
                                       "F9",   "error"};

void printTable(const char* title, const std::map<std::string, Counts>& rows) {
  std::printf("\n%s\n", title);
  std::printf("  %-26s %8s", "", "runs");
  for (const char* c : kOutcomeColumns) std::printf(" %11s", c);
  std::printf("\n");
  Counts all;
  for (const auto& [name, counts] : rows) {
    std::printf("  %-26s %8zu", name.c_str(), counts.total);
    for (const char* c : kOutcomeColumns) {
      auto it = counts.byOutcome.find(c);
      const std::size_t n = it == counts.byOutcome.end() ? 0 : it->second;
      all.byOutcome[c] += n;
      std::printf(" %11zu", n);
    }
    all.total += counts.total;
    std::printf("\n");
  }
  std::printf("  %-26s %8zu", "all", all.total);
  for (const char* c : kOutcomeColumns) std::printf(" %11zu", all.byOutcome[c]);
  std::printf("\n");
}

std::string commandLine(const json& message) {
  std::string line = message.value("program", "quendix");
  for (const json& a : message.value("args", json::array())) {
    const std::string arg = a.is_string() ? a.get<std::string>() : a.dump();
    const bool plain = !arg.empty() && arg.find_first_of(" \t'\"\\$*?;&|<>()") == std::string::npos;
    line += " " + (plain ? arg : "'" + arg + "'");
  }
  return line;
}

// ---- the runs of an earlier sweep (--runs) ----

// A run an earlier sweep's results file lists: its phase and hook, found
// in a step's plan as JSON values (the hook's members in any order), and
// whether this sweep made it.
struct ListedRun {
  std::string phase;
  json hook;
  json putBack;  // a put-back's hook besides (null: none)
  bool made = false;
};
using ListedRuns = std::map<std::string, std::map<std::size_t, std::vector<ListedRun>>>;  // by case and step

[[nodiscard]] bool readListedRuns(const std::string& path, ListedRuns* listed, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "cannot read " + path, false;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const json run = json::parse(line, nullptr, false);
    if (!run.is_object() || !run.contains("case") || !run["case"].is_string() || !run.contains("step") ||
        !run["step"].is_number_unsigned() || !run.contains("phase") || !run["phase"].is_string() ||
        !run.contains("hook"))
      return *error = path + " line " + std::to_string(number) + " is no run of a sweep's results", false;
    (*listed)[run["case"].get<std::string>()][run["step"].get<std::size_t>()].push_back(
        {run["phase"], run["hook"], run.value("putBack", json())});
  }
  if (in.bad()) return *error = "cannot read " + path, false;
  return true;
}

// Whether the listed runs of a step hold a planned run, each that does
// marked made.
bool takeListed(std::vector<ListedRun>* listed, const json& run) {
  bool found = false;
  for (ListedRun& l : *listed)
    if (l.phase == run.value("phase", "") && l.hook == run.at("hook") && l.putBack == run.value("putBack", json()))
      found = l.made = true;
  return found;
}

// The planned runs of a step that are listed. A run failing a request from
// its first occurrence on that the planner saw sent once is made without
// its second run failing it only there (made on its own where that one is
// listed); a change's run without its put-back's, each listed run of a
// planned change and its put-back made with the put-back's listed hook.
json listedOf(const json& planned, std::vector<ListedRun>* listed) {
  json kept = json::array();
  for (json run : planned) {
    const bool onceToo = run.value("onceWhenSentAgain", false);
    const bool putBackToo = run.value("putBackToo", false);
    run["onceWhenSentAgain"] = false;
    run["putBackToo"] = false;
    json once = run;
    onlyOnce(&once);
    if (putBackToo) {
      for (const ListedRun& l : *listed) {
        if (l.phase != kPutBackPhase || l.hook != run.at("hook") || !l.putBack.is_object()) continue;
        json both = run;
        both["phase"] = kPutBackPhase;
        both["putBack"] = l.putBack;
        if (takeListed(listed, both)) kept.push_back(std::move(both));
      }
    }
    if (takeListed(listed, run)) kept.push_back(std::move(run));
    if (onceToo && takeListed(listed, once)) kept.push_back(std::move(once));
  }
  return kept;
}

int usage() {
  std::fprintf(stderr,
               "usage: qov_failed_request_sweep [--cases REGEX] [--only changes|displays] [--workers N] [--no-errno]\n"
               "                                [--no-second] [--results FILE] [--runs FILE]\n"
               "       qov_failed_request_sweep --snapshot CASE STEP DIR [HOOK]\n");
  return 2;
}

// A word of a printed command line as a POSIX shell reads it back: in
// single quotes, each quote inside closed, escaped and opened again.
std::string shellWord(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A number the user typed: decimal digits only (no sign, blank or other
// character), at most `most`; false for any other text.
[[nodiscard]] bool typedNumber(const std::string& text, unsigned long most, unsigned long* value) {
  if (text.empty() || text.size() > 20) return false;
  unsigned long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const unsigned long digit = static_cast<unsigned long>(c - '0');
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// The hooks a by-hand run lays first: one hook, or a list of them (a
// change refused and then its put-back); false, with the reason, for any
// other text.
[[nodiscard]] bool typedHooks(const std::string& text, json* hooks, std::string* error) {
  *hooks = json::array();
  if (text.empty()) return true;
  const json typed = json::parse(text, nullptr, false);
  if (typed.is_discarded()) return *error = "the hook " + text + " is no JSON document", false;
  const json list = typed.is_array() ? typed : json::array({typed});
  if (list.empty()) return *error = "the hook list " + text + " is empty", false;
  for (const json& hook : list) {
    std::string why;
    if (!hook.is_object() || !hwsim::control::checkHook(hook, false, &why))
      return *error = "the hook " + hook.dump() + " is refused: " + (why.empty() ? "no JSON object" : why), false;
    hooks->push_back(hook);
  }
  return true;
}

// The system of a case as its step STEP finds it, left in DIR (the state,
// the files beside it and the work directory) with the hooks first in its
// status hooks, the case's own after them as the sweep's runs of the step
// lay them (pinned: see casePinsOf), and the journal on, and the command
// line that runs the step
// there: a listed run, to be run by hand. Every argument is checked before
// anything is made: a case that is not there, a step that is no number of
// one of its product steps, a hook that is refused or a DIR that is not
// empty is said on standard error, exit 2.
int leaveSnapshot(const std::string& name, const std::string& stepText, const fs::path& dir, const std::string& hookText) {
  const fs::path file = fs::path(e2e::casesDir()) / (name + ".json");
  std::error_code ec;
  if (name.empty() || name.find('/') != std::string::npos || !fs::is_regular_file(file, ec)) {
    std::fprintf(stderr, "no case %s among the end-to-end cases (%s)\n", name.c_str(), e2e::casesDir());
    return 2;
  }
  const json caseData = json::parse(readText(file), nullptr, false);
  const json steps = !caseData.is_object()       ? json()
                     : caseData.contains("steps") ? caseData["steps"]
                                                  : json::array({caseData});
  if (!steps.is_array() || steps.empty()) {
    std::fprintf(stderr, "%s is no case: %s holds no steps\n", name.c_str(), file.c_str());
    return 2;
  }
  unsigned long stepNumber = 0;
  if (!typedNumber(stepText, steps.size(), &stepNumber) || stepNumber < 1) {
    std::fprintf(stderr, "%s has %zu steps: no step %s\n", name.c_str(), steps.size(), stepText.c_str());
    return 2;
  }
  const json& chosen = steps[stepNumber - 1];
  if (!chosen.is_object() || chosen.contains("clock") || !chosen.contains("args") || !chosen["args"].is_array() ||
      !chosen.value("program", json("quendix")).is_string() || !isProduct(chosen.value("program", "quendix"))) {
    std::string products;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const json& s = steps[i];
      if (s.is_object() && !s.contains("clock") && s.contains("args") && s.value("program", json("quendix")).is_string() &&
          isProduct(s.value("program", "quendix")))
        products += (products.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    const std::string what = chosen.is_object() && chosen.contains("clock") ? "moves the clock"
                             : chosen.is_object() && chosen.value("program", json("")).is_string()
                                 ? "runs " + chosen.value("program", std::string("no program"))
                                 : "is no step";
    std::fprintf(stderr, "%s step %lu %s: the sweep fails only the steps of a product program (%s)\n", name.c_str(),
                 stepNumber, what.c_str(), products.empty() ? "it has none" : products.c_str());
    return 2;
  }
  json hooks;
  std::string error;
  if (!typedHooks(hookText, &hooks, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
    std::fprintf(stderr, "%s is not empty\n", dir.c_str());
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qov-sweep-XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) return std::fprintf(stderr, "no folder: %s\n", std::strerror(errno)), 2;
  int status = 0;
  {
    e2e::CaseSetup setup(scratch);
    const json env = caseData.value("env", json::object());
    bool ok = setup.prepareSystem(caseData, &error) && setup.prepareWorkDir(caseData, &error);
    for (std::size_t i = 0; ok && i < stepNumber; ++i) {
      setup.select();
      bool runs = false;
      ok = setup.beginStep(steps[i], &runs, &error);
      if (!ok || !runs || i + 1 == stepNumber) continue;
      e2e::RunOptions options;
      e2e::RunResult result;
      ok = setup.stepRun(steps[i], env, setup.work(), setup.statePath(), &options, &error) &&
           e2e::runProgram(options, &result, &error);
    }
    const bool programWork = caseData.value("workdir", "work") == "program";
    ok = ok && snapshot(scratch, dir, !programWork, true, &error);
    // The case's own hooks are laid as the sweep lays them in the step's
    // runs: pinned to what they met in its run without a failure, made
    // here from the snapshot as the sweep makes it.
    sweep::CasePins pins;
    if (ok) {
      const StepData data{name, stepNumber, steps[stepNumber - 1], env, programWork, hostTreeEntries(caseData)};
      RunOutput first;
      ok = runFromSnapshot(dir, data, nullptr, fs::path(scratch) / "first", false, &first, &error) &&
           casePinsOf(dir, first.journal, &pins, &error);
    }
    if (ok) {
      e2e::CaseSetup left(dir);
      left.select();
      // The hook's state edit builds the host trees anew: the case's own
      // entries go back as the step found them (in the case's folder).
      ok = putHookFirst(hooks, false, &error, laidCaseHooks(pins));
      for (const std::string& entry : hostTreeEntries(caseData)) ok = ok && putBack(scratch, dir, entry, &error);
      e2e::RunOptions options;
      const fs::path work = programWork ? fs::path(e2e::programDir()) : dir / "work";
      ok = ok && left.stepRun(steps[stepNumber - 1], env, work, left.statePath(), &options, &error);
      // The step's standard input goes beside the state, for the command
      // line to feed it as the runner does; a step without any reads none.
      const fs::path input = dir / "stdin";
      if (ok && options.hasInput && !writeText(input, options.input)) {
        error = "cannot write " + input.string();
        ok = false;
      }
      if (ok) {
        std::string line = "cd " + shellWord(work.string()) + " && env QOV_SIM_STATE=" + shellWord(left.statePath().string());
        for (const auto& [k, v] : options.env.items()) line += " " + k + "=" + shellWord(v.get<std::string>());
        line += " " + shellWord(options.program);
        for (const std::string& a : options.args) line += " " + shellWord(a);
        line += " < " + (options.hasInput ? shellWord(input.string()) : std::string("/dev/null"));
        std::printf("%s\n", line.c_str());
        if (!options.hasInput) std::printf("the step reads no standard input\n");
        std::printf("then: QOV_SIM_STATE=%s %s/qov-sim journal show\n", shellWord(left.statePath().string()).c_str(),
                    shellWord(e2e::programDir()).c_str());
        if (!pins.pins.empty())
          std::printf("the case's own hooks are laid pinned to the requests they met in the step's run without a "
                      "failure, as the sweep lays them (%zu pins)\n",
                      pins.pins.size());
      }
    }
    if (!ok) {
      std::fprintf(stderr, "%s step %lu: %s\n", name.c_str(), stepNumber, error.c_str());
      status = 1;
    }
  }
  fs::remove_all(scratch, ec);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--snapshot") {
    if (argc < 5 || argc > 6) return usage();
    return leaveSnapshot(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
  }
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--cases") {
      options.cases = value();
    } else if (a == "--only") {
      const std::string v = value();
      if (v != "changes" && v != "displays") return usage();
      options.changes = v == "changes";
      options.displays = v == "displays";
    } else if (a == "--workers") {
      const std::string v = value();
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 1 || n > 256) return usage();
      options.workers = static_cast<int>(n);
    } else if (a == "--no-errno") {
      options.withErrno = false;
    } else if (a == "--no-second") {
      options.second = false;
    } else if (a == "--results") {
      options.results = value();
      if (options.results.empty()) return usage();
    } else if (a == "--runs") {
      options.runs = value();
      if (options.runs.empty()) return usage();
    } else {
      return usage();
    }
  }
  if (options.workers == 0) options.workers = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  // The judge's tables, read once before the workers start (a table that
  // cannot be read ends the sweep here).
  if (sweep::texts().readFailure.size() == 0) return 2;
  std::regex pattern;
  try {
    pattern = std::regex(options.cases.empty() ? std::string(".") : options.cases);
  } catch (const std::regex_error& e) {
    std::fprintf(stderr, "--cases: %s\n", e.what());
    return 2;
  }
  // The runs to make again, read before the results file is written (it
  // may be the same file).
  const bool listing = !options.runs.empty();
  ListedRuns listed;
  if (std::string error; listing && !readListedRuns(options.runs, &listed, &error)) {
    std::fprintf(stderr, "--runs: %s\n", error.c_str());
    return 2;
  }
  std::vector<fs::path> cases;
  for (const fs::path& f : e2e::caseFiles())
    if (std::regex_search(f.stem().string(), pattern) && (!listing || listed.count(f.stem().string())))
      cases.push_back(f);
  // Why a listed step made fewer runs than listed ("": it was planned),
  // and the cases whose replay stopped.
  std::map<std::pair<std::string, std::size_t>, std::string> listedSteps;
  std::map<std::string, std::string> stoppedCases;
  // Each listed run not made, of the cases --cases names, is said with
  // its reason, and their count.
  auto reportNotMade = [&]() {
    std::size_t notMade = 0;
    for (const auto& [name, bySteps] : listed) {
      if (!std::regex_search(name, pattern)) continue;
      const bool exists = std::any_of(cases.begin(), cases.end(), [&](const fs::path& f) { return f.stem() == name; });
      for (const auto& [step, runs] : bySteps) {
        const auto note = listedSteps.find({name, step});
        const auto stopped = stoppedCases.find(name);
        const std::string why = !exists                          ? "no such case"
                                : note != listedSteps.end()      ? note->second.empty() ? "the step's plan has no such run"
                                                                                        : note->second
                                : stopped != stoppedCases.end() ? "the case stopped before it: " + stopped->second
                                                                : "no such step of a product program";
        for (const ListedRun& r : runs) {
          if (r.made) continue;
          ++notMade;
          std::fprintf(stderr, "listed run not made: %s step %zu, %s, hook %s: %s\n", name.c_str(), step,
                       r.phase.c_str(), r.hook.dump().c_str(), why.c_str());
        }
      }
    }
    if (notMade > 0) std::fprintf(stderr, "%zu listed runs not made (the sweep no longer makes them)\n", notMade);
  };
  if (cases.empty()) {
    if (listing) reportNotMade();
    std::fprintf(stderr, "no case matches %s\n", options.cases.c_str());
    return 2;
  }
  std::ofstream results(options.results, std::ios::trunc);
  if (!results) {
    std::fprintf(stderr, "cannot write %s\n", options.results.c_str());
    return 2;
  }

  // Where mktemp -d makes its folders.
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qov-sweep-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "no folder for the sweep in %s: %s\n", folder.c_str(), std::strerror(errno));
    return 2;
  }
  const fs::path root = folder;
  fs::create_directories(root / "steps");
  struct sigaction stop {};
  stop.sa_handler = onSignal;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // Every request of a run stays in its journal, however many.
  setenv("QOV_SIM_JOURNAL_LIMIT", "4000000000", 1);

  WorkerContext base{root, root, options, -1};
  std::vector<Worker> workers(static_cast<std::size_t>(options.workers));
  for (std::size_t i = 0; i < workers.size(); ++i) {
    if (!startWorker(base, static_cast<int>(i), workers, &workers[i])) {
      std::fprintf(stderr, "cannot start a worker: %s\n", std::strerror(errno));
      return 2;
    }
  }

  std::deque<json> caseJobs, baselineJobs, secondJobs, runJobs;
  // The runs of each display step judged "same", made again from its second
  // snapshot once the step's runs are done (listed ones alone with --runs).
  std::map<std::string, json> sameRuns;
  std::size_t secondAsked = 0, secondEdited = 0, secondShown = 0;
  std::vector<json> secondProblems;
  for (std::size_t i = 0; i < cases.size(); ++i) caseJobs.push_back({{"type", "case"}, {"file", cases[i].string()}, {"index", i}});
  std::map<std::string, std::size_t> pendingRuns;  // per step folder
  std::map<std::string, json> steps;               // what each step is, by folder
  std::map<std::string, Counts> byKind, byAnswer, byProgram;
  std::map<std::string, std::size_t> listedKinds;  // each kind a run was listed as, with the ones it has besides
  std::map<std::string, std::size_t> notSwept, notSweptSteps;
  std::vector<json> faults, stepProblems, caseErrors;
  std::vector<json> cutSteps;  // their journal cut short by the step's file size limit
  std::size_t productSteps = 0, changingSteps = 0, displaySteps = 0, unstableSteps = 0;
  std::vector<json> statusMismatch;  // steps whose run without a failure exits otherwise than the case says
  std::size_t runsQueued = 0, runsDone = 0, faultCount = 0, casesDone = 0;
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&]() {
    const long s = static_cast<long>(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return std::string(text);
  };
  auto stepDone = [&](const std::string& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    pendingRuns.erase(dir);
    steps.erase(dir);
  };
  // A step whose runs are done: its second snapshot, where it has runs
  // for one, else gone.
  auto finishStep = [&](const std::string& dir) {
    const auto same = sameRuns.find(dir);
    if (same == sameRuns.end() || same->second.empty()) {
      sameRuns.erase(dir);
      return stepDone(dir);
    }
    ++secondAsked;
    secondJobs.push_back({{"type", "second"}, {"stepDir", dir}, {"runs", same->second}});
    sameRuns.erase(same);
  };
  auto count = [](Counts& c, const std::string& outcome) {
    ++c.total;
    ++c.byOutcome[outcome];
  };
  auto handle = [&](const json& m) {
    const std::string type = m.value("type", "");
    if (type == "step") {
      const std::string dir = m.at("stepDir");
      if (listing) {
        // A step none of whose runs is listed is only replayed.
        const auto c = listed.find(m.value("case", ""));
        const std::size_t step = m.value("step", std::size_t{0});
        if (c == listed.end() || !c->second.count(step)) return stepDone(dir);
        listedSteps[{c->first, step}] = m.contains("error") ? "the step cannot be swept: " + m.value("error", "") : "";
      }
      ++productSteps;
      steps[dir] = m;
      if (m.contains("error")) {
        stepProblems.push_back(m);
        stepDone(dir);
        return;
      }
      baselineJobs.push_back({{"type", "baseline"}, {"stepDir", dir}, {"notBefore", m.at("notBefore")}});
    } else if (type == "planned") {
      const std::string dir = m.at("stepDir");
      json& info = steps[dir];
      for (const auto& [k, v] : m.items())
        if (k != "runs" && k != "type") info[k] = v;
      const std::pair<std::string, std::size_t> at{info.value("case", ""), info.value("step", std::size_t{0})};
      if (m.contains("error")) {
        if (listing) listedSteps[at] = "the step cannot be swept: " + m.value("error", "");
        stepProblems.push_back(info);
        stepDone(dir);
        return;
      }
      json planned = m["runs"];
      if (listing) {
        // The listed runs of the step's second snapshot, made from it when
        // the step's own listed runs are done.
        for (const json& r : planned)
          for (ListedRun& l : listed[at.first][at.second])
            if (l.phase == kSecondPrefix + r.value("phase", "") && l.hook == r.at("hook")) {
              l.made = true;
              sameRuns[dir].push_back({{"hook", r["hook"]}, {"kind", r["kind"]}, {"answer", r["answer"]},
                                       {"phase", r["phase"]}});
            }
        planned = listedOf(planned, &listed[at.first][at.second]);
        if (m.contains("unstable"))
          listedSteps[at] = "the step is unstable: " + m.value("unstable", "");
        else if (!(m.value("changing", false) ? options.changes : options.displays))
          listedSteps[at] = "--only leaves the step out";
      }
      for (const auto& [kind, n] : m["notSwept"].items()) {
        notSwept[kind] += n.get<std::size_t>();
        ++notSweptSteps[kind];
      }
      if (m.value("changing", false))
        ++changingSteps;
      else
        ++displaySteps;
      if (m.at("baseStatus") != info.at("expected")) {
        json mismatch = info;
        mismatch["baseStatus"] = m.at("baseStatus");
        statusMismatch.push_back(std::move(mismatch));
      }
      if (m.contains("unstable")) {
        ++unstableSteps;
        stepProblems.push_back(info);
      }
      if (m.contains("journalCut")) cutSteps.push_back(info);
      for (const json& r : planned) {
        json job = r;
        job["type"] = "run";
        job["stepDir"] = dir;
        runJobs.push_back(std::move(job));
      }
      runsQueued += planned.size();
      if (planned.empty()) {
        finishStep(dir);
        return;
      }
      pendingRuns[dir] = planned.size();
    } else if (type == "result") {
      ++runsDone;
      const std::string dir = m.at("stepDir");
      const json& step = steps[dir];
      json line = m;
      line.erase("type");
      line.erase("stepDir");
      line["case"] = step.value("case", "");
      line["step"] = step.value("step", 0);
      line["program"] = step.value("program", "");
      line["args"] = step.value("args", json::array());
      const std::string outcome = m.contains("error") ? "error" : m.value("outcome", "error");
      line["outcome"] = outcome;
      results << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
      count(byKind[m.value("kind", "?")], outcome);
      count(byAnswer[m.value("answer", "?")], outcome);
      count(byProgram[step.value("program", "?")], outcome);
      ++listedKinds[outcome];
      for (const json& also : m.value("also", json::array())) ++listedKinds[also.get<std::string>()];
      // A failed read absorbed: a made-up answer may equal the bundled
      // system's value (a step's first run also arms the events, a change,
      // and displays all the same).
      if (options.second && !listing && outcome == "same" && m.value("phase", "").find("read") != std::string::npos &&
          m.value("phase", "").rfind(kSecondPrefix, 0) != 0)
        sameRuns[dir].push_back({{"hook", m["hook"]}, {"kind", m["kind"]}, {"answer", m["answer"]}, {"phase", m["phase"]}});
      if ((outcome.size() == 2 && outcome[0] == 'F') || outcome == "error") {
        if (outcome != "error") ++faultCount;
        faults.push_back(std::move(line));
      }
      if (--pendingRuns[dir] == 0) finishStep(dir);
    } else if (type == "seconded") {
      const std::string dir = m.at("stepDir"), second = m.at("dir");
      steps[second] = steps[dir];
      if (m.contains("error")) {
        json problem = steps[dir];
        problem["error"] = m["error"];
        secondProblems.push_back(std::move(problem));
      }
      if (!m.value("edits", json::array()).empty()) ++secondEdited;
      const json& runs = m.at("runs");
      if (!runs.empty()) ++secondShown;
      for (const json& r : runs) {
        json job = r;
        job["type"] = "run";
        job["stepDir"] = second;
        runJobs.push_back(std::move(job));
      }
      runsQueued += runs.size();
      stepDone(dir);
      if (runs.empty())
        stepDone(second);
      else
        pendingRuns[second] = runs.size();
    } else if (type == "more") {
      // A run of a step added by the worker running its failures.
      ++runsQueued;
      ++pendingRuns[m.at("stepDir").get<std::string>()];
    } else if (type == "caseDone") {
      ++casesDone;
      if (m.contains("error")) {
        caseErrors.push_back(m);
        stoppedCases[fs::path(m.value("case", "")).stem().string()] = m.value("error", "");
      }
    }
  };

  auto lastProgress = std::chrono::steady_clock::now();
  std::size_t live = workers.size();
  while (live > 0) {
    if (gStop) break;
    // Idle workers get the failures of the steps snapshotted so far first,
    // then the next case.
    // A step's second baseline comes first once its second has come, then
    // the failures, then the next case.
    const std::time_t now = std::time(nullptr);
    for (Worker& w : workers) {
      if (w.busy || w.pid < 0) continue;
      const bool due = !baselineJobs.empty() && baselineJobs.front().at("notBefore").get<std::time_t>() <= now;
      std::deque<json>& queue = due                   ? baselineJobs
                                : !secondJobs.empty() ? secondJobs
                                : !runJobs.empty()    ? runJobs
                                                      : caseJobs;
      if (queue.empty()) continue;
      w.job = queue.front();
      queue.pop_front();
      w.busy = true;
      send(w.to, w.job);
    }
    const bool working = std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.busy; });
    if (!working && runJobs.empty() && caseJobs.empty() && baselineJobs.empty() && secondJobs.empty()) break;
    std::vector<pollfd> fds;
    for (const Worker& w : workers) fds.push_back({w.from, POLLIN, 0});
    if (poll(fds.data(), fds.size(), baselineJobs.empty() ? 1000 : 100) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < workers.size(); ++i) {
      Worker& w = workers[i];
      if (w.pid < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[65536];
      const ssize_t n = read(w.from, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A worker that died takes its job with it: said, and a new one starts.
        int status = 0;
        waitpid(w.pid, &status, 0);
        close(w.from);
        close(w.to);
        w.pid = -1;
        if (w.busy) {
          json lost = w.job;
          lost["error"] = "the worker ended (status " + std::to_string(status) + ")";
          if (lost.at("type") == "run") {
            lost["type"] = "result";
            handle(lost);
          } else if (lost.at("type") == "baseline") {
            lost["type"] = "planned";
            handle(lost);
          } else if (lost.at("type") == "second") {
            handle({{"type", "seconded"}, {"stepDir", lost.at("stepDir")},
                    {"dir", lost.at("stepDir").get<std::string>() + "-second"}, {"runs", json::array()},
                    {"error", lost["error"]}});
          } else {
            handle({{"type", "caseDone"}, {"case", lost.at("file")}, {"error", lost["error"]}});
          }
        }
        w.busy = false;
        if (gStop || !startWorker(base, static_cast<int>(i), workers, &w)) --live;
        continue;
      }
      w.buffer.append(chunk, static_cast<std::size_t>(n));
      std::size_t end;
      while ((end = w.buffer.find('\n')) != std::string::npos) {
        const json m = json::parse(w.buffer.substr(0, end));
        w.buffer.erase(0, end + 1);
        if (m.value("type", "") == "idle")
          w.busy = false;
        else
          handle(m);
      }
    }
    if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(10)) {
      lastProgress = std::chrono::steady_clock::now();
      std::fprintf(stderr, "[%s] cases %zu/%zu, steps %zu (%zu unstable), runs %zu/%zu, faults %zu\n",
                   elapsed().c_str(), casesDone, cases.size(), productSteps, unstableSteps, runsDone, runsQueued,
                   faultCount);
    }
  }
  for (Worker& w : workers) {
    if (w.pid < 0) continue;
    close(w.to);
    if (gStop) kill(-w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
    close(w.from);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (gStop) {
    std::fprintf(stderr, "stopped after %zu runs; %s removed\n", runsDone, root.c_str());
    return 130;
  }

  std::printf("Failed-request sweep: %zu cases, %zu product steps (%zu changing, %zu displays, %zu unstable), "
              "%zu runs in %s with %d workers\n",
              cases.size(), productSteps, changingSteps, displaySteps, unstableSteps, runsDone, elapsed().c_str(),
              options.workers);
  if (!statusMismatch.empty()) {
    std::printf("%zu steps exited otherwise without a failure than their case expects:\n", statusMismatch.size());
    for (const json& m : statusMismatch)
      std::printf("  %s step %d: exit %d, the case says %d\n", m.value("case", "").c_str(), m.value("step", 0),
                  m.at("baseStatus").get<int>(), m.at("expected").get<int>());
  }
  printTable("Outcomes by request kind", byKind);
  printTable("Outcomes by failure answer", byAnswer);
  printTable("Outcomes by program", byProgram);
  if (!notSwept.empty()) {
    std::printf("\nNot swept (no status hook can fail them):\n");
    for (const auto& [kind, n] : notSwept) std::printf("  %-26s %zu requests in %zu steps\n", kind.c_str(), n, notSweptSteps[kind]);
  }
  if (!stepProblems.empty() || !caseErrors.empty()) {
    std::printf("\nSteps not judged:\n");
    for (const json& m : caseErrors) std::printf("  %s: %s\n", m.value("case", "").c_str(), m.value("error", "").c_str());
    for (const json& m : stepProblems)
      std::printf("  %s step %d: %s: %s\n", m.value("case", "").c_str(), m.value("step", 0),
                  m.contains("error") ? "cannot be swept" : "unstable (the runs without a failure differ in their",
                  m.contains("error") ? m.value("error", "").c_str() : (m.value("unstable", "") + ")").c_str());
  }
  if (options.second) {
    std::printf("\nSecond snapshots (texts/second-snapshot.json): %zu steps with reads failed and judged same, %zu of "
                "them with values to edit, %zu printing the edited values: their runs judged same made again\n",
                secondAsked, secondEdited, secondShown);
    for (const json& m : secondProblems)
      std::printf("  %s step %d: no second snapshot: %s\n", m.value("case", "").c_str(), m.value("step", 0),
                  m.value("error", "").c_str());
  }
  if (!cutSteps.empty()) {
    std::printf("\nSteps swept in part (the simulator's journal cut at the step's file size limit: only the "
                "requests it holds were failed, their runs judged without the changes it would show):\n");
    for (const json& m : cutSteps)
      std::printf("  %s step %d: %lld bytes, %zu requests\n", m.value("case", "").c_str(), m.value("step", 0),
                  m.at("journalCut").get<long long>(), m.value("requests", std::size_t{0}));
  }
  std::sort(faults.begin(), faults.end(), [](const json& a, const json& b) {
    return std::make_tuple(a.value("case", ""), a.value("step", 0)) < std::make_tuple(b.value("case", ""), b.value("step", 0));
  });
  if (!faults.empty()) {
    std::printf("\nRuns listed (F1: exit 0, another outcome; F2: a change the failure decided; F3: failed or a line "
                "dropped, naming nothing; F4: crashed; F5: a reason of absence or refusal, naming no read; F6: a "
                "value of the report from the failed read; F7: a change half made, naming nothing made; F8: failing "
                "with another exit than the failed request's; F9: the report withheld past the failed read)\n  by "
                "kind, a run counted once for each it has:");
    for (const auto& [kind, n] : listedKinds)
      if (kind.size() == 2 && kind[0] == 'F') std::printf(" %s %zu", kind.c_str(), n);
    std::printf("\n");
  }
  for (const json& f : faults) {
    std::string kinds = f.value("outcome", "");
    for (const json& also : f.value("also", json::array())) kinds += " " + also.get<std::string>();
    std::printf("\n%s  %s step %d: %s\n", kinds.c_str(), f.value("case", "").c_str(), f.value("step", 0),
                commandLine(f).c_str());
    const json hooks = f.contains("putBack") ? json::array({f["putBack"], f["hook"]}) : f["hook"];
    std::printf("    %s: %s\n", f.contains("putBack") ? "hooks (first in the list, the put-back's first)" : "hook (first in the list)",
                hooks.dump().c_str());
    std::printf("    by hand: scripts/sweep.sh --snapshot %s %d DIR '%s'\n", f.value("case", "").c_str(),
                f.value("step", 0), hooks.dump().c_str());
    std::printf("    %s, %s\n", f.value("phase", "").c_str(), f.value("answer", "").c_str());
    if (f.contains("error")) {
      std::printf("    not run: %s\n", f.value("error", "").c_str());
      continue;
    }
    std::printf("    exit: baseline %d, run %d\n", f.value("baseStatus", -1), f.value("status", -1));
    for (const json& d : f.value("diff", json::array())) std::printf("    %s\n", d.get<std::string>().c_str());
  }
  results.flush();
  if (!results) {
    std::fprintf(stderr, "cannot write %s\n", options.results.c_str());
    return 2;
  }
  std::printf("\nEvery run: %s\n", options.results.c_str());
  if (listing) reportNotMade();
  // Listed runs make the sweep fail, as a test would.
  return faults.empty() ? 0 : 1;
}

/*
 * Turns the JSON of an end-to-end case into a simulated system, a work directory and program runs
 * whose output and exit status are collected. CaseSetup writes the state file and the case's
 * files, beginStep applies what a step changes beforehand, stepRun translates the step into a
 * RunOptions, and runProgram executes that and fills a RunResult. The parts are tied together by
 * the process-wide variable QOV_SIM_STATE, which the simulator's control functions use and started
 * programs inherit. The work directory is known only after prepareWorkDir, so that call has to
 * come before work() is used. The small text helpers convert between case JSON and raw bytes for
 * both sides.
 */
#include "tests/E2eCase.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "commands/system/testsupport/FirmwareImageBuilder.h"
#include "hwsim/SimControl.h"
#include "ombrix/tests/QzImageBuilder.h"

namespace e2e {

namespace {

// The bundled system with its RAID controllers only: the cases whose runs
// cover every controller keep their output when programs see the adapters.
constexpr const char* kRaidControllers = "raid-controllers";

// What a forked step's child did not manage before running its program.
enum class StartStage : int { Output, Input, Directory, User, Limit, Exec };

// Crosses the start pipe as raw bytes. That works because the writer is a fork of the reader and
// so shares its layout, and because the struct is small enough for a pipe to take in one piece.
struct StartFailure {
  StartStage stage;
  int error;
};

const char* startStageText(StartStage stage) {
  switch (stage) {
    case StartStage::Output: return "cannot create its output files";
    case StartStage::Input: return "cannot open its input";
    case StartStage::Directory: return "cannot enter its work directory";
    case StartStage::User: return "cannot take the user's identity";
    case StartStage::Limit: return "cannot set its file size limit";
    case StartStage::Exec: return "cannot run the program";
  }
  // Reached only for a value outside the enumerators, which the compiler cannot rule out for a
  // stage read back from a pipe.
  return "cannot start";
}

}  // namespace

const char* casesDir() { return QOV_E2E_CASES; }
const char* programDir() { return QOV_PROGRAM_DIR; }

std::vector<fs::path> caseFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(QOV_E2E_CASES)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory iteration has no defined order, so the sort is what makes the sequence of cases
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// A file that is missing or cannot be opened reads as an empty string, so callers cannot tell it
// from an empty file.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Handles ${WORK} completely before ${STATE}, so a ${STATE} inside the work path itself would
// still be replaced. Text without either key comes back unchanged.
std::string substitute(std::string text, const fs::path& work, const fs::path& state) {
  const std::pair<std::string, std::string> keys[] = {{"${WORK}", work.string()}, {"${STATE}", state.string()}};
  for (const auto& [key, value] : keys) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
      // Continues behind the inserted value, so a value that contains its own key is not expanded
      // again and the loop ends. With work "/tmp/w", "${WORK}/a" becomes "/tmp/w/a" and the search
      // resumes at index 6.
      at += value.size();
    }
  }
  return text;
}

bool programPath(const std::string& name, std::string* path, std::string* error) {
  if (name == "quendix") {
    *path = QOV_QUENDIX;
    return true;
  }
  if (name == "qov-sim") {
    *path = QOV_SIM_TOOL;
    return true;
  }
  // Other programs must be direct entries of the build folder. A name with a slash is refused with
  // the same message as a name that does not exist.
  const fs::path at = fs::path(QOV_PROGRAM_DIR) / name;
  if (name.find('/') != std::string::npos || !fs::exists(at)) {
    *error = "no program " + name + " in the build";
    return false;
  }
  *path = at.string();
  return true;
}

// Returns true for a run that started, even if the program then failed, was killed or ran out of
// time; those outcomes are in *result. Without a size limit the output goes to files in
// options.scratch, which the next run in the same folder overwrites.
bool runProgram(const RunOptions& options, RunResult* result, std::string* error) {
  *result = RunResult{};
  const fs::path outPath = options.scratch / "stdout";
  const fs::path errPath = options.scratch / "stderr";
  const fs::path inPath = options.scratch / "stdin";
  const bool unprivileged = options.unprivileged;
  const json& env = options.env;
  // Under a file size limit the output goes through pipes, which the limit
  // does not cover.
  const bool limited = options.fileSizeLimit >= 0;
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  if (limited && (pipe(outPipe) != 0 || pipe(errPipe) != 0)) {
    *error = "no pipes";
    return false;
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child opens it.
  if (options.hasInput) std::ofstream(inPath, std::ios::binary) << options.input;
  std::vector<char*> argv;
  std::string programPath = options.program;
  argv.push_back(programPath.data());
  // argv holds pointers into these strings, so the copies must live until the program has started
  // and must not be changed or resized after this loop.
  std::vector<std::string> copies(options.args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  pid_t pid = -1;
  // Stays at -1 on the spawn path, which makes the later closes and the read of a start failure
  // skip themselves.
  int startPipe[2] = {-1, -1};
  if (!unprivileged && !limited) {
    // The common run: spawned without copying the runner's address space
    // (large under the sanitizers), its files opened and its directory
    // entered by the spawn itself.
    std::vector<std::string> environment;
    // Inherited entries that the options override are left out rather than followed by a second
    // entry of the same name, since a lookup usually stops at the first match.
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text(*entry);
      const std::string name = text.substr(0, text.find('='));
      if (!env.contains(name)) environment.push_back(text);
    }
    for (const auto& [name, value] : env.items()) environment.push_back(name + "=" + value.get<std::string>());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added. The opens below therefore happen after the
    // directory change, and a relative scratch path would be resolved from options.dir.
    posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, options.hasInput ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below. It takes argv[0] as a path and does not search PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      *error = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
      return false;
    }
  } else {
    // A change of user or a file size limit needs code between fork and exec, because posix_spawn
    // has no action for dropping groups or setting a resource limit.
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
      *error = "no pipe";
      return false;
    }
    pid = fork();
  }
  if (pid == 0) {
    // A step that cannot start says which stage failed and why, through a
    // pipe the successful exec closes, rather than by an exit status.
    close(startPipe[0]);
    // Reads errno before any other call can change it. It leaves with _exit so that the child does
    // not run the runner's exit handlers or flush its copy of the runner's buffers.
    auto failed = [&](StartStage stage) {
      const StartFailure failure{stage, errno};
      if (write(startPipe[1], &failure, sizeof failure) < 0) _exit(127);
      _exit(127);
    };
    // The files are opened and the directory is entered while the child still has the runner's
    // identity, as user 65534 may have no access to those folders. Descriptors that are already
    // open stay usable after the switch.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) failed(StartStage::Output);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0) failed(StartStage::Output);
    const int in = open(options.hasInput ? inPath.c_str() : "/dev/null", O_RDONLY);
    if (in < 0) failed(StartStage::Input);
    if (chdir(options.dir.c_str()) != 0) failed(StartStage::Directory);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups, so the supplementary groups and the group go first.
    if (unprivileged && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      failed(StartStage::User);
    }
    for (const auto& [name, value] : env.items()) setenv(name.c_str(), value.get<std::string>().c_str(), 1);
    dup2(in, 0);
    dup2(limited ? outPipe[1] : out, 1);
    dup2(limited ? errPipe[1] : err, 2);
    if (limited) {
      // A write past the limit fails (EFBIG) instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      // Both the soft and the hard limit are set, so an unprivileged program cannot raise it
      // again. The limit and the ignored SIGXFSZ both survive the exec.
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) failed(StartStage::Limit);
    }
    execv(argv[0], argv.data());
    failed(StartStage::Exec);
  }
  // The runner must drop its own write end first; otherwise the read below would never see the end
  // of the pipe after a successful exec.
  if (startPipe[1] >= 0) close(startPipe[1]);
  if (startPipe[0] >= 0) {
    StartFailure failure{};
    ssize_t got;
    // Blocks until the child has either run the program, which gives 0 bytes, or reported a
    // complete StartFailure. A read interrupted by a signal is repeated.
    while ((got = read(startPipe[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(startPipe[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
      int ignored = 0;
      // Collects the child that has already given up, so that it does not remain as a zombie.
      waitpid(pid, &ignored, 0);
      if (limited) {
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
      }
      *error = std::string("cannot start ") + argv[0] + (unprivileged ? " as user 65534" : "") + ": " +
               startStageText(failure.stage) + ": " + std::strerror(failure.error);
      return false;
    }
  }
  RunResult& run = *result;
  std::string piped[2];
  // Takes whatever both pipes hold at the moment. It has to run regularly while the program lives,
  // because a program that fills a pipe blocks in its write and would never end.
  auto drain = [&]() {
    if (!limited) return;
    const int fds[2] = {outPipe[0], errPipe[0]};
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      for (ssize_t n; (n = read(fds[i], buffer, sizeof buffer)) > 0;) piped[i].append(buffer, static_cast<std::size_t>(n));
    }
  };
  if (limited) {
    close(outPipe[1]);
    close(errPipe[1]);
    // Without O_NONBLOCK, drain would wait on a quiet pipe and the loop would get to neither the
    // exit check nor the deadline.
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  }
  // The runner wakes when the program ends (or its pipes have output)
  // rather than polling on a timer; a run that hangs is killed after its
  // time (status 128 + 9).
  const int ended = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  bool killed = false;
  int wstatus = 0;
  while (pid > 0) {
    drain();
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) {
      // An exit with code 3 gives status 3 and signal 0; an end by SIGKILL gives status 137 and
      // signal 9.
      run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
      run.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
      break;
    }
    if (done < 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The kill is sent once and the loop goes on, since the killed program still has to be
    // collected by waitpid.
    if (left.count() <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // Without a process descriptor there is nothing to wake on, so the loop falls back to looking
    // every 10 ms.
    if (ended < 0) {
      usleep(10000);
      continue;
    }
    // poll ignores entries with a negative descriptor, so the same array serves runs with and
    // without pipes.
    pollfd watched[3] = {{ended, POLLIN, 0}, {limited ? outPipe[0] : -1, POLLIN, 0}, {limited ? errPipe[0] : -1, POLLIN, 0}};
    // After the kill the time left is zero or negative, and a negative timeout would make poll
    // wait without end, so a fixed 100 ms is used. Before it, 250 ms left waits at most 250 ms,
    // and 90000 ms left waits at most 1000.
    poll(watched, 3, killed ? 100 : static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
  run.timedOut = killed;
  if (ended >= 0) close(ended);
  if (limited) {
    // Output written between the last drain and the program's end is still in the pipes and is
    // fetched here before they are closed.
    drain();
    close(outPipe[0]);
    close(errPipe[0]);
    run.out = piped[0];
    run.err = piped[1];
    return true;
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return true;
}

// Reads two digits at a time: "fffe" gives the bytes 255 and 254. A single digit left at the end
// is dropped, so "abc" gives one byte, and a pair that does not start with a number makes
// std::stoi throw.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string toHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type matters: a plain char of 0x80 or more may be negative, and the shift would
  // then index before the table.
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string bytesOf(const json& text) {
  if (text.is_object()) return fromHex(text.at("hex").get<std::string>());
  return text.get<std::string>();
}

json textOf(const std::string& bytes) {
  try {
    (void)json(bytes).dump();  // only asks whether the text is UTF-8: the JSON library throws when not
    return bytes;
  } catch (const json::type_error&) {
    // The nested braces build an object with the one member "hex", the form bytesOf recognises.
    return {{"hex", toHex(bytes)}};
  }
}

// Newlines go only between the elements, so a text that ends in one needs an empty last element:
// ["a", ""] gives "a\n", while ["a"] gives "a".
std::string joinLines(const json& lines) {
  if (!lines.is_array()) return bytesOf(lines);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += bytesOf(lines[i]);
  }
  return text;
}

std::string statePieces(const json& pieces) {
  std::string text;
  for (const json& piece : pieces) {
    if (piece.is_string()) {
      text += piece.get<std::string>();
      continue;
    }
    const std::string unit = piece["repeat"].get<std::string>();
    // {"repeat": "ab", "times": 3} adds "ababab"; a count of zero or less adds nothing.
    for (long i = 0; i < piece["times"].get<long>(); ++i) text += unit;
  }
  return text;
}

// Maps each path to its inode, size and modification time, so comparing two results shows files
// added, removed, rewritten or replaced. Covers the state file and everything below the folder of
// the same name with ".d" appended.
std::map<std::string, std::string> stateFiles(const fs::path& statePath) {
  std::map<std::string, std::string> files;
  auto note = [&files](const fs::path& path) {
    struct stat st {};
    // lstat describes a symbolic link itself, not its target. A path that does not exist is left
    // out of the map.
    if (lstat(path.c_str(), &st) != 0) return;
    files[path.string()] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  };
  note(statePath);
  const fs::path dir = statePath.string() + ".d";
  std::error_code ignored;
  if (fs::exists(dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) note(entry.path());
  }
  return files;
}

// Values are compared as a whole, so a nested object has to be equal in full and not just contain
// the pattern's members. A pattern that is empty or holds only "count" matches every entry.
bool matches(const json& entry, const json& pattern) {
  for (const auto& [key, value] : pattern.items()) {
    if (key == "count") continue;
    if (!entry.contains(key) || entry[key] != value) return false;
  }
  return true;
}

// Works on the state in place and in order. When an edit fails, the edits before it remain in the
// state, so the caller has to discard it.
bool applyEdits(json& state, const json& edits, std::string* error) {
  try {
    for (const json& edit : edits) {
      const json::json_pointer at(edit["path"].get<std::string>());
      if (!edit.value("remove", false)) {
        state[at] = edit["value"];
        continue;
      }
      // Erasing works on the container, so the pointer is split: "/adapters/2" gives the parent
      // "/adapters" and the last part "2", used as an index in an array and as a key in an object.
      // Later edits see the shifted array, so removing "/a/0" twice removes the first two
      // elements.
      json& parent = state[at.parent_pointer()];
      if (parent.is_array()) {
        parent.erase(std::stoul(at.back()));
      } else {
        parent.erase(at.back());
      }
    }
  } catch (const std::exception& e) {
    *error = std::string("state edit: ") + e.what();
    return false;
  }
  return true;
}

CaseSetup::CaseSetup(fs::path scratch) : scratch_(std::move(scratch)) { select(); }

// The variable belongs to the whole process, so with several set-ups alive the one in use must be
// selected first. setenv copies the text, which lets the temporary path go.
void CaseSetup::select() const { setenv("QOV_SIM_STATE", statePath().c_str(), 1); }

// Removes only the program folder this object made itself; the scratch folder is the caller's and
// stays. Errors are ignored because a destructor must not throw.
CaseSetup::~CaseSetup() {
  std::error_code ignored;
  if (!userPrograms_.empty()) fs::remove_all(userPrograms_, ignored);
  unsetenv("QOV_SIM_STATE");
}

bool CaseSetup::programForUser(const std::string& program, std::string* path, std::string* error) {
  // The checkout may lie in a folder only its owner enters (a home of mode
  // 0700), so the step runs the program from a folder anyone enters, beside
  // the libraries of the build it loads from its own folder. Links where
  // the file system allows, copies elsewhere.
  if (userPrograms_.empty()) {
    // Made on the first unprivileged step and reused by later ones. mkdtemp creates the folder
    // with mode 0700, so it is opened to others below.
    char pattern[] = "/tmp/qov-e2e-programs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      *error = std::string("no folder for the programs: ") + std::strerror(errno);
      return false;
    }
    userPrograms_ = pattern;
    fs::permissions(userPrograms_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  }
  const auto place = [this](const fs::path& from) {
    const fs::path to = userPrograms_ / from.filename();
    // Each unprivileged step comes through here for every library again, so what is already in
    // place is skipped.
    if (fs::exists(to)) return;
    std::error_code linkError;
    // A hard link shares its inode with the build's file, so changing the mode or content here
    // would change the build as well. Linking fails across file systems, for example, and then a
    // copy is made.
    fs::create_hard_link(from, to, linkError);
    if (linkError) fs::copy_file(from, to);
  };
  for (const auto& entry : fs::directory_iterator(QOV_PROGRAM_DIR)) {
    // Looks for ".so" anywhere in the name, so versioned names such as "libx.so.1" are included.
    if (entry.is_regular_file() && entry.path().filename().string().find(".so") != std::string::npos) {
      place(entry.path());
    }
  }
  place(program);
  *path = (userPrograms_ / fs::path(program).filename()).string();
  return true;
}

bool CaseSetup::editState(const json& edits, std::string* error) {
  std::string editError;
  const bool edited = hwsim::control::editState(
      [&](json& state) {
        if (!applyEdits(state, edits, &editError)) return false;
        return true;
      },
      error);
  // The reason found while applying the edits is more precise than a general failure of the
  // control call, so it replaces that one.
  if (!editError.empty()) *error = editError;
  return edited && editError.empty();
}

// There are three ways to the state: "stateFile" is written as it stands and ends the set-up,
// "rawState" edits the fixture here without the control functions, and otherwise the simulator
// resets itself and takes edits, hooks and patches. The first two return early, so hooks, patches
// and "stateText" have no effect with them.
bool CaseSetup::prepareSystem(const json& caseData, std::string* error) {
  const fs::path state = statePath();
  if (caseData.contains("stateFile")) {
    std::ofstream(state, std::ios::binary) << statePieces(caseData["stateFile"]);
    return true;
  }
  if (caseData.value("rawState", false)) {
    // The fixture as a test writes it by hand: edits applied here, the
    // simulator sees the result only when the run reads it.
    const std::string fixture = caseData.value("fixture", "default");
    const bool builtIn = fixture == "default" || fixture == kRaidControllers;
    json system = json::parse(builtIn ? hwsim::control::defaultFixtureText()
                                      : readFile(fs::path(QOV_E2E_CASES) / fixture));
    if (fixture == kRaidControllers) system.erase("adapters");
    if (!applyEdits(system, caseData.value("stateEdits", json::array()), error)) return false;
    std::ofstream(state, std::ios::binary) << system.dump(1);
    return true;
  }
  const std::string fixture = caseData.value("fixture", "default");
  if (fixture == "default" || fixture == kRaidControllers) {
    if (!hwsim::control::reset("", error)) return false;
    if (fixture == kRaidControllers && !hwsim::control::editState(
                                           [](json& s) {
                                             s.erase("adapters");
                                             return true;
                                           },
                                           error)) {
      return false;
    }
  } else if (!hwsim::control::resetFromFile(fs::path(QOV_E2E_CASES) / fixture, error)) {
    return false;
  }
  if (caseData.contains("stateEdits") && !editState(caseData["stateEdits"], error)) return false;
  for (const json& hook : caseData.value("hooks", json::array())) {
    if (!hwsim::control::addStatusHook(hook, error)) return false;
  }
  for (const json& patch : caseData.value("patches", json::array())) {
    if (!hwsim::control::addPatch(patch, error)) return false;
  }
  // Comes last because it truncates the state file: anything written to that file before is
  // replaced by this text.
  if (caseData.contains("stateText")) {
    std::ofstream(state, std::ios::binary | std::ios::trunc) << joinLines(caseData["stateText"]);
  }
  return true;
}

bool CaseSetup::prepareWorkDir(const json& caseData, std::string* error) {
  const std::string kind = caseData.value("workdir", "work");
  if (kind == "program") {
    // Returns before the case's files are handled, so nothing of a case is written into the build
    // folder.
    work_ = QOV_PROGRAM_DIR;
    return true;
  }
  work_ = scratch_ / "work";
  fs::create_directories(work_);
  if (kind == "work") {
    const fs::path library = work_ / "libambrisol.so";
    // copy_file throws when the target exists, so a scratch folder can be prepared with this kind
    // only once.
    fs::copy_file(fs::path(QOV_PROGRAM_DIR) / "libambrisol.so", library);
    fs::permissions(library, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  } else if (kind != "empty") {
    *error = "no work directory kind " + kind;
    return false;
  }
  const fs::path state = statePath();
  for (const json& file : caseData.value("files", json::array())) {
    // A path from ${STATE} is absolute and names a file of the simulated
    // system (its host tree beside the state).
    const fs::path path = work_ / substitute(file["path"].get<std::string>(), work_, state);
    // Joining with an absolute path drops work_ from the front, so the parent created here may lie
    // outside the work directory.
    fs::create_directories(path.parent_path());
    if (file.contains("symlink")) {
      // The target need not exist, so a case can set up a dangling link. A relative target counts
      // from the link's own folder.
      fs::create_symlink(substitute(file["symlink"].get<std::string>(), work_, state), path);
    } else if (file.value("fifo", false)) {
      if (mkfifo(path.c_str(), 0600) != 0) {
        *error = "cannot make the pipe " + path.string() + ": " + std::strerror(errno);
        return false;
      }
    } else if (file.contains("qzImage")) {
      const std::vector<std::uint8_t> image = qzimage::fromJson(file["qzImage"]);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    } else if (file.contains("image")) {
      const std::vector<std::uint8_t> image = firmwareimage::fromJson(file["image"]);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    } else {
      std::string bytes = file.contains("hex") ? fromHex(file["hex"].get<std::string>()) : joinLines(file["text"]);
      // Only ever lengthens: 5 bytes with "padTo" 8 get three zero bytes, and with "padTo" 3 they
      // stay 5.
      if (file.contains("padTo")) bytes.resize(std::max(bytes.size(), file["padTo"].get<std::size_t>()), '\0');
      std::ofstream(path, std::ios::binary) << bytes;
    }
    // The mode is a string of octal digits, so "0644" means rw-r--r--. Setting it with chmod after
    // creation keeps the umask out of the result.
    if (file.contains("mode") &&
        chmod(path.c_str(), static_cast<mode_t>(std::stoul(file["mode"].get<std::string>(), nullptr, 8))) != 0) {
      *error = "cannot set the mode of " + path.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool CaseSetup::beginStep(const json& step, bool* runs, std::string* error) {
  *runs = !step.contains("clock");
  // A step with "clock" does nothing else, so any "stateEdits" beside it are not applied.
  if (!*runs) return hwsim::control::advanceClock(step["clock"].get<uint32_t>(), error);
  return !step.contains("stateEdits") || editState(step["stateEdits"], error);
}

// Collects everything in a local RunOptions and moves it out at the end, so *options is untouched
// when this fails. Placeholders are replaced in the arguments and the environment, but not in the
// standard input.
bool CaseSetup::stepRun(const json& step, const json& caseEnv, const fs::path& work, const fs::path& state,
                        RunOptions* options, std::string* error) {
  RunOptions run;
  for (const json& arg : step["args"]) run.args.push_back(substitute(bytesOf(arg), work, state));
  run.hasInput = step.contains("stdin");
  if (run.hasInput) run.input = joinLines(step["stdin"]);
  run.unprivileged = step.value("unprivileged", false);
  std::string built;
  if (!programPath(step.value("program", "quendix"), &built, error)) return false;
  if (run.unprivileged) {
    if (!programForUser(built, &run.program, error)) return false;
  } else {
    run.program = built;
  }
  run.env = caseEnv;
  // Kept in a named variable because items() only refers to the object it iterates over, and a
  // temporary would be gone before the loop runs.
  const json stepEnv = step.value("env", json::object());
  for (const auto& [name, value] : stepEnv.items()) run.env[name] = value;
  // Runs after the merge, so values from the case and from the step are both expanded. Every value
  // has to be a JSON string, or get throws.
  for (auto& [name, value] : run.env.items()) value = substitute(value.get<std::string>(), work, state);
  run.dir = work;
  run.scratch = scratch_;
  run.timeoutSeconds = step.value("timeoutSeconds", 120);
  // The type of the default decides the type value() returns; a plain -1 would cut limits beyond
  // the range of int.
  run.fileSizeLimit = step.value("fileSizeLimit", -1LL);
  *options = std::move(run);
  return true;
}

}  // namespace e2e

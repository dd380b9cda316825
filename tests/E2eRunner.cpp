// Runs the end-to-end cases of e2e/*.json: each case runs the real quendix
// on its own simulated system and checks the exit status, standard output
// (exact text, or the JSON document member for member and in order) and,
// optionally, what the simulated controllers received and hold afterwards.
//
// A case is one run, or a list of steps run in order on the same system:
//   "fixture":  "default" | "raid-controllers" | "<file in e2e/>"
//                                                the simulated system
//                                                ("raid-controllers": the
//                                                default one without its
//                                                message-passing adapters)
//   "stateEdits": [{"path": "/controllers/0/drives/3/media", "value": 1},
//                  {"path": "/controllers/0/spares", "remove": true}]
//                                                edits of the fixture (a
//                                                removed array element takes
//                                                its place from the next)
//   "hooks":    [{"opcode": "0x010E8481", "status": 99}]       status hooks
//               ("after": N lets the first N matching requests through)
//   "patches":  [{"opcode": "0x01010000", "offset": 1532, "hex": "0100"}]
//   "stateText": ["{\"controllers\": ["]      replaces the state file's
//                                                text (a damaged state)
//   "env":      {"TZ": "UTC"}                    set for every run
//   "files":    [{"path": "img.rom", "hex": "..."} | {"path": "a.txt",
//                 "text": "..."} | {"path": "l", "symlink": "target"} |
//                {"path": "p", "fifo": true} (a named pipe) |
//                {"path": "fw.rom", "image": {...}} |
//                {"path": "fw.img", "qzImage": {...}}]; "padTo": N after
//                "hex" fills the file with zeros up to N bytes; "mode":
//                "0600" its permission bits; a path starting ${STATE}
//                names a file beside the state (its host tree
//                "${STATE}.d/root/etc/...")
//                                                made in the work directory;
//                                                "image": a controller firmware
//                                                image (FirmwareImageBuilder.h);
//                                                "qzImage": a second-family
//                                                controller, expander or board
//                                                image (QzImageBuilder.h)
//   "workdir":  "work" (default: a fresh directory holding a copy of
//               libambrisol.so) | "program" (the build's program directory)
//               | "empty" (no library)
//   "stateFile": ["text", {"repeat": "[", "times": 300000}, ...]
//                                                the state file as written,
//                                                pieces joined (no fixture;
//                                                the simulator reads it as is)
//   "rawState": true                             the fixture with its edits
//                                                written as the state file
//                                                without the simulator's checks
//   "steps":    [step, ...]                      else the case is one step
// A step runs quendix or moves the simulated clock:
//   "args":     ["/call", "show", "J"]          the program's arguments;
//                                                ${WORK} is the work directory,
//                                                ${STATE} the state file;
//                                                {"hex": "..."} for bytes that
//                                                are no UTF-8 (so too a line
//                                                of "stdout", "stdin" ... or a
//                                                piece of "stdoutContains")
//   "program":  "qov-sim"                        run the simulator's tool
//                                                (or another program of the
//                                                build: "tessmar3" ...)
//                                                instead of quendix
//   "clock":    600                              advance the clock instead
//   "stateEdits": [...]                          edits of the state before
//                                                the run (as the case's)
//   "stdin":    "text"                           standard input (default none)
//   "unprivileged": true                         run as user and group 65534
//                                                (nobody), not as the caller,
//                                                from a folder that user can
//                                                enter wherever the build lies
//   "env":      {"NAME": "value"}                set for this run, over the
//                                                case's "env" (${WORK} and
//                                                ${STATE} in values as in
//                                                "args")
//   "timeoutSeconds": 30                         the run is killed after that
//                                                long (default 120)
//   "fileSizeLimit": 2048                        no regular file grows past
//                                                that many bytes in the run
//                                                (a full disk: writes past it
//                                                fail with EFBIG); standard
//                                                output and error are pipes
//   "status":   255                              expected exit status
//   "stdout":   ["line", "line", ""]             expected text, lines
//                                                joined with "\n"; exact
//                                                bytes also with "json"
//   "stdoutContains": ["text", ...]              pieces the output holds
//   "stdoutInOrder": [["line", ...], ...]         pieces (lines joined with
//                                                "\n") the output holds one
//                                                after the other, in order
//   "stdoutLacks": ["text", ...]                 pieces the output does not
//                                                hold
//   "stderr":   ["line", ""]                     expected standard error
//                                                (${WORK} and ${STATE} as
//                                                in "args")
//   "json":     {...}                            expected JSON output
//   "jsonPaths": [{"path": "/Controllers/0/...", "equals": ...}]
//                                                members of the JSON output;
//               also "size": N (members of an array or object) and
//               "contains": [["line", ...], ...] (texts a string holds)
//   "jsonPreamble": ["line"]                     lines printed before it
//                                                outside the report writers
//   "journal":  [{"kind": "dcmd", "opcode": "0x010E8481", "count": 2}]
//                                                commands this step sent
//   "journalMode": "0600"                        the journal file's permission
//                                                bits
//   "state":    [{"path": "/controllers/0/...", "equals": ...}]
//   "outputFiles": [{"path": "out.log", "equals": [...]} | {"path": "x",
//                   "contains": ["text"]} | {"path": "y", "absent": true}
//                   ("y.*": no file whose name starts with "y.")
//                   | {"path": "z", "size": 256, "hex": "0102..."}]
//                                                (size in bytes; hex: the
//                                                bytes the file starts with)
//                                                ${STATE} is the state file;
//                                                "mode": "0600" its permission
//                                                bits
//   "absentEverywhere": ["secret"]              text no file in the work
//                                                directory, the state or the
//                                                step's journal holds, as it
//                                                is or in hexadecimal
//   "stateUntouched": true                       the run wrote nothing of the
//                                                simulated system (state file
//                                                and its directory)
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "commands/system/testsupport/FirmwareImageBuilder.h"
#include "ombrix/tests/QzImageBuilder.h"

// Output read in member order (ordered_json) against an expected value
// (json): compared as one kind of value, where clang finds the two
// conversions between them equally good.
namespace nlohmann {
inline bool operator==(const ordered_json& actual, const json& expected) {
  return json::parse(actual.dump()) == expected;
}
}  // namespace nlohmann

namespace {

namespace fs = std::filesystem;

// The bundled system with its RAID controllers only: the cases whose runs
// cover every controller keep their output when programs see the adapters.
constexpr const char* kRaidControllers = "raid-controllers";
using nlohmann::json;
using nlohmann::ordered_json;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> caseFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(QOV_E2E_CASES)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string caseName(const ::testing::TestParamInfo<fs::path>& info) {
  // The name CMake's MAKE_C_IDENTIFIER gives, which the CTest entries use.
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(0, "_");
  return name;
}

std::string substitute(std::string text, const fs::path& work) {
  const char* state = std::getenv("QOV_SIM_STATE");
  const std::pair<std::string, std::string> keys[] = {{"${WORK}", work.string()},
                                                      {"${STATE}", state != nullptr ? state : ""}};
  for (const auto& [key, value] : keys) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
      at += value.size();
    }
  }
  return text;
}

// The program a step runs: quendix unless it names another of the build's
// programs (qov-sim, or a tool built beside quendix).
std::string programPath(const std::string& name) {
  if (name == "quendix") return QOV_QUENDIX;
  if (name == "qov-sim") return QOV_SIM_TOOL;
  const fs::path path = fs::path(QOV_PROGRAM_DIR) / name;
  EXPECT_TRUE(name.find('/') == std::string::npos && fs::exists(path)) << "no program " << name << " in the build";
  return path.string();
}

// What a forked step's child did not manage before running its program.
enum class StartStage : int { Output, Input, Directory, User, Limit, Exec };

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
  return "cannot start";
}

// Runs quendix with the arguments in dir; argument vector, no shell.
RunResult runQuendix(const std::vector<std::string>& args, const fs::path& dir, const fs::path& scratch,
                     const json& env, const std::string* input, const std::string& program = QOV_QUENDIX,
                     int timeoutSeconds = 120, bool unprivileged = false, long long fileSizeLimit = -1) {
  const fs::path outPath = scratch / "stdout";
  const fs::path errPath = scratch / "stderr";
  const fs::path inPath = scratch / "stdin";
  // Under a file size limit the output goes through pipes, which the limit
  // does not cover.
  const bool limited = fileSizeLimit >= 0;
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  if (limited && (pipe(outPipe) != 0 || pipe(errPipe) != 0)) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  if (input != nullptr) std::ofstream(inPath, std::ios::binary) << *input;
  std::vector<char*> argv;
  std::string programPath = program;
  argv.push_back(programPath.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  pid_t pid = -1;
  int startPipe[2] = {-1, -1};
  if (!unprivileged && !limited) {
    // The common run: spawned without copying the runner's address space
    // (large under the sanitizers), its files opened and its directory
    // entered by the spawn itself.
    std::vector<std::string> environment;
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
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, input != nullptr ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
      return {};
    }
  } else {
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return {};
    }
    pid = fork();
  }
  if (pid == 0) {
    // A step that cannot start says which stage failed and why, through a
    // pipe the successful exec closes, rather than by an exit status.
    close(startPipe[0]);
    auto failed = [&](StartStage stage) {
      const StartFailure failure{stage, errno};
      if (write(startPipe[1], &failure, sizeof failure) < 0) _exit(127);
      _exit(127);
    };
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) failed(StartStage::Output);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0) failed(StartStage::Output);
    const int in = open(input != nullptr ? inPath.c_str() : "/dev/null", O_RDONLY);
    if (in < 0) failed(StartStage::Input);
    if (chdir(dir.c_str()) != 0) failed(StartStage::Directory);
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
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) failed(StartStage::Limit);
    }
    execv(argv[0], argv.data());
    failed(StartStage::Exec);
  }
  if (startPipe[1] >= 0) close(startPipe[1]);
  if (startPipe[0] >= 0) {
    StartFailure failure{};
    ssize_t got;
    while ((got = read(startPipe[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(startPipe[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
      int ignored = 0;
      waitpid(pid, &ignored, 0);
      if (limited) {
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
      }
      ADD_FAILURE() << "cannot start " << argv[0] << (unprivileged ? " as user 65534" : "") << ": "
                    << startStageText(failure.stage) << ": " << std::strerror(failure.error);
      return {};
    }
  }
  RunResult run;
  std::string piped[2];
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
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  }
  // The runner wakes when the program ends (or its pipes have output)
  // rather than polling on a timer; a run that hangs is killed after its
  // time (status 128 + 9).
  const int ended = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool killed = false;
  int wstatus = 0;
  while (pid > 0) {
    drain();
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) {
      run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
      break;
    }
    if (done < 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    if (ended < 0) {
      usleep(10000);
      continue;
    }
    pollfd watched[3] = {{ended, POLLIN, 0}, {limited ? outPipe[0] : -1, POLLIN, 0}, {limited ? errPipe[0] : -1, POLLIN, 0}};
    poll(watched, 3, killed ? 100 : static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
  if (ended >= 0) close(ended);
  if (limited) {
    drain();
    close(outPipe[0]);
    close(errPipe[0]);
    run.out = piped[0];
    run.err = piped[1];
    return run;
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// A text of the case: a JSON text, or {"hex": "fffe"} for bytes that are no
// UTF-8 (an argument, an output line).
std::string bytesOf(const json& text) {
  if (text.is_object()) return fromHex(text.at("hex").get<std::string>());
  return text.get<std::string>();
}

std::string joinLines(const json& lines) {
  if (!lines.is_array()) return bytesOf(lines);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += bytesOf(lines[i]);
  }
  return text;
}

// A state file text from its pieces: texts, and {"repeat": text, "times": n}.
std::string statePieces(const json& pieces) {
  std::string text;
  for (const json& piece : pieces) {
    if (piece.is_string()) {
      text += piece.get<std::string>();
      continue;
    }
    const std::string unit = piece["repeat"].get<std::string>();
    for (long i = 0; i < piece["times"].get<long>(); ++i) text += unit;
  }
  return text;
}

// What the simulated system's files are: each file's identity, size and
// modification time (the empty lock file holds nothing of the system).
std::map<std::string, std::string> stateFiles(const fs::path& statePath) {
  std::map<std::string, std::string> files;
  auto note = [&files](const fs::path& path) {
    struct stat st {};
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

bool matches(const json& entry, const json& pattern) {
  for (const auto& [key, value] : pattern.items()) {
    if (key == "count") continue;
    if (!entry.contains(key) || entry[key] != value) return false;
  }
  return true;
}

// Edits of a state: a value set, or a member or array element removed.
void applyEdits(json& state, const json& edits) {
  for (const json& edit : edits) {
    const json::json_pointer at(edit["path"].get<std::string>());
    if (!edit.value("remove", false)) {
      state[at] = edit["value"];
      continue;
    }
    json& parent = state[at.parent_pointer()];
    if (parent.is_array()) {
      parent.erase(std::stoul(at.back()));
    } else {
      parent.erase(at.back());
    }
  }
}

class EndToEnd : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qov-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    ASSERT_EQ(setenv("QOV_SIM_STATE", (scratch_ / "system.json").c_str(), 1), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
    if (!userPrograms_.empty()) fs::remove_all(userPrograms_, ignored);
    unsetenv("QOV_SIM_STATE");
  }

  // The program as user 65534 can reach it: the checkout may lie in a folder
  // only its owner enters (a home of mode 0700), so the step runs it from a
  // folder anyone enters, beside the libraries of the build it loads from its
  // own folder. Links where the file system allows, copies elsewhere.
  std::string programForUser(const std::string& program) {
    if (userPrograms_.empty()) {
      char pattern[] = "/tmp/qov-e2e-programs-XXXXXX";
      if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no folder for the programs: " << std::strerror(errno);
        return program;
      }
      userPrograms_ = pattern;
      fs::permissions(userPrograms_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    }
    const auto place = [this](const fs::path& from) {
      const fs::path to = userPrograms_ / from.filename();
      if (fs::exists(to)) return;
      std::error_code linkError;
      fs::create_hard_link(from, to, linkError);
      if (linkError) fs::copy_file(from, to);
    };
    for (const auto& entry : fs::directory_iterator(QOV_PROGRAM_DIR)) {
      if (entry.is_regular_file() && entry.path().filename().string().find(".so") != std::string::npos) {
        place(entry.path());
      }
    }
    place(program);
    return (userPrograms_ / fs::path(program).filename()).string();
  }

  static void editState(const json& edits) {
    std::string error;
    ASSERT_TRUE(hwsim::control::editState(
        [&edits](json& state) {
          applyEdits(state, edits);
          return true;
        },
        &error))
        << error;
  }

  void prepareSystem(const json& caseData) {
    std::string error;
    if (caseData.contains("stateFile")) {
      std::ofstream(scratch_ / "system.json", std::ios::binary) << statePieces(caseData["stateFile"]);
      return;
    }
    if (caseData.value("rawState", false)) {
      // The fixture as a test writes it by hand: edits applied here, the
      // simulator sees the result only when the run reads it.
      const std::string fixture = caseData.value("fixture", "default");
      const bool builtIn = fixture == "default" || fixture == kRaidControllers;
      json state = json::parse(builtIn ? hwsim::control::defaultFixtureText()
                                       : readFile(fs::path(QOV_E2E_CASES) / fixture));
      if (fixture == kRaidControllers) state.erase("adapters");
      applyEdits(state, caseData.value("stateEdits", json::array()));
      std::ofstream(scratch_ / "system.json", std::ios::binary) << state.dump(1);
      return;
    }
    const std::string fixture = caseData.value("fixture", "default");
    if (fixture == "default" || fixture == kRaidControllers) {
      ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
      if (fixture == kRaidControllers) {
        ASSERT_TRUE(hwsim::control::editState(
            [](json& s) {
              s.erase("adapters");
              return true;
            },
            &error))
            << error;
      }
    } else {
      ASSERT_TRUE(hwsim::control::resetFromFile(fs::path(QOV_E2E_CASES) / fixture, &error)) << error;
    }
    if (caseData.contains("stateEdits")) {
      ASSERT_NO_FATAL_FAILURE(editState(caseData["stateEdits"]));
    }
    for (const json& hook : caseData.value("hooks", json::array())) {
      ASSERT_TRUE(hwsim::control::addStatusHook(hook, &error)) << error;
    }
    for (const json& patch : caseData.value("patches", json::array())) {
      ASSERT_TRUE(hwsim::control::addPatch(patch, &error)) << error;
    }
    if (caseData.contains("stateText")) {
      std::ofstream(scratch_ / "system.json", std::ios::binary | std::ios::trunc)
          << joinLines(caseData["stateText"]);
    }
  }

  // The directory quendix runs in; "work" holds its own copy of the library.
  void prepareWorkDir(const json& caseData) {
    const std::string kind = caseData.value("workdir", "work");
    if (kind == "program") {
      work_ = QOV_PROGRAM_DIR;
      return;
    }
    work_ = scratch_ / "work";
    fs::create_directories(work_);
    if (kind == "work") {
      const fs::path library = work_ / "libambrisol.so";
      fs::copy_file(fs::path(QOV_PROGRAM_DIR) / "libambrisol.so", library);
      fs::permissions(library, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    } else {
      ASSERT_EQ(kind, "empty");
    }
    for (const json& file : caseData.value("files", json::array())) {
      // A path from ${STATE} is absolute and names a file of the simulated
      // system (its host tree beside the state).
      const fs::path path = work_ / substitute(file["path"].get<std::string>(), work_);
      fs::create_directories(path.parent_path());
      if (file.contains("symlink")) {
        fs::create_symlink(substitute(file["symlink"].get<std::string>(), work_), path);
      } else if (file.value("fifo", false)) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
      } else if (file.contains("qzImage")) {
        const std::vector<std::uint8_t> image = qzimage::fromJson(file["qzImage"]);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
      } else if (file.contains("image")) {
        const std::vector<std::uint8_t> image = firmwareimage::fromJson(file["image"]);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
      } else {
        std::string bytes =
            file.contains("hex") ? fromHex(file["hex"].get<std::string>()) : joinLines(file["text"]);
        if (file.contains("padTo")) bytes.resize(std::max(bytes.size(), file["padTo"].get<std::size_t>()), '\0');
        std::ofstream(path, std::ios::binary) << bytes;
      }
      if (file.contains("mode")) {
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(std::stoul(file["mode"].get<std::string>(), nullptr, 8))), 0)
            << path;
      }
    }
  }

  void checkFiles(const json& step) {
    for (const json& check : step.value("outputFiles", json::array())) {
      const fs::path path = work_ / substitute(check["path"].get<std::string>(), work_);
      SCOPED_TRACE(path.string());
      if (check.value("absent", false)) {
        const std::string name = path.filename().string();
        if (!name.empty() && name.back() == '*') {
          // No file whose name starts so (a temporary file left beside).
          const std::string prefix = name.substr(0, name.size() - 1);
          for (const auto& entry : fs::directory_iterator(path.parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
          continue;
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        continue;
      }
      ASSERT_TRUE(fs::exists(path));
      if (check.contains("mode")) {
        const auto bits = static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
        EXPECT_EQ(bits, std::stoul(check["mode"].get<std::string>(), nullptr, 8)) << "mode";
      }
      const std::string text = readFile(path);
      if (check.contains("equals")) {
        EXPECT_EQ(text, joinLines(check["equals"]));
      }
      for (const json& piece : check.value("contains", json::array())) {
        EXPECT_NE(text.find(piece.get<std::string>()), std::string::npos) << piece;
      }
      if (check.contains("size")) {
        EXPECT_EQ(text.size(), check["size"].get<std::size_t>());
      }
      if (check.contains("hex")) {
        const std::string bytes = fromHex(check["hex"].get<std::string>());
        EXPECT_EQ(text.substr(0, bytes.size()), bytes);
      }
    }
    for (const json& secret : step.value("absentEverywhere", json::array())) {
      const std::string text = secret.get<std::string>();
      static const char kDigits[] = "0123456789abcdef";
      std::string hex;
      for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      for (const std::string& needle : {text, hex}) {
        // The work directory and the state file; the simulator's generated
        // host tree holds disk images as large as the disks.
        for (const auto& entry : fs::recursive_directory_iterator(work_)) {
          if (!entry.is_regular_file() || entry.path().filename() == "libambrisol.so") continue;
          // The simulated disks are sparse files of the drives' sizes.
          if (entry.file_size() > (64u << 20)) continue;
          EXPECT_EQ(readFile(entry.path()).find(needle), std::string::npos) << entry.path();
        }
        EXPECT_EQ(readFile(scratch_ / "system.json").find(needle), std::string::npos) << "state";
        EXPECT_EQ(journalText_.find(needle), std::string::npos) << "journal";
      }
    }
  }

  void runStep(const json& step, const ordered_json& ordered, const json& env) {
    std::string error;
    if (step.contains("clock")) {
      ASSERT_TRUE(hwsim::control::advanceClock(step["clock"].get<uint32_t>(), &error)) << error;
      return;
    }
    if (step.contains("stateEdits")) {
      ASSERT_NO_FATAL_FAILURE(editState(step["stateEdits"]));
    }
    const bool journalled = step.contains("journal");
    journalText_.clear();
    if (journalled) {
      ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    }

    std::vector<std::string> args;
    for (const json& arg : step["args"]) args.push_back(substitute(bytesOf(arg), work_));
    std::string input;
    if (step.contains("stdin")) input = joinLines(step["stdin"]);
    const bool unprivileged = step.value("unprivileged", false);
    const std::string built = programPath(step.value("program", "quendix"));
    const std::string program = unprivileged ? programForUser(built) : built;
    const auto before = stateFiles(scratch_ / "system.json");
    json runEnv = env;
    const json stepEnv = step.value("env", json::object());
    for (const auto& [name, value] : stepEnv.items()) runEnv[name] = value;
    for (auto& [name, value] : runEnv.items()) value = substitute(value.get<std::string>(), work_);
    const RunResult run = runQuendix(args, work_, scratch_, runEnv, step.contains("stdin") ? &input : nullptr, program,
                                     step.value("timeoutSeconds", 120), unprivileged,
                                     step.value("fileSizeLimit", -1LL));
    if (step.value("stateUntouched", false)) {
      EXPECT_EQ(stateFiles(scratch_ / "system.json"), before) << "the run wrote files of the simulated system";
    }
    SCOPED_TRACE("stdout:\n" + run.out + "\nstderr:\n" + run.err);

    EXPECT_EQ(run.status, step["status"].get<int>());
    if (step.contains("stdout")) {
      EXPECT_EQ(run.out, joinLines(step["stdout"]));
    }
    for (const json& piece : step.value("stdoutContains", json::array())) {
      EXPECT_NE(run.out.find(bytesOf(piece)), std::string::npos) << piece;
    }
    for (const json& piece : step.value("stdoutLacks", json::array())) {
      EXPECT_EQ(run.out.find(piece.get<std::string>()), std::string::npos) << piece;
    }
    std::size_t from = 0;
    for (const json& piece : step.value("stdoutInOrder", json::array())) {
      const std::string wanted = joinLines(piece);
      const std::size_t at = run.out.find(wanted, from);
      EXPECT_NE(at, std::string::npos) << "not found in order: " << piece;
      if (at != std::string::npos) from = at + wanted.size();
    }
    if (step.contains("stderr")) {
      // ${STATE} stands for the state file's path, ${WORK} for the work directory.
      EXPECT_EQ(run.err, substitute(joinLines(step["stderr"]), work_));
    }
    if (step.contains("json") || step.contains("jsonPaths")) {
      std::string document = run.out;
      if (step.contains("jsonPreamble")) {
        const std::string preamble = joinLines(step["jsonPreamble"]) + "\n";
        ASSERT_EQ(document.substr(0, preamble.size()), preamble);
        document.erase(0, preamble.size());
      }
      ordered_json actual = ordered_json::parse(document, nullptr, false);
      ASSERT_FALSE(actual.is_discarded()) << "not one JSON document";
      if (step.contains("json")) {
        EXPECT_EQ(actual, ordered_json::parse(ordered["json"].dump())) << actual.dump(1);
      }
      for (const json& check : step.value("jsonPaths", json::array())) {
        const ordered_json::json_pointer at(check["path"].get<std::string>());
        ASSERT_TRUE(actual.contains(at)) << check["path"] << "\n" << actual.dump(1);
        if (check.contains("equals")) {
          EXPECT_EQ(actual[at], check["equals"]) << check["path"];
        }
        if (check.contains("size")) {
          EXPECT_EQ(actual[at].size(), check["size"].get<std::size_t>()) << check["path"];
        }
        for (const json& piece : check.value("contains", json::array())) {
          ASSERT_TRUE(actual[at].is_string()) << check["path"];
          EXPECT_NE(actual[at].get<std::string>().find(joinLines(piece)), std::string::npos)
              << check["path"] << " lacks " << piece;
        }
      }
    }

    if (journalled) {
      json entries;
      ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
      // The journal file as the simulator wrote it, for the secrets check.
      const fs::path journalFile = scratch_ / "system.json.d" / "journal";
      journalText_ = readFile(journalFile) + entries.dump();
      if (step.contains("journalMode")) {
        ASSERT_TRUE(fs::exists(journalFile));
        const auto bits = static_cast<unsigned>(fs::status(journalFile).permissions() & fs::perms::mask);
        EXPECT_EQ(bits, std::stoul(step["journalMode"].get<std::string>(), nullptr, 8)) << "journal mode";
      }
      for (const json& expected : step["journal"]) {
        const auto count = std::count_if(entries.begin(), entries.end(),
                                         [&expected](const json& e) { return matches(e, expected); });
        EXPECT_EQ(count, expected["count"].get<long>()) << expected.dump();
      }
      ASSERT_TRUE(hwsim::control::setJournal(false, &error)) << error;
    }
    if (step.contains("state")) {
      json state;
      ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
      for (const json& check : step["state"]) {
        EXPECT_EQ(state[json::json_pointer(check["path"].get<std::string>())], check["equals"])
            << check["path"];
      }
    }
    checkFiles(step);
  }

  fs::path scratch_;
  fs::path userPrograms_;
  fs::path work_;
  std::string journalText_;  // what the step's journal holds
};

TEST_P(EndToEnd, Case) {
  const std::string text = readFile(GetParam());
  const json caseData = json::parse(text);
  // Member order matters in the expected output: read it in file order.
  const ordered_json ordered = ordered_json::parse(text);
  ASSERT_NO_FATAL_FAILURE(prepareSystem(caseData));
  ASSERT_NO_FATAL_FAILURE(prepareWorkDir(caseData));
  const json env = caseData.value("env", json::object());

  if (!caseData.contains("steps")) {
    runStep(caseData, ordered, env);
    return;
  }
  for (std::size_t i = 0; i < caseData["steps"].size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(runStep(caseData["steps"][i], ordered["steps"][i], env));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(caseFiles()), caseName);

}  // namespace

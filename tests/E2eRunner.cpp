// Runs the end-to-end cases of e2e/*.json: each case runs the real quendix
// (from the program directory, where libambrisol.so lies, unless the case
// asks for an empty one) on its own simulated system and checks the exit
// status, standard output (exact text, or the JSON document member for
// member and in order) and, optionally, what the simulated controllers
// received and hold afterwards.
//
// A case:
//   "args":     ["/call", "show", "J"]          the program's arguments
//   "fixture":  "default" | "<file in e2e/>"    the simulated system
//   "hooks":    [{"opcode": "0x010E8481", "status": 99}]       status hooks
//   "patches":  [{"opcode": "0x01010000", "offset": 1532, "hex": "0100"}]
//   "workdir":  "program" (default) | "empty"
//   "status":   255                              expected exit status
//   "stdout":   ["line", "line", ""]             expected text, lines
//                                                joined with "\n"
//   "json":     {...}                            expected JSON output
//   "jsonPreamble": ["line"]                     lines printed before it
//                                                outside the report writers
//   "journal":  [{"kind": "dcmd", "opcode": "0x010E8481", "count": 2}]
//   "state":    [{"path": "/controllers/0/...", "equals": ...}]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hwsim/SimControl.h"

namespace {

namespace fs = std::filesystem;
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
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Runs quendix with the arguments in dir; argument vector, no shell.
RunResult runQuendix(const std::vector<std::string>& args, const fs::path& dir, const fs::path& scratch) {
  const fs::path outPath = scratch / "stdout";
  const fs::path errPath = scratch / "stderr";
  std::vector<char*> argv;
  std::string program = QOV_QUENDIX;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(121);
  }
  RunResult run;
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid) {
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

std::string joinLines(const json& lines) {
  if (lines.is_string()) return lines.get<std::string>();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i].get<std::string>();
  }
  return text;
}

bool matches(const json& entry, const json& pattern) {
  for (const auto& [key, value] : pattern.items()) {
    if (key == "count") continue;
    if (!entry.contains(key) || entry[key] != value) return false;
  }
  return true;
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
    unsetenv("QOV_SIM_STATE");
  }

  void prepareSystem(const json& caseData) {
    std::string error;
    const std::string fixture = caseData.value("fixture", "default");
    if (fixture == "default") {
      ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    } else {
      ASSERT_TRUE(hwsim::control::resetFromFile(fs::path(QOV_E2E_CASES) / fixture, &error)) << error;
    }
    for (const json& hook : caseData.value("hooks", json::array())) {
      ASSERT_TRUE(hwsim::control::addStatusHook(hook, &error)) << error;
    }
    for (const json& patch : caseData.value("patches", json::array())) {
      ASSERT_TRUE(hwsim::control::addPatch(patch, &error)) << error;
    }
    if (caseData.contains("journal")) {
      ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    }
  }

  fs::path scratch_;
};

TEST_P(EndToEnd, Case) {
  const std::string text = readFile(GetParam());
  const json caseData = json::parse(text);
  // Member order matters in the expected output: read it in file order.
  const ordered_json ordered = ordered_json::parse(text);
  ASSERT_NO_FATAL_FAILURE(prepareSystem(caseData));

  fs::path dir = QOV_PROGRAM_DIR;
  if (caseData.value("workdir", "program") == "empty") {
    dir = scratch_ / "work";
    fs::create_directories(dir);
  }
  const RunResult run = runQuendix(caseData["args"].get<std::vector<std::string>>(), dir, scratch_);
  SCOPED_TRACE("stdout:\n" + run.out + "\nstderr:\n" + run.err);

  EXPECT_EQ(run.status, caseData["status"].get<int>());
  if (caseData.contains("stdout")) {
    EXPECT_EQ(run.out, joinLines(caseData["stdout"]));
  }
  if (caseData.contains("json")) {
    std::string document = run.out;
    if (caseData.contains("jsonPreamble")) {
      const std::string preamble = joinLines(caseData["jsonPreamble"]) + "\n";
      ASSERT_EQ(document.substr(0, preamble.size()), preamble);
      document.erase(0, preamble.size());
    }
    ordered_json actual = ordered_json::parse(document, nullptr, false);
    ASSERT_FALSE(actual.is_discarded()) << "not one JSON document";
    EXPECT_EQ(actual, ordered["json"]) << actual.dump(1);
  }

  if (caseData.contains("journal")) {
    json entries;
    std::string error;
    ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
    for (const json& expected : caseData["journal"]) {
      const auto count = std::count_if(entries.begin(), entries.end(),
                                       [&expected](const json& e) { return matches(e, expected); });
      EXPECT_EQ(count, expected["count"].get<long>()) << expected.dump();
    }
  }
  if (caseData.contains("state")) {
    json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    for (const json& check : caseData["state"]) {
      EXPECT_EQ(state[json::json_pointer(check["path"].get<std::string>())], check["equals"])
          << check["path"];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(caseFiles()), caseName);

}  // namespace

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
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "tests/E2eCase.h"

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

using nlohmann::json;
using nlohmann::ordered_json;
using e2e::bytesOf;
using e2e::fromHex;
using e2e::toHex;
using e2e::joinLines;
using e2e::matches;
using e2e::readFile;

std::string caseName(const ::testing::TestParamInfo<fs::path>& info) {
  // The name CMake's MAKE_C_IDENTIFIER gives, which the CTest entries use.
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  // A name that starts with a digit gets a leading '_' (put in as one
  // character: GCC 12 at -O3 takes the insertion of "_" for an
  // overlapping copy).
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(name.begin(), '_');
  return name;
}

class EndToEnd : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qov-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    setup_ = std::make_unique<e2e::CaseSetup>(scratch_);
  }
  void TearDown() override {
    setup_.reset();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  std::string substitute(const std::string& text) const {
    return e2e::substitute(text, work_, setup_->statePath());
  }

  void checkFiles(const json& step) {
    for (const json& check : step.value("outputFiles", json::array())) {
      const fs::path path = work_ / substitute(check["path"].get<std::string>());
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
      const std::string hex = toHex(text);
      for (const std::string& needle : {text, hex}) {
        // The work directory and the state file; the simulator's generated
        // host tree holds disk images as large as the disks.
        for (const auto& entry : fs::recursive_directory_iterator(work_)) {
          if (!entry.is_regular_file() || entry.path().filename() == "libambrisol.so") continue;
          // The simulated disks are sparse files of the drives' sizes.
          if (entry.file_size() > (64u << 20)) continue;
          EXPECT_EQ(readFile(entry.path()).find(needle), std::string::npos) << entry.path();
        }
        EXPECT_EQ(readFile(setup_->statePath()).find(needle), std::string::npos) << "state";
        EXPECT_EQ(journalText_.find(needle), std::string::npos) << "journal";
      }
    }
  }

  void runStep(const json& step, const ordered_json& ordered, const json& env) {
    std::string error;
    bool runs = false;
    ASSERT_TRUE(setup_->beginStep(step, &runs, &error)) << error;
    if (!runs) return;
    const bool journalled = step.contains("journal");
    journalText_.clear();
    if (journalled) {
      ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    }

    const fs::path state = setup_->statePath();
    e2e::RunOptions options;
    ASSERT_TRUE(setup_->stepRun(step, env, work_, state, &options, &error)) << error;
    const auto before = e2e::stateFiles(state);
    e2e::RunResult run;
    ASSERT_TRUE(e2e::runProgram(options, &run, &error)) << error;
    if (step.value("stateUntouched", false)) {
      EXPECT_EQ(e2e::stateFiles(state), before) << "the run wrote files of the simulated system";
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
      EXPECT_EQ(run.err, substitute(joinLines(step["stderr"])));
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
  std::unique_ptr<e2e::CaseSetup> setup_;
  fs::path work_;
  std::string journalText_;  // what the step's journal holds
};

TEST_P(EndToEnd, Case) {
  const std::string text = readFile(GetParam());
  const json caseData = json::parse(text);
  // Member order matters in the expected output: read it in file order.
  const ordered_json ordered = ordered_json::parse(text);
  std::string error;
  ASSERT_TRUE(setup_->prepareSystem(caseData, &error)) << error;
  ASSERT_TRUE(setup_->prepareWorkDir(caseData, &error)) << error;
  work_ = setup_->work();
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

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(e2e::caseFiles()), caseName);

}  // namespace

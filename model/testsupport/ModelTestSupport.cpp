/*
 * Supplies temporary directories, library copies and output capture through a forked child, and
 * drives the simulated system for tests of the RAID path. Each such test loads a fixture,
 * initialises the library through the provider and sends the exit command before the simulator is
 * torn down. Helpers report their own failures to the test framework, so callers need not check
 * for them.
 */
#include "model/testsupport/ModelTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/provider/AmbrisolDp.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hwsim/SimControl.h"
#include "hwsim/Json.h"

namespace modeltest {

std::string makeDirectory(bool withLibrary) {
  char tmpl[] = "/tmp/qov-model-test-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return std::string();
  }
  std::string dir = tmpl;
  if (withLibrary) copyLibrary(dir + "/libambrisol.so", 0755);
  return dir;
}

void removeDirectory(const std::string& dir) {
  std::error_code ec;
  // makeDirectory returns an empty string on failure, which is skipped here; removal errors are
  // dropped and do not fail a test.
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

void copyLibrary(const std::string& path, unsigned mode) {
  std::error_code ec;
  std::filesystem::copy_file(QOV_AMBRISOL_LIBRARY, path,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "copy " << QOV_AMBRISOL_LIBRARY << ": " << ec.message();
  // The mode is set explicitly because chmod, unlike file creation, ignores the umask; 0666 really
  // ends up writable by group and others.
  if (chmod(path.c_str(), mode) != 0) ADD_FAILURE() << "chmod " << path;
}

std::string runInChild(const std::string& dir, const std::function<int()>& fn, int* status) {
  char out[] = "/tmp/qov-model-child-XXXXXX";
  int fd = mkstemp(out);
  if (fd < 0) {
    ADD_FAILURE() << "mkstemp failed";
    return std::string();
  }
  // Output still buffered at the fork would exist in both processes, and the child's copy would
  // land in the captured text.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, STDOUT_FILENO);
    // 99 reports that the directory could not be entered. An exit status keeps only the low eight
    // bits, so fn's results must stay within 0 to 255.
    int rc = chdir(dir.c_str()) == 0 ? fn() : 99;
    // _exit does not flush stdio, so the captured text would be lost without this; it also skips
    // the exit handlers and static destructors inherited from the parent.
    std::fflush(nullptr);
    _exit(rc);
  }
  close(fd);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // Read only after waitpid, when the child has finished writing.
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  unlink(out);
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::stringstream in(text);
  // A final newline adds no extra element: "a\n" gives one line, "a\n\nb" three, and an empty text
  // none.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

namespace {

// Only initialisation carries a controller list buffer and flag 1; another command goes out with
// size 0 and a null pointer. The list is local, so what the library writes there is discarded.
int sendSystemCommand(std::uint8_t command) {
  AB_CTRL_LIST_S list{};
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_SYSTEM_CMD_TYPE;
  record.cmd = command;
  record.flag = command == AB_SYSTEM_INIT_LIB ? 1 : 0;
  record.dataSize = command == AB_SYSTEM_INIT_LIB ? sizeof list : 0;
  record.pData = command == AB_SYSTEM_INIT_LIB ? &list : nullptr;
  return AmbrisolQdxDp::getInstance()->processCommand(&record);
}

}  // namespace

void RaidPathTest::SetUp() {
  simtest::SimTest::SetUp();
  resetTo(defaultFixture().dump());
  // The provider initialises the library once per process; each test's
  // system is a fresh one, so the library discovers it again.
  ASSERT_TRUE(AmbrisolQdxDp::getInstance()->isBound()) << "libambrisol.so not loaded";
  // The fixture must be in place before this, since initialisation is when the library discovers
  // the controllers.
  ASSERT_EQ(sendSystemCommand(AB_SYSTEM_INIT_LIB), 0);
}

void RaidPathTest::TearDown() {
  // Sent before the base class tears down, while the test's simulated system is still there.
  EXPECT_EQ(sendSystemCommand(AB_SYSTEM_EXIT_LIB), 0);
  simtest::SimTest::TearDown();
}

int RaidPathTest::reinitialiseLibrary() {
  EXPECT_EQ(sendSystemCommand(AB_SYSTEM_EXIT_LIB), 0);
  return sendSystemCommand(AB_SYSTEM_INIT_LIB);
}

void RaidPathTest::journalOn() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
}

nlohmann::json RaidPathTest::journal() {
  nlohmann::json entries;
  std::string error;
  EXPECT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  return entries;
}

// The journal holds opcodes as text, so the number is formatted the same way before comparing.
// Entries without a kind or opcode read as "" and do not match.
std::vector<nlohmann::json> RaidPathTest::dcmds(std::uint32_t opcode) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& e : journal())
    if (e.value("kind", "") == "dcmd" && e.value("opcode", "") == opcodeText(opcode)) found.push_back(e);
  return found;
}

void RaidPathTest::hook(const nlohmann::json& h) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(h, &error)) << error;
}

void RaidPathTest::patch(const nlohmann::json& p) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addPatch(p, &error)) << error;
}

nlohmann::json RaidPathTest::defaultFixture() {
  // The RAID path's system: the default one without its message-passing
  // adapters, which the tool reaches through its built-in libraries.
  nlohmann::json raid = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  raid.erase("adapters");
  return raid;
}

std::string opcodeText(std::uint32_t opcode) {
  char text[16];
  // Eight upper-case digits with leading zeros: 255 becomes "0x000000FF", which with its NUL takes
  // 11 of the 16 bytes.
  std::snprintf(text, sizeof text, "0x%08X", opcode);
  return text;
}

}  // namespace modeltest

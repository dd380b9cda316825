// Test support of the model layer: a working directory that holds a copy of
// libambrisol.so the loader accepts, a fixture that runs each test on its
// own simulated system with the library initialised for it, and captured
// standard output of a child process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/tests/SimTestSupport.h"

namespace modeltest {

// A new temporary directory; with withLibrary, it holds libambrisol.so
// (mode 0755, owned by the running user).
std::string makeDirectory(bool withLibrary);
void removeDirectory(const std::string& dir);
// Copies the built library to path with the given mode.
void copyLibrary(const std::string& path, unsigned mode);

// Runs fn in a child process whose working directory is dir; returns what
// the child printed on standard output. fn's result becomes the child's
// exit status (in *status).
std::string runInChild(const std::string& dir, const std::function<int()>& fn, int* status);

std::vector<std::string> lines(const std::string& text);

// One simulated system per test; libambrisol is (re)initialised for it
// through the RAID provider, as the main tool initialises it, and left
// after the test.
class RaidPathTest : public simtest::SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Leaves and initialises the library again (after the test changed the
  // system's controllers); the initialisation's status.
  int reinitialiseLibrary();
  void journalOn();
  nlohmann::json journal();
  // Journal entries of firmware commands with this opcode.
  std::vector<nlohmann::json> dcmds(std::uint32_t opcode);
  void hook(const nlohmann::json& h);
  void patch(const nlohmann::json& p);
  // The default system without its message-passing adapters.
  static nlohmann::json defaultFixture();

  // Library ids of the default system's controllers (the classic node's
  // controller is found first); sim indexes are the fixture's order.
  static constexpr std::uint32_t kClassicLibId = 0;
  static constexpr std::uint32_t kMgmtLibId = 1;
  static constexpr int kMgmtSimIndex = 0;
  static constexpr int kClassicSimIndex = 1;
};

std::string opcodeText(std::uint32_t opcode);

}  // namespace modeltest

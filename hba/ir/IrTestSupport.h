// Test support of the IR library tests: each case runs the library in a
// child process of its own (the library keeps its state for the life of a
// process, as in the tool), against a private simulated system, with an OS
// port that records the system-log lines and the waits and passes
// everything else to the real port.
#ifndef HBA_IR_IR_TEST_SUPPORT_H
#define HBA_IR_IR_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/ir/IrOs.h"
#include "msgzol/MsgzolIoctl.h"
#include "platform/tests/SimTestSupport.h"

namespace irtest {

// What the recording port saw. Log lines and commands come from every
// thread of the library (read them through logCount/logged, empty the log
// with clearLog); waits only from the case's own thread.
struct Seen {
  std::vector<std::string> log;      // system-log messages, in order
  std::vector<uint32_t> waits;       // sleeps the case's thread asked for, in milliseconds
  std::vector<msgzol_ioctl_command> commands;  // MPI commands sent through callback 18
  std::string varLogDir;             // stands in for "/var/log" when set
  bool failUname = false;
  bool failInCos = false;  // the host's console-OS query fails
  // Runs after each recorded wait with the number of waits so far.
  std::function<void(size_t)> onWait;
};
Seen &seen();
// Lets the enclosure monitor make `scans` scans (its ticks otherwise wait)
// and returns once it sleeps again; false when it does not get there.
bool monitorScans(int scans = 1);
// Installs the recording port.
void recordOs();

// A command record with its own data buffer.
struct Cmd {
  AB_LIB_CMD_PARAM_S rec{};
  std::vector<uint8_t> data;
  Cmd(uint8_t type, uint8_t cmd, uint32_t ctrlId = 0, size_t size = 0);
  int send();
  template <class T>
  T &as() {
    return *reinterpret_cast<T *>(data.data());
  }
};

void clearLog();
// Log lines that contain `text`.
size_t logCount(const std::string &text);
bool logged(const std::string &exact);

class IrLibTest : public simtest::SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs `body` in a child process; the case fails when the child reports
  // a failure or dies.
  void fresh(const std::function<void()> &body);
  // SYSTEM/0; the list it returned.
  AB_CTRL_LIST_S init(int *status = nullptr);
  void useFixture(const nlohmann::json &fixture);
  nlohmann::json journal();
  void journalOn();
  void hook(const nlohmann::json &h);
  // The hook answering its next match alone ("count" 1).
  void hookOnce(const nlohmann::json &h);
  void writeCwdFile(const std::string &name, const std::string &text, int mode = 0644);
  std::string cwd_;
  std::string oldCwd_;
};

nlohmann::json defaultFixture();

}  // namespace irtest

#endif

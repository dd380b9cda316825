// Test support of the library tests: libambrisol loaded with dlopen as the
// main tool loads it, command records built and sent one by one against a
// simulated system, and the simulator's journal and state.
#ifndef AMBRISOL_TESTS_LIB_SESSION_H
#define AMBRISOL_TESTS_LIB_SESSION_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/tests/SimTestSupport.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

namespace abtest {

// The loaded library (once per process).
class Library {
 public:
  static Library &instance();
  int call(AB_LIB_CMD_PARAM_S *record) const { return entry_(record); }
  void *symbol(const char *name) const;

 private:
  Library();
  void *handle_ = nullptr;
  AB_PROCESS_LIB_COMMAND_FN entry_ = nullptr;
};

// A command record with its own data buffer.
struct Command {
  AB_LIB_CMD_PARAM_S rec{};
  std::vector<uint8_t> data;

  Command(uint8_t group, uint8_t cmd, uint32_t ctrlId = 0, size_t size = 0);
  int send();
  Command &param8(size_t recordOffset, uint8_t v);
  Command &param16(size_t recordOffset, uint16_t v);
  Command &param32(size_t recordOffset, uint32_t v);
  template <class T>
  T &as() {
    return *reinterpret_cast<T *>(data.data());
  }
  uint32_t u32(size_t at) const;
  uint16_t u16(size_t at) const;
};

// Takes the library's waits off the clock while it lives: each wait the
// library asks for (e.g. before a host rescan) is recorded, not slept.
class QuickWaits {
 public:
  QuickWaits();
  ~QuickWaits();
  QuickWaits(const QuickWaits &) = delete;
  QuickWaits &operator=(const QuickWaits &) = delete;
  // The waits asked for so far, in milliseconds.
  std::vector<uint32_t> waits() const;
};

// One simulated system per test; the library is initialised on demand and
// torn down (SYSTEM/9) after each test.
class LibTest : public simtest::SimTest {
 public:
  // Ids the default system's controllers get: the classic controller is
  // found first.
  static constexpr uint32_t kClassic = 0;
  static constexpr uint32_t kMgmt = 1;

 protected:
  void SetUp() override;
  void TearDown() override;

  // SYSTEM/0; the controller list in list_.
  int init(uint8_t flag = 0);
  void journalOn();
  nlohmann::json journal();
  // Journal entries of firmware commands with this opcode.
  std::vector<nlohmann::json> dcmds(uint32_t opcode);
  void edit(const std::function<bool(nlohmann::json &)> &fn);
  void hook(const nlohmann::json &h);
  void patch(const nlohmann::json &p);
  void setHostVersion(const std::string &version, bool inConsoleOs = false);
  // A file under the platform root (e.g. "/etc/qov/zadivadazeda.ini").
  void writeRootFile(const std::string &path, const std::string &text);
  std::string readRootFile(const std::string &path);

  AB_CTRL_LIST_S list_{};
  bool initialised_ = false;
};

// The bundled default system as JSON (its RAID controllers), to derive
// fixtures from.
nlohmann::json defaultFixture();

std::string hex(const uint8_t *p, size_t n);
std::string mbox(const std::vector<uint8_t> &bytes);  // 12-byte mailbox as the journal shows it
std::string opcodeText(uint32_t opcode);

}  // namespace abtest

#endif

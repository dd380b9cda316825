// Test support of the controller data: a controller of the simulated
// system reached through the real path (request, provider, libambrisol,
// stand-in driver, simulated firmware), helpers to patch its answers,
// fail its commands and read the commands it received, and a scripted
// provider for answers the simulated firmware does not give.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AdapterDataQdx.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/controller/DataProvider.h"
#include "model/testsupport/ModelTestSupport.h"

namespace datatest {

using Bytes = std::vector<std::uint8_t>;

// One field of a record and the query that reads it. The query writes
// what it answers to *value and returns its status.
enum class FieldKind { kByte, kWord, kBits };
struct FieldRow {
  const char* name;
  int (*query)(AdapterDataQdx& data, long* value);
  std::size_t offset;
  FieldKind kind;
  std::uint8_t mask;                 // kBits: the field's bits
  long (*answer)(long field);        // null: the field's value itself
};

class AdapterDataTest : public modeltest::RaidPathTest {
 protected:
  void SetUp() override;

  // The data object of the controller in use (the management-path one
  // unless useClassicController was called).
  std::unique_ptr<AdapterDataQdx> fresh() { return std::make_unique<AdapterDataQdx>(controller(), nullptr); }
  Controller* controller();
  // The controller on the classic driver path: standard schedule forms,
  // no battery, no alarm.
  void useClassicController() { classic_ = true; }
  int simIndex() const { return classic_ ? kClassicSimIndex : kMgmtSimIndex; }

  // Changes bytes of every later answer of opcode (hex pairs, optional mask).
  void patchAnswer(std::uint32_t opcode, std::size_t offset, const std::string& hex, const std::string& mask = "");
  void patchByte(std::uint32_t opcode, std::size_t offset, std::uint8_t value, std::uint8_t mask = 0xFF);
  // Answers opcode with status instead of the firmware (count 0: always).
  void failWith(std::uint32_t opcode, int status, int count = 1);
  // The firmware commands with this opcode that the controller received.
  std::vector<nlohmann::json> sent(std::uint32_t opcode);
  std::size_t sentCount(std::uint32_t opcode);
  // A journal entry's mailbox and data as bytes.
  static Bytes mailboxOf(const nlohmann::json& entry);
  static Bytes dataOf(const nlohmann::json& entry);
  // Replaces every answer patch of the controller in use by these (each
  // {"opcode", "offset", "hex", "mask"}), in one change of the state.
  void setPatches(const std::vector<nlohmann::json>& patches);
  void journalOff();
  // Writes a different value into every field of the table in each of
  // several passes (bit fields follow a binary code, so that no two fields
  // carry the same values in all passes), each pass into a fresh data
  // object, and checks every query's answer. A query reading the wrong
  // field, bit or width is caught.
  void checkFieldTable(std::uint32_t opcode, const FieldRow* rows, std::size_t count);
  // A record as the controller answers it now.
  Bytes read(std::uint32_t opcode, std::uint32_t size, std::uint8_t mailbox0 = 0);

 private:
  bool classic_ = false;
  AbCtrlId mgmtId_{kMgmtLibId, ControllerId::kUnnumbered};
  AbCtrlId classicId_{kClassicLibId, ControllerId::kUnnumbered};
  VorUriHwrController mgmtController_{&mgmtId_};
  VorUriHwrController classicController_{&classicId_};
};

// A provider that answers firmware commands from scripts, for answers the
// simulated firmware does not give. It records every request.
class ScriptedProvider : public DataProvider {
 public:
  struct Request {
    std::uint32_t opcode = 0;
    Bytes mailbox;
    Bytes data;   // the data buffer before the answer
    std::uint32_t size = 0;
  };
  // Fills the data buffer (size bytes) and returns the status.
  using Script = std::function<int(const Request&, std::uint8_t* data, std::uint32_t size)>;

  int execute(DpParams* request) override;
  bool canHandle(std::uint16_t requestType) override;

  std::map<std::uint32_t, Script> scripts;
  std::vector<Request> requests;
};

// A controller that only the scripted provider serves.
struct ScriptedController {
  ScriptedController() { controller.addDataProvider(&provider); }
  ScriptedProvider provider;
  AbCtrlId id{0x33, ControllerId::kUnnumbered};
  VorUriHwrController controller{&id};
};

}  // namespace datatest

// The provider of the two controller libraries built into the tool: the
// IR library (ProcessLibCommandIR3, id type 16) and the IT library
// (ProcessLibCommandIT, id type 15). Each is initialised when its provider
// is first created and takes ready-made records unchanged.
#pragma once

#include <cstdint>

#include "cli/services/ResultFunction.h"
#include "model/controller/DataProvider.h"

struct AB_LIB_CMD_PARAM_S;

class AmbrisolItDp : public DataProvider {
 public:
  using EntryPoint = ResultFunction<int(AB_LIB_CMD_PARAM_S*)>;

  // 16 the IR library's provider, 15 the IT library's, null for any other
  // type; created (and the library initialised) on the first call.
  static AmbrisolItDp* create(std::uint8_t idType);
  // The provider of that type when it has been created, else null.
  static AmbrisolItDp* existing(std::uint8_t idType);

  // The entry point's status, or 1 when none is bound.
  [[nodiscard]] int processCommand(AB_LIB_CMD_PARAM_S* record);
  std::uint8_t isInitialised() const { return initialised_; }
  // The status of the library's last initialisation (0 before any): one
  // that found no adapter (0x8002) refuses the controller list as one that
  // failed does, and only the status tells them apart.
  int getInitStatus() const { return initStatus_; }
  void setCtrlId(std::uint32_t ctrlId) { ctrlId_ = ctrlId; }
  std::uint32_t getCtrlId() const { return ctrlId_; }

  [[nodiscard]] int execute(DpParams* request) override;
  bool canHandle(std::uint16_t requestType) override;

  // Tests put a record-level stand-in in place of a library's entry point
  // before its provider is first created (null: the library itself).
  static void setEntryPointForTest(std::uint8_t idType, EntryPoint entry);

 private:
  explicit AmbrisolItDp(const char* libraryName);

  EntryPoint entry_ = nullptr;
  std::uint32_t ctrlId_ = 0;
  std::uint8_t initialised_ = 0;
  int initStatus_ = 0;
};

#include "model/provider/AmbrisolItDp.h"

#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "model/request/AmbrisolItDpParams.h"
#include "model/request/DpParams.h"
#include "model/provider/LibraryRecords.h"

extern "C" [[nodiscard]] int ProcessLibCommandIR3(AB_LIB_CMD_PARAM_S* record);
extern "C" [[nodiscard]] int ProcessLibCommandIT(AB_LIB_CMD_PARAM_S* record);

namespace {

constexpr const char* kIrLibrary = "ambrisolir-3";
constexpr const char* kItLibrary = "ambrisolit";
constexpr std::uint8_t kCmdTypeCurrentCtrl = 11;

AmbrisolItDp::EntryPoint gTestIr = nullptr;
AmbrisolItDp::EntryPoint gTestIt = nullptr;
AmbrisolItDp* gIr = nullptr;
AmbrisolItDp* gIt = nullptr;

}  // namespace

void AmbrisolItDp::setEntryPointForTest(std::uint8_t idType, EntryPoint entry) {
  if (idType == 16) gTestIr = entry;
  if (idType == 15) gTestIt = entry;
}

AmbrisolItDp* AmbrisolItDp::create(std::uint8_t idType) {
  if (idType == 16) {
    static AmbrisolItDp ir(kIrLibrary);
    gIr = &ir;
    return gIr;
  }
  if (idType == 15) {
    static AmbrisolItDp it(kItLibrary);
    gIt = &it;
    return gIt;
  }
  return nullptr;
}

AmbrisolItDp* AmbrisolItDp::existing(std::uint8_t idType) {
  if (idType == 16) return gIr;
  if (idType == 15) return gIt;
  return nullptr;
}

AmbrisolItDp::AmbrisolItDp(const char* libraryName) {
  if (std::strcmp(libraryName, kIrLibrary) == 0)
    entry_ = gTestIr != nullptr ? gTestIr : ProcessLibCommandIR3;
  else if (std::strcmp(libraryName, kItLibrary) == 0)
    entry_ = gTestIt != nullptr ? gTestIt : ProcessLibCommandIT;
  initialised_ = 1;
  AB_CTRL_LIST_S list;
  std::memset(&list, 0, sizeof list);
  AB_LIB_CMD_PARAM_S record = initLibRecord(&list, sizeof list);
  if (processCommand(&record) != 0)
    initialised_ = 0;
  else
    ctrlId_ = 0;
}

int AmbrisolItDp::processCommand(AB_LIB_CMD_PARAM_S* record) {
  if (entry_ == nullptr) return 1;
  const int status = entry_(record);
  if (record != nullptr && record->cmdType == AB_SYSTEM_CMD_TYPE && record->cmd == AB_SYSTEM_INIT_LIB)
    initStatus_ = status;
  return status;
}

bool AmbrisolItDp::canHandle(std::uint16_t requestType) { return requestType == kDpTypeLibRecord; }

int AmbrisolItDp::execute(DpParams* request) {
  if (entry_ == nullptr || initialised_ != 1) return -1;
  auto* params = dynamic_cast<AmbrisolItDpParams*>(request);
  if (params == nullptr || params->getRecord() == nullptr) return -1;
  AB_LIB_CMD_PARAM_S* record = params->getRecord();
  if (record->cmdType == kCmdTypeCurrentCtrl) record->ctrlId = ctrlId_;
  return processCommand(record);
}

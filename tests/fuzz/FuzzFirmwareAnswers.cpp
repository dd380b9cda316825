// Fuzz target: the answers a controller gives, walked by libambrisol (the
// configuration, drive-list and topology walks, through its scripted
// driver) and by the main tool's data layer (the configuration cache, its
// lists and the drive objects made from them, through a scripted data
// provider).
//
// The input: 8 bytes whose bits fail the firmware commands in the order
// they are sent (status 3 for a set bit), then the answer every firmware
// command gets (copied to the start of its buffer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ambrisol/src/common/source/AbLdCommands.h"
#include "ambrisol/src/common/source/AbPdCommands.h"
#include "ambrisol/src/common/source/AbTopology.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/controller/DataProvider.h"
#include "model/request/DcmdQdxDpParams.h"
#include "ambrisol/tests/FakeDriver.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

struct Script {
  const uint8_t *fail = nullptr;  // 8 bytes
  const uint8_t *answer = nullptr;
  size_t answerSize = 0;
  unsigned sent = 0;

  // Status of the next command, and its answer copied into buf.
  int next(uint8_t *buf, size_t room) {
    const unsigned n = sent++;
    if (n < 64 && (fail[n / 8] >> (n % 8)) & 1) return 3;
    if (buf) std::memcpy(buf, answer, answerSize < room ? answerSize : room);
    return 0;
  }
};

// The main tool's side: a provider that answers every firmware command
// from the script.
class ScriptedProvider : public DataProvider {
 public:
  explicit ScriptedProvider(Script *script) : script_(script) {}
  int execute(DpParams *request) override {
    auto *dcmd = dynamic_cast<DcmdQdxDpParams *>(request);
    if (!dcmd) return 1;
    return script_->next(static_cast<uint8_t *>(dcmd->getData()), dcmd->getTransferLength());
  }
  bool canHandle(std::uint16_t type) override { return type == kDpTypeDcmd; }

 private:
  Script *script_;
};

void walkInLibrary(Script &script) {
  abfake::FakeDriver driver;
  driver.addController(0, false);
  driver.onRequest = [&script](abfake::Request &r) {
    if (r.command() != 5) return;  // firmware commands only; the rest get status 2
    const uint32_t room = r.packet->sgeCount ? r.sgeLength(0) : 0;
    int status = script.next(room ? r.sge(0) : nullptr, room);
    r.frame().transferLength = room;
    r.frame().cmdStatus = static_cast<uint8_t>(status);
  };
  AB_LD_ID_LIST_S lds;
  (void)GetLDOfPDFunc(0, 13, &lds);
  AB_PD_ID_LIST_S pds;
  (void)GetPDInLDFunc(0, 1, &pds);
  std::vector<uint8_t> topology(4096);
  AB_LIB_CMD_PARAM_S p{};
  p.cmdType = AB_CTRL_CMD_TYPE;
  p.cmd = AB_CTRL_GET_TOPOLOGY;
  p.dataSize = static_cast<uint32_t>(topology.size());
  p.pData = topology.data();
  CTopologyDiscovery walker;
  CTopologyDiscovery_ctor(&walker);
  CTopologyDiscovery_ctor_with_plcp(&walker, &p);
  (void)CTopologyDiscovery_GetTopologyInfo(&walker, &p);
  CTopologyDiscovery_dtor(&walker);
}

void walkInDataLayer(Script &script) {
  ScriptedProvider provider(&script);
  AbCtrlId id(0x33, ControllerId::kUnnumbered);
  VorUriHwrController controller(&id);
  controller.addDataProvider(&provider);
  QdxData *cache = QdxData::getInstance(&controller);
  if (!cache) return;
  QdxPdList *list = nullptr;
  if (cache->readPdList(&list) == 0) {
    const uint32_t n = cache->pdListCount(list);
    for (uint32_t i = 0; i < n; ++i) (void)list->addr[i].deviceId;
    (void)cache->findDeviceIdBySlot(252, 4);
  }
  QdxConfig *config = nullptr;
  if (cache->readConfig(&config, 0) == 0) {
    const ConfigRecordView view = cache->configView();
    for (uint16_t a = 0; a < view.arrayCount(); ++a)
      for (uint16_t row = 0; row < view.arrayDriveCount(a); ++row) (void)view.driveDeviceId(a, row);
    for (uint16_t v = 0; v < view.vdCount(); ++v) (void)view.vdEntry(v)->properties.targetId;
    cache->isTargetIdInConfig(1);
    std::uint8_t free = 0;
    (void)cache->findFreeTargetId(&free);
    cache->findArrayOfDrive(252, 4);
  }
  // The drives of the list as the model's objects.
  {
    RmDataQdx rm(&controller);
    ArrayList<PhysicalDevice *> *drives = nullptr;
    if (rm.getPdList(&drives) == 0) {
      for (std::uint16_t i = 0; i < drives->getCount(); ++i) delete drives->get(i);
      delete drives;
    }
  }
  (void)QdxData::release(&controller);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  registerRaidElementCreators();
  // The library asks the platform for the host version: a simulated system
  // of the fuzzer's own, the one the caller names or a fresh one.
  if (std::getenv("QOV_SIM_STATE") == nullptr) {
    static char path[] = "/tmp/qov-fuzz-XXXXXX";
    if (mkdtemp(path)) setenv("QOV_SIM_STATE", (std::string(path) + "/system.json").c_str(), 1);
  }
  return 0;
}

// A fuzz run looks only for crashes and sanitizer reports: the statuses of
// the calls it drives decide nothing, so they are dropped on purpose.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8) return 0;
  Script library{data, data + 8, size - 8};
  walkInLibrary(library);
  Script dataLayer{data, data + 8, size - 8};
  walkInDataLayer(dataLayer);
  return 0;
}

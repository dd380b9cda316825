#include "model/controller/Controller.h"

#include <cstring>

#include "model/discovery/ControllerDetectMethodList.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/controller/DataProvider.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/QdxOpcodeTable.h"

ControllerDetectMethodList* Controller::detectMethods_ = nullptr;

namespace {

constexpr std::uint16_t kTypeListCapacity = 32;
constexpr std::uint16_t kProviderListCapacity = 4;

// Reads that a controller of id type 1 refuses without asking a provider:
// the two terminal-log reads and the two consistency-check schedule reads.
bool refusedForSecondKind(std::uint32_t opcode) {
  return opcode == 0x01090100 || opcode == 0x01090200 || opcode == 0x01140100 ||
         opcode == 0x01140200;
}

// Firmware reads that act all the same: one starts the controller's self
// check, the other also sets the cache statistics parameters.
bool readThatActs(std::uint32_t opcode) { return opcode == 0x01120100 || opcode == 0x01170500; }

// A command of both directions that only reads in one of its modes: the
// cache-protection flash block with mailbox byte 0 = 1 (the counters; with
// 0 the flash is erased).
bool isTwoWayRead(const DcmdQdxDpParams& dcmd) {
  return dcmd.getOpcode() == 0x010F0600 && dcmd.getMailboxByte(0) == 1;
}

// Whether a request may change what the controller reports. Only the
// firmware commands the opcode tables name as reads, and pass-through
// requests whose data comes from the device, leave it as it was; anything
// else (writes, actions without data, opcodes the tables do not name,
// library and SMP requests) counts as a change.
bool mayChangeState(const DpParams* request) {
  const std::uint16_t type = request->getType();
  if (type == kDpTypeDcmd) {
    const auto* dcmd = dynamic_cast<const DcmdQdxDpParams*>(request);
    if (dcmd == nullptr || readThatActs(dcmd->getOpcode())) return true;
    if (isTwoWayRead(*dcmd)) return false;
    const QdxOpcodeRow* row = dynamic_cast<const DcmdQdxDpPrvParams*>(request) != nullptr
                                  ? findQdxPrivateOpcode(dcmd->getOpcode())
                                  : findQdxCommonOpcode(dcmd->getOpcode());
    return row == nullptr || row->direction != QdxDirection::kRead;
  }
  if (type == kDpTypeScsi || type == kDpTypeStp) {
    const auto* passThrough = dynamic_cast<const QdxDpParams*>(request);
    return passThrough == nullptr || ((passThrough->getFlags() >> 3) & 3) != kDirRead;
  }
  return true;
}

}  // namespace

Controller::Controller(ControllerId* id)
    : typeList_(kTypeListCapacity),
      id_(id),
      providers_(new ArrayList<DataProvider*>(kProviderListCapacity)) {
  typeList_.add(kCtrlTypeController);
  std::memset(pciInfo_, 0, sizeof pciInfo_);
}

Controller::~Controller() { delete providers_; }

void Controller::release() { delete this; }

int Controller::execute(DpParams* request) {
  if (request == nullptr) return -1;
  const std::uint16_t type = request->getType();
  request->setControllerId(id_);
  if (mayChangeState(request)) ++changeCount_;
  if (type == kDpTypeDcmd && id_ != nullptr && id_->getType() == kIdTypeSecondKind) {
    const auto* dcmd = dynamic_cast<const DcmdQdxDpParams*>(request);
    if (dcmd != nullptr && refusedForSecondKind(dcmd->getOpcode())) return 2;
  }
  if (providers_ == nullptr) return -1;
  for (std::uint16_t i = 0; i < providers_->getCount(); ++i) {
    DataProvider* provider = providers_->get(i);
    if (provider->canHandle(type)) return provider->execute(request);
  }
  return -1;
}

int Controller::getPciInfo(std::uint8_t* out) {
  if (out == nullptr || id_ == nullptr) return -1;
  // The detector of the back end whose library serves this controller.
  ControllerDetectorDataProvider* detector = ControllerMgmt::getDetectorForIdType(id_->getType());
  if (detector == nullptr) return -1;
  const int status = detector->readPciInfo(id_, pciInfo_);
  if (status != 0) return status;
  std::memcpy(out, pciInfo_, sizeof pciInfo_);
  return 0;
}

void Controller::addDataProvider(DataProvider* provider) {
  if (providers_ != nullptr && provider != nullptr) providers_->add(provider);
}

void Controller::registerDetectMethod(const ControllerDetectMethod& method) {
  ControllerDetectMethodList::registerIn(&detectMethods_, method);
}

unsigned short Controller::detect(CddpData* data) {
  if (detectMethods_ == nullptr) return kCtrlTypeNone;
  return detectMethods_->detect(data);
}

#include "model/provider/AmbrisolDp.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "model/controller/ControllerId.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/DriverQdxDPParams.h"
#include "model/request/QdxFrame.h"
#include "cli/services/ReportOutput.h"
#include "model/request/SMPQdxDpParams.h"
#include "model/request/StpQdxDpParams.h"
#include "model/system/SystemVmware.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "model/provider/LibraryRecords.h"

namespace {

// Status of a request that cannot be sent (no controller id, no library,
// a write without its buffer).
constexpr int kNotSent = 1;

// The provider refuses an STP request with the status the library gives
// for a SCSI block whose target its frame cannot address.
static_assert(kStatusTargetOutOfReach == AB_ERR_INVALID_PARAM);

constexpr std::size_t kInitBufferSize = sizeof(AB_CTRL_LIST_S);

struct ScsiStatusText {
  std::uint8_t status;
  const char* text;
};

constexpr ScsiStatusText kScsiStatusTexts[] = {
    {2, "Check condition"},
    {4, "Condition met"},
    {8, "Busy"},
    {16, "Intermediate"},
    {20, "Intermediate condition met"},
    {24, "Reservation conflict"},
    {34, "Command terminated"},
    {40, "Task set full"},
    {48, "ACA active"},
};

void reportScsiStatus(std::uint8_t status) {
  if (status == 0) return;
  for (const ScsiStatusText& row : kScsiStatusTexts) {
    if (row.status == status) {
      std::fprintf(consoleTextStream(), "Returned SCSI status for the command : %s\n", row.text);
      return;
    }
  }
  std::fprintf(consoleTextStream(), "Returned SCSI status for the command : 0x%X (Not Defined)\n",
               status);
}

void putMailboxWord(std::uint8_t* mbox, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) mbox[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// The library id of the controller a request was stamped with; false when
// the request carries no RAID-library controller id.
bool libraryCtrlId(const DpParams* request, std::uint32_t* ctrlId) {
  const auto* id = dynamic_cast<const AbCtrlId*>(request->getControllerId());
  if (id == nullptr) return false;
  *ctrlId = id->getLibCtrlId();
  return true;
}

// A zeroed pass-through block of size bytes; null when it cannot be had.
std::uint8_t* newBlock(std::uint64_t size) {
  if (size > UINT32_MAX) return nullptr;
  auto* block = new (std::nothrow) std::uint8_t[size];
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

}  // namespace

AmbrisolDp::AmbrisolDp(const char* libraryName, const char* entryPointName, System* system)
    : system_(system != nullptr ? system : SystemVmware::getInstance()) {
  handle_ = system_->loadLibrary(libraryName);
  if (handle_ == nullptr) return;
  entry_ = reinterpret_cast<int (*)(AB_LIB_CMD_PARAM_S*)>(system_->getSymbol(handle_, entryPointName));
  if (entry_ == nullptr) return;
  // The caller handles up to 240 virtual drives; the library keeps the
  // controller list in our buffer. The status is kept (see getInitStatus).
  std::uint8_t list[kInitBufferSize] = {};
  AB_LIB_CMD_PARAM_S init = initLibRecord(list, sizeof list);
  (void)processCommand(&init);
}

AmbrisolDp::~AmbrisolDp() {
  if (handle_ != nullptr) (void)system_->closeLibrary(handle_);  // nothing is left to use it
}

int AmbrisolDp::processCommand(AB_LIB_CMD_PARAM_S* record) {
  if (entry_ == nullptr) return kNotSent;
  const int status = entry_(record);
  if (record != nullptr && record->cmdType == AB_SYSTEM_CMD_TYPE && record->cmd == AB_SYSTEM_INIT_LIB)
    initStatus_ = status;
  return status;
}

int AmbrisolDp::handleDcmd(DpParams* request) { return handle(request, false); }
int AmbrisolDp::handleScsi(DpParams* request) { return handle(request, false); }
int AmbrisolDp::handleStp(DpParams* request) { return handle(request, false); }
int AmbrisolDp::handleSmp(DpParams* request) { return handle(request, false); }
int AmbrisolDp::handleDriver(DpParams* request) { return handle(request, true); }

int AmbrisolDp::handle(DpParams* request, bool asDriver) {
  if (request == nullptr) return -1;
  auto* qdx = dynamic_cast<QdxDpParams*>(request);
  if (qdx == nullptr) return -1;
  int status;
  std::uint32_t ctrlId = 0;
  if (!libraryCtrlId(request, &ctrlId) || entry_ == nullptr) {
    status = kNotSent;
  } else if (qdx->getFrame() == nullptr || qdx->getFrame()->getBuffer() == nullptr) {
    status = AB_ERR_NO_MEMORY;   // the request's frame could not be allocated
  } else {
    // The frame's command byte chooses the record; a driver request is
    // always a firmware-command record.
    const std::uint32_t frameCommand =
        asDriver ? std::uint32_t{kFrameDcmd} : qdx->getFrame()->getBuffer()[0];
    switch (frameCommand) {
      case kFrameDcmd: status = sendCommand(qdx, ctrlId); break;
      case kFrameLdScsi:
      case kFramePdScsi: status = sendScsi(dynamic_cast<DcdbQdxDpParams*>(qdx), ctrlId); break;
      case kFrameSmp: status = sendSmp(dynamic_cast<SMPQdxDpParams*>(qdx), ctrlId); break;
      case kFrameStp: status = sendStp(dynamic_cast<StpQdxDpParams*>(qdx), ctrlId); break;
      default: status = -1; break;
    }
  }
  errors_->setLastStatus(status);
  return status;
}

int AmbrisolDp::sendCommand(QdxDpParams* request, std::uint32_t ctrlId) {
  std::uint32_t opcode;
  std::uint32_t mailbox[3];
  if (const auto* dcmd = dynamic_cast<const DcmdQdxDpParams*>(request)) {
    opcode = dcmd->getOpcode();
    mailbox[0] = dcmd->getMailboxWord0();
    mailbox[1] = dcmd->getMailboxWord1();
    mailbox[2] = dcmd->getMailboxWord2();
  } else if (const auto* driver = dynamic_cast<const DriverQdxDPParams*>(request)) {
    opcode = driver->getOpcode();
    mailbox[0] = driver->getMailboxWord0();
    mailbox[1] = driver->getMailboxWord1();
    mailbox[2] = driver->getMailboxWord2();
  } else {
    return -1;
  }
  // A length the tables do not know moves only into a buffer of known size.
  if (request->lacksTransferSize()) return AB_ERR_BUFFER_TOO_SMALL;
  AB_DCMD_INPUT_S block;
  std::memset(&block, 0, sizeof block);
  block.dataTransferlength = request->getTransferLength();
  block.opcode = opcode;
  block.driverValue = request->getControlWord();
  block.direction = request->getDirection();
  for (int i = 0; i < 3; ++i) putMailboxWord(block.mbox + 4 * i, mailbox[i]);
  block.pData = request->getData();
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_PASSTHRU_CMD_TYPE;
  record.cmd = AB_PASSTHRU_DCMD;
  record.ctrlId = ctrlId;
  record.dataSize = sizeof block;
  record.pData = &block;
  return processCommand(&record);
}

int AmbrisolDp::sendScsi(DcdbQdxDpParams* request, std::uint32_t ctrlId) {
  if (request == nullptr) return -1;
  const std::uint8_t* frame = request->getFrame()->getBuffer();
  const std::uint32_t length = request->getTransferLength();
  const std::uint8_t direction = request->getDirection();
  auto* caller = static_cast<std::uint8_t*>(request->getData());
  if ((direction & kDirWrite) != 0 && length != 0 && caller == nullptr) return kNotSent;
  const std::uint64_t size = std::uint64_t{length} + sizeof(AB_SCSI_PASSTHRU_S);
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return AB_ERR_NO_MEMORY;
  auto* header = reinterpret_cast<AB_SCSI_PASSTHRU_S*>(block);
  // The block and the record hold the whole 16-bit id; the library refuses
  // an id its driver frame cannot address.
  const std::uint16_t targetId = request->getTargetId();
  header->targetId = targetId;
  header->isPd = frame[0] == kFramePdScsi ? 1 : 0;
  header->lun = frame[5];
  header->direction = direction;
  header->timeout = static_cast<std::uint16_t>(request->getTimeout());
  header->cdbLength = frame[6];
  std::memcpy(header->cdb, frame + 32, header->cdbLength);
  header->dataSize = length;
  if ((direction & kDirWrite) != 0 && length != 0) std::memcpy(AB_ScsiPassthruData(header), caller, length);

  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_PASSTHRU_CMD_TYPE;
  record.cmd = AB_PASSTHRU_SCSI;
  record.ctrlId = ctrlId;
  record.pdDeviceId = targetId;
  record.dataSize = static_cast<std::uint32_t>(size);
  record.pData = block;
  const int status = processCommand(&record);

  reportScsiStatus(header->scsiStatus);
  // Whatever the status: what the library left in the data area, never
  // more than the caller's buffer holds.
  std::uint32_t back = header->dataSize < length ? header->dataSize : length;
  if (caller != nullptr && back != 0) std::memcpy(caller, AB_ScsiPassthruData(header), back);
  delete[] block;
  return status;
}

int AmbrisolDp::sendSmp(SMPQdxDpParams* request, std::uint32_t ctrlId) {
  if (request == nullptr) return -1;
  const std::uint32_t responseLength = request->getResponseLength();
  const std::uint32_t requestLength = request->getRequestLength();
  const std::uint8_t direction = request->getDirection();
  const std::uint64_t size =
      sizeof(AB_SMP_PASSTHRU_S) + std::uint64_t{responseLength} + requestLength + 2;
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return AB_ERR_NO_MEMORY;
  auto* header = reinterpret_cast<AB_SMP_PASSTHRU_S*>(block);
  header->sasAddress = request->getSasAddress();
  header->direction = direction;
  header->responseLen = responseLength;
  header->requestLen = requestLength;
  if ((direction & kDirWrite) != 0 && request->getTransferLength() != 0) {
    if (request->getRequestBuffer() == nullptr) {
      delete[] block;
      return kNotSent;
    }
    std::memcpy(AB_SmpResponse(header) + responseLength, request->getRequestBuffer(), requestLength);
  }

  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_PASSTHRU_CMD_TYPE;
  record.cmd = AB_PASSTHRU_SMP;
  record.ctrlId = ctrlId;
  record.dataSize = static_cast<std::uint32_t>(size);
  record.pData = block;
  const int status = processCommand(&record);

  auto* response = static_cast<std::uint8_t*>(request->getResponseBuffer());
  if (status == 0 && response != nullptr) {
    const std::uint32_t back = header->responseLen < responseLength ? header->responseLen : responseLength;
    std::memcpy(response, AB_SmpResponse(header), back);
  }
  delete[] block;
  return status;
}

int AmbrisolDp::sendStp(StpQdxDpParams* request, std::uint32_t ctrlId) {
  if (request == nullptr) return -1;
  // The STP block addresses the drive with one byte: a wider id would name
  // another device, so the request is refused before anything is sent.
  if (!request->deviceFitsFrame()) return kStatusTargetOutOfReach;
  const std::uint8_t* frame = request->getFrame()->getBuffer();
  const std::uint32_t fisLength = request->getFisLength();
  const std::uint32_t dataLength = request->getTransferLength();
  auto* caller = static_cast<std::uint8_t*>(request->getData());
  const std::uint64_t size = sizeof(AB_STP_PASSTHRU_S) + std::uint64_t{fisLength} + dataLength + 2;
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return AB_ERR_NO_MEMORY;
  auto* header = reinterpret_cast<AB_STP_PASSTHRU_S*>(block);
  header->targetId = static_cast<std::uint8_t>(request->getDeviceId());
  header->direction = request->getDirection();
  header->timeout = static_cast<std::uint16_t>(request->getTimeout());
  std::memcpy(&header->stpFlags, frame + 44, sizeof header->stpFlags);
  std::memcpy(header->fis, frame + 24, sizeof header->fis);
  header->firstLen = fisLength;
  header->dataLen = dataLength;
  const bool writeOnly = (request->getFlags() & 0x18) == 0x08;
  if (writeOnly && dataLength != 0) {
    if (caller == nullptr) {
      delete[] block;
      return kNotSent;
    }
    std::memcpy(AB_StpData(header), caller, dataLength);
  }

  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_PASSTHRU_CMD_TYPE;
  record.cmd = AB_PASSTHRU_STP;
  record.ctrlId = ctrlId;
  record.dataSize = static_cast<std::uint32_t>(size);
  record.pData = block;
  const int status = processCommand(&record);

  if (status == 0 && caller != nullptr) {
    const std::uint32_t back = header->dataLen < dataLength ? header->dataLen : dataLength;
    std::memcpy(caller, block + sizeof(AB_STP_PASSTHRU_S) + fisLength, back);
  }
  delete[] block;
  return status;
}

AmbrisolQdxDp::AmbrisolQdxDp() : AmbrisolDp("ambrisol", AB_ENTRY_POINT_NAME) {}

AmbrisolQdxDp* AmbrisolQdxDp::getInstance() {
  static AmbrisolQdxDp* instance = new AmbrisolQdxDp();
  return instance;
}

AmbrisolQdxDp* AmbrisolQdxDp::getInstanceForIdType(std::uint8_t idType) {
  if (idType == kIdTypeRaidLibrary || idType == kIdTypeAnyRaid) return getInstance();
  return nullptr;
}

// The drive commands: firmware commands, SCSI, SATA and SMP pass-throughs.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/element/Adapter.h"
#include "model/provider/AmbrisolDp.h"
#include "model/provider/AmbrisolItDp.h"
#include "ambrisol/AbLibCommand.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/Spare.h"
#include "model/request/SMPQdxDpParams.h"
#include "model/request/StpQdxDpParams.h"
#include "model/system/SystemVmware.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint8_t kBusyA = 0x55;
constexpr std::uint8_t kBusyB = 0x56;
constexpr std::size_t kCtrlInfoSize = 2384;
static_assert(Spare::kMaxDedicatedArrays == sizeof(QdxSpare::arrayRef) / sizeof(QdxSpare::arrayRef[0]));

// A pause cut short by a signal only makes the next try come sooner.
void systemPause(std::uint32_t seconds) { (void)SystemVmware::getInstance()->sleep(seconds); }

PdDataQdx::PauseFunction gPause = systemPause;

}  // namespace

void PdDataQdx::setPauseFunction(PauseFunction pause) { gPause = pause != nullptr ? pause : systemPause; }

int PdDataQdx::simpleCommand(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1) {
  DcmdQdxDpParams command(opcode, mailbox0, mailbox1, 0, nullptr, 0);
  return controller_->execute(&command);
}

int PdDataQdx::deviceRefCommand(std::uint32_t opcode, std::uint32_t mailbox1) {
  std::uint32_t ref = 0;
  const int status = getDeviceRef(&ref);
  if (status != 0) return status;
  return simpleCommand(opcode, ref, mailbox1);
}

int PdDataQdx::setFirmwareState(std::uint16_t state) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  if (info_->firmwareState == state) return -1;
  status = deviceRefCommand(0x02030100, state & 0xFF);
  if (status == 0) info_->firmwareState = state;
  return status;
}

int PdDataQdx::startRebuild() { return deviceRefCommand(0x02040100); }
int PdDataQdx::stopRebuild() { return deviceRefCommand(0x02040200); }
int PdDataQdx::startClear() { return deviceRefCommand(0x02050100); }
int PdDataQdx::stopClear() { return deviceRefCommand(0x02050200); }
int PdDataQdx::markMissing() { return deviceRefCommand(0x02080100); }
int PdDataQdx::spinDown() { return deviceRefCommand(0x02090100); }
int PdDataQdx::spinUp() { return deviceRefCommand(0x02090200); }
int PdDataQdx::stopCopyback() { return deviceRefCommand(0x020B0200); }
int PdDataQdx::secureErase() { return deviceRefCommand(0x020C0100); }
int PdDataQdx::forcedSecureErase() { return deviceRefCommand(0x020C0300); }
int PdDataQdx::secureJbod() { return deviceRefCommand(0x020C0500); }
int PdDataQdx::suspendRebuild() { return deviceRefCommand(0x020E0100, 0); }
int PdDataQdx::resumeRebuild() { return deviceRefCommand(0x020E0100, 1); }
int PdDataQdx::suspendCopyback() { return deviceRefCommand(0x020E0200, 0); }
int PdDataQdx::resumeCopyback() { return deviceRefCommand(0x020E0200, 1); }
int PdDataQdx::stopErase() { return deviceRefCommand(0x020F0200); }
int PdDataQdx::removeHotSpare() { return deviceRefCommand(0x04050000); }
int PdDataQdx::reservedOperation() { return -1; }

int PdDataQdx::replaceMissing(std::uint16_t arrayRef, std::uint16_t row) {
  return deviceRefCommand(0x02080200, arrayRef | (std::uint32_t{row} << 16));
}

int PdDataQdx::startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB) {
  if (patternA == 0) patternA = 0xAA;
  if (patternB == 0) patternB = 0x55;
  return deviceRefCommand(0x020F0100, mode | (std::uint32_t{patternA} << 8) | (std::uint32_t{patternB} << 16));
}

int PdDataQdx::getOperationProgress(void* out32) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  std::memset(out32, 0, sizeof(QdxPdProgress));
  QdxPdProgress answer = {};
  DcmdQdxDpParams read(0x02060000, info_->deviceId, 0, 0, &answer, sizeof answer);
  const int result = controller_->execute(&read);
  if (result == 0) std::memcpy(out32, &answer, sizeof answer);
  return result;
}

int PdDataQdx::startLocate(std::uint16_t argument) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  return simpleCommand(0x02070100, info_->deviceId | (std::uint32_t{argument} << 16), 0);
}

int PdDataQdx::stopLocate() {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  return simpleCommand(0x02070200, info_->deviceId, 0);
}

int PdDataQdx::startCopyback(PhysicalDevice* target) {
  std::uint32_t ref = 0;
  int status = getDeviceRef(&ref);
  if (status != 0) return status;
  if (target == nullptr) return -1;
  std::uint32_t targetRef = 0;
  status = target->getDeviceIdWord(&targetRef);
  if (status != 0) return status;
  return simpleCommand(0x020B0100, targetRef, ref);
}

// Spins a spun-down drive up before it joins a configuration. Busy answers
// are retried a bounded number of times, pausing in between.
int PdDataQdx::spinUpForConfiguration() {
  std::uint8_t info[kCtrlInfoSize] = {};
  DcmdQdxDpParams readInfo(0x01010000, 0, 0, 0, info, sizeof info);
  int status = controller_->execute(&readInfo);
  if (status != 0) return status;
  if ((info[1517] & 0x02) == 0) return 0;
  std::uint8_t power = 0;
  status = getPowerState(&power);
  if (status != 0) return status;
  if (power == 0) return 0;
  std::uint16_t deviceId = 0;
  status = getDeviceId(&deviceId);
  if (status != 0) return status;
  std::uint8_t saved[12] = {};
  const std::uint32_t size = sizeof saved;
  const std::uint32_t count = 1;
  std::memcpy(saved, &size, 4);
  std::memcpy(saved + 4, &count, 4);
  std::memcpy(saved + 10, &deviceId, 2);
  for (int attempt = 0;; ++attempt) {
    std::uint8_t list[12];
    std::memcpy(list, saved, sizeof list);
    DcmdQdxDpParams spin(0x020D0200, 0, 0, 0, list, sizeof list);
    status = controller_->execute(&spin);
    if ((status != kBusyA && status != kBusyB) || attempt >= kSpinUpRetries) return status;
    gPause(kSpinUpPauseSeconds);
  }
}

int PdDataQdx::makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible, std::uint8_t enclosureAffinity) {
  // The spare record names at most as many arrays as it has room for: a
  // spare for more is refused, not made for fewer than asked.
  if (arrays != nullptr && arrays->getCount() > Spare::kMaxDedicatedArrays) return -1;
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status != 0) return status;
  std::uint16_t revertibleSupported = 1;
  status = adapter->isRevertibleHotSpareSupported(&revertibleSupported);
  if (status != 0) return status;
  status = fetchPdInfo();
  if (status != 0) return status;
  QdxSpare entry = {};
  entry.deviceId = info_->deviceId;
  entry.sequenceNumber = info_->sequenceNumber;
  std::uint8_t type = 0;
  if (arrays != nullptr) type |= kQdxSpareDedicated;
  if (revertibleSupported != 0 && revertible != 0) type |= kQdxSpareRevertible;
  if (enclosureAffinity != 0) type |= kQdxSpareEnclAffinity;
  entry.spareType = type;
  if (arrays != nullptr) {
    const std::uint16_t count = arrays->getCount();
    entry.arrayCount = static_cast<std::uint8_t>(count);
    // An array whose reference cannot be read is not named by another's:
    // nothing is sent then.
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint16_t ref = 0;
      if (arrays->get(i) == nullptr) return -1;
      status = arrays->get(i)->getArrayRef(&ref);
      if (status != 0) return status;
      entry.arrayRef[i] = ref;
    }
  }
  DcmdQdxDpParams send(0x04040000, 0, 0, 0, &entry, sizeof entry);
  return controller_->execute(&send);
}

int PdDataQdx::getDpmStatHeader(std::uint8_t type, void* out56) {
  std::uint32_t ref = 0;
  int status = getDeviceRef(&ref);
  if (status != 0) return status;
  std::uint8_t answer[56] = {};
  DcmdQdxDpParams read(0x0A020000, ref, type, 0, answer, sizeof answer);
  status = controller_->execute(&read);
  if (status == 0) std::memcpy(out56, answer, sizeof answer);
  return status;
}

int PdDataQdx::getDpmStatData(std::uint8_t type, void* out) {
  std::uint32_t ref = 0;
  int status = getDeviceRef(&ref);
  if (status != 0) return status;
  const std::uint32_t length = type == 2 ? 400 : 40;
  std::uint8_t answer[400] = {};
  DcmdQdxDpParams read(0x0A020000, ref, type, 0, answer, length);
  status = controller_->execute(&read);
  if (status == 0) std::memcpy(out, answer, length);
  return status;
}

int PdDataQdx::getDpmHistogram(void* out152) {
  std::uint32_t ref = 0;
  const int status = getDeviceRef(&ref);
  if (status != 0) return status;
  std::memset(out152, 0, 152);
  DcmdQdxDpParams read(0x0A020000, ref, 3, 0, out152, 152);
  return controller_->execute(&read);
}

int PdDataQdx::getSecurityKeyId(std::string* out) {
  std::uint16_t deviceId = 0;
  int status = getDeviceId(&deviceId);
  if (status != 0) return status;
  char answer[257] = {};
  DcmdQdxDpParams read(0x01150301, deviceId, 0, 0, answer, 256);
  status = controller_->execute(&read);
  if (status == 0) out->assign(answer, strnlen(answer, 256));
  return status;
}

int PdDataQdx::scsiCommand(const std::uint8_t* cdb, std::uint8_t cdbLength, void* data, std::uint32_t length,
                           std::uint8_t direction, void* sense, std::uint8_t senseLength, std::uint16_t deviceId) {
  DcdbQdxDpParams request(kFramePdScsi, deviceId, 0, cdbLength, cdb, length, data,
                          direction, senseLength, sense, 0, 0);
  return controller_->execute(&request);
}

int PdDataQdx::getAtaIdentifyData(void* out512) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  const std::uint8_t cdb[12] = {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0};
  return scsiCommand(cdb, sizeof cdb, out512, 512, kDirRead, nullptr, 0, info_->deviceId);
}

int PdDataQdx::getCachingModeFlag(std::uint8_t* out) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  const std::uint8_t cdb[6] = {0x1A, 0x08, 0x08, 0x00, 0x24, 0x00};
  std::uint8_t answer[36] = {};
  std::uint8_t sense[80] = {};
  status = scsiCommand(cdb, sizeof cdb, answer, sizeof answer, kDirRead, sense, sizeof sense, info_->deviceId);
  if (status == 0) *out = (answer[2] >> 2) & 1;
  return status;
}

int PdDataQdx::getOemFruText(std::uint8_t* found, std::uint8_t* out12) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  *found = 0;
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0xFF, 0};
  std::uint8_t answer[256] = {};
  status = scsiCommand(cdb, sizeof cdb, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  if (status == 0 && std::memcmp(answer + 8, "JOV-ESXS", 8) == 0) {
    *found = 1;
    std::memcpy(out12, answer + 114, 12);
  }
  return status;
}

int PdDataQdx::readBridgeLogPage(std::uint8_t* buffer158, std::uint16_t deviceId) {
  const std::uint8_t cdb[10] = {0x4D, 0x00, 0x75, 0, 0, 0, 0, 0, 0x9E, 0};
  std::uint8_t sense[32] = {};
  return static_cast<std::uint8_t>(scsiCommand(cdb, sizeof cdb, buffer158, 158, kDirRead, sense, sizeof sense, deviceId));
}

int PdDataQdx::readTemperatureLogPage(std::uint8_t* buffer32) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  const std::uint8_t cdb[10] = {0x4D, 0x00, 0x4D, 0, 0, 0, 0, 0, 0x20, 0};
  return scsiCommand(cdb, sizeof cdb, buffer32, 32, kDirRead, nullptr, 0, info_->deviceId);
}

int PdDataQdx::readPhyErrorCounters(std::uint8_t** out) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  const std::uint8_t interfaceType = static_cast<std::uint8_t>(info_->ddfInterface >> 4);
  if (interfaceType == 5) return -1;
  auto* buffer = new (std::nothrow) std::uint8_t[512]();
  if (buffer == nullptr) return -1;
  if (interfaceType == 3) {
    const std::uint8_t cdb[16] = {0x85, 0x08, 0x0E, 0, 0, 0, 0x01, 0, 0x11, 0, 0, 0, 0, 0, 0x2F, 0};
    status = scsiCommand(cdb, sizeof cdb, buffer, 512, kDirRead, nullptr, 0, info_->deviceId);
  } else {
    const std::uint8_t cdb[10] = {0x4D, 0x00, 0x58, 0, 0, 0, 0, 0x02, 0x00, 0};
    status = scsiCommand(cdb, sizeof cdb, buffer, 512, kDirRead, nullptr, 0, info_->deviceId);
  }
  if (status != 0) {
    delete[] buffer;
    return status;
  }
  *out = buffer;
  return 0;
}

int PdDataQdx::resetPhyErrorCounters() {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  const std::uint8_t interfaceType = static_cast<std::uint8_t>(info_->ddfInterface >> 4);
  if (interfaceType == 5) return -1;
  std::uint8_t buffer[512] = {};
  if (interfaceType == 3) {
    const std::uint8_t cdb[16] = {0x85, 0x08, 0x0E, 0, 0x01, 0, 0x01, 0, 0x11, 0, 0, 0, 0, 0, 0x2F, 0};
    return scsiCommand(cdb, sizeof cdb, buffer, sizeof buffer, kDirRead, nullptr, 0, info_->deviceId);
  }
  const std::uint8_t cdb[10] = {0x4C, 0x02, 0x40, 0, 0, 0, 0, 0, 0, 0};
  return scsiCommand(cdb, sizeof cdb, buffer, sizeof buffer, kDirWrite, nullptr, 0, info_->deviceId);
}

int PdDataQdx::readEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  const std::uint8_t cdb[6] = {0x1C, 0x01, 0x0A, 0x00, 0xF2, 0x00};
  return scsiCommand(cdb, sizeof cdb, buffer, 255, kDirRead, nullptr, 0, targetDeviceId);
}

int PdDataQdx::readExpanderPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  auto* request = new (std::nothrow) std::uint8_t[12]();
  auto* response = new (std::nothrow) std::uint8_t[1032]();
  if (request == nullptr || response == nullptr) {
    delete[] request;
    delete[] response;
    return -1;
  }
  request[0] = 0x40;
  request[1] = 0x11;
  request[9] = phy;
  SMPQdxDpParams smp(kFrameSmp, static_cast<std::uint32_t>(sasAddress), static_cast<std::uint32_t>(sasAddress >> 32),
                     3, request, response, 12, 1032, 0);
  const int result = controller_->execute(&smp);
  delete[] request;
  *out = response;
  return result;
}

int PdDataQdx::sendAtaIdentify(void* buffer, std::uint32_t length) {
  if (pdId_ == nullptr) return 1;
  const std::uint8_t fis[20] = {0x27, 0x80, 0xEC, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto* itId = controller_ != nullptr ? dynamic_cast<AbItCtrlId*>(controller_->getControllerId()) : nullptr;
  if (itId != nullptr && itId->getType() == kIdTypeItLibrary) {
    // The IT library takes the request as its own STP pass-through record:
    // device id, direction, the FIS at 8, its length at 32, the data length
    // at 36 and the data after the FIS from 40.
    constexpr std::uint32_t kFisAt = 8, kFisLength = sizeof fis, kDataAt = 40 + kFisLength;
    std::vector<std::uint8_t> block(kDataAt + length + 2, 0);
    const std::uint16_t device = pdId_->getDeviceId();
    block[0] = static_cast<std::uint8_t>(device & 0xFF);
    block[1] = 2;  // read
    const std::uint32_t seventeen = 17, fisLength = kFisLength;
    std::memcpy(block.data() + 4, &seventeen, 4);
    std::memcpy(block.data() + kFisAt, fis, kFisLength);
    std::memcpy(block.data() + 32, &fisLength, 4);
    std::memcpy(block.data() + 36, &length, 4);
    AB_LIB_CMD_PARAM_S record{};
    record.cmdType = AB_PASSTHRU_CMD_TYPE;
    record.cmd = AB_PASSTHRU_STP;
    record.ctrlId = itId->getLibCtrlId();
    record.dataSize = static_cast<std::uint32_t>(block.size());
    record.pData = block.data();
    AmbrisolItDp* provider = AmbrisolItDp::create(kIdTypeItLibrary);
    const int status = provider != nullptr ? provider->processCommand(&record) : 1;
    if (buffer != nullptr) std::memcpy(buffer, block.data() + kDataAt, length);
    return status == 0 || status == 0x4045 ? 0 : 1;
  }
  std::uint8_t response[20] = {};
  StpQdxDpParams request(kFrameStp, pdId_->getDeviceId(), fis, sizeof fis,
                         response, length, buffer, kDirRead, 0x11, 0, 0);
  return controller_->execute(&request) == 0 ? 0 : 1;
}

// A failed read stays a failure; the transport status read after it only
// clears the drive's command state.
int PdDataQdx::readSmartDataBlock(void* buffer, std::uint32_t length) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  if (buffer == nullptr || length == 0 || length % 512 != 0 || length / 512 > 0xFF) return -1;
  const std::uint8_t fis[20] = {0x27, 0x80, 0xB0, 0xD0, 0x00, 0x4F, 0xC2, 0x10, 0, 0, 0, 0,
                                static_cast<std::uint8_t>(length / 512), 0, 0, 0, 0, 0, 0, 0};
  const int result = stpCommand(fis, buffer, length, kDirRead, 0x11);
  if (result == 0) return 0;
  (void)readSctStatus();
  return result;
}

int PdDataQdx::getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                                   std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4) {
  *found = 0;
  if (!AmbrisolQdxDp::isAvailable() || fetchPdInfo() != 0) return -1;
  std::uint8_t answer[256] = {};
  const std::uint8_t standard[6] = {0x12, 0x00, 0x00, 0x00, 0xFF, 0x00};
  int status = scsiCommand(standard, sizeof standard, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  if (status != 0) return status;
  auto trimmed = [](const std::uint8_t* bytes, std::size_t count) {
    std::string text(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), count));
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
    return text.substr(first, last - first + 1);
  };
  if (trimmed(answer + 8, 8) != "JOV" || !isOemEnclosureModel(trimmed(answer + 16, 16))) return status;
  std::memcpy(fruPartNumber8, answer + 36, 8);
  const std::uint8_t page01[6] = {0x12, 0x01, 0x01, 0x00, 0xFF, 0x00};
  std::memset(answer, 0, sizeof answer);
  status = scsiCommand(page01, sizeof page01, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  if (status != 0) return status;
  *found = 1;
  std::memcpy(bytes3, answer + 5, 3);
  std::memcpy(serialNumber8, answer + 8, 8);
  std::memcpy(esmSerial6, answer + 26, 6);
  const std::uint8_t pageC3[6] = {0x12, 0x01, 0xC3, 0x00, 0xFF, 0x00};
  std::memset(answer, 0, sizeof answer);
  status = scsiCommand(pageC3, sizeof pageC3, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  if (status != 0) return status;
  std::memcpy(zoning4, answer + 8, 4);
  return 0;
}

// The two enclosure models of the OEM that carry extra identity: one
// setting, "model;model", from QOV_OEM_ENCLOSURE_MODELS, else the defaults.
bool PdDataQdx::isOemEnclosureModel(const std::string& product) {
  const char* setting = std::getenv("QOV_OEM_ENCLOSURE_MODELS");
  const std::string models = setting != nullptr && *setting != '\0' ? setting : kDefaultOemEnclosureModels;
  std::size_t start = 0;
  for (int n = 0; n < 2 && start <= models.size(); ++n) {
    const std::size_t end = models.find(';', start);
    const std::string model = models.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!model.empty() && model == product) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Diagnostics of solid-state SATA drives: vendor commands carried by the
// SMART command transport (a command block written to log E0h, its reply
// read from log E1h, the transport status read from log E0h after each),
// behind a challenge-response unlock; one raw flash page into a file.
#include <cstring>
#include <memory>
#include <new>

#include "cli/services/AesCbc.h"
#include "cli/services/DiagUnlockKey.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/ReplacementFile.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/SsdDiagFamilies.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;

constexpr std::uint16_t kBlockInvalid = 0xA000;
constexpr std::uint16_t kBlockReadable = 0xA001;
constexpr std::uint16_t kBlockSystem = 0xA002;
constexpr std::uint64_t kMaxPageAddress = 0x3FFFFFFF;

void wipe(void* data, std::size_t size) {
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(data);
  while (size-- != 0) *p++ = 0;
}

void setAction(std::uint8_t* block, std::uint16_t action, std::uint16_t function) {
  block[0] = static_cast<std::uint8_t>(action);
  block[1] = static_cast<std::uint8_t>(action >> 8);
  block[2] = static_cast<std::uint8_t>(function);
  block[3] = static_cast<std::uint8_t>(function >> 8);
}

void addMessage(json::Object& response, const std::string& text) { response[json::kLegacyMessage] = Text(text); }

}  // namespace

// Each transport step that fails ends with its own status.
int PdDataQdx::readSctStatus() {
  std::uint8_t status[512] = {};
  return sendSmartCommand(2, false, status, sizeof status);
}

int PdDataQdx::sendSctCommand(std::uint8_t* block512) {
  if (const int sent = sendSmartCommand(4, false, block512, 512)) return sent;
  return readSctStatus();
}

int PdDataQdx::readSctData(void* buffer, std::uint32_t length) {
  if (length == 0 || length % 512 != 0) return 1;
  if (const int read = sendSmartCommand(2, true, buffer, length)) return read;
  return readSctStatus();
}

int PdDataQdx::SSDUnlock(std::uint16_t /*deviceId*/, std::uint8_t mode, const std::uint8_t* key16) {
  std::uint8_t block[512] = {};
  setAction(block, 0xC000, 0);
  int status = sendSctCommand(block);
  if (status != 0) return status;
  std::memset(block, 0, sizeof block);
  status = readSctData(block, sizeof block);
  if (status == 0) {
    aesCbcEncrypt(block + 256, 256, key16);
    std::memset(block, 0, 256);
    setAction(block, 0xC001, mode);
    status = sendSctCommand(block);
  }
  wipe(block, sizeof block);
  return status;
}

int PdDataQdx::SSDGetDiagInfo(void* out, std::uint32_t length) {
  if (out == nullptr) return 1;
  if (length > 512) length = 512;
  std::uint8_t block[512] = {};
  setAction(block, 0xC000, 0);
  int status = sendSctCommand(block);
  if (status != 0) return status;
  std::memset(block, 0, sizeof block);
  status = readSctData(block, sizeof block);
  if (status != 0) return status;
  std::memcpy(out, block, length);
  return 0;
}

int PdDataQdx::DiagIdentify(void* out512) {
  std::uint8_t block[512] = {};
  setAction(block, 0xC002, 0);
  if (const int sent = sendSctCommand(block)) return sent;
  return readSctData(out512, 512);
}

int PdDataQdx::translatePageAddress(std::uint16_t /*deviceId*/, std::uint32_t low, std::uint32_t high,
                                    PhysicalPageAddress* out) {
  std::uint8_t block[512] = {};
  setAction(block, 0xC00B, 0);
  std::memcpy(block + 8, &low, 4);
  std::memcpy(block + 12, &high, 4);
  int status = sendSctCommand(block);
  if (status != 0) return status;
  std::memset(block, 0, sizeof block);
  status = readSctData(block, sizeof block);
  if (status != 0) return status;
  std::memcpy(out, block, sizeof *out);
  return 0;
}

int PdDataQdx::getBlockInfo(std::uint16_t /*deviceId*/, PhysicalPageAddress* address, std::uint16_t* state) {
  std::uint8_t block[512] = {};
  setAction(block, 0xC03B, 0);
  block[4] = static_cast<std::uint8_t>(address->blockNumber);
  block[5] = static_cast<std::uint8_t>((address->blockNumber >> 8) & 0x07);
  if (const int sent = sendSctCommand(block)) return sent;
  std::uint8_t reply[512] = {};
  if (const int read = readSctData(reply, sizeof reply)) return read;
  if (reply[3] == 0) {
    *state = kBlockInvalid;
    return 0;
  }
  if (reply[3] == 1 || reply[3] == 2 || reply[3] == 5) {
    *state = kBlockSystem;
    return 0;
  }
  if (reply[2] == 0 || reply[2] == 1) {
    *state = reply[2] == 0 ? kBlockInvalid : kBlockReadable;
    return 0;
  }
  setAction(block, 0xC03B, 1);
  int status = sendSctCommand(block);
  if (status != 0) return status;
  std::uint8_t table[1024] = {};
  status = readSctData(table, sizeof table);
  if (status != 0) return status;
  const unsigned index = static_cast<unsigned>(address->field12 * 256u | address->field10 * 32u |
                                               address->field8 * 16u | address->field20 * 4u | address->field14 * 2u) &
                         0x1FE;
  const std::uint16_t mapped = static_cast<std::uint16_t>(table[index] | table[index + 1] << 8);
  if (mapped != address->blockNumber) address->blockNumber = mapped;
  *state = kBlockReadable;
  return 0;
}

int PdDataQdx::readRawPhysical(std::uint16_t /*deviceId*/, const PhysicalPageAddress* address, void* out,
                               std::uint16_t pageSize) {
  std::uint8_t block[512] = {};
  setAction(block, 0xC00C, 1);
  std::memcpy(block + 8, reinterpret_cast<const std::uint8_t*>(address) + 8, 14);
  int status = sendSctCommand(block);
  if (status != 0) return status;
  std::memset(out, 0, pageSize);
  // The page is read in whole sectors; a page size that is not a multiple
  // of 512 gets its last sector whole and is cut to the page size here.
  const std::uint32_t sectors = (static_cast<std::uint32_t>(pageSize) + 511) / 512;
  if (sectors == 0) return 1;
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[sectors * 512]());
  if (!data) return -1;
  status = readSctData(data.get(), sectors * 512);
  if (status == 0) std::memcpy(out, data.get(), pageSize);
  return status;
}

int PdDataQdx::runSsdDiagnostics(std::uint32_t pageLow, std::uint32_t pageHigh, const std::string& file,
                                 json::Object& response) {
  // The typed address is checked before anything is sent: the unlock below
  // opens the drive's diagnostic pages, which a refused address would leave
  // open.
  const std::uint64_t address = static_cast<std::uint64_t>(pageHigh) << 32 | pageLow;
  if (address > kMaxPageAddress) {
    addMessage(response, "Supported address range for SSD <0x00000000 - 0x3FFFFFFF>");
    return 1;
  }
  int status = fetchPdInfo();
  if (status != 0) return status;
  std::uint16_t deviceId = 0;
  status = getDeviceId(&deviceId);
  if (status != 0) return status;
  std::uint16_t state = kBlockInvalid;

  status = SSDUnlock(deviceId, 1, kDiagUnlockKey);
  if (status != 0) {
    addMessage(response, report::withStatus("SSDUnlock FAILED", status));
    return status;
  }
  std::uint8_t diagInfo[504] = {};
  status = SSDGetDiagInfo(diagInfo, sizeof diagInfo);
  if (status != 0) {
    addMessage(response, report::withStatus("SSDGetDiagInfo FAILED", status));
    return status;
  }
  std::uint8_t identify[512] = {};
  status = DiagIdentify(identify);
  if (status != 0) {
    addMessage(response, report::withStatus("DiagIdentify  FAILED", status));
    return status;
  }
  const std::uint16_t pageSize = static_cast<std::uint16_t>(identify[64] | identify[65] << 8);
  if (!ssddiag::allowsPageRead(diagInfo + ssddiag::kFamilyCodeOffset)) {
    addMessage(response, "Target SSDs does not support read physical page");
    return 1;
  }
  // The translation and the block query are reads of the drive: a failure
  // is named with its status and ends with it. A block whose state could not
  // be read is not called invalid, and no page is read for it.
  PhysicalPageAddress page = {};
  status = translatePageAddress(deviceId, pageLow, pageHigh, &page);
  if (status != 0) {
    addMessage(response, report::withStatus("Failed to extract EPAGE/FORMMATED address fields", status));
    return status;
  }
  status = getBlockInfo(deviceId, &page, &state);
  if (status != 0) {
    addMessage(response, report::withStatus("getBlockInfo failed", status));
    return status;
  }
  if (state == kBlockReadable) {
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[pageSize != 0 ? pageSize : 1]());
    if (!data) return -1;
    status = readRawPhysical(deviceId, &page, data.get(), pageSize);
    if (status != 0) {
      addMessage(response, report::withStatus("readRawPhysical FAILED", status));
      return status;
    }
    // The page replaces an old file only when all of it was written.
    ReplacementFile out;
    if (!out.open(file)) return 1;
    if (pageSize == 0 || !out.write(data.get(), pageSize) || !out.commit()) {
      addMessage(response, "Write failed for log file");
      return 1;
    }
    return 0;
  }
  if (state == kBlockInvalid || state == kBlockSystem) {
    addMessage(response, "System / Invalid Block requested. Choose a different block address");
    return 1;
  }
  return 0;
}

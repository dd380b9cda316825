// The internal event logs of solid-state drives into files: the two
// error-history buffers of a SAS drive, and the SSD event log (as a hex
// dump) and the system event log area of a SATA drive.
#include <cstring>
#include <memory>
#include <new>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/request/DcdbQdxDpParams.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/DriveTexts.h"
#include "cli/services/ReplacementFile.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/SsdDiagFamilies.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using drivetext::format;

constexpr std::uint32_t kErrorBufferSize = 524288;
constexpr std::uint32_t kPiecePages = 8192;
constexpr std::uint32_t kSmallArea = 0x1000000;
constexpr std::uint32_t kLargeArea = 0x2000000;
constexpr std::size_t kMaxMessage = 511;

}  // namespace

int PdDataQdx::collectEventLogs(json::Object& response, const std::string& prefix) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  if (info_->mediaType != 1 && info_->mediaType != 2) return 61;
  if (info_->interfaceType == 2) return collectSasErrorBuffers(prefix);
  if (info_->interfaceType == 3) return collectSataEventLogs(prefix, response);
  return 61;
}

int PdDataQdx::readErrorLogBuffer(std::uint8_t* buffer524288, std::uint8_t bufferId) {
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  const int status = fetchPdInfo();
  if (status != 0) return status;
  const std::uint8_t cdb[10] = {0x3C, 0x1C, bufferId, 0, 0, 0, 0x08, 0x00, 0x00, 0};
  std::uint8_t sense[32] = {};
  DcdbQdxDpParams request(kFramePdScsi, info_->deviceId, 0, sizeof cdb, cdb,
                          kErrorBufferSize, buffer524288, kDirRead, sizeof sense, sense, 180, 0);
  return controller_->execute(&request);
}

// A buffer that cannot be written fails the collection: the file would
// otherwise look complete.
int PdDataQdx::collectSasErrorBuffers(const std::string& prefix) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kErrorBufferSize]());
  if (!buffer) return -1;
  static constexpr struct {
    const char* suffix;
    std::uint8_t id;
  } kBuffers[] = {{"10h", 0x10}, {"11h", 0x11}};
  for (const auto& entry : kBuffers) {
    std::memset(buffer.get(), 0, kErrorBufferSize);
    // Each file replaces an old one only when whole: a failed read or
    // write leaves the old file as it was.
    ReplacementFile file;
    if (!file.open(prefix + entry.suffix)) return -1;
    const int read = readErrorLogBuffer(buffer.get(), entry.id);
    if (read != 0) return read;
    if (!file.write(buffer.get(), kErrorBufferSize) || !file.commit()) return -1;
  }
  return 0;
}

int PdDataQdx::readLogPages(std::uint8_t logAddress, std::uint32_t pageCount, void* buffer, std::uint32_t length,
                            std::uint16_t firstPage) {
  if (buffer == nullptr || static_cast<std::uint64_t>(length) < static_cast<std::uint64_t>(pageCount) * 512) return 1;
  if (pageCount == 0 || pageCount > 0xFFFF) return 1;
  const int status = fetchPdInfo();
  if (status != 0) return status;
  std::uint8_t fis[20] = {};
  fis[0] = 0x27;
  fis[1] = 0x80;
  if (pageCount > 255) {
    fis[2] = 0x2F;
    fis[4] = logAddress;
    fis[5] = static_cast<std::uint8_t>(firstPage);
    fis[9] = static_cast<std::uint8_t>(firstPage >> 8);
    fis[12] = static_cast<std::uint8_t>(pageCount);
    fis[13] = static_cast<std::uint8_t>(pageCount >> 8);
  } else {
    fis[2] = 0xB0;
    fis[3] = 0xD5;
    fis[4] = logAddress;
    fis[5] = 0x4F;
    fis[6] = 0xC2;
    fis[12] = static_cast<std::uint8_t>(pageCount);
  }
  return stpCommand(fis, buffer, pageCount * 512, kDirRead, 0x11);
}

int PdDataQdx::readDriveLog(std::uint8_t logAddress, std::uint8_t** buffer, std::uint32_t* pageCount) {
  std::uint8_t directory[512] = {};
  int status = readLogPages(0, 1, directory, sizeof directory, 0);
  if (status != 0) return status;
  std::uint8_t diagInfo[504] = {};
  status = SSDGetDiagInfo(diagInfo, sizeof diagInfo);
  if (status != 0) return status;
  const std::uint32_t area = ssddiag::hasSmallEventArea(diagInfo + ssddiag::kFamilyCodeOffset) ? kSmallArea : kLargeArea;
  const std::uint32_t count =
      logAddress == 0xFB ? area / 512
                         : static_cast<std::uint32_t>(directory[2 * logAddress] | directory[2 * logAddress + 1] << 8);
  if (count == 0) {
    *buffer = nullptr;
    *pageCount = 0;
    return 0;
  }
  auto* data = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count) * 512]();
  if (data == nullptr) return 1;
  if (logAddress == 0xFB) {
    for (std::uint32_t first = 0; first < count; first += kPiecePages) {
      const std::uint32_t pages = count - first < kPiecePages ? count - first : kPiecePages;
      status = readLogPages(logAddress, pages, data + static_cast<std::size_t>(first) * 512, pages * 512,
                            static_cast<std::uint16_t>(first));
      if (status != 0) break;
    }
  } else {
    status = readLogPages(logAddress, count, data, count * 512, 0);
  }
  if (status != 0) {
    delete[] data;
    data = nullptr;
  }
  *buffer = data;
  *pageCount = count;
  return status;
}

int PdDataQdx::writeSsdEventLogText(const std::string& file, const std::uint8_t* log, std::uint32_t pageCount) {
  if (pageCount == 0) return 0;
  ReplacementFile out;
  if (!out.open(file)) return -1;
  std::uint32_t offset = 0;
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    std::string piece = format("SSD Event Log Sector %d\n", static_cast<int>(page));
    const std::uint8_t* data = log + static_cast<std::size_t>(page) * 512;
    for (int line = 0; line < 16; ++line) {
      piece += format("%04X:", offset);
      for (int word = 0; word < 8; ++word) {
        std::uint32_t value;
        std::memcpy(&value, data + line * 32 + word * 4, 4);
        piece += format(" %08X", value);
      }
      piece += "\n";
      offset += 32;
    }
    piece += "\n\n";
    if (!out.write(piece.data(), piece.size())) return 1;
  }
  return out.commit() ? 0 : 1;
}

int PdDataQdx::collectSataEventLogs(const std::string& prefix, json::Object& response) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  std::uint16_t deviceId = 0;
  status = getDeviceId(&deviceId);
  if (status != 0) return status;
  const std::string drive = drivetext::drivePath(controllerIndex(), info_->enclosureDeviceId, info_->slotNumber);

  std::string message;
  std::uint8_t* log = nullptr;
  std::uint32_t pages = 0;
  status = readDriveLog(0xB7, &log, &pages);
  if (status != 0) return status;
  if (pages == 0) {
    message = "No SSD Event Logs present for drive " + drive + "\n";
  } else if (writeSsdEventLogText(prefix + "SSDEventLog", log, pages) == 0) {
    message = "Successfully collected SSD Event Logs for drive " + drive + "\n";
  }
  delete[] log;
  log = nullptr;

  status = readDriveLog(0xFB, &log, &pages);
  if (status != 0) return status;
  std::unique_ptr<std::uint8_t[]> area(log);
  const std::string file = prefix + "SystemEventLog";
  ReplacementFile out;
  if (!out.open(file)) return -1;
  int result = 0;
  const bool written = area && out.write(area.get(), static_cast<std::size_t>(pages) * 512) && out.commit();
  if (!written) {
    message += "Error writing System Event Log data to file " + file;
    result = -1;
  } else {
    message += "Successfully collected System Event Logs for drive " + drive;
  }
  if (message.size() > kMaxMessage) message.resize(kMaxMessage);
  json::Object section;
  section[json::kLegacyMessage] = Text(message);
  response["Drive " + drive + " - ErrorLog Information"] = section;
  return result;
}

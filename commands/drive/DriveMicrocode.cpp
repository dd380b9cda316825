#include "commands/drive/DriveMicrocode.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/ReportValues.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/drive/DriveImageIdentity.h"
#include "cli/services/FileIO.h"
#include "model/system/SystemVmware.h"
#include "qdx/QdxStatus.h"

namespace drivefw {
namespace {

constexpr std::uint32_t kOpAnnounce = 0x01130200;
constexpr std::uint32_t kAnnouncementSize = 1032;
constexpr std::uint32_t kMsgOpenFailed = 0x30009;
constexpr std::uint32_t kMsgNoQdxInstance = 0x36016;
constexpr std::uint32_t kMsgOperationFailed = 0x36017;
// What the CDB fields can carry: 24-bit SCSI offsets and lengths, 16-bit
// counts of 512-byte blocks for ATA.
constexpr std::uint64_t kScsiFieldLimit = 0xFFFFFF;
constexpr std::uint64_t kAtaBlockLimit = 0xFFFF;

constexpr const char* kOpenFailed = "File open failed.";
constexpr const char* kReadFailed = "File read failed.";
constexpr const char* kTooLarge = "Firmware image is too large for the transfer.";
constexpr const char* kEmpty = "Firmware image is empty.";

// A pause cut short only asks again sooner.
void systemPause(std::uint32_t seconds) { (void)SystemVmware::getInstance()->sleep(seconds); }
PauseFunction gPause = systemPause;

std::uint64_t roundUp512(std::uint64_t size) { return (size + 511) / 512 * 512; }

// The image's size when the transfer can carry it; -1 with *error set.
long long sizeFor(ImageSource& image, std::string* error) {
  const long long size = image.size();
  if (size < 0) {
    *error = kOpenFailed;
    return -1;
  }
  if (size == 0) {
    *error = kEmpty;
    return -1;
  }
  if (static_cast<unsigned long long>(size) > 0xFFFFFE00ull) {
    *error = kTooLarge;
    return -1;
  }
  return size;
}

struct Opened {
  explicit Opened(ImageSource& image) : image(image), ok(image.open()) {}
  ~Opened() {
    if (ok) image.close();
  }
  ImageSource& image;
  bool ok;
};

}  // namespace

ImageSource::~ImageSource() = default;

FileImage::~FileImage() { close(); }

long long FileImage::size() { return getImageFileSize(path_); }

bool FileImage::open() {
  close();
  handle_ = FileIO::getInstance()->open(path_.c_str(), "rb");
  if (handle_ == nullptr) {
    drivecmd::consoleMessage(kMsgOpenFailed, path_.c_str());
    return false;
  }
  return true;
}

std::uint32_t FileImage::read(std::uint8_t* buffer, std::uint32_t length) {
  if (handle_ == nullptr) return 0;
  return static_cast<std::uint32_t>(FileIO::getInstance()->read(buffer, 1, length, handle_));
}

void FileImage::close() {
  if (handle_ != nullptr) (void)FileIO::getInstance()->close(handle_);  // opened for reading only
  handle_ = nullptr;
}

bool MemoryImage::open() {
  at_ = 0;
  return data_ != nullptr;
}

std::uint32_t MemoryImage::read(std::uint8_t* buffer, std::uint32_t length) {
  const std::uint32_t n = length < size_ - at_ ? length : size_ - at_;
  std::memcpy(buffer, data_ + at_, n);
  at_ += n;
  return n;
}

void setPauseFunction(PauseFunction pause) { gPause = pause != nullptr ? pause : systemPause; }
void pause(std::uint32_t seconds) { gPause(seconds); }

std::uint32_t countTransfers(std::uint64_t size, std::uint8_t mode, bool activation) {
  if (mode != 7) return 1;
  const std::uint64_t pieces = (size + kPieceSize - 1) / kPieceSize + (activation ? 1 : 0);
  return pieces > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(pieces);
}

[[nodiscard]] int bridgeBufferId(const std::string& path) {
  const std::size_t dot = path.find('.');
  if (dot == std::string::npos || path.size() - dot < 4) return -1;
  const std::string extension = path.substr(dot, 4);
  static constexpr struct {
    const char* lower;
    const char* upper;
    int id;
  } kTable[] = {{".dfw", ".DFW", 1}, {".dab", ".DAB", 239}, {".dao", ".DAO", 3}, {".dpk", ".DPK", 10}};
  for (const auto& row : kTable) {
    if (extension == row.lower || extension == row.upper) return row.id;
  }
  return -1;
}

[[nodiscard]] int prepare(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t mode, bool activation,
            std::string* error) {
  const long long size = sizeFor(image, error);
  if (size < 0) return -1;
  if (controller == nullptr || !AmbrisolQdxDp::isAvailable()) return -1;
  // The image travels in pass-through frames that address the device with
  // one byte: a device they cannot reach is refused before the controller
  // is told of a transfer (which would then hold off every other one).
  if (!qdxFrameReaches(deviceId)) return kStatusTargetOutOfReach;
  const std::uint64_t announced = mode == 5 ? roundUp512(static_cast<std::uint64_t>(size)) : static_cast<std::uint64_t>(size);
  const std::uint32_t transfers = countTransfers(static_cast<std::uint64_t>(size), mode, activation);
  // The announcement counts transfers in one byte.
  if (transfers > 0xFF || announced > 0xFFFFFFFFull) {
    *error = kTooLarge;
    return -1;
  }
  static constexpr AnnounceTexts::Refusal kRefusals[] = {
      {1, "Firmware doesn't support microcode update to multiple drives"},
      {3, "One or more input Parameters is invalid"},
      {12, "Invalid device ID"},
      {32, "Firmware can't allocate sufficient memory"},
      {61, "Unsupported Hardware"},
      {64, "Only one Drive can be updated within an array at once"}};
  static constexpr AnnounceTexts kTexts = {
      kRefusals, sizeof kRefusals / sizeof kRefusals[0], "A MicroCode Update is already in progress. Retrying...",
      "MicroCode Update failed due to another microcode update in progress. Try again later",
      "Prepare for download failed"};
  const int status = announce(
      controller, deviceId, transfers, static_cast<std::uint32_t>(announced), kTexts,
      [](const char* text, void* out) {
        // A busy answer that is sent again is a notice of its own, with its
        // status: it is no text of the announcement's outcome.
        if (text == kTexts.busyRetry) {
          drivecmd::consoleText(report::withStatus(text, kStatusAnnounceBusy) + "\n");
          return;
        }
        *static_cast<std::string*>(out) = text;
      },
      error);
  // The refusals' texts are the firmware's wording for their statuses: each
  // goes with its status.
  if (status > 0 && !error->empty()) *error = report::withStatus(*error, status);
  return status;
}

[[nodiscard]] int announce(Controller* controller, std::uint16_t deviceId, std::uint32_t transfers, std::uint32_t bytes,
             const AnnounceTexts& texts, void (*report)(const char* text, void* context), void* context) {
  for (int attempt = 1;; ++attempt) {
    std::uint8_t record[kAnnouncementSize] = {};
    record[0] = static_cast<std::uint8_t>(transfers);
    std::memcpy(record + 4, &bytes, 4);
    DcmdQdxDpParams request(kOpAnnounce, deviceId, 0, 0, record, sizeof record);
    const int status = controller->execute(&request);
    if (status == 0) return 0;
    if (status == kStatusAnnounceBusy) {
      if (attempt >= kAnnounceAttempts) {
        report(texts.busyGiveUp, context);
        return kStatusAnnounceBusy;
      }
      report(texts.busyRetry, context);
      pause(kWaitSeconds);
      continue;
    }
    for (std::size_t i = 0; i < texts.refusalCount; ++i) {
      if (texts.refusals[i].status == status) {
        report(texts.refusals[i].text, context);
        return status;
      }
    }
    // A status the table does not list is still the request's answer.
    report(texts.failed, context);
    return status;
  }
}

[[nodiscard]] int sendScsiPassThrough(Controller* controller, std::uint16_t deviceId, std::uint8_t cdbLength, const std::uint8_t* cdb,
                        std::uint32_t length, void* data, std::string* error) {
  if (controller == nullptr) {
    *error = "Failed to get Controller Instance.";
    return -1;
  }
  if (!AmbrisolQdxDp::isAvailable()) {
    *error = "Failed to get QDX DataProvider Instance.";
    return -1;
  }
  std::uint8_t sense[32] = {};
  DcdbQdxDpParams request(4, deviceId, 0, cdbLength, cdb, length, data, 1,
                          sizeof sense, sense, 0, 0);
  return controller->execute(&request);
}

// Offsets and lengths of every piece are checked against their CDB fields
// before the first piece goes out, so that none is cut.
[[nodiscard]] int downloadSegmented(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t bufferId,
                      std::uint8_t interfaceType, bool bridge, bool activation, std::string* error,
                      TransferNotice notice, bool activateAfter, std::uint64_t* taken) {
  if (taken != nullptr) *taken = 0;
  const long long signedSize = sizeFor(image, error);
  if (signedSize < 0) return -1;
  const std::uint64_t size = static_cast<std::uint64_t>(signedSize);
  const bool ata = interfaceType == 3 && !bridge;
  const std::uint64_t lastOffset = (size - 1) / kPieceSize * kPieceSize;
  if ((!ata && lastOffset > kScsiFieldLimit) || (ata && lastOffset / 512 > kAtaBlockLimit)) {
    *error = kTooLarge;
    return -1;
  }
  Opened opened(image);
  if (!opened.ok) return -1;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kPieceSize]);
  if (!buffer) return -1;
  for (std::uint64_t offset = 0; offset < size;) {
    const std::uint32_t piece = static_cast<std::uint32_t>(size - offset < kPieceSize ? size - offset : kPieceSize);
    std::memset(buffer.get(), 0, kPieceSize);
    if (image.read(buffer.get(), piece) != piece) {
      *error = kReadFailed;
      return -1;
    }
    std::uint8_t cdb[12] = {};
    std::uint8_t cdbLength = 10;
    std::uint32_t length = piece;
    if (ata) {
      // A last piece that is not whole blocks is sent as whole blocks, the
      // rest of the last block zero.
      const std::uint32_t blocks = (piece + 511) / 512;
      length = blocks * 512;
      const std::uint32_t block = static_cast<std::uint32_t>(offset / 512);
      const std::uint8_t ataCdb[12] = {0xA1, 0x0A, 0x06, 0x03, static_cast<std::uint8_t>(blocks), 0x00,
                                       static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(block >> 8), 0xA0, 0x92,
                                       0x00, 0x00};
      std::memcpy(cdb, ataCdb, sizeof ataCdb);
      cdbLength = 12;
    } else {
      cdb[0] = 0x3B;
      cdb[1] = activation ? 0x0E : 0x07;
      cdb[2] = activation ? 0 : bufferId;
      cdb[3] = static_cast<std::uint8_t>(offset >> 16);
      cdb[4] = static_cast<std::uint8_t>(offset >> 8);
      cdb[5] = static_cast<std::uint8_t>(offset);
      cdb[6] = static_cast<std::uint8_t>(piece >> 16);
      cdb[7] = static_cast<std::uint8_t>(piece >> 8);
      cdb[8] = static_cast<std::uint8_t>(piece);
    }
    if (notice != nullptr) notice(length, cdb);
    const int status = sendScsiPassThrough(controller, deviceId, cdbLength, cdb, length, buffer.get(), error);
    if (status != 0) return status;
    offset += piece;
    if (taken != nullptr) *taken = offset;
  }
  if (activation && activateAfter && interfaceType != 3) {
    const std::uint8_t cdb[10] = {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
    if (notice != nullptr) notice(0, cdb);
    return sendScsiPassThrough(controller, deviceId, sizeof cdb, cdb, 0, nullptr, error);
  }
  return 0;
}

bool wholeImageFollows(int segmentedStatus) { return segmentedStatus == kQdxStatScsiDoneWithError; }

[[nodiscard]] int downloadWhole(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t interfaceType,
                  std::string* error, TransferNotice notice) {
  const long long signedSize = sizeFor(image, error);
  if (signedSize < 0) return -1;
  const std::uint64_t size = static_cast<std::uint64_t>(signedSize);
  const std::uint64_t padded = roundUp512(size);
  const bool ata = interfaceType == 3;
  if ((!ata && size > kScsiFieldLimit) || (ata && padded / 512 > kAtaBlockLimit)) {
    *error = kTooLarge;
    return -1;
  }
  Opened opened(image);
  if (!opened.ok) return -1;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[padded]());
  if (!buffer) return -1;
  if (image.read(buffer.get(), static_cast<std::uint32_t>(size)) != size) {
    *error = kReadFailed;
    return -1;
  }
  if (ata) {
    const std::uint32_t blocks = static_cast<std::uint32_t>(padded / 512);
    const std::uint8_t cdb[12] = {0xA1, 0x0A, 0x06, 0x07, static_cast<std::uint8_t>(blocks),
                                  static_cast<std::uint8_t>(blocks >> 8), 0, 0, 0xA0, 0x92, 0, 0};
    if (notice != nullptr) notice(static_cast<std::uint32_t>(padded), cdb);
    return sendScsiPassThrough(controller, deviceId, sizeof cdb, cdb, static_cast<std::uint32_t>(padded), buffer.get(),
                               error);
  }
  const std::uint8_t cdb[16] = {0x3B, 0x05, 0, 0, 0, 0, static_cast<std::uint8_t>(size >> 16),
                                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size), 0, 0, 0, 0, 0, 0,
                                0};
  if (notice != nullptr) notice(static_cast<std::uint32_t>(padded), cdb);
  return sendScsiPassThrough(controller, deviceId, sizeof cdb, cdb, static_cast<std::uint32_t>(padded), buffer.get(),
                             error);
}

[[nodiscard]] int checkControllerReady(CpController* processor) {
  Controller* controller = processor != nullptr ? processor->getController() : nullptr;
  const int index = controller != nullptr && controller->getControllerId() != nullptr
                        ? static_cast<std::uint8_t>(controller->getControllerId()->getIndex())
                        : 0;
  if (controller == nullptr || !AmbrisolQdxDp::isAvailable()) {
    drivecmd::consoleMessage(kMsgNoQdxInstance, index);
    return -1;
  }
  std::unique_ptr<std::uint8_t[]> info(new (std::nothrow) std::uint8_t[2384]());
  if (!info) return -1;
  DcmdQdxDpParams request(0x01010000, 0, 0, 0, info.get(), 2384);
  const int status = controller->execute(&request);
  if (status != 0) drivecmd::consoleMessage(kMsgOperationFailed, index, "Get Controller Info command failed");
  return status;
}

}  // namespace drivefw

// Moving a firmware image into a drive or an enclosure behind a RAID
// controller: the controller is told how the image will arrive (the
// transfer announcement), then the image goes to the device as SCSI WRITE
// BUFFER or, for SATA drives, ATA DOWNLOAD MICROCODE inside ATA
// PASS-THROUGH(12), either in 32 KiB segments or whole. The image comes
// from a file or from memory; the transfer is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Controller;
class CpController;
class FileHandle;

namespace drivefw {

inline constexpr std::uint32_t kPieceSize = 32768;
inline constexpr std::uint32_t kWaitSeconds = 30;
// Sends of the announcement while another update is in progress.
inline constexpr int kAnnounceAttempts = 7;

// Where a transfer reads its image from.
class ImageSource {
 public:
  virtual ~ImageSource();
  // The image's size; -1 when it cannot be had.
  virtual long long size() = 0;
  // Starts reading at the beginning; false when the image cannot be read.
  virtual bool open() = 0;
  // Reads up to length bytes; the number of bytes read.
  virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t length) = 0;
  virtual void close() = 0;
};

// An image file named by the user, opened read-only as given.
class FileImage : public ImageSource {
 public:
  explicit FileImage(const std::string& path) : path_(path) {}
  ~FileImage() override;
  long long size() override;
  bool open() override;
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t length) override;
  void close() override;

 private:
  std::string path_;
  FileHandle* handle_ = nullptr;
};

// An image held in memory by the caller.
class MemoryImage : public ImageSource {
 public:
  MemoryImage(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
  long long size() override { return data_ != nullptr ? size_ : -1; }
  bool open() override;
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t length) override;
  void close() override {}

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t at_ = 0;
};

// How the transfers wait: the system's sleep call (a test seam replaces it).
using PauseFunction = void (*)(std::uint32_t seconds);
void setPauseFunction(PauseFunction pause);
void pause(std::uint32_t seconds);

// The number of transfers of an image of `size` bytes: mode 7 counts its
// 32 KiB pieces (and the final activation), every other mode one.
std::uint32_t countTransfers(std::uint64_t size, std::uint8_t mode, bool activation);
// The bridge buffer id of an image file by its extension (the four
// characters at the path's first '.'); -1 when the table has none.
[[nodiscard]] int bridgeBufferId(const std::string& path);

// Told of every pass-through of a transfer before it is sent: the data
// length and the command block.
using TransferNotice = void (*)(std::uint32_t length, const std::uint8_t* cdb);

// What an announcement tells its user: the texts of the refusals the
// controller gives, of a busy answer that is retried, of the last busy
// answer, and of any other failure.
struct AnnounceTexts {
  struct Refusal {
    int status;
    const char* text;
  };
  const Refusal* refusals;
  std::size_t refusalCount;
  const char* busyRetry;
  const char* busyGiveUp;
  const char* failed;
};
inline constexpr int kStatusAnnounceBusy = 50;
// Tells the controller that `transfers` pieces of `bytes` bytes in all will
// reach the device; sent again, kWaitSeconds apart, while the controller
// answers that another update is in progress (kAnnounceAttempts sends).
// Each text goes to report as it arises. 0; the refusal's status;
// kStatusAnnounceBusy after the last busy answer; another failure's status.
[[nodiscard]] int announce(Controller* controller, std::uint16_t deviceId, std::uint32_t transfers, std::uint32_t bytes,
             const AnnounceTexts& texts, void (*report)(const char* text, void* context), void* context);

// The announcement (0x01130200), sent again while the controller answers
// that another update is in progress. 0 or a status; *error the last text.
[[nodiscard]] int prepare(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t mode, bool activation,
            std::string* error);
// The image in 32 KiB pieces (WRITE BUFFER mode 7, 0Eh with the activation
// flag, or DOWNLOAD MICROCODE with offsets for a SATA drive not behind a
// bridge). bufferId: the WRITE BUFFER buffer id of mode 7 pieces (0 none).
// With the activation flag the deferred pieces are followed by their
// activation (WRITE BUFFER mode 0Fh) unless activateAfter is false.
// *taken (when given): the bytes of the pieces the device took, which a
// transfer that fails part-way leaves with it.
[[nodiscard]] int downloadSegmented(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t bufferId,
                      std::uint8_t interfaceType, bool bridge, bool activation, std::string* error,
                      TransferNotice notice = nullptr, bool activateAfter = true, std::uint64_t* taken = nullptr);
// Whether the whole image may follow a segmented download that ended with
// this status: only when the drive itself refused a segment (a SCSI error
// with sense, a drive without the mode). A request that failed in any other
// way is the drive's failure; sending the image again would hide it.
bool wholeImageFollows(int segmentedStatus);
// The whole image in one request (WRITE BUFFER mode 5, or DOWNLOAD
// MICROCODE for a SATA drive).
[[nodiscard]] int downloadWhole(Controller* controller, std::uint16_t deviceId, ImageSource& image, std::uint8_t interfaceType,
                  std::string* error, TransferNotice notice = nullptr);
// One SCSI pass-through to the device with data to it.
[[nodiscard]] int sendScsiPassThrough(Controller* controller, std::uint16_t deviceId, std::uint8_t cdbLength, const std::uint8_t* cdb,
                        std::uint32_t length, void* data, std::string* error);
// Whether the controller still answers: its controller information is read.
[[nodiscard]] int checkControllerReady(CpController* controller);

}  // namespace drivefw

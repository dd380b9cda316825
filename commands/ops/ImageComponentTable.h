// The components of a firmware image file: the whole file in memory and a
// table of the component headers found in it, each recognised by one of
// the controller families' codes in its first four bytes and a known
// component code at byte 16. Also the image's check word (a CRC-32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Controller;

inline constexpr std::size_t kFlashHeaderSize = 1084;

// The check word of a component: CRC-32 (reflected polynomial 0xEDB88320,
// register from 0, no final inversion) over bytes 0-55 and 60 to size - 1.
std::uint32_t crcUpdate(const std::uint8_t* bytes, std::size_t length, std::uint32_t reg);
std::uint32_t crcCompute(const std::uint8_t* bytes, std::size_t length);
// Computes the check word of the component of `size` bytes at `component`
// without storing it.
std::uint32_t imageCheckWordOf(const std::uint8_t* component, std::size_t size);
// Computes it and stores it at bytes 56-59; answers it.
std::uint32_t computeImageCheckWord(std::uint8_t* component, std::size_t size);

class ImageComponentTable {
 public:
  static constexpr std::uint32_t kMaxEntries = 64;
  static constexpr std::uint32_t kMaxPiece = 32768;
  // Image files larger than this are not loaded.
  static constexpr std::uint32_t kMaxImageSize = 64u * 1024 * 1024;

  struct Entry {
    std::uint8_t header[kFlashHeaderSize];
    std::uint32_t headerPosition;
    std::uint32_t componentPosition;
  };

  ImageComponentTable();
  ~ImageComponentTable();
  ImageComponentTable(const ImageComponentTable&) = delete;
  ImageComponentTable& operator=(const ImageComponentTable&) = delete;

  // Reads the whole file; null (after a console line) when it cannot be.
  std::uint8_t* loadFile(const std::string& path);
  // Finds the components; their count. A header or a component reaching
  // past the end of the image makes the image malformed (see malformed()).
  std::uint32_t scan();
  // The image held as if loaded from a file (tests).
  void adoptImage(const std::uint8_t* bytes, std::uint32_t size);

  // What a component's download came to.
  struct FlashOutcome {
    int status = 0;       // 0, or the failing command's status
    int closeStatus = 0;  // a close that failed, so a session may be left open
    // That close was the one of a session an earlier run left, sent before
    // the open that then failed: its failure is the first.
    bool closeFirst = false;
  };

  // Downloads one component through the flash commands 0x010F0100 to
  // 0x010F0400. A session an earlier run left open is closed first; a
  // piece or a flash that fails closes the session again.
  [[nodiscard]] FlashOutcome flashComponent(const Entry& entry, Controller* controller);
  [[nodiscard]] static int sendCommand(std::uint32_t opcode, std::uint32_t mbox0, void* data, Controller* controller,
                         std::uint32_t size);

  std::uint32_t count() const { return count_; }
  bool malformed() const { return malformed_; }
  bool hasGap() const { return gap_ != 0; }
  Entry& entry(std::uint32_t i) { return entries_[i]; }
  std::uint8_t* image() const { return image_.get(); }
  std::uint32_t imageSize() const { return imageSize_; }

  static bool isFamilyCode(const std::uint8_t* four);
  static bool isComponentCode(const std::uint8_t* four);

 private:
  std::unique_ptr<Entry[]> entries_;
  std::uint32_t count_ = 0;
  std::uint8_t gap_ = 0;
  bool malformed_ = false;
  std::unique_ptr<std::uint8_t[]> image_;
  std::uint32_t imageSize_ = 0;
};

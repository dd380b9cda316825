// The saved-configuration file: an 88-byte header (version text, signature,
// configuration size, check word, total size), the controller's
// configuration record as the firmware gives it, the 64-byte controller
// properties record and, when the controller had one, its SSD-cache
// association list.
//
// SavedConfigFile::write makes such a file; SavedConfigFile::read takes one
// in and checks all of it (sizes and counts against the file's length, the
// configuration record against its check word and its own layout, the
// association list against its own size) before a caller may use any part.
// A file that fails any check leaves the object empty.
//
// The configuration manager saves and restores a controller with it
// (RmDataQdx::saveConfigToFile, RmDataQdx::restoreConfigFromFile; reached
// through SnapShotRaidManager::saveConfig and restoreConfig).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SavedConfigHeader {
  char version[8];           // 0: "1.00.00"
  char signature[32];        // 8: "VORURICONFIGSTRUCT"
  std::uint32_t configSize;  // 40: N, the configuration record's own size
  std::uint32_t checksum;    // 44: makes the record's N / 4 words sum to 0
  std::uint64_t totalSize;   // 48: N + E + 152, the file's length
  std::uint8_t reserved[32]; // 56
};
static_assert(sizeof(SavedConfigHeader) == 88);
static_assert(offsetof(SavedConfigHeader, signature) == 8);
static_assert(offsetof(SavedConfigHeader, configSize) == 40);
static_assert(offsetof(SavedConfigHeader, checksum) == 44);
static_assert(offsetof(SavedConfigHeader, totalSize) == 48);
static_assert(offsetof(SavedConfigHeader, reserved) == 56);

class SavedConfigFile {
 public:
  static constexpr std::size_t kHeaderSize = sizeof(SavedConfigHeader);
  static constexpr std::size_t kPropertiesSize = 64;
  // A file longer than this is no saved configuration (the largest record
  // of 256 virtual drives and their arrays stays far below it).
  static constexpr std::size_t kMaxFileSize = 16u << 20;

  // The two's complement of the 32-bit sum of the record's size / 4 words.
  static std::uint32_t checksum(const std::uint8_t* record, std::uint32_t size);
  // 0 when a configuration record of size bytes is laid out as its header
  // says: its size field is size, a multiple of 4; its entries have the
  // sizes of the firmware's layouts and all fit; no array names more than
  // 32 drives. -1 otherwise.
  [[nodiscard]] static int checkConfigRecord(const std::uint8_t* record, std::uint32_t size);
  // 0 when an association list of size bytes carries its own size and no
  // more target ids than it holds; -1 otherwise.
  [[nodiscard]] static int checkAssociationList(const std::uint8_t* list, std::uint32_t size);

  // Writes header, record, properties and the optional list (extra may be
  // null with extraSize 0) to path, never through a symbolic link. 0, or -1
  // when the file cannot be opened or a part is not written completely (a
  // partly written file is left).
  [[nodiscard]] static int write(const char* path, const std::uint8_t* config, std::uint32_t configSize,
                   const std::uint8_t* properties, const std::uint8_t* extra, std::uint32_t extraSize);

  // Reads path and checks it whole; 0, or -1 for a file that cannot be
  // read or fails a check.
  [[nodiscard]] int read(const char* path);
  // The same checks over a file image in memory.
  [[nodiscard]] int parse(const std::uint8_t* image, std::size_t length);

  // The parts of a file that passed the checks. The record is the caller's
  // to adapt before it is sent.
  std::uint8_t* config() { return config_.data(); }
  std::uint32_t configSize() const { return static_cast<std::uint32_t>(config_.size()); }
  const std::uint8_t* properties() const { return properties_.data(); }
  const std::uint8_t* extra() const { return extra_.empty() ? nullptr : extra_.data(); }
  std::uint32_t extraSize() const { return static_cast<std::uint32_t>(extra_.size()); }

 private:
  void clear();

  std::vector<std::uint8_t> config_;
  std::vector<std::uint8_t> properties_;
  std::vector<std::uint8_t> extra_;
};

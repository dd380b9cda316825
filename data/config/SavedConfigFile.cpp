#include "data/config/SavedConfigFile.h"

#include <cstdio>
#include <cstring>

#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr char kVersion[] = "1.00.00";
constexpr char kSignature[] = "VORURICONFIGSTRUCT";
// Header, properties: what the file holds besides record and list.
constexpr std::uint64_t kFixedParts = SavedConfigFile::kHeaderSize + SavedConfigFile::kPropertiesSize;
// An association list: u32 size, u32 count, three pad bytes, the ids.
constexpr std::uint32_t kListHeader = 11;

std::uint32_t u32At(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint16_t u16At(const std::uint8_t* at) {
  std::uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

std::uint32_t SavedConfigFile::checksum(const std::uint8_t* record, std::uint32_t size) {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i + 4 <= size; i += 4) sum += u32At(record + i);
  return 0u - sum;
}

int SavedConfigFile::checkConfigRecord(const std::uint8_t* record, std::uint32_t size) {
  if (record == nullptr || size < sizeof(QdxConfig) || size % 4 != 0) return -1;
  QdxConfig header;
  std::memcpy(&header, record, sizeof header);
  if (header.size != size) return -1;
  if (header.arrayCount != 0 && header.arraySize != sizeof(QdxArray) && header.arraySize != sizeof(QdxArrayExt))
    return -1;
  if (header.ldCount != 0 && header.ldSize != sizeof(QdxLdConfig)) return -1;
  if (header.spareCount != 0 && header.spareSize != sizeof(QdxSpare)) return -1;
  const std::uint64_t needed = sizeof(QdxConfig) + std::uint64_t{header.arrayCount} * header.arraySize +
                               std::uint64_t{header.ldCount} * header.ldSize +
                               std::uint64_t{header.spareCount} * header.spareSize;
  if (needed > size) return -1;
  const bool extended = header.arraySize == sizeof(QdxArrayExt);
  for (std::uint16_t i = 0; i < header.arrayCount; ++i) {
    const std::uint8_t* entry = record + sizeof(QdxConfig) + std::size_t{i} * header.arraySize;
    const std::uint16_t drives = extended ? u16At(entry + offsetof(QdxArrayExt, numDrives)) : entry[8];
    if (drives > 32) return -1;
  }
  return 0;
}

int SavedConfigFile::checkAssociationList(const std::uint8_t* list, std::uint32_t size) {
  if (list == nullptr || size < kListHeader) return -1;
  if (u32At(list) != size) return -1;
  return u32At(list + 4) <= size - kListHeader ? 0 : -1;
}

int SavedConfigFile::write(const char* path, const std::uint8_t* config, std::uint32_t configSize,
                           const std::uint8_t* properties, const std::uint8_t* extra, std::uint32_t extraSize) {
  if (path == nullptr || config == nullptr || properties == nullptr || (extra == nullptr && extraSize != 0)) return -1;
  SavedConfigHeader header{};
  std::memcpy(header.version, kVersion, sizeof kVersion);
  std::memcpy(header.signature, kSignature, sizeof kSignature);
  header.configSize = configSize;
  header.checksum = checksum(config, configSize);
  // The total is kept in 32 bits as the file format has it.
  header.totalSize = static_cast<std::uint32_t>(configSize + extraSize + kFixedParts);

  // Saved beside the old file and renamed over it only once all of it
  // reached the disk: a failed save leaves the old file as it was.
  ReplacementFile file;
  if (!file.open(path)) return -1;
  const bool written = file.write(&header, sizeof header) && file.write(config, configSize) &&
                       file.write(properties, kPropertiesSize) && file.write(extra, extraSize);
  return written && file.commit() ? 0 : -1;
}

void SavedConfigFile::clear() {
  config_.clear();
  properties_.clear();
  extra_.clear();
}

int SavedConfigFile::read(const char* path) {
  clear();
  if (path == nullptr) return -1;
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path, "rb");
  if (file == nullptr) return -1;
  // Closing a file that was only read loses nothing, whatever it answers.
  long length = -1;
  if (io->seek(file, 0, SEEK_END) == 0) length = io->tell(file);
  if (length < 0 || static_cast<unsigned long>(length) > kMaxFileSize || io->seek(file, 0, SEEK_SET) != 0) {
    (void)io->close(file);
    return -1;
  }
  std::vector<std::uint8_t> image(static_cast<std::size_t>(length));
  const bool complete = image.empty() || io->read(image.data(), image.size(), 1, file) == 1;
  (void)io->close(file);
  if (!complete) return -1;
  return parse(image.data(), image.size());
}

int SavedConfigFile::parse(const std::uint8_t* image, std::size_t length) {
  clear();
  if (image == nullptr || length < kFixedParts || length > kMaxFileSize) return -1;
  SavedConfigHeader header;
  std::memcpy(&header, image, sizeof header);
  if (header.totalSize != length) return -1;
  if (strnlen(header.signature, sizeof header.signature) == sizeof header.signature ||
      std::strcmp(header.signature, kSignature) != 0)
    return -1;
  const std::uint64_t configSize = header.configSize;
  if (configSize + kFixedParts > length) return -1;
  const std::uint8_t* record = image + kHeaderSize;
  // The record's words and the stored check word sum to 0.
  if (checksum(record, header.configSize) != header.checksum) return -1;
  if (checkConfigRecord(record, header.configSize) != 0) return -1;
  const std::uint8_t* properties = record + configSize;
  const std::uint64_t extraSize = length - configSize - kFixedParts;
  const std::uint8_t* extra = properties + kPropertiesSize;
  if (extraSize != 0 && checkAssociationList(extra, static_cast<std::uint32_t>(extraSize)) != 0) return -1;
  config_.assign(record, record + configSize);
  properties_.assign(properties, properties + kPropertiesSize);
  extra_.assign(extra, extra + extraSize);
  return 0;
}

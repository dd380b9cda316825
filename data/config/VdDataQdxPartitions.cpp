// Whether a virtual drive holds an operating-system partition table with
// partitions on it, read from its first blocks: the master boot record
// and, behind a protective entry, the GUID partition table.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "model/controller/Controller.h"
#include "model/request/DcdbQdxDpParams.h"
#include "data/config/VdDataQdx.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint8_t kFrameVirtualDrive = 3;
constexpr std::uint8_t kDirectionRead = 2;
constexpr std::size_t kFirstBlocksBuffer = 4096;
constexpr std::uint32_t kGptEntrySize = 128;
constexpr std::uint32_t kGptArrayMaxBytes = 65535;

// Partition-type GUIDs as they stand on the disk.
constexpr std::uint8_t kMicrosoftReserved[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                                 0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
constexpr std::uint8_t kEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                         0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

template <class T>
T valueAt(const std::uint8_t* at) {
  T value{};
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

int VdDataQdx::readBlocks(void* buffer, std::uint32_t first, int count) {
  std::uint16_t sectorSize = 0;
  if (int status = getSectorSize(&sectorSize)) return status;
  if (sectorSize == 0) sectorSize = 512;
  if (info_ == nullptr || buffer == nullptr || count < 0) return -1;
  const std::uint64_t blocks = info_->sizeInBlocks;
  const std::uint64_t start = first;
  if (blocks == 0 || start > blocks - 1 || start + static_cast<std::uint64_t>(count) > blocks ||
      sectorSize % 512 != 0)
    return -1;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t block = first + static_cast<std::uint32_t>(i);
    std::uint8_t cdb[10] = {0x28, 0, static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
                            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block), 0, 0, 1, 0};
    std::uint8_t sense[32] = {};
    DcdbQdxDpParams read(kFrameVirtualDrive, targetByte(), 0, sizeof cdb, cdb, sectorSize,
                         out + static_cast<std::size_t>(i) * sectorSize, kDirectionRead, sizeof sense, sense, 0, 0);
    const int status = controller_->execute(&read);
    if (status != 0) return status;
  }
  return 0;
}

int VdDataQdx::checkPartitions() {
  hasPartitions_ = 0;
  hasBoot_ = 0;
  std::uint16_t sectorSize = 0;
  int status = getSectorSize(&sectorSize);
  if (status != 0) return status;
  if (sectorSize == 0) sectorSize = 512;
  status = fetchVdInfo();
  if (status != 0 && info_ == nullptr) return status;
  if (info_ == nullptr) return -1;
  const std::uint64_t blocks = info_->sizeInBlocks;

  // A drive whose first blocks cannot be read may hold data all the same:
  // the failure goes back to the caller, who treats it as partitions. The
  // buffer holds one sector of whatever size the drives report.
  std::unique_ptr<std::uint8_t[]> block(
      new (std::nothrow) std::uint8_t[std::max<std::size_t>(sectorSize, kFirstBlocksBuffer)]());
  if (!block) return -1;
  std::uint8_t* const buffer = block.get();
  status = readBlocks(buffer, 0, 1);
  if (status != 0) return status;
  if (buffer[510] != 0x55 || buffer[511] != 0xAA) return 0;
  bool protective = false;
  for (int i = 0; i < 4 && !protective; ++i) {
    const std::uint8_t* entry = buffer + 446 + 16 * i;
    if (entry[4] == 0xEE) {
      protective = true;
      break;
    }
    const std::uint32_t firstSector = valueAt<std::uint32_t>(entry + 8);
    const std::uint32_t sectors = valueAt<std::uint32_t>(entry + 12);
    if (firstSector < blocks && sectors != 0) {
      hasPartitions_ = 1;
      if (entry[0] == 0x80) hasBoot_ = 1;
    }
  }
  if (!protective) return 0;

  status = readBlocks(buffer, 1, 1);
  if (status != 0) return status;
  if (std::memcmp(buffer, "EFI PART", 8) != 0) return 0;
  const std::uint32_t entries = valueAt<std::uint32_t>(buffer + 80);
  const std::uint32_t arrayStart = valueAt<std::uint32_t>(buffer + 72);
  std::uint64_t bytes = std::uint64_t{entries} * kGptEntrySize;
  if (bytes > kGptArrayMaxBytes) bytes = kGptArrayMaxBytes;
  const std::uint32_t arrayBlocks = static_cast<std::uint32_t>((bytes + sectorSize - 1) / sectorSize);
  if (arrayBlocks == 0) return 0;
  auto* table = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(arrayBlocks) * sectorSize]();
  if (table == nullptr) return -1;
  status = readBlocks(table, arrayStart, static_cast<int>(arrayBlocks));
  if (status != 0) {
    delete[] table;
    return status;
  }
  const std::uint64_t examined = bytes / kGptEntrySize;
  for (std::uint64_t i = 0; i < examined; ++i) {
    const std::uint8_t* entry = table + i * kGptEntrySize;
    if (std::memcmp(entry, kMicrosoftReserved, 16) == 0) continue;
    if (std::memcmp(entry, kEfiSystem, 16) == 0) {
      hasBoot_ = 1;
      continue;
    }
    const std::uint64_t firstLba = valueAt<std::uint64_t>(entry + 32);
    const std::uint64_t lastLba = valueAt<std::uint64_t>(entry + 40);
    if (lastLba > firstLba && firstLba < blocks && lastLba < blocks) hasPartitions_ = 1;
  }
  delete[] table;
  return 0;
}

int VdDataQdx::hasPartitions() {
  const int status = checkPartitions();
  return status != 0 ? status : hasPartitions_;
}

int VdDataQdx::readOsPartitions(std::uint8_t* found) {
  *found = 0;
  const int status = checkPartitions();
  if (status == 0) *found = hasPartitions_;
  return status;
}

int VdDataQdx::hasBootPartition() {
  const int status = checkPartitions();
  return status != 0 ? status : hasBoot_;
}

// Whether a drive the host may use directly carries a partition table or a
// boot partition: the master boot record of block 0 and, behind a
// protective entry, the GUID partition table.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "model/request/DcdbQdxDpParams.h"
#include "data/drive/PdDataQdx.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint8_t kEfiSystemPartition[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                                  0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
constexpr std::uint32_t kGptEntrySize = 128;
// The largest entry array read: 16384 entries (2 MiB), far more than any
// table holds; a header claiming more is read up to this bound.
constexpr std::uint32_t kMaxGptEntries = 16384;

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t le64(const std::uint8_t* p) { return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32; }

}  // namespace

int PdDataQdx::readBlocks(std::uint8_t* buffer, std::uint32_t firstBlock, std::uint32_t count) {
  std::uint16_t blockSize = 0;
  int status = getLogicalSectorSize(&blockSize);
  if (status != 0) return status;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t block = firstBlock + i;
    const std::uint8_t cdb[10] = {0x28, 0x00, static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
                                  static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block), 0x00, 0x00, 0x01,
                                  0x00};
    std::uint8_t sense[32] = {};
    status = scsiCommand(cdb, sizeof cdb, buffer + static_cast<std::size_t>(i) * blockSize, blockSize, kDirRead, sense,
                         sizeof sense, info_->deviceId);
    if (status != 0) return status;
  }
  return 0;
}

// A drive whose blocks cannot be read may still hold data: every failed
// read answers yes, so that the callers ask for the force option.
int PdDataQdx::readPartitions(int* found) {
  *found = 1;
  std::uint16_t blockSize = 0;
  std::uint64_t coerced = 0;
  if (const int read = getLogicalSectorSize(&blockSize); read != 0) return read;
  if (const int read = getCoercedSize(&coerced); read != 0) return read;
  if (blockSize < 512) blockSize = 512;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockSize]());
  if (!block) return -1;
  if (const int read = readBlocks(block.get(), 0, 1); read != 0) return read;

  bool gpt = false;
  bool within = false;
  bool boot = false;
  if (block[510] == 0x55 && block[511] == 0xAA) {
    for (int e = 0; e < 4; ++e) {
      const std::uint8_t* entry = block.get() + 446 + 16 * e;
      if (entry[0] == 0x00 && entry[4] == 0xEE) {
        gpt = true;
        break;
      }
      if (le32(entry + 8) < coerced && le32(entry + 12) != 0) within = true;
      if (entry[0] == 0x80) {
        boot = true;
        break;
      }
    }
  }
  if (!gpt) {
    *found = within || boot ? 1 : 0;
    return 0;
  }

  std::memset(block.get(), 0, blockSize);
  if (const int read = readBlocks(block.get(), 1, 1); read != 0) return read;
  if (std::memcmp(block.get(), "EFI PART", 8) != 0) {
    *found = within || boot ? 1 : 0;
    return 0;
  }
  const std::uint32_t firstBlock = le32(block.get() + 72);
  const std::uint32_t entries = std::min(le32(block.get() + 80), kMaxGptEntries);
  const std::uint32_t bytes = entries * kGptEntrySize;
  const std::uint32_t blocks = (bytes + blockSize - 1) / blockSize;
  if (blocks != 0) {
    std::unique_ptr<std::uint8_t[]> table(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(blocks) * blockSize]());
    if (!table) return -1;
    if (const int read = readBlocks(table.get(), firstBlock, blocks); read != 0) return read;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* entry = table.get() + static_cast<std::size_t>(i) * kGptEntrySize;
      if (std::memcmp(entry, kEfiSystemPartition, sizeof kEfiSystemPartition) == 0) {
        boot = true;
        break;
      }
      const std::uint64_t first = le64(entry + 32);
      const std::uint64_t last = le64(entry + 40);
      if (last > first && first < coerced && last < coerced) within = true;
    }
  }
  *found = within || boot ? 1 : 0;
  return 0;
}

int PdDataQdx::hasPartitions() {
  int found = 1;
  // A failed read leaves the answer yes.
  (void)readPartitions(&found);  // only the answer decides here
  return found;
}

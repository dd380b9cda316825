// Contents of simulated disks: partition tables built from a fixture's
// layout, block reads from the sparse block map, and the image files the
// host sees.
#ifndef HWSIM_DISK_IMAGE_H
#define HWSIM_DISK_IMAGE_H

#include <cstdint>
#include <string>

#include "hwsim/Json.h"

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// Writes the partition table a layout describes into the disk:
//   {"style": "mbr", "entries": [{"type": "0x07", "start": 2048, "blocks": 4096, "boot": true}]}
//   {"style": "gpt", "entries": [{"type": "efi", "start": 2048, "blocks": 4096, "name": "ESP"}]}
// GPT types are "efi", "msr", "vmfs", "vmkcore", "linux", "basic" or a GUID text.
// A layout no table can be written of (more entries than the table holds,
// a style or a type not listed, a member of the wrong kind or beyond its
// field) throws, saying why. Where its partitions lie is the disk's
// content, as a real disk's table may say anything.
void buildPartitionLayout(const nlohmann::json &layout, uint64_t blocks, uint16_t blockSize, SimDisk *disk);
// The same for the disk `where` names ("controller 0, drive 8"): what it
// throws names the disk.
void buildPartitionLayoutAt(const std::string &where, const nlohmann::json &layout, uint64_t blocks,
                            uint16_t blockSize, SimDisk *disk);

// Copies `count` blocks from `lba` on; blocks never written read as zeros.
void readDiskBlocks(const SimDisk &disk, uint64_t lba, uint32_t count, uint16_t blockSize, uint8_t *out);

// CRC-32 as the GUID partition table uses it.
uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc = 0);

// Writes the disk as a sparse file of `blocks` blocks (the data blocks
// only; the rest is a hole). False with errno set when the file cannot be
// written.
[[nodiscard]] bool writeDiskFile(const std::string &path, const SimDisk &disk, uint64_t blocks, uint16_t blockSize);

}  // namespace hwsim

#endif

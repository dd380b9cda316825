/*
 * Turns a JSON partition layout into the few blocks a simulated disk has to store, and gives them
 * back as block reads or as a host file. buildPartitionLayout fills the disk's block map, keyed by
 * block address, with an MBR or with a GPT and its backup. A block absent from the map counts as
 * zeros, which readDiskBlocks and writeDiskFile both depend on. Layout errors are thrown, with
 * buildPartitionLayoutAt adding where the layout came from, while writeDiskFile returns false and
 * leaves the cause in errno. A block size of 0 is taken as 512.
 */
#include "platform/hwsim/DiskImage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "platform/hwsim/StateJson.h"

namespace hwsim {

using nlohmann::json;

namespace {

struct GptType {
  const char *name;
  const char *guid;
};
// Names are matched exactly, case included; a type that matches none is read as GUID text.
constexpr GptType kGptTypes[] = {
    {"efi", "C12A7328-F81F-11D2-BA4B-00A0C93EC93B"},  {"msr", "E3C9E316-0B5C-4DB8-817D-F92DF00215AE"},
    {"vmfs", "AA31E02A-400F-11DB-9590-000C2911D1B8"}, {"vmkcore", "9D275380-40AD-11DB-BF97-000C2911D1B8"},
    {"linux", "0FC63DAF-8483-4772-8E79-3D69D8477DE4"}, {"basic", "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7"},
};

// An entry's number, at most what the table's field holds; anything else
// throws, naming the member.
uint64_t numberOf(const json &j, const char *key, uint64_t def, uint64_t most) {
  // Rethrown as the exception type the layout code itself uses, so buildPartitionLayoutAt can put
  // the location in front of it.
  try {
    return statejson::numUpTo(j, "partition entry", key, def, most);
  } catch (const statejson::Error &e) {
    throw std::runtime_error(e.text);
  }
}

// GUID text to its on-disk form (first three groups little-endian).
[[nodiscard]] bool guidBytes(const std::string &text, uint8_t out[16]) {
  // Dashes are dropped wherever they stand, so only the 32 hex digits count. out is written at the
  // very end and stays untouched when the text is refused.
  std::string hex;
  for (char ch : text)
    if (ch != '-') hex.push_back(ch);
  if (hex.size() != 32) return false;
  uint8_t b[16];
  for (int i = 0; i < 16; ++i) {
    // Checked first because strtoul would also accept a blank or a sign in front of a digit.
    if (!std::isxdigit(static_cast<unsigned char>(hex[2 * i])) || !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1])))
      return false;
    char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
    b[i] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
  }
  // C12A7328-F81F-11D2 becomes 28 73 2A C1 1F F8 D2 11; the last eight bytes keep their order.
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) out[i] = b[order[i]];
  return true;
}

// memcpy allows any alignment of p and stores the host's byte order, which gives the little-endian
// fields of the disk on a little-endian host.
void put32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }
void put64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

// Creates the block with zeros if it isn't stored yet; an existing one keeps its contents up to bs
// bytes.
Bytes &block(SimDisk *disk, uint64_t lba, uint16_t bs) {
  Bytes &b = disk->blocks[lba];
  b.resize(bs, 0);
  return b;
}

void writeBytes(SimDisk *disk, uint64_t lba, uint16_t bs, const Bytes &data) {
  for (size_t off = 0; off < data.size(); off += bs) {
    // The last piece may be shorter than a block, and the rest of that block then keeps what it
    // held.
    Bytes &b = block(disk, lba + off / bs, bs);
    std::memcpy(b.data(), data.data() + off, std::min<size_t>(bs, data.size() - off));
  }
}

void protectiveMbr(uint8_t *mbr, uint64_t blocks) {
  uint8_t *e = mbr + 446;
  e[4] = 0xEE;
  put32(e + 8, 1);
  // The entry covers everything after block 0, so 1000 blocks give 999. Larger disks are capped at
  // what 32 bits hold.
  put32(e + 12, static_cast<uint32_t>(std::min<uint64_t>(blocks - 1, 0xFFFFFFFFull)));
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
}

}  // namespace

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The mask is all ones when the low bit is set and 0 otherwise, so the polynomial is applied
    // without a branch. Inverting crc on entry and on return lets a result be passed in again to
    // continue over more data.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void buildPartitionLayout(const json &layout, uint64_t blocks, uint16_t blockSize, SimDisk *disk) {
  uint16_t bs = blockSize ? blockSize : 512;
  if (!layout.is_object()) return;
  std::string style = layout.value("style", "mbr");
  const json entries = layout.value("entries", json::array());
  if (style != "mbr" && style != "gpt") throw std::runtime_error("style must be mbr or gpt");
  const uint32_t count = style == "mbr" ? 4 : 128, entrySize = 128;
  // Checked before the size test below, so too many entries are reported even for a disk that is
  // too small to get a table.
  if (entries.size() > count)
    throw std::runtime_error(std::to_string(entries.size()) + " partitions, " + (style == "mbr" ? "an MBR" : "a GPT") +
                             " holds " + std::to_string(count));
  if (blocks < 64) return;
  if (style == "mbr") {
    Bytes &mbr = block(disk, 0, bs);
    for (size_t i = 0; i < entries.size(); ++i) {
      const json &e = entries[i];
      // The four 16-byte entries start at 446, so the second one is at 462.
      uint8_t *p = mbr.data() + 446 + 16 * i;
      p[0] = e.value("boot", false) ? 0x80 : 0x00;
      p[4] = static_cast<uint8_t>(numberOf(e, "type", 0x83, 0xFF));
      put32(p + 8, static_cast<uint32_t>(numberOf(e, "start", 2048, UINT32_MAX)));
      put32(p + 12, static_cast<uint32_t>(numberOf(e, "blocks", 0, UINT32_MAX)));
    }
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    return;
  }
  // GUID partition table: protective MBR, header, 128 entries of 128 bytes,
  // and the backup copy at the end of the disk.
  Bytes array(count * entrySize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const json &e = entries[i];
    uint8_t *p = array.data() + i * entrySize;
    std::string type = e.value("type", std::string("basic"));
    for (const GptType &t : kGptTypes)
      if (type == t.name) type = t.guid;
    if (!guidBytes(type, p)) {
      std::string names;
      for (const GptType &t : kGptTypes) names += std::string(names.empty() ? "" : ", ") + t.name;
      throw std::runtime_error("partition entry type must be " + names + " or a GUID");
    }
    char unique[40];
    // Built from the entry's number and the disk's size instead of at random, so the same layout
    // gives the same bytes each time.
    std::snprintf(unique, sizeof unique, "%08X-0000-4000-8000-%012llX", static_cast<unsigned>(i + 1),
                  static_cast<unsigned long long>(blocks & 0xFFFFFFFFFFFFull));
    // A GUID text of the form made just above, which always reads.
    (void)guidBytes(unique, p + 16);
    const uint64_t start = numberOf(e, "start", 2048, UINT64_MAX);
    // The limit keeps start + n within 64 bits for the next line.
    const uint64_t n = numberOf(e, "blocks", 0, UINT64_MAX - start);
    put64(p + 32, start);
    // The last block is inclusive: start 2048 with 100 blocks ends at 2147. An entry of 0 blocks
    // ends at its start instead of one before it.
    put64(p + 40, n ? start + n - 1 : start);
    std::string name = e.value("name", std::string());
    // The field holds 36 two-byte characters. Each byte of the name becomes the low half of one,
    // so plain ASCII comes out right, and longer names are cut.
    for (size_t k = 0; k < name.size() && k < 36; ++k) p[56 + 2 * k] = static_cast<uint8_t>(name[k]);
  }
  // The 16384 bytes of entries take 32 blocks of 512 bytes or 4 of 4096.
  uint64_t arrayBlocks = (array.size() + bs - 1) / bs;
  auto header = [&](uint64_t current, uint64_t backup, uint64_t entriesLba) {
    Bytes h(bs, 0);
    std::memcpy(h.data(), "EFI PART", 8);
    put32(h.data() + 8, 0x00010000);
    put32(h.data() + 12, 92);
    put64(h.data() + 24, current);
    put64(h.data() + 32, backup);
    // First and last usable block. With 1000 blocks of 512 bytes these are 34 and 966; the backup
    // entries then fill 967 to 998 and the backup header is 999.
    put64(h.data() + 40, 2 + arrayBlocks);
    put64(h.data() + 48, blocks - 2 - arrayBlocks);
    char diskGuid[40];
    std::snprintf(diskGuid, sizeof diskGuid, "51510000-0000-4000-8000-%012llX",
                  static_cast<unsigned long long>(blocks & 0xFFFFFFFFFFFFull));
    (void)guidBytes(diskGuid, h.data() + 56);  // as the entries' GUIDs
    put64(h.data() + 72, entriesLba);
    put32(h.data() + 80, count);
    put32(h.data() + 84, entrySize);
    put32(h.data() + 88, crc32(array.data(), array.size()));
    // Must come last: it covers the 92 header bytes, the entries' checksum among them, with its
    // own field still zero.
    put32(h.data() + 16, crc32(h.data(), 92));
    return h;
  };
  Bytes &mbr = block(disk, 0, bs);
  protectiveMbr(mbr.data(), blocks);
  writeBytes(disk, 1, bs, header(1, blocks - 1, 2));
  writeBytes(disk, 2, bs, array);
  writeBytes(disk, blocks - 1 - arrayBlocks, bs, array);
  // The backup header names itself as current and block 1 as the other copy, and points to its own
  // copy of the entries.
  writeBytes(disk, blocks - 1, bs, header(blocks - 1, 1, blocks - 1 - arrayBlocks));
  // Drop the all-zero blocks of the entry arrays: they read as zeros anyway.
  for (auto it = disk->blocks.begin(); it != disk->blocks.end();) {
    // Goes through every stored block of the disk. erase returns the next position, so the loop
    // moves on without using the removed one.
    bool zero = std::all_of(it->second.begin(), it->second.end(), [](uint8_t b) { return b == 0; });
    it = zero ? disk->blocks.erase(it) : std::next(it);
  }
}

void buildPartitionLayoutAt(const std::string &where, const json &layout, uint64_t blocks, uint16_t blockSize,
                            SimDisk *disk) {
  try {
    buildPartitionLayout(layout, blocks, blockSize, disk);
  } catch (const std::exception &e) {
    throw std::runtime_error(where + ": partition layout: " + statejson::plainMessage(e));
  }
}

void readDiskBlocks(const SimDisk &disk, uint64_t lba, uint32_t count, uint16_t blockSize, uint8_t *out) {
  uint16_t bs = blockSize ? blockSize : 512;
  // out must have room for count blocks. Clearing it first means that only stored blocks need
  // copying.
  std::memset(out, 0, static_cast<size_t>(count) * bs);
  // Starts at the first stored block at or after lba, so long empty stretches cost nothing.
  for (auto it = disk.blocks.lower_bound(lba); it != disk.blocks.end() && it->first < lba + count; ++it)
    std::memcpy(out + (it->first - lba) * bs, it->second.data(), std::min<size_t>(bs, it->second.size()));
}

[[nodiscard]] bool writeDiskFile(const std::string &path, const SimDisk &disk, uint64_t blocks, uint16_t blockSize) {
  uint16_t bs = blockSize ? blockSize : 512;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A file may be refused a size (EFBIG: the largest the file system or the
  // process lets a file have): the data blocks below it are kept, and the
  // hole up to the disk's end stops there, as a file that long cannot be.
  // Any other failure (no room left, say) leaves the file short of what it
  // must hold.
  int failure = 0;  // the first write's errno
  bool tooLong = false;
  for (auto it = disk.blocks.begin(); it != disk.blocks.end() && failure == 0 && !tooLong; ++it) {
    const auto &[lba, data] = *it;
    // A stored block past the disk's end is skipped, as writing it would make the file longer than
    // the disk.
    if (lba >= blocks) continue;
    const size_t n = std::min<size_t>(bs, data.size());
    // pwrite may take just part of a block or be interrupted; the loop goes on from done, and an
    // interrupted call is simply repeated.
    for (size_t done = 0; done < n && failure == 0 && !tooLong;) {
      const ssize_t w = pwrite(fd, data.data() + done, n - done, static_cast<off_t>(lba * bs + done));
      if (w > 0) done += static_cast<size_t>(w);
      else if (w == 0) failure = ENOSPC;  // no progress: the file takes no more
      else if (errno == EFBIG) tooLong = true;  // the blocks after it lie further out
      else if (errno != EINTR) failure = errno;
    }
  }
  // Sets the final length, leaving a hole that reads as zeros after the last stored block. The
  // length is capped at 1 << 42 bytes, 4 TiB, and a refusal for size is accepted here too.
  if (failure == 0 && ftruncate(fd, static_cast<off_t>(std::min<uint64_t>(blocks * bs, 1ull << 42))) != 0 &&
      errno != EFBIG)
    failure = errno;
  // close can report a late write error, but an earlier failure is kept as the cause. errno is set
  // afterwards because close may change it, and is 0 on success.
  if (close(fd) != 0 && failure == 0) failure = errno;
  errno = failure;
  return failure == 0;
}

}  // namespace hwsim

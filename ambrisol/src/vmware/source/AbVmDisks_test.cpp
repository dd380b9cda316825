/*
 * Runs the MBR and GPT partition parsers on small hand-built images and checks device-name
 * filtering. The fixture writes a synthetic GPT to a temporary file, hands its descriptor to
 * ProcessGPTPartition, and reads the count and entries back from one shared output buffer. That
 * buffer is reused between calls within a test, so a count that drops also shows that the parser
 * starts its result afresh. Tests that build several images must close and unlink each one before
 * the next call to image().
 */
#include "ambrisol/src/vmware/source/AbVmDisks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ambrisol/tests/FakeDriver.h"

namespace {

// A disk image in a temporary file.
class ImageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  // Overwrites fd_ and path_ without releasing earlier ones. A failed ASSERT here returns from
  // this helper only, not from the calling test.
  void image(const std::string &bytes) {
    char tmpl[] = "/tmp/ambrisol-disk-XXXXXX";
    fd_ = mkstemp(tmpl);
    ASSERT_GE(fd_, 0);
    // mkstemp replaces the X characters in place, so the name is known only after the call.
    path_ = tmpl;
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // A GPT with `entries` entries of entrySize bytes; entry k starts at block `block`.
  static std::string gpt(uint32_t blockSize, uint32_t entries, uint32_t entrySize, std::vector<uint32_t> used) {
    // Block 0 stays zero, block 1 is the header and entries start at block 2. The 40 entry blocks
    // leave room for 128 entries of 128 bytes, which take 32 blocks of 512.
    std::string s(blockSize * (2 + 40), '\0');
    std::memcpy(&s[blockSize + 80], &entries, 4);
    std::memcpy(&s[blockSize + 84], &entrySize, 4);
    for (uint32_t k : used) {
      size_t at = 2 * blockSize + size_t(k) * entrySize;
      s[at] = 0x11;
      // The last block is inclusive, so each partition spans 2048 blocks; entry 5 covers 600 to
      // 2647.
      uint64_t first = 100 * (k + 1), last = first + 2047;
      std::memcpy(&s[at + 32], &first, 8);
      std::memcpy(&s[at + 40], &last, 8);
    }
    return s;
  }
  uint32_t count() const { return reinterpret_cast<const AB_PARTITION_INFO_T *>(out_.data())->count; }
  AB_PARTITION_ENTRY_S entry(int i) const {
    AB_PARTITION_ENTRY_S e;
    // Entries follow an 8-byte head at a stride of 112 bytes, and out_ has room for four.
    std::memcpy(&e, out_.data() + 8 + 112 * i, sizeof e);
    return e;
  }
  abfake::FakeDriver driver_;
  std::vector<uint8_t> out_ = std::vector<uint8_t>(8 + 4 * 112, 0);
  int fd_ = -1;
  std::string path_;
};

TEST_F(ImageTest, MbrWithoutSignatureIsLeftAlone) {
  uint8_t sector[512] = {};
  // Gives the first table entry a nonzero sector count, so only the absent signature at bytes 510
  // and 511 keeps it from being listed.
  sector[446 + 12] = 1;
  std::memset(out_.data(), 0xEE, out_.size());
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  EXPECT_EQ(ProcessMBRPartition(sector, info, static_cast<uint32_t>(out_.size())), 0u);
  EXPECT_EQ(out_[0], 0xEE);
  EXPECT_EQ(ProcessMBRPartition(sector, info, 7), 0x800Cu);
  EXPECT_EQ(ProcessMBRPartition(nullptr, info, 8), 0x800Bu);
}

TEST_F(ImageTest, GptEntriesOfEveryBlockAreRead) {
  // Four entries fit a 512-byte block, so these lie in blocks 2, 3 and 33, the last being the
  // final block of the table.
  image(gpt(512, 128, 128, {0, 5, 127}));
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  EXPECT_EQ(ProcessGPTPartition(fd_, info, static_cast<uint32_t>(out_.size()), "/dev/disks/x", 512), 0u);
  EXPECT_EQ(info->style, 1u);
  EXPECT_EQ(count(), 3u);
  EXPECT_EQ(entry(2).blocks, 2048u);
  EXPECT_EQ(entry(2).type, 0xEE);
  EXPECT_STREQ(entry(0).path, "/dev/disks/x");
}

TEST_F(ImageTest, LargeBlocksHoldMoreEntries) {
  image(gpt(4096, 64, 128, {1, 40}));  // 32 entries per block
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  EXPECT_EQ(ProcessGPTPartition(fd_, info, static_cast<uint32_t>(out_.size()), "p", 4096), 0u);
  EXPECT_EQ(count(), 2u);
}

// Every entry the header lists is examined, however many there are and
// whatever their size within the block: a table of three entries, or one
// whose last block is not full, counts the partitions it holds; an entry
// past the listed number is not looked at.
TEST_F(ImageTest, GptEntriesCountedWhateverTheirNumber) {
  struct Row {
    uint32_t entries, entrySize;
    std::vector<uint32_t> used;
    uint32_t count;
  };
  // In the fourth row entry 5 shares block 3 with entry 4 but lies past the five listed, so one is
  // counted.
  const Row rows[] = {
      {3, 128, {0, 2}, 2}, {6, 128, {1, 5}, 2}, {4, 256, {1, 3}, 2}, {5, 128, {4, 5}, 1}, {4, 128, {4}, 0},
  };
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  for (const Row &row : rows) {
    SCOPED_TRACE(std::to_string(row.entries) + " entries of " + std::to_string(row.entrySize) + " bytes");
    image(gpt(512, row.entries, row.entrySize, row.used));
    EXPECT_EQ(ProcessGPTPartition(fd_, info, static_cast<uint32_t>(out_.size()), "p", 512), 0u);
    EXPECT_EQ(info->style, 1u);
    EXPECT_EQ(count(), row.count);
    close(fd_);
    unlink(path_.c_str());
    // Keeps TearDown from closing and unlinking a second time.
    fd_ = -1;
    path_.clear();
  }
}

// A block of entries that cannot be read fails the listing even when the
// blocks after it are read: the partitions it holds are missing.
TEST_F(ImageTest, AnUnreadEntryBlockFailsTheListing) {
  struct Row {
    int failingBlock;  // -1: none
    uint32_t status, count;
  } rows[] = {{-1, 0, 3}, {2, 0x8023, 2}, {3, 0x8023, 2}, {33, 0x8023, 2}};
  // Static because a lambda converted to a plain function pointer cannot capture a local.
  static off_t failingOffset;
  const AB_OS_PORT *fake = ABGetOsPort();
  AB_OS_PORT port = *fake;
  port.pread = [](int fd, void *buf, size_t len, off_t off) -> ssize_t {
    return off == failingOffset ? -1 : ::pread(fd, buf, len, off);
  };
  ABSetOsPort(&port);
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  image(gpt(512, 128, 128, {0, 5, 127}));
  for (const Row &row : rows) {
    SCOPED_TRACE("block " + std::to_string(row.failingBlock));
    // Each failing block holds exactly one used entry, hence a count of 2; -1 matches no read
    // offset.
    failingOffset = row.failingBlock < 0 ? -1 : off_t{512} * row.failingBlock;
    EXPECT_EQ(ProcessGPTPartition(fd_, info, static_cast<uint32_t>(out_.size()), "p", 512), row.status);
    EXPECT_EQ(count(), row.count);
  }
  // port is a local, so the fake's port must be back before the test returns.
  ABSetOsPort(fake);
}

TEST_F(ImageTest, EntrySizesOutsideTheBlockAreRefused) {
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out_.data());
  // 16 bytes cannot reach the block numbers at offsets 32 and 40, and 1024 exceeds the 512-byte
  // block.
  for (uint32_t size : {0u, 16u, 1024u}) {
    image(gpt(512, 128, size ? size : 128, {}));
    // Entry 0 is in use here, so a count of 0 shows that nothing was listed under the bad size.
    std::string bytes = gpt(512, 128, 128, {0});
    std::memcpy(&bytes[512 + 84], &size, 4);
    ASSERT_EQ(pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(ProcessGPTPartition(fd_, info, static_cast<uint32_t>(out_.size()), "p", 512), 0x8023u) << size;
    EXPECT_EQ(count(), 0u);
    close(fd_);
    unlink(path_.c_str());
    fd_ = -1;
    path_.clear();
  }
}

TEST(DeviceNameTest, IdentifiersStayInTheirDirectory) {
  EXPECT_TRUE(ABIsSafeDeviceName("naa.600605b00d0c7e20"));
  EXPECT_FALSE(ABIsSafeDeviceName(""));
  EXPECT_FALSE(ABIsSafeDeviceName("."));
  EXPECT_FALSE(ABIsSafeDeviceName(".."));
  EXPECT_FALSE(ABIsSafeDeviceName("../../etc/shadow"));
  EXPECT_FALSE(ABIsSafeDeviceName("a/b"));
}

}  // namespace

/*
 * Tests the matching of drives to sd devices and the lines written to add or remove SCSI devices,
 * using a fake driver instead of hardware. The fixture builds a temporary platform root with an
 * empty proc/scsi/scsi, gives the fake driver three sd nodes and prepares a map of three entries.
 * The tests call the library functions and check the records they fill or the text left in that
 * file. The naming and text tests need no fixture.
 */
#include "ambrisol/src/common/source/AbOsDriveMap.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ambrisol/src/linux/source/AbProcFs.h"
#include "ambrisol/tests/FakeDriver.h"

namespace {

// Page 0x83 whose first designator is NAA (type 3) or T10 vendor id (type 1).
std::vector<uint8_t> page83(uint8_t designatorType, uint8_t last) {
  // Sixteen meaningful bytes: a 4-byte page header, then p[3] = 12 bytes made of a 4-byte
  // designator header and an 8-byte value. last is the value's final byte, so it alone tells two
  // pages of the same type apart.
  std::vector<uint8_t> p(96, 0);
  p[1] = 0x83;
  p[3] = 12;
  p[4] = 0x01;
  p[5] = designatorType;
  p[7] = 8;
  p[8] = 0x50;
  p[15] = last;
  return p;
}

class OsDriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name into its argument, so this must be a writable array.
    char tmpl[] = "/tmp/ambrisol-osmap-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("QOV_PLATFORM_ROOT", root_.c_str(), 1);
    setenv("QOV_SIM_STATE", (root_ + "/system.json").c_str(), 1);
    mkdir((root_ + "/proc").c_str(), 0755);
    mkdir((root_ + "/proc/scsi").c_str(), 0755);
    std::ofstream(root_ + "/proc/scsi/scsi") << "";
    // Host, channel, target, lun and page of each node. sda can match, sdb is refused for its
    // designator type, and sdc can be read but its page is in no map entry.
    driver_.sd["/dev/sda"] = {3, 0, 5, 0, page83(3, 0xA1)};
    driver_.sd["/dev/sdb"] = {3, 0, 6, 0, page83(1, 0xB2)};
    driver_.sd["/dev/sdc"] = {3, 1, 7, 0, page83(3, 0xC3)};
    map_.count = 3;
    map_.entry[0].id = 8;
    std::memcpy(map_.entry[0].vpd83, page83(3, 0x77).data(), 64);
    map_.entry[1].id = 9;
    // Sixteen bytes are enough: the page's length byte of 12 makes the comparison cover 12 + 4
    // bytes.
    std::memcpy(map_.entry[1].vpd83, page83(3, 0xA1).data(), 16);
    map_.entry[2].id = 10;  // the same page again: the first entry wins
    std::memcpy(map_.entry[2].vpd83, page83(3, 0xA1).data(), 16);
  }
  void TearDown() override {
    unsetenv("QOV_PLATFORM_ROOT");
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  abfake::FakeDriver driver_;
  AB_VPD83_MAP_S map_{};
  std::string root_;
};

TEST(OsDeviceNameTest, NumbersToSdNames) {
  struct Row {
    int32_t n;
    const char *name;
  } rows[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {52, "ba"}, {701, "zz"}};
  for (const Row &r : rows) {
    char name[4] = {};
    EXPECT_EQ(get_os_device_name_from_device_number(r.n, name), 0);
    EXPECT_STREQ(name, r.name);
  }
  char name[4];
  EXPECT_EQ(get_os_device_name_from_device_number(702, name), -1);
  EXPECT_EQ(get_os_device_name_from_device_number(-1, name), -1);
}

TEST(OsDeviceTextTest, SixteenByteFieldsKeepTheEnd) {
  char field[16];
  // 36 characters, so the first 20 are dropped and the field is full without a NUL; that is why it
  // is read with an explicit length.
  ABCopyDeviceText16(field, "naa.600605b00d0c7e2024508abc00000001");
  EXPECT_EQ(std::string(field, 16), "24508abc00000001");
  ABCopyDeviceText16(field, "naa.6006051234");
  EXPECT_STREQ(field, "naa.6006051234");
  EXPECT_EQ(field[15], 0);
  char wide[260];
  ABCopyDeviceText260(wide, std::string(300, 'x').c_str());
  EXPECT_EQ(std::strlen(wide), 255u);
}

TEST_F(OsDriveMapTest, SystemDrivesAreMatchedToSdDevicesByTheirPage83) {
  AB_SCSI_ADDRESS_S addr{};
  char path[16];
  uint8_t vpd[64];
  EXPECT_EQ(GetOSVPD83(1, &addr, path, vpd), 0x8017u);  // a T10 vendor-id designator
  EXPECT_EQ(GetOSVPD83(3, &addr, path, vpd), 0xFFFFFFFFu);  // no /dev/sdd
  ASSERT_EQ(GetOSVPD83(0, &addr, path, vpd), 0u);
  EXPECT_STREQ(path, "/dev/sda");
  EXPECT_EQ(addr.hostNo, 3);
  EXPECT_EQ(addr.targetId, 5);

  auto *out = new AB_OS_DRIVE_DIST_S;
  EXPECT_EQ(GetPdOSDriveFunc(&map_, out), 0u);
  ASSERT_EQ(out->count, 1u);
  EXPECT_EQ(out->entry[0].id, 9u);
  EXPECT_EQ(out->entry[0].index, 0u);
  EXPECT_EQ(out->entry[0].channel, 0u);
  EXPECT_EQ(out->entry[0].target, 5u);
  EXPECT_STREQ(out->entry[0].name, "/dev/sda");
  delete out;
  auto *ext = new AB_EXT_OS_DRIVE_DIST_S;
  EXPECT_EQ(GetExtPdOSDriveFunc(&map_, ext), 0u);
  ASSERT_EQ(ext->count, 1u);
  EXPECT_STREQ(ext->entry[0].name, "/dev/sda");
  delete ext;
}

TEST_F(OsDriveMapTest, RemovingAVirtualDriveWritesItsScsiAddress) {
  AB_OS_DRIVE_DIST_S dist{};
  dist.count = 1;
  dist.entry[0].id = 4;
  dist.entry[0].index = 2;  // /dev/sdc
  // Id 7 is not in the distribution and is refused. Id 4 leads through index 2 to /dev/sdc, whose
  // address 3 1 7 0 appears in the line.
  EXPECT_EQ(ab_proc_delete_ld(7, &dist), 0x8019u);
  EXPECT_EQ(ab_proc_delete_ld(4, &dist), 0u);
  std::stringstream text;
  text << std::ifstream(root_ + "/proc/scsi/scsi").rdbuf();
  EXPECT_EQ(text.str(), "scsi remove-single-device 3 1 7 0\n");
}

TEST_F(OsDriveMapTest, AddingVirtualDrivesWritesOneLinePerTargetOfTheControllersHost) {
  driver_.addController(0, false, 5, 0, 0, false, 1);  // driver handle (host) 1
  // Directories for hosts 0 and 1 both exist, so the expected lines show that the controller's own
  // host 1 is used.
  for (const char *host : {"0", "1"}) {
    std::string dir = root_ + "/proc/scsi/velmraid_sas";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/hba_map").c_str(), 0755);
    mkdir((dir + "/hba_map/" + host).c_str(), 0755);
  }
  // A count of zero and an unknown controller are refused with different codes; a count of 2 then
  // gives targets 0 and 1.
  EXPECT_EQ(ab_proc_add_new_ld(0, 0), 0x8024u);
  EXPECT_EQ(ab_proc_add_new_ld(5, 2), 0x800Au);
  EXPECT_EQ(ab_proc_add_new_ld(0, 2), 0u);
  std::stringstream text;
  text << std::ifstream(root_ + "/proc/scsi/scsi").rdbuf();
  EXPECT_EQ(text.str(), "scsi add-single-device 1 2 0 0\nscsi add-single-device 1 2 1 0\n");
}

}  // namespace

// Configuration walks, configuration changes with the host rescans they
// need, virtual- and system-drive OS distribution, and the partition
// summary of a virtual drive's host device.
#include <cstdio>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "ambrisol/AbConfigRecords.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"

using abtest::Command;
using nlohmann::json;

namespace {


// Base fixture for the tests here. Its helpers send one query each to the library and hand back
// the decoded answer, so a test can compare the configuration before and after a change. They
// check with EXPECT, because a gtest ASSERT cannot be used in a function that returns a value;
// after a failed send they carry on and decode whatever the buffer holds, so the first reported
// failure is the one to look at.
class ConfigTest : public abtest::LibTest {
 protected:
  std::vector<uint16_t> drivesOf(uint8_t target) {
    Command c(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
    c.rec.ldTargetId = target;
    EXPECT_EQ(c.send(), 0);
    const auto &l = c.as<AB_PD_ID_LIST_S>();
    return std::vector<uint16_t>(l.deviceId, l.deviceId + l.count);
  }
  uint32_t ldCount(uint32_t ctrl) {
    Command c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_LIST, ctrl, sizeof(QdxLdList));
    EXPECT_EQ(c.send(), 0);
    return c.as<QdxLdList>().count;
  }
  VZ_PD_INFO pdInfo(uint16_t dev) {
    Command c(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kMgmt, sizeof(VZ_PD_INFO));
    c.rec.pdDeviceId = dev;
    EXPECT_EQ(c.send(), 0) << dev;
    return c.as<VZ_PD_INFO>();
  }
  // Host rescans the simulated host was asked for, in order.
  std::vector<std::string> rescans() {
    // Keeps the journal's order, which the tests rely on to tell which adapter was rescanned
    // first. Firmware commands share the journal and are filtered out by their kind. A test turns
    // the journal on just before the step it watches, so that earlier steps do not show up here.
    std::vector<std::string> out;
    for (const json &e : journal())
      if (e.value("kind", "") == "host") out.push_back(e["adapter"]);
    return out;
  }
};

TEST_F(ConfigTest, DrivesOfAVirtualDriveAndVirtualDrivesOfADrive) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(drivesOf(1), (std::vector<uint16_t>{12, 13, 14}));
  EXPECT_EQ(drivesOf(0), (std::vector<uint16_t>{8, 9}));
  Command none(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
  none.rec.ldTargetId = 5;
  // Target 5 does not exist, and the answer is 0x8019 rather than success with an empty list. The
  // same code is expected below for a drive that belongs to no virtual drive.
  EXPECT_EQ(none.send(), 0x8019);
  EXPECT_EQ(Command(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, 515).send(), 0x800C);

  Command ofPd(AB_PD_CMD_TYPE, AB_PD_GET_LD_OF_PD, kMgmt, sizeof(AB_LD_ID_LIST_S));
  ofPd.rec.pdDeviceId = 13;
  ASSERT_EQ(ofPd.send(), 0);
  EXPECT_EQ(ofPd.as<AB_LD_ID_LIST_S>().count, 1u);
  EXPECT_EQ(ofPd.as<AB_LD_ID_LIST_S>().targetId[0], 1);
  Command spare(AB_PD_CMD_TYPE, AB_PD_GET_LD_OF_PD, kMgmt, sizeof(AB_LD_ID_LIST_S));
  spare.rec.pdDeviceId = 10;  // the global hot spare
  EXPECT_EQ(spare.send(), 0x8019);
  // The refused query must leave the list all zero, so a caller that overlooks the status reads a
  // count of 0 and not a stale target.
  EXPECT_EQ(spare.data, std::vector<uint8_t>(sizeof(AB_LD_ID_LIST_S), 0));
  EXPECT_EQ(Command(AB_PD_CMD_TYPE, AB_PD_GET_LD_OF_PD, kMgmt, 259).send(), 0x800C);
}

TEST_F(ConfigTest, DedicatedSpareInformation) {
  ASSERT_EQ(init(), 0);
  Command global(AB_PD_CMD_TYPE, AB_PD_GET_DEDICATED_HOTSPARE_INFO, kMgmt, sizeof(QdxSpare));
  global.rec.pdDeviceId = 10;
  EXPECT_EQ(global.send(), 0x8019);
  // Turns the same spare from a global one into one dedicated to array 1 while the library stays
  // initialised. The second query must succeed where the first got 0x8019, so the answer has to
  // come from the configuration at the time of the call.
  edit([](json &s) {
    s["controllers"][0]["spares"][0]["type"] = 1;
    s["controllers"][0]["spares"][0]["arrays"] = json::array({1});
    return true;
  });
  Command dedicated(AB_PD_CMD_TYPE, AB_PD_GET_DEDICATED_HOTSPARE_INFO, kMgmt, sizeof(QdxSpare));
  dedicated.rec.pdDeviceId = 10;
  ASSERT_EQ(dedicated.send(), 0);
  const auto &sp = dedicated.as<QdxSpare>();
  EXPECT_EQ(sp.deviceId, 10);
  // Compares bit 0 alone, so other bits set in the spare type do not fail the test.
  EXPECT_EQ(sp.spareType & 1, 1);
  EXPECT_EQ(sp.arrayCount, 1);
  EXPECT_EQ(sp.arrayRef[0], 1);
  EXPECT_EQ(Command(AB_PD_CMD_TYPE, AB_PD_GET_DEDICATED_HOTSPARE_INFO, kMgmt, 39).send(), 0x800C);
}

// A configuration with one RAID 0 virtual drive (target 2) on drives 15 and 16.
std::vector<uint8_t> newRaid0() {
  // The three records lie back to back: header, one array, one virtual drive. The header carries
  // the total size, the counts and the record sizes, from which a reader finds each record, so
  // adding a drive or an array means changing the buffer size, the counts and the offsets
  // together.
  std::vector<uint8_t> cfg(sizeof(QdxConfig) + sizeof(QdxArray) + sizeof(QdxLdConfig), 0);
  auto *h = reinterpret_cast<QdxConfig *>(cfg.data());
  h->size = static_cast<uint32_t>(cfg.size());
  h->arrayCount = 1;
  h->arraySize = sizeof(QdxArray);
  h->ldCount = 1;
  h->ldSize = sizeof(QdxLdConfig);
  auto *a = reinterpret_cast<QdxArray *>(cfg.data() + sizeof(QdxConfig));
  a->size = 1000000;
  a->numDrives = 2;
  // This reference ties the array to the span below, which must name the same number. 2 is the
  // next free one, as the controller already has arrays 0 and 1.
  a->arrayRef = 2;
  a->drives[0].deviceId = 15;
  a->drives[1].deviceId = 16;
  auto *ld = reinterpret_cast<QdxLdConfig *>(cfg.data() + sizeof(QdxConfig) + sizeof(QdxArray));
  ld->properties.targetId = 2;
  ld->parameters.primaryRaidLevel = 0;
  ld->parameters.stripSizeCode = 7;
  ld->parameters.spanDepth = 1;
  ld->spans[0].numBlocks = 1000000;
  ld->spans[0].arrayRef = 2;
  return cfg;
}

TEST_F(ConfigTest, AddConfigCreatesTheVirtualDriveWithoutRescanOnCurrentHosts) {
  ASSERT_EQ(init(), 0);
  journalOn();
  EXPECT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_ADD, kMgmt, 15).send(), 0x800C);
  Command add(AB_CONFIG_CMD_TYPE, AB_CONFIG_ADD, kMgmt);
  // Assigning a new vector replaces the storage the command was built with, so the size and the
  // pointer in the record have to be set again afterwards. Without that the record would still
  // describe the old, empty buffer.
  add.data = newRaid0();
  add.rec.dataSize = static_cast<uint32_t>(add.data.size());
  add.rec.pData = add.data.data();
  EXPECT_EQ(add.send(), 0);
  EXPECT_TRUE(rescans().empty());
  Command list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_LIST, kMgmt, sizeof(QdxLdList));
  ASSERT_EQ(list.send(), 0);
  EXPECT_EQ(list.as<QdxLdList>().count, 3u);
  // Reading the drives back shows that the span was resolved to the new array: target 2 leads to
  // array 2 and from there to drives 15 and 16.
  EXPECT_EQ(drivesOf(2), (std::vector<uint16_t>{15, 16}));
}

TEST_F(ConfigTest, OlderHostsRescanEveryHostOfTheDriverFirst) {
  json f = abtest::defaultFixture();
  // A two-digit host number makes the test tell whole names apart from single digits. The expected
  // order further down has "10" before "2", as in a comparison of text, not of numbers.
  f["controllers"][1]["hostNo"] = 10;
  resetTo(f.dump());
  setHostVersion("3.5.0");
  ASSERT_EQ(init(), 0);
  journalOn();
  // The driver's directory lists its hosts 2 and 10 (a number with a zero)
  // and a name that is no host.
  writeRootFile("/proc/scsi/velmraid_sas/abc", "");
  // No target is set, so the delete goes to target 0, the classic controller's one virtual drive.
  Command del(AB_LD_CMD_TYPE, AB_LD_DELETE, kClassic);
  EXPECT_EQ(del.send(), 0);
  EXPECT_EQ(rescans(), (std::vector<std::string>{"10", "2"}));
  json j = journal();
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0]["kind"], "host");  // the rescan runs before the firmware command
  EXPECT_EQ(ldCount(kClassic), 0u);
  // The rescan runs even when the firmware then refuses the delete.
  journalOn();
  // The same command again now finds no virtual drive and gets 0x0C. Because the rescan comes
  // before the firmware command on these hosts, it has already run by the time the refusal
  // arrives. Turning the journal on again started a fresh record, which is why two rescans are
  // expected and not four.
  EXPECT_EQ(del.send(), 0x0C);
  EXPECT_EQ(rescans(), (std::vector<std::string>{"10", "2"}));
}

TEST_F(ConfigTest, HostsOfVersionFourRescanAfterASuccessfulDelete) {
  setHostVersion("4.1.0");
  // Stands in for the library's real waiting and records each requested wait in milliseconds, so
  // the test can check the 3 s pause without spending it. It has to exist before the delete that
  // waits.
  abtest::QuickWaits quick;
  ASSERT_EQ(init(), 0);
  journalOn();
  Command missing(AB_LD_CMD_TYPE, AB_LD_DELETE, kMgmt);
  missing.rec.ldTargetId = 5;
  EXPECT_EQ(missing.send(), 0x0C);  // no virtual drive 5
  EXPECT_TRUE(rescans().empty());  // a failed delete is not followed by a rescan
  Command del(AB_LD_CMD_TYPE, AB_LD_DELETE, kMgmt);
  del.rec.ldTargetId = 1;
  EXPECT_EQ(del.send(), 0);
  EXPECT_EQ(rescans(), (std::vector<std::string>{"vmhba2"}));
  EXPECT_EQ(quick.waits(), (std::vector<uint32_t>{3000}));  // the host gets 3 s before the rescan
  EXPECT_EQ(ldCount(kMgmt), 1u);

  // The version changes without a new init, and the next delete must already behave as on a
  // current host. The library therefore may not keep the version it saw when it was initialised.
  setHostVersion("6.7.0");
  journalOn();
  del.rec.ldTargetId = 0;
  EXPECT_EQ(del.send(), 0);
  EXPECT_TRUE(rescans().empty());
  // Counts from the restarted journal, so exactly one such firmware command belongs to this
  // delete; the one for target 1 is no longer included.
  EXPECT_EQ(dcmds(0x03090000).size(), 1u);
  EXPECT_EQ(ldCount(kMgmt), 0u);
  // The waits add up over the whole test. One entry is still the pause of the 4.1.0 delete, so the
  // delete on 6.7.0 asked for none.
  EXPECT_EQ(quick.waits().size(), 1u);
}

TEST_F(ConfigTest, ImportWithoutVirtualDrivesNeedsNoRescan) {
  // The classic controller without a configuration of its own and with a
  // foreign one that holds only a spare (drive 2).
  json f = abtest::defaultFixture();
  json &c = f["controllers"][1];
  // With its own virtual drives and arrays removed, the controller starts from zero, and the count
  // of 0 after the import shows that the foreign spare brought no virtual drive with it.
  c["lds"] = json::array();
  c["arrays"] = json::array();
  c["drives"][2]["foreign"] = 1;
  c["foreignConfigs"] = json::array({{{"name", "spares"},
                                      {"arrays", json::array()},
                                      {"lds", json::array()},
                                      {"spares", json::array({{{"deviceId", 2}, {"dedicated", false}}})}}});
  resetTo(f.dump());
  // On this version a configuration change that brings virtual drives is expected to rescan the
  // hosts, as the second import below shows. The first import can skip it just because the foreign
  // configuration holds none, so the test needs an old host to prove anything.
  setHostVersion("3.5.0");
  ASSERT_EQ(init(), 0);
  journalOn();
  Command import(AB_CONFIG_CMD_TYPE, AB_CONFIG_IMPORT_FOREIGN, kClassic);
  EXPECT_EQ(import.send(), 0);
  EXPECT_TRUE(rescans().empty());
  EXPECT_EQ(ldCount(kClassic), 0u);
  EXPECT_EQ(import.send(), 0x23);  // nothing foreign is left
  // The other controller's foreign virtual drive: the host rescans.
  journalOn();
  EXPECT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_IMPORT_FOREIGN, kMgmt).send(), 0);
  // The default fixture has hosts 2 and 3, and both are rescanned although the import concerns one
  // controller.
  EXPECT_EQ(rescans(), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(ldCount(kMgmt), 3u);
}

TEST_F(ConfigTest, ForeignConfigurationIsScannedReadAndImported) {
  ASSERT_EQ(init(), 0);
  Command scan(AB_CONFIG_CMD_TYPE, AB_CONFIG_SCAN_FOREIGN, kMgmt, sizeof(QdxForeignScan));
  ASSERT_EQ(scan.send(), 0);
  EXPECT_EQ(scan.as<QdxForeignScan>().count, 1u);
  // As the other controller left it: array 0 on drives 18 and 19, target 0.
  Command read(AB_CONFIG_CMD_TYPE, AB_CONFIG_READ_FOREIGN, kMgmt, 4096);
  ASSERT_EQ(read.send(), 0);
  const auto &h = read.as<QdxConfig>();
  ASSERT_EQ(h.arrayCount, 1);
  ASSERT_EQ(h.ldCount, 1);
  // The pointers below add sizeof(QdxArray) to reach the virtual drive record. That offset holds
  // only for one array in the standard layout, so the array count and this size are asserted
  // before anything is read through them.
  ASSERT_EQ(h.arraySize, sizeof(QdxArray));
  const auto *a = reinterpret_cast<const QdxArray *>(read.data.data() + sizeof(QdxConfig));
  EXPECT_EQ(a->numDrives, 2);
  EXPECT_EQ(a->drives[0].deviceId, 18);
  EXPECT_EQ(a->drives[1].deviceId, 19);
  const auto *ld = reinterpret_cast<const QdxLdConfig *>(read.data.data() + sizeof(QdxConfig) + sizeof(QdxArray));
  EXPECT_EQ(std::string(ld->properties.name), "archive");
  EXPECT_EQ(ld->properties.targetId, 0);
  // As it would stand here: after the controller's own arrays and targets.
  Command after(AB_CONFIG_CMD_TYPE, AB_CONFIG_READ_AFTER_IMPORT, kMgmt, 4096);
  ASSERT_EQ(after.send(), 0);
  const auto *a2 = reinterpret_cast<const QdxArray *>(after.data.data() + sizeof(QdxConfig));
  const auto *ld2 = reinterpret_cast<const QdxLdConfig *>(after.data.data() + sizeof(QdxConfig) + sizeof(QdxArray));
  EXPECT_EQ(a2->arrayRef, 2);
  EXPECT_EQ(ld2->properties.targetId, 2);
  // The span's reference has to be renumbered along with the array. Foreign array 0 becomes 2
  // here; a span still naming 0 would make the imported virtual drive point at the controller's
  // own first array.
  EXPECT_EQ(ld2->spans[0].arrayRef, 2);

  journalOn();
  ASSERT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_IMPORT_FOREIGN, kMgmt).send(), 0);
  EXPECT_TRUE(rescans().empty());  // current hosts find new virtual drives themselves
  EXPECT_EQ(ldCount(kMgmt), 3u);
  // The import must give the numbers that the preview promised: target 2, on the foreign drives 18
  // and 19.
  EXPECT_EQ(drivesOf(2), (std::vector<uint16_t>{18, 19}));
  ASSERT_EQ(scan.send(), 0);
  EXPECT_EQ(scan.as<QdxForeignScan>().count, 0u);
}

TEST_F(ConfigTest, ClearedForeignConfigurationFreesItsDrives) {
  ASSERT_EQ(init(), 0);
  // Checked before the clear so that the later test for a cleared flag cannot pass on a drive that
  // was not foreign in the first place.
  EXPECT_NE(pdInfo(18).ddfFlags & 0x10, 0);  // foreign
  ASSERT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_CLEAR_FOREIGN, kMgmt).send(), 0);
  Command scan(AB_CONFIG_CMD_TYPE, AB_CONFIG_SCAN_FOREIGN, kMgmt, sizeof(QdxForeignScan));
  ASSERT_EQ(scan.send(), 0);
  EXPECT_EQ(scan.as<QdxForeignScan>().count, 0u);
  for (uint16_t dev : {18, 19}) {
    EXPECT_EQ(pdInfo(dev).ddfFlags & 0x10, 0) << dev;
    EXPECT_EQ(pdInfo(dev).firmwareState, kQdxPdUnconfiguredGood) << dev;
  }
  // The controller's own two virtual drives must survive; clearing touches the foreign
  // configuration alone.
  EXPECT_EQ(ldCount(kMgmt), 2u);
}

// A controller with 256 virtual drives and extended controller information
// answers the configuration asked with the extended numbering in the
// layout of 544-byte arrays; the walks give what they give on the
// standard layout.
TEST_F(ConfigTest, ExtendedArraysAreWalkedByTheSizesTheHeaderGives) {
  json f = abtest::defaultFixture();
  f["controllers"][0]["records"]["ctrlInfo"]["fields"]["adapterOperations4"] = json::array({1, 0, 0, 0});
  f["controllers"][0]["records"]["ctrlInfo"]["fields"]["extendedCapabilities"] = 1;
  // Dedicates the spare to array 1. Left global, it would be answered with 0x8019 and there would
  // be no spare record to compare between the two layouts.
  f["controllers"][0]["spares"][0]["type"] = 1;
  f["controllers"][0]["spares"][0]["arrays"] = json::array({1});
  resetTo(f.dump());
  // Holds the answers of one pass as copies, the last three as raw buffers, so the passes can be
  // compared byte for byte after the library was closed and opened again.
  struct Walks {
    std::vector<uint16_t> os, data;
    std::vector<uint8_t> ldsOf13, array1, spare10;
  };
  // Runs the same five queries for either layout. A walk that stepped by a fixed array size
  // instead of the one in the header would land in the wrong place for every record after the
  // first array.
  auto walk = [&] {
    Walks w;
    w.os = drivesOf(0);
    w.data = drivesOf(1);
    Command of(AB_PD_CMD_TYPE, AB_PD_GET_LD_OF_PD, kMgmt, sizeof(AB_LD_ID_LIST_S));
    of.rec.pdDeviceId = 13;
    EXPECT_EQ(of.send(), 0);
    w.ldsOf13 = of.data;
    Command arr(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ARRAY_INFO, kMgmt, sizeof(AB_ARRAY_INFO_S));
    arr.rec.ldTargetId = 1;
    EXPECT_EQ(arr.send(), 0);
    w.array1 = arr.data;
    Command sp(AB_PD_CMD_TYPE, AB_PD_GET_DEDICATED_HOTSPARE_INFO, kMgmt, sizeof(QdxSpare));
    sp.rec.pdDeviceId = 10;
    EXPECT_EQ(sp.send(), 0);
    w.spare10 = sp.data;
    return w;
  };
  // Reads the raw configuration, which shows the layout the firmware really used. Without this
  // check both passes could run on the standard layout and still compare equal.
  auto layout = [&] {
    Command raw(AB_CONFIG_CMD_TYPE, AB_CONFIG_READ, kMgmt, 4096);
    EXPECT_EQ(raw.send(), 0);
    return raw.as<QdxConfig>().arraySize;
  };
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(layout(), sizeof(QdxArray));
  const Walks standard = walk();
  // The numbering is chosen at init, so the library has to be closed before it can be opened with
  // the other one.
  ASSERT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
  ASSERT_EQ(init(1), 0);  // the application numbers 240 virtual drives
  journalOn();
  EXPECT_EQ(layout(), sizeof(QdxArrayExt));
  // The first configuration read after the journal was turned on carries a 1 in its mailbox, which
  // is how the extended layout is requested.
  EXPECT_EQ(dcmds(0x04010000)[0]["mbox"], abtest::mbox({1}));
  const Walks extended = walk();
  EXPECT_EQ(extended.os, (std::vector<uint16_t>{8, 9}));
  EXPECT_EQ(extended.data, (std::vector<uint16_t>{12, 13, 14}));
  EXPECT_EQ(extended.os, standard.os);
  EXPECT_EQ(extended.data, standard.data);
  EXPECT_EQ(extended.ldsOf13, standard.ldsOf13);
  EXPECT_EQ(extended.array1, standard.array1);
  EXPECT_EQ(extended.spare10, standard.spare10);
  const auto *info = reinterpret_cast<const AB_ARRAY_INFO_S *>(extended.array1.data());
  EXPECT_EQ(info->array.arrayRef, 1);
  EXPECT_EQ(info->array.numDrives, 3);
  // Array 1 has three drives, so its raw capacity is three times the size taken from each of them.
  EXPECT_EQ(info->rawCapacity, info->array.size * 3);
  EXPECT_EQ(info->usedCount, 1u);
  EXPECT_EQ(reinterpret_cast<const QdxSpare *>(extended.spare10.data())->arrayRef[0], 1);
}

// Adds the distribution queries, whose results are compared with the identifiers the controller
// reports for its virtual drives.
class DistributionTest : public ConfigTest {
 protected:
  // Identifier of a virtual drive's host device ("naa." + its NAA id).
  std::string uidOf(uint32_t ctrl, uint8_t target) {
    Command info(AB_LD_CMD_TYPE, AB_LD_GET_INFO, ctrl, sizeof(QdxLdInfo));
    info.rec.ldTargetId = target;
    EXPECT_EQ(info.send(), 0);
    // Sixteen bytes become 32 hex digits, which with "naa." make the 36 characters that a test
    // below asserts.
    return "naa." + abtest::hex(info.data.data() + 304 + 8, 16);
  }
  Command distribution(uint8_t mode, uint8_t target, uint32_t size = sizeof(AB_OS_DRIVE_DIST_S)) {
    Command c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_DISTRIBUTION, kMgmt, size);
    // The byte at 16 selects the mode and the byte at 17 the target. Mode 0 lists all virtual
    // drives, and the tests then pass 0 as target; mode 1 asks for the one named.
    c.param8(16, mode).param8(17, target);
    return c;
  }
};

TEST_F(DistributionTest, VirtualDrivesAreMatchedToTheirHostDevices) {
  ASSERT_EQ(init(), 0);
  Command all = distribution(0, 0);
  ASSERT_EQ(all.send(), 0);
  const auto &d = all.as<AB_OS_DRIVE_DIST_S>();
  ASSERT_EQ(d.count, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(d.entry[i].id, i);
    EXPECT_EQ(d.entry[i].index, i);
    EXPECT_EQ(d.entry[i].channel, 2u);
    EXPECT_EQ(d.entry[i].target, i);
    std::string uid = uidOf(kMgmt, static_cast<uint8_t>(i));
    ASSERT_EQ(uid.size(), 36u);
    // The short form has room for 16 characters of the identifier, its tail: 36 - 20 = 16. The
    // length is passed explicitly, so the comparison does not depend on a terminating zero.
    EXPECT_EQ(std::string(d.entry[i].name, 16), uid.substr(20));
  }
  Command one = distribution(1, 1);
  ASSERT_EQ(one.send(), 0);
  ASSERT_EQ(one.as<AB_OS_DRIVE_DIST_S>().count, 1u);
  EXPECT_EQ(one.as<AB_OS_DRIVE_DIST_S>().entry[0].id, 1u);
  // Target 1 asked alone has index 0, whereas it had index 1 in the full list. The index must not
  // be taken for the target number.
  EXPECT_EQ(one.as<AB_OS_DRIVE_DIST_S>().entry[0].index, 0u);

  // A short buffer is accepted by this command and receives the leading bytes of the full answer.
  // The extended form further down refuses a buffer that is one byte short.
  Command small = distribution(0, 0, 100);
  ASSERT_EQ(small.send(), 0);
  EXPECT_EQ(0, std::memcmp(small.data.data(), all.data.data(), 100));

  Command ext(AB_CTRL_CMD_TYPE, AB_CTRL_GET_EXT_LD_DISTRIBUTION, kMgmt, sizeof(AB_EXT_OS_DRIVE_DIST_S));
  ASSERT_EQ(ext.send(), 0);
  ASSERT_EQ(ext.as<AB_EXT_OS_DRIVE_DIST_S>().count, 2u);
  EXPECT_EQ(std::string(ext.as<AB_EXT_OS_DRIVE_DIST_S>().entry[1].name), uidOf(kMgmt, 1));
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_EXT_LD_DISTRIBUTION, kMgmt, sizeof(AB_EXT_OS_DRIVE_DIST_S) - 1).send(),
            0x800C);
}

TEST_F(DistributionTest, CacheAndHiddenDrivesAreLeftOut) {
  ASSERT_EQ(init(), 0);
  edit([](json &s) {
    std::string params = s["controllers"][0]["lds"][1]["parametersHex"];
    // The record is kept as hex text with two digits per byte, so byte 15 starts at character 30.
    // The hidden flag below follows the same sum: byte 21 at character 42.
    params.replace(30, 2, "01");  // parameters byte 15: SSD cache drive
    s["controllers"][0]["lds"][1]["parametersHex"] = params;
    return true;
  });
  // Asked for by name, the cache drive is an error; in the full list it is just left out and the
  // command succeeds.
  EXPECT_EQ(distribution(1, 1).send(), 0x8036);
  Command all = distribution(0, 0);
  ASSERT_EQ(all.send(), 0);
  ASSERT_EQ(all.as<AB_OS_DRIVE_DIST_S>().count, 1u);
  EXPECT_EQ(all.as<AB_OS_DRIVE_DIST_S>().entry[0].id, 0u);
  edit([](json &s) {
    std::string props = s["controllers"][0]["lds"][0]["propertiesHex"];
    props.replace(42, 2, "0f");  // properties byte 21: hidden
    s["controllers"][0]["lds"][0]["propertiesHex"] = props;
    return true;
  });
  ASSERT_EQ(all.send(), 0);
  // With one drive a cache and the other hidden nothing remains, yet the status is 0. An empty
  // list is an answer, not a failure.
  EXPECT_EQ(all.as<AB_OS_DRIVE_DIST_S>().count, 0u);
}

TEST_F(DistributionTest, OlderHostsAndSystemDrives) {
  ASSERT_EQ(init(), 0);
  Command pds(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_DISTRIBUTION, kMgmt, sizeof(AB_OS_DRIVE_DIST_S));
  // Filling the buffer with 0xEE tells a count that was written as 0 from a buffer that was not
  // touched.
  std::memset(pds.data.data(), 0xEE, pds.data.size());
  EXPECT_EQ(pds.send(), 0);  // no sd device of the host shows a drive of the controller
  EXPECT_EQ(pds.as<AB_OS_DRIVE_DIST_S>().count, 0u);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_DISTRIBUTION, kMgmt, sizeof(AB_OS_DRIVE_DIST_S) - 1).send(), 0x800C);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_EXT_PD_DISTRIBUTION, kMgmt, sizeof(AB_EXT_OS_DRIVE_DIST_S) - 1).send(),
            0x800C);
  setHostVersion("3.5.0");
  Command old = distribution(0, 0);
  std::memset(old.data.data(), 0xEE, old.data.size());
  EXPECT_EQ(old.send(), 0);
  // On the old host the command reports success without writing a byte, unlike the count of 0
  // above. A caller must clear its buffer first to read the result as an empty list.
  EXPECT_EQ(old.data, std::vector<uint8_t>(old.data.size(), 0xEE));
  std::memset(pds.data.data(), 0xEE, pds.data.size());
  EXPECT_EQ(pds.send(), 0);
  EXPECT_EQ(pds.data, std::vector<uint8_t>(pds.data.size(), 0xEE));
}

// The exported /proc routines address the host's sd devices: a virtual
// drive's SCSI address comes from its sd node, added ones from the
// controller's host number.
TEST_F(DistributionTest, ScsiDeviceLinesOfTheHost) {
  ASSERT_EQ(init(), 0);
  using Delete = uint32_t (*)(uint32_t, const AB_OS_DRIVE_DIST_S *);
  using Add = uint32_t (*)(uint32_t, int32_t);
  // The routines are looked up by name in the loaded library, so the compiler cannot check the two
  // signatures above against it; they have to be kept in step by hand.
  auto del = reinterpret_cast<Delete>(abtest::Library::instance().symbol("ab_proc_delete_ld"));
  auto add = reinterpret_cast<Add>(abtest::Library::instance().symbol("ab_proc_add_new_ld"));
  ASSERT_TRUE(del && add);
  auto dist = std::make_unique<AB_OS_DRIVE_DIST_S>();
  dist->count = 1;
  dist->entry[0].id = 1;     // "data"
  dist->entry[0].index = 1;  // the host's second sd device
  ASSERT_EQ(del(1, dist.get()), 0u);
  // Each request is a line appended to the host's SCSI list.
  auto lastLine = [&] {
    std::string text = readRootFile("/proc/scsi/scsi");
    // The search starts before the final newline, which would otherwise be found itself. For
    // "a\nb\n" it starts at position 2, finds the newline at 1 and returns "b\n". The length check
    // keeps the subtraction from wrapping on a text of fewer than two characters.
    size_t from = text.size() > 1 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    return from == std::string::npos ? text : text.substr(from + 1);
  };
  // The four numbers are host, channel, target and LUN. The caller gives just the target 1; the
  // rest is found through the sd device that the matching entry's index names.
  EXPECT_EQ(lastLine(), "scsi remove-single-device 2 2 1 0\n");
  // The list has no entry with id 5. That is told apart from the next case, where the entry exists
  // but its sd device does not.
  EXPECT_EQ(del(5, dist.get()), 0x8019u);
  dist->entry[0].index = 40;  // no such sd device
  EXPECT_EQ(del(1, dist.get()), 0xFFFFFFFFu);
  // The classic controller is host 3 of its driver's adapter map.
  ASSERT_EQ(add(kClassic, 1), 0u);
  EXPECT_EQ(lastLine(), "scsi add-single-device 3 2 0 0\n");
  EXPECT_EQ(add(kClassic, 0), 0x8024u);
}

// Disk images of virtual drive 1's host device.
std::string mbrImage() {
  // The table starts at byte 446 with 16 bytes per entry. Entries 1 and 3 are filled while 0 and 2
  // stay empty, so a reader has to skip gaps rather than stop at the first one. Within an entry,
  // byte 0 is the boot flag, byte 4 the type and byte 12 the sector count. The numbers are copied
  // in host byte order, which matches the disk format on a little-endian machine.
  std::string s(512, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
  s[446 + 16] = static_cast<char>(0x80);
  s[446 + 16 + 4] = 0x07;
  put32(446 + 16 + 12, 0xFFFFFFFFu);
  s[446 + 48 + 4] = static_cast<char>(0x83);
  put32(446 + 48 + 12, 4096);
  s[510] = 0x55;
  s[511] = static_cast<char>(0xAA);
  return s;
}

std::string gptImage() {
  // 34 blocks hold the protective MBR, the header and the entry table: 128 entries of 128 bytes
  // are 16384 bytes, or 32 blocks.
  std::string s(512 * 34, '\0');
  // Byte 450 is the type of the first MBR entry (446 + 4). The value 0xEE there marks the disk as
  // GPT.
  s[450] = static_cast<char>(0xEE);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
  auto put64 = [&](size_t at, uint64_t v) { std::memcpy(&s[at], &v, 8); };
  std::memcpy(&s[512], "EFI PART", 8);
  put32(512 + 80, 128);
  put32(512 + 84, 128);
  const uint8_t efi[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
  const uint8_t data[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44, 0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
  std::memcpy(&s[1024], efi, 16);
  put64(1024 + 32, 2048);
  // The last block is inclusive, so the length is 206847 - 2048 + 1 = 204800 blocks, or 100 MiB.
  // Leaving out the 1 would fail the block count expected from this image.
  put64(1024 + 40, 206847);
  std::memcpy(&s[1024 + 128 * 5], data, 16);  // the sixth entry, second block
  put64(1024 + 128 * 5 + 32, 206848);
  put64(1024 + 128 * 5 + 40, 1206847);
  return s;
}

class PartitionTest : public DistributionTest {
 protected:
  // The answer is an 8-byte header, with the table style at 0 and the number of partitions at 4,
  // followed by entries of 112 bytes. Device number and target are both preset to 1; a test that
  // wants another drive sets the two bytes again.
  Command partitions(uint32_t size, uint32_t ctrl = kMgmt) {
    Command c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_PARTITION_INFO, ctrl, size);
    c.param8(16, 1).param8(17, 1);
    return c;
  }
  const AB_PARTITION_ENTRY_S &entry(Command &c, uint32_t i) {
    return reinterpret_cast<const AB_PARTITION_ENTRY_S *>(c.data.data() + 8)[i];
  }
};

TEST_F(PartitionTest, MbrPartitionsInTableOrder) {
  ASSERT_EQ(init(), 0);
  writeRootFile("/dev/disks/" + uidOf(kMgmt, 1), mbrImage());
  Command c = partitions(8 + 2 * 112);
  ASSERT_EQ(c.send(), 0);
  EXPECT_EQ(c.u32(0), 0u);
  EXPECT_EQ(c.u32(4), 2u);
  EXPECT_EQ(entry(c, 0).bootable, 1);
  EXPECT_EQ(entry(c, 0).type, 0x07);
  EXPECT_EQ(entry(c, 0).blocks, 4294967295ull);
  // 4294967295 blocks divided by 2048 is just short of 2097152, so rounding down gives 2097151. It
  // is also the largest count an MBR entry can hold, which would expose a signed or overflowing
  // calculation.
  EXPECT_EQ(entry(c, 0).sizeMiB, 2097151ull);
  EXPECT_EQ(entry(c, 1).bootable, 0);
  EXPECT_EQ(entry(c, 1).type, 0x83);
  EXPECT_EQ(entry(c, 1).blocks, 4096u);
  // Room for one entry: both are counted, one is written.
  Command one = partitions(8 + 112 + 50);
  std::memset(one.data.data(), 0xEE, one.data.size());
  ASSERT_EQ(one.send(), 0);
  EXPECT_EQ(one.u32(4), 2u);
  EXPECT_EQ(entry(one, 0).type, 0x07);
  // A buffer for the header alone is enough to learn the count, after which a caller can size the
  // real request: 2 partitions need 8 + 2 * 112 = 232 bytes.
  Command header = partitions(8);
  ASSERT_EQ(header.send(), 0);
  EXPECT_EQ(header.u32(4), 2u);
  EXPECT_EQ(partitions(7).send(), 0x800C);
}

TEST_F(PartitionTest, GptPartitions) {
  ASSERT_EQ(init(), 0);
  std::string uid = uidOf(kMgmt, 1);
  writeRootFile("/dev/disks/" + uid, gptImage());
  Command c = partitions(8 + 3 * 112);
  ASSERT_EQ(c.send(), 0);
  EXPECT_EQ(c.u32(0), 1u);
  EXPECT_EQ(c.u32(4), 2u);
  EXPECT_EQ(entry(c, 0).bootable, 1);
  EXPECT_EQ(entry(c, 0).type, 0xEE);
  EXPECT_EQ(entry(c, 0).blocks, 204800u);
  EXPECT_EQ(entry(c, 0).sizeMiB, 100u);
  EXPECT_EQ(entry(c, 1).bootable, 0);
  // This entry sits at byte 1664, beyond the first block of the table, after four empty ones.
  // Finding its 1206847 - 206848 + 1 = 1000000 blocks shows that the reader goes on past both the
  // gap and the block boundary.
  EXPECT_EQ(entry(c, 1).blocks, 1000000u);
  EXPECT_EQ(entry(c, 1).typeGuid[0], 0xA2);
  EXPECT_EQ(std::string(entry(c, 1).path), "/dev/disks/" + uid);
}

TEST_F(PartitionTest, RefusalsAndAnInitialisingDrive) {
  ASSERT_EQ(init(), 0);
  writeRootFile("/dev/disks/" + uidOf(kMgmt, 1), mbrImage());
  EXPECT_EQ(partitions(232, 7).send(), 0x800A);  // no such controller
  Command nullData = partitions(232);
  nullData.rec.pData = nullptr;
  EXPECT_EQ(nullData.send(), 0x800B);
  // The host device of virtual drive 0 cannot be opened.
  ASSERT_EQ(std::remove((hwsim::control::rootDir() + "/dev/disks/" + uidOf(kMgmt, 0)).c_str()), 0);
  Command other(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_PARTITION_INFO, kMgmt, 232);
  other.param8(16, 0).param8(17, 0);
  EXPECT_EQ(other.send(), 0x8023);
  // No third device on the controller's adapter.
  Command none(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_PARTITION_INFO, kMgmt, 232);
  none.param8(16, 2).param8(17, 2);
  EXPECT_EQ(none.send(), 0xFFFFFFFFu);
  // A full initialisation of virtual drive 1 runs: no partitions yet.
  Command start(AB_LD_CMD_TYPE, AB_LD_START_INIT, kMgmt);
  start.rec.ldTargetId = 1;
  // The byte at 16 asks for a full initialisation here, though in the partition request the same
  // position carries the device number.
  start.param8(16, 1);
  ASSERT_EQ(start.send(), 0);
  Command busy = partitions(232);
  std::memset(busy.data.data(), 0xEE, busy.data.size());
  EXPECT_EQ(busy.send(), 0);
  // The image still holds two partitions, but while the drive is being initialised the whole
  // buffer is zeroed and the status is 0. A caller cannot tell this from a disk without a table.
  EXPECT_EQ(busy.data, std::vector<uint8_t>(232, 0));
}

// The partition tables the simulated disks carry: GPT on the virtual
// drives of the management controller, none on the classic one's.
TEST_F(PartitionTest, TablesOfTheSimulatedDisks) {
  ASSERT_EQ(init(), 0);
  struct Expected {
    uint8_t bootable, type;
    uint64_t blocks, mib;
  };
  // The sizes in MiB are rounded down from 512-byte blocks: 8128 / 2048 is 3.97 and becomes 3,
  // 2000000 / 2048 is 976.56 and becomes 976, while 1870655488 blocks are exactly 913406.
  struct Case {
    uint32_t ctrl;
    uint8_t devNum, target;
    uint32_t style;
    std::vector<Expected> parts;
  } cases[] = {
      {kMgmt, 0, 0, 1, {{1, 0xEE, 8128, 3}, {0, 0xEE, 2000000, 976}}},
      {kMgmt, 1, 1, 1, {{0, 0xEE, 1870655488, 913406}}},
      {kClassic, 0, 0, 0, {}},  // "scratch" holds no partition table
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.ctrl) + "/" + std::to_string(k.devNum));
    Command c = partitions(8 + 4 * 112, k.ctrl);
    // Replaces the preset device and target, so it has to come before the send.
    c.param8(16, k.devNum).param8(17, k.target);
    ASSERT_EQ(c.send(), 0);
    EXPECT_EQ(c.u32(0), k.style);
    ASSERT_EQ(c.u32(4), k.parts.size());
    for (size_t i = 0; i < k.parts.size(); ++i) {
      const AB_PARTITION_ENTRY_S &e = entry(c, static_cast<uint32_t>(i));
      EXPECT_EQ(e.bootable, k.parts[i].bootable) << i;
      EXPECT_EQ(e.type, k.parts[i].type) << i;
      EXPECT_EQ(e.blocks, k.parts[i].blocks) << i;
      EXPECT_EQ(e.sizeMiB, k.parts[i].mib) << i;
      if (k.style == 1) {
        EXPECT_EQ(std::string(e.path), "/dev/disks/" + uidOf(k.ctrl, k.target)) << i;
      } else {
        EXPECT_EQ(e.path[0], 0) << i;
      }
    }
  }
}

// The classic controller's system drive 3 is the host's fourth sd device
// (after the virtual drives "os", "data" and "scratch").
TEST_F(DistributionTest, SystemDrivesAreMatchedToTheHostsSdDevices) {
  ASSERT_EQ(init(), 0);
  Command pds(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_DISTRIBUTION, kClassic, sizeof(AB_OS_DRIVE_DIST_S));
  ASSERT_EQ(pds.send(), 0);
  // Refers into the command's own buffer, so after the command is sent again at the end of the
  // test the same name shows the new answer.
  const auto &d = pds.as<AB_OS_DRIVE_DIST_S>();
  ASSERT_EQ(d.count, 1u);
  EXPECT_EQ(d.entry[0].id, 3u);
  EXPECT_EQ(d.entry[0].index, 3u);
  // System drives are on channel 0 with the device id as target, whereas the virtual drive further
  // down is on channel 2. The channel is what keeps drive 3 apart from a virtual drive 3.
  EXPECT_EQ(d.entry[0].channel, 0u);
  EXPECT_EQ(d.entry[0].target, 3u);
  EXPECT_EQ(std::string(d.entry[0].name, 8), std::string("/dev/sdd", 8));
  Command ext(AB_CTRL_CMD_TYPE, AB_CTRL_GET_EXT_PD_DISTRIBUTION, kClassic, sizeof(AB_EXT_OS_DRIVE_DIST_S));
  ASSERT_EQ(ext.send(), 0);
  ASSERT_EQ(ext.as<AB_EXT_OS_DRIVE_DIST_S>().count, 1u);
  EXPECT_EQ(ext.as<AB_EXT_OS_DRIVE_DIST_S>().entry[0].id, 3u);
  EXPECT_EQ(std::string(ext.as<AB_EXT_OS_DRIVE_DIST_S>().entry[0].name), "/dev/sdd");
  // The classic controller's one virtual drive.
  Command lds(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_DISTRIBUTION, kClassic, sizeof(AB_OS_DRIVE_DIST_S));
  ASSERT_EQ(lds.send(), 0);
  ASSERT_EQ(lds.as<AB_OS_DRIVE_DIST_S>().count, 1u);
  EXPECT_EQ(lds.as<AB_OS_DRIVE_DIST_S>().entry[0].id, 0u);
  EXPECT_EQ(lds.as<AB_OS_DRIVE_DIST_S>().entry[0].channel, 2u);
  // A drive made JBOD joins the list.
  Command jbod(AB_PD_CMD_TYPE, AB_PD_SET_STATE, kClassic);
  jbod.rec.pdDeviceId = 2;
  jbod.param8(16, kQdxPdJbod);
  ASSERT_EQ(jbod.send(), 0);
  ASSERT_EQ(pds.send(), 0);
  ASSERT_EQ(d.count, 2u);
  // The new drive comes before the one listed first so far, so a drive's position in the list can
  // shift. Callers should find a drive by its id.
  EXPECT_EQ(d.entry[0].id, 2u);
  EXPECT_EQ(d.entry[1].id, 3u);
}

}  // namespace

/*
 * These tests send commands through both driver channels and check what reaches the caller: the
 * return code, the answer buffers and the last-error record. Hooks added to the simulated host
 * make chosen calls fail, and PortSpy counts the ioctls, pauses and writes that follow. The rescan
 * tests then follow units as they are attached to the host and detached from it, through /proc and
 * through sysfs, by comparing the host's view before and after. Conversions of time and the
 * trimming of text close the file.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

class CmlDriverChannel : public CmlSimTest {
 protected:
  // Reads the architecture id as the generation lookup does.
  int readArchId(uint32_t *value) {
    *value = 0xAAAAAAAA;
    // The output was preset to 0xAAAAAAAA, so a zero after a failure proves that the read cleared
    // it.
    CmlBeskContext scratch;
    CmlBeskInitContext(&scratch);
    return CmlBeskGetParam(&scratch, ctrl(0), value, 4, 0x402, 14, 4);
  }
};

TEST_F(CmlDriverChannel, BusyDriversAreRetriedAndFailuresRecorded) {
  struct Case {
    const char *what;
    json hook;
    int rc;
    // Counts every attempt, the last one included. A driver busy three times takes four ioctls and
    // three pauses.
    size_t ioctls;
    unsigned sleeps;
    // The flags name the layer that failed: 2 for an OS error, 0x20004 for a driver status and
    // 0x20008 for the firmware, the last two with the channel's own flag in them. A busy spell
    // that ends well must leave all four values at 0.
    uint32_t flags, osErrno, driverStatus, firmwareCode;
    // If the firmware sends an error text of its own, that text replaces the one looked up by
    // code; the description follows in both cases.
    std::string text;
  } cases[] = {
      {"busy three times, then done", {{"qzControl", "0x108"}, {"errno", "EBUSY"}, {"count", 3}}, 0, 4, 3, 0, 0, 0, 0,
       ""},
      {"out of memory once, then done", {{"qzControl", "0x108"}, {"errno", "ENOMEM"}, {"count", 1}}, 0, 2, 1, 0, 0, 0,
       0, ""},
      {"busy on every attempt", {{"qzControl", "0x108"}, {"errno", "EBUSY"}}, -1, 1000, 999, 2, EBUSY, 0, 0,
       "(0x09:0x0010): " + std::string(std::strerror(EBUSY))},
      {"a hard error is not retried", {{"qzControl", "0x108"}, {"errno", "EIO"}}, -1, 1, 0, 2, EIO, 0, 0,
       "(0x09:0x0005): " + std::string(std::strerror(EIO))},
      {"a driver status", {{"qzControl", "0x108"}, {"driverStatus", "0x1002"}}, -1, 1, 0, 0x20004, 0, 0x1002, 0,
       "(0x06:0x1002): Already locked"},
      {"a firmware failure with its texts",
       {{"qzOpcode", "0x52"}, {"fwError", "0x0104"}, {"fwText", "buffer 3"}, {"fwErrorText", "SGL trouble"}}, -1, 1, 0,
       0x20008, 0, 0, 0x0104, "SGL trouble buffer 3"},
      {"a firmware failure without an error text",
       {{"qzParam", "0x402/14"}, {"fwError", "0x0104"}, {"fwText", "buffer 3"}}, -1, 1, 0, 0x20008, 0, 0, 0x0104,
       "(0x03:0x0104): SGL entry has illegal length buffer 3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(json::array({besk(0, 8)}));
    addHook(c.hook);
    // Reset only after the controllers are set up, because the discovery may use the port as well
    // and its calls must not be counted.
    PortSpy::instance().reset();
    CmlClearLastError();
    uint32_t arch = 0;
    EXPECT_EQ(readArchId(&arch), c.rc);
    EXPECT_EQ(PortSpy::instance().ioctls.size(), c.ioctls);
    EXPECT_EQ(PortSpy::instance().sleeps, c.sleeps);
    // The pauses must add up: 999 of them make 999000 microseconds.
    EXPECT_EQ(PortSpy::instance().sleptUs, c.sleeps * 1000ull);
    CmlErrorRecord r;
    CmlGetLastError(&r);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.osErrno, c.osErrno);
    EXPECT_EQ(r.driverStatus, c.driverStatus);
    EXPECT_EQ(r.firmwareCode, c.firmwareCode);
    EXPECT_EQ(std::string(r.text), c.text);
    // A failed read leaves the caller's buffer zeroed.
    EXPECT_EQ(arch, c.rc == 0 ? 8u : 0u);
  }
}

// Each refusal must bring its own firmware code, and the text must name the table and parameter
// asked for.
TEST_F(CmlDriverChannel, FirmwareRefusesUnknownParametersAndWrongSizes) {
  struct Case {
    uint16_t table, param;
    uint32_t size;
    uint32_t code;
    std::string text;
  } cases[] = {
      {0x402, 99, 4, 0x010C, "(0x03:0x010C): Parameter index does not exist 0x402/99"},
      {0x777, 1, 4, 0x010B, "(0x03:0x010B): Parameter table does not exist 0x777/1"},
      {0x402, 14, 2, 0x010F, "(0x03:0x010F): Parameter item size mismatch 0x402/14"},
      {0x305, 12, 8, 0x010A, "(0x03:0x010A): Logical unit not present 0x305/12"},
  };
  CmlBeskContext scratch;
  CmlBeskInitContext(&scratch);
  for (const Case &c : cases) {
    // The buffer can be larger than the item asked for, as with the sizes 4 and 2 here; a failed
    // read must still clear all 8 bytes.
    uint8_t buf[8];
    std::memset(buf, 0xAA, sizeof buf);
    CmlClearLastError();
    EXPECT_EQ(CmlBeskGetParam(&scratch, ctrl(0), buf, sizeof buf, c.table, c.param, c.size), -1);
    EXPECT_EQ(gCmlLastError.firmwareCode, c.code);
    EXPECT_EQ(gCmlLastError.flags, 0x20008u);
    EXPECT_EQ(cmltest::lastErrorText(), c.text);
    for (uint8_t b : buf) EXPECT_EQ(b, 0);
  }
  // A parameter the firmware holds but does not let be changed.
  uint32_t v = 9;
  CmlClearLastError();
  // This is the parameter that readArchId reads, so the refusal concerns the writing and not a
  // missing parameter.
  EXPECT_EQ(CmlBeskSetParam(&scratch, ctrl(0), &v, 4, 0x402, 14, 4), -1);
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x01D2u);
}

// The log holds the sequences 10 and 11. Request 0x103 answers the oldest and 0x102 the newest,
// while 0x104 and 0x105 step forward and back from the sequence given: 0x104 with 10 answers 11,
// and 0x105 with 11 answers 10.
TEST_F(CmlDriverChannel, EventRequestsPastEitherEndOrOverwritten) {
  json b = besk(0, 8);
  b["events"] = {{"capacity", 4},
                 {"log",
                  {{{"sequence", 10}, {"time", 0}, {"code", 0x29}, {"param", "unit=1"}},
                   {{"sequence", 11}, {"time", 60}, {"code", 0x2B}, {"param", "unit=1"}}}}};
  useControllers(json::array({b}));
  struct Case {
    uint32_t control, sequence;
    // A status other than 0 marks a request without an event. The command still returns 0, so this
    // field is the only sign of it.
    uint32_t status;
    uint32_t answered;  // sequence of the event answered
  } cases[] = {{0x103, 0, 0, 10},      {0x102, 0, 0, 11},      {0x104, 10, 0, 11}, {0x105, 11, 0, 10},
               {0x104, 11, 0x1003, 0}, {0x105, 10, 0x1004, 0}, {0x105, 1, 0x1003, 0}};
  for (const Case &c : cases) {
    int fd = -1;
    CmlAddress a = ctrl(0);
    ASSERT_EQ(CmlOsOpenDevice(&gCmlOs, &a, &fd), 0);
    CmlDriverHeader header{};
    header.controlCode = c.control;
    CmlFirmwarePacket packet{};
    CmlEvent event;
    // The fill shows whether the event was written at all: an untouched code reads 0xAAAA.
    std::memset(&event, 0xAA, sizeof event);
    // The sequence is input and output: it names the event to step from and returns as that of the
    // event answered, so it is set after the fill.
    event.sequence = c.sequence;
    EXPECT_EQ(CmlOsDriverCommand(&gCmlOs, &fd, &header, &packet, &event, sizeof event), 0);
    EXPECT_EQ(CmlOsCloseDevice(&gCmlOs, fd), 0);
    EXPECT_EQ(header.driverStatus, c.status) << std::hex << c.control << " " << c.sequence;
    if (c.status) {
      // Neither the packet nor the data came back.
      EXPECT_EQ(event.sequence, c.sequence);
      EXPECT_EQ(event.code, 0xAAAA);
    } else {
      EXPECT_EQ(event.sequence, c.answered);
      EXPECT_STREQ(event.text, "unit=1");
      // The fixture's times are offsets to which 946684800 is added, so the second event, with
      // time 60, comes back 60 seconds later.
      EXPECT_EQ(event.time, 946684800u + (c.answered == 10 ? 0u : 60u));
    }
  }
}

TEST_F(CmlDriverChannel, OlderFamilyCommand) {
  json a = arvo(1);
  a["events"] = {{"log", {{{"code", 0x0B}, {"param", "3"}}}}};
  useControllers(json::array({a}));
  int fd = -1;
  CmlAddress c = ctrl(1);
  ASSERT_EQ(CmlOsOpenDevice(&gCmlOs, &c, &fd), 0);
  // Builds a parameter request: four bytes with the table (low byte first), the parameter and the
  // size, then room for the answer. Table 0x402 is sent as 0x02, 0x04. The packet is returned next
  // to the code, since the channel writes to it.
  auto command = [&](uint8_t opcode, uint16_t table, uint8_t param, uint8_t size, std::vector<uint8_t> *data) {
    CmlArvoPacket p{};
    p.opcode = opcode;
    p.size = 4;
    p.count = 1;
    data->assign(4 + size, 0);
    (*data)[0] = static_cast<uint8_t>(table);
    (*data)[1] = static_cast<uint8_t>(table >> 8);
    (*data)[2] = param;
    (*data)[3] = size;
    int rc = CmlOsLegacyDriverCommand(&gCmlOs, &fd, &p, data->data(), static_cast<uint32_t>(data->size()), 0x1F);
    return std::make_pair(rc, p);
  };
  std::vector<uint8_t> data;
  CmlClearLastError();
  auto [rc, p] = command(0x52, 0x402, 3, 16, &data);
  EXPECT_EQ(rc, 0);
  // The answer starts behind the four request bytes. It fills its 16 characters without a NUL, so
  // the length must be given.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data.data() + 4), 16), "FE7X 1.05.00.068");
  // The firmware's refusal: flags byte << 8 | status byte, older-family texts.
  std::tie(rc, p) = command(0x52, 0x402, 77, 4, &data);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(gCmlLastError.flags, 0x10008u);
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x16C1u);
  EXPECT_EQ(cmltest::lastErrorText(), "(0x0E:0x16C1): Parameter index does not exist");
  // One failure is enough, because this channel does not retry.
  addHook({{"qzRequest", "0x1F"}, {"errno", "EIO"}, {"count", 1}});
  std::tie(rc, p) = command(0x52, 0x402, 3, 16, &data);
  EXPECT_EQ(rc, -1);
  // The flags of the firmware failure before are gone although nothing cleared the record in
  // between.
  EXPECT_EQ(gCmlLastError.flags, 2u);
  EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(EIO));

  // Request 0x1C takes the next pending event: code low, parameter high.
  for (uint16_t want : {0x030B, 0x0000}) {
    CmlArvoPacket ev{};
    ev.opcode = 0x5C;
    ev.size = 4;
    uint16_t value = 0xAAAA;
    EXPECT_EQ(CmlOsLegacyDriverCommand(&gCmlOs, &fd, &ev, &value, 2, 0x1C), 0);
    EXPECT_EQ(value, want);
  }
  EXPECT_EQ(CmlOsCloseDevice(&gCmlOs, fd), 0);
  // Taking an event removes it from the controller's log.
  EXPECT_EQ(controller(1)["events"]["log"].size(), 0u);
}

class CmlRescan : public CmlSimTest {
 protected:
  // Controller 0 starts with unit 2, whose two LUNs of 500 share a capacity of 1000, and with unit
  // 4, which the host does not know yet. The journal is switched on last so that it leaves out the
  // setup.
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8);
    b["drives"] = {drive(0), drive(1), drive(2)};
    b["units"] = {{{"number", 2}, {"kind", 1}, {"unitCapacity", 1000}, {"children", {member(0), member(1)}},
                   {"luns", {{{"size", 500}}, {{"start", 500}, {"size", 500}}}}},
                  {{"number", 4}, {"kind", 15}, {"port", 2}, {"unitCapacity", 1000}, {"statusFlags", 0},
                   {"luns", {{{"size", 1000}}}}}};
    json a = arvo(1);
    a["drives"] = {drive(0), drive(1)};
    a["units"] = {{{"number", 0}, {"kind", 1}, {"unitCapacity", 1000}, {"children", {member(0), member(1)}}}};
    useControllers(json::array({b, a}));
    journalOn();
  }
  // What the host currently sees, as pairs of unit and LUN in the order they were attached.
  json view(int id) { return controller(id)["hostView"]; }
  // Reads the simulated host's own /proc/scsi/scsi below the test directory, and gives an empty
  // text if it cannot be opened.
  std::string scsiList() {
    std::string path = simtest::SimTest::dir_ + "/system.json.d/root/proc/scsi/scsi";
    FILE *f = std::fopen(path.c_str(), "r");
    std::string text;
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  }
};

TEST_F(CmlRescan, ProcFormAttachesAndDetachesEachLun) {
  // The steps below depend on this start: unit 2 is attached with both LUNs and unit 4 is not.
  ASSERT_EQ(view(0), json::parse("[[2,0],[2,1]]"));
  // Unit 4 comes: its one LUN is attached.
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 1), 0);
  EXPECT_EQ(view(0), json::parse("[[2,0],[2,1],[4,0]]"));
  EXPECT_NE(scsiList().find("Host: scsi0 Channel: 00 Id: 04 Lun: 00"), std::string::npos);
  // Unit 2 goes: both LUNs are detached.
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 2), 0), 0);
  EXPECT_EQ(view(0), json::parse("[[4,0]]"));
  EXPECT_EQ(scsiList().find("Id: 02"), std::string::npos);
  std::vector<std::string> writes;
  for (const json &e : journalEntries())
    if (e.value("call", "") == "write") writes.push_back(e["path"].get<std::string>() + ": " + e["text"].get<std::string>());
  // The four numbers are host, channel, id and LUN. One line is written for each LUN, in ascending
  // order.
  EXPECT_EQ(writes, (std::vector<std::string>{"/proc/scsi/scsi: scsi add-single-device 0 0 4 0",
                                              "/proc/scsi/scsi: scsi remove-single-device 0 0 2 0",
                                              "/proc/scsi/scsi: scsi remove-single-device 0 0 2 1"}));
  // Units the host already has, or no longer has, are left alone.
  PortSpy::instance().writes.clear();
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 1), 0);
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 2), 0), 0);
  EXPECT_TRUE(PortSpy::instance().writes.empty());
  // The older family's units have one LUN.
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(1), unit(1, 0), 0), 0);
  EXPECT_EQ(view(1), json::array());
  CmlClearLastError();
  // An operation other than 0 or 1 is refused, even for a unit that exists.
  EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 7), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotifyOs);
}

// A unit whose LUN count cannot be read: the host is told nothing (one LUN
// told would leave the others behind) and the reading's error stands.
TEST_F(CmlRescan, NothingWhenTheLunCountCannotBeRead) {
  for (uint8_t operation : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(operation);
    // Only the first reading of this parameter fails, so both rounds of the loop need a hook of
    // their own.
    addHook({{"qzParam", "0x302/16"}, {"fwError", "0x010C"}, {"count", 1}});
    PortSpy::instance().writes.clear();
    CmlClearLastError();
    EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 2), operation), -1);
    // The rescan adds no code of its own; one would hide why the count could not be read.
    EXPECT_EQ(CmlGetLastApiError(), 0u);
    EXPECT_NE(cmltest::lastErrorText().find("Parameter index does not exist"), std::string::npos);
    EXPECT_TRUE(PortSpy::instance().writes.empty());
    EXPECT_EQ(view(0), json::parse("[[2,0],[2,1]]"));
  }
}

// A removal notice says how many LUNs it took from the host, also when it
// fails part way; the give-back of a unit that stays adds those and no
// other, keeping the caller's error.
TEST_F(CmlRescan, RemovalSaysWhatItTookAndOnlyThatIsGivenBack) {
  // The preset 9 shows that the count is written even when nothing was taken.
  uint8_t taken = 9;
  // The host lacks unit 4: nothing is taken, nothing given back.
  ASSERT_EQ(CmlOsRescanUnitCounted(&gCmlOs, ctrl(0), unit(0, 4), kCmlOsHostRemove, &taken), 0);
  EXPECT_EQ(taken, 0);
  CmlOsGiveBackUnit(&gCmlOs, ctrl(0), unit(0, 4), taken);
  EXPECT_TRUE(PortSpy::instance().writes.empty());
  EXPECT_EQ(view(0), json::parse("[[2,0],[2,1]]"));

  // The second LUN's line fails: the first is gone, and said to be.
  addHook({{"hostCall", "write"}, {"errno", "EIO"}, {"count", 1}, {"after", 1}});
  EXPECT_EQ(CmlOsRescanUnitCounted(&gCmlOs, ctrl(0), unit(0, 2), kCmlOsHostRemove, &taken), -1);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(view(0), json::parse("[[2,1]]"));
  CmlOsGiveBackUnit(&gCmlOs, ctrl(0), unit(0, 2), taken);
  // LUN 0 returns behind LUN 1 because the host lists it in the order of attaching. LUN 1 was
  // never taken, so it must not be added a second time.
  EXPECT_EQ(view(0), json::parse("[[2,1],[2,0]]"));
  CmlErrorRecord record{};
  CmlGetLastError(&record);
  // The successful give-back keeps the error of the removal, and with nothing left behind the
  // kCmlErrLeftSet flag stays clear.
  EXPECT_EQ(record.apiCode, kCmlApiRemoveNode);
  EXPECT_EQ(record.flags & kCmlErrLeftSet, 0u);

  // Both taken; the give-back fails at the first: marked, its own failure kept.
  ASSERT_EQ(CmlOsRescanUnitCounted(&gCmlOs, ctrl(0), unit(0, 2), kCmlOsHostRemove, &taken), 0);
  EXPECT_EQ(taken, 2);
  addHook({{"hostCall", "write"}, {"errno", "EIO"}, {"count", 1}});
  // Stands for the error that made the caller give the unit back; it must still be the one
  // reported afterwards.
  CmlRecordApiError(kCmlApiBadArgument);
  CmlOsGiveBackUnit(&gCmlOs, ctrl(0), unit(0, 2), taken);
  CmlGetLastError(&record);
  EXPECT_EQ(record.apiCode, kCmlApiBadArgument);
  EXPECT_NE(record.flags & kCmlErrLeftSet, 0u);
  CmlErrorRecord putBack{};
  // The give-back's own failure has a separate record, so that it does not cover the caller's
  // error.
  CmlGetPutBackError(&putBack);
  EXPECT_EQ(putBack.apiCode, kCmlApiAddNode);
  // Only one write was made to fail, yet neither LUN is back: the give-back stops at its first
  // failure.
  EXPECT_EQ(view(0), json::array());

  // The sysfs form counts the delete files written.
  ASSERT_EQ(CmlOsRescanUnitCounted(&gCmlOs, ctrl(0), unit(0, 2), kCmlOsHostAdd, &taken), 0);
  EXPECT_EQ(taken, 2);
  // Failing the /proc file forces the sysfs form, and failing the delete file of LUN 1 stops it
  // after LUN 0, which leaves a count of 1.
  PortSpy::instance().failOpen = {"/proc/scsi/scsi", "/sys/bus/scsi/devices/0:0:2:1/delete"};
  EXPECT_EQ(CmlOsRescanUnitCounted(&gCmlOs, ctrl(0), unit(0, 2), kCmlOsHostRemove, &taken), -1);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(view(0), json::parse("[[2,1]]"));
}

TEST_F(CmlRescan, SysfsFormWhenTheProcFileCannotBeOpened) {
  PortSpy::instance().failOpen = {"/proc/scsi/scsi"};
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 1), 0);
  // The scan file takes channel, id and LUN. The host is missing from the line because it is part
  // of the file's path.
  EXPECT_EQ(PortSpy::instance().writes, std::vector<std::string>{"0 4 0"});
  EXPECT_EQ(view(0), json::parse("[[2,0],[2,1],[4,0]]"));
  ASSERT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 2), 0), 0);
  EXPECT_EQ(view(0), json::parse("[[4,0]]"));
  // A LUN the host does not have has no delete file.
  CmlClearLastError();
  // This differs from the /proc form, where removing a unit the host no longer has succeeds
  // without a write.
  EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 2), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiRemoveNode);
  // Inserted next to the /proc file and not in place of it, so that both ways of adding a unit are
  // closed.
  PortSpy::instance().failOpen.insert("/sys/class/scsi_host/host0/scan");
  CmlClearLastError();
  EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotifyOs);
}

TEST_F(CmlRescan, NothingForVmwareDriverBuildsOrUnknownGenerations) {
  json b = besk(0, 8);
  // The 'v' at index 11 marks this build. The rescan then reports success and does nothing, while
  // the unknown generation of architecture 11 is an error.
  b["driver"]["version"] = "2.26.08.036vm40";
  b["drives"] = {drive(2)};
  b["units"] = {{{"number", 4}, {"kind", 15}, {"port", 2}, {"unitCapacity", 1000}, {"statusFlags", 0},
                 {"luns", {{{"size", 1000}}}}}};
  useControllers(json::array({b, besk(3, 11)}));
  journalOn();
  // Drops whatever the setup wrote, so that the list speaks for the two rescans alone.
  PortSpy::instance().writes.clear();
  EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(0), unit(0, 4), 1), 0);
  EXPECT_EQ(CmlOsRescanUnit(&gCmlOs, ctrl(3), unit(3, 0), 1), -1);
  EXPECT_TRUE(PortSpy::instance().writes.empty());
  EXPECT_EQ(view(0), json::array());
}

using cmltest::ZoneGuard;

TEST(CmlOsTime, ConversionsUnderTheLocalZone) {
  {
    // In POSIX zone strings the sign is reversed: "UTC-2" is two hours ahead of UTC. A week has
    // 10080 minutes and the results wrap within it: 10 - 120 is -110, which becomes 9970, and
    // 10070 + 120 is 10190, which becomes 110.
    ZoneGuard zone("UTC-2");
    EXPECT_EQ(CmlOsLocalWeekMinutesToUtc(&gCmlOs, 10), 9970u);
    EXPECT_EQ(CmlOsLocalWeekMinutesToUtc(&gCmlOs, 200), 80u);
    EXPECT_EQ(CmlOsUtcWeekMinutesToLocal(&gCmlOs, 10070), 110u);
    EXPECT_EQ(CmlOsUtcWeekMinutesToLocal(&gCmlOs, 0), 120u);
    EXPECT_EQ(CmlOsUtcToLocalTime(&gCmlOs, 1000000000), 1000007200u);
  }
  {
    // Five hours behind UTC, so the wrap goes the other way: 10079 + 300 is 10379, which becomes
    // 299, and 10 - 300 is -290, which becomes 9790.
    ZoneGuard zone("EST5");
    EXPECT_EQ(CmlOsLocalWeekMinutesToUtc(&gCmlOs, 10079), 299u);
    EXPECT_EQ(CmlOsUtcWeekMinutesToLocal(&gCmlOs, 10), 9790u);
  }
  {
    // The offset at the converted time: summer and winter differ.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Both times are converted under one zone, so an offset taken from the current date would fail
    // one of the two checks: July needs 7200 seconds and January 3600.
    const uint32_t july = 1720000000, january = 1705000000;
    EXPECT_EQ(CmlOsUtcToLocalTime(&gCmlOs, july), july + 7200);
    EXPECT_EQ(CmlOsUtcToLocalTime(&gCmlOs, january), january + 3600);
  }
}

TEST(CmlOsText, TrimWhitespace) {
  struct Case {
    const char *in;
    const char *out;
    // Counts both ends together: the first text loses two characters in front and three behind,
    // which makes 5. Blanks inside a text stay and are not counted.
    int removed;
  } cases[] = {{"  FE8X 1.0 \t\n", "FE8X 1.0", 5}, {"plain", "plain", 0}, {" \t\n ", "", 4}, {"", "", 0},
               {"\ta b\n", "a b", 2}};
  for (const Case &c : cases) {
    // The trimming works in place, so each literal needs a writable copy.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    EXPECT_EQ(CmlTrimWhitespace(buf), c.removed) << c.in;
    EXPECT_STREQ(buf, c.out);
  }
  EXPECT_EQ(CmlTrimWhitespace(nullptr), 1);
  uint32_t controller = 0, unit = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlOsGetDeviceUnit(&gCmlOs, "/dev/sda", &controller, &unit), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

}  // namespace

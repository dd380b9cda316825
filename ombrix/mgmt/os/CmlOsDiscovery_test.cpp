/*
 * These tests run the node discovery of CmlOsContextInit, and the lookups built on it, against a
 * simulated host described in JSON. A test changes the fixture's controllers, sets the host up
 * again, and then compares the global gCmlOs table, the last-error record, the journal of host
 * calls and the host's resulting state. Because gCmlOs and the error record are global, a test
 * clears the record where a later check must prove that the next call wrote it.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class CmlDiscovery : public CmlSimTest {
 protected:
  // Merges single keys into the controller's node and keeps the others. The controller comes in by
  // value, so the caller's JSON stays as it was.
  json withNode(json c, const json &node) {
    for (auto it = node.begin(); it != node.end(); ++it) c["node"][it.key()] = it.value();
    return c;
  }
  std::vector<int> registered() {
    std::vector<int> ids;
    // A slot is in use when its name is not empty. The table has 16 slots and the controller id is
    // the index, so the ids come out in ascending order.
    for (int i = 0; i < 16; ++i)
      if (gCmlOs.nodes[i][0]) ids.push_back(i);
    return ids;
  }
  // The node calls the simulated host saw: "mknod /dev/qzavm1 0600 245:0" ...
  std::vector<std::string> nodeCalls() {
    std::vector<std::string> calls;
    for (const json &e : journalEntries()) {
      // The journal also holds entries that are not host calls; reading "call" from them would
      // throw.
      if (!e.contains("call")) continue;
      std::string c = e["call"].get<std::string>() + " " + e["path"].get<std::string>();
      // Only mknod entries are asked for a mode and device numbers. The mode is printed in octal,
      // so a node made with mode 0600 reads " 0600 246:0".
      if (e["call"] == "mknod") {
        char extra[48];
        std::snprintf(extra, sizeof extra, " %04o %u:%u", e["mode"].get<unsigned>(), e["major"].get<unsigned>(),
                      e["minor"].get<unsigned>());
        c += extra;
      }
      calls.push_back(c);
    }
    return calls;
  }
};

TEST_F(CmlDiscovery, NodesFoundCreatedOrReplaced) {
  struct Case {
    const char *what;
    json controllers;
    std::vector<int> ids;
    // This can be larger than the number of ids: in the links case two slots are filled but three
    // nodes are counted.
    uint32_t count;
    std::vector<std::string> calls;
    // Compared after the whole probe, so an error from one driver must survive the later success
    // of another: EEXIST still stands although controller 1 was found.
    uint32_t osErrno;   // recorded by the probe
    std::vector<std::string> statesAfter;
  } cases[] = {
      {"present nodes", json::array({besk(0, 8), besk(3, 8)}), {0, 3}, 2, {}, 0, {"present", "present"}},
      {"a missing node is created",
       json::array({withNode(besk(1, 8), {{"state", "missing"}})}),
       {1}, 1, {"mknod /dev/qzavm1 0600 246:0"}, 0, {"present"}},
      {"a node of another minor is replaced",
       json::array({withNode(besk(1, 8), {{"state", "stale"}})}),
       {1}, 1, {"unlink /dev/qzavm1", "mknod /dev/qzavm1 0600 246:0"}, 0, {"present"}},
      {"a node of another major is replaced",
       json::array({withNode(besk(2, 8), {{"state", "char"}, {"devMajor", 99}, {"devMinor", 0}})}),
       {2}, 1, {"unlink /dev/qzavm2", "mknod /dev/qzavm2 0600 247:0"}, 0, {"present"}},
      // The link scan opens every node 0..15 of the driver, then the
      // registered names are checked: controller 0 counts twice.
      {"links", json::array({withNode(besk(0, 8), {{"state", "link"}}), withNode(besk(1, 8), {{"state", "missing"}})}),
       {0, 1}, 3, {"mknod /dev/qzavm1 0600 246:0"}, 0, {"link", "present"}},
      // Another file where the node belongs stays; the probe of that driver
      // ends with an OS error, the other drivers are still probed.
      {"a regular file at the path",
       json::array({withNode(besk(0, 8), {{"state", "file"}}), arvo(1)}),
       {1}, 1, {}, EEXIST, {"file", "present"}},
      // Only the base name and an id 0..15 count.
      {"names beyond the controller ids",
       json::array({withNode(besk(2, 8), {{"name", "qzavm16"}}), withNode(besk(3, 8), {{"name", "qzavm3x"}}), besk(4, 8)}),
       {4}, 1, {}, 0, {"present", "present", "present"}},
      {"the older family's node", json::array({arvo(1)}), {1}, 1, {}, 0, {"present"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    json fixture = {{"qzControllers", c.controllers}};
    resetTo(fixture.dump());
    // The journal starts after the host is set up and before the probe, so that the calls compared
    // are the probe's own.
    journalOn();
    CmlClearLastError();
    CmlOsContextInit(&gCmlOs);
    // Ids, count, calls and states are checked apart, since a node can be registered without being
    // created, or counted twice.
    EXPECT_EQ(registered(), c.ids);
    EXPECT_EQ(gCmlOs.nodeCount, c.count);
    std::vector<std::string> calls = nodeCalls();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(gCmlLastError.osErrno, c.osErrno);
    json s = state();
    std::vector<std::string> states;
    // The states come in the order of the fixture's controllers, not by id.
    for (const json &q : s["qzControllers"]) states.push_back(q["node"]["state"].get<std::string>());
    EXPECT_EQ(states, c.statesAfter);
  }
}

TEST_F(CmlDiscovery, NoControllerAtAll) {
  useControllers(json::array());
  EXPECT_EQ(gCmlOs.nodeCount, 0u);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoController);
  CmlAddressList16 list;
  ASSERT_EQ(CmlGetControllerList(&list), 0);
  EXPECT_EQ(list.count, 0u);
  // With a count of zero, all 16 entries must be filled with 0xFF; zero bytes would look like the
  // address of controller 0.
  for (const CmlAddress &a : list.entry)
    for (uint8_t b : a.b) EXPECT_EQ(b, 0xFF);
  // Without this clear, the check after the lookup would pass on the error left by the probe.
  CmlClearLastError();
  EXPECT_EQ(CmlOsGetGeneration(&gCmlOs, ctrl(0)), -1);
  // Each lookup records the missing controllers again.
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoController);
  // The value 77 shows that a failed lookup leaves the caller's output alone.
  uint32_t code = 77;
  EXPECT_EQ(CmlGetControllerGeneration(ctrl(0), &code), -1);
  EXPECT_EQ(code, 77u);
}

// The only controller's node is blocked by another file: the record keeps
// the probe's reason and then says that no controller was found.
TEST_F(CmlDiscovery, ABlockedOnlyNodeKeepsItsReason) {
  json fixture = {{"qzControllers", json::array({withNode(besk(0, 8), {{"state", "file"}})})}};
  resetTo(fixture.dump());
  CmlOsContextInit(&gCmlOs);
  EXPECT_EQ(gCmlOs.nodeCount, 0u);
  EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(EEXIST));
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoController);
  // Both failures stay readable, one per line and in the order they happened. The low half of the
  // first line, 0x0011, is 17, the number of EEXIST on Linux.
  EXPECT_EQ(std::string(gCmlLastError.text), "(0x09:0x0011): File exists\n(0x0B:0x0001): No controller");
}

// The architecture id alone does not settle the generation: id 6 gives 6, but 7 with word 0x100,
// while id 7 gives 7 with word 0x200 and 6 with 0x2000. Ids without a generation give -1.
TEST_F(CmlDiscovery, GenerationCodesFromTheArchitecture) {
  struct Case {
    int archId;
    uint32_t archWord;
    int generation;
  } cases[] = {{4, 0, 4},     {5, 0, 4},     {6, 0, 6},      {6, 0x100, 7}, {7, 0x200, 7},
               {7, 0x2000, 6}, {8, 0x300, 8}, {9, 0, 9},      {10, 0, 10},   {11, 0, -1},
               {3, 0, -1},    {0, 0, -1}};
  for (const Case &c : cases) {
    json b = besk(0, c.archId, {{"archWord", c.archWord}});
    useControllers(json::array({b, arvo(1)}));
    EXPECT_EQ(CmlOsGetGeneration(&gCmlOs, ctrl(0)), c.generation) << c.archId << "/" << c.archWord;
    // The older family's letter gives 3 without a firmware read.
    EXPECT_EQ(CmlOsGetGeneration(&gCmlOs, ctrl(1)), 3);
    // Slot 5 is inside the table but empty, which also gives -1.
    EXPECT_EQ(CmlOsGetGeneration(&gCmlOs, ctrl(5)), -1);
    uint32_t code = 0;
    // The public call splits the lookup's single result: success or failure is returned, and the
    // generation goes to the output, which is read only after success.
    EXPECT_EQ(CmlGetControllerGeneration(ctrl(0), &code), c.generation < 0 ? -1 : 0);
    if (c.generation >= 0) {
      EXPECT_EQ(code, static_cast<uint32_t>(c.generation));
    }
  }
  // A controller address beyond the table has no generation.
  CmlAddress far = ctrl(0);
  // Byte 1 of an address is the controller index. 16 is the first value past the 16 slots, so the
  // lookup must test the range before it reads the table.
  far.b[1] = 16;
  EXPECT_EQ(CmlOsGetGeneration(&gCmlOs, far), -1);
}

TEST_F(CmlDiscovery, ControllerListDevicesAndCompatibilityInformation) {
  json b = besk(2, 8);
  // The 'v' is at index 11 of this string, the one character CmlOsIsVmwareDriver looks at.
  b["driver"]["version"] = "2.26.08.036v-40";
  b["driver"]["firmwareVersion"] = {4, 10, 27};
  json a = arvo(5);
  useControllers(json::array({b, a}));
  CmlAddressList16 list;
  ASSERT_EQ(CmlGetControllerList(&list), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(list.entry[0].b[1], 2);
  EXPECT_EQ(list.entry[1].b[1], 5);
  EXPECT_EQ(list.entry[2].b[0], 0xFF);
  EXPECT_STREQ(gCmlOs.nodes[2], "/dev/qzavm2");
  EXPECT_STREQ(gCmlOs.nodes[5], "/dev/qzevm5");

  uint8_t info[128];
  // The fill of 0xAA makes the zero expected in the last byte a proof that the copy reached it.
  std::memset(info, 0xAA, sizeof info);
  ASSERT_EQ(CmlGetCompatInfo(ctrl(2), info), 0);
  CmlCompatInfo ci;
  std::memcpy(&ci, info, sizeof ci);
  EXPECT_STREQ(ci.driverVersion, "2.26.08.036v-40");
  EXPECT_EQ(ci.srlHigh, 32);
  EXPECT_EQ(ci.srlLow, 24);
  EXPECT_EQ(ci.firmwareVersion[2], 27);
  EXPECT_EQ(info[127], 0) << "the whole 128 bytes are copied";
  EXPECT_EQ(CmlOsIsVmwareDriver(&gCmlOs, ctrl(2)), 1);
  EXPECT_EQ(CmlOsIsVmwareDriver(&gCmlOs, ctrl(5)), 0);

  // The older family's driver tells its version through /proc, else sysfs.
  char version[128];
  ASSERT_EQ(CmlGetCompatInfo(ctrl(5), reinterpret_cast<uint8_t *>(version)), 0);
  EXPECT_STREQ(version, "1.26.02.002");
  // The version changes together with the missing /proc file, so the string expected next cannot
  // be left over from the first query.
  a["driver"]["procFile"] = false;
  a["driver"]["version"] = "1.26.02.009";
  useControllers(json::array({b, a}));
  ASSERT_EQ(CmlGetCompatInfo(ctrl(5), reinterpret_cast<uint8_t *>(version)), 0);
  EXPECT_STREQ(version, "1.26.02.009");
  // With the /proc file gone and this sysfs file failing to open, no source for the version is
  // left, and the driver counts as not loaded.
  cmltest::PortSpy::instance().failOpen = {"/sys/class/scsi_host/host5/stats"};
  CmlClearLastError();
  EXPECT_EQ(CmlGetCompatInfo(ctrl(5), reinterpret_cast<uint8_t *>(version)), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiDriverNotLoaded);

  // A failed query copies nothing.
  std::memset(info, 0xAA, sizeof info);
  // EIO is not one of the errors the command channel retries, so this query fails at its first
  // ioctl and the errno is recorded.
  addHook({{"qzControl", "0x101"}, {"errno", "EIO"}});
  EXPECT_EQ(CmlGetCompatInfo(ctrl(2), info), -1);
  EXPECT_EQ(info[0], 0xAA);
  EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(EIO));
}

}  // namespace

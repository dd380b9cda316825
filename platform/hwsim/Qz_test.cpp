// The second family's controllers in the simulator: the state's checks,
// the node table behind the device-node seam, the host's SCSI layer,
// firmware downloads, hooks and patches, and qov-sim on them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cml/CmlDriver.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "platform/tests/SimTestSupport.h"
#include "qov_platform_io.h"

// POSIX leaves this declaration to the program. run() passes it to posix_spawn, so the tool starts
// with the environment of the test process.
extern char **environ;

namespace {

using nlohmann::json;

// The small state the tests build on: two drives of 1000 sectors on ports 0 and 1 under one
// mirror, unit 0. Tests patch it by path, such as /units/0/children/1/status, and expect messages
// that quote its sizes, so a change to its order or numbers affects many expected texts.
json beskController(int id, int major) {
  return {{"id", id},
          {"family", "besk"},
          {"node", {{"name", "qzavm" + std::to_string(id)}, {"major", major}}},
          {"driver", {{"version", "2.26.08.036-40"}}},
          {"params", {{"archId", 8}, {"ports", 16}, {"firmware", "FQ8X 4.10.00.027"}}},
          {"drives", {{{"port", 0}, {"sectors", 1000}}, {{"port", 1}, {"sectors", 1000}}}},
          {"units",
           {{{"number", 0}, {"kind", 1}, {"unitCapacity", 1000}, {"luns", {{{"size", 1000}}}},
             {"children", {{{"kind", 12}, {"port", 0}}, {{"kind", 12}, {"port", 1}}}}}}}};
}

// Works at three levels: use() and loads() put a state in place, send() and getParam() talk to a
// controller through the device-node calls, and run() starts the qov-sim tool as a process of its
// own. They meet in the stored state, so a hook added by the tool takes effect on an ioctl of the
// test.
class QzSim : public simtest::SimTest {
 protected:
  void use(const json &qz, const json &extra = json::object()) {
    json f = extra;
    f["qzControllers"] = qz;
    resetTo(f.dump());
  }
  bool loads(const json &qz, std::string *error) {
    json f = {{"qzControllers", qz}};
    return hwsim::control::reset(f.dump(), error);
  }
  // One firmware command on controller `id`'s node: the ioctl's result and
  // the answer (header, packet, data).
  struct Answer {
    int rc = 0;
    int err = 0;
    CmlDriverHeader header{};
    CmlFirmwarePacket packet{};
    std::vector<uint8_t> data;
  };
  Answer send(const std::string &node, uint32_t control, const CmlFirmwarePacket &packet,
              const std::vector<uint8_t> &data) {
    // One block holds the header, the packet and the data behind them, and the ioctl answers in
    // the same block. The answer's data is therefore as long as what was sent: a test that wants
    // 128 bytes back passes 128 in.
    std::vector<uint8_t> buf(sizeof(CmlIoctlBuffer) + data.size());
    auto *io = reinterpret_cast<CmlIoctlBuffer *>(buf.data());
    io->header.controlCode = control;
    io->header.dataLength = static_cast<uint32_t>(data.size());
    io->packet = packet;
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!data.empty()) std::memcpy(buf.data() + sizeof(CmlIoctlBuffer), data.data(), data.size());
    Answer a;
    int fd = qov_open(node.c_str(), O_RDWR);
    EXPECT_GE(fd, 0) << node;
    a.rc = qov_ioctl(fd, control, buf.data());
    // Read before qov_close, which may set errno itself.
    a.err = a.rc ? errno : 0;
    EXPECT_EQ(qov_close(fd), 0);
    a.header = io->header;
    a.packet = io->packet;
    a.data.assign(buf.begin() + sizeof(CmlIoctlBuffer), buf.end());
    return a;
  }
  // Builds a request for one parameter: a record with table, number and size, then room for the
  // value. The value comes back in that room, so callers read it from data[8] on. The table number
  // travels with bit 15 set, 0x402 as 0x8402.
  Answer getParam(const std::string &node, uint16_t table, uint16_t param, uint16_t size) {
    CmlFirmwarePacket p{};
    p.opcode = kCmlOpGetParam;
    p.commandSize = 5;
    p.count = 1;
    std::vector<uint8_t> data(8 + size, 0);
    CmlParamRecord rec{static_cast<uint16_t>(table | 0x8000), param, size, 0};
    std::memcpy(data.data(), &rec, sizeof rec);
    return send(node, kCmlCtlFirmware, p, data);
  }
  // qov-sim's standard output; its standard error in *err when given.
  std::string run(const std::vector<std::string> &args, int *status, std::string *err = nullptr) {
    int out[2], errPipe[2] = {-1, -1};
    EXPECT_EQ(pipe(out), 0);
    if (err) {
      EXPECT_EQ(pipe(errPipe), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (err) {
      posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
      posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    }
    // posix_spawn takes pointers to non-const characters but does not write through them, so the
    // casts hold. The strings belong to `args`, which outlives the call, and the list has to end
    // with a null pointer.
    std::vector<char *> argv{const_cast<char *>(QOV_SIM_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, QOV_SIM_TOOL, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must go before the reading starts. As long as one is
    // open, read() does not report the end of the output and the loop below would hang.
    close(out[1]);
    if (err) close(errPipe[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    if (err) {
      // The tool's few lines of error fit the pipe: read after its output.
      err->clear();
      while ((n = read(errPipe[0], buf, sizeof buf)) > 0) err->append(buf, static_cast<size_t>(n));
      close(errPipe[0]);
    }
    // Waits after the reading: a tool with more output than the pipe holds blocks until somebody
    // reads, and would not exit if the wait came first. *status is the raw wait status, to be
    // taken apart with WIFEXITED and WEXITSTATUS; a plain 0 means a normal exit with code 0.
    waitpid(pid, status, 0);
    return text;
  }
};

// Goes through faulty states and looks for a piece of the message that names the fault, then loads
// near neighbours without it, so both sides of a limit are covered: 256 fans are refused and 255
// load, a help text of 65536 bytes is refused and one of 65535 loads.
TEST_F(QzSim, StatesThatContradictThemselvesAreRefused) {
  auto with = [](json c, const std::string &path, const json &v) {
    // Takes the state by value, so the base stays as it was for the next case. The path is a JSON
    // pointer: ~1 stands for a slash, so /params/0x403~151 is the member 0x403/51, and an index
    // one past the end of a list, such as /enclosures/1, adds an element.
    json::json_pointer p(path);
    c[p] = v;
    return c;
  };
  json b0 = beskController(0, 245);
  // Its two drives in slots 0 and 1 of an enclosure of two slots.
  json enclosed = with(with(with(with(with(b0, "/enclosures", {{{"position", 0}, {"slots", 2}}}), "/drives/0/enclosure", 0),
                                "/drives/0/slot", 0),
                           "/drives/1/enclosure", 0),
                      "/drives/1/slot", 1);
  // Slots are counted over the entries at one position. With 2 slots on the first entry and 3 on
  // the one with lun 1, enclosure 0 has slots 0 to 4: slot 5 is refused with "it has 5", and slot
  // 4 loads further down.
  struct Case {
    json qz;
    std::string error;
  } cases[] = {
      // Drives in slots their enclosure does not have, or in one slot.
      {json::array({with(enclosed, "/drives/1/slot", 2)}), "drive on port 1: no slot 2 in enclosure 0 (it has 2)"},
      {json::array({with(enclosed, "/enclosures/0/slots", 1)}), "drive on port 1: no slot 1 in enclosure 0 (it has 1)"},
      {json::array({with(with(enclosed, "/enclosures/1", {{"position", 0}, {"lun", 1}, {"slots", 3}}), "/drives/1/slot", 5)}),
       "drive on port 1: no slot 5 in enclosure 0 (it has 5)"},
      {json::array({with(enclosed, "/drives/1/slot", 0)}), "drive on port 1: slot 0 of enclosure 0 holds the drive on port 0 already"},
      // Counts of an enclosure's elements are bytes of its SES and SAF-TE
      // pages, the help text page's length 16 bits.
      {json::array({with(enclosed, "/enclosures/0/fans", json(std::vector<json>(256, json::object())))}),
       "enclosure 0: 256 fans, an enclosure counts at most 255 of a kind"},
      {json::array({with(with(enclosed, "/enclosures/0/protocol", "safte"), "/enclosures/0/tempSensors",
                         json(std::vector<json>(300, json::object())))}),
       "enclosure 0: 300 tempSensors, an enclosure counts at most 255 of a kind"},
      {json::array({with(enclosed, "/enclosures/0/helpText", std::string(65536, 'h'))}),
       "enclosure 0: a help text of 65536 bytes, its page holds at most 65535"},
      {json::array({with(b0, "/id", 16)}), "controller ids run from 0 to 15"},
      {json::array({b0, with(b0, "/node/major", 246)}), "the id is used twice"},
      {json::array({b0, with(with(b0, "/id", 1), "/node/major", 246)}), "node qzavm0 is used twice"},
      {json::array({b0, with(with(b0, "/id", 1), "/node/name", "qzavm1")}), "major number 245 is registered twice"},
      {json::array({with(b0, "/node/name", "qzevm0")}), "is not one of the qzavm driver"},
      {json::array({with(b0, "/drives/1/port", 0)}), "holds two drives"},
      {json::array({with(b0, "/drives/1/port", 128)}), "the port is beyond 127"},
      {json::array({with(b0, "/units/0/children/1/port", 5)}), "port 5 holds no drive"},
      {json::array({with(b0, "/units/0/number", 64)}), "the number is beyond 63"},
      {json::array({with(b0, "/family", "other")}), "unknown family"},
      {json::array({with(b0, "/node/state", "gone")}), "node state \"gone\""},
      {json::array({with(b0, "/params/nonsense", 1)}), "parameter nonsense: unknown parameter"},
      {json::array({with(b0, "/params/0x403~151", 1)}), "not a parameter of this firmware"},
      {json::array({with(b0, "/params/model", std::string(17, 'm'))}), "longer than its 16 bytes"},
      {json::array({with(b0, "/params/ports", 256)}), "value does not fit its size"},
      {json::array({with(b0, "/params/model", {{"hex", "515g"}})}), "parameter model must be hex digits, two a byte"},
      {json::array({with(b0, "/params/model", {{"hex", "51"}, {"text", "Q"}})}),
       "parameter model: a number, a text or {\"hex\": ...} expected"},
      {json::array({with(b0, "/params/errorLogA", 5)}), "a number for a parameter whose size varies"},
      // Units that contradict their drives or themselves.
      {json::array({with(b0, "/drives/1/usable", 0)}), "unit 0: in order, but the drive on port 1 is not usable"},
      {json::array({with(b0, "/drives/0/present", 0)}), "unit 0: in order, but the drive on port 0 is not present"},
      {json::array({with(b0, "/units/0/unitCapacity", 1001)}), "unit 0: 1001 sectors, more than its drives hold (1000)"},
      {json::array({with(b0, "/units/0/luns/0/size", 1001)}), "unit 0: 1001 sectors, more than its drives hold (1000)"},
      {json::array({with(with(b0, "/units/0/kind", 5), "/units/0/children", json::array({{{"kind", 12}, {"port", 0}}}))}),
       "unit 0: a unit of type 5 with 1 member (at least 3)"},
      {json::array({with(with(with(b0, "/units/0/status", 0xEF), "/units/0/children/1/status", 0), "/units/0/concerns", 0)}),
       "unit 0: degraded, but the member its state concerns (0, port 0) is in order"},
      {json::array({with(with(with(b0, "/units/0/status", 0xEF), "/units/0/children/1/status", 0), "/units/0/concerns", 2)}),
       "unit 0: its state concerns member 2, which it does not have"},
      {json::array({with(b0, "/units/0/children/1/status", 0)}), "unit 0: in order, but its member 1 is not"},
      // Units built of members (a RAID 10 or 50 of sub-units) that have none.
      {json::array({with(b0, "/units/0/children", json::array())}), "unit 0: a unit of type 1 with 0 members (at least 2)"},
      {json::array({with(with(b0, "/units/0/kind", 0), "/units/0/children", json::array())}),
       "unit 0: a unit of type 0 with 0 members (at least 1)"},
      {json::array({with(with(b0, "/units/0/kind", 0), "/units/0/children",
                         json::array({{{"kind", 2}, {"capacity", 500}}, {{"kind", 2}, {"capacity", 500}}}))}),
       "unit 0: a unit of type 2 with 0 members (at least 2)"},
      {json::array({with(with(b0, "/units/0/kind", 6), "/units/0/children", json::array())}),
       "unit 0: a unit of type 6 with 0 members (at least 2)"},
      {json::array({with(b0, "/units/0/kind", 6)}), "unit 0: a unit of type 6 over drives (it is built of sub-units)"},
      {json::array({with(b0, "/units/0/kind", 8)}), "unit 0: a unit of type 8 over drives (it is built of sub-units)"},
      {json::array({with(with(b0, "/units/0/kind", 5), "/units/0/children", json::array())}),
       "unit 0: a unit of type 5 with 0 members (at least 3)"},
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_FALSE(loads(c.qz, &error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // The same faults set right load: a degraded mirror whose state names its
  // failed member, a unit filling its drives exactly, drives in the slots of
  // an enclosure's sub-enclosures or in an enclosure the controller does not
  // manage.
  for (const json &fine : {enclosed,
                           with(with(enclosed, "/enclosures/0/fans", json(std::vector<json>(255, json::object()))),
                                "/enclosures/0/helpText", std::string(65535, 'h')),
                           with(with(enclosed, "/enclosures/1", {{"position", 0}, {"lun", 1}, {"slots", 3}}), "/drives/1/slot", 4),
                           with(with(enclosed, "/drives/1/enclosure", 3), "/drives/1/slot", 0)}) {
    std::string error;
    EXPECT_TRUE(loads(json::array({fine}), &error)) << fine << ": " << error;
  }
  {
    // A failed member over an unusable drive is consistent once the unit says 0xEF and names
    // member 1. The same unusable drive under a unit in order was refused above.
    json degraded = with(with(with(b0, "/units/0/status", 0xEF), "/units/0/children/1/status", 0), "/units/0/concerns", 1);
    std::string error;
    EXPECT_TRUE(loads(json::array({with(degraded, "/drives/1/usable", 0)}), &error)) << error;
  }
  // A second-family controller may not share its SCSI host with another controller.
  json fixture = json::parse(hwsim::control::defaultFixtureText());
  // The controller's id is also its SCSI host number. The default system already has a controller
  // on host 2, so this id collides although the second family uses it once.
  fixture["qzControllers"] = json::array({with(b0, "/id", 2)});
  std::string error;
  EXPECT_FALSE(hwsim::control::reset(fixture.dump(), &error));
  EXPECT_NE(error.find("SCSI host 2 is used twice"), std::string::npos) << error;
}

// A state file edited by hand whose RAID 5 contradicts itself: the tool
// that reads it refuses it with one line naming the file and the fault,
// exits non-zero and writes nothing. The same unit degraded with its state
// naming its failed member is read.
TEST_F(QzSim, HandEditedUnitsThatContradictThemselvesAreRefusedByTheTool) {
  auto with = [](json c, const std::string &path, const json &v) {
    json::json_pointer p(path);
    c[p] = v;
    return c;
  };
  // Three drives of 1000 sectors give a RAID 5 of (3 - 1) * 1000 = 2000, which the size case
  // exceeds by one. The one-member case lowers the capacity and the volume to 1000, so that the
  // member count is the fault reported.
  json raid5 = beskController(0, 245);
  raid5["drives"].push_back({{"port", 2}, {"sectors", 1000}});
  raid5["units"][0]["kind"] = 5;
  raid5["units"][0]["unitCapacity"] = 2000;
  raid5["units"][0]["luns"] = json::array({{{"size", 2000}}});
  raid5["units"][0]["children"].push_back({{"kind", 12}, {"port", 2}});
  // Has a failed member 2 but no `concerns` yet; the tests below add it, once with a member in
  // order and once with the failed one.
  const json degraded = with(with(raid5, "/units/0/status", 0xEF), "/units/0/children/2/status", 0);
  const struct {
    const char *what;
    json qz;
    std::string fault;
  } cases[] = {
      {"in order over a drive not usable", with(raid5, "/drives/1/usable", false),
       "in order, but the drive on port 1 is not usable"},
      {"larger than its drives hold", with(raid5, "/units/0/unitCapacity", 2001),
       "2001 sectors, more than its drives hold (2000)"},
      {"a RAID 5 of one member",
       with(with(with(raid5, "/units/0/children", json::array({{{"kind", 12}, {"port", 0}}})), "/units/0/unitCapacity",
                 1000),
            "/units/0/luns/0/size", 1000),
       "a unit of type 5 with 1 member (at least 3)"},
      {"degraded, its state naming a member in order", with(degraded, "/units/0/concerns", 0),
       "degraded, but the member its state concerns (0, port 0) is in order"},
  };
  const std::string path = hwsim::control::statePath();
  auto readBack = [&] {
    std::string text;
    FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  };
  // Writes the file directly, because a reset would refuse these states. The ASSERTs return from
  // the lambda alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  auto writeState = [&](const json &qz) {
    const std::string text = json{{"qzControllers", qz}}.dump(1);
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(writeState(json::array({c.qz})));
    // Taken before the tool runs and compared after each command, byte for byte, so a file that is
    // rewritten with the same content in another format would fail too.
    const std::string before = readBack();
    for (const char *command : {"show", "dump"}) {
      int status = 0;
      std::string err;
      // Standard output stays empty on a refusal. The message goes to standard error, where the
      // whole text is compared, so a second line would fail the test.
      EXPECT_EQ(run({command}, &status, &err), "") << command;
      ASSERT_TRUE(WIFEXITED(status)) << command;
      EXPECT_NE(WEXITSTATUS(status), 0) << command;
      EXPECT_EQ(err, "qov-sim: simulated system state " + path + ": second-family controller 0: unit 0: " + c.fault + "\n")
          << command;
      EXPECT_EQ(readBack(), before) << command << ": the state file is as it was";
    }
  }
  // Degraded with its state naming the failed member: read as it is.
  ASSERT_NO_FATAL_FAILURE(writeState(json::array({with(degraded, "/units/0/concerns", 2)})));
  int status = 0;
  std::string err;
  // The false turns a parse failure into a discarded value instead of an exception, so the checks
  // below report it with the tool's own message.
  const json dumped = json::parse(run({"dump"}, &status, &err), nullptr, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_EQ(err, "");
  // Guards the indexing that follows: on a const json, operator[] with a missing key is undefined.
  ASSERT_TRUE(dumped.contains(json::json_pointer("/qzControllers/0/units/0"))) << dumped;
  const json &unit = dumped["qzControllers"][0]["units"][0];
  EXPECT_EQ(unit.value("status", -1), 0xEF);
  EXPECT_EQ(unit.value("concerns", -1), 2);
  EXPECT_EQ(unit["children"][2].value("status", -1), 0);
}

// A drive's identity members beside "params" are parameters of its port
// and win over an entry of the same name under "params"; a "params" that is
// no object is refused whatever stands beside it (a null one only when
// nothing does).
TEST_F(QzSim, DriveMembersBesideParamsWinAndOddParamsAreRefused) {
  json b0 = beskController(0, 245);
  struct Case {
    json drive;
    std::string serial;  // as saved; empty: refused
    // An empty error marks a case that must load; `serial` is then what the saved state shows
    // beside the drive's other members, wherever it was given.
    std::string error;
  } cases[] = {
      {{{"port", 0}, {"sectors", 1000}, {"serial", "BESIDE"}, {"params", {{"serial", "UNDER"}}}}, "BESIDE", ""},
      {{{"port", 0}, {"sectors", 1000}, {"params", {{"serial", "UNDER"}, {"model", "M"}}}}, "UNDER", ""},
      {{{"port", 0}, {"sectors", 1000}, {"params", {{"serial", {{"hex", "41 42 43"}}}}}}, "ABC", ""},
      // The entry a member beside it replaces is not read at all.
      {{{"port", 0}, {"sectors", 1000}, {"serial", "BESIDE"}, {"params", {{"serial", {{"hex", "zz"}}}}}}, "BESIDE", ""},
      // Another spelling of the same parameter: read in the order of the names.
      {{{"port", 0}, {"sectors", 1000}, {"serial", "ALIAS"}, {"params", {{"0x200/4", "NUMBERED"}}}}, "ALIAS", ""},
      {{{"port", 0}, {"sectors", 1000}, {"serial", "ALONE"}, {"params", nullptr}}, "ALONE", ""},
      {{{"port", 0}, {"sectors", 1000}, {"params", nullptr}}, "", "drive on port 0: params must be an object"},
      {{{"port", 0}, {"sectors", 1000}, {"params", json::array({1})}}, "", "drive on port 0: params must be an object"},
      {{{"port", 0}, {"sectors", 1000}, {"serial", "S"}, {"params", json::array({1})}},
       "",
       "cannot use operator[] with a string argument with array"},
      {json::array({0, 1000}), "", "cannot use value() with array"},
      {{{"port", 0}, {"sectors", 1000}, {"serial", std::string(21, 's')}}, "", "parameter serial: longer than its 20 bytes"},
  };
  for (const Case &c : cases) {
    json qz = json::array({b0});
    // The case replaces the whole drive on port 0, so one that is to load has to bring its port
    // and sectors, or the mirror over it would no longer be valid.
    qz[0]["drives"][0] = c.drive;
    std::string error;
    ASSERT_EQ(loads(qz, &error), c.error.empty()) << c.drive.dump() << ": " << error;
    if (c.error.empty()) {
      EXPECT_EQ(state()["qzControllers"][0]["drives"][0]["serial"], c.serial) << c.drive.dump();
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.drive.dump() << ": " << error;
    }
  }
}

// Parameters are named by an alias or by table and number, "0x403/10" as
// the simulator writes them or any other form the scanner takes; numbers
// beyond 16 bits name nothing.
TEST_F(QzSim, ParameterKeysInEveryForm) {
  // 65536 is the first number beyond 16 bits, and 0x10403 would be 0x403 if its upper bits were
  // cut off, so these must be refused and not wrapped onto a real parameter. The table is
  // hexadecimal with or without its 0x, and the number after the slash is decimal even with a
  // leading zero: 010 is ten.
  struct Case {
    std::string key;
    bool loads;
  } cases[] = {
      {"0x403/10", true},  {"0X403/10", true},  {"0x0403/10", true},  {"0x403/010", true},
      {"403/10", true},    {"0x403/65536", false}, {"0x403/99999", false}, {"0x10403/10", false},
      {"0x403/10 ", false}, {"0x403/2x", false}, {"0x40g/10", false},   {"0x403/", false},
  };
  for (const Case &c : cases) {
    json b0 = beskController(0, 245);
    b0["params"][c.key] = 3;
    std::string error;
    ASSERT_EQ(loads(json::array({b0}), &error), c.loads) << c.key << ": " << error;
    if (c.loads) {
      // Whatever the spelling, the saved state has the value under one key.
      EXPECT_EQ(state()["qzControllers"][0]["params"]["0x403/10"], 3) << c.key;
    } else {
      EXPECT_NE(error.find("parameter " + c.key + ": unknown parameter"), std::string::npos) << c.key << ": " << error;
    }
  }
}

// Loads the default system's own saved form and expects the same state back, so a member that is
// written but not read, or changed on the way, shows up as a difference.
TEST_F(QzSim, StateRoundTripsThroughTheFile) {
  json first = state();
  ASSERT_TRUE(first.contains("qzControllers"));
  EXPECT_EQ(first["qzControllers"].size(), 2u);
  resetTo(first.dump());
  EXPECT_EQ(state(), first);
}

// Four controllers with their nodes in different states: present, a link, a regular file in the
// node's place, and stale, a device with another minor number whose open gives ENXIO. The fifth
// path has no controller and gives ENOENT.
TEST_F(QzSim, NodeTableBehindTheSeam) {
  json b0 = beskController(0, 245), b1 = beskController(1, 246), b2 = beskController(2, 247),
       b3 = beskController(3, 248);
  b1["node"]["state"] = "link";
  b2["node"]["state"] = "file";
  b3["node"]["state"] = "stale";
  use(json::array({b0, b1, b2, b3}));
  struct Case {
    const char *path;
    // stat follows the link and lstat does not, so qzavm1 is a character device to the first and a
    // link to the second. An rdev of 0 in the table is not compared.
    int statRc, lstatRc;
    mode_t statType, lstatType;
    dev_t rdev;
    int openErrno;
  } cases[] = {
      {"/dev/qzavm0", 0, 0, S_IFCHR, S_IFCHR, makedev(245, 0), 0},
      {"/dev/qzavm1", 0, 0, S_IFCHR, S_IFLNK, makedev(246, 0), 0},
      {"/dev/qzavm2", 0, 0, S_IFREG, S_IFREG, 0, 0},
      {"/dev/qzavm3", 0, 0, S_IFCHR, S_IFCHR, makedev(248, 1), ENXIO},
      {"/dev/qzavm4", -1, -1, 0, 0, 0, ENOENT},
  };
  for (const Case &c : cases) {
    struct stat st{}, lst{};
    EXPECT_EQ(qov_stat(c.path, &st), c.statRc) << c.path;
    EXPECT_EQ(qov_lstat(c.path, &lst), c.lstatRc) << c.path;
    if (c.statRc == 0) {
      EXPECT_EQ(st.st_mode & S_IFMT, c.statType) << c.path;
      EXPECT_EQ(lst.st_mode & S_IFMT, c.lstatType) << c.path;
      if (c.rdev) {
        EXPECT_EQ(st.st_rdev, c.rdev) << c.path;
      }
    }
    int fd = qov_open(c.path, O_RDWR);
    EXPECT_EQ(fd < 0 ? errno : 0, c.openErrno) << c.path;
    if (fd >= 0) {
      EXPECT_EQ(qov_close(fd), 0);
    }
  }
  // A regular file where the node belongs answers no driver request.
  int fd = qov_open("/dev/qzavm2", O_RDWR);
  ASSERT_GE(fd, 0);
  std::vector<uint8_t> buf(sizeof(CmlIoctlBuffer) + 128);
  EXPECT_EQ(qov_ioctl(fd, kCmlCtlCompatInfo, buf.data()), -1);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(qov_close(fd), 0);

  // Removing and making the node again, without privileges.
  ASSERT_EQ(qov_unlink("/dev/qzavm3"), 0);
  EXPECT_EQ(qov_unlink("/dev/qzavm3"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(qov_mknod("/dev/qzavm0", S_IFCHR | 0600, makedev(245, 0)), -1);
  EXPECT_EQ(errno, EEXIST);
  // The stale node was unlinked above, and the new one has minor 0 where that had 1, so the node
  // counts as present and opens where it gave ENXIO before.
  ASSERT_EQ(qov_mknod("/dev/qzavm3", S_IFCHR | 0600, makedev(248, 0)), 0);
  json s = state();
  EXPECT_EQ(s["qzControllers"][3]["node"]["state"], "present");
  fd = qov_open("/dev/qzavm3", O_RDWR);
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    EXPECT_EQ(qov_close(fd), 0);
  }
}

// Follows `hostView`, the pairs the host has attached, through the writes that add and remove
// them. It starts empty, so the first add has something to attach.
TEST_F(QzSim, HostScsiLayerTakesWritesForItsUnits) {
  json fixture = json::parse(hwsim::control::defaultFixtureText());
  fixture["qzControllers"] = json::array({beskController(0, 245)});
  fixture["qzControllers"][0]["hostView"] = json::array();
  resetTo(fixture.dump());
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error));
  // Returns the number of bytes taken, or the errno negated, so one comparison covers both
  // outcomes. errno is kept before the close can change it.
  auto write = [](const char *path, const std::string &text) {
    int fd = qov_open(path, O_WRONLY | O_APPEND);
    EXPECT_GE(fd, 0) << path;
    ssize_t n = qov_write(fd, text.data(), text.size());
    int e = n < 0 ? errno : 0;
    EXPECT_EQ(qov_close(fd), 0);
    return n < 0 ? -e : static_cast<int>(n);
  };
  // The text is 30 characters long, and a write that is taken reports its full length, also when
  // nothing was attached, as with LUN 1 below.
  EXPECT_EQ(write("/proc/scsi/scsi", "scsi add-single-device 0 0 0 0"), 30);
  EXPECT_EQ(state()["qzControllers"][0]["hostView"], json::parse("[[0,0]]"));
  // No such LUN: nothing attached, as the SCSI layer's scan finds nothing.
  EXPECT_EQ(write("/proc/scsi/scsi", "scsi add-single-device 0 0 0 1"), 30);
  EXPECT_EQ(write("/sys/bus/scsi/devices/0:0:0:0/delete", "1"), 1);
  EXPECT_EQ(state()["qzControllers"][0]["hostView"], json::array());
  // The delete above has already taken the device away, so there is none to remove.
  EXPECT_EQ(write("/proc/scsi/scsi", "scsi remove-single-device 0 0 0 0"), -ENXIO);
  EXPECT_EQ(write("/sys/class/scsi_host/host0/scan", "0 0 0"), 5);
  EXPECT_EQ(state()["qzControllers"][0]["hostView"], json::parse("[[0,0]]"));
  // Another host's request goes to the file as it is.
  EXPECT_EQ(write("/proc/scsi/scsi", "scsi remove-single-device 2 2 1 0\n"), 34);
  // The simulated files lie under this directory beside the state. The request for host 2 must be
  // found there as text, together with the listing of the attached device.
  std::string root = dir_ + "/system.json.d/root";
  FILE *f = std::fopen((root + "/proc/scsi/scsi").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  EXPECT_NE(text.find("Host: scsi0 Channel: 00 Id: 00 Lun: 00"), std::string::npos);
  EXPECT_NE(text.find("scsi remove-single-device 2 2 1 0\n"), std::string::npos);
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  int writes = 0;
  for (const json &e : entries) writes += e.value("call", "") == "write";
  EXPECT_EQ(writes, 5);
  // A hook naming the call refuses the next notice with its errno, and the
  // host's view stays; the one after it is taken.
  ASSERT_TRUE(hwsim::control::addStatusHook({{"hostCall", "write"}, {"errno", "EIO"}, {"count", 1}}, &error)) << error;
  EXPECT_EQ(write("/sys/bus/scsi/devices/0:0:0:0/delete", "1"), -EIO);
  EXPECT_EQ(state()["qzControllers"][0]["hostView"], json::parse("[[0,0]]"));
  // The hook had a count of 1, which the write before used up, so the same request goes through
  // now.
  EXPECT_EQ(write("/sys/bus/scsi/devices/0:0:0:0/delete", "1"), 1);
  EXPECT_EQ(state()["qzControllers"][0]["hostView"], json::array());
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  std::vector<json> refused;
  for (const json &e : entries)
    if (e.value("call", "") == "write" && e.contains("errno")) refused.push_back(e);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0]["errno"], EIO);
  EXPECT_EQ(refused[0]["path"], "/sys/bus/scsi/devices/0:0:0:0/delete");
}

// Downloads an image of 8292 bytes in two pieces, 8192 and then 100. The image has its size in
// bytes 4 to 7 and its signature in bytes 28 to 31, both within the first piece.
TEST_F(QzSim, FirmwareImageInPieces) {
  use(json::array({beskController(0, 245)}));
  std::vector<uint8_t> image(8192 + 100, 0x33);
  const uint32_t size = static_cast<uint32_t>(image.size()), magic = 0xBADDECAF;
  std::memcpy(image.data() + 4, &size, 4);
  std::memcpy(image.data() + 28, &magic, 4);
  CmlFirmwarePacket p{};
  p.opcode = kCmlOpDownload;
  p.commandSize = 5;
  p.count = 8;
  Answer first = send("/dev/qzavm0", kCmlCtlFirmware, p, std::vector<uint8_t>(image.begin(), image.begin() + 8192));
  // A piece that is not the last is answered with a non-zero status and 0x0231, which asks for
  // more and does not mean that the download failed.
  EXPECT_EQ(first.packet.status != 0, true);
  EXPECT_EQ(first.packet.errorCode, 0x0231) << "the next buffer is expected";
  Answer last = send("/dev/qzavm0", kCmlCtlFirmware, p, std::vector<uint8_t>(image.begin() + 8192, image.end()));
  EXPECT_EQ(last.packet.status, 0);
  json img = state()["qzControllers"][0]["image"];
  EXPECT_EQ(img["received"], size);
  EXPECT_EQ(img["complete"], true);
  // An image without its signature is refused at its first piece.
  image[28] = 0;
  // One wrong byte of the signature is enough. The earlier download is complete, so this piece
  // starts a new one and its header is looked at again.
  Answer bad = send("/dev/qzavm0", kCmlCtlFirmware, p, std::vector<uint8_t>(image.begin(), image.begin() + 8192));
  EXPECT_EQ(bad.packet.errorCode, 0x0233);
}

TEST_F(QzSim, HooksAndPatchesOfTheSecondFamily) {
  use(json::array({beskController(0, 245)}));
  std::string error;
  // A hook makes a request fail, while a patch changes the bytes of an answer. With `after` 1 and
  // `count` 1 the first request passes, the second fails and the third is left alone.
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"qz", 0}, {"qzParam", "0x402/3"}, {"after", 1}, {"count", 1}, {"fwError", "0x010C"}}, &error));
  // Byte 0 of the value becomes 0x5A, the letter Z, so FQ8X reads as ZQ8X. The offset counts from
  // the value and not from the record in front of it, which takes the first 8 bytes of the data.
  ASSERT_TRUE(hwsim::control::addPatch({{"qzParam", "0x402/3"}, {"offset", 0}, {"hex", "5a"}}, &error));
  Answer a = getParam("/dev/qzavm0", 0x402, 3, 16);
  EXPECT_EQ(a.packet.status, 0) << "the first request passes";
  EXPECT_EQ(std::string(reinterpret_cast<char *>(a.data.data() + 8), 16), std::string("ZQ8X 4.10.00.027"));
  a = getParam("/dev/qzavm0", 0x402, 3, 16);
  EXPECT_EQ(a.packet.errorCode, 0x010C);
  a = getParam("/dev/qzavm0", 0x402, 3, 16);
  EXPECT_EQ(a.packet.status, 0) << "the hook was used up";
  // A hook of another controller does not fire.
  ASSERT_TRUE(hwsim::control::addStatusHook({{"qz", 5}, {"qzControl", "0x108"}, {"errno", "EIO"}}, &error));
  a = getParam("/dev/qzavm0", 0x402, 3, 16);
  // rc is what to check here: this hook would fail the ioctl itself with EIO, unlike the firmware
  // error before, which came back inside the packet.
  EXPECT_EQ(a.rc, 0);
}

// The journal marks the second family's requests that changed the
// controller: the configuration lock taken, not a parameter read, nor a
// lock a hook refused, nor a read a hook only counted.
TEST_F(QzSim, JournalMarksTheRequestsThatChangedTheController) {
  struct Case {
    const char *name;
    json hook;  // null: none
    bool lock;  // the configuration lock asked for, else a parameter read
    bool changed;
    json hooksAfter;  // the status hooks the state holds afterwards
  };
  // Lets the first matching request pass, which lowers `after` from 1 to 0. That writes the store
  // for the hook's own count, and the case shows that it does not mark the request as one that
  // changed the controller.
  const json counted = {{"qz", 0}, {"qzParam", "0x402/3"}, {"after", 1}, {"fwError", "0x010C"}};
  json countedAfter = counted;
  countedAfter["after"] = 0;
  const json refusing = {{"qz", 0}, {"qzControl", "0x106"}, {"errno", "EBUSY"}};
  const Case cases[] = {
      {"a parameter read", nullptr, false, false, json::array()},
      {"the lock taken", nullptr, true, true, json::array()},
      {"a lock a hook refused", refusing, true, false, json::array({refusing})},
      {"a read a hook let through", counted, false, false, json::array({countedAfter})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh state, so a lock, a hook or journal entries of the case before do not
    // carry over.
    use(json::array({beskController(0, 245)}));
    std::string error;
    if (!c.hook.is_null()) {
      ASSERT_TRUE(hwsim::control::addStatusHook(c.hook, &error)) << error;
    }
    ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    Answer a;
    if (c.lock) {
      // The lock request needs no firmware command, so its packet stays zero. Its buffer begins
      // with the timeout in milliseconds, here a minute.
      std::vector<uint8_t> buffer(sizeof(CmlLockBuffer), 0);
      const uint32_t timeoutMs = 60000;
      std::memcpy(buffer.data(), &timeoutMs, sizeof timeoutMs);
      a = send("/dev/qzavm0", kCmlCtlLock, CmlFirmwarePacket{}, buffer);
    } else {
      a = getParam("/dev/qzavm0", 0x402, 3, 16);
    }
    // Of the four cases only the refused lock fails; the read passes even with its hook in place.
    EXPECT_EQ(a.rc, c.hook.is_null() || !c.lock ? 0 : -1);
    json entries;
    ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
    // One entry, so the open and the close around the ioctl leave none.
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["control"], c.lock ? "0x106" : "0x108");
    // The two checks together ask for true when the controller changed and for no member at all
    // otherwise; a stored false would fail the first.
    EXPECT_EQ(entries[0].contains("changed"), c.changed) << entries[0].dump();
    EXPECT_EQ(entries[0].value("changed", false), c.changed) << entries[0].dump();
    const json s = state();
    EXPECT_EQ(s["qzControllers"][0].contains("lock"), c.changed) << s["qzControllers"][0].dump();
    // A hook that let the read through counted it, and that count is kept.
    EXPECT_EQ(s["hooks"].value("status", json::array()), c.hooksAfter);
  }
}

// Compares the whole listing from the first second-family controller to the end of the output, so
// a new line, unit or drive in the default system has to be added here. What the tool prints
// before it is not compared.
TEST_F(QzSim, QovSimShowsAndHooksTheSecondFamily) {
  int status = -1;
  std::string out = run({"show"}, &status);
  ASSERT_EQ(status, 0);
  size_t at = out.find("second-family controller 0");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at),
            "second-family controller 0: besk, /dev/qzavm0 (present, major 245), driver 2.26.08.036-40\n"
            "  model QZ-8120-16E, firmware FQ8X 4.10.00.027, architecture 8\n"
            "  port   0 QOV SAS3000      585937500 sectors\n"
            "  port   1 QOV SAS3000      585937500 sectors\n"
            "  port   2 QOV SAS3000      585937500 sectors\n"
            "  port   3 QOV SATA5000     976773168 sectors\n"
            "  port   4 QOV SATA5000     976773168 sectors\n"
            "  port   5 QOV SAS3000      585937500 sectors\n"
            "  port   6 QOV SAS3000      585937500 sectors\n"
            "  port   7 QOV SAS3000      585937500 sectors\n"
            "  port   8 QOV SAS3000      585937500 sectors\n"
            "  port   9 QOV SAS3000      585937500 sectors\n"
            "  port  10 QOV SAS3000      585937500 sectors\n"
            "  port  11 QOV SATA5000     976773168 sectors\n"
            "  unit 0: kind 5, status 0xFF, 1170000000 sectors, \"data\" on ports 0 1 2\n"
            "  unit 1: kind 1, status 0xFF, 976000000 sectors, \"mirror\" on ports 3 4\n"
            "  unit 2: kind 0, status 0xFF, 1170000000 sectors, \"stripe10\" on ports 5 6 7 8\n"
            "  unit 3: kind 13, status 0xFF, 585937500 sectors, \"\" on ports 9\n"
            "  enclosure 0: SES QZ-EXP-12, 12 slots\n"
            "  events: 3, next sequence 4\n"
            "second-family controller 1: arvo, /dev/qzevm1 (present, major 247), driver 1.26.02.002\n"
            "  model QZ-7004, firmware FE7X 1.05.00.068\n"
            "  port   0 QOV PATA1600     312581808 sectors\n"
            "  port   1 QOV PATA1600     312581808 sectors\n"
            "  port   2 QOV PATA1600     312581808 sectors\n"
            "  unit 0: kind 1, status 0xFF, 312000000 sectors, \"\" on ports 0 1\n"
            "  events: 1, next sequence 2\n");
  // The hook is added by the tool's process and fires on an ioctl of this one, as both work on the
  // same stored state. The 16 in the journal is EBUSY on Linux.
  run({"hook", "add", R"({"qzControl": "0x101", "errno": "EBUSY", "count": 2})"}, &status);
  ASSERT_EQ(status, 0);
  run({"journal", "on"}, &status);
  std::vector<uint8_t> data(128);
  Answer a = send("/dev/qzavm0", kCmlCtlCompatInfo, CmlFirmwarePacket{}, data);
  EXPECT_EQ(a.err, EBUSY);
  out = run({"journal", "show"}, &status);
  EXPECT_NE(out.find(R"("control":"0x101","controller":0,"errno":16,"kind":"qz")"), std::string::npos) << out;
  run({"hook", "add", "not json"}, &status);
  EXPECT_NE(status, 0);
}

// Texts the simulator keeps as bytes (a parameter holding a control
// character or a NUL before its end is kept as {"hex": ...}) are shown as
// they are kept: qov-sim shows every state the loader takes, and refuses
// what it cannot do in one line.
TEST_F(QzSim, QovSimShowsTextsKeptAsBytes) {
  // The hex form gives the field at its full size with zeros at the end: 32 digits for the 16
  // bytes of a model parameter, 80 for the 40 of a drive's model, 42 for the 21 of a unit's name.
  // The firmware text needs its explicit length of 4, or it would end at the NUL. Its line has
  // "model ?" because the base state gives no model.
  const struct {
    const char *path;
    json value;
    std::string line;
  } cases[] = {
      {"/params/model", "QZ-1", "  model QZ-1, firmware FQ8X 4.10.00.027, architecture 8\n"},
      {"/params/model", "QZ\x01X",
       "  model {\"hex\":\"515a0158000000000000000000000000\"}, firmware FQ8X 4.10.00.027, architecture 8\n"},
      {"/params/firmware", std::string("FQ\0X", 4),
       "  model ?, firmware {\"hex\":\"46510058000000000000000000000000\"}, architecture 8\n"},
      {"/drives/1/model", "M\x7f", "  port   1 {\"hex\":\"4d7f" + std::string(76, '0') + "\"} 1000 sectors\n"},
      {"/units/0/params",
       {{"name", "da\tta"}},
       "  unit 0: kind 1, status 0xFF, 1000 sectors, \"{\"hex\":\"6461097461" + std::string(32, '0') +
           "\"}\" on ports 0 1\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value.dump());
    json b0 = beskController(0, 245);
    b0[json::json_pointer(c.path)] = c.value;
    ASSERT_NO_FATAL_FAILURE(use(json::array({b0})));
    int status = -1;
    std::string err;
    const std::string out = run({"show"}, &status, &err);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("second-family controller 0: besk, /dev/qzavm0 (present, major 245)"), std::string::npos) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    const json dumped = json::parse(run({"dump"}, &status, &err), nullptr, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_TRUE(dumped.contains("qzControllers")) << err;
  }
  // A text that cannot be kept at all (not UTF-8) is refused in one line
  // and changes nothing.
  const json host = state()["host"];
  int status = -1;
  std::string err;
  // The byte 0xFF occurs in no UTF-8 text, so the version cannot be stored as JSON. The index 2 in
  // the message counts from 0, after the 6 and the dot.
  EXPECT_EQ(run({"host-version", "6.\xff"}, &status, &err), "");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "qov-sim: invalid UTF-8 byte at index 2: 0xFF\n");
  EXPECT_EQ(state()["host"], host);
}

}  // namespace

namespace {

// SCSI commands through the controller to its enclosures.
class QzScsiTargets : public QzSim {
 protected:
  // The parts of an answer the tests look at. `rc` is the ioctl's result, while `status` and
  // `error` come from the packet, so a command can fail with rc still 0.
  struct Scsi {
    int rc = 0;
    uint8_t status = 0;
    uint16_t error = 0;
    std::vector<uint8_t> data, sense;
  };
  Scsi scsi(int unit, int lun, std::vector<uint8_t> cdb, std::vector<uint8_t> data) {
    CmlFirmwarePacket p{};
    // A SCSI request has its own layout over the packet's bytes, so it is filled by position from
    // the opcode on. The LUN is split: its low four bits go into the high half of byte 3 and the
    // next four into the high half of byte 7. LUN 2 gives 0x20 and 0x00, and LUN 0x12 would give
    // 0x20 and 0x10.
    uint8_t *area = &p.opcode;
    area[0] = kCmlOpScsi;
    area[1] = static_cast<uint8_t>(unit);
    area[3] = static_cast<uint8_t>((lun & 0x0F) << 4);
    area[5] = 16;
    area[7] = static_cast<uint8_t>((lun >> 4) << 4);
    // CDBs are padded with zeros to the 16 bytes that byte 5 announces, so the tests can give the
    // short forms.
    cdb.resize(16, 0);
    std::memcpy(area + 8, cdb.data(), 16);
    Answer a = send("/dev/qzavm0", kCmlCtlFirmware, p, data);
    Scsi s;
    s.rc = a.rc;
    s.status = a.packet.status;
    s.error = a.packet.errorCode;
    s.data = a.data;
    s.sense.assign(a.packet.sense, a.packet.sense + a.packet.senseSize);
    return s;
  }
};

// Talks to the enclosure at unit 64 with INQUIRY (0x12), RECEIVE DIAGNOSTIC RESULTS (0x1C) and
// SEND DIAGNOSTIC (0x1D). The steps build on one another: the control page sent is made from the
// status page read just before it.
TEST_F(QzScsiTargets, SesEnclosureOfTheDefaultSystem) {
  // Standard INQUIRY: an enclosure services device on LUN 0 only.
  Scsi s = scsi(64, 0, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255, 0xAA));
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.data[0], 0x0D);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[16]), 9), "QZ-EXP-12");
  // The buffer went in filled with 0xAA, so a zero here was written by the command and is not a
  // leftover.
  EXPECT_EQ(s.data[100], 0) << "zero past the answer";
  s = scsi(64, 1, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255));
  EXPECT_EQ(s.data[0], 0x7F);
  // The serial number page.
  s = scsi(64, 0, {0x12, 1, 0x80, 0, 255}, std::vector<uint8_t>(255));
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[4]), s.data[3]), "QZEXP0000123");
  // Pages 0 to 3.
  s = scsi(64, 0, {0x1C, 1, 0x00, 0x08, 0x00}, std::vector<uint8_t>(2048));
  // Page 0 lists the pages the enclosure has: a length of 6 in bytes 2 and 3, then 0, 1, 2, 3, 5
  // and 0x0A. Page 7, asked for further down, is not among them.
  EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.begin() + 10),
            (std::vector<uint8_t>{0, 0, 0, 6, 0, 1, 2, 3, 5, 0x0A}));
  s = scsi(64, 0, {0x1C, 1, 0x01, 0x08, 0x00}, std::vector<uint8_t>(2048));
  ASSERT_EQ(s.data[0], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[8 + 20]), 9), "QZ-EXP-12");
  s = scsi(64, 0, {0x1C, 1, 0x03, 0x08, 0x00}, std::vector<uint8_t>(2048));
  ASSERT_EQ(s.data[0], 0x03);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[4]), s.data[3]), "QZ-EXP-12 twelve-slot expander enclosure");
  s = scsi(64, 0, {0x1C, 1, 0x02, 0x08, 0x00}, std::vector<uint8_t>(2048));
  ASSERT_EQ(s.data[0], 0x02);
  // Slot 3 holds the drive of port 3: its element is present.
  std::vector<uint8_t> page(s.data.begin(), s.data.begin() + 4 + (s.data[2] << 8 | s.data[3]));
  // Elements have 4 bytes and start after the 8-byte page header, with an overall element ahead of
  // the slots. Slot 3 is therefore at 8 + 4 * (1 + 3) = 24, and its identify flag is bit 1 of byte
  // 26.
  EXPECT_EQ(page[8 + 4 * (1 + 3)] & 0x0F, 1);
  EXPECT_EQ(page[8 + 4 * (1 + 3) + 2] & 0x02, 0);
  // The control page takes effect: identify slot 3.
  page[0] = 0x02;
  // In SES 0x80 is the select bit, which tells the enclosure to act on this element; the identify
  // bit set next counts together with it.
  page[8 + 4 * (1 + 3)] = 0x80;
  page[8 + 4 * (1 + 3) + 2] = 0x02;
  s = scsi(64, 0, {0x1D, 0x10, 0, static_cast<uint8_t>(page.size() >> 8), static_cast<uint8_t>(page.size())}, page);
  ASSERT_EQ(s.status, 0);
  s = scsi(64, 0, {0x1C, 1, 0x02, 0x08, 0x00}, std::vector<uint8_t>(2048));
  EXPECT_EQ(s.data[8 + 4 * (1 + 3) + 2] & 0x02, 0x02);
  EXPECT_EQ(state()["qzControllers"][0]["enclosures"][0]["slotControl"][3], 2);
  // A page the enclosure does not have is a check condition with its sense.
  s = scsi(64, 0, {0x1C, 1, 0x07, 0x08, 0x00}, std::vector<uint8_t>(2048));
  // Status 2 is CHECK CONDITION. The sense data has the fixed format of 18 bytes, with the sense
  // key in byte 2: 5, ILLEGAL REQUEST.
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(s.error, 0x0295);
  ASSERT_EQ(s.sense.size(), 18u);
  EXPECT_EQ(s.sense[2], 5);
  // No enclosure at another position.
  s = scsi(65, 0, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255));
  EXPECT_EQ(s.error, 0x010A);
  // A patch changes the answers of its command only.
  std::string error;
  ASSERT_TRUE(hwsim::control::addPatch({{"qzScsi", "0x1C"}, {"offset", 3}, {"hex", "02"}}, &error)) << error;
  s = scsi(64, 0, {0x1C, 1, 0x03, 0x08, 0x00}, std::vector<uint8_t>(2048));
  ASSERT_EQ(s.status, 0);
  // The patch cuts the page length in byte 3 to 2 and leaves the text behind it. The INQUIRY below
  // still gives 12 in its own byte 3, the length of the serial number.
  EXPECT_EQ(s.data[3], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[4]), 9), "QZ-EXP-12") << "the rest as answered";
  s = scsi(64, 0, {0x12, 1, 0x80, 0, 255}, std::vector<uint8_t>(255));
  EXPECT_EQ(s.data[3], 12);
}

// SAF-TE is read with READ BUFFER (0x3C) and written with WRITE BUFFER (0x3B), and the buffer
// number in the CDB's third byte picks the page. The enclosure's position, 2, is the LUN the
// commands go to.
TEST_F(QzScsiTargets, SafteEnclosure) {
  json b = beskController(0, 245);
  b["drives"][1]["enclosure"] = 2;
  b["drives"][1]["slot"] = 1;
  b["enclosures"] = {{{"position", 2},
                      {"protocol", "safte"},
                      {"product", "QZ-SAFTE-4"},
                      {"slots", 4},
                      {"fans", {{{"status", "00000000"}}, {{"status", "01000000"}}}},
                      {"powerSupplies", {{{"status", "00000000"}}}},
                      {"tempSensors", {{{"status", "00002300"}}}},
                      {"alarms", {{{"status", "00000000"}}}},
                      {"door", true}}};
  use(json::array({b}));
  Scsi s = scsi(64, 2, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255));
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[44]), 6), "SAF-TE");
  s = scsi(64, 2, {0x3C, 1, 0, 0, 0, 0, 0, 0, 64}, std::vector<uint8_t>(2048));
  // The counts match the state above: 2 fans, 1 power supply and 4 slots, then 1 each for the
  // door, the temperature sensor and the alarm.
  EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.begin() + 7), (std::vector<uint8_t>{2, 1, 4, 1, 1, 1, 0x80}));
  // Slot 1 has to report id 1 and the three empty slots 0xFF. The last byte expected, 0x23, is the
  // third byte of the sensor's status 00002300.
  s = scsi(64, 2, {0x3C, 1, 1, 0, 0, 0, 0, 0x08, 0}, std::vector<uint8_t>(2048));
  // Fans, power supply, the slots' device ids, door, alarm, temperature.
  EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.begin() + 10),
            (std::vector<uint8_t>{0, 1, 0, 0xFF, 1, 0xFF, 0xFF, 0, 0, 0x23}));
  // Identify slot 1, then sound the alarm and lock the door.
  std::vector<uint8_t> w(64, 0);
  // Byte 0 is the operation, byte 1 the slot and byte 2 the flags, where 4 asks for identify.
  w[0] = 0x12;
  w[1] = 1;
  w[2] = 4;
  s = scsi(64, 2, {0x3B, 1, 0, 0, 0, 0, 0, 0, 64}, w);
  ASSERT_EQ(s.status, 0);
  s = scsi(64, 2, {0x3C, 1, 4, 0, 0, 0, 0, 0x08, 0}, std::vector<uint8_t>(2048));
  // The answer has four bytes for each of the four slots, so slot 1 takes bytes 4 to 7. The
  // identify byte is looked up behind those 16, at 4 * 4 + 1 + 1 = 18.
  EXPECT_EQ(s.data[7], 1) << "slot 1 holds a usable drive";
  EXPECT_EQ(s.data[4 * 4 + 1 + 1], 1) << "slot 1's identify byte";
  std::vector<uint8_t> enclosure(2048, 0);
  enclosure[0] = 0x15;
  enclosure[1] = 0x01;
  enclosure[2] = 0x04;
  s = scsi(64, 2, {0x3B, 1, 0, 0, 0, 0, 0, 0x08, 0}, enclosure);
  ASSERT_EQ(s.status, 0);
  s = scsi(64, 2, {0x3C, 1, 5, 0, 0, 0, 0, 0x08, 0}, std::vector<uint8_t>(2048));
  EXPECT_EQ(s.data[0], 1);
  EXPECT_EQ(s.data[1], 4);
  s = scsi(64, 2, {0x3C, 1, 1, 0, 0, 0, 0, 0x08, 0}, std::vector<uint8_t>(2048));
  // These two bytes were 0 when buffer 1 was first read, so the change comes from the write.
  EXPECT_EQ(s.data[7], 1) << "door locked";
  EXPECT_EQ(s.data[8], 1) << "alarm on";
  // An unknown buffer, and a LUN without an enclosure.
  s = scsi(64, 2, {0x3C, 1, 9, 0, 0, 0, 0, 0x08, 0}, std::vector<uint8_t>(2048));
  EXPECT_EQ(s.status, 2);
  s = scsi(64, 3, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255));
  EXPECT_EQ(s.error, 0x010A);
}

}  // namespace

namespace {

// One enclosure with two processors, an expander on LUN 0 and a board on LUN 1 of the same unit
// 64, so the LUN picks who answers. Registers, the image header and the image upload go to the
// expander through buffers 0xC2, 0xE1 and 0xE2.
TEST_F(QzScsiTargets, EnclosureProcessors) {
  json b = beskController(0, 245);
  b["enclosures"] = {{{"position", 0},
                      {"protocol", "ses"},
                      {"product", "QZ-EXP-12"},
                      {"slots", 2},
                      {"seps",
                       {{{"lun", 0},
                         {"kind", "expander"},
                         {"product", "QZ-EXP-12"},
                         {"chip", 0x223},
                         {"chipRevision", 2},
                         {"registers", {{"0xC000002C", 0x02230200}, {"0xC00000A0", 0}}},
                         {"imageHeader", "00000000a7bceab0a7eabcb0eaa7bcb0" + std::string(40, '0') + "0c050a02"},
                         {"naa", "0x500605b0000000a1"}},
                        {{"lun", 1},
                         {"kind", "board"},
                         {"vendor", "QOV"},
                         {"product", "QZ-BOARD"},
                         {"boardName", "Rostane"},
                         {"boardVersion", "03100207"}}}}}};
  use(json::array({b}));
  Scsi s = scsi(64, 0, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(512));
  EXPECT_EQ(s.data[0], 0x0D);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[8]), 3), "Qov");
  s = scsi(64, 1, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(512));
  EXPECT_EQ(s.data[0], 0x03);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[36]), 7), "Rostane");
  s = scsi(64, 1, {0x12, 1, 0x02, 0x02, 0x00}, std::vector<uint8_t>(512));
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&s.data[73]), 8), "03100207");
  s = scsi(64, 0, {0x12, 1, 0x83, 0, 255}, std::vector<uint8_t>(255));
  // The page has a 4-byte header and its descriptor another 4. The NAA's 8 bytes follow, highest
  // first, so the last, 0xA1, is at 4 + 4 + 7 = 15.
  EXPECT_EQ(s.data[4 + 4 + 7], 0xA1);
  // A register: revision in byte 1, the device id in bytes 2-3.
  s = scsi(64, 0, {0x3C, 1, 0xC2, 0xC0, 0x00, 0x00, 0x2C, 0x00, 0x04}, std::vector<uint8_t>(4));
  // The address 0xC000002C stands in bytes 3 to 6 of the CDB, highest byte first, while the value
  // comes back lowest byte first: 0x02230200 reads as 00 02 23 02.
  EXPECT_EQ(s.data, (std::vector<uint8_t>{0x00, 0x02, 0x23, 0x02}));
  // The state gave this register the value 0, so the 0xC0 read back below was stored by the write.
  s = scsi(64, 0, {0x3B, 1, 0xC2, 0xC0, 0x00, 0x00, 0xA0, 0x00, 0x04}, std::vector<uint8_t>{0xC0, 0, 0, 0});
  ASSERT_EQ(s.status, 0);
  s = scsi(64, 0, {0x3C, 1, 0xC2, 0xC0, 0x00, 0x00, 0xA0, 0x00, 0x04}, std::vector<uint8_t>(4));
  EXPECT_EQ(s.data[0], 0xC0);
  // 0xC0000030 directly follows a known register but is not in the state's map itself, so it is
  // refused.
  s = scsi(64, 0, {0x3C, 1, 0xC2, 0xC0, 0x00, 0x00, 0x30, 0x00, 0x04}, std::vector<uint8_t>(4));
  EXPECT_EQ(s.status, 2) << "no such register";
  // The running image's header.
  s = scsi(64, 0, {0x3C, 2, 0xE1, 0, 0, 0, 0, 0x04, 0}, std::vector<uint8_t>(1024));
  ASSERT_EQ(s.status, 0);
  // The header in the state is 40 bytes long: 0xA7 is its byte 4, and 2 is its last, byte 39. Byte
  // 83 lies past it and reads as 0.
  EXPECT_EQ(s.data[4], 0xA7);
  EXPECT_EQ(s.data[39], 2);
  EXPECT_EQ(s.data[83], 0);
  // An image written in chunks, in order.
  s = scsi(64, 0, {0x3B, 2, 0xE2, 0, 0, 0, 0, 0x04, 0}, std::vector<uint8_t>(1024, 1));
  ASSERT_EQ(s.status, 0);
  // CDB bytes 3 to 5 give the chunk's offset. After 1024 bytes the next chunk has to start at
  // 0x000400, and this one says 0x000800. The refusal does not end the upload: the chunk after it
  // goes on at 0x000400, and 1024 + 256 = 1280 bytes are counted as received.
  s = scsi(64, 0, {0x3B, 2, 0xE2, 0, 0x08, 0, 0, 0x04, 0}, std::vector<uint8_t>(1024, 1));
  EXPECT_EQ(s.status, 2) << "a chunk out of order";
  s = scsi(64, 0, {0x3B, 2, 0xE2, 0, 0x04, 0, 0, 0x01, 0}, std::vector<uint8_t>(256, 1));
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(state()["qzControllers"][0]["enclosures"][0]["seps"][0]["received"], 1280);
  // No processor on LUN 2.
  s = scsi(64, 2, {0x12, 0, 0, 0, 255}, std::vector<uint8_t>(255));
  EXPECT_EQ(s.data[0], 0x7F);
}

}  // namespace

namespace {

// A RAID 5 of ports 0-2 and, when spareSectors is not 0, a hot spare on port 3.
json raid5Controller(uint64_t spareSectors, int spareConnection = 7) {
  // Takes the node and params of beskController and replaces its drives and units. A member counts
  // with 1000 sectors, which a spare has to reach. The connection, 7 for the members, stands for
  // the drive's interface: a spare with another one is not taken.
  json c = beskController(0, 245);
  json drives = json::array();
  for (int p = 0; p < 3; ++p) drives.push_back({{"port", p}, {"sectors", 1000}, {"connection", 7}});
  json units = {{{"number", 0}, {"kind", 5}, {"stripe", 7}, {"unitCapacity", 2000}, {"capacity", 2000},
                 {"luns", {{{"size", 2000}}}},
                 {"children", {{{"kind", 12}, {"port", 0}, {"capacity", 1000}},
                               {{"kind", 12}, {"port", 1}, {"capacity", 1000}},
                               {{"kind", 12}, {"port", 2}, {"capacity", 1000}}}}}};
  if (spareSectors) {
    drives.push_back({{"port", 3}, {"sectors", spareSectors}, {"connection", spareConnection}});
    units.push_back({{"number", 1}, {"kind", 13}, {"port", 3}, {"capacity", spareSectors},
                     {"unitCapacity", spareSectors}, {"statusFlags", 0}});
  }
  c["drives"] = drives;
  c["units"] = units;
  return c;
}

std::vector<int> eventCodes(const json &qz) {
  // Keeps the order of the log, so a comparison covers which event came first as well as which
  // came at all.
  std::vector<int> codes;
  for (const json &e : qz["events"]["log"]) codes.push_back(e["code"].get<int>());
  return codes;
}

}  // namespace

// The controller with its auto-rebuild policy set to `policy`.
json withPolicy(json c, int policy) {
  c["params"]["autoRebuild"] = policy;
  return c;
}

// The RAID 5 of raid5Controller verifying.
json verifying(json c) {
  // 0x8000 marks a running task and the low bits are the part done, so this verify has just begun.
  c["units"][0]["status"] = 0xFB;
  c["units"][0]["progress"] = 0x8000;
  return c;
}

// The RAID 5 of raid5Controller degraded, a drive on port 3 put in for its
// lost member 1 and waiting for its rebuild.
json replacedWaiting() {
  // The drive on port 1 is still listed, but no unit holds it any more: member 1 names port 3
  // instead.
  json c = raid5Controller(0);
  c["drives"].push_back({{"port", 3}, {"sectors", 1000}, {"connection", 7}});
  c["units"][0]["status"] = 0xEF;
  c["units"][0]["concerns"] = 1;
  c["units"][0]["children"][1] = {{"kind", 12}, {"port", 3}, {"capacity", 1000}, {"status", 0xEF}};
  return c;
}

// A RAID 10 of two mirrors, ports 0-1 and 2-3.
json raid10Controller() {
  // Two mirrors of 1000 sectors add up to the unit's 2000. Member 1 of the top record is the
  // second mirror, which has no port of its own, so the table below expects 0xFF for it.
  json c = beskController(0, 245);
  json drives = json::array();
  for (int p = 0; p < 4; ++p) drives.push_back({{"port", p}, {"sectors", 1000}, {"connection", 7}});
  auto mirror = [](int first) {
    return json{{"kind", 2},
                {"capacity", 1000},
                {"children", {{{"kind", 12}, {"port", first}, {"capacity", 1000}},
                              {{"kind", 12}, {"port", first + 1}, {"capacity", 1000}}}}};
  };
  c["drives"] = drives;
  c["units"] = {{{"number", 0}, {"kind", 0}, {"stripe", 7}, {"unitCapacity", 2000}, {"capacity", 2000},
                 {"luns", {{{"size", 2000}}}}, {"children", {mirror(0), mirror(2)}}}};
  return c;
}

// Plays each scenario on a fresh controller, one drive change after the other, and compares the
// end: unit 0, its member 1, whether the spare still has its own unit, and the whole event log.
TEST_F(QzSim, DriveFailsIsPulledOrComesBack) {
  // The simulator's changes, and the host's port command taking the drive
  // off its port: every loss of a member takes the same way.
  enum Change { kFail, kPull, kInsert, kRemove };
  struct Case {
    const char *name;
    json controller;
    std::vector<std::pair<Change, uint8_t>> events;
    int unitStatus;          // unit 0 afterwards
    int memberPort, memberStatus;  // its member 1 (a RAID 10's: its second mirror)
    int concerns;            // the member the unit's state concerns
    bool spareLeft;
    std::vector<int> codes;
  };
  // The codes follow the changes: a failure logs 0x0A, a pull or a removal by the host 0x19, an
  // insertion 0x1A. What becomes of a unit comes after it: 0x02 degraded, 0x1E inoperable, 0x0B a
  // rebuild started. In the first case the drive on port 1 fails, unit 0 degrades and the spare
  // takes over, so member 1 ends on port 3 at 0xDF.
  const Case cases[] = {
      {"fail, a spare rebuilds", raid5Controller(1000), {{kFail, 1}}, 0xDF, 3, 0xDF, 1, false, {0x0A, 0x02, 0x0B}},
      {"fail, a spare rebuilds whatever the policy", withPolicy(raid5Controller(1000), 0), {{kFail, 1}}, 0xDF, 3,
       0xDF, 1, false, {0x0A, 0x02, 0x0B}},
      {"fail, no spare", raid5Controller(0), {{kFail, 1}}, 0xEF, 1, 0, 1, false, {0x0A, 0x02}},
      {"fail, the spare too small", raid5Controller(999), {{kFail, 1}}, 0xEF, 1, 0, 1, true, {0x0A, 0x02, 0x32}},
      {"fail, the spare of another interface", raid5Controller(1000, 5), {{kFail, 1}}, 0xEF, 1, 0, 1, true,
       {0x0A, 0x02}},
      {"pull, a spare rebuilds", raid5Controller(1000), {{kPull, 1}}, 0xDF, 3, 0xDF, 1, false, {0x19, 0x02, 0x0B}},
      {"removed by the host, a spare rebuilds", raid5Controller(1000), {{kRemove, 1}}, 0xDF, 3, 0xDF, 1, false,
       {0x19, 0x02, 0x0B}},
      {"removed by the host, no spare", raid5Controller(0), {{kRemove, 1}}, 0xEF, 1, 0, 1, false, {0x19, 0x02}},
      {"pull and insert, the policy takes failed disks: rebuilt in its place", withPolicy(raid5Controller(0), 4),
       {{kPull, 1}, {kInsert, 1}}, 0xDF, 1, 0xDF, 1, false, {0x19, 0x02, 0x1A, 0x0B}},
      {"pull and insert, the policy on: rebuilt in its place", withPolicy(raid5Controller(0), 7),
       {{kPull, 1}, {kInsert, 1}}, 0xDF, 1, 0xDF, 1, false, {0x19, 0x02, 0x1A, 0x0B}},
      {"pull and insert, the policy off: a drive of no unit, the member waits for the host",
       withPolicy(raid5Controller(0), 0),
       {{kPull, 1}, {kInsert, 1}}, 0xEF, 0xFF, 0, 1, false, {0x19, 0x02, 0x1A}},
      {"pull and insert, the policy takes CBOD and JBOD drives only: it waits", withPolicy(raid5Controller(0), 3),
       {{kPull, 1}, {kInsert, 1}}, 0xEF, 0xFF, 0, 1, false, {0x19, 0x02, 0x1A}},
      {"failed, then pulled: nothing more", raid5Controller(0), {{kFail, 1}, {kPull, 1}}, 0xEF, 1, 0, 1, false,
       {0x0A, 0x02, 0x19}},
      {"failed, then removed by the host: nothing more, the unit can be rebuilt", raid5Controller(0),
       {{kFail, 1}, {kRemove, 1}}, 0xEF, 1, 0, 1, false, {0x0A, 0x02, 0x19}},
      {"a second loss", raid5Controller(0), {{kFail, 1}, {kFail, 2}}, 0, 1, 0, 2, false, {0x0A, 0x02, 0x0A, 0x1E}},
      {"verifying, a member removed by the host: degraded, the verify over", verifying(raid5Controller(0)),
       {{kRemove, 1}}, 0xEF, 1, 0, 1, false, {0x19, 0x02}},
      {"the replacement waiting for its rebuild pulled: degraded as before", replacedWaiting(), {{kPull, 3}}, 0xEF,
       3, 0, 1, false, {0x19, 0x02}},
      {"a RAID 10 whose first mirror loses both drives: inoperable", raid10Controller(), {{kFail, 0}, {kFail, 1}},
       0, 0xFF, 0xFF, 0, false, {0x0A, 0x02, 0x0A, 0x1E}},
      {"a RAID 10 whose mirrors lose a drive each: degraded", raid10Controller(), {{kFail, 0}, {kRemove, 3}}, 0xEF,
       0xFF, 0xEF, 0, false, {0x0A, 0x02, 0x19, 0x02}},
      {"one other out, a second loss put back: degraded by the first again", raid5Controller(0),
       {{kFail, 1}, {kPull, 2}, {kInsert, 2}}, 0xEF, 1, 0, 1, false, {0x0A, 0x02, 0x19, 0x1E, 0x1A, 0x1F}},
      {"two others out, the last loss put back: still inoperable", raid5Controller(0),
       {{kPull, 0}, {kPull, 1}, {kPull, 2}, {kInsert, 2}}, 0, 1, 0, 2, false,
       {0x19, 0x02, 0x19, 0x1E, 0x19, 0x1E, 0x1A}},
      {"a second loss put back: the spare back by then takes the first one's place", raid5Controller(1000),
       {{kPull, 3}, {kFail, 1}, {kPull, 2}, {kInsert, 3}, {kInsert, 2}}, 0xDF, 3, 0xDF, 1, false,
       {0x19, 0x1E, 0x0A, 0x02, 0x19, 0x1E, 0x1A, 0x1F, 0x1A, 0x1F, 0x0B}},
      {"the first loss put back: its data is old, the unit stays inoperable", withPolicy(raid5Controller(0), 7),
       {{kPull, 1}, {kPull, 2}, {kInsert, 1}}, 0, 1, 0, 2, false, {0x19, 0x02, 0x19, 0x1E, 0x1A}},
      {"the rebuild target pulled: degraded again, back in its place", raid5Controller(1000),
       {{kFail, 1}, {kPull, 3}}, 0xEF, 3, 0, 1, false, {0x0A, 0x02, 0x0B, 0x19, 0x02}},
      {"the rebuild target removed by the host: degraded again", raid5Controller(1000),
       {{kFail, 1}, {kRemove, 3}}, 0xEF, 3, 0, 1, false, {0x0A, 0x02, 0x0B, 0x19, 0x02}},
  };
  // Indexed by Change, so its order has to match the first three names of that enum. kRemove has
  // no entry and goes through the firmware command below instead.
  constexpr hwsim::control::DriveEvent kSimulated[] = {hwsim::control::DriveEvent::kFail,
                                                       hwsim::control::DriveEvent::kPull,
                                                       hwsim::control::DriveEvent::kInsert};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    use(json::array({c.controller}));
    std::string error;
    for (const auto &[what, port] : c.events) {
      if (what != kRemove) {
        ASSERT_TRUE(hwsim::control::qzDrive(kSimulated[what], 0, port, &error)) << error;
        continue;
      }
      CmlFirmwarePacket p{};
      p.opcode = kCmlOpPortCommand;
      p.commandSize = 2;
      // The port is in the high byte and the action, 0, in the low one: port 3 gives 0x0300.
      p.count = static_cast<uint16_t>(port << 8);
      const Answer a = send("/dev/qzavm0", kCmlCtlFirmware, p, {});
      ASSERT_EQ(a.packet.status, 0) << a.packet.errorCode;
      // Indexes the drive list by port number, which works because the controllers here list their
      // drives as ports 0, 1, 2 and so on without a gap.
      EXPECT_FALSE(state()["qzControllers"][0]["drives"][port].value("present", true));
    }
    const json qz = state()["qzControllers"][0];
    const json &u = qz["units"][0];
    // The saved state leaves out a status of 0xFF, so a missing one counts as in order. A missing
    // port reads as 0xFF too, as for a member without a drive or a sub-unit.
    EXPECT_EQ(u.value("status", 0xFF), c.unitStatus);
    EXPECT_EQ(u["children"][1].value("port", 0xFF), c.memberPort);
    EXPECT_EQ(u["children"][1].value("status", 0xFF), c.memberStatus);
    EXPECT_EQ(u.value("concerns", 0), c.concerns);
    // A task the loss ended is over; only a rebuild onto a spare runs.
    EXPECT_EQ(u.value("progress", 0), c.unitStatus == 0xDF ? 0x8000 : 0);
    EXPECT_EQ(qz["units"].size() == 2, c.spareLeft);
    EXPECT_EQ(eventCodes(qz), c.codes);
  }
}

// The port status bytes (table 2, parameter 3): a drive that is there has
// bit 7, a usable one bit 0 too (0xFF, OK); a failed one is there but not
// usable and reads as a read failure; a pulled one is not there.
TEST_F(QzSim, APortReadsWhatItsDriveIs) {
  use(json::array({raid5Controller(1000)}));
  std::string error;
  ASSERT_TRUE(hwsim::control::qzDrive(hwsim::control::DriveEvent::kFail, 0, 1, &error)) << error;
  ASSERT_TRUE(hwsim::control::qzDrive(hwsim::control::DriveEvent::kPull, 0, 2, &error)) << error;
  const Answer a = getParam("/dev/qzavm0", 2, 3, 128);
  ASSERT_EQ(a.packet.status, 0);
  ASSERT_EQ(a.data.size(), 8u + 128);
  const std::vector<uint8_t> ports(a.data.begin() + 8, a.data.begin() + 8 + 5);
  // Ports 0 and 3 hold usable drives, port 1 has failed, port 2 was pulled and port 4 has no
  // drive. 0xEC has bit 7 set and bit 0 clear.
  EXPECT_EQ(ports, (std::vector<uint8_t>{0xFF, 0xEC, 0, 0xFF, 0}));
}

TEST_F(QzSim, SparesRebuildOnTheClockAndTheLogHasTheEnd) {
  use(json::array({raid5Controller(1000)}));
  const uint32_t start = state()["clock"]["now"].get<uint32_t>();
  std::string error;
  ASSERT_TRUE(hwsim::control::qzDrive(hwsim::control::DriveEvent::kFail, 0, 1, &error)) << error;
  json qz = state()["qzControllers"][0];
  EXPECT_FALSE(qz["drives"][1].value("usable", true));
  EXPECT_EQ(qz["units"][0]["progress"], 0x8000);
  EXPECT_EQ(qz["units"][0]["started"], start);
  ASSERT_TRUE(hwsim::control::advanceClock(30, &error)) << error;
  qz = state()["qzControllers"][0];
  EXPECT_EQ(qz["units"][0]["status"], 0xDF);
  // Thirty seconds are half of the one-minute task: the low bits count up to 1024, so 512 stands
  // beside the running flag 0x8000.
  EXPECT_EQ(qz["units"][0]["progress"], 0x8000 | 512);
  // The rebuild of 2000 sectors takes the shortest time, a minute.
  ASSERT_TRUE(hwsim::control::advanceClock(3600, &error)) << error;
  qz = state()["qzControllers"][0];
  // In order is saved as no status at all, for the unit and for the member, while the member stays
  // on the spare's port 3.
  EXPECT_FALSE(qz["units"][0].contains("status"));
  EXPECT_FALSE(qz["units"][0]["children"][1].contains("status"));
  EXPECT_EQ(qz["units"][0]["children"][1]["port"], 3);
  EXPECT_EQ(eventCodes(qz), (std::vector<int>{0x0A, 0x02, 0x0B, 0x05}));
  // The end is logged at the second it fell due, 60 after the start, although the clock jumped
  // from 30 to 3630.
  EXPECT_EQ(qz["events"]["log"].back()["time"], start + 60);
  EXPECT_EQ(qz["events"]["log"].back()["param"], "unit=0");
}

// Tries both sides of the limit: the member counts with 1000 sectors, so a drive of 1000 is taken
// and one of 999 gives 0x0124.
TEST_F(QzSim, AReplacementDriveHoldsTheMembersCapacity) {
  // A spare of another interface is not taken when the member fails, so the
  // host names it as the replacement.
  for (const auto &[sectors, error] : {std::pair{1000, 0}, std::pair{999, 0x0124}}) {
    SCOPED_TRACE(sectors);
    use(json::array({raid5Controller(sectors, 5)}));
    std::string why;
    ASSERT_TRUE(hwsim::control::qzDrive(hwsim::control::DriveEvent::kFail, 0, 1, &why)) << why;
    const json before = state();
    ASSERT_EQ(before["qzControllers"][0]["units"].size(), 2u);
    CmlFirmwarePacket p{};
    p.opcode = kCmlOpReplaceMember;
    p.commandSize = 2;
    p.unit = 0;
    p.count = 1;  // the spare's unit
    const Answer a = send("/dev/qzavm0", kCmlCtlFirmware, p, {});
    EXPECT_EQ(a.packet.errorCode, error);
    const json qz = state()["qzControllers"][0];
    if (error) {
      EXPECT_NE(a.packet.status, 0);
      // Comparing the whole state shows that the refusal came before anything was moved: the
      // spare's unit is still there and the member still failed.
      EXPECT_EQ(state(), before);
    } else {
      EXPECT_EQ(a.packet.status, 0);
      EXPECT_EQ(qz["units"].size(), 1u);
      EXPECT_EQ(qz["units"][0]["children"][1]["port"], 3);
      // The new drive is in place but waits: 0xEF is the mark that qzRebuildUnit looks for.
      EXPECT_EQ(qz["units"][0]["children"][1]["status"], 0xEF);
    }
  }
}

// Asks for changes that cannot happen, on a healthy controller and then on one with a failed
// drive, and expects the exact message and a state that is unchanged as a whole, event log
// included.
TEST_F(QzSim, DriveChangesRefusedLeaveTheStateAlone) {
  use(json::array({raid5Controller(1000)}));
  const json before = state();
  using hwsim::control::DriveEvent;
  const struct {
    DriveEvent what;
    uint32_t id;
    uint8_t port;
    const char *error;
  } cases[] = {
      {DriveEvent::kFail, 0, 9, "second-family controller 0: no drive on port 9"},
      {DriveEvent::kPull, 4, 1, "there is no second-family controller 4"},
      {DriveEvent::kInsert, 0, 1, "second-family controller 0: the drive on port 1 is not pulled"},
  };
  for (const auto &c : cases) {
    std::string error;
    EXPECT_FALSE(hwsim::control::qzDrive(c.what, c.id, c.port, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(state(), before);
  }
  std::string error;
  ASSERT_TRUE(hwsim::control::qzDrive(DriveEvent::kFail, 0, 1, &error)) << error;
  const json failed = state();
  EXPECT_FALSE(hwsim::control::qzDrive(DriveEvent::kFail, 0, 1, &error));
  EXPECT_EQ(error, "second-family controller 0: the drive on port 1 has failed already");
  EXPECT_EQ(state(), failed);
}

// `concerns` says which member a degraded state is about. `c` has member 2 failed and leaves it
// out, so the loader fills in 2. `given` has members 1 and 2 failed and names 1, which is kept.
TEST_F(QzSim, ADegradedRecordWithoutItsMemberNamesTheOneNotInOrder) {
  json c = raid5Controller(0);
  c["units"][0]["status"] = 0xEF;
  c["units"][0]["children"][2]["status"] = 0;
  json given = c;
  given["units"][0]["children"][1]["status"] = 0;
  given["units"][0]["concerns"] = 1;
  use(json::array({c}));
  EXPECT_EQ(state()["qzControllers"][0]["units"][0]["concerns"], 2);
  // A member the state names stays, even where another is in trouble too.
  use(json::array({given}));
  EXPECT_EQ(state()["qzControllers"][0]["units"][0]["concerns"], 1);
  // A record in order names none.
  use(json::array({raid5Controller(0)}));
  EXPECT_FALSE(state()["qzControllers"][0]["units"][0].contains("concerns"));
}

// A running task the state gives without a start is stamped when a request
// changes the controller, and only then: a read a hook counts writes the
// store for the hook's bookkeeping but leaves the model, the task included,
// as it was.
TEST_F(QzSim, ARunningTaskIsStampedOnlyByARequestThatChangesTheController) {
  struct Case {
    const char *name;
    json hook;  // null: none
    bool write;  // a controller setting written, else a parameter read
    bool stamped;
  };
  // Matches parameter 0x9/4, which both the read and the write use, and has one request to let
  // through, so it counts in either case without failing the request.
  const json counted = {{"qz", 0}, {"qzParam", "0x9/4"}, {"after", 1}, {"count", 1}, {"fwError", "0x010C"}};
  const Case cases[] = {
      {"a parameter read", nullptr, false, false},
      {"a read a hook counted", counted, false, false},
      {"a setting written", nullptr, true, true},
      {"a setting written that a hook counted", counted, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    json ctrl = raid5Controller(0);
    ctrl["units"][0]["status"] = 0xFB;
    ctrl["units"][0]["progress"] = 0x8000 | 256;
    use(json::array({ctrl}), {{"clock", {{"now", 1000}}}});
    const uint32_t now = state()["clock"]["now"].get<uint32_t>();
    ASSERT_EQ(now, 1000u);
    std::string error;
    if (!c.hook.is_null()) {
      ASSERT_TRUE(hwsim::control::addStatusHook(c.hook, &error)) << error;
    }
    Answer a;
    if (c.write) {
      CmlFirmwarePacket p{};
      p.opcode = kCmlOpSetParam;
      p.commandSize = 5;
      p.count = 1;
      std::vector<uint8_t> data(8 + 1, 0);
      // The record names the parameter as getParam does, here with a size of 1, and the new value
      // is sent behind it at data[8].
      CmlParamRecord rec{static_cast<uint16_t>(0x9 | 0x8000), 4, 1, 0};
      std::memcpy(data.data(), &rec, sizeof rec);
      data[8] = 1;
      a = send("/dev/qzavm0", kCmlCtlFirmware, p, data);
    } else {
      a = getParam("/dev/qzavm0", 0x9, 4, 1);
    }
    ASSERT_EQ(a.rc, 0);
    ASSERT_EQ(a.packet.status, 0);
    const json u = state()["qzControllers"][0]["units"][0];
    EXPECT_EQ(u.contains("started"), c.stamped) << u.dump();
    EXPECT_EQ(u["progress"], 0x8000 | 256) << u.dump();
    // A stamp keeps what the task has done: a quarter of its minute back.
    EXPECT_EQ(u.value("started", 0u), c.stamped ? now - 15 : 0u) << u.dump();
  }
}

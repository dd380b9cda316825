// The unit's "set" command on simulated controllers: each setting with its
// progress line, confirmation, audit line and the unit's state afterwards;
// refusals print nothing further, change nothing and log nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Help.h"
#include "hwsim/Json.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/tests/UnitTestSupport.h"

namespace {

using nlohmann::json;
using unittest::Outcome;
using unittest::PlainUnit;
using unittest::UnitsController;

constexpr const char* kPrompt = "Do you want to continue ? Y|N [N]: ";
constexpr const char* kAborted = "The command is aborted.\n";
constexpr const char* kNoBattery =
    "You do not have a battery backup unit installed, enabling write cache on\n"
    "/c0/u0 may cause loss of data in the event of power failure.\n";

struct SetCase {
  std::string words;
  int generation = 8;
  int unit = 0;  // 0 RAID-5, 1 RAID-0, 3 spare
  bool battery = true;
  const char* input = "";
  unsigned code = 0;
  std::string out{};
  std::vector<std::string> audit{};
  // A parameter of the unit afterwards (its name in the state) and its value.
  const char* param = nullptr;
  json value{};
  bool failureNoted = false;
  int compatLevel = 37;
  // A refusal the controller gives (a hook, or a list of them), and the
  // library's message the run then throws.
  json hook{};
  std::string message{};
};

class UnitSettings : public unittest::UnitSimTest {
 protected:
  void build(int generation, int compatLevel) {
    json c = generation == 7 ? besk(0, 7, {{"archWord", 0x300}, {"compatLevel", compatLevel}})
                             : besk(0, 8, {{"compatLevel", compatLevel}});
    for (int p = 0; p < 10; ++p) c["drives"].push_back(drive(p, 2000000));
    json u0 = unitOf(0, 5, json::array({member(0), member(1), member(2)}));
    u0["stripe"] = 7;
    u0["params"] = {{"cacheFlags", 1}, {"autoVerify", 0}, {"ignoreEcc", 0}, {"queuing", 1},
                    {"name", "data"},  {"0x300/27", 0},  {"0x300/28", 3},  {"0x300/30", 0},
                    {"0x300/31", 0}};
    json u1 = unitOf(1, 0, json::array({member(3), member(4)}));
    u1["stripe"] = 7;
    u1["params"] = {{"0x300/28", 0}};
    json u3 = unitOf(3, 13, json::array());
    u3["port"] = 9;
    c["units"] = json::array({u0, u1, u3});
    useControllers(json::array({c}));
  }

  void check(const SetCase& c) {
    // Generation 3 and 5 exist only in the model: their refusals come
    // before any library call.
    build(c.generation == 7 ? 7 : 8, c.compatLevel);
    startShell();
    UnitsController owner("c0", 0, c.generation);
    unittest::Battery* battery = c.battery ? new unittest::Battery(&owner) : nullptr;
    owner.setBattery(battery);
    const int types[] = {LogicalDisk::kTypeRaid5, LogicalDisk::kTypeRaid0, 0,
                         LogicalDisk::kTypeSpare};
    PlainUnit u(&owner, 'u' + std::to_string(c.unit), c.unit, unit(0, c.unit), types[c.unit],
                c.unit == 0);
    const json before = controller(0)["units"];
    if (c.hook.is_array()) {
      for (const json& h : c.hook) addHook(h);
    } else if (!c.hook.is_null()) {
      addHook(c.hook);
    }
    const Outcome done = run(u, c.words, c.input);
    EXPECT_EQ(c.code, done.code) << c.words << ": " << done.message;
    if (!c.hook.is_null()) {
      EXPECT_EQ(c.message, done.message) << c.words;
    }
    EXPECT_EQ(c.out, done.out) << c.words;
    EXPECT_EQ(c.audit, auditTexts()) << c.words;
    EXPECT_EQ(c.failureNoted, shell->hasFailed()) << c.words;
    const json after = controller(0)["units"];
    if (c.param == nullptr) {
      EXPECT_EQ(before, after) << c.words;
    } else {
      const size_t at = c.unit == 0 ? 0 : c.unit == 1 ? 1 : 2;
      EXPECT_EQ(c.value, after[at]["params"].value(c.param, json())) << c.words;
    }
  }
};

TEST_F(UnitSettings, Caches) {
  const SetCase cases[] = {
      {.words = "set cache=on",
       .out = "Setting Write Cache Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Enable Write Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 5},
      {.words = "set xcache=on",
       .out = "Setting Write Cache Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Enable Write Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 5},
      {.words = "set cache=on",
       .battery = false,
       .input = "n\n",
       .out = std::string(kNoBattery) + kPrompt + kAborted,
       .failureNoted = true},
      {.words = "set cache=on",
       .battery = false,
       .input = "maybe\nyes\n",
       .out = std::string(kNoBattery) + kPrompt + kNoBattery + kPrompt +
              "Setting Write Cache Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Enable Write Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 5},
      {.words = "set cache=on quiet",
       .battery = false,
       .out = "Setting Write Cache Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Enable Write Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 5},
      // Switching the cache off asks nothing.
      {.words = "set wrcache=off q",
       .battery = false,
       .out = "Setting Write Cache Policy on /c0/u0 to [off] ... Done.\n",
       .audit = {"Disable Write Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 1},
      {.words = "set cache=on now", .code = 81},
      {.words = "set cache=maybe", .code = 81},
      {.words = "set rdcache=basic",
       .out = "Setting Read Cache Policy on /c0/u0 to [basic] ... Done.\n",
       .audit = {"Enable Basic Read Cache(controller=0, unit=0): Success"},
       .param = "readCacheFlags",
       .value = 32},
      {.words = "set rdcache=intelligent",
       .out = "Setting Read Cache Policy on /c0/u0 to [intelligent] ... Done.\n",
       .audit = {"Enable Intelligent Read Cache(controller=0, unit=0): Success"},
       .param = "cacheFlags",
       .value = 0},
      {.words = "set rdcache=fast", .code = 160},
      {.words = "set rdcache=basic", .code = 149, .compatLevel = 36},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, UnitPolicies) {
  const SetCase cases[] = {
      {.words = "set writedpo=force",
       .out = "Setting Write DPO policy on /c0/u0 to [force] ... Done.\n",
       .param = "0x300/27",
       .value = 1},
      {.words = "set writedpo=force name=x", .code = 80},
      {.words = "set writedpo=always", .code = 80},
      {.words = "set writedpo=honor", .code = 149, .compatLevel = 35},
      {.words = "set autoverify=on",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success"},
       .param = "autoVerify",
       .value = 1},
      {.words = "set autoverify=yes", .code = 82},
      {.words = "set ignoreecc=on",
       .out = "Setting Ignore ECC Policy on /c0/u0 to [on] ... Done.\n",
       .audit = {"Continue on ECC errors on rebuild(controller=0, unit=0): Success"},
       .param = "ignoreEcc",
       .value = 1},
      // A unit without redundant data has no such policy.
      {.words = "set ignoreecc=on",
       .unit = 1,
       .code = 149,
       .out = "Setting Ignore ECC Policy on /c0/u1 to [on] ... Failed.\n"},
      {.words = "set ignoreecc=1", .code = 83},
      {.words = "set qpolicy=off",
       .out = "Setting Command Queuing Policy for unit /c0/u0 to [off] ... Done.\n",
       .audit = {"Disabled Unit Queuing(controller=0, unit=0): Success"},
       .param = "queuing",
       .value = 0},
      {.words = "set qpolicy=off",
       .unit = 3,
       .code = 106,
       .out = "Setting Command Queuing Policy for unit /c0/u3 to [off] ... Failed.\n"},
      {.words = "set qpolicy=none", .code = 106},
      // A refused write ends the option's line; the earlier option is set
      // back and says so (the whole table is below).
      {.words = "set autoverify=on qpolicy=off",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n"
              "Setting Command Queuing Policy for unit /c0/u0 to [off] ... Failed.\n"
              "Auto-Verify Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Disable Auto Verify(controller=0, unit=0): Success"},
       .hook = {{"qzOpcode", "0x53"}, {"qzParam", "0x300/20"}, {"fwError", "0x0114"}, {"count", 1}},
       .message = "(0x03:0x0114): Out of memory \n"},
      {.words = "set ignorebbu=on",
       .out = "Setting Ignore BBU Not Ready on /c0/u0 to [on] ... Done.\n",
       .param = "0x300/30",
       .value = 1},
      // Only the answer that the unit has no such setting is "N/A"; a
      // refused write fails the line and throws the refusal.
      {.words = "set ignorebbu=on",
       .out = "Setting Ignore BBU Not Ready on /c0/u0 to [on] ... Failed.\n",
       .param = "0x300/30",
       .value = 0,
       .hook = {{"qzOpcode", "0x53"}, {"qzParam", "0x300/30"}, {"fwError", "0x0114"}, {"count", 1}},
       .message = "(0x03:0x0114): Out of memory \n"},
      {.words = "set ignorebbunotready=on", .generation = 6, .code = 24},
      {.words = "set ignorebbu=maybe", .code = 170},
      // Every attribute is checked before any runs: a refused one after a
      // good one sends nothing.
      {.words = "set autoverify=on qpolicy=bad", .code = 106},
      {.words = "set", .code = 80},
      {.words = "set foo=1", .code = 80},
      // Attributes the older family does not have.
      {.words = "set name=x", .generation = 3, .code = 80},
      {.words = "set autoverify=on", .generation = 3, .code = 80},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, NameDizuduzuAndIdentify) {
  const std::string twenty = "abcdefghijklmnopqrst";
  const SetCase cases[] = {
      {.words = "set name=" + std::string("Archive01"),
       .out = "Naming unit /c0/u0 to [Archive01] ... Done.\n",
       .audit = {"Set Unit Name(controller=0, unit=0, name=Archive01): Success"},
       .param = "name",
       .value = "Archive01"},
      {.words = "set name=abcdefghijklmnopqrst",
       .out = "Naming unit /c0/u0 to [" + twenty + "] ... Done.\n",
       .audit = {"Set Unit Name(controller=0, unit=0, name=" + twenty + "): Success"},
       .param = "name",
       .value = twenty},
      {.words = "set name=abcdefghijklmnopqrstu",
       .code = 101,
       .out = "Naming unit /c0/u0 to [" + twenty + "u] ... Failed.\n"},
      {.words = "set dizuduzu=balance",
       .out = "Setting Command Dizuduzu Policy for unit /c0/u0 to [balance] ... Done.\n",
       .audit = {"Set DizuDuzu Mode(controller=0, unit=0, mode=balance): Success"},
       .param = "0x300/23",
       .value = 256},
      {.words = "set dizuduzu=perform",
       .input = "no\n",
       .out = "Warning: Unit /c0/u0 dizuduzu policy is set to Performance which may cause data "
              "loss in the event of power failure.\n" +
              std::string(kPrompt) + kAborted,
       .failureNoted = true},
      {.words = "set dizuduzu=performance",
       .input = "Y\n",
       .out = "Warning: Unit /c0/u0 dizuduzu policy is set to Performance which may cause data "
              "loss in the event of power failure.\n" +
              std::string(kPrompt) +
              "Setting Command Dizuduzu Policy for unit /c0/u0 to [performance] ... Done.\n",
       .audit = {"Set DizuDuzu Mode(controller=0, unit=0, mode=perform): Success"},
       .param = "0x300/22",
       .value = 1},
      {.words = "set dizuduzu=perform quiet",
       .out = "Setting Command Dizuduzu Policy for unit /c0/u0 to [perform] ... Done.\n",
       .audit = {"Set DizuDuzu Mode(controller=0, unit=0, mode=perform): Success"},
       .param = "0x300/22",
       .value = 1},
      {.words = "set dizuduzu=perform now", .code = 108},
      {.words = "set dizuduzu=fastest", .code = 108},
      {.words = "set dizuduzu=balance", .generation = 5, .code = 108,
       .out = "Setting Command Dizuduzu Policy for unit /c0/u0 to [balance] ... Failed.\n"},
      // Refused by the controller: the line ends before the refusal is
      // reported.
      {.words = "set dizuduzu=balance",
       .out = "Setting Command Dizuduzu Policy for unit /c0/u0 to [balance] ... Failed.\n",
       .audit = {"Set DizuDuzu Mode(controller=0, unit=0, mode=balance): Failed"},
       .hook = {{"qzOpcode", "0x53"}, {"fwError", "0x0114"}, {"count", 1}},
       .message = "(0x03:0x0114): Out of memory \n"},
      // The drives of this controller are in no enclosure slot: the change
      // cannot be made, which "N/A" says and the run's status keeps.
      {.words = "set identify=on",
       .out = "Setting unit Identify on /c0/u0 to [on] ... N/A\n",
       .failureNoted = true},
      // The drive list cannot be read: that is no answer about the
      // indicators.
      {.words = "set identify=on",
       .out = "Setting unit Identify on /c0/u0 to [on] ... Failed.\n",
       .hook = {{"qzOpcode", "0x52"}, {"qzParam", "0x300/10"}, {"errno", "EIO"}, {"count", 1}},
       .message = "(0x09:0x0005): Input/output error\n"},
      {.words = "set identify=blink", .code = 105},
      {.words = "set identify=on", .generation = 5, .code = 105},
  };
  for (const SetCase& c : cases) check(c);
}

// A command's change is whole or absent: when a later option fails, the
// options it already carried out are set back, last first, each with a
// line; what cannot be set back is named as left.
TEST_F(UnitSettings, LaterFailureSetsBackTheEarlierOptions) {
  const json queuingRefused = {
      {"qzOpcode", "0x53"}, {"qzParam", "0x300/20"}, {"fwError", "0x0114"}, {"count", 1}};
  const json autoVerifyRefused = {
      {"qzOpcode", "0x53"}, {"qzParam", "0x300/14"}, {"fwError", "0x0114"}, {"count", 1}};
  const std::string outOfMemory = "(0x03:0x0114): Out of memory \n";
  const std::string queuingFailed = "Setting Command Queuing Policy for unit /c0/u0 to [off] ... Failed.\n";
  const std::string autoVerifyFailed = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Failed.\n";
  const SetCase cases[] = {
      {.words = "set cache=on quiet autoverify=on",
       .out = "Setting Write Cache Policy on /c0/u0 to [on] ... Done.\n" + autoVerifyFailed +
              "Write Cache Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Write Cache(controller=0, unit=0): Success",
                 "Enable Auto Verify(controller=0, unit=0): Failed",
                 "Disable Write Cache(controller=0, unit=0): Success"},
       .hook = autoVerifyRefused,
       .message = outOfMemory},
      {.words = "set rdcache=intelligent qpolicy=off",
       .out = "Setting Read Cache Policy on /c0/u0 to [intelligent] ... Done.\n" + queuingFailed +
              "Read Cache Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Intelligent Read Cache(controller=0, unit=0): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Disable Read Cache(controller=0, unit=0): Success"},
       // The read cache reads as off again (its flag set as before).
       .param = "cacheFlags",
       .value = 1,
       .hook = queuingRefused,
       .message = outOfMemory},
      {.words = "set ignoreecc=on qpolicy=off",
       .out = "Setting Ignore ECC Policy on /c0/u0 to [on] ... Done.\n" + queuingFailed +
              "Ignore ECC Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Continue on ECC errors on rebuild(controller=0, unit=0): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Halt on ECC errors on rebuild(controller=0, unit=0): Success"},
       .hook = queuingRefused,
       .message = outOfMemory},
      {.words = "set name=Archive01 qpolicy=off",
       .out = "Naming unit /c0/u0 to [Archive01] ... Done.\n" + queuingFailed +
              "Name on /c0/u0 is set back to [data].\n",
       .audit = {"Set Unit Name(controller=0, unit=0, name=Archive01): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Set Unit Name(controller=0, unit=0, name=data): Success"},
       .hook = queuingRefused,
       .message = outOfMemory},
      {.words = "set qpolicy=off autoverify=on",
       .out = "Setting Command Queuing Policy for unit /c0/u0 to [off] ... Done.\n" + autoVerifyFailed +
              "Command Queuing Policy on /c0/u0 is set back to [on].\n",
       .audit = {"Disabled Unit Queuing(controller=0, unit=0): Success",
                 "Enable Auto Verify(controller=0, unit=0): Failed",
                 "Enabled Unit Queuing(controller=0, unit=0): Success"},
       .hook = autoVerifyRefused,
       .message = outOfMemory},
      // The unit's parameters make none of the three policies: there is
      // nothing to set it back to (a unit with one of them is below).
      {.words = "set dizuduzu=balance q qpolicy=off",
       .out = "Setting Command Dizuduzu Policy for unit /c0/u0 to [balance] ... Done.\n" + queuingFailed +
              "Command Dizuduzu Policy on /c0/u0 is left [balance]: it cannot be set back.\n",
       .audit = {"Set DizuDuzu Mode(controller=0, unit=0, mode=balance): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed"},
       .param = "0x300/23",
       .value = 256,
       .hook = queuingRefused,
       .message = outOfMemory},
      {.words = "set rrr=rebuild quiet qpolicy=off",
       .out = "Setting Rapid RAID Recovery policy on /c0/u0 to [3] ... Done.\n" + queuingFailed +
              "Rapid RAID Recovery policy on /c0/u0 is set back to [all].\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Rebuild): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=All): Success"},
       .hook = queuingRefused,
       .message = outOfMemory},
      {.words = "set ignorebbu=on qpolicy=off",
       .out = "Setting Ignore BBU Not Ready on /c0/u0 to [on] ... Done.\n" + queuingFailed +
              "Ignore BBU Not Ready on /c0/u0 is set back to [off].\n",
       .audit = {"Disabled Unit Queuing(controller=0, unit=0): Failed"},
       .hook = queuingRefused,
       .message = outOfMemory},
      // Several options: set back last first.
      {.words = "set autoverify=on name=Archive01 qpolicy=off",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n"
              "Naming unit /c0/u0 to [Archive01] ... Done.\n" +
              queuingFailed +
              "Name on /c0/u0 is set back to [data].\n"
              "Auto-Verify Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Set Unit Name(controller=0, unit=0, name=Archive01): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Set Unit Name(controller=0, unit=0, name=data): Success",
                 "Disable Auto Verify(controller=0, unit=0): Success"},
       .hook = queuingRefused,
       .message = outOfMemory},
      // A disabled rapid recovery cannot be enabled again: it is named as
      // left.
      {.words = "set rrr=disable q qpolicy=off",
       .out = "Setting Rapid RAID Recovery policy on /c0/u0 to [4] ... Done.\n" + queuingFailed +
              "Rapid RAID Recovery policy on /c0/u0 is left [disable]: it cannot be set back.\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Disable): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed"},
       .param = "0x300/28",
       .value = 0,
       .hook = queuingRefused,
       .message = outOfMemory},
      // The put-back refused too: what is left is named with the put-back's
      // own failure; the run fails with the first refusal.
      {.words = "set autoverify=on qpolicy=off",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n" + queuingFailed +
              "Auto-Verify Policy on /c0/u0 is left [on]: it could not be set back.\n"
              "(0x09:0x0005): Input/output error\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Disabled Unit Queuing(controller=0, unit=0): Failed",
                 "Disable Auto Verify(controller=0, unit=0): Failed"},
       .param = "autoVerify",
       .value = 1,
       .hook = json::array({queuingRefused,
                            {{"qzOpcode", "0x53"}, {"qzParam", "0x300/14"}, {"errno", "EIO"}, {"after", 1},
                             {"count", 1}}}),
       .message = outOfMemory},
      // The value before an option followed by another cannot be read: that
      // option fails and sends nothing.
      {.words = "set autoverify=on qpolicy=off",
       .out = autoVerifyFailed,
       .hook = {{"qzOpcode", "0x52"}, {"qzParam", "0x300/14"}, {"errno", "EIO"}, {"count", 1}},
       .message = "(0x09:0x0005): Input/output error\n"},
      {.words = "set autoverify=on qpolicy=off name=x",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n" + queuingFailed +
              "Auto-Verify Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Disable Auto Verify(controller=0, unit=0): Success"},
       .hook = {{"qzOpcode", "0x52"}, {"qzParam", "0x300/20"}, {"errno", "EIO"}, {"count", 1}},
       .message = "(0x09:0x0005): Input/output error\n"},
      // A declined confirmation: nothing the command asked for is done.
      {.words = "set autoverify=on dizuduzu=perform",
       .input = "n\n",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n"
              "Warning: Unit /c0/u0 dizuduzu policy is set to Performance which may cause data "
              "loss in the event of power failure.\n" +
              std::string(kPrompt) + kAborted + "Auto-Verify Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Disable Auto Verify(controller=0, unit=0): Success"},
       .failureNoted = true},
      // Whether the unit takes the policy its kind says when it is set.
      {.words = "set autoverify=on ignoreecc=on",
       .unit = 1,
       .code = 149,
       .out = "Setting Auto-Verify Policy on /c0/u1 to [on] ... Done.\n"
              "Setting Ignore ECC Policy on /c0/u1 to [on] ... Failed.\n"
              "Auto-Verify Policy on /c0/u1 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=1): Success",
                 "Disable Auto Verify(controller=0, unit=1): Success"},
       .param = "autoVerify",
       .value = 0},
      // A unit without the feature ("N/A") stops the command too.
      {.words = "set autoverify=on identify=on qpolicy=off",
       .out = "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n"
              "Setting unit Identify on /c0/u0 to [on] ... N/A\n"
              "Auto-Verify Policy on /c0/u0 is set back to [off].\n",
       .audit = {"Enable Auto Verify(controller=0, unit=0): Success",
                 "Disable Auto Verify(controller=0, unit=0): Success"},
       .failureNoted = true},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, DizuduzuSetBackToItsPolicy) {
  build(8, 37);
  startShell();
  UnitsController owner("c0", 0, 8);
  PlainUnit u(&owner, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  ASSERT_EQ(0u, run(u, "set dizuduzu=balance").code);
  const json balanced = controller(0)["units"][0];
  addHook({{"qzOpcode", "0x53"}, {"qzParam", "0x300/20"}, {"fwError", "0x0114"}, {"count", 1}});
  const Outcome done = run(u, "set dizuduzu=perform q qpolicy=off");
  EXPECT_EQ("(0x03:0x0114): Out of memory \n", done.message);
  EXPECT_EQ("Setting Command Dizuduzu Policy for unit /c0/u0 to [perform] ... Done.\n"
            "Setting Command Queuing Policy for unit /c0/u0 to [off] ... Failed.\n"
            "Command Dizuduzu Policy on /c0/u0 is set back to [balance].\n",
            done.out);
  EXPECT_EQ(balanced, controller(0)["units"][0]);
}

// Every option is checked before any is sent: a refused word after good
// ones sends nothing, with the code it has alone.
TEST_F(UnitSettings, RefusedWordAfterGoodOnesSendsNothing) {
  const SetCase cases[] = {
      {.words = "set autoverify=off bogus", .code = 80},
      {.words = "set autoverify=on qpolicy=on cache=on now", .code = 81},
      {.words = "set cache=on quiet rdcache=fast", .code = 160},
      {.words = "set qpolicy=off autoverify=yes", .code = 82},
      {.words = "set autoverify=on ignoreecc=1", .code = 83},
      {.words = "set autoverify=on dizuduzu=fastest", .code = 108},
      {.words = "set autoverify=on identify=blink", .code = 105},
      {.words = "set autoverify=on rrr=fast", .code = 80},
      {.words = "set autoverify=on ignorebbu=maybe", .code = 170},
      {.words = "set autoverify=on writedpo=force name=x", .code = 80},
      {.words = "set autoverify=on psstandbytimer=4", .generation = 7, .code = 171},
      {.words = "set autoverify=on psstandbytimer=30 name=x", .generation = 7, .code = 14},
      {.words = "set autoverify=on name=abcdefghijklmnopqrstu",
       .code = 101,
       .out = "Naming unit /c0/u0 to [abcdefghijklmnopqrstu] ... Failed.\n"},
      {.words = "set autoverify=on qpolicy=off",
       .unit = 3,
       .code = 106,
       .out = "Setting Command Queuing Policy for unit /c0/u3 to [off] ... Failed.\n"},
      {.words = "set help autoverify=on bogus", .code = 80},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, RapidRecovery) {
  const std::string warning =
      "Setting Rapid RAID Recovery to disable is permanent for /c0/u0\n"
      "and CANNOT be changed at a later time.\n";
  const SetCase cases[] = {
      {.words = "set rapidrecovery=rebuild",
       .out = "Setting Rapid RAID Recovery policy on /c0/u0 to [3] ... Done.\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Rebuild): Success"},
       .param = "0x300/28",
       .value = 1},
      {.words = "set rrr=disable",
       .input = "y\n",
       .out = warning + kPrompt + "Setting Rapid RAID Recovery policy on /c0/u0 to [4] ... Done.\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Disable): Success"},
       .param = "0x300/28",
       .value = 0},
      {.words = "set rrr=disable", .input = "\n", .out = warning + kPrompt + kAborted, .failureNoted = true},
      {.words = "set rrr=disable q",
       .out = "Setting Rapid RAID Recovery policy on /c0/u0 to [4] ... Done.\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Disable): Success"},
       .param = "0x300/28",
       .value = 0},
      // Refused by the controller: the line ends before the refusal is
      // reported.
      {.words = "set rapidrecovery=rebuild",
       .out = "Setting Rapid RAID Recovery policy on /c0/u0 to [3] ... Failed.\n",
       .audit = {"Set Rapid RAID Recovery(controller=0, unit=0, rr_recovery=Rebuild): Failed"},
       .hook = {{"qzOpcode", "0x53"}, {"qzParam", "0x300/28"}, {"fwError", "0x0114"}, {"count", 1}},
       .message = "(0x03:0x0114): Out of memory \n"},
      {.words = "set rapidrecovery=all now", .code = 80},
      {.words = "set rapidrecovery=fast", .code = 80},
      {.words = "set rapidrecovery=all", .code = 149, .compatLevel = 35},
      // A RAID-0 unit has no such setting.
      {.words = "set rapidrecovery=all",
       .unit = 1,
       .out = "The Rapid RAID Recovery setting cannot be changed for this array type.\n"},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, RapidRecoveryOnceDisabledStaysSo) {
  build(8, 37);
  startShell();
  UnitsController owner("c0", 0, 8);
  PlainUnit u(&owner, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  ASSERT_EQ(0u, run(u, "set rrr=disable quiet").code);
  const Outcome again = run(u, "set rapidrecovery=all");
  EXPECT_EQ(0u, again.code);
  EXPECT_EQ("Current Rapid RAID Recovery state is not changable.\n", again.out);
  EXPECT_EQ(0, controller(0)["units"][0]["params"]["0x300/28"]);
}

TEST_F(UnitSettings, PowerSaveStandbyTimer) {
  const SetCase cases[] = {
      {.words = "set psstandbytimer=30",
       .generation = 7,
       .out = "Setting Power Save standby timer value on /c0/u0 to [30] mintues ... Done.\n",
       .param = "0x300/31",
       .value = 30},
      {.words = "set powersavestandbytimer=005",
       .generation = 7,
       .out = "Setting Power Save standby timer value on /c0/u0 to [5] mintues ... Done.\n",
       .param = "0x300/31",
       .value = 5},
      {.words = "set psstandbytimer=0",
       .generation = 7,
       .out = "Disabling Power Save on /c0/u0 ... Done.\n",
       .param = "0x300/31",
       .value = 0},
      {.words = "set psstandbytimer=30",
       .generation = 7,
       .out = "Setting Power Save standby timer value on /c0/u0 to [30] mintues ... Failed.\n",
       .param = "0x300/31",
       .value = 0,
       .hook = {{"qzOpcode", "0x53"}, {"qzParam", "0x300/31"}, {"errno", "EIO"}, {"count", 1}},
       .message = "(0x09:0x0005): Input/output error\n"},
      {.words = "set psstandbytimer=4", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=1000", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=99999999999999999999", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=-5", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=+30", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=30x", .generation = 7, .code = 171},
      {.words = "set psstandbytimer=30 name=x", .generation = 7, .code = 14},
      {.words = "set psstandbytimer=30", .generation = 8, .code = 24},
  };
  for (const SetCase& c : cases) check(c);
}

TEST_F(UnitSettings, HelpGoesOnWithTheNextAttribute) {
  build(8, 37);
  startShell();
  UnitsController owner("c0", 0, 8);
  PlainUnit u(&owner, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  std::string help;
  {
    fetest::CapturedStreams streams;
    shell->getHelp()->printUnitSetHelp();
    help = streams.out();
  }
  ASSERT_NE("", help);
  const Outcome done = run(u, "set help autoverify=on");
  EXPECT_EQ(0u, done.code);
  EXPECT_EQ(help + "Setting Auto-Verify Policy on /c0/u0 to [on] ... Done.\n", done.out);
}

}  // namespace

// The checks of a typed VD list before a command changes any of them (the
// older syntax's and the object syntax's), against a simulated system whose
// configuration read can fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/ServicesTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

class VdListCheckTest : public RaidModelTest {
 protected:
  // A manager read afresh: with the configuration readable its sorted VD
  // list in *vds, else no list and every configuration read failing.
  RaidManager* freshManager(bool configUnread, ArrayList<VirtualDisk*>** vds) {
    RaidManager::releaseAll();
    RaidManager* rm = manager(mgmt());
    if (rm == nullptr) return nullptr;
    if (!configUnread) {
      if (legacy::sortedVdList(rm, vds) != 0) return nullptr;
    } else {
      hook({{"opcode", "0x04010000"}, {"status", 3}, {"controller", kMgmtSimIndex}});
    }
    return rm;
  }
  static void clearHooks() {
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
};

// Each number is checked before anything is sent: one that names no VD is
// named missing; a presence that cannot be read is named with its status
// and stops the command as well, never taken for a VD that is there. The
// first failure is the result.
TEST_F(VdListCheckTest, OlderSyntaxChecksEveryNumberAndAnUnreadPresenceStops) {
  const struct {
    const char* name;
    bool configUnread;
    std::initializer_list<std::uint8_t> numbers;
    int result;
    const char* out;
  } cases[] = {
      {"every number a VD", false, {0, 1}, 0, ""},
      {"one names none", false, {0, 7}, -1, "Adapter 0: Virtual Drive 7 Does not Exist.\n"},
      {"presence unread", true, {0, 7}, 3,
       "Failed to get VD data on Adapter 0, VD 0 (status 0x3)\n"
       "Failed to get VD data on Adapter 0, VD 7 (status 0x3)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayList<VirtualDisk*>* sorted = nullptr;
    RaidManager* rm = freshManager(c.configUnread, &sorted);
    ASSERT_NE(rm, nullptr);
    ArrayList<std::uint8_t> numbers;
    for (std::uint8_t n : c.numbers) numbers.add(n);
    const LdParsedObject record(0, 0, numbers);
    const legacy::VdSelection selection(&record, 0);
    StdoutCapture capture;
    const int result = legacy::requireListedVds(rm, selection, sorted, 0);
    std::fflush(stdout);
    const std::string out = capture.finish();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    clearHooks();
  }
}

// The object syntax's look-up: a presence that cannot be read is no VD that
// is there, nor one missing; the look-up fails and the entry keeps the
// read's status, so that the row says the number could not be looked up.
TEST_F(VdListCheckTest, ObjectSyntaxLookUpKeepsAnUnreadPresenceApart) {
  const struct {
    const char* name;
    bool configUnread;
    std::vector<int> numbers;
    bool allFound;
    std::vector<int> unread;  // each entry's presence status
    std::vector<bool> found;  // each entry's drive had
    const char* row;
  } cases[] = {
      {"every number a VD", false, {0, 1}, true, {0, 0}, {true, true}, nullptr},
      {"one names none", false, {1, 7}, false, {0, 0}, {true, false}, "Not applied: not every VD named exists"},
      {"presence unread", true, {0, 1}, false, {3, 3}, {false, false},
       "Not applied: not every VD named could be looked up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayList<VirtualDisk*>* vds = nullptr;
    RaidManager* rm = freshManager(c.configUnread, &vds);
    ASSERT_NE(rm, nullptr);
    // The items stay with the store that made them.
    OptionBag bag;
    for (int n : c.numbers) bag.push_back(makeKeyValue(TOKEN_OBJ_VD, std::to_string(n)));
    KeyValueLookup options(&bag);
    std::vector<RVCliRootCp::NamedVd> named;
    EXPECT_EQ(RVCliRootCp::lookUpNamedVds(rm, vds, options, TOKEN_OBJ_VD, true, &named), c.allFound);
    ASSERT_EQ(named.size(), c.numbers.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
      EXPECT_EQ(named[i].number, c.numbers[i]) << i;
      EXPECT_EQ(named[i].unread, c.unread[i]) << i;
      EXPECT_EQ(named[i].vd != nullptr, c.found[i]) << i;
    }
    if (c.row != nullptr) {
      EXPECT_EQ(RVCliRootCp::namedMissingRow("VD", named), c.row);
    }
    clearHooks();
  }
}

}  // namespace

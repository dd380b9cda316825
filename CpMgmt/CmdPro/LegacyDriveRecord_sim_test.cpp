// The older syntax's drive record, listing order and protection-information
// check against a simulated system where one drive's record cannot be read
// while the others' were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/services/ServicesTestSupport.h"
#include "data/drive/PdIdQdx.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

// The drive from whose record on the reads fail: device 13, in slot 5.
constexpr const char* kFirstUnreadMbox = "0d000000";

class LegacyDriveRecordTest : public RaidModelTest {
 protected:
  // The management controller's drives as the listing asks for them (the
  // snapshot's drives, by their list addresses), the records of slots 0-4
  // read and those of the others failing, in the manager's order (which
  // has slots 2 and 3 first and slots 0 and 1 after the unread ones).
  void drivesFailingFromSlot5(std::vector<PhysicalDevice*>* out) {
    // Which of a refresh's drive reads is the first to fail.
    journalOn();
    ASSERT_EQ(manager(mgmt())->refresh(), 0);
    const std::vector<nlohmann::json> reads = dcmds(0x02020000);
    std::size_t firstUnread = reads.size();
    for (std::size_t i = reads.size(); i-- > 0;) {
      if (reads[i].value("mbox", "").rfind(kFirstUnreadMbox, 0) == 0) firstUnread = i;
    }
    ASSERT_LT(firstUnread, reads.size());
    RaidManager::releaseAll();
    hook({{"opcode", "0x02020000"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"after", firstUnread}});
    ASSERT_EQ(manager(mgmt())->refresh(), 0);
    ArrayList<PhysicalDevice*>* all = nullptr;
    ASSERT_EQ(manager(mgmt())->getAllPds(&all), 0);
    ASSERT_NE(all, nullptr);
    for (std::uint32_t i = 0; i < all->getCount(); ++i) out->push_back(all->get(static_cast<std::uint16_t>(i)));
  }
};

// An unread drive takes the place its drive-list address gives it, among
// the readable ones in slot order: the order is one order, whatever the
// list's, and the record printer names the unread ones in those places.
TEST_F(LegacyDriveRecordTest, UnreadDrivesKeepTheirPlacesInTheOrder) {
  std::vector<PhysicalDevice*> drives;
  drivesFailingFromSlot5(&drives);
  ASSERT_EQ(drives.size(), 12u);
  std::string listed;
  for (PhysicalDevice* drive : drives) {
    const auto* id = dynamic_cast<const PdIdQdx*>(drive->getId());
    ASSERT_NE(id, nullptr);
    listed += std::to_string(id->getSlot()) + ",";
  }
  EXPECT_EQ(listed, "2,3,7,8,9,10,11,0,1,4,5,6,");
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::vector<PhysicalDevice*> sorted = drives;
    if (reversed) std::reverse(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](PhysicalDevice* a, PhysicalDevice* b) { return legacy::compareDrivePlaces(a, b) < 0; });
    std::string results;
    StdoutCapture capture;
    for (PhysicalDevice* drive : sorted) results += std::to_string(legacy::printDriveRecord(drive)) + ",";
    std::fflush(stdout);
    const std::string out = capture.finish();
    EXPECT_EQ(results, "0,0,0,0,0,3,3,3,3,3,3,3,");
    std::string shown;
    std::size_t at = 0;
    // Appended piece by piece: GCC 12 at -O3 takes "x" + std::to_string(n)
    // for an overlapping copy (-Wrestrict).
    auto mark = [&shown](char kind, int slot) {
      shown += kind;
      shown += std::to_string(slot);
      shown += ',';
    };
    for (int slot = 0; slot < 12; ++slot) {
      const std::string record = "Slot Number: " + std::to_string(slot) + "\n";
      // The message names the adapter by its controller's index.
      const std::string named = "Adapter " + std::to_string(mgmt()->getControllerId()->getIndex()) +
                                ": Failed to Get Drive Information on Device(Encl-252 Slot-" + std::to_string(slot) +
                                ") (status 0x3)\n";
      const std::size_t recordAt = out.find(record, at);
      const std::size_t namedAt = out.find(named, at);
      if (recordAt != std::string::npos && (namedAt == std::string::npos || recordAt < namedAt)) {
        mark('r', slot);
        at = recordAt;
      } else if (namedAt != std::string::npos) {
        mark('u', slot);
        at = namedAt;
      } else {
        mark('-', slot);
      }
    }
    EXPECT_EQ(shown, "r0,r1,r2,r3,r4,u5,u6,u7,u8,u9,u10,u11,");
  }
}

// A drive named for a virtual drive with protection information: one that
// can hold it passes, one that cannot is refused as such, and one whose
// record cannot be read is named with the read's status, which is the
// answer (never the refusal of a drive without it).
TEST_F(LegacyDriveRecordTest, ProtectionInformationThatCannotBeReadIsNoRefusal) {
  const struct {
    const char* what;
    bool capable;  // the readable drives' records say they can hold it
    int slot;
    int result;
    const char* out;
  } cases[] = {
      {"capable", true, 0, 0, ""},
      {"not capable", false, 0, -1, "PD Doesn't support PI\n"},
      {"record unread", true, 5, 3, nullptr},
      {"record unread, the others not capable", false, 5, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    RaidManager::releaseAll();
    // The properties byte's protection-information bit.
    if (c.capable)
      patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 408}, {"hex", "10"}, {"mask", "10"}});
    std::vector<PhysicalDevice*> drives;
    drivesFailingFromSlot5(&drives);
    PhysicalDevice* drive = nullptr;
    for (PhysicalDevice* d : drives) {
      const auto* id = dynamic_cast<const PdIdQdx*>(d->getId());
      if (id != nullptr && id->getSlot() == c.slot) drive = d;
    }
    ASSERT_NE(drive, nullptr);
    const int index = mgmt()->getControllerId()->getIndex();
    StdoutCapture capture;
    const int result = legacy::checkPiCapable(index, drive);
    std::fflush(stdout);
    const std::string out = capture.finish();
    EXPECT_EQ(result, c.result);
    const std::string expected =
        c.out != nullptr ? c.out
                         : "Adapter " + std::to_string(index) +
                               ": Failed to Get Drive Information on Device(Encl-252 Slot-5) (status 0x3)\n";
    EXPECT_EQ(out, expected);
  }
}

}  // namespace

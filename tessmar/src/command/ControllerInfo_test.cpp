// The controller context's capability flags and the page reads behind
// them, against the simulated IR adapter of the bundled system (controller
// index 1 of tessmar3).
#include "tessmar/src/command/ControllerInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "tessmar/src/command/TessmarTestSupport.h"

namespace zoltest {
void releaseLibrary();
}

namespace {

using nlohmann::json;

class ControllerInfoTest : public tessmartest::TessmarTest {};

// A page that cannot be read leaves its own flags unknown and the others
// as read; a page the firmware does not have is read, its flags FALSE. The
// first question for an unknown flag names the read, later ones say
// nothing.
TEST_F(ControllerInfoTest, EachFlagKnowsWhetherItsPageWasRead) {
  const struct {
    const char *page;
    const char *ioc;
    bool piKnown, raidKnown;
    BOOLEAN raid;
    const char *named;
  } cases[] = {
      {nullptr, nullptr, true, true, TRUE, ""},
      {"manufacturing.10", "0x0004", false, true, TRUE,
       "TESSMAR3: failure reading Manufacturing Page 10; ZOLLIB Status = 0x00000001 \n"
       "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n"},
      {"manufacturing.10", "0x0022", true, true, TRUE, ""},
      {"ioc.6", "0x0004", true, false, FALSE,
       "TESSMAR3: failure reading IOC Page 6; ZOLLIB Status = 0x00000001 \n"
       "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n"},
      {"ioc.6", "0x0022", true, true, FALSE, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.page ? std::string(c.page) + " " + c.ioc : std::string("no failure"));
    if (c.page) {
      system_["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", c.page},
                                                    {"action", 1}, {"iocStatus", c.ioc}}})}};
    }
    open(1);
    EXPECT_EQ(info_->Raid_Support, c.raid);
    EXPECT_EQ(info_->Pi_Support, FALSE);
    EXPECT_EQ(info_->IRCC_DISABLED, FALSE);
    struct {
      CONTROLLER_PAGE_READ *read;
      bool known;
    } flags[] = {{&info_->PiFlagsRead, c.piKnown}, {&info_->IrccRead, c.piKnown},
                 {&info_->RaidSupportRead, c.raidKnown}};
    for (const auto &f : flags) {
      BOOLEAN known = FALSE;
      EXPECT_EQ(captured([&] { known = ControllerFlagsKnown(f.read); }), f.known ? "" : c.named);
      EXPECT_EQ(known, f.known ? TRUE : FALSE);
      EXPECT_EQ(captured([&] { known = ControllerFlagsKnown(f.read); }), "") << "named once";
      EXPECT_EQ(known, f.known ? TRUE : FALSE);
    }
    PalMemFree(info_);
    info_ = nullptr;
    zoltest::releaseLibrary();
    system_.erase("hooks");
  }
}

}  // namespace

// The time-left text of the older syntax's progress displays.
#include <gtest/gtest.h>

#include <string>

#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

TEST(LegacyCommandSupport, TimeLeftTexts) {
  const struct {
    std::uint16_t progress;
    std::uint16_t seconds;
    const char* text;
  } cases[] = {
      {32767, 600, "8 Hours 20 Minutes"},         // 30000.46 s, cut to 30000
      {16384, 1200, "1 Days 0 Hours 59 Minutes"},  // 89999.5 s, cut to 89999
      {0, 30, "50 Minutes"},
      {65535, 600, "0 Seconds"},
      {26869, 1, "59 Seconds"},
      {0, 1, "1 Minutes"},
      {0, 36, "1 Hours 0 Minutes"},
      {0, 864, "1 Days 0 Hours 0 Minutes"},
      {0, 65535, "75 Days 20 Hours 25 Minutes"},
  };
  for (const auto& c : cases) {
    char text[128] = {};
    legacy::formatTimeLeft(c.progress, c.seconds, text);
    EXPECT_EQ(std::string(text), c.text) << c.progress << " " << c.seconds;
  }
  EXPECT_EQ(legacy::progressPercent(32767), 49u);
  EXPECT_EQ(legacy::progressPercent(65535), 100u);
  // Without point-in-time progress the seconds are the time since the start;
  // with it they are the time the last 1 % took.
  EXPECT_EQ(legacy::elapsedMinutes(32767, 600, false), 10u);
  EXPECT_EQ(legacy::elapsedMinutes(0, 600, true), 0u);
  EXPECT_EQ(legacy::elapsedMinutes(32768, 12, true), 10u);
  EXPECT_EQ(legacy::elapsedMinutes(65535, 60, true), 100u);
}

// The controller's status goes before a closing full stop and behind an
// ellipsis; a failure of the tool's own names no status.
TEST(LegacyCommandSupport, MessageWithStatus) {
  const struct {
    int status;
    std::uint32_t id;
    const char* text;
  } cases[] = {
      {3, 0x36017, "Adapter #1: Failed to Perform VD count Operation (status 0x3).\n"},
      {0x8017, 0x36008, "Failed to get Enclosure List... (status 0x8017)\n"},
      {0x4E, 0x36109, "\nUnable to secure specified LD (status 0x4E). \n"},
      {-1, 0x36017, "Adapter #1: Failed to Perform VD count Operation.\n"},
  };
  for (const auto& c : cases) {
    StdoutCapture capture;
    legacy::printMessageWithStatus(c.status, c.id, 1, "VD count");
    std::fflush(stdout);
    EXPECT_EQ(capture.finish(), c.text) << c.id << " " << c.status;
  }
}

}  // namespace

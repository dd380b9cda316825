#include "ombrix/MessageCatalog.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/tests/FrontendTestSupport.h"

namespace {

TEST(MessageCatalog, FormatsTheLineOfACode) {
  const struct {
    uint32_t code;
    const char* line;
  } cases[] = {
      {1, "Error: (CLI:001) Only root/administrator can run this program."},
      {3, "Error: (CLI:003) Specified controller does not exist."},
      {55, "Error: (CLI:055) Invalid feature, only available with OMBRIX_INPUT_STYLE=new"},
      {134, "Error: (CLI:134) Invalid LUN carving size specified; valid range=[1024..32768]."},
      {23,
       "Error: (CLI:023) No controller detected.\nMake sure respective device drivers are "
       "loaded."},
      {151,
       "Error: (CLI:151) Invalid input for drive coercion factor.\n       Valid range is "
       "[1..50], default: 1 if < 45GB, 5 if >= 45GB."},
      {175, "Error: (CLI:175) Specified drive does not exist."},
      {0,
       "Error: (CLI:?"
       "?"
       "?)"},
      {176,
       "Error: (CLI:?"
       "?"
       "?)"},
      {UINT32_MAX,
       "Error: (CLI:?"
       "?"
       "?)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageCatalog::instance()->formatError(c.code), c.line) << c.code;
}

TEST(MessageCatalog, IsBuiltOnce) {
  EXPECT_EQ(MessageCatalog::instance(), MessageCatalog::instance());
}

TEST(MessageCatalog, ListsEveryEntryInCodeOrder) {
  fetest::CapturedStreams streams;
  MessageCatalog::instance()->printAll();
  std::vector<std::string> lines;
  std::stringstream out(streams.out());
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  // 175 entries; 23, 151 and 153 take two lines each.
  ASSERT_EQ(lines.size(), 178u);
  EXPECT_EQ(lines.front(), "Error: (CLI:001) Only root/administrator can run this program.");
  EXPECT_EQ(lines.back(), "Error: (CLI:175) Specified drive does not exist.");
  // Codes 67 and 91 share their text and are both listed.
  int flush = 0;
  for (const std::string& line : lines)
    if (line.find("Invalid flush command.") != std::string::npos) ++flush;
  EXPECT_EQ(flush, 2);
  EXPECT_NE(streams.out().find("Error: (CLI:153) Invalid event capture debug command.\n"
                               "       Valid mask type = [hostmask|intmask|intunmask].\n"
                               "Error: (CLI:154) "),
            std::string::npos);
  int previous = 0;
  for (const std::string& line : lines)
    if (line.rfind("Error: (CLI:", 0) == 0) {
      int code = std::stoi(line.substr(12, 3));
      EXPECT_EQ(code, previous + 1);
      previous = code;
    }
}

}  // namespace

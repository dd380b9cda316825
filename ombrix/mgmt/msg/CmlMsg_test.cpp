#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/msg/CmlMsg.h"
#include "ombrix/mgmt/msg/CmlMsgTables.h"

namespace {

TEST(CmlMsg, FormattedTextsOfEachSource) {
  struct Case {
    uint32_t source, code;
    std::string text;
  } cases[] = {
      {11, 8, "(0x0B:0x0008): Invalid controller ID"},
      {11, 140, "(0x0B:0x008C): Invalid firmware image"},
      {11, 4, ""},
      {15, 2, "1(0x0F:0x0002): Unit degraded: Unit #"},
      {15, 0, "3(0x0F:0x0000): AEN queue empty"},
      {9, 5, std::string("(0x09:0x0005): ") + std::strerror(5)},
      {2, 3, "(0x02:0x0003): INFO"},
      {2, 5, ""},
      {6, 0x1004, "(0x06:0x1004): AEN clobber occurred"},
      {3, 0x0104, "(0x03:0x0104): SGL entry has illegal length"},
      {3, 0x0117, ""},
      {3, 0x3110, "(0x03:0x3110): " + std::string(CmlMsgGetTableText(3, 0x3110))},
      {4, 0x8001, "(0x04:0x8001): Enclosure fan error"},
      {14, 0x02C6, "(0x0E:0x02C6): Firmware command queue full"},
      {17, 1, ""},
      {0, 1, ""},
      {27, 1, ""},
  };
  CmlMsgRing ring;
  for (const Case &c : cases)
    EXPECT_EQ(CmlMsgGetText(&ring, c.source, c.code, "", 0), c.text) << c.source << "/" << c.code;
  EXPECT_NE(CmlMsgGetTableText(3, 0x3110)[0], '\0');
}

TEST(CmlMsg, TablesHaveTheirRowsAndUniqueCodes) {
  struct Table {
    const CmlMsgRow *rows;
    size_t count;
  } tables[] = {{kCmlMsgApi, 141},         {kCmlMsgBeskDriver, 4},   {kCmlMsgArvoEvents, 31},
                {kCmlMsgBeskFirmware, 271}, {kCmlMsgBeskEvents, 154}, {kCmlMsgArvoFirmware, 77}};
  for (const Table &t : tables) {
    size_t n = 0;
    while (t.rows[n].code != 0xFFFFFFFFu) ++n;
    EXPECT_EQ(n, t.count);
    EXPECT_STREQ(t.rows[n].text, "");
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) EXPECT_NE(t.rows[i].code, t.rows[j].code) << t.rows[i].text;
  }
}

TEST(CmlMsg, TheEleventhLookupReusesTheFirstSlot) {
  CmlMsgRing ring;
  const char *first = CmlMsgGetText(&ring, 11, 1, "", 0);
  EXPECT_EQ(ring.slot[0], first);
  for (int i = 0; i < 9; ++i) CmlMsgGetText(&ring, 11, 2, "", 0);
  EXPECT_EQ(ring.slot[0], first);
  EXPECT_EQ(ring.position, 0);
  CmlMsgGetText(&ring, 11, 3, "", 0);
  EXPECT_NE(ring.slot[0], nullptr);
  EXPECT_STREQ(ring.slot[0], "(0x0B:0x0003): Controller not supported");
  EXPECT_EQ(ring.position, 1);
}

class LocalisedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cml-msg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }
  void write(const std::string &name, const std::string &text) { std::ofstream(dir_ + "/" + name) << text; }
  std::string dir_;
};

TEST_F(LocalisedFiles, FileTextsWithFallbackToTheTables) {
  write("qz_msg_de",
        "#0x03:2\n0x0104:\"SGL-Eintrag hat falsche Laenge\"\n0x0105:\"x\"\n"
        "#0x0B:2\n0x0008:\"Ungueltige Controller-ID\"\n0x0009:\"Einheit \"neu\" \"\n");
  write("qz_msg_fr", "#0x0B:1\n0x0008 no quote\n0x0009:\"jamais lu\"\n");
  write("qz_msg_it", "bonjour\n#0x0B:1\n0x0008:\"x\"\n");
  write("qz_msg_es", "#0x03:5\n0x0104:\"a\"\n");
  write("qz_msg_ja", "#0x0B:1\n0x0008:\"no closing quote\n");
  struct Case {
    uint32_t source, code, language;
    std::string text;
  } cases[] = {
      {11, 8, 1, "(0x0B:0x0008): Ungueltige Controller-ID"},
      // The text runs to the last double quote of the line.
      {11, 9, 1, "(0x0B:0x0009): Einheit \"neu\" "},
      {11, 10, 1, "(0x0B:0x000A): Invalid drive ID"},
      {3, 0x0104, 1, "(0x03:0x0104): SGL-Eintrag hat falsche Laenge"},
      // A line that is no entry ends the search; the table answers.
      {11, 9, 5, "(0x0B:0x0009): Invalid unit ID"},
      // A file that does not begin with a heading is not read.
      {11, 8, 7, "(0x0B:0x0008): Invalid controller ID"},
      // The skipped section runs past the end of the file.
      {11, 8, 6, "(0x0B:0x0008): Invalid controller ID"},
      // An entry without a closing quote has an empty text: the table's.
      {11, 8, 2, "(0x0B:0x0008): Invalid controller ID"},
      // No file for the language, a language out of range, a source without files.
      {11, 8, 3, "(0x0B:0x0008): Invalid controller ID"},
      {11, 8, 9, "(0x0B:0x0008): Invalid controller ID"},
      {2, 1, 1, "(0x02:0x0001): ERROR"},
  };
  CmlMsgRing ring;
  for (const Case &c : cases)
    EXPECT_EQ(CmlMsgGetText(&ring, c.source, c.code, dir_.c_str(), c.language), c.text)
        << c.source << "/" << c.code << " in " << c.language;
  // A directory is not a message file.
  write("ruq_msg_de", "");
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "/sub/qz_msg_de").c_str(), 0755), 0);
  char buf[1024];
  EXPECT_STREQ(CmlMsgGetLocalizedText(buf, 11, 8, (dir_ + "/sub").c_str(), 1), "");
}

TEST_F(LocalisedFiles, LastErrorTextRebuiltInALanguage) {
  write("qz_msg_de", "#0x0B:1\n0x0008:\"Ungueltige Controller-ID\"\n#0x03:1\n0x010C:\"Index fehlt\"\n");
  CmlClearLastError();
  CmlSetLastError(kCmlErrApi, 8, 0, 0, 0, nullptr, nullptr);
  CmlErrorRecord r;
  ASSERT_EQ(CmlGetLastErrorText(&r, 1, dir_.c_str()), 0);
  EXPECT_STREQ(r.text, "(0x0B:0x0008): Ungueltige Controller-ID");
  // The firmware's own error text is not used when the text is rebuilt.
  CmlClearLastError();
  CmlSetLastError(0x2000C, 0, 0, 0x2222, 0x010C, "p 7", "own text");
  EXPECT_STREQ(gCmlLastError.text, "(0x06:0x2222): Beskxxx driver message not found\nown text p 7");
  ASSERT_EQ(CmlGetLastErrorText(&r, 1, dir_.c_str()), 0);
  EXPECT_STREQ(r.text, "(0x06:0x2222): Beskxxx driver message not found p 7\n(0x03:0x010C): Index fehlt p 7");
  EXPECT_EQ(r.textLength, std::strlen(r.text));
  // Language 0 keeps the recorded text.
  ASSERT_EQ(CmlGetLastErrorText(&r, 0x100, dir_.c_str()), 0);
  EXPECT_STREQ(r.text, "(0x06:0x2222): Beskxxx driver message not found p 7\n(0x03:0x010C): Index fehlt p 7");
}

}  // namespace

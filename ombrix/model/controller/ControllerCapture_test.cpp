// Advanced event capture on simulated controllers: the switches, the mode,
// the masks, the settings report and the capture file.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "ombrix/model/controller/ControllerDiagTest.h"
#include "hwsim/Json.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using diagtest::capture;
using diagtest::DiagTest;
using diagtest::Outcome;
using nlohmann::json;

// Controller 0 holds three capture segments and controller 1 holds none, so one simulated system
// serves both the saving cases and the case with nothing to save.
class Capture : public DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    json b = besk(0, 8, {{"0x407/3", 4}});
    // Twelve different bytes in three segments: a segment lost, repeated or written out of order
    // changes the file that FileSavedAndReplaced compares.
    b["captureSegments"] = {"01020304", "A1A2A3A4", "F0F1F2F3"};
    buildSystem(json::array({b, besk(1, 8, {{"0x407/3", 4}})}));
  }
  // The attribute goes in as its own argument and the stream holds only the words after it, so an
  // extra word in a case is one that setCapture itself must accept or refuse.
  Outcome set(const std::string& attribute, const std::string& words = "") {
    return call([&](std::stringstream& w) { c().setCapture(w, attribute); }, words);
  }
  // A file that cannot be opened reads as an empty string, so comparing with text that is not
  // empty also proves that the file exists.
  std::string file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reads what the simulated controller holds, so a case checks the value that arrived there and
  // not just the line printed about it.
  uint32_t param(const char* key) { return params(0)[key].get<uint32_t>(); }
};

TEST_F(Capture, Switches) {
  // Parameter 0x407/7 carries both the switch and the count: 0 is disabled, 1 is enabled with the
  // default 1024 events, and a larger value is the count itself. That is why "numevents=1024"
  // stores 1 while "numevents=2048" stores 2048. Start and stop use 0x407/9 and leave the count
  // alone.
  const struct {
    const char* attribute;
    const char* words;
    const char* out;
    const char* key;
    uint32_t value;
  } rows[] = {
      {"capture=enable", "", "Setting event capture on /c0 to [enable], #events=1024 ... Done.\n", "0x407/7", 1},
      {"capture=enable", "numevents=1024", "Setting event capture on /c0 to [enable], #events=1024 ... Done.\n",
       "0x407/7", 1},
      {"capture=enable", "numevents=2048",
       "Setting event capture on /c0 to [enable], #events to [2048] ... Done.\n", "0x407/7", 2048},
      {"capture=enable", "numevents=1000000",
       "Setting event capture on /c0 to [enable], #events to [1000000] ... Done.\n", "0x407/7", 1000000},
      {"capture=start", "", "Setting event capture on /c0 to [start] ... Done.\n", "0x407/9", 1},
      {"capture=stop", "", "Setting event capture on /c0 to [stop] ... Done.\n", "0x407/9", 0},
      {"capture=disable", "", "Setting event capture on /c0 to [disable] ... Done.\n", "0x407/7", 0},
  };
  // The rows run in order on one controller, so each starts from what the one before left: stop
  // takes 0x407/9 from 1 to 0, and disable takes 0x407/7 from 1000000 to 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attribute + std::string(" ") + row.words);
    Outcome o = set(row.attribute, row.words);
    EXPECT_FALSE(o.raised) << o.message;
    EXPECT_EQ(row.out, o.out);
    EXPECT_EQ(row.value, param(row.key));
  }
}

TEST_F(Capture, Refusals) {
  // The count must lie in 1024 to 1000000, and the first two rows stand just outside it.
  // 4294968320 is 2^32 + 1024, which would pass as 1024 if it were cut to 32 bits. A bad value
  // raises 163, a wrong or extra word after enable 161, an extra word after stop or an unknown
  // action 162, and debug without a mask it knows 153.
  const struct {
    const char* attribute;
    const char* words;
    unsigned code;
  } rows[] = {
      {"capture=enable", "numevents=1023", 163},
      {"capture=enable", "numevents=1000001", 163},
      {"capture=enable", "numevents=abc", 163},
      {"capture=enable", "numevents=4294968320", 163},
      // The whole value is the number: junk after it or a sign is refused.
      {"capture=enable", "numevents=2048x", 163},
      {"capture=enable", "numevents=+2048", 163},
      {"capture=enable", "numevents=", 163},
      {"capture=enable", "events=2048", 161},
      {"capture=enable", "numevents=2048 more", 161},
      {"capture=stop", "more", 162},
      {"capture=pause", "", 162},
      {"capture=debug", "", 153},
      {"capture=debug", "mask=1", 153},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attribute + std::string(" ") + row.words);
    Outcome o = set(row.attribute, row.words);
    EXPECT_EQ(row.code, o.code);
    // A refusal comes before the "Setting event capture" line is begun, so nothing is printed.
    EXPECT_EQ("", o.out);
  }
  // The key is absent until a count is stored, so this one check covers all the enable rows above.
  EXPECT_FALSE(params(0).contains("0x407/7"));
}

TEST_F(Capture, Masks) {
  // The value is hexadecimal with or without a leading "0x" or "x", so "1f" gives 31. Only
  // lower-case digits pass: "0xFF" raises 2, as do an empty value and a misplaced "x". More than
  // eight digits raise 147 even when the extra ones are zeros: "x000000001" has nine.
  const struct {
    const char* word;
    unsigned code;
    const char* key;
    uint32_t value;
    const char* out;
  } rows[] = {
      {"hostmask=0x1f", 0, "0x407/10", 31, "Setting event capture host mask to [0x0000001f] ... Done.\n"},
      {"intmask=1f", 0, "0x407/12", 31, "Setting event capture internal mask to [0x0000001f] ... Done.\n"},
      {"intunmask=x1f", 0, "0x407/11", 31, "Setting event capture internal unmask to [0x0000001f] ... Done.\n"},
      {"hostmask=0xffffffff", 0, "0x407/10", 0xFFFFFFFF,
       "Setting event capture host mask to [0xffffffff] ... Done.\n"},
      {"hostmask=12345678", 0, "0x407/10", 0x12345678,
       "Setting event capture host mask to [0x12345678] ... Done.\n"},
      {"hostmask=0xFF", 2, nullptr, 0, ""},
      {"hostmask=0x123456789", 147, nullptr, 0, ""},
      {"hostmask=123456789", 147, nullptr, 0, ""},
      // An "x" only leads the digits.
      {"hostmask=1x2", 2, nullptr, 0, ""},
      {"hostmask=12x", 2, nullptr, 0, ""},
      {"hostmask=0x", 2, nullptr, 0, ""},
      {"hostmask=", 2, nullptr, 0, ""},
      {"hostmask=xx1", 2, nullptr, 0, ""},
      {"hostmask=x000000001", 147, nullptr, 0, ""},
      {"hostmask=0x00000000f", 147, nullptr, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    Outcome o = set("capture=debug", row.word);
    EXPECT_EQ(row.code, o.code) << o.message;
    EXPECT_EQ(row.out, o.out);
    // Refused rows have no key, as there is no stored value to compare.
    if (row.key != nullptr) {
      EXPECT_EQ(row.value, param(row.key));
    }
  }
  // The reports show the last accepted values. The host mask is still 0x12345678 although ten
  // refused rows came after it, so this also proves that a refused mask changes nothing.
  Outcome o = call([&](std::stringstream& w) { c().showCaptureMask(w); }, "hostmask");
  EXPECT_EQ("/c0 event capture host mask = 0x12345678\n", o.out);
  o = call([&](std::stringstream& w) { c().showCaptureMask(w); }, "intmask");
  EXPECT_EQ("/c0 event capture internal I/O mask = 0x0000001f\n", o.out);
  o = call([&](std::stringstream& w) { c().showCaptureMask(w); }, "intunmask");
  EXPECT_EQ("/c0 event capture internal I/O unmask = 0x0000001f\n", o.out);
  // The report takes a bare mask name; one with a value, or no word at all, raises 56.
  EXPECT_EQ(56u, call([&](std::stringstream& w) { c().showCaptureMask(w); }, "hostmask=1").code);
  EXPECT_EQ(56u, call([&](std::stringstream& w) { c().showCaptureMask(w); }, "").code);
}

TEST_F(Capture, ModeAndSettings) {
  // Nothing has been set yet, so this is the report for parameters the controller does not hold:
  // disabled, stopped, no mode and a count of 0.
  Outcome o = call([&](std::stringstream&) { c().showCaptureSettings(); }, "");
  EXPECT_EQ(
      "Advanced Event Capture settings:\n  State = Disabled\n  Control = Stopped\n"
      "  Mode = undefined\n  #events to capture = 0\n",
      o.out);
  o = call([&](std::stringstream& w) { c().setCaptureMode(w, "capturemode=stopped"); }, "");
  EXPECT_EQ("Setting event capture mode on /c0 to [stopped] ... Done.\n", o.out);
  EXPECT_EQ(2u, param("0x407/8"));
  o = call([&](std::stringstream& w) { c().setCaptureMode(w, "capturemode=full"); }, "");
  EXPECT_EQ("Setting event capture mode on /c0 to [full] ... Done.\n", o.out);
  // An unknown mode raises 152, while a known mode followed by another word raises 14. Neither
  // replaces the mode "full" set above, which the last report still shows.
  EXPECT_EQ(152u, call([&](std::stringstream& w) { c().setCaptureMode(w, "capturemode=never"); }, "").code);
  EXPECT_EQ(14u, call([&](std::stringstream& w) { c().setCaptureMode(w, "capturemode=full"); }, "x").code);
  set("capture=enable");
  set("capture=start");
  // Enabling without a count stores 1, and the report must turn that back into 1024 events.
  o = call([&](std::stringstream&) { c().showCaptureSettings(); }, "");
  EXPECT_EQ(
      "Advanced Event Capture settings:\n  State = Enabled\n  Control = Started\n"
      "  Mode = capture until full\n  #events to capture = 1024\n",
      o.out);
}

TEST_F(Capture, OlderFamilyRefuses) {
  modeltest::BareController older("c0", 0, 3);
  auto on = [&](const std::function<void(std::stringstream&)>& op, const std::string& words) {
    return call(op, words).code;
  };
  // The order of the checks shows in the codes: an extra word after stop raises 162 before the
  // family is looked at, but a lone "pause", 162 on the newer controller, is 24 here because the
  // family is refused before the action is judged.
  EXPECT_EQ(162u, on([&](std::stringstream& w) { older.setCapture(w, "capture=stop"); }, "more"));
  EXPECT_EQ(24u, on([&](std::stringstream& w) { older.setCapture(w, "capture=pause"); }, ""));
  EXPECT_EQ(24u, on([&](std::stringstream& w) { older.setCapture(w, "capture=enable"); }, ""));
  EXPECT_EQ(24u, on([&](std::stringstream& w) { older.setCaptureMode(w, "capturemode=full"); }, ""));
  EXPECT_EQ(24u, on([&](std::stringstream&) { older.showCaptureSettings(); }, ""));
  EXPECT_EQ(24u, on([&](std::stringstream& w) { older.showCaptureMask(w); }, "hostmask"));
}

TEST_F(Capture, FileSavedAndReplaced) {
  // The old content is longer than the twelve new bytes, so a save that wrote over it without
  // cutting it short would leave a tail behind.
  std::ofstream("evtcapture_c0.dat") << "an older capture that is longer than the new one";
  Outcome o = call([&](std::stringstream& w) { c().getCommand(w); }, "capture capture");
  EXPECT_FALSE(o.raised) << o.message;
  const std::string line = "Saving event capture data to evtcapture_c0.dat ... Done (3 segment(s)).\n\n";
  // Each "capture" word makes a full save of its own, so two words give the line twice and still
  // one file.
  EXPECT_EQ(line + line, o.out);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\xA1\xA2\xA3\xA4\xF0\xF1\xF2\xF3", 12), file("evtcapture_c0.dat"));
  // Nothing but the file is left in the directory.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(1, entries);
  // A later word without "capture" is refused after the saves before it.
  std::filesystem::remove("evtcapture_c0.dat");
  o = call([&](std::stringstream& w) { c().getCommand(w); }, "capture other");
  EXPECT_EQ(33u, o.code);
  EXPECT_EQ(line, o.out);
  // The file was removed just before this command, so its presence shows that the save of the
  // first word stood although the second word raised 33.
  EXPECT_TRUE(std::filesystem::exists("evtcapture_c0.dat"));
  EXPECT_EQ(32u, call([&](std::stringstream& w) { c().getCommand(w); }, "").code);
}

TEST_F(Capture, NothingCapturedMakesNoFile) {
  // Controller 1 has no segments, so the command must fail before it prints the "Saving" line or
  // creates a file.
  adopt(1);
  Outcome o = call([&](std::stringstream& w) { c().getCommand(w); }, "capture");
  EXPECT_TRUE(o.raised);
  EXPECT_EQ("No events have been captured\n", o.message);
  EXPECT_EQ("", o.out);
  EXPECT_FALSE(std::filesystem::exists("evtcapture_c1.dat"));
}

// The capture file is never written through a symbolic link, and a
// failed save leaves the file that was there.
TEST_F(Capture, LinksAndFailuresLeaveFilesAlone) {
  std::ofstream("target") << "keep";
  ASSERT_EQ(0, symlink("target", "evtcapture_c0.dat"));
  Outcome o = call([&](std::stringstream& w) { c().getCommand(w); }, "capture");
  EXPECT_TRUE(o.raised);
  // ELOOP is the error Linux gives when a file is opened with O_NOFOLLOW and its name is a
  // symbolic link.
  EXPECT_EQ(std::string(std::strerror(ELOOP)) + "\n", o.message);
  EXPECT_EQ("", o.out);
  EXPECT_EQ("keep", file("target"));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and describe the target instead.
  ASSERT_EQ(0, lstat("evtcapture_c0.dat", &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  std::filesystem::remove("evtcapture_c0.dat");
  std::ofstream("evtcapture_c0.dat") << "old";
  // The hook makes the read of 0x407/6 fail, so the save breaks off after it has begun.
  addHook({{"qzParam", "0x407/6"}, {"fwError", "0x010C"}});
  o = call([&](std::stringstream& w) { c().getCommand(w); }, "capture");
  EXPECT_TRUE(o.raised);
  // A library failure raises with code 0, so only the raised flag tells it from success.
  EXPECT_EQ(0u, o.code);
  // The line was already begun when the read failed. In the link case above nothing was printed,
  // so the link is refused before this point.
  EXPECT_EQ("Saving event capture data to evtcapture_c0.dat ...", o.out);
  EXPECT_EQ("old", file("evtcapture_c0.dat"));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(2, entries) << "the target and the old file, no temporary file";
}

}  // namespace

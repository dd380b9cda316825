// The controller's readings and its diagnostic report on simulated
// controllers.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/ControllerCommandTest.h"

namespace {

using ctrltest::ControllerCommandTest;
using ctrltest::TestBbu;
using ctrltest::TestController;
using nlohmann::json;

class ControllerReadings : public ControllerCommandTest {};

TEST_F(ControllerReadings, MemoryTextTakesTheLargestWholeUnit) {
  const struct {
    uint32_t kilobytes;
    const char* text;
  } rows[] = {{512 * 1024, "512MB"}, {2048 * 1024, "2GB"}, {3072 * 1024, "3GB"},
              {1536 * 1024, "1GB"},  {700, "700KB"}};
  json list = json::array();
  for (int id = 0; id < 5; ++id) list.push_back(besk(id, 8, {{"memory", rows[id].kilobytes * 1024u}}));
  useControllers(list);
  for (int id = 0; id < 5; ++id) {
    fetest::CapturedStreams quiet;
    TestController c(id, 8);
    EXPECT_EQ(rows[id].text, c.getAvailableMemoryText()) << id;
    EXPECT_EQ(static_cast<int>(rows[id].kilobytes), c.getMemorySizeKb()) << id;
  }
}

TEST_F(ControllerReadings, MemoryFailureGoesToStandardErrorAndIsUnread) {
  build(json::array({besk(0, 8)}), 0, 8);
  addHook({{"qzParam", "0x402/10"}, {"fwError", "0x010C"}});
  fetest::CapturedStreams streams;
  EXPECT_EQ("Unread", controller->getAvailableMemoryText());
  EXPECT_EQ("", streams.out());
  EXPECT_NE(std::string::npos, streams.err().find("0x010C")) << streams.err();
  EXPECT_EQ('\n', streams.err().back());
}

// The port count is the one the controller's port list read: a later read
// of it that would fail is never asked for. A controller placed by hand
// reads it when asked; a count that cannot be read is no count of 0: -1,
// the failure on standard error (the callers show no value), the run fails,
// and the failure is not kept.
TEST_F(ControllerReadings, PortCountIsReadOnceAndAFailureIsNoCount) {
  build(json::array({besk(0, 6, {{"ports", 12}})}), 0, 6);
  addHook({{"qzParam", "0x403/3"}, {"fwError", "0x010C"}, {"count", 1}});
  {
    fetest::CapturedStreams streams;
    EXPECT_EQ(12, controller->getPortCount());
    EXPECT_EQ("", streams.err());
  }
  EXPECT_FALSE(shell->hasFailed());

  modeltest::BareController placed("c0", 0, 6);
  fetest::CapturedStreams streams;
  EXPECT_EQ(-1, placed.getPortCount());
  EXPECT_TRUE(shell->hasFailed());
  EXPECT_NE(std::string::npos, streams.err().find("0x010C")) << streams.err();
  EXPECT_EQ("", streams.out());
  EXPECT_EQ(12, placed.getPortCount());
}

TEST_F(ControllerReadings, ConnectionsCountFromGenerationEight) {
  json b = besk(0, 8, {{"ports", 16}});
  for (int p = 0; p < 3; ++p) {
    json d = drive(p);
    d["connections"] = 2;
    b["drives"].push_back(d);
  }
  build(json::array({b}), 0, 8);
  EXPECT_EQ(6, controller->getPortCount());
  EXPECT_EQ(3, controller->getDriveCount());
}

TEST_F(ControllerReadings, DriveCountAndRebuildRateThrowTheLibraryError) {
  build(json::array({besk(0, 8, {{"rebuildRate", 170}})}), 0, 8);
  EXPECT_EQ(2, controller->getRebuildRate());
  addHook({{"qzParam", "0x840C/5"}, {"fwError", "0x010C"}});
  EXPECT_THROW((void)controller->getRebuildRate(), QZ_Exception);
}

TEST_F(ControllerReadings, AutoCarvingText) {
  useControllers(json::array({besk(0, 8, {{"0x403/24", 1}}), besk(1, 8, {{"0x403/24", 0}}),
                              besk(2, 8, {{"0x403/24", 2}}), arvo(3)}));
  const struct {
    int id;
    int generation;
    const char* text;
  } rows[] = {{0, 8, "on"}, {1, 8, "off"}, {2, 8, ""}, {3, 3, "Not Supported."}};
  for (const auto& row : rows) {
    fetest::CapturedStreams quiet;
    TestController c(row.id, row.generation);
    EXPECT_EQ(row.text, c.getAutoCarveText("showmessage")) << row.id;
    EXPECT_EQ("", quiet.err());
  }
  // On the older family the policy itself is refused.
  fetest::CapturedStreams quiet;
  TestController older(3, 3);
  uint8_t policy = 9;
  try {
    older.getAutoCarvePolicy(&policy);
    ADD_FAILURE() << "nothing was raised";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(24u, e.getCode());
  }
}

TEST_F(ControllerReadings, AutoCarvingFailureIsShownOnlyWhenAsked) {
  build(json::array({besk(0, 8)}), 0, 8);
  addHook({{"qzParam", "0x403/24"}, {"fwError", "0x010C"}});
  {
    fetest::CapturedStreams streams;
    EXPECT_EQ("Unread", controller->getAutoCarveText("nomessage"));
    EXPECT_EQ("", streams.err());
  }
  fetest::CapturedStreams streams;
  EXPECT_EQ("Unread", controller->getAutoCarveText("showmessage"));
  EXPECT_NE(std::string::npos, streams.err().find("0x010C"));
}

class DiagnosticReport : public ControllerCommandTest {
 protected:
  std::string report(TestController& c) {
    fetest::CapturedStreams streams;
    c.showDiagInfo();
    return streams.out();
  }
};

TEST_F(DiagnosticReport, HeaderLogAndBatteryWord) {
  build(json::array({besk(0, 8, {{"errorLogA", "first\r\nsecond\r\n"}, {"errorLogSize", 15},
                                 {"bbuStatusWord", 0xC000000F}, {"bbuEnabled", 1},
                                 {"diagTriggers", 2}})}),
        0, 8);
  const std::string out = report(*controller);
  const std::string separator = std::string(74, '=') + "\n";
  EXPECT_EQ(0u, out.find("\n### Time Stamp:        ")) << out;
  for (const char* line : {"### Host Name:         myhost\n", "### Host Architecture: x86 (32 bit)\n",
                           "### OS Version:        Linux 6.7.0\n", "### Controller ID:     0\n",
                           "### CLI Version:       2.00.11.016esxi\n",
                           "### API Version:       2.08.00.017\n",
                           "### Firmware Version:  FQ8X 4.10.00.027\n"})
    EXPECT_NE(std::string::npos, out.find(line)) << line << out;
  EXPECT_NE(std::string::npos,
            out.find("\n\n" + separator + "Diagnostic Information on Controller //myhost/c0 ...\n" +
                     std::string(74, '-') + "\n" + "Event Trigger and Log Information:\n" +
                     "Triggered Event(s) = \n    fwassert (firmware assert) \n" +
                     "[save mode 1]\n[trigger count 1]\n[event counters 1]\n" + std::string(74, '-') +
                     "\n\nfirst\nsecond\n\nBBU status word : 0xc000000f\n"))
      << out;
  EXPECT_EQ(std::string::npos, out.find('\r'));
  EXPECT_EQ((std::vector<std::string>{"Get Error Log Controller(controller=0): Success"}),
            auditTexts());
}

TEST_F(DiagnosticReport, NoBatteryWordWhenTheBatteryIsOffOrOnTheOlderFamily) {
  build(json::array({besk(0, 8, {{"errorLogA", "log"}, {"errorLogSize", 3}}), arvo(1)}), 0, 8);
  replaceBattery(new TestBbu(controller.get(), "Off"));
  std::string out = report(*controller);
  EXPECT_EQ("log\n", out.substr(out.size() - 4)) << out;

  fetest::CapturedStreams quiet;
  TestController older(1, 3);
  delete older.getBbu();
  older.setBattery(new TestBbu(&older, "On"));
  out = report(older);
  EXPECT_EQ(std::string::npos, out.find("BBU status word")) << out;
  // The older family has no diagnostic triggers: no section of them.
  EXPECT_EQ(std::string::npos, out.find("Event Trigger")) << out;
}

// A reading of the report that fails keeps its place, marked, and is named;
// the rest of the report is shown and the run fails.
TEST_F(DiagnosticReport, AFailedReadingIsMarkedInItsPlace) {
  const struct {
    const char* param;
    const char* tail;
    const char* named;
    const char* audit;
  } cases[] = {
      {"0x403/13", "\n\nUnread\nBBU status word : 0xc000000f\n",
       "The diagnostic log of /c0 could not be read: (0x03:0x010C)",
       "Get Error Log Controller(controller=0): Failed"},
      {"0x8006/2", "\n\nlog\nBBU status word : Unread\n",
       "The BBU status word of /c0 could not be read: (0x03:0x010C)",
       "Get Error Log Controller(controller=0): Success"},
  };
  for (const auto& row : cases) {
    shell = std::make_unique<Shell>(backend, platform);  // no failure noted yet
    theShell = shell.get();
    theAuditLog = audit.get();  // the fixture's log, not the new shell's
    build(json::array({besk(0, 8, {{"errorLogA", "log"}, {"errorLogSize", 3},
                                   {"bbuStatusWord", 0xC000000F}, {"bbuEnabled", 1}})}),
          0, 8);
    addHook({{"qzParam", row.param}, {"fwError", "0x010C"}});
    fetest::CapturedStreams streams;
    EXPECT_NO_THROW(controller->showDiagInfo()) << row.param;
    const std::string out = streams.out();
    for (const char* line : {"### Controller ID:     0\n", "### CLI Version:       2.00.11.016esxi\n",
                             "Diagnostic Information on Controller //myhost/c0 ...\n",
                             "Event Trigger and Log Information:\n"})
      EXPECT_NE(std::string::npos, out.find(line)) << row.param << ": " << line << out;
    const std::string tail = std::string(74, '-') + row.tail;
    EXPECT_EQ(tail, out.substr(out.size() - std::min(out.size(), tail.size()))) << row.param << out;
    EXPECT_NE(std::string::npos, streams.err().find(row.named)) << row.param << streams.err();
    EXPECT_TRUE(shell->hasFailed()) << row.param;
    const std::vector<std::string> audit = auditTexts();
    EXPECT_EQ(row.audit, audit.empty() ? std::string() : audit.back()) << row.param;
  }
}

}  // namespace

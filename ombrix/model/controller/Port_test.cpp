/*
 * Runs the port commands against a simulated controller and compares the printed text, the error
 * codes and the simulator's state with expected values. A test describes a controller in JSON,
 * passes it to build() and then sends command words to a port through run(), which returns the
 * output, the error text, the code and the raised message as an Outcome. Tests that change
 * something read the result back, either with a second command or from the simulator through
 * controller(0). The build has to come before a port lookup, because ports are found through the
 * controller built last. Tests that need an unusual drive or unit edit the JSON before building
 * it.
 */
#include "ombrix/model/controller/Port.h"
#include "hwsim/Json.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ombrix/model/controller/PeriphTestSupport.h"

namespace {

using periphtest::json;
using periphtest::Outcome;
using testing::HasSubstr;

// Fixture that supplies the standard eight-port controller. The expected strings in the tests
// spell out the values set here, so a changed default has to be changed in those strings as well.
class PortTest : public periphtest::PeriphTest {
 protected:
  // Connection bytes: 1 SATA direct, 3 SAS direct, 5 SATA and 7 SAS in an
  // enclosure.
  static json attachedDrive(int port, int connection, const json& extra = json::object()) {
    json d = drive(port);
    d["connection"] = connection;
    d["enclosure"] = 255;
    d["phy"] = port;
    d["firmware"] = "QS04";
    // A sum of bits: 1 stands for 1.5 Gbps, 2 for 3.0 and 4 for 6.0, so 7 offers the three of
    // them. The current speed below is a single one of these values, here 4 for 6.0 Gbps.
    d["linkSpeeds"] = 7;
    d["linkSpeed"] = 4;
    d["queuingSupported"] = 1;
    d["queuingEnabled"] = 0;
    d["temperature"] = 31;
    d["powerOnHours"] = 1200;
    d["reallocated"] = 2;
    d["drivePorts"] = 2;
    d["connections"] = 1;
    d["rpm"] = 10000;
    d["wwn"] = {{"hex", "5000c50012345678"}};
    // Copied last so that the caller's keys replace the defaults: p1 passes a model and keeps
    // everything else, p4 adds only its flags.
    for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
    return d;
  }

  // Eight ports: p0 a SAS drive, p1 a SATA drive, p2 and p3 a RAID-1 unit u0,
  // p4 a drive flagged unusable, p5 to p7 empty.
  static json eightPorts(int archId) {
    json b = besk(0, archId, {{"ports", 8}});
    // The position in this list equals the port number, and later tests rely on that when they
    // edit or inspect drives[1] for p1. With eight ports and five entries, p5 to p7 stay empty.
    b["drives"] = {attachedDrive(0, 3),
                   attachedDrive(1, 1, {{"model", "QOV SATA1000"}}),
                   attachedDrive(2, 3),
                   attachedDrive(3, 3),
                   attachedDrive(4, 3, {{"flags", 1}})};
    b["units"] = {unitOf(0, 1, {member(2),
                                                     member(3)})};
    return b;
  }

  // Dereferences the lookup without a check, so the key must name a port of the current
  // controller. Empty ports such as p5 can be looked up too. Look the port up again after another
  // build instead of keeping the reference.
  Port& port(const char* key) { return *built->getPort(key); }
  // Generation and architecture are separate arguments because they need not match: generation 7
  // is run with architecture 6 below.
  Controller& system(int generation, int archId) {
    return build(json::array({eightPorts(archId)}), generation);
  }
};

// Both headings start with a blank line and end with a newline, so an expected row can be appended
// directly to form the complete output of "show".
const char kNewerHead[] =
    "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n"
    "------------------------------------------------------------------------------\n";
const char kOlderHead[] =
    "\nPort   Status           Unit   Size        Blocks        Serial\n"
    "---------------------------------------------------------------\n";

TEST_F(PortTest, NewerTableRows) {
  system(8, 8);
  EXPECT_EQ(std::string(kNewerHead) +
                "p0    OK             -    465.76 GB SAS   0   -            QOV SAS3000         \n",
            run(port("p0"), "show").out);
  // The unit column has three cases: "-" for a drive outside any unit, the unit's name for a
  // member, and "u?" for the drive flagged unusable. The blanks that pad the model to 20
  // characters are compared too.
  const struct {
    const char* key;
    const char* row;
  } rows[] = {
      {"p1", "p1    OK             -    465.76 GB SATA  1   -            QOV SATA1000        \n"},
      {"p2", "p2    OK             u0   465.76 GB SAS   2   -            QOV SAS3000         \n"},
      {"p4", "p4    OK             u?   465.76 GB SAS   4   -            QOV SAS3000         \n"},
      // An empty port has no row in the controller's table.
      {"p5", ""},
  };
  for (const auto& r : rows) {
    // Created anew for each row, so that one port's text does not run into the next comparison.
    fetest::CapturedStreams streams;
    port(r.key).printTableRow(false);
    EXPECT_EQ(r.row, streams.out()) << r.key;
  }
  // "show" on the empty port itself does print a row, unlike printTableRow(false) above. Its last
  // column is a bare "-" without padding.
  EXPECT_EQ(std::string(kNewerHead) + "p5    NOT-PRESENT    -    -         -     -   -            -\n",
            run(port("p5"), "show").out);
}

TEST_F(PortTest, OlderTableRows) {
  system(6, 6);
  // In this layout printTableRow(false) prints a row for the empty port as well, where the newer
  // layout prints nothing.
  const struct {
    const char* key;
    const char* row;
  } rows[] = {
      {"p0", "p0     OK               -      465.76 GB   976773168     QS0                 \n"},
      {"p3", "p3     OK               u0     465.76 GB   976773168     QS3                 \n"},
      {"p5", "p5     NOT-PRESENT      -      -           -             -\n"},
  };
  for (const auto& r : rows) {
    fetest::CapturedStreams streams;
    port(r.key).printTableRow(false);
    EXPECT_EQ(r.row, streams.out()) << r.key;
  }
  EXPECT_EQ(std::string(kOlderHead) + rows[0].row, run(port("p0"), "show").out);
}

// Generation 7 takes the newer layout only above compatibility level 35.
TEST_F(PortTest, GenerationSevenLayoutFollowsTheCompatibilityLevel) {
  const struct {
    int level;
    const char* head;
  } cases[] = {{36, kNewerHead}, {35, kOlderHead}};
  for (const auto& c : cases) {
    // Starts from architecture 6 and then overrides the architecture word and the level, so the
    // two cases differ in nothing but the level: 36 gives the newer heading, 35 the older one.
    json b = eightPorts(6);
    b["params"]["archWord"] = 256;
    b["params"]["compatLevel"] = c.level;
    build(json::array({b}), 7);
    // Position 0 means that the output begins with this heading; the row after it is not compared.
    // An empty port is enough, since the heading is what tells the layouts apart.
    EXPECT_EQ(0u, run(port("p5"), "show").out.find(c.head)) << c.level;
  }
}

TEST_F(PortTest, AllAttributesOfTheNewestGeneration) {
  system(8, 8);
  Outcome all = run(port("p0"), "show all");
  EXPECT_EQ("", all.raised);
  // One string for the whole list, so the order of the attributes is checked along with their
  // values. The capacity works out with 512-byte blocks and a GB of 2^30 bytes: 976773168 * 512 /
  // 2^30 is about 465.76. No SMART data follows, because p0 is a SAS drive.
  EXPECT_EQ(
      "/c0/p0 Status = OK\n"
      "/c0/p0 Model = QOV SAS3000\n"
      "/c0/p0 Firmware Version = QS04\n"
      "/c0/p0 Serial = QS0\n"
      "/c0/p0 Capacity = 465.76 GB (976773168 Blocks)\n"
      "/c0/p0 WWN = 5000c50012345678\n"
      "/c0/p0 Drive Type = SAS\n"
      "/c0/p0 Interface Type = Direct\n"
      "/c0/p0 Drive Ports = 2\n"
      "/c0/p0 Drive Connections = 1\n"
      "/c0/p0 Reallocated Sectors = 2\n"
      "/c0/p0 Power On Hours = 1200\n"
      "/c0/p0 Temperature = 31 deg C\n"
      "/c0/p0 Spindle Speed = 10000 RPM\n"
      "/c0/p0 Link Speed Supported = 1.5Gbps, 3.0 Gbps and 6.0 Gbps\n"
      "/c0/p0 Link Speed = 6.0 Gbps\n"
      "/c0/p0 Queuing Supported = Yes\n"
      "/c0/p0 Queuing Enabled = No\n"
      "/c0/p0 Identify Status = N/A\n"
      "/c0/p0 Belongs to Unit = N/A\n",
      all.out);
  EXPECT_FALSE(shell->hasFailed());
  EXPECT_EQ("/c0/p2 Belongs to Unit = u0\n", run(port("p2"), "show unit").out);
}

// The "all" list by generation: the SATA drive ends with its SMART data.
TEST_F(PortTest, AllAttributeListsByGeneration) {
  const struct {
    int generation;
    int archId;
    std::vector<std::string> labels;
  } cases[] = {
      {4, 4, {"Status", "Model", "Firmware Version", "Serial", "Capacity", "Belongs to Unit"}},
      {6, 6, {"Status", "Model", "Firmware Version", "Serial", "Capacity", "Link Speed Supported",
              "Link Speed", "NCQ Supported", "NCQ Enabled", "Identify Status", "Belongs to Unit"}},
  };
  for (const auto& c : cases) {
    system(c.generation, c.archId);
    Outcome all = run(port("p1"), "show all");
    EXPECT_EQ("", all.raised) << c.generation;
    std::vector<std::string> labels;
    std::stringstream lines(all.out);
    for (std::string line; std::getline(lines, line);) {
      // Keeps only the attribute lines. The SMART heading has the prefix but no " = ", and the
      // rows of the dump lack the prefix.
      if (line.rfind("/c0/p1 ", 0) != 0 || line.find(" = ") == std::string::npos) continue;
      // 7 is the length of "/c0/p1 ". In "/c0/p1 Model = ..." the separator is found at 12, so 12
      // - 7 = 5 characters are taken: "Model".
      labels.push_back(line.substr(7, line.find(" = ") - 7));
    }
    EXPECT_EQ(c.labels, labels) << c.generation;
    EXPECT_THAT(all.out, HasSubstr("/c0/p1 Drive SMART Data:\n")) << c.generation;
  }
}

// The older family: the older table layout, and "all" ends with the SMART
// data, since its drives count as SATA.
TEST_F(PortTest, OlderFamilyPorts) {
  json a = arvo(0);
  // Ports 0 and 2 are filled and port 1 is left out, so that p1 can serve as the empty port at the
  // end of the test.
  a["drives"] = {drive(0), drive(2)};
  build(json::array({a}), 3);
  EXPECT_EQ(std::string(kOlderHead) +
                "p0     OK               -      465.76 GB   976773168     QS0                 \n",
            run(port("p0"), "show").out);
  Outcome all = run(port("p2"), "show all");
  EXPECT_EQ("", all.raised);
  // Checks only how the list begins; the next check covers its end, where a blank line separates
  // the last attribute from the SMART heading.
  EXPECT_EQ(0u, all.out.find("/c0/p2 Status = OK\n"
                             "/c0/p2 Model = QOV SAS3000\n"))
      << all.out;
  EXPECT_THAT(all.out, HasSubstr("/c0/p2 Belongs to Unit = N/A\n\n/c0/p2 Drive SMART Data:\n"));
  EXPECT_EQ(175u, run(port("p1"), "show status").code);
}

TEST_F(PortTest, SmartDataOfSataDrivesOnly) {
  system(8, 8);
  Outcome sas = run(port("p0"), "show smart");
  EXPECT_EQ(142u, sas.code);
  EXPECT_EQ("", sas.out);
  Outcome sata = run(port("p1"), "show smart");
  EXPECT_EQ("", sata.raised);
  ASSERT_EQ(0u, sata.out.find("\n/c0/p1 Drive SMART Data:\n"));
  const std::string dump = sata.out.substr(std::string("\n/c0/p1 Drive SMART Data:\n").size());
  std::stringstream lines(dump);
  int rows = 0;
  // Stops at the empty line that closes the dump, which is therefore not counted as a row.
  for (std::string line; std::getline(lines, line) && !line.empty(); ++rows)
    EXPECT_THAT(line, testing::MatchesRegex("([0-9A-F][0-9A-F] ){16}")) << rows;
  EXPECT_EQ(32, rows);
  EXPECT_EQ('\n', dump.back());
  // A row is 16 bytes of three characters each plus a newline, 49 in total. 32 rows make 1568
  // characters and 512 data bytes, and the closing empty line adds the last character.
  EXPECT_EQ(32u * 49u + 1u, dump.size());
}

TEST_F(PortTest, EmptyPortsAndUnknownWords) {
  system(8, 8);
  // On an empty port the status has a code of its own, 175, while the other attributes listed here
  // give 20. Words are case-sensitive, so "Show" is as unknown as "list", and a line of blanks
  // counts as no command. Surplus words are refused with a code that depends on the command: 84
  // after "show all", 13 after "show help", 85 after "remove" or "export".
  const struct {
    const char* words;
    unsigned code;
  } cases[] = {
      {"show status", 175}, {"show model", 20},    {"show unit", 20},   {"show ports", 20},
      {"show lspeed", 20},  {"show identify", 20}, {"", 36},            {"   ", 36},
      {"list", 35},         {"Show", 35},          {"show all x", 84},  {"show help x", 13},
      {"set", 32},          {"set colour=red", 87}, {"remove now", 85}, {"export -q", 85},
  };
  for (const auto& c : cases) {
    Outcome outcome = run(port("p5"), c.words);
    EXPECT_EQ(c.code, outcome.code) << c.words;
    EXPECT_EQ("", outcome.out) << c.words;
  }
  // "all" asks the drive's interface first, which an empty port cannot
  // tell: the SMART line stays on the list, and the status, the first
  // attribute, says that there is no drive.
  Outcome all = run(port("p5"), "show all");
  EXPECT_EQ("", all.out);
  EXPECT_EQ(175u, all.code);
  // The statistics words reach the statistics commands (PortStats_test.cpp).
  EXPECT_EQ(146u, run(port("p0"), "show dpmstat status").code);
  EXPECT_EQ(87u, run(port("p0"), "set dpmstat=clear status").code);
  for (const char* words : {"help", "?", "show help", "set help", "remove help"}) {
    Outcome help = run(port("p0"), words);
    EXPECT_EQ("", help.raised) << words;
    EXPECT_THAT(help.out, HasSubstr("/cx/px")) << words;
  }
  EXPECT_EQ(5u, controller(0)["drives"].size());
}

TEST_F(PortTest, OlderGenerationsRefuseTheNewerAttributes) {
  system(4, 4);
  // Each of these must be refused before anything is printed, including the one that would set a
  // value.
  for (const char* words : {"show drvintf", "show ports", "show lspeed", "show ncq",
                            "show identify", "show wwn", "set identify=on"}) {
    Outcome outcome = run(port("p0"), words);
    EXPECT_EQ(34u, outcome.code) << words;
    EXPECT_EQ("", outcome.out) << words;
  }
  // Generation 7 on architecture 6 still refuses the WWN, which generation 8 shows in its full
  // list.
  system(7, 6);
  EXPECT_EQ(34u, run(port("p0"), "show wwn").code);
}

TEST_F(PortTest, CounterFallbacks) {
  json b = eightPorts(8);
  // 65535 means that there is no value, and the two attributes word that differently. 65534 is an
  // ordinary temperature read as a signed 16-bit number: 65534 - 65536 = -2.
  b["drives"][0]["powerOnHours"] = 65535;
  b["drives"][0]["temperature"] = 65535;
  b["drives"][1]["temperature"] = 65534;
  build(json::array({b}), 8);
  EXPECT_EQ("/c0/p0 Power On Hours = N/A\n/c0/p0 Temperature = Not available\n",
            run(port("p0"), "show pohrs temperature").out);
  EXPECT_EQ("/c0/p1 Temperature = -2 deg C\n", run(port("p1"), "show temperature").out);
  // A counter that cannot be read is "Unread" and the next
  // attribute is shown, but the failure is named and fails the run.
  EXPECT_FALSE(shell->hasFailed());
  // Makes the read behind the reallocated sectors fail while other reads keep working. The check
  // just before it shows that the run had not failed yet, so the failure noted afterwards comes
  // from this command.
  addHook({{"qzParam", "0x200/19"}, {"fwError", "0x0109"}});
  Outcome failed = run(port("p0"), "show rasect driveinfo");
  EXPECT_EQ("", failed.raised);
  EXPECT_THAT(failed.err, HasSubstr("LBA out of range"));
  EXPECT_TRUE(shell->hasFailed());
  // The failed counter keeps its line, and "driveinfo" then adds its four lines as usual. The
  // reason goes to the error stream, not into this text.
  EXPECT_EQ("/c0/p0 Reallocated Sectors = Unread\n"
            "/c0/p0 Drive Type = SAS\n"
            "/c0/p0 Interface Type = Direct\n"
            "/c0/p0 Drive Ports = 2\n"
            "/c0/p0 Drive Connections = 1\n",
            failed.out);
}

// A failed queuing read prints the library's message in its line and goes
// on; on generation 8 and later the line says "Error" first.
TEST_F(PortTest, QueuingReadFailures) {
  const struct {
    int generation;
    int archId;
    const char* supported;
    const char* enabled;
  } cases[] = {{8, 8, "/c0/p0 Queuing Supported = Error", "/c0/p0 Queuing Enabled = No\n"},
               {6, 6, "/c0/p0 NCQ Supported = ", "/c0/p0 NCQ Enabled = No\n"}};
  for (const auto& c : cases) {
    // A noted failure would carry over from the first case and make the final check pass by
    // itself. The assignment destroys the previous Shell, so theShell must be pointed at the new
    // one before it is used again.
    shell = std::make_unique<Shell>(backend, platform);  // no failure noted yet
    theShell = shell.get();
    system(c.generation, c.archId);
    addHook({{"qzParam", "0x200/15"}, {"fwError", "0x0109"}});
    Outcome outcome = run(port("p0"), "show ncq");
    EXPECT_EQ("", outcome.raised);
    ASSERT_EQ(0u, outcome.out.find(c.supported)) << outcome.out;
    // The library's message is not spelled out here; the blank line after it marks where it ends.
    const size_t end = outcome.out.find("\n\n");
    ASSERT_NE(std::string::npos, end) << outcome.out;
    // The blank line must lie beyond the expected prefix, which proves that some message text was
    // printed after it. What follows the blank line has to be exactly the next attribute, so the
    // failed read did not stop the command.
    EXPECT_GT(end, std::string(c.supported).size());
    EXPECT_EQ(c.enabled, outcome.out.substr(end + 2));
    EXPECT_TRUE(shell->hasFailed());
  }
}

TEST_F(PortTest, LinkSpeedTexts) {
  // The supported speeds are a set of bits: 5 = 1 + 4 gives 1.5 and 6.0 Gbps, and 8 contains no
  // known bit. The current speed must be exactly 1, 2 or 4, so 3 is "unknown" here although it is
  // a valid set of supported speeds.
  const struct {
    int supported;
    int current;
    const char* text;
  } cases[] = {
      {1, 1, "/c0/p0 Link Speed Supported = 1.5 Gbps\n/c0/p0 Link Speed = 1.5 Gbps\n"},
      {3, 2, "/c0/p0 Link Speed Supported = 1.5 Gbps and 3.0 Gbps\n/c0/p0 Link Speed = 3.0 Gbps\n"},
      {6, 4, "/c0/p0 Link Speed Supported = 3.0 Gbps and 6.0 Gbps\n/c0/p0 Link Speed = 6.0 Gbps\n"},
      {5, 0, "/c0/p0 Link Speed Supported = 1.5 Gbps and 6.0 Gbps\n/c0/p0 Link Speed = unknown\n"},
      {8, 3, "/c0/p0 Link Speed Supported = unknown\n/c0/p0 Link Speed = unknown\n"},
  };
  for (const auto& c : cases) {
    json b = eightPorts(8);
    b["drives"][0]["linkSpeeds"] = c.supported;
    b["drives"][0]["linkSpeed"] = c.current;
    build(json::array({b}), 8);
    EXPECT_EQ(c.text, run(port("p0"), "show lspeed").out) << c.supported;
  }
}

TEST_F(PortTest, IdentifyOfADirectlyAttachedDrive) {
  system(8, 8);
  EXPECT_EQ("Setting port Identify on /c0/p0 to [on] ... N/A\n",
            run(port("p0"), "set identify=on").out);
  EXPECT_EQ("Setting port Identify on /c0/p1 to [off] ... N/A\n",
            run(port("p1"), "set identify=off").out);
  // Only lower-case "on" or "off" with nothing after it is accepted. The empty output shows that
  // the words are refused before the "Setting port" line is started.
  for (const char* words : {"set identify=blink", "set identify=on now", "set identify=ON"}) {
    Outcome outcome = run(port("p0"), words);
    EXPECT_EQ(86u, outcome.code) << words;
    EXPECT_EQ("", outcome.out) << words;
  }
}

// A controller that finds its enclosures through SES: p0 sits in slot 2 of
// enclosure 0, p1 is attached directly.
TEST_F(PortTest, IdentifyAndSlotOfDrivesBehindAnSesEnclosure) {
  json b = eightPorts(8);
  b["params"]["enclosureProtocol"] = 1;
  b["params"]["attachmentCodes"] = {{"hex", "01" + std::string(62, '0')}};
  // Only p0 is moved into the enclosure. p1 keeps its direct connection, so both outcomes can be
  // compared on the same controller. Enclosure 0 and slot 2 become "/c0/e0/slt2".
  b["drives"][0]["connection"] = 7;
  b["drives"][0]["enclosure"] = 0;
  b["drives"][0]["slot"] = 2;
  b["enclosures"] = {{{"position", 0}, {"protocol", "ses"}, {"product", "QZ-EXP-12"}, {"slots", 12}}};
  build(json::array({b}), 8);
  EXPECT_EQ("/c0/e0/slt2", port("p0").getEnclosureSlotText());
  EXPECT_EQ("-", port("p1").getEnclosureSlotText());
  EXPECT_EQ("/c0/p0 Identify Status = off\n", run(port("p0"), "show identify").out);
  EXPECT_EQ("/c0/p1 Identify Status = N/A\n", run(port("p1"), "show identify").out);

  // The setting is read back with "show identify" after each change, so "Done." alone does not
  // satisfy the test.
  Outcome on = run(port("p0"), "set identify=on");
  EXPECT_EQ("Setting port Identify on /c0/p0 to [on] ... Done.\n", on.out);
  EXPECT_EQ("", on.raised);
  EXPECT_EQ("/c0/p0 Identify Status = on\n", run(port("p0"), "show identify").out);
  EXPECT_EQ("Setting port Identify on /c0/p1 to [on] ... N/A\n",
            run(port("p1"), "set identify=on").out);
  EXPECT_EQ("Setting port Identify on /c0/p0 to [off] ... Done.\n",
            run(port("p0"), "set identify=off").out);
  EXPECT_EQ("/c0/p0 Identify Status = off\n", run(port("p0"), "show identify").out);
  // The Phy column turns into "-" for a drive in an enclosure, although the drive still has phy 0;
  // the slot is named instead.
  EXPECT_EQ(std::string(kNewerHead) +
                "p0    OK             -    465.76 GB SAS   -   /c0/e0/slt2  QOV SAS3000         \n",
            run(port("p0"), "show").out);
}

TEST_F(PortTest, RemoveAnsweredAndQuiet) {
  system(8, 8);
  const std::string question =
      "Removing /c0/p1 will take the disk offline.\nDo you want to continue ? Y|N [N]: ";
  // The third argument is the answer typed at the prompt. The question is part of the output, so
  // it is compared as well.
  EXPECT_EQ(question + "The command is aborted.\n", run(port("p1"), "remove", "n\n").out);
  EXPECT_TRUE(shell->hasFailed()) << "an aborted command fails the run";
  // The simulator's drive may have no "present" key, and a missing key counts as present. A
  // removed drive keeps its entry with the value false, so the indexes of the other drives do not
  // shift.
  EXPECT_TRUE(controller(0)["drives"][1].value("present", true));

  Outcome removed = run(port("p1"), "remove", "y\n");
  EXPECT_EQ(question + "Removing port /c0/p1 ... Done.\n\n", removed.out);
  EXPECT_EQ("", removed.raised);
  EXPECT_FALSE(controller(0)["drives"][1].value("present", true));

  // "export" does the same as "remove", and "q" is short for "quiet", which skips the question.
  Outcome quiet = run(port("p0"), "export q");
  EXPECT_EQ("Removing port /c0/p0 ... Done.\n\n", quiet.out);
  EXPECT_FALSE(controller(0)["drives"][0].value("present", true));

  // The library refuses an empty port: its reason after "Failed.".
  Outcome refused = run(port("p5"), "remove quiet");
  EXPECT_EQ("Removing port /c0/p5 ... Failed.\n", refused.out);
  // This refusal raises a message but carries no code, so the message has to be checked to see
  // that the command failed. The migrating unit in the next test does give a code.
  EXPECT_EQ(0u, refused.code);
  EXPECT_NE("", refused.raised);
}

TEST_F(PortTest, DriveOfAMigratingUnitIsNotRemoved) {
  json b = eightPorts(8);
  json from = {{"kind", 1},
               {"children", {member(2), member(3)}}};
  json to = {{"kind", 0},
             {"stripe", 5},
             {"children", {member(2), member(3)}}};
  // Turns u0 into a migrating unit that holds its old and its new layout as children. Both layouts
  // list the drives of p2 and p3, so p2 is in use on either side of the migration.
  b["units"][0]["kind"] = 32;
  b["units"][0]["progress"] = 0x8000;
  b["units"][0]["children"] = {from, to};
  build(json::array({b}), 8);
  Outcome outcome = run(port("p2"), "remove quiet");
  EXPECT_EQ("Removing port /c0/p2 ... Failed.\n", outcome.out);
  EXPECT_EQ(88u, outcome.code);
  // The refusal must also leave the simulated drive in place, not just print "Failed.".
  EXPECT_TRUE(controller(0)["drives"][2].value("present", true));
}

}  // namespace

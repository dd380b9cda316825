// A port's drive statistics on simulated controllers: its rows of the
// controller's tables, its own reports, the clearing of its statistics and
// its I/O count.
#include <array>

#include "ombrix/model/controller/ControllerDiagTest.h"
#include "hwsim/Json.h"

namespace {

using diagtest::capture;
using diagtest::DiagTest;
using diagtest::Outcome;
using nlohmann::json;

// Text that fills or exceeds the column comes back whole and without a blank, so an expected row
// shifts rather than losing characters. pad("########", 11) gives the eight marks and three
// blanks.
std::string pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Two digits a byte, high half first, in the order of the bytes: 0x34 followed by 0x12 becomes
// "3412".
std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t v : bytes) {
    hex += digits[v >> 4];
    hex += digits[v & 15];
  }
  return hex;
}

// Writes the lowest byte first, the order in which u32() in PortStats.cpp puts a value together:
// 1536 (0x600) is stored as 00 06 00 00. The vector must already hold at + 4 bytes, since nothing
// here grows it.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The 28-byte monitor configuration keeping `kept` long commands.
json monitorConfig(int kept) {
  std::vector<uint8_t> r(28, 0);
  r[0] = 1;
  r[12] = 10;
  // The count is split over bytes 14 and 15, low byte first, where showLongCommandTimes takes its
  // number of entries from. A count of 2 is stored as 02 00.
  r[14] = static_cast<uint8_t>(kept);
  r[15] = static_cast<uint8_t>(kept >> 8);
  put32(r, 16, 1000000);
  return {{"hex", hexOf(r)}};
}

// A latency record: running averages {IOPs, KB/s, ms, queue depth}, then
// the 38 histogram counters (counter k = k * 10 + `base`).
json latencyRecord(uint32_t iops, uint32_t rate, uint32_t ms, uint32_t depth, uint32_t base) {
  // 168 bytes are the four averages (16) and 38 counters of four bytes (152), the size
  // clearDriveStatistics reserves for this record.
  std::vector<uint8_t> r(168, 0);
  put32(r, 0, iops);
  put32(r, 4, rate);
  put32(r, 8, ms);
  put32(r, 12, depth);
  // Counter k starts at byte 16 + 4 * (k - 1), so the last one, k = 38, starts at 164 and ends the
  // record exactly. A different `base` for two records shows which of them a report has read.
  for (uint32_t k = 1; k <= 38; ++k) put32(r, 16 + 4 * (k - 1), k * 10 + base);
  return {{"hex", hexOf(r)}};
}

// Long commands: {start tick, end tick, time stamp, first command byte}.
json longCommands(const std::vector<std::array<uint32_t, 4>>& entries) {
  // An entry takes 40 bytes. The ticks at 12 and 16, the time stamp at 20 and the 16 command bytes
  // from 24 are the offsets showLongCommandTimes reads; the rest stays zero.
  std::vector<uint8_t> r(entries.size() * 40, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    put32(r, i * 40 + 12, entries[i][0]);
    put32(r, i * 40 + 16, entries[i][1]);
    put32(r, i * 40 + 20, entries[i][2]);
    // The command bytes count up from the given one, 0x28 to 0x37 for instance, so a byte printed
    // out of order or left out changes the row.
    for (int b = 0; b < 16; ++b) r[i * 40 + 24 + b] = static_cast<uint8_t>(entries[i][3] + b);
  }
  return {{"hex", hexOf(r)}};
}

// A test calls system() first, since the port and controller helpers work on what it built.
// Reports are compared through the captured output, clears also through the simulated drive's
// parameters. Clears change those parameters, so a test that needs the starting values again calls
// system() once more.
class PortStats : public DiagTest {
 protected:
  // A controller of the given architecture (8: generation 8; 6 with the
  // newer word: generation 7) with drives on ports 0, 1 and 3, ports 0 and
  // 3 in unit 0; port 0 carries statistics.
  void system(int archId, int archWord = 0, int level = 37) {
    // The configuration keeps two long commands, which sets the number of rows in a long command
    // table whatever a drive has stored. The default level of 37 has extended statistics; the
    // tests pass 35 for a controller without them.
    json params = {{"0x9/5", monitorConfig(2)}, {"compatLevel", level}, {"ports", 4}};
    if (archWord != 0) params["archWord"] = archWord;
    // 512 bytes are 256 counts of two bytes, low byte first, indexed by port number as in
    // Port::showIoStat. Port 0 therefore uses bytes 0 and 1 (0x1234 is 4660) and port 3 bytes 6
    // and 7.
    std::vector<uint8_t> io(512, 0);
    io[0] = 0x34;  // port 0: 4660
    io[1] = 0x12;
    io[6] = 5;  // port 3
    params["0x9/3"] = {{"hex", hexOf(io)}};
    // This count appears in the controller's own row of the I/O table, ahead of the rows of its
    // ports.
    params["0x9/2"] = 300;
    json b = besk(0, archId, params);
    json d0 = drive(0);
    // Parameters 3 and 4 are the current and the saved latency record, with different values so
    // that "ra" and "raondisk" cannot be mistaken for each other. Parameters 7 to 13 are the seven
    // extended counters in the order of the report's columns; 99999999 is the largest one printed
    // in digits and 100000000 the first one replaced by marks.
    d0["params"] = {
        {"0x100/3", latencyRecord(10, 2048, 5, 3, 0)},
        {"0x100/4", latencyRecord(20, 1536, 6, 4, 1)},
        {"0x100/5", longCommands({{0xFFFFFF00u, 0x00000100u, 0, 0x28},
                                  {1000, 3500, 1700000000u, 0x88}})},
        {"0x100/7", 12345},
        {"0x100/8", 99999999},
        {"0x100/9", 100000000},
        {"0x100/10", 1},
        {"0x100/11", 2},
        {"0x100/12", 3},
        {"0x100/13", 4000000000u},
    };
    // Port 1 has a drive that belongs to no unit and port 2 has no drive, which gives the reports
    // their three kinds of row: in a unit, without a unit and empty.
    b["drives"] = {d0, drive(1), drive(3)};
    b["units"] = {unitOf(0, 1, {member(0), member(3)})};
    buildSystem(json::array({b}));
  }
  Port& port(const char* key) { return *c().getPort(key); }
  Outcome portCommand(const char* key, const std::string& words) {
    // The words go through the port's whole command processing, so they start with the command
    // itself ("show dpmstat ..."). An error raised on the way ends up in the Outcome, where the
    // tests read its code and message.
    return capture([&] {
      std::stringstream line(words);
      port(key).processCommand(line);
    });
  }
  Outcome show(const std::string& words) {
    // This calls the controller's report directly, so the words hold just the options, such as
    // "type=ra", or nothing.
    return call([&](std::stringstream& w) { c().showPerformanceStats(w); }, words);
  }
  // The index is a place in the list of drives that system() builds, not a port number: the drive
  // on port 3 has index 2.
  json driveParams(int index) { return controller(0)["drives"][index]["params"]; }

  // The arguments follow the printed columns, not the record, which holds the queue depth last.
  // latencyRecord(10, 2048, 5, 3, 0) is thus expected as "3", "10", "2.000", "5", the rate being
  // 2048 / 1024.
  static std::string statsRow(const char* name, const char* status, const char* unit,
                              const std::string& depth, const std::string& iops,
                              const std::string& rate, const std::string& ms) {
    return pad(name, 7) + pad(status, 17) + pad(unit, 7) + pad(depth, 8) + pad(iops, 8) +
           pad(rate, 13) + pad(ms, 10) + "\n";
  }
  static std::string emptyRow(const char* name, const char* status, const char* unit) {
    return pad(name, 7) + pad(status, 17) + pad(unit, 7) + pad("-", 8) + pad("-", 8) + pad("-", 13) +
           pad("-", 10) + "\n";
  }
};

// The 10 and the 2 agree with bytes 12 and 14 set in monitorConfig, so a change there has to be
// made here too.
const std::string kConfig =
    "Drive Performance Monitor Configuration for /c0 ...\n"
    "Performance Monitor: OFF\nVersion: 1\nMax commands for averaging: 10\n"
    "Max latency commands to save: 2\n";
// The controller's rule is 72 dashes long and the port's 69, so the two headings cannot share one
// string.
const std::string kControllerStatsHead =
    "\n                               Queue           Xfer         Resp\n"
    "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n" +
    std::string(72, '-') + "\n";
const std::string kPortStatsHead =
    "\n                               Queue           Xfer         Resp\n"
    "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n" +
    std::string(69, '-') + "\n";

// From generation 8 the controller's tables leave out the ports without a
// drive; earlier generations show them with dashes.
TEST_F(PortStats, ControllerTablesByGeneration) {
  // Port 1 has no unit, yet from generation 8 its row in the controller's table still goes on to
  // read the statistics, which are zero as its drive has no record. Port 2 is dropped on its
  // status alone.
  system(8);
  Outcome o = show("type=ra");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kConfig + "Requested data: Running Average Drive Statistics\n" + kControllerStatsHead +
                statsRow("p0", "OK", "u0", "3", "10", "2.000", "5") +
                statsRow("p1", "OK", "-", "0", "0", "0.000", "0") +
                statsRow("p3", "OK", "u0", "0", "0", "0.000", "0"),
            o.out);
  system(6, 0x100);
  // Stops here if the architecture word does not give generation 7, as the rows below would then
  // be compared with the wrong rules.
  ASSERT_EQ(7, c().getGeneration());
  o = show("type=ra");
  EXPECT_EQ(kConfig + "Requested data: Running Average Drive Statistics\n" + kControllerStatsHead +
                statsRow("p0", "OK", "u0", "3", "10", "2.000", "5") + emptyRow("p1", "OK", "-") +
                emptyRow("p2", "NOT-PRESENT", "-") + statsRow("p3", "OK", "u0", "0", "0", "0.000", "0"),
            o.out);
}

// A port's own report never leaves its row out.
TEST_F(PortStats, OwnReports) {
  system(8);
  // A report with its own heading does not count as a controller's table, so printRowHead keeps
  // the empty port. The row without a unit then ends in dashes before any statistics are read.
  Outcome o = portCommand("p2", "show dpmstat type=ra");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kPortStatsHead + emptyRow("p2", "NOT-PRESENT", "-"), o.out);
  // Without a type the instantaneous statistics are shown. Their zeros also show that they do not
  // come from the running average record, which would give 3, 10, 2.000 and 5.
  o = portCommand("p0", "show dpmstat");
  EXPECT_EQ(kPortStatsHead + statsRow("p0", "OK", "u0", "0", "0", "0.000", "0"), o.out);
  // The types are reported in the order given, each with a heading of its own. The saved record
  // comes first here, with a rate of 1536 / 1024 = 1.500.
  o = portCommand("p0", "show dpmstat type=raondisk type=ra");
  EXPECT_EQ(kPortStatsHead + statsRow("p0", "OK", "u0", "4", "20", "1.500", "6") + kPortStatsHead +
                statsRow("p0", "OK", "u0", "3", "10", "2.000", "5"),
            o.out);
  o = portCommand("p0", "show dpmstat type=bogus");
  EXPECT_EQ(146u, o.code);
}

TEST_F(PortStats, ExtendedCountersAboveEightDigits) {
  system(8);
  // The third and the seventh counter, 100000000 and 4000000000, are above the limit and give way
  // to eight marks, while 99999999 still fits.
  const std::string row = pad("p0", 7) + pad("12345", 10) + pad("99999999", 10) + pad("########", 11) +
                          pad("1", 10) + pad("2", 10) + pad("3", 11) + pad("########", 10) + "\n";
  // Port 1 shows its counters although its drive is in no unit, because this report asks
  // printRowHead for the port's name alone. The controller's heading ends in blanks that the
  // port's lacks, so both are spelled out.
  Outcome o = show("type=ext");
  EXPECT_EQ("Extended Drive Statistics for /c0 ...\n"
            "\n                  Sectors                            Commands           \n"
            "       -----------------------------  ---------------------------------------  \n"
            "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n" +
                std::string(78, '-') + "\n" + row + pad("p1", 7) + pad("0", 10) + pad("0", 10) +
                pad("0", 11) + pad("0", 10) + pad("0", 10) + pad("0", 11) + pad("0", 10) + "\n" +
                pad("p3", 7) + pad("0", 10) + pad("0", 10) + pad("0", 11) + pad("0", 10) + pad("0", 10) +
                pad("0", 11) + pad("0", 10) + "\n",
            o.out);
  o = portCommand("p0", "show dpmstat type=ext");
  EXPECT_EQ("\n                  Sectors                            Commands           \n"
            "       -----------------------------  ----------------------------------------\n"
            "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n" +
                std::string(78, '-') + "\n" + row,
            o.out);
  // The support question comes before the heading, so the refusal is the whole output.
  system(8, 0, 35);
  o = portCommand("p0", "show dpmstat type=ext");
  EXPECT_EQ("Extended drive statistics is not supported for this controller type/model.\n", o.out);
}

// A wrapped tick counter still gives the time the command took; a time
// stamp of 0 has a text of its own.
TEST_F(PortStats, LongCommandTimes) {
  system(8);
  Outcome o = portCommand("p0", "show dpmstat type=lct");
  EXPECT_FALSE(o.raised) << o.message;
  // The first command ends at tick 0x100 after starting at 0xFFFFFF00; the difference modulo 2^32
  // is 0x200, or 512 ticks, printed as 00.512. The second takes 3500 - 1000 = 2500 ticks. Stamps
  // are formatted in UTC, so the expected date does not depend on the time zone of the machine
  // running the test.
  std::string first = pad("0000-00-00 00:00:00", 21) + pad("00.512", 9);
  std::string second = pad("2023-11-14 22:13:20", 21) + pad("02.500", 9);
  for (int b = 0; b < 16; ++b) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", 0x28 + b);
    first += pad(hex, 3);
    std::snprintf(hex, sizeof hex, "%02x", 0x88 + b);
    second += pad(hex, 3);
  }
  EXPECT_EQ("\n" + std::string(30, ' ') + "\nPort   Status           Unit   \n" + std::string(30, '-') + "\n" +
                pad("p0", 7) + pad("OK", 17) + pad("u0", 7) + "\n\n" +
                "                     Resp\n"
                "Date       Time      Time(ms) --------- CDB / ATA Task File (hex) -----------\n" +
                std::string(78, '-') + "\n" + first + "\n" + second + "\n",
            o.out);
  // A drive in no unit shows dashes in place of the time and the command.
  o = portCommand("p1", "show dpmstat type=lct");
  // This drive has no stored commands, but the controller's configuration still asks for two rows,
  // read from a table of zeros. The dashes come from the missing unit, not from the empty entries.
  EXPECT_NE(std::string::npos,
            o.out.find(pad("0000-00-00 00:00:00", 21) + pad("-", 9) + pad("-", 47) + "\n"))
      << o.out;
}

// The monitor configuration is read once per run: a read of it that fails
// withholds the entries of every long command table of the run, named once,
// and a read that would answer later is never asked for; the run fails.
TEST_F(PortStats, MonitorConfigurationIsReadOnceARun) {
  system(8);
  const std::string shortHead = "\n" + std::string(30, ' ') + "\nPort   Status           Unit   \n" +
                                std::string(30, '-') + "\n" + pad("p0", 7) + pad("OK", 17) + pad("u0", 7) +
                                "\n\n                     Resp\n"
                                "Date       Time      Time(ms) --------- CDB / ATA Task File (hex) -----------\n" +
                                std::string(78, '-') + "\n";
  // The hook fails one read and would let the next succeed. The second table can therefore lack
  // its entries only if the configuration is not asked for again.
  hook({{"qzParam", "0x9/5"}, {"fwError", "0x010C"}, {"count", 1}});
  Outcome o = portCommand("p0", "show dpmstat type=lct type=lctondisk");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(shortHead + shortHead, o.out);
  EXPECT_EQ("The performance monitor configuration of /c0 could not be read: (0x03:0x010C): Parameter index "
            "does not exist\n",
            o.err);
  // The failure is named on the error output instead of being raised, so the failed state of the
  // shell is what tells the caller of it.
  EXPECT_TRUE(shell->hasFailed());
  // The controller's report in the same run shows the same failure, named
  // once already; the drives' statistics, sized by it, stay unread (the
  // library does not ask for it again either).
  o = show("");
  EXPECT_NE(std::string::npos, o.out.find("API pmstat config interface failed.\n")) << o.out;
  const std::string unread = " could not be read: (0x03:0x010C): Parameter index does not exist\n";
  // Port 2 has no line because its empty row is left out before its statistics are asked for. The
  // configuration is absent too, having been named by the command before.
  EXPECT_EQ("The statistics of /c0/p0" + unread + "The statistics of /c0/p1" + unread + "The statistics of /c0/p3" + unread,
            o.err);
}

TEST_F(PortStats, Histogram) {
  system(8);
  // The saved record has base 1, so its counts run from 11 to 381; the current record would give
  // 10 to 380.
  Outcome o = portCommand("p0", "show dpmstat type=histdataondisk");
  EXPECT_FALSE(o.raised) << o.message;
  const std::string head = "\n" + std::string(30, ' ') + "\nPort   Status           Unit   \n" +
                           std::string(30, '-') + "\n" + pad("p0", 7) + pad("OK", 17) + pad("u0", 7) +
                           "\n\nBin     Response Time(ms)      IO Count\n" + std::string(47, '-') + "\n";
  ASSERT_EQ(0u, o.out.find(head)) << o.out;
  // The bounds are written out rather than computed, to check binBound independently. The step
  // grows tenfold after bins 10, 19 and 28: bin 19 is (19 - 9) * 10 = 100 and bin 20 is (20 - 18)
  // * 100 = 200. Bin 38 has no upper bound.
  const char* bounds[] = {"1",   "2",   "3",   "4",   "5",    "6",    "7",    "8",    "9",    "10",
                          "20",  "30",  "40",  "50",  "60",   "70",   "80",   "90",   "100",  "200",
                          "300", "400", "500", "600", "700",  "800",  "900",  "1000", "2000", "3000",
                          "4000", "5000", "6000", "7000", "8000", "9000", "10000", "10000+"};
  std::string rows;
  for (int k = 1; k <= 38; ++k)
    rows += pad(std::to_string(k), 8) + pad(bounds[k - 1], 23) + pad(std::to_string(k * 10 + 1), 13) + "\n";
  EXPECT_EQ(head + rows, o.out);
}

TEST_F(PortStats, Clearing) {
  system(8);
  Outcome o = portCommand("p0", "set dpmstat=clear");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ("Clearing Drive Performance Monitor running average data on/c0/p0 ... Done.\n"
            "Please note this clears the Running Average and Histogram data.\n",
            o.out);
  o = portCommand("p0", "set dpmstat=clear type=lct type=ext");
  EXPECT_EQ("Clearing Drive Performance Monitor long command times data on /c0/p0 ... Done.\n"
            "Clearing Performance Monitor extended drive statistics on /c0/p0 ... Done.\n",
            o.out);
  // This counter started at 100000000, so a zero shows that the clear reached the drive and was
  // not just reported.
  EXPECT_EQ(0, driveParams(0)["0x100/9"].get<int>());
  // The zero averages come from the first command, which cleared "ra" by default, and the zero
  // counters from the second.
  o = portCommand("p0", "show dpmstat type=ra type=ext");
  EXPECT_EQ(kPortStatsHead + statsRow("p0", "OK", "u0", "0", "0", "0.000", "0") +
                "\n                  Sectors                            Commands           \n"
                "       -----------------------------  ----------------------------------------\n"
                "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n" +
                std::string(78, '-') + "\n" + pad("p0", 7) + pad("0", 10) + pad("0", 10) + pad("0", 11) +
                pad("0", 10) + pad("0", 10) + pad("0", 11) + pad("0", 10) + "\n",
            o.out);
  // A clear accepts fewer types than a report. The histogram has no type of its own here, as it
  // goes with "ra", and a refused word stops the command before its first clear.
  EXPECT_EQ(87u, portCommand("p0", "set dpmstat=clear type=hist").code);
  // Without extended statistics nothing is cleared.
  system(8, 0, 35);
  o = portCommand("p0", "set dpmstat=clear type=ext");
  EXPECT_EQ(" ... \nExtended drive statistics is not supported for this controller type/model.\n", o.out);
  EXPECT_EQ(100000000, driveParams(0)["0x100/9"].get<int>());
  system(4);
  // The generation is checked before any word is read, so even the plain form is refused.
  EXPECT_EQ(149u, portCommand("p0", "set dpmstat=clear").code);
}

// A clear of several kinds is whole or absent: a later clear that fails,
// or whose record cannot be read first, puts back the kinds cleared before
// it, last first, and names one that cannot be put back; the first failure
// is the command's.
TEST_F(PortStats, FailedClearPutsBackTheKindsBefore) {
  const std::string lct = "Clearing Drive Performance Monitor long command times data on /c0/p0 ... ";
  const std::string ra = "Clearing Drive Performance Monitor running average data on/c0/p0 ... ";
  const std::string raNote = "Please note this clears the Running Average and Histogram data.\n";
  const std::string ext = "Clearing Performance Monitor extended drive statistics on /c0/p0 ... ";
  // Clears and put-backs are both writes, which is why the count is 1: one write is refused and a
  // later put-back to the same parameter can succeed.
  const json refusedWrite = {{"qzOpcode", "0x53"}, {"fwError", "0x010C"}, {"count", 1}};
  // Within this test the name stands for a function that only builds a hook, hiding the fixture's
  // own; addHook installs it later. The entries of `more` are applied last and so replace the
  // defaults, as with the error 0x0114 below.
  const auto hook = [&](const char* param, const json& more = json::object()) {
    json h = refusedWrite;
    h["qzParam"] = param;
    for (const auto& [key, value] : more.items()) h[key] = value;
    return h;
  };
  // In the second row "after" lets the clear of parameter 5 through and refuses the following
  // write, its put-back. A refusal at parameter 10 or 13 comes after earlier counters were
  // cleared; the library restores those itself, so no "left part cleared" line is expected. The
  // last row refuses a read instead: the long command record must be kept because the extended
  // clear follows, so its clear fails before anything is sent.
  const struct {
    const char* what;
    const char* words;
    std::vector<json> hooks;
    std::string out;
    std::vector<const char*> clearedAfter;  // parameters left cleared
  } rows[] = {
      {"a counter refused after the long command times", "set dpmstat=clear type=lct type=ext",
       {hook("0x100/10")},
       lct + "Done.\n" + ext + "Failed.\nThe long command times data on /c0/p0 is put back.\n",
       {}},
      {"the put-back refused too", "set dpmstat=clear type=lct type=ext",
       {hook("0x100/10"), hook("0x100/5", {{"after", 1}, {"fwError", "0x0114"}})},
       lct + "Done.\n" + ext +
           "Failed.\nThe long command times data on /c0/p0 is left cleared: it could not be put back.\n"
           "(0x03:0x0114): Out of memory\n",
       {"0x100/5"}},
      {"two kinds put back, last first", "set dpmstat=clear type=ra type=lct type=ext",
       {hook("0x100/13")},
       ra + "Done.\n" + raNote + lct + "Done.\n" + ext +
           "Failed.\nThe long command times data on /c0/p0 is put back.\n"
           "The running average data on /c0/p0 is put back.\n",
       {}},
      {"the counters put back to what the command read first", "set dpmstat=clear type=ext type=lct",
       {hook("0x100/5")},
       ext + "Done.\n" + lct + "Failed.\nThe extended drive statistics on /c0/p0 is put back.\n", {}},
      {"a record that cannot be read fails its clear", "set dpmstat=clear type=ra type=lct type=ext",
       {{{"qzOpcode", "0x52"}, {"qzParam", "0x100/5"}, {"fwError", "0x010C"}, {"count", 1}}},
       ra + "Done.\n" + raNote + lct + "Failed.\nThe running average data on /c0/p0 is put back.\n", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    system(8);
    // Taken after system() has restored the starting values and before the command runs, as the
    // state a failed command must return to.
    const json before = driveParams(0);
    for (const json& h : row.hooks) addHook(h);
    const Outcome o = portCommand("p0", row.words);
    EXPECT_TRUE(o.raised);
    // In the row where the put-back fails with 0x0114 as well, this holds the command to the error
    // of the clear that failed first.
    EXPECT_NE(std::string::npos, o.message.find("0x010C")) << o.message;
    EXPECT_EQ(row.out, o.out);
    json expected = before;
    // Parameters expected to stay cleared are copied from the drive, so the comparison below
    // covers the others. The copy alone would hide a clear that did nothing, hence the last check
    // that they differ from before.
    for (const char* param : row.clearedAfter)
      expected[param] = driveParams(0)[param];
    EXPECT_EQ(expected, driveParams(0));
    for (const char* param : row.clearedAfter) EXPECT_NE(before[param], driveParams(0)[param]) << param;
  }
}

// A single clear reads no record to put back (help and a kind the
// controller does not keep clear nothing).
TEST_F(PortStats, SingleClearReadsNothingMore) {
  // In each row one clear is sent, so no later clear could require its record. Help is not
  // counted, nor is "ext" on a controller without it. "type=ext" alone at level 37 does not belong
  // here, as its counters are read before the clear in any case.
  const struct {
    const char* words;
    int level;
  } rows[] = {{"set dpmstat=clear type=lct", 37}, {"set dpmstat=clear type=ra help", 37},
              {"set dpmstat=clear type=lct type=ext", 35}};
  for (const auto& [words, level] : rows) {
    SCOPED_TRACE(words);
    system(8, 0, level);
    journalOn();
    // Entries up to this mark are not the command's and are skipped below.
    const size_t mark = journalEntries().size();
    const Outcome o = portCommand("p0", words);
    EXPECT_FALSE(o.raised) << o.message;
    std::vector<std::string> reads;
    const std::vector<json> entries = journalEntries();
    // Opcode 0x52 is a read, and the prefix limits the search to the drive's statistics; other
    // reads the command makes do not matter. Collecting the names lets a failure show which record
    // was read.
    for (size_t i = mark; i < entries.size(); ++i)
      if (entries[i].value("opcode", "") == "0x52" && entries[i].value("param", "").rfind("0x100/", 0) == 0)
        reads.push_back(entries[i]["param"]);
    EXPECT_EQ(std::vector<std::string>{}, reads);
  }
}

TEST_F(PortStats, IoCounts) {
  system(8);
  const std::string head = "\nObject  Status           Unit   P-IO\n" + std::string(36, '-') + "\n";
  Outcome o = portCommand("p0", "show iostat");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(head + pad("/c0/p0", 8) + pad("OK", 17) + pad("u0", 7) + pad("4660", 8) + "\n", o.out);
  // A drive without a unit keeps its count, here 0; the dash in that column is for a port without
  // a drive.
  o = portCommand("p1", "show iostat");
  EXPECT_EQ(head + pad("/c0/p1", 8) + pad("OK", 17) + pad("-", 7) + pad("0", 8) + "\n", o.out);
  // The port's own report refuses an empty port with an error, while the controller's table below
  // gives the same port a row of dashes.
  EXPECT_EQ(20u, portCommand("p2", "show iostat").code);
  o = call([&](std::stringstream&) { c().showIoStat(); }, "");
  EXPECT_EQ(head + pad("/c0", 8) + pad("-", 17) + pad("-", 7) + pad("300", 8) + "\n" + pad("/c0/p0", 8) +
                pad("OK", 17) + pad("u0", 7) + pad("4660", 8) + "\n" + pad("/c0/p1", 8) + pad("OK", 17) +
                pad("-", 7) + pad("0", 8) + "\n" + pad("/c0/p2", 8) + pad("NOT-PRESENT", 17) + pad("-", 7) +
                pad("-", 8) + "\n" + pad("/c0/p3", 8) + pad("OK", 17) + pad("u0", 7) + pad("5", 8) + "\n",
            o.out);
  // The port and the controller refuse the older generation with different codes, 34 and 24.
  system(4);
  EXPECT_EQ(34u, portCommand("p0", "show iostat").code);
  EXPECT_EQ(24u, call([&](std::stringstream&) { c().showIoStat(); }, "").code);
}

}  // namespace

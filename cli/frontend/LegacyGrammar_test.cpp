// The older-syntax grammar, fed through the real scanner in older-syntax
// mode: one table of accepted and rejected lines per command family.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/LegacyGrammar.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/frontend/TokenCodes.h"

namespace {

constexpr int kAccepted = 0;
constexpr int kSyntaxError = 1;
constexpr int kRefused = -1;  // the first word starts no command of this syntax

int parseLine(const std::string& line) {
  KeywordScanner scanner(line.c_str(), ScanMode::Legacy);
  return parseLegacySyntax(scanner);
}

struct LineCase {
  const char* line;
  int result;
};

void expectResults(std::initializer_list<LineCase> cases) {
  for (const LineCase& c : cases) {
    EXPECT_EQ(parseLine(c.line), c.result) << "line: " << c.line;
  }
}

// Every ordering of every choice of at most one word from each group.
std::vector<std::string> everyOrderOfOptionalWords(
    const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::string> lines;
  std::vector<std::vector<std::string>> choices{{}};
  for (const auto& group : groups) {
    std::vector<std::vector<std::string>> next;
    for (const auto& chosen : choices) {
      next.push_back(chosen);
      for (const std::string& word : group) {
        auto more = chosen;
        more.push_back(word);
        next.push_back(more);
      }
    }
    choices = next;
  }
  for (auto& chosen : choices) {
    std::sort(chosen.begin(), chosen.end());
    do {
      std::string words;
      for (const std::string& w : chosen) words += w + " ";
      lines.push_back(words);
    } while (std::next_permutation(chosen.begin(), chosen.end()));
  }
  return lines;
}

TEST(LegacyGrammarTest, CommandFrameGlobalOptionsAndHelp) {
  expectResults({
      // Rules that refuse the first word end the parse with -1.
      {"pleh ? ", kRefused},
      {"", kRefused},
      {"A 0 ", kRefused},
      {"AALL ", kRefused},
      {"SILENT ", kRefused},
      {"ADPALARMDSPLY AALL ", kRefused},
      {"FILECFGDSPLY AALL ", kRefused},
      {"XD AALL ", kRefused},
      {"LANEINFO LANE 0 AALL ", kRefused},  // no older keyword row
      {"ADPALLINFO AALL ", kAccepted},
      {"ADPALLINFO A 0 ", kAccepted},
      {"ADPALLINFO A 0 1 2 ", kAccepted},
      {"ADPALLINFO ", kSyntaxError},
      {"ADPALLINFO A 0 AALL ", kSyntaxError},
      {"-AdpAllInfo -aALL ", kAccepted},
      {"-aDPaLLiNFO -AaLl ", kAccepted},
      {"-AdpAllInfo -a0 ", kAccepted},
      {"-AdpAllInfo -a0,1 ", kAccepted},
      // Command words are first words only; later they are unknown.
      {"ADPALLINFO AALL ADPCOUNT ", kSyntaxError},
      // The global options, each optional, in their one order.
      {"ADPALLINFO AALL SILENT APPLOGFILE app.log SETDBGLEVEL 3 LOGFILE dbg.log NOLOG APPEND "
       "PAGE 20 ",
       kAccepted},
      {"ADPALLINFO AALL SILENT APPLOGFILE app.log SETDBGLEVEL 3 NOLOG APPEND PAGE = 20 ",
       kAccepted},
      {"ADPALLINFO AALL NEWFILE PAGE ", kAccepted},
      {"ADPALLINFO AALL SETDBGLEVEL 2 LOGFILE dbg.log ", kAccepted},
      {"ADPALLINFO AALL PAGE ", kAccepted},
      {"ADPALLINFO AALL PAGE 10 ", kAccepted},
      {"ADPALLINFO AALL PAGE = 10 ", kAccepted},
      {"ADPALLINFO AALL NOLOG SILENT ", kSyntaxError},
      {"ADPALLINFO AALL SILENT SILENT ", kSyntaxError},
      {"ADPALLINFO SILENT AALL ", kSyntaxError},
      {"ADPALLINFO AALL PAGE 10 SILENT ", kSyntaxError},
      {"ADPALLINFO AALL APPEND NEWFILE ", kSyntaxError},
      {"ADPALLINFO AALL SETDBGLEVEL ", kSyntaxError},
      {"ADPALLINFO AALL LOGFILE dbg.log APPLOGFILE app.log ", kSyntaxError},
      // Older help forms; the trailing PAGE is the global page option.
      {"H LEGACY ", kAccepted},
      {"HELP LEGACY ADPALLINFO A 0 PAGE ", kAccepted},
      {"? LEGACY pdinfo ", kAccepted},
      {"H LEGACY pdinfo AALL ", kAccepted},
      {"? AALL ", kAccepted},
      {"HELP A 0 1 ", kAccepted},
      {"H ", kSyntaxError},
      {"HELP ", kSyntaxError},
      {"H LEGACY pdinfo ldinfo ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, ValueAfterLogFileMakesPageValueAFreeWord) {
  // "LOGFILE" leaves the scanner expecting a value after the next "=", so
  // the number after "PAGE =" arrives as a free word, which the page option
  // does not take.
  EXPECT_EQ(parseLine("ADPALLINFO AALL LOGFILE dbg.log NOLOG APPEND PAGE = 20 "), kSyntaxError);
}

// The command driver re-spaces every line before the scanner reads it; the
// file name after LOGFILE must reach the grammar as one free word.
TEST(LegacyGrammarTest, AFileNameAfterLogFileSurvivesTheRespacing) {
  const struct {
    const char* typed;
    const char* fileName;
  } cases[] = {
      {"-AdpAllInfo -aALL LOGFILE /tmp/a.log ", "/tmp/a.log"},
      {"-AdpAllInfo -aALL APPLOGFILE /var/log/q/a.log ", "/var/log/q/a.log"},
      {"-AdpAllInfo -aALL LOGFILE logs/a.log NOLOG ", "logs/a.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string line;
    ASSERT_EQ(respaceObjectPaths(c.typed, false, line), 0);
    EXPECT_EQ(parseLine(line), kAccepted);
    KeywordScanner scanner(line.c_str(), ScanMode::Legacy);
    std::vector<std::string> freeWords;
    for (ScannedToken t = scanner.next(); t.code != 0; t = scanner.next()) {
      if (t.code == TOKEN_ALPHANUM_CONSTANT) freeWords.emplace_back(t.text);
    }
    EXPECT_EQ(freeWords, std::vector<std::string>{c.fileName});
  }
}

TEST(LegacyGrammarTest, ListsStayShallow) {
  // Lists are left-recursive: a line far longer than the program lets
  // through never fills the 200-entry stacks.
  std::string line = "ADPALLINFO A";
  for (int i = 0; i < 400; ++i) line += ' ' + std::to_string(i % 10);
  EXPECT_EQ(parseLine(line), kAccepted);
}

TEST(LegacyGrammarTest, AdapterProperties) {
  expectResults({
      {"ADPSETPROP REBUILDRATE 30 AALL ", kAccepted},
      {"-AdpSetProp -RebuildRate 30 -a0 1 ", kAccepted},
      {"ADPSETPROP REBUILDRATE AALL ", kSyntaxError},
      {"ADPSETPROP REBUILDRATE 30 BGIRATE 30 AALL ", kSyntaxError},
      {"ADPSETPROP REBUILDRATE 30 ", kSyntaxError},
      {"ADPSETPROP ALARMENBL AALL ", kAccepted},
      {"ADPSETPROP ALARMSILENCE A 0 ", kAccepted},
      {"ADPSETPROP NCQDSBL AALL ", kAccepted},
      {"ADPSETPROP AUTOENHANCEDIMPORTENBL AALL ", kAccepted},
      {"ADPSETPROP ALARMENBL 1 AALL ", kSyntaxError},
      {"ADPSETPROP PERFMODE 1 AALL ", kAccepted},
      {"ADPSETPROP PERFMODE 1 MAXFLUSHLINES 10 AALL ", kSyntaxError},
      {"ADPSETPROP PERFMODE 1 MAXFLUSHLINES 10 NUMIOSTOORDER 5 AALL ", kAccepted},
      {"ADPSETPROP PERFMODE 1 MAXFLUSHLINES 10 MAXPDLATENCYMS 5 AALL ", kAccepted},
      {"ADPSETPROP PERFMODE 1 NUMIOSTOORDER 5 AALL ", kSyntaxError},
      // The space properties want "%", which no scanner rule yields.
      {"ADPSETPROP DEFAULTSNAPSHOTSPACE 10 AALL ", kSyntaxError},
      {"ADPSETPROP DEFAULTSNAPSHOTSPACE 10 % AALL ", kSyntaxError},
      {"ADPSETPROP DEFAULTLDPSPOLICY DEFAULT AALL ", kSyntaxError},
      {"ADPSETPROP DEFAULTLDPSPOLICY AUTOMATIC AALL ", kAccepted},
      {"ADPSETPROP DEFAULTLDPSPOLICY MAXIMUMWITHOUTCACHING AALL ", kAccepted},
      {"ADPSETPROP DISABLELDPS INTERVAL 1 TIME 2 AALL ", kAccepted},
      {"ADPSETPROP DISABLELDPS TIME 2 INTERVAL 1 AALL ", kSyntaxError},
      {"ADPSETPROP limitMaxRateSATA 1 AALL ", kAccepted},
      {"ADPSETPROP ENABLEVC 1 A 0 1 ", kAccepted},
      {"ADPGETPROP ECCBUCKETCOUNT AALL ", kAccepted},
      {"ADPSETPROP ECCBUCKETCOUNT 5 AALL ", kSyntaxError},
      {"ADPGETPROP REBUILDRATE 30 AALL ", kSyntaxError},
      {"ADPGETPROP ALARMDSPLY AALL ", kAccepted},
      {"ADPGETPROP ALARMENBL AALL ", kSyntaxError},
      {"ADPGETPROP DISABLELDPSINTERVAL AALL ", kAccepted},
      {"ADPGETPROP PERFMODEVALUES A 0 ", kAccepted},
      {"ADPGETPROP AALL ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, AdapterInformationSettingsAndFirmware) {
  expectResults({
      {"ADPRAIDINFO AALL ", kAccepted},
      {"ADPCACHEFLUSH A 0 ", kAccepted},
      {"ADPNVRAM CLEAR A 0 ", kAccepted},
      {"ADPNVRAM CLEAR A 0 1 ", kSyntaxError},
      {"ADPNVRAM CLEAR AALL ", kSyntaxError},
      {"ADPNVRAM READ F nv.bin STARTOFFSET 0x10 ENDOFFSET 0x20 A 0 ", kAccepted},
      {"ADPNVRAM WRITE F nv.bin ENDOFFSET 0x20 A 0 ", kAccepted},
      {"ADPNVRAM READ F nv.bin ENDOFFSET 0x20 STARTOFFSET 0x10 A 0 ", kSyntaxError},
      {"ADPNVRAM READ A 0 ", kSyntaxError},
      {"ADPSETTINGS READ F s.bin A 0 ", kAccepted},
      {"ADPSETTINGS CLEAR A 0 ", kSyntaxError},
      {"ADPHWDEVICE READ DEVICETYPE 1 BUS 2 SLAVEADDR 80 START 0 SZ 16 F hw.bin A 0 ", kAccepted},
      {"ADPHWDEVICE READ DEVICETYPE 1 SZ 16 F hw.bin A 0 ", kAccepted},
      {"ADPHWDEVICE READ DEVICETYPE 1 F hw.bin A 0 ", kAccepted},
      {"ADPHWDEVICE READ DEVICETYPE 1 START 0 F hw.bin A 0 ", kSyntaxError},
      {"ADPHWDEVICE WRITE DEVICETYPE 1 START 0 F hw.bin A 0 ", kAccepted},
      {"ADPHWDEVICE WRITE DEVICETYPE 1 BUS 2 SLAVEADDR 80 F hw.bin A 0 ", kAccepted},
      {"ADPHWDEVICE WRITE DEVICETYPE 1 SZ 16 F hw.bin A 0 ", kSyntaxError},
      {"ADPHWDEVICE READ DEVICETYPE 1 BUS 2 F hw.bin A 0 ", kSyntaxError},
      {"ADPCFGPAGE READ 1 PAGETYPE mfg 2 3 F page.bin A 0 ", kAccepted},
      {"ADPCFGPAGE WRITE 1 PAGETYPE mfg 2 F page.bin A 0 ", kSyntaxError},
      {"ADPSETVERIFY F v.txt AALL ", kAccepted},
      {"ADPSETVERIFYRAW F v.txt A 0 ", kAccepted},
      {"ADPFACDEFSET AALL ", kAccepted},
      {"ADPFACTORYSETTINGS F f.bin A 0 ", kAccepted},
      {"ADPFACTORYSETTINGS SETSASADDRESS F f.bin A 0 ", kAccepted},
      {"ADPFACTORYSETTINGS SETMFGDATA SETPCIDATA F f.bin A 0 ", kSyntaxError},
      {"ADPMFGSET F m.bin A 0 ", kAccepted},
      {"ADPSETSASA 500605b001234567 A 0 ", kAccepted},
      {"ADPSETSASA 500605b001234567 AALL ", kSyntaxError},
      {"ADPSETSUBOEMID 0x12 A 0 ", kAccepted},
      {"ADPGETSUBOEMID A 0 ", kAccepted},
      {"ADPSETTIME 20240131 12:30:45 AALL ", kAccepted},
      {"ADPSETTIME 20240131 12:30 AALL ", kSyntaxError},
      {"ADPGETTIME A 0 ", kAccepted},
      {"VERSION AALL ", kAccepted},
      {"VERSION CTRL AALL ", kAccepted},
      {"VERSION UEFI A 0 ", kAccepted},
      {"VERSION CTRL CLI AALL ", kSyntaxError},
      {"ADPM0FLASH F m0.bin ", kAccepted},
      {"ADPM0FLASH F m0.bin AALL ", kSyntaxError},
      {"ADPFWDUMP ", kAccepted},
      {"ADPFWDUMP F dump.bin ", kAccepted},
      {"V ", kAccepted},
      {"V AALL ", kAccepted},
      {"ADPCOUNT ", kAccepted},
      {"ADPLIST ", kAccepted},
      {"ADPCOUNT AALL ", kSyntaxError},
      {"ADPFWFLASH F fw.rom NOSIGCHK RESETNOW AALL ", kSyntaxError},
      {"ADPFWFLASH F fw.rom FWTYPE 2 RESETNOW AALL ", kSyntaxError},
      {"ADPFWFLASH F fw.rom RESETNOW RESETNOW AALL ", kSyntaxError},
      {"ADPFWFLASH AALL ", kSyntaxError},
      {"ADPUPDATEPERSISTENTPAGE CLEAR AALL ", kAccepted},
      {"ADPUPDATEPERSISTENTPAGE CLEAR NOSIGCHK AALL ", kSyntaxError},
      {"ADPUPDATEPERSISTENTPAGE F p.bin NOVERCHK NOSIGCHK AALL ", kAccepted},
      {"ADPUPDATEPERSISTENTPAGE F p.bin RESETNOW AALL ", kSyntaxError},
      {"ADPDOWNGRADE AALL ", kAccepted},
      {"ADPSHUTDOWN A 0 ", kAccepted},
      {"ADPRESTART AALL ", kAccepted},
      {"ADPALILOG AALL ", kAccepted},
      {"ADPGETPCIINFO AALL ", kAccepted},
      {"ADPINFOCOMPARE CHECKFW 1.2.3 AALL ", kAccepted},
      {"ADPINFOCOMPARE CHECKID x1 AALL ", kAccepted},
      {"ADPINFOCOMPARE CHECKBATT 1 AALL ", kAccepted},
      {"ADPINFOCOMPARE CHECKDIMM 2 A 0 ", kAccepted},
      {"ADPINFOCOMPARE CHECKFW 1.2 CHECKID x1 AALL ", kSyntaxError},
      {"ADPINFOCOMPARE AALL ", kSyntaxError},
      {"ADPNAMERTN AALL ", kAccepted},
      {"SHOWSUMMARY AALL ", kAccepted},
      {"SHOWSUMMARY F s.txt AALL ", kAccepted},
      {"ADPGETVPD A 0 ", kAccepted},
      {"ADPGETVPD F v.bin A 0 ", kAccepted},
      {"ADPSETVPD A 0 ", kSyntaxError},
      {"ADPSETVPD F v.bin A 0 ", kAccepted},
      {"PCISETLINKSPEED 3 AALL ", kAccepted},
      {"PCISETLINKSPEED AALL ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, FirmwareFlashTakesItsOptionsInTheSpelledOutOrders) {
  for (const char* options : {"", "RESETNOW ", "NOSIGCHK ", "NOVERCHK ", "RESETNOW NOVERCHK ",
                              "RESETNOW NOSIGCHK ", "NOSIGCHK NOVERCHK ", "NOVERCHK NOSIGCHK ",
                              "RESETNOW NOSIGCHK NOVERCHK ", "RESETNOW NOVERCHK NOSIGCHK "}) {
    for (const char* type : {"", "FWTYPE 2 "}) {
      std::string line = std::string("ADPFWFLASH F fw.rom ") + options + type + "AALL ";
      EXPECT_EQ(parseLine(line), kAccepted) << line;
    }
  }
  for (const char* options : {"", "NOSIGCHK ", "NOVERCHK ", "NOSIGCHK NOVERCHK ",
                              "NOVERCHK NOSIGCHK "}) {
    std::string line = std::string("ADPUPDATEPERSISTENTPAGE F p.bin ") + options + "A 0 ";
    EXPECT_EQ(parseLine(line), kAccepted) << line;
  }
}

TEST(LegacyGrammarTest, AdapterOperationsAndSchedules) {
  expectResults({
      {"ADPPR START INFO AALL ", kSyntaxError},
      {"ADPPR SETSTARTTIME 20240101 2 AALL ", kAccepted},
      {"ADPPR SETSTARTTIME 20240101 AALL ", kSyntaxError},
      {"ADPPR ENBLAUTO A 0 ", kAccepted},
      {"ADPPR ENBLMAN AALL ", kAccepted},  // scanner code 256
      {"ADPPR SETDELAY 7 AALL ", kAccepted},
      {"ADPPR MAXCONCURRENTPD 4 AALL ", kAccepted},
      {"ADPPR SSDPATROLREADDSBL AALL ", kAccepted},
      {"ADPPR AALL ", kSyntaxError},
      {"SETDELAY 5 AALL ", kAccepted},
      {"-SetDelay 5 -a0 ", kAccepted},
      {"SETDELAY AALL ", kSyntaxError},
      {"ADPCCSCHED MODESEQ EXCLUDELD L 1 2 SETSTARTTIME 20240101 3 SETDELAY 7 AALL ", kAccepted},
      {"ADPCCSCHED MODECONC AALL ", kAccepted},
      {"ADPCCSCHED MODESEQ EXCLUDELD L 0 AALL ", kAccepted},
      {"ADPCCSCHED MODESEQ SETSTARTTIME 20240101 3 AALL ", kAccepted},
      {"ADPCCSCHED MODESEQ EXCLUDELD L 0 SETDELAY 7 AALL ", kAccepted},
      {"ADPCCSCHED MODESEQ SETDELAY 7 AALL ", kAccepted},
      {"ADPCCSCHED MODECONC SETDELAY 7 SETSTARTTIME 20240101 3 AALL ", kSyntaxError},
      {"ADPCCSCHED MODECONC SETSTARTTIME 20240101 3 EXCLUDELD L 0 AALL ", kSyntaxError},
      {"ADPCCSCHED SETSTARTTIME 20240101 3 SETDELAY 7 AALL ", kSyntaxError},
      {"ADPCCSCHED SETSTARTTIME 20240101 3 AALL ", kAccepted},
      {"ADPCCSCHED SETDELAY 7 AALL ", kAccepted},
      {"ADPCCSCHED INFO AALL ", kAccepted},
      {"ADPCCSCHED DSBL AALL ", kAccepted},
      {"ADPCCSCHED MODESEQ EXCLUDELD LALL AALL ", kSyntaxError},
      {"ADPBOOTDRIVE SET L 0 AALL ", kAccepted},
      {"ADPBOOTDRIVE SET L 0 1 AALL ", kSyntaxError},
      {"ADPBOOTDRIVE UNSET PHYSDRV [32:1] AALL ", kAccepted},
      {"ADPBOOTDRIVE GET AALL ", kAccepted},
      {"ADPBOOTDRIVE GET L 0 AALL ", kSyntaxError},
      {"ADPBIOS HCOE AALL ", kAccepted},
      {"ADPBIOS IE AALL ", kAccepted},
      {"ADPBIOS BE AALL ", kAccepted},
      {"ADPBIOS HEADLESSSAFEMODE AALL ", kAccepted},
      {"ADPBIOS ENBL DSBL AALL ", kSyntaxError},
      {"ADPAUTORBLD DSPLY AALL ", kAccepted},
      {"ADPAUTORBLD ENBL A 0 ", kAccepted},
      {"DIRECTPDMAPPING DSBL AALL ", kAccepted},
      {"PHYINFO PHY 1 AALL ", kAccepted},
      {"PHYINFO AALL ", kSyntaxError},
      {"PHYSETLINKSPEED PHY 1 6 AALL ", kAccepted},
      {"PHYSETLINKSPEED PHY 1 AALL ", kSyntaxError},
      {"ADPDIAG 30 AALL ", kAccepted},
      {"ADPDIAG AALL ", kAccepted},
      {"FULLSTRSEEKTEST AALL ", kAccepted},
      {"PHYERRORCOUNTERS AALL ", kAccepted},
      {"ADPSETCONNECTORMODE INTERNAL CONNECTORALL AALL ", kAccepted},
      {"ADPSETCONNECTORMODE AUTO CONNECTOR 0 1 A 0 ", kAccepted},
      {"ADPSETCONNECTORMODE CONNECTORALL INTERNAL AALL ", kSyntaxError},
      {"ADPGETCONNECTORMODE CONNECTOR 0 1 AALL ", kAccepted},
      {"ADPGETCONNECTORMODE AALL ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, BatteryEventLogAndMonitoring) {
  expectResults({
      {"BBUMFGSET F bbu.bin AALL ", kAccepted},
      {"ADPBBUCMD AALL ", kAccepted},
      {"ADPBBUCMD GETBBUSTATUS A 0 ", kAccepted},
      {"ADPBBUCMD GETBBUSTATUS BBULEARN AALL ", kSyntaxError},
      {"ADPBBUCMD GETGGEEPDATA NUMBYTES 16 AALL ", kAccepted},
      {"ADPBBUCMD GETGGEEPDATA OFFSET 0x10 NUMBYTES 16 AALL ", kAccepted},
      {"ADPBBUCMD GETGGEEPDATA NUMBYTES 16 OFFSET 0x10 AALL ", kSyntaxError},
      {"ADPBBUCMD GETGGEEPDATA AALL ", kSyntaxError},
      {"ADPBBUCMD SCHEDULELEARN STARTTIME Mon 2 AALL ", kAccepted},
      {"ADPBBUCMD SCHEDULELEARN DSBL AALL ", kAccepted},
      {"ADPBBUCMD SCHEDULELEARN INFO AALL ", kAccepted},
      {"ADPBBUCMD SCHEDULELEARN AALL ", kSyntaxError},
      {"ADPBBUCMD SETBBUPROPERTIES F p.txt AALL ", kAccepted},
      {"ADPBBUCMD SETBBUPROPERTIES AALL ", kSyntaxError},
      {"ADPEVENTLOG GETEVENTS AALL ", kAccepted},
      {"ADPEVENTLOG GETEVENTS INFO INFO AALL ", kSyntaxError},
      {"ADPEVENTLOG GETEVENTS WARNING INFO WARNING AALL ", kSyntaxError},
      {"ADPEVENTLOG GETEVENTS F ev.log INFO AALL ", kSyntaxError},
      {"ADPEVENTLOG GETLATEST AALL ", kSyntaxError},
      {"ADPEVENTLOG GETLATEST 10 FATAL F ev.log AALL ", kAccepted},
      {"ADPEVENTLOG GETCCINCON F cc.log AALL ", kSyntaxError},
      {"ADPEVENTLOG GETCCINCON F cc.log L 0 AALL ", kAccepted},
      {"ADPEVENTLOG CLEAR AALL ", kAccepted},
      {"ADPEVENTLOG GETEVENTLOGINFO A 0 ", kAccepted},
      {"ADPEVENTLOG AALL ", kSyntaxError},
      {"FWTERMLOG BBUOFFTEMP AALL ", kAccepted},
      {"FWTERMLOG DSPLY A 0 ", kAccepted},
      {"FWTERMLOG AALL ", kSyntaxError},
      {"ADPBATTEST AALL ", kAccepted},
      {"DPMSTAT CLEAR RA AALL ", kAccepted},
      {"DPMSTAT CLEAR RA PHYSDRV [32:1] AALL ", kSyntaxError},
      {"DPMSTAT DSPLY HIST PHYSDRV [32:1] AALL ", kAccepted},
      {"DPMSTAT DSPLY EXT AALL ", kAccepted},
      {"DPMSTAT DSPLY AALL ", kSyntaxError},
      {"ADPAEC START AALL ", kAccepted},
      {"ADPAEC START NUMEVENTS 10 AALL ", kAccepted},
      {"ADPAEC STOP AALL ", kAccepted},
      {"ADPAEC DSBL AALL ", kAccepted},
      {"ADPAEC CAPTUREMODE FULL AALL ", kAccepted},
      {"ADPAEC CAPTUREMODE AALL ", kSyntaxError},
      {"ADPAEC GET AALL ", kAccepted},
      {"ADPAEC GET F aec.bin AALL ", kAccepted},
      {"ADPAEC SHOW AALL ", kAccepted},
      {"ADPAEC FILTER 1 GROUP 2 AALL ", kAccepted},
      {"ADPAEC CLEAR 1 GROUP 2 AALL ", kAccepted},
      {"ADPAEC CLEAR 1 AALL ", kSyntaxError},
      {"PERFMON START AALL ", kAccepted},
      {"PERFMON START INTERVAL 5 AALL ", kAccepted},
      {"PERFMON STOP AALL ", kAccepted},
      {"PERFMON GETRESULTS F perf.csv AALL ", kAccepted},
      {"PERFMON GETRESULTS FORMAT CSV F perf.csv AALL ", kAccepted},
      {"PERFMON GETRESULTS AALL ", kSyntaxError},
      {"PERFMON GETRESULTS F perf.csv FORMAT CSV AALL ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, EventFilterTakesEverySubsetOfSeveritiesInEveryOrder) {
  auto filters =
      everyOrderOfOptionalWords({{"INFO"}, {"WARNING"}, {"CRITICAL"}, {"FATAL"}});
  ASSERT_EQ(filters.size(), 65u);
  for (const char* command : {"GETEVENTS ", "GETSINCEREBOOT ", "GETSINCESHUTDOWN ",
                              "INCLUDEDELETED ", "GETLATEST 5 "}) {
    for (const std::string& filter : filters) {
      for (const char* file : {"", "F ev.log "}) {
        std::string line = std::string("ADPEVENTLOG ") + command + filter + file + "AALL ";
        EXPECT_EQ(parseLine(line), kAccepted) << line;
      }
    }
  }
}

TEST(LegacyGrammarTest, Configuration) {
  expectResults({
      {"CFGCLR AALL ", kAccepted},
      {"CFGCLR FORCE AALL ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] A 0 ", kAccepted},
      {"-CfgLdAdd -r1 [32:1, 32:2] -a0 ", kAccepted},
      {"CFGLDADD R EC [32:1,32:2] A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] AALL ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] A 0 1 ", kSyntaxError},
      {"CFGLDADD [32:1,32:2] A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] SZ 100 WB A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] WB WT A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] SZ 100 SZ 1.5 GB A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] SZ 100 MB STRPSZ 64 A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] STRPSZ 64 SZ 2 TB SZ .5 GB A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] SZ 1 STRPSZ 64 SZ 2 A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] ENBLPI FORCE A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] FORCE ENBLPI A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] HSP [32:3] AFTERLD 1 A 0 ", kAccepted},
      {"CFGLDADD R1 [32:1,32:2] AFTERLD 1 HSP [32:3] A 0 ", kSyntaxError},
      {"CFGLDADD R5 [32:1,32:2,32:3] WB RA CACHED CachedBadBBU STRPSZ 64 SZ 100 GB "
       "HSP [32:4] AFTERLD 1 FDE AUTOMATIC CACHE EXCLUSIVEACCESS ENBLPI FORCE A 0 ",
       kAccepted},
      {"CFGLDADD R1 [32:1,32:2] CACHE FDE A 0 ", kSyntaxError},
      {"CFGLDADD R1 [32:1,32:2] SECURE DEFAULT A 0 ", kAccepted},
      {"CFGEACHDSKRAID0 AALL ", kAccepted},
      {"CFGEACHDSKRAID0 STRPSZ 64 WB AALL ", kAccepted},
      {"CFGEACHDSKRAID0 WB STRPSZ 64 CTRLBASED NONE CACHE EXCLUSIVEACCESS ENBLPI A 0 1 ", kAccepted},
      {"CFGEACHDSKRAID0 WB STRPSZ 64 NONE FDE AALL ", kSyntaxError},
      {"CFGEACHDSKRAID0 ENBLPI FORCE AALL ", kSyntaxError},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] A 0 ", kSyntaxError},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] A 0 ", kAccepted},
      {"CFGSPANADD R50 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] ARRAY 2 [32:5,32:6] WB "
       "SZ 10 GB STRPSZ 128 AFTERLD 0 FDE MAXIMUM EXCLUSIVEACCESS A 0 ",
       kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] FORCE A 0 ", kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] ENBLPI A 0 ", kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] ENBLPI FORCE A 0 ", kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] CACHE A 0 ", kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] FORCE CACHE A 0 ", kAccepted},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] ENBLPI CACHE A 0 ", kSyntaxError},
      {"CFGSPANADD R10 ARRAY 0 [32:1,32:2] ARRAY 1 [32:3,32:4] AALL ", kSyntaxError},
      {"CFGALLFREEDRV R5 A 0 ", kAccepted},
      {"CFGALLFREEDRV R1 HSPTYPE A 0 ", kSyntaxError},
      {"CFGALLFREEDRV R1 HSPCOUNT 1 HSPTYPE A 0 ", kAccepted},
      {"CFGALLFREEDRV R1 SATAONLY SPANCOUNT 2 WB STRPSZ 64 HSPCOUNT 1 HSPTYPE DEDICATED "
       "NONREVERTIBLE ENCLAFFINITY FDE MAXIMUM CACHE EXCLUSIVEACCESS ENBLPI A 0 ",
       kAccepted},
      {"CFGALLFREEDRV R1 STRPSZ 64 RA A 0 ", kAccepted},
      {"CFGALLFREEDRV R1 SPANCOUNT 2 SATAONLY A 0 ", kSyntaxError},
      {"CFGALLFREEDRV R1 AALL ", kSyntaxError},
      {"CFGTERVALUNEADD PHYSDRV [32:1] A 0 ", kAccepted},
      {"CFGTERVALUNEADD PHYSDRV [32:1] BOOTVOL SZ 10 A 0 ", kSyntaxError},
      {"CFGTERVALUNEADD R1 PHYSDRV [32:1,32:2] BOOTVOL SZ 10 A 0 ", kAccepted},
      {"CFGTERVALUNEADD R0 PHYSDRV [32:1] NAME cache1 WB ASSIGN L 0 1 A 0 ", kAccepted},
      {"CFGTERVALUNEADD PHYSDRV [32:1] FORCEDWB ASSIGN LALL A 0 ", kAccepted},
      {"CFGTERVALUNEADD PHYSDRV [32:1] WB NAME cache1 A 0 ", kSyntaxError},
      {"CFGTERVALUNEADD PHYSDRV [32:1] AALL ", kSyntaxError},
      {"CFGTERVALUNEDEL L 0 AALL ", kAccepted},
      {"CFGTERVALUNECLR AALL ", kAccepted},
      {"CFGTERVALUNECLR FORCE AALL ", kAccepted},
      {"TERVALUNE ASSIGN LALL AALL ", kAccepted},
      {"TERVALUNE REMOVE L 0 AALL ", kAccepted},
      {"TERVALUNE AALL ", kSyntaxError},
      {"CFGLDDEL L 0 FORCE AALL ", kAccepted},
      {"CFGLDDEL FORCE L 0 AALL ", kSyntaxError},
      {"CFGFOREIGN SCAN AALL ", kAccepted},
      {"CFGFOREIGN SCAN 1 AALL ", kSyntaxError},
      {"CFGFOREIGN IMPORT 1 PASSPHRASE phrase AALL ", kAccepted},
      {"CFGFOREIGN CLEAR SECURITYKEY key AALL ", kAccepted},
      {"CFGFOREIGN DSPLY 0 AALL ", kAccepted},
      {"CFGFOREIGN SCAN SECURITYKEY key PASSPHRASE phrase AALL ", kSyntaxError},
      {"CFGSAVE F c.cfg A 0 ", kAccepted},
      {"ADPCFGSAVE F c.cfg A 0 ", kAccepted},
      {"CFGRESTORE F c.cfg A 0 ", kAccepted},
      {"CFGRESTORE F c.cfg AALL ", kSyntaxError},
      {"CFGDSPLY AALL ", kAccepted},
      {"CFGTERVALUNEDSPLY AALL ", kAccepted},
      {"CFGFREESPACEINFO AALL ", kAccepted},
  });
}

TEST(LegacyGrammarTest, CachePolicyWordsInEveryOrder) {
  auto policies = everyOrderOfOptionalWords(
      {{"WT", "WB"}, {"RA", "NORA"}, {"CACHED", "DIRECT"}, {"CachedBadBBU", "NoCachedBadBBU"}});
  ASSERT_EQ(policies.size(), 633u);
  for (const std::string& policy : policies) {
    std::string line = "CFGLDADD R1 [32:1,32:2] " + policy + "SZ 100 A 0 ";
    EXPECT_EQ(parseLine(line), kAccepted) << line;
    line = "CFGEACHDSKRAID0 " + policy + "STRPSZ 64 AALL ";
    EXPECT_EQ(parseLine(line), kAccepted) << line;
  }
}

TEST(LegacyGrammarTest, LogicalDrives) {
  expectResults({
      {"LDINFO LALL AALL ", kAccepted},
      {"LDINFO L 0 1 A 0 ", kAccepted},
      {"LDINFO AALL ", kSyntaxError},
      {"GETLDEXPANSIONINFO L 0 AALL ", kAccepted},
      {"LDEXPANSION P 20 DONTEXPANDARRAY L 0 AALL ", kAccepted},
      {"LDEXPANSION P 20 L 0 AALL ", kAccepted},
      {"LDEXPANSION L 0 AALL ", kSyntaxError},
      {"LDSETPROP WB LALL AALL ", kAccepted},
      {"LDSETPROP WB IMMEDIATE LALL AALL ", kAccepted},
      {"LDSETPROP WB RA LALL AALL ", kSyntaxError},
      {"LDSETPROP NAME vd0 LALL AALL ", kAccepted},
      {"LDSETPROP -Name LALL L 0 AALL ", kAccepted},  // the name may look like a keyword
      {"LDSETPROP REMOVEBLOCKED L 0 AALL ", kAccepted},
      {"LDSETPROP DISDSKCACHE L 0 AALL ", kAccepted},
      {"LDSETPROP INCONSISTENT L 0 AALL ", kAccepted},
      {"LDSETPROP SHAREDACCESS L 0 AALL ", kAccepted},
      {"LDSETPROP HIDDEN L 0 AALL ", kSyntaxError},
      {"LDSETPROP L 0 AALL ", kSyntaxError},
      {"LDGETPROP CACHE LALL AALL ", kAccepted},  // scanner code 257
      {"LDGETPROP NAME L 0 AALL ", kAccepted},
      {"LDGETPROP PSPOLICY L 0 AALL ", kAccepted},
      {"LDGETPROP WB L 0 AALL ", kSyntaxError},
      {"LDINIT START LALL AALL ", kAccepted},
      {"LDINIT START FULL LALL AALL ", kAccepted},
      {"LDINIT PROGDSPLY L 0 AALL ", kAccepted},
      {"LDINIT SUSPEND L 0 AALL ", kSyntaxError},
      {"LDCC START FULL LALL AALL ", kSyntaxError},
      {"LDCC START FORCE L 0 AALL ", kAccepted},
      {"LDCC RESUME L 0 AALL ", kAccepted},
      {"LDBI GETSETTING LALL AALL ", kAccepted},
      {"LDBI ENBL L 0 AALL ", kAccepted},
      {"LDBI START L 0 AALL ", kSyntaxError},
      {"LDRECON START R5 ADD PHYSDRV [32:4] L 0 A 0 ", kAccepted},
      {"LDRECON START R5 RMV PHYSDRV [32:4] L 0 FORCE A 0 ", kAccepted},
      {"LDRECON START R0 L 0 A 0 ", kAccepted},
      {"LDRECON START R5 ADD PHYSDRV [32:4] L 0 AALL ", kSyntaxError},
      {"LDRECON START R5 ADD PHYSDRV [32:4] LALL A 0 ", kSyntaxError},
      {"LDRECON SHOWPROG L 0 A 0 ", kAccepted},
      {"LDRECON START L 0 A 0 ", kSyntaxError},
      {"LDPDINFO AALL ", kAccepted},
      {"LDGETNUM A 0 ", kAccepted},
      {"LDMAKESECURE L 0 AALL ", kAccepted},
      {"LDBBMCLR LALL AALL ", kAccepted},
      {"GETPRESERVEDCACHELIST AALL ", kAccepted},
      {"DISCARDPRESERVEDCACHE L 0 FORCE AALL ", kAccepted},
      {"DISCARDPRESERVEDCACHE FORCE L 0 AALL ", kSyntaxError},
      {"GETBBTENTRIES LALL AALL ", kAccepted},
      {"LDBREAKMIRROR L 0 AALL ", kAccepted},
      {"LDVIEWMIRROR L 0 AALL ", kAccepted},
      {"LDJOINMIRROR DATASRC 1 L 0 AALL ", kAccepted},
      {"LDJOINMIRROR DATASRC 1 FORCE L 0 AALL ", kAccepted},
      {"LDJOINMIRROR DATASRC 1 L 0 FORCE AALL ", kSyntaxError},
      {"LDSETPOWERPOLICY DEFAULT LALL AALL ", kAccepted},
      {"LDSETPOWERPOLICY LALL AALL ", kSyntaxError},
      {"GETLDVFMAP LALL AALL ", kAccepted},
      {"SETLDVFMAP L 0 VF 1 RW AALL ", kAccepted},
      {"SETLDVFMAP L 0 PF HIDDEN AALL ", kAccepted},
      {"SETLDVFMAP L 0 VF 1 AALL ", kSyntaxError},
      {"SECUREERASE START SIMPLE L 0 AALL ", kAccepted},
      {"SECUREERASE START SIMPLE ERASEPATTERN aa LALL AALL ", kAccepted},
      {"SECUREERASE START SIMPLE ERASEPATTERN aa ERASEPATTERN bb LALL AALL ", kSyntaxError},
      {"SECUREERASE START NORMAL ERASEPATTERN aa ERASEPATTERN bb DELETEVD L 0 AALL ", kAccepted},
      {"SECUREERASE START STANDARD DELETEVD PHYSDRV [32:1] AALL ", kAccepted},
      {"SECUREERASE START STANDARD ERASEPATTERN aa L 0 AALL ", kSyntaxError},
      {"SECUREERASE START THOROUGH L 0 AALL ", kSyntaxError},  // no keyword row
      {"SECUREERASE STOP PHYSDRV [32:1] AALL ", kAccepted},
      {"SECUREERASE PROGDSPLY L 0 AALL ", kAccepted},
      {"SECUREERASE START L 0 AALL ", kSyntaxError},
      {"FSHINT ", kAccepted},
      {"FSHINT AALL ", kAccepted},
      {"FSHINT ENBL 3 L 0 AALL ", kAccepted},
      {"FSHINT ENBL L 0 AALL ", kAccepted},
      {"FSHINT DSPLY AALL ", kAccepted},
      {"FSHINT DSPLY ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, SnapshotsAndViews) {
  expectResults({
      {"SNAPSHOT ENBL SNAPSHOTREPOSITORYLD 1 L 0 AALL ", kAccepted},
      {"SNAPSHOT ENBL SZ 10 SNAPSHOTREPOSITORYLD 1 AUTOSNAPSHOT AUTODELETEOLDESTSNAPSHOT L 0 AALL ",
       kAccepted},
      {"SNAPSHOT ENBL SNAPSHOTREPOSITORYLD 1 AUTODELETEOLDESTSNAPSHOT L 0 AALL ", kAccepted},
      {"SNAPSHOT ENBL SNAPSHOTREPOSITORYLD 1 AUTODELETEOLDESTSNAPSHOT AUTOSNAPSHOT L 0 AALL ",
       kSyntaxError},
      {"SNAPSHOT ENBL L 0 AALL ", kSyntaxError},
      {"SNAPSHOT ENBL SNAPSHOTREPOSITORYLD 1 L 0 1 AALL ", kSyntaxError},
      {"SNAPSHOT DSBL L 0 AALL ", kAccepted},
      {"SNAPSHOT SETPROP AUTOSNAPSHOT 1 L 0 AALL ", kAccepted},
      {"SNAPSHOT SETPROP AUTODELETEOLDESTSNAPSHOT 0 L 0 A 0 ", kAccepted},
      {"SNAPSHOT SETPROP AUTOSNAPSHOT L 0 AALL ", kSyntaxError},
      {"SNAPSHOT TAKESNAPSHOT L 0 1 AALL ", kAccepted},
      {"SNAPSHOT TAKESNAPSHOT LALL AALL ", kSyntaxError},
      {"SNAPSHOT TAKESNAPSHOT SNAPSHOTNAME s1 CREATEVIEW VIEWNAME v1 RO SZ 10 L 0 AALL ",
       kAccepted},
      {"SNAPSHOT TAKESNAPSHOT CREATEVIEW L 0 AALL ", kAccepted},
      {"SNAPSHOT TAKESNAPSHOT CREATEVIEW BLOCKED SZ 10 L 0 AALL ", kAccepted},
      {"SNAPSHOT TAKESNAPSHOT CREATEVIEW RO VIEWNAME v1 L 0 AALL ", kSyntaxError},
      {"SNAPSHOT TAKESNAPSHOT CREATEVIEW SZ 10 RO L 0 AALL ", kSyntaxError},
      {"SNAPSHOT CREATEVIEW L 0 AALL ", kSyntaxError},
      {"SNAPSHOT CREATEVIEW SNAPSHOTTIME 20240101 10:20:30 L 0 AALL ", kAccepted},
      {"SNAPSHOT CREATEVIEW SNAPSHOTTIME 20240101 10:20:30 VIEWNAME v RW SZ 5 L 0 AALL ",
       kAccepted},
      {"SNAPSHOT CREATEVIEW SNAPSHOTTIME 20240101 10:20:30 RW VIEWNAME v L 0 AALL ", kSyntaxError},
      {"SNAPSHOT CREATEVIEW SNAPSHOTTIME 20240101 10:20:30 L 0 1 AALL ", kSyntaxError},
      {"SNAPSHOT DELETESNAPSHOT L 0 1 AALL ", kAccepted},
      {"SNAPSHOT DELETESNAPSHOT ALL Y L 0 AALL ", kAccepted},
      {"SNAPSHOT DELETESNAPSHOT SNAPSHOTTIME 20240101 10:20:30 FORCE L 0 AALL ", kAccepted},
      {"SNAPSHOT DELETESNAPSHOT FORCE ALL L 0 AALL ", kSyntaxError},
      {"SNAPSHOT DELETEVIEW L 0 AALL ", kAccepted},
      {"SNAPSHOT DELETEVIEW SNAPSHOTTIME 20240101 10:20:30 L 0 AALL ", kAccepted},
      {"SNAPSHOT ROLLBACK L 0 AALL ", kSyntaxError},
      {"SNAPSHOT ROLLBACK SNAPSHOTTIME 20240101 10:20:30 Y L 0 AALL ", kAccepted},
      {"SNAPSHOT INFO L 0 AALL ", kAccepted},
      {"SNAPSHOT INFO VIEWTIME 20240101 10:20:30 L 0 AALL ", kAccepted},
      {"SNAPSHOT INFO SNAPSHOTTIME 20240101 10:20 L 0 AALL ", kSyntaxError},
      {"SNAPSHOT CLEAN L 0 AALL ", kAccepted},
      {"SNAPSHOT GETVIEWINFO AALL ", kAccepted},
      {"SNAPSHOT GETVIEWINFO VIEWTARGETID 3 AALL ", kAccepted},
      {"SNAPSHOT GETVIEWINFO L 0 AALL ", kSyntaxError},
  });
}

TEST(LegacyGrammarTest, PhysicalDrivesEnclosuresAndSecurityKeys) {
  expectResults({
      {"ENCINFO AALL ", kAccepted},
      {"ENCSTATUS A 0 ", kAccepted},
      {"PDINFO PHYSDRV [32:1] AALL ", kAccepted},
      {"-PdInfo -PhysDrv[32:1,32:2] -aALL ", kAccepted},
      {"PDINFO AALL ", kSyntaxError},
      {"PDONLINE PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDOFFLINE PHYSDRV [32:1] AALL ", kAccepted},
      {"PDMAKEGOOD PHYSDRV [32:1] FORCE AALL ", kAccepted},
      {"PDMAKEJBOD PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET DEDICATED ARRAY 0 1 PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP RMV PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET ENCLAFFINITY NONREVERTIBLE PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET NONREVERTIBLE ENCLAFFINITY PHYSDRV [32:1] AALL ", kSyntaxError},
      {"PDHSP SET DEDICATED ENCLAFFINITY ARRAY 0 NONREVERTIBLE PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET DEDICATED ARRAY 0 ENCLAFFINITY NONREVERTIBLE PHYSDRV [32:1] AALL ", kAccepted},
      {"PDHSP SET DEDICATED NONREVERTIBLE ARRAY 0 PHYSDRV [32:1] AALL ", kSyntaxError},
      {"PDHSP SET DEDICATED PHYSDRV [32:1] AALL ", kSyntaxError},
      {"PDHSP RMV AALL ", kSyntaxError},
      {"PDCLEAR START PHYSDRV [32:1] AALL ", kAccepted},
      {"PDRBLD PROGDSPLY PHYSDRV [32:1] AALL ", kAccepted},
      {"PDRBLD PHYSDRV [32:1] AALL ", kSyntaxError},
      {"PDCPYBK SUSPEND PHYSDRV [32:1,32:2] AALL ", kAccepted},
      {"PDLOCATE PHYSDRV [32:1] AALL ", kAccepted},
      {"PDLOCATE STOP PHYSDRV [32:1] AALL ", kAccepted},
      {"PDLOCATE SHOWPROG PHYSDRV [32:1] AALL ", kSyntaxError},
      {"PDMARKMISSING PHYSDRV [32:1] AALL ", kAccepted},
      {"PDGETMISSING AALL ", kAccepted},
      {"PDREPLACEMISSING PHYSDRV [32:1] ARRAY 0 ROW 1 A 0 ", kAccepted},
      {"PDREPLACEMISSING PHYSDRV [32:1] ARRAY 0 ROW 1 AALL ", kSyntaxError},
      {"PDPRPRMV PHYSDRV [32:1] AALL ", kAccepted},
      {"PDPRPRMV UNDO PHYSDRV [32:1] AALL ", kAccepted},
      {"PDGETNUM AALL ", kAccepted},
      {"PDLIST AALL ", kAccepted},
      {"ENCLLIST AALL ", kAccepted},
      {"SHOWPDLIST ENCL 1 AALL ", kAccepted},
      {"SHOWPDLIST AALL ", kSyntaxError},
      {"SHOWVPD PAGE 1 ENCL 1 AALL ", kSyntaxError},  // "PAGE" is the page option here
      {"ENCLLOCATE START ENCL 1 AALL ", kAccepted},
      {"ENCLOCATE STOP ENCL 1 AALL ", kAccepted},
      {"ENCLLOCATE ENCL 1 AALL ", kSyntaxError},
      {"ENCLFWDOWNLOAD ENCL 1 ESM a F esm.bin AALL ", kAccepted},
      {"ENCLFWDOWNLOAD ENCL 1 F esm.bin AALL ", kSyntaxError},
      {"SETFACDEFAULT ENCL 1 ESM b AALL ", kAccepted},
      {"PDFWDOWNLOAD PHYSDRV [32:1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD PHYSDRV [32:1] F fw.bin MODE 5 AALL ", kAccepted},
      {"PDFWDOWNLOAD OFFLINE PHYSDRV [32:1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD SATABRIDGE PHYSDRV [32:1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD OFFLINE SATABRIDGE PHYSDRV [32:1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD SATABRIDGE OFFLINE PHYSDRV [32:1] F fw.bin AALL ", kSyntaxError},
      {"PDFWDOWNLOAD ENCDEVID [1,2] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD OFFLINE FORCEACTIVATE ENCDEVID [1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD FORCEACTIVATE ENCDEVID [1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD OFFLINE ENCDEVID [1] F fw.bin AALL ", kAccepted},
      {"PDFWDOWNLOAD FORCEACTIVATE PHYSDRV [32:1] F fw.bin AALL ", kSyntaxError},
      {"PDFWDOWNLOAD ENCDEVID [1] AALL ", kSyntaxError},
      {"PDATAIDDATA PHYSDRV [32:1] F id.bin A 0 ", kAccepted},
      {"PDINSTANTSECUREERASE PHYSDRV [32:1] FORCE AALL ", kAccepted},
      {"PDREPROVISION PHYSDRV [32:1] AALL ", kAccepted},
      {"PDDFFDIAG A 0 ", kAccepted},
      {"PDDFFDIAG AALL ", kSyntaxError},
      {"PDDFFDIAG DUMPSMARTLOG PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDDFFDIAG DUMPSMARTLOG PHYSDRV [32:1] F smart.bin A 0 ", kAccepted},
      {"PDDFFDIAG DUMPPANICLOG QUERY PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDDFFDIAG DUMPPANICLOG EXTRACT SLOT 1 PHYSDRV [32:1] F p.bin A 0 ", kAccepted},
      {"PDDFFDIAG DUMPPANICLOG ERASE SLOT 1 PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDDFFDIAG DUMPPANICLOG CREATE PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDDFFDIAG DUMPPANICLOG CREATE PHYSDRV [32:1] F p.bin A 0 ", kSyntaxError},
      // The scanner reads the word after "LEVEL" as a free word, never as a
      // number, so the unlock form is never accepted.
      {"PDDFFDIAG DIAGUNLOCK SECKEY key LEVEL 2 PHYSDRV [32:1] A 0 ", kSyntaxError},
      {"JASKOFLASHPROV newLBA 100 PHYSDRV [32:1] A 0 ", kAccepted},
      {"JASKOFLASHPROV PHYSDRV [32:1] A 0 ", kSyntaxError},
      {"PDREMANUFACTURE A 0 ", kAccepted},
      {"PDREMANUFACTURE MFB m DFW d DFORMAT f DID i DCDU c PHYSDRV [32:1] A 0 ", kAccepted},
      {"PDREMANUFACTURE MFB m DFW d PHYSDRV [32:1] A 0 ", kSyntaxError},
      {"JASKOREMANUFACTURE MFB m DFW d DCF c PHYSDRV [32:1] A 0 ", kAccepted},
      {"JASKOREMANUFACTURE A 0 ", kAccepted},
      {"DESTROYSECURITYKEY A 0 ", kAccepted},
      {"DELETESECURITYKEY FORCE A 0 ", kAccepted},
      {"DESTROYSECURITYKEY AALL ", kSyntaxError},
      {"CREATESECURITYKEY SECURITYKEY key AALL ", kSyntaxError},
      {"CREATESECURITYKEY SECURITYKEY key A 0 ", kAccepted},
      {"CREATESECURITYKEY SECURITYKEY key PASSPHRASE phrase KEYID id A 0 ", kAccepted},
      {"CREATESECURITYKEY PASSPHRASE phrase KEYID id A 0 ", kAccepted},
      {"CREATESECURITYKEY USEEKMS A 0 ", kAccepted},
      {"CREATESECURITYKEY KEYID id SECURITYKEY key A 0 ", kSyntaxError},
      {"CHANGESECURITYKEY SECURITYKEY key A 0 ", kAccepted},
      {"CHANGESECURITYKEY OLDSECURITYKEY old SECURITYKEY key PASSPHRASE phrase A 0 ", kAccepted},
      {"CHANGESECURITYKEY OLDPASSPHRASE old PASSPHRASE phrase KEYID id A 0 ", kAccepted},
      {"CHANGESECURITYKEY PASSPHRASE phrase A 0 ", kAccepted},
      {"CHANGESECURITYKEY USEEKMS A 0 ", kAccepted},
      {"CHANGESECURITYKEY USEEKMS OLDSECURITYKEY old A 0 ", kAccepted},
      {"CHANGESECURITYKEY USEEKMS OLDPASSPHRASE old A 0 ", kAccepted},
      {"CHANGESECURITYKEY OLDPASSPHRASE old SECURITYKEY key A 0 ", kSyntaxError},
      {"SETKEYID KEYID id A 0 ", kAccepted},
      {"SETKEYID A 0 ", kSyntaxError},
      {"GETKEYID A 0 ", kAccepted},
      {"GETKEYID PHYSDRV [32:1] A 0 ", kAccepted},
      {"VERIFYSECURITYKEY SECURITYKEY key A 0 ", kAccepted},
      {"VERIFYSECURITYKEY PASSPHRASE phrase A 0 ", kAccepted},
      {"VERIFYSECURITYKEY A 0 ", kSyntaxError},
  });
}

// The scanner's codes reach the grammar as the terminals of the same name;
// codes the grammar does not know (the object syntax's among them) become
// its undefined terminal.
TEST(LegacyGrammarTest, ScannerCodesMapToTheTerminalsOfTheSameName) {
  for (std::uint32_t code = 1; code <= 1000; ++code) {
    const char* expected = tokenSymbolName(Grammar::Legacy, code);
    const char* actual = legacyGrammarSymbolName(code);
    if (std::string(expected) == "$undefined") {
      EXPECT_STREQ(actual, "\"invalid token\"") << code;
    } else {
      EXPECT_STREQ(actual, expected) << code;
    }
  }
  EXPECT_STREQ(legacyGrammarSymbolName(256), "TOKEN_PRENABLEMANUAL");
  EXPECT_STREQ(legacyGrammarSymbolName(257), "TOKEN_CACHE");
  EXPECT_STREQ(legacyGrammarSymbolName(0), "\"end of file\"");
}

}  // namespace

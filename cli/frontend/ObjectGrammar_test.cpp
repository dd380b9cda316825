// The object grammar, fed as the program feeds it: a joined command line,
// re-spaced, scanned in object mode and parsed into a command object.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/services/CtPrint.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/ObjectGrammarActions.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/TokenCodes.h"

namespace {

using Items = std::vector<std::pair<int, std::string>>;

// How the line reaches the scanner: re-spaced as a command, re-spaced in
// help mode (object numbers become "x"), or as written.
enum class Spacing { Command, Help, AsWritten };

struct Parsed {
  int result = -1;
  int command = 0;
  int cpid = 0;
  int objectKind = 0;
  int outputMode = 0;
  int pageLength = 0;
  bool objectSyntax = false;
  Items items;
  std::string printed;
};

// Parses `cmd` filled in advance (as the driver's fallback does) or a fresh
// command object.
Parsed parseInto(CmdObject& cmd, const std::string& typed, Spacing spacing = Spacing::Command) {
  std::string line = typed + " ";
  if (spacing != Spacing::AsWritten) {
    std::string spaced;
    respaceObjectPaths(line.c_str(), spacing == Spacing::Help, spaced);
    line = spaced;
  }
  CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
  gCurrentCmdObject = &cmd;
  Parsed p;
  {
    KeywordScanner scanner(line.c_str(), ScanMode::Object);
    StdoutCapture capture;
    p.result = parseObjectSyntax(scanner);
    p.printed = capture.finish();
  }
  gCurrentCmdObject = nullptr;
  p.command = cmd.getCommandId();
  p.cpid = cmd.getCpid();
  p.objectKind = cmd.getObjectType();
  p.outputMode = cmd.getOutputMode();
  p.pageLength = cmd.getPageLength();
  p.objectSyntax = cmd.isObjectSyntax();
  for (const KeyValue* item : *cmd.getKeyValues()) p.items.emplace_back(item->getKey(), item->getValue());
  return p;
}

Parsed parse(const std::string& typed, Spacing spacing = Spacing::Command) {
  CmdObject cmd;
  return parseInto(cmd, typed, spacing);
}

std::string show(const Items& items) {
  std::string out;
  for (const auto& [key, value] : items) {
    const char* name = tokenName(static_cast<std::uint32_t>(key));
    out += std::string(name != nullptr ? name : std::to_string(key)) + "=\"" + value + "\" ";
  }
  return out;
}

// What the user sees of a syntax-error text: an empty line, the text, an
// empty line.
std::string shown(const std::string& message) { return "\n" + message + "\n\n"; }

Items cat(const Items& head, std::initializer_list<std::pair<int, std::string>> tail) {
  Items all = head;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

Items repeat(int key, int from, int to) {
  Items items;
  for (int n = from; n <= to; ++n) items.emplace_back(key, std::to_string(n));
  return items;
}

// Path items that many cases start with.
const Items kC0 = {{TOKEN_OBJ_CONTROLLER, "0"}};
const Items kDrive = {{TOKEN_OBJ_CONTROLLER, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "3"}};
const Items kVd0 = {{TOKEN_OBJ_CONTROLLER, "0"}, {TOKEN_OBJ_VD, "0"}};
const Items kVdAll = {{TOKEN_OBJ_CONTROLLER, "0"}, {TOKEN_OBJ_VD, "697"}};

constexpr int kNoCommand = 0xFFFF;

struct Case {
  const char* line;
  int command;
  int cpid;
  Items items;
  Spacing spacing = Spacing::Command;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class Accepted : public testing::TestWithParam<Case> {};

TEST_P(Accepted, FillsCommandObject) {
  const Case& c = GetParam();
  Parsed p = parse(c.line, c.spacing);
  EXPECT_EQ(p.result, 0) << p.printed;
  EXPECT_EQ(p.printed, "");
  EXPECT_TRUE(p.objectSyntax);
  EXPECT_EQ(p.command, c.command);
  EXPECT_EQ(p.cpid, c.cpid);
  EXPECT_EQ(show(p.items), show(c.items));
}

// Frame: output options, alone or after a command, always last in the bag.
INSTANTIATE_TEST_SUITE_P(OutputOptions, Accepted, testing::ValuesIn(std::vector<Case>{
    {"J", kNoCommand, 0, {}},
    {"LOGFILE", kNoCommand, 0, {{TOKEN_LOG_FILE, "VevaVUV.log"}}},
    {"PAGE", kNoCommand, 0, {}},
    {"/c0 show logfile", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_LOG_FILE, "VevaVUV.log"}})},
    {"/c0 show logfile=run.log", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_LOG_FILE, "run.log"}})},
    {"/c0/e252/s3 show all LOGFILE=out.txt", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kDrive, {{TOKEN_ALL, ""}, {TOKEN_LOG_FILE, "out.txt"}})},
    {"/c0 show J", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, kC0},
    {"/c0 show page=45", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, kC0},
}));

// Object paths (controllers, enclosures, slots, PHYs, lanes).
INSTANTIATE_TEST_SUITE_P(ObjectAddressing, Accepted, testing::ValuesIn(std::vector<Case>{
    {"/c0 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, kC0},
    {"/call show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, {{TOKEN_OBJ_CONTROLLER, "697"}}},
    {"/c5-2 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, repeat(TOKEN_OBJ_CONTROLLER, 2, 5)},
    {"/c007 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, {{TOKEN_OBJ_CONTROLLER, "007"}}},
    {"/c007-8 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, repeat(TOKEN_OBJ_CONTROLLER, 7, 8)},
    {"/c1,3-4 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO,
     {{TOKEN_OBJ_CONTROLLER, "1"}, {TOKEN_OBJ_CONTROLLER, "3"}, {TOKEN_OBJ_CONTROLLER, "4"}}},
    {"/c0-254 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, repeat(TOKEN_OBJ_CONTROLLER, 0, 254)},
    {"\\c0 show", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, kC0},
    {"/c0/e252/s0-3 show", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "0"}, {TOKEN_OBJ_SLOT, "1"},
               {TOKEN_OBJ_SLOT, "2"}, {TOKEN_OBJ_SLOT, "3"}})},
    {"/c0/s4 show", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kC0, {{TOKEN_OBJ_SLOT, "4"}, {TOKEN_OBJ_ENCLOSURE, "65535"}})},
    {"/c0/sall show", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "65535"}, {TOKEN_OBJ_SLOT, "697"}})},
    {"/c0/eall/sall show", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "697"}, {TOKEN_OBJ_SLOT, "697"}})},
    {"/c0/e2,4-5/s1,7 show", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "2"}, {TOKEN_OBJ_ENCLOSURE, "4"}, {TOKEN_OBJ_ENCLOSURE, "5"},
               {TOKEN_OBJ_SLOT, "1"}, {TOKEN_OBJ_SLOT, "7"}})},
    {"/c0/p0-254,7 show", TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO,
     [] {
       Items items = cat(kC0, {});
       Items phys = repeat(TOKEN_OBJ_PHY, 0, 254);
       items.insert(items.end(), phys.begin(), phys.end());
       items.emplace_back(TOKEN_OBJ_PHY, "7");
       items.emplace_back(TOKEN_PHY_SHOW, "");
       return items;
     }()},
}));

// Help requests and help topic words.
INSTANTIATE_TEST_SUITE_P(HelpRequests, Accepted, testing::ValuesIn(std::vector<Case>{
    {"help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"/c0 show help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "788"}, {TOKEN_HELP_TAG, "750"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"help /cx show", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "788"}, {TOKEN_HELP_TAG, "750"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"/c0/e1/s2 show h", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "790"}, {TOKEN_HELP_TAG, "750"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"/cx/mx show ?", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "134"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"/cx/mx help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "793"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"/cx/vd help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "791"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"set mode help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "410"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"set help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "751"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"set mfg help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "567"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"transform help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "145"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"transform iKt help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "145"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"securitykey keyid help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "395"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"securitykey help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "398"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"detailed help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "745"}}, Spacing::Help},
    {"verbose help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "745"}}, Spacing::Help},
    {"help detailed", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "745"}}, Spacing::Help},
    {"/cx detailed help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "788"}, {TOKEN_HELP_TAG, "745"}},
     Spacing::Help},
    {"help /cx detailed", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "788"}, {TOKEN_HELP_TAG, "745"}},
     Spacing::Help},
    {"pleh ?", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_HELP, "747"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"version", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_CLIVERSION, "123"}}, Spacing::Help},
    {"show help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "750"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"delete foreignautoimport help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "749"}, {TOKEN_HELP_TAG, "840"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"/cx/fall import preview help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "718"}, {TOKEN_HELP_TAG, "761"}, {TOKEN_HELP_TAG, "762"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"perfmode = 1 maxflushlines = 2 numiostoorder = 3 help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "456"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"/xd help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "886"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"help xd", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "876"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    // Topic words of drive operations, drive states and virtual-drive
    // settings: either keyword of a topic gives its tag.
    {"cc help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "675"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"consistencycheck help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "675"}, {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"start rebuild format help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "754"}, {TOKEN_HELP_TAG, "651"}, {TOKEN_HELP_TAG, "414"}, {TOKEN_HELP_TAG, "746"}},
     Spacing::Help},
    {"set good jbod security help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "751"}, {TOKEN_HELP_TAG, "703"}, {TOKEN_HELP_TAG, "604"}, {TOKEN_HELP_TAG, "736"},
      {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    {"wrcache names glowvane cbsize help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP,
     {{TOKEN_HELP_TAG, "552"}, {TOKEN_HELP_TAG, "366"}, {TOKEN_HELP_TAG, "685"}, {TOKEN_HELP_TAG, "689"},
      {TOKEN_HELP_TAG, "746"}}, Spacing::Help},
    // The controller count with a help word is the help of that command.
    {"show ctrlcount help", TOKEN_HELP_RVCLI, TOKEN_CPID_HELP, {{TOKEN_HELP_TAG, "643"}, {TOKEN_HELP_TAG, "750"}}},
}));

// Images, VPD, SBR, persistent page; flash-cache statistics; enclosure and
// drive commands.
INSTANTIATE_TEST_SUITE_P(DrivesAndImages, Accepted, testing::ValuesIn(std::vector<Case>{
    {"/c0 get bios file=b.rom", TOKEN_SET, TOKEN_CPID_GET_IMAGE,
     cat(kC0, {{TOKEN_FILEPATH, "b.rom"}, {TOKEN_BIOS, ""}})},
    {"/c0 get mpb file=m.bin", TOKEN_SET, TOKEN_CPID_GET_IMAGE, cat(kC0, {{TOKEN_FILEPATH, "m.bin"}, {TOKEN_MPB, ""}})},
    {"/c0 show vpd", TOKEN_GET, TOKEN_CPID_SHOW_IT_VPD, cat(kC0, {{TOKEN_VPD, ""}})},
    {"/c0 set vpd file=v.txt", TOKEN_SET, TOKEN_CPID_SET_VPD, cat(kC0, {{TOKEN_FILEPATH, "v.txt"}, {TOKEN_VPD, ""}})},
    {"/call get vpd file=v.txt", TOKEN_GET, TOKEN_CPID_GET_VPD,
     {{TOKEN_OBJ_CONTROLLER, "697"}, {TOKEN_FILEPATH, "v.txt"}, {TOKEN_VPD, ""}}},
    {"/c0 get sbr secondary file=s.bin", TOKEN_GET, TOKEN_CPID_GET_SBR,
     cat(kC0, {{TOKEN_FILEPATH, "s.bin"}, {TOKEN_SBR, ""}, {TOKEN_SECONDARY, ""}})},
    {"/c0 set persistentpage file=p.bin", TOKEN_SET, TOKEN_CPID_SET_PERSISTENTPAGE,
     cat(kC0, {{TOKEN_FILEPATH, "p.bin"}})},
    {"/c0 show stats type=zavazideru all csv", TOKEN_SHOW, TOKEN_CPID_JVZ_CACHE_STATS,
     cat(kC0, {{TOKEN_SHOW, ""}, {TOKEN_ZAVAZIDERU, ""}, {TOKEN_ALL, ""}, {TOKEN_CSV, ""}})},
    {"/c0/vall show stats type=zavazideru", TOKEN_SHOW, TOKEN_CPID_JVZ_CACHE_STATS,
     cat(kC0, {{TOKEN_SHOW, ""}, {TOKEN_OBJ_VD, "697"}, {TOKEN_ZAVAZIDERU, ""}})},
    {"/c0/v1,2 show stats type=zavazideru csv", TOKEN_SHOW, TOKEN_CPID_JVZ_CACHE_STATS,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_OBJ_VD, "2"}, {TOKEN_SHOW, ""}, {TOKEN_ZAVAZIDERU, ""}, {TOKEN_CSV, ""}})},
    {"/c0 set stats=on interval=10", TOKEN_SET, TOKEN_CPID_JVZ_CACHE_STATS,
     cat(kC0, {{TOKEN_SET, ""}, {TOKEN_STATS, "632"}, {TOKEN_INTERVAL, "10"}})},
    {"/c0 set stats=off", TOKEN_SET, TOKEN_CPID_JVZ_CACHE_STATS, cat(kC0, {{TOKEN_SET, ""}, {TOKEN_STATS, "633"}})},
    {"/c0 show statsparam", TOKEN_SHOW, TOKEN_CPID_JVZ_CACHE_STATS,
     cat(kC0, {{TOKEN_SHOW, ""}, {TOKEN_STATS_PARAM, ""}})},
    {"/c0/e252 show", TOKEN_SHOW, TOKEN_CPID_SHOW_ENCL_INFO, cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}})},
    {"/c0/e252 show status extended", TOKEN_SHOW, TOKEN_CPID_SHOW_ENCL_INFO,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_STATUS, ""}, {TOKEN_EXTENDED, ""}})},
    {"/c0/e252/s3 show all", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO, cat(kDrive, {{TOKEN_ALL, ""}})},
    {"/c0/s3 show rebuild", TOKEN_SHOW, TOKEN_CPID_SHOW_DRV_OPER_STAT,
     cat(kC0, {{TOKEN_OBJ_SLOT, "3"}, {TOKEN_OBJ_ENCLOSURE, "65535"}, {TOKEN_REBUILD, ""}})},
    {"/c0/eall/sall show smart", TOKEN_SHOW, TOKEN_CPID_SHOW_DRV_OPER_STAT,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "697"}, {TOKEN_OBJ_SLOT, "697"}, {TOKEN_SMART, ""}})},
    {"/c0/e252/s3 show health", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO, cat(kDrive, {{TOKEN_HEALTH, ""}})},
    {"/c0/e252/s3 show securitykey keyid", TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO, cat(kDrive, {{TOKEN_KEYID, ""}})},
    {"/c0/e252,253 download src=esm.bin forceactivate mode=5", TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_ENCLOSURE, "253"}, {TOKEN_SOURCE_PATH, "esm.bin"},
               {TOKEN_FORCEACTIVATE, ""}, {TOKEN_MODE, "5"}})},
    {"/c0/e252/s4 add hotsparedrive", TOKEN_ADD, TOKEN_CPID_ADD_HSP_DRIVE,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "4"}})},
    {"/c0/e252/s4 add hotsparedrive dgs=0,2-3 enclaffinity nonrevertible", TOKEN_ADD, TOKEN_CPID_ADD_HSP_DRIVE,
     cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "4"}, {TOKEN_ARRAYS, "0"}, {TOKEN_ARRAYS, "2"},
               {TOKEN_ARRAYS, "3"}, {TOKEN_DG, ""}, {TOKEN_ENCL_AFFINITY, ""}, {TOKEN_NONREVERTIBLE, ""}})},
    {"/c0/e252/s3 delete hotsparedrive", TOKEN_DELETE, TOKEN_CPID_DELETE_HSP_DRIVE, kDrive},
    {"/c0/e252/s3 start erase", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION, cat(kDrive, {{TOKEN_ERASE, ""}})},
    {"/c0/e252/s3 start erase crypto patterna=1 patternb=2", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION,
     cat(kDrive, {{TOKEN_CRYPTO, ""}, {TOKEN_ERASEPATTERN_A, "1"}, {TOKEN_ERASEPATTERN_B, "2"}, {TOKEN_ERASE, ""}})},
    {"/c0/e252/s3 start copyback target=252:5", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION,
     cat(kDrive, {{TOKEN_COPYBACK, ""}, {TOKEN_ENCDEVID, "252"}, {TOKEN_PD, "5"}})},
    {"/c0/e252/s3 start copyback target=:5", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION,
     cat(kDrive, {{TOKEN_COPYBACK, ""}, {TOKEN_ENCDEVID, "65535"}, {TOKEN_PD, "5"}})},
    {"/c0/e252/s3 start copyback target=65534:5", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION,
     cat(kDrive, {{TOKEN_COPYBACK, ""}, {TOKEN_ENCDEVID, "65534"}, {TOKEN_PD, "5"}})},
    {"/c0/e252/s3 stop erase", TOKEN_STOP, TOKEN_CPID_STOP_DRV_OPERATION, cat(kDrive, {{TOKEN_ERASE, ""}})},
    {"/c0/e252/s3 abort locate", TOKEN_STOP, TOKEN_CPID_STOP_DRV_OPERATION, cat(kDrive, {{TOKEN_LOCATE, ""}})},
    {"/c0/e252/s3 pause rebuild", TOKEN_PAUSE, TOKEN_CPID_PAUSE_DRV_OPERATION, cat(kDrive, {{TOKEN_REBUILD, ""}})},
    {"/c0/e252/s3 resume copyback", TOKEN_RESUME, TOKEN_CPID_RESUME_DRV_OPERATION,
     cat(kDrive, {{TOKEN_COPYBACK, ""}})},
    {"/c0/e252/s3 reset phyerrorcounters", TOKEN_RESET, TOKEN_CPID_CTRL_RESET_PHY_ERROR,
     cat(kDrive, {{TOKEN_PHY_ERROR_COUNTERS, ""}})},
    {"/c0/e252/s3 set good force", TOKEN_SET, TOKEN_CPID_SET_DRV_STATE,
     cat(kDrive, {{TOKEN_GOOD, ""}, {TOKEN_FORCE, ""}})},
    {"/c0/e252/s3 set bootdrive=on", TOKEN_SET, TOKEN_CPID_SET_DRV_STATE,
     cat(kDrive, {{TOKEN_ON, ""}, {TOKEN_BOOTDRIVE, ""}})},
    {"/c0/e252/s3 set security=on", TOKEN_SET, TOKEN_CPID_SET_DRV_STATE, cat(kDrive, {{TOKEN_SECURITY, "632"}})},
    {"/c0/e252/s3 set taskmgmt lunreset", TOKEN_SET, TOKEN_CPID_SET_DRV_STATE,
     cat(kDrive, {{TOKEN_LUNRESET, ""}, {TOKEN_TASKMGMT, ""}})},
    {"/c0/e252/s3 insert dg=0 array=1 row=2", TOKEN_INSERT, TOKEN_CPID_REPLACE_MISSING_DRV,
     cat(kDrive, {{TOKEN_DG, "0"}, {TOKEN_ARRAY, "1"}, {TOKEN_ROWNUM, "2"}})},
    {"/c0/e252/s3 spinup", TOKEN_SET, TOKEN_CPID_START_DRV_OPERATION, cat(kDrive, {{TOKEN_SPINUP, ""}})},
    {"/c0/e252/s3 spindown", TOKEN_SET, TOKEN_CPID_START_DRV_OPERATION, cat(kDrive, {{TOKEN_SPINDOWN, ""}})},
    {"/c0/e252/s3 download src=fw.bin satabridge mode=7", TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD,
     cat(kDrive, {{TOKEN_SOURCE_PATH, "fw.bin"}, {TOKEN_SATA_BRIDGE, ""}, {TOKEN_MODE, "7"}})},
    {"/c0/e252/s3 secureerase force", TOKEN_START, TOKEN_CPID_START_DRV_OPERATION,
     cat(kDrive, {{TOKEN_FORCE, ""}, {TOKEN_SECUREERASE, ""}})},
    {"/c0/e252/s3 show diag errorlog", TOKEN_SHOW, TOKEN_CPID_DFFDIAG,
     cat(kDrive, {{TOKEN_DIAG, ""}, {TOKEN_ERRORLOG, ""}, {TOKEN_SHOW, ""}})},
    {"/c0/e252/s3 show diag paniclog extractslot=2 file=p.bin", TOKEN_SHOW, TOKEN_CPID_DFFDIAG,
     cat(kDrive, {{TOKEN_DIAG, ""}, {TOKEN_EXTRACTSLOT, "2"}, {TOKEN_FILEPATH, "p.bin"}, {TOKEN_PANICLOG, ""},
                  {TOKEN_SHOW, ""}})},
    {"/c0/e252/s3 show diag paniclog query", TOKEN_SHOW, TOKEN_CPID_DFFDIAG,
     cat(kDrive, {{TOKEN_DIAG, ""}, {TOKEN_QUERYPLOG, ""}, {TOKEN_PANICLOG, ""}, {TOKEN_SHOW, ""}})},
    {"/c0/e252/s3 set panic", TOKEN_SET, TOKEN_CPID_DFFDIAG, cat(kDrive, {{TOKEN_PANIC, ""}})},
    {"/c0/e252/s3 unlock diag securitykey=Sekr3tKey level=2", TOKEN_UNLOCK, TOKEN_CPID_DFFDIAG,
     cat(kDrive, {{TOKEN_DIAG, ""}, {TOKEN_SECURITYKEY, "Sekr3tKey"}, {TOKEN_LEVEL, "2"}, {TOKEN_UNLOCK, ""}})},
    {"/c0/e252/s3 start format thorough", TOKEN_START, TOKEN_CPID_CTRL_FORMAT,
     cat(kDrive, {{TOKEN_THOROUGH, ""}, {TOKEN_FORMAT, ""}})},
    {"/c0/e252/s3 show rawdata pageaddr=0x10 file=r.bin", TOKEN_SHOW, TOKEN_CPID_RAWDATA,
     cat(kDrive, {{TOKEN_FILEPATH, "r.bin"}, {TOKEN_RAWDATA, ""}, {TOKEN_PAGEADDR, "0x10"}})},
    {"/c0 del zavazideru force", TOKEN_DEL, TOKEN_CPID_DELZAVAZIDERU,
     cat(kC0, {{TOKEN_FORCE, ""}, {TOKEN_ZAVAZIDERU, ""}})},
}));

// Battery, controller firmware, maintenance, virtual-drive commands and
// properties.
INSTANTIATE_TEST_SUITE_P(BatteryFirmwareVirtualDrives, Accepted, testing::ValuesIn(std::vector<Case>{
    {"/c0/bbu show", TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBU_SHOW, ""}})},
    {"/c0/qv show status modes", TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO,
     cat(kC0, {{TOKEN_OBJ_QV, ""}, {TOKEN_STATUS, ""}, {TOKEN_MODES, ""}})},
    {"/c0/bbu show status status", TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_STATUS, ""}, {TOKEN_STATUS, ""}})},
    {"/c0/bbu set learnstarttime=mon 4 bbumode=2", TOKEN_SET, TOKEN_CPID_CTRL_BBUSET,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBULEARN_STARTTIME, "mon"}, {TOKEN_BBULEARN_STARTTIME, "4"},
               {TOKEN_BBUMODE, "2"}})},
    {"/c0/bbu set learnstarttime=OFF", TOKEN_SET, TOKEN_CPID_CTRL_BBUSET,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBULEARN_STARTTIME, "OFF"}})},
    {"/c0/bbu start learn", TOKEN_START, TOKEN_CPID_CTRL_BBUSET, cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_LEARNJOB, ""}})},
    {"/c0/bbu start retentiontest", TOKEN_START, TOKEN_CPID_BBU_RETENTIONTEST,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_RETENTIONTEST, ""}})},
    {"/c0/bbu show gasgauge eep offset=0x10 numbytes=16", TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBU_GASGAUGEGEEPDATA, ""}, {TOKEN_OFFSET, "0x10"}, {TOKEN_NUMBYTES, "16"}})},
    {"/c0/qv set mfg file=m.bin", TOKEN_SET, TOKEN_CPID_CTRL_BBUMFG,
     cat(kC0, {{TOKEN_OBJ_QV, ""}, {TOKEN_FILEPATH, "m.bin"}, {TOKEN_MFG, ""}})},
    {"/c0/bbu set scapvpd file=v.bin vpdpage=scapvpdfixed", TOKEN_SET, TOKEN_CPID_CTRL_SCAPVPD,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_FILEPATH, "v.bin"}, {TOKEN_SCAPVPDFIXED, ""}, {TOKEN_SCAPVPD, ""},
               {TOKEN_VPDPAGE, ""}, {TOKEN_SET, ""}})},
    {"/c0/bbu show status scapvpd file=v.bin vpdpage=scapvpdfixed", TOKEN_SHOW, TOKEN_CPID_CTRL_SCAPVPD,
     cat(kC0, {{TOKEN_OBJ_BBU, ""}, {TOKEN_STATUS, ""}, {TOKEN_FILEPATH, "v.bin"}, {TOKEN_SCAPVPDFIXED, ""},
               {TOKEN_SCAPVPD, ""}, {TOKEN_VPDPAGE, ""}, {TOKEN_SHOW, ""}})},
    {"/c0 download file=fw.rom", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "0"}})},
    {"/c0 download file=fw.rom fwtype=02", TOKEN_DOWNLOAD, TOKEN_CPID_GG_FLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "02"}})},
    {"/c0 download file=fw.rom fwtype=3", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "3"}})},
    {"/c0 download file=fw.rom NOVERCHK nosigchk", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "0"}, {TOKEN_NOSIGCHK, "nosigchk"},
               {TOKEN_NOVERCHK, "NOVERCHK"}})},
    {"/c0 download file=fw.rom resetnow nosigchk noverchk force", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "0"}, {TOKEN_NOSIGCHK, "nosigchk"},
               {TOKEN_RESETNOW, "resetnow"}, {TOKEN_NOVERCHK, "noverchk"}, {TOKEN_FORCE, "force"}})},
    {"/c0 download file=fw.rom noreset", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "fw.rom"}, {TOKEN_FWTYPE, "0"}, {TOKEN_NORESET, ""}})},
    {"/c0 download bios file=b.rom", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "b.rom"}, {TOKEN_FWTYPE, "0"}, {TOKEN_BIOS, ""}})},
    {"/c0 download file=p.pkg package force", TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWPAKFLASH,
     cat(kC0, {{TOKEN_FILEPATH, "p.pkg"}, {TOKEN_PACKAGE, "package"}, {TOKEN_FORCE, "force"}})},
    {"/c0 download completeflash fileone=a fwtype=2 filetwo=b", TOKEN_DOWNLOAD, TOKEN_CPID_COMPLETE_CTRL_FWFLASH,
     cat(kC0, {{TOKEN_FILEPATHONE, "a"}, {TOKEN_FWTYPE, "2"}, {TOKEN_FILEPATHTWO, "b"}, {TOKEN_FWTYPE, "0"},
               {TOKEN_COMPLETEFLASH, ""}})},
    {"/c0 start flush", TOKEN_FLUSH, TOKEN_CPID_FLUSH_CACHE, kC0},
    {"/c0 flushcache all", TOKEN_FLUSH, TOKEN_CPID_FLUSH_CACHE, cat(kC0, {{TOKEN_ALL, "298"}})},
    {"/c0 flush CC", TOKEN_FLUSH, TOKEN_CPID_FLUSH_CACHE, cat(kC0, {{TOKEN_TERVALUNE, "CC"}})},
    {"/c0 erase all excludemfg", TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE, cat(kC0, {{TOKEN_EXCLUDEMFG, ""}})},
    {"/c0 erase all excludemfg file=x", TOKEN_ERASE, TOKEN_CPID_VZ_CTRL_ERASE,
     cat(kC0, {{TOKEN_FILEPATH, "x"}, {TOKEN_EXCLUDEMFG, ""}})},
    {"/c0 erase nvsram", TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE, cat(kC0, {{TOKEN_NVSRAM, ""}})},
    {"/c0 flasherase", TOKEN_FLASHERASE, TOKEN_CPID_CTRL_FLASHERASE, kC0},
    {"/c0 restart", TOKEN_RESTART, TOKEN_CPID_CTRL_RESTART, kC0},
    {"/c0 shutdown", TOKEN_SHUTDOWN, TOKEN_CPID_CTRL_SHUTDOWN, kC0},
    {"/c0 transform iKt", TOKEN_TRANSFORM, TOKEN_CPID_CTRL_TRANSFORM, kC0},
    {"/c0 set pcilinkspeed=2", TOKEN_SET, TOKEN_CPID_FACTORY_SET_PCILINKSPPED,
     cat(kC0, {{TOKEN_PCI_SET_LINKSPEED, "2"}})},
    {"/c0 show preservedcache", TOKEN_SHOW, TOKEN_CPID_PRESERVED_CACHE, cat(kC0, {{TOKEN_PRESERVED_CACHE, ""}})},
    {"/c0/vall delete preservedcache force", TOKEN_DELETE, TOKEN_CPID_PRESERVED_CACHE,
     cat(kC0, {{TOKEN_FORCE, ""}, {TOKEN_OBJ_VD, "697"}, {TOKEN_PRESERVED_CACHE, ""}})},
    {"/c0/v1,2 delete preservedcache force", TOKEN_DELETE, TOKEN_CPID_PRESERVED_CACHE,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_OBJ_VD, "2"}, {TOKEN_FORCE, ""}, {TOKEN_PRESERVED_CACHE, ""}})},
    {"/c0/mall set mode=auto", TOKEN_SET, TOKEN_CPID_CTRL_CONNECTORMODE,
     cat(kC0, {{TOKEN_MODE, "326"}, {TOKEN_OBJ_CONNECTORMODE, "697"}})},
    {"/c0/m0 set mode=internal", TOKEN_SET, TOKEN_CPID_CTRL_CONNECTORMODE,
     cat(kC0, {{TOKEN_OBJ_CONNECTORMODE, "0"}, {TOKEN_MODE, "324"}})},
    {"/c0/mall show", TOKEN_SHOW, TOKEN_CPID_CTRL_CONNECTORMODE, cat(kC0, {{TOKEN_OBJ_CONNECTORMODE, "697"}})},
    {"/c0/dall split mirror", TOKEN_SPLIT, TOKEN_CPID_DG_MIRROR, cat(kC0, {{TOKEN_OBJ_DG, "697"}})},
    {"/c0/dall add mirror src=3 force", TOKEN_ADD, TOKEN_CPID_DG_MIRROR,
     cat(kC0, {{TOKEN_OBJ_DG, "697"}, {TOKEN_SOURCE_PATH, "3"}, {TOKEN_FORCE, ""}})},
    {"/c0/d0 add mirror src=3", TOKEN_ADD, TOKEN_CPID_DG_MIRROR,
     cat(kC0, {{TOKEN_OBJ_DG, "0"}, {TOKEN_SOURCE_PATH, "3"}})},
    {"/c0/v0 show", TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO, kVd0},
    {"/c0/vall show vfmap", TOKEN_SHOW, TOKEN_CPID_LD_VFMAP, cat(kVdAll, {{TOKEN_VFMAP, ""}})},
    {"/c0/vall show expansion", TOKEN_ADD, TOKEN_CPID_VD_EXPANSION, cat(kVdAll, {{TOKEN_SHOW, "134"}})},
    {"/c0/v0 show bbmt", TOKEN_SHOW, TOKEN_CPID_BBMT, cat(kVd0, {{TOKEN_BBMT, ""}})},
    {"/c0/vall delete bbmt", TOKEN_DELETE, TOKEN_CPID_BBMT, cat(kVdAll, {{TOKEN_BBMT, ""}})},
    {"/c0/v0 start erase force", TOKEN_START, TOKEN_CPID_START_VD_OPERATION,
     cat(kVd0, {{TOKEN_ERASE, ""}, {TOKEN_FORCE, ""}})},
    {"/c0/vall start init full", TOKEN_START, TOKEN_CPID_START_VD_OPERATION,
     cat(kVdAll, {{TOKEN_INIT, ""}, {TOKEN_FULL, ""}})},
    {"/c0/v0 abort cc", TOKEN_STOP, TOKEN_CPID_STOP_VD_OPERATION, cat(kVd0, {{TOKEN_CC, ""}})},
    {"/c0/vall pause bgi", TOKEN_PAUSE, TOKEN_CPID_SUSPEND_VD_OPERATION, cat(kVdAll, {{TOKEN_BGI, ""}})},
    {"/c0/v0 resume migrate", TOKEN_RESUME, TOKEN_CPID_RESUME_VD_OPERATION, cat(kVd0, {{TOKEN_MIGRATE, ""}})},
    {"/c0/v0 start migrate type=raid5 option=add drives=252:0-1 force", TOKEN_START, TOKEN_CPID_START_VD_OPERATION,
     cat(kVd0, {{TOKEN_RAID_TYPE, "5"}, {TOKEN_OBJ_PD, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "1"},
                {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "2"}, {TOKEN_OPTION, "add"}, {TOKEN_ADD, ""},
                {TOKEN_FORCE, ""}, {TOKEN_MIGRATE, ""}})},
    {"/c0/v0 start migrate r 1", TOKEN_START, TOKEN_CPID_START_VD_OPERATION,
     cat(kVd0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_MIGRATE, ""}})},
    {"/c0/v1 set wrcache=wb", TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_WRITE_CACHE, "367"}})},
    {"/c0/v1 set ds=auto", TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY, cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_DS, "326"}})},
    {"/c0/dall set", TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY, cat(kC0, {{TOKEN_OBJ_DG, "697"}})},
    {"/c0/d0 set transport=on sdhsp=on edhsp=off", TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY,
     cat(kC0, {{TOKEN_OBJ_DG, "0"}, {TOKEN_SHARED_DHSP, "632"}, {TOKEN_EXCLUSIVE_DHSP, "633"},
               {TOKEN_TRANSPORT, "632"}})},
    {"/c0/d0 set security=on hidden=off", TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY,
     cat(kC0, {{TOKEN_OBJ_DG, "0"}, {TOKEN_SECURITY, "632"}, {TOKEN_HIDE, "633"}})},
    {"/c0/v1 set vfmap vf=3 access=ro", TOKEN_SET, TOKEN_CPID_LD_VFMAP,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_ACCESS, "380"}, {TOKEN_VF, "3"}})},
    {"/c0/v1 set vfmap PF access=hidden", TOKEN_SET, TOKEN_CPID_LD_VFMAP,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_ACCESS, "382"}, {TOKEN_PF, "PF"}})},
    {"/c0/v1 set wrcache=wb fshinting=5", TOKEN_SET, TOKEN_CPID_FSHINT,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_WRITE_CACHE, "367"}, {TOKEN_STFSHINTING, "5"}})},
    {"/c0/v1 set name=a,,b", TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_NAME, "a"}, {TOKEN_NAME, "b"}})},
    {"/c0/v1 set cbsize=1 cbmode=2 rdcache=nora", TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY,
     cat(kC0, {{TOKEN_OBJ_VD, "1"}, {TOKEN_CACHEBYPASSSIZE, "1"}, {TOKEN_CACHEBYPASSMODE, "2"}, {TOKEN_RC, "373"}})},
}));

// Controller commands: system show, operations, factory and identity,
// scheduling, properties, power saving, PHYs and lanes.
INSTANTIATE_TEST_SUITE_P(ControllerCommands, Accepted, testing::ValuesIn(std::vector<Case>{
    {"show", TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, {}},
    {"show all", TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, {{TOKEN_ALL, ""}}},
    {"show ctrlcount", TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, {{TOKEN_CTRL_CNT, ""}}},
    {"show file=s.txt", TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, {{TOKEN_FILEPATH, "s.txt"}}},
    {"/c0 start pr", TOKEN_START, TOKEN_CPID_CTRL_START, cat(kC0, {{TOKEN_PATROLREAD, ""}})},
    {"/c0 stop patrolread", TOKEN_STOP, TOKEN_CPID_CTRL_STOP, cat(kC0, {{TOKEN_PATROLREAD, ""}})},
    {"/c0 stop flushcache tervalune", TOKEN_STOP, TOKEN_CPID_FLUSH_CACHE,
     cat(kC0, {{TOKEN_TERVALUNE, "tervalune"}, {TOKEN_FLUSH, ""}})},
    {"/c0 resume pr", TOKEN_RESUME, TOKEN_CPID_CTRL_RESUME, cat(kC0, {{TOKEN_PATROLREAD, ""}})},
    {"/c0 pause patrolread", TOKEN_PAUSE, TOKEN_CPID_CTRL_SUSPEND, cat(kC0, {{TOKEN_PATROLREAD, ""}})},
    {"/c0 start diag duration=30", TOKEN_START, TOKEN_CPID_CTRL_START_DIAG,
     cat(kC0, {{TOKEN_DIAG, "diag"}, {TOKEN_DURATION, "30"}})},
    {"/c0 set sasaddress=5000abcd", TOKEN_SET, TOKEN_CPID_SET_SASADDRESS, cat(kC0, {{TOKEN_SASADDRESS, "5000abcd"}})},
    {"/c0 set memscrubpattern=2 force", TOKEN_SET, TOKEN_CPID_CTRL_MEM_SCRUB,
     cat(kC0, {{TOKEN_FORCE, ""}, {TOKEN_MEMSCRUBPATTERN, "2"}})},
    {"/c0 show memscrubpatterns", TOKEN_SHOW, TOKEN_CPID_CTRL_MEM_SCRUB, cat(kC0, {{TOKEN_MEMSCRUBPATTERNS, ""}})},
    {"/c0 show alilog", TOKEN_SHOW, TOKEN_CPID_CTRL_RV_ALILOG, cat(kC0, {{TOKEN_RV_ALILOG, ""}})},
    {"/c0 set factory defaults", TOKEN_SET, TOKEN_CPID_SET_FACTORY_DEFAULTS,
     cat(kC0, {{TOKEN_FACTORY, ""}, {TOKEN_DEFAULTS, ""}})},
    {"/c0 set factory file=f.bin", TOKEN_SET, TOKEN_CPID_SET_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FACTORY, ""}, {TOKEN_FILEPATH, "f.bin"}})},
    {"/c0 set factory sasaddress file=f.bin", TOKEN_SET, TOKEN_CPID_SET_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FACTORY, ""}, {TOKEN_SASADDRESS, ""}, {TOKEN_FILEPATH, "f.bin"}})},
    {"/c0 compare factory file=f.bin", TOKEN_SET, TOKEN_CPID_SET_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FILEPATH, "f.bin"}, {TOKEN_COMPARE, ""}})},
    {"/c0 set sasaddhi=500605b0 sasaddlow=0000abcd devicename", TOKEN_SET, TOKEN_CPID_IT_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_SASADDHI, "500605b0"}, {TOKEN_SASADDLOW, "0000abcd"}, {TOKEN_DEVICENAME, ""}})},
    {"/c0 set assemblynumber=A1", TOKEN_SET, TOKEN_CPID_IT_SET_CTRL_PROPS, cat(kC0, {{TOKEN_ASSEMBLYNUMBER, "A1"}})},
    // The type is read after the opening step set CPID 28, so type 2 wins.
    {"/c0 set eth file=e.bin fwtype=2", TOKEN_SET, TOKEN_CPID_GG_FLASH,
     cat(kC0, {{TOKEN_FILEPATH, "e.bin"}, {TOKEN_FWTYPE, "2"}, {TOKEN_ETH, ""}})},
    {"/c0 set sbr file=s.bin", TOKEN_SET, TOKEN_CPID_IT_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_FILEPATH, "s.bin"}, {TOKEN_FWTYPE, "0"}, {TOKEN_SBR, ""}})},
    {"/c0 set sasadd=abc methodport", TOKEN_SET, TOKEN_CPID_IT_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_SASADD, "abc"}, {TOKEN_METHODPORT, ""}})},
    {"/c0 set pr=on mode=auto", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_MODE, "auto"}, {TOKEN_PATROLREAD, ""}})},
    {"/c0 set pr mode=auto", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_MODE, "auto"}, {TOKEN_PATROLREAD, ""}})},
    {"/c0 set pr=off", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_PATROLREAD, "off"}})},
    {"/c0 set cc=off", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_MODE, "off"}, {TOKEN_CC, ""}})},
    {"/c0 set cc=seq delay=1 starttime=2017/01/31 10 excludevd=0,1", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_MODE, "seq"}, {TOKEN_DELAY, "1"}, {TOKEN_STARTTIME, "2017"}, {TOKEN_STARTTIME, "01"},
               {TOKEN_STARTTIME, "31"}, {TOKEN_STARTTIME, "10"}, {TOKEN_OBJ_VD, "0"}, {TOKEN_OBJ_VD, "1"},
               {TOKEN_EXCLUDE_VD, "excludevd"}, {TOKEN_CC, ""}})},
    {"/c0 set cc excludevd=none", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_EXCLUDE_VD, "none"}, {TOKEN_CC, ""}})},
    {"/c0 set pr delay=5 =on mode=auto maxconcurrentpd=4 includessds=onlymixed uncfgareas=ON",
     TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DELAY, "5"}, {TOKEN_MODE, "auto"}, {TOKEN_MAXCONCURRENT_PD, "4"},
               {TOKEN_INCLUDESSDS, "onlymixed"}, {TOKEN_UNCFGAREAS, "ON"}, {TOKEN_PATROLREAD, ""}})},
    {"/c0 set cc=conc =seq", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_MODE, "conc"}, {TOKEN_MODE, "seq"}, {TOKEN_CC, ""}})},
    {"/c0 set rebuildrate=30 ccrate=40 ocr=on", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_REBUILDRATE, "30"}, {TOKEN_CCRATE, "40"}, {TOKEN_OCR, "on"}})},
    {"/c0 set rebuildrate=30 rebuildrate=40", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_REBUILDRATE, "30"}, {TOKEN_REBUILDRATE, "40"}})},
    {"/c0 set jbod=off force", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_JBOD, "off"}, {TOKEN_FORCE, ""}})},
    {"/c0 set perfmode=1 maxflushlines=10 maxpdlatencyms=5", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_PERFMODE, "1"}, {TOKEN_MAXFLUSHLINES, "10"}, {TOKEN_MAXPDLATENCYMS, "5"}})},
    {"/c0 set smartpollinterval=-1", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_SMARTPOLLINTERVAL, "-1"}})},
    {"/c0 set ldlimit=maximum", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_LDRESTRICT, "maximum"}})},
    {"/c0 set Migraterate=20", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_RECONRATE, "20"}})},
    {"/c0 set spindownhsp=dsbl", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_SPINDOWNHSP, "dsbl"}})},
    {"/c0 set autopdcache=r 0", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_NONSSCR, ""}, {TOKEN_AUTOPDCACHE, ""}})},
    {"/c0 set autopdcache=sscr 0 immediate", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_SSCR, ""}, {TOKEN_IMMEDIATE, ""}, {TOKEN_AUTOPDCACHE, ""}})},
    {"/c0 set autopdcache=off", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_AUTOPDCACHE, "off"}})},
    {"/c0 set copyback=on type=smartssd", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_COPYBACK, "on"}, {TOKEN_RAID_TYPE, "smartssd"}})},
    {"/c0 set eghs state=on eug=off smarter=on", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_ENBL_UG, "off"}, {TOKEN_ENBL_SMARTER, "on"}, {TOKEN_ENBL_GHSP, "on"}})},
    {"/c0 set bios mode=soe abs=off", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_BIOSMODE, "180"}, {TOKEN_ABS, "off"}})},
    {"/c0 set bios mode=pe", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_BIOSMODE, "181"}})},
    {"/c0 set bios state=on DeviceExposure=4", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DEVICEEXPOSURE, "4"}, {TOKEN_BIOS, "on"}})},
    {"/c0 set time=20240101 10:20:30", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_TIME, "20240101"}, {TOKEN_TIME, "10"}, {TOKEN_TIME, "20"}, {TOKEN_TIME, "30"}})},
    {"/c0 set time=SystemTime", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_TIME, "SystemTime"}})},
    {"/c0 set alarm=silence", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_CTRL_ALARM, "silence"}})},
    {"/c0 set backplane mode=1 expose=on", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_AUTOBACKPLANE, "1"}, {TOKEN_EXPOSE, "on"}})},
    {"/c0 set pi import=on state=off", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_IMPORT, "on"}, {TOKEN_PI, "off"}})},
    {"/c0 set maintenance mode=normal personality=HBA jbodwritecache=default", TOKEN_SET,
     TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_MAINTENANCE, "normal"}, {TOKEN_PERSONALITY, "HBA"}, {TOKEN_JBODWRITECACHE, "default"}})},
    {"/c0 set pdfaileventoptions errorthreshold=3 errorthreshold=4", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_ERROR_THRESOLD, "3"}, {TOKEN_ERROR_THRESOLD, "4"}, {TOKEN_PDFAILEVENT_OPT, ""}})},
    {"/c0 set linkconfig configid=2", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_LINK_CONFIG_ID, "2"}, {TOKEN_LINK_INFO, ""}})},
    {"/c0 set linkconfig conname=C0,C1 configid=3", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_CONNECTOR_NAME, "C0"}, {TOKEN_CONNECTOR_NAME, "C1"}, {TOKEN_CONNECTOR_NAME, "C0,C1"},
               {TOKEN_LINK_CONFIG_ID, "3"}, {TOKEN_LINK_INFO, ""}})},
    {"/c0 set linkconfig conname=,C1,,C2, configid=3", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_CONNECTOR_NAME, "C1"}, {TOKEN_CONNECTOR_NAME, "C2"}, {TOKEN_CONNECTOR_NAME, ",C1,,C2,"},
               {TOKEN_LINK_CONFIG_ID, "3"}, {TOKEN_LINK_INFO, ""}})},
    {"/c0 set debug reset all", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS, cat(kC0, {{TOKEN_RESET, ""}, {TOKEN_DEBUG, ""}})},
    {"/c0 set debug type=1 option=2 level=x", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_OPTION, "2"}, {TOKEN_LEVEL, "x"}, {TOKEN_DEBUG, ""}, {TOKEN_RAID_TYPE, "1"}})},
    {"/c0 set ds=off type=1", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DS, "off"}, {TOKEN_RAID_TYPE, "1"}})},
    {"/c0 set ds=on type=3 defaultldpspolicy=maxnocache spinupencdelay=10", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DS, "on"}, {TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "maxnocache"},
               {TOKEN_SPINUPENCDELAY, "10"}})},
    {"/c0 set ds spinupencdrvcnt=2 spinupencdelay=10", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DS, "ds"}, {TOKEN_SPINUPENCDRVCNT, "2"}, {TOKEN_SPINUPENCDELAY, "10"}})},
    {"/c0 set glowvane disableldps=22:30 interval=4 spindowntime=30", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DS, "glowvane"}, {TOKEN_DISABLELDPS, "22"}, {TOKEN_DISABLELDPS, "30"}, {TOKEN_INTERVAL, "4"},
               {TOKEN_SPINDOWNTIME, "30"}})},
    {"/c0 set ds=on type=1 rebuildrate=30", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
     cat(kC0, {{TOKEN_DS, "on"}, {TOKEN_RAID_TYPE, "1"}, {TOKEN_REBUILDRATE, "30"}})},
    {"/c0/p0 show", TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO, cat(kC0, {{TOKEN_OBJ_PHY, "0"}, {TOKEN_PHY_SHOW, ""}})},
    {"/c0/pall show all", TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO, cat(kC0, {{TOKEN_OBJ_PHY, "697"}, {TOKEN_PALL, ""}, {TOKEN_ALL, ""}})},
    {"/c0/p0 set linkspeed=1.5", TOKEN_SET, TOKEN_CPID_CTRL_PHYINFO,
     cat(kC0, {{TOKEN_OBJ_PHY, "0"}, {TOKEN_PHY_LINK_SPEED, "1.5"}})},
    {"/c0/p0-1 compare linkspeed=6", TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO,
     cat(kC0, {{TOKEN_OBJ_PHY, "0"}, {TOKEN_OBJ_PHY, "1"}, {TOKEN_COMPARE, ""}, {TOKEN_PHY_LINK_SPEED, "6"}})},
    {"/c0/ln0 show", TOKEN_SHOW, TOKEN_CPID_CTRL_LANEINFO, cat(kC0, {{TOKEN_OBJ_LANE, "0"}, {TOKEN_LANE_SHOW, ""}})},
    {"/c0/lnall set lanespeed=8", TOKEN_SET, TOKEN_CPID_CTRL_LANEINFO,
     cat(kC0, {{TOKEN_OBJ_LANE, "697"}, {TOKEN_LNALL, ""}, {TOKEN_PCI_LANE_SPEED, "8"}})},
    // A typed lane number is one lane, even the number of "all": only the
    // word carries the lane-all item.
    {"/c0/ln697 set lanespeed=8", TOKEN_SET, TOKEN_CPID_CTRL_LANEINFO,
     cat(kC0, {{TOKEN_OBJ_LANE, "697"}, {TOKEN_PCI_LANE_SPEED, "8"}})},
}));

// Add, delete and expand virtual drives, drive groups, free space, foreign
// configurations, settings files and identity.
INSTANTIATE_TEST_SUITE_P(ConfigurationCommands, Accepted, testing::ValuesIn(std::vector<Case>{
    {"/c0 add vd r5 size=100GB name=a drives=252:0-2 wb ra", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "5"}, {TOKEN_SIZE, "209715200"}, {TOKEN_NAME, "a"}, {TOKEN_OBJ_PD, "0"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "2"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "3"}, {TOKEN_WB, "wb"}, {TOKEN_RA, "ra"}})},
    {"/c0 add vd EACH r0", TOKEN_ADD, TOKEN_CPID_ADD_VD, cat(kC0, {{TOKEN_EACH, "EACH"}, {TOKEN_RAID_TYPE, "0"}})},
    {"/c0 add vd r1 size=all drives=5", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_OBJ_PD, "5"}, {TOKEN_OBJ_ENCLOSURE, "65535"}, {TOKEN_DG, "1"}})},
    {"/c0 add vd r1 size=,10gb,1.5 drives=d:5", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_SIZE, "20971520"}, {TOKEN_SIZE, "3072"}, {TOKEN_OBJ_PD, "5"},
               {TOKEN_OBJ_ENCLOSURE, "65535"}, {TOKEN_DG, "1"}})},
    {"/c0 add vd r0 drives=65534:1,52428:2", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "0"}, {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "65534"}, {TOKEN_OBJ_PD, "2"},
               {TOKEN_OBJ_ENCLOSURE, "52428"}, {TOKEN_DG, "2"}})},
    {"/c0 add vd r0 drives=0252:1,2", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "0"}, {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "0252"}, {TOKEN_OBJ_PD, "2"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "2"}})},
    {"/c0 add vd r0 drives=252:7-5", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "0"}, {TOKEN_OBJ_PD, "5"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "6"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "7"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "3"}})},
    {"/c0 add vd r1 drives=252:0-1 drives=1-2", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_OBJ_PD, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "1"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "2"}, {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "65535"},
               {TOKEN_OBJ_PD, "2"}, {TOKEN_OBJ_ENCLOSURE, "65535"}, {TOKEN_DG, "2"}})},
    {"/c0 add vd r1 drives=all", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_OBJ_PD, "697"}, {TOKEN_DG, "0"}})},
    {"/c0 add vd r1 drives=252:0-1 hsp=252:5 pdcache=OFF ds=maxnocache strip=64 pdperarray=2", TOKEN_ADD,
     TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID_TYPE, "1"}, {TOKEN_OBJ_PD, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_PD, "1"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "2"}, {TOKEN_OBJ_PD, "5"}, {TOKEN_OBJ_ENCLOSURE, "252"},
               {TOKEN_HOTSPARE, "1"}, {TOKEN_PDCACHE, "633"}, {TOKEN_DS, "696"}, {TOKEN_STRPSZ, "64"},
               {TOKEN_PD_PER_ARRAY, "2"}})},
    {"/c0 add vd type=r 1 ec drives=1", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_RAID, ""}, {TOKEN_ECCACHE, "1"}, {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "65535"},
               {TOKEN_DG, "1"}})},
    {"/c0 add vd cc r1 drives=252:0-1 wb assignvd=0,1 bootvolsize=10gb", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_TERVALUNE, "cc"}, {TOKEN_RAID_TYPE, "1"}, {TOKEN_OBJ_PD, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"},
               {TOKEN_OBJ_PD, "1"}, {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "2"}, {TOKEN_WB, "wb"},
               {TOKEN_OBJ_VD, "0"}, {TOKEN_OBJ_VD, "1"}, {TOKEN_ASSIGNVD, "assignvd"},
               {TOKEN_BOOTVOLINSIZE, "20971520"}})},
    {"/c0 add vd zavazideru slice r1 size=1tb name=c drives=252:0 wt size=remaining name=x,y ra", TOKEN_ADD,
     TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_TERVALUNE, "zavazideru"}, {TOKEN_SLICE, ""}, {TOKEN_RAID_TYPE, "1"},
               {TOKEN_ZAVAZIDERUSIZE, "2147483648"}, {TOKEN_ZAVAZIDERUNAME, "c"}, {TOKEN_OBJ_PD, "0"},
               {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "1"}, {TOKEN_ZAVAZIDERUPOLICY, "368"},
               {TOKEN_SIZE, "REMAINING"}, {TOKEN_NAME, "x"}, {TOKEN_NAME, "y"}, {TOKEN_RA, "ra"}})},
    {"/c0 add vd tervalune slice raid 0 size=0.5tb drives=252:0", TOKEN_ADD, TOKEN_CPID_ADD_VD,
     cat(kC0, {{TOKEN_TERVALUNE, "tervalune"}, {TOKEN_SLICE, ""}, {TOKEN_RAID_TYPE, "0"},
               {TOKEN_ZAVAZIDERUSIZE, "1073741824"}, {TOKEN_OBJ_PD, "0"}, {TOKEN_OBJ_ENCLOSURE, "252"},
               {TOKEN_DG, "1"}})},
    {"/c0/vall del force", TOKEN_DEL, TOKEN_CPID_DEL_VD, cat(kVdAll, {{TOKEN_FORCE, "force"}})},
    {"/c0/v0,1 delete cc discardcache force", TOKEN_DEL, TOKEN_CPID_DEL_VD,
     cat(kC0, {{TOKEN_OBJ_VD, "0"}, {TOKEN_OBJ_VD, "1"}, {TOKEN_TERVALUNE, "cc"}, {TOKEN_DISCARDCACHE, "discardcache"},
               {TOKEN_FORCE, "force"}})},
    {"/c0/v0 expand size=100", TOKEN_ADD, TOKEN_CPID_VD_EXPANSION, cat(kVd0, {{TOKEN_SIZE, "204800"}})},
    {"/c0/vall expand size=remaining expandarray", TOKEN_ADD, TOKEN_CPID_VD_EXPANSION,
     cat(kC0, {{TOKEN_EXPANDARRAY, "741"}, {TOKEN_OBJ_VD, "697"}, {TOKEN_SIZE, "REMAINING"}})},
    {"/c0/dall show", TOKEN_SHOW, TOKEN_CPID_SHOW_DG, cat(kC0, {{TOKEN_OBJ_DG, "697"}})},
    {"/c0/d0 show all mirror", TOKEN_SHOW, TOKEN_CPID_SHOW_DG,
     cat(kC0, {{TOKEN_OBJ_DG, "0"}, {TOKEN_ALL, "298"}, {TOKEN_MIRROR, "535"}})},
    {"/c0 show freespace", TOKEN_SHOW, TOKEN_CPID_SHOW_FREESPACE, kC0},
    {"/c0/fall import preview securitykey=Key1", TOKEN_IMPORT, TOKEN_CPID_FOREIGN,
     cat(kC0, {{TOKEN_OBJ_FOREIGN, "697"}, {TOKEN_PREVIEW, "preview"}, {TOKEN_KEY, "Key1"}, {TOKEN_IMPORT, "import"}})},
    {"/c0/f0 show all", TOKEN_SHOW, TOKEN_CPID_FOREIGN,
     cat(kC0, {{TOKEN_OBJ_FOREIGN, "0"}, {TOKEN_SHOW, "show"}, {TOKEN_ALL, "all"}})},
    {"/c0/f0 1,2 DEL", TOKEN_DEL, TOKEN_CPID_FOREIGN,
     cat(kC0, {{TOKEN_OBJ_FOREIGN, "0"}, {TOKEN_OBJ_FOREIGN, "1"}, {TOKEN_OBJ_FOREIGN, "2"}, {TOKEN_DEL, "DEL"}})},
    {"/c0 get factorysettings file=f", TOKEN_GET, TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FILEPATH, "f"}})},
    {"/c0 set factorysettings file=f", TOKEN_SET, TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FILEPATH, "f"}})},
    {"/c0 compare factorysettings raw file=f", TOKEN_COMPARE, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS,
     cat(kC0, {{TOKEN_FILEPATH, "f"}, {TOKEN_RAW, "raw"}})},
    {"/c0 compare ssid ver=1.2", TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST, cat(kC0, {{TOKEN_SSID, ""}, {TOKEN_VER, "1.2"}})},
    {"/c0 set updatevpd file=v fwtype=2", TOKEN_SET, TOKEN_CPID_SET_DN_VPD,
     cat(kC0, {{TOKEN_FILEPATH, "v"}, {TOKEN_FWTYPE, "2"}, {TOKEN_UPDATE_VPD, ""}, {TOKEN_SET, ""}})},
    {"/c0 show suboemid", TOKEN_SHOW, TOKEN_CPID_SUBOEMID, cat(kC0, {{TOKEN_SHOW, ""}, {TOKEN_SUBOEMID, ""}})},
    {"/c0 set suboemid=05", TOKEN_SET, TOKEN_CPID_SUBOEMID, cat(kC0, {{TOKEN_SET, ""}, {TOKEN_SUBOEMID, "05"}})},
    {"/c0 set mfg file=m", TOKEN_SET, TOKEN_CPID_MFGSETTINGS, cat(kC0, {{TOKEN_FILEPATH, "m"}})},
    {"/c0 set pnpid file=p", TOKEN_SET, TOKEN_CPID_PNPID_SETTINGS, cat(kC0, {{TOKEN_FILEPATH, "p"}})},
}));

// Controller show, logs, security keys, profiles, pages and configuration
// files.
INSTANTIATE_TEST_SUITE_P(ShowLogsKeysPages, Accepted, testing::ValuesIn(std::vector<Case>{
    {"/c0 show bios time", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_BIOS, ""}, {TOKEN_TIME, ""}})},
    {"/c0 show DS ds", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_DS, "DS"}, {TOKEN_DS, "ds"}})},
    {"/c0 show all", TOKEN_SHOW, TOKEN_CPID_CTRL_SWALL, kC0},
    {"/c0 show all bios", TOKEN_SHOW, TOKEN_CPID_CTRL_SWALL, cat(kC0, {{TOKEN_BIOS, ""}})},
    {"/c0 show config all", TOKEN_SHOW, TOKEN_CPID_CTRL_SWALL, cat(kC0, {{TOKEN_CONFIG, ""}})},
    {"/c0 show all config", TOKEN_SHOW, TOKEN_CPID_SHOW_CONFIG, cat(kC0, {{TOKEN_CONFIG, ""}})},
    {"/c0 show health all", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_ALL, ""}, {TOKEN_HEALTH, ""}})},
    {"/c0 show all health", TOKEN_SHOW, TOKEN_CPID_CTRL_SWALL, cat(kC0, {{TOKEN_HEALTH, ""}})},
    {"/c0 show securitykey keyid", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO, cat(kC0, {{TOKEN_KEYID, ""}})},
    {"/c0 show fshinting", TOKEN_SHOW, TOKEN_CPID_FSHINT, cat(kC0, {{TOKEN_SHOW, ""}})},
    {"/c0 show flush cc", TOKEN_SHOW, TOKEN_CPID_FLUSH_CACHE, cat(kC0, {{TOKEN_TERVALUNE, "cc"}, {TOKEN_FLUSH, ""}})},
    {"/c0 show iov linkconfig prrate", TOKEN_SHOW, TOKEN_CPID_CTRL_INFO,
     cat(kC0, {{TOKEN_CTRL_IOV, ""}, {TOKEN_LINK_INFO, ""}, {TOKEN_PATROLREADRATE, ""}})},
    {"/c0 show events", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO, cat(kC0, {{TOKEN_EVENTS, ""}})},
    {"/c0 show events type=latest=20 filter=warning,fatal file=ev.txt", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO,
     cat(kC0, {{TOKEN_LATEST, "20"}, {TOKEN_RAID_TYPE, "latest"}, {TOKEN_EVENT_WARNING, ""}, {TOKEN_EVENT_FATAL, ""},
               {TOKEN_FILTER, "warning"}, {TOKEN_FILEPATH, "ev.txt"}, {TOKEN_EVENTS, ""}})},
    {"/c0 show events type=ccincon vd=0,1", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO,
     cat(kC0, {{TOKEN_OBJ_VD, "0"}, {TOKEN_OBJ_VD, "1"}, {TOKEN_VD, "vd"}, {TOKEN_RAID_TYPE, "ccincon"},
               {TOKEN_EVENTS, ""}})},
    {"/c0 show events type=SinceReboot", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO,
     cat(kC0, {{TOKEN_RAID_TYPE, "SinceReboot"}, {TOKEN_EVENTS, ""}})},
    {"/c0 show pdfailevents lastoneday lastseqnum=5 file=f", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO,
     cat(kC0, {{TOKEN_FILEPATH, "f"}, {TOKEN_LASTSEQNUM, "5"}, {TOKEN_LASTONEDAY, ""}, {TOKEN_PDFAILEVENTS, ""}})},
    {"/c0 show eventloginfo", TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO, cat(kC0, {{TOKEN_EVENTLOG_INFO, ""}})},
    {"/c0 delete events", TOKEN_DELETE, TOKEN_CPID_CTRL_EVNT_INFO, cat(kC0, {{TOKEN_EVENTS, ""}})},
    {"/c0 show termlog", TOKEN_SHOW, TOKEN_CPID_CTRL_TRMLOG, cat(kC0, {{TOKEN_RAID_TYPE, "contents"}})},
    {"/c0 show termlog type=CONFIG", TOKEN_SHOW, TOKEN_CPID_CTRL_TRMLOG, cat(kC0, {{TOKEN_RAID_TYPE, "CONFIG"}})},
    {"/c0 set termlog=offthisboot", TOKEN_SET, TOKEN_CPID_CTRL_TRMLOG, cat(kC0, {{TOKEN_TERMLOG, "offthisboot"}})},
    {"/c0 delete termlog", TOKEN_DELETE, TOKEN_CPID_CTRL_TRMLOG, kC0},
    {"/c0 show dequeuelog file=dq.bin", TOKEN_SHOW, TOKEN_CPID_CTRL_DQLOG, cat(kC0, {{TOKEN_FILEPATH, "dq.bin"}})},
    {"/c0 delete nvram", TOKEN_DELETE, TOKEN_CPID_NVRAM, kC0},
    {"/c0 set securitykey=Abc", TOKEN_SET, TOKEN_CPID_CTRL_SCRTY, cat(kC0, {{TOKEN_SECURITYKEY, "Abc"}})},
    {"/c0 set securitykey=New oldsecuritykey=Old passphrase=Pp keyid=Id", TOKEN_SET, TOKEN_CPID_CTRL_SCRTY,
     cat(kC0, {{TOKEN_SECURITYKEY, "New"}, {TOKEN_OLDSECURITYKEY, "Old"}, {TOKEN_PASSPHRASE, "Pp"},
               {TOKEN_KEYID, "Id"}})},
    {"/c0 set securitykey=New keyid=Id", TOKEN_SET, TOKEN_CPID_CTRL_SCRTY,
     cat(kC0, {{TOKEN_SECURITYKEY, "New"}, {TOKEN_KEYID, "Id"}})},
    {"/c0 set securitykey keyid=Id", TOKEN_SET, TOKEN_CPID_CTRL_SCRTY, cat(kC0, {{TOKEN_KEYID, "Id"}})},
    {"/c0 delete securitykey", TOKEN_DELETE, TOKEN_CPID_CTRL_SCRTY, kC0},
    {"/c0 compare securitykey=K", TOKEN_COMPARE, TOKEN_CPID_CTRL_SCRTY, cat(kC0, {{TOKEN_SECURITYKEY, "K"}})},
    {"/c0 show profile", TOKEN_SHOW, TOKEN_CPID_CTRL_PRFL_INFO, cat(kC0, {{TOKEN_PROFILE, ""}})},
    {"/c0 show profileid=3", TOKEN_SHOW, TOKEN_CPID_CTRL_PRFL_INFO, cat(kC0, {{TOKEN_PROFILE_ID, "3"}})},
    {"/c0 set profile profileid=3", TOKEN_SET, TOKEN_CPID_CTRL_PRFL_INFO, cat(kC0, {{TOKEN_PROFILE_ID, "3"}})},
    // "PAGETYPE" makes the next word a free word, so only a detached equals
    // sign is read as one.
    {"/c0 get configpage pagetype = ioc pagenumber=1 pageaddress=0 file=p.bin", TOKEN_GET,
     TOKEN_CPID_FACTORY_CONFIG_PAGE,
     cat(kC0, {{TOKEN_PAGETYPE, "ioc"}, {TOKEN_PAGENUM, "1"}, {TOKEN_PAGEADDRESS, "0"}, {TOKEN_FILEPATH, "p.bin"}})},
    {"/c0 set configpage persistent pagetype = ioc pagenumber=1 pageaddress=0 file=p.bin", TOKEN_SET,
     TOKEN_CPID_FACTORY_CONFIG_PAGE,
     cat(kC0, {{TOKEN_PERSISTENT, ""}, {TOKEN_PAGETYPE, "ioc"}, {TOKEN_PAGENUM, "1"}, {TOKEN_PAGEADDRESS, "0"},
               {TOKEN_FILEPATH, "p.bin"}})},
    {"/c0 set hwdevice devicetype=2 bus=1 slaveaddress=80 offset=0x100 size=64 file=d.bin", TOKEN_SET,
     TOKEN_CPID_FACTORY_HWDEVICE_PAGE,
     cat(kC0, {{TOKEN_BUS, "1"}, {TOKEN_SLAVEADDRESS, "80"}, {TOKEN_OFFSET, "0x100"}, {TOKEN_SIZE, "64"},
               {TOKEN_FILEPATH, "d.bin"}, {TOKEN_DEVICETYPE, "2"}})},
    {"/c0 get hwdevice devicetype=2 fileone=a fwtype=2 filetwo=b", TOKEN_GET, TOKEN_CPID_FACTORY_HWDEVICE_PAGE,
     cat(kC0, {{TOKEN_FILEPATHONE, "a"}, {TOKEN_FWTYPE, "2"}, {TOKEN_FILEPATHTWO, "b"}, {TOKEN_FWTYPE, "0"},
               {TOKEN_DEVICETYPE, "2"}})},
    {"/c0 get config file=c.txt", TOKEN_GET, TOKEN_CPID_SET_GET_CONFIG, cat(kC0, {{TOKEN_FILEPATH, "c.txt"}})},
    {"/c0 set config file=c.txt", TOKEN_SET, TOKEN_CPID_SET_GET_CONFIG, cat(kC0, {{TOKEN_FILEPATH, "c.txt"}})},
}));

struct Rejected {
  const char* line;
  const char* message;
  int result = 1;
  Spacing spacing = Spacing::Command;
};

void PrintTo(const Rejected& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class Rejections : public testing::TestWithParam<Rejected> {};

TEST_P(Rejections, PrintsTheTextAndFails) {
  const Rejected& c = GetParam();
  Parsed p = parse(c.line, c.spacing);
  EXPECT_EQ(p.result, c.result);
  EXPECT_EQ(p.printed, shown(c.message));
}

// The parser's message for a state without explicit tokens is plain "syntax
// error"; no state of this grammar's tables is such a state, so the texts are
// checked where they are composed.
TEST(SyntaxErrorText, NamesTheUnexpectedAndUpToFourExpectedTokens) {
  const char* const two[] = {"TOKEN_COPYBACK", "TOKEN_REBUILD"};
  const char* const four[] = {"TOKEN_A", "TOKEN_B", "TOKEN_C", "TOKEN_D"};
  const struct {
    bool explicitRow;
    const char* unexpected;
    const char* const* expected;
    int count;
    const char* message;
  } cases[] = {
      {false, "TOKEN_LOCATE", two, 2, "syntax error"},
      {false, "$end", nullptr, 0, "syntax error"},
      {true, "TOKEN_UNKNOWN", nullptr, 0, "syntax error, unexpected TOKEN_UNKNOWN"},
      {true, "TOKEN_LOCATE", two, 2, "syntax error, unexpected TOKEN_LOCATE, expecting TOKEN_COPYBACK or TOKEN_REBUILD"},
      {true, "$end", four, 4,
       "syntax error, unexpected $end, expecting TOKEN_A or TOKEN_B or TOKEN_C or TOKEN_D"},
  };
  CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
  for (const auto& c : cases) {
    StdoutCapture out;
    EXPECT_EQ(reportSyntaxErrorText(c.explicitRow, c.unexpected, c.expected, c.count), 0);
    EXPECT_EQ(out.finish(), shown(c.message));
  }
  // A text longer than the 128-character buffer is written whole.
  const std::string longName(200, 'N');
  const char* const longOne[] = {longName.c_str()};
  StdoutCapture out;
  EXPECT_EQ(reportSyntaxErrorText(true, "$end", longOne, 1), 0);
  EXPECT_EQ(out.finish(), shown("syntax error, unexpected $end, expecting " + longName));
}

INSTANTIATE_TEST_SUITE_P(SyntaxErrors, Rejections, testing::ValuesIn(std::vector<Rejected>{
    // The controller path alone: the tables' default action there leads to
    // the flush command, which then wants its word.
    {"/c0", "syntax error, unexpected $end, expecting TOKEN_FLUSH"},
    {"/c0 xyz", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_FLUSH"},
    {"/c0 pr stop", "syntax error, unexpected TOKEN_PATROLREAD, expecting TOKEN_FLUSH"},
    {"/c0 suspend patrolread", "syntax error, unexpected TOKEN_SUSPEND, expecting TOKEN_FLUSH"},
    {"/c0/e252 download src=esm.bin mode=5 forceactivate",
     "syntax error, unexpected TOKEN_FORCEACTIVATE, expecting $end"},
    {"/c0/e252/s4 add hotsparedrive nonrevertible enclaffinity",
     "syntax error, unexpected TOKEN_ENCL_AFFINITY, expecting $end"},
    {"/c0/e252/s3 pause locate", "syntax error, unexpected TOKEN_LOCATE, expecting TOKEN_COPYBACK or TOKEN_REBUILD"},
    {"/c0/e252/s3 start erase simple patterna=1 patternb=2",
     "syntax error, unexpected TOKEN_ERASEPATTERN_B, expecting $end"},
    {"/c0/e252/s3 set security=off", "syntax error, unexpected TOKEN_OFF, expecting TOKEN_ON"},
    {"/c0/e252/s3 insert array=1 dg=0 row=2", "syntax error, unexpected TOKEN_ARRAY, expecting TOKEN_DG"},
    {"/c0/v0 start full init",
     "syntax error, unexpected TOKEN_FULL, expecting TOKEN_ERASE or TOKEN_INIT or TOKEN_CC or TOKEN_MIGRATE"},
    {"/c0/v0 pause init", "syntax error, unexpected TOKEN_INIT, expecting TOKEN_CC or TOKEN_BGI or TOKEN_MIGRATE"},
    {"/c0 set perfmode=1 maxflushlines=10",
     "syntax error, unexpected $end, expecting TOKEN_NUMIOSTOORDER or TOKEN_MAXPDLATENCYMS"},
    {"/c0 set rebuildrate=-1", "syntax error, unexpected TOKEN_NEGATIVE_NUMBER, expecting TOKEN_NUMBER"},
    {"/c0 set pr=on", "syntax error, unexpected $end, expecting TOKEN_MODE"},
    {"/c0 set pr=off delay=5", "syntax error, unexpected TOKEN_DELAY, expecting $end"},
    {"/c0 set pr delay=5 rebuildrate=30", "syntax error, unexpected TOKEN_REBUILDRATE, expecting $end"},
    {"/c0 set copyback=on", "syntax error, unexpected $end, expecting TOKEN_RAID_TYPE"},
    {"/c0 set eghs eug=on eug=off", "syntax error, unexpected TOKEN_ENBL_UG, expecting $end"},
    {"/c0 set bios mode=soe DeviceExposure=1", "syntax error, unexpected TOKEN_DEVICEEXPOSURE, expecting $end"},
    {"/c0 set backplane expose=on mode=1", "syntax error, unexpected TOKEN_MODE, expecting $end"},
    {"/c0 set ds=off type=1 spindowntime=30", "syntax error, unexpected TOKEN_SPINDOWNTIME, expecting $end"},
    // With five or more tokens in the state's row only the unexpected one is
    // named.
    {"/c0 set", "syntax error, unexpected $end"},
    {"/c0 set xyz", "syntax error, unexpected TOKEN_UNKNOWN"},
    {"/c0 set ds",
     "syntax error, unexpected $end, expecting TOKEN_SPINDOWNTIME or TOKEN_DISABLELDPS or TOKEN_SPINUPENCDRVCNT or "
     "TOKEN_SPINUPENCDELAY"},
    {"/c0 set ds=on defaultldpspolicy=auto",
     "syntax error, unexpected TOKEN_DEFAULTLDPSPOLICY, expecting TOKEN_RAID_TYPE"},
    {"/c0 set factory xyz", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_FILEPATH"},
    {"/c0 set sasaddhi=5 sasaddlow=6 devicename methodport",
     "syntax error, unexpected TOKEN_METHODPORT, expecting $end"},
    {"/c0 set sasaddlow=0000abcd sasaddhi=500605b0", "syntax error, unexpected TOKEN_SASADDLOW"},
    {"/c0 set assemblynumber=A1 tracernumber=T1", "syntax error, unexpected TOKEN_TRACERNUMBER, expecting $end"},
    {"/c0 show ctrlcount", "syntax error, unexpected TOKEN_CTRL_CNT, expecting $end"},
    {"/c0 show bios events", "syntax error, unexpected TOKEN_EVENTS, expecting $end"},
    {"/c0 show securitykey", "syntax error, unexpected $end, expecting TOKEN_KEYID"},
    {"/c0 show diag", "syntax error, unexpected TOKEN_DIAG, expecting $end"},
    {"/c0 show eventloginfo file=x", "syntax error, unexpected TOKEN_FILEPATH, expecting $end"},
    {"/c0 show dequeuelog", "syntax error, unexpected $end, expecting TOKEN_FILEPATH"},
    {"/c0 show events filter=info,",
     "syntax error, unexpected $end, expecting TOKEN_EVENT_WARNING or TOKEN_EVENT_CRITICAL or TOKEN_EVENT_FATAL or "
     "TOKEN_PRINFO"},
    {"/c0/ln0 show all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
    {"/c0/p0 compare linkspeed=1.5", "syntax error, unexpected TOKEN_DEC_NUMBER, expecting TOKEN_NUMBER"},
    {"/c0/bbu set", "syntax error, unexpected $end"},
    {"/c0/bbu start", "syntax error, unexpected $end, expecting TOKEN_LEARNJOB"},
    {"/c0/bbu set learnstarttime=4", "syntax error, unexpected TOKEN_NUMBER"},
    {"/c0/bbu show gasgauge offset=0x10 numbytes=16", "syntax error, unexpected TOKEN_OFFSET, expecting TOKEN_EEP"},
    {"/c0 download file=fw.rom nosigchk resetnow", "syntax error, unexpected TOKEN_RESETNOW, expecting $end"},
    {"/c0 download file=fw.rom force noverchk", "syntax error, unexpected TOKEN_NOVERCHK, expecting $end"},
    {"/c0 download bios file=b.rom noverchk", "syntax error, unexpected TOKEN_NOVERCHK, expecting $end"},
    {"/c0 download file=p.pkg fwtype=1 package", "syntax error, unexpected TOKEN_PACKAGE, expecting $end"},
    {"/c0 download completeflash fileone=a filetwo=b force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
    {"/c0/d0 add mirror", "syntax error, unexpected $end, expecting TOKEN_SOURCE_PATH"},
    {"/c0 transform", "syntax error, unexpected $end, expecting TOKEN_IKT"},
    {"/c0/d0 set transport=off sdhsp=on", "syntax error, unexpected TOKEN_SHARED_DHSP, expecting $end"},
    {"/c0/v1 set fshinting=5 wrcache=wb", "syntax error, unexpected TOKEN_WRITE_CACHE, expecting $end"},
    {"/c0/v1 set pi=on", "syntax error, unexpected TOKEN_ON, expecting TOKEN_OFF"},
    {"/c0/v1 set cbmode=1", "syntax error, unexpected TOKEN_CACHEBYPASSMODE"},
    {"/c0/v0 show all cc", "syntax error, unexpected TOKEN_CC, expecting $end"},
    {"/c0 add vd cc", "syntax error, unexpected $end, expecting TOKEN_RAID or TOKEN_RAID_TYPE or TOKEN_RAID_STR"},
    {"/c0 add vd each r0 drives=252:0 pdperarray=2", "syntax error, unexpected TOKEN_PD_PER_ARRAY, expecting $end"},
    {"/c0 set securitykey=New passphrase=P oldsecuritykey=O",
     "syntax error, unexpected TOKEN_OLDSECURITYKEY, expecting $end"},
    {"/c0/e252/s3 show diag paniclog",
     "syntax error, unexpected $end, expecting TOKEN_QUERYPLOG or TOKEN_EXTRACTSLOT or TOKEN_ERASESLOT"},
    {"/c0 set profile", "syntax error, unexpected $end, expecting TOKEN_PROFILE_ID"},
    {"/c0 set config", "syntax error, unexpected $end, expecting TOKEN_FILEPATH"},
    // The cache-drive words: the codes below TOKEN_SHOW are declared after
    // the grammar's own, so TOKEN_TERVALUNE (129) comes last.
    {"/c0 stop flush", "syntax error, unexpected $end, expecting TOKEN_CC or TOKEN_ZAVAZIDERU or TOKEN_TERVALUNE"},
    {"/c0 show flush", "syntax error, unexpected $end, expecting TOKEN_CC or TOKEN_ZAVAZIDERU or TOKEN_TERVALUNE"},
    // Help requests.
    {"/cx help detailed", "syntax error, unexpected TOKEN_TAG_DETAILED, expecting $end", 1, Spacing::Help},
    {"help help", "syntax error, unexpected TOKEN_HELP, expecting $end", 1, Spacing::Help},
    {"version help", "syntax error, unexpected TOKEN_HELP, expecting $end", 1, Spacing::Help},
    {"show all help", "syntax error, unexpected TOKEN_HELP, expecting $end", 1, Spacing::Help},
    // No keyword and no scanner rule yields TOKEN_ASTERIX: "*" is a run of
    // special characters, an unknown word.
    {"* help", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end", 1, Spacing::Help},
    // A first word of the older syntax is no token of this grammar.
    {"xd help", "syntax error, unexpected $undefined, expecting $end", 1, Spacing::Help},
    // ... and one that the object table maps into the range of the
    // command-processor ids reads as that id.
    {"phyerrorcounters", "syntax error, unexpected TOKEN_CPID_GG_FLASH, expecting $end"},
    {"adpeventlog", "syntax error, unexpected TOKEN_ADPEVENTLOG, expecting $end"},
    // The keyword table gives these words codes the grammar does not know.
    {"/c0/v1 set ds=maximumwithoutcaching", "syntax error, unexpected $undefined"},
    {"/c0 set ds=on type=1 defaultldpspolicy=maximumwithoutcaching",
     "syntax error, unexpected $undefined, expecting TOKEN_MUXAUTO or TOKEN_MAX or TOKEN_NONE or TOKEN_MAX_NOCACH"},
    {"/c0 show stats type=jaskocache", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_ZAVAZIDERU"},
    // "ENBLMAN" yields the code of the grammar's error token.
    {"/c0 show enblman", "syntax error, unexpected error, expecting $end"},
    {"enblman", "syntax error, unexpected error, expecting $end"},
    // Words the scanner reads as free words where the grammar wants a
    // number or an equals sign; after "LEVEL =" only a word of digits is
    // taken as the number.
    {"/c0/e252/s3 unlock diag securitykey=K level=2x",
     "syntax error, unexpected TOKEN_ALPHANUM_CONSTANT, expecting TOKEN_NUMBER"},
    {"/c0 get configpage pagetype=ioc pagenumber=1 pageaddress=0 file=p.bin",
     "syntax error, unexpected TOKEN_ALPHANUM_CONSTANT, expecting TOKEN_EQUAL"},
    // Output options: one only, at the end.
    {"show J page", "syntax error, unexpected TOKEN_PAGE, expecting $end"},
}));

INSTANTIATE_TEST_SUITE_P(RefusedNumbers, Rejections, testing::ValuesIn(std::vector<Rejected>{
    {"/c300 show", "Invalid object range or count "},
    {"/c1,300 show", "Invalid object range or count "},
    {"/c0-255 show", "Invalid object range or count"},
    {"/c0/e256 show", "Invalid object range or count "},
    {"/c0/e250-256 show", "Invalid object range or count"},
    {"/c0/e252/s300 show", "Invalid object range or count "},
    {"/c0/e252/s3,300 show", "Invalid object range or count "},
    {"/c0/e252/s250-300 show", "Invalid object range or count"},
    {"/c0/e252/s0-255 show", "Invalid object range or count"},
    {"/c0/p0-255 show", "Invalid object range or count"},
    {"/c0/p0-254,7,8 show", "Invalid object range or count "},
    {"/c0/ln0-255 show", "Invalid object range or count"},
    {"/c0/e252/s4 add hotsparedrive dgs=0-256", "Invalid object range or count "},
    {"/c0/v255 show", "Invalid object range or count "},
    {"/c0/v0-254 show", "Invalid object range or count "},
    {"/c0/v1,256 show", "Invalid object range or count "},
    {"/c0/m256,1 show", "Invalid object range or count "},
    {"/c0/f256 show", "Invalid object range or count "},
    {"/c0/d697 show", "Invalid object range or count "},
    {"/c0/d1,256 show", "Invalid object range or count "},
    {"/c0/d250-697 set hidden=on", "Invalid object range or count "},
    {"/c0/f0,256 show", "Invalid object range or count "},
    {"/c0 add vd r1 drives=0-255", "Invalid object range or count "},
    {"/c0 add vd r1 drives=0-200 drives=201-255", "Invalid object range or count "},
    // The number that stands for "all" (697), typed in every place that
    // has an "all" word, is refused: no reader of the items can take it
    // for the word (controllers, enclosures, slots, virtual drives, drive
    // groups, foreign configurations, connector modes, drive lists).
    {"/c697 show", "Invalid object range or count "},
    {"/c0/e697 show", "Invalid object range or count "},
    {"/c0/e697-697 show", "Invalid object range or count"},
    {"/c0/e252/s697 show", "Invalid object range or count "},
    {"/c0/s697 show", "Invalid object range or count "},
    {"/c0/e252/s697-697 start locate", "Invalid object range or count"},
    {"/c0/v697 del force", "Invalid object range or count "},
    {"/c0/v697-697 del force", "Invalid object range or count "},
    {"/c0/v0-1,697 show", "Invalid object range or count "},
    {"/c0/v256-256 show", "Invalid object range or count "},
    {"/c0/d697-697 show", "Invalid object range or count "},
    {"/c0/f697 show", "Invalid object range or count "},
    {"/c0/f697-697 import", "Invalid object range or count "},
    {"/c0/m697 set mode=external", "Invalid object range or count "},
    {"/c0/m697-697 show", "Invalid object range or count "},
    {"/c0/m256 show", "Invalid object range or count "},
    {"/c0 add vd each r0 drives=252:697", "Invalid object range or count "},
    {"/c0 add vd r1 drives=252:0,697", "Invalid object range or count "},
    {"/c0 add vd r1 drives=252:255-256", "Invalid object range or count "},
    {"/c0 add vd r1 drives=697", "Invalid object range or count "},
    {"/c0 add vd r1 drives=252:0-1 hsp=252:697", "Invalid object range or count "},
    // An enclosure id is read in 16 bits: 65536 would be 0, 66233 697.
    {"/c0 add vd r1 drives=65536:0-1", "Invalid object range or count "},
    {"/c0 add vd r1 drives=66233:0-1", "Invalid object range or count "},
    {"/c0/v0 start migrate type=raid5 option=add drives=252:697", "Invalid object range or count "},
    // 65535 is the item of a drive without enclosure: typed, it would name
    // the drives that "drives=2" names.
    {"/c0 add vd r0 drives=65535:2", "Invalid object range or count "},
    {"/c0 add vd r0 drives=065535:2-3", "Invalid object range or count "},
    {"/c0 add vd r1 drives=252:0-1 hsp=65535:5", "Invalid object range or count "},
    {"/c0/v0 start migrate type=raid5 option=add drives=65535:4", "Invalid object range or count "},
    {"/c0/e252/s3 start copyback target=65535:5", "Invalid object range or count "},
    {"/c0/e252/s3 start copyback target=65536:5", "Invalid object range or count "},
    {"/c0 set autopdcache=wbr 1 immediate", "Invalid type"},
}));

TEST(ObjectGrammarFrame, OutputOptionAloneSetsOnlyTheOutput) {
  Parsed json = parse("J");
  EXPECT_EQ(json.result, 0);
  EXPECT_TRUE(json.objectSyntax);
  EXPECT_EQ(json.outputMode, kOutputJson);
  EXPECT_EQ(json.command, kNoCommand);
  EXPECT_EQ(json.cpid, 0);

  EXPECT_EQ(parse("PAGE").pageLength, 20);
  EXPECT_EQ(parse("/c0 show").outputMode, kOutputText);
  EXPECT_EQ(parse("/c0 show").pageLength, 0);
  EXPECT_EQ(parse("/c0 show page").pageLength, 20);
  EXPECT_EQ(parse("/c0 show page=0").pageLength, 0);
  EXPECT_EQ(parse("/c0 show page=45").pageLength, 45);
  EXPECT_EQ(parse("/c0 show J").outputMode, kOutputJson);
  EXPECT_EQ(parse("help page", Spacing::Help).pageLength, 20);
  EXPECT_EQ(parse("help page = 30", Spacing::Help).pageLength, 30);
}

TEST(ObjectGrammarFrame, ControllerPathsSetTheObjectKind) {
  EXPECT_EQ(parse("/c0 show").objectKind, kObjectKindController);
  EXPECT_EQ(parse("/call show").objectKind, kObjectKindController);
  EXPECT_EQ(parse("/c0/e252/s4 add hotsparedrive").objectKind, kObjectKindHotSpare);
  EXPECT_EQ(parse("show").objectKind, 0);
}

TEST(ObjectGrammarFrame, StartActionResetsNothing) {
  // A fallback parse fills the object the rejected parse left behind.
  CmdObject cmd;
  Parsed first = parseInto(cmd, "/c1,300 show");
  ASSERT_EQ(first.result, 1);
  Parsed second = parseInto(cmd, "pleh ?", Spacing::Help);
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(show(second.items), show({{TOKEN_OBJ_CONTROLLER, "1"},
                                      {TOKEN_OBJ_CONTROLLER, "300"},
                                      {TOKEN_HELP_HELP, "747"},
                                      {TOKEN_HELP_TAG, "746"}}));
  EXPECT_EQ(second.objectKind, kObjectKindController);
}

TEST(ObjectGrammarFrame, RejectedCommandKeepsWhatItsActionsSet) {
  Parsed p = parse("/c0/e252/s3 set security=off");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.command, TOKEN_SET);
  EXPECT_EQ(p.cpid, TOKEN_CPID_SET_DRV_STATE);
  EXPECT_EQ(show(p.items), show(kDrive));

  Parsed refused = parse("/c0/e252/s250-300 show");
  EXPECT_EQ(show(refused.items), show(cat(kC0, {{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "250"},
                                                {TOKEN_OBJ_SLOT, "251"}, {TOKEN_OBJ_SLOT, "252"},
                                                {TOKEN_OBJ_SLOT, "253"}, {TOKEN_OBJ_SLOT, "254"},
                                                {TOKEN_OBJ_SLOT, "255"}, {TOKEN_OBJ_SLOT, "256"}})));
}

TEST(ObjectGrammarFrame, StacksHoldTwoHundredEntries) {
  // Each number and comma of a controller list takes one stack entry until
  // the list is reduced.
  auto list = [](int count) {
    std::string line = "/c0";
    for (int i = 1; i < count; ++i) line += ",0";
    return line + " show";
  };
  Parsed fits = parse(list(98));
  EXPECT_EQ(fits.result, 0) << fits.printed;
  EXPECT_EQ(fits.items.size(), 98U);

  Parsed full = parse(list(99));
  EXPECT_EQ(full.result, 2);
  EXPECT_EQ(full.printed, shown("memory exhausted"));
}

TEST(ObjectGrammarFrame, WithoutCommandObjectNothingIsParsed) {
  gCurrentCmdObject = nullptr;
  KeywordScanner scanner("J ", ScanMode::Object);
  EXPECT_EQ(parseObjectSyntax(scanner), 2);
}

TEST(ObjectGrammarFrame, KeyTextsNeverReachTheMessages) {
  const char* lines[] = {
      "/c0 set securitykey=Sekr3tKey oldsecuritykey=0ldKey passphrase=Phr4se keyid=Ident bogus",
      "/c0/e252/s3 unlock diag securitykey=Sekr3tKey level=two",
      "/c0/f0 import securitykey=Sekr3tKey show",
  };
  for (const char* line : lines) {
    Parsed p = parse(line);
    EXPECT_EQ(p.result, 1) << line;
    EXPECT_NE(p.printed, "") << line;
    for (const char* secret : {"Sekr3tKey", "0ldKey", "Phr4se"}) {
      EXPECT_EQ(p.printed.find(secret), std::string::npos) << line;
    }
  }
}

TEST(ObjectGrammarValues, SizesBecomeBlockCounts) {
  EXPECT_EQ(sizeTextToBlocks("1", TOKEN_SZ_MB), "2048");
  EXPECT_EQ(sizeTextToBlocks("1.5", TOKEN_SZ_MB), "3072");
  EXPECT_EQ(sizeTextToBlocks("1", TOKEN_SZ_GB), "2097152");
  EXPECT_EQ(sizeTextToBlocks("0.5", TOKEN_SZ_TB), "1073741824");
  EXPECT_EQ(sizeTextToBlocks(".05", TOKEN_SZ_GB), "104857");
  // Any other unit, or none, is MB.
  EXPECT_EQ(sizeTextToBlocks("1", TOKEN_SHOW), "2048");
}

TEST(ObjectGrammarValues, DecimalTexts) {
  char buffer[24];
  EXPECT_EQ(formatDecimal(697), "697");
  EXPECT_EQ(formatDecimal(-5), "-5");
  EXPECT_STREQ(formatDecimalInto(65535, buffer), "65535");
}

}  // namespace

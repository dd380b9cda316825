// The controller settings command on a simulated controller with every
// optional feature, run as quendix runs it (the line parsed by the object
// grammar, the root processor, the firmware path down to the simulator):
// every settings branch first only checks its value, so that an accepted
// option beside a refused one changes nothing on the controller.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hwsim/Json.h"

#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/CtPrint.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"
#include "commands/controller/CtrlBranches.h"
#include "commands/controller/StCtPrCp.h"
#include "model/element/Adapter.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "qdx/QdxDriverIoctl.h"

namespace {

using modeltest::RaidModelTest;
using ordered_json = nlohmann::ordered_json;

// A firmware command that writes or acts sends data to the controller or
// only its mailbox; a read only takes data from the controller.
constexpr int kFromController = static_cast<int>(kQdxDirFromController);

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CtrlSettingsCheckingTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    static const bool registered = [] {
      CpSubFactory::getInstance()->registerCreator(
          TOKEN_CPID_SET_CTRL_PROPS, makeFunctor(static_cast<CpCreator*>(nullptr), &StCtPrCp::create));
      return true;
    }();
    (void)registered;
    // The management controller (/c1) with every optional controller
    // feature, so that no branch stops at "not supported".
    const std::string fixture = readFile(QOV_CTRL_FIXTURES "/controller-profiles.json");
    ASSERT_FALSE(fixture.empty());
    resetTo(fixture);
    ASSERT_EQ(reinitialiseLibrary(), 0);
    discover();
  }

  // The line parsed into a command object as the program parses it; null
  // (after a failed expectation) when the grammar refuses it.
  CmdObject* parse(const std::string& typed) {
    std::string spaced;
    respaceObjectPaths((typed + " ").c_str(), false, spaced);
    CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
    auto* command = new CmdObject;
    gCurrentCmdObject = command;
    int result = -1;
    std::string printed;
    {
      KeywordScanner scanner(spaced.c_str(), ScanMode::Object);
      StdoutCapture capture;
      result = parseObjectSyntax(scanner);
      printed = capture.finish();
    }
    gCurrentCmdObject = nullptr;
    EXPECT_EQ(result, 0) << typed << ": " << printed;
    EXPECT_EQ(command->getCpid(), TOKEN_CPID_SET_CTRL_PROPS) << typed;
    if (result != 0 || command->getCpid() != TOKEN_CPID_SET_CTRL_PROPS) {
      delete command;
      return nullptr;
    }
    return command;
  }

  // Runs the parsed command on the management controller with the journal
  // on; its exit status and the controller's part of the JSON report.
  ordered_json run(CmdObject* command, int* status) {
    journalOn();
    VorUriHwrCpController cp(mgmt(), command);  // owns the command
    RVCliRootCp root;
    setOutputMode(kOutputModeJson);
    StdoutCapture out;
    *status = root.process(&cp, command);
    const std::string text = out.finish();
    setOutputMode(kOutputModeText);
    const ordered_json parsed = ordered_json::parse(text, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << text;
    if (!parsed.is_object() || !parsed.contains("Controllers") || parsed["Controllers"].empty())
      return ordered_json::object();
    return parsed["Controllers"][0];
  }

  // The journalled firmware commands that write or act, as "opcode/direction".
  std::vector<std::string> changingDcmds() {
    std::vector<std::string> found;
    for (const nlohmann::json& e : journal()) {
      if (e.value("kind", "") != "dcmd" || e.value("direction", -1) == kFromController) continue;
      found.push_back(e.value("opcode", "?") + "/" + std::to_string(e.value("direction", -1)));
    }
    return found;
  }

  // How many changes the management controller's kept properties record
  // took, written or not (the adapter the command will use: one made after
  // the controller last changed).
  std::uint32_t propertyChanges() {
    Adapter* adapter = nullptr;
    std::uint32_t count = 0;
    EXPECT_EQ(manager(mgmt())->refresh(), 0);
    EXPECT_EQ(manager(mgmt())->getAdapter(&adapter), 0);
    if (adapter != nullptr) {
      EXPECT_EQ(adapter->getCtlrPropChangeCount(&count), 0);
    }
    return count;
  }

  // The simulated controllers as the simulator holds them (the journal and
  // the hooks left out).
  nlohmann::json controllers() {
    nlohmann::json s = state();
    return s.value("controllers", nlohmann::json::array());
  }
};

struct Case {
  std::uint16_t key;        // the keyword of the settings branch the line reaches
  const char* valid;        // accepted options, the branch's among them
  const char* refused;      // an option the check refuses
  const char* refusedName;  // the property its failed row names
};

constexpr const char* kRefused = "rebuildrate=101";
constexpr const char* kRefusedName = "Rebuildrate";

// One line per settings branch, its value one the controller takes (the
// run without the refused option shows it applied).
const Case kCases[] = {
    {TOKEN_DIRECTPDMAPPING, "directpdmapping=on", kRefused, kRefusedName},
    {TOKEN_IMPORT, "pi import=on", kRefused, kRefusedName},
    {TOKEN_STOPONERROR, "stoponerror=on", kRefused, kRefusedName},
    {TOKEN_BGIRATE, "bgirate=20", kRefused, kRefusedName},
    {TOKEN_RECONRATE, "reconrate=20", kRefused, kRefusedName},
    {TOKEN_SPINUPDRVCNT, "spinupdrivecount=3", kRefused, kRefusedName},
    {TOKEN_SPINUPDELAY, "spinupdelay=7", kRefused, kRefusedName},
    {TOKEN_ECCBUCKETSIZE, "eccbucketsize=9", kRefused, kRefusedName},
    {TOKEN_ECCBUCKETLEAKRATE, "eccbucketleakrate=500", kRefused, kRefusedName},
    {TOKEN_ABORTCCONERROR, "abortcconerror=on", kRefused, kRefusedName},
    {TOKEN_ALLOWBOOTWITHPINNEDCACHE, "bootwithpinnedcache=on", kRefused, kRefusedName},
    {TOKEN_TIME, "time=20300105 10:11:12", kRefused, kRefusedName},
    {TOKEN_LOADBALANCE, "loadbalancemode=off", kRefused, kRefusedName},
    {TOKEN_USEFDEONLYENCRYPT, "usefdeonlyencrypt=on", kRefused, kRefusedName},
    {TOKEN_PERFMODE, "perfmode=1 maxflushlines=12 numiostoorder=50", kRefused, kRefusedName},
    {TOKEN_SUPPORTSSDPATROLREAD, "supportssdpatrolread=on", kRefused, kRefusedName},
    {TOKEN_REBUILDRATE, "rebuildrate=45", "bgirate=101", "BGI Rate"},
    {TOKEN_PATROLREADRATE, "prrate=45", kRefused, kRefusedName},
    {TOKEN_LIMIT_SATA_3G, "limitMaxRateSATA=on", kRefused, kRefusedName},
    {TOKEN_HEADLESSCONTINUEONERROR, "headlesscontinueonerror=on", kRefused, kRefusedName},
    {TOKEN_HEADLESSAFEMODE, "headlesssafemode=on", kRefused, kRefusedName},
    {TOKEN_CCRATE, "ccrate=45", kRefused, kRefusedName},
    {TOKEN_DPM, "dpm=on", kRefused, kRefusedName},
    {TOKEN_SGPIOFORCE, "sgpioforce=on", kRefused, kRefusedName},
    {TOKEN_AUTOREBUILD, "autorebuild=off", kRefused, kRefusedName},
    {TOKEN_ENBL_GHSP, "eghs state=on", kRefused, kRefusedName},
    {TOKEN_ENBL_UG, "eghs eug=on", kRefused, kRefusedName},
    {TOKEN_ENBL_SMARTER, "eghs smarter=on", kRefused, kRefusedName},
    {TOKEN_SMARTPOLLINTERVAL, "smartpollinterval=90", kRefused, kRefusedName},
    {TOKEN_OCR, "ocr=off", kRefused, kRefusedName},
    {TOKEN_COPYBACK, "copyback=off type=all", kRefused, kRefusedName},
    {TOKEN_JBOD, "jbod=on", kRefused, kRefusedName},
    {TOKEN_CACHEBYPASS, "cachebypass=on", kRefused, kRefusedName},
    {TOKEN_PRCORRECTCONFGUREDAREAS, "prcorrectunconfiguredareas=on", kRefused, kRefusedName},
    {TOKEN_MNCQ, "ncq=off", kRefused, kRefusedName},
    {TOKEN_MAINTAINPDFAILHISTORY, "maintainpdfailhistory=off", kRefused, kRefusedName},
    {TOKEN_RESTOREHOTSPAREONINSERTION, "restorehotspare=on", kRefused, kRefusedName},
    {TOKEN_BATTERYWARNING, "batterywarning=off", kRefused, kRefusedName},
    {TOKEN_CACHEFLUSH_INTERVAL, "cacheflushint=10", kRefused, kRefusedName},
    {TOKEN_MCOERCIONMODE, "coercion=2", kRefused, kRefusedName},
    {TOKEN_ACTIVITYFORLOCATE, "activityforlocate=on", kRefused, kRefusedName},
    {TOKEN_ABS, "bios abs=on", kRefused, kRefusedName},
    // The schedules are commands of their own: the refused value is one of
    // theirs.
    {TOKEN_PATROLREAD, "patrolread mode=manual delay=5 includessds=on uncfgareas=on", "maxconcurrentpd=256",
     "PR MaxConcurrentPd"},
    {TOKEN_BIOS, "bios state=off", kRefused, kRefusedName},
    {TOKEN_CC, "cc=seq delay=3 starttime=2031/02/03 04", "excludevd=99", "CC ExcludeVD(99)"},
    {TOKEN_DS, "ds=on type=1 spindowntime=60", kRefused, kRefusedName},
    {TOKEN_PI, "pi state=on", kRefused, kRefusedName},
    {TOKEN_LARGEQDEPTH, "largeqd=on", kRefused, kRefusedName},
    {TOKEN_LARGEIOSUPPORT, "largeiosupport=on", kRefused, kRefusedName},
    {TOKEN_DEBUG, "debug type=2 option=1 level=0x10", kRefused, kRefusedName},
    {TOKEN_MAINTENANCE, "maintenance mode=nodevices", kRefused, kRefusedName},
    {TOKEN_HDDTHERMALPOLLINT, "HDDThermalPollInterval=30", kRefused, kRefusedName},
    {TOKEN_SSDTHERMALPOLLINT, "SSDThermalPollInterval=30", kRefused, kRefusedName},
    {TOKEN_PERSONALITY, "personality=raid", kRefused, kRefusedName},
    {TOKEN_IMMEDIATE_IO, "immediateio=on", kRefused, kRefusedName},
    {TOKEN_DRIVEACTIVITY_LED, "driveactivityled=on", kRefused, kRefusedName},
    {TOKEN_SESMONITORING, "sesmonitoring=off", kRefused, kRefusedName},
    {TOKEN_SMARTERROR, "failPdOnSmartError=on", kRefused, kRefusedName},
    {TOKEN_JBODWRITECACHE, "jbodwritecache=off", kRefused, kRefusedName},
    {TOKEN_PDFAILEVENT_OPT, "pdfaileventoptions detectiontype=1", kRefused, kRefusedName},
    {TOKEN_BIOSMODE, "bios mode=soe", kRefused, kRefusedName},
    {TOKEN_CTRL_ALARM, "alarm=off", kRefused, kRefusedName},
    {TOKEN_AUTOBACKPLANE, "backplane mode=1", kRefused, kRefusedName},
    {TOKEN_EXPOSE, "backplane expose=on", kRefused, kRefusedName},
    {TOKEN_FOREIGNAUTOIMPORT, "foreignautoimport=on", kRefused, kRefusedName},
    {TOKEN_LINK_INFO, "linkconfig configid=2", kRefused, kRefusedName},
    {TOKEN_CONFIGAUTOBALANCE, "configautobalance=on", kRefused, kRefusedName},
    {TOKEN_AUTOPDCACHE, "autopdcache=on", kRefused, kRefusedName},
    {TOKEN_DEVICEEXPOSURE, "bios deviceexposure=10", kRefused, kRefusedName},
    {TOKEN_LDRESTRICT, "ldlimit=max", kRefused, kRefusedName},
    {TOKEN_ENABLEFLUSHWRITEVERIFY, "flushwriteverify=on", kRefused, kRefusedName},
};

// The same branches reached by their other forms: the debug option's
// reset, the drive cache of a RAID level applied at once, JBOD mode left
// by force, patrol read switched off (a form that takes no other option)
// and its other settings.
const Case kOtherForms[] = {
    {TOKEN_DEBUG, "debug reset all", kRefused, kRefusedName},
    {TOKEN_AUTOPDCACHE, "autopdcache=r0 immediate", kRefused, kRefusedName},
    {TOKEN_JBOD, "jbod=off force", kRefused, kRefusedName},
    {TOKEN_PATROLREAD, "patrolread=off", "", ""},
    {TOKEN_PATROLREAD, "patrolread starttime=2031/02/03 04 maxconcurrentpd=5", "includessds=on delay=65536",
     "PR delay"},
};

// Each line twice: beside the refused option nothing is sent, staged or
// changed and the refusal is the only failure (the branch took its value);
// alone, the same line is applied, so that it is the checking run that
// kept the option from being sent.
TEST_F(CtrlSettingsCheckingTest, AnOptionBesideARefusedOneChangesNothing) {
  std::set<std::uint16_t> reached;
  std::vector<Case> cases(std::begin(kCases), std::end(kCases));
  cases.insert(cases.end(), std::begin(kOtherForms), std::end(kOtherForms));
  for (const Case& c : cases) {
    reached.insert(c.key);
    if (*c.refused != '\0') {  // a form that takes no other option has none
      const std::string line = std::string("/c1 set ") + c.valid + " " + c.refused + " J";
      SCOPED_TRACE(line);
      CmdObject* command = parse(line);
      if (command == nullptr) continue;
      const nlohmann::json before = controllers();
      const std::uint32_t staged = propertyChanges();
      int status = 0;
      const ordered_json report = run(command, &status);
      EXPECT_NE(status, 0);
      const ordered_json commandStatus = report.value("Command Status", ordered_json::object());
      EXPECT_EQ(commandStatus.value("Status", ""), "Failure");
      const ordered_json failures = commandStatus.value("Detailed Status", ordered_json::array());
      ASSERT_EQ(failures.size(), 1u) << failures.dump();
      EXPECT_EQ(failures[0].value("Ctrl_Prop", ""), c.refusedName);
      EXPECT_FALSE(report.contains("Response Data")) << report.dump();
      EXPECT_EQ(changingDcmds(), std::vector<std::string>());
      EXPECT_TRUE(controllers() == before) << "the simulated controller changed";
      EXPECT_EQ(propertyChanges(), staged) << "a change was staged in the kept properties record";
    }
    const std::string alone = std::string("/c1 set ") + c.valid + " J";
    SCOPED_TRACE(alone);
    CmdObject* command = parse(alone);
    if (command == nullptr) continue;
    bool keyed = false;
    for (const KeyValue* item : *command->getKeyValues()) keyed |= item->getKey() == c.key;
    EXPECT_TRUE(keyed) << "the line does not reach the branch of key " << c.key;
    int status = -1;
    const ordered_json report = run(command, &status);
    EXPECT_EQ(status, 0) << report.dump();
    EXPECT_EQ(report.value("Command Status", ordered_json::object()).value("Status", ""), "Success")
        << report.dump();
    EXPECT_NE(changingDcmds(), std::vector<std::string>()) << "nothing was sent";
  }
  // Every settings branch has its line.
  for (const CtrlBranchRow& row : ctrlSetBranches())
    EXPECT_TRUE(reached.count(row.key) == 1) << "no line reaches the branch of key " << row.key;
}

}  // namespace

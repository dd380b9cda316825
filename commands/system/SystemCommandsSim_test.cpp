// The battery, system, firmware download and security-key commands on the
// simulated system, run through the controller-processor manager as quendix
// runs them: what they send to the controller, what they refuse before
// sending anything, and what they report.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "cli/frontend/CmdObject.h"
#include "hwsim/Json.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/FrameworkModelTestSupport.h"
#include "cli/frontend/KeyValue.h"
#include "model/system/SystemVmware.h"
#include "cli/frontend/TokenCodes.h"
#include "hwsim/SimControl.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/ScrtyCp.h"
#include "commands/system/SinglePushDriveOps.h"
#include "commands/system/testsupport/FirmwareImageBuilder.h"
#include "model/discovery/AbControllerMgmt.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/provider/AmbrisolDp.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// /c1 is the default system's management-interface controller (battery,
// drive security), /c0 the classic one (no battery).
constexpr std::uint8_t kBatteryController = 1;
constexpr std::uint8_t kPlainController = 0;

CmdObject* command(std::uint16_t verb, std::uint16_t cpid, std::uint8_t index,
                   std::initializer_list<std::pair<std::uint16_t, std::string>> options) {
  CmdObject* c = frameworktest::objectCommand(verb, cpid, index);
  for (const auto& [key, value] : options) c->getKeyValues()->push_back(makeKeyValue(key, value));
  return c;
}

// Pauses are counted, not slept.
class CountingSystem : public SystemVmware {
 public:
  int sleep(std::uint32_t seconds) override {
    pauses.push_back(seconds);
    return 0;
  }
  std::vector<std::uint32_t> pauses;
};

class SystemCommands : public frameworktest::ManagerTest {
 protected:
  void SetUp() override {
    frameworktest::ManagerTest::SetUp();
    CtFlshCp::setDefaultSystem(&system_);
    char pattern[] = "/tmp/qov-syscmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    CtFlshCp::setDefaultSystem(nullptr);
    setSinglePushDriveOps(nullptr);
    for (const std::string& file : files_) std::remove(file.c_str());
    rmdir(work_.c_str());
    frameworktest::ManagerTest::TearDown();
  }

  // One command; its document (the first of the run) and the exit status.
  ordered_json runOne(CmdObject* c, int* status) {
    ordered_json docs = run({c}, status);
    return docs.empty() ? ordered_json() : docs[0];
  }
  std::string textOf(CmdObject* c, int* status) { return runText({c}, status, true); }

  // The default system with changes to the fixture of controller 0 (/c1).
  void resetWith(const std::function<void(json&)>& edit) {
    json fixture = defaultFixture();
    edit(fixture["controllers"][0]);
    resetTo(fixture.dump());
  }

  std::string imageFile(const std::vector<firmwareimage::Component>& components) {
    const std::string path = work_ + "/image" + std::to_string(files_.size()) + ".rom";
    const std::vector<std::uint8_t> image = firmwareimage::build(components);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    files_.push_back(path);
    return path;
  }

  // What the commands may change of controller 0 (/c1): its battery
  // properties, learn cycle, security, flash session and event log.
  json changeable() {
    json c = state()["controllers"][0];
    return {c["records"]["bbuProperties"], c["records"]["bbuControl"], c["learnStarted"], c["security"],
            c["flash"], c["eventLog"]["nextSeq"]};
  }

  CountingSystem system_;
  std::string work_;
  std::vector<std::string> files_;
};

firmwareimage::Component app(const std::string& version, const std::string& package) {
  firmwareimage::Component c;
  c.name = "APP ";
  c.version = version;
  if (!package.empty()) c.keyValues = {"PACKAGE=" + package};
  return c;
}

// ---- battery settings ----

TEST_F(SystemCommands, EverySettingIsCheckedBeforeTheFirstIsWritten) {
  struct Case {
    std::vector<std::pair<std::uint16_t, std::string>> settings;
    std::string refusal;
  } cases[] = {
      // The second setting is refused: the first is not written either.
      {{{TOKEN_BBULEARN_INT, "5"}, {TOKEN_BBUAUTOLEARNMODE, "7"}}, "Invalid AutoLearn mode."},
      // A mode that does not fit the property byte is refused, not cut to 2.
      {{{TOKEN_BBUAUTOLEARNMODE, "258"}}, "Invalid AutoLearn mode."},
      {{{TOKEN_BBULEARN_INT, "169"}}, "learnDelayInterval shouldn't be not greater than 168 hours (7days)"},
      {{{TOKEN_BBULEARN_INT, "-1"}}, "learnDelayInterval shouldn't be not greater than 168 hours (7days)"},
      {{{TOKEN_BBULEARN_INT, "12x"}, {TOKEN_LEARNJOB, ""}},
       "learnDelayInterval shouldn't be not greater than 168 hours (7days)"},
      {{{TOKEN_BBUMODE, "1"}}, "BBU Mode not supported "},
      {{{TOKEN_BBULEARN_STARTTIME, "MON"}, {TOKEN_BBULEARN_STARTTIME, "24"}}, "not valid hour."},
  };
  for (const Case& c : cases) {
    CmdObject* cmd = command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController, {{TOKEN_OBJ_BBU, ""}});
    for (const auto& [key, value] : c.settings) cmd->getKeyValues()->push_back(makeKeyValue(key, value));
    const json before = changeable();
    int status = 0;
    ordered_json doc = runOne(cmd, &status);
    EXPECT_EQ(status, 255) << c.refusal;
    EXPECT_EQ(doc["Command Status"]["Description"], c.refusal);
    EXPECT_EQ(changeable(), before) << c.refusal;
  }

  journalOn();
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController,
                                    {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBULEARN_INT, "168"}, {TOKEN_BBUAUTOLEARNMODE, "0"}}),
                            &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(doc["Response Data"]["BBU_Set_Prop"][0]["Description"], "168 hour(s)");
  // Each setting writes the whole record, with the settings before it.
  const std::vector<json> writes = dcmds(0x05050200);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1]["data"].get<std::string>().substr(16, 4), "a800");
}

TEST_F(SystemCommands, AFailedSettingIsReportedBesideTheOthersAndKeepsTheStatus) {
  resetWith([](json& c) {
    c["records"]["bbuDesign"]["batteryModeFlag"] = 1;
    c["records"]["bbuModes"] = {{"hex", "02000000" "01300500010000000218030000000000"}};
  });
  int status = 0;
  // Mode 3 is not one of the controller's modes: the firmware refuses it.
  ordered_json doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController,
                                    {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBUMODE, "3"}, {TOKEN_BBULEARN_INT, "5"}}),
                            &status);
  EXPECT_EQ(status, 3);  // the first failure, not the later success
  EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
  ordered_json rows = doc["Command Status"]["Detailed Status"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["Bbu-Prop"], "bbuMode");
  EXPECT_EQ(rows[0]["ErrMsg"], "BBUMode set prop failed (status 0x3)");
  EXPECT_EQ(rows[0]["ErrCd"], 3);
  EXPECT_EQ(rows[1]["BBU-Prop"], "learnDelayInterval");
  EXPECT_EQ(rows[1]["ErrMsg"], "-");
  ASSERT_EQ(doc["Response Data"]["BBU_Set_Prop"].size(), 1u);
  EXPECT_EQ(doc["Response Data"]["BBU_Set_Prop"][0]["BBU-Prop"], "learnDelayInterval");

  doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController,
                       {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBUMODE, "2"}}),
               &status);
  EXPECT_EQ(status, 0);
  // The legend of the new mode.
  doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, kBatteryController,
                       {{TOKEN_OBJ_BBU, ""}, {TOKEN_MODES, ""}}),
               &status);
  EXPECT_EQ(doc["Command Status"]["Description"], "Get BBU Modes Succeeded.");
  EXPECT_EQ(doc["Response Data"]["Available BBU Modes"]["Mode-2"],
            "24+ Hrs retention with a non-transparent learn cycle and balanced service life.");
  EXPECT_EQ(doc["Response Data"]["Available BBU Modes"]["Mode-1"],
            "48+ Hrs retention with a transparent learn cycle and best service life.");
}

TEST_F(SystemCommands, TheModuleTakesOnlyItsOwnSettingsAndReports) {
  resetWith([](json& c) {
    c["records"]["bbuStatus"] = {{"fields", {{"batteryType", 6}, {"temperature", 31}, {"fwStatus", 0x24000},
                                             {"detail", {0x10, 95, 7, 0x02}}}}};
    c["records"]["bbuDesign"]["deviceName"] = "QVM20";
  });
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, kBatteryController,
                                    {{TOKEN_OBJ_BBU, ""}, {TOKEN_BBU_SHOW, ""}}),
                            &status);
  EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "use /cx/qv");
  doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, kBatteryController,
                       {{TOKEN_OBJ_QV, ""}, {TOKEN_MODES, ""}}),
               &status);
  EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "Invalid command");
  EXPECT_EQ(status, 255);
  doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController,
                       {{TOKEN_OBJ_QV, ""}, {TOKEN_POWERMODE, "sleep"}}),
               &status);
  EXPECT_EQ(doc["Command Status"]["Description"], "Power Mode Not supported ");

  doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, kBatteryController,
                       {{TOKEN_OBJ_QV, ""}, {TOKEN_STATUS, ""}}),
               &status);
  EXPECT_EQ(status, 0);
  ordered_json info = doc["Response Data"]["Sorvanique_Info"];
  EXPECT_EQ(info[0], ordered_json({{"Property", "Type"}, {"Value", "QVM20"}}));
  EXPECT_EQ(info[1], ordered_json({{"Property", "Temperature"}, {"Value", "31 C"}}));
  ordered_json flags = doc["Response Data"]["Firmware_Status"];
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[0], ordered_json({{"Property", "Replacement required"}, {"Value", "No"}}));
  EXPECT_EQ(flags[1], ordered_json({{"Property", "No space to cache offload"}, {"Value", "Yes"}}));
  EXPECT_EQ(flags[2], ordered_json({{"Property", "Module microcode update required"}, {"Value", "Yes"}}));
  ordered_json gauge = doc["Response Data"]["GasGaugeStatus"];
  ASSERT_EQ(gauge.size(), 3u);
  EXPECT_EQ(gauge[0]["Value"], "528 J");
  EXPECT_EQ(gauge[1]["Value"], "95 %");
  EXPECT_EQ(gauge[2]["Value"], 7);

  doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET, kBatteryController, {{TOKEN_OBJ_QV, ""}, {TOKEN_LEARNJOB, ""}}),
               &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(doc["Response Data"]["Sorvanique_Set_Prop"][0]["Sorvanique-Prop"], "Start Learn");
}

TEST_F(SystemCommands, ATypeTwoPackShowsItsOwnGaugeRows) {
  resetWith([](json& c) {
    c["records"]["bbuStatus"] = {{"fields", {{"batteryType", 2}, {"currentMa", 0xFF9C}, {"backupChargeHours", 49},
                                             {"detail", {0x30, 0x00, 150, 0, 1, 0, 0x10, 0x01, 0x20, 0x01, 1, 0}}}}};
  });
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO, kBatteryController,
                                    {{TOKEN_OBJ_BBU, ""}, {TOKEN_STATUS, ""}}),
                            &status);
  EXPECT_EQ(doc["Response Data"]["BBU_Info"][2], ordered_json({{"Property", "Current"}, {"Value", "-100 mA"}}));
  ordered_json gauge = doc["Response Data"]["GasGaugeStatus"];
  ASSERT_EQ(gauge.size(), 15u);
  EXPECT_EQ(gauge[0], ordered_json({{"Property", "Fully Discharged"}, {"Value", "Yes"}}));
  EXPECT_EQ(gauge[1], ordered_json({{"Property", "Fully Charged"}, {"Value", "Yes"}}));
  EXPECT_EQ(gauge[9], ordered_json({{"Property", "Relative State of Charge"}, {"Value", "150%"}}));
  EXPECT_EQ(gauge[10], ordered_json({{"Property", "Charger System State"}, {"Value", "Complete"}}));
  EXPECT_EQ(gauge[11], ordered_json({{"Property", "Remaining Capacity"}, {"Value", 272}}));
  EXPECT_EQ(gauge[13], ordered_json({{"Property", "Is SOH Good"}, {"Value", "Yes"}}));
  EXPECT_EQ(gauge[14], ordered_json({{"Property", "Battery backup charge time"}, {"Value", "48 hours +"}}));
}

// ---- controller firmware download ----

TEST_F(SystemCommands, ABusyFlashOpenIsTriedThreeTimesWithPauses) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  hook({{"opcode", "0x010F0100"}, {"status", 15}, {"count", 3}, {"controller", 0}});
  int status = 0;
  const std::string out = textOf(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 15);
  EXPECT_NE(out.find("Controller FLASH Open Failed. Retrying...\nController FLASH Open Failed. Retrying...\n"
                     "Controller FLASH Open Failed. Retrying...\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Description = Flash download is already in progress. Stop!!!"), std::string::npos) << out;
  EXPECT_EQ(system_.pauses, (std::vector<std::uint32_t>{30, 30, 30}));
}

TEST_F(SystemCommands, AFlashOpenFailingEveryTimeEndsWithItsFirstFailure) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  hook({{"opcode", "0x010F0100"}, {"status", 3}, {"count", 1}, {"controller", 0}});
  hook({{"opcode", "0x010F0100"}, {"status", 15}, {"count", 2}, {"controller", 0}});
  int status = 0;
  const std::string out = textOf(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 3) << out;
  EXPECT_EQ(out.find("already in progress"), std::string::npos) << out;
  EXPECT_EQ(system_.pauses, (std::vector<std::uint32_t>{30, 30, 30}));
}

TEST_F(SystemCommands, AnEarlierSessionThatCannotBeClosedIsTheFailureOfTheOpenAfterIt) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  hook({{"opcode", "0x010F0400"}, {"status", 3}, {"count", 1}, {"controller", 0}});
  hook({{"opcode", "0x010F0100"}, {"status", 15}, {"count", 3}, {"controller", 0}});
  int status = 0;
  ordered_json doc = runOne(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(doc["Command Status"]["Description"], "Controller FLASH Close Failed (status 0x3)");
  EXPECT_EQ(system_.pauses, (std::vector<std::uint32_t>{30, 30, 30}));
}

TEST_F(SystemCommands, AFlashTheControllerRefusesNamesItsStatusWithTheFirmwaresWording) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  hook({{"opcode", "0x010F0300"}, {"status", 3}, {"count", 1}, {"controller", 0}});
  int status = 0;
  ordered_json doc = runOne(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(doc["Command Status"]["Description"], "invalid arguments (status 0x3)");
}

// No file this process writes grows past `bytes` while it lives (a full
// disk: such writes fail with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

// The files beside the simulated system that hold a controller's image.
std::vector<std::string> imageFilesBesideState() {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(hwsim::control::statePath() + ".d", ignored))
    if (entry.path().filename().string().rfind("flash-", 0) == 0) names.push_back(entry.path().filename());
  return names;
}

// The controller's flash memory is a file beside the simulated system: with
// room for exactly the image the download goes through; with a byte less
// the firmware refuses the open as it refuses an image its flash cannot
// hold (each attempt answered at once), and nothing is left beside the
// state.
TEST_F(SystemCommands, AnImageTheDiskCannotHoldIsRefusedAtTheOpenAndLeavesNothing) {
  firmwareimage::Component large = app("5.101.00-3001", "51.11.0-3001");
  large.length = 4u << 16;
  const std::string image = imageFile({large});
  const auto room = static_cast<rlim_t>(std::filesystem::file_size(image));
  const auto stateSize = static_cast<rlim_t>(std::filesystem::file_size(hwsim::control::statePath()));
  ASSERT_LT(stateSize, room);
  struct Row {
    rlim_t limit;
    int status;
    std::string description;
    std::vector<std::uint32_t> pauses;
  };
  const Row rows[] = {
      {room, 0, "F/W Flash Completed. Please reboot the system for the changes to take effect", {}},
      {room - 1, 14, "Firmware Failed to Allocate Memory for Flash. Stop!!!", {30, 30, 30}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.limit);
    resetTo("");
    system_.pauses.clear();
    int status = 0;
    ordered_json doc;
    {
      const FileSizeLimit limit(r.limit);
      doc = runOne(command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}),
                   &status);
    }
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(doc["Command Status"]["Description"], r.description);
    EXPECT_EQ(system_.pauses, r.pauses);
    EXPECT_EQ(state()["controllers"][0]["flash"]["open"], false);
    EXPECT_EQ(imageFilesBesideState(), std::vector<std::string>{});
  }
}

// A flash command the driver does not carry out gives the library's own
// status, which the firmware's texts do not cover: the report names the
// step and why rather than saying "None".
TEST_F(SystemCommands, AFlashRequestTheDriverFailsIsNamedInTheReport) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  struct Row {
    const char* opcode;
    int count;
    std::string description;
    std::vector<std::uint32_t> pauses;
  };
  const Row rows[] = {
      {"0x010F0100", 3, "Controller FLASH Open Failed: the driver request failed (status 0x8017)", {30, 30, 30}},
      {"0x010F0300", 1, "Controller FLASH Failed: the driver request failed (status 0x8017)", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.opcode);
    resetTo("");
    system_.pauses.clear();
    hook({{"opcode", r.opcode}, {"errno", "EIO"}, {"count", r.count}, {"controller", 0}});
    int status = 0;
    ordered_json doc = runOne(
        command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
    EXPECT_EQ(status, 0x8017);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], r.description);
    EXPECT_EQ(system_.pauses, r.pauses);
  }
}

TEST_F(SystemCommands, AFailedPieceOrFlashClosesTheFlashSession) {
  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001")});
  hook({{"opcode", "0x010F0200"}, {"status", 16}, {"count", 1}, {"controller", 0}});
  int status = 0;
  ordered_json doc = runOne(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 16);
  EXPECT_EQ(doc["Command Status"]["Description"], "Failed to Download Flash. Stop!!! (status 0x10)");
  EXPECT_EQ(state()["controllers"][0]["flash"]["open"], false);

  hook({{"opcode", "0x010F0300"}, {"status", 104}, {"count", 1}, {"controller", 0}});
  doc = runOne(command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}),
               &status);
  EXPECT_EQ(status, 104);
  EXPECT_EQ(doc["Command Status"]["Description"], "Flash image is not supported , Try force.\n");
  EXPECT_EQ(state()["controllers"][0]["flash"]["open"], false);
}

TEST_F(SystemCommands, ImagesTheControllerMustNotTakeSendNothing) {
  struct Case {
    std::vector<firmwareimage::Component> components;
    std::vector<std::pair<std::uint16_t, std::string>> options;
    int status;
    std::string description;
  };
  firmwareimage::Component otherFamily = app("5.101.00-3001", "51.11.0-3001");
  otherFamily.signature = "VZ93";
  const std::vector<Case> cases = {
      {{otherFamily}, {}, 255, "checkword not matched. Image file is invalid!!!"},
      {{app("5.100.00-2890", "51.10.0-2890")}, {}, 255,
       "The image file has older version than or same as that on the controller. The controller is not flashed"},
      {{app("5.200.00-0001", "")}, {}, 0, ""},
      {{app("5.99.00-0001", "")}, {}, 255,
       "The image file has older version than or same as that on the controller. The controller is not flashed"},
      {{app("5.101.00-3001", "51.11.0-3001")}, {{TOKEN_FWTYPE, "3"}}, 255, "Invalid FW Type"},
      {{app("5.101.00-3001", "51.11.0-3001")}, {{TOKEN_FORCE, ""}}, 255, "FW force flash is not supported"},
      {{app("5.101.00-3001", "51.11.0-3001")}, {{TOKEN_RESETNOW, ""}}, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string image = imageFile(c.components);
    CmdObject* cmd = command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}});
    for (const auto& [key, value] : c.options) cmd->getKeyValues()->push_back(makeKeyValue(key, value));
    // A refused image never reaches the flash open: a counted hook on it
    // keeps its count.
    const bool refused = c.status != 0 && c.description != "FW force flash is not supported";
    if (refused) hook({{"opcode", "0x010F0100"}, {"status", 15}, {"count", 5}, {"controller", 0}});
    int status = 0;
    ordered_json doc = runOne(cmd, &status);
    EXPECT_EQ(status, c.status) << c.description;
    if (c.status != 0) {
      EXPECT_EQ(doc["Command Status"]["Description"], c.description);
    }
    if (refused) {
      json hooks = state()["hooks"]["status"];
      ASSERT_EQ(hooks.size(), 1u);
      EXPECT_EQ(hooks[0]["count"], 5) << c.description;
      std::string error;
      ASSERT_TRUE(hwsim::control::editState([](json& s) { s["hooks"].erase("status"); return true; }, &error));
    }
  }
  // A file that is not a whole number of 64 KiB blocks.
  const std::string cut = work_ + "/cut.rom";
  files_.push_back(cut);
  std::ofstream(cut, std::ios::binary) << std::string(65537, '\0');
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, cut}}),
                            &status);
  EXPECT_EQ(status, 17);
  EXPECT_EQ(doc["Command Status"]["Description"], "Failed to validate Image file " + cut);
}

TEST_F(SystemCommands, ProgressOfAHundredPieces) {
  firmwareimage::Component big = app("5.101.00-3001", "51.11.0-3001");
  big.length = 100 * 32768;
  const std::string image = imageFile({big});
  int status = 0;
  const std::string out =
      textOf(command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 0) << out;
  std::string expected;
  for (int p = 5; p <= 95; p += 5) expected += '\r' + std::to_string(p) + " %  Download Completed";
  expected += "\rDownload Completed.     \nFlashing image to adapter...\n";
  EXPECT_EQ(out.substr(0, expected.size()), expected);
}

// A drive firmware machinery that records what it is asked.
class RecordingDriveOps : public SinglePushDriveOps {
 public:
  int checkControllerReady(CpController*) override { return 0; }
  int applyImageOemIdsToSsd(CpController*, const std::uint8_t*, std::uint16_t, std::uint32_t, std::uint32_t*,
                            std::uint32_t*, std::uint8_t* changed, std::string*) override {
    *changed = 0;
    return 0;
  }
  int restoreSsdOemIds(CpController*, std::uint16_t, std::uint32_t, std::uint32_t) override { return 0; }
  int prepareMicrocodeDownload(CpController*, std::uint16_t id, const std::uint8_t* image, std::uint32_t size,
                               std::uint8_t mode, std::uint8_t, std::string*) override {
    prepared.push_back({id, mode, size, image[0]});
    return 0;
  }
  int downloadMicrocodeSegmented(CpController*, std::uint16_t, const std::uint8_t*, std::uint32_t, std::uint8_t,
                                 std::uint8_t, std::uint8_t, std::string* error) override {
    if (busyAnswers > 0) {
      --busyAnswers;
      *error = "busy";
      return 50;
    }
    return 0;
  }
  int downloadMicrocode(CpController*, std::uint16_t, const std::uint8_t*, std::uint32_t, std::uint8_t,
                        std::string*) override {
    return busyAnswers > 0 ? 50 : 0;
  }
  struct Call {
    std::uint16_t id;
    std::uint8_t mode;
    std::uint32_t size;
    std::uint8_t first;
  };
  std::vector<Call> prepared;
  int busyAnswers = 0;
};

TEST_F(SystemCommands, DriveImagesOfTheControllerImageGoToItsFlashModules) {
  resetWith([](json& c) {
    c["records"]["ctrlInfo"]["fields"]["hwPresent2"] = 12 | 0x10;  // flash-module drives
    c["drives"][9]["media"] = "FLASH";
  });
  RecordingDriveOps ops;
  ops.busyAnswers = 2;
  setSinglePushDriveOps(&ops);
  firmwareimage::Component drive;
  drive.name = "FSP ";
  drive.version = "DFF1";
  drive.driveImage.assign(5000, 0x5A);
  // An image the controller must not take pushes no drive image either.
  const std::string old = imageFile({app("5.99.00-0001", "51.9.0-0001"), drive});
  int status = 0;
  ordered_json doc = runOne(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, old}}), &status);
  EXPECT_EQ(status, 255);
  EXPECT_TRUE(ops.prepared.empty());

  const std::string image = imageFile({app("5.101.00-3001", "51.11.0-3001"), drive});
  journalOn();
  doc = runOne(
      command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController, {{TOKEN_FILEPATH, image}}), &status);
  EXPECT_EQ(status, 0) << doc.dump(1);
  ASSERT_EQ(ops.prepared.size(), 2u);  // the drive was handled again after the busy answer
  EXPECT_EQ(ops.prepared[0].id, 17);
  EXPECT_EQ(ops.prepared[0].mode, 7);
  EXPECT_EQ(ops.prepared[0].size, 5000u);
  EXPECT_EQ(ops.prepared[0].first, 0x5A);
  EXPECT_EQ(system_.pauses, (std::vector<std::uint32_t>{30}));
  // Only its success row is left, shown on failures only.
  EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
  // The controller's part leaves the drive image out.
  const std::vector<json> opens = dcmds(0x010F0100);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0]["mbox"].get<std::string>().substr(0, 8), "00000100");
  // The controller's own drive firmware machinery: the drive takes an
  // image made for it and runs its new revision.
  setSinglePushDriveOps(nullptr);
  std::string header(64, '\0');
  header.replace(0, 8, "QOVDRVFW");
  header.replace(16, 16, "QF800SAS12      ");
  header.replace(32, 4, "B3A1");
  drive.driveImage.assign(header.begin(), header.end());
  drive.driveImage.resize(5000, 0x5A);
  const std::string forDrive = imageFile({app("5.101.00-3001", "51.11.0-3001"), drive});
  doc = runOne(command(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH, kBatteryController,
                       {{TOKEN_FILEPATH, forDrive}, {TOKEN_NOVERCHK, ""}}),
               &status);
  EXPECT_EQ(status, 0) << doc.dump(1);
  json state;
  std::string error;
  ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
  EXPECT_EQ(state["controllers"][0]["drives"][9]["revision"], "B3A1");
}

// ---- system summary ----

TEST_F(SystemCommands, AnEarlierControllersFailureIsNotHiddenByALaterSuccess) {
  // The first controller's properties cannot be read: its row keeps its
  // place with the values read, the one that needs them marked unread.
  hook({{"opcode", "0x01020100"}, {"status", 11}, {"controller", 1}});
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, 255, {}), &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(doc["Command Status"]["Status Code"], 11);
  EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
  const ordered_json& rows = doc["Response Data"]["System Overview"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["Ctl"], 0);
  EXPECT_EQ(rows[0]["Model"], "Velmaraz9341-4i");
  EXPECT_EQ(rows[0]["DS"], "Unread");
  EXPECT_EQ(doc["Command Status"]["Description"],
            "Failed to get the drive spin-down settings of controller 0 (status 0xB)");
  EXPECT_EQ(rows[1]["Ctl"], 1);
}

// The library's initialisation could not ask the drivers (the state could
// not be loaded then); the host's names answer again. The summary, the
// details and the count fail instead of showing a host without controllers.
TEST_F(SystemCommands, AHostWhoseControllersCannotBeListedIsNotOneWithoutThem) {
  auto library = [](std::uint8_t cmd) {
    AB_CTRL_LIST_S list{};
    AB_LIB_CMD_PARAM_S record{};
    record.cmdType = AB_SYSTEM_CMD_TYPE;
    record.cmd = cmd;
    record.dataSize = cmd == AB_SYSTEM_INIT_LIB ? sizeof list : 0;
    record.pData = cmd == AB_SYSTEM_INIT_LIB ? &list : nullptr;
    return AmbrisolQdxDp::getInstance()->processCommand(&record);
  };
  ASSERT_EQ(library(AB_SYSTEM_EXIT_LIB), 0);
  replaceStateText("{ not json");
  ASSERT_EQ(library(AB_SYSTEM_INIT_LIB), 0x8023);
  resetTo(defaultFixture().dump());
  struct Row {
    std::initializer_list<std::pair<std::uint16_t, std::string>> options;
    const char* member;
  } rows[] = {
      {{}, "Host Name"},
      {{{TOKEN_ALL, ""}}, "Host Name"},
      {{{TOKEN_CTRL_CNT, ""}}, "Controller Count"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    int status = 0;
    ordered_json doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, 255, r.options), &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(doc["Command Status"]["Status Code"], 255);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Failed to get Information from Host");
    EXPECT_TRUE(doc["Response Data"].contains(r.member)) << doc.dump(1);
  }
  // The next case finds the library initialised, and its back end asked.
  ASSERT_EQ(library(AB_SYSTEM_INIT_LIB), 0);
  if (ControllerMgmt::getBackEndCount() == 0) ControllerMgmt::addBackEnd(AbControllerMgmt::getInstance());
}

TEST_F(SystemCommands, DetailsListTheDrivesThatNeedAttention) {
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW, 255, {{TOKEN_ALL, ""}}), &status);
  // The default system's foreign drives need attention, shown as rows of
  // the drive table.
  EXPECT_EQ(status, 0) << doc.dump(1);
  ordered_json data = doc["Response Data"];
  ASSERT_TRUE(data.contains("Need Attention"));
  EXPECT_EQ(data["Need Attention"].begin().key(), "Controller 1");
  EXPECT_EQ(data["Need Attention"]["Controller 1"][0]["EID:Slt"], "252:10");
  // The simulated host's name, not the machine's.
  EXPECT_EQ(data["Host Name"], "esxi-01");
}

// ---- security keys ----

TEST_F(SystemCommands, KeyTextsThatDoNotFitTheirFieldsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    std::uint16_t verb;
    std::vector<std::pair<std::uint16_t, std::string>> options;
    const char* member;
    const char* text;
  } cases[] = {
      {TOKEN_SET, {{TOKEN_SECURITYKEY, "Abcdef1#"}, {TOKEN_KEYID, std::string(72, 'k')}}, "ErrMsg", "Invalid Key"},
      {TOKEN_SET, {{TOKEN_SECURITYKEY, "abcdef1#"}}, "ErrMsg", "Invalid Key"},
      {TOKEN_COMPARE, {{TOKEN_SECURITYKEY, std::string(104, 'a')}}, "ErrMsg", "Invalid Key"},
  };
  for (const Case& c : cases) {
    // The option texts of a run live for the run; a new line starts anew.
    ScrtyCp::clearTexts();
    CmdObject* cmd = command(c.verb, TOKEN_CPID_CTRL_SCRTY, kBatteryController, {});
    for (const auto& [key, value] : c.options) cmd->getKeyValues()->push_back(makeKeyValue(key, value));
    const json before = changeable();
    int status = 0;
    ordered_json doc = runOne(cmd, &status);
    EXPECT_EQ(status, 255) << c.text;
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0][c.member], c.text);
    EXPECT_EQ(changeable(), before) << c.text;
  }

  ScrtyCp::clearTexts();
  int status = 0;
  ordered_json doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY, kBatteryController,
                                    {{TOKEN_SECURITYKEY, "Abcdef1#"}, {TOKEN_KEYID, std::string(71, 'k')}}),
                            &status);
  EXPECT_EQ(status, 0) << doc.dump(1);
  EXPECT_EQ(state()["controllers"][0]["security"]["keyId"], std::string(71, 'k'));

  // The key-identifier form with a key assigned: an identifier that does
  // not fit its field is refused.
  ScrtyCp::clearTexts();
  const json before = changeable();
  doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY, kBatteryController, {{TOKEN_KEYID, std::string(256, 'k')}}),
               &status);
  EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Result"], "KeyId Wrong Length");
  EXPECT_EQ(status, 255);
  EXPECT_EQ(changeable(), before);

  // Security not enabled: a failure whatever the status of the query was.
  ScrtyCp::clearTexts();
  doc = runOne(command(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY, kPlainController, {{TOKEN_SECURITYKEY, "Abcdef1#"}}),
               &status);
  EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Result"], "Security Not Enabled");
  EXPECT_EQ(status, 255);
}

}  // namespace

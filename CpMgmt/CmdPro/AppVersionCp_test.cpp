// The older syntax's version and help command: banner, usage text, the help
// pages by keyword, editions and the two wordings of the OEM identifier.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "CpMgmt/CmdPro/AppVersionCp.h"
#include "cli/framework/CpFactory.h"
#include "CpMgmt/CmdPro/LegacyProcessorRegistry.h"
#include "legacy/ParsedRecords.h"
#include "cli/services/ServicesTestSupport.h"
#include "commands/help/ToolName.h"

namespace {

constexpr const char* kBanner =
    "\n      Quendix SAS Customization Utility Ver 007.0202.0000.0000 January 23, 2017\n\n"
    "    (c) Copyright 2017, QOV. All Rights Reserved.\n";

bool acceptsAllButTwo(std::uint8_t id) { return id != 2; }
bool acceptsOnlyTwo(std::uint8_t id) { return id == 2; }

// Runs the command on a record without a controller and returns what it
// printed; `oemId` stands for what a controller would have reported.
struct CommandRun {
  int status = 0;
  std::string out;
};

CommandRun runCommand(std::uint16_t commandId, const std::string& keyword, std::uint8_t oemId = 1) {
  AppVersionCp cp;
  cp.setOemId(oemId);
  AppVersionParsedObject record(commandId, 0, keyword);
  StdoutCapture capture;
  CommandRun run;
  run.status = cp.process(nullptr, &record);
  std::fflush(stdout);
  run.out = capture.finish();
  return run;
}

std::string help(const std::string& keyword, std::uint8_t oemId = 1) {
  CommandRun run = runCommand(158, keyword, oemId);
  EXPECT_EQ(run.status, 0);
  const std::string banner = AppVersionCp::bannerText();
  EXPECT_EQ(run.out.compare(0, banner.size(), banner), 0) << run.out.substr(0, 200);
  return run.out.substr(std::min(run.out.size(), banner.size()));
}

#define EXPECT_ENDS(text, suffix)                                                          \
  do {                                                                                     \
    const std::string tail_ = (suffix);                                                    \
    EXPECT_TRUE((text).size() >= tail_.size() &&                                           \
                (text).compare((text).size() - tail_.size(), tail_.size(), tail_) == 0)    \
        << "ends: " << (text).substr((text).size() > 120 ? (text).size() - 120 : 0);       \
  } while (0)

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

class AppVersionCpTest : public ::testing::Test {
 protected:
  void TearDown() override { restoreBuildToolEdition(); }
  void edition(bool f, bool o, bool (*filter)(std::uint8_t) = &acceptsAllButTwo) {
    setToolEdition(ToolEdition{f, o, filter});
  }
};

TEST_F(AppVersionCpTest, VersionPrintsTheBannerOnly) {
  CommandRun run = runCommand(1, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBanner);
  // A help keyword on the version word changes nothing.
  EXPECT_EQ(runCommand(1, "ldinfo").out, kBanner);
}

TEST_F(AppVersionCpTest, NoRecordPrintsNothing) {
  AppVersionCp cp;
  StdoutCapture capture;
  EXPECT_EQ(cp.process(nullptr, nullptr), -1);
  AdpAllInfoParsedObject other(158, 0);
  EXPECT_EQ(cp.process(nullptr, &other), -1);
  std::fflush(stdout);
  EXPECT_EQ(capture.finish(), "");
}

TEST_F(AppVersionCpTest, BannerNamesTheEdition) {
  edition(false, true);
  EXPECT_NE(AppVersionCp::bannerText().find("      QuendixO SAS Customization"), std::string::npos);
  edition(false, false, &acceptsOnlyTwo);
  EXPECT_NE(AppVersionCp::bannerText().find("      Ostrind SAS Customization"), std::string::npos);
}

TEST_F(AppVersionCpTest, KeywordsSelectPagesWhateverTheirCase) {
  const std::string page = help("LDINFO");
  EXPECT_EQ(page,
            "\n        \tLDInfo\n        \t------\n\nSyntax: quendix -LDInfo -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL\n"
            "\nDescription: \n"
            "        Displays information about the virtual disk(s) on the selected adapter(s).\n"
            "\nConvention:   \n"
            "          -aN         N specifies the adapter number for the command.\n"
            "          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. More than one adapter can be selected.\n"
            "          -aALL       Specifies the command is for all adapters.\n");
  EXPECT_EQ(help("-ldinfo"), page);
  EXPECT_EQ(help("ldinfo"), page);
  // Only one hyphen is dropped; a word that only begins with a keyword
  // selects nothing.
  EXPECT_EQ(help("--ldinfo"), "Invalid input at or near token     -LDINFO\nUse -help to know command name\n");
  EXPECT_EQ(help("ldinfox"), "Invalid input at or near token     LDINFOX\nUse -help to know command name\n");
  EXPECT_EQ(help("adpbbucmd"), help("ADPBBUCMD"));
}

TEST_F(AppVersionCpTest, KeywordsWithoutAPage) {
  const std::string usage = help("");
  EXPECT_EQ(usage.substr(0, std::string("\n\n NOTE: The followin").size()), "\n\n NOTE: The followin");
  EXPECT_EQ(help("default"), usage);
  EXPECT_EQ(help("-a1"), usage);
  EXPECT_EQ(help("A9"), usage);
  EXPECT_EQ(help("ab"), "");
  EXPECT_EQ(help("XD"), "");
  for (const char* word : {"SecureErase", "FSHint", "PciSetLinkSpeed", "AdpGetPciInfo", "CfgTervaluneClr", "Snapshot"}) {
    EXPECT_EQ(help(word), "Invalid input at or near token     " + AppVersionCp::helpWorkCopy(word) +
                              "\nUse -help to know command name\n")
        << word;
  }
  const std::string longWord(150, 'q');
  EXPECT_EQ(help(longWord), "Invalid input at or near token     " + std::string(150, 'Q') +
                                "\nUse -help to know command name\n");
}

TEST_F(AppVersionCpTest, EditionPagesNeedTheirEdition) {
  const std::string fallback = "Invalid input at or near token     ADPSETVPD\nUse -help to know command name\n";
  EXPECT_EQ(help("AdpSetVPD"), fallback);
  for (const char* word : {"ADPSETSASA", "ADPSETSUBOEMID", "ADPGETSUBOEMID", "ADPSETTINGS", "ADPUPDATEPERSISTENTPAGE",
                           "ADPHWDEVICE", "ADPGETVPD", "JASKOFLASHPROV", "ADPFACTORYSETTINGS", "ADPINFOCOMPARE",
                           "ADPSETVERIFYRAW", "ADPBATTEST", "BBUMFGSET"}) {
    EXPECT_NE(help(word).find("Invalid input"), std::string::npos) << word;
  }
  EXPECT_EQ(help("ADPSETVERIFY").find("Invalid input"), std::string::npos);
  edition(false, true);
  EXPECT_EQ(help("AdpSetVPD"),
            "\n            AdpSetVPD   \n          ------------------\n\nSyntax: quendixo -AdpSetVPD -f <filename> -aN \n"
            "\nDescription: \n          Set the VPD data.\n"
            "          -aN         N specifies the adapter number for the command.\n");
  EXPECT_NE(help("ADPFACTORYSETTINGS").find("Invalid input"), std::string::npos);
  EXPECT_NE(help("BBUMFGSET").find("Invalid input"), std::string::npos);
  edition(true, false);
  EXPECT_EQ(help("ADPFACTORYSETTINGS").find("Invalid input"), std::string::npos);
  EXPECT_NE(help("BBUMFGSET").find("Syntax: quendixf -BBUMfgSet -f filename"), std::string::npos);
}

TEST_F(AppVersionCpTest, PagesQuotedWhole) {
  edition(false, true);
  EXPECT_EQ(help("adphwdevice"),
            "\n            AdpHwDevice   \n          ------------------\n\n"
            "quendixo -AdpHwDevice -read deviceType <val> [bus <val> slaveAddr <val>] [[start offset] sz size] -f <filename> -aN \n"
            "quendixo -AdpHwDevice -write deviceType <val> [bus <val> slaveAddr <val>] [start offset] -f <filename> -aN \n"
            "\nDescription: \n"
            "         supports raw read and write to controller's hardware devices."
            "\nParameters:   \n"
            "         -read : gets the hardware device information from firmware and fills the user specified file. \n"
            "         -write : sends the user specified file to firmware to modify the hardware device information. \n"
            "         -start : Starting Offset value. \n"
            "         -sz : Total size in bytes.If the size is zero, then all data on the device will be read. \n"
            "          <val> : integer value for device type. The values are:\n\t\tTMM-EEPROM - 3 \n\t\tSBR - 4 \n\t\tGeneric EEPROM device - 5 \n"
            "\nConvention:   \n"
            "          -aN         N specifies the adapter number for the command.\n");
  EXPECT_EQ(help("VERSION"),
            "\n            Version   \n          ------------------\n\n"
            "Syntax: quendixo -Version -Cli|-Ctrl|-Driver|-Pd -aN|-a0,1,2|-aALL\n"
            "\nDescription: \n         Displays the version corresponding to tne option\n\n"
            "Note: -Driver option is not supported for BrevloxKL application.\n");
  EXPECT_EQ(help("ADPCOUNT"),
            "\n        \tAdpCount\n        \t--------\n\nSyntax: quendixo -AdpCount \n\nDescription: \n"
            "        Displays the number of controllers supported on the system and returns \n"
            "        the number to the operating system.\n");
  const std::string shutdown = help("AdpShutDown");
  EXPECT_EQ(shutdown.substr(0, std::string("\n\t\t\tAdpShutDown\t\t\n\t\t\t------------\n\nSyntax: quendixo").size()), "\n\t\t\tAdpShutDown\t\t\n\t\t\t------------\n\nSyntax: quendixo");
  EXPECT_NE(shutdown.find("\nDescritption: \n\tShutdown the selected Adapter(s)."), std::string::npos);
  EXPECT_ENDS(shutdown, "          -aALL      Specifies the command is for all adapters. \n");
}

TEST_F(AppVersionCpTest, PageShapes) {
  const std::string pi = help("PREVENTPIIMPORT");
  EXPECT_EQ(occurrences(pi, "\nDescription: \n"), 6u);
  EXPECT_EQ(occurrences(pi, "\nConvention:   \n"), 1u);
  EXPECT_EQ(occurrences(pi, "Syntax: quendix -"), 6u);
  const std::string perfmon = help("perfmon");
  EXPECT_ENDS(perfmon, "          -aN         N specifies the adapter number for the command.\n");
  // Description pieces that form one line.
  EXPECT_NE(help("PDINFO").find("        Displays information about the given physical drive(s) on the selected adapter(s).\n"),
            std::string::npos);
  EXPECT_NE(help("pdlist").find("the physical drives connected to the selected adapter(s).\n\nConvention:"), std::string::npos);
  // The virtual-drive lines stand before the adapter lines on the two
  // expansion pages only.
  const std::string expansion = help("LDEXPANSION");
  EXPECT_LT(expansion.find("          -lN "), expansion.find("          -aN "));
  EXPECT_EQ(help("LDINFO").find("-lN"), std::string::npos);
  const std::string makeGood = help("PDMAKEGOOD");
  EXPECT_ENDS(makeGood, "previous state is SYSTEM.\n");
  const std::string verify = help("ADPSETVERIFY");
  EXPECT_ENDS(verify, "for all adapters.\n         \n");
  const std::string getProp = help("ADPGETPROP");
  EXPECT_NE(getProp.find("Syntax: quendix -AdpGetProp  CacheFlushInterval | ForceSGPIO | RebuildRate \n"), std::string::npos);
  EXPECT_ENDS(getProp, "          -aALL       Specifies the command is for all adapters. \n");
  EXPECT_NE(help("ADPSETPROP").find("|{DefaultSnapshotSpace -Val%}|"), std::string::npos);
}

TEST_F(AppVersionCpTest, OemIdentifierTwoChoosesTheOtherWording) {
  const std::string setOwn = help("ADPSETPROP");
  const std::string setTwo = help("ADPSETPROP", 2);
  EXPECT_EQ(occurrences(setOwn, "NumIOsToOrder"), 2u);
  EXPECT_EQ(occurrences(setOwn, "MaxPDLatencyMS"), 0u);
  EXPECT_EQ(occurrences(setTwo, "MaxPDLatencyMS"), 2u);
  EXPECT_EQ(occurrences(setTwo, "NumIOsToOrder"), 0u);
  EXPECT_EQ(occurrences(help("ADPGETPROP", 2), "MaxPDLatencyMS"), 1u);
  EXPECT_EQ(occurrences(help("ADPGETPROP"), "NumIOsToOrder"), 1u);

  const std::string destroyTwo = help("DESTROYSECURITYKEY", 2);
  EXPECT_EQ(destroyTwo.substr(0, std::string("\n\t\t\tDeleteSecurityKey\n\t\t\t------------------\n\n").size()), "\n\t\t\tDeleteSecurityKey\n\t\t\t------------------\n\n");
  EXPECT_EQ(help("DELETESECURITYKEY", 2), destroyTwo);
  for (std::uint8_t other : {0, 1, 3, 255}) {
    EXPECT_EQ(help("DELETESECURITYKEY", other),
              "Invalid input at or near token     DELETESECURITYKEY\nUse -help to know command name\n");
    EXPECT_EQ(help("CHANGESECURITYKEY", other), help("CHANGESECURITYKEY"));
  }
  EXPECT_NE(help("DESTROYSECURITYKEY").find("Syntax: quendix -DestroySecurityKey | [-Force] -aN\n"), std::string::npos);

  // Four key-rule notes in the key wording, two and three in the passphrase
  // wording.
  const std::string changeOwn = help("CHANGESECURITYKEY");
  const std::string changeTwo = help("CHANGESECURITYKEY", 2);
  const std::string createTwo = help("CREATESECURITYKEY", 2);
  EXPECT_EQ(changeOwn.substr(changeOwn.find("        Note: \n") + 15).size(),
            std::string("        -\tSecurity key is mandatory and pass phrase is optional.\n").size() +
                std::string("        -\tSecurity key and pass phrase have special requirements.\n").size() +
                changeOwn.substr(changeOwn.find("        Security key & pass")).size());
  EXPECT_EQ(occurrences(changeTwo.substr(changeTwo.find("        Note: \n")), "\n"), 3u);
  EXPECT_EQ(occurrences(createTwo.substr(createTwo.find("        Note: \n")), "\n"), 4u);
  EXPECT_EQ(help("SETKEYID", 2), help("SETKEYID"));

  EXPECT_NE(help("CFGFOREIGN", 2).find("Syntax: quendix -CfgForeign -Scan | [-Passphrase sssssssssss] -aN"), std::string::npos);
  EXPECT_EQ(help("CFGFOREIGN", 2).find("SecurityKey sss"), std::string::npos);
  EXPECT_NE(help("CFGEACHDSKRAID0").find("[-strpszM] [FDE|CtrlBased] [-Default|"), std::string::npos);
  const std::string eachTwo = help("CFGEACHDSKRAID0", 2);
  EXPECT_NE(eachTwo.find("[-strpszM] Secure [-Default|"), std::string::npos);
  EXPECT_NE(eachTwo.find("[-enblPI] -aN\n"), std::string::npos);
  EXPECT_NE(help("CFGSPANADD", 2).find("-MaximumWithoutCaching] [enblPI] -aN\n"), std::string::npos);
}

TEST_F(AppVersionCpTest, UsageTextByEditionAndWording) {
  const std::string own = help("");
  EXPECT_ENDS(own, "[-] is optional. \n                  N - Number of lines per page. \n");
  EXPECT_EQ(occurrences(own, "                  N - Number of lines per page. \n\n"), 1u);
  EXPECT_NE(own.find("quendix -v \n"), std::string::npos);
  EXPECT_NE(own.find("\nquendix -DestroySecurityKey | [-Force] -aN \n"), std::string::npos);
  EXPECT_EQ(own.find("DeleteSecurityKey"), std::string::npos);
  EXPECT_NE(own.find("    | {PerfMode -val -MaxFlushLines -val -NumIOsToOrder -val} -aN|-a0,1,2|-aALL \n"), std::string::npos);
  EXPECT_NE(own.find("quendix -CfgForeign -Scan | [-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL    \n"), std::string::npos);
  EXPECT_EQ(occurrences(own, "|[FDE|CtrlBased]  \n"), 6u);
  EXPECT_NE(own.find("       val - 0=Enable Copyback. \n             1=Disable Copyback. \n"), std::string::npos);
  for (const char* line : {"-AdpCfgPage", "-AdpSetVPD", "-AdpGetVPD", "-AdpSetSASA", "-AdpHwDevice", "-AdpMfgSet",
                           "-AdpNameRtn", "-AdpBatTest", "-EnableVC", "-AdpInfoCompare", "-BBUMfgSet"}) {
    EXPECT_EQ(own.find(line), std::string::npos) << line;
  }
  EXPECT_NE(own.find("quendix -SecureErase \n\tStart[\n\t\tSimple|\n\t\t[Normal   ["), std::string::npos);

  const std::string two = help("", 2);
  EXPECT_NE(two.find("\nquendix -DeleteSecurityKey | [-Force] -aN \n"), std::string::npos);
  EXPECT_NE(two.find("quendix -VerifySecurityKey -Passphrase sssssssssss -aN \n"), std::string::npos);
  EXPECT_EQ(two.find("DestroySecurityKey"), std::string::npos);
  EXPECT_EQ(occurrences(two, "|[Secure]  \n"), 6u);
  EXPECT_NE(two.find("MaxPDLatencyMS"), std::string::npos);

  edition(false, true);
  const std::string o = help("");
  EXPECT_NE(o.find("quendixo -AdpSetVPD"), std::string::npos);
  EXPECT_NE(o.find("quendixo -AdpMfgSet -f fileName -aN  \n"), std::string::npos);
  EXPECT_EQ(o.find("-AdpCfgPage"), std::string::npos);
  EXPECT_EQ(o.find("-AdpBatTest"), std::string::npos);
  edition(true, false);
  const std::string f = help("");
  EXPECT_NE(f.find("quendixf -AdpCfgPage -read|-write"), std::string::npos);
  EXPECT_NE(f.find("quendixf -AdpSetVPD"), std::string::npos);
  EXPECT_NE(f.find("quendixf -AdpNameRtn -aN|-a0,1,2|-aALL \n"), std::string::npos);
}

struct ExpectedPage {
  const char* keyword;
  const char* page;      // for any OEM identifier but 2
  const char* oem2Page;  // null: the same page
};

constexpr ExpectedPage kExpectedPages[] = {
#include "CpMgmt/CmdPro/LegacyHelpPages_test.inc"
};

// Every page byte for byte, in both wordings.
TEST_F(AppVersionCpTest, EveryPageAsItPrints) {
  edition(true, true);
  std::set<std::string> keywords;
  for (const ExpectedPage& expected : kExpectedPages) {
    SCOPED_TRACE(expected.keyword);
    keywords.insert(expected.keyword);
    EXPECT_EQ(help(expected.keyword, 1), expected.page);
    EXPECT_EQ(help(expected.keyword, 2), expected.oem2Page != nullptr ? expected.oem2Page : expected.page);
  }
  std::set<std::string> rows;
  for (const LegacyHelpRow& row : legacyHelpRows()) {
    if (row.first != LegacyHelpRow::kUsage) rows.insert(row.keyword);
  }
  EXPECT_EQ(keywords, rows);
}

TEST_F(AppVersionCpTest, EveryKeywordPrintsItsPage) {
  edition(true, true);
  std::set<std::string> seen;
  for (const LegacyHelpRow& row : legacyHelpRows()) {
    SCOPED_TRACE(row.keyword);
    EXPECT_TRUE(seen.insert(row.keyword).second);
    for (std::uint8_t oemId : {1, 2}) {
      const std::string page = help(row.keyword, oemId);
      if (row.condition == LegacyHelpCondition::Oem2 && oemId != 2) {
        EXPECT_NE(page.find("Invalid input"), std::string::npos);
        continue;
      }
      EXPECT_EQ(page.find("Invalid input"), std::string::npos);
      EXPECT_EQ(page.find("%s"), std::string::npos);
      EXPECT_NE(page.find("quendixf "), std::string::npos);
      EXPECT_EQ(page.back(), '\n');
    }
  }
  EXPECT_EQ(seen.size(), 117u);
}

TEST_F(AppVersionCpTest, RegisteredUnderTheVersionAndHelpWords) {
  registerLegacyCommandProcessors();
  for (unsigned short id : {1, 137, 158, 167}) {
    AppVersionParsedObject record(id, 0, "");
    CommandProcessor* made = CpFactory::getInstance()->create(nullptr, &record);
    EXPECT_NE(dynamic_cast<AppVersionCp*>(made), nullptr) << id;
    delete made;
  }
  char text[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  getCliVersionText(text);
  EXPECT_STREQ(text, "0.0.0");
}

}  // namespace

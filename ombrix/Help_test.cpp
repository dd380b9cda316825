#include "ombrix/Help.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::ScopedEnv;

namespace {

struct Outcome {
  std::string out;
  unsigned error = 0;  // the CLI code raised, 0 for none
};

Outcome capture(const std::function<void()>& call) {
  Outcome outcome;
  CapturedStreams streams;
  try {
    call();
  } catch (const QZ_Exception& e) {
    outcome.error = e.getCode();
  }
  outcome.out = streams.out();
  return outcome;
}

Outcome request(const std::string& words, const std::string& mode = "all") {
  Help help;
  std::stringstream line(words);
  return capture([&] { help.printHelp(line, mode); });
}

Outcome printer(const std::function<void(Help&)>& call) {
  Help help;
  return capture([&] { call(help); });
}

const char kGeneralPage[] =
    "\n"
    "Copyright (c) Qov/Nubex. All rights reserved.\n"
    "Qov/Nubex CLI (version 2.00.11.016esxi)\n"
    "\n"
    "\n"
    "Commands  Description\n"
    "-------------------------------------------------------------------\n"
    "%FOCUS%"
    "show      Displays information about controller(s), unit(s) and port(s).\n"
    "flush     Flush write cache data to units in the system.\n"
    "rescan    Rescan all empty ports for new unit(s) and disk(s).\n"
    "update    Update controller firmware from an image file.\n"
    "commit    Commit dirty DCB to storage on controller(s).     (Windows only)\n"
    "/cx       Controller specific commands.\n"
    "/cx/ux    Unit specific commands.\n"
    "/cx/px    Port specific commands.\n"
    "/cx/phyx  Phy specific commands.\n"
    "/cx/bbu   BBU specific commands.                             (Besk series)\n"
    "/cx/ex    Enclosure specific commands.                      (Elvik, Irvel)\n"
    "/ex       Enclosure specific commands.                    (Cylo, Dunra)\n"
    "\n"
    "Certain commands are qualified with constraints of controller type/model\n"
    "support.  Please consult the ombrix documentation for explanation of the\n"
    "controller-qualifiers.\n"
    "\n"
    "Type help <command> to get more details about a particular command.\n"
    "For more detail information see ombrix's documentation.\n"
    "\n";

std::string generalPage(bool focus) {
  std::string page = kGeneralPage;
  page.replace(page.find("%FOCUS%"), 7,
               focus ? "focus     Changes from one object to another.  For Interactive Mode "
                       "Only!\n"
                     : "");
  return page;
}

TEST(Help, GeneralPageListsFocusOnlyInFocusMode) {
  EXPECT_EQ(request("", "focus").out, generalPage(true));
  EXPECT_EQ(request("", "all").out, generalPage(false));
  EXPECT_EQ(request("   ", "all").out, generalPage(false));
}

TEST(Help, RefusesWordsThatAreNoTopic) {
  for (const char* words : {"all", "help", "?", "/c0", "/ex/almx", "/ex/pwrsx", "SHOW"}) {
    Outcome o = request(words);
    EXPECT_EQ(o.error, 13u) << words;
    EXPECT_EQ(o.out, "") << words;
  }
  // What was printed before the refused word stays.
  Outcome o = request("flush bogus");
  EXPECT_EQ(o.error, 13u);
  EXPECT_EQ(o.out, "\n  flush\n\n");
}

TEST(Help, ShellTopics) {
  EXPECT_EQ(request("focus").out, "\n  focus URI\n\n");
  EXPECT_EQ(request("rescan commit").out,
            "\n  rescan [noscan]\n\n"
            "\n  commit                        (Windows only) (Also known as shutdown)\n\n");
  Outcome all = printer([](Help& h) { h.printShellHelp("all"); });
  EXPECT_EQ(all.out.find("focus URI"), std::string::npos);
  EXPECT_NE(
      all.out.find("\n  show selftest                                             (Besk series)\n"
                   "\n\n  flush\n\n\n  rescan [noscan]\n"),
      std::string::npos);
}

TEST(Help, ControllerTopicTakesOneCommandWord) {
  Outcome whole = request("/cx");
  EXPECT_EQ(whole.error, 0u);
  EXPECT_EQ(whole.out.rfind("\n  /cx show\n", 0), 0u);
  EXPECT_NE(whole.out.find("  /cx rescan [noscan]  NOTE: Does not import non-JBOD on Arvo/Joden "
                           "models.\n\n  Note:\n"),
            std::string::npos);
  EXPECT_EQ(whole.out.find("createunit"), std::string::npos);
  EXPECT_EQ(whole.out.find("deleteunit"), std::string::npos);

  EXPECT_EQ(request("/cx createunit").out,
            "  /cx createunit r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache]\n"
            "                             [g<3|4|5|6|7|8>] [autoverify] [ignoreECC]\n"
            "       RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare }\n\n");
  EXPECT_EQ(request("/cx shutdown").out,
            "  /cx commit                      (Windows only) (Also known as shutdown)\n");
  EXPECT_EQ(request("/cx export").out, "  /cx remove u<u> [noscan]\n  /cx remove p<p>\n");

  // The word after the controller's command word is a topic again.
  Outcome showSet = request("/cx show set");
  Outcome show = printer([](Help& h) { h.printControllerHelp("show"); });
  Outcome set = printer([](Help& h) { h.printSetHelp(); });
  EXPECT_EQ(showSet.out, show.out + set.out);
  EXPECT_NE(show.out.find("  Note:\n"), std::string::npos);
  EXPECT_EQ(request("/cx bogus").error, 13u);
}

TEST(Help, ObjectTopicsPassEveryRemainingWord) {
  Outcome showSet = request("/cx/ux show set");
  Outcome show = printer([](Help& h) { h.printUnitHelp("show"); });
  Outcome set = printer([](Help& h) { h.printUnitHelp("set"); });
  EXPECT_EQ(showSet.out, show.out + set.out);
  EXPECT_NE(show.out.find("  /cx/ux show all\n\n  Note:\n"), std::string::npos);

  Outcome refused = request("/cx/ux show bogus");
  EXPECT_EQ(refused.error, 13u);
  EXPECT_EQ(refused.out, show.out);

  Outcome infoUnit = request("info /cx/ux");
  Outcome info = printer([](Help& h) { h.printInfoHelp(); });
  Outcome unit = printer([](Help& h) { h.printUnitHelp("all"); });
  EXPECT_EQ(infoUnit.out, info.out + unit.out);
}

TEST(Help, UnitPieces) {
  EXPECT_EQ(request("/cx/ux stop").out, "  /cx/ux stop verify\n\n");
  EXPECT_EQ(printer([](Help& h) { h.printUnitStopHelp("rebuild"); }).out, "\n");
  EXPECT_EQ(printer([](Help& h) { h.printUnitStopHelp("bogus"); }).error, 13u);
  EXPECT_EQ(request("/cx/ux start").out,
            "  /cx/ux start rebuild disk=<p:-p...> [ignoreECC]\n  /cx/ux start verify\n\n");
  EXPECT_EQ(printer([](Help& h) { h.printUnitStartHelp("verify"); }).out,
            "  /cx/ux start verify\n\n");
  EXPECT_EQ(request("/cx/ux pause").out,
            "  /cx/ux pause rebuild                                 (Arvo/Joden only)\n\n");
  EXPECT_EQ(request("/cx/ux del").out, "  /cx/ux del [noscan] [quiet]\n\n");
  EXPECT_EQ(request("/cx/ux remove").out, "  /cx/ux remove [noscan] [quiet]\n");
  Outcome all = request("/cx/ux");
  EXPECT_NE(all.out.find("  /cx/ux stop verify\n\n  /cx/ux flush\n  /cx/ux del [noscan] [quiet]\n"),
            std::string::npos);
  EXPECT_NE(all.out.find("                                           raid6 (Dunra and higher) }\n"
                         "\n  Note:\n"),
            std::string::npos);
}

TEST(Help, PortPhyAndBattery) {
  EXPECT_EQ(request("/cx/px show").out,
            "\n"
            "  /cx/px show\n"
            "  /cx/px show Attribute [Attribute ...]       where Attribute is:\n"
            "              status|model|firmware|serial|capacity|smart(SATA only)|\n"
            "              driveinfo|ncq|identify|lspeed|(Cylo and higher)\n"
            "              ports|connections|drvintf|wwn|(Elvik and higher)\n"
            "              rasect|pohrs|temperature|spindlespd|(Dunra and higher)\n"
            "  /cx/px show all\n"
            "  /cx/px show dpmstat [type=<inst|ra|lct|histdata|ext>]\n"
            "              (Cylo and higher, except for type=ext which is\n"
            "               Dunra and higher; default: same as type=ra)\n"
            "\n\n");
  EXPECT_EQ(request("/cx/px remove").out, "\n  /cx/px remove [quiet]\n\n");
  EXPECT_EQ(printer([](Help& h) { h.printPortShowHelp("bogus"); }).out, "");
  EXPECT_EQ(printer([](Help& h) { h.printPortSetHelp("bogus"); }).error, 0u);
  EXPECT_EQ(request("/cx/px bogus").error, 13u);

  Outcome phy = request("/ex/phyx set");
  EXPECT_EQ(phy.out.rfind("\n  /cx/phyx set link=<auto|1.5|3.0>                    (see note 1)\n"
                          "  /cx/phyx set link=<auto|1.5|3.0|6.0>                (Irvel only)\n"
                          "\n  Note:\n",
                          0),
            0u);

  EXPECT_EQ(request("/cx/bbu installbat").out,
            "  /cx/bbu installBat                                       (Besk series)\n\n");
  EXPECT_EQ(request("/cx/bbu installBat").error, 13u);
  Outcome battery = request("/cx/bbu");
  EXPECT_EQ(battery.out.find("installBat"), std::string::npos);
  EXPECT_NE(battery.out.find(
                "  /cx/bbu disable [quiet]                                  (Besk series)\n\n"),
            std::string::npos);
}

TEST(Help, EnclosuresAndTheirElements) {
  EXPECT_EQ(request("/cx/ex update").error, 13u);
  Outcome enclosure = request("/cx/ex");
  EXPECT_NE(
      enclosure.out.find("  /cx/ex update fw=filename_with_path [sep=n] [force]  where sep={0..9}\n"
                         "\n  Note:\n"),
      std::string::npos);
  for (const char* words : {"/cx/ex/slotx bogus", "/cx/ex/tempx bogus", "/ex/fanx set"})
    EXPECT_EQ(request(words).error, 13u) << words;
  EXPECT_EQ(request("/cx/ex/tempx").out, "\n  /cx/ex/tempx show\n  /cx/ex/tempx show identify\n\n");
  EXPECT_EQ(request("/cx/ex/fanx").out,
            "\n  /cx/ex/fanx show\n  /cx/ex/fanx show identify\n\n"
            "\n  /cx/ex/fanx set identify=<on|off>\n  /cx/ex/fanx set speed=<0|1|2|3|4|5|6|7>\n"
            "\n  Note: Fan speed 0 = off; Fan speed 7 = highest.\n\n");
  EXPECT_EQ(request("/cx/ex/pwrsx").out,
            "\n  /cx/ex/pwrsx show\n  /cx/ex/pwrsx show identify\n\n"
            "\n  /cx/ex/pwrsx set identify=<on|off>\n\n");
  EXPECT_EQ(request("/cx/ex/almx show").out,
            "\nFor Dunra w/ CCU or SAF-TE support:\n  /ex/almx show\n\n"
            "\nFor Elvik and Dunra with SES support:\n  /cx/ex/almx show\n");
  EXPECT_EQ(
      request("/cx/ex/almx set").out,
      "\nFor Dunra w/ CCU or SAF-TE support:\n  /ex/almx set alarm=<mute|unmute|off>\n\n"
      "\nFor Elvik and Dunra with SES support:\n  /cx/ex/almx set alarm=<mute|unmute|off>\n\n");
  EXPECT_EQ(request("/ex/slotx show").out,
            "\n  /ex/slotx show\n"
            "  /ex/slotx show identify                          (Dunra only)\n\n");
  EXPECT_EQ(printer([](Help& h) { h.printDoorHelp("lock"); }).out, "\n  //host/ex/edrx lock\n\n");
  EXPECT_EQ(printer([](Help& h) { h.printDoorHelp("open"); }).error, 13u);
}

TEST(Help, OlderSyntaxAddsItsParagraphsInTheOlderStyle) {
  {
    ScopedEnv style("OMBRIX_STYLE", nullptr);
    EXPECT_EQ(request("quit").out, "\n  quit\n    Synonyms: q exit\n\n");
    EXPECT_EQ(request("alarms").error, 13u);
    Outcome maint = request("maint");
    EXPECT_EQ(maint.out.rfind("\nmaint\n  rescan [c<c> ...] [noscan]", 0), 0u);
    EXPECT_NE(maint.out.find(
                  "  createunit c<c> r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache] "
                  "[g<3|4|5|6|7|8|9|10|11|12>] [autoverify] [ignoreECC]\n"
                  "        RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare }\n"),
              std::string::npos);
    EXPECT_EQ(request("set").out,
              "\n  set rebuild c<c> <1..5>\n  set cache c<c> u<u> on|off\n"
              "  set verify  c<c> <1..5>                (Note: Besk series)\n"
              "  set autoverify c<c> u<u> on|off        (Note: Besk series)\n"
              "  set overwriteECC c<c> u<u> on|off      (Note: Besk series)\n\n");
  }
  // The style word is compared ignoring case, by the shell and the help alike.
  for (const char* old : {"OLD", "old", "Old"}) {
    ScopedEnv style("OMBRIX_STYLE", old);
    EXPECT_EQ(request("quit").out,
              "\n  This command quits the CLI\n\n\n  quit\n    Synonyms: q exit\n\n");
    EXPECT_EQ(request("alarms").out,
              "\n  This command will display alarms for each controller\n\n"
              "\n  alarms\n  alarms c<c> [c<c> ...]\n\n");
    Outcome sched = request("sched");
    EXPECT_NE(sched.out.find("      1 - Check S.M.A.R.T. threshholds\n"), std::string::npos);
  }
  for (const char* other : {"older", "OLD ", ""}) {
    ScopedEnv style("OMBRIX_STYLE", other);
    EXPECT_EQ(request("alarms").error, 13u) << other;
  }
}

TEST(Help, ErrorTopicListsTheCatalogue) {
  Outcome o = request("error");
  EXPECT_EQ(o.error, 0u);
  EXPECT_EQ(o.out.rfind("Error: (CLI:001) Only root/administrator can run this program.\n", 0), 0u);
  EXPECT_NE(o.out.find("Error: (CLI:175) Specified drive does not exist.\n"), std::string::npos);
}

}  // namespace

#include "ombrix/model/controller/Phy.h"
#include "hwsim/Json.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ombrix/model/controller/PeriphTestSupport.h"

namespace {

using periphtest::json;
using periphtest::Outcome;
using testing::HasSubstr;

const char kHead[] =
    "\n"
    "                             Device              --- Link Speed (Gbps) ---\n"
    "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n"
    "-----------------------------------------------------------------------------\n";

class PhyTest : public periphtest::PeriphTest {
 protected:
  // Five PHYs: a SAS drive on p0 and a SATA drive on p1 attached directly,
  // an enclosure, nothing, and an enclosure in error.
  static json fivePhys(int archId, const json& params = json::object()) {
    json b = besk(0, archId, params);
    b["params"]["ports"] = 4;
    auto phy = [](int supported, int negotiated, int limit, int device, const char* sas) {
      return json{{"supported", supported}, {"negotiated", negotiated}, {"limit", limit},
                  {"device", device},       {"sasAddress", {{"hex", sas}}}};
    };
    b["phys"] = {phy(7, 4, 0, 2, "5000c50000000001"), phy(3, 2, 2, 1, "5000c50000000002"),
                 phy(5, 0, 1, 3, "0000000000000000"), phy(6, 9, 4, 0, "5000c50000000004"),
                 phy(8, 1, 3, 4, "5000c50000000005")};
    for (int p = 0; p < 2; ++p) {
      json d = drive(p);
      d["enclosure"] = 255;
      d["phy"] = p;
      d["connection"] = p == 0 ? 3 : 1;
      b["drives"].push_back(d);
    }
    return b;
  }
  Phy& phy(const char* key) { return *built->getPhy(key); }
  std::string row(const char* key) {
    fetest::CapturedStreams streams;
    phy(key).printRow(1);
    return streams.out();
  }
};

TEST_F(PhyTest, RowsOfTheNewestGenerations) {
  build(json::array({fivePhys(8)}), 8);
  EXPECT_EQ("phy0    5000c50000000001     SAS      /c0/p0     1.5-6.0    6.0      Auto   \n",
            row("phy0"));
  EXPECT_EQ("phy1    5000c50000000002     SATA     /c0/p1     1.5-3.0    3.0      3.0    \n",
            row("phy1"));
  EXPECT_EQ("phy2    -                    ENCL     N/A        1.5;6.0    -        1.5    \n",
            row("phy2"));
  EXPECT_EQ("phy3    5000c50000000004     -        -          3.0;6.0    -        6.0    \n",
            row("phy3"));
  EXPECT_EQ("phy4    5000c50000000005     ENCL-ERR -          Unknown    1.5      -      \n",
            row("phy4"));
  const std::string withHead = kHead + row("phy0");
  EXPECT_EQ(withHead, run(phy("phy0"), "show").out);
  EXPECT_EQ(withHead, run(phy("phy0"), "show all").out);
  EXPECT_EQ(withHead, run(phy("phy0"), "  show   all ").out);
}

// Generation 7 has PHY objects only above compatibility level 35, and no
// SAS addresses.
TEST_F(PhyTest, GenerationSevenWithAndWithoutPhyTables) {
  build(json::array({fivePhys(6, {{"archWord", 256}, {"compatLevel", 36}})}), 7);
  EXPECT_EQ("phy0    -                    SAS      /c0/p0     1.5-6.0    6.0      Auto   \n",
            row("phy0"));
  EXPECT_EQ("phy2    -                    ENCL     N/A        1.5;6.0    -        1.5    \n",
            row("phy2"));
  EXPECT_EQ(24u, run(phy("phy0"), "set link=6.0").code);
  EXPECT_EQ("Setting Link Speed Control on /c0/phy1 to [1.5] Gbps ... Done.\n"
            "The link speed change will take effect after system reboot.\n",
            run(phy("phy1"), "set link=1.5").out);
  EXPECT_EQ(1, controller(0)["phys"][1]["limit"]);

  build(json::array({fivePhys(6, {{"archWord", 256}, {"compatLevel", 35}})}), 7);
  try {
    built->getPhy("phy0");
    ADD_FAILURE() << "a PHY object without PHY tables";
  } catch (const QZ_Exception& error) {
    EXPECT_EQ(136u, error.getCode());
  }
}

// The controller's PHY table: the header, then each PHY's row in number
// order; the PHY count is returned. Without PHY commands (compatibility
// level 35 or below) CLI error 149 and nothing printed.
TEST_F(PhyTest, ControllerPhyTable) {
  const struct {
    int archId;
    json params;
    int generation;
    unsigned code;
  } cases[] = {
      {8, json::object(), 8, 0},
      {6, {{"archWord", 256}, {"compatLevel", 36}}, 7, 0},
      {6, {{"archWord", 256}, {"compatLevel", 35}}, 7, 149},
      {8, {{"compatLevel", 35}}, 8, 149},
  };
  for (const auto& c : cases) {
    build(json::array({fivePhys(c.archId, c.params)}), c.generation);
    std::string rows;
    if (c.code == 0)
      for (const char* key : {"phy0", "phy1", "phy2", "phy3", "phy4"}) rows += row(key);
    fetest::CapturedStreams streams;
    unsigned code = 0;
    int count = -1;
    try {
      count = built->showPhyTable();
    } catch (const QZ_Exception& error) {
      code = error.getCode();
    }
    EXPECT_EQ(c.code, code) << c.generation << " " << c.params.dump();
    EXPECT_EQ(c.code == 0 ? 5 : -1, count) << c.generation << " " << c.params.dump();
    EXPECT_EQ(c.code == 0 ? kHead + rows : std::string(), streams.out()) << c.params.dump();
  }
}

TEST_F(PhyTest, CommandRefusals) {
  build(json::array({fivePhys(8)}), 8);
  const std::string setBefore =
      "Setting Link Speed Control on /c0/phy1 to [3.0] Gbps ... Done.\n"
      "The link speed change will take effect after system reboot.\n";
  const struct {
    const char* words;
    unsigned code;
    std::string out;
  } cases[] = {
      {"", 137, ""},            {"  ", 137, ""},           {"list", 137, ""},
      {"Show", 137, ""},        {"show all x", 138, ""},   {"show phy", 138, ""},
      {"show help x", 13, ""},  {"set", 137, ""},          {"set speed=3.0", 137, ""},
      {"set link=2.0", 137, ""}, {"set link=6.0", 24, ""}, {"set link=3.0 x", 137, setBefore},
  };
  for (const auto& c : cases) {
    Outcome outcome = run(phy("phy1"), c.words);
    EXPECT_EQ(c.code, outcome.code) << c.words;
    EXPECT_EQ(c.out, outcome.out) << c.words;
  }
  EXPECT_EQ(2, controller(0)["phys"][1]["limit"]);
  for (const char* words : {"help", "?", "show help", "set ?"}) {
    Outcome help = run(phy("phy1"), words);
    EXPECT_EQ("", help.raised) << words;
    EXPECT_THAT(help.out, HasSubstr("phy")) << words;
  }
}

TEST_F(PhyTest, LinkSpeedSettings) {
  build(json::array({fivePhys(10)}), 10);
  Outcome twice = run(phy("phy3"), "set link=auto link=6.0");
  EXPECT_EQ("Setting Link Speed Control on /c0/phy3 to [auto] Gbps ... Done.\n"
            "The link speed change will take effect after system reboot.\n"
            "Setting Link Speed Control on /c0/phy3 to [6.0] Gbps ... Done.\n"
            "The link speed change will take effect after system reboot.\n",
            twice.out);
  EXPECT_EQ("", twice.raised);
  EXPECT_EQ(4, controller(0)["phys"][3]["limit"]);

  // A refusal of the firmware comes after the announcement.
  addHook({{"qzParam", "0x83/4"}, {"fwError", "0x0109"}});
  Outcome refused = run(phy("phy3"), "set link=1.5");
  EXPECT_EQ("Setting Link Speed Control on /c0/phy3 to [1.5] Gbps ... ", refused.out);
  EXPECT_EQ(0u, refused.code);
  EXPECT_NE("", refused.raised);
  EXPECT_EQ(4, controller(0)["phys"][3]["limit"]);
}

}  // namespace

// The boot section of the controller report, the self-check diagnostic and
// the policy rows: members, their order and values.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "cli/services/DocumentTree.h"

namespace {

using datatest::AdapterDataTest;
using datatest::ScriptedController;
using datatest::ScriptedProvider;
using Request = ScriptedProvider::Request;

// A member's value as text: texts as they stand, integers in decimal.
std::string valueText(const json::UnknownElement& element) {
  json::UnknownElement::const_toStringVisitor visitor;
  element.accept(visitor);
  return visitor.text;
}

std::vector<std::pair<std::string, std::string>> membersOf(const json::Object& object) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const json::Object::Member& m : object) members.emplace_back(m.name, valueText(m.element));
  return members;
}

bool isNumber(const json::Object& object, const std::string& name) {
  struct Kind : json::ConstVisitor {
    void visit(const json::Array&) override {}
    void visit(const json::Object&) override {}
    void visit(const json::TrivialType_T<long>&) override { number = true; }
    void visit(const json::TrivialType_T<double>&) override {}
    void visit(const json::TrivialType_T<std::string>&) override {}
    void visit(const json::TrivialType_T<bool>&) override {}
    void visit(const json::Null&) override {}
    bool number = false;
  } kind;
  object[name].accept(kind);
  return kind.number;
}

TEST_F(AdapterDataTest, BootSectionMembersInOrder) {
  setPatches({{{"opcode", "0x010E0201"}, {"offset", 22}, {"hex", "02"}},
              {{"opcode", "0x010E0201"}, {"offset", 28}, {"hex", "0001"}},
              {{"opcode", "0x010E0201"}, {"offset", 32}, {"hex", "05"}},
              {{"opcode", "0x010E0201"}, {"offset", 38}, {"hex", "01"}},
              {{"opcode", "0x010E0201"}, {"offset", 46}, {"hex", "03"}},
              {{"opcode", "0x010C0100"}, {"offset", 2}, {"hex", "0000"}},
              {{"opcode", "0x01020100"}, {"offset", 14}, {"hex", "0406"}},
              {{"opcode", "0x01020100"}, {"offset", 33}, {"hex", "08"}, {"mask", "08"}},
              {{"opcode", "0x01010000"}, {"offset", 1992}, {"hex", "0a"}}});
  auto data = fresh();
  json::Object section;
  ASSERT_EQ(data->printBootSettings(&section), 0);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"BIOS Enumerate VDs", "5"},
      {"Stop BIOS on Error", "On"},
      {"Delay during POST", "3"},
      {"Spin Down Mode", "external only"},
      {"Enable Ctrl-R", "Yes"},
      {"Enable Quasbo", "Yes"},
      {"Enable PreBoot CLI", "No"},
      {"Enable BIOS", "Yes"},
      {"Max Drives to Spinup at One Time", "4"},
      {"Maximum number of direct attached drives to spin up in 1 min", "10"},
      {"Delay Among Spinup Groups (sec)", "6"},
      {"Allow Boot with Preserved Cache", "On"},
  };
  EXPECT_EQ(membersOf(section), expected);
  for (const char* number : {"BIOS Enumerate VDs", "Delay during POST", "Max Drives to Spinup at One Time",
                             "Maximum number of direct attached drives to spin up in 1 min",
                             "Delay Among Spinup Groups (sec)"})
    EXPECT_TRUE(isNumber(section, number)) << number;
  EXPECT_FALSE(isNumber(section, "Enable BIOS"));
}

TEST_F(AdapterDataTest, BootSectionTextsAndAFailingFetch) {
  const struct {
    const char* mfc22;
    const char* bios3;
    const char* spinDown;
    const char* stopOnError;
  } cases[] = {{"00", "01", "None", "Off"}, {"01", "00", "Internal Only", "On"}, {"03", "02", "all", "Off"},
               {"04", "00", "None", "On"}};
  for (const auto& c : cases) {
    setPatches({{{"opcode", "0x010E0201"}, {"offset", 22}, {"hex", c.mfc22}},
                {{"opcode", "0x010C0100"}, {"offset", 3}, {"hex", c.bios3}}});
    auto data = fresh();
    json::Object section;
    ASSERT_EQ(data->printBootSettings(&section), 0);
    EXPECT_EQ(valueText(section["Spin Down Mode"]), c.spinDown);
    EXPECT_EQ(valueText(section["Stop BIOS on Error"]), c.stopOnError);
  }
}

TEST_F(AdapterDataTest, BootSectionMarksTheValuesOfARecordThatCannotBeRead) {
  // Each record failing once: its values are unread, every other member is
  // shown with its value, and the section answers the read's status.
  const std::vector<std::string> fromDefaults = {"BIOS Enumerate VDs", "Delay during POST", "Spin Down Mode",
                                                 "Enable Ctrl-R", "Enable Quasbo", "Enable PreBoot CLI"};
  const std::vector<std::string> fromBios = {"Stop BIOS on Error", "Enable BIOS"};
  const std::vector<std::string> fromProperties = {"Max Drives to Spinup at One Time", "Delay Among Spinup Groups (sec)",
                                                   "Allow Boot with Preserved Cache"};
  const struct {
    std::uint32_t opcode;
    int status;
    const std::vector<std::string>* unread;
  } cases[] = {{0x010E0201, 0x0C, &fromDefaults}, {0x010C0100, 0x03, &fromBios}, {0x01020100, 0x04, &fromProperties}};
  auto whole = fresh();
  json::Object read;
  ASSERT_EQ(whole->printBootSettings(&read), 0);
  const auto all = membersOf(read);
  ASSERT_EQ(all.size(), 12u);
  for (const auto& c : cases) {
    failWith(c.opcode, c.status);
    auto data = fresh();
    json::Object section;
    EXPECT_EQ(data->printBootSettings(&section), c.status) << std::hex << c.opcode;
    const auto members = membersOf(section);
    ASSERT_EQ(members.size(), all.size()) << std::hex << c.opcode;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(members[i].first, all[i].first);
      const bool unread =
          std::find(c.unread->begin(), c.unread->end(), all[i].first) != c.unread->end();
      EXPECT_EQ(members[i].second, unread ? std::string("Unread") : all[i].second)
          << std::hex << c.opcode << " " << all[i].first;
    }
  }
}

TEST(PolicyRowTest, ThreeMembersInOrder) {
  json::Object row;
  AdapterDataQdx::fillPolicyRow("Write Policy", "WB", "WT", &row);
  EXPECT_EQ(membersOf(row), (std::vector<std::pair<std::string, std::string>>{
                                {"Policy", "Write Policy"}, {"Current", "WB"}, {"Default", "WT"}}));
}

// The self check with a scripted controller: its result list is not
// answered by the simulated firmware.
struct SelfCheckAnswer {
  bool detailed = true;
  std::uint16_t count = 0;
  int status = 0;
};
SelfCheckAnswer gSelfCheck;

class SelfCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSelfCheck = SelfCheckAnswer();
    scripted_.provider.scripts[0x01010000] = [](const Request&, std::uint8_t* data, std::uint32_t size) {
      std::memset(data, 0, size);
      data[1959] = gSelfCheck.detailed ? 0x40 : 0x00;
      return 0;
    };
    scripted_.provider.scripts[0x01120100] = [](const Request&, std::uint8_t* data, std::uint32_t) {
      if (gSelfCheck.status != 0) return gSelfCheck.status;
      std::memcpy(data + 4, &gSelfCheck.count, 2);
      static const struct {
        const char* name;
        std::uint8_t type;
        std::uint8_t result;
      } entries[] = {{"dma engine", 0, 0}, {"parity unit", 7, 0}, {"cache memory", 3, 5}};
      for (std::size_t i = 0; i < 3; ++i) {
        std::uint8_t* entry = data + 8 + 72 * i;
        std::strcpy(reinterpret_cast<char*>(entry), entries[i].name);
        entry[64] = entries[i].type;
        entry[65] = entries[i].result;
      }
      return 0;
    };
  }
  ScriptedController scripted_;
};

TEST_F(SelfCheckTest, TheDetailedListBecomesOneObjectPerComponent) {
  gSelfCheck.count = 3;
  AdapterDataQdx data(&scripted_.controller, nullptr);
  json::Array list;
  ASSERT_EQ(data.printSelfCheckDiagnostic(45, &list), 0);
  const Request& request = scripted_.provider.requests.back();
  EXPECT_EQ(request.opcode, 0x01120100u);
  EXPECT_EQ(request.size, 204800u);
  EXPECT_EQ(request.mailbox[0], 45);
  EXPECT_EQ(request.mailbox[4], 1);
  EXPECT_EQ(request.data[0] | request.data[1] << 8, 368);
  ASSERT_EQ(list.size(), 3);
  const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
      {{"Type", "DMA"}, {"Name", "dma engine"}, {"Status", "Success"}},
      {{"Type", "Unknown"}, {"Name", "parity unit"}, {"Status", "Success"}},
      {{"Type", "Memory"}, {"Name", "cache memory"}, {"Status", "Failed"}},
  };
  std::size_t i = 0;
  for (const json::UnknownElement& element : list) {
    const json::Object& component = element;
    EXPECT_EQ(membersOf(component), expected[i++]);
  }
}

TEST_F(SelfCheckTest, WithoutTheDetailedListOrOnFailureNothingIsAdded) {
  gSelfCheck.detailed = false;
  gSelfCheck.count = 3;
  AdapterDataQdx plain(&scripted_.controller, nullptr);
  json::Array list;
  ASSERT_EQ(plain.printSelfCheckDiagnostic(10, &list), 0);
  const Request& request = scripted_.provider.requests.back();
  EXPECT_EQ(request.mailbox[4], 0);
  EXPECT_EQ(request.data[0], 0);
  EXPECT_TRUE(list.isEmpty());

  gSelfCheck.detailed = true;
  gSelfCheck.status = 0x0C;
  AdapterDataQdx failing(&scripted_.controller, nullptr);
  EXPECT_EQ(failing.printSelfCheckDiagnostic(10, &list), 0x0C);
  EXPECT_TRUE(list.isEmpty());
  // Without a list the test still runs.
  gSelfCheck.status = 0;
  EXPECT_EQ(failing.printSelfCheckDiagnostic(10, nullptr), 0);
}

TEST_F(SelfCheckTest, AnEntryCountBeyondTheBufferIsBounded) {
  gSelfCheck.count = 0xFFFF;
  AdapterDataQdx data(&scripted_.controller, nullptr);
  json::Array list;
  ASSERT_EQ(data.printSelfCheckDiagnostic(1, &list), 0);
  EXPECT_EQ(list.size(), 2844);
}

TEST_F(AdapterDataTest, SelfCheckThroughTheRealPath) {
  patchByte(0x01010000, 1959, 0x40, 0x40);
  auto data = fresh();
  json::Array list;
  EXPECT_EQ(data->printSelfCheckDiagnostic(45, &list), 0);
  auto sent0 = sent(0x01120100);
  ASSERT_EQ(sent0.size(), 1u);
  EXPECT_EQ(mailboxOf(sent0[0])[4], 1);
  EXPECT_EQ(sent0[0]["length"], 204800);
}

}  // namespace

/*
 * Checks the command object together with the helpers that read it: key lookups over its option
 * bag, number conversion of single items, and the substring search. The fixture holds one command
 * object, and append() fills its bag before a lookup is built on it. The copy tests then compare
 * the bags of two objects item by item, by pointer, because copies share their items.
 */
#include "cli/frontend/CmdObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/frontend/TextSearch.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// A command object with items appended as the grammar's actions append them.
class CommandObject : public testing::Test {
 protected:
  void append(std::uint16_t key, const std::string& value) {
    KeyValue* item = makeKeyValue(key, value);
    // A null item never reaches the bag. The assertion leaves append() alone; the calling test
    // goes on.
    ASSERT_NE(item, nullptr);
    cmd.getKeyValues()->push_back(item);
  }
  CmdObject cmd;
};

TEST_F(CommandObject, NewObjectDefaults) {
  EXPECT_EQ(cmd.getCommandId(), 0xFFFF);
  EXPECT_EQ(cmd.getControllerIndex(), kNoController);
  EXPECT_FALSE(cmd.isObjectSyntax());
  EXPECT_EQ(cmd.getObjectType(), 0);
  EXPECT_EQ(cmd.getCpid(), 0);
  EXPECT_EQ(cmd.getOutputMode(), kOutputText);
  EXPECT_EQ(cmd.getPageLength(), 0);
  EXPECT_TRUE(cmd.getKeyValues()->empty());
}

TEST_F(CommandObject, EmptyBagLookups) {
  KeyValueLookup lookup(cmd.getKeyValues());
  EXPECT_EQ(lookup.size(), 0u);
  EXPECT_EQ(lookup.getSize(), 0u);
  EXPECT_EQ(lookup.countKey(TOKEN_OBJ_CONTROLLER), 0);
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER, 0), nullptr);
  EXPECT_EQ(lookup.itemAt(0), nullptr);
  EXPECT_EQ(lookup.itemAt(-1), nullptr);
  // A lookup without a bag behaves like one over an empty bag.
  KeyValueLookup none(nullptr);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.getKeyValue(1, 0), nullptr);
}

TEST_F(CommandObject, LookupsFollowBagOrder) {
  append(TOKEN_OBJ_CONTROLLER, "0");
  append(TOKEN_OBJ_VD, "5");
  append(TOKEN_OBJ_CONTROLLER, "1");
  append(TOKEN_OBJ_CONTROLLER, "2");
  KeyValueLookup lookup(cmd.getKeyValues());
  EXPECT_EQ(lookup.size(), 4u);
  EXPECT_EQ(lookup.countKey(TOKEN_OBJ_CONTROLLER), 3);
  EXPECT_EQ(lookup.getKeyCount(TOKEN_OBJ_VD), 1);
  // The second argument counts from 0 among items of the same key. The controller items sit at bag
  // positions 0, 2 and 3, so occurrence 1 is position 2, with value "1".
  ASSERT_NE(lookup.findKey(TOKEN_OBJ_CONTROLLER, 1), nullptr);
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER, 1)->getValue(), "1");
  EXPECT_EQ(lookup.getKeyValue(TOKEN_OBJ_CONTROLLER, 2)->getText(), "2");
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER, 3), nullptr);
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER, -1), nullptr);
  EXPECT_EQ(lookup.itemAt(1)->getKey(), TOKEN_OBJ_VD);
  EXPECT_EQ(lookup.getItemAt(3)->getValueRef(), "2");
  // Position 4 equals the size, one past the last item.
  EXPECT_EQ(lookup.itemAt(4), nullptr);
  EXPECT_EQ(lookup.itemAt(-1), nullptr);
  EXPECT_EQ(lookup.size(), 4u);
  // Keys outside 16 bits match nothing, even when their low bits would.
  EXPECT_EQ(lookup.countKey(TOKEN_OBJ_CONTROLLER + 0x10000), 0);
  EXPECT_EQ(lookup.countKey(-1), 0);
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER + 0x10000, 0), nullptr);
}

TEST_F(CommandObject, CopyForOneController) {
  cmd.setCommandId(TOKEN_SHOW);
  cmd.setCpid(TOKEN_CPID_CTRL_INFO);
  cmd.setObjectType(kObjectKindController);
  // 5 rather than 1, to show that any non-zero flag reads back as true.
  cmd.setObjectSyntax(5);
  cmd.setOutputMode(kOutputJson);
  cmd.setPageLength(20);
  append(TOKEN_OBJ_CONTROLLER, "3");
  append(TOKEN_ALL, "");

  // The index comes from this argument, not from the bag, which is copied whole.
  auto copy = std::make_unique<CmdObject>(cmd, 3);
  EXPECT_EQ(copy->getControllerIndex(), 3);
  EXPECT_EQ(cmd.getControllerIndex(), kNoController);
  EXPECT_EQ(copy->getCommandId(), TOKEN_SHOW);
  EXPECT_EQ(copy->getCpid(), TOKEN_CPID_CTRL_INFO);
  EXPECT_EQ(copy->getObjectType(), kObjectKindController);
  EXPECT_TRUE(copy->isObjectSyntax());
  EXPECT_EQ(copy->getOutputMode(), kOutputJson);
  EXPECT_EQ(copy->getPageLength(), 20);
  ASSERT_EQ(copy->getKeyValues()->size(), 2u);
  EXPECT_NE(copy->getKeyValues(), cmd.getKeyValues());
  // Pointer equality: both bags refer to the same item, in the same position.
  EXPECT_EQ((*copy->getKeyValues())[0], (*cmd.getKeyValues())[0]);
  EXPECT_EQ((*copy->getKeyValues())[1], (*cmd.getKeyValues())[1]);

  // The copy's bag is its own; destroying the copy leaves the items alive.
  copy->getKeyValues()->pop_back();
  EXPECT_EQ(cmd.getKeyValues()->size(), 2u);
  // The copy goes before the items are read through the source, so a destructor that freed them
  // would break the lookups below.
  copy.reset();
  KeyValueLookup lookup(cmd.getKeyValues());
  EXPECT_EQ(lookup.findKey(TOKEN_OBJ_CONTROLLER, 0)->getIntValue(), 3);
  EXPECT_EQ(lookup.findKey(TOKEN_ALL, 0)->getValue(), "");

  CmdObject all(cmd, kAllControllers);
  EXPECT_EQ(all.getControllerIndex(), kAllControllers);
}

TEST_F(CommandObject, LaterSettingsReplaceEarlierOnes) {
  cmd.setCommandId(TOKEN_SHOW);
  cmd.setCommandId(TOKEN_SET);
  cmd.setCpid(TOKEN_CPID_CTRL_INFO);
  cmd.setCpid(TOKEN_CPID_SET_CTRL_PROPS);
  cmd.setObjectSyntax(1);
  cmd.setObjectSyntax(0);
  EXPECT_EQ(cmd.getCommandId(), TOKEN_SET);
  EXPECT_EQ(cmd.getCpid(), TOKEN_CPID_SET_CTRL_PROPS);
  EXPECT_FALSE(cmd.isObjectSyntax());
}

TEST_F(CommandObject, CreateGivesAnEmptyObject) {
  cmd.setCommandId(TOKEN_SHOW);
  append(TOKEN_OBJ_CONTROLLER, "0");
  // The source has a verb and an item, so a create() that copied would fail the checks below.
  std::unique_ptr<ParsedObject> made(cmd.create());
  auto* fresh = dynamic_cast<CmdObject*>(made.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getCommandId(), 0xFFFF);
  EXPECT_TRUE(fresh->getKeyValues()->empty());
}

TEST(KeyValue, IntegerConversions) {
  struct Case {
    const char* text;
    int value;
    std::uint8_t byte;
  };
  // Typed numbers are whole or none (-1): trailing characters, blanks and
  // signs make none, and no value is cut to fewer bits.
  const Case cases[] = {
      {"12abc", -1, 255}, {" 7", -1, 255},       {"abc", -1, 255},   {"", -1, 255},
      {"300", 300, 255},  {"-1", -1, 255},       {"+15", -1, 255},   {"697", 697, 255},
      {"4294967296", -1, 255}, {"2147483647", 2147483647, 255},    {"2147483648", -1, 255},
      {"0", 0, 0},        {"255", 255, 255},     {"254", 254, 254},  {"259", 259, 255},
  };
  // The byte form gives 255 for no number and for anything above 255: "259" gives 255, not the 3
  // its low eight bits would. "4294967296" is 2^32, which cut to 32 bits would read as 0, so it
  // must give -1.
  for (const Case& c : cases) {
    KeyValue item(TOKEN_OBJ_CONTROLLER, c.text);
    EXPECT_EQ(item.getIntValue(), c.value) << c.text;
    EXPECT_EQ(keyValueToInt(&item), c.value) << c.text;
    EXPECT_EQ(grammarKeyValueToInt(&item), c.value) << c.text;
    EXPECT_EQ(keyValueToByte(&item), c.byte) << c.text;
  }
  // 2^33 has 32 zero low bits, so a detour through a 32-bit integer would show as 0.
  KeyValue big(TOKEN_SIZE, "8589934592");
  EXPECT_EQ(big.getInt64Value(), 8589934592LL);
  KeyValue junk(TOKEN_SIZE, "8589934592 blocks");
  EXPECT_EQ(junk.getInt64Value(), -1);
  std::uint64_t n = 7;
  // The first argument is an inclusive maximum: the value itself passes, one less refuses it.
  EXPECT_TRUE(big.readNumber(8589934592ULL, &n));
  EXPECT_EQ(n, 8589934592ULL);
  EXPECT_FALSE(big.readNumber(8589934591ULL, &n));
  // Copying keeps the raw text, even where it makes no number.
  KeyValue copy(junk);
  EXPECT_EQ(copy.getKey(), TOKEN_SIZE);
  EXPECT_STREQ(copy.getValueCStr(), "8589934592 blocks");
}

TEST(TextSearch, FindSubstring) {
  const char* line = "-AdpFwFlash -f /tmp/fw.rom -a0 ";
  // "-AdpFwFlash" is 11 characters long, so the match starts at the blank after it.
  EXPECT_EQ(findSubstring(line, " -f "), line + 11);
  // The search is case-sensitive.
  EXPECT_EQ(findSubstring(line, " -F "), nullptr);
  EXPECT_EQ(findSubstring(line, ""), line);
  EXPECT_EQ(findSubstring(nullptr, "x"), nullptr);
}

}  // namespace

// Parsed records: shared drive lists freed exactly once whatever the order
// of destruction (the sanitizers watch the frees), deep copies of owned
// lists, and the clone rules of single records.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "legacy/LegacyTestSupport.h"
#include "legacy/ParsedRecords.h"

namespace {

// Builds the records of one command over a shared two-drive list, clones
// the first, and destroys the four in every order.
TEST(SharedDriveLists, FreedOnceInEveryOrderOfDestruction) {
  std::array<int, 4> order = {0, 1, 2, 3};
  do {
    auto* list = ParserUtil::parseEnclSlotList("32:1,32:2");
    ASSERT_NE(list, nullptr);
    SharedDriveListRef parserRef;
    parserRef.adopt(list);
    std::vector<ParsedObject*> records;
    for (std::uint8_t adapter : {0, 1, 2}) {
      auto* record = new PdOffLineParsedObject(34, adapter);
      record->driveList = parserRef;
      records.push_back(record);
    }
    parserRef.reset();  // the parser is gone before the records run
    records.push_back(records[0]->create());
    ASSERT_EQ(static_cast<PdOffLineParsedObject*>(records[3])->getDriveList(), list);
    EXPECT_EQ(static_cast<PdOffLineParsedObject*>(records[3])->driveList.shared()->getCount(), 4);
    for (int i : order) {
      // Every record still alive reads the list intact.
      for (int j = 0; j < 4; ++j) {
        if (records[j] == nullptr) continue;
        EnclSlotList* held = static_cast<PdOffLineParsedObject*>(records[j])->getDriveList();
        ASSERT_EQ(held->getCount(), 2);
        EXPECT_EQ(held->get(1)->getSlot(), 2);
      }
      delete records[i];
      records[i] = nullptr;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SharedDriveLists, ListsOfDifferentCommandsKeepTheirOwnCount) {
  // Two commands' records alive together (a process-wide count would free
  // the wrong list).
  SharedDriveListRef first;
  first.adopt(ParserUtil::parseEnclSlotList("1:1"));
  SharedDriveListRef second;
  second.adopt(ParserUtil::parseEnclSlotList("2:2"));
  auto* a = new PdInfoParsedObject(33, 0);
  a->driveList = first;
  auto* b = new SecureErasePo(121, 0, ArrayList<std::uint8_t>(4));
  b->driveList = second;
  first.reset();
  second.reset();
  delete a;
  ASSERT_NE(b->getDriveList(), nullptr);
  EXPECT_EQ(b->getDriveList()->get(0)->getEnclosureId(), 2);
  delete b;
}

TEST(SharedDriveLists, NullListsTakePartWithoutFreeing) {
  auto* record = new AdPdKeyIDGetSetParsedObject(86, 0);
  ParsedObject* clone = record->create();
  EXPECT_EQ(static_cast<AdPdKeyIDGetSetParsedObject*>(clone)->getDriveList(), nullptr);
  delete record;
  delete clone;
  auto* boot = new AdpBootDriveParsedObject(11, 0);
  EXPECT_EQ(boot->getLd(), 255);
  boot->action = 471;
  boot->setLd(3);
  EXPECT_EQ(boot->getLd(), 3);
  delete boot;
}

TEST(SharedDriveLists, ReplacedAndFailedListsAreFreed) {
  // A later list replaces an earlier one, and a refused line leaves none
  // behind (the leak checker of the sanitizer build reports otherwise).
  runParserCases({
      {"-PDInstantSecureErase -PhysDrv[32:1] -a0,251", false, "Invalid Adapter number.\n", nullptr},
  });
}

TEST(OwnedRecordLists, ClonesOwnDeepCopies) {
  auto* copyback = new PdCopyBackParsedObject(77, 0);
  copyback->driveIds.add(new PdIdListObject(32, 1, 7, 9));
  auto* clone = static_cast<PdCopyBackParsedObject*>(copyback->create());
  delete copyback;
  ASSERT_EQ(clone->driveIds.count(), 1);
  EXPECT_EQ(clone->driveIds.get()->get(0)->getSlot(), 1);
  EXPECT_EQ(clone->driveIds.get()->get(0)->getFirst(), -1);
  delete clone;

  auto* add = new CfgAddParsedObject(45, 0);
  auto* span = new ArrayList<PdIdListObject*>(4);
  span->add(new PdIdListObject(252, 0));
  add->spans.add(span);
  add->sizes.add(new unsigned long long(10));
  add->sizes.add(new unsigned long long(20));
  auto* addClone = static_cast<CfgAddParsedObject*>(add->create());
  delete add;
  ASSERT_NE(addClone->getSpanDriveLists(), nullptr);
  EXPECT_EQ(addClone->getSpanDriveLists()->get(0)->get(0)->getEnclosureId(), 252);
  ASSERT_NE(addClone->getSizes(), nullptr);
  EXPECT_EQ(*addClone->getSizes()->get(1), 20u);
  EXPECT_EQ(addClone->getHotSpares(), nullptr);
  delete addClone;
}

TEST(RecordClones, SingleRecordsAndTheEventLogFlag) {
  AdpCountParsedObject count(3);
  EXPECT_EQ(count.getControllerIndex(), kNoController);
  EXPECT_EQ(count.create(), nullptr);
  AppVersionParsedObject version(1, 255, "");
  EXPECT_EQ(version.create(), nullptr);
  resetEventLogCloneFlag();
  AdpEventLogPo log(159, 252);
  log.appendToFile = 1;
  std::vector<int> appends;
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<ParsedObject> clone(log.create());
    appends.push_back(static_cast<AdpEventLogPo*>(clone.get())->getAppendToFile());
  }
  EXPECT_EQ(appends, (std::vector<int>{0, 1, 1}));
  AdpBbuPo bbu(61, 0);
  bbu.dayOfWeek = 3;
  std::unique_ptr<ParsedObject> bbuClone(bbu.create());
  EXPECT_EQ(static_cast<AdpBbuPo*>(bbuClone.get())->dayOfWeek, 3);
  AdpTimeParsedObject time(13, 0);
  AdpDateTime out;
  out.minute = 42;
  EXPECT_EQ(time.getDateTime(&out), 1);
  EXPECT_EQ(out.minute, 42);
  MuxModeParsedObject mux(72, 0);
  mux.connectors.add(255);
  EXPECT_EQ(mux.getConnector(1), 255);
  LdBBMClearParsedObject bbm(95, 0, ArrayList<std::uint8_t>(4));
  EXPECT_EQ(bbm.getLdCount(), 0);
  EXPECT_EQ(bbm.getLd(0), 0);
}

// A secret handed out as a copy would outlive the wipe of the record.
static_assert(std::is_same_v<decltype(std::declval<const LockKeyParsedObject&>().getSecurityKey()), const std::string&>);
static_assert(std::is_same_v<decltype(std::declval<const LockKeyParsedObject&>().getPassphrase()), const std::string&>);
static_assert(std::is_same_v<decltype(std::declval<const LockKeyParsedObject&>().getOldSecurityKey()), const std::string&>);
static_assert(std::is_same_v<decltype(std::declval<const ForeignCfgParsedObject&>().getKeyText()), const std::string&>);

TEST(SecretTexts, KeysAreWipedWithTheRecord) {
  SecretText secret("Abcdefgh1!");
  secret.wipe();
  EXPECT_TRUE(secret.str().empty());
  std::string text = "Passphrase#1";
  wipeString(text);
  EXPECT_TRUE(text.empty());
}

// No byte of a typed key is left where memory is given back: the whole
// storage of the string is cleared, also what a longer earlier value left
// beyond the present one, and a key short enough to sit inside the object
// itself is cleared when the object ends.
bool holdsNonZero(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return true;
  return false;
}

TEST(SecretTexts, NoCopyOfAKeyIsLeftInMemoryGivenBack) {
  const std::string longKey = "Qx7!" + std::string(60, 'k');
  SecretText secret(longKey);
  const char* storage = secret.str().data();
  // A shorter key replaces it in the same storage.
  secret = std::string("Ab1!short");
  ASSERT_EQ(secret.str().data(), storage) << "the storage was given back";
  const std::size_t capacity = secret.str().capacity();
  ASSERT_GE(capacity, longKey.size());
  EXPECT_FALSE(holdsNonZero(storage + secret.str().size() + 1, longKey.size() - secret.str().size() - 1))
      << "the earlier, longer key is left beyond the new one";
  secret.wipe();
  ASSERT_EQ(secret.str().data(), storage);
  EXPECT_FALSE(holdsNonZero(storage, capacity));

  std::string text = longKey;
  text = "Passphrase#1";
  const char* textStorage = text.data();
  const std::size_t textCapacity = text.capacity();
  wipeString(text);
  ASSERT_EQ(text.data(), textStorage);
  EXPECT_FALSE(holdsNonZero(textStorage, textCapacity));

  // A key inside the object: its bytes are gone once the object ends.
  alignas(SecretText) unsigned char room[sizeof(SecretText)];
  auto* inside = new (room) SecretText(std::string("Qx7!pLm2zR"));
  ASSERT_GE(reinterpret_cast<const unsigned char*>(inside->str().data()), room);
  ASSERT_LT(reinterpret_cast<const unsigned char*>(inside->str().data()), room + sizeof room)
      << "the key no longer sits inside the object";
  inside->~SecretText();
  const std::string left(reinterpret_cast<const char*>(room), sizeof room);
  EXPECT_EQ(left.find("Qx7!"), std::string::npos);
}

}  // namespace

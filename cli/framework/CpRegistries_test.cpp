// The two command-processor registries and their registration objects:
// slot limits, lookup order, the controller type each registry passes, and
// the register-all functions. The registries are process-wide, so each test
// uses ids of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CommandProcessor.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/CpRegistration.h"
#include "cli/framework/CpRegistrationTables.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// Processors that remember which creator made them and for which type.
struct Made : CommandProcessor {
  Made(int creator, unsigned short type) : creator(creator), type(type) {}
  int process(CpController*, ParsedObject*) override { return creator; }
  int creator;
  unsigned short type;
};

template <int N>
CommandProcessor* makeAny(unsigned short type) {
  return new Made(N, type);
}

CommandProcessor* refuseAll(unsigned short) { return nullptr; }

CommandProcessor* onlyRaid(unsigned short type) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {7};
  return isControllerTypeAccepted(accepted, kTypes, type) ? new Made(70, type) : nullptr;
}

CommandProcessor* onlyAdapters(unsigned short type) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {15, 16};
  return isControllerTypeAccepted(accepted, kTypes, type) ? new Made(150, type) : nullptr;
}

template <class F>
CpCreator creator(F* f) {
  return makeFunctor(static_cast<CpCreator*>(nullptr), f);
}

// A command with a command id (root registry) or a CPID (sub-registry).
struct Command : CmdObject {
  Command(std::uint16_t commandId, std::uint16_t cpid) {
    setCommandId(commandId);
    setCpid(cpid);
  }
};

int madeBy(CommandProcessor* processor, unsigned short* type = nullptr) {
  auto* made = dynamic_cast<Made*>(processor);
  if (made == nullptr) return -1;
  const int who = made->creator;
  if (type != nullptr) *type = made->type;
  delete made;
  return who;
}

TEST(CpFactory, TwentyFirstCreatorOfASlotIsRefusedAndTheFirstTwentyStay) {
  CpFactory* root = CpFactory::getInstance();
  const std::uint16_t id = 200;
  StdoutCapture out;
  root->registerCreator(id, creator(&refuseAll));
  root->registerCreator(id, creator(&makeAny<2>));
  for (int i = 2; i < 20; ++i) root->registerCreator(id, creator(&makeAny<3>));
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(root->getCreatorCount(id), 20);

  StdoutCapture refused;
  root->registerCreator(id, creator(&makeAny<21>));
  EXPECT_EQ(refused.finish(), "Count 20 exceeded for token id 200\n");
  EXPECT_EQ(root->getCreatorCount(id), 20);

  // The first creator that answers wins; a refusing one is passed over.
  Command command(id, 0);
  EXPECT_EQ(madeBy(root->create(nullptr, &command)), 2);
}

TEST(CpSubFactory, FifthCreatorOfASlotIsRefused) {
  CpSubFactory* sub = CpSubFactory::getInstance();
  const std::uint16_t cpid = 99;
  EXPECT_TRUE(sub->isSlotEmpty(cpid));
  for (int i = 0; i < 4; ++i) sub->registerCreator(cpid, creator(&makeAny<4>));
  EXPECT_FALSE(sub->isSlotEmpty(cpid));
  StdoutCapture refused;
  sub->registerCreator(cpid, creator(&makeAny<5>));
  EXPECT_EQ(refused.finish(), "Count 4 exceeded for token id 99\n");
  EXPECT_EQ(sub->getCreatorCount(cpid), 4);
}

// Creators of several ids registered in turn: each id keeps its own
// creators in their order and its own count, and a lookup never reaches a
// creator of another id.
TEST(CpFactory, InterleavedIdsKeepTheirOwnCreatorsInOrder) {
  CpFactory* root = CpFactory::getInstance();
  const std::uint16_t a = 210, b = 211, c = 212;
  root->registerCreator(a, creator(&refuseAll));
  root->registerCreator(b, creator(&makeAny<31>));
  root->registerCreator(c, creator(&refuseAll));
  root->registerCreator(a, creator(&makeAny<32>));
  root->registerCreator(b, creator(&makeAny<33>));
  root->registerCreator(a, creator(&makeAny<34>));
  EXPECT_EQ(root->getCreatorCount(a), 3);
  EXPECT_EQ(root->getCreatorCount(b), 2);
  EXPECT_EQ(root->getCreatorCount(c), 1);
  EXPECT_EQ(root->getCreatorCount(213), 0);

  Command first(a, 0), second(b, 0), refusing(c, 0), empty(213, 0);
  EXPECT_EQ(madeBy(root->create(nullptr, &first)), 32);
  EXPECT_EQ(madeBy(root->create(nullptr, &second)), 31);
  // c's only creator refuses: nothing, though later ids' creators answer.
  EXPECT_EQ(root->create(nullptr, &refusing), nullptr);
  EXPECT_EQ(root->create(nullptr, &empty), nullptr);
}

// A full slot refuses only its own id; the other ids still take creators,
// before and after it in the registration order.
TEST(CpSubFactory, AFullSlotLeavesTheOtherIdsOpen) {
  CpSubFactory* sub = CpSubFactory::getInstance();
  const std::uint16_t full = 97, before = 96, after = 95;
  sub->registerCreator(before, creator(&refuseAll));
  for (int i = 0; i < 4; ++i) sub->registerCreator(full, creator(&refuseAll));
  StdoutCapture refused;
  sub->registerCreator(full, creator(&makeAny<40>));
  sub->registerCreator(before, creator(&makeAny<41>));
  sub->registerCreator(after, creator(&makeAny<42>));
  EXPECT_EQ(refused.finish(), "Count 4 exceeded for token id 97\n");
  EXPECT_EQ(sub->getCreatorCount(full), 4);
  EXPECT_EQ(sub->getCreatorCount(before), 2);
  EXPECT_EQ(sub->getCreatorCount(after), 1);
  EXPECT_TRUE(sub->isRegistered(after));

  VorUriHwrCpController raid(nullptr, nullptr);
  Command fullCommand(TOKEN_SHOW, full), beforeCommand(TOKEN_SHOW, before),
      afterCommand(TOKEN_SHOW, after);
  EXPECT_EQ(sub->create(&raid, &fullCommand), nullptr);
  EXPECT_EQ(madeBy(sub->create(&raid, &beforeCommand)), 41);
  EXPECT_EQ(madeBy(sub->create(&raid, &afterCommand)), 42);
}

// Fills every slot of both registries to its limit; exits 0 when each
// slot then holds its limit and the last one's creators answer.
template <class Registry, class MakeCommand>
bool fillEverySlot(Registry* registry, MakeCommand makeCommand, CpController* controller) {
  for (int round = 0; round < Registry::kCreatorsPerSlot; ++round) {
    for (std::uint16_t id = 0; id < kCpRegistrySlots; ++id) {
      if (registry->getCreatorCount(id) < Registry::kCreatorsPerSlot) {
        registry->registerCreator(id, creator(&makeAny<50>));
      }
    }
  }
  for (std::uint16_t id = 0; id < kCpRegistrySlots; ++id) {
    if (registry->getCreatorCount(id) != Registry::kCreatorsPerSlot) return false;
  }
  auto command = makeCommand(static_cast<std::uint16_t>(kCpRegistrySlots - 1));
  return madeBy(registry->create(controller, &command)) == 50;
}

[[noreturn]] void fillBothRegistries() {
  VorUriHwrCpController raid(nullptr, nullptr);
  const bool root = fillEverySlot(
      CpFactory::getInstance(), [](std::uint16_t id) { return Command(id, 0); }, nullptr);
  const bool sub = fillEverySlot(
      CpSubFactory::getInstance(), [](std::uint16_t id) { return Command(TOKEN_SHOW, id); },
      &raid);
  std::fprintf(stderr, "root %s, sub %s\n", root ? "full" : "short", sub ? "full" : "short");
  std::fflush(stderr);
  std::_Exit(root && sub ? 0 : 1);
}

// Every slot of each registry holds its limit at once: the registries have
// room for all their slots full. (In a child process: the registries are
// process-wide and the other tests need room in them.)
TEST(CpRegistriesDeathTest, EverySlotCanBeFilled) {
  EXPECT_EXIT(fillBothRegistries(), ::testing::ExitedWithCode(0), "root full, sub full");
}

TEST(CpRegistries, IdsWithoutSlotAreRefusedAndFindNothing) {
  struct Row {
    std::uint16_t id;
    const char* text;
  };
  static const Row kRows[] = {
      {255, "TokenID 255 exceeded MAX_FIRST_OPTION_TOKENS\n"},
      {300, "TokenID 300 exceeded MAX_FIRST_OPTION_TOKENS\n"},
  };
  for (const Row& row : kRows) {
    StdoutCapture rootOut;
    CpFactory::getInstance()->registerCreator(row.id, creator(&makeAny<1>));
    EXPECT_EQ(rootOut.finish(), row.text);
    StdoutCapture subOut;
    CpSubFactory::getInstance()->registerCreator(row.id, creator(&makeAny<1>));
    EXPECT_EQ(subOut.finish(), row.text);

    Command command(row.id, row.id);
    CpController none(nullptr, nullptr);
    EXPECT_EQ(CpFactory::getInstance()->create(&none, &command), nullptr);
    EXPECT_EQ(CpSubFactory::getInstance()->create(&none, &command), nullptr);
    EXPECT_TRUE(CpSubFactory::getInstance()->isSlotEmpty(row.id));
  }
}

TEST(CpFactory, PassesControllerTypeZeroWhateverTheController) {
  CpFactory* root = CpFactory::getInstance();
  const std::uint16_t id = 201;
  root->registerCreator(id, creator(&onlyRaid));
  Command command(id, 0);
  VorUriHwrCpController raid(nullptr, nullptr);
  EXPECT_EQ(root->create(&raid, &command), nullptr);

  root->registerCreator(id, creator(&makeAny<9>));
  unsigned short type = 1;
  EXPECT_EQ(madeBy(root->create(&raid, &command), &type), 9);
  EXPECT_EQ(type, 0);
}

TEST(CpSubFactory, ChoosesTheCreatorByTheControllerProcessorsType) {
  CpSubFactory* sub = CpSubFactory::getInstance();
  const std::uint16_t cpid = 98;
  sub->registerCreator(cpid, creator(&onlyRaid));
  sub->registerCreator(cpid, creator(&onlyAdapters));
  Command command(TOKEN_SHOW, cpid);

  CpController none(nullptr, nullptr);
  VorUriHwrCpController raid(nullptr, nullptr);
  ITCpController adapter(nullptr, nullptr);
  unsigned short type = 0;
  EXPECT_EQ(madeBy(sub->create(&raid, &command), &type), 70);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(madeBy(sub->create(&adapter, &command), &type), 150);
  EXPECT_EQ(type, 15);
  EXPECT_EQ(sub->create(&none, &command), nullptr);
}

TEST(CpRegistrationTables, EachSetIsRegisteredOnceAndHoldsTheRootProcessorUnderEveryVerb) {
  for (int round = 0; round < 2; ++round) {
    registerRaidCommandProcessors();
    registerItCommandProcessors();
  }
  // One root creator from each set under every verb; the first one serves.
  ArrayList<unsigned short>* verbs = RVCliRootCp::getRegistrationIds();
  ASSERT_NE(verbs, nullptr);
  ASSERT_EQ(verbs->getCount(), 26);
  for (std::uint32_t i = 0; i < verbs->getCount(); ++i) {
    EXPECT_EQ(CpFactory::getInstance()->getCreatorCount(verbs->get(i)), 2) << verbs->get(i);
  }
  delete verbs;

  Command show(TOKEN_SHOW, 12);
  CommandProcessor* processor = CpFactory::getInstance()->create(nullptr, &show);
  EXPECT_NE(dynamic_cast<RVCliRootCp*>(processor), nullptr);
  delete processor;
  EXPECT_EQ(RVCliRootCp::create(7), nullptr);
  EXPECT_EQ(RVCliRootCp::create(15), nullptr);
}

TEST(CpRegistrationTables, VerbsOfTheRootProcessorInTheirOrder) {
  static const unsigned short kExpected[] = {134, 135, 150, 151, 136, 154, 148, 149, 153,
                                             152, 166, 139, 155, 161, 138, 156, 140, 143,
                                             145, 163, 165, 160, 157, 172, 164, 175};
  ArrayList<unsigned short>* verbs = RVCliRootCp::getRegistrationIds();
  ASSERT_NE(verbs, nullptr);
  ASSERT_EQ(verbs->getCount(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) EXPECT_EQ(verbs->get(i), kExpected[i]);
  delete verbs;
}

}  // namespace

// The command-processor registries as quendixkl builds them: the
// sub-registry keeps one creator per id, the later one, and ignores ids
// without slot silently; the root registry appends as quendix's does.
#include <gtest/gtest.h>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CommandProcessor.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/TokenCodes.h"

namespace {

static_assert(kOlderBuild, "this test runs against quendixkl's libraries");

struct Made : CommandProcessor {
  explicit Made(int creator) : creator(creator) {}
  int process(CpController*, ParsedObject*) override { return creator; }
  int creator;
};

template <int N>
CommandProcessor* makeAny(unsigned short) {
  return new Made(N);
}

CommandProcessor* refuseAll(unsigned short) { return nullptr; }

template <class F>
CpCreator creator(F* f) {
  return makeFunctor(static_cast<CpCreator*>(nullptr), f);
}

// An object-syntax command: the root registry takes its id as it is
// (quendixkl numbers the older syntax's command words differently).
struct Command : CmdObject {
  Command(std::uint16_t commandId, std::uint16_t cpid) {
    setCommandId(commandId);
    setCpid(cpid);
    objectSyntax_ = true;
  }
};

int madeBy(CommandProcessor* processor) {
  auto* made = dynamic_cast<Made*>(processor);
  if (made == nullptr) return -1;
  const int who = made->creator;
  delete made;
  return who;
}

TEST(CpSubFactoryOlderBuild, TheLaterCreatorOfAnIdReplacesTheEarlierOne) {
  CpSubFactory* sub = CpSubFactory::getInstance();
  const std::uint16_t a = 90, b = 91;
  StdoutCapture out;
  sub->registerCreator(a, creator(&makeAny<1>));
  sub->registerCreator(b, creator(&makeAny<2>));
  sub->registerCreator(a, creator(&makeAny<3>));
  for (int i = 0; i < 6; ++i) sub->registerCreator(b, creator(&makeAny<4>));
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(sub->getCreatorCount(a), 1);
  EXPECT_EQ(sub->getCreatorCount(b), 1);

  VorUriHwrCpController raid(nullptr, nullptr);
  Command first(TOKEN_SHOW, a), second(TOKEN_SHOW, b);
  EXPECT_EQ(madeBy(sub->create(&raid, &first)), 3);
  EXPECT_EQ(madeBy(sub->create(&raid, &second)), 4);

  // A refusing creator registered last is the only one asked.
  sub->registerCreator(a, creator(&refuseAll));
  EXPECT_EQ(sub->getCreatorCount(a), 1);
  EXPECT_EQ(sub->create(&raid, &first), nullptr);
  EXPECT_EQ(madeBy(sub->create(&raid, &second)), 4);
}

TEST(CpSubFactoryOlderBuild, IdsWithoutSlotAreIgnoredWithoutAWord) {
  CpSubFactory* sub = CpSubFactory::getInstance();
  StdoutCapture out;
  sub->registerCreator(kCpRegistrySlots, creator(&makeAny<5>));
  sub->registerCreator(400, creator(&makeAny<5>));
  EXPECT_EQ(out.finish(), "");
  EXPECT_TRUE(sub->isSlotEmpty(kCpRegistrySlots));
  VorUriHwrCpController raid(nullptr, nullptr);
  Command command(TOKEN_SHOW, 400);
  EXPECT_EQ(sub->create(&raid, &command), nullptr);
}

TEST(CpFactoryOlderBuild, TheRootRegistryKeepsEveryCreatorInOrder) {
  CpFactory* root = CpFactory::getInstance();
  const std::uint16_t id = 205;
  root->registerCreator(id, creator(&refuseAll));
  root->registerCreator(id, creator(&makeAny<6>));
  root->registerCreator(id, creator(&makeAny<7>));
  EXPECT_EQ(root->getCreatorCount(id), 3);
  Command command(id, 0);
  EXPECT_EQ(madeBy(root->create(nullptr, &command)), 6);
}

}  // namespace

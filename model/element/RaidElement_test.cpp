// Element bases, ids and the element factory.
#include <gtest/gtest.h>

#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/element/RaidElement.h"
#include "model/element/RaidElementData.h"
#include "model/element/RaidElementFactory.h"
#include "model/element/RaidElementId.h"
#include "model/element/VdIdQdx.h"

namespace {

int gIdsDestroyed = 0;
int gDataDestroyed = 0;

class CountedId : public PhysicalDeviceId {
 public:
  ~CountedId() override { ++gIdsDestroyed; }
  std::string toString() const override { return "pd"; }
};

class TestData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~TestData() override { ++gDataDestroyed; }
  std::string toString() override { return "data"; }
};

class TestElement : public RaidElement {
 public:
  using RaidElement::RaidElement;
  std::string toString() override { return "element"; }
};

class OtherVdId : public VdId {
 public:
  std::string toString() const override { return std::string(); }
  std::uint16_t getTargetId() const override { return 3; }
  bool equals(const RaidElementId*) const override { return false; }
};

TEST(RaidElementTest, ElementOwnsItsDataAndTheDataItsId) {
  AbCtrlId ctrlId(0, 0);
  VorUriHwrController controller(&ctrlId);
  gIdsDestroyed = gDataDestroyed = 0;
  auto* id = new CountedId();
  auto* data = new TestData(&controller, id);
  EXPECT_EQ(data->getController(), &controller);
  EXPECT_EQ(data->getControllerId(), &ctrlId);
  {
    TestElement element(data, &controller);
    EXPECT_EQ(element.getId(), id);
  }
  EXPECT_EQ(gDataDestroyed, 1);
  EXPECT_EQ(gIdsDestroyed, 1);

  // Without an id only the data object goes.
  gIdsDestroyed = gDataDestroyed = 0;
  {
    TestElement element(new TestData(&controller, nullptr), &controller);
    EXPECT_EQ(element.getId(), nullptr);
  }
  EXPECT_EQ(gDataDestroyed, 1);
  EXPECT_EQ(gIdsDestroyed, 0);
}

TEST(RaidElementTest, VdIdQdxComparesTargetIdsOfItsOwnClassOnly) {
  VdIdQdx a(0x0105, 7);
  EXPECT_EQ(a.getNumber(), 0x05);
  EXPECT_EQ(a.getTargetId(), 0x0105);
  VdIdQdx sameTarget(0x0105, VdIdQdx::kUnresolvedSequence);
  VdIdQdx otherTarget(0x0106, 7);
  OtherVdId otherClass;
  CountedId drive;
  EXPECT_TRUE(a.equals(&sameTarget));
  EXPECT_FALSE(a.equals(&otherTarget));
  EXPECT_FALSE(a.equals(&otherClass));
  EXPECT_FALSE(a.equals(&drive));
  EXPECT_FALSE(a.equals(nullptr));
  a.setTargetId(0x0203);
  EXPECT_EQ(a.getNumber(), 0x03);
  EXPECT_EQ(a.getSequence(), 7);
  DiskGroupId group(4);
  EXPECT_EQ(group.getIndex(), 4);
  EXPECT_EQ(group.toString(), "");
}

// Creators for the factory test.
int gCalls = 0;
RaidElement* refuse(RaidElementData*, Controller*) {
  ++gCalls;
  return nullptr;
}
RaidElement* build(RaidElementData* data, Controller* controller) {
  ++gCalls;
  return data != nullptr ? new TestElement(data, controller) : nullptr;
}
RaidElement* never(RaidElementData*, Controller*) {
  ADD_FAILURE() << "a later creator was asked after an earlier one answered";
  return nullptr;
}

TEST(RaidElementTest, FactoryAsksCreatorsInOrderUntilOneAnswers) {
  RaidElementFactory* factory = RaidElementFactory::getInstance();
  ASSERT_EQ(factory, RaidElementFactory::getInstance());
  auto* type = static_cast<RaidElementCreator*>(nullptr);
  // Kinds 10-12 are free in this program: nothing registers there.
  ASSERT_EQ(factory->registerCreator(10, makeFunctor(type, &refuse)), 0);
  ASSERT_EQ(factory->registerCreator(10, makeFunctor(type, &build)), 0);
  ASSERT_EQ(factory->registerCreator(10, makeFunctor(type, &never)), 0);

  gCalls = 0;
  auto* data = new TestData(nullptr, nullptr);
  RaidElement* element = factory->create(10, data, nullptr);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->getData(), data);
  EXPECT_EQ(gCalls, 2);
  delete element;

  // A null data object makes every creator refuse; the factory gives null.
  gCalls = 0;
  ASSERT_EQ(factory->registerCreator(11, makeFunctor(type, &build)), 0);
  EXPECT_EQ(factory->create(11, nullptr, nullptr), nullptr);
  EXPECT_EQ(gCalls, 1);

  // A kind without creators, and kinds outside the table.
  gCalls = 0;
  EXPECT_EQ(factory->create(12, nullptr, nullptr), nullptr);
  EXPECT_EQ(factory->create(16, nullptr, nullptr), nullptr);
  EXPECT_EQ(factory->registerCreator(16, makeFunctor(type, &build)), -1);
  EXPECT_EQ(gCalls, 0);
}

}  // namespace

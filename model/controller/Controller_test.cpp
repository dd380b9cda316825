// Controller classes, type lists and the routing of requests to providers.
#include <gtest/gtest.h>

#include <vector>

#include "model/request/AmbrisolItDpParams.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/controller/DataProvider.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/DriverQdxDPParams.h"
#include "model/controller/ExpLd.h"
#include "cli/services/KemError.h"

namespace {

std::vector<std::uint16_t> codes(ControllerTypeList* list) {
  std::vector<std::uint16_t> result;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) result.push_back(list->get(i));
  return result;
}

TEST(ControllerTest, EachClassAddsItsCodeAfterItsBases) {
  AbCtrlId raidId(0, ControllerId::kUnnumbered);
  AbItCtrlId itId(0, 0, 0, 0, 1, ControllerId::kUnnumbered);
  VorUriHwrController raid(&raidId);
  AbItController adapter(&itId);
  ITSasHwrController itSas(&itId);
  EXPECT_EQ(codes(raid.getTypeList()), (std::vector<std::uint16_t>{0, 1, 4, 2, 5, 10, 11, 7}));
  EXPECT_EQ(codes(adapter.getTypeList()), (std::vector<std::uint16_t>{0, 1, 15}));
  EXPECT_EQ(codes(itSas.getTypeList()), (std::vector<std::uint16_t>{0, 1, 15, 2, 5, 10, 11, 15}));

  Controller& asBase = raid;
  EXPECT_EQ(asBase.getType(), 7);
  EXPECT_EQ(asBase.getName(), "QOV Sas Controller");
  EXPECT_EQ(asBase.getVendorName(), "QOV");
  EXPECT_EQ(asBase.getIndexBase(), 0u);
  EXPECT_EQ(asBase.getControllerId(), &raidId);
  EXPECT_EQ(static_cast<Controller&>(adapter).getType(), 15);
  EXPECT_EQ(adapter.getName(), "Ambrisol IT Controller");
  EXPECT_EQ(static_cast<Controller&>(itSas).getType(), 15);
  EXPECT_EQ(itSas.getName(), "Dn Sas Controller");
}

TEST(ControllerTest, MatchTypeTakesTheLastOwnCodeThatIsWanted) {
  AbCtrlId id(0, ControllerId::kUnnumbered);
  VorUriHwrController raid(&id);
  AbItController adapter(&id);
  auto wanted = [](std::initializer_list<std::uint16_t> list) {
    auto* l = new ControllerTypeList(32);
    for (std::uint16_t c : list) l->add(c);
    return l;
  };
  struct Case {
    std::initializer_list<std::uint16_t> wanted;
    std::uint16_t raid;
  };
  for (const Case& c : {Case{{5, 7}, 7}, Case{{0, 5}, 5}, Case{{0}, 0}, Case{{}, 255}}) {
    ControllerTypeList* list = wanted(c.wanted);
    EXPECT_EQ(raid.matchType(list), c.raid);
    EXPECT_EQ(adapter.matchType(list), 0);
    delete list;
  }
}

TEST(ControllerTest, TypeListKeepsItsCapacity) {
  ControllerTypeList list(32);
  for (std::uint16_t i = 0; i < 33; ++i) list.add(i);
  EXPECT_EQ(list.getCount(), 32);
  EXPECT_EQ(list.get(31), 31);
  EXPECT_EQ(list.get(32), 255);
}

// A provider that accepts some types and records what it ran.
class RecordingProvider : public DataProvider {
 public:
  RecordingProvider(std::vector<std::uint16_t> types, int answer) : types_(std::move(types)), answer_(answer) {}
  int execute(DpParams* request) override {
    ran.push_back(request);
    stampedWith = request->getControllerId();
    return answer_;
  }
  bool canHandle(std::uint16_t type) override {
    for (std::uint16_t t : types_)
      if (t == type) return true;
    return false;
  }
  std::vector<DpParams*> ran;
  ControllerId* stampedWith = nullptr;

 private:
  std::vector<std::uint16_t> types_;
  int answer_;
};

TEST(ControllerTest, ExecuteStampsTheRequestAndAsksTheFirstProviderThatAccepts) {
  AbCtrlId id(3, ControllerId::kUnnumbered);
  VorUriHwrController raid(&id);
  RecordingProvider qdxOnly({0, 1, 2, 3, 5}, 0x8015);
  RecordingProvider alsoQdx({0}, 0);
  raid.addDataProvider(&qdxOnly);
  raid.addDataProvider(&alsoQdx);

  DcmdQdxDpParams info(0x01010000, 0, 0, 0, nullptr, 0);
  EXPECT_EQ(raid.execute(&info), 0x8015);
  EXPECT_EQ(qdxOnly.stampedWith, &id);
  EXPECT_EQ(info.getControllerId(), &id);
  EXPECT_TRUE(alsoQdx.ran.empty());

  // A library record (type 4) has no provider on a RAID controller.
  AmbrisolItDpParams record(nullptr);
  EXPECT_EQ(raid.execute(&record), -1);
  EXPECT_EQ(qdxOnly.ran.size(), 1u);

  // And a firmware command has none on an adapter that carries only the
  // record provider.
  AbItCtrlId itId(0, 0, 0, 0, 1, ControllerId::kUnnumbered);
  AbItController adapter(&itId);
  RecordingProvider recordsOnly({4}, 0);
  adapter.addDataProvider(&recordsOnly);
  EXPECT_EQ(adapter.execute(&info), -1);
  EXPECT_EQ(adapter.execute(&record), 0);
}

TEST(ControllerTest, IdTypeOneRefusesTheFourLogAndScheduleReads) {
  AbCtrlId id(0, ControllerId::kUnnumbered);
  VorUriHwrController raid(&id);
  RecordingProvider provider({0, 1, 2, 3, 5}, 0);
  raid.addDataProvider(&provider);
  std::uint8_t buffer[168];
  for (std::uint32_t opcode : {0x01090100u, 0x01090200u, 0x01140100u, 0x01140200u}) {
    DcmdQdxDpParams request(opcode, 0, 0, 0, buffer, 0);
    id.setType(kIdTypeSecondKind);
    EXPECT_EQ(raid.execute(&request), 2) << std::hex << opcode;
    id.setType(kIdTypeRaidLibrary);
    EXPECT_EQ(raid.execute(&request), 0) << std::hex << opcode;
  }
  EXPECT_EQ(provider.ran.size(), 4u);
  // Other opcodes and other request types pass on id type 1.
  id.setType(kIdTypeSecondKind);
  DcmdQdxDpParams other(0x01010000, 0, 0, 0, buffer, sizeof buffer);
  DriverQdxDPParams driver(0xF0010100, 0, 0, 0, buffer, 0);
  EXPECT_EQ(raid.execute(&other), 0);
  EXPECT_EQ(raid.execute(&driver), 0);
  EXPECT_EQ(provider.ran.size(), 6u);
}

TEST(ControllerTest, ReleaseDestroysTheControllerButNotItsIdOrProviders) {
  auto* id = new AbCtrlId(0, ControllerId::kUnnumbered);
  Controller* controller = VorUriHwrController::create(id);
  RecordingProvider provider({0}, 0);
  controller->addDataProvider(&provider);
  controller->release();
  EXPECT_EQ(id->getLibCtrlId(), 0u);  // still alive (ASan would object)
  EXPECT_TRUE(provider.canHandle(0));
  delete id;
}

TEST(ControllerTest, OsViewNotifierAndLastErrorHolder) {
  EXPECT_EQ(AbExpLd::getInstance(0), AbExpLd::getInstance(5));
  EXPECT_EQ(AbExpLd::getInstance(0)->updateOsView(nullptr, 3, kOsViewDeleted), 0);
  KemError::setLastError(0x0201001A);
  EXPECT_EQ(KemError::takeLastError(), 0x0201001A);
  EXPECT_EQ(KemError::takeLastError(), 0);
  EXPECT_EQ(KemError::getErrorTableSize(), 1136u);
}

}  // namespace

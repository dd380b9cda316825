// The drive data object and the enclosure list against the simulated
// default system.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/element/Array.h"
#include "data/ArrayDataQdx.h"
#include "model/element/RaidElementFactory.h"
#include "hwsim/Json.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/ExtEnclList.h"
#include "data/config/RmDataQdx.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

using modeltest::RaidModelTest;

int gPauses = 0;
void countPause(std::uint32_t seconds) {
  EXPECT_EQ(seconds, PdDataQdx::kSpinUpPauseSeconds);
  ++gPauses;
}

class DriveDataTest : public RaidModelTest {
 protected:
  PhysicalDevice* drive(std::uint16_t id) { return manager(mgmt())->getPdByDeviceId(id); }
  PdDataQdx* data(std::uint16_t id) { return dynamic_cast<PdDataQdx*>(drive(id)->getData()); }
  nlohmann::json simDrive(int deviceId) {
    const nlohmann::json all = state();
    for (const auto& d : all["controllers"][kMgmtSimIndex]["drives"])
      if (d["deviceId"] == deviceId) return d;
    return nlohmann::json();
  }
};

TEST_F(DriveDataTest, FieldsComeFromTheDriveInformationRecordReadOnce) {
  journalOn();
  PhysicalDevice* ssd = drive(12);
  std::uint8_t value = 0;
  EXPECT_EQ(ssd->getInterfaceType(&value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(ssd->getMediaType(&value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ssd->getSlotNumber(&value), 0);
  EXPECT_EQ(value, 4);
  std::uint16_t word = 0;
  EXPECT_EQ(ssd->getLogicalSectorSize(&word), 0);
  EXPECT_EQ(word, 512);
  EXPECT_EQ(ssd->getFirmwareState(&word), 0);
  EXPECT_EQ(word, kQdxPdOnline);
  std::uint64_t raw = 0;
  EXPECT_EQ(ssd->getRawSize(&raw), 0);
  EXPECT_EQ(raw, simDrive(12)["sizeBlocks"].get<std::uint64_t>());
  std::uint8_t inquiry[36] = {};
  EXPECT_EQ(ssd->getInquiryData(inquiry), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 8, 3), "ATA");
  EXPECT_EQ(dcmds(0x02020000).size(), 1u);

  struct Case {
    std::uint16_t id;
    std::uint8_t canBeSpare;
    std::uint8_t foreign;
  } cases[] = {{11, 1, 0}, {8, 0, 0}, {10, 0, 0}, {18, 0, 1}};
  for (const Case& c : cases) {
    std::uint8_t spare = 0xEE;
    std::uint8_t foreign = 0xEE;
    EXPECT_EQ(drive(c.id)->canBeHotSpare(&spare), 0);
    EXPECT_EQ(drive(c.id)->isForeign(&foreign), 0);
    EXPECT_EQ(spare, c.canBeSpare) << c.id;
    EXPECT_EQ(foreign, c.foreign) << c.id;
  }
  EXPECT_EQ(drive(8)->reservedOperation(), -1);
}

TEST_F(DriveDataTest, ADriveAskingItsManagerSurvivesTheSnapshotBeingCompleted) {
  // No snapshot yet: finding the drive's place reads the configuration
  // without dropping the drive objects in use.
  RaidManager::releaseAll();
  PdDataQdx* member = data(13);
  std::uint8_t group = 0xEE;
  std::uint8_t span = 0xEE;
  std::uint8_t arm = 0xEE;
  std::uint8_t exact = 0xEE;
  bool found = false;
  EXPECT_EQ(member->findDrivePosition(&group, &span, &arm, &exact, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(span, 0);
  EXPECT_EQ(arm, 1);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(data(11)->findDrivePosition(&group, &span, &arm, nullptr, &found), 0);
  EXPECT_FALSE(found);
}

// A record that cannot be read answers its status for the element's life:
// a second read would let another answer stand in for the failure. The
// element made anew reads it.
TEST_F(DriveDataTest, AnUnreadableRecordLeavesOutputsAndStaysUnread) {
  hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}, {"count", 1}});
  PhysicalDevice* d = drive(11);
  std::uint16_t state = 0x1234;
  EXPECT_EQ(d->getFirmwareState(&state), 12);
  EXPECT_EQ(state, 0x1234);
  EXPECT_EQ(d->getFirmwareState(&state), 12);
  EXPECT_EQ(state, 0x1234);
  release();
  discover();
  EXPECT_EQ(drive(11)->getFirmwareState(&state), 0);
  EXPECT_EQ(state, 0);
}

// A drive is gone when its record read answers "not found"; a read that
// fails otherwise is answered with its status, and the drive is not taken
// for gone: an array's smallest drive size is then not made of the others.
TEST_F(DriveDataTest, ADriveIsGoneOnlyWhenItsRecordIsNotFound) {
  struct Case {
    const char* what;
    int answer;  // of the record read; 0: the firmware's
    int status;
    std::uint8_t unavailable;
  } cases[] = {{"read", 0, 0, 0}, {"not found", 12, 0, 1}, {"refused", 3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release();
    discover();
    if (c.answer != 0) hook({{"opcode", "0x02020000"}, {"status", c.answer}, {"controller", kMgmtSimIndex}, {"count", 1}});
    std::uint8_t unavailable = 0xEE;
    EXPECT_EQ(drive(11)->isInfoUnavailable(&unavailable), c.status);
    EXPECT_EQ(unavailable, c.unavailable);
  }

  // The first array's two members, as elements whose records are not read
  // yet.
  auto* rmData = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
  ASSERT_NE(rmData, nullptr);
  std::unique_ptr<PhysicalDevice> first(rmData->createPdElement(new PdIdQdx(0, 0, 8, 252)));
  std::unique_ptr<PhysicalDevice> second(rmData->createPdElement(new PdIdQdx(0, 1, 9, 252)));
  QdxArray record{};
  auto* arrayData = new ArrayDataQdx(mgmt(), new ArrayIdQdx(0));
  arrayData->setStandardRecord(&record);
  std::unique_ptr<RaidElement> element(RaidElementFactory::getInstance()->create(kElementArray, arrayData, mgmt()));
  ASSERT_TRUE(first && second && element);
  auto* array = static_cast<Array*>(element.get());
  ASSERT_EQ(array->addPhysicalDevice(first.get()), 0);
  ASSERT_EQ(array->addPhysicalDevice(second.get()), 0);
  hook({{"opcode", "0x02020000"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
  std::uint64_t smallest = 0;
  EXPECT_EQ(array->getSmallestDriveSize(&smallest), 3);
  // The failed read stays the answer: the other member does not stand in.
  EXPECT_EQ(array->getSmallestDriveSize(&smallest), 3);
  EXPECT_EQ(smallest, 0u);
}

// Whether a drive sits behind an enclosure with a listed connector is asked
// of its own record, the enclosure's and the controller's connector list: a
// read that fails on the way answers its status, never "no connector", and
// the connector's byte answers the same status.
TEST_F(DriveDataTest, AnEnclosureConnectorThatCannotBeReadIsNoDriveWithoutOne) {
  struct Case {
    const char* what;
    const char* failing;
    int after;  // reads of that request that pass first
    int status;
    std::uint8_t valid;
    std::uint8_t byte;
  } cases[] = {
      {"read", nullptr, 0, 0, 1, 0},
      {"the drive's record", "0x02020000", 0, 3, 0xEE, 0xEE},
      {"the enclosure's record", "0x02020000", 1, 3, 0xEE, 0xEE},
      {"the connector list", "0x07030000", 0, 3, 0xEE, 0xEE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each question starts from records not read yet, the read failing.
    const auto freshWithFailure = [&]() {
      std::string error;
      ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
      release();
      discover();
      if (c.failing != nullptr)
        hook({{"opcode", c.failing}, {"status", 3}, {"controller", kMgmtSimIndex}, {"after", c.after}, {"count", 1}});
    };
    freshWithFailure();
    std::uint8_t valid = 0xEE;
    EXPECT_EQ(drive(8)->hasValidEnclosureConnector(&valid), c.status);
    EXPECT_EQ(valid, c.valid);
    freshWithFailure();
    std::uint8_t byte = 0xEE;
    EXPECT_EQ(drive(8)->getEnclosureConnectorText(&byte), c.status);
    EXPECT_EQ(byte, c.byte);
  }
}

TEST_F(DriveDataTest, ModelDigitAfterTheProductDash) {
  struct Case {
    const char* product;
    int status;
    std::uint8_t digit;
  } cases[] = {{"ABC-XY9Z        ", 0, 9}, {"ABCDEF-12\0\0\0\0\0\0\0", -1, 0}, {"QS-1-2345       ", 0, 2}};
  for (const Case& c : cases) {
    std::string hex;
    for (int i = 0; i < 16; ++i) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c.product[i]));
      hex += b;
    }
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 20}, {"hex", hex}});
    RaidManager::releaseAll();
    std::uint8_t digit = 0;
    EXPECT_EQ(drive(11)->getModelDigit(&digit), c.status) << c.product;
    if (c.status == 0) {
      EXPECT_EQ(digit, c.digit) << c.product;
    }
  }
}

TEST_F(DriveDataTest, DriveCommandsChangeTheSimulatedDrive) {
  journalOn();
  PhysicalDevice* d = drive(11);
  ASSERT_EQ(d->startLocate(5), 0);
  auto sent = dcmds(0x02070100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["mbox"].get<std::string>().substr(0, 8), "0b000500");
  EXPECT_EQ(simDrive(11)["locate"], true);
  ASSERT_EQ(d->stopLocate(), 0);
  EXPECT_NE(simDrive(11)["locate"], true);

  // The state the record shows already: nothing is sent.
  EXPECT_EQ(d->setFirmwareState(0), -1);
  EXPECT_TRUE(dcmds(0x02030100).empty());

  // Erase with the default patterns.
  EXPECT_EQ(d->startErase(0, 0, 0), 0);
  sent = dcmds(0x020F0100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["mbox"].get<std::string>().substr(8, 8), "00aa5500");
}

TEST_F(DriveDataTest, DedicatedHotSpareReachesArrayVirtualDriveAndReports) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  Array* dataArray = nullptr;
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&dataArray), 0);
  ASSERT_NE(dataArray, nullptr);
  ArrayList<Array*> arrays;
  arrays.add(dataArray);
  ASSERT_EQ(rm->getPdByDeviceId(15)->makeHotSpare(&arrays, 0, 1), 0);

  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&dataArray), 0);
  ArrayList<Spare*>* dedicated = nullptr;
  ASSERT_EQ(dataArray->getDedicatedSpares(&dedicated), 0);
  ASSERT_NE(dedicated, nullptr);
  ASSERT_EQ(dedicated->getCount(), 1);
  Spare* spare = dedicated->get(0);
  EXPECT_EQ(spare->toString(), "Hotspare Information: \nType: Dedicated, with enclosure affinity\nArray #: 1\n");
  json::Object info;
  EXPECT_EQ(rm->getPdByDeviceId(15)->showSpareInfo(info), 0);
  EXPECT_EQ(static_cast<const json::TrivialType_T<std::string>&>(
                static_cast<const json::Object&>(info)["Dedicated Array(s)"]).value(), "1");
  ArrayList<VirtualDisk*>* vds = nullptr;
  ASSERT_EQ(dataArray->getVirtualDisks(&vds), 0);
  ArrayList<Spare*>* vdSpares = nullptr;
  ASSERT_EQ(vds->get(0)->getSpares(&vdSpares), 0);
  ASSERT_NE(vdSpares, nullptr);
  EXPECT_EQ(vdSpares->getCount(), 1);
  // Not a global spare.
  ArrayList<Spare*>* global = nullptr;
  ASSERT_EQ(rm->getSpares(&global), 0);
  EXPECT_EQ(global->getCount(), 1);

  ASSERT_EQ(rm->getPdByDeviceId(15)->removeHotSpare(), 0);
  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&dataArray), 0);
  ASSERT_EQ(dataArray->getDedicatedSpares(&dedicated), 0);
  EXPECT_EQ(dedicated, nullptr);
}

TEST_F(DriveDataTest, ASpareForAnArrayWhoseReferenceCannotBeReadIsNotSent) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  Array* dataArray = nullptr;
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&dataArray), 0);
  ASSERT_NE(dataArray, nullptr);
  // An array the configuration holds no record of: its reference is unknown,
  // and no other array's (reference 0, say) may stand in for it.
  std::unique_ptr<RaidElement> missing(RaidElementFactory::getInstance()->create(
      kElementArray, new ArrayDataQdx(mgmt(), new ArrayIdQdx(7)), mgmt()));
  ASSERT_NE(missing, nullptr);
  std::uint16_t ref = 0;
  ASSERT_NE(static_cast<Array*>(missing.get())->getArrayRef(&ref), 0);
  ArrayList<Array*> arrays;
  arrays.add(dataArray);
  arrays.add(static_cast<Array*>(missing.get()));
  journalOn();
  EXPECT_NE(rm->getPdByDeviceId(15)->makeHotSpare(&arrays, 0, 0), 0);
  EXPECT_TRUE(dcmds(0x04040000).empty());
}

// The spare record has room for sixteen arrays: a spare for seventeen is
// refused and nothing is sent (it was made for the first sixteen); one for
// sixteen is sent with all of them.
TEST_F(DriveDataTest, ADedicatedSpareForMoreArraysThanItsRecordHoldsIsNotSent) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  Array* dataArray = nullptr;
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&dataArray), 0);
  ASSERT_NE(dataArray, nullptr);
  ArrayList<Array*> arrays;
  for (int i = 0; i < 17; ++i) arrays.add(dataArray);
  journalOn();
  EXPECT_EQ(rm->getPdByDeviceId(15)->makeHotSpare(&arrays, 0, 0), -1);
  EXPECT_TRUE(dcmds(0x04040000).empty());

  arrays.remove(16);
  ASSERT_EQ(rm->getPdByDeviceId(15)->makeHotSpare(&arrays, 0, 0), 0);
  const auto sent = dcmds(0x04040000);
  ASSERT_EQ(sent.size(), 1u);
  // The count at byte 7, then sixteen references (bytes 8-39), the last
  // one the array's as well.
  std::uint16_t ref = 0;
  ASSERT_EQ(dataArray->getArrayRef(&ref), 0);
  char last[5];
  std::snprintf(last, sizeof last, "%02x%02x", ref & 0xFF, ref >> 8);
  const std::string data = sent[0]["data"].get<std::string>();
  ASSERT_EQ(data.size(), 80u);
  EXPECT_EQ(data.substr(14, 2), "10");
  EXPECT_EQ(data.substr(76, 4), last);
}

TEST_F(DriveDataTest, SpinUpRetriesABusyControllerABoundedNumberOfTimes) {
  // A controller that spins drives down, and drive 11 spun down.
  patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1517}, {"hex", "02"}, {"mask", "02"}});
  patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 358}, {"hex", "01"}});
  hook({{"opcode", "0x020D0200"}, {"status", 0x55}, {"controller", kMgmtSimIndex}, {"count", 2}});
  journalOn();
  PdDataQdx::setPauseFunction(countPause);
  gPauses = 0;
  EXPECT_EQ(drive(11)->spinUpForConfiguration(), 0);
  EXPECT_EQ(gPauses, 2);
  EXPECT_EQ(dcmds(0x020D0200).size(), 3u);

  hook({{"opcode", "0x020D0200"}, {"status", 0x56}, {"controller", kMgmtSimIndex}});
  gPauses = 0;
  EXPECT_EQ(drive(11)->spinUpForConfiguration(), 0x56);
  EXPECT_EQ(gPauses, PdDataQdx::kSpinUpRetries);
  PdDataQdx::setPauseFunction(nullptr);
}

TEST_F(DriveDataTest, WorldWideNameStaysWithinItsDescriptorAndTheBuffer) {
  // SAS drive 8 (SAS address 0x5000c5009e6a1f01): the SCSI name string
  // "naa.5000c5009e6a1f01" without its first four characters.
  char name[64] = {};
  data(8)->getWwnText(name, sizeof name);
  EXPECT_STREQ(name, "5000c5009e6a1f01");
  char small[6] = {};
  data(8)->getWwnText(small, sizeof small);
  EXPECT_STREQ(small, "5000c");
  // SATA drive 12: the NAA designator's eight bytes as sixteen digits.
  char sata[40] = {};
  data(12)->getWwnText(sata, sizeof sata);
  EXPECT_STREQ(sata, "500605b00d0c7e04");
  // A descriptor whose length runs past the page: the copy stops at the page.
  patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 100}, {"hex", "000000ff0108ff"}});
  RaidManager::releaseAll();
  char bounded[300] = {};
  data(9)->getWwnText(bounded, sizeof bounded);
  EXPECT_LT(std::strlen(bounded), 128u);
}

TEST_F(DriveDataTest, EnclosureListPerControllerAndItsStateOfTheLastRefresh) {
  ExtEnclList* list = ExtEnclList::getInstance(mgmt());
  ASSERT_NE(list, nullptr);
  EXPECT_NE(ExtEnclList::getInstance(classic()), list);
  ASSERT_EQ(list->refresh(mgmt(), false), 0);
  ASSERT_EQ(list->getCount(), 1);
  std::uint16_t id = 0;
  EXPECT_EQ(list->getEnclosureDeviceId(0, &id), 0);
  EXPECT_EQ(id, 252);
  EXPECT_EQ(list->isAllOk(), 1);
  EXPECT_EQ(list->getEnclosureDeviceId(1, &id), -1);

  ExtEnclList* other = ExtEnclList::getInstance(classic());
  ASSERT_EQ(other->refresh(classic(), false), 0);
  EXPECT_EQ(other->getCount(), 0);
  EXPECT_EQ(list->getCount(), 1);

  // A faulty enclosure shows on that refresh only.
  patch({{"opcode", "0x09010000"}, {"controller", kMgmtSimIndex}, {"offset", 17}, {"hex", "01"}});
  patch({{"opcode", "0x09010000"}, {"controller", kMgmtSimIndex}, {"offset", 24}, {"hex", "01"}});
  ASSERT_EQ(list->refresh(mgmt(), false), 0);
  EXPECT_EQ(list->isAllOk(), 0);
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  ASSERT_EQ(list->refresh(mgmt(), false), 0);
  EXPECT_EQ(list->isAllOk(), 1);
  ASSERT_EQ(list->refreshSecond(mgmt()), 0);
  EXPECT_EQ(list->getSecondCount(), 1);
}

// An enclosure list, plain or extended, that cannot be read is no controller
// without enclosures, and an enclosure whose other path cannot be read would
// be listed twice: the refresh answers the read's status and the list of
// the refresh before stays.
TEST_F(DriveDataTest, AnEnclosureListThatCannotBeReadKeepsThePreviousOne) {
  struct Case {
    const char* what;
    const char* info;  // controller-information bit set: "offset/hex"
    const char* failing;
    bool second;
    bool keepAllPaths;
    int status;
  } cases[] = {
      {"plain list", nullptr, "0x09010000", false, false, 3},
      {"plain list, second form", nullptr, "0x09010000", true, false, 3},
      {"extended list", "1959/10", "0x09010000", false, false, 3},
      {"extended list, second form", "1959/10", "0x09010000", true, false, 3},
      {"other path of a multipath enclosure", "1507/01", "0x02020000", false, false, 3},
      {"every path kept: no drive record read", "1507/01", "0x02020000", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    if (c.info != nullptr) {
      const std::string bit(c.info);
      const int offset = std::stoi(bit.substr(0, bit.find('/')));
      const std::string hex = bit.substr(bit.find('/') + 1);
      patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", offset}, {"hex", hex}, {"mask", hex}});
    }
    release();
    discover();
    ExtEnclList* list = ExtEnclList::getInstance(mgmt());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->refresh(mgmt(), c.keepAllPaths), 0);
    ASSERT_EQ(list->refreshSecond(mgmt()), 0);
    ASSERT_EQ(list->getCount(), 1);
    ASSERT_EQ(list->getSecondCount(), 1);
    EXPECT_EQ(list->isExtended(), c.info != nullptr && std::string(c.info) == "1959/10" ? 1 : 0);
    hook({{"opcode", c.failing}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
    EXPECT_EQ(c.second ? list->refreshSecond(mgmt()) : list->refresh(mgmt(), c.keepAllPaths), c.status);
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(list->getSecondCount(), 1);
    std::uint16_t id = 0;
    ASSERT_EQ(c.second ? list->getSecondEnclosureDeviceId(0, &id) : list->getEnclosureDeviceId(0, &id), 0);
    EXPECT_EQ(id, 252);
  }
}

}  // namespace

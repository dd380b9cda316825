// The frame of the older-syntax processors: creators that serve type 0
// only, registration under every command id, the configuration base and the
// enclosure element offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cli/framework/CpFactory.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "CpMgmt/CmdPro/LegacyProcessorRegistry.h"

namespace {

class ProbeCp : public LegacyProcessor<ProbeCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {240, 241};
  int process(CpController*, ParsedObject*) override { return 0; }
};

TEST(LegacyProcessorFrame, CreatorServesTypeZeroOnly) {
  CommandProcessor* made = ProbeCp::create(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->isFinished(), 1);
  delete made;
  EXPECT_EQ(ProbeCp::create(7), nullptr);
  EXPECT_EQ(ProbeCp::create(15), nullptr);
  ArrayList<unsigned short>* ids = ProbeCp::getRegistrationIds();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->getCount(), 2);
  EXPECT_EQ(ids->get(0), 240);
  EXPECT_EQ(ids->get(1), 241);
  delete ids;
}

TEST(LegacyProcessorFrame, RegistrationPutsTheCreatorUnderEveryId) {
  { CpRegistration<ProbeCp> registration; }
  for (unsigned short id : {240, 241}) {
    AdpAllInfoParsedObject record(id, 0);
    CommandProcessor* made = CpFactory::getInstance()->create(nullptr, &record);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_NE(dynamic_cast<ProbeCp*>(made), nullptr);
    delete made;
  }
  // Registering the older syntax's table twice changes nothing.
  registerLegacyCommandProcessors();
  registerLegacyCommandProcessors();
  AdpAllInfoParsedObject allInfo(2, 0);
  CommandProcessor* allInfoCp = CpFactory::getInstance()->create(nullptr, &allInfo);
  EXPECT_NE(allInfoCp, nullptr);
  delete allInfoCp;
}

class ProbeConfigurationCp : public ConfigurationCp {
 public:
  int process(CpController*, ParsedObject*) override { return 0; }
};

TEST(LegacyProcessorFrame, ConfigurationBaseReadsTheRecord) {
  ProbeConfigurationCp cp;
  CfgAddParsedObject record(45, 0);
  record.encryptionType = 2;
  std::uint8_t value = 0;
  EXPECT_EQ(cp.getSecurityOption(&record, &value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(cp.getSecurityOption(nullptr, &value), -1);
  EXPECT_EQ(cp.getPowerSavingLevel(&record, &value), 0);
  EXPECT_EQ(value, 25);
  EXPECT_EQ(cp.getPowerSavingLevel(nullptr, &value), 255);
  EXPECT_EQ(cp.freeSpaceInfoList(nullptr), 0);
}

TEST(LegacyProcessorFrame, ElementStatusOffsets) {
  std::vector<std::uint8_t> page(128, 0);
  page[16] = 1;   // configuration page
  page[26] = 3;   // three type headers
  page[27] = 36;  // behind a descriptor of 36 bytes: at record byte 64
  page[19] = 44 + 12;  // the page's length: the headers
  const std::uint8_t headers[3][4] = {{0x01, 12, 0, 0}, {0x02, 2, 0, 0}, {0x04, 3, 0, 0}};
  std::memcpy(&page[64], headers, sizeof(headers));
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x01, 0), 12);
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x01, 5), 32);
  // Past the drive header: 1 header and 12 elements before, then index 1.
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x02, 1), (1 + 12 + 1) * 4 + 12);
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x04, 0), (2 + 14) * 4 + 12);
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x07, 0), 0);
  page[16] = 2;
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x01, 0), 0);
  // Elements are counted in full: past 255 of them the offset goes on.
  page[16] = 1;
  const std::uint8_t many[3][4] = {{0x01, 200, 0, 0}, {0x17, 200, 0, 0}, {0x04, 3, 0, 0}};
  std::memcpy(&page[64], many, sizeof(many));
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x04, 2), (2 + 400 + 2) * 4 + 12);
  // A header count beyond the record ends the walk without reading past it.
  page[16] = 1;
  page[26] = 200;
  page[19] = 0xFF;
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x09, 0), 0);
  // A header the page's length leaves out is not read.
  page[26] = 3;
  page[19] = 44 + 11;
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x04, 2), 0);
  EXPECT_EQ(encElementStatusOffset(page.data(), page.size(), 0x17, 0), (1 + 200) * 4 + 12);
}

}  // namespace

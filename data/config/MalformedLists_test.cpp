// Drive lists a controller should never answer, given through the
// simulator's byte patches: a count beyond what any controller lists is cut
// to the list's limit, and every drive object made is either listed or
// released.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/element/PhysicalDevice.h"
#include "hwsim/Json.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxPdRecords.h"

namespace {

using modeltest::RaidModelTest;

std::string le32(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return text;
}

class MalformedListTest : public RaidModelTest {};

TEST_F(MalformedListTest, DriveCountBeyondAnyControllerIsCut) {
  // 65,536 overflows the lists the drives are kept in; 0x0AAAAAAB times
  // 24 wraps in 32 bits to a 16-byte list; 0xFFFFFFFF to a 4 GiB one.
  for (std::uint32_t count : {65536u, 0x0AAAAAABu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    patch({{"opcode", "0x02010000"}, {"offset", 4}, {"hex", le32(count)}});
    QdxData* cache = QdxData::getInstance(mgmt());
    cache->clearCache();
    QdxPdList* list = nullptr;
    ASSERT_EQ(cache->readPdList(&list), 0);
    EXPECT_EQ(cache->pdListCount(list), kQdxMaxPds);
    // The real entries are all there.
    EXPECT_EQ(cache->findDeviceIdBySlot(252, 4), 12);
    ArrayList<PhysicalDevice*>* drives = nullptr;
    ASSERT_EQ(manager(mgmt())->readAllPds(&drives), 0);
    EXPECT_EQ(drives->getCount(), kQdxMaxPds);
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) delete drives->get(i);
    delete drives;
    cache->clearCache();
  }
}

}  // namespace

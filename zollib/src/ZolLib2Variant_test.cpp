// What tells the variants of the library apart, compiled once per variant:
// the version, and which adapters discovery reaches (the statically linked
// form has no management interface).
#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "platform/tests/SimTestSupport.h"
#include "zollib/ZolLib2.h"

namespace {

class ZolVariantTest : public simtest::SimTest {};

TEST_F(ZolVariantTest, VersionAndReachableAdapters) {
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  ZOLLIB2_LIBFACTS_REPLY facts{};
  facts.Size = 8;
  ASSERT_EQ(ZolLib2Facts(&facts), QOV_STATUS_SUCCESS);
  uint32_t count = 0;
  // The third-generation family on the nodes and management instances.
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000000), QOV_STATUS_SUCCESS);
#if defined(ZOLLIB2_STATIC)
  EXPECT_EQ(facts.LibraryVersionMajor, 13);
  EXPECT_EQ(facts.LibraryVersionMinor, 250);
  EXPECT_EQ(facts.LibraryVersionBuild, 2);
  EXPECT_EQ(count, 1u);  // the node adapter only
#elif defined(ZOLLIB2_GEN2_FLASH)
  EXPECT_EQ(facts.LibraryVersionMajor, 20);
  EXPECT_EQ(facts.LibraryVersionMinor, 1);
  EXPECT_EQ(facts.LibraryVersionBuild, 12);
  EXPECT_EQ(count, 3u);
#elif defined(ZOLLIB2_GEN2)
  EXPECT_EQ(facts.LibraryVersionMajor, 20);
  EXPECT_EQ(facts.LibraryVersionMinor, 1);
  EXPECT_EQ(facts.LibraryVersionBuild, 5);
  EXPECT_EQ(count, 3u);
#endif
  ZOLLIB2_ADAPTER_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetAdapterInfo(0, nullptr, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.DriverAdapterInfo.PciDeviceId, 0x00C4u);
}

}  // namespace

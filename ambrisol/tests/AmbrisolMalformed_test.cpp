// Firmware answers a controller should never give, given through the
// simulator's byte patches and status hooks: the library refuses them
// instead of reading past its buffers, allocating what a size field asks,
// or losing memory on the way out.
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbEnclTopoRecords.h"
#include "ambrisol/AbLibRecords.h"
#include "qdx/QdxConfig.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOV_LEAK_CHECKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QOV_LEAK_CHECKS 1
#endif
#ifdef QOV_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

using abtest::Command;

namespace {


// Little-endian hex of a 32-bit value, as a patch writes it.
std::string le32(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return text;
}

class MalformedTest : public abtest::LibTest {
 protected:
  // Every reader of the configuration, by its group/command name; the
  // status each answers. Drives of a virtual drive and virtual drives of a
  // drive need the configuration (0x8019 without it); the distributions
  // read it only to leave SSD-cache drives out, which an unreadable
  // configuration does not name (0: distributed as usual).
  std::vector<std::pair<std::string, int>> readConfigEverywhere() {
    std::vector<std::pair<std::string, int>> out;
    Command ofPd(AB_PD_CMD_TYPE, AB_PD_GET_LD_OF_PD, kMgmt, sizeof(AB_LD_ID_LIST_S));
    ofPd.rec.pdDeviceId = 13;
    out.emplace_back("PD/16", ofPd.send());
    Command inLd(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
    inLd.rec.ldTargetId = 1;
    out.emplace_back("LD/11", inLd.send());
    Command dist(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_DISTRIBUTION, kMgmt, sizeof(AB_OS_DRIVE_DIST_S));
    dist.param8(16, 0).param8(17, 0);
    out.emplace_back("CTRL/12", dist.send());
    Command ext(AB_CTRL_CMD_TYPE, AB_CTRL_GET_EXT_LD_DISTRIBUTION, kMgmt, sizeof(AB_EXT_OS_DRIVE_DIST_S));
    out.emplace_back("CTRL/24", ext.send());
    return out;
  }
};

TEST_F(MalformedTest, ConfigurationHeaderSmallerThanItselfIsRefused) {
  ASSERT_EQ(init(), 0);
  // The size field of every configuration answer (the size probe and the
  // read) below the 32-byte header.
  for (uint32_t size : {0u, 1u, 16u, 31u}) {
    SCOPED_TRACE(size);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    patch({{"opcode", "0x04010000"}, {"offset", 0}, {"hex", le32(size)}});
    for (const auto &[name, status] : readConfigEverywhere())
      EXPECT_EQ(status, name.rfind("CTRL/", 0) == 0 ? 0 : 0x8019) << name;
  }
  // A header of its own size is an empty configuration.
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  patch({{"opcode", "0x04010000"}, {"offset", 0}, {"hex", le32(32)}});
  Command inLd(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
  inLd.rec.ldTargetId = 1;
  EXPECT_EQ(inLd.send(), 0x8019) << "no virtual drive 1 in an empty configuration";
  EXPECT_EQ(inLd.as<AB_PD_ID_LIST_S>().count, 0u);
}

TEST_F(MalformedTest, ConfigurationLargerThanAnyControllerHoldsIsRefused) {
  ASSERT_EQ(init(), 0);
  for (uint32_t size : {0xFFFFFFF0u, 0x80000000u, 3000000u}) {
    SCOPED_TRACE(size);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    patch({{"opcode", "0x04010000"}, {"offset", 0}, {"hex", le32(size)}});
    for (const auto &[name, status] : readConfigEverywhere())
      EXPECT_EQ(status, name.rfind("CTRL/", 0) == 0 ? 0 : 0x8019) << name;
  }
  // The real configuration still reads.
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  Command inLd(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
  inLd.rec.ldTargetId = 1;
  ASSERT_EQ(inLd.send(), 0);
  EXPECT_EQ(inLd.as<AB_PD_ID_LIST_S>().count, 3u);
}

TEST_F(MalformedTest, TopologyWithoutPhyListLeaksNothing) {
#ifndef QOV_LEAK_CHECKS
  GTEST_SKIP() << "needs the leak checker of a sanitizer build";
#else
  ASSERT_EQ(init(), 0);
  hook({{"opcode", "0x07010000"}, {"status", 3}});
  Command t(AB_CTRL_CMD_TYPE, AB_CTRL_GET_TOPOLOGY, kMgmt, 4096);
  EXPECT_EQ(t.send(), 3);
  // The 6,152-byte drive list read before the PHY list is released.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace

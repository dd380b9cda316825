#include "ambrisol/src/vmware/source/AbMgmtInterface.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "qdx/QdxDriverIoctl.h"

namespace {

// The signature of instance N, byte for byte as the drivers are to receive
// it: version, the two names (the rest of each name zero), five callbacks
// in the library's table, whose rows are the same for every instance.
TEST(QdxSignatureTest, EveryInstanceSendsItsVersionNamesAndTheOneCallbackTable) {
  struct Row {
    uint64_t id;
    uint32_t location;
    uint32_t synchronous;
    uint32_t numParms;
    uint32_t size;
  };
  const Row rows[] = {{16, 1, 1, 1, 96}, {18, 1, 1, 1, 16}, {20, 1, 1, 1, 276}, {17, 1, 1, 1, 116}, {21, 2, 0, 0, 0}};
  const vmk_MgmtCallbackInfo *table = nullptr;
  for (uint32_t n : {0u, 9u, 10u, 255u, 256u, 1000u, 1023u}) {
    vmk_MgmtApiSignature sig;
    std::memset(&sig, 0xA5, sizeof sig);
    ABFillQdxSignature(n, &sig);

    ASSERT_NE(sig.callbacks, nullptr) << n;
    if (!table) table = sig.callbacks;
    EXPECT_EQ(sig.callbacks, table) << n;
    vmk_MgmtCallbackInfo want[5];
    std::memset(want, 0, sizeof want);
    for (int i = 0; i < 5; ++i) {
      want[i].callbackId = rows[i].id;
      want[i].location = rows[i].location;
      want[i].synchronous = rows[i].synchronous;
      want[i].numParms = rows[i].numParms;
      want[i].parmSizes[0] = rows[i].size;
      want[i].parmTypes[0] = rows[i].numParms ? 2 : 0;
    }
    // The library's own event retrieval runs for the notification.
    EXPECT_NE(sig.callbacks[4].callback, nullptr) << n;
    want[4].callback = sig.callbacks[4].callback;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(std::memcmp(&sig.callbacks[i], &want[i], sizeof want[i]), 0) << n << " row " << i;

    vmk_MgmtApiSignature expected;
    std::memset(&expected, 0, sizeof expected);
    expected.version = 0xFE000000u + ((n & 0xFFu) << 16);
    std::snprintf(expected.name.string, sizeof expected.name.string, "qdxIoctlInterface%u", n);
    std::strcpy(expected.vendor.string, "QOV");
    expected.numCallbacks = 5;
    expected.callbacks = sig.callbacks;
    EXPECT_EQ(std::memcmp(&sig, &expected, sizeof sig), 0) << n << " " << sig.name.string;
  }
}

}  // namespace

// Low buffers of the OS seam: below 4 GiB, zeroed, also when a freed block
// is handed out again.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "hba/common/HbaOs.h"

namespace {

TEST(LowBuffers, ReusedBlocksComeBackZeroedAndBelowFourGiB) {
  for (size_t size : {size_t{1}, size_t{56}, size_t{4080}, size_t{4081}, size_t{65536}, size_t{200000}}) {
    auto *a = static_cast<uint8_t *>(hba::AllocLow(size));
    ASSERT_NE(a, nullptr) << size;
    EXPECT_LT(reinterpret_cast<uintptr_t>(a) + size, uintptr_t{1} << 32);
    std::memset(a, 0xAB, size);
    hba::FreeLow(a);
    auto *b = static_cast<uint8_t *>(hba::AllocLow(size));
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << size << " at " << i;
    EXPECT_EQ(hba::LowAddress(b), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)));
    hba::FreeLow(b);
  }
  hba::FreeLow(nullptr);
}

}  // namespace

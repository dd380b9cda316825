#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "cli/services/ServicesTestSupport.h"

// Under AddressSanitizer a failed allocation must come back as null, as it
// does from the C library, instead of ending the program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

const std::size_t kImpossible = std::size_t{1} << 46;  // 64 TiB
const std::string kOutOfMemory = "!!! SYSTEM IS OUT OF MEMORY !!!\n";

TEST(AllocationTest, FailureAnswersNullAndSaysSo) {
    StdoutCapture out;
    void* single = ::operator new(kImpossible);
    void* array = ::operator new[](kImpossible);
    char* expression = new char[kImpossible];
    void* nothrow = ::operator new(kImpossible, std::nothrow);
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(expression, nullptr);
    EXPECT_EQ(nothrow, nullptr);
    EXPECT_EQ(out.finish(), kOutOfMemory + kOutOfMemory + kOutOfMemory + kOutOfMemory);
}

struct Record {
    Record() : value(42) {}
    int value;
};

TEST(AllocationTest, ObjectsAreBuiltOnlyWhenMemoryCameBack) {
#if defined(__clang__) && __clang_major__ < 17
    // clang takes -fcheck-new from version 17 on; before, it builds the
    // object at the null the operator answered.
    GTEST_SKIP() << "this compiler does not check the result of operator new";
#endif
    StdoutCapture out;
    Record* records = new Record[kImpossible / sizeof(Record)];
    EXPECT_EQ(records, nullptr);
    out.finish();
    Record* one = new Record;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->value, 42);
    delete one;
}

TEST(AllocationTest, DeleteOfNullPrintsNothing) {
    StdoutCapture out;
    int* none = nullptr;
    delete none;
    delete[] none;
    ::operator delete(nullptr);
    EXPECT_EQ(out.finish(), "");
}

TEST(AllocationTest, ZeroBytesAndOtherForms) {
    void* zero = ::operator new(0);
    ::operator delete(zero);
    int* values = new int[8];
    values[7] = 1;
    delete[] values;
    struct alignas(64) Wide {
        char bytes[64];
    };
    Wide* wide = new Wide;
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0U);
    delete wide;
    std::string text(1000, 'x');
    EXPECT_EQ(text.size(), 1000U);
}

}  // namespace

// IT discovery when memory runs out. The program is linked so that the
// libraries' calloc comes through this file, where a case can make the
// next request of one size fail.
#include <atomic>
#include <cstddef>

#include "hba/it/ItTestSupport.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace {

std::atomic<size_t> gFailSize{0};  // 0: every request is served

}  // namespace

extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__wrap_calloc(size_t count, size_t size) {
  size_t failing = gFailSize.load();
  if (failing != 0 && count * size == failing && gFailSize.compare_exchange_strong(failing, 0)) return nullptr;
  return __real_calloc(count, size);
}

namespace ittest {
namespace {

using ItMemory = ItLibTest;

// The buffer of IOC page 0 cannot be had: discovery and InitLib end with
// 0x8015, the list stays empty and the library uninitialised, so that the
// next InitLib starts again.
TEST_F(ItMemory, AnIocPage0BufferThatCannotBeHadEndsDiscovery) {
  fresh([&] {
    gFailSize = sizeof(Mpi2IocPage0);
    int status = 0;
    AB_CTRL_LIST_S list = initIt(&status);
    EXPECT_EQ(gFailSize.load(), 0u) << "the buffer was asked for";
    EXPECT_EQ(status, 0x8015);
    EXPECT_EQ(list.count, 0);
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(send(get), 0x801A);
  });
}

}  // namespace
}  // namespace ittest

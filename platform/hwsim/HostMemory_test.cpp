#include "platform/hwsim/HostMemory.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define HOSTMEM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTMEM_TEST_ASAN 1
#endif
#endif

using hwsim::copyFromHost;
using hwsim::copyToHost;
using hwsim::HostCopyWay;
using hwsim::HostWrites;

namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Pages of caller memory, in this order: writable, read-only, writable, no
// access, writable, unmapped. Each byte holds a pattern of its offset.
enum Page { kRw0, kRo, kRw1, kNone, kRw2, kGone, kPages };

uint8_t pattern(size_t i) { return static_cast<uint8_t>(i * 7 + 3); }

class CallerPages {
 public:
  CallerPages() {
    // Far below the other mappings, so that the hole above stays a hole:
    // new mappings go to the top of the highest gap.
    void *m = MAP_FAILED;
    for (uintptr_t hint = 0x3e0000000000; m == MAP_FAILED && hint < 0x3f0000000000; hint += 0x10000000)
      m = mmap(reinterpret_cast<void *>(hint), kPages * kPage, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (m == MAP_FAILED)
      m = mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    base_ = static_cast<uint8_t *>(m);
    for (size_t i = 0; i < kPages * kPage; ++i) base_[i] = pattern(i);
    ok_ = mprotect(page(kRo), kPage, PROT_READ) == 0 && mprotect(page(kNone), kPage, PROT_NONE) == 0 &&
          munmap(page(kGone), kPage) == 0;
  }
  ~CallerPages() {
    if (base_) munmap(base_, kGone * kPage);
  }
  bool ok() const { return ok_; }
  uint8_t *page(int p) const { return base_ + p * kPage; }
  uintptr_t at(int p, long offset) const { return reinterpret_cast<uintptr_t>(page(p)) + offset; }
  // The hole is still a hole (nothing has been mapped there meanwhile).
  bool holeUnmapped() const {
    unsigned char v;
    return mincore(page(kGone), kPage, &v) != 0 && errno == ENOMEM;
  }
  // Makes the read-only page writable for a moment to reset the pattern.
  void refill() {
    mprotect(page(kRo), kPage, PROT_READ | PROT_WRITE);
    for (int p : {kRw0, kRo, kRw1, kRw2})
      for (size_t i = 0; i < kPage; ++i) page(p)[i] = pattern(p * kPage + i);
    mprotect(page(kRo), kPage, PROT_READ);
  }

 private:
  uint8_t *base_ = nullptr;
  bool ok_ = false;
};

// A range given either by page and offset in CallerPages or by an absolute
// address.
struct BadRange {
  const char *name;
  int page;  // -1: `offset` is the address
  uintptr_t offset;
  size_t n;
  size_t written;  // bytes of a failed write that land (before the first bad page)
};

const uintptr_t kTop = static_cast<uintptr_t>(-1);

// An offset k bytes before the end of a page.
#define PAGE_END(k) (kPage - (k))

// Selects a way for one scope and restores the one before.
class WayScope {
 public:
  explicit WayScope(HostCopyWay w) : before_(hwsim::hostCopyWay()), ok_(hwsim::useHostCopyWay(w)) {}
  ~WayScope() { hwsim::useHostCopyWay(before_); }
  bool ok() const { return ok_; }

 private:
  HostCopyWay before_;
  bool ok_;
};

class HostMemoryTest : public ::testing::TestWithParam<HostCopyWay> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(way_.ok());
    ASSERT_TRUE(pages_.ok());
    ASSERT_TRUE(pages_.holeUnmapped());
  }
  uintptr_t address(const BadRange &r) const {
    return r.page < 0 ? r.offset : pages_.at(r.page, static_cast<long>(r.offset));
  }
  WayScope way_{GetParam()};
  CallerPages pages_;
};

std::string wayName(const ::testing::TestParamInfo<HostCopyWay> &info) {
  return info.param == HostCopyWay::FaultGuard ? "FaultGuard" : "SystemCalls";
}

INSTANTIATE_TEST_SUITE_P(Ways, HostMemoryTest, ::testing::Values(HostCopyWay::FaultGuard, HostCopyWay::SystemCalls),
                         wayName);

// Ranges that no copy may touch, in either direction.
const BadRange kBadEither[] = {
    {"address 0", -1, 0, 4, 0},
    {"first page", -1, 0x1000, 4, 0},
    {"kernel half", -1, static_cast<uintptr_t>(0xffff888000000000ull), 8, 0},
    {"non-canonical", -1, static_cast<uintptr_t>(0x8000000000000000ull), 8, 0},
    {"wraps around", -1, kTop - 3, 8, 0},
    {"no-access page", kNone, 0, 1, 0},
    {"no-access page, whole", kNone, 0, kPage, 0},
    {"unmapped page", kGone, 16, 16, 0},
    {"no-access into unmapped", kNone, PAGE_END(4), 8, 0},
    {"writable into no-access", kRw1, PAGE_END(5), 10, 5},
    {"writable into no-access, long", kRw1, 3, 2 * kPage, kPage - 3},
    {"writable into unmapped", kRw2, PAGE_END(1), 2, 1},
    {"writable into unmapped, words", kRw2, PAGE_END(13), 64, 13},
    {"writable into no-access, blocks", kRw1, PAGE_END(45), 128, 45},
    {"writable into unmapped, blocks", kRw2, PAGE_END(88), 200, 88},
};

// Ranges that can be read but not written.
const BadRange kReadOnly[] = {
    {"read-only page", kRo, 0, 1, 0},
    {"read-only page, odd", kRo, 9, 301, 0},
    {"writable into read-only", kRw0, PAGE_END(3), 11, 3},
    {"writable into read-only, words", kRw0, PAGE_END(21), 64, 21},
    {"writable into read-only, blocks", kRw0, PAGE_END(77), 160, 77},
    {"read-only into writable", kRo, PAGE_END(6), 12, 0},
};

TEST_P(HostMemoryTest, BadRangesAreRefusedBothWays) {
  std::vector<uint8_t> local(3 * kPage, 0x5A);
  for (const BadRange &r : kBadEither) {
    SCOPED_TRACE(r.name);
    ASSERT_LE(r.n, local.size());
    ASSERT_TRUE(pages_.holeUnmapped());
    EXPECT_EQ(copyFromHost(local.data(), address(r), r.n), -EFAULT);
    std::fill(local.begin(), local.end(), 0x5A);
    EXPECT_EQ(copyToHost(address(r), local.data(), r.n), -EFAULT);
    // Exactly the bytes before the first bad page were written (the rest
    // of that page is untouched).
    if (r.page >= 0 && r.page != kNone && r.page != kGone) {
      const uint8_t *at = pages_.page(r.page);
      for (size_t i = 0; i < kPage; ++i) {
        const bool hit = i >= r.offset && i < r.offset + r.written;
        ASSERT_EQ(at[i], hit ? 0x5A : pattern(r.page * kPage + i)) << i;
      }
    }
    pages_.refill();
  }
}

TEST_P(HostMemoryTest, ReadOnlyRangesAreReadButNotWritten) {
  std::vector<uint8_t> local(kPage, 0);
  for (const BadRange &r : kReadOnly) {
    SCOPED_TRACE(r.name);
    const uint8_t *at = reinterpret_cast<const uint8_t *>(address(r));
    ASSERT_EQ(copyFromHost(local.data(), address(r), r.n), 0);
    EXPECT_EQ(std::memcmp(local.data(), at, r.n), 0);
    std::memset(local.data(), 0xC3, r.n);
    EXPECT_EQ(copyToHost(address(r), local.data(), r.n), -EFAULT);
    for (size_t i = 0; i < r.n; ++i) {
      const size_t off = r.page * kPage + r.offset + i;
      ASSERT_EQ(at[i], i < r.written ? 0xC3 : pattern(off)) << i;
    }
    pages_.refill();
  }
}

// A file mapping past the end of its file faults with SIGBUS.
TEST_P(HostMemoryTest, MappingPastEndOfFileIsRefused) {
  char path[] = "/tmp/hostmem-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  ASSERT_EQ(ftruncate(fd, 2 * kPage), 0);
  void *m = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(m, MAP_FAILED);
  ASSERT_EQ(ftruncate(fd, kPage), 0);
  const uintptr_t a = reinterpret_cast<uintptr_t>(m);
  uint8_t local[32] = {1, 2, 3};
  EXPECT_EQ(copyToHost(a + kPage - 16, local, 16), 0);
  EXPECT_EQ(copyFromHost(local, a + kPage + 8, 8), -EFAULT);
  EXPECT_EQ(copyToHost(a + kPage + 8, local, 8), -EFAULT);
  EXPECT_EQ(copyFromHost(local, a + kPage - 16, 32), -EFAULT);
  munmap(m, 2 * kPage);
  close(fd);
}

// Every combination of alignment on both sides and of length around the
// word and block sizes arrives exactly, and nothing around it is touched.
TEST_P(HostMemoryTest, GoodRangesAreCopiedExactly) {
  const size_t sizes[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 47, 48, 49, 64, 100, 4095, 4097};
  std::vector<uint8_t> src(8192 + 64), dst(8192 + 64), untouched(dst.size(), 0xEE);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 131 + 17);
  for (size_t n : sizes)
    for (size_t from = 0; from < 16; ++from)
      for (size_t to = 0; to < 16; ++to)
        for (bool toHost : {false, true}) {
          std::memset(dst.data(), 0xEE, dst.size());
          const int rc = toHost ? copyToHost(reinterpret_cast<uintptr_t>(dst.data() + 8 + to), src.data() + from, n)
                                : copyFromHost(dst.data() + 8 + to, reinterpret_cast<uintptr_t>(src.data() + from), n);
          ASSERT_EQ(rc, 0) << n << " " << from << " " << to << " " << toHost;
          ASSERT_EQ(std::memcmp(dst.data() + 8 + to, src.data() + from, n), 0) << n << " " << from << " " << to;
          ASSERT_EQ(std::memcmp(dst.data(), untouched.data(), 8 + to), 0) << n << " " << from << " " << to;
          ASSERT_EQ(std::memcmp(dst.data() + 8 + to + n, untouched.data(), dst.size() - 8 - to - n), 0)
              << n << " " << from << " " << to;
        }
  // Across page boundaries of caller memory, readable and writable.
  std::vector<uint8_t> local(3 * kPage);
  ASSERT_EQ(copyFromHost(local.data(), pages_.at(kRw0, 5), 2 * kPage + 3), 0);
  for (size_t i = 0; i < 2 * kPage + 3; ++i) ASSERT_EQ(local[i], pattern(5 + i)) << i;
  for (size_t i = 0; i < kPage; ++i) local[i] = static_cast<uint8_t>(~pattern(i));
  EXPECT_EQ(copyToHost(pages_.at(kRw1, 1), local.data(), kPage - 1), 0);
  for (size_t i = 0; i + 1 < kPage; ++i) ASSERT_EQ(pages_.page(kRw1)[1 + i], local[i]) << i;
}

TEST_P(HostMemoryTest, EmptyCopiesSucceedAnywhere) {
  uint8_t local[4] = {};
  EXPECT_EQ(copyFromHost(local, 0, 0), 0);
  EXPECT_EQ(copyToHost(pages_.at(kNone, 0), local, 0), 0);
}

TEST_P(HostMemoryTest, HostWritesStopAtTheFirstBadPart) {
  const uint8_t one[4] = {1, 1, 1, 1}, two[4] = {2, 2, 2, 2}, three[4] = {3, 3, 3, 3};
  const uint8_t eight[8] = {8, 8, 8, 8, 8, 8, 8, 8};
  struct Part {
    int page;
    long offset;
    const uint8_t *bytes;
    size_t n;
  };
  struct Case {
    const char *name;
    std::vector<Part> parts;
    int rc;
    std::vector<size_t> landed;  // bytes of each part that are written
  };
  const Case cases[] = {
      {"all good, in order", {{kRw0, 0, one, 4}, {kRw0, 2, two, 4}, {kRw2, 100, three, 4}}, 0, {4, 4, 4}},
      {"read-only part in the middle", {{kRw0, 0, one, 4}, {kRo, 0, two, 4}, {kRw2, 0, three, 4}}, -EFAULT, {4, 0, 0}},
      {"no-access part first", {{kNone, 0, one, 4}, {kRw0, 0, two, 4}}, -EFAULT, {0, 0}},
      {"unmapped part last", {{kRw0, 10, one, 4}, {kRw2, 20, two, 4}, {kGone, 0, three, 4}}, -EFAULT, {4, 4, 0}},
      {"part that runs into a no-access page",
       {{kRw0, 0, one, 4}, {kRw1, static_cast<long>(kPage) - 3, eight, 8}, {kRw2, 0, three, 4}},
       -EFAULT,
       {4, 3, 0}},
      {"a part at address 0 writes nothing", {{kRw0, 0, one, 4}, {-1, 0, two, 4}}, -EFAULT, {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pages_.holeUnmapped());
    HostWrites w;
    for (const Part &p : c.parts) w.add(p.page < 0 ? 0 : pages_.at(p.page, p.offset), p.bytes, p.n);
    EXPECT_EQ(w.flush(), c.rc);
    // Later parts overwrite earlier ones: look at what each part left,
    // last first.
    for (size_t k = c.parts.size(); k-- > 0;) {
      const Part &p = c.parts[k];
      if (p.page < 0 || p.page == kNone || p.page == kGone) continue;
      const uint8_t *at = pages_.page(p.page) + p.offset;
      bool overwritten = false;
      for (size_t j = k + 1; j < c.parts.size(); ++j)
        overwritten |= c.parts[j].page == p.page && c.landed[j] > 0 &&
                       c.parts[j].offset < p.offset + static_cast<long>(p.n) &&
                       p.offset < c.parts[j].offset + static_cast<long>(c.landed[j]);
      if (overwritten) {
        EXPECT_EQ(at[0], p.bytes[0]);
        continue;
      }
      for (size_t i = 0; i < p.n && p.offset + i < kPage; ++i)
        EXPECT_EQ(at[i], i < c.landed[k] ? p.bytes[i] : pattern(p.page * kPage + p.offset + i)) << k << " " << i;
    }
    // A flushed set is empty.
    EXPECT_EQ(w.flush(), 0);
    pages_.refill();
  }
}

// Many parts and large ones: every byte lands where its part names, in
// order, whether the parts fit in the object's own room or go beyond it,
// and one set serves request after request.
TEST_P(HostMemoryTest, HostWritesKeepManyAndLargeParts) {
  struct Part {
    int page;
    size_t offset, n;
  };
  struct Case {
    const char *name;
    std::vector<Part> parts;
    int rc;
    size_t good;  // parts before the first bad one (they land whole)
  };
  const Case cases[] = {
      {"seven small parts", {{kRw0, 0, 64}, {kRw0, 100, 64}, {kRw0, 200, 64}, {kRw0, 300, 64}, {kRw0, 400, 64},
                             {kRw2, 0, 8}, {kRw2, 500, 1}}, 0, 7},
      {"bytes outgrow the room part by part", {{kRw0, 0, 1000}, {kRw1, 0, 1000}, {kRw2, 0, 1000}, {kRw0, 2000, 300}},
       0, 4},
      {"a first part larger than the room", {{kRw2, 10, 3000}, {kRw0, 5, 20}}, 0, 2},
      {"a small set after the large ones", {{kRw1, 7, 33}}, 0, 1},
      {"a bad part past the sixth", {{kRw0, 0, 700}, {kRw0, 800, 700}, {kRw1, 0, 700}, {kRw1, 800, 700},
                                     {kRw2, 0, 700}, {kRw2, 800, 10}, {kRo, 0, 4}, {kRw0, 3000, 50}}, -EFAULT, 6},
      {"a part that wraps past the top of the address space",
       {{kRw0, 0, 100}, {kRw1, 0, 50}, {-1, 0, 4}, {kRw2, 0, 10}}, -EFAULT, 2},
  };
  auto byte = [](size_t part, size_t i) { return static_cast<uint8_t>(~pattern(i) + part * 29 + 1); };
  HostWrites w;  // one set for all the cases: a flushed set starts afresh
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> data;
    for (size_t k = 0; k < c.parts.size(); ++k) {
      data.emplace_back(c.parts[k].n);
      for (size_t i = 0; i < c.parts[k].n; ++i) data[k][i] = byte(k, i);
      // Page -1: the last bytes below the top of the address space.
      const uintptr_t at = c.parts[k].page < 0 ? kTop - 1 : pages_.at(c.parts[k].page, static_cast<long>(c.parts[k].offset));
      w.add(at, data[k].data(), c.parts[k].n);
    }
    // What the caller's bytes are meant to hold now.
    std::vector<uint8_t> want(kPages * kPage);
    for (int p : {kRw0, kRw1, kRw2})
      for (size_t i = 0; i < kPage; ++i) want[p * kPage + i] = pattern(p * kPage + i);
    for (size_t k = 0; k < c.good; ++k)
      std::memcpy(&want[c.parts[k].page * kPage + c.parts[k].offset], data[k].data(), c.parts[k].n);
    data.clear();  // the set holds its own copy of the bytes
    EXPECT_EQ(w.flush(), c.rc);
    for (int p : {kRw0, kRw1, kRw2})
      for (size_t i = 0; i < kPage; ++i) ASSERT_EQ(pages_.page(p)[i], want[p * kPage + i]) << p << " " << i;
    EXPECT_EQ(w.flush(), 0);
    pages_.refill();
  }
}

// Threads copying at once, good and bad ranges mixed, each see their own
// results.
TEST_P(HostMemoryTest, ThreadsCopyAtOnce) {
  // Wrong results per check below.
  std::atomic<int> wrong[7] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::vector<uint8_t> mine(256), got(256);
      for (int round = 0; round < 300; ++round) {
        for (size_t i = 0; i < mine.size(); ++i) mine[i] = static_cast<uint8_t>(t * 31 + round + i);
        const size_t n = 1 + (round * 37 + t) % mine.size();
        wrong[0] += copyToHost(reinterpret_cast<uintptr_t>(got.data()), mine.data(), n) != 0;
        wrong[1] += std::memcmp(got.data(), mine.data(), n) != 0;
        wrong[2] += copyFromHost(got.data(), pages_.at(kNone, round % 64), n) != -EFAULT;
        wrong[3] += copyToHost(pages_.at(kRo, round % 64), mine.data(), n) != -EFAULT;
        wrong[4] += copyFromHost(got.data(), pages_.at(kGone, t), n) != -EFAULT;
        wrong[5] += copyFromHost(got.data(), pages_.at(kRo, t * 8), n) != 0;
        wrong[6] += std::memcmp(got.data(), pages_.page(kRo) + t * 8, n) != 0;
      }
    });
  for (auto &th : threads) th.join();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(wrong[k].load(), 0) << k;
}

// The guard page below a thread's stack.
TEST_P(HostMemoryTest, ThreadStackGuardIsRefused) {
  int rcs[3] = {1, 1, 1};
  size_t guard = 0;
  std::thread th([&] {
    pthread_attr_t attr;
    void *low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    const uintptr_t bottom = reinterpret_cast<uintptr_t>(low);
    uint8_t local[32] = {};
    rcs[0] = copyFromHost(local, bottom - 16, 16);
    rcs[1] = copyToHost(bottom - 16, local, 16);
    rcs[2] = copyFromHost(local, bottom - 8, 16);
  });
  th.join();
  ASSERT_GT(guard, 0u);
  EXPECT_EQ(rcs[0], -EFAULT);
  EXPECT_EQ(rcs[1], -EFAULT);
  EXPECT_EQ(rcs[2], -EFAULT);
}

// A child of fork copies as its parent does.
TEST_P(HostMemoryTest, ForkChildCopies) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    uint8_t local[16] = {};
    int code = 0;
    if (copyFromHost(local, pages_.at(kNone, 0), 16) != -EFAULT) code |= 1;
    if (copyToHost(pages_.at(kRo, 0), local, 16) != -EFAULT) code |= 2;
    if (copyFromHost(local, pages_.at(kRo, 0), 16) != 0 || local[0] != pattern(kRo * kPage)) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In this build the copies take no system call (every test here restores
// the way it found).
TEST(HostMemoryWay, FaultGuardIsChosen) { EXPECT_EQ(hwsim::hostCopyWay(), HostCopyWay::FaultGuard); }

// A handler that someone installs after the simulator's, and that hands on
// what it does not own, keeps its own faults; the copies still fail
// cleanly.
sigjmp_buf gLaterEnv;
struct sigaction gLaterPrev;
std::atomic<int> gLaterSeen{0};
volatile sig_atomic_t gLaterOwns = 0;

void laterHandler(int sig, siginfo_t *info, void *context) {
  ++gLaterSeen;
  if (gLaterOwns) {
    gLaterOwns = 0;
    siglongjmp(gLaterEnv, 1);
  }
  if (gLaterPrev.sa_flags & SA_SIGINFO) gLaterPrev.sa_sigaction(sig, info, context);
}

TEST(HostMemoryHandler, LaterHandlerThatHandsOnKeepsCopiesSafe) {
  WayScope way(HostCopyWay::FaultGuard);
  ASSERT_TRUE(way.ok());
  CallerPages pages;
  ASSERT_TRUE(pages.ok());
  struct sigaction act {};
  act.sa_sigaction = laterHandler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_SIGINFO | SA_NODEFER;
  ASSERT_EQ(sigaction(SIGSEGV, &act, &gLaterPrev), 0);
  struct Restore {
    ~Restore() { sigaction(SIGSEGV, &gLaterPrev, nullptr); }
  } restore;
  gLaterSeen = 0;
  uint8_t local[8] = {};
  EXPECT_EQ(copyFromHost(local, pages.at(kNone, 0), 8), -EFAULT);
  EXPECT_EQ(gLaterSeen.load(), 1);
  bool caught = false;
  if (sigsetjmp(gLaterEnv, 1) == 0) {
    gLaterOwns = 1;
    (void)*reinterpret_cast<volatile uint8_t *>(pages.page(kNone));
  } else {
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(gLaterSeen.load(), 2);
  EXPECT_EQ(copyToHost(pages.at(kRo, 0), local, 8), -EFAULT);
  EXPECT_EQ(gLaterSeen.load(), 3);
}

// A fault outside a copy still ends the process as it would without the
// simulator: the sanitizer's report, or death by the signal.
#ifdef HOSTMEM_TEST_ASAN
#define EXPECT_DIES_OF_FAULT(stmt) EXPECT_EXIT(stmt, ::testing::ExitedWithCode(1), "SEGV on unknown address")
#else
#define EXPECT_DIES_OF_FAULT(stmt) EXPECT_EXIT(stmt, ::testing::KilledBySignal(SIGSEGV), "")
#endif

TEST(HostMemoryDeathTest, FaultOutsideACopyStillKills) {
  WayScope way(HostCopyWay::FaultGuard);
  ASSERT_TRUE(way.ok());
  CallerPages pages;
  ASSERT_TRUE(pages.ok());
  uint8_t local[8] = {};
  ASSERT_EQ(copyFromHost(local, pages.at(kNone, 0), 8), -EFAULT);
  EXPECT_DIES_OF_FAULT((void)*reinterpret_cast<volatile uint8_t *>(pages.page(kNone)));
  EXPECT_DIES_OF_FAULT(*reinterpret_cast<volatile uint8_t *>(pages.page(kRo)) = 1);
  // Sent rather than raised by a fault.
  EXPECT_DIES_OF_FAULT(raise(SIGSEGV));
  // On another thread, while copies run on this one.
  EXPECT_DIES_OF_FAULT({
    std::thread th([&] { (void)*reinterpret_cast<volatile uint8_t *>(pages.page(kGone)); });
    for (;;) (void)copyFromHost(local, pages.at(kNone, 0), 8);  // copies only to run beside the fault
  });
}

}  // namespace

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimStore.h"
#include "platform/hwsim/StateJson.h"
#include "platform/hwsim/StoreLock.h"
#include "platform/tests/SimTestSupport.h"
#include "hwsim/SimBackend.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxDriverIoctl.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

using nlohmann::json;
using simtest::LowBuffer;

namespace {

class StoreTest : public simtest::SimTest {
 protected:
  // Runs fn in a child process; returns its wait status.
  int inChild(const std::function<int()> &fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  uint8_t props(uint8_t *out64) {
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    EXPECT_NE(h, nullptr);
    LowBuffer b(64);
    simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &b, 64);
    std::memcpy(out64, b.data(), 64);
    EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
    return r.status;
  }
  std::string fileText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Sets the rebuild rate through the driver; the child's exit status is the
// firmware status (or 99 when the invocation failed).
int setRebuildRate(uint8_t rate) {
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  if (!h) return 98;
  LowBuffer b(64);
  simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &b, 64);
  if (r.rc || r.status) {
    (void)vmk_MgmtUserDestroy(h);  // the child fails already
    return 99;
  }
  b.data()[8] = rate;
  r = simtest::mgmtDcmd(h, 0x01020200, {}, kQdxDirToController, &b, 64);
  if (vmk_MgmtUserDestroy(h) != 0) return 97;
  return r.rc ? 99 : r.status;
}

// Threads that take the store's lock in turn, most of the time finding it
// held, never hold it together (a counter increment is neither lost nor
// torn) and every one of them gets through (a thread left sleeping would
// never finish).
TEST(StoreLockTest, HoldersExcludeEachOtherAndWaitersAllGetThrough) {
  hwsim::StoreLock lock;
  constexpr int kThreads = 8, kRounds = 20000;
  uint64_t counter = 0;   // guarded by the lock only
  int inside = 0, overlaps = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard<hwsim::StoreLock> guard(lock);
        if (++inside != 1) ++overlaps;
        const uint64_t seen = counter;
        if (i % 64 == 0) std::this_thread::yield();  // hold it while others try
        counter = seen + 1;
        --inside;
      }
    });
  for (std::thread &th : threads) th.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(counter, static_cast<uint64_t>(kThreads) * kRounds);
  // Left free: a last take succeeds at once.
  lock.lock();
  lock.unlock();
}

// Nesting is counted on arrays and objects only: brackets inside strings,
// after escaped quotes or escaped backslashes, do not count.
// The stamp decides whether the generated tree is rebuilt: any one-byte
// change, at any place of a word or of the tail, any change of length, and
// changes of the same bit in two words apart give another stamp. The same
// holds for the text hash socket names are made of.
TEST(StateStamp, EveryByteAndTheLengthCount) {
  for (uint64_t (*stamp)(std::string_view) : {&hwsim::stateStamp, &hwsim::stateTextHash}) {
    std::set<uint64_t> seen;
    size_t made = 0;
    auto add = [&](const std::string &t) {
      seen.insert(stamp(t));
      ++made;
    };
    for (size_t len = 0; len <= 40; ++len) {
      const std::string base(len, 'a');
      add(base);
      EXPECT_EQ(stamp(base), stamp(std::string(len, 'a'))) << len;
      for (size_t at = 0; at < len; ++at)
        for (char flip : {'\x01', '\x80', '\x20'}) {
          std::string t = base;
          t[at] = static_cast<char>(t[at] ^ flip);
          add(t);
          for (size_t other = at + 8; other < len; other += 8) {
            std::string u = t;
            u[other] = static_cast<char>(u[other] ^ flip);
            add(u);
          }
        }
      if (len > 0) add(std::string(len, '\0'));
    }
    EXPECT_EQ(seen.size(), made);
  }
}

TEST(StateNesting, DeepTextsAreRefusedAndBracketsInStringsAreNot) {
  const std::string deep(hwsim::kMaxStateNesting + 1, '['), close(hwsim::kMaxStateNesting + 1, ']');
  // At the limit inside the host's object (whose other members are not read).
  const std::string limit(hwsim::kMaxStateNesting - 2, '['), closeLimit(hwsim::kMaxStateNesting - 2, ']');
  struct Case {
    std::string text;
    bool loads, refusedAsDeep;
  };
  const Case cases[] = {
      {"{\"x\": " + deep + close + "}", false, true},
      {"{\"host\": {\"x\": " + limit + closeLimit + "}}", true, false},
      {"{\"host\": {\"x\": \"" + deep + "\"}}", true, false},
      {"{\"host\": {\"x\": \"a\\\"" + deep + "\"}}", true, false},  // "a\"[[[..."
      {"{\"x\": \"a\\\\\", \"y\": " + deep + close + "}", false, true},  // "a\\" ends the string
      {"{\"host\": {\"x\": \"\\\\\\\"" + deep + "\"}}", true, false},  // "\\\"[[[..."
      {"{\"x\": \"" + deep, false, false},                               // unterminated
  };
  for (const Case &c : cases) {
    hwsim::SimSystemState s;
    std::string error;
    EXPECT_EQ(hwsim::loadStateText(c.text, &s, &error), c.loads) << c.text.substr(0, 24) << ": " << error;
    EXPECT_EQ(error.find("nested deeper") != std::string::npos, c.refusedAsDeep) << c.text.substr(0, 24) << ": " << error;
  }
}

// Hex texts decode whether their digits come in pairs or are split by
// blanks, newlines and colons, at any place; a bad digit, an odd count or
// more bytes than the room refuses the text.
TEST(StateHex, DigitsInPairsOrSplitBySeparators) {
  struct Case {
    std::string text;
    size_t room;
    bool ok;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"", 4, true, {}},
      {"00ff7A", 4, true, {0x00, 0xFF, 0x7A}},
      {"0a:0B 1c\n2d", 4, true, {0x0A, 0x0B, 0x1C, 0x2D}},
      {"a b", 4, true, {0xAB}},
      {" :a\nb: ", 4, true, {0xAB}},
      {"1 23 4 56", 4, true, {0x12, 0x34, 0x56}},
      {"1 23 4 5", 4, false, {}},  // odd count
      {"123", 4, false, {}},
      {"0g", 4, false, {}},
      {"g0", 4, false, {}},
      {"00 1g", 4, false, {}},
      {"0-", 4, false, {}},
      {"01020304", 4, true, {1, 2, 3, 4}},
      {"0102030405", 4, false, {}},  // beyond the room
      {"01 02 03 04 0 5", 4, false, {}},
      {"0102", 0, false, {}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> out(c.room + 1, 0xEE);
    size_t n = 99;
    ASSERT_EQ(hwsim::statejson::fromHex(c.text, out.data(), c.room, &n), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(n)), c.bytes) << c.text;
    }
    EXPECT_EQ(out[c.room], 0xEE) << c.text << ": written beyond the room";
  }
}

// A text is kept as a JSON text exactly when the JSON library writes it as
// one: the edges of every length of sequence, overlong forms, surrogates,
// code points past U+10FFFF and sequences cut short. Either form reads back
// as the bytes; anything else a text member holds is refused.
TEST(StateTexts, KeptAsTextsExactlyWhenTheyAreUtf8) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {std::string("a\0b", 3), true},
      {"\x7f", true},
      {"\x80", false},                     // a continuation byte alone
      {"\xc1\xbf", false},                 // overlong two bytes
      {"\xc2\x80", true},
      {"\xc2", false},                     // cut short
      {"\xc2\x7f", false},
      {"\xdf\xbf", true},
      {"\xe0\x9f\xbf", false},             // overlong three bytes
      {"\xe0\xa0\x80", true},
      {"\xe0\xa0", false},
      {"\xed\x9f\xbf", true},
      {"\xed\xa0\x80", false},             // a surrogate
      {"\xef\xbf\xbf", true},
      {"\xef\xbf\xc0", false},
      {"\xf0\x8f\xbf\xbf", false},         // overlong four bytes
      {"\xf0\x90\x80\x80", true},
      {"\xf4\x8f\xbf\xbf", true},
      {"\xf4\x90\x80\x80", false},         // past U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xf0\x90\x80", false},
      {"x\xf0\x90\x80\x80\xff", false},
      {"\xff\xfe", false},
      {"caf\xc3\xa9", true},
  };
  using hwsim::statejson::keptText;
  using hwsim::statejson::textValue;
  for (const Case &c : cases) {
    SCOPED_TRACE(hwsim::statejson::toHex(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(hwsim::statejson::isUtf8(c.bytes), c.utf8);
    bool dumps = true;
    try {
      (void)json(c.bytes).dump();
    } catch (const json::type_error &) {
      dumps = false;
    }
    EXPECT_EQ(dumps, c.utf8) << "the JSON library judges otherwise";
    // The state's writers refuse such a text with the library's reason.
    std::string text, why;
    EXPECT_EQ(hwsim::statejson::dumpText(json{{"name", c.bytes}}, &text, &why), c.utf8);
    EXPECT_EQ(why.find("UTF-8") != std::string::npos && why.find("[json.exception") == std::string::npos, !c.utf8)
        << why;
    const json kept = textValue(c.bytes);
    EXPECT_EQ(kept.is_string(), c.utf8);
    const json back = json::parse(kept.dump());
    EXPECT_EQ(keptText(json{{"name", back}}, "name", "?"), c.bytes);
    // A record that holds such a text is written whole, the text as kept.
    const json entry = json::parse(hwsim::statejson::dumpKeepingBytes({{"kind", "host"}, {"text", c.bytes}}));
    EXPECT_EQ(entry, json({{"kind", "host"}, {"text", kept}}));
  }
  EXPECT_EQ(keptText(json::object(), "name", "none"), "none");
  EXPECT_EQ(keptText(json{{"name", nullptr}}, "name", "none"), "none");
  EXPECT_EQ(keptText(json{{"name", {{"hex", "00 ff"}}}}, "name", ""), std::string("\0\xff", 2));
  const struct {
    json value;
    std::string error;
  } refused[] = {
      {7, "a text or {\"hex\": ...} expected for name"},
      {json::array({"a"}), "a text or {\"hex\": ...} expected for name"},
      {{{"hex", 7}}, "a text or {\"hex\": ...} expected for name"},
      {{{"hex", "ff"}, {"text", "x"}}, "a text or {\"hex\": ...} expected for name"},
      {{{"bytes", "ff"}}, "a text or {\"hex\": ...} expected for name"},
      {{{"hex", "fff"}}, "name must be hex digits, two a byte"},
      {{{"hex", "fg"}}, "name must be hex digits, two a byte"},
  };
  for (const auto &r : refused) {
    std::string error;
    try {
      (void)keptText(json{{"name", r.value}}, "name", "");
    } catch (const hwsim::statejson::Error &e) {
      error = e.text;
    }
    EXPECT_EQ(error, r.error) << r.value.dump();
  }
}

// A member is found by name exactly as the object's own look-up finds it,
// directly or through an index of the object's members:
// names that are prefixes of others, that differ only in a late byte, in a
// byte from 0x80 up, that hold a zero byte or are empty; absent names and
// values that are not objects find nothing.
TEST(StateMembers, FoundAsTheObjectFindsThem) {
  const std::string names[] = {"",      "a",     "ab",    "abc",      "abd",  "b",        "B",
                               "\x7f", "\x80", "\xff", "\xff\xfe", "a\xe9", std::string("a\0b", 3),
                               "media", "mediaErrors", "mediaErrorz", "sequence", "serial", "sasAddress",
                               "axb",   "ayb",   "azb",   "bxb"};
  // Objects of every subset of a window of the names, so that each name is
  // looked up in trees of many shapes, with and without it.
  const size_t count = sizeof names / sizeof names[0];
  for (size_t first = 0; first < count; ++first) {
    for (unsigned mask = 0; mask < 64; ++mask) {
      json obj = json::object();
      for (unsigned b = 0; b < 6; ++b)
        if (mask & (1u << b)) obj[names[(first + b) % count]] = (first + b) % count;
      const hwsim::statejson::MemberIndex index(obj);
      for (const std::string &name : names) {
        auto it = obj.find(name);
        const json *want = it == obj.end() ? nullptr : &*it;
        EXPECT_EQ(hwsim::statejson::find(obj, name), want) << name;
        EXPECT_EQ(index.find(name), want) << name << " in the index";
      }
    }
  }
  // An object of many members (more than are indexed): every one of them
  // and none other is found.
  // (Built by appending: g++ 12 at -O3 takes "m" + std::to_string(i) for
  // an overlapping copy.)
  auto member = [](int i) {
    std::string name = "m";
    name += std::to_string(i);
    return name;
  };
  json many = json::object();
  for (int i = 0; i < 90; ++i) many[member(i * 7)] = i;
  for (size_t size : {size_t{30}, size_t{41}, size_t{90}}) {
    json obj = json::object();
    for (auto it = many.begin(); obj.size() < size; ++it) obj[it.key()] = it.value();
    const hwsim::statejson::MemberIndex index(obj);
    for (int i = 0; i < 90 * 7; ++i) {
      const std::string name = member(i);
      auto it = obj.find(name);
      EXPECT_EQ(index.find(name), it == obj.end() ? nullptr : &*it) << name << " of " << size;
    }
  }
  for (const json &notObject : {json(nullptr), json(3), json("a"), json::array({json::object({{"a", 1}})})}) {
    EXPECT_EQ(hwsim::statejson::find(notObject, "a"), nullptr) << notObject.dump();
    EXPECT_EQ(hwsim::statejson::MemberIndex(notObject).find("a"), nullptr) << notObject.dump();
  }
}

// Long texts decode as a digit-at-a-time reading of them does: a character
// of any kind at any place, in upper or lower case, and rooms that end at
// or short of the digits' bytes.
TEST(StateHex, LongTextsDecodeAsDigitByDigit) {
  // Digit by digit: separators skipped, pairs into bytes.
  const auto byDigit = [](std::string_view s, size_t max, std::vector<uint8_t> *out) {
    int high = -1;
    for (unsigned char c : s) {
      if (c == ' ' || c == '\n' || c == ':') continue;
      int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (v < 0) return false;
      if (high < 0) {
        high = v;
        continue;
      }
      if (out->size() == max) return false;
      out->push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
    return high < 0;
  };
  const char kDigits[] = "0123456789abcdefABCDEF";
  const unsigned char kOdd[] = {'/', ':', ';', ' ', '\n', '@', 'G', '`', 'g', 'F', 'f', 'A', 'a', '0', '9',
                                '-', 0x00, 0x10, 0x7F, 0x80, 0xB0, 0xC1, 0xE6, 0xFF};
  uint32_t seed = 12345;
  size_t checked = 0, refused = 0;
  for (size_t len = 0; len <= 40; ++len) {
    std::string base;
    for (size_t i = 0; i < len; ++i) {
      seed = seed * 1103515245u + 12345u;
      base.push_back(kDigits[(seed >> 16) % 22]);
    }
    for (size_t at = 0; at <= len; ++at) {
      for (unsigned char odd : kOdd) {
        std::string text = base;
        if (at < len) text[at] = static_cast<char>(odd);
        for (size_t room : {len / 2 + 1, len / 2, len / 2 > 0 ? len / 2 - 1 : 0, len / 2 > 4 ? len / 2 - 5 : 0}) {
          std::vector<uint8_t> want;
          const bool wantOk = byDigit(text, room, &want);
          std::vector<uint8_t> out(room + 1, 0xEE);
          size_t n = 99;
          const bool ok = hwsim::statejson::fromHex(text, out.data(), room, &n);
          ASSERT_EQ(ok, wantOk) << text << " room " << room;
          if (ok) {
            ASSERT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(n)), want) << text;
          }
          ASSERT_EQ(out[room], 0xEE) << text << ": written beyond the room";
          ++checked;
          refused += !ok;
        }
      }
    }
  }
  // Both outcomes were met many times.
  EXPECT_GT(refused, 1000u);
  EXPECT_GT(checked - refused, 1000u);
}

// Counters listed in an array read as numbers, number texts, booleans or
// null (zero); anything else refuses the state and names the member.
TEST(StateNumbers, ArrayElementsReadAsNumbersOrRefuseTheState) {
  struct Case {
    json phyErrors;
    bool loads;
    uint32_t want[4];
  };
  const Case cases[] = {
      {json::array({5, "0x10", true, nullptr}), true, {5, 16, 1, 0}},
      {json::array({"12", false}), true, {12, 0, 0, 0}},
      {json::array({"zz"}), false, {}},
      {json::array({json::object()}), false, {}},
  };
  for (const Case &c : cases) {
    json doc = json::parse(hwsim::control::defaultFixtureText());
    doc["controllers"][0]["drives"][0]["phyErrors"] = c.phyErrors;
    hwsim::SimSystemState s;
    std::string error;
    ASSERT_EQ(hwsim::loadStateText(doc.dump(), &s, &error), c.loads) << c.phyErrors.dump() << ": " << error;
    if (c.loads) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(s.controllers[0].drives[0].phyErrors[i], c.want[i]) << c.phyErrors.dump();
    } else {
      EXPECT_NE(error.find("bad number for v"), std::string::npos) << error;
    }
  }
}

// The version held counts only while the environment still names the file
// it was read from, whichever variable names it.
TEST_F(StoreTest, KeptVersionFollowsTheVariablesThatNameTheStateFile) {
  const std::string home = dir_ + "/home", xdg = dir_ + "/xdg";
  const std::string saved = std::getenv("QOV_SIM_STATE");
  const char *savedHome = std::getenv("HOME");
  const std::string homeBefore = savedHome ? savedHome : "";
  unsetenv("QOV_SIM_STATE");
  unsetenv("XDG_STATE_HOME");
  struct Step {
    const char *what;
    std::string home;  // empty: unset
    std::string xdg;   // empty: unset
    bool read;         // read the state (creating it) first
    bool kept;
  };
  const Step steps[] = {
      {"home, read", home, "", true, true},
      {"home, a longer name", home + "x", "", false, false},
      {"home with a slash more", home + "/", "", false, false},
      {"home again", home, "", false, true},
      {"the state directory of the home", home, home + "/.local/state", false, true},
      {"another state directory", home, xdg, false, false},
      {"that one, read", home, xdg, true, true},
      {"back to the home", home, "", false, false},
  };
  for (const Step &st : steps) {
    st.home.empty() ? unsetenv("HOME") : setenv("HOME", st.home.c_str(), 1);
    st.xdg.empty() ? unsetenv("XDG_STATE_HOME") : setenv("XDG_STATE_HOME", st.xdg.c_str(), 1);
    if (st.read) {
      json j;
      std::string error;
      EXPECT_TRUE(hwsim::control::readState(&j, &error)) << st.what << ": " << error;
    }
    EXPECT_EQ(hwsim::keptStateVersion() != 0, st.kept) << st.what;
  }
  unsetenv("XDG_STATE_HOME");
  savedHome ? setenv("HOME", homeBefore.c_str(), 1) : unsetenv("HOME");
  setenv("QOV_SIM_STATE", saved.c_str(), 1);
  std::string error;
  json j;
  EXPECT_TRUE(hwsim::control::readState(&j, &error)) << error;
  EXPECT_NE(hwsim::keptStateVersion(), 0u);
}

TEST_F(StoreTest, ChangesOfOneProcessAreSeenByTheNext) {
  ASSERT_EQ(WEXITSTATUS(inChild([] { return setRebuildRate(55); })), 0);
  // A virtual drive added by another process.
  int status = inChild([] {
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    if (!h) return 98;
    std::vector<uint8_t> rec(32 + 288 + 256, 0);
    QdxConfig hdr{};
    hdr.size = static_cast<uint32_t>(rec.size());
    hdr.arrayCount = 1;
    hdr.arraySize = 288;
    hdr.ldCount = 1;
    hdr.ldSize = 256;
    std::memcpy(rec.data(), &hdr, sizeof hdr);
    QdxArray arr{};
    arr.size = 2000000;
    arr.numDrives = 1;
    arr.arrayRef = 2;
    arr.drives[0].deviceId = 17;
    std::memcpy(rec.data() + 32, &arr, sizeof arr);
    QdxLdConfig ld{};
    ld.properties.targetId = 5;
    ld.parameters.primaryRaidLevel = 0;
    ld.parameters.spanDepth = 1;
    ld.parameters.drivesPerSpan = 1;
    ld.spans[0] = {0, 2000000, 2, {}};
    std::memcpy(rec.data() + 32 + 288, &ld, sizeof ld);
    LowBuffer b(rec.size());
    std::memcpy(b.data(), rec.data(), rec.size());
    simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x04020000, {}, kQdxDirToController, &b,
                                              static_cast<uint32_t>(rec.size()));
    return r.rc ? 99 : r.status;
  });
  ASSERT_EQ(WEXITSTATUS(status), 0);

  uint8_t p[64];
  ASSERT_EQ(props(p), 0);
  EXPECT_EQ(p[8], 55);
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer list(sizeof(QdxLdList));
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x03010000, {}, kQdxDirFromController, &list, sizeof(QdxLdList)).status, 0);
  const auto *l = reinterpret_cast<const QdxLdList *>(list.data());
  ASSERT_EQ(l->count, 3u);
  EXPECT_EQ(l->ld[2].targetId, 5);
  LowBuffer info(sizeof(QdxLdInfo));
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x03020000, {5}, kQdxDirFromController, &info, sizeof(QdxLdInfo)).status, 0);
  EXPECT_EQ(reinterpret_cast<const QdxLdInfo *>(info.data())->sizeInBlocks, 2000000u);
  LowBuffer cfg(616);
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x04010000, {}, kQdxDirFromController, &cfg, 616).status, 0);
  EXPECT_EQ(reinterpret_cast<const QdxConfig *>(cfg.data())->ldCount, 3);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(StoreTest, KilledRunLeavesThePreviousState) {
  ASSERT_EQ(WEXITSTATUS(inChild([] { return setRebuildRate(41); })), 0);
  std::string before = fileText(hwsim::control::statePath());
  int status = inChild([] {
    setenv("QOV_SIM_CRASH_POINT", "before-rename", 1);
    return setRebuildRate(42);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(fileText(hwsim::control::statePath()), before);
  uint8_t p[64];
  ASSERT_EQ(props(p), 0);
  EXPECT_EQ(p[8], 41);
  // The lock went with the killed process: the next change goes through.
  ASSERT_EQ(WEXITSTATUS(inChild([] { return setRebuildRate(43); })), 0);
  ASSERT_EQ(props(p), 0);
  EXPECT_EQ(p[8], 43);
}

// A run whose host tree cannot be written whole fails, as one whose state
// cannot be written does: the state and the tree in use stay as they were.
// The next run with room builds the tree of its state.
TEST_F(StoreTest, ATreeThatCannotBeWrittenWholeFailsTheRun) {
  namespace fs = std::filesystem;
  const std::string path = hwsim::control::statePath(), root = path + ".d/root";
  auto stampOf = [](const std::string &text) {
    char b[24];
    std::snprintf(b, sizeof b, "%016llx\n", static_cast<unsigned long long>(hwsim::stateStamp(text)));
    return std::string(b);
  };
  // The run in a child whose files grow no longer than `limit` bytes.
  auto limited = [&](uint64_t limit, const std::function<int()> &fn) {
    return inChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit small{limit, limit};
      return setrlimit(RLIMIT_FSIZE, &small) == 0 ? fn() : 97;
    });
  };
  auto opens = [] {
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    return h && vmk_MgmtUserDestroy(h) == 0 ? 0 : 1;
  };
  // /proc/cpuinfo names the processor twice, the state once: with a long
  // name the state fits in room that the tree's file does not.
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["host"]["cpuModel"] = std::string(400000, 'x');
        return true;
      },
      &error))
      << error;
  ASSERT_EQ(WEXITSTATUS(inChild([] { return setRebuildRate(41); })), 0);
  const uint64_t stateSize = fs::file_size(path), cpuinfo = fs::file_size(root + "/proc/cpuinfo");
  ASSERT_LT(stateSize + 1000, cpuinfo);
  const uint64_t room = (stateSize + cpuinfo) / 2;
  struct Row {
    const char *what;
    std::function<int()> run;  // the child's status
    std::function<void()> before, after;
  };
  const std::string away = path + ".away";
  const Row rows[] = {
      {"a change, a file of the tree longer than a file may grow",
       [&] { return limited(room, [] { return setRebuildRate(42); }); }, [] {}, [] {}},
      {"a change, the tree's folder in the way",
       [&] { return inChild([] { return setRebuildRate(42); }); },
       [&] {
         fs::rename(root, away);
         std::ofstream(root) << "in the way";
       },
       [&] {
         fs::remove(root);
         fs::rename(away, root);
       }},
      {"a change, the host's /etc in the way once the trees are built",
       [&] { return inChild([] { return setRebuildRate(42); }); },
       [&] {
         fs::rename(root + "/etc", away);
         std::ofstream(root + "/etc") << "in the way";
       },
       [&] {
         fs::remove(root + "/etc");
         fs::rename(away, root + "/etc");
       }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string text = fileText(path), stamp = fileText(root + "/.state");
    ASSERT_EQ(stamp, stampOf(text));
    r.before();
    EXPECT_NE(WEXITSTATUS(r.run()), 0);
    r.after();
    EXPECT_TRUE(fileText(path) == text) << "the state is as it was";
    EXPECT_EQ(fileText(root + "/.state"), stamp) << "the tree in use is the state's";
    EXPECT_TRUE(fs::exists(root + "/proc/cpuinfo"));
    EXPECT_FALSE(fs::exists(root + "/.next"));
    uint8_t p[64];
    ASSERT_EQ(props(p), 0);
    EXPECT_EQ(p[8], 41);
  }
  // A state written by hand is read with a tree of its own: a reader that
  // cannot write it whole fails, and so leaves the tree to the next one.
  const std::string text = fileText(path) + " ";
  std::ofstream(path, std::ios::trunc) << text;
  const std::string stamp = fileText(root + "/.state");
  EXPECT_EQ(WEXITSTATUS(limited(room, opens)), 1);
  EXPECT_EQ(fileText(root + "/.state"), stamp);
  // With room, the reader builds it.
  EXPECT_EQ(WEXITSTATUS(inChild(opens)), 0);
  EXPECT_EQ(fileText(root + "/.state"), stampOf(text));
  // A disk file whose partition table ends past the largest size a file may
  // have is kept up to that size, as the hole to the disk's end is: the run
  // goes through.
  ASSERT_EQ(WEXITSTATUS(limited(2 * cpuinfo, [] { return setRebuildRate(43); })), 0);
  EXPECT_EQ(fileText(root + "/.state"), stampOf(fileText(path)));
  EXPECT_FALSE(fs::exists(root + "/.next"));
  uint8_t p[64];
  ASSERT_EQ(props(p), 0);
  EXPECT_EQ(p[8], 43);
}

TEST_F(StoreTest, StatusHooksAnswerInsteadOfTheFirmware) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook({{"opcode", "0x01010000"}, {"errno", "EBUSY"}, {"count", 2}}, &error));
  ASSERT_TRUE(hwsim::control::addStatusHook({{"opcode", "0x01020100"}, {"status", 3}, {"controller", 0}}, &error));
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer ci(sizeof(QdxCtrlInfo));
  for (int i = 0; i < 2; ++i) {
    simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &ci, 2384);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.err, EBUSY);
  }
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &ci, 2384).status, 0);
  LowBuffer p(64);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 3);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 3);
  // Hooks of another controller do not touch this one.
  ASSERT_TRUE(hwsim::control::clearHooks(&error));
  ASSERT_TRUE(hwsim::control::addStatusHook({{"opcode", "0x01020100"}, {"status", 3}, {"controller", 1}}, &error));
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 0);
  // "after" lets the first matching requests through: the third one fails.
  ASSERT_TRUE(hwsim::control::clearHooks(&error));
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"opcode", "0x01020100"}, {"after", 2}, {"status", 3}, {"count", 1}}, &error));
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 0);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &ci, 2384).status, 0);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 0);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 3);
  EXPECT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status, 0);
  // A driver request can fail too: discovery of instance 0 fails.
  ASSERT_TRUE(hwsim::control::addStatusHook({{"callback", 18}, {"errno", "EIO"}}, &error));
  QdxDriverAdapterInfo info{};
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbAdapterInfo, 1, &info), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

// A hook laid over the others ("overlay") answers only what they let
// through, and they count each request as if it were not there: a test's
// own counted failure stays on its request. A hook's label marks the
// journal entries of the requests it answered.
TEST_F(StoreTest, OverlayHooksLeaveTheOthersTheirRequests) {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error));
  // Listed first, the overlay fails requests 1 and 2; the case's own hook
  // still fails the third (status 4) and only it, which uses one of the
  // overlay's four all the same: the fourth fails with it, the fifth goes
  // through.
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"opcode", "0x01020100"}, {"status", 3}, {"count", 4}, {"overlay", 1}, {"label", "sweep"}}, &error));
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"opcode", "0x01020100"}, {"after", 2}, {"status", 4}, {"count", 1}, {"label", "case"}}, &error));
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer p(64);
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i)
    statuses.push_back(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status);
  EXPECT_EQ(statuses, (std::vector<int>{3, 3, 4, 3, 0}));
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  std::vector<std::string> labels;
  for (const json &e : entries)
    if (e.value("opcode", "") == "0x01020100") labels.push_back(e.value("hook", "-"));
  EXPECT_EQ(labels, (std::vector<std::string>{"sweep", "sweep", "case", "sweep", "-"}));
  // Without "overlay" the first hook listed answers and the one after it
  // does not see the request: its count moves.
  ASSERT_TRUE(hwsim::control::clearHooks(&error));
  ASSERT_TRUE(hwsim::control::addStatusHook({{"opcode", "0x01020100"}, {"status", 3}, {"count", 2}}, &error));
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"opcode", "0x01020100"}, {"after", 2}, {"status", 4}, {"count", 1}}, &error));
  h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  statuses.clear();
  for (int i = 0; i < 5; ++i)
    statuses.push_back(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &p, 64).status);
  EXPECT_EQ(statuses, (std::vector<int>{3, 3, 0, 0, 4}));
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  std::string fault;
  EXPECT_FALSE(hwsim::control::checkHook({{"opcode", "0x01020100"}, {"status", 3}, {"overlay", 2}}, false, &fault));
  EXPECT_EQ(fault, "a hook's overlay must be 0 to 1");
  ASSERT_TRUE(hwsim::control::setJournal(false, &error));
}

// A hook naming what a request asked for (the device's handle, a SCSI
// frame's target, a DCMD's mailbox, a firmware transfer's image and piece)
// answers only that request; a hook without them answers each request of
// its kind and code as before.
TEST(HookMatching, HooksNameTheDeviceTheMailboxAndThePieceAsked) {
  auto scsiIo = [](int64_t handle) {
    hwsim::RequestKey k;
    k.kind = "mpi";
    k.adapter = 2;
    k.code = 0x00;
    k.command = 0x25;
    k.devHandle = handle;
    return k;
  };
  auto mapping = [](int64_t handle) {
    hwsim::RequestKey k;
    k.kind = "ioctl";
    k.adapter = 0;
    k.code = 0xC0184C1F;
    k.devHandle = handle;
    return k;
  };
  auto dcmd = [](const char *mbox) {
    hwsim::RequestKey k{0, "dcmd", 0x02020000};
    k.mbox = mbox;
    return k;
  };
  auto frame = [](int target) {
    hwsim::RequestKey k{1, "scsi", 4, 0x12};
    k.target = target;
    return k;
  };
  auto upload = [](int type, int64_t offset) {
    hwsim::RequestKey k;
    k.kind = "mpi";
    k.adapter = 0;
    k.code = 0x12;
    k.imageType = type;
    k.imageOffset = offset;
    return k;
  };
  struct Case {
    const char *name;
    const char *hook;
    hwsim::RequestKey key;
    bool matches;
  } cases[] = {
      {"the device's handle", R"({"adapter":2,"function":"0x00","command":"0x25","devHandle":33})", scsiIo(33), true},
      {"another device", R"({"adapter":2,"function":"0x00","command":"0x25","devHandle":33})", scsiIo(32), false},
      {"no handle named", R"({"adapter":2,"function":"0x00","command":"0x25"})", scsiIo(32), true},
      {"a handle where the request names none", R"({"adapter":2,"function":"0x00","devHandle":33})", scsiIo(-1),
       false},
      {"a mapping call's handle", R"({"adapter":0,"ioctl":"0xC0184C1F","devHandle":"0x19"})", mapping(25), true},
      {"another mapping", R"({"adapter":0,"ioctl":"0xC0184C1F","devHandle":25})", mapping(26), false},
      {"the mailbox, in either case", R"({"controller":0,"opcode":"0x02020000","mbox":"0B00000000000000000000FF"})",
       dcmd("0b00000000000000000000ff"), true},
      {"another drive's mailbox", R"({"controller":0,"opcode":"0x02020000","mbox":"0b0000000000000000000000"})",
       dcmd("0a0000000000000000000000"), false},
      {"a shorter mailbox", R"({"controller":0,"opcode":"0x02020000","mbox":"0b"})",
       dcmd("0b0000000000000000000000"), false},
      {"the frame's target", R"({"controller":1,"frame":4,"command":"0x12","target":7})", frame(7), true},
      {"another target", R"({"controller":1,"frame":4,"command":"0x12","target":7})", frame(8), false},
      {"the image and its piece", R"({"adapter":0,"function":"0x12","imageType":1,"imageOffset":512})",
       upload(1, 512), true},
      {"another piece", R"({"adapter":0,"function":"0x12","imageType":1,"imageOffset":512})", upload(1, 768), false},
      {"another image", R"({"adapter":0,"function":"0x12","imageType":2})", upload(1, 512), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const json hook = json::parse(c.hook);
    std::string fault;
    EXPECT_TRUE(hwsim::checkHook(hook, false, &fault)) << fault;
    EXPECT_EQ(hwsim::hookMatchesRequest(hook, c.key), c.matches);
  }
  // Values the fields cannot hold are refused when the hook is added.
  struct Refused {
    const char *hook;
    const char *fault;
  } refused[] = {
      {R"({"adapter":2,"function":"0x00","devHandle":65536,"errno":"EIO"})", "a hook's devHandle must be 0 to 65535"},
      {R"({"opcode":"0x02020000","mbox":"0b0","status":3})", "a hook's mbox must be hex digits, two a byte"},
      {R"({"opcode":"0x02020000","mbox":"","status":3})", "a hook's mbox must be hex digits, two a byte"},
      {R"({"frame":4,"target":"x","status":3})", "a hook's target must be 0 to 65535"},
      {R"({"adapter":0,"function":"0x12","imageType":256,"errno":"EIO"})", "a hook's imageType must be 0 to 255"},
  };
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.hook);
    std::string fault;
    EXPECT_FALSE(hwsim::checkHook(json::parse(r.hook), false, &fault));
    EXPECT_EQ(fault, r.fault);
  }
}

// A DCMD hook naming a mailbox answers the command sent with that mailbox
// only (a drive's record, not another drive's).
TEST_F(StoreTest, ADcmdHookNamingAMailboxAnswersThatMailboxOnly) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"opcode", "0x01020100"}, {"mbox", "0B0000000000000000000000"}, {"status", 3}, {"count", 1}}, &error))
      << error;
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer p(64);
  std::vector<int> statuses;
  for (uint8_t drive : {0x0A, 0x0B, 0x0B})
    statuses.push_back(simtest::mgmtDcmd(h, 0x01020100, {drive}, kQdxDirFromController, &p, 64).status);
  EXPECT_EQ(statuses, (std::vector<int>{0, 3, 0}));
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(StoreTest, PatchesFlipBitsOfAnAnswer) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addPatch(
      {{"opcode", "0x01010000"}, {"offset", 2024}, {"hex", "00"}, {"mask", "20"}}, &error));
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer ci(sizeof(QdxCtrlInfo));
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &ci, 2384).status, 0);
  EXPECT_EQ(reinterpret_cast<const QdxCtrlInfo *>(ci.data())->adapterOperations3[0] & 0x20, 0);
  EXPECT_STREQ(reinterpret_cast<const QdxCtrlInfo *>(ci.data())->productName, "Velmaraz 9460-8i");
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(StoreTest, JournalRecordsWhatTheDriversReceived) {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error));
  ASSERT_EQ(setRebuildRate(35), 0);
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  int writes = 0;
  for (const json &e : entries) {
    if (e.value("opcode", "") != "0x01020200") continue;
    ++writes;
    EXPECT_EQ(e["kind"], "dcmd");
    EXPECT_EQ(e["path"], "mgmt0");
    EXPECT_EQ(e["direction"], 1);
    EXPECT_EQ(e["length"], 64);
    EXPECT_EQ(e["status"], 0);
    EXPECT_EQ(e["data"].get<std::string>().substr(16, 2), "23");  // byte 8 = 35
  }
  EXPECT_EQ(writes, 1);
  ASSERT_TRUE(hwsim::control::setJournal(false, &error));
  ASSERT_EQ(setRebuildRate(36), 0);
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  EXPECT_TRUE(entries.empty());
}

// Each journal entry says whether its request changed the system: a read
// does not, nor a change a hook answered instead of the firmware, nor a
// read whose only effect was a hook counting it ("after"), though that
// count is written with the state.
TEST_F(StoreTest, JournalMarksTheRequestsThatChangedTheSystem) {
  struct Case {
    const char *name;
    json hook;                 // added before the request (null: none)
    bool set;                  // the rebuild rate set (its read before), else read
    bool readChanged, setChanged;
    int rate;                  // the rebuild rate afterwards
    json hooksAfter;           // the status hooks the state holds afterwards
  };
  const int before = [this] {
    uint8_t p[64];
    EXPECT_EQ(props(p), 0);
    return p[8];
  }();
  const json counted = {{"opcode", "0x01020100"}, {"after", 1}, {"status", 3}, {"count", 1}};
  json countedAfter = counted;
  countedAfter["after"] = 0;
  const Case cases[] = {
      {"a read", nullptr, false, false, false, before, json::array()},
      {"a change", nullptr, true, false, true, 35, json::array()},
      {"a change a hook refused", {{"opcode", "0x01020200"}, {"status", 3}, {"count", 1}}, true, false, false, before,
       json::array()},
      {"a read a hook let through", counted, false, false, false, before, json::array({countedAfter})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    resetTo("");
    if (!c.hook.is_null()) {
      ASSERT_TRUE(hwsim::control::addStatusHook(c.hook, &error)) << error;
    }
    ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    uint8_t p[64];
    if (c.set) {
      EXPECT_EQ(setRebuildRate(35), c.setChanged ? 0 : 3);
    } else {
      EXPECT_EQ(props(p), 0);
    }
    json entries;
    ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
    int reads = 0, sets = 0;
    for (const json &e : entries) {
      if (e.value("opcode", "") == "0x01020100") {
        ++reads;
        EXPECT_EQ(e.contains("changed"), c.readChanged) << e.dump();
      } else if (e.value("opcode", "") == "0x01020200") {
        ++sets;
        EXPECT_EQ(e.contains("changed"), c.setChanged) << e.dump();
        EXPECT_EQ(e.value("changed", false), c.setChanged) << e.dump();
      } else {
        EXPECT_FALSE(e.contains("changed")) << e.dump();
      }
    }
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(sets, c.set ? 1 : 0);
    ASSERT_TRUE(hwsim::control::setJournal(false, &error)) << error;
    // What a hook counted is kept with the state.
    EXPECT_EQ(state()["hooks"].value("status", json::array()), c.hooksAfter);
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    EXPECT_EQ(props(p), 0);
    EXPECT_EQ(p[8], c.rate);
  }
}

// The files kept beside the state are opened without waiting and never
// through a symbolic link: a named pipe in the journal's place stops no
// request, and a link in the lock file's place (here to a file not made
// yet) fails the tool with one line instead of making what it names.
TEST_F(StoreTest, FilesBesideTheStateThatAreNoRegularFilesStopNoRequest) {
  std::string error;
  const std::string state = hwsim::control::statePath();
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  ASSERT_EQ(setRebuildRate(35), 0);
  const std::string journal = state + ".d/journal";
  ASSERT_EQ(unlink(journal.c_str()), 0);
  ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
  alarm(60);  // a request that waits on the pipe ends the test instead
  EXPECT_EQ(setRebuildRate(36), 0);
  alarm(0);
  ASSERT_EQ(unlink(journal.c_str()), 0);
  ASSERT_TRUE(hwsim::control::setJournal(false, &error)) << error;

  const std::string lock = state + ".lock", elsewhere = dir_ + "/elsewhere", err = dir_ + "/stderr";
  ASSERT_EQ(unlink(lock.c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), lock.c_str()), 0);
  const int status = std::system((std::string(QOV_SIM_TOOL) + " clock advance 1 2>" + err).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(fileText(err), "qov-sim: cannot lock " + lock + ": it is a symbolic link, not a regular file\n");
  EXPECT_NE(access(elsewhere.c_str(), F_OK), 0) << "the lock was made through the link";
  ASSERT_EQ(unlink(lock.c_str()), 0);
}

// A driver request on the classic node is journalled only while the
// journal is on, with the error a hook made it fail with.
TEST_F(StoreTest, JournalRecordsClassicRequestsAndTheirHookedErrors) {
  std::string error;
  const int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
  ASSERT_GE(fd, 0);
  QdxDriverVersionReply reply{};
  ASSERT_EQ(qov_ioctl(fd, kQdxIocGetDriverVersion, &reply), 0);  // journal off: not recorded
  ASSERT_TRUE(hwsim::control::setJournal(true, &error));
  ASSERT_TRUE(hwsim::control::addStatusHook({{"ioctl", "0x80604D07"}, {"errno", "EBUSY"}, {"count", 1}}, &error));
  EXPECT_EQ(qov_ioctl(fd, kQdxIocGetDriverVersion, &reply), -1);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_EQ(qov_ioctl(fd, kQdxIocGetDriverVersion, &reply), 0);
  EXPECT_EQ(qov_close(fd), 0);
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error));
  std::vector<json> versions;
  for (const json &e : entries)
    if (e.value("request", "") == "0x80604D07") versions.push_back(e);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0], json({{"kind", "ioctl"}, {"request", "0x80604D07"}, {"family", 0}, {"controller", 1},
                               {"errno", EBUSY}}));
  EXPECT_EQ(versions[1], json({{"kind", "ioctl"}, {"request", "0x80604D07"}, {"family", 0}, {"controller", 1}}));
  ASSERT_TRUE(hwsim::control::setJournal(false, &error));
}

TEST_F(StoreTest, ClockDrivesControllerTimeAndEvents) {
  std::string error;
  json s = state();
  uint32_t now = s["clock"]["now"];
  ASSERT_TRUE(hwsim::control::advanceClock(3600, &error));
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer t(8);
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01080101, {}, kQdxDirFromController, &t, 8).status, 0);
  const auto *ct = reinterpret_cast<const QdxCtrlTime *>(t.data());
  EXPECT_EQ(ct->year, 2019);
  EXPECT_EQ(ct->month, 6);
  EXPECT_EQ(ct->day, 1);
  EXPECT_EQ(ct->hour, 13);
  LowBuffer ci(sizeof(QdxCtrlInfo));
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &ci, 2384).status, 0);
  EXPECT_EQ(reinterpret_cast<const QdxCtrlInfo *>(ci.data())->currentFwTime, now + 3600);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  ASSERT_EQ(setRebuildRate(31), 0);
  s = state();
  EXPECT_EQ(s["controllers"][0]["eventLog"]["events"].back()["time"], now + 3600);
}

TEST_F(StoreTest, UnreadableStateFailsRequestsAndResetRestores) {
  {
    std::ofstream out(hwsim::control::statePath());
    out << "{ not json";
  }
  simtest::QdxSignature s(0);
  vmk_MgmtUserHandle h = nullptr;
  EXPECT_NE(vmk_MgmtUserInit(&s.sig, 0, &h), 0);
  EXPECT_EQ(errno, EIO);
  resetTo("");
  h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  // A fixture of our own: one controller on the software-RAID node.
  resetTo(R"({"controllers": [{"path": {"kind": "classic", "family": 1}, "hostNo": 7,
             "records": {"ctrlInfo": {"productName": "tiny"}}}]})");
  json st = state();
  ASSERT_EQ(st["controllers"].size(), 1u);
  EXPECT_EQ(st["controllers"][0]["path"]["family"], 1);
  EXPECT_EQ(simtest::openInstance(0), nullptr);
}

}  // namespace

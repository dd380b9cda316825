// Controller commands (group 0x01), the firmware download transaction,
// drive-security keys and the battery against controller 0 of the default
// system; every opcode of the main tool's vocabulary is known.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimStore.h"
#include "platform/tests/SimTestSupport.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxCtrlProperties.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxSchedules.h"
#include "qdx/QdxSecurity.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

namespace {

using simtest::FwTest;
using simtest::LowBuffer;

struct VocabularyRow {
  uint32_t opcode;
  int direction;  // 0 none, 1 read, 2 write, 3 both
  uint32_t length;
};

// The firmware opcodes of the main tool's vocabulary with direction and length (a
// caller-given size taken as its default or 4096); transcribed from the
// tables by a throwaway script.
const VocabularyRow kVocabulary[] = {
#include "platform/hwsim/FwVocabulary.inc"
};

class ControllerTest : public FwTest {
 protected:
  VZ_CTLR_PROP props() { return record<VZ_CTLR_PROP>(0x01020100); }
  QdxCtrlInfo info() { return record<QdxCtrlInfo>(0x01010000); }
  VZ_EVT_LOG_INFO logInfo() { return record<VZ_EVT_LOG_INFO>(0x01040100); }
  template <class T>
  static std::vector<uint8_t> bytes(const T &t) {
    const auto *p = reinterpret_cast<const uint8_t *>(&t);
    return std::vector<uint8_t>(p, p + sizeof t);
  }
  static std::vector<uint8_t> word(uint32_t v, std::vector<uint8_t> rest = {}) {
    // Byte by byte: g++ 12 at -O2 and -O3 takes a block copy after the
    // word for one beyond it.
    std::vector<uint8_t> m;
    m.reserve(4 + rest.size());
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (uint8_t b : rest) m.push_back(b);
    return m;
  }
  std::string stateText() {
    std::ifstream f(dir_ + "/system.json");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  simtest::DcmdResult classic(uint32_t opcode, std::vector<uint8_t> mbox, uint32_t dir, LowBuffer *buf, uint32_t len) {
    int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
    EXPECT_GE(fd, 0);
    simtest::DcmdResult r = simtest::classicDcmd(fd, 3, opcode, mbox, dir, buf, len);
    EXPECT_EQ(qov_close(fd), 0);
    return r;
  }
};

TEST_F(ControllerTest, EveryOpcodeOfTheVocabularyIsKnown) {
  for (const VocabularyRow &row : kVocabulary) {
    uint8_t status;
    if (row.direction == 0) status = run(row.opcode);
    else if (row.direction == 2) status = write(row.opcode, std::vector<uint8_t>(row.length));
    else status = read(row.opcode, row.length).status;
    EXPECT_NE(status, kQdxStatInvalidCommand) << std::hex << row.opcode;
  }
  EXPECT_EQ(run(0x01FF0000), kQdxStatInvalidCommand);
  EXPECT_EQ(hwsim::fwDuplicateOpcodes(), std::vector<uint32_t>{}) << "an opcode in two handler files";
  EXPECT_EQ(read(0x02FF0000, 16).status, kQdxStatInvalidCommand);
}

TEST_F(ControllerTest, PropertiesWriteCarriesTheCurrentSequenceNumber) {
  VZ_CTLR_PROP p = props();
  uint32_t seq = newestEvent();
  VZ_CTLR_PROP stale = p;
  p.rebuildRate = 77;
  ASSERT_EQ(write(0x01020200, bytes(p)), kQdxStatOk);
  VZ_CTLR_PROP now = props();
  EXPECT_EQ(now.rebuildRate, 77);
  EXPECT_EQ(now.seqNum, static_cast<uint16_t>(p.seqNum + 1));
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{303}));
  stale.rebuildRate = 10;
  EXPECT_EQ(write(0x01020200, bytes(stale)), kQdxStatSequenceMismatch);
  EXPECT_EQ(props().rebuildRate, 77);
  EXPECT_EQ(write(0x01020200, std::vector<uint8_t>(10)), kQdxStatInvalidParameter) << "short record";
}

TEST_F(ControllerTest, FactoryDefaultsRestoreTheProperties) {
  VZ_CTLR_PROP p = props();
  p.rebuildRate = 90;
  p.alarmEnable = 0;
  ASSERT_EQ(write(0x01020200, bytes(p)), kQdxStatOk);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x010D0000), kQdxStatOk);
  VZ_CTLR_PROP d = props();
  EXPECT_EQ(d.rebuildRate, 30);
  EXPECT_EQ(d.alarmEnable, 1);
  EXPECT_EQ(d.seqNum, static_cast<uint16_t>(p.seqNum + 2));
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{16}));
}

TEST_F(ControllerTest, AlarmCommands) {
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x01030300), kQdxStatOk);
  EXPECT_EQ(read(0x01030100, 1).data, (std::vector<uint8_t>{0}));
  EXPECT_EQ(props().alarmEnable, 0);
  ASSERT_EQ(run(0x01030200), kQdxStatOk);
  ASSERT_EQ(run(0x01030400), kQdxStatOk);
  EXPECT_EQ(read(0x01030100, 1).data, (std::vector<uint8_t>{2})) << "silenced";
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{7, 8}));
}

TEST_F(ControllerTest, EventLogClearKeepsCountingAndCountsByFilter) {
  VZ_EVT_LOG_INFO before = logInfo();
  ASSERT_GT(before.newestSeqNum, 1u);
  uint32_t all = qdxClassLocale(-2, 0xFFFF);
  uint32_t n = record<uint32_t>(0x01040400, word(0, word(all)));
  EXPECT_GT(n, 0u);
  ASSERT_EQ(run(0x01040200), kQdxStatOk);
  VZ_EVT_LOG_INFO after = logInfo();
  EXPECT_EQ(after.clearSeqNum, before.newestSeqNum);
  EXPECT_EQ(after.newestSeqNum, before.newestSeqNum + 1);
  EXPECT_EQ(after.oldestSeqNum, after.newestSeqNum);
  EXPECT_EQ(eventCodesSince(0), (std::vector<uint32_t>{kQdxEvtLogCleared}));
  EXPECT_EQ(record<uint32_t>(0x01040400, word(0, word(all))), 1u);
  EXPECT_EQ(read(0x01040400, 4, word(0, word(qdxClassLocale(2, 0xFFFF)))).status, kQdxStatNotFound)
      << "no critical events left";
  EXPECT_EQ(read(0x01040300, 8 + 256, word(after.newestSeqNum + 5, word(all))).status, kQdxStatNotFound);
}

TEST_F(ControllerTest, TimeSetMovesTheControllerClock) {
  QdxCtrlTime t{};
  t.year = 2031;
  t.month = 5;
  t.day = 6;
  t.hour = 7;
  t.minute = 8;
  t.second = 9;
  uint32_t seq = newestEvent();
  ASSERT_EQ(write(0x01080102, bytes(t)), kQdxStatOk);
  QdxCtrlTime r = record<QdxCtrlTime>(0x01080101);
  EXPECT_EQ(r.year, 2031);
  EXPECT_EQ(r.month, 5);
  EXPECT_EQ(r.day, 6);
  EXPECT_EQ(r.hour, 7);
  EXPECT_EQ(r.minute, 8);
  EXPECT_LE(r.second, 10);
  // The new time passes the patrol-read and consistency-check schedules,
  // which start (39, 57) after the time change.
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 44u);
  advance(3600);
  EXPECT_EQ(record<QdxCtrlTime>(0x01080101).hour, 8);
  t.month = 13;
  EXPECT_EQ(write(0x01080102, bytes(t)), kQdxStatInvalidParameter);
}

TEST_F(ControllerTest, PatrolReadStartsPausesResumesAndCompletes) {
  EXPECT_EQ(run(0x01070500), kQdxStatWrongState) << "stop without a run";
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x01070400), kQdxStatOk);
  EXPECT_EQ(record<QdxPrStatus>(0x01070100).state, 2);
  EXPECT_EQ(run(0x01070400), kQdxStatResourceInUse);
  ASSERT_EQ(run(0x01070600, {0}), kQdxStatOk);
  EXPECT_EQ(run(0x01070600, {0}), kQdxStatWrongState) << "already suspended";
  advance(24 * 3600);
  EXPECT_EQ(record<QdxPrStatus>(0x01070100).state, 2) << "a suspended run does not move";
  ASSERT_EQ(run(0x01070600, {1}), kQdxStatOk);
  advance(7 * 24 * 3600);
  QdxPrStatus done = record<QdxPrStatus>(0x01070100);
  EXPECT_EQ(done.state, 0);
  EXPECT_GT(done.numPdsDone, 0);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], 39u);
  EXPECT_EQ(codes[1], 36u);
  EXPECT_EQ(codes[2], 38u);
  EXPECT_NE(std::find(codes.begin() + 3, codes.end(), 35u), codes.end()) << "the run completes";
}

TEST_F(ControllerTest, PatrolReadStopEndsEveryDrive) {
  ASSERT_EQ(run(0x01070400), kQdxStatOk);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x01070500), kQdxStatOk);
  EXPECT_EQ(record<QdxPrStatus>(0x01070100).state, 0);
  for (uint32_t code : eventCodesSince(seq + 1)) EXPECT_EQ(code, 445u);
  EXPECT_EQ(run(0x01070500), kQdxStatWrongState);
}

TEST_F(ControllerTest, ShutdownAndRestart) {
  EXPECT_EQ(run(0x01050000, {0, 0}), kQdxStatInvalidParameter);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x01050000, {1, 0}), kQdxStatOk);
  EXPECT_EQ(logInfo().shutdownSeqNum, seq + 1);
  ASSERT_EQ(run(0x01050000, {0, 1}), kQdxStatOk);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  EXPECT_EQ(codes, (std::vector<uint32_t>{42, 451, 0, 1, 452}));
  EXPECT_EQ(logInfo().bootSeqNum, seq + 3);
}

TEST_F(ControllerTest, FlushSelfCheckAndEventCapture) {
  EXPECT_EQ(run(0x01101000, {0}), kQdxStatInvalidParameter);
  EXPECT_EQ(run(0x01101000, {3}), kQdxStatOk);
  EXPECT_EQ(run(0x01101000, {4}), kQdxStatOk);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x01120100, word(60)), kQdxStatOk);
  ASSERT_EQ(run(0x01120100, word(5)), kQdxStatOk);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{217, 230}));
  ASSERT_EQ(run(0x01180100, word(2, word(100))), kQdxStatOk);
  EXPECT_EQ(read(0x01180200, 4096).status, kQdxStatAecNotStopped);
  ASSERT_EQ(run(0x01180100, word(1)), kQdxStatOk);
  EXPECT_EQ(read(0x01180200, 4096).status, kQdxStatOk);
  EXPECT_EQ(run(0x01180100, word(9)), kQdxStatInvalidParameter);
}

// ---- firmware download ----

// An image of one component: a 64 KiB block with the header at offset 0.
std::vector<uint8_t> image(uint32_t checkWord, const char *name, const char *version, const char *package) {
  std::vector<uint8_t> img(65536);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(img.data() + at, &v, 4); };
  put32(0, checkWord);
  std::memcpy(img.data() + 16, name, 4);
  put32(24, 0);
  put32(28, 200);
  std::strcpy(reinterpret_cast<char *>(img.data()) + 200, version);
  put32(40, 400);
  std::string kv = std::string("PACKAGE=") + package;
  put32(400, static_cast<uint32_t>(kv.size() + 1));
  std::strcpy(reinterpret_cast<char *>(img.data()) + 404, kv.c_str());
  return img;
}

std::string componentVersion(const QdxCtrlInfo &ci, const QdxImageComponent *list, uint32_t count,
                             const char *name) {
  (void)ci;
  for (uint32_t i = 0; i < count && i < 8; ++i)
    if (!std::strncmp(list[i].name, name, 8)) return std::string(list[i].version, strnlen(list[i].version, 32));
  return {};
}

class FlashTest : public ControllerTest {
 protected:
  // Sends the image in pieces of 16 KiB.
  void send(const std::vector<uint8_t> &img) {
    for (uint32_t off = 0; off < img.size(); off += 16384) {
      std::vector<uint8_t> piece(img.begin() + off, img.begin() + off + 16384);
      ASSERT_EQ(write(0x010F0200, piece, word(off)), kQdxStatOk) << off;
    }
  }
  uint32_t checkWord() { return info().imageCheckWord; }
};

TEST_F(FlashTest, TransactionRefusalsInOrder) {
  EXPECT_EQ(write(0x010F0200, std::vector<uint8_t>(16), word(0)), kQdxStatFlashNotOpen);
  EXPECT_EQ(run(0x010F0300), kQdxStatFlashNotOpen);
  EXPECT_EQ(run(0x010F0400), kQdxStatFlashNotOpen);
  EXPECT_EQ(run(0x010F0100, word(0)), kQdxStatInvalidParameter);
  EXPECT_EQ(run(0x010F0100, word(0xF0000000)), kQdxStatFlashAllocFail);
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
  EXPECT_EQ(run(0x010F0100, word(65536)), kQdxStatFlashBusy);
  EXPECT_EQ(write(0x010F0200, std::vector<uint8_t>(16), word(32)), kQdxStatFlashSequence);
  ASSERT_EQ(write(0x010F0200, std::vector<uint8_t>(16384), word(0)), kQdxStatOk);
  EXPECT_EQ(run(0x010F0300), kQdxStatImageIncomplete);
  ASSERT_EQ(run(0x010F0400), kQdxStatOk);
  EXPECT_EQ(run(0x010F0400), kQdxStatFlashNotOpen);
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk) << "a closed transaction can be opened again";
}

// The image received is kept in a file beside the state. A named pipe put
// there in its place is not waited on and a symbolic link is not written
// through: the open that would make the file fails, so no transaction is
// open for pieces, and what the link names keeps its bytes.
TEST_F(FlashTest, AnImageFileThatIsNoRegularFileIsNeitherWaitedOnNorWrittenThrough) {
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
  std::string image;
  for (const auto &entry : std::filesystem::directory_iterator(dir_ + "/system.json.d"))
    if (entry.path().filename().string().rfind("flash-", 0) == 0) image = entry.path().string();
  ASSERT_FALSE(image.empty()) << "the transaction keeps its image beside the state";
  ASSERT_EQ(run(0x010F0400), kQdxStatOk);
  const std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "keep";
  struct Planted {
    const char *what;
    std::function<int()> plant;
  };
  const Planted cases[] = {
      {"named pipe", [&] { return mkfifo(image.c_str(), 0600); }},
      {"symbolic link", [&] { return symlink(victim.c_str(), image.c_str()); }},
  };
  for (const Planted &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(image);
    ASSERT_EQ(c.plant(), 0);
    alarm(60);  // a request that waits on the pipe ends the test instead
    EXPECT_EQ(run(0x010F0100, word(65536)), kQdxStatFlashError);
    EXPECT_EQ(write(0x010F0200, std::vector<uint8_t>(16384, 0x5A), word(0)), kQdxStatFlashNotOpen);
    EXPECT_EQ(run(0x010F0400), kQdxStatFlashNotOpen);
    alarm(0);
  }
  std::ifstream kept(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep");
}

// The image file of controller 0's transaction and another controller's,
// beside the state.
class ImageFileTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    std::string error;
    ASSERT_TRUE(hwsim::SimStore::instance().read(
        [&](const hwsim::SimSystemState &s) {
          ASSERT_GE(s.controllers.size(), 2u);
          own_ = dir_ + "/system.json.d/flash-" + hwsim::fwNotifyKey(s.controllers[0]) + ".img";
          other_ = dir_ + "/system.json.d/flash-" + hwsim::fwNotifyKey(s.controllers[1]) + ".img";
        },
        &error))
        << error;
  }
  // Runs fn in a child killed at the simulator's kill step `step`; whether
  // it was killed there.
  bool killedAt(int step, const std::function<void()> &fn) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QOV_SIM_KILL_AT_STEP", std::to_string(step).c_str(), 1);
      fn();
      _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  bool open() { return state()["controllers"][0]["flash"]["open"].get<bool>(); }
  std::string own_, other_;
};

// A controller's image file is the state's only while the state holds its
// transaction open: what an open or a close that was killed or failed left
// beside the state goes with the next save (or never stays), and that save
// keeps the file of a transaction the state holds open.
TEST_F(ImageFileTest, AnImageFileStaysOnlyWhileTheStateNamesIt) {
  namespace fs = std::filesystem;
  struct Row {
    const char *how;
    std::function<void()> leave;
    bool left;  // the file is there until the next save
  };
  const Row rows[] = {
      {"an open killed once its file was made",
       [&] { EXPECT_TRUE(killedAt(1, [&] { run(0x010F0100, word(65536)); })); }, true},
      {"an open killed before its state was saved",
       [&] { EXPECT_TRUE(killedAt(2, [&] { run(0x010F0100, word(65536)); })); }, true},
      {"a close killed before its file went",
       [&] {
         ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
         EXPECT_TRUE(killedAt(3, [&] { run(0x010F0400); }));
       },
       true},
      {"a close",
       [&] {
         ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
         ASSERT_EQ(run(0x010F0400), kQdxStatOk);
       },
       false},
      {"an open the disk cannot hold",
       [&] {
         const uint64_t stateSize = fs::file_size(dir_ + "/system.json");
         rlimit before{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
         const rlimit small{stateSize * 2, before.rlim_max};
         void (*const signalled)(int) = signal(SIGXFSZ, SIG_IGN);
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
         const uint8_t status = run(0x010F0100, word(static_cast<uint32_t>(stateSize * 4)));
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
         signal(SIGXFSZ, signalled);
         EXPECT_EQ(status, kQdxStatFlashAllocFail);
       },
       false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.how);
    resetTo("");
    // A row starts with no file, whatever the one before left.
    EXPECT_FALSE(fs::exists(own_));
    fs::remove(own_);
    r.leave();
    EXPECT_FALSE(open());
    EXPECT_EQ(fs::exists(own_), r.left);
    advance(1);
    EXPECT_FALSE(fs::exists(own_)) << "the save left a file no state names";
    EXPECT_EQ(run(0x010F0100, word(65536)), kQdxStatOk) << "a new transaction opens";
    EXPECT_EQ(run(0x010F0400), kQdxStatOk);
  }
  // With a transaction open, a save removes another controller's file and
  // keeps this one's, the piece it holds and what is no image file.
  resetTo("");
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
  ASSERT_EQ(write(0x010F0200, std::vector<uint8_t>(16384, 0x5A), word(0)), kQdxStatOk);
  const std::string notes = dir_ + "/system.json.d/flash-notes.txt";
  std::ofstream(other_) << "left";
  std::ofstream(notes) << "keep";
  advance(1);
  ASSERT_TRUE(open());
  ASSERT_TRUE(fs::exists(own_));
  EXPECT_EQ(fs::file_size(own_), 65536u);
  std::ifstream image(own_, std::ios::binary);
  std::vector<char> piece(16384);
  image.read(piece.data(), static_cast<std::streamsize>(piece.size()));
  EXPECT_EQ(std::count(piece.begin(), piece.end(), 0x5A), 16384);
  EXPECT_FALSE(fs::exists(other_));
  EXPECT_TRUE(fs::exists(notes));
  EXPECT_EQ(run(0x010F0400), kQdxStatOk);
}

// A piece the disk takes only in part (the image file reaches the largest
// size a file may have) fails and is not counted as received: the same
// piece is taken again once there is room, and none after it before.
TEST_F(FlashTest, APieceTheDiskTakesOnlyInPartIsNotReceived) {
  const uint64_t stateSize = std::filesystem::file_size(dir_ + "/system.json");
  // Room for the saved state, then the image file fills up half way into a
  // piece.
  const uint32_t full = static_cast<uint32_t>((stateSize * 2 / 16384 + 16) * 16384);
  const uint32_t limit = full + 8192;
  ASSERT_EQ(run(0x010F0100, word(full + 65536)), kQdxStatOk);
  for (uint32_t off = 0; off < full; off += 16384)
    ASSERT_EQ(write(0x010F0200, std::vector<uint8_t>(16384, 0x11), word(off)), kQdxStatOk) << off;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit small{limit, before.rlim_max};
  void (*const signalled)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto tooLarge = write(0x010F0200, std::vector<uint8_t>(16384, 0x22), word(full));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  signal(SIGXFSZ, signalled);
  EXPECT_EQ(tooLarge, kQdxStatFlashError);
  EXPECT_EQ(write(0x010F0200, std::vector<uint8_t>(16384, 0x22), word(full + 16384)), kQdxStatFlashSequence)
      << "the piece that failed was not received";
  EXPECT_EQ(write(0x010F0200, std::vector<uint8_t>(16384, 0x22), word(full)), kQdxStatOk);
  ASSERT_EQ(run(0x010F0400), kQdxStatOk);
}

TEST_F(FlashTest, ImageBecomesPendingThenRunsAfterRestart) {
  std::string before = componentVersion(info(), info().imageComponents, info().imageComponentCount, "APP");
  std::vector<uint8_t> img = image(checkWord(), "APP ", "9.99.0-0001", "77.1.0-0042");
  ASSERT_EQ(run(0x010F0100, word(static_cast<uint32_t>(img.size()))), kQdxStatOk);
  send(img);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x010F0300, {0}), kQdxStatOk);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{21, 22}));
  QdxCtrlInfo ci = info();
  EXPECT_EQ(ci.pendingImageCount, 1u);
  EXPECT_EQ(componentVersion(ci, ci.pendingImages, ci.pendingImageCount, "APP"), "9.99.0-0001");
  EXPECT_EQ(componentVersion(ci, ci.imageComponents, ci.imageComponentCount, "APP"), before);
  EXPECT_STREQ(ci.packageVersion, "77.1.0-0042");
  EXPECT_EQ(run(0x010F0400), kQdxStatFlashNotOpen) << "flashing closes the transaction";
  ASSERT_EQ(run(0x01050000, {0, 1}), kQdxStatOk);
  ci = info();
  EXPECT_EQ(ci.pendingImageCount, 0u);
  EXPECT_EQ(componentVersion(ci, ci.imageComponents, ci.imageComponentCount, "APP"), "9.99.0-0001");
}

TEST_F(FlashTest, OnlineUpdateRunsAtOnce) {
  std::vector<uint8_t> img = image(checkWord(), "APP ", "9.99.1-0002", "77.1.1-0001");
  ASSERT_EQ(run(0x010F0100, word(static_cast<uint32_t>(img.size()))), kQdxStatOk);
  send(img);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x010F0300, {1}), kQdxStatOk);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{21, 22, 451, 452}));
  QdxCtrlInfo ci = info();
  EXPECT_EQ(ci.pendingImageCount, 0u);
  EXPECT_EQ(componentVersion(ci, ci.imageComponents, ci.imageComponentCount, "APP"), "9.99.1-0002");
}

TEST_F(FlashTest, WrongImagesAreRefused) {
  std::vector<uint8_t> bad = image(checkWord() + 1, "APP ", "1", "1");
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
  send(bad);
  uint32_t seq = newestEvent();
  EXPECT_EQ(run(0x010F0300, {0}), kQdxStatImageCorrupt);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{17}));
  ASSERT_EQ(run(0x010F0400), kQdxStatOk);
  std::vector<uint8_t> bios = image(checkWord(), "BIOS", "7.0", "");
  ASSERT_EQ(run(0x010F0100, word(65536)), kQdxStatOk);
  send(bios);
  EXPECT_EQ(run(0x010F0300, {0, 0}), kQdxStatImageNotSupported) << "no controller firmware in it";
  EXPECT_EQ(run(0x010F0300, {0, 1}), kQdxStatOk) << "forced";
  EXPECT_EQ(info().pendingImageCount, 1u);
}

// ---- drive-security keys ----

QdxLockKeyCreate keyRecord(const char *key, const char *id, const char *pass) {
  QdxLockKeyCreate k{};
  std::strncpy(k.key, key, sizeof k.key - 1);
  std::strncpy(k.keyId, id, sizeof k.keyId - 1);
  std::strncpy(k.passphrase, pass, sizeof k.passphrase - 1);
  return k;
}
QdxLockKeyText keyText(const char *text) {
  QdxLockKeyText t{};
  std::strncpy(t.text, text, sizeof t.text - 1);
  return t;
}

TEST_F(ControllerTest, SecurityKeyIsCreatedVerifiedChangedAndDestroyed) {
  const std::vector<uint8_t> ctrl = {0xFF, 0xFF};
  EXPECT_EQ(read(0x01150301, 256, ctrl).status, kQdxStatSecurityDisabled);
  EXPECT_EQ(write(0x01150100, bytes(keyRecord("short", "id", "")), {kQdxLockKeyCreate}), kQdxStatKeyInvalid);
  uint32_t seq = newestEvent();
  ASSERT_EQ(write(0x01150100, bytes(keyRecord("Alpha-Key-1234", "Vault/one", "")), {kQdxLockKeyCreate}),
            kQdxStatOk);
  EXPECT_EQ(write(0x01150100, bytes(keyRecord("Other-Key-9999", "x", "")), {kQdxLockKeyCreate}),
            kQdxStatKeyAlreadySet);
  QdxLockKeyId id = record<QdxLockKeyId>(0x01150301, ctrl);
  EXPECT_STREQ(id.text, "Vault/one");
  EXPECT_EQ(write(0x01150500, bytes(keyText("Alpha-Key-1234"))), kQdxStatOk);
  EXPECT_EQ(write(0x01150500, bytes(keyText("wrong-key-0000"))), kQdxStatKeyAuthFailed);
  // A change: the new key first, the old one confirms it.
  ASSERT_EQ(write(0x01150100, bytes(keyRecord("Bravo-Key-5678", "Vault/two", "")), {kQdxLockKeyChange}),
            kQdxStatOk);
  ASSERT_EQ(write(0x01150700, bytes(keyText("Alpha-Key-1234"))), kQdxStatOk);
  EXPECT_EQ(write(0x01150500, bytes(keyText("Bravo-Key-5678"))), kQdxStatOk);
  EXPECT_STREQ(record<QdxLockKeyId>(0x01150301, ctrl).text, "Vault/two");
  EXPECT_EQ(read(0x01150301, 256, dev(8)).status, kQdxStatPdSecurityInvalid) << "drive 8 is not secured";
  std::string text = stateText();
  EXPECT_EQ(text.find("Alpha-Key-1234"), std::string::npos) << "keys are kept as digests only";
  EXPECT_EQ(text.find("Bravo-Key-5678"), std::string::npos);
  ASSERT_EQ(run(0x01150900), kQdxStatOk);
  EXPECT_EQ(read(0x01150301, 256, ctrl).status, kQdxStatSecurityDisabled);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{308, 313, 311, 314}));
}

TEST_F(ControllerTest, KeyChangeWithTheWrongOldKeyIsDropped) {
  ASSERT_EQ(write(0x01150100, bytes(keyRecord("Alpha-Key-1234", "one", "pass phrase 1")), {kQdxLockKeyCreate}),
            kQdxStatOk);
  ASSERT_EQ(write(0x01150100, bytes(keyRecord("Bravo-Key-5678", "two", "")), {kQdxLockKeyChange}), kQdxStatOk);
  uint32_t seq = newestEvent();
  EXPECT_EQ(write(0x01150700, bytes(keyText("nope"))), kQdxStatKeyAuthFailed);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{312}));
  EXPECT_EQ(write(0x01150500, bytes(keyText("Alpha-Key-1234"))), kQdxStatOk) << "the old key stays";
  EXPECT_EQ(write(0x01150700, bytes(keyText("pass phrase 1"))), kQdxStatOk) << "unlock by passphrase";
  EXPECT_EQ(write(0x01150800, bytes(keyText("Alpha-Key-1234"))), kQdxStatOk) << "escrow verified";
  EXPECT_EQ(stateText().find("pass phrase 1"), std::string::npos);
}

TEST_F(ControllerTest, SecurityIsRefusedWithoutSupport) {
  LowBuffer buf(sizeof(QdxLockKeyCreate));
  QdxLockKeyCreate k = keyRecord("Alpha-Key-1234", "one", "");
  std::memcpy(buf.data(), &k, sizeof k);
  EXPECT_EQ(classic(0x01150100, {0}, kQdxDirToController, &buf, sizeof k).status, kQdxStatNotSupportedByHw);
}

// ---- battery ----

TEST_F(ControllerTest, LearnCycleRunsForSomeHours) {
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x05040000), kQdxStatOk);
  EXPECT_TRUE(record<QdxBbuStatus>(0x05010000).fwStatus & kQdxBbuLearnActive);
  EXPECT_EQ(run(0x05040000), kQdxStatWrongState);
  advance(3600);
  EXPECT_TRUE(record<QdxBbuStatus>(0x05010000).fwStatus & kQdxBbuLearnActive);
  advance(5 * 3600);
  EXPECT_FALSE(record<QdxBbuStatus>(0x05010000).fwStatus & kQdxBbuLearnActive);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{151, 153}));
}

TEST_F(ControllerTest, SleepAndSealOfThePackButNotDuringALearnCycle) {
  ASSERT_EQ(run(0x05060100), kQdxStatOk);
  ASSERT_EQ(run(0x05060200), kQdxStatOk);
  EXPECT_EQ(state()["controllers"][0]["records"]["bbuControl"]["hex"], "01010000");
  ASSERT_EQ(run(0x05040000), kQdxStatOk);  // the learn cycle wakes the pack
  EXPECT_EQ(state()["controllers"][0]["records"]["bbuControl"]["hex"], "00010000");
  EXPECT_EQ(run(0x05060100), kQdxStatWrongState);
  // The pack has no battery modes and is no module.
  EXPECT_EQ(read(0x05070100, 12).status, kQdxStatNotSupportedNow);
  EXPECT_EQ(read(0x05070200, 64, {1}).status, kQdxStatNotSupportedNow);
}

TEST_F(ControllerTest, BatteryPropertiesTheFirmwareRefuses) {
  QdxBbuProperties p = record<QdxBbuProperties>(0x05050100);
  QdxBbuProperties bad = p;
  bad.learnDelayInterval = 169;
  std::vector<uint8_t> data(sizeof bad);
  std::memcpy(data.data(), &bad, sizeof bad);
  EXPECT_EQ(write(0x05050200, data), kQdxStatInvalidParameter);
  bad = p;
  bad.autoLearnMode = 3;  // only a type-1 pack knows more modes
  std::memcpy(data.data(), &bad, sizeof bad);
  EXPECT_EQ(write(0x05050200, data), kQdxStatInvalidParameter);
  bad = p;
  bad.batteryMode = 2;  // not a mode of the (empty) mode list
  std::memcpy(data.data(), &bad, sizeof bad);
  EXPECT_EQ(write(0x05050200, data), kQdxStatInvalidParameter);
  p.learnDelayInterval = 168;
  std::memcpy(data.data(), &p, sizeof p);
  EXPECT_EQ(write(0x05050200, data), kQdxStatOk);
}

TEST_F(ControllerTest, DeviceReadsOfTheGasGaugeAndTheSbr) {
  // Gas gauge (device 1): a 7-byte header, then the bytes asked for.
  Answer gauge = read(0x010EE100, 9, {1, 0, 0, 0, 16, 0, 0, 0, 2, 0, 0, 0});
  ASSERT_EQ(gauge.status, kQdxStatOk);
  EXPECT_EQ(gauge.data[0], 1);
  EXPECT_EQ(gauge.data[1], 16);
  EXPECT_EQ(gauge.data[5], 2);
  // Bytes beyond the gauge's EEPROM are refused.
  EXPECT_EQ(read(0x010EE100, 9, {1, 0, 0, 0, 255, 0, 0, 0, 2, 0, 0, 0}).status, kQdxStatInvalidParameter);
  EXPECT_EQ(read(0x010EE100, 9, {1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}).status, kQdxStatInvalidParameter);
  // Any other device reads the SBR record.
  EXPECT_EQ(read(0x010EE100, 263, {4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}).status, kQdxStatOk);
}

TEST_F(ControllerTest, NoBatteryOnTheSecondController) {
  LowBuffer buf(sizeof(QdxBbuStatus));
  EXPECT_EQ(classic(0x05010000, {}, kQdxDirFromController, &buf, sizeof(QdxBbuStatus)).status,
            kQdxStatComponentAbsent);
  EXPECT_EQ(classic(0x05040000, {}, 0, nullptr, 0).status, kQdxStatComponentAbsent);
}

}  // namespace

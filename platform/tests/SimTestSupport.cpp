/*
 * Gives each test a private simulated system and sends it driver packets. SetUp makes a temporary
 * directory, names a state file in it through the environment and resets the state; this has to
 * come before a handle is opened. FwTest adds a handle on instance 0 and destroys it before the
 * directory goes. The command helpers build an AB_IOC_PACKET in a low mapping, send it through
 * callback 20 or the packet ioctl, and copy status and data out before the mappings are released.
 */
#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "hwsim/SimControl.h"
#include "qdx/QdxEvents.h"
#include "qov_platform_io.h"

namespace simtest {

// mmap refuses length zero, so an empty buffer maps one byte while size_ stays 0. If mapping
// fails, the test is marked failed and data_ stays null.
LowBuffer::LowBuffer(size_t size) : size_(size) {
  void *p = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT,
                 -1, 0);
  if (p == MAP_FAILED) {
    ADD_FAILURE() << "mmap MAP_32BIT failed: " << std::strerror(errno);
    return;
  }
  data_ = static_cast<uint8_t *>(p);
}

// Uses the same one-byte rule as the constructor, so the length matches what was mapped.
LowBuffer::~LowBuffer() {
  if (data_) munmap(data_, size_ ? size_ : 1);
}

// mkdtemp writes the chosen name into `tmpl`, which is why it is a writable array. The environment
// is set before the reset, because the reset goes to the state file it names.
void SimTest::SetUp() {
  char tmpl[] = "/tmp/qov-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  setenv("QOV_SIM_STATE", (dir_ + "/system.json").c_str(), 1);
  // A root left over from the caller's environment would otherwise replace the tree that belongs
  // to this state.
  unsetenv("QOV_PLATFORM_ROOT");
  resetTo("");
}

void SimTest::TearDown() {
  std::string cmd = "rm -rf '" + dir_ + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

// A failed assertion ends this helper, not the test that called it.
void SimTest::resetTo(const std::string &fixture) {
  std::string error;
  ASSERT_TRUE(hwsim::control::reset(fixture, &error)) << error;
}

void SimTest::replaceStateText(const std::string &text) {
  // The new text is written in the same directory, so the rename stays within one file system and
  // a reader meets either the old file or the complete new one.
  const std::string fresh = dir_ + "/system.json.new";
  FILE *f = std::fopen(fresh.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_GE(std::fputs(text.c_str(), f), 0);
  // Buffered output may fail only when it is flushed, so the close is checked before the rename.
  ASSERT_EQ(std::fclose(f), 0);
  ASSERT_EQ(std::rename(fresh.c_str(), (dir_ + "/system.json").c_str()), 0);
}

nlohmann::json SimTest::state() {
  nlohmann::json s;
  std::string error;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  return s;
}

QdxSignature::QdxSignature(uint32_t instance, vmk_MgmtCallback eventCallback) {
  std::memset(this, 0, sizeof *this);
  // Callback id and parameter size of the kernel rows; id 20, which carries the packets, takes 276
  // bytes.
  const struct {
    uint64_t id;
    uint32_t size;
  } kernel[] = {{16, 96}, {18, 16}, {20, 276}, {17, 116}};
  for (int i = 0; i < 4; ++i) {
    callbacks[i].location = VMK_MGMT_CALLBACK_KERNEL;
    callbacks[i].synchronous = 1;
    callbacks[i].numParms = 1;
    callbacks[i].parmSizes[0] = kernel[i].size;
    callbacks[i].parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    callbacks[i].callbackId = kernel[i].id;
  }
  // The user row is present even when `eventCallback` is null, so the table has five rows in both
  // cases.
  callbacks[4].location = VMK_MGMT_CALLBACK_USER;
  callbacks[4].callback = eventCallback;
  callbacks[4].callbackId = 21;
  sig.version = qdxMgmtSignatureVersion(instance);
  // Our own names, never null: the only failure there is.
  (void)vmk_NameFormat(&sig.name, "%s%d", "qdxIoctlInterface", static_cast<int>(instance));
  (void)vmk_NameInitialize(&sig.vendor, "QOV");
  sig.numCallbacks = 5;
  sig.callbacks = callbacks;
}

vmk_MgmtUserHandle openInstance(uint32_t instance, vmk_MgmtCallback eventCallback, vmk_uint64 cookie) {
  QdxSignature s(instance, eventCallback);
  vmk_MgmtUserHandle h = nullptr;
  if (vmk_MgmtUserInit(&s.sig, cookie, &h) != 0) return nullptr;
  // Destroying the handle here means that null leaves nothing open.
  if (vmk_MgmtUserBegin(h) != 0) {
    (void)vmk_MgmtUserDestroy(h);  // given up: the failure is the begin's
    return nullptr;
  }
  return h;
}

// The packet is cleared first, so fields not set below are zero. `mbox` must have 12 readable
// bytes; `buf` may be null for a command without data.
void buildDcmd(AB_IOC_PACKET *pkt, uint16_t hostNo, uint32_t opcode, const uint8_t mbox[12],
               uint32_t direction, LowBuffer *buf, uint32_t len) {
  std::memset(pkt, 0, sizeof *pkt);
  pkt->hostNo = hostNo;
  pkt->sglOffset = kQdxCmdOffset[kQdxFrameDcmd];
  pkt->frame.command = kQdxFrameDcmd;
  // Starts out nonzero, so that a status of 0 afterwards must have been written by the answer.
  pkt->frame.cmdStatus = 0x0A;
  // The direction sits from bit 3 upwards: a direction of 2 becomes 0x10.
  pkt->frame.flags = static_cast<uint16_t>(direction << 3);
  pkt->frame.timeout = 180;
  pkt->frame.transferLength = len;
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameOpcodeOffset, &opcode, 4);
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameMailboxOffset, mbox, 12);
  // Without data both SGE counts stay 0 and no address is passed.
  if (len && buf) {
    pkt->frame.sgeCount = 1;
    pkt->sgeCount = 1;
    pkt->sgl[0].address = buf->address();
    pkt->sgl[0].length = len;
  }
}

namespace {
// errno is taken only on failure. The status and length come from the packet itself, which the
// call updates in place; the cast is there because data() has no const form.
DcmdResult finish(int rc, const LowBuffer &packet) {
  DcmdResult r;
  r.rc = rc;
  r.err = rc ? errno : 0;
  const auto *pkt = reinterpret_cast<const AB_IOC_PACKET *>(const_cast<LowBuffer &>(packet).data());
  r.status = pkt->frame.cmdStatus;
  r.transferred = pkt->frame.transferLength;
  return r;
}

// Pads a short mailbox with zeros and cuts a long one: 2 bytes given leave bytes 2 to 11 zero, and
// a 13th byte is dropped.
void mailbox(const std::vector<uint8_t> &in, uint8_t out[12]) {
  std::memset(out, 0, 12);
  if (!in.empty()) std::memcpy(out, in.data(), std::min<size_t>(in.size(), 12));
}
}  // namespace

DcmdResult mgmtDcmd(vmk_MgmtUserHandle h, uint32_t opcode, const std::vector<uint8_t> &mbox,
                    uint32_t direction, LowBuffer *buf, uint32_t len, uint16_t hostNo) {
  LowBuffer packet(sizeof(AB_IOC_PACKET));
  uint8_t m[12];
  mailbox(mbox, m);
  buildDcmd(reinterpret_cast<AB_IOC_PACKET *>(packet.data()), hostNo, opcode, m, direction, buf, len);
  int rc = vmk_MgmtUserCallbackInvokeInt(h, 0, 20, 1, packet.data());
  return finish(rc, packet);
}

DcmdResult classicDcmd(int fd, uint16_t hostNo, uint32_t opcode, const std::vector<uint8_t> &mbox,
                       uint32_t direction, LowBuffer *buf, uint32_t len) {
  LowBuffer packet(sizeof(AB_IOC_PACKET));
  uint8_t m[12];
  mailbox(mbox, m);
  buildDcmd(reinterpret_cast<AB_IOC_PACKET *>(packet.data()), hostNo, opcode, m, direction, buf, len);
  int rc = qov_ioctl(fd, kQdxIocFirePacket, packet.data());
  return finish(rc, packet);
}

void FwTest::SetUp() {
  // The state must exist before the instance can be opened on it.
  SimTest::SetUp();
  h_ = openInstance(0);
  ASSERT_NE(h_, nullptr);
}

void FwTest::TearDown() {
  if (h_) {
    // EXPECT lets the base TearDown still remove the directory when the destroy fails.
    EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
  }
  SimTest::TearDown();
}

FwTest::Answer FwTest::read(uint32_t opcode, uint32_t len, const std::vector<uint8_t> &mbox) {
  LowBuffer buf(len ? len : 1);
  DcmdResult r = mgmtDcmd(h_, opcode, mbox, kQdxDirFromController, &buf, len);
  EXPECT_EQ(r.rc, 0);
  Answer a;
  a.status = r.status;
  // Data is kept only for status 0, and never more than the `len` bytes of room, even if the
  // packet reports a larger transfer.
  if (r.status == 0) a.data.assign(buf.data(), buf.data() + std::min(r.transferred, len));
  return a;
}

uint8_t FwTest::write(uint32_t opcode, const std::vector<uint8_t> &data, const std::vector<uint8_t> &mbox) {
  LowBuffer buf(data.size() ? data.size() : 1);
  if (!data.empty()) std::memcpy(buf.data(), data.data(), data.size());
  DcmdResult r = mgmtDcmd(h_, opcode, mbox, kQdxDirToController, &buf, static_cast<uint32_t>(data.size()));
  EXPECT_EQ(r.rc, 0);
  return r.status;
}

uint8_t FwTest::run(uint32_t opcode, const std::vector<uint8_t> &mbox) {
  DcmdResult r = mgmtDcmd(h_, opcode, mbox, 0, nullptr, 0);
  EXPECT_EQ(r.rc, 0);
  return r.status;
}

// The id goes in low byte first: id 0x0105 with rest {7} gives 05 01 07.
std::vector<uint8_t> FwTest::dev(uint16_t id, std::vector<uint8_t> rest) {
  std::vector<uint8_t> m(2 + rest.size());
  m[0] = static_cast<uint8_t>(id);
  m[1] = static_cast<uint8_t>(id >> 8);
  std::copy(rest.begin(), rest.end(), m.begin() + 2);
  return m;
}

uint32_t FwTest::newestEvent() {
  Answer a = read(0x01040100, 20);
  uint32_t n = 0;
  // An answer too short to hold the number gives 0.
  if (a.data.size() >= 4) std::memcpy(&n, a.data.data(), 4);
  return n;
}

std::vector<uint32_t> FwTest::eventCodesSince(uint32_t seq) {
  // Bytes 0-3 of the mailbox carry the starting sequence number, bytes 4-7 the class and locale
  // filter.
  std::vector<uint8_t> mbox(8);
  std::memcpy(mbox.data(), &seq, 4);
  uint32_t all = qdxClassLocale(-2, 0xFFFF);
  std::memcpy(mbox.data() + 4, &all, 4);
  // Room for an 8-byte head and 64 records of 256 bytes.
  Answer a = read(0x01040300, 8 + 64 * 256, mbox);
  std::vector<uint32_t> codes;
  if (a.status != 0) return codes;
  uint32_t count = 0;
  std::memcpy(&count, a.data.data(), 4);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code;
    // The code is at byte 8 of its record, so the second event's code is read at 8 + 256 + 8 =
    // 272.
    std::memcpy(&code, a.data.data() + 8 + 256 * i + 8, 4);
    codes.push_back(code);
  }
  return codes;
}

void FwTest::advance(uint32_t seconds) {
  std::string error;
  ASSERT_TRUE(hwsim::control::advanceClock(seconds, &error)) << error;
}

namespace {

// Returns the bare result; the callers read status and data from the packet themselves.
int invoke(vmk_MgmtUserHandle h, LowBuffer &packet) { return vmk_MgmtUserCallbackInvokeInt(h, 0, 20, 1, packet.data()); }

}  // namespace

FwTest::ScsiAnswer FwTest::scsi(uint8_t frame, uint8_t target, const std::vector<uint8_t> &cdb, uint32_t inLength,
                                const std::vector<uint8_t> &out) {
  LowBuffer packet(sizeof(AB_IOC_PACKET)), data(std::max<size_t>({inLength, out.size(), 1})), sense(32);
  auto *pkt = reinterpret_cast<AB_IOC_PACKET *>(packet.data());
  std::memset(pkt, 0, sizeof *pkt);
  // Outgoing data decides the direction: when `out` is not empty, `inLength` is ignored and the
  // frame is a write.
  uint32_t len = out.empty() ? inLength : static_cast<uint32_t>(out.size());
  uint32_t dir = out.empty() ? (inLength ? kQdxDirFromController : 0) : kQdxDirToController;
  if (!out.empty()) std::memcpy(data.data(), out.data(), out.size());
  pkt->hostNo = 2;
  pkt->sglOffset = kQdxCmdOffset[frame];
  pkt->senseOffset = 24;
  pkt->senseLength = 32;
  pkt->frame.command = frame;
  pkt->frame.senseLength = 32;
  // No success code, so a frame that was never answered cannot pass for a good one.
  pkt->frame.cmdStatus = 0xFF;
  pkt->frame.targetId = target;
  pkt->frame.cdbLength = static_cast<uint8_t>(cdb.size());
  pkt->frame.flags = static_cast<uint16_t>(1 | dir << 3);
  pkt->frame.transferLength = len;
  // The frame holds the sense address as 32 bits, which the low mapping makes possible.
  uint32_t senseAddr = sense.address();
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameSenseAddrOffset, &senseAddr, 4);
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameCdbOffset, cdb.data(), std::min<size_t>(cdb.size(), 16));
  if (len) {
    pkt->frame.sgeCount = 1;
    pkt->sgeCount = 1;
    pkt->sgl[0] = {data.address(), len};
  }
  EXPECT_EQ(invoke(h_, packet), 0);
  ScsiAnswer a;
  a.status = pkt->frame.cmdStatus;
  a.scsiStatus = pkt->frame.scsiStatus;
  // Data is returned only for a successful read. SCSI status 2 is CHECK CONDITION, the case in
  // which sense data is worth copying.
  if (a.status == 0 && dir == kQdxDirFromController)
    a.data.assign(data.data(), data.data() + std::min(pkt->frame.transferLength, inLength));
  if (a.scsiStatus == 2) a.sense.assign(sense.data(), sense.data() + 18);
  return a;
}

FwTest::Answer FwTest::smp(uint64_t address, const std::vector<uint8_t> &request, uint32_t responseLength) {
  LowBuffer packet(sizeof(AB_IOC_PACKET)), resp(responseLength), req(request.size());
  std::memcpy(req.data(), request.data(), request.size());
  auto *pkt = reinterpret_cast<AB_IOC_PACKET *>(packet.data());
  std::memset(pkt, 0, sizeof *pkt);
  pkt->hostNo = 2;
  pkt->sglOffset = kQdxCmdOffset[kQdxFrameSmp];
  pkt->frame.command = kQdxFrameSmp;
  pkt->frame.cmdStatus = 0xFF;
  pkt->frame.flags = 3 << 3;
  pkt->frame.transferLength = responseLength;
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameSasAddrOffset, &address, 8);
  pkt->frame.sgeCount = 2;
  pkt->sgeCount = 2;
  // The response comes first and the request second; transferLength counts the response alone.
  pkt->sgl[0] = {resp.address(), responseLength};
  pkt->sgl[1] = {req.address(), static_cast<uint32_t>(request.size())};
  EXPECT_EQ(invoke(h_, packet), 0);
  Answer a;
  a.status = pkt->frame.cmdStatus;
  if (a.status == 0) a.data.assign(resp.data(), resp.data() + pkt->frame.transferLength);
  return a;
}

FwTest::Answer FwTest::stp(uint8_t target, const std::vector<uint8_t> &fis, uint32_t dataLength,
                           std::vector<uint8_t> *responseFis) {
  LowBuffer packet(sizeof(AB_IOC_PACKET)), resp(20), data(dataLength);
  auto *pkt = reinterpret_cast<AB_IOC_PACKET *>(packet.data());
  std::memset(pkt, 0, sizeof *pkt);
  pkt->hostNo = 2;
  pkt->sglOffset = kQdxCmdOffset[kQdxFrameStp];
  pkt->frame.command = kQdxFrameStp;
  pkt->frame.cmdStatus = 0xFF;
  pkt->frame.targetId = target;
  pkt->frame.flags = static_cast<uint16_t>(1 | kQdxDirFromController << 3);
  pkt->frame.transferLength = dataLength;
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameFisOffset, fis.data(), std::min<size_t>(fis.size(), 20));
  pkt->frame.sgeCount = 2;
  pkt->sgeCount = 2;
  // The first SGE takes the 20-byte response FIS, the second the data.
  pkt->sgl[0] = {resp.address(), 20};
  pkt->sgl[1] = {data.address(), dataLength};
  EXPECT_EQ(invoke(h_, packet), 0);
  Answer a;
  a.status = pkt->frame.cmdStatus;
  // Copied whatever the status, so a test can look at the FIS of a failed command too.
  if (responseFis) responseFis->assign(resp.data(), resp.data() + 20);
  if (a.status == 0) a.data.assign(data.data(), data.data() + pkt->frame.transferLength);
  return a;
}

}  // namespace simtest

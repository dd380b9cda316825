#include "SimTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "hwsim/SimControl.h"
#include "qov_platform_io.h"

namespace simtest {

LowBuffer::LowBuffer(size_t size) : size_(size) {
  void *p = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT,
                 -1, 0);
  if (p == MAP_FAILED) {
    ADD_FAILURE() << "mmap MAP_32BIT failed: " << std::strerror(errno);
    return;
  }
  data_ = static_cast<uint8_t *>(p);
}

LowBuffer::~LowBuffer() {
  if (data_) munmap(data_, size_ ? size_ : 1);
}

void SimTest::SetUp() {
  char tmpl[] = "/tmp/qov-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  setenv("QOV_SIM_STATE", (dir_ + "/system.json").c_str(), 1);
  unsetenv("QOV_PLATFORM_ROOT");
  resetTo("");
}

void SimTest::TearDown() {
  std::string cmd = "rm -rf '" + dir_ + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

void SimTest::resetTo(const std::string &fixture) {
  std::string error;
  ASSERT_TRUE(hwsim::control::reset(fixture, &error)) << error;
}

nlohmann::json SimTest::state() {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  return s;
}

QdxSignature::QdxSignature(uint32_t instance, vmk_MgmtCallback eventCallback) {
  std::memset(this, 0, sizeof *this);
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
  callbacks[4].location = VMK_MGMT_CALLBACK_USER;
  callbacks[4].callback = eventCallback;
  callbacks[4].callbackId = 21;
  sig.version = qdxMgmtSignatureVersion(instance);
  vmk_NameFormat(&sig.name, "%s%d", "qdxIoctlInterface", static_cast<int>(instance));
  vmk_NameInitialize(&sig.vendor, "QOV");
  sig.numCallbacks = 5;
  sig.callbacks = callbacks;
}

vmk_MgmtUserHandle openInstance(uint32_t instance, vmk_MgmtCallback eventCallback, vmk_uint64 cookie) {
  QdxSignature s(instance, eventCallback);
  vmk_MgmtUserHandle h = nullptr;
  if (vmk_MgmtUserInit(&s.sig, cookie, &h) != 0) return nullptr;
  if (vmk_MgmtUserBegin(h) != 0) {
    vmk_MgmtUserDestroy(h);
    return nullptr;
  }
  return h;
}

void buildDcmd(AB_IOC_PACKET *pkt, uint16_t hostNo, uint32_t opcode, const uint8_t mbox[12],
               uint32_t direction, LowBuffer *buf, uint32_t len) {
  std::memset(pkt, 0, sizeof *pkt);
  pkt->hostNo = hostNo;
  pkt->sglOffset = kQdxCmdOffset[kQdxFrameDcmd];
  pkt->frame.command = kQdxFrameDcmd;
  pkt->frame.cmdStatus = 0x0A;
  pkt->frame.flags = static_cast<uint16_t>(direction << 3);
  pkt->frame.timeout = 180;
  pkt->frame.transferLength = len;
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameOpcodeOffset, &opcode, 4);
  std::memcpy(reinterpret_cast<uint8_t *>(&pkt->frame) + kQdxFrameMailboxOffset, mbox, 12);
  if (len && buf) {
    pkt->frame.sgeCount = 1;
    pkt->sgeCount = 1;
    pkt->sgl[0].address = buf->address();
    pkt->sgl[0].length = len;
  }
}

namespace {
DcmdResult finish(int rc, const LowBuffer &packet) {
  DcmdResult r;
  r.rc = rc;
  r.err = rc ? errno : 0;
  const auto *pkt = reinterpret_cast<const AB_IOC_PACKET *>(const_cast<LowBuffer &>(packet).data());
  r.status = pkt->frame.cmdStatus;
  r.transferred = pkt->frame.transferLength;
  return r;
}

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

}  // namespace simtest

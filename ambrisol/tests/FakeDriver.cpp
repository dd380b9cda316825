#include "ambrisol/tests/FakeDriver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <scsi/sg.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbEvents.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qov_platform_io.h"

namespace abfake {

FakeDriver *FakeDriver::current = nullptr;

namespace {

constexpr int kFakeNode = 900;

// A fake whose mutexes cannot be made has nothing to offer a test.
void initMutexOrAbort(pthread_mutex_t *mutex) {
  if (ABInitMutex(mutex) != AB_SUCCESS) std::abort();
}
constexpr int kFakeSdBase = 1000;

uint8_t *hostPointer(uint32_t address) { return reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(address)); }

std::string sdPathOf(int fd) {
  int i = 0;
  for (const auto &[path, dev] : FakeDriver::current->sd) {
    if (fd == kFakeSdBase + i) return path;
    ++i;
  }
  return "";
}

int fakeOpen(const char *path, int flags) {
  int i = 0;
  for (const auto &[p, dev] : FakeDriver::current->sd) {
    if (p == path) return kFakeSdBase + i;
    ++i;
  }
  if (std::strncmp(path, "/dev/sd", 7) == 0) {
    errno = ENOENT;
    return -1;
  }
  return qov_open(path, flags);
}

int fakeClose(int fd) {
  if (fd == kFakeNode || fd >= kFakeSdBase) return 0;
  return qov_close(fd);
}

int sdIoctl(const SdDevice &d, unsigned long request, void *arg) {
  if (request == 0x2276) {
    auto *id = static_cast<sg_scsi_id *>(arg);
    id->host_no = d.host;
    id->channel = d.channel;
    id->scsi_id = d.target;
    id->lun = d.lun;
    return 0;
  }
  if (request == 0x5382) {
    uint32_t word = (uint32_t(d.host) << 24) | (uint32_t(d.channel) << 16) | (uint32_t(d.lun) << 8) | d.target;
    std::memcpy(arg, &word, 4);
    return 0;
  }
  if (request == 1) {
    auto *cmd = static_cast<uint8_t *>(arg);
    if (cmd[8] != 0x12 || cmd[10] != 0x83) return -1;
    std::memcpy(cmd + 8, d.vpd83.data(), std::min<size_t>(d.vpd83.size(), 96));
    return 0;
  }
  errno = ENOTTY;
  return -1;
}

int fakeIoctl(int fd, unsigned long request, void *arg) {
  FakeDriver *f = FakeDriver::current;
  if (fd >= kFakeSdBase) {
    std::string path = sdPathOf(fd);
    if (path.empty()) return -1;
    return sdIoctl(f->sd[path], request, arg);
  }
  if (request == kQdxIocFirePacket || request == kQdxIocFirePacketSwr)
    return f->handlePacket(static_cast<AB_IOC_PACKET *>(arg), false);
  errno = ENOTTY;
  return -1;
}

int fakeMgmtInvoke(vmk_MgmtUserHandle, uint64_t callbackId, void *param) {
  if (callbackId != kQdxCbFirePacket) return -1;
  return FakeDriver::current->handlePacket(static_cast<AB_IOC_PACKET *>(param), true);
}

int fakeFcntl(int fd, int cmd, long arg) { return fcntl(fd, cmd, arg); }
ssize_t fakeRead(int fd, void *buf, size_t len) { return ::read(fd, buf, len); }
ssize_t fakePread(int fd, void *buf, size_t len, off_t off) { return ::pread(fd, buf, len, off); }
void fakeSleep(uint32_t ms) { FakeDriver::current->sleeps.push_back(ms); }
void fakeSyslog(const char *text) { FakeDriver::current->syslog.push_back(text); }

const AB_OS_PORT kFakePort = {fakeOpen,  fakeClose,      fakeIoctl, fakeFcntl,  fakeRead,
                              fakePread, fakeMgmtInvoke, fakeSleep, fakeSyslog, vmk_MgmtUserInit};

bool gSystemMutex = false;

}  // namespace

uint32_t Request::opcode() const {
  uint32_t op;
  std::memcpy(&op, reinterpret_cast<const uint8_t *>(&packet->frame) + kQdxFrameOpcodeOffset, 4);
  return op;
}
const uint8_t *Request::mbox() const {
  return reinterpret_cast<const uint8_t *>(&packet->frame) + kQdxFrameMailboxOffset;
}
uint8_t *Request::sge(uint32_t i) const { return hostPointer(packet->sgl[i].address); }
uint32_t Request::sgeLength(uint32_t i) const { return packet->sgl[i].length; }
uint8_t *Request::sense() const {
  uint32_t a;
  std::memcpy(&a, reinterpret_cast<const uint8_t *>(&packet->frame) + kQdxFrameSenseAddrOffset, 4);
  return hostPointer(a);
}
const uint8_t *Request::cdb() const { return reinterpret_cast<const uint8_t *>(&packet->frame) + kQdxFrameCdbOffset; }

void Request::reply(const void *data, uint32_t length) {
  uint32_t n = std::min(length, packet->sgeCount ? sgeLength(0) : 0u);
  if (n) std::memcpy(sge(0), data, n);
  packet->frame.transferLength = n;
  packet->frame.cmdStatus = 0;
}

int FakeDriver::handlePacket(AB_IOC_PACKET *packet, bool viaMgmt) {
  if (failIoctl) {
    errno = EIO;
    return -1;
  }
  sent.push_back(*packet);
  Request r;
  r.viaMgmt = viaMgmt;
  r.packet = packet;
  if (!viaMgmt) packet->frame.cmdStatus = 2;
  if (onRequest) {
    onRequest(r);
  } else if (!viaMgmt) {
    packet->frame.cmdStatus = 2;
  }
  return 0;
}

FakeDriver::FakeDriver() {
  current = this;
  ABSetOsPort(&kFakePort);
  if (!gSystemMutex) {
    initMutexOrAbort(CABSystem_GetMutex(&gABSystem));
    initMutexOrAbort(CAenRegistration_GetMutex(&gAenReg));
    gSystemMutex = true;
  }
  InitCtrlGroups();
  gAppsSupport240VDs = 0;
}

FakeDriver::~FakeDriver() {
  ABSystemResetToLoadState();
  ABAenResetToLoadState();
  ghVelmDev = -1;
  gAppsSupport240VDs = 0;
  gABDebug.level = 0;
  for (vmk_MgmtUserHandle &h : mgmtNativeDriverHandle) h = nullptr;
  ABSetOsPort(nullptr);
  current = nullptr;
}

void FakeDriver::addController(uint32_t id, bool viaMgmt, uint8_t bus, uint8_t dev, uint8_t func, bool support256,
                               uint16_t hostNo) {
  ghVelmDev = kFakeNode;
  CABCtrl rec;
  std::memset(&rec, 0, sizeof rec);
  rec.id = static_cast<int32_t>(id);
  rec.family = &ctrlGroups[0];
  CABCtrl_SetBus(&rec, bus);
  CABCtrl_SetDev(&rec, dev);
  CABCtrl_SetFunc(&rec, func);
  rec.handle = hostNo;
  rec.protocolType = 1;
  rec.nativeDriverSupport = viaMgmt ? 1 : 0;
  rec.supportFor256LDs = support256 ? 1 : 0;
  rec.mutex = new pthread_mutex_t;
  initMutexOrAbort(rec.mutex);
  CABSystemAddCtrlChecked(&gABSystem, &rec);
  if (viaMgmt) mgmtNativeDriverHandle[id] = reinterpret_cast<vmk_MgmtUserHandle>(0x1);
}

void putBe16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

void putBe64(uint8_t *p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

}  // namespace abfake

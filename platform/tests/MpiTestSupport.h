// Helpers for tests of the simulated message-passing adapters: the
// management-interface signature of instance N (either callback table),
// and one MPI2 request or driver request sent through a management handle
// or a control node exactly as the libraries send them.
#ifndef PLATFORM_TESTS_MPI_TEST_SUPPORT_H
#define PLATFORM_TESTS_MPI_TEST_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "msgzol/MsgzolIoctl.h"
#include "platform/tests/SimTestSupport.h"
#include "vmkmgmt.h"

namespace simtest {

// The signature of instance N: the IR and IT libraries' nine rows (the
// user row 24 runs `notify`) when `notify` is given, else the
// message-passing library's eight.
struct MsgzolSignature {
  MsgzolSignature(uint32_t instance, uint32_t base, vmk_MgmtCallback notify);
  vmk_MgmtCallbackInfo callbacks[9];
  vmk_MgmtApiSignature sig;
};

// Opens (and begins) instance N; null when the open fails.
vmk_MgmtUserHandle openMsgzol(uint32_t instance, uint32_t base = kMsgzolVersionIr, vmk_MgmtCallback notify = nullptr,
                              uint64_t cookie = 0);

// The outcome of one MPI2 request.
struct MpiExchange {
  int rc = 0;   // invocation or ioctl result
  int err = 0;  // errno when rc != 0
  std::vector<uint8_t> reply, dataIn, sense;
  uint16_t iocStatus() const {
    uint16_t s = 0xFFFF;
    if (reply.size() >= 16) std::memcpy(&s, &reply[14], 2);
    return s;
  }
  template <class T>
  T replyAs() const {
    T t{};
    std::memcpy(&t, reply.data(), std::min(sizeof t, reply.size()));
    return t;
  }
};

// A way to one adapter: its management handle or an IOC number of a node.
class MpiChannel {
 public:
  static MpiChannel mgmt(vmk_MgmtUserHandle h) { return MpiChannel(h, -1, 0); }
  static MpiChannel node(int fd, uint32_t ioc) { return MpiChannel(nullptr, fd, ioc); }

  // An MPI2 request: frame, data to the adapter, room for data from it.
  MpiExchange mpi(const void *frame, size_t frameSize, const std::vector<uint8_t> &dataOut = {},
                  uint32_t dataInSize = 0, uint32_t replySize = 256, uint32_t senseSize = 0) const;
  template <class T>
  MpiExchange mpi(const T &frame, const std::vector<uint8_t> &dataOut = {}, uint32_t dataInSize = 0,
                  uint32_t replySize = 256, uint32_t senseSize = 0) const {
    return mpi(&frame, sizeof frame, dataOut, dataInSize, replySize, senseSize);
  }
  // A driver request on a buffer that starts with the 12-byte header
  // (ioc_number filled in for the node): callback id or ioctl code.
  int driver(uint64_t callbackId, unsigned long code, LowBuffer *buf, int *err = nullptr) const;

 private:
  MpiChannel(vmk_MgmtUserHandle h, int fd, uint32_t ioc) : h_(h), fd_(fd), ioc_(ioc) {}
  vmk_MgmtUserHandle h_;
  int fd_;
  uint32_t ioc_;
};

// A CONFIG request frame for a page.
std::vector<uint8_t> configFrame(uint8_t action, uint8_t type, uint8_t number, uint8_t extType = 0,
                                 uint32_t address = 0, uint8_t pageLength = 0, uint16_t extPageLength = 0);

}  // namespace simtest

#endif

// Helpers for tests of the stand-ins: a private simulated system per test,
// buffers in the low 4 GiB (driver packets carry 32-bit addresses), and
// firmware commands sent exactly as the controller library sends them.
#ifndef PLATFORM_TESTS_SIM_TEST_SUPPORT_H
#define PLATFORM_TESTS_SIM_TEST_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include "qdx/QdxDriverIoctl.h"
#include "vmkmgmt.h"

namespace simtest {

// A buffer mapped below 4 GiB.
class LowBuffer {
 public:
  explicit LowBuffer(size_t size);
  ~LowBuffer();
  LowBuffer(const LowBuffer &) = delete;
  LowBuffer &operator=(const LowBuffer &) = delete;
  uint8_t *data() { return data_; }
  size_t size() const { return size_; }
  uint32_t address() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data_)); }

 private:
  uint8_t *data_ = nullptr;
  size_t size_ = 0;
};

// Gives each test its own state file (reset to the bundled default system).
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Resets the state to `fixture` (JSON text; empty: the default system).
  void resetTo(const std::string &fixture);
  // Puts `text` in place of the state file as a writer does (by a rename),
  // so that the next look at the state reads it (a text that cannot be
  // loaded, say).
  void replaceStateText(const std::string &text);
  nlohmann::json state();
  std::string dir_;
};

// The callback table and signature of management instance N.
struct QdxSignature {
  explicit QdxSignature(uint32_t instance, vmk_MgmtCallback eventCallback = nullptr);
  vmk_MgmtCallbackInfo callbacks[5];
  vmk_MgmtApiSignature sig;
};

// Opens management instance N (and begins it); null on failure.
vmk_MgmtUserHandle openInstance(uint32_t instance, vmk_MgmtCallback eventCallback = nullptr,
                                vmk_uint64 cookie = 0);

struct DcmdResult {
  int rc = 0;             // invocation / ioctl result
  int err = 0;            // errno when rc != 0
  uint8_t status = 0xFF;  // frame command status
  uint32_t transferred = 0;
};

// Fills a DCMD driver packet whose one SGE points at `buf` (len bytes).
void buildDcmd(AB_IOC_PACKET *pkt, uint16_t hostNo, uint32_t opcode, const uint8_t mbox[12],
               uint32_t direction, LowBuffer *buf, uint32_t len);

// Sends a DCMD over a management handle (callback 20).
DcmdResult mgmtDcmd(vmk_MgmtUserHandle h, uint32_t opcode, const std::vector<uint8_t> &mbox,
                    uint32_t direction, LowBuffer *buf, uint32_t len, uint16_t hostNo = 2);
// Sends a DCMD on a classic node descriptor (ioctl 0xC1144D01).
DcmdResult classicDcmd(int fd, uint16_t hostNo, uint32_t opcode, const std::vector<uint8_t> &mbox,
                       uint32_t direction, LowBuffer *buf, uint32_t len);

// Firmware commands, pass-through frames and clock moves for controller 0
// of the simulated system (management instance 0), as the controller
// library sends them.
class FwTest : public SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  struct Answer {
    uint8_t status = 0xFF;
    std::vector<uint8_t> data;
  };
  Answer read(uint32_t opcode, uint32_t len, const std::vector<uint8_t> &mbox = {});
  uint8_t write(uint32_t opcode, const std::vector<uint8_t> &data, const std::vector<uint8_t> &mbox = {});
  // A command without data.
  uint8_t run(uint32_t opcode, const std::vector<uint8_t> &mbox = {});
  template <class T>
  T record(uint32_t opcode, const std::vector<uint8_t> &mbox = {}) {
    Answer a = read(opcode, sizeof(T), mbox);
    T t{};
    EXPECT_EQ(a.status, 0) << std::hex << opcode;
    if (a.data.size() >= sizeof t) std::memcpy(&t, a.data.data(), sizeof t);
    return t;
  }
  // Mailbox of a drive command: device id in bytes 0-1, then `rest` from byte 2.
  static std::vector<uint8_t> dev(uint16_t id, std::vector<uint8_t> rest = {});
  uint32_t newestEvent();
  std::vector<uint32_t> eventCodesSince(uint32_t seq);
  void advance(uint32_t seconds);

  struct ScsiAnswer {
    uint8_t status = 0xFF;
    uint8_t scsiStatus = 0xFF;
    std::vector<uint8_t> data, sense;
  };
  ScsiAnswer scsi(uint8_t frame, uint8_t target, const std::vector<uint8_t> &cdb, uint32_t inLength,
                  const std::vector<uint8_t> &out = {});
  Answer smp(uint64_t address, const std::vector<uint8_t> &request, uint32_t responseLength);
  Answer stp(uint8_t target, const std::vector<uint8_t> &fis, uint32_t dataLength, std::vector<uint8_t> *responseFis);

  vmk_MgmtUserHandle h_ = nullptr;
};

}  // namespace simtest

#endif

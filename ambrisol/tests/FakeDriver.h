// A scripted RAID driver for the library's unit tests: it takes the place
// of the OS port, decodes each driver packet the library sends and lets
// the test answer it (firmware commands, SCSI, SMP and STP frames), fakes
// sd devices, and records sleeps and system-log lines.
#ifndef AMBRISOL_TESTS_FAKE_DRIVER_H
#define AMBRISOL_TESTS_FAKE_DRIVER_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ambrisol/src/common/source/AbOsServices.h"
#include "qdx/QdxDriverIoctl.h"

namespace abfake {

// One request as the driver sees it.
struct Request {
  bool viaMgmt = false;
  AB_IOC_PACKET *packet = nullptr;
  QdxFrameArea &frame() { return packet->frame; }
  uint8_t command() const { return packet->frame.command; }
  uint32_t opcode() const;            // DCMD
  const uint8_t *mbox() const;        // DCMD
  uint8_t *sge(uint32_t i) const;     // buffer of scatter-gather entry i
  uint32_t sgeLength(uint32_t i) const;
  uint8_t *sense() const;             // SCSI: the sense area the frame points to
  const uint8_t *cdb() const;         // SCSI
  // Puts bytes into the first SGE and sets the transferred length.
  void reply(const void *data, uint32_t length);
};

// An sd device of the host.
struct SdDevice {
  uint8_t host = 0, channel = 0, target = 0, lun = 0;
  std::vector<uint8_t> vpd83;  // answer of INQUIRY page 0x83 (96 bytes)
};

class FakeDriver {
 public:
  FakeDriver();
  ~FakeDriver();
  FakeDriver(const FakeDriver &) = delete;
  FakeDriver &operator=(const FakeDriver &) = delete;

  // Answers a request: sets the frame's status (and the data). Requests no
  // handler takes get status 2.
  std::function<void(Request &)> onRequest;
  // Copies of the packets sent, in order.
  std::vector<AB_IOC_PACKET> sent;
  std::vector<uint32_t> sleeps;
  std::vector<std::string> syslog;
  std::map<std::string, SdDevice> sd;
  bool failIoctl = false;

  // A controller record in the library's system object: classic
  // (hardware-RAID family, a fake node) or reached through the management
  // interface. Library state is returned to its load state by the
  // destructor.
  void addController(uint32_t id, bool viaMgmt, uint8_t bus = 0, uint8_t dev = 0, uint8_t func = 0,
                     bool support256 = false, uint16_t hostNo = 2);

  static FakeDriver *current;
  int handlePacket(AB_IOC_PACKET *packet, bool viaMgmt);
};

// Helpers for SCSI and SMP answers.
void putBe16(uint8_t *p, uint16_t v);
void putBe64(uint8_t *p, uint64_t v);

}  // namespace abfake

#endif

// The second family's drivers behind their device nodes: the Besk-family
// driver channel (control codes 0x101 to 0x108: compatibility information,
// the event log, the configuration lock and firmware commands) and the
// older family's driver (request 0x1F: a firmware command; 0x1C: the next
// pending event).
#ifndef HWSIM_QZ_DRIVER_H
#define HWSIM_QZ_DRIVER_H

#include <cstdint>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// What one request names, for hooks and the journal.
struct QzRequest {
  int controller = 0;
  bool arvo = false;
  uint32_t code = 0;       // control code, or the older driver's request
  int opcode = -1;
  std::string param;       // "0x402/14"
  int scsi = -1;           // CDB operation code
  int ata = -1;            // ATA command register
};

// Whether a status hook or a patch names the request: by its "qzControl",
// "qzRequest", "qzOpcode", "qzParam", "qzScsi" and "qzAta" members (at
// least one of them), and "qz" the controller id.
bool qzHookMatches(const nlohmann::json &hook, const QzRequest &rq);

// An ioctl on the node of controller `c` (index into qzControllers) from
// process `client`: 0 or -errno; the request's buffer is read and written
// through the caller's memory.
[[nodiscard]] int qzDriverIoctl(SimSystemState &sys, size_t c, unsigned long request, void *arg, int32_t client, bool *changed);

// Appends an event to the controller's log with the next sequence number
// and the simulated time; the oldest is overwritten when the log is full.
// The controller restarts: an image received whole becomes the running
// firmware (its version text, header bytes 48-63, becomes 0x402/3), and
// the event log records the reset. True (the state changed).
[[nodiscard]] bool qzRestartController(SimSystemState &sys, QzController &c);
void qzPostEvent(SimSystemState &sys, QzController &c, uint16_t code, uint8_t severity, const std::string &param,
                 const std::string &description);

// Seconds between the epoch and the simulated clock's origin (2000-01-01).
inline constexpr uint32_t kQzEpochOffset = 946684800;

// A moment of the simulated clock as the firmware reports it, in seconds
// since the epoch: every date and time the controllers give (event times,
// the battery's test date) goes through this one conversion.
inline uint64_t qzFirmwareTime(uint32_t clock) { return uint64_t{clock} + kQzEpochOffset; }

}  // namespace hwsim

#endif

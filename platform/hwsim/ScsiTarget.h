// The devices behind a simulated controller as SCSI, ATA and SMP targets:
// drives and virtual drives (INQUIRY with VPD pages, READ CAPACITY, READ
// of their sparse contents, MODE SENSE, LOG SENSE/SELECT, ATA
// pass-through), SES enclosures (RECEIVE and SEND DIAGNOSTIC), SATA drives
// through STP (IDENTIFY DEVICE, SMART READ DATA) and expanders through SMP
// (REPORT GENERAL, DISCOVER, REPORT PHY ERROR LOG).
#ifndef HWSIM_SCSI_TARGET_H
#define HWSIM_SCSI_TARGET_H

#include <cstdint>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// Which device a SCSI command addresses.
struct ScsiTargetRef {
  enum Kind { kNone, kDrive, kVirtualDrive, kEnclosure } kind = kNone;
  size_t index = 0;  // into drives, lds or enclosures of the controller
};

// Frame command 4 addresses the drive or enclosure whose device id is the
// frame's target byte (a device with a wider id is out of its reach),
// frame command 3 a virtual drive by its target id.
ScsiTargetRef scsiTargetOf(const SimController &c, uint8_t frameCommand, uint8_t target);

struct ScsiResult {
  uint8_t status = 0;          // SCSI status: 0 good, 2 check condition
  Bytes data;                  // data for the host (at most the allocation length)
  Bytes sense;                 // fixed-format sense data with a check condition
  bool changed = false;        // the command changed the model
};

void scsiExecute(SimSystemState &sys, SimController &c, const ScsiTargetRef &t, const uint8_t *cdb,
                 size_t cdbLength, const Bytes &dataOut, uint32_t dataInLength, ScsiResult *r);

// An STP frame to a SATA drive: the 20-byte host-to-device FIS with the
// data it carries to the drive; fills the device-to-host FIS and the data
// for the host. Returns the frame status.
[[nodiscard]] uint8_t stpExecute(SimSystemState &sys, SimController &c, SimDrive &d, const uint8_t fis[20], const Bytes &dataOut,
                                 uint32_t dataInLength, uint8_t responseFis[20], Bytes *data, bool *changed);

// An SMP request to the expander with that SAS address. Returns the frame
// status (device not found for an unknown address).
[[nodiscard]] uint8_t smpExecute(const SimController &c, uint64_t address, const Bytes &request, Bytes *response);

// Logical block size and count of a virtual drive.
uint16_t ldBlockSize(const SimController &c, const SimLd &ld);

}  // namespace hwsim

#endif

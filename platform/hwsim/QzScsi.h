// The SCSI targets behind a Besk controller that its execute-SCSI command
// (firmware opcode 0x10) reaches: SES enclosures (unit 64 + position; the
// SES pages of the simulator's enclosure services, with the help text; its
// enclosure processors on their LUNs: INQUIRY with VPD pages 2 and 0x83,
// registers, running image headers, image chunks), and SAF-TE enclosures (unit 64, LUN = position; READ BUFFER and WRITE
// BUFFER of their configuration, status and control buffers).
#ifndef HWSIM_QZ_SCSI_H
#define HWSIM_QZ_SCSI_H

#include <cstdint>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct QzScsiAnswer {
  uint8_t status = 0;       // SCSI status: 0 good, 2 check condition
  Bytes sense;              // fixed-format sense data with a check condition
  uint16_t fwError = 0;     // the firmware's error code for a failed command
  std::string detail;       // its description
  bool changed = false;
};

// Runs the CDB for the target; `data` is the command's data buffer: what
// the host sent, replaced by what the target answers (at most its length).
void qzScsiCommand(SimSystemState &sys, QzController &c, uint8_t unit, uint8_t lun, const uint8_t *cdb,
                   Bytes *data, QzScsiAnswer *a);

// Why the SES pages of an enclosure (as the simulator's enclosure services
// see it) cannot be built whole; empty when they can.
std::string qzSesPagesFault(const QzController &c, const QzEnclosure &e);

// A SCSI command the controller passes to the drive on a port (the drive
// pass-through of generations 8 and 10): TEST UNIT READY, INQUIRY (the
// standard data and VPD pages 0x00 and 0x80), READ CAPACITY (10) and (16),
// REPORT LUNS, MODE SENSE (6) and (10) with no pages, and READ (10) and
// (16), which give the drive's zeroed blocks (the simulated drives keep no
// contents). Anything else, a missing drive or a read past its end ends in
// a check condition.
void qzDriveScsiCommand(const QzController &c, uint8_t port, const uint8_t *cdb, Bytes *data, QzScsiAnswer *a);

}  // namespace hwsim

#endif

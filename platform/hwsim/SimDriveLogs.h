// The drive side of the maintenance exchanges: SCSI log pages of
// solid-state SAS drives, error-history buffers, the ATA logs and the SMART
// command transport of SATA drives (with their diagnostic commands and the
// challenge-response unlock), and firmware images received through WRITE
// BUFFER or DOWNLOAD MICROCODE after the controller's announcement.
#ifndef HWSIM_SIM_DRIVE_LOGS_H
#define HWSIM_SIM_DRIVE_LOGS_H

#include <cstdint>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// The registers of one ATA command, as a FIS or an ATA PASS-THROUGH CDB
// carries them.
struct AtaRegs {
  uint8_t command = 0;
  uint8_t features = 0;
  uint16_t count = 0;
  uint64_t lba = 0;
};

enum class AtaOutcome { kNotHandled, kDone, kAborted };

// ATA commands of SATA drives beyond IDENTIFY, SMART READ DATA and the PHY
// event counters: SMART thresholds, SMART READ/WRITE LOG (directory, SSD
// event log, the command transport), READ LOG EXT and DOWNLOAD MICROCODE.
AtaOutcome ataMaintenance(SimSystemState &sys, SimController &c, SimDrive &d, const AtaRegs &r, const Bytes &dataOut,
                          uint32_t dataInLength, Bytes *dataIn, bool *changed);

// LOG SENSE pages of solid-state SAS drives (health); false for another
// page or drive.
[[nodiscard]] bool ssdLogPage(const SimDrive &d, uint8_t page, Bytes *out);
// READ BUFFER, error history: the buffer with that id; false when none.
[[nodiscard]] bool errorHistoryBuffer(const SimDrive &d, uint8_t bufferId, uint32_t length, Bytes *out);

// A microcode piece for a drive or an enclosure. SCSI WRITE BUFFER: the
// CDB's mode, buffer offset and length; data the piece. Answers false with
// *asc the additional sense code of the refusal.
struct MicrocodeTarget {
  uint16_t deviceId;
  std::string product;
  std::string *revision;
  SimDownload *download;
  SimDrive *drive;  // null for an enclosure
};
[[nodiscard]] bool writeBuffer(SimSystemState &sys, SimController &c, const MicrocodeTarget &t, const uint8_t *cdb, size_t cdbLength,
                               const Bytes &data, uint8_t *asc);

}  // namespace hwsim

#endif

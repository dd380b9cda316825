// The drive information of an IR adapter (PD/0): the 512-byte record built
// from the drive cache, RAID pages, SAS pages and SCSI commands to the
// drive.
#ifndef HBA_IR_IR_PD_INFO_H
#define HBA_IR_IR_PD_INFO_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

namespace ir {

// The statuses of the reads a drive's record keeps apart from its own
// (0: read or not asked): whether an unconfigured drive may become a hot
// spare (allowed-operation bit 5, then clear), the drive's volume page, on
// which its volume bits (0, 1, 9, 13, 16) rest, and its enclosure page,
// which gives its enclosure position (then 0).
struct PdInfoReads {
  uint32_t spare = 0;
  uint32_t volume = 0;
  uint32_t position = 0;
  // Set by the caller: a failed read of the drive's own (its device, PHY,
  // expander or IO unit page, an INQUIRY, a READ CAPACITY) is noted in
  // `drive` and the record goes on without the values resting on it (left
  // 0); unset, such a read fails the record with its status.
  bool keepDrive = false;
  AB_DRIVE_READS drive;
};
// The drive's record; the hot-spare permission is found only when `reads`
// is given.
[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *info, PdInfoReads *reads = nullptr);
// PD/0: the record; a hot-spare permission that cannot be found fails it
// with that status; the drive's own reads that failed with the first's,
// the record whole but for the values resting on them
// (AB_FAILED_READ_DRIVE_PAGE, AB_AnswerDriveReads); a drive whose enclosure page the drive cache could not
// read with that page's status, the record whole but for its enclosure id
// and position (AB_FAILED_READ_DRIVE_ENCLOSURE); else a position that
// cannot be read with its page's, the record whole but for it
// (AB_FAILED_READ_ENCLOSURE_LEVEL).
[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *rec);
// PD/20: the allowed-operation word of the drive, failed as PD/0, and by
// a volume page or enclosure management not read (the read named in the
// record).
[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *rec);
// The drive state of a RAID physical disk page 0 (state and offline reason).
uint16_t MapPhysDiskStateToPdState(uint8_t state, uint8_t offlineReason);
// 1 with the spare's physical disk number, 0, or a status.
[[nodiscard]] uint32_t IsPdHSP(uint32_t ctrlId, uint16_t deviceId, uint16_t *out);

}  // namespace ir

#endif

// SCSI commands to the drives behind an adapter, shared by the IR and IT
// libraries: one command as an MPI2 SCSI IO request (or RAID pass-through
// to a hidden drive) with the busy retries, and the small routines the
// libraries send themselves (INQUIRY, READ CAPACITY).
#ifndef HBA_COMMON_MPT_SCSI_H
#define HBA_COMMON_MPT_SCSI_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptTransport.h"

namespace hba {

// Where a drive command goes.
struct AB_SCSI_ADDRESS_S {
  uint32_t ctrlId;
  uint16_t targetId;
  uint16_t devHandle;
  uint8_t physDiskNum;
};

inline constexpr uint32_t kMptErrBadDirection = 0x8104;
inline constexpr uint32_t kMptScsiBusyRetries = 20;
// The peripheral device type of a drive whose INQUIRY could not be read
// ("unknown or no device type").
inline constexpr uint8_t kScsiTypeNotKnown = 0x1F;
inline constexpr uint32_t kMptScsiTimeout = 10;

// One command of a pass-through record (header and data behind it, `room`
// data bytes); `hidden` sends it as a RAID pass-through to `devHandle`.
[[nodiscard]] uint32_t FireScsiCmd(const MptLib &lib, uint32_t ctrlId, AB_SCSI_PASSTHRU_S *psp, uint32_t room, bool hidden,
                     uint16_t devHandle);
// INQUIRY of `length` bytes into `buffer` (cleared first): page 0 the
// standard data, 0x84 VPD page 0x00, any other an EVPD page. `byNumber`
// addresses the drive by its physical disk number.
[[nodiscard]] uint32_t FireSCSIInquiry(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint32_t length, void *buffer,
                         uint8_t page, bool byNumber);
// A read command of `cdbLength` bytes returning `length` bytes into `out`;
// a non-zero SCSI status is a failure (0x8019).
[[nodiscard]] uint32_t FireScsiRead(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, const uint8_t *cdb, uint8_t cdbLength,
                      uint32_t length, void *out, bool byNumber);
[[nodiscard]] uint32_t GetBlockSizeUsingReadCapacity(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint16_t *blockSize,
                                       bool byNumber);
[[nodiscard]] uint32_t FireReadCapacity(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint64_t *lastLba, bool byNumber);
[[nodiscard]] uint32_t GetEmulatedBlockSizeUsingReadCap16(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint8_t *exponent,
                                            bool byNumber);

}  // namespace hba

#endif

// SCSI commands to the drives behind an IR adapter: the pass-through of
// PASSTHRU/0 and the small routines the library sends itself (INQUIRY).
// An exposed drive is addressed by its target id (SCSI IO request), a
// drive hidden inside a volume or kept as a hot spare by its device handle
// (RAID SCSI IO pass-through).
#ifndef HBA_IR_IR_SCSI_H
#define HBA_IR_IR_SCSI_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptScsi.h"

namespace ir {

using AB_SCSI_ADDRESS_S = hba::AB_SCSI_ADDRESS_S;

inline constexpr uint32_t kIrErrBadDirection = hba::kMptErrBadDirection;
inline constexpr uint32_t kIrErrNoSuchDevice = 0x820C;
inline constexpr uint32_t kIrScsiBusyRetries = hba::kMptScsiBusyRetries;
inline constexpr uint32_t kIrScsiTimeout = hba::kMptScsiTimeout;

// One command of a pass-through record (header and data behind it, `room`
// data bytes); `hidden` sends it as a RAID pass-through to `devHandle`.
[[nodiscard]] uint32_t FireScsiCmd(uint32_t ctrlId, AB_SCSI_PASSTHRU_S *psp, uint32_t room, bool hidden, uint16_t devHandle);

// INQUIRY of `length` bytes into `buffer` (cleared first): page 0 the
// standard data, 0x84 VPD page 0x00, any other an EVPD page. `byNumber`
// addresses the drive by its physical disk number.
[[nodiscard]] uint32_t FireSCSIInquiry(const AB_SCSI_ADDRESS_S &address, uint32_t length, void *buffer, uint8_t page,
                         bool byNumber);

// A read command of `cdbLength` bytes returning `length` bytes into `out`.
[[nodiscard]] uint32_t FireScsiRead(const AB_SCSI_ADDRESS_S &address, const uint8_t *cdb, uint8_t cdbLength, uint32_t length,
                      void *out, bool byNumber);
// READ CAPACITY(10) block length (low 16 bits).
[[nodiscard]] uint32_t GetBlockSizeUsingReadCapacity(const AB_SCSI_ADDRESS_S &address, uint16_t *blockSize, bool byNumber);
// The last LBA, from READ CAPACITY(16) when the 10-byte form overflows.
[[nodiscard]] uint32_t FireReadCapacity(const AB_SCSI_ADDRESS_S &address, uint64_t *lastLba, bool byNumber);
// Logical blocks per physical block exponent (READ CAPACITY(16) byte 13).
[[nodiscard]] uint32_t GetEmulatedBlockSizeUsingReadCap16(const AB_SCSI_ADDRESS_S &address, uint8_t *exponent, bool byNumber);
// 1 for a non-rotating medium, else 0 (also without page 0xB1); a page
// that cannot be read answers its status.
[[nodiscard]] uint32_t GetPDMediaType(const AB_SCSI_ADDRESS_S &address, uint8_t *mediaType, bool byNumber);

// PASSTHRU/0.
[[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

// The drive information (PD/0) of an IT adapter for SAS and PCIe (NVMe)
// devices, from the IT cache, the device pages and the drive's own
// answers.
#ifndef HBA_IT_IT_PD_INFO_H
#define HBA_IT_IT_PD_INFO_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "hba/it/ItSystem.h"
#include "qdx/QdxPdRecords.h"

namespace it {

inline constexpr uint32_t kItErrNoSuchDevice = 0x820C;

// PD/0. A record whole but for the values resting on the drive's
// enclosure page is answered with that page's status, noted in `rec`:
// AB_FAILED_READ_DRIVE_ENCLOSURE when the drive cache could not read it
// (its enclosure id and position), else AB_FAILED_READ_ENCLOSURE_LEVEL
// when only the position's read of it failed. One whole but for the
// values resting on the drive's own reads that failed (its device, PHY or
// expander page, an INQUIRY, a READ CAPACITY) is answered
// AB_FAILED_READ_DRIVE_PAGE, those reads and values noted in `rec`
// (AB_AnswerDriveReads).
[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *rec);
// The record; a position whose enclosure page cannot be read is left 0,
// that read's status in *positionRead when given (0 otherwise), and the
// rest of the record stands. With `reads`, a failed read of the drive's
// own is noted there and the record goes on without the values resting
// on it (left 0); without, it fails the record with its status.
[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *info,
                                     uint32_t *positionRead = nullptr, AB_DRIVE_READS *reads = nullptr);
// PD/8 and PD/9: sets or clears the identify request of the drive's
// enclosure slot.
// A slot status that cannot be read is noted in `rec` (when given).
[[nodiscard]] uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, bool stop, AB_LIB_CMD_PARAM_S *rec = nullptr);
[[nodiscard]] uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *rec);
// The host's OS devices of the drives (physical disk number 0xFF, no
// volume) and CTRL/21 with it (10804 bytes).
[[nodiscard]] uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, AB_OS_DRIVE_DIST_S *map);
[[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *rec);
// PD/20: the allowed-operation word of the drive's information.
[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *rec);
// CTRL/1: the constant properties of an adapter without RAID.
[[nodiscard]] uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *rec);
// SYSTEM/8: partitions are not read by this library: a zeroed buffer and
// 0x800E.
[[nodiscard]] uint32_t GetPartitionInfo(AB_LIB_CMD_PARAM_S *rec);
// The record's values from the device's pages, its place from the cache;
// a page that cannot be read is noted in `reads` (as GetPDInfoFunc) or
// fails the record.
[[nodiscard]] uint32_t fillSasDeviceInfo(uint32_t ctrlId, VZ_PD_INFO *info, const AB_IT_PD_INFO_S &pd,
                                         uint32_t *positionRead, AB_DRIVE_READS *reads = nullptr);
[[nodiscard]] uint32_t fillPcieDeviceInfo(uint32_t ctrlId, VZ_PD_INFO *info, const AB_IT_PD_INFO_S &pd,
                                          AB_DRIVE_READS *reads = nullptr);

}  // namespace it

#endif

// The logical-drive records of an IR adapter's volumes: properties,
// configuration entry, information and progress, built from the RAID
// volume pages each time they are asked for, and the consistency-check
// rule.
#ifndef HBA_IR_IR_LD_RECORDS_H
#define HBA_IR_IR_LD_RECORDS_H

#include <stdint.h>

#include <vector>

#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxLdRecords.h"

namespace ir {

inline constexpr uint32_t kIrErrVolumeActivity = 0x8232;
inline constexpr uint32_t kIrErrBadRaidType = 0x821E;

// RAID volume page 0 by handle; the active form refuses an inactive
// volume, the inactive form an active one (0x8232).
[[nodiscard]] uint32_t GetVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page);
// The whole page with every member entry the adapter sent.
[[nodiscard]] uint32_t GetVolumePage0Whole(uint32_t ctrlId, uint16_t volDevHandle, std::vector<uint8_t> *page);
// Member entries of a whole page, bounded by its length.
[[nodiscard]] uint32_t MembersOf(const std::vector<uint8_t> &page);
[[nodiscard]] uint32_t GetActiveVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page);
[[nodiscard]] uint32_t GetInactiveVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page);

uint64_t GetVolumeSize(const Mpi2RaidVolPage0 &page);
// The state byte of a volume: 2 degraded, 3 optimal (also online and
// initializing volumes, which serve I/O), 0 otherwise.
uint8_t MapVolumeState(uint8_t volumeState);

[[nodiscard]] uint32_t FillLdProperties(uint32_t ctrlId, QdxVdProperties *out, const Mpi2RaidVolPage0 &page, char *vpdText);
// The volume's information. Whether a consistency check may start rests on
// every volume of the configuration: when that cannot be read, *ccRead gets
// the failed read's status and byte 368 has kLdInfoCcUnread instead of its
// bit 2; the rest of the record is filled all the same, and the result is
// that of the other reads.
[[nodiscard]] uint32_t GetLDInfoFunc(uint32_t ctrlId, QdxLdInfo *out, const Mpi2RaidVolPage0 &page, uint16_t nLogDrvIndex,
                                     uint32_t *ccRead);
inline constexpr uint8_t kLdInfoCcUnread = 0x80;
[[nodiscard]] uint32_t FillLdProgressInfo(uint32_t ctrlId, uint8_t targetId, QdxLdProgress *out);
// Whether a consistency check may start on the volume: *allowed, when the
// result is 0. A configuration or a volume of it that cannot be read gives
// that read's status (*allowed false, unknown) unless the answer is no
// without it.
[[nodiscard]] uint32_t IsCcAllowed(const Mpi2RaidVolPage0 &page, uint32_t ctrlId, bool *allowed);

}  // namespace ir

#endif

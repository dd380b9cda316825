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
[[nodiscard]] uint32_t GetLDInfoFunc(uint32_t ctrlId, QdxLdInfo *out, const Mpi2RaidVolPage0 &page, uint16_t nLogDrvIndex);
[[nodiscard]] uint32_t FillLdProgressInfo(uint32_t ctrlId, uint8_t targetId, QdxLdProgress *out);
uint8_t IsCcAllowed(const Mpi2RaidVolPage0 &page, uint32_t ctrlId);

}  // namespace ir

#endif

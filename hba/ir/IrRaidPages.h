// RAID pages of an IR adapter read for one volume or member disk, the
// conversions between volume target ids and device handles, and the
// questions the drive records ask: is this disk a volume member, a hot
// spare?
#ifndef HBA_IR_IR_RAID_PAGES_H
#define HBA_IR_IR_RAID_PAGES_H

#include <stddef.h>
#include <stdint.h>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {

#pragma pack(push, 1)
// What IsPdInVol tells about a member disk.
struct AB_PD_VOL_INFO_T {
  Mpi2RaidPhysDiskPage0 physDiskPage0;
  uint64_t reservedMb;   // space the volume keeps on the disk
  uint32_t badBlockTableFull;
  uint32_t configKind;   // 0 no volume, 1 active volume, 2 inactive volume
  uint64_t volumeMaxLba;
  uint16_t volumeTargetId;
  uint8_t volumeState;
  uint8_t volumeType;
};
#pragma pack(pop)
static_assert(sizeof(AB_PD_VOL_INFO_T) == 148);
static_assert(offsetof(AB_PD_VOL_INFO_T, reservedMb) == 120);
static_assert(offsetof(AB_PD_VOL_INFO_T, configKind) == 132);
static_assert(offsetof(AB_PD_VOL_INFO_T, volumeMaxLba) == 136);
static_assert(offsetof(AB_PD_VOL_INFO_T, volumeTargetId) == 144);
static_assert(offsetof(AB_PD_VOL_INFO_T, volumeType) == 147);

inline constexpr uint32_t kVolumeStatusInactive = 0x4;
inline constexpr uint32_t kVolumeStatusBadBlockTableFull = 0x8;
inline constexpr uint8_t kOfflineReasonMissing = 1;

[[nodiscard]] uint32_t GetVolDevHandleByTargetId(uint32_t ctrlId, uint8_t useTargetId, uint16_t id, uint16_t *handle,
                                   uint8_t convert);
[[nodiscard]] uint32_t GetTargetIdByVolDevHandle(uint32_t ctrlId, uint32_t *bus, uint32_t *targetId, uint16_t handle,
                                   uint8_t convert);

// RAID configuration page 0 at `pageAddress` (0x20000000 the active
// configuration, else get-next by configuration number) into `*buffer`
// (heap, at least 56 bytes, may grow: `length` gets its size). An adapter
// without such a configuration answers an empty one.
[[nodiscard]] uint32_t GetRaidConfigPage(uint32_t ctrlId, uint32_t pageAddress, void **buffer, uint32_t *length);
// The elements of a configuration page that its `length` bytes hold.
[[nodiscard]] uint32_t ConfigElementCount(const Mpi2RaidConfigPage0 *page, uint32_t length);

// RAID configuration page 0 read by GetRaidConfigPage into a buffer that
// frees itself; `rc` 0x8015 when the buffer could not be had.
struct RaidConfigPage {
  void *data = nullptr;
  uint32_t length = sizeof(Mpi2RaidConfigPage0);
  uint32_t rc;
  RaidConfigPage(uint32_t ctrlId, uint32_t pageAddress);
  ~RaidConfigPage();
  RaidConfigPage(const RaidConfigPage &) = delete;
  RaidConfigPage &operator=(const RaidConfigPage &) = delete;
  const Mpi2RaidConfigPage0 &page() const { return *static_cast<const Mpi2RaidConfigPage0 *>(data); }
  uint32_t elements() const { return ConfigElementCount(&page(), length); }
  const Mpi2RaidConfig0Element &element(uint32_t i) const { return page().ConfigElement[i]; }
};

// RAID action COMPATIBILITY_CHECK with its 16-byte input; the 20-byte
// result on success.
[[nodiscard]] uint32_t CompatibilityCheck(uint32_t ctrlId, uint16_t volDevHandle, uint8_t physDiskNum,
                            const Mpi2RaidCompatibilityInput &in, Mpi2RaidCompatibilityResult *out);

// Fills `out` when the disk of `devHandle` is a present member of a volume.
// 0 when the answer is known (volumeTargetId 0xFFFF: in no volume, also on a
// controller without volumes); otherwise the status of the read that left
// it unknown.
[[nodiscard]] uint32_t IsPdInVol(uint32_t ctrlId, uint16_t devHandle, AB_PD_VOL_INFO_T *out);
// 1 with the spare's physical disk number in `out`, 0 when the disk is
// known to be no hot spare (with the cached drive's handle in `out`), or
// the status of the read that left it unknown.
[[nodiscard]] uint32_t IsPdHSPByTargetId(uint32_t ctrlId, uint16_t targetId, uint16_t *out);

}  // namespace ir

#endif

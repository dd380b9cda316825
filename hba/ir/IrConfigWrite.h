// Changes of an IR adapter's RAID configuration: a configuration of new
// volumes and hot spares added (CONFIG/1), the whole configuration cleared
// (CONFIG/2), one volume deleted (LD/3) and a drive made a hot spare
// (PD/10). Every check of an addition runs before the first RAID action;
// what an addition created before a failing action is deleted again.
#ifndef HBA_IR_IR_CONFIG_WRITE_H
#define HBA_IR_IR_CONFIG_WRITE_H

#include <stddef.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxConfig.h"

namespace ir {

inline constexpr uint32_t kIrErrSpanDepth = 0x8101;
inline constexpr uint32_t kIrErrNoPhysDiskRoom = 0x8103;
inline constexpr uint32_t kIrErrSectorMix = 0x8117;
inline constexpr uint32_t kIrErrTooManyVolumes = 0x821A;

#pragma pack(push, 1)
// One member handed to the volume creation: the drive's target id (its
// device handle) and the log-only fields.
struct AB_RAID_MEMBER_S {
  uint32_t ctrlId;
  uint8_t bus;
  uint16_t targetId;
  uint8_t reserved7[2];
  uint8_t lun;
  uint8_t physDiskNum;
  uint8_t phyNum;
  uint8_t reserved12[8];
};
#pragma pack(pop)
static_assert(sizeof(AB_RAID_MEMBER_S) == 20);
static_assert(offsetof(AB_RAID_MEMBER_S, targetId) == 5);
static_assert(offsetof(AB_RAID_MEMBER_S, lun) == 9);
static_assert(offsetof(AB_RAID_MEMBER_S, phyNum) == 11);

// `config` is the caller's whole record of `size` bytes; the target id of
// each created volume is written into byte 0 of its logical drive.
[[nodiscard]] uint32_t AddConfigFunc(uint32_t ctrlId, QdxConfig *config, uint32_t size);
[[nodiscard]] uint32_t CreateRAIDVolume(AB_RAID_MEMBER_S *members, uint8_t volumeType, uint32_t stripeBlocks, uint8_t count,
                          uint64_t size, uint32_t settings, uint32_t actionDataWord, uint8_t initState, uint8_t noBgi,
                          uint8_t resyncRate, uint16_t dataScrubDuration, const char name[16]);
[[nodiscard]] uint32_t CreateHotSpare(uint32_t ctrlId, uint16_t deviceId);
[[nodiscard]] uint32_t DeleteRAIDVolume(uint32_t ctrlId, uint16_t targetId);
[[nodiscard]] uint32_t DeleteHotSpare(uint32_t ctrlId, uint8_t physDiskNum);
[[nodiscard]] uint32_t DeleteLDFunc(uint32_t ctrlId, uint8_t targetId);
[[nodiscard]] uint32_t ClearConfigFunc(uint32_t ctrlId);

[[nodiscard]] uint32_t AddConfig(AB_LIB_CMD_PARAM_S *rec);           // CONFIG/1
[[nodiscard]] uint32_t ClearConfig(AB_LIB_CMD_PARAM_S *rec);         // CONFIG/2
[[nodiscard]] uint32_t DeleteLD(AB_LIB_CMD_PARAM_S *rec);            // LD/3
[[nodiscard]] uint32_t MakeGlobalHotspare(AB_LIB_CMD_PARAM_S *rec);  // PD/10

}  // namespace ir

#endif

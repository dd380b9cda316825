// The logical-drive commands of an IR adapter: the list, information,
// properties and progress of its volumes, consistency checks, the drives
// of a volume and the volumes of a drive, locating a volume's drives, and
// taking a member offline or online.
#ifndef HBA_IR_IR_LD_COMMANDS_H
#define HBA_IR_IR_LD_COMMANDS_H

#include <stddef.h>
#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxLdRecords.h"

namespace ir {

inline constexpr uint32_t kIrErrNotInVolume = 0x8108;

#pragma pack(push, 1)
struct VZ_PD_IN_LD_LIST {
  uint32_t count;
  uint16_t deviceId[256];
};
struct VZ_LD_OF_PD_LIST {
  uint32_t count;
  uint8_t targetId[256];
};
#pragma pack(pop)
static_assert(sizeof(VZ_PD_IN_LD_LIST) == 516);
static_assert(sizeof(VZ_LD_OF_PD_LIST) == 260);

// The volume list. A configuration page that cannot be read fails the
// list (empty) with its status. A volume whose RAID Volume Page 0 (or its
// target id) cannot be read keeps its place in the list with those values
// marked in the entry's `reserved1` (kIrLdListUnread*), the others are
// listed, and the list fails with the first such read's status: a caller
// takes a list that failed with entries (count not 0) as partly read.
[[nodiscard]] uint32_t GetLDListFunc(uint32_t ctrlId, QdxLdList *list);
// Marks of a listed volume (its entry's reserved1) whose values could not
// be read; its state reads kIrLdListStateUnread then.
inline constexpr uint8_t kIrLdListValuesUnread = 0x01;  // state and size (RAID Volume Page 0)
inline constexpr uint8_t kIrLdListTargetUnread = 0x02;  // target id
inline constexpr uint8_t kIrLdListStateUnread = 0xFF;
// Whether the listed volume's target id is known.
inline bool LdListTargetKnown(const QdxLdListEntry &e) { return (e.reserved1 & kIrLdListTargetUnread) == 0; }
[[nodiscard]] uint32_t GetPDInLDFunc(uint32_t ctrlId, uint8_t targetId, VZ_PD_IN_LD_LIST *out);
[[nodiscard]] uint32_t GetLDOfPDFunc(uint32_t ctrlId, uint16_t deviceId, VZ_LD_OF_PD_LIST *out);
[[nodiscard]] uint32_t MakePDOffline(uint32_t ctrlId, uint16_t deviceId);
// Whether the drive is out of sync in the volume (its state 6), fixing the
// disk numbers the cache keeps for the volume's members on the way.
[[nodiscard]] uint32_t IsPdOutOfSync(uint32_t ctrlId, uint8_t volumeTargetId, uint16_t driveTargetId, uint8_t *flag);
[[nodiscard]] uint32_t IsLdRebuildActive(uint32_t ctrlId, uint8_t targetId, uint8_t *out);
// Rebuild progress of a drive into the first 32 bytes of `record` (bit 0
// of the u32 at 0, progress at 4, elapsed seconds at 6); `pending` (optional)
// is set when the drive waits for a rebuild that has not started.
[[nodiscard]] uint32_t GetPDProgressFunc(uint32_t ctrlId, uint16_t deviceId, uint8_t *record, uint8_t *pending);
[[nodiscard]] uint32_t MakePDOnline(uint32_t ctrlId, uint16_t deviceId);

// Allowed-operation bits of a logical drive and of the configuration.
inline constexpr uint32_t kLdAllowCc = 0x04;
inline constexpr uint32_t kLdCcRunning = 0x08;
inline constexpr uint32_t kLdAllowRecon = 0x10;
inline constexpr uint32_t kLdAllowListed = 0x20;
// CTRL/23: the volume's allowed operations could not be read (or its
// target id, which is kIrTargetUnread then): no other bit but the listed
// one is known.
inline constexpr uint32_t kLdAllowedOpsUnread = 0x80000000u;
// The target id of a volume in a list of volumes when it could not be read.
inline constexpr uint32_t kIrTargetUnread = 0xFFFFFFFFu;
inline constexpr uint32_t kConfigMayAddVolume = 0x01;
inline constexpr uint32_t kConfigHasVolume = 0x02;
inline constexpr uint32_t kIrReconSize = 136;


[[nodiscard]] uint32_t ChangeVolumeWriteCache(uint32_t ctrlId, uint8_t targetId, uint32_t setting);
// The name of at most `room` (up to 16) characters, sent with its NUL.
[[nodiscard]] uint32_t SetVolumeName(uint32_t ctrlId, uint8_t targetId, const char *name, size_t room);
uint8_t IsReconInProgress(uint32_t ctrlId, uint8_t targetId);
// `list` may be null: the list is then read.
[[nodiscard]] uint32_t GetLDAllowedOperationFunc(uint32_t ctrlId, uint16_t targetId, uint32_t *out, uint32_t outSize,
                                   const QdxLdList *list);
// Device ids of the unconfigured good disks.
[[nodiscard]] uint32_t GetUnconfigPds(uint32_t ctrlId, VZ_PD_IN_LD_LIST *list);

[[nodiscard]] uint32_t GetLDList(AB_LIB_CMD_PARAM_S *rec);          // CTRL/13
[[nodiscard]] uint32_t GetAllLDsAllowedOperation(AB_LIB_CMD_PARAM_S *rec);  // CTRL/23
[[nodiscard]] uint32_t SetLDProperties(AB_LIB_CMD_PARAM_S *rec);    // LD/2
[[nodiscard]] uint32_t StartRecon(AB_LIB_CMD_PARAM_S *rec);         // LD/12
[[nodiscard]] uint32_t GetReconInfo(AB_LIB_CMD_PARAM_S *rec);       // LD/13
[[nodiscard]] uint32_t GetLDAllowedOperation(AB_LIB_CMD_PARAM_S *rec);  // LD/14
[[nodiscard]] uint32_t GetConfigAllowedOperation(AB_LIB_CMD_PARAM_S *rec);  // CONFIG/9
[[nodiscard]] uint32_t GetLDInfo(AB_LIB_CMD_PARAM_S *rec);          // LD/0
[[nodiscard]] uint32_t GetLDProperties(AB_LIB_CMD_PARAM_S *rec);    // LD/1
[[nodiscard]] uint32_t StartLocateLD(AB_LIB_CMD_PARAM_S *rec);      // LD/4
[[nodiscard]] uint32_t StopLocateLD(AB_LIB_CMD_PARAM_S *rec);       // LD/5
[[nodiscard]] uint32_t StartCC(AB_LIB_CMD_PARAM_S *rec);            // LD/6
[[nodiscard]] uint32_t CancelCC(AB_LIB_CMD_PARAM_S *rec);           // LD/7
[[nodiscard]] uint32_t GetLDProgress(AB_LIB_CMD_PARAM_S *rec);      // LD/8
[[nodiscard]] uint32_t GetPDInLD(AB_LIB_CMD_PARAM_S *rec);          // LD/11
[[nodiscard]] uint32_t GetLDOfPD(AB_LIB_CMD_PARAM_S *rec);          // PD/16
[[nodiscard]] uint32_t StartRebuild(AB_LIB_CMD_PARAM_S *rec);       // PD/1, PD/5
[[nodiscard]] uint32_t MakePDOfflineCmd(AB_LIB_CMD_PARAM_S *rec);   // PD/2
[[nodiscard]] uint32_t GetPDProgress(AB_LIB_CMD_PARAM_S *rec);      // PD/7

}  // namespace ir

#endif

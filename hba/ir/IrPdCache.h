// Readers of the controllers' drive caches: the read-access count shared
// with the cache rebuild, the lookups by key, iteration and counts, the
// private copies, and the small routines several commands share (walks of
// the configuration record, SAS-address text, the MBR partition count).
#ifndef HBA_IR_IR_PD_CACHE_H
#define HBA_IR_IR_PD_CACHE_H

#include <atomic>
#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxConfig.h"

namespace ir {

// The cache-update state of the library.
struct AB_CACHE_INFO_S {
  std::atomic<uint32_t> readerCount{0};  // 0xFFFF and above while a rebuild owns the records
  std::atomic<uint32_t> updateRunning{0};
  std::atomic<uint32_t> updateAborted{0};
  std::atomic<uint32_t> abortRequested{0};
  std::atomic<uint32_t> updateComplete{0};
};
extern AB_CACHE_INFO_S gABCacheInfo;
inline constexpr uint32_t kIrRebuildOwns = 0xFFFF;

void WaitAndGetReadAccess(uint8_t noWait);
void ReleaseReadAccess();

// Runs `fn` as one reader of the drive caches (waiting while a rebuild owns
// them) and returns its result. Whatever the caller keeps of a record must
// be copied inside `fn`: a rebuild may change it as soon as `fn` returns.
template <class Fn>
auto UnderReadAccess(Fn fn) {
  struct Reader {
    Reader() { WaitAndGetReadAccess(0); }
    ~Reader() { ReleaseReadAccess(); }
  } reader;
  return fn();
}

AB_IR_PD_INFO_S *GetPdInfoByDeviceId(CABIRPDInfo *c, uint16_t deviceId);
AB_IR_PD_INFO_S *GetPdInfoByTargetId(CABIRPDInfo *c, uint16_t targetId, uint8_t noWait);
AB_IR_PD_INFO_S *GetPdInfoByPartnerTargetId(CABIRPDInfo *c, uint16_t targetId);
AB_IR_PD_INFO_S *GetPdInfoByVolume(CABIRPDInfo *c, uint16_t volumeTargetId);
AB_IR_PD_INFO_S *GetRebuildingPdByVolume(CABIRPDInfo *c, uint16_t volumeTargetId);
AB_IR_PD_INFO_S *GetPdInfoByPhysDiskNum(CABIRPDInfo *c, uint8_t physDiskNum);
AB_IR_PD_INFO_S *GetPdInfoByPhysDiskNumVolume(CABIRPDInfo *c, uint8_t physDiskNum, uint16_t volumeTargetId);
AB_IR_PD_INFO_S *GetPdInfoByEnclIndexSlot(CABIRPDInfo *c, uint8_t enclIndex, uint8_t slot);
AB_IR_PD_INFO_S *GetPdInfoByEnclDeviceIdSlot(CABIRPDInfo *c, uint16_t enclDeviceId, uint8_t slot);
AB_IR_PD_INFO_S *GetPdInfoBySepBusTarget(CABIRPDInfo *c, uint8_t sepBus, uint8_t sepTarget);
AB_IR_PD_INFO_S *GetRemovedPdByTargetId(CABIRPDInfo *c, uint16_t targetId);
AB_IR_PD_INFO_S *GetRemovedPdByPartnerTargetId(CABIRPDInfo *c, uint16_t targetId);

AB_IR_PD_INFO_S *GetFirstPd(CABIRPDInfo *c, uint8_t noWait);
AB_IR_PD_INFO_S *GetNextPd(CABIRPDInfo *c, const AB_IR_PD_INFO_S *record, uint8_t noWait);
[[nodiscard]] uint32_t GetValidPdCount(CABIRPDInfo *c);
[[nodiscard]] uint32_t GetDiskCount(CABIRPDInfo *c);
// The read status kept with the device's record (m_readStatus) under read
// access; 0 for a device read whole or not in the cache.
[[nodiscard]] uint32_t GetPdReadStatus(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: the status of the drive's INQUIRY that the cache could
// not read when it entered the drive (m_typeReadStatus), 0 when its device
// type was read or the device is not in the cache.
[[nodiscard]] uint32_t GetPdTypeReadStatus(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: the status of the drive's volume membership that the
// cache could not read when it entered the drive (m_membershipReadStatus),
// 0 when it was read or the device is not in the cache.
[[nodiscard]] uint32_t GetPdMembershipReadStatus(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: whether the cache kept the device's record unread as
// a whole (m_keptUnread: a read that enters it failed before its
// membership, whose status is that read's). False for a device entered
// read, or read but for some of its values, and for one not in the cache.
[[nodiscard]] bool PdKeptUnread(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: the status of the member's or spare's RAID Physical
// Disk Page 1 (its paths) that the cache could not read when it entered
// the drive (m_pathsReadStatus), 0 when it was read or the device is not in
// the cache.
[[nodiscard]] uint32_t GetPdPathsReadStatus(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: the status of the enclosure page the device's
// enclosure fields rest on when that page could not be read (its own, or
// its enclosure device's), 0 when they are known or the device is not in
// the cache (see hba::EnclosureReadStatus).
[[nodiscard]] uint32_t GetPdEnclosureReadStatus(CABIRPDInfo *c, uint16_t deviceId);
// Under read access: the status of the device's own enclosure page when it
// could not be read (its enclosure id and position are not known), 0 when
// it was read or the device is not in the cache.
[[nodiscard]] uint32_t GetPdEnclosurePageStatus(CABIRPDInfo *c, uint16_t deviceId);
// Empties the first m_count records (the rebuild's start).
void ResetPdInfo(CABIRPDInfo *c);
// A private copy: emptied, then the present records of `src` copied, as
// one reader of `src`.
void InitPrivateCopy(CABIRPDInfo *copy);
void CopyPdInfo(CABIRPDInfo *copy, const CABIRPDInfo *src);

uint8_t IsPDinCtrl(CABCtrl *ctrl, uint32_t portNum, uint16_t targetId);
uint8_t IsEnclIndexInCtrl(CABCtrl *ctrl, uint8_t enclIndex);

// Walks of a configuration record (standard 288-byte arrays).
uint16_t GetArrayRefForPD(uint16_t deviceId, const QdxArray *arrays, uint32_t arrayCount);
[[nodiscard]] uint32_t GetArrayFromTargetId(const QdxConfig *config, uint8_t targetId, uint16_t *arrayRef);
[[nodiscard]] uint32_t GetNumLdInArray(const QdxConfig *config, uint16_t arrayRef, uint8_t *count);
uint8_t IsReconAllowed(const Mpi2RaidVolPage0 *page);

void SwapBytes(const void *src, void *dst, uint32_t length);
// "%.8x%.8x", high word first; `text` has room for 17 characters.
void FormatSasAddress(uint32_t low, uint32_t high, char *text);
uint64_t GetDefaultBlockSize();
uint8_t GetCodedStripe(uint32_t map);
// The MBR branch of the partition information.
[[nodiscard]] uint32_t ProcessMBRPartition(const uint8_t *sector0, AB_PARTITION_INFO_T *out, uint32_t size);

}  // namespace ir

#endif

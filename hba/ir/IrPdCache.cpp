/*
 * Finds drive records in a controller's cache and keeps readers apart from a rebuild through one
 * counter, gABCacheInfo.readerCount. Lookups by key run through scan or scanRemoved, which take
 * read access, test the records in order and give the access back; the status queries and
 * CopyPdInfo do the same through UnderReadAccess. ResetPdInfo and InitPrivateCopy take no access,
 * so their caller must already own the records being emptied. The remaining routines walk a
 * configuration record, whose arrays and logical drives follow its header in memory, or convert
 * small values such as SAS addresses and MBR entries.
 */
#include "hba/ir/IrPdCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptPdList.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrSync.h"

namespace ir {

// One counter serves the caches of all controllers, so while it is held for a rebuild, readers
// wait whichever cache they want.
AB_CACHE_INFO_S gABCacheInfo;

namespace {

constexpr uint16_t kNoDevice = 0xFFFF;

// Presence rests on the handle alone. ResetPdInfo leaves deviceId in place, so a record without a
// device can still show an old id.
bool holdsDevice(const AB_IR_PD_INFO_S &r) { return r.devHandle != kNoDevice; }

// First record below m_count that matches, under read access.
template <class Match>
AB_IR_PD_INFO_S *scan(CABIRPDInfo *c, bool needDevice, uint8_t noWait, Match match) {
  // Returns before access is taken, so no release is owed for a null cache.
  if (!c) return nullptr;
  WaitAndGetReadAccess(noWait);
  AB_IR_PD_INFO_S *found = nullptr;
  // m_count limits the loop to filled records, and kIrMaxPds keeps it inside the array if the
  // count is ever larger.
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
    AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    if (needDevice && !holdsDevice(r)) continue;
    if (match(r)) {
      found = &r;
      break;
    }
  }
  ReleaseReadAccess();
  return found;
}

// Has no device check, unlike scan: a removed record matches even when its devHandle is 0xFFFF.
template <class Match>
AB_IR_PD_INFO_S *scanRemoved(CABIRPDInfo *c, Match match) {
  if (!c) return nullptr;
  WaitAndGetReadAccess(0);
  AB_IR_PD_INFO_S *found = nullptr;
  for (uint32_t i = 0; i < c->m_pdRmvdCount && i < kIrMaxPds; ++i)
    if (match(c->m_removed_pdInfo[i])) {
      found = &c->m_removed_pdInfo[i];
      break;
    }
  ReleaseReadAccess();
  return found;
}

// The zeroing must come first, or it would wipe the 0xFFFF marks. Unlike ResetPdInfo this also
// clears deviceId, so no old id survives in a copy.
void emptyForCopy(AB_IR_PD_INFO_S &r) {
  std::memset(&r, 0, sizeof r);
  r.deviceId = r.devHandle = r.targetId = r.volumeTargetId = kNoDevice;
  r.partnerTargetId = r.partnerEnclDeviceId = kNoDevice;
  r.physDiskNum = 0xFF;
}

// The arrays of a configuration record and its logical drives.
const QdxArray *arraysOf(const QdxConfig *config) {
  return reinterpret_cast<const QdxArray *>(reinterpret_cast<const uint8_t *>(config) + sizeof(QdxConfig));
}
// The start depends on arrayCount: with 288-byte arrays and a count of 2, the logical drives begin
// 576 bytes after the first array.
const QdxLdConfig *ldsOf(const QdxConfig *config) {
  return reinterpret_cast<const QdxLdConfig *>(reinterpret_cast<const uint8_t *>(arraysOf(config)) +
                                               static_cast<size_t>(config->arrayCount) * sizeof(QdxArray));
}

}  // namespace

// Joins the readers by raising the counter by one. A count of 0xFFFF or more means that a rebuild
// owns the records, so the caller sleeps a second and looks again. A nonzero noWait skips that
// test for the rebuild's own reads: the count then goes from 0xFFFF to 0x10000 and still reads as
// owned. Each return must be paired with one ReleaseReadAccess.
void WaitAndGetReadAccess(uint8_t noWait) {
  for (;;) {
    uint32_t count = gABCacheInfo.readerCount.load();
    if (count >= kIrRebuildOwns && !noWait) {
      DebugLog("Waiting for Read Access ... ");
      Sleep(1000);
      continue;
    }
    // Succeeds only if the count is still the one just tested, so a rebuild that takes ownership
    // in between is noticed. A failed exchange, even a spurious one, goes back to the test.
    if (gABCacheInfo.readerCount.compare_exchange_weak(count, count + 1)) {
      DebugLog("Got Access, no of threads reading m_pdinfo : %d", static_cast<int>(count + 1));
      return;
    }
  }
}

// Must follow a successful WaitAndGetReadAccess. A release too many at 0 would wrap the unsigned
// counter to 0xFFFFFFFF, which readers take for a rebuild.
void ReleaseReadAccess() {
  uint32_t now = --gABCacheInfo.readerCount;
  DebugLog("Accessing stopped, no of threads reading m_pdinfo : %d", static_cast<int>(now));
}

AB_IR_PD_INFO_S *GetPdInfoByDeviceId(CABIRPDInfo *c, uint16_t id) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.deviceId == id; });
}
AB_IR_PD_INFO_S *GetPdInfoByTargetId(CABIRPDInfo *c, uint16_t t, uint8_t noWait) {
  return scan(c, true, noWait, [&](const AB_IR_PD_INFO_S &r) { return r.targetId == t; });
}
AB_IR_PD_INFO_S *GetPdInfoByPartnerTargetId(CABIRPDInfo *c, uint16_t t) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.partnerTargetId == t; });
}
// Gives the first member in record order. To reach further members of the volume, walk on with
// GetNextPd and compare volumeTargetId.
AB_IR_PD_INFO_S *GetPdInfoByVolume(CABIRPDInfo *c, uint16_t v) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.volumeTargetId == v; });
}
AB_IR_PD_INFO_S *GetRebuildingPdByVolume(CABIRPDInfo *c, uint16_t v) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.volumeTargetId == v && r.physDiskState == 6; });
}
AB_IR_PD_INFO_S *GetPdInfoByPhysDiskNum(CABIRPDInfo *c, uint8_t n) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.physDiskNum == n; });
}
AB_IR_PD_INFO_S *GetPdInfoByPhysDiskNumVolume(CABIRPDInfo *c, uint8_t n, uint16_t v) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.physDiskNum == n && r.volumeTargetId == v; });
}
AB_IR_PD_INFO_S *GetPdInfoByEnclIndexSlot(CABIRPDInfo *c, uint8_t e, uint8_t s) {
  return scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) { return r.enclIndex == e && r.slot == s; });
}
// Looks up a place rather than a device, so a record whose devHandle is 0xFFFF also matches. A
// caller that needs a device there must check the handle itself.
AB_IR_PD_INFO_S *GetPdInfoByEnclDeviceIdSlot(CABIRPDInfo *c, uint16_t e, uint8_t s) {
  return scan(c, false, 0, [&](const AB_IR_PD_INFO_S &r) { return r.enclDeviceId == e && r.slot == s; });
}
AB_IR_PD_INFO_S *GetPdInfoBySepBusTarget(CABIRPDInfo *c, uint8_t b, uint8_t t) {
  return scan(c, false, 0, [&](const AB_IR_PD_INFO_S &r) { return r.sepBus == b && r.sepTarget == t; });
}
AB_IR_PD_INFO_S *GetRemovedPdByTargetId(CABIRPDInfo *c, uint16_t t) {
  return scanRemoved(c, [&](const AB_IR_PD_INFO_S &r) { return r.targetId == t; });
}
AB_IR_PD_INFO_S *GetRemovedPdByPartnerTargetId(CABIRPDInfo *c, uint16_t t) {
  return scanRemoved(c, [&](const AB_IR_PD_INFO_S &r) { return r.partnerTargetId == t; });
}

AB_IR_PD_INFO_S *GetFirstPd(CABIRPDInfo *c, uint8_t noWait) {
  return scan(c, true, noWait, [](const AB_IR_PD_INFO_S &) { return true; });
}

// Locates the given record by its deviceId, not by its address, so a copy of a record serves as a
// position too. Yields null after the last device and for an id that is not in the cache.
AB_IR_PD_INFO_S *GetNextPd(CABIRPDInfo *c, const AB_IR_PD_INFO_S *record, uint8_t noWait) {
  if (!c || !record) return nullptr;
  WaitAndGetReadAccess(noWait);
  AB_IR_PD_INFO_S *next = nullptr;
  uint32_t n = c->m_count < kIrMaxPds ? c->m_count : kIrMaxPds;
  for (uint32_t i = 0; i < n; ++i) {
    if (c->m_irPdInfo[i].deviceId != record->deviceId) continue;
    for (uint32_t j = i + 1; j < n; ++j)
      if (holdsDevice(c->m_irPdInfo[j])) {
        next = &c->m_irPdInfo[j];
        break;
      }
    // The first record with the id is the only starting point, so device ids have to be unique
    // below m_count for a walk to advance.
    break;
  }
  ReleaseReadAccess();
  return next;
}

[[nodiscard]] uint32_t GetValidPdCount(CABIRPDInfo *c) {
  uint32_t n = 0;
  // The callback answers false each time, so scan never stops early and every record holding a
  // device is counted. A null cache gives 0, as the callback is never run.
  scan(c, true, 0, [&](const AB_IR_PD_INFO_S &) {
    ++n;
    return false;
  });
  return n;
}

[[nodiscard]] uint32_t GetDiskCount(CABIRPDInfo *c) {
  uint32_t n = 0;
  scan(c, true, 0, [&](const AB_IR_PD_INFO_S &r) {
    // Device types follow the SCSI INQUIRY numbering, where 0 is a direct-access disk; an
    // enclosure (0x0D) is therefore left out.
    if (r.deviceType == 0) ++n;
    return false;
  });
  return n;
}

// Each status array runs parallel to m_irPdInfo: entry i belongs to record i, so both are passed
// with the same bound. Unlike the lookups, the status queries need a non-null cache.
[[nodiscard]] uint32_t GetPdReadStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::RecordStatus(c->m_irPdInfo, c->m_readStatus, std::min<uint32_t>(c->m_count, kIrMaxPds), deviceId,
                             holdsDevice);
  });
}

[[nodiscard]] uint32_t GetPdTypeReadStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::RecordStatus(c->m_irPdInfo, c->m_typeReadStatus, std::min<uint32_t>(c->m_count, kIrMaxPds), deviceId,
                             holdsDevice);
  });
}

[[nodiscard]] uint32_t GetPdMembershipReadStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::RecordStatus(c->m_irPdInfo, c->m_membershipReadStatus, std::min<uint32_t>(c->m_count, kIrMaxPds),
                             deviceId, holdsDevice);
  });
}

[[nodiscard]] bool PdKeptUnread(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    const uint32_t count = std::min<uint32_t>(c->m_count, kIrMaxPds);
    for (uint32_t i = 0; i < count; ++i)
      if (holdsDevice(c->m_irPdInfo[i]) && c->m_irPdInfo[i].deviceId == deviceId) return c->m_keptUnread[i];
    return false;
  });
}

[[nodiscard]] uint32_t GetPdPathsReadStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::RecordStatus(c->m_irPdInfo, c->m_pathsReadStatus, std::min<uint32_t>(c->m_count, kIrMaxPds),
                             deviceId, holdsDevice);
  });
}

[[nodiscard]] uint32_t GetPdEnclosurePageStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::RecordStatus(c->m_irPdInfo, c->m_enclosurePageStatus, std::min<uint32_t>(c->m_count, kIrMaxPds),
                             deviceId, holdsDevice);
  });
}

[[nodiscard]] uint32_t GetPdEnclosureReadStatus(CABIRPDInfo *c, uint16_t deviceId) {
  return UnderReadAccess([&] {
    return hba::EnclosureReadStatus(c->m_irPdInfo, c->m_enclosurePageStatus, c->m_enclosureUnread,
                                    std::min<uint32_t>(c->m_count, kIrMaxPds), deviceId, holdsDevice);
  });
}

// Fields not named here keep their old values, deviceId and physDiskState among them, so a reset
// record must be judged by devHandle and not by its id.
void ResetPdInfo(CABIRPDInfo *c) {
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
    c->m_readStatus[i] = AB_SUCCESS;
    c->m_enclosureUnread[i] = false;
    c->m_enclosurePageStatus[i] = AB_SUCCESS;
    c->m_typeReadStatus[i] = AB_SUCCESS;
    c->m_membershipReadStatus[i] = AB_SUCCESS;
    c->m_pathsReadStatus[i] = AB_SUCCESS;
    c->m_stateReadStatus[i] = AB_SUCCESS;
    c->m_keptUnread[i] = false;
    AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    r.devHandle = r.targetId = r.volumeTargetId = r.enclDeviceId = kNoDevice;
    r.partnerTargetId = r.partnerEnclDeviceId = kNoDevice;
    r.physDiskNum = r.sepBus = r.sepTarget = 255;
    r.enclIndex = r.sasAddressCount = r.pathBits = r.partnerEnclIndex = 0;
    r.enclosureLogicalId = 0x00000000FFFFFFFFull;
    r.sasAddress[0] = r.sasAddress[1] = 0;
  }
  // Has to come last: the loop above is bounded by the old count, and clearing it earlier would
  // leave the records as they were.
  c->m_count = 0;
}

// Covers all kIrMaxPds records instead of trusting m_count, which may hold anything in a new copy.
// Call it before CopyPdInfo, which fills neither the removed records nor the enclosure status
// pointers nor the firmware revisions.
void InitPrivateCopy(CABIRPDInfo *copy) {
  copy->m_count = copy->m_pdRmvdCount = 0;
  for (uint32_t i = 0; i < kIrMaxPds; ++i) {
    emptyForCopy(copy->m_irPdInfo[i]);
    emptyForCopy(copy->m_removed_pdInfo[i]);
  }
  // Clears the pointers without freeing what they point to.
  for (auto &p : copy->enclosureStatus) p = nullptr;
  std::memset(copy->m_readStatus, 0, sizeof copy->m_readStatus);
  std::memset(copy->m_enclosureUnread, 0, sizeof copy->m_enclosureUnread);
  std::memset(copy->m_enclosurePageStatus, 0, sizeof copy->m_enclosurePageStatus);
  std::memset(copy->m_typeReadStatus, 0, sizeof copy->m_typeReadStatus);
  std::memset(copy->m_membershipReadStatus, 0, sizeof copy->m_membershipReadStatus);
  std::memset(copy->m_pathsReadStatus, 0, sizeof copy->m_pathsReadStatus);
  std::memset(copy->m_stateReadStatus, 0, sizeof copy->m_stateReadStatus);
  std::memset(copy->m_keptUnread, 0, sizeof copy->m_keptUnread);
  std::memset(copy->fwRevisions, 0, sizeof copy->fwRevisions);
  copy->fwRevisionCount = 0;
}

// Copies everything under a single access, so records and their status arrays come from the same
// state of the cache. The arrays are copied whole, whatever m_count says.
void CopyPdInfo(CABIRPDInfo *copy, const CABIRPDInfo *src) {
  UnderReadAccess([&] {
    copy->m_count = src->m_count;
    std::memcpy(copy->m_irPdInfo, src->m_irPdInfo, sizeof copy->m_irPdInfo);
    std::memcpy(copy->m_readStatus, src->m_readStatus, sizeof copy->m_readStatus);
    std::memcpy(copy->m_enclosureUnread, src->m_enclosureUnread, sizeof copy->m_enclosureUnread);
    std::memcpy(copy->m_enclosurePageStatus, src->m_enclosurePageStatus, sizeof copy->m_enclosurePageStatus);
    std::memcpy(copy->m_typeReadStatus, src->m_typeReadStatus, sizeof copy->m_typeReadStatus);
    std::memcpy(copy->m_membershipReadStatus, src->m_membershipReadStatus, sizeof copy->m_membershipReadStatus);
    std::memcpy(copy->m_pathsReadStatus, src->m_pathsReadStatus, sizeof copy->m_pathsReadStatus);
    std::memcpy(copy->m_stateReadStatus, src->m_stateReadStatus, sizeof copy->m_stateReadStatus);
    std::memcpy(copy->m_keptUnread, src->m_keptUnread, sizeof copy->m_keptUnread);
  });
}

uint8_t IsPDinCtrl(CABCtrl *ctrl, uint32_t portNum, uint16_t targetId) {
  // A different port answers 0 at once, before the cache is read.
  if (portNum != ctrl->m_portNum) {
    DebugLog("IsPDinCtrl: portNum %d, m_portNum %d\n", portNum, ctrl->m_portNum);
    return 0;
  }
  for (AB_IR_PD_INFO_S *r = GetFirstPd(&ctrl->pdInfo, 0); r; r = GetNextPd(&ctrl->pdInfo, r, 0)) {
    if (r->targetId == targetId) {
      DebugLog("IsPDinCtrl: targetId %d found. Pd is in ctrl\n", targetId);
      return 1;
    }
  }
  DebugLog("IsPDinCtrl: targetId %d not found\n", targetId);
  return 0;
}

uint8_t IsEnclIndexInCtrl(CABCtrl *ctrl, uint8_t enclIndex) {
  uint32_t n = GetValidPdCount(&ctrl->pdInfo);
  return UnderReadAccess([&]() -> uint8_t {
    for (uint32_t i = 0; i < n && i < kIrMaxPds; ++i) {
      const AB_IR_PD_INFO_S &r = ctrl->pdInfo.m_irPdInfo[i];
      if (r.deviceId == r.enclDeviceId && r.enclIndex == enclIndex) return enclIndex;
    }
    return 0;
  });
}

// Takes the first array that lists the device. With array 4 holding devices 20 and 21 and array 9
// holding 22, device 21 gives 4 and device 23 gives 0xFFFF.
uint16_t GetArrayRefForPD(uint16_t deviceId, const QdxArray *arrays, uint32_t arrayCount) {
  for (uint32_t a = 0; a < arrayCount; ++a) {
    // The drive count comes from the record, so it is cut to 32 before it bounds the loop.
    uint32_t drives = arrays[a].numDrives < 32 ? arrays[a].numDrives : 32;
    for (uint32_t d = 0; d < drives; ++d)
      if (arrays[a].drives[d].deviceId == deviceId) return arrays[a].arrayRef;
  }
  return 0xFFFF;
}

// Works in two steps: find a logical drive with the target id, then take its first span whose
// arrayRef is present in the record. A drive spread over several arrays thus reports one of them.
// On failure *arrayRef is left untouched.
[[nodiscard]] uint32_t GetArrayFromTargetId(const QdxConfig *config, uint8_t targetId, uint16_t *arrayRef) {
  if (!config || !arrayRef) return AB_ERR_NULL_POINTER;
  const QdxArray *arrays = arraysOf(config);
  const QdxLdConfig *lds = ldsOf(config);
  for (uint32_t l = 0; l < config->ldCount; ++l) {
    if (lds[l].properties.targetId != targetId) continue;
    uint32_t spans = lds[l].parameters.spanDepth < 8 ? lds[l].parameters.spanDepth : 8;
    for (uint32_t s = 0; s < spans; ++s)
      for (uint32_t a = 0; a < config->arrayCount; ++a)
        if (arrays[a].arrayRef == lds[l].spans[s].arrayRef) {
          *arrayRef = arrays[a].arrayRef;
          DebugLog("GetArrayFromTargetId: arrayref %d\n", *arrayRef);
          return AB_SUCCESS;
        }
  }
  DebugLog("No matching array found\n");
  return AB_ERR_INVALID_PARAM;
}

[[nodiscard]] uint32_t GetNumLdInArray(const QdxConfig *config, uint16_t arrayRef, uint8_t *count) {
  if (!config || !count) return AB_ERR_NULL_POINTER;
  const QdxLdConfig *lds = ldsOf(config);
  uint8_t n = 0;
  for (uint32_t l = 0; l < config->ldCount; ++l) {
    uint32_t spans = lds[l].parameters.spanDepth < 8 ? lds[l].parameters.spanDepth : 8;
    // Adds one per matching span, so a logical drive with two spans on the array contributes 2.
    for (uint32_t s = 0; s < spans; ++s)
      if (lds[l].spans[s].arrayRef == arrayRef) ++n;
  }
  *count = n;
  DebugLog("GetNumLdInArray: NumLD %d\n", n);
  return AB_SUCCESS;
}

uint8_t IsReconAllowed(const Mpi2RaidVolPage0 *page) { return (page->VolumeStatusFlags & 0x40u) ? 1 : 0; }

// The buffers must not overlap: dst is cleared before src is read, so swapping in place would give
// zeros. For example, 12 34 becomes 34 12.
void SwapBytes(const void *src, void *dst, uint32_t length) {
  const uint8_t *s = static_cast<const uint8_t *>(src);
  uint8_t *d = static_cast<uint8_t *>(dst);
  std::memset(d, 0, length);
  for (uint32_t i = 0; i < length; ++i) d[i] = s[length - 1 - i];
}

// Padding to eight digits keeps leading zeros, so the text has 16 digits plus the terminator: low
// 0x0e4d1c00 and high 0x500605b0 give 500605b00e4d1c00.
void FormatSasAddress(uint32_t low, uint32_t high, char *text) { std::snprintf(text, 17, "%.8x%.8x", high, low); }

uint64_t GetDefaultBlockSize() { return 512; }

// Returns the number of the lowest set bit: 0x1200 has bits 9 and 12 and gives 9. An empty map
// falls back to 7, the same answer as for 0x80.
uint8_t GetCodedStripe(uint32_t map) {
  for (uint8_t bit = 0; bit < 32; ++bit)
    if (map & (1u << bit)) return bit;
  return 7;
}

[[nodiscard]] uint32_t ProcessMBRPartition(const uint8_t *sector0, AB_PARTITION_INFO_T *out, uint32_t size) {
  if (!sector0 || !out) return AB_ERR_NULL_POINTER;
  // The MBR keeps its partition table at byte 446, as four entries of 16 bytes.
  const uint8_t *table = sector0 + 446;
  uint32_t count = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t sectors;
    // The sector count sits at byte 12 of an entry, and 0 marks the entry as unused. The first one
    // is at offset 458, not a multiple of 4, hence memcpy instead of a direct read.
    std::memcpy(&sectors, table + 16 * i + 12, sizeof sectors);
    if (sectors != 0) ++count;
  }
  DebugLog("ProcessMBRPartition: numPartitions %d", count);
  out->style = 0;
  // Reports the full count even when fewer entries fit, so a caller must compare it with the room
  // it gave.
  out->count = count;
  // The size test keeps the unsigned subtraction from wrapping. With an 8-byte header and 112-byte
  // entries, a size of 124 leaves 116 bytes, room for one entry.
  uint32_t room = size >= sizeof(AB_PARTITION_INFO_T) ? (size - sizeof(AB_PARTITION_INFO_T)) / sizeof(AB_PARTITION_ENTRY_S) : 0;
  auto *entries = reinterpret_cast<AB_PARTITION_ENTRY_S *>(reinterpret_cast<uint8_t *>(out) + sizeof *out);
  // The first `count` entries of the table, in table order (tools read the
  // list this way).
  for (uint32_t k = 0; k < count && k < room; ++k) {
    const uint8_t *e = table + 16 * k;
    uint32_t sectors;
    std::memcpy(&sectors, e + 12, sizeof sectors);
    entries[k].bootable = e[0] == 0x80 ? 1 : 0;
    entries[k].type = e[4];
    entries[k].blocks = sectors;
    // 2048 sectors of 512 bytes make 1 MiB, so 4096 sectors give 2; a remainder is dropped.
    entries[k].sizeMiB = sectors / 2048u;
  }
  return AB_SUCCESS;
}

}  // namespace ir

// The memory of the IT library: the system object gABSystemIT with its
// table of up to 64 controller objects, each with a drive cache of SAS and
// PCIe devices, the cache-state record and the lookups that turn ids,
// handles and target ids into cache records. Plain zero-initialised data:
// nothing is built before main and nothing is destroyed at exit.
#ifndef HBA_IT_IT_SYSTEM_H
#define HBA_IT_IT_SYSTEM_H

#include <pthread.h>
#include <stdint.h>

#include <functional>

#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptConfig.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
struct KeptEnclStatus;
}

namespace it {

inline constexpr uint32_t kItCtrlIdBase = 0x05000000;
inline constexpr uint32_t kItFreeSlot = 255;
inline constexpr uint8_t kItProtocolIt = 2;
inline constexpr uint32_t kItMaxPds = 256;

// One device of a controller's drive cache; the two paths of a dual-ported
// drive share one record.
struct AB_IT_PD_INFO_S {
  uint16_t deviceId;        // 0xFFFF in an emptied record
  uint16_t devHandle;       // 0xFFFF: the record holds no device
  uint16_t altDevHandle;    // second path, 0xFFFF none
  uint16_t targetId;        // the device handle
  uint16_t volumeTargetId;  // always 0xFFFF
  uint16_t enclDeviceId;
  uint16_t sepHandle;
  uint8_t bus;
  uint16_t enclIndex;  // EnclosureHandle
  uint8_t slot;
  uint8_t deviceType;  // SCSI peripheral device type, 0x1F emptied
  uint8_t physDiskNum;  // always 255
  uint8_t physDiskState;
  uint8_t reserved22;
  uint8_t sasAddressCount;
  uint8_t pathBits;
  uint8_t enclosureManagement;  // 0 none, 1 SES, 2 IOC SGPIO
  uint8_t sepBus;
  uint8_t sepTarget;
  uint16_t sgpioEnclosure;
  uint16_t partnerTargetId;
  uint16_t reserved2;
  uint16_t partnerEnclDeviceId;
  uint32_t deviceInfo;
  uint64_t enclosureLogicalId;
  uint64_t sasAddress[2];
};

struct AB_IT_PD_FW_REV_S {
  char revision[4];
  uint64_t sasAddress;
};

// The drive cache of one controller.
struct CABITPDInfo {
  uint32_t m_count;
  uint32_t m_pdRmvdCount;
  uint32_t fwRevisionCount;
  AB_IT_PD_INFO_S m_itPdInfo[kItMaxPds];
  AB_IT_PD_INFO_S m_removed_pdInfo[kItMaxPds];
  hba::KeptEnclStatus *enclosureStatus[32];  // the enclosure watch's, by enclosure index
  AB_IT_PD_FW_REV_S fwRevisions[kItMaxPds];
  // Not 0: the last rebuild could not read every device of the adapter (or
  // none has run yet), so the records are not the whole list; the drive
  // list answers this status instead. Written by the rebuild while it owns
  // the records, read under read access.
  uint32_t m_rebuildStatus;
  // By record: not 0 when the walk found the device but a read that enters
  // it (an enclosure's own device's enclosure page) failed.
  // The record keeps its place and device id with what its device page
  // gave (its device type is 0x1F, not known), and every command naming it
  // answers this status.
  uint32_t m_readStatus[kItMaxPds];
  // By record: the fields the record takes from its enclosure page (its
  // enclosure id, management, and so whether its slot can be located) are
  // not known: the device's own enclosure page could not be read
  // (m_enclosurePageStatus), or that of its enclosure's own device (SEP),
  // whose drives are otherwise read whole.
  bool m_enclosureUnread[kItMaxPds];
  // By record: the status of the device's own enclosure page when it could
  // not be read, 0 when it was. A drive is entered with the rest of what
  // was read of it; an enclosure's own device has this read status too.
  uint32_t m_enclosurePageStatus[kItMaxPds];
  // By record: the status of the drive's INQUIRY when the cache could not
  // read it as it entered the drive, 0 when it was read. The record is
  // whole but for its device type (0x1F, not known) and what rests on it;
  // the walk gives its place and identity.
  uint32_t m_typeReadStatus[kItMaxPds];
};

struct CABCtrl {
  uint32_t ctrlId;
  uint32_t m_portNum;
  uint8_t protocolType;  // 2 served, 0 refused (integrated-RAID firmware)
  uint32_t m_handle;
  uint8_t bus, device, function;
  uint8_t adapterType;
  pthread_mutex_t mutex;
  uint8_t sasConnectionCount;
  uint64_t sasConnections[8];
  uint32_t biosVersions[3];
  char packageVersion[16];  // version text, hba::kMptVersionTextRoom
  uint32_t packageVersionStatus;  // its read at discovery
  Mpi2IocFactsReply m_iocFactsReply;
  CABITPDInfo pdInfo;
  char productName[80];
  uint32_t iocState;
  uint32_t pciDeviceId;
  uint32_t pciRevision;
  uint8_t topologyChanged;
  uint8_t is64BitCapable;
  uint32_t iocNumber;  // reported by the management interface
  bool mutexCreated;
  // Not 0: the driver could not tell of the adapter at discovery; every
  // command naming it answers this status and sends nothing.
  uint32_t readStatus;
  // Not 0: the library's start-up could not enable its driver events (the
  // status of the query or enable that failed).
  uint32_t armStatus;
  // Not 0: the adapter information that gives its PCI location could not be
  // read at discovery (the location is then unknown, not 00:00.0).
  uint32_t locationStatus;
};

struct CABSystem {
  pthread_mutex_t mutex;
  pthread_mutex_t m_CacheUpdateMutex;
  hba::PageSizeCache pageSizeCache;
  char libPath[1024];
  uint32_t m_count;
  // Slots from this one on have never been filled and are still zero.
  uint32_t m_filled;
  CABCtrl controllers[AB_MAX_CONTROLLERS];
  uint32_t initialised;
  AB_LIB_PARAM_S libParam;
  uint8_t simulation;
  uint8_t flags;  // bit 0: sysfs present (never on this platform)
  bool mutexCreated;
  bool cacheMutexCreated;
};

extern CABSystem gABSystemIT;
// 1 once the library has been cleaned up.
extern uint32_t gExitLibIT;

struct CABCacheInfo {
  uint32_t readerCount;  // 0xFFFF while a rebuild holds the caches
  uint32_t updateComplete;
  uint8_t updateRunning;
  uint8_t updateAborted;
  uint8_t abortRequested;
};
extern CABCacheInfo gABCacheInfoIT;

// System object (the mutex taken for each scan once it exists).
CABCtrl *CABSystem_GetCtrl(uint32_t id);
CABCtrl *CABSystem_GetCtrlByPosition(uint8_t pos);
[[nodiscard]] uint32_t CABSystem_GetCtrlIndex(uint32_t id);
// A new controller in the next slot, built there: zeroed with an empty
// drive cache, then `fill` with the slot; the slot counts once fill answers
// AB_SUCCESS (on a failure it is zeroed again and fill's status returned).
// A full table takes nothing (AB_SUCCESS, fill not called).
[[nodiscard]] uint32_t CABSystem_AddCtrl(const std::function<uint32_t(CABCtrl &)> &fill);
void CABSystem_RemoveCtrl(uint32_t id);
void CABSystem_SetLibParam(const AB_LIB_PARAM_S *param);
[[nodiscard]] uint32_t CABSystem_GetCount();
[[nodiscard]] uint32_t CABSystem_IsInitDone();
void CABSystem_SetInitDone(uint32_t done);
// Frees every used slot and destroys the two mutexes.
void CABSystem_ReleaseAll();

void CABCtrl_SetId(CABCtrl *ctrl, uint32_t index);
// Frees the slot: id 255, protocol type 0, the mutex destroyed.
void CtrlCleanUp(CABCtrl *ctrl);

// By controller id; 0 for an unknown id.
[[nodiscard]] uint32_t GetCtrlBus(uint32_t id);
[[nodiscard]] uint32_t GetCtrlDevice(uint32_t id);
[[nodiscard]] uint32_t GetCtrlFunction(uint32_t id);
[[nodiscard]] uint32_t GetCtrlHandle(uint32_t id);

// The controller list (260 bytes, zeroed first).
void FillCtrlList(AB_CTRL_LIST_S *list);

// Read access to the drive caches.
void WaitAndGetReadAccess(uint8_t noWait);
void ReleaseReadAccess();

// Drive-cache lookups; each result is a copy taken under read access
// (false when nothing matches).
bool GetPdInfoByDeviceHandle(const CABITPDInfo *c, uint16_t handle, AB_IT_PD_INFO_S *out);
bool GetPdInfoByAltDeviceHandle(const CABITPDInfo *c, uint16_t handle, AB_IT_PD_INFO_S *out);
bool GetPdInfoByDeviceId(const CABITPDInfo *c, uint16_t deviceId, AB_IT_PD_INFO_S *out);
bool GetPdInfoByTargetId(const CABITPDInfo *c, uint16_t targetId, uint8_t noWait, AB_IT_PD_INFO_S *out);
bool GetPdInfoForEventByTargetId(const CABITPDInfo *c, uint16_t targetId, AB_IT_PD_INFO_S *out);
bool GetPdInfoForEventByPartnerTargetId(const CABITPDInfo *c, uint16_t targetId, AB_IT_PD_INFO_S *out);
[[nodiscard]] uint32_t GetValidPdCount(const CABITPDInfo *c);
// The read status kept with the device's record (m_readStatus) under read
// access; 0 for a device read whole or not in the cache.
[[nodiscard]] uint32_t GetPdReadStatus(const CABITPDInfo *c, uint16_t deviceId);
// Under read access: the status of the drive's INQUIRY that the cache could
// not read when it entered the drive (m_typeReadStatus), 0 when its device
// type was read or the device is not in the cache.
[[nodiscard]] uint32_t GetPdTypeReadStatus(const CABITPDInfo *c, uint16_t deviceId);
// Under read access: the status of the enclosure page the device's
// enclosure fields rest on when that page could not be read (its own, or
// its enclosure device's), 0 when they are known or the device is not in
// the cache.
[[nodiscard]] uint32_t GetPdEnclosureReadStatus(const CABITPDInfo *c, uint16_t deviceId);
// Under read access: the status of the device's own enclosure page when it
// could not be read (its enclosure id and position are not known), 0 when
// it was read or the device is not in the cache.
[[nodiscard]] uint32_t GetPdEnclosurePageStatus(const CABITPDInfo *c, uint16_t deviceId);
// The first record (of the drives, or of the removed list) that `match`
// takes.
bool GetPdInfoByPredicate(const CABITPDInfo *c, bool removed, const std::function<bool(const AB_IT_PD_INFO_S &)> &match,
                          AB_IT_PD_INFO_S *out);

// Returns the first `m_count` records to their empty values; `m_count` 0.
void ResetPdInfo(CABITPDInfo *c);
// An emptied record.
void EmptyPdRecord(AB_IT_PD_INFO_S *r);

// 1 when the controller is served as IT (protocol type 2, or not set up,
// or not found).
[[nodiscard]] uint32_t IsCtrlIT(uint32_t ctrlId);
uint16_t IsEnclIndexInCtrl(const CABITPDInfo *c, uint8_t enclIndex);

}  // namespace it

#endif

// The memory of the IR library: the system object gABSystemIR with its
// table of up to 64 controller objects, each with its drive cache, and the
// lookups that turn controller ids into controller objects.
#ifndef HBA_IR_IR_SYSTEM_H
#define HBA_IR_IR_SYSTEM_H

#include <pthread.h>
#include <stdint.h>

#include <functional>

#include "ambrisol/AbLibRecords.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
struct KeptEnclStatus;
}

namespace ir {

inline constexpr uint32_t kIrCtrlIdBase = 0x04000000;
inline constexpr uint32_t kIrFreeSlot = 255;
inline constexpr uint8_t kIrPersonalityIt = 2;
inline constexpr uint8_t kIrPersonalityIr = 3;
inline constexpr uint32_t kIrMaxPds = 256;

// One drive or enclosure of a controller's drive cache.
struct AB_IR_PD_INFO_S {
  uint16_t deviceId;
  uint16_t devHandle;  // 0xFFFF: the record holds no device
  uint16_t targetId;
  uint16_t volumeTargetId;
  uint16_t enclDeviceId;
  uint16_t sepHandle;
  uint8_t bus;
  uint8_t enclIndex;
  uint8_t slot;
  uint8_t deviceType;
  uint8_t physDiskNum;
  uint8_t physDiskState;
  uint8_t sasAddressCount;
  uint8_t pathBits;
  uint8_t enclosureManagement;
  uint8_t sepBus;
  uint8_t sepTarget;
  uint8_t sgpioEnclosure;
  uint16_t partnerTargetId;
  uint16_t partnerEnclDeviceId;
  uint8_t partnerEnclIndex;
  uint64_t enclosureLogicalId;
  uint64_t sasAddress[2];
};

struct AB_IR_PD_FW_REV_S {
  char revision[4];
  uint64_t sasAddress;
};

// The drive cache of one controller.
struct CABIRPDInfo {
  uint32_t m_count;
  AB_IR_PD_INFO_S m_irPdInfo[kIrMaxPds];
  AB_IR_PD_INFO_S m_removed_pdInfo[kIrMaxPds];
  hba::KeptEnclStatus *enclosureStatus[32];  // the enclosure watch's, by enclosure index
  AB_IR_PD_FW_REV_S fwRevisions[kIrMaxPds];
  uint32_t m_pdRmvdCount;
  uint32_t fwRevisionCount;
  // Not 0: the last rebuild could not read every device of the adapter (or
  // none has run yet), so the records are not the whole list; the drive
  // list answers this status instead. Written by the rebuild while it owns
  // the records, read under read access.
  uint32_t m_rebuildStatus;
  // By record: not 0 when the walk found the device but a read that enters
  // it (its target id, volume or spare pages; an enclosure's own device's
  // enclosure page) failed. The record keeps its place and device id with what its device
  // page gave (its device type is 0x1F, not known), and every command
  // naming it answers this status.
  uint32_t m_readStatus[kIrMaxPds];
  // By record: the fields the record takes from its enclosure page (its
  // enclosure id, management, and so whether its slot can be located) are
  // not known: the device's own enclosure page could not be read
  // (m_enclosurePageStatus), or that of its enclosure's own device (SEP),
  // whose drives are otherwise read whole.
  bool m_enclosureUnread[kIrMaxPds];
  // By record: the status of the device's own enclosure page when it could
  // not be read, 0 when it was. A drive is entered with the rest of what
  // was read of it; an enclosure's own device has this read status too.
  uint32_t m_enclosurePageStatus[kIrMaxPds];
  // By record: the status of the drive's INQUIRY when the cache could not
  // read it as it entered the drive, 0 when it was read. The record is
  // whole but for its device type (0x1F, not known) and what rests on it;
  // the walk gives its place and identity.
  uint32_t m_typeReadStatus[kIrMaxPds];
  // By record: the status of the drive's volume membership (IOC page 6,
  // its volume and spare pages) when the cache could not read it as it
  // entered the drive, 0 when it was read. The record is read but for its
  // membership and what rests on it (volume, spare number, their pages); it
  // is held unread in m_readStatus with this status all the same, so that
  // a command resting on its membership answers it, while the drive's
  // information shows the rest with its state marked unread. A record kept
  // unread as a whole (m_keptUnread) has the status of its failed read here
  // too: its membership is not read either.
  uint32_t m_membershipReadStatus[kIrMaxPds];
  // By record: the status of the member's or spare's RAID Physical Disk
  // Page 1 (its paths: pathBits, and the addresses of its broken paths)
  // and Page 0 (its state, physDiskState) when the cache could not read
  // them as it entered the drive, 0 when they were read (or the drive has
  // no disk number). The values resting on a page not read are not known.
  uint32_t m_pathsReadStatus[kIrMaxPds];
  uint32_t m_stateReadStatus[kIrMaxPds];
  // By record: true when a read that enters the device failed before its
  // membership was read (m_readStatus holds that read's status, which is
  // the membership's too): only its place and what the walk gave are known.
  // False for a record read whole or but for its membership, type, paths
  // or state.
  bool m_keptUnread[kIrMaxPds];

  // Empties both lists, the enclosure-status pointers and the revisions.
  void Reset();
};

struct CABCtrl {
  uint32_t ctrlId;
  uint32_t m_portNum;
  uint8_t personality;
  uint32_t m_handle;
  uint8_t bus, device, function;
  uint8_t adapterType;
  pthread_mutex_t mutex;
  uint8_t sasConnectionCount;
  uint64_t sasConnections[8];
  uint32_t biosVersions[3];
  char packageVersion[16];  // version text, hba::kMptVersionTextRoom
  uint32_t packageVersionStatus;  // its read at discovery
  uint32_t sasConnectionStatus;   // the read of sasConnections
  Mpi2IocFactsReply m_iocFactsReply;
  CABIRPDInfo pdInfo;
  uint32_t raidCapabilities;
  uint8_t maxVolumes;
  uint8_t maxPhysDisks;
  uint32_t foreignConfigCount;
  uint16_t foreignConfigs[8][8];
  uint32_t iocNumber;
  uint32_t iocState;
  // Not 0: the driver could not tell of the adapter at discovery; every
  // command naming it answers this status and sends nothing.
  uint32_t readStatus;
  // Not 0: the library's start-up could not enable its driver events (the
  // status of the query or enable that failed).
  uint32_t armStatus;
  // Not 0: the adapter information that gives its PCI location could not be
  // read at discovery (the location is then unknown, not 00:00.0).
  uint32_t locationStatus;

  // The constructor's values: a free slot with personality 2. `zero`: the
  // slot is known to be all zero already and is not cleared first.
  void Construct(bool zero = false);
  // Frees the slot: id 255, personality 0, the mutex destroyed.
  void CleanUp();
  bool IsItType() const;
};

// The library parameters the system object keeps.
using AB_LIB_PARAMETERS_S = AB_LIB_PARAM_S;

struct CABSystem {
  pthread_mutex_t mutex;
  pthread_mutex_t m_CacheUpdateMutex;
  bool mutexCreated;
  bool cacheMutexCreated;
  bool mutexesDestroyed;
  uint8_t flags;  // bit 0: sysfs present (never on this platform)
  uint16_t pageSizeCache[31][16];
  uint32_t m_count;
  // Slots from this one on have never been filled: they are free and still
  // as the table was built (zero), and no scan reads them, so that an
  // unused slot's pages are never touched.
  uint32_t m_filled;
  CABCtrl controllers[AB_MAX_CONTROLLERS];
  uint32_t initialised;
  AB_LIB_PARAMETERS_S libParam;
  char libPath[1024];  // ini LIBPATH; nothing reads it
  uint8_t simulation;  // always 0

  // Every slot free, nothing filled yet.
  void Construct();
  // Controller lookups; each takes the system mutex for its scan (once the
  // table's mutexes are gone, the scan runs without it).
  CABCtrl *GetCtrl(uint32_t id);
  CABCtrl *GetCtrlByPosition(uint8_t pos);
  [[nodiscard]] uint32_t GetCtrlIndex(uint32_t id) const;
  // A new controller in the next slot, built there: Construct, then `fill`
  // with the slot; the slot counts once fill answers AB_SUCCESS (on a
  // failure it is left free and fill's status returned). A full table
  // takes nothing (AB_SUCCESS, fill not called).
  [[nodiscard]] uint32_t AddCtrl(const std::function<uint32_t(CABCtrl &)> &fill);
  void RemoveCtrl(uint32_t id);
  void SetLibParam(const AB_LIB_PARAMETERS_S *param);
  // Releases every used slot and destroys the two mutexes.
  void ReleaseAll();
  // The slots a scan reads: those filled at least once.
  uint32_t filled() const { return m_filled < AB_MAX_CONTROLLERS ? m_filled : AB_MAX_CONTROLLERS; }

 private:
  CABCtrl *find(uint32_t id);
  // The system mutex while it exists: false when taking it failed (logged
  // under `who`); the lookups then find nothing, the other operations run
  // without it.
  [[nodiscard]] bool lock(const char *who, bool *held);
  void unlock(bool held, const char *who);
};

extern CABSystem gABSystemIR;
// 1 once the library has been cleaned up.
extern uint32_t gExitLib;

// By controller id; 0 for an unknown id.
[[nodiscard]] uint32_t GetCtrlBus(uint32_t id);
[[nodiscard]] uint32_t GetCtrlDevice(uint32_t id);
[[nodiscard]] uint32_t GetCtrlFunction(uint32_t id);
[[nodiscard]] uint32_t GetCtrlHandle(uint32_t id);

// The controller list of InitLib and GetCtrlList (260 bytes).
void FillCtrlList(AB_CTRL_LIST_S *list);

}  // namespace ir

#endif

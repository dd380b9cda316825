#include "hba/ir/IrCacheUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptPdList.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSync.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

constexpr uint32_t kEndDevice = 1;
constexpr uint32_t kTakenDevices = 0x4680;  // SATA device, STP target, SSP target, SEP
constexpr uint8_t kAccessBlocked = 7;
constexpr uint32_t kInquirySize = 96;

struct Held {
  void *data = nullptr;
  ~Held() { std::free(data); }
};

[[nodiscard]] uint32_t readDevicePage(uint32_t ctrlId, uint32_t address, Mpi2SasDevicePage0 *out) {
  Held h;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0, address,
                               sizeof *out, &h.data, nullptr);
  if (rc == AB_SUCCESS) std::memcpy(out, h.data, sizeof *out);
  return rc;
}

[[nodiscard]] uint32_t readEnclosurePage(uint32_t ctrlId, uint16_t handle, Mpi2SasEnclosurePage0 *out) {
  Held h;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeEnclosure, 0, kMpi2PgadForm1 | handle,
                               sizeof *out, &h.data, nullptr);
  if (rc == AB_SUCCESS) std::memcpy(out, h.data, sizeof *out);
  return rc;
}

// Leaves the state idle on every way out of a rebuild.
void finishRebuild() {
  gABCacheInfo.readerCount = 0;
  CompleteCacheUpdate();
}

// The end of a rebuild that holds the cache-update mutex: the records are
// handed back to the readers before the mutex is released, so that a
// rebuild waiting for the mutex (another thread's) finds the state idle and
// takes the records itself; handed back after it, this rebuild's end would
// open the records to readers in the middle of the next one.
void endRebuild() {
  finishRebuild();
  uint32_t rc = ABReleaseMutex(&gABSystemIR.m_CacheUpdateMutex);
  if (rc != AB_SUCCESS)
    DebugLog("UpdateCtrlCache: ABReleaseMutex Failed 0x%x\n", rc);
  else
    DebugLog("UpdateCtrlCache: ABReleaseMutex released\n");
}

void twoPath(AB_IR_PD_INFO_S &e, const Mpi2SasDevicePage0 &d) {
  e.sasAddress[1] = d.SASAddress;
  e.partnerEnclIndex = static_cast<uint8_t>(d.EnclosureHandle);
  e.partnerTargetId = d.DevHandle;
  if (e.sasAddressCount < 2) ++e.sasAddressCount;
}

// What a device page alone gives a record: its slot and SAS address.
void placeFrom(AB_IR_PD_INFO_S *pd, const Mpi2SasDevicePage0 &d) {
  pd->slot = static_cast<uint8_t>(d.Slot);
  if (pd->sasAddressCount < 2) pd->sasAddress[pd->sasAddressCount++] = d.SASAddress;
}

// Whether the record's own enclosure page was read: `status` its status (0
// read), which marks the fields the record takes from it not known.
void notePage(CABIRPDInfo *c, AB_IR_PD_INFO_S *pd, uint32_t status) {
  c->m_enclosurePageStatus[pd - c->m_irPdInfo] = status;
  c->m_enclosureUnread[pd - c->m_irPdInfo] = status != AB_SUCCESS;
}

// A device the walk found that a read could not enter whole: its record
// keeps its place and device id with what was read of it (`placed`: its
// slot, address and enclosure fields are in; else they come from the device
// page, its enclosure by handle), holds its handle (the device is there),
// has no known device type, and keeps the read's status, which every
// command naming it answers. Entered all the same: AB_SUCCESS.
[[nodiscard]] uint32_t keepUnread(CABIRPDInfo *c, AB_IR_PD_INFO_S *pd, bool fresh, const Mpi2SasDevicePage0 &d,
                                  bool placed, uint32_t status) {
  if (!placed) {
    placeFrom(pd, d);
    pd->enclIndex = static_cast<uint8_t>(d.EnclosureHandle);
  }
  pd->devHandle = d.DevHandle;
  pd->deviceType = hba::kScsiTypeNotKnown;
  c->m_readStatus[pd - c->m_irPdInfo] = status;
  c->m_typeReadStatus[pd - c->m_irPdInfo] = AB_SUCCESS;
  // Its membership is not read either: it keeps the read's status, never 0.
  c->m_membershipReadStatus[pd - c->m_irPdInfo] = status;
  c->m_keptUnread[pd - c->m_irPdInfo] = true;
  c->m_pathsReadStatus[pd - c->m_irPdInfo] = AB_SUCCESS;
  c->m_stateReadStatus[pd - c->m_irPdInfo] = AB_SUCCESS;
  notePage(c, pd, AB_SUCCESS);
  if (fresh) ++c->m_count;
  return AB_SUCCESS;
}

// A record's fields before its pages fill them.
void blank(AB_IR_PD_INFO_S *pd) {
  hba::BlankPdRecord(pd);
  pd->partnerEnclIndex = 0;
}

// An enclosure's own device (SEP) whose enclosure page could not be read:
// entered unread with what its device page gives, in its enclosure by
// handle, its enclosure fields marked not known. It stays that enclosure's
// device: its device id is still the enclosure's, which its drives take,
// so that they keep their places in it. Its target id (read before the
// page) is its own, so that its SES pages can still be asked.
[[nodiscard]] uint32_t enterUnread(CABIRPDInfo *c, AB_IR_PD_INFO_S *pd, bool fresh, const Mpi2SasDevicePage0 &d,
                                   uint32_t status) {
  pd->enclDeviceId = pd->deviceId;
  const uint32_t kept = keepUnread(c, pd, fresh, d, false, status);
  notePage(c, pd, status);
  return kept;
}

}  // namespace

void StartCacheUpdate() {
  gABCacheInfo.updateRunning = 1;
  gABCacheInfo.updateComplete = 0;
  DebugLog("In StartCacheUpdate");
}

void CompleteCacheUpdate() {
  gABCacheInfo.updateRunning = 0;
  gABCacheInfo.updateAborted = 0;
  gABCacheInfo.abortRequested = 0;
  gABCacheInfo.updateComplete = 1;
  DebugLog("In CompleteCacheUpdate");
}

uint16_t CheckIfPdWithSasAddressExistinPdRemovedList(CABIRPDInfo *c, const AB_IR_PD_INFO_S *e, uint8_t noWait) {
  WaitAndGetReadAccess(noWait);
  const uint32_t removed = c->m_pdRmvdCount < kIrMaxPds ? c->m_pdRmvdCount : kIrMaxPds;
  uint16_t answer = kIrRemovedNone;
  for (int k = 0; k < 2 && answer == kIrRemovedNone; ++k) {
    for (uint32_t i = 0; i < removed && answer == kIrRemovedNone; ++i) {
      const AB_IR_PD_INFO_S &r = c->m_removed_pdInfo[i];
      for (int j = 0; j < 2; ++j) {
        if (e->deviceId == e->enclDeviceId && r.sasAddress[1] == e->sasAddress[0]) {
          DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: PD in multipath hence dont remove it");
          answer = kIrRemovedKeep;
          break;
        }
        if (r.sasAddress[j] != e->sasAddress[k]) continue;
        DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: m_removed_pdInfo[i].sasAddr[k] %llx sasAddr %llx\n",
                 static_cast<unsigned long long>(r.sasAddress[j]), static_cast<unsigned long long>(e->sasAddress[k]));
        if (r.sasAddress[j] == 0 || e->sasAddress[k] == 0) {
          DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: ZERO so continue m_removed_pdInfo[i].sasAddr[k] %llx "
                   "sasAddr %llx\n",
                   static_cast<unsigned long long>(r.sasAddress[j]), static_cast<unsigned long long>(e->sasAddress[k]));
          continue;
        }
        if (e->sasAddress[1] == 0 && r.sasAddress[1] != 0) {
          DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: PD in multipath hence dont remove it");
          answer = kIrRemovedKeep;
        } else {
          DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: PD entry found in list at position %d", i);
          answer = static_cast<uint16_t>(i);
        }
        break;
      }
    }
  }
  if (answer == kIrRemovedNone) DebugLog("CheckIfPdWithSasAddressExistinPdRemovedList: PD entry Not Found");
  ReleaseReadAccess();
  return answer;
}

AB_IR_PD_INFO_S *GetPdInfoBySasAddress(CABIRPDInfo *c, uint64_t sasAddress, uint8_t noWait) {
  WaitAndGetReadAccess(noWait);
  AB_IR_PD_INFO_S *found = nullptr;
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds && !found; ++i) {
    AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    if (std::memcmp(&r.sasAddress[0], &sasAddress, 8) == 0 || std::memcmp(&r.sasAddress[1], &sasAddress, 8) == 0)
      found = &r;
  }
  ReleaseReadAccess();
  return found;
}

namespace {

// The record a SAS device page fills: the one holding its SAS address, or
// the next free one (*fresh, its device id its place); null when the cache
// is full.
AB_IR_PD_INFO_S *recordFor(CABIRPDInfo *c, uint64_t sasAddress, bool *fresh) {
  AB_IR_PD_INFO_S *pd = c->m_count ? GetPdInfoBySasAddress(c, sasAddress, 1) : nullptr;
  *fresh = pd == nullptr;
  if (pd) return pd;
  if (c->m_count >= kIrMaxPds) return nullptr;
  pd = &c->m_irPdInfo[c->m_count];
  pd->deviceId = static_cast<uint16_t>(c->m_count);
  pd->sasAddressCount = 0;
  pd->sasAddress[0] = pd->sasAddress[1] = 0;
  return pd;
}

// The drive of one SAS device page. `walkRead` not 0: the walk could not
// read its enclosure page (with that status), which is not asked again.
[[nodiscard]] uint32_t enterPd(CABIRPDInfo *c, uint32_t ctrlId, const Mpi2SasDevicePage0 *d, uint32_t walkRead) {
  bool fresh = true;
  AB_IR_PD_INFO_S *pd = recordFor(c, d->SASAddress, &fresh);
  if (!pd) return AB_ERR_INVALID_PARAM;
  uint32_t bus = 0, target = 0;
  // A drive is entered only with what it is known to be: one that a step
  // cannot read keeps its place unread, never entered as what it is not
  // (a free drive, a drive outside every enclosure).
  bool placed = false;
  uint32_t enclosureRead = walkRead;
  auto leaveUnread = [&](uint32_t status) {
    const uint32_t kept = keepUnread(c, pd, fresh, *d, placed, status);
    notePage(c, pd, enclosureRead);
    return kept;
  };
  uint32_t rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, d->DevHandle, 0);
  if (rc != AB_SUCCESS) return leaveUnread(rc);
  DebugLog("Inside AddPd SUCCESS bus=%d target=%d pDevPage0->handle=%d\n", bus, target, d->DevHandle);
  pd->bus = static_cast<uint8_t>(bus);
  blank(pd);
  if (d->EnclosureHandle != 0) {
    Mpi2SasEnclosurePage0 e{};
    // The enclosure page gives the drive its enclosure's fields: one that
    // cannot be read leaves them not known, its status with the record, and
    // the drive is entered in its enclosure by handle with the rest of what
    // is read of it, not outside every enclosure; the enclosure's own device
    // keeps its place as that enclosure's, unread.
    if (enclosureRead == AB_SUCCESS) enclosureRead = readEnclosurePage(ctrlId, d->EnclosureHandle, &e);
    if (enclosureRead != AB_SUCCESS) {
      DebugLog("CABIRPDInfo::AddPd: GetSasEnclosurePage0 returned rval: 0x%x\n", enclosureRead);
      pd->targetId = static_cast<uint16_t>(target);
      if (d->DeviceInfo & kMpi2SasDeviceInfoSep) return enterUnread(c, pd, fresh, *d, enclosureRead);
      pd->enclIndex = static_cast<uint8_t>(d->EnclosureHandle);
    } else {
      const uint16_t management = e.Flags & 0x0F;
      DebugLog("CABIRPDInfo::AddPd: pSasEnclPg0->Flags & MPI_SAS_ENCLS0_FLAGS_MNG_MASK %x\n", management);
      const bool sep = d->DevHandle == e.SEPDevHandle;
      pd->enclosureLogicalId = e.EnclosureLogicalID;
      pd->enclIndex = static_cast<uint8_t>(e.EnclosureHandle);
      if (management != 0 || sep) pd->sepHandle = e.SEPDevHandle;
      if (sep) {
        pd->enclDeviceId = pd->deviceId;
        pd->sepBus = 0;
        pd->sepTarget = static_cast<uint8_t>(e.SEPDevHandle);
        if (management == 1 || management == 4) pd->enclosureManagement = 1;
      } else if (management == 2) {
        pd->enclosureManagement = 2;
        pd->sgpioEnclosure = static_cast<uint8_t>(d->EnclosureHandle);
        pd->enclIndex = 0;
      }
    }
  }
  placeFrom(pd, *d);
  placed = true;
  pd->targetId = static_cast<uint16_t>(target);

  AB_PD_VOL_INFO_T vol;
  // A member whose volume cannot be read is not entered as a free drive:
  // the rest of it is read, its membership (and what rests on it: its
  // volume, spare number and their pages) is kept unread.
  const uint32_t membership = IsPdInVol(ctrlId, d->DevHandle, &vol);
  if (membership != AB_SUCCESS) {
    DebugLog("AddPd: GetPDVolumeInfo failed!! targetId %d, rval %x\n", pd->targetId, membership);
  } else if (vol.volumeTargetId != 0xFFFF) {
    pd->volumeTargetId = vol.volumeTargetId;
    pd->physDiskNum = vol.physDiskPage0.PhysDiskNum;
  } else {
    // Nor is a hot spare whose pages cannot be read.
    uint16_t spare = 0xFF;
    rc = IsPdHSPByTargetId(ctrlId, pd->targetId, &spare);
    if (rc == 1) {
      pd->physDiskNum = static_cast<uint8_t>(spare);
    } else if (rc != AB_SUCCESS) {
      DebugLog("AddPd: IsPdHSPByTargetId failed!! targetId %d, rval %x\n", pd->targetId, rc);
      return leaveUnread(rc);
    }
  }
  // A member's or spare's paths and state rest on its RAID Physical Disk
  // Pages 1 and 0: one that cannot be read leaves its values not known
  // (their defaults are no paths broken, no state), its status kept with
  // the record.
  uint32_t pathsRead = AB_SUCCESS;
  uint32_t stateRead = AB_SUCCESS;
  if (pd->physDiskNum != 0xFF) {
    void *raw = nullptr;
    uint32_t length = 0;
    pathsRead = ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 1, kMpi2PgadForm1 | pd->physDiskNum,
                               sizeof(Mpi2RaidPhysDiskPage1), &raw, &length);
    if (pathsRead == AB_SUCCESS) {
      const auto *p1 = static_cast<const Mpi2RaidPhysDiskPage1 *>(raw);
      constexpr size_t head = offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath);
      const uint32_t room = length > head ? static_cast<uint32_t>((length - head) / sizeof(Mpi2RaidPhysDisk1Path)) : 0;
      const uint32_t paths = p1->NumPhysDiskPaths < room ? p1->NumPhysDiskPaths : room;
      for (uint32_t i = 0; i < paths && i < 8; ++i) {
        const uint16_t flags = p1->PhysicalDiskPath[i].Flags;
        if ((flags & kMpi2PhysDisk1PathInvalid) || !(flags & kMpi2PhysDisk1PathBroken)) continue;
        pd->pathBits = static_cast<uint8_t>(pd->pathBits | 1u << i);
        if (pd->sasAddressCount < 2) pd->sasAddress[pd->sasAddressCount] = p1->PhysicalDiskPath[i].WWID;
      }
      std::free(raw);
    } else {
      DebugLog("AddPd: RAID Physical Disk Page 1 of disk %d could not be read, rval %x\n",
               static_cast<int>(pd->physDiskNum), pathsRead);
    }
    raw = nullptr;
    stateRead = ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | pd->physDiskNum,
                               sizeof(Mpi2RaidPhysDiskPage0), &raw, nullptr);
    if (stateRead == AB_SUCCESS) {
      pd->physDiskState = static_cast<const Mpi2RaidPhysDiskPage0 *>(raw)->PhysDiskState;
      std::free(raw);
    } else {
      DebugLog("AddPd: RAID Physical Disk Page 0 of disk %d could not be read, rval %x\n",
               static_cast<int>(pd->physDiskNum), stateRead);
    }
  }
  uint8_t inquiry[kInquirySize];
  AB_SCSI_ADDRESS_S address{ctrlId, pd->targetId, d->DevHandle, pd->physDiskNum};
  // An INQUIRY that fails leaves only the device type not known (its
  // status in m_typeReadStatus): the drive's place, addresses, volume and
  // state are read, so it is entered with them.
  rc = FireSCSIInquiry(address, sizeof inquiry, inquiry, 0, pd->physDiskNum != 0xFF);
  if (rc != AB_SUCCESS) DebugLog("AddPd: FireSCSIInquiry failed!! targetId %d, rval %x\n", pd->targetId, rc);
  pd->deviceType = rc == AB_SUCCESS ? static_cast<uint8_t>(inquiry[0] & 0x0F) : hba::kScsiTypeNotKnown;
  pd->devHandle = d->DevHandle;
  c->m_readStatus[pd - c->m_irPdInfo] = membership;
  c->m_typeReadStatus[pd - c->m_irPdInfo] = rc;
  c->m_membershipReadStatus[pd - c->m_irPdInfo] = membership;
  c->m_pathsReadStatus[pd - c->m_irPdInfo] = pathsRead;
  c->m_stateReadStatus[pd - c->m_irPdInfo] = stateRead;
  c->m_keptUnread[pd - c->m_irPdInfo] = false;
  notePage(c, pd, enclosureRead);
  if (fresh) ++c->m_count;
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t AddPd(CABIRPDInfo *c, uint32_t ctrlId, const Mpi2SasDevicePage0 *d) {
  return enterPd(c, ctrlId, d, AB_SUCCESS);
}

[[nodiscard]] uint32_t UpdateCtrlCache(CABCtrl *ctrl) {
  DebugLog("UpdateCtrlCache Entry\n");
  CABSystem &sys = gABSystemIR;
  const uint32_t locked = ABAcquireMutex(&sys.m_CacheUpdateMutex);
  if (locked != AB_SUCCESS) {
    DebugLog("UpdateCtrlCache: ABAccquireMutex Failed ");
    // Nothing was rebuilt, which the caller is told; the cache keeps the
    // status of the rebuild before (at discovery: none has run, and the
    // drive list says so).
    finishRebuild();
    DebugLog("UpdateCtrlCache Exit rval 0x%x\n", locked);
    return locked;
  }
  DebugLog("UpdateCtrlCache: Mutex acquired\n");
  for (;;) {
    uint32_t count = gABCacheInfo.readerCount.load();
    if (count >= 1 && count < kIrRebuildOwns) {
      DebugLog("%d instances reading m_pdInfo. Waiting to get access to update....", static_cast<int>(count));
      Sleep(1000);
      continue;
    }
    if (gABCacheInfo.readerCount.compare_exchange_weak(count, kIrRebuildOwns)) break;
  }
  StartCacheUpdate();
  CABIRPDInfo *c = &ctrl->pdInfo;
  if (c->m_pdRmvdCount >= kIrMaxPds) {
    DebugLog("UpdateCtrlCache: Remove Count %d >= Max Count %d", c->m_pdRmvdCount, kIrMaxPds);
    c->m_pdRmvdCount = 0;
  }
  // Save pass: every drive now cached goes to (or refreshes) the removed
  // list; those found again leave it in the clean pass.
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
    const AB_IR_PD_INFO_S &e = c->m_irPdInfo[i];
    const uint16_t p = CheckIfPdWithSasAddressExistinPdRemovedList(c, &e, 1);
    DebugLog("UpdateCtrlCache: POS: %d \n", p);
    if (p == kIrRemovedNone) {
      // A full list keeps its older records.
      if (c->m_pdRmvdCount < kIrMaxPds) c->m_removed_pdInfo[c->m_pdRmvdCount++] = e;
      DebugLog("UpdateCtrlCache: Adding the PD to the end of the m_removed_PD_List\n");
    } else if (p == kIrRemovedKeep) {
      DebugLog("UpdateCtrlCache: DO NOTHING\n");
    } else {
      c->m_removed_pdInfo[p] = e;
      DebugLog("UpdateCtrlCache: PD already in entry hence updating the PD\n");
    }
    const AB_IR_PD_INFO_S &r = c->m_removed_pdInfo[i];
    DebugLog("Printing m_removed_pdInfo  DATA: \n TargetId:%u sasaddr: %llx EnclIndex: %x\n", r.targetId,
             static_cast<unsigned long long>(r.sasAddress[0]), r.enclIndex);
  }
  ResetPdInfo(c);

  // The rebuild's status is its walk's first failure: a device page that
  // cannot be read, or a device that cannot be entered (no room). Only the answer
  // past the last device ends the walk as a whole list (at once when the
  // adapter has no device); whatever else the walk skips leaves the records
  // short, and the drive list answers that status. A drive kept unread
  // leaves the list whole.
  uint32_t status = AB_SUCCESS;
  auto failed = [&status](uint32_t rc) {
    if (status == AB_SUCCESS) status = rc;
  };
  Mpi2SasDevicePage0 d{};
  Mpi2SasEnclosurePage0 encl{};
  uint32_t rc = readDevicePage(ctrl->ctrlId, kMpi2PgadFormGetNext | 0xFFFF, &d);
  if (rc != AB_SUCCESS) {
    if (!hba::IsInvalidPage(rc)) status = rc;
  } else {
    uint16_t lastGood = d.DevHandle;
    for (uint32_t loop = 0; c->m_count < kIrMaxPds; ++loop) {
      DebugLog("UpdateCtrlCache: loop = %d devHandle 0x%x devicetype = 0x%x", loop, d.DevHandle, d.DeviceInfo);
      const bool taken = (d.DeviceInfo & 0x7) == kEndDevice && (d.DeviceInfo & kTakenDevices) &&
                         d.AccessStatus != kAccessBlocked;
      bool skip = !taken;
      if (taken && d.EnclosureHandle == 0) {
        DebugLog("UpdateCtrlCache: Enclosure handle was 0 for DevHandle 0x%x  This should not happen", d.DevHandle);
        c->m_rebuildStatus = AB_ERR_INVALID_CTRL;
        endRebuild();
        DebugLog("UpdateCtrlCache: Exit rval 0x%x", AB_ERR_INVALID_CTRL);
        return AB_ERR_INVALID_CTRL;
      }
      if (taken && d.EnclosureHandle != encl.EnclosureHandle) {
        rc = readEnclosurePage(ctrl->ctrlId, d.EnclosureHandle, &encl);
        if (rc != AB_SUCCESS) {
          DebugLog("UpdateCtrlCache: GetSasEnclosurePage0 returned rval: 0x%x", rc);
          // Without the page it is not known whether the device is the
          // second path of a drive already entered: it is entered (or
          // refreshed, by address) without its enclosure fields, with the
          // page's status, rather than passed over; only a cache without
          // room fails the rebuild.
          failed(enterPd(c, ctrl->ctrlId, &d, rc));
          encl.EnclosureHandle = 0;
          skip = true;
        }
      }
      if (!skip) {
        const bool sep = d.DevHandle == encl.SEPDevHandle;
        const bool managed = (encl.Flags & 0x0F) != 0;
        AB_IR_PD_INFO_S *e = nullptr;
        for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds && !e; ++i) {
          AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
          if (r.enclosureLogicalId == encl.EnclosureLogicalID && r.slot == static_cast<uint8_t>(d.Slot)) e = &r;
        }
        // A drive that a read cannot enter whole keeps its place unread;
        // one that finds no room is the rebuild's failure.
        if (!e || (!managed && sep)) {
          failed(AddPd(c, ctrl->ctrlId, &d));
        } else if (!sep) {
          twoPath(*e, d);
        } else {
          if (e->sasAddress[0] != d.SASAddress) {
            failed(AddPd(c, ctrl->ctrlId, &d));
            if (AB_IR_PD_INFO_S *f = GetPdInfoByTargetId(c, d.DevHandle, 1)) {
              e->partnerEnclDeviceId = f->deviceId;
              f->partnerEnclDeviceId = e->deviceId;
              f->sasAddress[1] = e->sasAddress[0];
              f->partnerTargetId = e->targetId;
              f->partnerEnclIndex = e->enclIndex;
              if (f->sasAddressCount < 2) ++f->sasAddressCount;
            }
          }
          twoPath(*e, d);
        }
      }
      DebugLog("loop = %d devicetype = %d\n", loop, d.DeviceInfo);
      if (d.DevHandle) lastGood = d.DevHandle;
      rc = readDevicePage(ctrl->ctrlId, kMpi2PgadFormGetNext | lastGood, &d);
      if (rc != AB_SUCCESS) {
        if (!hba::IsInvalidPage(rc)) failed(rc);
        break;
      }
    }
    // Clean pass: drives found again leave the removed list.
    const uint32_t start = c->m_pdRmvdCount < kIrMaxPds ? c->m_pdRmvdCount : kIrMaxPds;
    uint32_t now = start;
    for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
      const uint16_t p = CheckIfPdWithSasAddressExistinPdRemovedList(c, &c->m_irPdInfo[i], 1);
      DebugLog("UpdateCtrlCache: POS: %d \n", p);
      if (p == kIrRemovedNone) {
        DebugLog("UpdateCtrlCache: Affter Updating m_irPdInfo[] : PD not in entry \n");
      } else if (p == kIrRemovedKeep) {
        DebugLog("UpdateCtrlCache: DO NOTHING\n");
      } else {
        for (uint32_t k = p; k + 1 < now; ++k) c->m_removed_pdInfo[k] = c->m_removed_pdInfo[k + 1];
        if (now > 0) {
          std::memset(static_cast<void *>(&c->m_removed_pdInfo[now - 1]), 0, sizeof(AB_IR_PD_INFO_S));
          --now;
        }
        c->m_pdRmvdCount = now;  // later searches see the shorter list
        DebugLog("UpdateCtrlCache: Affter Updating m_irPdInfo[] : PD in entry \n");
      }
    }
    c->m_pdRmvdCount = now;
    DebugLog("UpdateCtrlCache: m_count %d,  m_pdRmvdCount %d ", now, now);
    // Enclosure pass: every drive takes its enclosure's own fields.
    // A drive of an enclosure whose own record's enclosure page could not
    // be read is shown in that enclosure, read as it was: only the fields
    // it takes from that record (its enclosure management, and so whether
    // it can be located) are not known, which its record keeps.
    hba::ApplyEnclosureFields(c->m_irPdInfo, std::min<uint32_t>(c->m_count, kIrMaxPds),
                              [c](AB_IR_PD_INFO_S &r, const AB_IR_PD_INFO_S &encl, bool byIndex) {
                                r.enclDeviceId = encl.enclDeviceId;
                                r.partnerEnclDeviceId = encl.partnerEnclDeviceId;
                                r.enclosureManagement = encl.enclosureManagement;
                                r.sgpioEnclosure = encl.sgpioEnclosure;
                                if (byIndex) r.partnerEnclIndex = encl.partnerEnclIndex;
                                if (c->m_enclosureUnread[&encl - c->m_irPdInfo])
                                  c->m_enclosureUnread[&r - c->m_irPdInfo] = true;
                              });
  }
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
    const AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    DebugLog("Printing deviceHandle: %u targetId:%u DeviceId:%u EnclDeviceId: %u PartnerEnclDeviceId: %u EnclIndex: %u "
             "PartnerEnclIndex: %u\n",
             r.devHandle, r.targetId, r.deviceId, r.enclDeviceId, r.partnerEnclDeviceId, r.enclIndex,
             r.partnerEnclIndex);
  }
  c->m_rebuildStatus = status;
  // Else the first drive kept unread is the answer (the list is whole).
  uint32_t answer = status;
  // (a drive entered without its enclosure page, device type, paths or
  // state counts as one).
  for (uint32_t i = 0; answer == AB_SUCCESS && i < c->m_count && i < kIrMaxPds; ++i)
    answer = c->m_readStatus[i] != AB_SUCCESS           ? c->m_readStatus[i]
             : c->m_enclosurePageStatus[i] != AB_SUCCESS ? c->m_enclosurePageStatus[i]
             : c->m_typeReadStatus[i] != AB_SUCCESS      ? c->m_typeReadStatus[i]
             : c->m_pathsReadStatus[i] != AB_SUCCESS     ? c->m_pathsReadStatus[i]
                                                         : c->m_stateReadStatus[i];
  endRebuild();
  DebugLog("Updation completed, access to read is available");
  DebugLog("UpdateCtrlCache Exit rval 0x%x\n", answer);
  return answer;
}

}  // namespace ir

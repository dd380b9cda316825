#include "hba/it/ItCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"
#include "hba/common/MptPdList.h"
#include "hba/common/MptScsi.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace it {
namespace {

constexpr uint32_t kEndDevice = 1;
constexpr uint32_t kTakenDevices = 0x4680;  // SATA device, STP target, SSP target, SEP
constexpr uint8_t kAccessBlocked = 7;
constexpr uint32_t kNvmeDevice = 3;
constexpr uint32_t kInquirySize = 96;
constexpr uint32_t kWriterHeld = 0xFFFF;

template <class Page>
[[nodiscard]] uint32_t readPage(uint32_t ctrlId, uint8_t ext, uint32_t address, Page *out) {
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeExtended, ext, 0, address, sizeof *out, &raw, &length);
  if (rc != AB_SUCCESS) return rc;
  std::memset(out, 0, sizeof *out);
  std::memcpy(out, raw, length < sizeof *out ? length : sizeof *out);
  std::free(raw);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t readEnclosure(uint32_t ctrlId, uint16_t handle, Mpi2SasEnclosurePage0 *out) {
  return readPage(ctrlId, kMpi2ExtPageTypeEnclosure, kMpi2PgadForm1 | handle, out);
}

// A record's fields before its device fills them.
void fresh(AB_IT_PD_INFO_S *pd) {
  hba::BlankPdRecord(pd);
  pd->altDevHandle = 0xFFFF;
  pd->bus = 0;
}

// Whether the record's own enclosure page was read: `rc` its status (0
// read), which marks the fields the record takes from it not known.
void notePage(CABITPDInfo *c, AB_IT_PD_INFO_S *pd, uint32_t rc) {
  c->m_enclosurePageStatus[pd - c->m_itPdInfo] = rc;
  c->m_enclosureUnread[pd - c->m_itPdInfo] = rc != AB_SUCCESS;
}

// A device the walk found that a read could not enter whole: its record
// keeps its place and device id with what its device page gave, holds its
// handle (the device is there), has no known device type, and keeps the
// read's status, which every command naming it answers. Entered all the
// same: AB_SUCCESS.
[[nodiscard]] uint32_t keepUnread(CABITPDInfo *c, AB_IT_PD_INFO_S *pd, bool isNew, uint16_t handle, uint32_t info,
                                  uint32_t rc) {
  pd->devHandle = handle;
  pd->deviceInfo = info;
  pd->deviceType = hba::kScsiTypeNotKnown;
  c->m_readStatus[pd - c->m_itPdInfo] = rc;
  c->m_typeReadStatus[pd - c->m_itPdInfo] = AB_SUCCESS;
  notePage(c, pd, AB_SUCCESS);
  if (isNew) ++c->m_count;
  return AB_SUCCESS;
}

// The INQUIRY that gives the record its device type. One that fails
// leaves only the type not known (its status kept in m_typeReadStatus):
// the device's place, handle and addresses come from its device page, so
// it is entered with them all the same.
[[nodiscard]] uint32_t inquire(CABITPDInfo *c, AB_IT_PD_INFO_S *pd, uint32_t ctrlId, uint16_t handle, uint32_t info, bool isNew,
                 const char *failLine) {
  uint8_t inquiry[kInquirySize];
  hba::AB_SCSI_ADDRESS_S address{ctrlId, pd->targetId, handle, 0xFF};
  const uint32_t rc = hba::FireSCSIInquiry(ItMptLib(), address, sizeof inquiry, inquiry, 0, false);
  if (rc != AB_SUCCESS) DebugLog(kItLogFail, failLine, pd->targetId, rc);
  pd->deviceType = rc == AB_SUCCESS ? PeripheralType(inquiry[0]) : hba::kScsiTypeNotKnown;
  pd->devHandle = handle;
  pd->deviceInfo = info;
  c->m_readStatus[pd - c->m_itPdInfo] = AB_SUCCESS;
  c->m_typeReadStatus[pd - c->m_itPdInfo] = rc;
  notePage(c, pd, AB_SUCCESS);
  if (isNew) ++c->m_count;
  return AB_SUCCESS;
}

AB_IT_PD_INFO_S *bySasAddress(CABITPDInfo *c, uint64_t sasAddress) {
  for (uint32_t i = 0; i < c->m_count && i < kItMaxPds; ++i) {
    AB_IT_PD_INFO_S &r = c->m_itPdInfo[i];
    if (r.sasAddress[0] == sasAddress || r.sasAddress[1] == sasAddress) return &r;
  }
  return nullptr;
}

// The record a SAS device page fills: the one holding its SAS address, or
// the next free one (*isNew, its device id its place); null when the cache
// is full.
AB_IT_PD_INFO_S *newRecord(CABITPDInfo *c) {
  if (c->m_count >= kItMaxPds) return nullptr;
  AB_IT_PD_INFO_S *pd = &c->m_itPdInfo[c->m_count];
  pd->deviceId = static_cast<uint16_t>(c->m_count);
  pd->sasAddressCount = 0;
  pd->sasAddress[0] = pd->sasAddress[1] = 0;
  return pd;
}

AB_IT_PD_INFO_S *recordFor(CABITPDInfo *c, uint64_t sasAddress, bool *isNew) {
  AB_IT_PD_INFO_S *pd = c->m_count ? bySasAddress(c, sasAddress) : nullptr;
  *isNew = pd == nullptr;
  return pd != nullptr ? pd : newRecord(c);
}

// What a device page alone gives a record: slot, address and target id.
void placeFrom(AB_IT_PD_INFO_S *pd, const Mpi2SasDevicePage0 &d) {
  pd->slot = static_cast<uint8_t>(d.Slot);
  if (pd->sasAddressCount < 2) pd->sasAddress[pd->sasAddressCount++] = d.SASAddress;
  pd->targetId = d.DevHandle;
}
void placeFrom(AB_IT_PD_INFO_S *pd, const Mpi26PcieDevicePage0 &d) {
  pd->slot = static_cast<uint8_t>(d.Slot);
  if (pd->sasAddressCount < 2) pd->sasAddress[pd->sasAddressCount++] = d.WWID;
  pd->targetId = d.DevHandle;
}

// The first failure of a rebuild, which the records it leaves are not
// the whole list for.
void keepFirst(uint32_t *status, uint32_t rc) {
  if (*status == AB_SUCCESS) *status = rc;
}

// An enclosure's own device (SEP) whose enclosure page could not be read:
// entered unread with what its device page gives (its enclosure by
// handle); it stays that enclosure's device: its device id is still the
// enclosure's, which its drives take.
[[nodiscard]] uint32_t enterUnread(CABITPDInfo *c, AB_IT_PD_INFO_S *pd, bool isNew, const Mpi2SasDevicePage0 &d,
                                   uint32_t rc) {
  placeFrom(pd, d);
  pd->enclIndex = d.EnclosureHandle;
  pd->enclDeviceId = pd->deviceId;
  const uint32_t kept = keepUnread(c, pd, isNew, d.DevHandle, d.DeviceInfo, rc);
  notePage(c, pd, rc);
  return kept;
}

AB_IT_PD_INFO_S *byTargetId(CABITPDInfo *c, uint16_t targetId) {
  for (uint32_t i = 0; i < c->m_count && i < kItMaxPds; ++i) {
    AB_IT_PD_INFO_S &r = c->m_itPdInfo[i];
    if (r.devHandle != 0xFFFF && r.targetId == targetId) return &r;
  }
  return nullptr;
}

// The second path of a drive already in the cache.
void twoPath(AB_IT_PD_INFO_S &e, const Mpi2SasDevicePage0 &d, bool sep) {
  e.sasAddress[1] = d.SASAddress;
  e.partnerTargetId = d.DevHandle;
  if (e.sasAddressCount < 2) ++e.sasAddressCount;
  if (!sep) e.altDevHandle = d.DevHandle;
}

// The device of one SAS device page with its enclosure page `e` (null for
// a device outside every enclosure), which `enclosureRead` says was read.
// The enclosure page gives the drive its enclosure's fields: one that
// could not be read leaves them not known, its status with the record, and
// the drive is entered in its enclosure by handle with the rest of what is
// read of it, not outside every enclosure; the enclosure's own device
// keeps its place as that enclosure's, unread.
[[nodiscard]] uint32_t addSasPd(CABITPDInfo *c, uint32_t ctrlId, const Mpi2SasDevicePage0 *d,
                                const Mpi2SasEnclosurePage0 *e, uint32_t enclosureRead) {
  bool isNew = true;
  AB_IT_PD_INFO_S *pd = recordFor(c, d->SASAddress, &isNew);
  if (pd == nullptr) return AB_ERR_INVALID_PARAM;
  fresh(pd);
  if (enclosureRead != AB_SUCCESS) {
    if (d->DeviceInfo & kMpi2SasDeviceInfoSep) return enterUnread(c, pd, isNew, *d, enclosureRead);
    pd->enclIndex = d->EnclosureHandle;
  } else if (e != nullptr) {
    const uint16_t management = e->Flags & 0x0F;
    const bool sep = d->DevHandle == e->SEPDevHandle;
    pd->enclosureLogicalId = e->EnclosureLogicalID;
    pd->enclIndex = e->EnclosureHandle;
    if (management != 0 || sep) pd->sepHandle = e->SEPDevHandle;
    if (sep) {
      pd->enclDeviceId = pd->deviceId;
      pd->sepBus = 0;
      pd->sepTarget = static_cast<uint8_t>(e->SEPDevHandle);
      if (management == 1 || management == 4) pd->enclosureManagement = 1;
    } else if (management == 2) {
      pd->enclosureManagement = 2;
      pd->sgpioEnclosure = d->EnclosureHandle;
      pd->enclIndex = 0;
    }
  }
  placeFrom(pd, *d);
  const uint32_t rc = inquire(c, pd, ctrlId, d->DevHandle, d->DeviceInfo, isNew,
                              "AddPd: FireSCSIInquiry failed!! targetId %d, rval %x\n");
  notePage(c, pd, enclosureRead);
  return rc;
}

// As for a SAS drive, the NVMe device of one PCIe device page, always a
// new record.
[[nodiscard]] uint32_t addPciePd(CABITPDInfo *c, uint32_t ctrlId, const Mpi26PcieDevicePage0 *d,
                                 const Mpi2SasEnclosurePage0 *e, uint32_t enclosureRead) {
  AB_IT_PD_INFO_S *pd = newRecord(c);
  if (pd == nullptr) return AB_ERR_INVALID_PARAM;
  fresh(pd);
  if (enclosureRead != AB_SUCCESS) {
    pd->enclIndex = d->EnclosureHandle;
  } else if (e != nullptr) {
    const uint16_t management = e->Flags & 0x0F;
    if (management != 0) {
      pd->enclIndex = e->EnclosureHandle;
      pd->enclosureLogicalId = e->EnclosureLogicalID;
      pd->sepHandle = e->SEPDevHandle;
    }
    if (management == 2) {
      DebugLog(kItLogProgress, "%s: IOC_SGPIO", "AddPciePd");
      pd->enclosureManagement = 2;
      pd->sgpioEnclosure = d->EnclosureHandle;
      pd->enclIndex = 0;
    }
  }
  placeFrom(pd, *d);
  DebugLog(kItLogProgress, "%s: pDevPage0->Slot 0x%x", "AddPciePd", d->Slot);
  const uint32_t rc = inquire(c, pd, ctrlId, d->DevHandle, d->DeviceInfo & 0x0F, true,
                              "AddPd: FireSCSIInquiry failed!! DevHandle %d, rval %x\n");
  notePage(c, pd, enclosureRead);
  if (rc == AB_SUCCESS) DebugLog(kItLogStep, "%s: Exit SUCCESS", "AddPciePd");
  return rc;
}

// The end of a rebuild on every path: the readers may come back.
void finish(CABCtrl *ctrl, bool complete) {
  __atomic_store_n(&gABCacheInfoIT.readerCount, 0, __ATOMIC_RELEASE);
  CompleteCacheUpdate();
  ctrl->topologyChanged = complete ? 0 : 1;
}


// A device-page read of a walk: false when it ends the walk. Only the
// answer past the last device (at once when there is none) ends it as a
// whole list; any other failure is kept in `status`.
template <class Page>
[[nodiscard]] bool nextDevice(uint32_t ctrlId, uint8_t ext, uint16_t after, Page *d, uint32_t *status) {
  const uint32_t rc = readPage(ctrlId, ext, kMpi2PgadFormGetNext | after, d);
  if (rc == AB_SUCCESS) return true;
  if (!hba::IsInvalidPage(rc)) keepFirst(status, rc);
  return false;
}

// The walks end the rebuild early (0x8015, 0x800A) or report 0; a device
// or enclosure page they cannot read, or a device that cannot be entered
// (no room; an enclosure device whose enclosure page fails), leaves its
// failure in `status`. A drive that a read cannot enter whole keeps its
// place unread (its status with its record) and the walk goes on.
[[nodiscard]] uint32_t CollectPcieDevInfo(CABCtrl *ctrl, uint32_t *status) {
  DebugLog(kItLogFail, "%s Entry", "CollectPcieDevInfo");
  CABITPDInfo *c = &ctrl->pdInfo;
  Mpi26PcieDevicePage0 d{};
  Mpi2SasEnclosurePage0 encl{};
  if (!nextDevice(ctrl->ctrlId, kMpi2ExtPageTypePcieDevice, 0xFFFF, &d, status)) return AB_SUCCESS;
  uint16_t lastGood = d.DevHandle;
  for (uint32_t loop = 0; c->m_count < kItMaxPds; ++loop) {
    DebugLog(kItLogProgress, "%s: loop = %d devHandle 0x%x devicetype = 0x%x", "CollectPcieDevInfo", loop,
             d.DevHandle, d.DeviceInfo);
    bool take = (d.DeviceInfo & 0x0F) == kNvmeDevice && d.AccessStatus != kAccessBlocked;
    if (take && d.EnclosureHandle == 0) {
      DebugLog(kItLogFail, "%s: Enclosure handle was 0 for DevHandle 0x%x  This should not happen",
               "CollectPcieDevInfo", d.DevHandle);
      return AB_ERR_INVALID_CTRL;
    }
    if (take && d.EnclosureHandle != encl.EnclosureHandle) {
      uint32_t rc = readEnclosure(ctrl->ctrlId, d.EnclosureHandle, &encl);
      if (rc != AB_SUCCESS) {
        DebugLog(kItLogFail, "%s: GetSasEnclosurePage0 returned rval: 0x%x", "CollectPcieDevInfo", rc);
        encl.EnclosureHandle = 0;
        // As for a SAS device below: entered without its enclosure fields.
        keepFirst(status, addPciePd(c, ctrl->ctrlId, &d, nullptr, rc));
        take = false;
      }
    }
    // As for a SAS drive: a drive that a read cannot enter whole keeps its
    // place unread, and the walk goes on; one that finds no room is the
    // rebuild's failure.
    if (take) {
      const uint32_t rc = AddPciePd(c, ctrl->ctrlId, &d);
      if (rc != AB_SUCCESS) keepFirst(status, rc);
    }
    if (d.DevHandle) lastGood = d.DevHandle;
    if (!nextDevice(ctrl->ctrlId, kMpi2ExtPageTypePcieDevice, lastGood, &d, status)) break;
  }
  DebugLog(kItLogFail, "%s Exit", "CollectPcieDevInfo");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t CollectSasDevInfo(CABCtrl *ctrl, uint32_t *status) {
  DebugLog(kItLogStep, "%s Entry", "CollectSasDevInfo");
  CABITPDInfo *c = &ctrl->pdInfo;
  Mpi2SasDevicePage0 d{};
  Mpi2SasEnclosurePage0 encl{};
  if (!nextDevice(ctrl->ctrlId, kMpi2ExtPageTypeSasDevice, 0xFFFF, &d, status)) return AB_SUCCESS;
  uint16_t lastGood = d.DevHandle;
  for (uint32_t loop = 0; c->m_count < kItMaxPds; ++loop) {
    bool take = (d.DeviceInfo & 0x7) == kEndDevice && (d.DeviceInfo & kTakenDevices) && d.AccessStatus != kAccessBlocked;
    if (take && d.EnclosureHandle == 0) {
      DebugLog(kItLogFail, "%s: Enclosure handle was 0 for DevHandle 0x%x  This should not happen",
               "CollectSasDevInfo", d.DevHandle);
      return AB_ERR_INVALID_CTRL;
    }
    if (take && d.EnclosureHandle != encl.EnclosureHandle) {
      uint32_t rc = readEnclosure(ctrl->ctrlId, d.EnclosureHandle, &encl);
      if (rc != AB_SUCCESS) {
        DebugLog(kItLogFail, "%s: GetSasEnclosurePage0 returned rval: 0x%x", "CollectSasDevInfo", rc);
        encl.EnclosureHandle = 0;
        // Without the page it is not known whether the device is the second
        // path of a drive already entered: it is entered (or refreshed, by
        // address) without its enclosure fields, with the page's status,
        // rather than passed over; only a cache without room fails the
        // rebuild.
        keepFirst(status, addSasPd(c, ctrl->ctrlId, &d, nullptr, rc));
        take = false;
      }
    }
    if (take) {
      const bool sep = d.DevHandle == encl.SEPDevHandle;
      const bool managed = (encl.Flags & 0x0F) != 0;
      AB_IT_PD_INFO_S *e = nullptr;
      for (uint32_t i = 0; i < c->m_count && i < kItMaxPds && !e; ++i) {
        AB_IT_PD_INFO_S &r = c->m_itPdInfo[i];
        if (r.enclosureLogicalId == encl.EnclosureLogicalID && r.slot == static_cast<uint8_t>(d.Slot)) e = &r;
      }
      // A drive that a read cannot enter whole keeps its place unread; one
      // that finds no room is the rebuild's failure.
      if (!e || (!managed && sep)) {
        const uint32_t rc = AddPd(c, ctrl->ctrlId, &d);
        if (rc != AB_SUCCESS) keepFirst(status, rc);
      } else if (!sep) {
        twoPath(*e, d, false);
      } else {
        if (e->sasAddress[0] != d.SASAddress) {
          const uint32_t rc = AddPd(c, ctrl->ctrlId, &d);
          if (rc != AB_SUCCESS) keepFirst(status, rc);
          if (AB_IT_PD_INFO_S *f = byTargetId(c, d.DevHandle)) {
            e->partnerEnclDeviceId = f->deviceId;
            f->partnerEnclDeviceId = e->deviceId;
            f->sasAddress[1] = e->sasAddress[0];
            f->partnerTargetId = e->targetId;
            f->altDevHandle = e->devHandle;
            if (f->sasAddressCount < 2) ++f->sasAddressCount;
          }
        }
        twoPath(*e, d, true);
      }
    }
    if (d.DevHandle) lastGood = d.DevHandle;
    if (!nextDevice(ctrl->ctrlId, kMpi2ExtPageTypeSasDevice, lastGood, &d, status)) break;
  }
  DebugLog(kItLogProgress, "%s: getting first PD \n", "CollectSasDevInfo");
  // Every device takes its enclosure's own fields.
  // A record matched by enclosure index holds that index already; the IT
  // cache keeps no partner index to copy.
  // A drive of an enclosure whose own record's enclosure page could not be
  // read is shown in that enclosure, read as it was: only the fields it
  // takes from that record (its enclosure management, and so whether it
  // can be located) are not known, which its record keeps.
  hba::ApplyEnclosureFields(c->m_itPdInfo, std::min<uint32_t>(c->m_count, kItMaxPds),
                            [c](AB_IT_PD_INFO_S &r, const AB_IT_PD_INFO_S &encl, bool) {
                              r.enclDeviceId = encl.enclDeviceId;
                              r.partnerEnclDeviceId = encl.partnerEnclDeviceId;
                              r.enclosureManagement = encl.enclosureManagement;
                              r.sepBus = encl.sepBus;
                              if (c->m_enclosureUnread[&encl - c->m_itPdInfo]) c->m_enclosureUnread[&r - c->m_itPdInfo] = true;
                            });
  DebugLog(kItLogFail, "%s: Exit", "CollectSasDevInfo");
  return AB_SUCCESS;
}

// The read status of the first record kept unread, or whose own enclosure
// page or device type could not be read, 0 when there is none; asked by the rebuild that
// owns the records.
[[nodiscard]] uint32_t firstUnread(const CABITPDInfo *c) {
  for (uint32_t i = 0; i < c->m_count && i < kItMaxPds; ++i) {
    if (c->m_readStatus[i] != AB_SUCCESS) return c->m_readStatus[i];
    if (c->m_enclosurePageStatus[i] != AB_SUCCESS) return c->m_enclosurePageStatus[i];
    if (c->m_typeReadStatus[i] != AB_SUCCESS) return c->m_typeReadStatus[i];
  }
  return AB_SUCCESS;
}

void SavePdInfo(CABCtrl *ctrl) {
  CABITPDInfo *c = &ctrl->pdInfo;
  for (uint32_t i = 0; i < c->m_count && i < kItMaxPds; ++i) {
    const AB_IT_PD_INFO_S &e = c->m_itPdInfo[i];
    uint32_t pos = 0;
    if (CheckIfPdInRemovedList(c, &e, 1, &pos)) {
      c->m_removed_pdInfo[pos] = e;
    } else if (c->m_pdRmvdCount < kItMaxPds) {
      // A full list keeps its older records.
      c->m_removed_pdInfo[c->m_pdRmvdCount++] = e;
    }
  }
}

void CleanRemovedPdInfo(CABCtrl *ctrl) {
  CABITPDInfo *c = &ctrl->pdInfo;
  for (uint32_t i = 0; i < c->m_count && i < kItMaxPds; ++i) {
    uint32_t pos = 0;
    if (!CheckIfPdInRemovedList(c, &c->m_itPdInfo[i], 1, &pos)) continue;
    const uint32_t now = c->m_pdRmvdCount;
    for (uint32_t k = pos; k + 1 < now; ++k) c->m_removed_pdInfo[k] = c->m_removed_pdInfo[k + 1];
    AB_IT_PD_INFO_S &last = c->m_removed_pdInfo[now - 1];
    std::memset(static_cast<void *>(&last), 0, sizeof last);
    last.deviceId = last.devHandle = last.altDevHandle = 0xFFFF;
    c->m_pdRmvdCount = now - 1;
  }
}

}  // namespace

uint8_t PeripheralType(uint8_t byte0) { return byte0 == 0x14 ? 0 : static_cast<uint8_t>(byte0 & 0x0F); }

void StartCacheUpdate() {
  gABCacheInfoIT.updateRunning = 1;
  gABCacheInfoIT.updateComplete = 0;
}

void CompleteCacheUpdate() {
  gABCacheInfoIT.updateRunning = 0;
  gABCacheInfoIT.updateAborted = 0;
  gABCacheInfoIT.abortRequested = 0;
  gABCacheInfoIT.updateComplete = 1;
}

[[nodiscard]] uint32_t CheckIfPdInRemovedList(CABITPDInfo *c, const AB_IT_PD_INFO_S *e, uint8_t noWait, uint32_t *position) {
  WaitAndGetReadAccess(noWait);
  const uint32_t removed = c->m_pdRmvdCount < kItMaxPds ? c->m_pdRmvdCount : kItMaxPds;
  uint32_t found = 0;
  for (int k = 0; k < 2 && !found; ++k) {
    if (e->sasAddress[k] == 0) continue;
    for (uint32_t i = 0; i < removed && !found; ++i) {
      for (int j = 0; j < 2; ++j) {
        if (c->m_removed_pdInfo[i].sasAddress[j] != e->sasAddress[k]) continue;
        DebugLog(kItLogProgress, "%s: PD entry found in list at position %d", "CheckIfPdInRemovedList", i);
        *position = i;
        found = 1;
        break;
      }
    }
  }
  if (!found) DebugLog(kItLogStep, "%s: PD not in the Removed List", "CheckIfPdInRemovedList");
  ReleaseReadAccess();
  return found;
}

[[nodiscard]] uint32_t AddPd(CABITPDInfo *c, uint32_t ctrlId, const Mpi2SasDevicePage0 *d) {
  Mpi2SasEnclosurePage0 e{};
  const uint32_t enclosureRead = d->EnclosureHandle != 0 ? readEnclosure(ctrlId, d->EnclosureHandle, &e) : AB_SUCCESS;
  if (enclosureRead != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: GetSasEnclosurePage0 returned rval: 0x%x", "AddPd", enclosureRead);
  return addSasPd(c, ctrlId, d, d->EnclosureHandle != 0 ? &e : nullptr, enclosureRead);
}

[[nodiscard]] uint32_t AddPciePd(CABITPDInfo *c, uint32_t ctrlId, const Mpi26PcieDevicePage0 *d) {
  DebugLog(kItLogStep, "%s: Entry", "AddPciePd");
  Mpi2SasEnclosurePage0 e{};
  const uint32_t enclosureRead = d->EnclosureHandle != 0 ? readEnclosure(ctrlId, d->EnclosureHandle, &e) : AB_SUCCESS;
  if (enclosureRead != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: GetSasEnclosurePage0 returned rval: 0x%x", "AddPciePd", enclosureRead);
  return addPciePd(c, ctrlId, d, d->EnclosureHandle != 0 ? &e : nullptr, enclosureRead);
}

[[nodiscard]] uint32_t UpdateCtrlCache(CABCtrl *ctrl) {
  CABSystem &sys = gABSystemIT;
  uint32_t lock = hba::ABAcquireMutex(&sys.m_CacheUpdateMutex);
  if (lock != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: ABAccquireMutex Failed retVal 0x%x Exit", "UpdateCtrlCache", lock);
    // Nothing was rebuilt, which the caller is told; the cache keeps the
    // status of the rebuild before (at discovery: none has run, and the
    // drive list says so).
    finish(ctrl, false);
    return lock;
  }
  for (;;) {
    uint32_t count = __atomic_load_n(&gABCacheInfoIT.readerCount, __ATOMIC_ACQUIRE);
    if (count >= 1 && count < kWriterHeld) {
      DebugLog(kItLogProgress, "%s: %d instances reading m_pdInfo. Waiting 1 seconds to get access to update....",
               "UpdateCtrlCache", static_cast<int>(count));
      hba::OsPort().sleepMs(1000);
      continue;
    }
    if (__atomic_compare_exchange_n(&gABCacheInfoIT.readerCount, &count, kWriterHeld, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
      break;
  }
  StartCacheUpdate();
  CABITPDInfo *c = &ctrl->pdInfo;
  if (c->m_pdRmvdCount >= kItMaxPds) {
    DebugLog(kItLogProgress, "%s: Remove Count %d >= Max Count %d", "UpdateCtrlCache", c->m_pdRmvdCount, kItMaxPds);
    c->m_pdRmvdCount = 0;
  }
  SavePdInfo(ctrl);
  ResetPdInfo(c);
  // The rebuild's status is its walks' first failure: whatever a walk
  // passes over or ends on leaves the records short, and the drive list
  // answers that status. A drive kept unread leaves the list whole.
  uint32_t status = AB_SUCCESS;
  uint32_t rc = CollectPcieDevInfo(ctrl, &status);
  if (rc == AB_SUCCESS) rc = CollectSasDevInfo(ctrl, &status);
  if (rc != AB_SUCCESS) {
    // A walk failure ends the rebuild here; what was found stays, and so
    // does the removed list as it was saved.
    keepFirst(&status, rc);
    c->m_rebuildStatus = status;
    finish(ctrl, false);
    (void)hba::ABReleaseMutex(&sys.m_CacheUpdateMutex);  // a failed release leaves nothing to undo
    DebugLog(kItLogFail, "%s: Exit rval 0x%x\n", "UpdateCtrlCache", status);
    return status;
  }
  CleanRemovedPdInfo(ctrl);
  c->m_rebuildStatus = status;
  const uint32_t unread = firstUnread(c);
  // The cache is handed back before the next rebuild may take the mutex:
  // handed back after it, this end would open the records to readers in
  // the middle of that rebuild.
  finish(ctrl, true);
  (void)hba::ABReleaseMutex(&sys.m_CacheUpdateMutex);  // as above
  DebugLog(kItLogStep, "%s: Update completed, access to read is available: Exit rval 0x%x\n", "UpdateCtrlCache",
           status);
  return status != AB_SUCCESS ? status : unread;
}

}  // namespace it

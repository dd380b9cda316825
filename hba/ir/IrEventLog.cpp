/*
 * Turns the raw records of a controller, driver events and firmware-log entries, into event
 * details with a catalogue row, packed arguments and a text. Both mappers start through beginWalk,
 * step round the request's queue, build each candidate in place in the output array and count it
 * only when its row passes the request's filter. Device handles become the library's device ids
 * through the drive cache, which some events have rebuilt first; a slot per controller remembers
 * the event that last did so. The WithMutex functions run a request or a mapper under the
 * controller's mutex. IrEventLogLib hands the firmware-log side to the shared event-log code as a
 * table of callbacks.
 */
#include "hba/ir/IrEventLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hba/ir/IrAen.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2Events.h"
#include "msgzol/MsgzolIoctl.h"

namespace ir {

// Zero means no limit is set: MapDriverEvents then wraps at the queue's own record count. A larger
// value than that count is cut down to it.
uint16_t gMaxDriverEvents = 0;
// By controller position, the sequence number of the last topology or enclosure event that claimed
// the slot. Both event types share it, and firstForSlot reads 0 as empty.
uint32_t gTopologySlot[AB_MAX_CONTROLLERS] = {};
// The same for firmware-log entries, whose sequence numbers are read as 16 bits. It is kept apart
// from the topology slot because the two logs number their records independently of each other.
uint32_t gFwLogSlot[AB_MAX_CONTROLLERS] = {};
// The rebuild goes through this pointer so that it can be replaced; while it is null,
// RefreshCtrlCache returns without doing anything.
ResultFunction<uint32_t(CABCtrl *ctrl)> gIrCacheUpdate = UpdateCtrlCache;

namespace {

// These helpers copy bytes instead of casting, because the fields they read and write can lie at
// unaligned offsets. Values are taken in the host's byte order.
[[nodiscard]] uint32_t rd32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint64_t rd64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
void wr16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
void wr32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }
void wr64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

// The position of a controller id in the table (its low 24 bits).
uint32_t ctrlIndex(uint32_t ctrlId) { return ctrlId & 0xFFFFFF; }

}  // namespace

// Asks for a rebuild of the controller's drive cache and returns once no rebuild is marked as
// running. A null controller is ignored. The mappers call it outside their read-access sections.
void RefreshCtrlCache(CABCtrl *ctrl) {
  if (!ctrl || !gIrCacheUpdate) return;
  // The event is told from what the cache then holds, whole or not: a
  // drive the rebuild could not enter is looked up again by the caller,
  // and named 0xFFFF when it is still not there.
  (void)gIrCacheUpdate(ctrl);
  // The flag belongs to the shared cache state and not to one controller, so this also waits out a
  // rebuild that another thread began. Lookups after this point start from a finished cache.
  while (gABCacheInfo.updateRunning.load()) {
    DebugLog("Waiting for UpdateCtrlCache to complete");
    Sleep(1000);
  }
}

// ---- driver requests ----

[[nodiscard]] uint32_t QueryDriverEvents(uint32_t ctrlId, uint16_t *entries, uint32_t types[4]) {
  return hba::QueryDriverEvents(IrMptLib(), ctrlId, entries, types);
}

[[nodiscard]] uint32_t EnableDriverEvents(uint32_t ctrlId, const uint32_t types[4]) {
  return hba::EnableDriverEvents(IrMptLib(), ctrlId, types);
}

[[nodiscard]] uint32_t GetEventsPage(uint32_t ctrlId, void *buffer, uint32_t length) {
  return hba::GetEventsPage(IrMptLib(), ctrlId, buffer, length);
}

[[nodiscard]] uint32_t GetLogPage0(uint32_t ctrlId, void **page, uint32_t *length) {
  return hba::GetLogPage0(IrEventLogLib(), ctrlId, page, length);
}

// ---- wrappers under the controller's mutex ----

namespace {

// Runs body with the controller's mutex held. Body does not run when the controller is unknown or
// the mutex cannot be taken; the caller then gets that error instead.
template <class Body>
[[nodiscard]] uint32_t underCtrlMutex(uint32_t ctrlId, const char *name, Body body) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("%s: pCtrl for ctrlId %d is NULL\n", name, ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  uint32_t rc = ABAcquireMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("%s: ABAcquireMutex Failed %d\n", name, rc);
    return rc;
  }
  uint32_t result = body();
  rc = ABReleaseMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) DebugLog("%s: ABReleaseMutex Failed %d\n", name, rc);
  // The body's own error wins over a failed release: the release status is returned only when the
  // body succeeded.
  if (result == AB_SUCCESS) result = rc;
  DebugLog("%s: Returning %d", name, result);
  return result;
}

}  // namespace

// The mapper reports no status, so success here says only that the lock was taken and released;
// the number of mapped records is in request->numEntries. The mutex is chosen by ctrlId but the
// mapper works on request->ctrlId, so both must name the same controller.
[[nodiscard]] uint32_t MapDriverEventsWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out) {
  return underCtrlMutex(ctrlId, "MapDriverEventsWithMutex", [&] {
    MapDriverEvents(request, out);
    return AB_SUCCESS;
  });
}

// The same contract as for the driver events: ctrlId and request->ctrlId must agree, and the
// result count comes back in request->numEntries, which is 0 when nothing could be mapped.
[[nodiscard]] uint32_t MapFirmwareLogWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out) {
  return underCtrlMutex(ctrlId, "MapFirmwareLogWithMutex", [&] {
    MapFirmwareLog(request, out);
    return AB_SUCCESS;
  });
}

[[nodiscard]] uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void *buffer, uint32_t length) {
  return underCtrlMutex(ctrlId, "GetDriverEventsWithMutex", [&] {
    uint32_t rc = GetEventsPage(ctrlId, buffer, length);
    if (rc != AB_SUCCESS) DebugLog("GetDriverEventsWithMutex: GetEventsPage Failed %d\n", rc);
    return rc;
  });
}

[[nodiscard]] uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, void **page, uint32_t *length) {
  return underCtrlMutex(ctrlId, "GetFirmwareLogWithMutex", [&] {
    uint32_t rc = GetLogPage0(ctrlId, page, length);
    if (rc != AB_SUCCESS) DebugLog("GetFirmwareLogWithMutex: GetLogPage0 Failed %d\n", rc);
    return rc;
  });
}

// ---- lookups ----

namespace {

// By device handle: drives first, then the other devices.
AB_IR_PD_INFO_S *pdByHandle(CABIRPDInfo *c, uint16_t handle) {
  // Cache entries without a device carry the handle 0xFFFF, so searching for that value would
  // return an unused entry.
  if (handle == 0xFFFF) return nullptr;
  // Keeps the first match that is no disk while the search goes on, since a disk with the same
  // handle may stand later in the array and has to win.
  AB_IR_PD_INFO_S *other = nullptr;
  for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
    AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    if (r.devHandle != handle) continue;
    if (r.deviceType == 0) return &r;
    if (!other) other = &r;
  }
  return other;
}

// The result points into the removed list itself. On a live cache it may be used only while read
// access is held, which is why liveRemovedByHandle copies the record out.
AB_IR_PD_INFO_S *removedByHandle(CABIRPDInfo *c, uint16_t handle) {
  for (uint32_t i = 0; i < c->m_pdRmvdCount && i < kIrMaxPds; ++i)
    if (c->m_removed_pdInfo[i].devHandle == handle) return &c->m_removed_pdInfo[i];
  return nullptr;
}

// The lookups above on a controller's live cache, which a rebuild on
// another thread may be changing: the record found is copied as one reader.
bool liveByHandle(CABIRPDInfo *c, uint16_t handle, AB_IR_PD_INFO_S *out) {
  // The output is written only on a hit. Callers pass an uninitialised record and must test the
  // result before they read it.
  return UnderReadAccess([&] {
    const AB_IR_PD_INFO_S *r = pdByHandle(c, handle);
    if (r) *out = *r;
    return r != nullptr;
  });
}
bool liveRemovedByHandle(CABIRPDInfo *c, uint16_t handle, AB_IR_PD_INFO_S *out) {
  return UnderReadAccess([&] {
    const AB_IR_PD_INFO_S *r = removedByHandle(c, handle);
    if (r) *out = *r;
    return r != nullptr;
  });
}

// Volume target ids count down from the highest device handle the controller reports: with
// MaxDevHandle 300, volume handle 298 becomes target id 2.
uint16_t volumeTargetId(const CABCtrl *ctrl, uint16_t handle) {
  return static_cast<uint16_t>(ctrl->m_iocFactsReply.MaxDevHandle - handle);
}

// An enclosure index that the controller does not know is reported as 0, not as an unknown marker.
uint8_t mapEnclIndex(CABCtrl *ctrl, uint8_t index) { return IsEnclIndexInCtrl(ctrl, index) ? index : 0; }

// Packs a drive into the four bytes that the catalogue texts take as one number: device id,
// enclosure, slot. On a little-endian host, id 0x0012, enclosure 2 and slot 3 read back through
// pdArg as 0x03020012. An id of 0xFFFF and bytes of 0xFF stand for unknown.
void setPd(VZ_EVT_DETAIL *evt, size_t at, uint16_t deviceId, uint8_t encl, uint8_t slot) {
  wr16(evt->args + at, deviceId);
  evt->args[at + 2] = encl;
  evt->args[at + 3] = slot;
}

}  // namespace

// Translates the firmware's four-byte address (16-bit handle, enclosure, slot) into the first four
// argument bytes. Only the device id comes from the cache; enclosure and slot are taken from the
// address. When the handle is not cached, the id already in evt->args stays, so the caller decides
// what a miss looks like: the firmware-log mapper passes a zeroed record and gets 0.
void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt) {
  uint16_t handle = rd16(address);
  uint8_t encl = address[2], slot = address[3];
  uint16_t appId = rd16(evt->args);
  AB_IR_PD_INFO_S pd;
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId))
    if (liveByHandle(&ctrl->pdInfo, handle, &pd)) appId = pd.deviceId;
  setPd(evt, 0, appId, encl, slot);
  DebugLog("FillDeviceAddress : FWDeviceID = %d FWEnclIndex = %d, Slot = %d, AppDeviceID = %d AppEnclIndex = %d\n",
           handle, encl, slot, appId, encl);
}

// Finds the member of a volume that is rebuilding, which is physical disk state 6. The cache is
// asked first; if no member is marked there, the volume's configuration page gives the member
// numbers and each member's own page gives its state. It returns false, with nothing written to
// out, when no such disk is found, a page cannot be read or memory runs out.
bool GetPhysDiskNumOfRbldDrive(uint32_t ctrlId, uint16_t volumeHandle, AB_IR_PD_INFO_S *out) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return false;
  uint16_t target = volumeTargetId(ctrl, volumeHandle);
  CABIRPDInfo *c = &ctrl->pdInfo;
  const bool marked = UnderReadAccess([&] {
    for (uint32_t i = 0; i < c->m_count && i < kIrMaxPds; ++i) {
      const AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
      if (r.devHandle != 0xFFFF && r.volumeTargetId == target && r.physDiskState == 6) {
        *out = r;
        return true;
      }
    }
    return false;
  });
  if (marked) return true;
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = sizeof(Mpi2RaidVolPage0);
  icp.pData = std::calloc(1, icp.dataLen);
  if (!icp.pData) return false;
  icp.request.Header.PageType = kMpi2PageTypeRaidVolume;
  icp.request.Header.PageNumber = 0;
  // Form 1 addresses the page by what stands in the low bits: the volume handle here, the physical
  // disk number for the member pages below.
  icp.request.PageAddress = kMpi2PgadForm1 | volumeHandle;
  bool found = false;
  if (GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent) == AB_SUCCESS) {
    const auto *vol = static_cast<const Mpi2RaidVolPage0 *>(icp.pData);
    // The member count comes from the page, so it is capped by the entries that fit into dataLen
    // bytes; otherwise a larger count would make the loop read past the buffer.
    uint32_t room = icp.dataLen > offsetof(Mpi2RaidVolPage0, PhysDisk)
                        ? (icp.dataLen - offsetof(Mpi2RaidVolPage0, PhysDisk)) / sizeof(Mpi2RaidVol0PhysDisk)
                        : 0;
    uint32_t members = std::min<uint32_t>(vol->NumPhysDisks, room);
    for (uint32_t i = 0; i < members && !found; ++i) {
      uint8_t num = vol->PhysDisk[i].PhysDiskNum;
      AB_CONFIG_PAGE_S pp{};
      pp.ctrlId = ctrlId;
      pp.dataLen = sizeof(Mpi2RaidPhysDiskPage0);
      pp.pData = std::calloc(1, pp.dataLen);
      if (!pp.pData) break;
      pp.request.Header.PageType = kMpi2PageTypeRaidPhysDisk;
      pp.request.Header.PageNumber = 0;
      pp.request.PageAddress = kMpi2PgadForm1 | num;
      bool ok = GetConfigPage(&pp, kMpi2ConfigActionPageReadCurrent) == AB_SUCCESS;
      if (ok && static_cast<const Mpi2RaidPhysDiskPage0 *>(pp.pData)->PhysDiskState == 6) {
        DebugLog("GetPhysDiskNumOfRbldDrive: pd with physdisknum %d is rebuilding", num);
        // The disk number is the only link from the page to a cache record. If no entry in use has
        // it, the loop goes on with the next member.
        found = UnderReadAccess([&] {
          for (uint32_t d = 0; d < c->m_count && d < kIrMaxPds; ++d) {
            AB_IR_PD_INFO_S &r = c->m_irPdInfo[d];
            if (r.devHandle == 0xFFFF || r.physDiskNum != num) continue;
            r.physDiskState = 6;
            *out = r;
            return true;
          }
          return false;
        });
      }
      std::free(pp.pData);
      // One unreadable member page ends the search as not found. The member's buffer is already
      // released here, and the volume's is released after the loop.
      if (!ok) break;
    }
  }
  std::free(icp.pData);
  return found;
}

// ---- the mappers ----

namespace {

// Where a walk begins: index is a record position in the queue, and count is the number of records
// to visit from there, whether or not they are kept.
struct Walk {
  AB_MAP_EVT_PARAM *req;
  int index;
  uint32_t count;
};

// Steps 1-3 of both mappers: the first index and the count; false when
// nothing is to be mapped (numEntries already set).
bool beginWalk(AB_MAP_EVT_PARAM *req, const char *name, bool driver, CABCtrl **ctrl, Walk *w) {
  if (driver) DebugLog("MapDriverEvents: Entry");
  int index = -1;
  uint32_t count = 0;
  int go = hba::BeginMapWalk(IrEventLogLib(), *req->queue, req->ctrlId, &req->startSeqNum, req->numEntries, name,
                             &index, &count);
  if (go < 0) return false;
  *ctrl = gABSystemIR.GetCtrl(req->ctrlId);
  // A zero result or an unknown controller clears the count here, so that the caller does not take
  // its own room for a number of mapped records.
  if (go == 0 || !*ctrl) {
    req->numEntries = 0;
    return false;
  }
  *w = Walk{req, index, count};
  return true;
}

// Step 5: keeps the record when its row passes the request's filter.
bool keep(const AB_MAP_EVT_PARAM *req, const AB_EVT_DESCRIPTION *row, VZ_EVT_DETAIL *evt, const char *text) {
  return hba::KeepEvent(row, req->classLocale, evt, text);
}

// The row is dereferenced at once and must not be null. The arguments live only for this call.
void describe(char *text, const AB_EVT_DESCRIPTION *row, std::initializer_list<EvtDescArg> args) {
  GenerateDescStr(text, static_cast<uint8_t>(row->argtype), row->description, static_cast<uint8_t>(args.size()),
                  args.begin());
}

uint32_t pdArg(const VZ_EVT_DETAIL *e, size_t at) { return rd32(e->args + at); }

uint32_t nowEventTime() { return EventTimeFromUnix(static_cast<uint64_t>(std::time(nullptr))); }

// The topology slot: true when this event has not made the library rebuild
// the cache yet (the slot then holds it).
bool firstForSlot(uint32_t *slot, uint32_t seq) {
  // With sequence number 41 the first call stores 41 and returns true, and later calls for 41
  // return false until another event takes the slot. A sequence number of 0 always counts as
  // first, because 0 also means an empty slot.
  if (*slot != 0 && *slot == seq) return false;
  *slot = seq;
  return true;
}

}  // namespace

// On entry req->numEntries is the room in out, on return the number of records kept, packed from
// the front. A record that is dropped is not counted, so the next candidate overwrites it; entries
// at or after the returned count may hold leftovers and must not be read.
void MapDriverEvents(AB_MAP_EVT_PARAM *req, VZ_EVT_DETAIL *out) {
  CABCtrl *ctrl = nullptr;
  Walk w{};
  if (!beginWalk(req, "MapDriverEvents", true, &ctrl, &w)) return;
  const hba::EventQueue &q = *req->queue;
  const uint32_t pos = ctrlIndex(req->ctrlId) % AB_MAX_CONTROLLERS;
  const uint16_t room = req->numEntries;
  uint16_t kept = 0;
  int index = w.index;
  // With gMaxDriverEvents 0 or 200 and a queue of 50 records the walk wraps at 50; with 20 it
  // wraps at 20. The lower bound of 1 keeps the modulo from dividing by zero.
  const int wrap = std::max<int>(1, std::min<int>(gMaxDriverEvents ? gMaxDriverEvents : q.count(), q.count()));
  for (uint32_t done = 0; done < w.count && kept < room; ++done, index = (index + 1) % wrap) {
    const uint8_t *entry = q.record(index);
    // A driver record starts with the 32-bit event type, then the 32-bit sequence number; the
    // event data follow from byte 8.
    const uint32_t type = rd32(entry), seq = rd32(entry + 4);
    const uint8_t *data = entry + 8;
    DebugLog("MapDriverEvents: Event Sequence Number: %x", seq);
    DebugHexDump("Event Data Dump", entry, kIrDriverEventSize);
    auto fresh = [&](VZ_EVT_DETAIL *e) {
      std::memset(e, 0, sizeof *e);
      e->seqNum = seq;
      // No time is taken from the driver record, so the event carries the moment of mapping.
      // Mapping the same event again later gives a later time.
      e->timeStamp = nowEventTime();
    };
    char text[kIrDescOutSize];
    switch (type) {
      case kMpi2EventSasDeviceStatusChange: {
        VZ_EVT_DETAIL *e = &out[kept];
        fresh(e);
        std::memset(text, 0, sizeof text);
        if (data[2] != kMpi2EventSasDevStatRcSmartData) {
          DebugLog("MapDriverEvents: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d\n", data[2]);
          break;
        }
        // Unknown markers first, so that a drive that is no longer in the cache is still reported,
        // only without its address.
        setPd(e, 0, 0xFFFF, 0xFF, 0xFF);
        AB_IR_PD_INFO_S pd;
        if (liveByHandle(&ctrl->pdInfo, rd16(data + 6), &pd)) setPd(e, 0, pd.deviceId, pd.enclIndex, pd.slot);
        const AB_EVT_DESCRIPTION *row = EventDescription(96);
        describe(text, row, {EvtNum(pdArg(e, 0))});
        if (keep(req, row, e, text)) ++kept;
        break;
      }
      case kMpi2EventIrOperationStatus: {
        VZ_EVT_DETAIL *e = &out[kept];
        fresh(e);
        std::memset(text, 0, sizeof text);
        uint16_t volHandle = rd16(data);
        uint8_t op = data[4];
        // Scales the percentage to the full 16-bit range: 50 gives 50 * 65535 / 100 = 32767, and
        // 100 gives 65535.
        uint32_t progress = (static_cast<uint32_t>(data[5]) * 65535u / 100u) & 0xFFFF;
        // Capped so that it fits into the upper half of the progress word. A progress of 50
        // percent with an elapsed value of 120 is packed as 0x00787FFF.
        uint32_t elapsed = std::min<uint32_t>(rd32(data + 8), 0xFFFF);
        uint32_t prog = progress | (elapsed << 16);
        const AB_EVT_DESCRIPTION *row = nullptr;
        if (op == 0) {
          AB_IR_PD_INFO_S pd;
          // Operation 0 is reported against the rebuilding disk and not the volume. If that disk
          // cannot be determined there is nothing to name, and the event is dropped.
          if (!GetPhysDiskNumOfRbldDrive(req->ctrlId, volHandle, &pd)) break;
          setPd(e, 0, pd.deviceId, pd.enclIndex, pd.slot);
          wr32(e->args + 4, prog);
          row = EventDescription(103);
          describe(text, row, {EvtNum(pdArg(e, 0)), EvtNum(prog)});
        } else {
          // The other operations are reported against the volume. Operations 2 and 4 share one
          // catalogue code, and a value outside 1 to 4 gives 0 and drops the event.
          uint32_t code = op == 1 ? 77 : (op == 2 || op == 4) ? 65 : op == 3 ? 52 : 0;
          if (!code) break;
          wr16(e->args, volumeTargetId(ctrl, volHandle));
          wr32(e->args + 4, prog);
          row = EventDescription(code);
          describe(text, row, {EvtNum(pdArg(e, 0)), EvtNum(prog)});
        }
        if (keep(req, row, e, text)) ++kept;
        break;
      }
      case kMpi2EventSasDiscovery: {
        VZ_EVT_DETAIL *e = &out[kept];
        fresh(e);
        // A discovery code of 0 means that this status has no catalogue event. The row's
        // description is used as it stands, without arguments.
        if (uint32_t code = hba::DiscoveryEventCode(rd32(data + 4))) {
          const AB_EVT_DESCRIPTION *row = EventDescription(code);
          if (keep(req, row, e, row->description)) ++kept;
        }
        break;
      }
      case kMpi2EventSasTopologyChangeList: {
        uint16_t enclHandle = rd16(data);
        uint8_t entries = data[8], startPhy = data[9], port = data[11];
        // A low handle byte of 0 or 1 gives the unknown marker 0xFF; a larger one serves as the
        // enclosure index, so handle 2 becomes index 2.
        const uint8_t enclIdx = (enclHandle & 0xFF) > 1 ? static_cast<uint8_t>(enclHandle & 0xFF) : 0xFF;
        // The event data hold 192 bytes, 12 of them a header, with 4 bytes per phy: at most 45
        // entries. A larger count in the record is cut off there.
        const uint32_t maxEntries = (192 - 12) / 4;
        // One topology event can yield several output records, all with the same sequence number,
        // so the room is checked again for each phy.
        for (uint32_t i = 0; i < entries && i < maxEntries && kept < room; ++i) {
          const uint8_t *phy = data + 12 + 4 * i;
          uint16_t attached = rd16(phy);
          uint8_t rate = phy[2], reason = phy[3] & 0x0F;
          VZ_EVT_DETAIL *e = &out[kept];
          fresh(e);
          std::memset(text, 0, sizeof text);
          const AB_EVT_DESCRIPTION *row = nullptr;
          if (reason == kMpi2EventSasTopoRcPhyChanged) {
            // The helper writes the text itself and returns 0 when the link change is no event.
            // The phy number is the start phy plus the entry's position: start 4 and entry 2 mean
            // phy 6.
            uint32_t code = hba::PhyLinkEvent(rate, port, startPhy + i, text, sizeof text);
            if (!code) continue;
            row = EventDescription(code);
            wr32(e->args, port);
            wr32(e->args + 4, startPhy + i);
          } else if (reason == kMpi2EventSasTopoRcTargetAdded) {
            // A topology event that adds eight drives rebuilds the cache for the first of them
            // only; the others are looked up in the same result.
            if (firstForSlot(&gTopologySlot[pos], seq)) {
              RefreshCtrlCache(ctrl);
              // The device-port fields only, as at discovery.
              ctrl->sasConnectionStatus = GetSASPhyConnection(ctrl);
            }
            setPd(e, 0, 0xFFFF, enclIdx, 0xFF);
            // Up to three lookups, with a further rebuild after the first and the second miss.
            // After the third the event goes out with device id 0xFFFF and an unknown slot.
            for (int tries = 0; tries < 3; ++tries) {
              AB_IR_PD_INFO_S pd;
              if (liveByHandle(&ctrl->pdInfo, attached, &pd)) {
                wr16(e->args, pd.deviceId);
                e->args[3] = pd.slot;
              }
              if (rd16(e->args) != 0xFFFF || tries == 2) break;
              DebugLog("Invalid device id!!! Retry count = %d", tries + 1);
              RefreshCtrlCache(ctrl);
            }
            row = EventDescription(91);
            describe(text, row, {EvtNum(pdArg(e, 0))});
          } else if (reason == kMpi2EventSasTopoRcTargetNotResponding) {
            // The removed list is searched after the rebuild. Only the slot is taken from it; the
            // device id stays 0xFFFF for a removed target.
            if (firstForSlot(&gTopologySlot[pos], seq)) RefreshCtrlCache(ctrl);
            setPd(e, 0, 0xFFFF, enclIdx, 0xFF);
            AB_IR_PD_INFO_S gone;
            if (liveRemovedByHandle(&ctrl->pdInfo, attached, &gone)) e->args[3] = gone.slot;
            DebugLog("IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE: VZ_EVT_PD_REMOVED-> devId = 0x%x, enclIndex = 0x%x, slot = 0x%x",
                     rd16(e->args), e->args[2], e->args[3]);
            row = EventDescription(112);
            describe(text, row, {EvtNum(pdArg(e, 0))});
          } else {
            continue;
          }
          if (keep(req, row, e, text)) ++kept;
        }
        // Claimed even when the event held nothing but link changes, so that mapping the same
        // event again does not count as its first time.
        gTopologySlot[pos] = seq;
        break;
      }
      case kMpi2EventSasEnclDeviceStatusChange: {
        uint16_t enclHandle = rd16(data);
        uint8_t reason = data[2];
        if (enclHandle <= 1) break;
        // Uses the topology slot too, so an enclosure event replaces the topology event remembered
        // there, and the other way round.
        if (firstForSlot(&gTopologySlot[pos], seq)) RefreshCtrlCache(ctrl);
        VZ_EVT_DETAIL *e = &out[kept];
        fresh(e);
        std::memset(text, 0, sizeof text);
        const AB_EVT_DESCRIPTION *row = nullptr;
        const uint8_t low = static_cast<uint8_t>(enclHandle & 0xFF);
        CABIRPDInfo &c = ctrl->pdInfo;
        if (reason == kMpi2EventSasEnclRcAdded) {
          // The enclosure's own entry is the one whose device id equals its enclosure device id.
          // The search stops at the first such entry with this index, and without enclosure
          // management the row stays null and no event is raised.
          UnderReadAccess([&] {
            for (uint32_t i = 0; i < c.m_count && i < kIrMaxPds; ++i) {
              const AB_IR_PD_INFO_S &r = c.m_irPdInfo[i];
              if (r.devHandle == 0xFFFF || r.deviceId != r.enclDeviceId || r.enclIndex != low) continue;
              if (r.enclosureManagement == 1) {
                setPd(e, 0, r.deviceId, r.enclIndex, r.slot);
                row = EventDescription(164);
              }
              break;
            }
          });
        } else if (reason == kMpi2EventSasEnclRcNotResponding) {
          // An enclosure that is gone is looked for in the removed list, by its index or by the
          // handle of its management device. If neither matches, no event is raised.
          UnderReadAccess([&] {
            for (uint32_t i = 0; i < c.m_pdRmvdCount && i < kIrMaxPds; ++i) {
              const AB_IR_PD_INFO_S &r = c.m_removed_pdInfo[i];
              if (r.deviceId != r.enclDeviceId || (r.enclIndex != enclHandle && r.sepHandle != enclHandle)) continue;
              setPd(e, 0, r.deviceId, low, r.slot);
              row = EventDescription(166);
              break;
            }
          });
        }
        if (!row) break;
        describe(text, row, {EvtNum(pdArg(e, 0))});
        if (keep(req, row, e, text)) ++kept;
        break;
      }
      case kMpi2EventDiagnosticTriggerFired: {
        VZ_EVT_DETAIL *e = &out[kept];
        fresh(e);
        std::memcpy(e->args, data, 12);
        const AB_EVT_DESCRIPTION *row = EventDescription(kIrDiagEventCode);
        DebugLog("MapDriverEvents : pEvtDesc : code %x locale %d eventclass %d argtype %d \n", row->code, row->locale,
                 row->eventclass, row->argtype);
        if (keep(req, row, e, row->description)) ++kept;
        break;
      }
      default:
        DebugLog("MapDriverEvents : Event not mapped; pInfo->EventType = 0x%x\n", type);
        break;
    }
  }
  req->numEntries = kept;
  DebugLog("MapDriverEvents : Exit : numEntries = %d\n", kept);
}

namespace {

// Firmware-log volume states to Qdx volume states (0/1 offline, 4
// degraded, 5 optimal); others stay as the firmware wrote them.
[[nodiscard]] uint32_t fwVolumeState(uint8_t s) {
  switch (s) {
    case 0: case 1: return 0;
    case 4: return 2;
    case 5: return 3;
    default: return s;
  }
}

// Firmware-log drive states to Qdx drive states.
[[nodiscard]] uint32_t fwDriveState(uint8_t s) {
  switch (s) {
    case 1: return 0x11;
    case 2: return 0x10;
    case 3: case 7: return 0x18;
    case 4: return 0x02;
    case 5: case 6: return 0x14;
    default: return s;
  }
}

// Firmware-log code to catalogue code (0: not mapped).
[[nodiscard]] uint32_t fwCatalogueCode(uint32_t logCode) {
  struct Row {
    uint32_t log, code;
  };
  // Several log codes may share a catalogue code: 49 and 52 both give 66, and 50 and 53 both give
  // 58.
  static constexpr Row rows[] = {
      {1, 0},    {2, 20},   {3, 21},   {4, 22},   {5, 47},   {7, 50},   {8, 68},   {9, 70},   {10, 72},
      {11, 73},  {12, 81},  {13, 92},  {14, 96},  {15, 100}, {17, 102}, {19, 105}, {21, 114}, {22, 135},
      {23, 136}, {24, 137}, {25, 138}, {26, 139}, {27, 189}, {28, 196}, {30, 222}, {31, 226}, {32, 193},
      {33, 245}, {34, 113}, {35, 197}, {36, 91},  {37, 112}, {39, 109}, {41, 219}, {42, 220}, {43, 289},
      {44, 288}, {47, 53},  {48, 48},  {49, 66},  {52, 66},  {50, 58},  {53, 58},  {51, 60},  {54, 60},
      {55, 56},  {57, 61},  {59, 236}, {61, 80},  {62, 74},  {93, 299}, {94, 300},
  };
  for (const Row &r : rows)
    if (r.log == logCode) return r.code;
  // Log code 1 maps to catalogue code 0, so a log code missing from the table needs a value of its
  // own. MapFirmwareLog turns it into a null row.
  return 0xFFFFFFFF;
}

}  // namespace

// The counterpart of MapDriverEvents for firmware-log entries, with the same use of
// req->numEntries and out. It works with two views of the drives: the live cache for the PD
// arguments and a private copy, taken before the walk, for lookups by slot, handle or target id.
// Rebuilds during the walk change only the live cache.
void MapFirmwareLog(AB_MAP_EVT_PARAM *req, VZ_EVT_DETAIL *out) {
  CABCtrl *ctrl = nullptr;
  Walk w{};
  if (!beginWalk(req, "MapFirmwareLog", false, &ctrl, &w)) return;
  const hba::EventQueue &q = *req->queue;
  const uint32_t pos = ctrlIndex(req->ctrlId) % AB_MAX_CONTROLLERS;
  // The lookups in the copy hand out pointers that are used without read access, which the live
  // cache would not allow. Without memory for the copy nothing is mapped and the count is 0.
  auto *copy = static_cast<CABIRPDInfo *>(std::calloc(1, sizeof(CABIRPDInfo)));
  if (!copy) {
    req->numEntries = 0;
    return;
  }
  InitPrivateCopy(copy);
  CopyPdInfo(copy, &ctrl->pdInfo);
  const uint16_t room = req->numEntries;
  uint16_t kept = 0;
  int index = w.index;
  const int n = q.count();
  for (uint32_t done = 0; done < w.count && kept < room; ++done, index = (index + 1) % n) {
    const uint8_t *entry = q.record(index);
    // A log entry holds its 64-bit time at byte 0, the 16-bit sequence number at byte 12 and the
    // log data from byte 20. The log code is the first four bytes of that data.
    const uint16_t seq = rd16(entry + 12);
    const uint8_t *ld = entry + 20;  // log data
    const uint32_t logCode = rd32(ld);
    VZ_EVT_DETAIL *e = &out[kept];
    std::memset(e, 0, sizeof *e);
    char text[kIrDescOutSize] = {};
    e->seqNum = seq;
    e->timeStamp = hba::FirmwareLogTime(rd64(entry));
    DebugLog("MapFirmwareLog: Before switch pLogDetail->EventCode = %d\n", logCode);
    const uint32_t code = fwCatalogueCode(logCode);
    const AB_EVT_DESCRIPTION *row = code == 0xFFFFFFFF ? nullptr : EventDescription(code);
    // Writes the target id of the volume whose handle lies at byte at of the log data to byte
    // argAt of the arguments.
    auto LD = [&](size_t at, size_t argAt = 0) { wr16(e->args + argAt, volumeTargetId(ctrl, rd16(ld + at))); };
    // FillDeviceAddress always writes to the start of the arguments. The temporary record keeps it
    // from overwriting values already stored there, such as the two 64-bit values of code 31,
    // whose drive belongs at byte 16.
    auto PD = [&](size_t at, size_t argAt = 0) {
      VZ_EVT_DETAIL tmp{};
      FillDeviceAddress(req->ctrlId, ld + at, &tmp);
      std::memcpy(e->args + argAt, tmp.args, 4);
    };
    auto slotCheck = [&]() {
      if (firstForSlot(&gFwLogSlot[pos], seq)) RefreshCtrlCache(ctrl);
    };
    auto text1 = [&](uint32_t v) { describe(text, row, {EvtNum(v)}); };
    bool drop = false;
    // The cases use row before the null test that follows the switch, so a log code added here
    // needs its entry in fwCatalogueCode as well.
    switch (logCode) {
      case 1: {
        std::memcpy(e->args, ld + 8, 8);
        std::snprintf(text, sizeof text, row->description, rd16(ld + 10), rd16(ld + 8), rd16(ld + 14), rd16(ld + 12));
        // Takes the slot without a rebuild, so a slotCheck with this same sequence number would
        // not rebuild either.
        if (gFwLogSlot[pos] != seq) gFwLogSlot[pos] = seq;
        break;
      }
      case 2: case 4: case 30: std::snprintf(text, sizeof text, "%s", row->description); break;
      case 3: {
        std::memcpy(e->args, ld + 8, 20);
        // One byte longer than the field, because the 20 bytes of the log need not end in a zero.
        char image[21] = {};
        std::memcpy(image, ld + 8, 20);
        std::snprintf(text, sizeof text, row->description, image);
        break;
      }
      case 5: {
        wr64(e->args, rd64(ld + 8));
        LD(24, 16);
        AB_IR_PD_INFO_S *pd = GetPdInfoByEnclIndexSlot(copy, ld[26], ld[27]);
        // A drive not found by enclosure and slot gets device id 0; the enclosure and slot from
        // the log are reported either way.
        wr16(e->args + 20, pd ? pd->deviceId : 0);
        e->args[22] = ld[26];
        e->args[23] = ld[27];
        describe(text, row, {EvtNum(rd32(e->args + 16)), EvtNum(rd32(e->args + 20)), EvtNum(rd64(e->args)),
                             EvtNum(rd64(e->args + 8))});
        break;
      }
      case 7: {
        wr64(e->args, rd64(ld + 8));
        std::memcpy(e->args + 8, ld + 16, 4);
        LD(20, 12);
        describe(text, row, {EvtNum(rd32(e->args + 12)), EvtNum(rd32(e->args + 8)), EvtNum(rd64(e->args))});
        break;
      }
      case 8: case 9: case 10: case 48: case 50: case 53: case 61: case 62:
        LD(8);
        text1(rd32(e->args));
        break;
      // The same handling as the group above, but these entries carry the volume handle at byte 16
      // of the log data instead of byte 8.
      case 47: case 49: case 52: case 55: case 57:
        LD(16);
        text1(rd32(e->args));
        break;
      case 25:
        slotCheck();
        LD(8);
        text1(rd32(e->args));
        break;
      case 26:
        LD(8);
        text1(rd32(e->args));
        slotCheck();
        break;
      case 11: {
        LD(8);
        // The arguments hold two 32-byte records, at bytes 4 and 36. The log supplies only byte 22
        // of each; the rest stays zero.
        e->args[4 + 22] = ld[12];
        e->args[36 + 22] = ld[13];
        describe(text, row, {EvtNum(rd32(e->args)), EvtRecord(e->args + 4, 32), EvtRecord(e->args + 36, 32)});
        break;
      }
      case 12: {
        LD(8);
        // Logged states 5 and 4 are stored as 3 and 2.
        wr32(e->args + 4, fwVolumeState(ld[12]));
        wr32(e->args + 8, fwVolumeState(ld[16]));
        describe(text, row, {EvtNum(rd32(e->args)), EvtNum(rd32(e->args + 4)), EvtNum(rd32(e->args + 8))});
        break;
      }
      case 13: case 14: case 15: case 17: case 19: case 24: case 27: case 28: case 32: case 33: case 59: case 93:
      case 94:
        PD(8);
        text1(rd32(e->args));
        break;
      case 36: case 37:
        // The drive is looked up before the rebuild, so the event carries the device id the cache
        // had until then. A removed drive may no longer be found afterwards.
        PD(8);
        text1(rd32(e->args));
        slotCheck();
        break;
      case 21: {
        // Comes before the test for a dropped change, so the cache is brought up to date even when
        // the event itself is not reported.
        slotCheck();
        if (rd32(ld + 16) == 1) {
          DebugLog("IOPI_LOG_CODE_PD_STATE_CHANGE: Pd state change from FAILED to MISSING, skipping this event seqNum %d "
                   "since we cannot map MISSING state",
                   seq);
          drop = true;
          break;
        }
        PD(8);
        wr32(e->args + 4, fwDriveState(ld[12]));
        wr32(e->args + 8, fwDriveState(ld[16]));
        describe(text, row, {EvtNum(rd32(e->args)), EvtNum(rd32(e->args + 4)), EvtNum(rd32(e->args + 8))});
        break;
      }
      case 22: case 23:
        PD(8);
        e->args[8] &= static_cast<uint8_t>(~1u);
        text1(rd32(e->args));
        // Does not go through the slot: each mapping of such an entry asks for a rebuild, after
        // its drive has been looked up.
        RefreshCtrlCache(ctrl);
        break;
      case 31: {
        wr64(e->args, rd64(ld + 8));
        wr64(e->args + 8, rd64(ld + 16));
        PD(24, 16);
        describe(text, row, {EvtNum(rd32(e->args + 16)), EvtNum(rd64(e->args)), EvtNum(rd64(e->args + 8))});
        break;
      }
      case 34: {
        PD(8);
        e->args[4] = 16;
        e->args[5] = 64;
        e->args[8] = ld[12];
        e->args[24] = 0x70;
        // Only the low four bits of the logged byte are taken over; the upper four keep what the
        // record had.
        e->args[26] = static_cast<uint8_t>((e->args[26] & 0xF0) | (ld[13] & 0x0F));
        e->args[36] = ld[14];
        e->args[37] = ld[15];
        describe(text, row, {EvtNum(rd32(e->args)), EvtRecord(e->args, 88)});
        break;
      }
      case 35: {
        wr64(e->args, rd64(ld + 8));
        PD(24, 8);
        describe(text, row, {EvtNum(rd32(e->args + 8)), EvtNum(rd64(e->args))});
        break;
      }
      case 39: {
        wr64(e->args, rd64(ld + 8));
        uint16_t handle = rd16(ld + 16);
        AB_IR_PD_INFO_S *pd = pdByHandle(copy, handle);
        // Unlike the PD arguments, this lookup uses the private copy and marks a miss with 0xFFFF,
        // and an enclosure index unknown to the controller becomes 0.
        wr16(e->args + 8, pd ? pd->deviceId : 0xFFFF);
        e->args[10] = mapEnclIndex(ctrl, ld[18]);
        e->args[11] = ld[19];
        describe(text, row, {EvtNum(rd32(e->args + 8)), EvtNum(rd64(e->args))});
        break;
      }
      case 41: case 42:
        std::snprintf(text, sizeof text, "%s", row->description);
        RefreshCtrlCache(ctrl);
        break;
      case 43: case 44: {
        uint16_t handle = rd16(ld + 8);
        uint16_t deviceId = 0;
        uint32_t path = 0;
        uint64_t address = 0;
        // The handle tells which of a drive's two ports is meant: a match with the target id is
        // path 0 with the first SAS address, one with the partner's target id is path 1 with the
        // second. Without a match the device id, path and address all stay 0.
        for (uint32_t i = 0; i < copy->m_count && i < kIrMaxPds; ++i) {
          const AB_IR_PD_INFO_S &r = copy->m_irPdInfo[i];
          if (r.devHandle == 0xFFFF) continue;
          if (r.targetId == handle) {
            deviceId = r.deviceId;
            path = 0;
            address = r.sasAddress[0];
            break;
          }
          if (r.partnerTargetId == handle) {
            deviceId = r.deviceId;
            path = 1;
            address = r.sasAddress[1];
            break;
          }
        }
        wr16(e->args, deviceId);
        e->args[2] = mapEnclIndex(ctrl, ld[10]);
        e->args[3] = ld[11];
        wr32(e->args + 4, path);
        wr64(e->args + 8, address);
        describe(text, row, {EvtNum(rd32(e->args)), EvtNum(path), EvtNum(address)});
        RefreshCtrlCache(ctrl);
        break;
      }
      case 51: case 54: {
        wr64(e->args, rd64(ld + 8));
        // The text takes a drive argument, but none is read from the log, so the unknown markers
        // fill its place.
        setPd(e, 8, 0xFFFF, 0xFF, 0xFF);
        LD(16, 12);
        describe(text, row, {EvtNum(rd32(e->args + 12)), EvtNum(rd32(e->args + 8)), EvtNum(rd64(e->args))});
        break;
      }
      default:
        DebugLog("MapFirmwareLog : Event not mapped; pLogDetail->EventCode = 0x%x\n", logCode);
        drop = true;
        break;
    }
    DebugLog("MapFirmwareLog: After switch str = %d\n", static_cast<int>(std::strlen(text)));
    // Leaves kept as it is, so the next entry reuses and clears this output record.
    if (drop || !row) continue;
    DebugLog("MapFirmwareLog: Inside pEvtDesc\n");
    if (keep(req, row, e, text)) {
      DebugLog("MapFirmwareLog: pEvtTmp->description %s, k %d\n", e->description, kept);
      ++kept;
    }
  }
  std::free(copy);
  req->numEntries = kept;
  DebugLog("MapFirmwareLog : Exit : numEntries = %d\n", kept);
}

// ---- the event commands ----

[[nodiscard]] uint32_t GetEventSequenceInfo(uint32_t ctrlId, QdxEventLogInfo *info) {
  return hba::GetEventSequenceInfo(IrEventLogLib(), ctrlId, info);
}

// The size is checked before the pointer, so a short buffer is answered with the size error even
// when the pointer is null.
[[nodiscard]] uint32_t GetEventSequenceInfoFunc(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(QdxEventLogInfo)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return GetEventSequenceInfo(rec->ctrlId, static_cast<QdxEventLogInfo *>(rec->pData));
}

uint32_t GetEventDetailsFunc(AB_LIB_CMD_PARAM_S *rec) { return hba::GetEventDetails(IrEventLogLib(), rec); }

uint32_t ClearLogPage0(AB_LIB_CMD_PARAM_S *rec) { return hba::ClearLogPage0(IrEventLogLib(), rec->ctrlId); }

// ---- this library's side of the shared event log ----

namespace {

bool knownCtrl(uint32_t ctrlId) { return gABSystemIR.GetCtrl(ctrlId) != nullptr; }

// An unknown controller id gives a null pointer here, which RefreshCtrlCache ignores.
void refreshCtrl(uint32_t ctrlId) { RefreshCtrlCache(gABSystemIR.GetCtrl(ctrlId)); }

// Packs the shared code's separate arguments into a request and returns how many records were
// mapped. The array out needs space for room records. No mutex is taken here.
uint16_t mapLog(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start, uint16_t room,
                VZ_EVT_DETAIL *out) {
  AB_MAP_EVT_PARAM req{&q, ctrlId, classLocale, start, room};
  MapFirmwareLog(&req, out);
  return req.numEntries;
}

}  // namespace

const hba::EventLogLib &IrEventLogLib() {
  // Built on the first call, so it does not depend on the order in which static objects of other
  // files are set up. The callbacks are given by position and must follow the member order of
  // hba::EventLogLib.
  static const hba::EventLogLib lib{IrConfigOps, knownCtrl, refreshCtrl, mapLog, ResetFirmwareLogPositions, false};
  return lib;
}

}  // namespace ir

/*
 * Turns firmware-log entries and driver events of an IT controller into event records, and ties
 * the IT library to the shared event code in hba. The shared code reaches back through two tables
 * of functions and addresses, one for the log and one for registrations and threads. Both mappers
 * walk a queue, build a record in the next free output place and let KeepEvent decide whether that
 * place is used up. The driver-event mapper also rebuilds the drive cache, held back by the
 * topology slot and the controller's topologyChanged mark. The mappers take no lock; the wrappers
 * further down hold the controller's mutex around them.
 */
#include "hba/it/ItEvents.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"
#include "hba/it/ItCache.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItEncl.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2Events.h"

namespace it {

uint32_t gItFwLogSlot[AB_MAX_CONTROLLERS] = {};
// Both slot arrays are indexed by the controller's position modulo AB_MAX_CONTROLLERS. A 0 means
// that no sequence number has been stored since ResetEventState.
uint32_t gItTopologySlot[AB_MAX_CONTROLLERS] = {};

namespace {

// The copy lets a field be read from any byte offset without an alignment requirement. The bytes
// are taken in host order, with no swap.
uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
[[nodiscard]] uint32_t rd32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t rd64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Argument types the IT text builder formats.
constexpr uint64_t kFormatted = (1ull << 1) | (1ull << 10) | (1ull << 12) | (1ull << 15) | (1ull << 23) |
                                (1ull << 26) | (1ull << 34);

bool knownCtrl(uint32_t ctrlId) { return CABSystem_GetCtrl(ctrlId) != nullptr; }

// A rebuild that fails keeps its status with the cache, which the drive
// list answers; an event names a drive it does not find in the records as
// unknown.
void refreshCtrl(uint32_t ctrlId) {
  // An id without a controller is passed over silently, and the result of the rebuild is dropped
  // on purpose.
  if (CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId)) (void)UpdateCtrlCache(ctrl);
}

// Firmware-log codes the IT library maps, with their catalogue codes.
[[nodiscard]] uint32_t catalogueCode(uint32_t logCode) {
  // The answer for an unmapped code is 0xFFFFFFFF and not 0, because 0 is itself a catalogue code:
  // log code 1 gives it.
  switch (logCode) {
    case 1: return 0;
    case 2: return 20;
    case 3: return 21;
    case 4: return 22;
    case 27: return 189;
    case 30: return 222;
    case 93: return 299;
    case 94: return 300;
    default: return 0xFFFFFFFF;
  }
}

void clearedLog(uint32_t ctrlId) { hba::ResetFirmwareLogPositions(ItAenLib(), ctrlId); }

}  // namespace

const hba::EventTextStyle &ItEventTextStyle() {
  // Built on the first call and shared afterwards. Bit n of kFormatted stands for argument type n,
  // so types 1, 10, 12, 15, 23, 26 and 34 get formatted texts.
  static const hba::EventTextStyle style{hba::kMptEventRows, kFormatted, true, true, ItMptLib};
  return style;
}

const hba::EventLogLib &ItEventLogLib() {
  // The initialiser is positional, so its order has to follow the members of hba::EventLogLib. The
  // MapFirmwareLog given here is the plain one, without the controller's mutex.
  static const hba::EventLogLib lib{ItConfigOps, knownCtrl, refreshCtrl, MapFirmwareLog, clearedLog, true};
  return lib;
}

uint16_t GetDeviceIdByTargetId(uint32_t ctrlId, uint16_t targetId) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  AB_IT_PD_INFO_S pd;
  // pd has no initial value and may be read only after a successful lookup. An unknown controller
  // and an unknown handle both end in the log line and 0xFFFF.
  if (ctrl && GetPdInfoByTargetId(&ctrl->pdInfo, targetId, 0, &pd)) return pd.deviceId;
  DebugLog(kItLogFail, "%s: Invalid TargetId: %d", "GetDeviceIdByTargetId", targetId);
  return 0xFFFF;
}

void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt) {
  // Bytes 0 and 1 of the address are the handle, byte 2 the enclosure index and byte 3 the slot.
  // The record keeps the same layout with the device id in place of the handle, so an unknown
  // handle leaves 0xFFFF there while enclosure and slot are still filled.
  const uint16_t handle = rd16(address);
  const uint8_t slot = address[3];
  const uint16_t deviceId = GetDeviceIdByTargetId(ctrlId, handle);
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  const uint8_t encl = ctrl ? static_cast<uint8_t>(IsEnclIndexInCtrl(&ctrl->pdInfo, address[2])) : 0;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = encl;
  evt->args[3] = slot;
  DebugLog(kItLogEvents,
           "FillDeviceAddress : FWDeviceID = %d FWEnclIndex = %d, Slot = %d, AppDeviceID = %d AppEnclIndex = %d\n",
           handle, address[2], slot, deviceId, encl);
}

uint16_t MapFirmwareLog(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start, uint16_t room,
                        VZ_EVT_DETAIL *out) {
  int index = -1;
  uint32_t count = 0;
  // BeginMapWalk gets start by address and sets the first index and the number of entries to
  // visit. A result of 0 or less ends the mapping with no records.
  if (hba::BeginMapWalk(ItEventLogLib(), q, ctrlId, &start, room, "MapFirmwareLog", &index, &count) <= 0) return 0;
  // The modulo keeps pos inside the slot array whatever index comes back.
  const uint32_t pos = CABSystem_GetCtrlIndex(ctrlId) % AB_MAX_CONTROLLERS;
  const hba::EventTextStyle &style = ItEventTextStyle();
  uint16_t kept = 0;
  const int n = q.count();
  // The queue is walked as a ring: with n = 4, index = 2 and count = 3 the entries visited are 2,
  // 3 and 0. count limits the entries looked at and room limits the records written, so dropped
  // entries use up the first but not the second.
  for (uint32_t done = 0; done < count && kept < room; ++done, index = (index + 1) % n) {
    const uint8_t *entry = q.record(index);
    // An entry holds its time in the first 8 bytes, its sequence number at 12 and the log data
    // from 20, which begins with the log code.
    const uint16_t seq = rd16(entry + 12);
    const uint8_t *ld = entry + 20;  // log data
    const uint32_t logCode = rd32(ld);
    const uint32_t code = catalogueCode(logCode);
    if (code == 0xFFFFFFFF) {
      DebugLog(kItLogEvents, "MapFirmwareLog : Event not mapped; pLogDetail->EventCode = 0x%x\n", logCode);
      continue;
    }
    // row is dereferenced below, so a code added to catalogueCode needs a row in the catalogue
    // too.
    const hba::AB_EVT_DESCRIPTION *row = hba::EventDescription(style, code);
    VZ_EVT_DETAIL *e = &out[kept];
    // The place may still hold a record that KeepEvent turned down in an earlier turn, so it is
    // cleared before use.
    std::memset(e, 0, sizeof *e);
    char text[hba::kMptDescOutSize] = {};
    e->seqNum = seq;
    e->timeStamp = hba::FirmwareLogTime(rd64(entry));
    switch (logCode) {
      case 1:
        std::memcpy(e->args, ld + 8, 8);
        // The 16-bit words are printed in the order second, first, fourth, third. Log data 00 10
        // 97 00 00 30 00 10 from byte 8 holds the words 1000, 0097, 3000, 1000 and prints as
        // 0097/1000/1000/3000.
        std::snprintf(text, sizeof text, row->description, rd16(ld + 10), rd16(ld + 8), rd16(ld + 14), rd16(ld + 12));
        gItFwLogSlot[pos] = seq;
        break;
      case 3: {
        std::memcpy(e->args, ld + 8, 20);
        // One byte more than the name field, so a name that fills all 20 bytes still ends in a
        // zero.
        char image[21] = {};
        std::memcpy(image, ld + 8, 20);
        std::snprintf(text, sizeof text, row->description, image);
        break;
      }
      case 27: case 93: case 94: {
        FillDeviceAddress(ctrlId, ld + 8, e);
        // The first four argument bytes go to the text builder as one number. On a little-endian
        // host, device id 0x11, enclosure 2 and slot 5 make 0x05020011. FillDeviceAddress must
        // have run before this.
        const hba::EvtDescArg arg = hba::EvtNum(rd32(e->args));
        hba::GenerateDescStr(style, text, static_cast<uint8_t>(row->argtype), row->description, 1, &arg);
        break;
      }
      default:  // 2, 4, 30: the row's text as it stands
        std::snprintf(text, sizeof text, "%s", row->description);
        break;
    }
    // kept moves on only for an accepted record; otherwise the next entry reuses the same place in
    // out.
    if (hba::KeepEvent(row, classLocale, e, text)) ++kept;
  }
  DebugLog(kItLogEvents, "MapFirmwareLog : Exit : numEntries = %d\n", kept);
  return kept;
}

namespace {

void wr16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
void wr32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

// Writes the layout that FillDeviceAddress uses, so pdText can read it back as one number. The
// mapper first calls it with 0xFFFF, 0xFF, 0xFF for an unknown drive and overwrites that once a
// lookup succeeds.
void setPd(VZ_EVT_DETAIL *e, uint16_t deviceId, uint8_t encl, uint8_t slot) {
  wr16(e->args, deviceId);
  e->args[2] = encl;
  e->args[3] = slot;
}

// The topology slot: true when this event has not made the library rebuild
// the cache yet (the slot then holds it).
bool firstForSlot(uint32_t *slot, uint32_t seq) {
  // The test for 0 separates an empty slot from a stored number, so an event with sequence number
  // 0 always counts as first. With an empty slot, event 200 gives true and is stored, and a second
  // call with 200 gives false.
  if (*slot != 0 && *slot == seq) return false;
  *slot = seq;
  return true;
}

// A drive of the cache by its device handle: among the drives, then among
// the removed ones.
bool driveForEvent(CABCtrl *ctrl, uint16_t handle, AB_IT_PD_INFO_S *out) {
  return GetPdInfoForEventByTargetId(&ctrl->pdInfo, handle, out);
}

// A rebuild that also forgets the SAS addresses the controller was seen
// connected to.
void refreshAndForget(CABCtrl *ctrl) {
  (void)UpdateCtrlCache(ctrl);  // as in refreshCtrl
  // Count and array are cleared together, so the count never covers wiped entries.
  ctrl->sasConnectionCount = 0;
  std::memset(ctrl->sasConnections, 0, sizeof ctrl->sasConnections);
}

}  // namespace

// Works on the controller's cache and mark without locking, so mapUnderMutex holds the mutex
// around it for the shared code. Within an event the cache is rebuilt before the drive is looked
// up, since the event may concern a drive that the old cache does not describe.
uint16_t MapDriverEvents(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start,
                         uint16_t room, VZ_EVT_DETAIL *out) {
  DebugLog(kItLogEvents, "MapDriverEvents: Entry");
  int index = -1;
  uint32_t count = 0;
  if (hba::BeginMapWalk(ItEventLogLib(), q, ctrlId, &start, room, "MapDriverEvents", &index, &count) <= 0) return 0;
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return 0;
  const uint32_t pos = CABSystem_GetCtrlIndex(ctrlId) % AB_MAX_CONTROLLERS;
  const hba::EventTextStyle &style = ItEventTextStyle();
  auto row = [&](uint32_t code) { return hba::EventDescription(style, code); };
  // Reads the drive from the record's arguments, so setPd has to come first.
  auto pdText = [&](char *text, const hba::AB_EVT_DESCRIPTION *r, const VZ_EVT_DETAIL *e) {
    const hba::EvtDescArg arg = hba::EvtNum(rd32(e->args));
    hba::GenerateDescStr(style, text, static_cast<uint8_t>(r->argtype), r->description, 1, &arg);
  };
  uint16_t kept = 0;
  const int n = q.count();
  for (uint32_t done = 0; done < count && kept < room; ++done, index = (index + 1) % n) {
    const uint8_t *entry = q.record(index);
    // A driver record starts with the event type and the sequence number, four bytes each; the
    // event data follows from byte 8.
    const uint32_t type = rd32(entry), seq = rd32(entry + 4);
    const uint8_t *data = entry + 8;
    DebugLog(kItLogEvents, "MapDriverEvents: Event Sequence Number: %x", seq);
    DebugHexDump(kItLogEvents, "Trigger Data Dump", entry, hba::kMptDriverEventSize);
    // Clears the place at kept without claiming it: a second call before KeepEvent accepts the
    // record returns the same place. The time stamp is the clock at mapping time.
    auto fresh = [&]() {
      VZ_EVT_DETAIL *e = &out[kept];
      std::memset(e, 0, sizeof *e);
      e->seqNum = seq;
      e->timeStamp = hba::EventTimeFromUnix(static_cast<uint64_t>(std::time(nullptr)));
      return e;
    };
    char text[hba::kMptDescOutSize] = {};
    switch (type) {
      case kMpi2EventSasDeviceStatusChange: {
        // Every rebuild of this walk as in refreshCtrl.
        if (firstForSlot(&gItTopologySlot[pos], seq)) (void)UpdateCtrlCache(ctrl);
        // The rebuild above has already happened by now, so a reason without a record still
        // refreshes the cache once for this event.
        if (data[2] != kMpi2EventSasDevStatRcSmartData) {
          DebugLog(kItLogEvents, "MapDriverEvents: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d\n",
                   data[2]);
          break;
        }
        VZ_EVT_DETAIL *e = fresh();
        // The unknown drive goes in first, so a failed lookup still yields a record with defined
        // arguments.
        setPd(e, 0xFFFF, 0xFF, 0xFF);
        AB_IT_PD_INFO_S pd;
        if (driveForEvent(ctrl, rd16(data + 6), &pd))
          setPd(e, pd.deviceId, static_cast<uint8_t>(pd.enclIndex), pd.slot);
        const hba::AB_EVT_DESCRIPTION *r = row(96);
        pdText(text, r, e);
        if (hba::KeepEvent(r, classLocale, e, text)) ++kept;
        break;
      }
      case kMpi2EventSasDiscovery: {
        const uint8_t reason = data[1];
        // The started bit is handled before the completed bit. An event with both bits set
        // therefore clears the mark first and does not rebuild.
        if (reason & kMpi2EventSasDiscoveryRcStarted) ctrl->topologyChanged = 0;
        if ((reason & kMpi2EventSasDiscoveryRcCompleted) && ctrl->topologyChanged) {
          refreshAndForget(ctrl);
          ctrl->topologyChanged = 0;
        }
        // A status that DiscoveryEventCode maps to 0 gives no record; status 0x10 gives code 123.
        // The text is the row's description, unformatted.
        if (uint32_t code = hba::DiscoveryEventCode(rd32(data + 4))) {
          VZ_EVT_DETAIL *e = fresh();
          const hba::AB_EVT_DESCRIPTION *r = row(code);
          if (hba::KeepEvent(r, classLocale, e, r->description)) ++kept;
        }
        break;
      }
      case kMpi2EventSasTopologyChangeList: {
        // The list's head has the entry count at byte 8, the first PHY at 9 and the port at 11.
        // Entries of four bytes follow from byte 12: handle, link rate, reason.
        const uint8_t entries = data[8], startPhy = data[9], port = data[11];
        // The event data has 192 bytes, so at most (192 - 12) / 4 = 45 entries fit. The bound
        // matters because the count byte can say up to 255.
        const uint32_t maxEntries = (192 - 12) / 4;
        // One list can give several records, so room is checked here again as well as in the outer
        // loop.
        for (uint32_t i = 0; i < entries && i < maxEntries && kept < room; ++i) {
          const uint8_t *phy = data + 12 + 4 * i;
          const uint16_t attached = rd16(phy);
          const uint8_t rate = phy[2], reason = phy[3] & 0x0F;
          // text is shared by all entries of the list; clearing it keeps one entry's text out of
          // the next record.
          std::memset(text, 0, sizeof text);
          const hba::AB_EVT_DESCRIPTION *r = nullptr;
          VZ_EVT_DETAIL *e = nullptr;
          if (reason == kMpi2EventSasTopoRcPhyChanged) {
            // A rate byte that means no change of the link gives code 0 and no record. Rate 0x09
            // on port 2, PHY 4 gives 223, link lost, and 0x90 gives 224, link restored.
            uint32_t code = hba::PhyLinkEvent(rate, port, startPhy + i, text, sizeof text);
            if (!code) continue;
            e = fresh();
            r = row(code);
            wr32(e->args, port);
            wr32(e->args + 4, startPhy + i);
          } else if (reason == kMpi2EventSasTopoRcTargetAdded) {
            // firstForSlot stands first so that it stores the sequence number even when the mark
            // then prevents the rebuild. The mark is set afterwards and holds back such rebuilds
            // for later additions until a discovery clears it.
            if (firstForSlot(&gItTopologySlot[pos], seq) && !ctrl->topologyChanged) refreshAndForget(ctrl);
            ctrl->topologyChanged = 1;
            e = fresh();
            setPd(e, 0xFFFF, 0xFF, 0xFF);
            // Up to three lookups with a rebuild after the first and the second miss. After a
            // third miss the record goes out with device id 0xFFFF.
            for (int tries = 0; tries < 3; ++tries) {
              AB_IT_PD_INFO_S pd;
              if (GetPdInfoByTargetId(&ctrl->pdInfo, attached, 0, &pd))
                setPd(e, pd.deviceId, static_cast<uint8_t>(pd.enclIndex), pd.slot);
              // The id is read back from the arguments because pd is not filled when the lookup
              // fails.
              if (rd16(e->args) != 0xFFFF || tries == 2) break;
              DebugLog(kItLogEvents, "Invalid device id!!! Retry count = %d", tries + 1);
              (void)UpdateCtrlCache(ctrl);
            }
            r = row(91);
            pdText(text, r, e);
          } else if (reason == kMpi2EventSasTopoRcTargetNotResponding) {
            // Unlike an addition, a lost device rebuilds whether or not the mark is set, and the
            // seen SAS addresses stay.
            if (firstForSlot(&gItTopologySlot[pos], seq)) {
              (void)UpdateCtrlCache(ctrl);
              ctrl->topologyChanged = 1;
            }
            e = fresh();
            setPd(e, 0xFFFF, 0xFF, 0xFF);
            AB_IT_PD_INFO_S gone;
            // The handle is tried first as the drive's own, then as its partner's. Just enclosure
            // and slot are taken over; the device id stays 0xFFFF.
            if (GetPdInfoForEventByTargetId(&ctrl->pdInfo, attached, &gone) ||
                GetPdInfoForEventByPartnerTargetId(&ctrl->pdInfo, attached, &gone)) {
              e->args[2] = static_cast<uint8_t>(gone.enclIndex);
              e->args[3] = gone.slot;
            }
            r = row(112);
            pdText(text, r, e);
          } else {
            continue;
          }
          if (hba::KeepEvent(r, classLocale, e, text)) ++kept;
        }
        // Stored for every change list, even one with PHY changes alone, so the same sequence
        // number does not cause a rebuild later.
        gItTopologySlot[pos] = seq;
        break;
      }
      case kMpi2EventSasEnclDeviceStatusChange: {
        const uint16_t enclHandle = rd16(data);
        const uint8_t reason = data[2];
        // Handles 0 and 1 are left out before the rebuild, so they neither refresh the cache nor
        // touch the slot.
        if (enclHandle <= 1) break;
        if (firstForSlot(&gItTopologySlot[pos], seq)) (void)UpdateCtrlCache(ctrl);
        const hba::AB_EVT_DESCRIPTION *r = nullptr;
        VZ_EVT_DETAIL *e = fresh();
        CABITPDInfo &c = ctrl->pdInfo;
        AB_IT_PD_INFO_S found;
        bool have = false;
        if (reason == kMpi2EventSasEnclRcAdded) {
          // A cache record whose device id equals its enclosure's device id stands for the
          // enclosure itself.
          have = GetPdInfoByPredicate(&c, false, [&](const AB_IT_PD_INFO_S &d) {
            return d.devHandle != 0xFFFF && d.deviceId == d.enclDeviceId && d.enclIndex == enclHandle;
          }, &found);
          if (have && found.enclosureManagement == 1) r = row(164);
        } else if (reason == kMpi2EventSasEnclRcNotResponding) {
          // This search asks for no valid device handle and also accepts a match on sepHandle.
          have = GetPdInfoByPredicate(&c, true, [&](const AB_IT_PD_INFO_S &d) {
            return d.deviceId == d.enclDeviceId && (d.enclIndex == enclHandle || d.sepHandle == enclHandle);
          }, &found);
          if (have) r = row(166);
        }
        // r is set only after a successful search, so found is filled whenever the lines below are
        // reached. Leaving here costs no output place, because kept has not moved.
        if (!r) break;
        setPd(e, found.deviceId, static_cast<uint8_t>(found.enclIndex), found.slot);
        pdText(text, r, e);
        if (hba::KeepEvent(r, classLocale, e, text)) ++kept;
        break;
      }
      case kMpi2EventPcieDeviceStatusChange: {
        DebugLog(kItLogEvents, "MPI26_EVENT_DATA_PCIE_DEVICE_STATUS_CHANGE");
        if (data[2] != kMpi2EventSasDevStatRcSmartData)
          DebugLog(kItLogEvents, "MapDriverEvents: MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d\n",
                   data[2]);
        DebugLog(kItLogEvents, "MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE: targetId %d, reason code %d", rd16(data + 6),
                 data[2]);
        break;
      }
      case kMpi2EventPcieEnumeration: {
        const uint32_t status = rd32(data + 4);
        DebugLog(kItLogEvents, "MPI26_EVENT_DATA_PCIE_ENUMERATION");
        DebugLog(kItLogEvents, "MPI2_EVENT_PCIE_ENUMERATION: PhysicalPort %d, reason code %d , Enumeration Status 0x%x",
                 data[2], data[1], status);
        // Bit 0x40000000 is tested first and wins when several are set. Either bit of 0x30000000
        // is enough for 120, so 0x10000000 gives 120 as well.
        uint32_t code = (status & 0x40000000u) ? 119 : (status & 0x30000000u) ? 120 : 0;
        if (!code) break;
        VZ_EVT_DETAIL *e = fresh();
        const hba::AB_EVT_DESCRIPTION *r = row(code);
        if (hba::KeepEvent(r, classLocale, e, r->description)) ++kept;
        break;
      }
      case kMpi2EventPcieTopologyChangeList:
        DebugLog(kItLogEvents, "MPI2_EVENT_PCIE_TOPOLOGY_CHANGE_LIST\n");
        break;
      case kMpi2EventPcieLinkCounter:
        break;
      case kMpi2EventDiagnosticTriggerFired: {
        VZ_EVT_DETAIL *e = fresh();
        std::memcpy(e->args, data, 12);
        const hba::AB_EVT_DESCRIPTION *r = row(hba::kMptDiagEventCode);
        if (hba::KeepEvent(r, classLocale, e, r->description)) ++kept;
        break;
      }
      default:
        DebugLog(kItLogEvents, "MapDriverEvents : Event not mapped; pInfo->EventType = 0x%x\n", type);
        break;
    }
  }
  DebugLog(kItLogEvents, "MapDriverEvents : Exit : numEntries = %d\n", kept);
  return kept;
}

// ---- under the controller's mutex ----

namespace {

// Runs body between acquiring and releasing the controller's mutex. body has to return normally,
// since the release is an ordinary statement after it. An unknown controller or a failed acquire
// returns before body runs.
template <class Body>
[[nodiscard]] uint32_t underCtrlMutex(uint32_t ctrlId, const char *name, Body body) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "%s: pCtrl for ctrlId %d is NULL\n", name, ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  uint32_t rc = hba::ABAcquireMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: ABAcquireMutex Failed %d\n", name, rc);
    return rc;
  }
  uint32_t result = body();
  rc = hba::ABReleaseMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) DebugLog(kItLogFail, "%s: ABReleaseMutex Failed %d\n", name, rc);
  // The body's own error takes precedence; a failed release is reported only when the body
  // succeeded.
  if (result == AB_SUCCESS) result = rc;
  return result;
}

// The mapper is a template argument, so each instance is a plain function that fits the ItAenLib
// table. The record count goes out through n, which is 0 when the controller is unknown or the
// mutex cannot be taken.
template <uint16_t (*Map)(const hba::EventQueue &, uint32_t, uint32_t, uint32_t, uint16_t, VZ_EVT_DETAIL *)>
[[nodiscard]] uint32_t mapUnderMutex(uint32_t ctrlId, const hba::EventQueue &q, uint32_t classLocale, uint32_t start, uint16_t room,
                       VZ_EVT_DETAIL *out, uint16_t *n) {
  *n = 0;
  if (Map == MapDriverEvents) DebugLog(kItLogEvents, "mapdrivereventswithmutex ctrlId = %x\n", ctrlId);
  return underCtrlMutex(ctrlId, Map == MapDriverEvents ? "MapDriverEventsWithMutex" : "MapFirmwareLogWithMutex", [&] {
    *n = Map(q, ctrlId, classLocale, start, room, out);
    return static_cast<uint32_t>(AB_SUCCESS);
  });
}

uint32_t position(uint32_t ctrlId) { return CABSystem_GetCtrlIndex(ctrlId); }
bool initialised() { return CABSystem_IsInitDone() != 0; }
[[nodiscard]] uint32_t queryEvents(uint32_t ctrlId, uint16_t *entries, uint32_t types[4]) {
  return hba::QueryDriverEvents(ItMptLib(), ctrlId, entries, types);
}
[[nodiscard]] uint32_t enableEvents(uint32_t ctrlId, const uint32_t types[4]) {
  return hba::EnableDriverEvents(ItMptLib(), ctrlId, types);
}
[[nodiscard]] uint32_t sequenceInfo(uint32_t ctrlId, QdxEventLogInfo *info) {
  return hba::GetEventSequenceInfo(ItEventLogLib(), ctrlId, info);
}
void sleepMs(uint32_t ms) { hba::OsPort().sleepMs(ms); }

std::atomic<uint32_t> gFwLogClearsIT[AB_MAX_CONTROLLERS];
// Recursive, so a thread that already holds it can lock it again without blocking itself.
pthread_mutex_t gABEventMutexIT = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

}  // namespace

[[nodiscard]] uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void *buffer, uint32_t length) {
  return underCtrlMutex(ctrlId, "GetDriverEventsWithMutex",
                        [&] { return hba::GetEventsPage(ItMptLib(), ctrlId, buffer, length); });
}

[[nodiscard]] uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, void **page, uint32_t *length) {
  return underCtrlMutex(ctrlId, "GetFirmwareLogWithMutex",
                        [&] { return hba::GetLogPage0(ItEventLogLib(), ctrlId, page, length); });
}

// ---- registrations ----

hba::CAenRegistration gAenRegIT{ItAenLib};
// ItAenLib hands out the addresses of these objects, so the shared code and this library work on
// the same ones.
hba::AB_LIB_EVENT_QUEUE_S gABEventIT[AB_MAX_CONTROLLERS];
uint32_t gMaxAbitEvents[AB_MAX_CONTROLLERS] = {};
uint16_t gMaxDriverEventsIT = 0;
pthread_t *gpEventPollThreadIT = nullptr;
pthread_t *gpEnclosureMonitorThreadIT = nullptr;
volatile uint32_t gQuitAENIT = 0;
volatile uint8_t gABExitEnclosureMonitorIT = 0;
hba::WatchGate gWatchGateIT;

const hba::AenLib &ItAenLib() {
  // Positional as well: entries of the same type, such as the two thread pointers, could be
  // swapped without a compile error.
  static const hba::AenLib lib{ItEventLogLib,
                               &gAenRegIT,
                               gABEventIT,
                               gMaxAbitEvents,
                               &gABEventMutexIT,
                               gFwLogClearsIT,
                               &gMaxDriverEventsIT,
                               position,
                               initialised,
                               queryEvents,
                               enableEvents,
                               GetDriverEventsWithMutex,
                               GetFirmwareLogWithMutex,
                               mapUnderMutex<MapDriverEvents>,
                               mapUnderMutex<MapFirmwareLog>,
                               sequenceInfo,
                               setupEnclosureFaultMonitor,
                               &gpEventPollThreadIT,
                               &gpEnclosureMonitorThreadIT,
                               &gQuitAENIT,
                               &gABExitEnclosureMonitorIT,
                               &ghVelmDev,
                               &gWatchGateIT,
                               sleepMs,
                               true,
                               [](uint32_t ctrlId) { return hba::UnreadAtDiscovery(ItMptLib(), ctrlId); }};
  return lib;
}

// The order of checks decides the status: a missing buffer is reported before a short one, and the
// size before the request. The library's own registration goes through InternalRegisterForAEN and
// does not meet the callback check here.
[[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "RegisterForAEN");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < sizeof(AB_REG_AEN_OUTPUT_S)) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < AB_REG_AEN_OUTPUT_S (%d) ", "RegisterForAEN", rec->dataSize,
             static_cast<int>(sizeof(AB_REG_AEN_OUTPUT_S)));
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  // The request comes in through the command parameter, while the answer is written to pData.
  auto *in = static_cast<AB_REG_AEN_INPUT_S *>(AB_CmdParamPtr(rec));
  if (!in) {
    DebugLog(kItLogFail, "%s: pRegAenInput was NULL", "RegisterForAEN");
    return AB_ERR_NULL_POINTER;
  }
  if (!in->pFunc) {
    DebugLog(kItLogFail, "%s: pRegAenInput->pFunc was NULL", "RegisterForAEN");
    return AB_ERR_NULL_POINTER;
  }
  return hba::RegisterForAEN(ItAenLib(), in, static_cast<AB_REG_AEN_OUTPUT_S *>(rec->pData));
}

uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec) { return hba::UnRegisterAEN(ItAenLib(), rec); }

void ResetEventState() {
  hba::ResetRegistrations(ItAenLib());
  // A number kept from before would make firstForSlot take an event with the same number as
  // already handled and skip its rebuild.
  std::memset(gItTopologySlot, 0, sizeof gItTopologySlot);
  std::memset(gItFwLogSlot, 0, sizeof gItFwLogSlot);
}

[[nodiscard]] uint32_t InternalRegisterForAEN(const AB_CTRL_LIST_S *list, uint32_t unarmed[AB_MAX_CONTROLLERS]) {
  DebugLog(kItLogStep, "InternalRegisterForAEN: Entry ctrl count = %d", list->count);
  uint32_t rc = hba::InternalRegisterForAEN(ItAenLib(), list, unarmed);
  if (rc == AB_SUCCESS) DebugLog(kItLogStep, "InternalRegisterForAEN: Exit rval %d", rc);
  return rc;
}

uint32_t CreateRegistrationMutex() { return gAenRegIT.CreateMutex(); }

void CleanUpEvents() { gAenRegIT.CleanUp(); }

[[nodiscard]] uint32_t GetEventSequenceInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "GetEventSequenceInfo");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < sizeof(QdxEventLogInfo)) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < VZ_EVT_LOG_INFO (%d)", "GetEventSequenceInfo", rec->dataSize,
             static_cast<int>(sizeof(QdxEventLogInfo)));
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  return hba::GetEventSequenceInfo(ItEventLogLib(), rec->ctrlId, static_cast<QdxEventLogInfo *>(rec->pData));
}

// No size check is made here; the shared function judges dataSize.
[[nodiscard]] uint32_t GetEventDetails(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "GetEventDetails");
    return AB_ERR_NULL_POINTER;
  }
  return hba::GetEventDetails(ItEventLogLib(), rec);
}

uint32_t ClearEventLog(AB_LIB_CMD_PARAM_S *rec) { return hba::ClearLogPage0(ItEventLogLib(), rec->ctrlId); }

}  // namespace it

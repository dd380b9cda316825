/*
 * Lays out one controller's SAS topology in a zeroed working buffer: a fixed header for the
 * controller, then expander and end-device records that refer to each other by 16-bit byte
 * offsets. GetTopologyInfo first records what hangs on the controller's own PHYs, then
 * VisitExpander recurses through the expanders and asks over SMP where their remaining PHYs lead.
 * Both passes share the walker's buffer, expander table and end-device table, and pass along the
 * next free position. ctor has to run first, then ctor_with_plcp, which reads the drive list, then
 * GetTopologyInfo.
 */
#include "ambrisol/src/common/source/AbTopology.h"

#include <cstdlib>
#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbPdCommands.h"
#include "qdx/QdxSasRecords.h"

namespace {

// An 8-byte head and 24 entries of 16 bytes: 8 + 24 * 16 = 392.
constexpr uint32_t kPhyListSize = 392;
constexpr uint32_t kMaxCtrlPhys = 24;
// Also the length of phyVisited, so a PHY number below it is a valid index there.
constexpr uint32_t kMaxExpanderPhys = 128;
constexpr uint32_t kSmpResponseLen = 1032;
constexpr uint32_t kRecordStart = sizeof(AB_TOPOLOGY_S);
constexpr uint32_t kMaxRecordLength = 0xFFFF;  // offsets and the length are 16-bit

// Copies because the source may be unaligned. The bytes are taken in host order, so a big-endian
// address has to go through swapBytes first.
uint64_t addressAt(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

AB_TOPOLOGY_S *header(CTopologyDiscovery *w) { return reinterpret_cast<AB_TOPOLOGY_S *>(w->work); }
AB_TOPO_EX_S *expanderAt(uint8_t *r) { return reinterpret_cast<AB_TOPO_EX_S *>(r); }
AB_TOPO_EX_PHY_S *expanderPhy(uint8_t *r, uint32_t p) {
  return reinterpret_cast<AB_TOPO_EX_PHY_S *>(r + sizeof(AB_TOPO_EX_S)) + p;
}
AB_TOPO_ED_S *endDeviceAt(uint8_t *r) { return reinterpret_cast<AB_TOPO_ED_S *>(r); }
// The cast loses nothing because records are only placed where fits() has kept their end at or
// below 65535.
uint16_t offsetOf(CTopologyDiscovery *w, const uint8_t *r) { return static_cast<uint16_t>(r - w->work); }

// Room for `size` more bytes at `at`, inside the buffer and 16-bit offsets.
bool fits(CTopologyDiscovery *w, const uint8_t *at, uint32_t size) {
  uint64_t end = static_cast<uint64_t>(at - w->work) + size;
  return end <= AB_TOPOLOGY_WORK_SIZE && end <= kMaxRecordLength;
}

CTopologyExpEntry *expanderEntry(CTopologyDiscovery *w, uint64_t addr) {
  for (int32_t i = 0; i < w->expCount; ++i)
    if (w->expanders[i].sasAddress == addr) return &w->expanders[i];
  return nullptr;
}

// Caps the reported count at kQdxMaxPds. Without a list there are zero drives, so the lookups
// simply find nothing.
[[nodiscard]] uint32_t pdCount(const CTopologyDiscovery *w) {
  if (!w->pdList) return 0;
  return w->pdList->count > kQdxMaxPds ? kQdxMaxPds : w->pdList->count;
}

// Sends one SMP frame to `addr`; the response lands at the record's
// response area.
[[nodiscard]] uint32_t sendSmp(CTopologyDiscovery *w, uint8_t *rec, uint64_t addr, const uint8_t *request, uint32_t requestLen) {
  auto *smp = reinterpret_cast<AB_SMP_PASSTHRU_S *>(rec);
  // rec needs room for all three parts. Clearing them matters because VisitExpander reuses one
  // buffer for PHY after PHY, and an old answer must not show through.
  std::memset(rec, 0, sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + requestLen);
  smp->sasAddress = addr;
  smp->direction = AB_DIR_TO_CTRL | AB_DIR_FROM_CTRL;
  smp->responseLen = kSmpResponseLen;
  smp->requestLen = requestLen;
  std::memcpy(AB_SmpRequest(smp), request, requestLen);
  AB_LIB_CMD_PARAM_S r;
  std::memset(&r, 0, sizeof r);
  r.cmdType = AB_PASSTHRU_CMD_TYPE;
  r.cmd = AB_PASSTHRU_SMP;
  r.ctrlId = w->ctrlId;
  r.dataSize = static_cast<uint32_t>(sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + requestLen);
  r.pData = rec;
  return SendSMPPassthru(&r);
}

// A new expander record at `e` (the next free position): header filled,
// its PHY count bounded by the buffer; returns the next free position.
uint8_t *newExpander(CTopologyDiscovery *w, uint8_t *e, uint8_t type, uint64_t addr, uint8_t bits) {
  AB_TOPO_EX_S *x = expanderAt(e);
  x->type = type;
  x->sasAddress = addr;
  x->deviceBits = bits;
  // Asks the expander at once, since the PHY count decides where the next record starts: 4 PHYs
  // take 16 + 8 * 4 = 48 bytes. An expander that does not answer gets 0 PHYs and a bare header,
  // which findExpander has already checked for room.
  uint32_t n = CTopologyDiscovery_GetExpanderNumPhy(w, addr);
  if (n > kMaxExpanderPhys) n = kMaxExpanderPhys;
  while (n && !fits(w, e, static_cast<uint32_t>(sizeof(AB_TOPO_EX_S) + 8 * n))) --n;
  x->numPhys = static_cast<uint8_t>(n);
  return e + sizeof(AB_TOPO_EX_S) + 8 * n;
}

// An end device at `addr` seen from a PHY; returns its record (null when
// the buffer is full) and advances *next for a new one.
uint8_t *endDevice(CTopologyDiscovery *w, uint8_t **next, uint64_t addr, uint8_t bits) {
  // Checked before findIfVisited, which stores the candidate position in the end-device table;
  // otherwise the table could point to a record that was never written.
  if (!fits(w, *next, sizeof(AB_TOPO_ED_S))) return nullptr;
  uint8_t *d = CTopologyDiscovery_findIfVisited(w, *next, addr);
  AB_TOPO_ED_S *ed = endDeviceAt(d);
  // The lookup hands back the candidate itself for a new device, and an earlier position for one
  // already recorded.
  if (d == *next) {
    int32_t id = CTopologyDiscovery_findDeviceID(w, addr);
    ed->deviceId = static_cast<uint16_t>(id < 0 ? 0xFFFF : id);
    ed->type = AB_TOPO_END_DEVICE;
    ed->numAddresses = 1;
    ed->sasAddress0 = addr;
    ed->deviceBits = bits;
    *next += sizeof(AB_TOPO_ED_S);
  } else if (ed->numAddresses < 2) {
    // The drive was reached before, so this address goes into the second slot. Further sightings
    // leave the record as it is.
    ed->sasAddress1 = addr;
    ++ed->numAddresses;
  }
  return d;
}

}  // namespace

// dst is cleared before src is read, so the two must not overlap.
extern "C" void swapBytes(const uint8_t *src, uint8_t *dst, uint32_t len) {
  std::memset(dst, 0, len);
  for (uint32_t i = 0; i < len; ++i) dst[i] = src[len - 1 - i];
}

// Callers mask the code to three bits; 4 to 7 have no device type and count as no device.
extern "C" uint8_t CTopologyDiscovery_getDeviceType(uint8_t code) {
  switch (code) {
    case 0: return AB_NO_DEVICE;
    case 1: return AB_TOPO_END_DEVICE;
    case 2: return AB_TOPO_EDGE_EXPANDER;
    case 3: return AB_TOPO_FANOUT_EXPANDER;
    default:
      DebugLog("get Device Type Failed %d Not a Device Type\n", code & 7);
      return AB_NO_DEVICE;
  }
}

// Reads a DISCOVER response: byte 14 holds the attached initiator bits, byte 15 the target bits. A
// byte 15 of 0x08, for example, gives an SSP target.
extern "C" void CTopologyDiscovery_GetDeviceTypeResDisc(uint8_t *bits, const uint8_t *r) {
  uint8_t b = 0;
  if (r[14] & 0x08) b |= AB_TOPO_SSP_INITIATOR;
  if (r[14] & 0x04) b |= AB_TOPO_STP_INITIATOR;
  if (r[14] & 0x02) b |= AB_TOPO_SMP_INITIATOR;
  if (r[14] & 0x01) b |= AB_TOPO_SATA_HOST;
  if (r[15] & 0x08) b |= AB_TOPO_SSP_TARGET;
  if (r[15] & 0x04) b |= AB_TOPO_STP_TARGET;
  if (r[15] & 0x02) b |= AB_TOPO_SMP_TARGET;
  if (r[15] & 0x01) b |= AB_TOPO_SATA_DEVICE;
  *bits = b;
}

// Same result from an entry of the controller's PHY list, where the bits are arranged differently
// and the low three bits of byte 12 are the device type. A byte 12 of 0x82 thus means type 2 and
// SMP target.
extern "C" uint32_t CTopologyDiscovery_GetDeviceTypePhyConn(uint8_t *bits, const uint8_t *e) {
  uint8_t b = 0;
  if (e[12] & 0x40) b |= AB_TOPO_SSP_INITIATOR;
  if (e[12] & 0x20) b |= AB_TOPO_STP_INITIATOR;
  if (e[12] & 0x10) b |= AB_TOPO_SMP_INITIATOR;
  if (e[13] & 0x02) b |= AB_TOPO_SSP_TARGET;
  if (e[13] & 0x01) b |= AB_TOPO_STP_TARGET;
  if (e[12] & 0x80) b |= AB_TOPO_SMP_TARGET;
  if (e[12] & 0x08) b |= AB_TOPO_SATA_DEVICE;
  *bits = b;
  return 1;
}

// Makes the pointers null so that the destructor can run at any later point.
extern "C" void CTopologyDiscovery_ctor(CTopologyDiscovery *w) {
  w->work = nullptr;
  w->pdList = nullptr;
  w->edTable = nullptr;
  w->ctrlId = 0;
  w->expCount = 0;
}

// Leaves work and edTable untouched, so the plain constructor must have set them to null before.
extern "C" void CTopologyDiscovery_ctor_with_plcp(CTopologyDiscovery *w, AB_LIB_CMD_PARAM_S *p) {
  w->ctrlId = p->ctrlId;
  std::memset(w->expanders, 0, sizeof w->expanders);
  w->expCount = 0;
  w->pdList = static_cast<QdxPdList *>(std::calloc(1, kQdxPdListMaxSize));
  if (!w->pdList) {
    DebugLog("CTopologyDiscovery::CTopologyDiscovery: Memory Alloc failed\n");
    return;
  }
  if (uint32_t rc = GetPDListFunc(w->ctrlId, kQdxPdListMaxSize, w->pdList)) {
    DebugLog("GetTopologyInfo: Get PD List failed! rval %X\n", rc);
    // Without a drive list no end device gets a device id.
    std::free(w->pdList);
    w->pdList = nullptr;
  }
}

extern "C" void CTopologyDiscovery_dtor(CTopologyDiscovery *w) {
  // Whatever a walk that ended early still holds.
  std::free(w->work);
  std::free(w->edTable);
  std::free(w->pdList);
  w->work = nullptr;
  w->edTable = nullptr;
  w->pdList = nullptr;
}

// Returns the known record for addr, or enters the candidate as a new one. A result equal to the
// candidate tells the caller to fill it with newExpander and move its free position. Null means
// that the table or the buffer is full.
extern "C" uint8_t *CTopologyDiscovery_findExpander(CTopologyDiscovery *w, uint8_t *candidate, uint64_t addr) {
  if (CTopologyExpEntry *e = expanderEntry(w, addr)) return e->record;
  if (w->expCount >= 128 || !fits(w, candidate, sizeof(AB_TOPO_EX_S))) return nullptr;
  CTopologyExpEntry &e = w->expanders[w->expCount++];
  std::memset(&e, 0, sizeof e);
  e.record = candidate;
  e.sasAddress = addr;
  return candidate;
}

extern "C" [[nodiscard]] uint32_t CTopologyDiscovery_IsExpVisited(CTopologyDiscovery *w, uint64_t addr) {
  CTopologyExpEntry *e = expanderEntry(w, addr);
  return e && e->visited ? 1 : 0;
}

extern "C" void CTopologyDiscovery_SetExpanderVisited(CTopologyDiscovery *w, uint64_t addr) {
  if (CTopologyExpEntry *e = expanderEntry(w, addr))
    e->visited = 1;
  else
    DebugLog("SetExpanderVisited: EXPANDER NOT FOUND!!\n");
}

// An unknown expander or a PHY number of 128 or more reads as not visited.
extern "C" [[nodiscard]] uint32_t CTopologyDiscovery_IsExpPhyVisited(CTopologyDiscovery *w, uint64_t addr, uint32_t phy) {
  CTopologyExpEntry *e = expanderEntry(w, addr);
  return e && phy < kMaxExpanderPhys && e->phyVisited[phy] ? 1 : 0;
}

extern "C" void CTopologyDiscovery_SetExpanderPhyVisited(CTopologyDiscovery *w, uint32_t phy, uint64_t addr) {
  CTopologyExpEntry *e = expanderEntry(w, addr);
  if (!e) {
    DebugLog("SetExpanderPhyVisited: PHY NOT FOUND!!\n");
    return;
  }
  if (phy < kMaxExpanderPhys) e->phyVisited[phy] = 1;
}

// Matches either port address of a drive, so both ports of a dual-ported drive share one record.
// An address missing from the drive list cannot be remembered and gets the candidate each time.
extern "C" uint8_t *CTopologyDiscovery_findIfVisited(CTopologyDiscovery *w, uint8_t *candidate, uint64_t addr) {
  for (uint32_t i = 0; i < pdCount(w); ++i) {
    const QdxPdAddress &a = w->pdList->addr[i];
    if (a.sasAddress[0] != addr && a.sasAddress[1] != addr) continue;
    if (!w->edTable) return candidate;
    if (w->edTable[i].visited) return w->edTable[i].record;
    w->edTable[i].visited = 1;
    w->edTable[i].record = candidate;
    return candidate;
  }
  return candidate;
}

// The first drive-list entry with addr on either port decides; -1 means none has it, and endDevice
// stores that as 0xFFFF.
extern "C" [[nodiscard]] int32_t CTopologyDiscovery_findDeviceID(CTopologyDiscovery *w, uint64_t addr) {
  for (uint32_t i = 0; i < pdCount(w); ++i) {
    const QdxPdAddress &a = w->pdList->addr[i];
    if (a.sasAddress[0] == addr || a.sasAddress[1] == addr) return a.deviceId;
  }
  DebugLog("findDeviceID: device id not found for SAS address 0x%llx\n", static_cast<unsigned long long>(addr));
  return -1;
}

extern "C" uint8_t CTopologyDiscovery_GetExpanderNumPhy(CTopologyDiscovery *w, uint64_t addr) {
  constexpr uint32_t kRequestLen = 4;
  auto *rec = static_cast<uint8_t *>(std::malloc(sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + kRequestLen));
  if (!rec) {
    DebugLog("CTopologyDiscovery::GetExpanderNumPhy : Memory Alloc failed\n");
    return 0;
  }
  // SMP REPORT GENERAL; byte 9 of the response is the number of PHYs.
  const uint8_t request[kRequestLen] = {0x40, 0x00, 0x00, 0x00};
  uint32_t rc = sendSmp(w, rec, addr, request, kRequestLen);
  uint8_t n = 0;
  if (rc == AB_SUCCESS)
    n = AB_SmpResponse(reinterpret_cast<AB_SMP_PASSTHRU_S *>(rec))[9];
  else if (rc == AB_ERR_INVALID_CTRL)
    DebugLog("Invalid controller\n");
  else
    DebugLog("GetExpanderNumPhy : ProcessLibCommand failed; rval = 0x%X\n", rc);
  std::free(rec);
  return n;
}

// Works in two passes: the first fills this expander's PHYs and creates records for what they lead
// to, the second descends into the expanders found. *next moves past each new record, also through
// the recursion.
extern "C" [[nodiscard]] uint32_t CTopologyDiscovery_VisitExpander(CTopologyDiscovery *w, uint8_t **next, uint8_t *e) {
  constexpr uint32_t kRequestLen = 12;
  auto *rec = static_cast<uint8_t *>(std::malloc(sizeof(AB_SMP_PASSTHRU_S) + kSmpResponseLen + kRequestLen));
  if (!rec) {
    DebugLog("CTopologyDiscovery::VisitExpander : Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  AB_TOPO_EX_S *x = expanderAt(e);
  // Marked before descending, so links back to this expander, or loops between expanders, do not
  // walk it again.
  CTopologyDiscovery_SetExpanderVisited(w, x->sasAddress);
  uint32_t status = AB_SUCCESS;
  for (uint32_t p = 0; p < x->numPhys; ++p) {
    // Skips the PHYs that GetTopologyInfo has already linked to the controller.
    if (CTopologyDiscovery_IsExpPhyVisited(w, x->sasAddress, p)) continue;
    // SMP DISCOVER, with the PHY number in byte 9.
    uint8_t request[kRequestLen] = {0x40, 0x10};
    request[9] = static_cast<uint8_t>(p);
    uint32_t rc = sendSmp(w, rec, x->sasAddress, request, kRequestLen);
    // A failed DISCOVER ends the walk of this expander; what was recorded so far stays in the
    // buffer.
    if (rc) {
      if (rc == AB_ERR_INVALID_CTRL) DebugLog("Invalid controller\n");
      std::free(rec);
      return rc;
    }
    const uint8_t *resp = AB_SmpResponse(reinterpret_cast<AB_SMP_PASSTHRU_S *>(rec));
    // Bits 4 to 6 of byte 12 are the attached device type: 0x20 gives 2, an edge expander.
    const uint8_t t = CTopologyDiscovery_getDeviceType(static_cast<uint8_t>((resp[12] >> 4) & 0x07));
    AB_TOPO_EX_PHY_S *ep = expanderPhy(e, p);
    ep->type = t;
    ep->attachedPhyId = resp[32];
    CTopologyDiscovery_SetExpanderPhyVisited(w, p, x->sasAddress);
    uint8_t bits = 0;
    CTopologyDiscovery_GetDeviceTypeResDisc(&bits, resp);
    uint8_t addrBytes[8];
    // The response carries the address big-endian, while the drive list and the controller's PHY
    // list are compared in host order.
    swapBytes(resp + 24, addrBytes, 8);
    const uint64_t attached = addressAt(addrBytes);
    if (t == AB_TOPO_EDGE_EXPANDER || t == AB_TOPO_FANOUT_EXPANDER) {
      uint8_t *n = CTopologyDiscovery_findExpander(w, *next, attached);
      // No room for the record: the PHY keeps its type but offset 0, and the second pass passes
      // over it.
      if (!n) continue;
      // newExpander sends its own SMP request from a separate buffer, so resp is still valid
      // below.
      if (n == *next) *next = newExpander(w, n, t, attached, bits);
      // Fills the link back from the other expander. Its PHY count may have been cut or be 0, and
      // a write past it would land in the next record.
      if (resp[32] < expanderAt(n)->numPhys) {
        AB_TOPO_EX_PHY_S *back = expanderPhy(n, resp[32]);
        back->type = x->type;
        back->attachedPhyId = static_cast<uint8_t>(p);
        back->offset = offsetOf(w, e);
      }
      ep->offset = offsetOf(w, n);
    } else if (t == AB_TOPO_END_DEVICE) {
      if (uint8_t *d = endDevice(w, next, attached, bits)) ep->offset = offsetOf(w, d);
    }
  }
  for (uint32_t p = 0; p < x->numPhys; ++p) {
    AB_TOPO_EX_PHY_S *ep = expanderPhy(e, p);
    if ((ep->type != AB_TOPO_EDGE_EXPANDER && ep->type != AB_TOPO_FANOUT_EXPANDER) || ep->offset == 0) continue;
    uint8_t *n = w->work + ep->offset;
    // An expander reached over several PHYs is walked only through the first.
    if (!CTopologyDiscovery_IsExpVisited(w, expanderAt(n)->sasAddress))
      status = CTopologyDiscovery_VisitExpander(w, next, n);
  }
  std::free(rec);
  return status;
}

extern "C" [[nodiscard]] uint32_t CTopologyDiscovery_GetTopologyInfo(CTopologyDiscovery *w, AB_LIB_CMD_PARAM_S *p) {
  uint8_t phys[kPhyListSize] = {};
  AB_DCMD_INPUT_S d = ABDcmd(0x07010000, AB_DIR_FROM_CTRL, kPhyListSize, phys);
  if (uint32_t rc = SendDCMD(w->ctrlId, &d)) {
    DebugLog("GetTopologyInfo: Send Dcmd IOC FAILED! rval %X\n", rc);
    // The drive list read by the constructor goes with the failed walk.
    std::free(w->pdList);
    w->pdList = nullptr;
    return rc;
  }
  w->work = static_cast<uint8_t *>(std::calloc(1, AB_TOPOLOGY_WORK_SIZE));
  const uint32_t drives = pdCount(w);
  // At least one entry, because calloc of zero may return null and would look like a failed
  // allocation.
  w->edTable = static_cast<CTopologyEdEntry *>(std::calloc(drives ? drives : 1, sizeof(CTopologyEdEntry)));
  if (!w->work || !w->edTable) {
    DebugLog("CTopologyDiscovery::GetTopologyInfo: Memory Alloc failed\n");
    std::free(w->work);
    std::free(w->edTable);
    std::free(w->pdList);
    w->work = nullptr;
    w->edTable = nullptr;
    w->pdList = nullptr;
    return AB_ERR_NO_MEMORY;
  }
  AB_TOPOLOGY_S *h = header(w);
  h->type = AB_TOPO_CONTROLLER;
  const uint32_t numPhys = phys[0] > kMaxCtrlPhys ? kMaxCtrlPhys : phys[0];
  h->numPhys = static_cast<uint8_t>(numPhys);
  uint8_t *next = w->work + kRecordStart;
  for (uint32_t i = 0; i < numPhys; ++i) {
    const uint8_t *entry = phys + 8 + 16 * i;
    AB_TOPO_PHY_S &ph = h->phy[i];
    ph.type = AB_NO_DEVICE;
    const uint64_t addr = addressAt(entry);
    // Address 0 means nothing is attached; the PHY stays without a device.
    if (addr == 0) {
      if (entry[11] == 0xFF) ph.flags |= 0x01;
      continue;
    }
    ph.attachedPhyId = entry[8];
    ph.type = CTopologyDiscovery_getDeviceType(entry[12] & 0x07);
    uint8_t bits = 0;
    CTopologyDiscovery_GetDeviceTypePhyConn(&bits, entry);
    if (ph.type == AB_TOPO_EDGE_EXPANDER || ph.type == AB_TOPO_FANOUT_EXPANDER) {
      uint8_t *e = CTopologyDiscovery_findExpander(w, next, addr);
      if (!e) continue;
      // In a wide port the later PHYs find the same record, so only the first one creates it and
      // asks for its PHY count.
      if (e == next) next = newExpander(w, e, ph.type, addr, bits);
      if (ph.attachedPhyId < expanderAt(e)->numPhys) {
        AB_TOPO_EX_PHY_S *ep = expanderPhy(e, ph.attachedPhyId);
        ep->type = AB_TOPO_CONTROLLER;
        ep->attachedPhyId = static_cast<uint8_t>(i);
        ep->offset = 0;
      }
      // Keeps VisitExpander from asking this PHY, whose answer would describe the controller as an
      // attached device and replace the link just written.
      CTopologyDiscovery_SetExpanderPhyVisited(w, ph.attachedPhyId, addr);
      ph.offset = offsetOf(w, e);
    } else if (ph.type == AB_TOPO_END_DEVICE) {
      if (uint8_t *dev = endDevice(w, &next, addr, bits)) ph.offset = offsetOf(w, dev);
    }
  }
  uint32_t status = AB_SUCCESS;
  // Descends only after the records for the controller's own PHYs are laid out.
  for (uint32_t i = 0; i < numPhys; ++i) {
    const AB_TOPO_PHY_S &ph = h->phy[i];
    if (addressAt(phys + 8 + 16 * i) == 0 || ph.offset == 0) continue;
    if (ph.type != AB_TOPO_EDGE_EXPANDER && ph.type != AB_TOPO_FANOUT_EXPANDER) continue;
    uint8_t *e = w->work + ph.offset;
    if (!CTopologyDiscovery_IsExpVisited(w, expanderAt(e)->sasAddress))
      status = CTopologyDiscovery_VisitExpander(w, &next, e);
  }
  const uint32_t length = static_cast<uint32_t>(next - w->work);
  // Set before copying, so a caller with a short buffer that still covers the header also finds
  // the full length there.
  h->length = static_cast<uint16_t>(length);
  // A short buffer gets the leading bytes and its error replaces the walk's status. A call with
  // size 0 and no buffer therefore serves to ask for the length.
  if (p->dataSize < length) {
    if (p->pData) std::memcpy(p->pData, w->work, p->dataSize);
    DebugLog("INSUFFICIENT DATA buffer length %d %d\n", p->dataSize, length);
    status = AB_ERR_BUFFER_TOO_SMALL;
  } else if (p->pData) {
    std::memcpy(p->pData, w->work, length);
  } else {
    status = AB_ERR_NULL_POINTER;
  }
  // The needed length is reported in all three cases, and only now, since the short copy above
  // still uses the caller's size.
  p->dataSize = length;
  std::free(w->work);
  std::free(w->edTable);
  std::free(w->pdList);
  // Null pointers leave the destructor nothing to free. The drive list is gone too, so a walker
  // serves one call.
  w->work = nullptr;
  w->edTable = nullptr;
  w->pdList = nullptr;
  return status;
}

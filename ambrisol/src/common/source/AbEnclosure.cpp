/*
 * Reads and changes the state of storage enclosures by exchanging SES diagnostic pages with them
 * in SCSI pass-through requests. FireEnclConfig comes first: its type descriptor headers tell how
 * many elements of each type exist, and SESEnclGetElemOffset turns a type and index into a byte
 * offset used in both the status and the threshold page. The status calls fill in counts and the
 * needed size, then the entries if the caller's buffer has room. The calls that change an element
 * read the current page, build one with the same length field and send it. Page buffers belong to
 * one call and are freed before it returns.
 */
#include "ambrisol/src/common/source/AbEnclosure.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbSingleCommand.h"
#include "qdx/QdxEnclosure.h"
#include "data/drive/SesPages.h"

namespace {

constexpr uint32_t kPageBuffer = 2048;
constexpr uint32_t kExPageBuffer = 4096;
// The configuration page is read straight into cfg->page, so this length must not exceed that
// array.
constexpr uint16_t kConfigReadLength = 2032;
constexpr uint16_t kScsiTimeout = 180;

constexpr ABSingleCommandRow kLocateEncl{0x09020000, 0, {{0, 2, kMbU16At8}}, kDataNone, 0, 0};

// SES pages hold numbers high byte first. Swapping the bytes and copying them into a host integer
// gives the value on a little-endian host: 0x01 0x2C becomes 300.
uint16_t bigEndian16(const uint8_t *p) {
  uint8_t swapped[2];
  SwapBytes(p, swapped, 2);
  uint16_t v;
  std::memcpy(&v, swapped, 2);
  return v;
}

// The bytes of a configuration buffer's page: as far as its length field
// reaches within the buffer (the received length is not kept with it).
uint32_t configExtent(const AB_ENCL_CONFIG_S *cfg) { return sespage::extent(cfg->page, sizeof cfg->page); }

// The type descriptor headers of a configuration buffer, as many as lie
// inside the configuration page.
std::vector<sespage::TypeHeader> typeHeaders(const AB_ENCL_CONFIG_S *cfg) {
  return sespage::typeHeaders(cfg->page, configExtent(cfg));
}

// raw keeps the four element bytes in page order. The low four bits of the first byte are the
// status code, so a first byte of 0x41 gives 1.
AB_ENCL_ELEMENT_S entryOf(const uint8_t *e) {
  AB_ENCL_ELEMENT_S out;
  std::memcpy(&out.raw, e, 4);
  out.statusCode = e[0] & 0x0F;
  return out;
}

// Writes entry `position` of a status record of recSize bytes (header hdr)
// unless it would lie beyond the record.
void putEntry(void *rec, uint32_t hdr, uint32_t recSize, uint32_t position, const AB_ENCL_ELEMENT_S &e) {
  // The 64-bit sum cannot wrap for a large position. An entry that ends exactly at recSize is
  // still written: when the record has room for three entries, position 2 fits and position 3 is
  // dropped.
  uint64_t at = hdr + uint64_t(position) * sizeof e;
  if (at + sizeof e > recSize) return;
  std::memcpy(static_cast<uint8_t *>(rec) + at, &e, sizeof e);
}

// Device and array-device elements share the slots count; the two flags remember which were seen,
// so that the caller can log when both were.
struct StatusCounts {
  uint32_t slots = 0, powerSupplies = 0, fans = 0, temps = 0, alarms = 0, sims = 0;
  bool sawDevice = false, sawArrayDevice = false;
};

// The six counts of a status record. Counts of types the enclosure does
// not report are 0, so that the record's counts, Size and entry positions
// agree whatever the caller's buffer held.
void countStatusTypes(const AB_ENCL_CONFIG_S *cfg, StatusCounts *c, AB_ENCL_STATUS_S *rec) {
  for (const sespage::TypeHeader &h : typeHeaders(cfg)) {
    switch (h.type) {
      case AB_SES_ELMT_DEVICE:
      case AB_SES_ELMT_ARRAY_DEVICE:
        // Assigned, not added: when both a device and an array-device header occur, the later one
        // sets the slot count. The other types likewise keep the count of their last header.
        c->slots = h.possible;
        (h.type == AB_SES_ELMT_DEVICE ? c->sawDevice : c->sawArrayDevice) = true;
        break;
      case AB_SES_ELMT_POWER_SUPPLY: c->powerSupplies = h.possible; break;
      case AB_SES_ELMT_COOLING: c->fans = h.possible; break;
      case AB_SES_ELMT_TEMP_SENSOR: c->temps = h.possible; break;
      case AB_SES_ELMT_ALARM: c->alarms = h.possible; break;
      case AB_SES_ELMT_SES_ELECTRONICS: c->sims = h.possible; break;
      default: DebugLog("GetEnclStatusFunc: Unknown SES element type %d", h.type); break;
    }
  }
  rec->slotCount = c->slots;
  rec->powerSupplyCount = c->powerSupplies;
  rec->fanCount = c->fans;
  rec->tempSensorCount = c->temps;
  rec->alarmCount = c->alarms;
  rec->simCount = c->sims;
}

}  // namespace

// The two buffers must not overlap, as dst is cleared before src is read. Bytes 0x12 0x34 become
// 0x34 0x12.
extern "C" void SwapBytes(const uint8_t *src, uint8_t *dst, uint32_t n) {
  std::memset(dst, 0, n);
  for (uint32_t i = 0; i < n; ++i) {
    if (n % 2 && i == n / 2) continue;  // the middle byte of an odd length stays 0
    dst[i] = src[n - 1 - i];
  }
}

// Codes 1 to 7 add to counters[0] to counters[6]; other codes are not counted and counters[7] is
// left alone. The counts add to what is there, so the caller sets the starting values.
extern "C" void FillEnclElemHealth(uint32_t statusCode, uint16_t counters[8]) {
  if (statusCode >= 1 && statusCode <= 7) ++counters[statusCode - 1];
}

namespace {

// One RECEIVE DIAGNOSTIC RESULTS; *received: the bytes the enclosure sent.
[[nodiscard]] uint32_t receivePage(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t pageCode, uint16_t length, void *dst,
                     uint32_t *received) {
  *received = 0;
  auto *req = static_cast<AB_SCSI_PASSTHRU_S *>(std::calloc(1, sizeof(AB_SCSI_PASSTHRU_S) + length));
  if (!req) {
    DebugLog("GetEnclosurePages : Memory Alloc Failed\n");
    return AB_ERR_NO_MEMORY;
  }
  req->targetId = enclDeviceId;
  req->isPd = 1;
  req->direction = AB_DIR_FROM_CTRL;
  req->timeout = kScsiTimeout;
  req->cdbLength = 6;
  // The length goes high byte first: 2032 is 0x07F0, sent as 0x07 0xF0. The low bit of the second
  // byte marks the page code as valid and stays clear for page 0.
  const uint8_t cdb[6] = {0x1C, static_cast<uint8_t>(pageCode ? 1 : 0), pageCode, static_cast<uint8_t>(length >> 8),
                          static_cast<uint8_t>(length & 0xFF), 0};
  std::memcpy(req->cdb, cdb, sizeof cdb);
  req->dataSize = length;
  // On success dataSize tells how many bytes came back; it is capped at the requested length so
  // that the copy stays within dst. Bytes of dst beyond that are not touched, so callers clear
  // their buffer first.
  uint32_t rc = SendDCDB(ctrlId, req);
  if (rc == AB_SUCCESS) {
    *received = req->dataSize < length ? req->dataSize : length;
    std::memcpy(dst, AB_ScsiPassthruData(req), *received);
  }
  std::free(req);
  return rc;
}

}  // namespace

extern "C" [[nodiscard]] uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t pageCode, uint16_t length,
                                      void *dst) {
  // The received length is dropped here, so a caller of this form has to judge the page by its own
  // length field.
  uint32_t received = 0;
  return receivePage(ctrlId, enclDeviceId, pageCode, length, dst, &received);
}

// src holds a complete page that starts with its page code, since the command bytes carry none.
// Exactly length bytes are read from it.
extern "C" [[nodiscard]] uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t enclDeviceId, uint16_t length, const void *src) {
  auto *req = static_cast<AB_SCSI_PASSTHRU_S *>(std::calloc(1, sizeof(AB_SCSI_PASSTHRU_S) + length));
  if (!req) {
    DebugLog("SetEnclosurePages : Memory Alloc Failed\n");
    return AB_ERR_NO_MEMORY;
  }
  req->targetId = enclDeviceId;
  req->isPd = 1;
  req->direction = AB_DIR_TO_CTRL;
  req->timeout = kScsiTimeout;
  req->cdbLength = 6;
  const uint8_t cdb[6] = {0x1D, 0x10, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF), 0};
  std::memcpy(req->cdb, cdb, sizeof cdb);
  req->dataSize = length;
  std::memcpy(AB_ScsiPassthruData(req), src, length);
  uint32_t rc = SendDCDB(ctrlId, req);
  std::free(req);
  return rc;
}

// The whole record is cleared first, so cfg must point to at least sizeof(AB_ENCL_CONFIG_S) bytes,
// and bytes the enclosure did not send read as 0. After a failed read the page code is still 0,
// which SESEnclGetElemOffset refuses.
extern "C" [[nodiscard]] uint32_t FireEnclConfig(uint32_t ctrlId, uint16_t enclDeviceId, AB_ENCL_CONFIG_S *cfg) {
  std::memset(cfg, 0, sizeof *cfg);
  uint32_t rc = GetEnclosurePages(ctrlId, enclDeviceId, 0x01, kConfigReadLength, cfg->page);
  if (rc) {
    DebugLog("GetEnclConfig: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
             enclDeviceId, rc);
    return rc;
  }
  cfg->pageLength = static_cast<uint32_t>(cfg->page[2] | (cfg->page[3] << 8)) + 19;
  cfg->enclDescLength = static_cast<uint32_t>(cfg->page[11]) - 36;
  cfg->typeHeaderBytes = 4u * cfg->page[10];
  cfg->typeTextLength = 0;
  // The headers come from the page just read, so this sum has to follow the read; headers that lie
  // outside the page add nothing.
  for (const sespage::TypeHeader &h : typeHeaders(cfg)) cfg->typeTextLength += h.textLength;
  return AB_SUCCESS;
}

// Returns 0 when the element is not found, and callers must test for that. The offset is that of
// an individual element; the overall element of its type lies 4 bytes before index 0. With the
// 8-byte page header and power supplies listed first, their overall element is at 8 and index 0 at
// 12.
extern "C" [[nodiscard]] uint32_t SESEnclGetElemOffset(const AB_ENCL_CONFIG_S *cfg, uint8_t type, uint8_t index) {
  if (cfg->page[0] != 1) {
    DebugLog("SESEnclGetElemOffset: Unknown page code PgCode = 0x%X\n", cfg->page[0]);
    return 0;
  }
  const uint32_t offset = sespage::elementOffset(cfg->page, configExtent(cfg), type, index);
  if (offset == 0) {
    DebugLog("SESEnclGetElemOffset: Could not find Element type element type %d\n", type);
    return 0;
  }
  DebugLog("SESEnclGetElemOffset: SES element Offset %d", offset);
  return offset;
}

namespace {

// The fills of the status records from a status page of `extent` bytes.
void fillStatus(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_S *rec, const uint8_t *page, uint32_t extent) {
  struct Group {
    uint8_t type;
    uint32_t count;
    const char *name;
  } groups[] = {{AB_SES_ELMT_POWER_SUPPLY, rec->powerSupplyCount, "ps"},
                {AB_SES_ELMT_COOLING, rec->fanCount, "fan"},
                {AB_SES_ELMT_TEMP_SENSOR, rec->tempSensorCount, "temp sensor"},
                {AB_SES_ELMT_ALARM, rec->alarmCount, "alarm"},
                {AB_SES_ELMT_SES_ELECTRONICS, rec->simCount, "sim"}};
  // Entries stand in the order slots, power supplies, fans, temperature sensors, alarms, sims.
  // With 24 slots and 2 power supplies the first fan is entry 26. The counts and Size must be in
  // rec beforehand, as they decide where entries go and where writing stops.
  uint64_t base = rec->slotCount;
  for (const Group &g : groups) {
    // The index is passed on in 8 bits; the limit of 256 keeps it from wrapping round to element
    // 0.
    for (uint32_t i = 0; i < g.count && i < 256; ++i) {
      const uint8_t *e = sespage::element(page, extent, SESEnclGetElemOffset(cfg, g.type, static_cast<uint8_t>(i)));
      if (!e) {
        DebugLog("FillEnclStatus: SESEnclGetElemOffset returned 0 for %s %d!!!\n", g.name, i);
        break;
      }
      putEntry(rec, AB_ENCL_STATUS_HDR_SIZE, rec->Size, static_cast<uint32_t>(base + i), entryOf(e));
    }
    // Moves on by the full count even if the group broke off early, so later groups keep their
    // positions.
    base += g.count;
  }
  if (rec->slotCount) {
    // Both types fill the same slots, array-device elements first, so where both exist the device
    // entry stays. A type the enclosure lacks ends its loop at index 0 and leaves the slots as
    // they are.
    for (uint8_t type : {AB_SES_ELMT_ARRAY_DEVICE, AB_SES_ELMT_DEVICE}) {
      for (uint32_t i = 0; i < rec->slotCount && i < 256; ++i) {
        const uint8_t *e = sespage::element(page, extent, SESEnclGetElemOffset(cfg, type, static_cast<uint8_t>(i)));
        if (!e) {
          DebugLog("FillEnclStatus: SESEnclGetElemOffset returned 0 for slot %d!!!\n", i);
          break;
        }
        putEntry(rec, AB_ENCL_STATUS_HDR_SIZE, rec->Size, i, entryOf(e));
      }
    }
  }
}

// Entries stand in order of type number, so a type starts after the entries of all lower types,
// whether they are in the table or not. With 12 elements of type 1, 2 of type 2 and 3 of type 3,
// type 4 starts at entry 17. typeCount and Size must be set before the call.
void fillStatusEx(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_EX_S *rec, const uint8_t *page, uint32_t extent) {
  struct Group {
    uint8_t type;
    const char *name;
  } groups[] = {{2, "PowerSupply"},
                {3, "Cooling fans"},
                {4, "temp sensor"},
                {5, "doorlock"},
                {6, "alarm"},
                {7, "SES Ctrl Electronics"},
                {8, "SCC Ctrl Electronics"},
                {9, "Non volatile cache"},
                {10, "invalid operation"},
                {11, "uninterruptible power supply"},
                {12, "Display"},
                {13, "key pad entry"},
                {18, "Voltage entry"}};
  auto count = [&](uint8_t t) { return static_cast<uint32_t>(rec->typeCount[t - 1]); };
  for (const Group &g : groups) {
    uint32_t base = 0;
    for (uint8_t t = 1; t < g.type; ++t) base += count(t);
    for (uint32_t i = 0; i < count(g.type); ++i) {
      const uint8_t *e = sespage::element(page, extent, SESEnclGetElemOffset(cfg, g.type, static_cast<uint8_t>(i)));
      if (!e) {
        DebugLog("FillEnclStatus: SESEnclGetElemOffset returned 0 for %s %d!!!\n", g.name, i);
        break;
      }
      AB_ENCL_ELEMENT_S entry = entryOf(e);
      // The voltage is stored high byte first. Its two bytes are swapped so that the upper half of
      // raw is the number itself: bytes 0x04 0xD2 give 1234 there. The first two bytes keep their
      // places.
      if (g.type == AB_SES_ELMT_VOLTAGE_SENSOR) {
        uint16_t volts = bigEndian16(e + 2);
        entry.raw = static_cast<uint32_t>(e[0]) | (static_cast<uint32_t>(e[1]) << 8) | (static_cast<uint32_t>(volts) << 16);
      }
      putEntry(rec, AB_ENCL_STATUS_EX_HDR_SIZE, rec->Size, base + i, entry);
    }
  }
  // Devices are type 1, the lowest, so their entries start at position 0 and need no base.
  for (uint32_t i = 0; i < count(AB_SES_ELMT_DEVICE); ++i) {
    const uint8_t *e = sespage::element(page, extent, SESEnclGetElemOffset(cfg, AB_SES_ELMT_DEVICE, static_cast<uint8_t>(i)));
    if (!e) {
      DebugLog("FillEnclStatus: SESEnclGetElemOffset returned 0 for slot %d!!!\n", i);
      break;
    }
    putEntry(rec, AB_ENCL_STATUS_EX_HDR_SIZE, rec->Size, i, entryOf(e));
  }
}

}  // namespace

// A page handed in without its received length counts as far as its
// length field reaches within the buffer the library reads it into.
extern "C" uint32_t FillEnclStatus(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_S *rec, const uint8_t *page) {
  fillStatus(cfg, rec, page, sespage::extent(page, kPageBuffer));
  return AB_SUCCESS;
}

extern "C" uint32_t FillEnclStatusEx(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_EX_S *rec, const uint8_t *page) {
  fillStatusEx(cfg, rec, page, sespage::extent(page, kExPageBuffer));
  return AB_SUCCESS;
}

// Counts and Size go into recBuf before the entries, so recBuf must have room for the record
// header whatever size says; GetEnclStatus checks that beforehand.
extern "C" [[nodiscard]] uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t enclDeviceId, uint32_t size, void *recBuf) {
  auto *cfg = static_cast<AB_ENCL_CONFIG_S *>(std::malloc(sizeof(AB_ENCL_CONFIG_S)));
  if (!cfg) return AB_ERR_NO_MEMORY;
  uint32_t rc = FireEnclConfig(ctrlId, enclDeviceId, cfg);
  if (rc) {
    DebugLog("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
             enclDeviceId, rc);
    std::free(cfg);
    return rc;
  }
  auto *rec = static_cast<AB_ENCL_STATUS_S *>(recBuf);
  StatusCounts c;
  countStatusTypes(cfg, &c, rec);
  if (c.sawDevice && c.sawArrayDevice)
    DebugLog("GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will override the other "
             "depending upon occurrence in config struct");
  // 24 slots, 2 power supplies, 4 fans, 5 temperature sensors, 1 alarm and 2 sims make 38 entries:
  // the header plus 304 bytes.
  rec->Size = AB_ENCL_STATUS_HDR_SIZE + 8 * (c.slots + c.powerSupplies + c.fans + c.temps + c.alarms + c.sims);
  // Too little room for the entries is not an error: the caller finds the needed Size in the
  // record and can ask again with that much. The status page is not read in that case.
  if (size < rec->Size) {
    std::free(cfg);
    return AB_SUCCESS;
  }
  auto *page = static_cast<uint8_t *>(std::calloc(1, kPageBuffer));
  if (!page) {
    DebugLog("GetEnclStatusFunc : Memory Alloc failed\n");
    std::free(cfg);
    return AB_ERR_NO_MEMORY;
  }
  // If this read fails, the counts and Size stay in the record but no entries are written.
  uint32_t received = 0;
  rc = receivePage(ctrlId, enclDeviceId, 0x02, kPageBuffer, page, &received);
  if (rc)
    DebugLog("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             enclDeviceId, rc);
  else
    fillStatus(cfg, rec, page, sespage::extent(page, received));
  std::free(page);
  std::free(cfg);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t enclDeviceId, uint32_t size, void *recBuf) {
  auto *cfg = static_cast<AB_ENCL_CONFIG_S *>(std::malloc(sizeof(AB_ENCL_CONFIG_S)));
  if (!cfg) return AB_ERR_NO_MEMORY;
  uint32_t rc = FireEnclConfig(ctrlId, enclDeviceId, cfg);
  if (rc) {
    DebugLog("GetEnclStatusExFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
             enclDeviceId, rc);
    std::free(cfg);
    return rc;
  }
  auto *rec = static_cast<AB_ENCL_STATUS_EX_S *>(recBuf);
  // Indexed by type number, so element 0 stays unused. The counts are gathered here first because
  // the caller's buffer may be too short for all 25 count bytes, while Size must still cover every
  // type.
  uint8_t counts[26] = {};
  bool sawDevice = false, sawArrayDevice = false;
  for (const sespage::TypeHeader &h : typeHeaders(cfg)) {
    if (h.type >= 1 && h.type <= 25) {
      counts[h.type] = h.possible;
      if (h.type == AB_SES_ELMT_DEVICE) sawDevice = true;
      if (h.type == AB_SES_ELMT_ARRAY_DEVICE) sawArrayDevice = true;
    } else {
      DebugLog("GetEnclStatusExFunc: Unknown SES element type %d", h.type);
    }
  }
  if (sawDevice && sawArrayDevice)
    DebugLog("GetEnclStatusExFunc: Both Array Device and Device Elements were found!! One will override the other "
             "depending upon occurrence in config struct");
  uint32_t total = 0;
  for (int t = 1; t <= 25; ++t) total += counts[t];
  rec->Size = AB_ENCL_STATUS_EX_HDR_SIZE + 8 * total;
  // The count bytes reach offset 30: never past the caller's buffer. A type
  // the enclosure does not report counts 0, as in the status record, so
  // that the counts, Size and the entries' positions agree whatever the
  // caller's buffer held.
  for (uint32_t t = 1; t <= 25; ++t)
    if (5 + t < size) rec->typeCount[t - 1] = counts[t];
  // As in GetEnclStatusFunc, a short buffer gets the needed Size and a success status, without
  // entries.
  if (size < rec->Size) {
    std::free(cfg);
    return AB_SUCCESS;
  }
  auto *page = static_cast<uint8_t *>(std::calloc(1, kExPageBuffer));
  if (!page) {
    DebugLog("GetEnclExStatusFunc : Memory Alloc failed\n");
    std::free(cfg);
    return AB_ERR_NO_MEMORY;
  }
  uint32_t received = 0;
  rc = receivePage(ctrlId, enclDeviceId, 0x02, kExPageBuffer, page, &received);
  if (rc)
    DebugLog("GetEnclStatusExFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             enclDeviceId, rc);
  else
    fillStatusEx(cfg, rec, page, sespage::extent(page, received));
  std::free(page);
  std::free(cfg);
  return rc;
}

// One buffer serves in turn as configuration record, received status page and page to send, so
// whatever is needed from one use is taken out before the next overwrites it.
extern "C" [[nodiscard]] uint32_t ShutdownEnclFunc(uint32_t ctrlId, uint16_t enclDeviceId) {
  auto *buf = static_cast<uint8_t *>(std::calloc(1, kPageBuffer));
  if (!buf) {
    DebugLog("ShutdownEncl : Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  auto *cfg = reinterpret_cast<AB_ENCL_CONFIG_S *>(buf);
  uint32_t rc = FireEnclConfig(ctrlId, enclDeviceId, cfg);
  if (rc) {
    DebugLog("ShutdownEnclFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
             enclDeviceId, rc);
    std::free(buf);
    return rc;
  }
  // The overall power-supply element (4 bytes before element 0) is the one
  // changed.
  const uint32_t offset = SESEnclGetElemOffset(cfg, AB_SES_ELMT_POWER_SUPPLY, 0);
  // The element is later written at offset - 4, so an offset of 0 would point before the buffer
  // and one above 2048 would reach past its end.
  if (offset == 0 || offset > kPageBuffer) {
    DebugLog("ShutdownEnclFunc: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, rval 0x%X\n", enclDeviceId, 0);
    std::free(buf);
    return AB_ERR_INVALID_PARAM;
  }
  std::memset(buf, 0, kPageBuffer);
  uint32_t received = 0;
  rc = receivePage(ctrlId, enclDeviceId, 0x02, kPageBuffer, buf, &received);
  if (rc) {
    DebugLog("ShutdownEnclFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             enclDeviceId, rc);
    std::free(buf);
    return rc;
  }
  // An element the status page does not hold would be selected in no page
  // the enclosure reads: nothing is sent.
  if (offset > sespage::extent(buf, received)) {
    DebugLog("ShutdownEnclFunc: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, rval 0x%X\n", enclDeviceId, 0);
    std::free(buf);
    return AB_ERR_INVALID_PARAM;
  }
  // The status page's length field is kept through the clearing and goes out unchanged.
  uint8_t length[2] = {buf[2], buf[3]};
  std::memset(buf, 0, kPageBuffer);
  buf[0] = 0x02;
  buf[2] = length[0];
  buf[3] = length[1];
  uint8_t *overall = buf + offset - 4;
  overall[0] |= 0x80;  // SELECT; every request bit stays clear
  overall[3] &= static_cast<uint8_t>(~0x10);
  // The length field does not count the first 4 bytes of the page: 0x01 0x2C is 300, so 304 bytes
  // are sent. The cap keeps the send within buf.
  uint32_t send = static_cast<uint32_t>(bigEndian16(length)) + 4;
  if (send > kPageBuffer) send = kPageBuffer;
  rc = SetEnclosurePages(ctrlId, enclDeviceId, static_cast<uint16_t>(send), buf);
  if (rc)
    DebugLog("ShutdownEnclFunc: Send Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             enclDeviceId, rc);
  std::free(buf);
  return rc;
}

// The request covers a whole QdxEnclList, so out must have room for one; GetEnclList checks this
// for its callers.
extern "C" [[nodiscard]] uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *out) {
  AB_DCMD_INPUT_S d = ABDcmd(0x09010000, AB_DIR_FROM_CTRL, sizeof(QdxEnclList), out);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxEnclList)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetEnclListFunc(p->ctrlId, static_cast<QdxEnclList *>(p->pData));
}

// Copies the full record when the caller has room for it and the bare header otherwise, also for
// sizes between the two. The pages are read into a private record, so a failure leaves the
// caller's buffer untouched.
extern "C" [[nodiscard]] uint32_t GetEnclConfig(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < AB_ENCL_CONFIG_HDR_LEN) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *cfg = static_cast<AB_ENCL_CONFIG_S *>(std::malloc(sizeof(AB_ENCL_CONFIG_S)));
  if (!cfg) return AB_ERR_NO_MEMORY;
  uint32_t rc = FireEnclConfig(p->ctrlId, p->pdDeviceId, cfg);
  if (rc == AB_SUCCESS)
    std::memcpy(p->pData, cfg, p->dataSize >= sizeof(AB_ENCL_CONFIG_S) ? sizeof(AB_ENCL_CONFIG_S) : AB_ENCL_CONFIG_HDR_LEN);
  std::free(cfg);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < AB_ENCL_STATUS_HDR_SIZE) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = GetEnclStatusFunc(p->ctrlId, p->pdDeviceId, p->dataSize, p->pData);
  if (rc) return rc;
  // dataSize becomes the size of the whole record, which may exceed the buffer passed in; in that
  // case the counts and Size were written but no entries.
  p->dataSize = static_cast<AB_ENCL_STATUS_S *>(p->pData)->Size;
  DebugLog("GetEnclStatus: data size %d\n", p->dataSize);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < AB_ENCL_STATUS_HDR_SIZE) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = GetEnclStatusExFunc(p->ctrlId, p->pdDeviceId, p->dataSize, p->pData);
  if (rc) return rc;
  // A value above the size passed in tells the caller that the entries are still to be fetched
  // with a larger buffer.
  p->dataSize = static_cast<AB_ENCL_STATUS_EX_S *>(p->pData)->Size;
  DebugLog("GetEnclStatusEx: data size %d\n", p->dataSize);
  return AB_SUCCESS;
}

extern "C" uint32_t LocateEncl(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kLocateEncl); }

// pdDeviceId carries the enclosure's device id here, as in the other enclosure commands that read
// or send pages.
extern "C" uint32_t ShutdownEncl(AB_LIB_CMD_PARAM_S *p) { return ShutdownEnclFunc(p->ctrlId, p->pdDeviceId); }

// Type and index come from bytes 16 and 17 of the command parameters. The offset worked out from
// the configuration page also serves for page 5, which holds its elements in the same order as the
// status page.
extern "C" [[nodiscard]] uint32_t GetEnclElement(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < 32) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  const uint8_t type = *AB_CmdParamAt(p, 16);
  const uint8_t index = *AB_CmdParamAt(p, 17);
  if (type != AB_SES_ELMT_TEMP_SENSOR && type != AB_SES_ELMT_VOLTAGE_SENSOR && type != AB_SES_ELMT_CURRENT_SENSOR) {
    DebugLog("GetEnclElement: invalid element type %d\n", type);
    return AB_ERR_INVALID_PARAM;
  }
  auto *cfg = static_cast<AB_ENCL_CONFIG_S *>(std::malloc(sizeof(AB_ENCL_CONFIG_S)));
  if (!cfg) return AB_ERR_NO_MEMORY;
  uint32_t rc = FireEnclConfig(p->ctrlId, p->pdDeviceId, cfg);
  if (rc) {
    std::free(cfg);
    return rc;
  }
  // Stays 0 when the enclosure has no such type, so that any index fails the check below. With 4
  // possible elements the last index accepted is 3.
  uint32_t possible = 0;
  for (const sespage::TypeHeader &h : typeHeaders(cfg))
    if (h.type == type) possible = h.possible;
  auto *page = static_cast<uint8_t *>(std::calloc(1, kPageBuffer));
  if (!page) {
    DebugLog("GetEnclElement : Memory Alloc failed\n");
    std::free(cfg);
    return AB_ERR_NO_MEMORY;
  }
  uint32_t received = 0;
  rc = receivePage(p->ctrlId, p->pdDeviceId, 0x05, kPageBuffer, page, &received);
  if (rc) {
    DebugLog("GetEnclStatus: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 5,
             p->pdDeviceId, rc);
  } else if (index >= possible) {
    rc = AB_ERR_INVALID_PARAM;
  } else if (const uint8_t *e = sespage::element(page, sespage::extent(page, received), SESEnclGetElemOffset(cfg, type, index))) {
    // The page gives high critical, high warning, low warning, low critical; the record takes the
    // two warnings first. Page bytes 60, 50, 10, 5 become 50, 10, 60, 5.
    AB_ENCL_THRESHOLD_S t{e[1], e[2], e[0], e[3]};
    std::memcpy(p->pData, &t, sizeof t);
  } else {
    // No thresholds were read: the caller's buffer holds none.
    DebugLog("GetEnclElement: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, element index %d\n", p->pdDeviceId,
             index);
    rc = AB_ERR_INVALID_PARAM;
  }
  std::free(page);
  std::free(cfg);
  return rc;
}

// Changes the warning thresholds of the temperature sensors through their overall element, so no
// element index is taken from the command. The critical limits are read from the enclosure and
// bound the new values.
extern "C" [[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_ENCL_SET_ELEM_DATA_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  const uint8_t type = *AB_CmdParamAt(p, 16);
  if (type != AB_SES_ELMT_TEMP_SENSOR) {
    DebugLog("SetEnclElement: invalid element type %d\n", type);
    return AB_ERR_INVALID_PARAM;
  }
  const uint16_t encl = p->pdDeviceId;
  auto *cfg = static_cast<AB_ENCL_CONFIG_S *>(std::malloc(sizeof(AB_ENCL_CONFIG_S)));
  if (!cfg) return AB_ERR_NO_MEMORY;
  uint32_t rc = FireEnclConfig(p->ctrlId, encl, cfg);
  if (rc) {
    std::free(cfg);
    return rc;
  }
  auto *in = static_cast<uint8_t *>(std::calloc(1, kPageBuffer));
  auto *out = static_cast<uint8_t *>(std::calloc(1, kPageBuffer));
  uint32_t received = 0;
  // Both allocations are tested together, and each branch from here runs on to the shared frees at
  // the end, where freeing a null pointer does nothing.
  if (!in || !out) {
    DebugLog("SetEnclElement : Memory Alloc failed\n");
    rc = AB_ERR_NO_MEMORY;
  } else if ((rc = receivePage(p->ctrlId, encl, 0x05, kPageBuffer, in, &received)) != AB_SUCCESS) {
    DebugLog("GetEnclStatus: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 5, encl, rc);
  } else {
    const uint32_t offset = SESEnclGetElemOffset(cfg, AB_SES_ELMT_TEMP_SENSOR, 0);
    const uint8_t *e = sespage::element(in, sespage::extent(in, received), offset);
    const auto *d = static_cast<const AB_ENCL_SET_ELEM_DATA_S *>(p->pData);
    if (!e) {
      DebugLog("SetEnclElement: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, element index %d\n", encl, 0);
      rc = AB_ERR_INVALID_PARAM;
    } else if (!(d->highWarning < e[0] && d->lowWarning > e[3])) {
      // Both comparisons are strict: with critical limits 55 and 5, warnings of 50 and 10 pass,
      // while a high warning of 55 is refused.
      DebugLog("SetEnclElement: Temperature values are not within permissible limits!!!\n Encl Dev Id %d, element "
               "index %d High Critical Temp %d, Low Critical %d, High Warning %d, Low Warning %d\n",
               encl, 0, e[0], e[3], e[1], e[2]);
      rc = AB_ERR_INVALID_PARAM;
    } else {
      // Bytes 4 to 7 are the page's generation code. Sent back as read, it lets the enclosure
      // check that the page was built for its current configuration.
      std::memcpy(out + 4, in + 4, 4);
      out[0] = 0x05;
      out[1] = 0;
      out[2] = in[2];
      out[3] = in[3];
      // e points into the page that was read, not into out, so the critical limits go out as
      // sensor 0 reported them and just the warnings are new.
      uint8_t *overall = out + offset - 4;
      overall[0] = e[0];
      overall[1] = d->highWarning;
      overall[2] = d->lowWarning;
      overall[3] = e[3];
      // The first 4 bytes, which the length field leaves out, are added; the cap keeps the send
      // within out and the cast within 16 bits.
      uint32_t length = static_cast<uint32_t>(bigEndian16(in + 2)) + 4;
      if (length > kPageBuffer) length = kPageBuffer;
      rc = SetEnclosurePages(p->ctrlId, encl, static_cast<uint16_t>(length), out);
      if (rc == AB_SUCCESS)
        DebugLog("SetEnclElement: Send Threshold out succeeded. page code %d, Encl Dev Id %d, element index %d, rval "
                 "0x%X\n",
                 5, encl, 0, rc);
      else
        DebugLog("SetEnclElement: Send Threshold out failed!!! page code %d, Encl Dev Id %d, rval 0x%X\n", 5, encl,
                 rc);
    }
  }
  std::free(in);
  std::free(out);
  std::free(cfg);
  return rc;
}

// SES element status and control (page 2 read, decoded; read, changed and
// sent back as the control page), the help text, and the element controls
// that serve both protocols (SAF-TE through WRITE BUFFER under the lock).
#include <cstring>

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// Status code, held in the low four bits of an element's first byte, of an element that is absent.
// The decoders that know it let it decide first, because the other bytes then describe nothing.
constexpr uint8_t kNotInstalled = 5;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// The high bits of this byte carry flags, such as the 0x80 that control sets, so they are masked
// off before a status is compared.
uint8_t code(const uint8_t *el) { return el[0] & 0x0F; }

uint32_t pageLength(const uint8_t *page) {
  // Bytes 2 and 3 hold, high byte first, the length of what follows the four-byte header: 0x01 and
  // 0x20 give 4 + 288 = 292. The cut to kCmlSesPageSize keeps a length reported by the enclosure
  // from leading a reader past the local page buffer.
  const uint32_t n = 4u + (static_cast<uint32_t>(page[2]) << 8 | page[3]);
  return n < kCmlSesPageSize ? n : kCmlSesPageSize;
}

// The element number within its sub-enclosure.
uint32_t elementNumber(CmlAddress a) { return a.b[5] ? a.b[3] : a.b[2]; }

// The page offset of the element of `type` the address names, from the
// offset word `first` and the type's `count` in its sub-enclosure; -1 with
// API error 127 when the number lies beyond the type's elements or the page.
[[nodiscard]] int elementOffset(CmlAddress a, uint8_t type, int32_t first, int32_t count, const uint8_t *page, uint32_t *at) {
  // Type 14 stands for the enclosure itself: it takes element 0 whatever number the address holds,
  // and the count is not consulted.
  const bool whole = type == 14;
  const uint32_t i = whole ? 0 : elementNumber(a);
  // A count of 0 refuses every number here, which is what lets slotRange leave its count untested.
  if (!whole && i >= static_cast<uint32_t>(count)) return refuse(kCmlApiNoElement);
  // Four-byte entries start at offset 8, and the 1 steps over the type's overall entry, which
  // comes before its individual elements. With first 5 and element 2 the offset is 8 + 4 * 8 = 40.
  // The sum is done in 64 bits so that a first of -1, taken as 0xFFFFFFFF, lands far beyond the
  // page instead of wrapping round to a small offset.
  const uint64_t off = 8 + 4 * (static_cast<uint64_t>(static_cast<uint32_t>(first)) + 1 + i);
  if (off + 4 > pageLength(page)) return refuse(kCmlApiNoElement);
  *at = static_cast<uint32_t>(off);
  return 0;
}

// The slot group's offset word and count in the address's sub-enclosure,
// straight from the record (no count test).
[[nodiscard]] int slotRange(CmlBeskContext *ctx, CmlAddress a, int32_t *first, int32_t *count) {
  uint8_t *r = CmlBeskEnclosureRecord(ctx, a);
  // CmlBeskUnfilledRecord is handed both cases, a null record and one whose lowest flag bit is
  // clear, and what it returns becomes the result.
  if (!r || !(r[kCmlRecordFlags] & 1)) return CmlBeskUnfilledRecord(r);
  // This must come before the pointer is formed, as b[5] directly indexes the sub-enclosures in
  // the record.
  if (a.b[5] >= kCmlMaxSubEnclosures) return refuse(kCmlApiNoElement);
  const uint8_t *sub = r + kCmlRecordSubs + kCmlSubEnclosureSize * a.b[5];
  uint32_t w = 0;
  // memcpy reads the word wherever it lies in the byte record, without needing it aligned.
  std::memcpy(&w, sub + kCmlSubOffsets, 4);
  *first = static_cast<int32_t>(w);
  *count = sub[kCmlSubCounts];
  return 0;
}

// Reads page 2 of the address's sub-enclosure and finds its element.
[[nodiscard]] int readPage(CmlBeskContext *ctx, CmlAddress a, uint8_t type, uint8_t *page, uint32_t *at) {
  int32_t first = 0, count = 0;
  // Types 1 and 23 both name drive slots and share one range from the record, so it makes no
  // difference here which of them a caller passes.
  const bool slot = type == 1 || type == 23;
  // The range is settled first, so an address that has none fails before page 2 is requested.
  if (slot ? slotRange(ctx, a, &first, &count) != 0 : CmlBeskSesGetElementRange(ctx, a, type, &first, &count) != 0)
    return -1;
  if (CmlBeskReceiveDiagnostic(ctx, a, 2, page, kCmlSesPageSize) != 0) return -1;
  return elementOffset(a, type, first, count, page, at);
}

// Reads one element and lets decode turn it into the caller's value. The result of decode is the
// result of the read, so a decoder can still refuse an element that arrived without trouble, for
// instance one that is not installed.
template <class Decode>
[[nodiscard]] int sesRead(CmlBeskContext *ctx, CmlAddress a, uint8_t type, Decode decode) {
  uint8_t el[4];
  if (CmlBeskSesReadElement(ctx, a, type, el) != 0) return -1;
  return decode(el);
}

// ---- list reads ----

// Walks the list's entries, reading page 2 again whenever the entry's
// sub-enclosure changes; `each(j, el)` decodes entry j. At most `limit`
// entries are walked.
template <class List, class Each>
[[nodiscard]] int walk(CmlBeskContext *ctx, const List &list, uint8_t type, uint32_t limit, Each each) {
  uint8_t page[kCmlSesPageSize];
  int32_t first = 0, count = 0;
  // The limit matters twice: callers index result arrays of that many entries with j, and the
  // count in the list may be larger than the list's own array.
  const uint32_t n = list.count < limit ? list.count : limit;
  for (uint32_t j = 0; j < n; ++j) {
    const CmlAddress &a = list.entry[j];
    // Only neighbours are compared. Entries grouped by sub-enclosure cost one page read per group;
    // a list going 0, 1, 0 reads three times, which is slower but still right, because first,
    // count and page are replaced together.
    if (j == 0 || a.b[5] != list.entry[j - 1].b[5]) {
      if (CmlBeskSesGetElementRange(ctx, a, type, &first, &count) != 0) return -1;
      if (CmlBeskReceiveDiagnostic(ctx, a, 2, page, kCmlSesPageSize) != 0) return -1;
    }
    uint32_t at = 0;
    // One bad entry ends the walk. Callers deliver only after a complete walk, so their output
    // buffers are then left untouched.
    if (elementOffset(a, type, first, count, page, &at) != 0) return -1;
    each(j, page + at);
  }
  return 0;
}

// A null buffer means the caller does not want this result. Sizes are in bytes, not entries: 20
// bytes offered for the fan speeds receive five 32-bit values, and a larger buffer gets no more
// than the local array holds.
void deliver(void *buffer, uint32_t size, const void *local, uint32_t limit) {
  if (!buffer) return;
  CmlCopyBytes(buffer, local, size < limit ? size : limit);
}

// The first entry speaks for the whole list: its index goes through the type's own check, and its
// protocol decides whether the list is read at all, since these list reads serve SES only. The
// numbers of later entries are bounded one by one in elementOffset.
template <class List>
[[nodiscard]] int listEntry(CmlBeskContext *ctx, const List &list, int (*check)(CmlBeskContext *, CmlAddress)) {
  if (check(ctx, list.entry[0]) != 0) return -1;
  if (list.entry[0].b[7] != 1) return refuse(kCmlApiNotSupported);
  return 0;
}

// ---- control ----

enum class Change { kIdentify, kPowerSupply, kAlarm, kSlot };

// Read-modify-write of one element on page 2. Only the changed element is
// selected: every other element's control bytes are cleared before the
// page goes back, whatever their status bits were.
template <class Apply>
[[nodiscard]] int control(CmlBeskContext *ctx, CmlAddress a, uint8_t type, Change change, Apply apply) {
  uint8_t page[kCmlSesPageSize];
  uint32_t at = 0;
  if (readPage(ctx, a, type, page, &at) != 0) return -1;
  uint8_t ctl[4];
  CmlCopyBytes(ctl, page + at, 4);
  // A missing power supply or alarm is refused before anything is sent; identify and slot changes
  // have no such test.
  if (change == Change::kPowerSupply && code(ctl) == kNotInstalled) return refuse(kCmlApiPowerSupplyMissing);
  if (change == Change::kAlarm && code(ctl) == kNotInstalled) return refuse(kCmlApiAlarmMissing);
  // 0x80 is the select bit, which tells the enclosure to act on this element. Identify keeps the
  // remaining bits as read, while the other changes also clear 0x20 and 0x10: a first byte of 0x31
  // becomes 0x81 for those and 0xB1 for identify.
  ctl[0] = change == Change::kIdentify ? static_cast<uint8_t>(ctl[0] | 0x80)
                                       : static_cast<uint8_t>((ctl[0] & 0xCF) | 0x80);
  // The edit works on the element as it was read, so bits it leaves alone go back with the values
  // the status page had.
  apply(ctl);
  const uint32_t length = pageLength(page);
  // Clearing starts at byte 8 so that the generation code in bytes 4 to 7 returns as it was read;
  // an enclosure may reject a control page whose code is out of date. The element's new bytes were
  // saved in ctl before this wipe and are put back after it.
  CmlFillBytes(page + 8, 0, kCmlSesPageSize - 8);
  CmlCopyBytes(page + at, ctl, 4);
  page[0] = 2;
  return CmlBeskSendDiagnostic(ctx, a, page, length);
}

uint8_t bit(uint8_t v, uint8_t mask) { return v & mask; }

// The configuration lock around a SAF-TE change.
template <class Body>
[[nodiscard]] int underLock(CmlBeskContext *ctx, CmlAddress a, Body body) {
  // The lock is taken on the controller, so the address kind is changed in a copy while the body
  // goes on using the element's address.
  CmlAddress controller = a;
  controller.b[0] = kCmlAddrController;
  if (CmlBeskAcquireConfigLock(ctx, controller, 5000) != 0) return -1;
  const int rc = body();
  // Reached whether the body succeeded or not, so a failing body must return its code here and not
  // leave in any other way. The release is told that result, and the caller gets the same one.
  CmlBeskReleaseConfigLockAfter(ctx, controller, rc);
  return rc;
}

// Sets (value nonzero) or clears one flag in the SAF-TE enclosure flags. The byte index may run
// from 0 to 2, since three bytes are carried over. The read belongs under the lock as well:
// otherwise a change made by another holder between read and write would be undone by the stale
// copy.
[[nodiscard]] int safteEnclosureWrite(CmlBeskContext *ctx, CmlAddress a, int byte, uint8_t mask, uint32_t value) {
  return underLock(ctx, a, [&] {
    uint8_t current[kCmlSesPageSize];
    if (CmlBeskReadBuffer(ctx, a, 5, current, kCmlSesPageSize) != 0) return -1;
    uint8_t b[kCmlSesPageSize] = {};
    b[0] = 0x15;
    // The three flag bytes move up by one to make room for the 0x15 in front, hence the 1 + byte
    // below. What follows them is sent as zero.
    CmlCopyBytes(b + 1, current, 3);
    b[1 + byte] = static_cast<uint8_t>(value ? b[1 + byte] | mask : b[1 + byte] & ~mask);
    return CmlBeskWriteBuffer(ctx, a, b, kCmlSesPageSize);
  });
}

}  // namespace

// ---- decoders ----

uint8_t CmlBeskSesPowerSupplyCode(const uint8_t *el) {
  // The order is the rule: absence beats 0x40, which beats 0x10, and only then does a status of 1
  // count as good. Status 1 with 0x50 in byte 3 thus gives 1, not 3 or 0. A status left over, such
  // as 2 with neither bit set, gives 128.
  if (code(el) == kNotInstalled) return 2;
  if (el[3] & 0x40) return 1;
  if (el[3] & 0x10) return 3;
  if (code(el) == 1) return 0;
  return 128;
}
// The bits tested sit in the same places in a fan element, so the power supply decoder serves
// unchanged.
uint8_t CmlBeskSesFanCode(const uint8_t *el) { return CmlBeskSesPowerSupplyCode(el); }

uint8_t CmlBeskSesTempSensorCode(const uint8_t *el) {
  if (code(el) == kNotInstalled) return 2;
  // Any of the four temperature warning and failure bits yields 1, even when the status itself is
  // 1. A status of 3 with none of them set matches nothing here and gives 128.
  if (code(el) == 2 || (el[3] & 0x0F)) return 1;
  if (code(el) == 1) return 0;
  return 128;
}

uint32_t CmlBeskSesAlarmCode(const uint8_t *el) {
  const uint8_t s = code(el);
  const bool tone = el[3] & 0x0F;
  if (s == kNotInstalled) return 2;
  if (el[1] & 0x40) return 4;
  // A muted alarm still tells whether something is wrong: 5 when a tone bit is set or the status
  // is 2 or 4, otherwise 3. With status 1, byte 3 of 0x42 gives 5, 0x40 gives 3, and an unmuted
  // 0x02 gives 1.
  if (el[3] & 0x40) return s == 2 || s == 4 || tone ? 5 : 3;
  return tone ? 1 : 0;
}

uint32_t CmlBeskSesDoorCode(const uint8_t *el) {
  if (code(el) == kNotInstalled) return 2;
  // Bit 0 is believed only for status 1, so the possible results are 0 and 1, 2 for an absent door
  // and 128 for the rest.
  if (code(el) == 1) return el[3] & 1;
  return 128;
}

uint32_t CmlBeskSesSlotCode(const uint8_t *el) {
  // Status 1 wins over the two flag bits, so such a slot gives 9 even with 0x08 or 0x04 set. After
  // that 0x08 is looked at before 0x04.
  if (code(el) == 1) return 9;
  if (el[2] & 0x08) return 2;
  if (el[2] & 0x04) return 4;
  return 0;
}

uint32_t CmlBeskSesEnclosureCode(const uint8_t *el) {
  const uint8_t s = code(el);
  if (s == kNotInstalled) return 5;
  // The two indication bits outrank the status: status 1 with 0x02 set gives 2. Without them
  // statuses 2 and 3 both give 3, and those the switch does not name give 6.
  if (el[2] & 0x02) return 2;
  if (el[2] & 0x01) return 3;
  switch (s) {
    case 0: case 7: return 0;
    case 1: return 1;
    case 2: case 3: return 3;
    case 4: return 2;
    default: return 6;
  }
}

[[nodiscard]] int CmlBeskSesDecodeTemperature(const uint8_t *el, int32_t *out) {
  const uint8_t s = code(el);
  if (s >= 1 && s <= 4) {
    // A raw 0 is no reading and is refused. Other values are degrees Celsius shifted up by 20, so
    // 45 becomes 25 and 1 becomes -19.
    if (el[2] == 0) return refuse(kCmlApiInvalidTemperature);
    *out = static_cast<int32_t>(el[2]) - 20;
    return 0;
  }
  // Statuses outside 1 to 4 give no temperature. Only 5 is reported as a missing sensor; 0 and
  // those from 6 up count as unknown.
  return refuse(s == kNotInstalled ? kCmlApiTempSensorMissing : kCmlApiTempStatusUnknown);
}

[[nodiscard]] int CmlBeskSesDecodeFanSpeed(const uint8_t *el, uint32_t *out) {
  if (code(el) == kNotInstalled) return refuse(kCmlApiFanMissing);
  // An 11-bit count in units of 10 rpm: 1 in the low bits of byte 1 and 44 in byte 2 make 300,
  // reported as 3000.
  const uint32_t speed = static_cast<uint32_t>(el[1] & 7) * 256 + el[2];
  // A fan in order that shows a nonzero speed code beside a zero count is taken as one whose speed
  // is not measured, so the read is refused rather than reporting a fan at rest.
  if (speed == 0 && (el[3] & 7) != 0 && code(el) == 1) return refuse(kCmlApiNotSupported);
  *out = speed * 10;
  return 0;
}

// ---- element reads ----

[[nodiscard]] int CmlBeskSesReadElement(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out4) {
  uint8_t page[kCmlSesPageSize];
  uint32_t at = 0;
  if (readPage(ctx, a, sesType == 1 ? 23 : sesType, page, &at) != 0) return -1;
  CmlCopyBytes(out4, page + at, 4);
  return 0;
}

[[nodiscard]] int CmlBeskSesReadSlotElement(CmlBeskContext *ctx, CmlAddress a, uint8_t *out4) {
  uint8_t page[kCmlSesPageSize];
  uint32_t at = 0;
  if (readPage(ctx, a, 1, page, &at) != 0) return -1;
  CmlCopyBytes(out4, page + at, 4);
  return 0;
}

[[nodiscard]] int CmlBeskSesGetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out) {
  uint8_t el[4];
  // The kind byte of the address decides, not sesType: a slot keeps its identify bit in byte 2 as
  // 0x02, other elements in byte 1 as 0x80. For a slot sesType is ignored.
  const bool slot = a.b[0] == kCmlAddrSlot;
  if ((slot ? CmlBeskSesReadSlotElement(ctx, a, el) : CmlBeskSesReadElement(ctx, a, sesType, el)) != 0) return -1;
  *out = slot ? (el[2] & 0x02 ? 1 : 0) : (el[1] & 0x80 ? 1 : 0);
  return 0;
}

[[nodiscard]] int CmlBeskGetPowerSupplyStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  // The index check comes before the choice of protocol, so both paths get a checked address. A
  // b[7] of 1 selects SES; the element reads below follow the same pattern.
  if (CmlBeskCheckPowerSupplyIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetPowerSupplyStatus(ctx, a, out);
  return sesRead(ctx, a, 2, [&](const uint8_t *el) { return *out = CmlBeskSesPowerSupplyCode(el), 0; });
}

[[nodiscard]] int CmlBeskGetPowerSupplyVoltage(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckPowerSupplyIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return refuse(kCmlApiNotSupported);
  return sesRead(ctx, a, 2, [&](const uint8_t *el) {
    // The status read reports a missing supply as 2, but here it is an error, since flags of 0
    // would look like a supply without voltage trouble. The bits keep their positions, so the
    // output is an even number from 0 to 14.
    if (code(el) == kNotInstalled) return refuse(kCmlApiPowerSupplyMissing);
    *out = el[2] & 0x0E;
    return 0;
  });
}

[[nodiscard]] int CmlBeskGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckFanIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetFanStatus(ctx, a, out);
  return sesRead(ctx, a, 3, [&](const uint8_t *el) { return *out = CmlBeskSesFanCode(el), 0; });
}

[[nodiscard]] int CmlBeskGetFanSpeed(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  if (CmlBeskCheckFanIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return refuse(kCmlApiNotSupported);
  return sesRead(ctx, a, 3, [&](const uint8_t *el) { return CmlBeskSesDecodeFanSpeed(el, out); });
}

[[nodiscard]] int CmlBeskGetFanSpeedCode(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckFanIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetFanSpeedCode(ctx, a, out);
  return sesRead(ctx, a, 3, [&](const uint8_t *el) {
    if (code(el) == kNotInstalled) return refuse(kCmlApiFanMissing);
    *out = el[3] & 7;
    return 0;
  });
}

[[nodiscard]] int CmlBeskGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  if (CmlBeskCheckTempSensorIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetTemperature(ctx, a, out);
  return sesRead(ctx, a, 4, [&](const uint8_t *el) { return CmlBeskSesDecodeTemperature(el, out); });
}

[[nodiscard]] int CmlBeskGetTempSensorStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckTempSensorIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetTempSensorStatus(ctx, a, out);
  return sesRead(ctx, a, 4, [&](const uint8_t *el) { return *out = CmlBeskSesTempSensorCode(el), 0; });
}

[[nodiscard]] int CmlBeskGetTempSensorFlags(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckTempSensorIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetTempSensorFlags(ctx, a, out);
  return sesRead(ctx, a, 4, [&](const uint8_t *el) {
    if (code(el) == kNotInstalled) return refuse(kCmlApiTempSensorMissing);
    *out = el[3] & 0x0F;
    return 0;
  });
}

[[nodiscard]] int CmlBeskGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetAlarmStatus(ctx, a, out);
  return sesRead(ctx, a, 6, [&](const uint8_t *el) { return *out = CmlBeskSesAlarmCode(el), 0; });
}

[[nodiscard]] int CmlBeskGetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return refuse(kCmlApiNotSupported);
  return sesRead(ctx, a, 6, [&](const uint8_t *el) {
    if (code(el) == kNotInstalled) return refuse(kCmlApiAlarmMissing);
    *out = (el[3] & 0x0F) ? 1 : 0;
    return 0;
  });
}

[[nodiscard]] int CmlBeskGetAlarmMute(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return refuse(kCmlApiNotSupported);
  return sesRead(ctx, a, 6, [&](const uint8_t *el) {
    if (code(el) == kNotInstalled) return refuse(kCmlApiAlarmMissing);
    *out = (el[3] & 0x40) ? 1 : 0;
    return 0;
  });
}

[[nodiscard]] int CmlBeskGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  if (CmlBeskCheckDoorIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetDoorStatus(ctx, a, out);
  return sesRead(ctx, a, 5, [&](const uint8_t *el) { return *out = CmlBeskSesDoorCode(el), 0; });
}

[[nodiscard]] int CmlBeskGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckSlotIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetSlotIdentify(ctx, a, out);
  uint8_t el[4];
  if (CmlBeskSesReadSlotElement(ctx, a, el) != 0) return -1;
  *out = el[2] & 0x02 ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlBeskGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  if (CmlBeskCheckSlotIndex(ctx, a) != 0) return -1;
  if (a.b[7] != 1) return CmlBeskSafteGetSlotStatus(ctx, a, out);
  uint8_t el[4];
  if (CmlBeskSesReadSlotElement(ctx, a, el) != 0) return -1;
  *out = CmlBeskSesSlotCode(el);
  return 0;
}

[[nodiscard]] int CmlBeskGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesGetEnclosureStatus(ctx, a, out) : CmlBeskSafteGetEnclosureStatus(ctx, a, out);
}

[[nodiscard]] int CmlBeskSesGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  uint32_t result = 6;
  uint8_t el[4];
  if (CmlBeskSesReadElement(ctx, a, 14, el) != 0) {
    // An enclosure without an element of type 14 is no failure and gets status 0. The recorded
    // error is looked at straight after the read, before another call could replace it; any other
    // error is passed on.
    if (CmlGetLastApiError() != kCmlApiNoElement) return -1;
    result = 0;
  } else {
    result = CmlBeskSesEnclosureCode(el);
  }
  *out = result;
  return 0;
}

[[nodiscard]] int CmlBeskGetPowerSupplyIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckPowerSupplyIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesGetIdentify(ctx, a, 2, out) : refuse(kCmlApiNotSupported);
}
[[nodiscard]] int CmlBeskGetFanIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckFanIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesGetIdentify(ctx, a, 3, out) : CmlBeskSafteGetFanIdentify(ctx, a, out);
}
[[nodiscard]] int CmlBeskGetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckTempSensorIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesGetIdentify(ctx, a, 4, out) : refuse(kCmlApiNotSupported);
}
[[nodiscard]] int CmlBeskGetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesGetIdentify(ctx, a, 6, out) : refuse(kCmlApiNotSupported);
}
[[nodiscard]] int CmlBeskGetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  return a.b[7] == 1 ? CmlBeskSesGetIdentify(ctx, a, 14, out) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskGetEnclosureHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size) {
  return a.b[7] == 1 ? CmlBeskSesGetHelpText(ctx, a, buffer, size) : CmlBeskSafteGetHelpText(ctx, a, buffer, size);
}

[[nodiscard]] int CmlBeskSesGetHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size) {
  if (a.b[5] >= kCmlMaxSubEnclosures) return refuse(kCmlApiNoElement);
  uint8_t page[kCmlSesPageSize];
  if (CmlBeskReceiveDiagnostic(ctx, a, 0, page, kCmlSesPageSize) != 0) return -1;
  // Both pages' lengths are cut to what the buffer holds behind its header.
  const uint32_t listEnd = pageLength(page);
  bool listed = false;
  // Page 0 lists the codes of the pages the enclosure offers, one per byte behind the header. Page
  // 3 is requested only when listed, so an enclosure without help text gives a clear "not
  // supported" instead of a failed command.
  for (uint32_t i = 4; i < listEnd; ++i) listed = listed || page[i] == 3;
  if (!listed) return refuse(kCmlApiNotSupported);
  if (CmlBeskReceiveDiagnostic(ctx, a, 3, page, kCmlSesPageSize) != 0) return -1;
  const uint32_t length = pageLength(page) - 4;
  // The size is input and output: first the room offered, then the length of the text. When the
  // room is too small the needed length comes back and nothing is copied, so a caller can offer 0,
  // learn the length and call again. No terminating zero is added.
  if (*size < length) {
    *size = length;
    return refuse(kCmlApiBufferTooSmall);
  }
  CmlCopyBytes(buffer, page + 4, length);
  *size = length;
  return 0;
}

// ---- list reads ----

[[nodiscard]] int CmlBeskGetPowerSupplyIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckPowerSupplyIndex) != 0) return -1;
  // Positions the list does not reach keep this 0, the same value as identify off.
  uint8_t v[16] = {};
  if (walk(ctx, list, 2, 16, [&](uint32_t j, const uint8_t *el) { v[j] = el[1] & 0x80 ? 1 : 0; }) != 0) return -1;
  deliver(out, size, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetPowerSupplyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *status, uint32_t statusSize,
                                uint8_t *voltage, uint32_t voltageSize) {
  if (listEntry(ctx, list, CmlBeskCheckPowerSupplyIndex) != 0) return -1;
  uint8_t s[16], v[16] = {};
  // 128 is also what the decoder gives for a status it cannot place, so positions beyond the
  // list's count read as unknown.
  CmlFillBytes(s, 128, sizeof s);
  if (walk(ctx, list, 2, 16, [&](uint32_t j, const uint8_t *el) {
        s[j] = CmlBeskSesPowerSupplyCode(el);
        // An absent supply does not fail the list as it fails the single voltage read: its status
        // is 2 and its voltage flags stay 0.
        if (code(el) != kNotInstalled) v[j] = el[2] & 0x0E;
      }) != 0)
    return -1;
  deliver(status, statusSize, s, sizeof s);
  deliver(voltage, voltageSize, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetFanIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckFanIndex) != 0) return -1;
  uint8_t v[16] = {};
  if (walk(ctx, list, 3, 16, [&](uint32_t j, const uint8_t *el) { v[j] = el[1] & 0x80 ? 1 : 0; }) != 0) return -1;
  deliver(out, size, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetFanSpeeds(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *codes, uint32_t codesSize,
                        uint32_t *rpm, uint32_t rpmSize) {
  if (listEntry(ctx, list, CmlBeskCheckFanIndex) != 0) return -1;
  uint8_t c[16];
  uint32_t r[16] = {};
  CmlFillBytes(c, 128, sizeof c);
  if (walk(ctx, list, 3, 16, [&](uint32_t j, const uint8_t *el) {
        // An absent fan keeps 128 and 0 instead of ending the walk. The single read's refusal of a
        // zero count beside a nonzero code has no counterpart here: such a fan is listed with
        // speed 0.
        if (code(el) == kNotInstalled) return;
        c[j] = el[3] & 7;
        r[j] = (static_cast<uint32_t>(el[1] & 7) * 256 + el[2]) * 10;
      }) != 0)
    return -1;
  deliver(codes, codesSize, c, sizeof c);
  deliver(rpm, rpmSize, r, sizeof r);
  return 0;
}

[[nodiscard]] int CmlBeskGetFanStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckFanIndex) != 0) return -1;
  uint8_t v[16];
  CmlFillBytes(v, 128, sizeof v);
  if (walk(ctx, list, 3, 16, [&](uint32_t j, const uint8_t *el) { v[j] = CmlBeskSesFanCode(el); }) != 0) return -1;
  deliver(out, size, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetTempSensorIdentifyStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckTempSensorIndex) != 0) return -1;
  uint8_t v[32] = {};
  if (walk(ctx, list, 4, 32, [&](uint32_t j, const uint8_t *el) { v[j] = el[1] & 0x80 ? 1 : 0; }) != 0) return -1;
  deliver(out, size, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetTemperatures(CmlBeskContext *ctx, CmlAddressList32 list, int32_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckTempSensorIndex) != 0) return -1;
  int32_t v[32] = {};
  bool failed = false;
  if (walk(ctx, list, 4, 32, [&](uint32_t j, const uint8_t *el) {
        int32_t t = 0;
        // A sensor without a usable reading keeps its 0 and the walk goes on. The call then
        // returns -1 although the array was delivered, so after a failure an entry of 0 may stand
        // for a sensor that gave no temperature.
        if (CmlBeskSesDecodeTemperature(el, &t) != 0) failed = true;
        else v[j] = t;
      }) != 0)
    return -1;
  deliver(out, size, v, sizeof v);
  return failed ? -1 : 0;
}

[[nodiscard]] int CmlBeskGetTempSensorStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *status, uint32_t statusSize,
                               uint8_t *flags, uint32_t flagsSize) {
  if (listEntry(ctx, list, CmlBeskCheckTempSensorIndex) != 0) return -1;
  uint8_t s[32], f[32] = {};
  CmlFillBytes(s, 128, sizeof s);
  if (walk(ctx, list, 4, 32, [&](uint32_t j, const uint8_t *el) {
        s[j] = CmlBeskSesTempSensorCode(el);
        if (code(el) != kNotInstalled) f[j] = el[3] & 0x0F;
      }) != 0)
    return -1;
  deliver(status, statusSize, s, sizeof s);
  deliver(flags, flagsSize, f, sizeof f);
  return 0;
}

[[nodiscard]] int CmlBeskGetSlotIdentifyStates(CmlBeskContext *ctx, CmlAddressList128 list, uint8_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckSlotIndex) != 0) return -1;
  uint8_t v[128] = {};
  // A slot's identify bit is 0x02 in byte 2, not the 0x80 in byte 1 that the other identify lists
  // test. The range comes from CmlBeskSesGetElementRange here, whereas a single slot read goes
  // through slotRange.
  if (walk(ctx, list, 23, 128, [&](uint32_t j, const uint8_t *el) { v[j] = el[2] & 0x02 ? 1 : 0; }) != 0) return -1;
  deliver(out, size, v, sizeof v);
  return 0;
}

[[nodiscard]] int CmlBeskGetSlotStates(CmlBeskContext *ctx, CmlAddressList128 list, uint32_t *out, uint32_t size) {
  if (listEntry(ctx, list, CmlBeskCheckSlotIndex) != 0) return -1;
  uint32_t v[128] = {};
  if (walk(ctx, list, 23, 128, [&](uint32_t j, const uint8_t *el) { v[j] = CmlBeskSesSlotCode(el); }) != 0) return -1;
  // The size counts bytes here too, so all 128 results need 512.
  deliver(out, size, v, sizeof v);
  return 0;
}

// ---- SES element control ----

[[nodiscard]] int CmlBeskSesSetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t value) {
  const bool slot = a.b[0] == kCmlAddrSlot;
  // Only 1 switches identify on; any other value, 2 included, switches it off. Byte and mask for a
  // slot match those CmlBeskSesGetIdentify reads.
  return control(ctx, a, slot ? 1 : sesType, Change::kIdentify, [&](uint8_t *ctl) {
    uint8_t &b = slot ? ctl[2] : ctl[1];
    const uint8_t mask = slot ? 0x02 : 0x80;
    b = static_cast<uint8_t>(value == 1 ? b | mask : b & ~mask);
  });
}

[[nodiscard]] int CmlBeskSetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckTempSensorIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetIdentify(ctx, a, 4, value) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetIdentify(ctx, a, 6, value) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  return a.b[7] == 1 ? CmlBeskSesSetIdentify(ctx, a, 14, value) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskGetIdentifySupport(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  const uint8_t kind = a.b[0];
  // These kinds are answered from the address alone, without a command to the enclosure.
  if (kind == kCmlAddrUnit || kind == 3 || kind == kCmlAddrSlot) {
    *out = 1;
    return 0;
  }
  if (a.b[7] != 1) {
    *out = 0;
    return 0;
  }
  // Support is found by trying: identify is switched on, read back and restored. An enclosure that
  // ignores the request reads back 0 and is reported as lacking it. The query therefore writes to
  // the enclosure, and its indicator may light for a moment.
  uint8_t before = 0, after = 0;
  if (CmlBeskSesGetIdentify(ctx, a, 14, &before) != 0) return -1;
  if (CmlBeskSesSetIdentify(ctx, a, 14, 1) != 0) return -1;
  // From here the earlier setting goes back on every path.
  const int read = CmlBeskSesGetIdentify(ctx, a, 14, &after);
  // The restore runs before the result of the read-back is tested, so a failed read does not skip
  // it.
  const int restore = CmlBeskSesSetIdentify(ctx, a, 14, before);
  if (read != 0 || restore != 0) return -1;
  *out = after == 1 ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlBeskSesControlPowerSupply(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *req) {
  // Takes the masked bit from the request and leaves the rest of the byte: 0x61 with a request of
  // 0 and mask 0x40 becomes 0x21.
  auto copyBit = [](uint8_t &to, uint8_t from, uint8_t mask) { to = static_cast<uint8_t>((to & ~mask) | (from & mask)); };
  // The selector says which request bits count: 1 for 0x80 in byte 1, 2 for 0x40 and 4 for 0x20 in
  // byte 3. Bits not selected keep the value just read, whatever the request holds there.
  if (control(ctx, a, 2, Change::kPowerSupply, [&](uint8_t *ctl) {
        if (selector & 1) copyBit(ctl[1], req[1], 0x80);
        if (selector & 2) copyBit(ctl[3], req[3], 0x40);
        if (selector & 4) copyBit(ctl[3], req[3], 0x20);
      }) != 0)
    return -1;
  // An enclosure may accept a control page and yet not act on all of it, so the element is read
  // again and the selected bits are compared. A difference is reported as not supported.
  uint8_t el[4];
  if (CmlBeskSesReadElement(ctx, a, 2, el) != 0) return -1;
  bool ok = true;
  if (selector & 1) ok = ok && bit(el[1], 0x80) == bit(req[1], 0x80);
  if (selector & 2) ok = ok && bit(el[3], 0x40) == bit(req[3], 0x40);
  // Switching is judged by two bits: 0x20 must echo the request, and 0x10, which shows the supply
  // is off, must be its opposite. When on was requested, a read-back of 0x20 passes and 0x30 does
  // not.
  if (selector & 4) ok = ok && bit(el[3], 0x20) == bit(req[3], 0x20) && !(el[3] & 0x10) == !!(req[3] & 0x20);
  return ok ? 0 : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSesSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  // Only the lowest bit of the value counts, so 3 asks for on and 2 for off.
  const uint8_t req[4] = {0, 0, 0, static_cast<uint8_t>((value & 1) ? 0x20 : 0)};
  return CmlBeskSesControlPowerSupply(ctx, a, 4, req);
}

[[nodiscard]] int CmlBeskSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckPowerSupplyIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetPowerSupplyOn(ctx, a, value) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSesControlAlarm(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *req) {
  auto copyBit = [](uint8_t &to, uint8_t from, uint8_t mask) { to = static_cast<uint8_t>((to & ~mask) | (from & mask)); };
  const uint8_t tone = req[3] & 0x0F;
  if (control(ctx, a, 6, Change::kAlarm, [&](uint8_t *ctl) {
        if (selector & 1) copyBit(ctl[1], req[1], 0x80);
        if (selector & 2) copyBit(ctl[3], req[3], 0x40);
        if (selector & 4) copyBit(ctl[3], req[3], 0x10);
        // Tone 0 clears all four tone bits; any other tone is added to those already set, so 0x01
        // with tone 2 becomes 0x03.
        if (selector & 8)
          ctl[3] = tone == 0 ? static_cast<uint8_t>(ctl[3] & 0xF0) : static_cast<uint8_t>(ctl[3] | tone);
      }) != 0)
    return -1;
  uint8_t el[4];
  if (CmlBeskSesReadElement(ctx, a, 6, el) != 0) return -1;
  bool ok = true;
  if (selector & 1) ok = ok && bit(el[1], 0x80) == bit(req[1], 0x80);
  if (selector & 2) ok = ok && bit(el[3], 0x40) == bit(req[3], 0x40);
  if (selector & 4) ok = ok && bit(el[3], 0x10) == bit(req[3], 0x10);
  if (!ok) return refuse(kCmlApiNotSupported);
  // Only the requested tone bits must be present, since others may have been set before. This
  // comes last and has its own error, so a mismatch in identify, 0x40 or 0x10 is reported first.
  if ((selector & 8) && (el[3] & tone) != tone) return refuse(kCmlApiToneNotSupported);
  return 0;
}

[[nodiscard]] int CmlBeskSesSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone) {
  const uint8_t req[4] = {0, 0, 0, static_cast<uint8_t>(tone & 0x0F)};
  return CmlBeskSesControlAlarm(ctx, a, 8, req);
}

[[nodiscard]] int CmlBeskSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetAlarmTone(ctx, a, tone) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSesSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  // The element's bit means muted, so the sense is turned round: 1 clears it and any other value
  // sets it.
  const uint8_t req[4] = {0, 0, 0, static_cast<uint8_t>(value == 1 ? 0 : 0x40)};
  return CmlBeskSesControlAlarm(ctx, a, 2, req);
}

[[nodiscard]] int CmlBeskSesControlSlot(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *req) {
  // Nothing is read back here, unlike for power supplies and alarms: success means that the page
  // was sent.
  return control(ctx, a, 1, Change::kSlot, [&](uint8_t *ctl) {
    if (selector & 1) ctl[2] = static_cast<uint8_t>((ctl[2] & ~0x02) | (req[2] & 0x02));
  });
}

[[nodiscard]] int CmlBeskSesSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  const uint8_t req[4] = {0, 0, static_cast<uint8_t>(value == 1 ? 0x02 : 0), 0};
  return CmlBeskSesControlSlot(ctx, a, 1, req);
}

// ---- element controls of both protocols ----

[[nodiscard]] int CmlBeskSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckSlotIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetSlotIdentify(ctx, a, value) : CmlBeskSafteSetSlotIdentify(ctx, a, value);
}

[[nodiscard]] int CmlBeskSafteSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  return underLock(ctx, a, [&] {
    uint32_t status = 0;
    // The SAF-TE message carries the slot's other flags along with identify, so the present status
    // is read first and folded in. Both steps share one hold of the lock, so that no other holder
    // changes the slot in between.
    if (CmlBeskGetSlotStatus(ctx, a, &status) != 0) return -1;
    uint8_t b[kCmlSesPageSize] = {};
    b[0] = 0x12;
    b[1] = a.b[2];
    // Moves bit 4 of the status down to 1 and keeps bit 2 where it is. Status 6 gives 1 + 2 = 3,
    // and 7 once identify adds its 4; that addition cannot carry, as only the two lowest bits can
    // be set by then.
    b[2] = static_cast<uint8_t>(((status & 4) / 4) | (status & 2));
    if (value) b[2] = static_cast<uint8_t>(b[2] + 4);
    return CmlBeskWriteBuffer(ctx, a, b, 64);
  });
}

[[nodiscard]] int CmlBeskSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckAlarmIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? CmlBeskSesSetAlarmAudible(ctx, a, value) : CmlBeskSafteSetAlarmAudible(ctx, a, value);
}

[[nodiscard]] int CmlBeskSafteSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  uint32_t count = 0;
  if (CmlBeskGetAlarmCount(ctx, a, &count) != 0) return -1;
  // Tested here as well because this function can be called without going through
  // CmlBeskSetAlarmAudible. Numbers from 0 to 15 that lie below the alarm count are accepted.
  if (a.b[2] == 0xFF || a.b[2] >= count || a.b[2] > 15) return refuse(kCmlApiAlarmMissing);
  // The flag is bit 0x01 of the first flag byte and is set for any nonzero value, whereas the SES
  // path works on a mute bit and treats only 1 as audible.
  return safteEnclosureWrite(ctx, a, 0, 0x01, value);
}

[[nodiscard]] int CmlBeskSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  if (CmlBeskCheckDoorIndex(ctx, a) != 0) return -1;
  return a.b[7] == 1 ? 0 : CmlBeskSafteSetDoorLock(ctx, a, value);
}

[[nodiscard]] int CmlBeskSafteSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value) {
  uint32_t count = 0;
  if (CmlBeskGetDoorCount(ctx, a, &count) != 0) return -1;
  if (a.b[2] == 0xFF || a.b[2] >= count || a.b[2] > 15) return refuse(kCmlApiDoorMissing);
  // The lock flag is bit 0x04 of the second flag byte; the alarm flag in the first goes back as it
  // was read.
  return safteEnclosureWrite(ctx, a, 1, 0x04, value);
}

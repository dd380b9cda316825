// The enclosure table and its helpers, the SCSI command path to units and
// enclosures, enclosure discovery with the SES configuration walk, element
// counts and lists, and the SAF-TE buffer reads.
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"

#include <cstring>
#include <map>

#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// Records the API error and returns -1, so a check can end in one return statement.
int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// The failure of the configuration read that left a record unfilled, by
// record: the enclosure is there, so a later look-up answers with it, not
// with "Enclosure does not exist".
std::map<const uint8_t *, CmlFirstFailure> &unreadRecords() {
  // One map serves all contexts of the process, and its keys are record addresses inside a
  // context. Entries must go before that memory holds another context; CmlBeskForgetUnreadRecords
  // removes them.
  static std::map<const uint8_t *, CmlFirstFailure> failures;
  return failures;
}

// The record is wiped after its configuration read failed: the failure is
// kept for it, and the read's result given back.
int keepUnread(uint8_t *record) {
  CmlFirstFailure failure;
  // Noted first, while the last error is still the one of the failed read.
  failure.note();
  // The wipe also clears the valid bit, so validRecord turns the half-filled record away and gives
  // the kept failure instead.
  CmlFillBytes(record, 0, kCmlEnclosureRecordSize);
  unreadRecords()[record] = failure;
  return failure.result();
}

// The vendor field has eight characters, padded with blanks and without a terminator, so the five
// blanks after the name are part of the comparison.
bool isAmi(const uint8_t *vendor) { return std::memcmp(vendor, "AMI     ", 8) == 0; }

// The firmware's answer for a target or LUN where nothing answers.
constexpr uint32_t kNoLogicalUnit = 0x010A;

// After a failed INQUIRY of a probe: 0 when the firmware says nothing is
// there, -1 for any other failure, which says nothing of what is there.
int absentOrFailed() {
  CmlErrorRecord r;
  CmlGetLastError(&r);
  // The number counts only together with a flag that says the firmware gave it; the same number
  // from another source says nothing about the target.
  const bool absent = (r.flags & (kCmlErrFirmware | kCmlErrBeskChannel)) && r.firmwareCode == kNoLogicalUnit;
  return absent ? 0 : -1;
}

// The index is not checked here. Callers keep it below subCount or kCmlMaxSubEnclosures.
uint8_t *subRecord(uint8_t *record, size_t i) { return record + kCmlRecordSubs + kCmlSubEnclosureSize * i; }

uint32_t offsetWord(const uint8_t *sub, int slot) {
  // Copied bytewise, since a record is a plain byte array with no promise of alignment for the
  // word.
  uint32_t v = 0;
  std::memcpy(&v, sub + kCmlSubOffsets + 4 * slot, 4);
  return v;
}

// The valid record of the address, or null with the failure that left it
// unfilled, else API error 130.
uint8_t *validRecord(CmlBeskContext *ctx, CmlAddress a) {
  uint8_t *r = CmlBeskEnclosureRecord(ctx, a);
  // Null means that the address has no place in the table; a clear bit 0 means that the record was
  // not filled or that its read failed.
  if (!r || !(r[kCmlRecordFlags] & 1)) {
    // The failure is recorded; the null record is the answer.
    (void)CmlBeskUnfilledRecord(r);
    return nullptr;
  }
  return r;
}

// The sub-enclosure records a record holds (never more than eight).
size_t subCount(const uint8_t *record) {
  // The count byte bounds the walks over sub-records, so it is held to the number that fits in a
  // record.
  const size_t n = record[kCmlRecordSubCount];
  return n < kCmlMaxSubEnclosures ? n : size_t{kCmlMaxSubEnclosures};
}

// The type-table slot that counts an element address kind; -1 for others.
[[nodiscard]] int kindSlot(uint8_t kind) {
  // These numbers must agree with CmlBeskSesTypeSlot, because both index the same count bytes: a
  // fan is 1 here, and SES type 3 gives 1 there.
  switch (kind) {
    case kCmlAddrSlot: return 0;
    case kCmlAddrFan: return 1;
    case kCmlAddrTempSensor: return 2;
    case kCmlAddrPowerSupply: return 3;
    case kCmlAddrDoor: return 4;
    case kCmlAddrAlarm: return 5;
    default: return -1;
  }
}

[[nodiscard]] int checkIndex(CmlAddress a, uint32_t last, uint32_t api) {
  // 0xFF stands for no element, and `last` is still allowed: with 15, element 15 passes and 16 is
  // refused.
  if (a.b[2] == 0xFF || a.b[2] > last) return refuse(api);
  return 0;
}

// ---- SCSI ----

// The execute-SCSI command: unit and LUN from the address, the CDB at
// command offset 8. The packet comes back as the firmware left it.
[[nodiscard]] int executeScsi(CmlBeskContext *ctx, CmlAddress a, const uint8_t *cdb, uint32_t cdbLength, bool lunIntoCdb,
                void *data, uint32_t length, uint8_t lun, CmlFirmwarePacket *p) {
  // A cleared packet also leaves zeros behind a CDB shorter than 16 bytes.
  CmlFillBytes(p, 0, sizeof *p);
  uint8_t *area = &p->opcode;
  area[0] = kCmlOpScsi;
  uint8_t unit = a.b[4];
  // Enclosures are numbered from 64. Unless b[7] is 1 (SES), they all sit behind unit 64 and the
  // position becomes the LUN, replacing the caller's: b[4] = 70 goes out as unit 64, LUN 6. With
  // SES the unit stays 70 and the caller's LUN is used.
  if (a.b[4] >= 64 && a.b[7] != 1) {
    unit = 64;
    lun = static_cast<uint8_t>(a.b[4] - 64);
  }
  area[1] = unit;
  // The LUN is split into two halves of four bits, each put in the top bits of its own 16-bit
  // field: LUN 0x13 gives low = 0x3000 and high = 0x1000.
  const uint16_t low = static_cast<uint16_t>((lun & 0x0F) << 12), high = static_cast<uint16_t>((lun >> 4) << 12);
  std::memcpy(area + 2, &low, 2);
  area[5] = 16;
  std::memcpy(area + 6, &high, 2);
  CmlCopyBytes(area + 8, cdb, cdbLength);
  // Offset 9 is byte 1 of the CDB, whose top three bits carry the LUN in older SCSI commands: LUN
  // 3 adds 0x60. The lower five bits, such as the EVPD bit of an INQUIRY, are kept.
  if (lunIntoCdb) area[9] = static_cast<uint8_t>(area[9] | (lun & 7) << 5);
  // The packet is addressed to the controller; the unit is named inside the command.
  CmlAddress target = a;
  target.b[0] = kCmlAddrController;
  return CmlBeskExchange(ctx, &target, kCmlCtlFirmware, p, data, length);
}

// ---- SAF-TE buffers ----

struct SafteBuffers {
  // Both arrays need the full page size, because CmlBeskReadBuffer clears that many bytes whatever
  // length is asked for.
  uint8_t config[kCmlSesPageSize];
  uint8_t status[kCmlSesPageSize];
};

[[nodiscard]] int readConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *config) {
  // Buffer 0 is the configuration. The code here uses its bytes 0 to 5 as the numbers of fans,
  // power supplies, slots, doors, temperature sensors and alarms, and bit 7 of byte 6 as the sign
  // that temperatures are in Celsius.
  return CmlBeskReadBuffer(ctx, a, 0, config, 64);
}

// Reads the configuration, checks the element number with `check`, then
// reads the buffer `id`.
template <class Check>
[[nodiscard]] int safteRead(CmlBeskContext *ctx, CmlAddress a, uint8_t id, SafteBuffers *b, Check check) {
  if (readConfig(ctx, a, b->config) != 0) return -1;
  // The check runs before the second read, so a bad element number costs no further command. It
  // has to record its own error, since just -1 is returned from here.
  if (!check(b->config)) return -1;
  return CmlBeskReadBuffer(ctx, a, id, b->status, kCmlSesPageSize);
}

bool safteSlotOk(CmlAddress a, const uint8_t *config) {
  const uint8_t i = a.b[2];
  // Byte 2 of the configuration is the slot count: with 8 slots, 0 to 7 pass. Numbers with bit 7
  // set are refused whatever the count.
  if (i == 0xFF || (i & 0x80) || i >= config[2]) {
    CmlRecordApiError(kCmlApiSlotMissing);
    return false;
  }
  return true;
}

[[nodiscard]] int safteCount(CmlBeskContext *ctx, CmlAddress a, int byte, bool flag, uint32_t *out) {
  // `byte` picks the element kind in the configuration. With `flag` the byte is taken as present
  // or not, so any value but 0 gives 1; doors and alarms are counted this way.
  uint8_t config[kCmlSesPageSize];
  if (readConfig(ctx, a, config) != 0) return -1;
  *out = flag ? (config[byte] ? 1u : 0u) : config[byte];
  return 0;
}

// ---- lists ----

template <class List>
[[nodiscard]] int elementList(CmlBeskContext *ctx, CmlAddress a, List *out, int (*count)(CmlBeskContext *, CmlAddress, uint32_t *),
                int (*maker)(CmlAddress, uint32_t, CmlAddress *)) {
  // The list is built locally and copied out at the end, so a failure leaves the caller's list
  // alone. Entries after the last one keep their 0xFF fill.
  List list;
  CmlFillBytes(&list, 0xFF, sizeof list);
  list.count = 0;
  uint32_t controller = 0, enclosure = 0;
  // The two numbers are not used further; the call is there to turn away an address without an
  // enclosure before any command is sent.
  if (CmlAddressGetEnclosure(a, &controller, &enclosure) != 0) return -1;
  uint32_t n = 0;
  if (count(ctx, a, &n) != 0) return -1;
  // The capacity comes from the list type. If an enclosure reports 17 fans for a list of 16, the
  // maker gets 0x100 at i = 16 and the whole list fails instead of coming back cut.
  const uint32_t capacity = sizeof list.entry / sizeof list.entry[0];
  for (uint32_t i = 0; i < n; ++i) {
    // The makers refuse a number beyond the list; 255 is theirs for "none".
    if (maker(a, i >= capacity ? 0x100 : i, &list.entry[list.count]) != 0) return -1;
    ++list.count;
  }
  CmlCopyBytes(out, &list, sizeof list);
  return 0;
}

}  // namespace

// ---- enclosure table ----

int CmlBeskUnfilledRecord(const uint8_t *record) {
  // A kept failure is given back as the answer; a null record, or one without a kept failure,
  // counts as an enclosure that does not exist.
  const auto unread = record != nullptr ? unreadRecords().find(record) : unreadRecords().end();
  if (unread != unreadRecords().end()) return unread->second.result();
  return refuse(kCmlApiNoEnclosure);
}

void CmlBeskForgetUnreadRecords(CmlBeskContext *ctx) {
  const uint8_t *first = &ctx->enclosures[0][0];
  const uint8_t *end = first + sizeof ctx->enclosures;
  auto &failures = unreadRecords();
  // std::map orders pointers, so the records of this context form one run of keys from `first` up
  // to `end`. Entries of other contexts lie outside it and stay.
  for (auto it = failures.lower_bound(first); it != failures.end() && it->first < end;) it = failures.erase(it);
}

uint8_t *CmlBeskEnclosureRecord(CmlBeskContext *ctx, CmlAddress a) {
  const unsigned controller = a.b[1];
  if (controller > 15 || a.b[4] < 64 || a.b[4] - 64 > 15) return nullptr;
  // Each controller has 16 consecutive records: controller 2 with b[4] = 66 gives 2 * 16 + 2 = 34.
  // The check above keeps the index below 256.
  return ctx->enclosures[controller * 16 + (a.b[4] - 64)];
}

// Gives the column of an SES element type in the count and offset tables of a sub-record. Device
// slots (1) and array device slots (23) share column 0, so drive bays are found whichever of the
// two an enclosure uses. Types without a column give -1, and the configuration walk then stores
// nothing for them.
[[nodiscard]] int CmlBeskSesTypeSlot(uint8_t sesType) {
  switch (sesType) {
    case 1: case 23: return 0;
    case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    case 5: return 4;
    case 6: return 5;
    case 14: return 6;
    case 18: return 7;
    case 24: return 8;
    default: return -1;
  }
}

[[nodiscard]] int CmlBeskSesGetSlotCount(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  int32_t sum = 0;
  // Column 0 is the slots, so no column number is added.
  for (size_t i = 0; i < subCount(r); ++i) sum += subRecord(r, i)[kCmlSubCounts];
  *out = sum;
  return 0;
}

[[nodiscard]] int CmlBeskSesGetElementRange(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, int32_t *first, int32_t *count) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  const int slot = CmlBeskSesTypeSlot(sesType);
  // A sub-enclosure number names one of the record's eight.
  if (slot < 0 || a.b[5] >= kCmlMaxSubEnclosures) return refuse(kCmlApiNoElement);
  // `first` is the position, in elements from the start of the status list, of the type's overall
  // element; the single elements follow it. Both outputs are written before an empty type is
  // refused, so they mean something only when 0 is returned.
  const uint8_t *sub = subRecord(r, a.b[5]);
  *first = static_cast<int32_t>(offsetWord(sub, slot));
  *count = sub[kCmlSubCounts + slot];
  if (*count == 0) return refuse(kCmlApiNoElement);
  return 0;
}

// Turns an element number that runs through the whole enclosure into a sub-enclosure (b[5]) and a
// number within it (b[3]). With two sub-enclosures of 12 slots each, slot 14 becomes sub-enclosure
// 1, slot 2. b[2] keeps the original number.
[[nodiscard]] int CmlBeskSplitElementIndex(CmlBeskContext *ctx, CmlAddress *a) {
  if (a->b[7] != 1) return 0;
  uint8_t *r = validRecord(ctx, *a);
  if (!r) return -1;
  // With a single sub-enclosure there is nothing to split, and b[3] and b[5] stay as the caller
  // set them.
  if (r[kCmlRecordSubCount] <= 1) return 0;
  const int slot = kindSlot(a->b[0]);
  if (slot < 0) return refuse(kCmlApiNoElement);
  const uint32_t n = a->b[2];
  uint32_t sum = 0;
  size_t i = 0;
  for (; i < subCount(r); ++i) {
    const uint32_t c = subRecord(r, i)[kCmlSubCounts + slot];
    // Stops at the sub-enclosure that contains n; `sum` is then the number of elements before it.
    if (sum + c > n) break;
    sum += c;
  }
  a->b[3] = static_cast<uint8_t>(n - sum);
  a->b[5] = static_cast<uint8_t>(i);
  return 0;
}

[[nodiscard]] int CmlBeskSesGetVendor(CmlBeskContext *ctx, CmlAddress a, char *out9) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  // The name of the first sub-enclosure stands for the whole enclosure. The stored field has no
  // terminator, hence the ninth byte, and its padding blanks are kept.
  CmlCopyBytes(out9, subRecord(r, 0) + kCmlSubVendor, 8);
  out9[8] = 0;
  return 0;
}

[[nodiscard]] int CmlBeskSesGetProductId(CmlBeskContext *ctx, CmlAddress a, char *out17) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  CmlCopyBytes(out17, subRecord(r, 0) + kCmlSubProduct, 16);
  out17[16] = 0;
  return 0;
}

[[nodiscard]] int CmlBeskSesGetLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  CmlCopyBytes(out8, subRecord(r, 0) + kCmlSubLogicalId, 8);
  return 0;
}

[[nodiscard]] int CmlBeskGetEnclosureVendor(CmlBeskContext *ctx, CmlAddress a, char *out9) {
  // b[7] = 1 marks an SES enclosure, answered from the record table; other values take the SAF-TE
  // path. The calls below choose in the same way.
  return a.b[7] == 1 ? CmlBeskSesGetVendor(ctx, a, out9) : CmlBeskSafteGetVendor(ctx, a, out9);
}
[[nodiscard]] int CmlBeskGetEnclosureProductId(CmlBeskContext *ctx, CmlAddress a, char *out17) {
  return a.b[7] == 1 ? CmlBeskSesGetProductId(ctx, a, out17) : CmlBeskSafteGetProductId(ctx, a, out17);
}
[[nodiscard]] int CmlBeskGetEnclosureLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8) {
  return a.b[7] == 1 ? CmlBeskSesGetLogicalId(ctx, a, out8) : refuse(kCmlApiNotSupported);
}

// The index checks compare with the largest number an address list can hold, 16 fans, 32 sensors
// or 128 slots, and not with what the enclosure reports. They send no command.
int CmlBeskCheckFanIndex(CmlBeskContext *, CmlAddress a) { return checkIndex(a, 15, kCmlApiFanMissing); }
[[nodiscard]] int CmlBeskCheckPowerSupplyIndex(CmlBeskContext *, CmlAddress a) {
  return checkIndex(a, 15, kCmlApiPowerSupplyMissing);
}
int CmlBeskCheckDoorIndex(CmlBeskContext *, CmlAddress a) { return checkIndex(a, 15, kCmlApiDoorMissing); }
int CmlBeskCheckAlarmIndex(CmlBeskContext *, CmlAddress a) { return checkIndex(a, 15, kCmlApiAlarmMissing); }
[[nodiscard]] int CmlBeskCheckTempSensorIndex(CmlBeskContext *, CmlAddress a) {
  return checkIndex(a, 31, kCmlApiTempSensorMissing);
}
int CmlBeskCheckSlotIndex(CmlBeskContext *, CmlAddress a) { return checkIndex(a, 127, kCmlApiSlotMissing); }

int CmlBeskSafteGetVendor(CmlBeskContext *, CmlAddress, char *) { return 0; }
int CmlBeskSafteGetProductId(CmlBeskContext *, CmlAddress, char *) { return 0; }
int CmlBeskSafteGetEnclosureRevision(CmlBeskContext *, CmlAddress, char *) { return 0; }
[[nodiscard]] int CmlBeskSafteGetEnclosureStatus(CmlBeskContext *, CmlAddress, uint32_t *out) {
  *out = 1;
  return 0;
}
[[nodiscard]] int CmlBeskSafteGetPowerSupplyStatus(CmlBeskContext *, CmlAddress, uint8_t *out) {
  *out = 0;
  return 0;
}
[[nodiscard]] int CmlBeskSafteGetTempSensorStatus(CmlBeskContext *, CmlAddress, uint8_t *out) {
  *out = 0;
  return 0;
}
// The calls that end in "not supported" leave the output untouched.
int CmlBeskSafteGetTempSensorFlags(CmlBeskContext *, CmlAddress, uint8_t *) { return refuse(kCmlApiNotSupported); }
int CmlBeskSafteGetFanIdentify(CmlBeskContext *, CmlAddress, uint8_t *) { return refuse(kCmlApiNotSupported); }
int CmlBeskSafteGetFanSpeedCode(CmlBeskContext *, CmlAddress, uint8_t *) { return refuse(kCmlApiNotSupported); }
[[nodiscard]] int CmlBeskSafteGetHelpText(CmlBeskContext *, CmlAddress, char *, uint32_t *) {
  return refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskCheckImageMagic(CmlBeskContext *, const uint8_t *header) {
  uint32_t magic = 0;
  // Offset 28 is compared in host order, so the header must have gone through
  // CmlBeskReadImageFileHeader.
  std::memcpy(&magic, header + 28, 4);
  return magic == 0xBADDECAF ? 0 : refuse(kCmlApiBadMagic);
}

int CmlBeskCommit(CmlBeskContext *, CmlAddress) { return 0; }

// ---- SCSI command path ----

[[nodiscard]] int CmlBeskSendScsiCommand(CmlBeskContext *ctx, CmlAddress a, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun) {
  CmlFirmwarePacket p;
  int rc = executeScsi(ctx, a, cdb16, 16, true, data, length, lun, &p);
  // The CDB comes back as the packet holds it, also after a failure. The caller's array must
  // therefore be writable and 16 bytes long, and callers build a new CDB for each command.
  CmlCopyBytes(cdb16, &p.opcode + 8, 16);
  return rc;
}

[[nodiscard]] int CmlBeskSendEnclosureScsiCommand(CmlBeskContext *ctx, CmlAddress a, const uint8_t *cdb, uint32_t cdbLength,
                                    uint32_t *status, uint8_t *sense, uint32_t senseSize, void *data,
                                    uint32_t length, uint32_t, uint8_t lun) {
  // A buffer and a length must come together or both be absent. On a refusal nothing is sent and
  // *status is not written.
  if (!cdb || cdbLength < 1 || cdbLength > 16 || (length == 0) != (data == nullptr)) {
    return refuse(kCmlApiBadArgument);
  }
  CmlFirmwarePacket p;
  // Here the LUN goes into the packet fields alone and the caller's CDB is sent unchanged.
  int rc = executeScsi(ctx, a, cdb, cdbLength, false, data, length, lun, &p);
  const uint8_t *raw = reinterpret_cast<const uint8_t *>(&p);
  auto copySense = [&] {
    if (!sense) return;
    // Sense bytes stand at the start of the returned packet. The copy is held to the smallest of
    // the reported size, the caller's size and the field: 18 reported bytes for a caller with room
    // for 14 give 14.
    uint32_t n = p.senseSize < senseSize ? p.senseSize : senseSize;
    if (n > sizeof p.sense) n = sizeof p.sense;
    CmlCopyBytes(sense, raw, n);
  };
  *status = p.status;
  if (p.status != 0) copySense();
  // A SCSI status other than 0 replaces the packet's status, so the caller sees the device's own
  // answer, such as 2 for CHECK CONDITION, when there is one.
  if (p.scsiStatus != 0) {
    *status = p.scsiStatus;
    copySense();
  }
  return rc == 0 ? 0 : -1;
}

[[nodiscard]] int CmlBeskInquiry(CmlBeskContext *ctx, CmlAddress a, uint8_t *data, uint32_t length, uint8_t lun) {
  // Cleared first, so that after a short answer the text comparisons of the probe meet zeros and
  // not old stack bytes.
  CmlFillBytes(data, 0, length);
  // The allocation length in the CDB is fixed at 255, whatever `length` says; the callers here
  // pass 255 too.
  uint8_t cdb[16] = {0x12, 0, 0, 0, 255};
  return CmlBeskSendScsiCommand(ctx, a, cdb, data, length, lun);
}

[[nodiscard]] int CmlBeskGetEnclosureSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128) {
  return a.b[7] == 1 ? CmlBeskSesReadSerialNumber(ctx, a, out128) : refuse(kCmlApiNotSupported);
}

[[nodiscard]] int CmlBeskSesReadSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128) {
  uint8_t page[512] = {};
  // The EVPD bit in byte 1 asks for a vital product data page, here page 0x00, the list of
  // supported pages.
  uint8_t cdb[16] = {0x12, 1, 0x00, 0, 255};
  // Only the success of this read counts; its content is wiped before the next one.
  if (CmlBeskSendScsiCommand(ctx, a, cdb, page, 255, 0) != 0) return -1;
  CmlFillBytes(page, 0, sizeof page);
  // Page 0x80 is the unit serial number; 0x02, 0x00 is the allocation length 512.
  uint8_t serial[16] = {0x12, 1, 0x80, 0x02, 0x00};
  if (CmlBeskSendScsiCommand(ctx, a, serial, page, sizeof page, 0) != 0) return -1;
  // Byte 3 is the length of the text that starts at byte 4. No more than 128 bytes are copied, no
  // terminator is added, and the rest of out128 keeps what the caller put there.
  const uint32_t n = page[3] >= 128 ? 128 : page[3];
  CmlCopyBytes(out128, page + 4, n);
  return 0;
}

[[nodiscard]] int CmlBeskReceiveDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t pageCode, uint8_t *buffer,
                             uint32_t allocation) {
  // The whole page size is cleared even for a smaller allocation, so the caller's buffer must
  // always be that large.
  CmlFillBytes(buffer, 0, kCmlSesPageSize);
  if (allocation > kCmlSesPageSize) allocation = kCmlSesPageSize;
  // RECEIVE DIAGNOSTIC RESULTS with the page-code-valid bit. The length goes in high byte first:
  // 0x0123 becomes 0x01, 0x23.
  uint8_t cdb[16] = {0x1C, 1, pageCode, static_cast<uint8_t>(allocation >> 8), static_cast<uint8_t>(allocation)};
  // Each sub-enclosure answers on its own LUN, which is b[5] of the address.
  if (CmlBeskSendScsiCommand(ctx, a, cdb, buffer, allocation, a.b[5]) != 0) return -1;
  // A command can succeed and still deliver another page; the page names itself in byte 0.
  if (buffer[0] != pageCode) return refuse(kCmlApiWrongPage);
  return 0;
}

[[nodiscard]] int CmlBeskSendDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t *page, uint32_t length) {
  // The CDB has two bytes for the length, so a longer page would go out with its length cut.
  if (length > 0xFFFF) return refuse(kCmlApiBadArgument);
  uint8_t cdb[16] = {0x1D, 0x10, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  return CmlBeskSendScsiCommand(ctx, a, cdb, page, length, a.b[5]);
}

[[nodiscard]] int CmlBeskReadBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t bufferId, uint8_t *buffer, uint32_t allocation) {
  CmlFillBytes(buffer, 0, kCmlSesPageSize);
  if (allocation > kCmlSesPageSize) allocation = kCmlSesPageSize;
  // READ BUFFER in mode 1. Bytes 7 and 8 take the allocation length; byte 6, the top byte of that
  // field, stays 0.
  uint8_t cdb[16] = {0x3C, 1, bufferId, 0, 0, 0, 0, static_cast<uint8_t>(allocation >> 8),
                     static_cast<uint8_t>(allocation)};
  return CmlBeskSendScsiCommand(ctx, a, cdb, buffer, allocation, 0);
}

[[nodiscard]] int CmlBeskWriteBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t *buffer, uint32_t length) {
  if (length > 0xFFFF) return refuse(kCmlApiBadArgument);
  uint8_t cdb[16] = {0x3B, 1, 0, 0, 0, 0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  return CmlBeskSendScsiCommand(ctx, a, cdb, buffer, length, 0);
}

// ---- discovery ----

[[nodiscard]] int CmlBeskProbeEnclosure(CmlBeskContext *ctx, CmlAddress controller, uint32_t position, uint8_t protocol,
                          uint8_t attachment, uint32_t *lunCount) {
  *lunCount = 0;
  if (position > 15) return 0;
  CmlAddress target = controller;
  target.b[4] = static_cast<uint8_t>(64 + position);
  target.b[6] = attachment;
  // Set before the first INQUIRY, because executeScsi chooses unit and LUN by b[7].
  target.b[7] = protocol;
  uint8_t data[kCmlSesPageSize];
  if (protocol == 0) {
    if (CmlBeskInquiry(ctx, target, data, 255, 0) != 0) return absentOrFailed();
    // Standard INQUIRY data has the vendor at bytes 8 to 15; SAF-TE processors identify themselves
    // by the text at byte 44.
    return std::memcmp(data + 8, "ORTU    ", 8) == 0 || std::memcmp(data + 44, "SAF-TE", 6) == 0 ? 1 : 0;
  }
  if (protocol != 1) return 0;
  if (attachment == 1) {
    uint32_t n = 0;
    for (uint8_t lun = 0; lun < kCmlMaxSubEnclosures; ++lun) {
      // A LUN where nothing answers ends the sub-enclosures; one that
      // cannot be asked leaves the enclosure unread.
      if (CmlBeskInquiry(ctx, target, data, 255, lun) != 0) {
        if (absentOrFailed() != 0) return -1;
        break;
      }
      // The low five bits are the peripheral device type, and 13 is an enclosure services device.
      // Counting ends at the first LUN of another type: types 13, 13, 0 give 2.
      if ((data[0] & 0x1F) != 13) break;
      ++n;
    }
    if (n == 0) return 0;
    *lunCount = n;
    return 1;
  }
  // For this attachment LUN 0 alone decides. lunCount stays 0, and CmlBeskFillEnclosureRecord
  // takes one sub-enclosure without looking at it.
  if (attachment == 2) {
    if (CmlBeskInquiry(ctx, target, data, 255, 0) != 0) return absentOrFailed();
    return (data[0] & 0x1F) == 13 ? 1 : 0;
  }
  return 0;
}

// Returns 1 when the record was filled and 0 when the address has no record or the attachment is
// neither 1 nor 2; a failed read gives that read's result. On success the caller's address comes
// back with b[5] at the last sub-enclosure read.
[[nodiscard]] int CmlBeskFillEnclosureRecord(CmlBeskContext *ctx, CmlAddress *enclosure, uint32_t lunCount) {
  CmlAddress a = *enclosure;
  uint8_t *r = CmlBeskEnclosureRecord(ctx, a);
  if (!r) return 0;
  // Clears the valid bit as well, so the record does not count as filled while it is being
  // rebuilt.
  CmlFillBytes(r, 0, kCmlEnclosureRecordSize);
  uint32_t count = 0;
  if (a.b[6] == 1) {
    count = lunCount < kCmlMaxSubEnclosures ? lunCount : uint32_t{kCmlMaxSubEnclosures};
    for (uint32_t i = 0; i < count; ++i) {
      // CmlBeskReceiveDiagnostic sends to the LUN in b[5], so it has to be set before the
      // configuration is read.
      a.b[5] = static_cast<uint8_t>(i);
      uint8_t *sub = subRecord(r, i);
      sub[0] = a.b[4];
      sub[1] = static_cast<uint8_t>(i);
      // A sub-enclosure that cannot be read leaves the record unfilled, as
      // the single one below does, and fails with the read's error; it is
      // filled again when next needed.
      if (CmlBeskReadSesConfig(ctx, a, sub) != 0) return keepUnread(r);
      // For this vendor the revision shown is taken from bytes 37 to 40 of the INQUIRY data;
      // CmlBeskGetEnclosureRevision makes the same vendor test to pick it. A failed INQUIRY does
      // not fail the record, and the field then stays zero.
      if (isAmi(sub + kCmlSubVendor)) {
        uint8_t data[kCmlSesPageSize];
        if (CmlBeskInquiry(ctx, a, data, 255, static_cast<uint8_t>(i)) == 0)
          CmlCopyBytes(sub + kCmlSubAmiRevision, data + 37, 4);
      }
    }
  } else if (a.b[6] == 2) {
    a.b[5] = 0;
    uint8_t *sub = subRecord(r, 0);
    sub[0] = a.b[4];
    sub[1] = 0;
    if (CmlBeskReadSesConfig(ctx, a, sub) != 0) return keepUnread(r);
    count = 1;
  } else {
    return 0;
  }
  const uint32_t index = a.b[1] * 16u + (a.b[4] - 64u);
  CmlCopyBytes(r, &index, 4);
  r[kCmlRecordSubCount] = static_cast<uint8_t>(count);
  r[kCmlRecordProtocol] = a.b[7];
  r[kCmlRecordAttachment] = a.b[6];
  // The valid bit comes last, once the sub-records and the counts are in place.
  r[kCmlRecordFlags] |= 1;
  // An earlier failure of this record no longer applies.
  unreadRecords().erase(r);
  *enclosure = a;
  return 1;
}

void CmlBeskDecodeSesConfig(const uint8_t *page, uint32_t length, uint8_t *sub) {
  // The length comes from the page itself and may claim more than the buffer holds.
  if (length > kCmlSesPageSize) length = kCmlSesPageSize;
  // The enclosure descriptor at 8: its length byte at 3, the names at 4..39.
  if (length < 8 + 40) return;
  const uint8_t *d = page + 8;
  CmlCopyBytes(sub + kCmlSubLogicalId, d + 4, 8);
  CmlCopyBytes(sub + kCmlSubVendor, d + 12, 8);
  CmlCopyBytes(sub + kCmlSubProduct, d + 20, 16);
  CmlCopyBytes(sub + kCmlSubRevision, d + 36, 4);
  const uint32_t headers = d[2];
  CmlCopyBytes(sub + kCmlSubHeaderCount, &headers, 4);
  // d[3] counts the bytes after the first four of the descriptor: 36 puts the type headers at 8 +
  // 4 + 36 = 48.
  uint32_t at = 8 + 4 + d[3];
  uint32_t k = 0;
  // Each header has four bytes, the type first and its element count second. k is the position in
  // the status list, where every type has one overall element before its own: 12 slots, 3 fans and
  // 2 sensors start at 0, 13 and 17.
  for (uint32_t h = 0; h < headers && at + 4 <= length; ++h, at += 4) {
    const uint8_t type = page[at], n = page[at + 1];
    const int slot = CmlBeskSesTypeSlot(type);
    // An empty slot header is passed over, because types 1 and 23 share a column: 12 elements of
    // type 23 followed by an empty type 1 must keep the 12.
    if (slot >= 0 && !((type == 1 || type == 23) && n == 0)) {
      // The offset word names this header's elements, so the count is
      // this header's too: an earlier header's elements of the kind do not
      // follow it, and counted on they would name the next type's bytes
      // (and wrap in the count byte past 255).
      CmlCopyBytes(sub + kCmlSubOffsets + 4 * slot, &k, 4);
      sub[kCmlSubCounts + slot] = n;
    }
    // Advances for types without a column too, or the offsets of all later types would be wrong.
    k += n + 1u;
  }
}

[[nodiscard]] int CmlBeskReadSesConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *subRecordOut) {
  uint8_t page[kCmlSesPageSize];
  if (CmlBeskReceiveDiagnostic(ctx, a, 1, page, kCmlSesPageSize) != 0) return -1;
  // Bytes 2 and 3 give the length after the four-byte page header, high byte first: 0x00, 0x5C
  // makes 4 + 92 = 96.
  const uint32_t length = 4u + (static_cast<uint32_t>(page[2]) << 8 | page[3]);
  CmlBeskDecodeSesConfig(page, length, subRecordOut);
  return 0;
}

[[nodiscard]] int CmlBeskGetEnclosureRevision(CmlBeskContext *ctx, CmlAddress a, char *out5) {
  if (a.b[7] != 1) return CmlBeskSafteGetEnclosureRevision(ctx, a, out5);
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  const uint8_t *sub = subRecord(r, 0);
  CmlCopyBytes(out5, sub + (isAmi(sub + kCmlSubVendor) ? kCmlSubAmiRevision : kCmlSubRevision), 4);
  out5[4] = 0;
  return 0;
}

[[nodiscard]] int CmlBeskSesCountElements(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t *out) {
  uint8_t *r = validRecord(ctx, a);
  if (!r) return -1;
  const int slot = CmlBeskSesTypeSlot(sesType);
  if (slot < 0) return refuse(kCmlApiNoElement);
  const size_t n = subCount(r);
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += subRecord(r, i)[kCmlSubCounts + slot];
  // For this vendor, doors and alarms are taken from the first sub-enclosure instead of the sum:
  // two sub-enclosures with one alarm each give 1. The vendor is read from the last sub-enclosure,
  // and n > 0 keeps n - 1 in range.
  if (n > 0 && (sesType == 5 || sesType == 6) && isAmi(subRecord(r, n - 1) + kCmlSubVendor))
    sum = subRecord(r, 0)[kCmlSubCounts + slot];
  *out = sum;
  return 0;
}

[[nodiscard]] int CmlBeskGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  if (a.b[7] != 1) return CmlBeskSafteGetSlotCount(ctx, a, out);
  int32_t n = 0;
  if (CmlBeskSesGetSlotCount(ctx, a, &n) != 0) return -1;
  *out = static_cast<uint32_t>(n);
  return 0;
}
[[nodiscard]] int CmlBeskGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesCountElements(ctx, a, 2, out) : CmlBeskSafteGetPowerSupplyCount(ctx, a, out);
}
[[nodiscard]] int CmlBeskGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesCountElements(ctx, a, 4, out) : CmlBeskSafteGetTempSensorCount(ctx, a, out);
}
[[nodiscard]] int CmlBeskGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesCountElements(ctx, a, 6, out) : CmlBeskSafteGetAlarmCount(ctx, a, out);
}
[[nodiscard]] int CmlBeskGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesCountElements(ctx, a, 5, out) : CmlBeskSafteGetDoorCount(ctx, a, out);
}
[[nodiscard]] int CmlBeskGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return a.b[7] == 1 ? CmlBeskSesCountElements(ctx, a, 3, out) : CmlBeskSafteGetFanCount(ctx, a, out);
}

[[nodiscard]] int CmlBeskGetSlotList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out) {
  return elementList(ctx, a, out, CmlBeskGetSlotCount, CmlMakeSlotAddress);
}
[[nodiscard]] int CmlBeskGetPowerSupplyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out) {
  return elementList(ctx, a, out, CmlBeskGetPowerSupplyCount, CmlMakePowerSupplyAddress);
}
[[nodiscard]] int CmlBeskGetTempSensorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList32 *out) {
  return elementList(ctx, a, out, CmlBeskGetTempSensorCount, CmlMakeTempSensorAddress);
}
[[nodiscard]] int CmlBeskGetAlarmList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out) {
  return elementList(ctx, a, out, CmlBeskGetAlarmCount, CmlMakeAlarmAddress);
}
[[nodiscard]] int CmlBeskGetDoorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out) {
  return elementList(ctx, a, out, CmlBeskGetDoorCount, CmlMakeDoorAddress);
}
[[nodiscard]] int CmlBeskGetFanList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out) {
  return elementList(ctx, a, out, CmlBeskGetFanCount, CmlMakeFanAddress);
}

// ---- SAF-TE reads ----

[[nodiscard]] int CmlBeskSafteGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 0, false, out);
}
[[nodiscard]] int CmlBeskSafteGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 1, false, out);
}
[[nodiscard]] int CmlBeskSafteGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 2, false, out);
}
[[nodiscard]] int CmlBeskSafteGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 3, true, out);
}
[[nodiscard]] int CmlBeskSafteGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 4, false, out);
}
[[nodiscard]] int CmlBeskSafteGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return safteCount(ctx, a, 5, true, out);
}

[[nodiscard]] int CmlBeskSafteGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  SafteBuffers b;
  const uint8_t i = a.b[2];
  if (safteRead(ctx, a, 1, &b, [&](const uint8_t *c) {
        // The comma form records the error and still yields false, which safteRead turns into -1.
        // The bound of 15 keeps to the numbers a fan address can have even if the enclosure
        // reports more.
        if (i == 0xFF || i >= c[0] || i > 15) return refuse(kCmlApiFanMissing), false;
        return true;
      }) != 0)
    return -1;
  *out = b.status[i];
  return 0;
}

[[nodiscard]] int CmlBeskSafteGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  SafteBuffers b;
  const uint8_t i = a.b[2];
  if (safteRead(ctx, a, 1, &b, [&](const uint8_t *c) {
        if (i == 0xFF || i >= c[3] || i > 15) return refuse(kCmlApiDoorMissing), false;
        return true;
      }) != 0)
    return -1;
  // Buffer 1 lists one byte per fan, power supply and slot, then the door, the alarm and the
  // temperatures. With 2 fans, 1 supply and 8 slots the door is byte 11, the alarm 12 and the
  // first temperature 13.
  const uint8_t *c = b.config;
  *out = b.status[c[0] + c[1] + c[2] + i];
  return 0;
}

[[nodiscard]] int CmlBeskSafteGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  SafteBuffers b;
  const uint8_t i = a.b[2];
  if (safteRead(ctx, a, 1, &b, [&](const uint8_t *c) {
        if (i == 0xFF || i >= c[5] || i > 15) return refuse(kCmlApiAlarmMissing), false;
        return true;
      }) != 0)
    return -1;
  const uint8_t *c = b.config;
  *out = b.status[c[0] + c[1] + c[2] + 1 + i];
  return 0;
}

[[nodiscard]] int CmlBeskSafteGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  SafteBuffers b;
  const uint8_t i = a.b[2];
  if (safteRead(ctx, a, 1, &b, [&](const uint8_t *c) {
        if (i == 0xFF || i >= c[4] || i > 31) return refuse(kCmlApiTempSensorMissing), false;
        return true;
      }) != 0)
    return -1;
  const uint8_t *c = b.config;
  // The raw byte is 10 above the temperature, which allows values down to -10.
  int32_t t = static_cast<int32_t>(b.status[c[0] + c[1] + c[2] + 2 + i]) - 10;
  // Without bit 7 in byte 6 the value is in Fahrenheit: raw 87 is 77, and (5 * 77 - 160) / 9 = 25.
  // The division cuts toward zero, so 30 gives -10 / 9 = -1.
  if (!(c[6] & 0x80)) t = (5 * t - 160) / 9;
  *out = t;
  return 0;
}

[[nodiscard]] int CmlBeskSafteGetSlotPort(CmlBeskContext *ctx, CmlAddress a, CmlAddress *out) {
  SafteBuffers b;
  if (safteRead(ctx, a, 1, &b, [&](const uint8_t *c) { return safteSlotOk(a, c); }) != 0) return -1;
  const uint8_t *c = b.config;
  // The slot bytes follow those of the fans and power supplies, and each holds the port number,
  // taken on the controller of the enclosure address.
  return CmlMakePortAddress(a.b[1], b.status[c[0] + c[1] + a.b[2]], out);
}

[[nodiscard]] int CmlBeskSafteGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  SafteBuffers b;
  // Buffer 4 starts with four status bytes per slot; the byte read for the identify state lies
  // behind them at 4 * slots + 1 + slot, which for slot 2 of 8 is 35.
  if (safteRead(ctx, a, 4, &b, [&](const uint8_t *c) { return safteSlotOk(a, c); }) != 0) return -1;
  *out = b.status[4u * b.config[2] + 1 + a.b[2]] ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlBeskSafteGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  SafteBuffers b;
  if (safteRead(ctx, a, 4, &b, [&](const uint8_t *c) { return safteSlotOk(a, c); }) != 0) return -1;
  // Four bytes per slot, joined high byte first, so bits 0 to 2 tested below are in the last byte.
  const uint8_t *s = b.status + 4 * a.b[2];
  const uint32_t w = static_cast<uint32_t>(s[0]) << 24 | static_cast<uint32_t>(s[1]) << 16 |
                     static_cast<uint32_t>(s[2]) << 8 | s[3];
  uint32_t r = 0;
  // Translates the slot's bits into the result: bit 0 gives 1, bit 1 gives 6 and bit 2 gives 8. A
  // last byte of 0x03 makes 1 | 6 = 7, and 0x04 makes 8.
  if (w & 1) r = 1;
  if (w & 4) r |= 8;
  if (w & 2) r |= 6;
  *out = r;
  return 0;
}

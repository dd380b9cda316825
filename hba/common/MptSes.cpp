/*
 * Exchanges SES diagnostic pages with an enclosure by SCSI pass-through and turns them into the
 * library's records: configuration, element status, temperature thresholds, power-supply shutdown
 * and the list of enclosures. The status, threshold and shutdown work reads the configuration page
 * first, because it tells which element types exist and where their elements lie in the other
 * pages. Page reads and writes both end in sesCommand, and SesElementOffset turns a type and index
 * into a byte offset. The usable length travels beside each page, so that an element is taken only
 * from bytes that came. What differs between the libraries comes in through SesLib.
 */
#include "hba/common/MptSes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptScsi.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "data/drive/SesPages.h"

namespace hba {

namespace {

// One current page through the library's page requests.
template <class T>
struct OpsPage {
  // Owned here: readPage sets it and the destructor releases it with std::free, so it has to come
  // from the malloc family. Copying is deleted below because two owners would free it twice.
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc;
  OpsPage(const SesLib &ses, uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address) {
    rc = ses.ops->readPage(ctrlId, type, ext, number, address, sizeof(T), &data, &length);
  }
  ~OpsPage() { std::free(data); }
  OpsPage(const OpsPage &) = delete;
  OpsPage &operator=(const OpsPage &) = delete;
  // Must be true before page() is called: otherwise `data` may be null or shorter than a T. For a
  // page with a variable tail it vouches only for the first sizeof(T) bytes.
  bool whole() const { return rc == AB_SUCCESS && length >= sizeof(T); }
  const T &page() const { return *static_cast<const T *>(data); }
};

}  // namespace

namespace {

constexpr uint8_t kDirWrite = 1, kDirRead = 2;
constexpr uint16_t kSesTimeout = 180;
constexpr uint32_t kConfigPageRoom = sizeof(AB_ENCL_CONFIG_S::page);  // 2032

// SES and SCSI fields are big-endian: the bytes 0x01 0x2C give 0x012C, which is 300.
uint16_t be16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// One command of the page exchange; `data` holds `length` bytes in both
// directions.

[[nodiscard]] uint32_t sesCommand(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, const uint8_t cdb[6], uint8_t direction, uint8_t *data,
                    uint32_t length, uint32_t *received, const char *allocFailure) {
  const MptLib &L = *ses.ops->lib;
  SesDevice pd;
  if (!ses.device(ctrlId, deviceId, &pd)) return kMptErrNoSuchDevice;
  // A read goes only to a device that is its own enclosure device, so a drive sitting in a slot is
  // refused before any memory is taken.
  if (direction == kDirRead && pd.deviceId != pd.enclDeviceId) return AB_ERR_INVALID_CMD;
  // One block holds the pass-through head and the data behind it, as FireScsiCmd expects. A page
  // of 2032 bytes takes 2096. Being cleared, it leaves every field that is not set below at 0.
  auto *block = static_cast<uint8_t *>(std::calloc(1, 64 + static_cast<size_t>(length)));
  if (!block) {
    MptLog(L, kMptLogStep, "%s", allocFailure);
    return AB_ERR_NO_MEMORY;
  }
  auto *psp = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block);
  psp->targetId = pd.targetId;
  psp->isPd = 1;
  psp->direction = direction;
  psp->timeout = kSesTimeout;
  psp->cdbLength = 6;
  std::memcpy(psp->cdb, cdb, 6);
  psp->dataSize = length;
  if (direction == kDirWrite) std::memcpy(AB_ScsiPassthruData(psp), data, length);
  uint32_t rc = FireScsiCmd(L, ctrlId, psp, length, false, 0);
  // A device that answers with a check condition has not given the page.
  if (rc == AB_SUCCESS && psp->scsiStatus != 0) rc = AB_ERR_INVALID_PARAM;
  if (rc == AB_SUCCESS && direction == kDirRead) {
    // dataSize went in as the room and is read back as the amount that came, capped because `data`
    // holds no more than `length`. If 300 of 2032 bytes came, 300 are copied and the other 1732
    // keep what the caller put there.
    const uint32_t got = std::min(psp->dataSize, length);
    std::memcpy(data, AB_ScsiPassthruData(psp), got);
    if (received) *received = got;
  }
  std::free(block);
  return rc;
}

// The type descriptor headers of the primary subenclosure, as far as the
// page's trusted bytes hold them.
std::vector<sespage::TypeHeader> typeHeaders(const AB_ENCL_CONFIG_S *config, uint32_t extent) {
  return sespage::typeHeaders(config->page, extent);
}

// A configuration record handed in without its received length counts as
// far as its length field reaches within the record.
uint32_t configExtent(const AB_ENCL_CONFIG_S *config) { return sespage::extent(config->page, kConfigPageRoom); }

}  // namespace

// Looks up where element `index` of a type lies in the status and threshold pages, which both
// follow the layout given by the configuration page. The result points at an individual element,
// with index 0 directly behind the type's 4-byte overall element. For the first listed type that
// is byte 12: 8 bytes of page header and 4 of overall element. 0 can stand for "none" because the
// page header begins there.
[[nodiscard]] uint32_t SesElementOffset(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint32_t extent, uint8_t type,
                          uint32_t index) {
  const MptLib &L = *ses.ops->lib;
  // A configuration record cleared after a failed read has page code 0 and is turned away here,
  // before its layout is used.
  if (config->page[0] != 1) {
    MptLog(L, kMptLogFail, "SESEnclGetElemOffset: Unknown page code PgCode = 0x%X\n", config->page[0]);
    return 0;
  }
  // A type the page does not list has no element (0): nothing past the
  // listed elements is taken or written for it.
  const uint32_t offset = sespage::elementOffset(config->page, extent, type, index);
  MptLog(L, kMptLogStep, "SESEnclGetElemOffset: SES element Offset %d", static_cast<int>(offset));
  return offset;
}

namespace {

// An element the page read did not hold is entered unread.
void putEntry(void *record, uint32_t head, uint32_t position, const uint8_t *element) {
  // `position` counts across all kinds in the record, not within one kind. The record sizes reckon
  // 8 bytes an entry, so position 3 begins 24 bytes past `head`.
  AB_ENCL_ELEMENT_S e{};
  e.statusCode = AB_ENCL_ELEMENT_UNREAD;
  if (element) {
    std::memcpy(&e.raw, element, 4);
    // The low four bits of an element's first byte are its SES status code, and the upper four are
    // separate flags. 0x41 therefore gives code 1, while `raw` keeps the whole element.
    e.statusCode = element[0] & 0x0F;
  }
  std::memcpy(static_cast<uint8_t *>(record) + head + static_cast<size_t>(position) * sizeof e, &e, sizeof e);
}

struct StatusKind {
  uint8_t type;
  const char *name;
};

// Whether every element the configuration lists lay in the page's extent.
[[nodiscard]] bool fillEnclStatus(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint32_t configLength,
                                  AB_ENCL_STATUS_S *record, uint8_t slotType, const uint8_t *page, uint32_t extent) {
  bool whole = true;
  const MptLib &L = *ses.ops->lib;
  // This array and `kinds` run in step, and their order is also the order of the entries in the
  // record. `position` never restarts between kinds: with 24 slots and 2 power supplies the first
  // fan is entry 26.
  const uint32_t counts[6] = {record->slotCount, record->powerSupplyCount, record->fanCount,
                              record->tempSensorCount, record->alarmCount, record->simCount};
  const StatusKind kinds[6] = {{slotType, "slot"}, {2, "ps"}, {3, "fan"}, {4, "temp sensor"}, {6, "alarm"}, {7, "sim"}};
  uint32_t position = 0;
  for (int k = 0; k < 6; ++k) {
    for (uint32_t i = 0; i < counts[k]; ++i, ++position) {
      const uint32_t offset = SesElementOffset(ses, config, configLength, kinds[k].type, i);
      if (offset == 0)
        MptLog(L, kMptLogFail, "FillEnclStatus: SESEnclGetElemOffset returned 0 for %s %d!!!\n", kinds[k].name, static_cast<int>(i));
      const uint8_t *element = sespage::element(page, extent, offset);
      // A missing element does not end the loop: it clears `whole` for good, and the remaining
      // entries are still written, so the record has no gaps.
      whole = whole && element != nullptr;
      putEntry(record, AB_ENCL_STATUS_HDR_SIZE, position, element);
    }
  }
  return whole;
}

void fillEnclStatusEx(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint32_t configLength, AB_ENCL_STATUS_EX_S *record,
                      uint8_t *page, uint32_t extent, EnclStatusHeld *held) {
  const MptLib &L = *ses.ops->lib;
  static const StatusKind kKinds[] = {
      {2, "PowerSupply"},        {3, "Cooling fans"},       {4, "temp sensor"},
      {5, "doorlock"},           {6, "alarm"},              {7, "SES Ctrl Electronics"},
      {8, "SCC Ctrl Electronics"}, {9, "Non volatile cache"}, {10, "invalid operation"},
      {11, "uninterruptible power supply"}, {12, "Display"}, {13, "key pad entry"},
      {18, "Voltage entry"},
      // Communication ports too: the enclosure monitor compares them.
      {0x11, "Communication port"}, {1, "slot"}};
  for (const StatusKind &k : kKinds) {
    // Entries are grouped by rising type number, so a kind starts behind the entries of all lower
    // types. With 24 elements of type 1 and 2 of type 2, type 3 starts at entry 26. The order of
    // kKinds therefore has no effect on where entries land.
    uint32_t before = 0;
    for (uint8_t t = 1; t < k.type; ++t) before += record->typeCount[t - 1];
    const uint32_t count = record->typeCount[k.type - 1];
    // The elements from the first the page does not hold on are marked not
    // received: a zero entry would read as an unsupported element.
    uint32_t received = count;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t offset = SesElementOffset(ses, config, configLength, k.type, i);
      // Once an element is missing, `received` falls below `count` and the rest of the kind is no
      // longer looked up. If the third of 4 fans is missing, `received` becomes 2, entries 2 and 3
      // are marked unread, and the message is logged once.
      const uint8_t *element = received == count ? sespage::element(page, extent, offset) : nullptr;
      if (!element) {
        if (received == count) {
          MptLog(L, kMptLogFail, "FillEnclStatus: SESEnclGetElemOffset returned 0 for %s %d!!!\n", k.name, static_cast<int>(i));
          received = i;
        }
        putEntry(record, AB_ENCL_STATUS_EX_HDR_SIZE, before + i, nullptr);
        continue;
      }
      // The swap works on a copy, so the page stays as it came. Voltage bytes 0x04 0xE2 are stored
      // as 0xE2 0x04, which a little-endian host reads as 1250.
      uint8_t copy[4];
      std::memcpy(copy, element, 4);
      if (k.type == AB_SES_ELMT_VOLTAGE_SENSOR) std::swap(copy[2], copy[3]);  // the voltage, little-endian
      putEntry(record, AB_ENCL_STATUS_EX_HDR_SIZE, before + i, copy);
    }
    // typeCount keeps the number the configuration lists, while `held` tells how many of those the
    // page really contained.
    if (held) held->count[k.type - 1] = static_cast<uint8_t>(received);
  }
}

}  // namespace

// ---- page exchange ----

[[nodiscard]] uint32_t GetEnclosurePages(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint8_t pageCode, uint32_t length, void *out,
                           uint32_t *received) {
  // Set before the first check, so that a caller finds 0 here after any failure.
  if (received) *received = 0;
  // The command has only two bytes for the allocation length.
  if (length > 0xFFFF) return AB_ERR_INVALID_PARAM;
  std::memset(out, 0, length);
  // RECEIVE DIAGNOSTIC RESULTS: bit 0 of the second byte declares the page code valid and is left
  // clear for page 0. The length goes in big-endian, so 2032 (0x07F0) becomes the bytes 0x07 and
  // 0xF0.
  const uint8_t cdb[6] = {0x1C, static_cast<uint8_t>(pageCode ? 1 : 0), pageCode, static_cast<uint8_t>(length >> 8),
                          static_cast<uint8_t>(length), 0};
  return sesCommand(ses, ctrlId, deviceId, cdb, kDirRead, static_cast<uint8_t *>(out), length, received,
                    "GetEnclosurePages: Memory alloc failed\n");
}

[[nodiscard]] uint32_t SetEnclosurePages(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t length, const void *page) {
  if (length > 0xFFFF) return AB_ERR_INVALID_PARAM;
  // SEND DIAGNOSTIC with the page format bit (0x10) set, which says that the data is a diagnostic
  // page. The command carries no page code: the enclosure takes it from the first byte of the
  // data.
  const uint8_t cdb[6] = {0x1D, 0x10, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0};
  // sesCommand takes one writable pointer for both directions, so the caller's const page is
  // handed over as a copy.
  std::vector<uint8_t> copy(static_cast<const uint8_t *>(page), static_cast<const uint8_t *>(page) + length);
  return sesCommand(ses, ctrlId, deviceId, cdb, kDirWrite, copy.data(), length, nullptr,
                    "SetEnclosurePages: Memory alloc failed\n");
}

// ---- configuration and element offsets ----

[[nodiscard]] uint32_t GetEnclConfig(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, AB_ENCL_CONFIG_S *config, uint32_t *received) {
  const MptLib &L = *ses.ops->lib;
  // Clearing here matters to callers that bring their own memory: the whole record is defined even
  // when nothing is read.
  std::memset(config, 0, sizeof *config);
  if (received) *received = 0;
  uint32_t got = 0;
  uint32_t rc = GetEnclosurePages(ses, ctrlId, deviceId, 1, kConfigPageRoom, config->page, &got);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetEnclConfig: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1, deviceId,
             rc);
    std::memset(config, 0, sizeof *config);
    return rc;
  }
  const uint8_t *page = config->page;
  const uint32_t extent = sespage::extent(page, got);
  // SES gives the page length big-endian.
  config->pageLength = static_cast<uint32_t>(be16(page + 2)) + 19;
  // Byte 11 is the enclosure descriptor's length, of which 36 bytes are fixed, so only the part
  // beyond them is kept. A length of 40 gives 4, and anything below 36 gives 0 instead of wrapping
  // around.
  config->enclDescLength = page[11] >= 36 ? page[11] - 36u : 0;
  const std::vector<sespage::TypeHeader> headers = typeHeaders(config, extent);
  // A type descriptor header is 4 bytes, so six headers give 24. Only the headers found within
  // `extent` count.
  config->typeHeaderBytes = 4u * static_cast<uint32_t>(headers.size());
  uint32_t text = 0;
  for (const sespage::TypeHeader &h : headers) text += h.textLength;
  config->typeTextLength = text;
  // Callers get the usable extent rather than the raw byte count, and pass it on whenever they
  // walk the type headers or look up an element.
  if (received) *received = extent;
  return AB_SUCCESS;
}

// For a caller that kept the record but not its received length: the extent is worked out again
// from the page itself.
[[nodiscard]] uint32_t SESEnclGetElemOffset(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint8_t type, uint32_t index) {
  return SesElementOffset(ses, config, configExtent(config), type, index);
}

// ---- element status ----

namespace {

// The enclosure's configuration page in memory of its own, or null with
// *rc set: allocFailed is logged when the memory cannot be had, readFailed
// (with the page code, the device id and the status) when the page cannot
// be read; a null readFailed logs nothing.
std::unique_ptr<AB_ENCL_CONFIG_S> readEnclConfig(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId,
                                                 const char *allocFailed, const char *readFailed,
                                                 uint32_t *configLength, uint32_t *rc) {
  const MptLib &L = *ses.ops->lib;
  // With nothrow, a lack of memory comes back as a status instead of an exception. GetEnclConfig
  // clears the new record before it does anything else.
  std::unique_ptr<AB_ENCL_CONFIG_S> config(new (std::nothrow) AB_ENCL_CONFIG_S);
  if (!config) {
    MptLog(L, kMptLogFail, "%s", allocFailed);
    *rc = AB_ERR_NO_MEMORY;
    return nullptr;
  }
  *rc = GetEnclConfig(ses, ctrlId, deviceId, config.get(), configLength);
  if (*rc != AB_SUCCESS) {
    if (readFailed) MptLog(L, kMptLogFail, readFailed, 1, deviceId, *rc);
    return nullptr;
  }
  return config;
}

}  // namespace

// Reads the configuration for the counts, writes the record's head, and only then reads the status
// page for the entries. The head is written before `size` is looked at, so `out` must have room
// for the head even when the caller only asks for the size.
[[nodiscard]] uint32_t GetEnclStatusFunc(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *out) {
  const MptLib &L = *ses.ops->lib;
  uint32_t configLength = 0;
  uint32_t rc = AB_SUCCESS;
  auto config = readEnclConfig(ses, ctrlId, deviceId, "GetEnclStatusFunc: Memory alloc failed\n",
                               "GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n",
                               &configLength, &rc);
  if (!config) return rc;
  auto *record = static_cast<AB_ENCL_STATUS_S *>(out);
  uint32_t counts[6] = {};
  // Device and array device elements share the slot count, and the type listed last wins. Its
  // number is kept so that the offsets are later looked up under the same type as the count.
  uint8_t slotType = kSesDevice;
  for (const sespage::TypeHeader &h : typeHeaders(config.get(), configLength)) {
    switch (h.type) {
      case kSesDevice:
      case kSesArrayDevice: counts[0] = h.possible, slotType = h.type; break;
      case kSesPowerSupply: counts[1] = h.possible; break;
      case kSesCooling: counts[2] = h.possible; break;
      case kSesTempSensor: counts[3] = h.possible; break;
      case kSesAlarm: counts[4] = h.possible; break;
      case kSesElectronics: counts[5] = h.possible; break;
      default: break;
    }
  }
  uint32_t total = 0;
  for (uint32_t c : counts) total += c;
  record->Size = AB_ENCL_STATUS_HDR_SIZE + 8 * total;
  record->slotCount = counts[0];
  record->powerSupplyCount = counts[1];
  record->fanCount = counts[2];
  record->tempSensorCount = counts[3];
  record->alarmCount = counts[4];
  record->simCount = counts[5];
  // A buffer that is too small is still a success: the caller finds the needed Size and the
  // counts, and can call again with more room. With 24 slots, 2 power supplies, 3 fans, 4 sensors,
  // 1 alarm and 2 sims, that is the head plus 8 * 36 = 288 bytes.
  if (size < record->Size) return AB_SUCCESS;
  auto *page = static_cast<uint8_t *>(std::calloc(1, kMptSesPageBuffer));
  if (!page) {
    MptLog(L, kMptLogFail, "GetEnclStatusFunc: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t got = 0;
  rc = GetEnclosurePages(ses, ctrlId, deviceId, 2, kMptSesPageBuffer, page, &got);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             deviceId, rc);
  } else if (!fillEnclStatus(ses, config.get(), configLength, record, slotType, page, sespage::extent(page, got))) {
    // The page did not hold every element its configuration lists: cut at
    // the buffer when its length tells more than came, else short itself.
    const bool cut = got >= 4 && 4u + (static_cast<uint32_t>(page[2]) << 8 | page[3]) > got;
    // If the page's length field says 5000, the page is 5004 bytes long, and with 4096 received it
    // was cut. If the field says 96 and all 100 bytes came, the page itself is too short for its
    // elements. In both cases the entries are already written, with the missing ones marked
    // unread.
    rc = cut ? AB_ERR_BUFFER_TOO_SMALL : AB_ERR_INVALID_PARAM;
    MptLog(L, kMptLogFail, "GetEnclStatusFunc: the status page of Encl Dev Id %d holds %d bytes, short of its elements, rval 0x%X\n",
           deviceId, static_cast<int>(got), rc);
  }
  std::free(page);
  return rc;
}

// Works like GetEnclStatusFunc, but keeps a count for each of the SES types 1 to 25 instead of six
// chosen kinds, and can report through `held` how many elements of a type came.
[[nodiscard]] uint32_t GetEnclStatusExFunc(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *out,
                             EnclStatusHeld *held) {
  const MptLib &L = *ses.ops->lib;
  // Cleared first, so every early return, the one for a small buffer included, leaves counts of 0.
  if (held) *held = EnclStatusHeld{};
  uint32_t configLength = 0;
  uint32_t rc = AB_SUCCESS;
  auto config = readEnclConfig(ses, ctrlId, deviceId, "GetEnclExStatusFunc : Memory Alloc failed\n",
                               "GetEnclStatusExFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n",
                               &configLength, &rc);
  if (!config) return rc;
  auto *record = static_cast<AB_ENCL_STATUS_EX_S *>(out);
  std::memset(record->typeCount, 0, sizeof record->typeCount);
  bool device = false, arrayDevice = false;
  for (const sespage::TypeHeader &h : typeHeaders(config.get(), configLength)) {
    // typeCount is indexed by type - 1, so type 1 uses index 0 and type 25 index 24. A type
    // outside that range is logged and gets neither a count nor entries.
    if (h.type >= 1 && h.type <= 25) {
      record->typeCount[h.type - 1] = h.possible;
      device = device || h.type == kSesDevice;
      arrayDevice = arrayDevice || h.type == kSesArrayDevice;
    } else {
      MptLog(L, kMptLogFail, "GetEnclStatusExFunc: Unknown SES element type %d", h.type);
    }
  }
  if (device && arrayDevice)
    MptLog(L, kMptLogFail, "GetEnclStatusExFunc: Both Array Device and Device Elements were found!! One will override the other "
             "depending upon occurrence in config struct");
  uint32_t total = 0;
  for (uint8_t c : record->typeCount) total += c;
  record->Size = AB_ENCL_STATUS_EX_HDR_SIZE + 8 * total;
  if (size < record->Size) return AB_SUCCESS;
  // The library chooses the room for this page. It must stay within 0xFFFF, or GetEnclosurePages
  // refuses the request.
  auto *page = static_cast<uint8_t *>(std::calloc(1, ses.statusExPage));
  if (!page) {
    MptLog(L, kMptLogFail, "GetEnclExStatusFunc : Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t got = 0;
  rc = GetEnclosurePages(ses, ctrlId, deviceId, 2, ses.statusExPage, page, &got);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetEnclStatusExFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
             deviceId, rc);
  } else {
    // A page short of its elements does not change the status here. The caller learns of it from
    // the entries marked unread and from `held`.
    fillEnclStatusEx(ses, config.get(), configLength, record, page, sespage::extent(page, got), held);
  }
  std::free(page);
  return rc;
}

// ---- thresholds and shutdown ----

[[nodiscard]] uint32_t SetEnclThresholds(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, const AB_ENCL_SET_ELEM_DATA_S &in) {
  // Changes the two warning limits and leaves the critical ones alone. The configuration gives the
  // sensor's offset, page 5 gives the limits now in force, the new warnings are checked against
  // these, and only then is a page built and sent.
  const MptLib &L = *ses.ops->lib;
  uint32_t configLength = 0;
  uint32_t rc = AB_SUCCESS;
  auto config = readEnclConfig(ses, ctrlId, deviceId, "SetEnclElement : Memory Alloc failed\n",
                               nullptr, &configLength, &rc);
  if (!config) return rc;
  std::vector<uint8_t> thresholdIn, thresholdOut;
  // The vectors report a lack of memory by throwing, which is turned into a status here like the
  // other allocation failures.
  try {
    thresholdIn.assign(kMptSesPageBuffer, 0);
    thresholdOut.assign(kMptSesPageBuffer, 0);
  } catch (const std::bad_alloc &) {
    MptLog(L, kMptLogFail, "SetEnclElement : Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t got = 0;
  rc = GetEnclosurePages(ses, ctrlId, deviceId, 5, kMptSesPageBuffer, thresholdIn.data(), &got);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "SetEnclElement: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 5, deviceId,
             rc);
    return rc;
  }
  // A debug dump, whose status is always success.
  if (ses.dumpsThresholdIn) (void)L.hexDump(kMptLogFail, "Threshold In", thresholdIn.data(), kMptSesPageBuffer);
  const uint32_t extent = sespage::extent(thresholdIn.data(), got);
  const uint32_t offset = SesElementOffset(ses, config.get(), configLength, kSesTempSensor, 0);
  // The sensor's thresholds must lie in the page that came.
  if (!sespage::element(thresholdIn.data(), extent, offset)) {
    MptLog(L, kMptLogFail, "SetEnclElement: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, element index %d\n", deviceId, 0);
    return AB_ERR_INVALID_PARAM;
  }
  // A threshold element holds its four limits in the order high critical, high warning, low
  // warning, low critical. The values come from the first individual sensor, not from the overall
  // element.
  const uint8_t *current = &thresholdIn[offset];
  const uint8_t highCritical = current[0], highWarning = current[1], lowWarning = current[2], lowCritical = current[3];
  // Both comparisons are strict and work on the raw page bytes. With a high critical limit of 60
  // and a low critical limit of 5, a high warning of 59 passes and 60 is refused; a low warning of
  // 6 passes and 5 is refused.
  if (!(in.highWarning < highCritical && in.lowWarning > lowCritical)) {
    MptLog(L, kMptLogFail, "SetEnclElement: Temperature values are not within permissible limits!!!\n Encl Dev Id %d, element index "
             "%d High Critical Temp %d, Low Critical %d, High Warning %d, Low Warning %d\n",
             deviceId, 0, highCritical, lowCritical, highWarning, lowWarning);
    return AB_ERR_INVALID_PARAM;
  }
  // The 8 header bytes are taken over for the page length and the generation code, by which the
  // enclosure can tell that the page fits its present configuration. Page code and flags are then
  // set anew.
  std::memcpy(thresholdOut.data(), thresholdIn.data(), 8);
  thresholdOut[0] = 0x05;
  thresholdOut[1] = 0;
  // The overall element sits 4 bytes ahead of the first sensor: for an offset of 12, bytes 8 to 11
  // are written. The critical limits go back with the values just read.
  uint8_t *overall = &thresholdOut[offset - 4];
  overall[0] = highCritical;
  overall[1] = in.highWarning;
  overall[2] = in.lowWarning;
  overall[3] = lowCritical;
  // The page goes back at the length it came with.
  rc = SetEnclosurePages(ses, ctrlId, deviceId, extent, thresholdOut.data());
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "SetEnclElement: Send Threshold out failed!!! page code %d, Encl Dev Id %d, rval 0x%X\n", 5, deviceId, rc);
    return rc;
  }
  MptLog(L, kMptLogStep, "SetEnclElement: Send Threshold out succeeded. page code %d, Encl Dev Id %d, element index %d, rval 0x%X\n",
           5, deviceId, 0, rc);
  return AB_SUCCESS;
}

// Sends a control page 2 in which a single element is filled in, the overall one of the power
// supplies. The status page is read beforehand only for its length and to make sure that the
// element lies within it; its contents are not sent back.
[[nodiscard]] uint32_t ShutdownEncl(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId) {
  const MptLib &L = *ses.ops->lib;
  uint32_t configLength = 0;
  uint32_t rc = AB_SUCCESS;
  auto config = readEnclConfig(ses, ctrlId, deviceId, "ShutdownEncl: Memory alloc failed\n",
                               "ShutdownEncl: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n",
                               &configLength, &rc);
  if (!config) return rc;
  const uint32_t offset = SesElementOffset(ses, config.get(), configLength, kSesPowerSupply, 0);
  // Without a listed power supply there is nothing to switch, so the status page is not even
  // requested.
  if (offset == 0) {
    MptLog(L, kMptLogFail, "ShutdownEncl: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, rval 0x%X\n", deviceId,
             AB_ERR_INVALID_PARAM);
    return AB_ERR_INVALID_PARAM;
  }
  std::vector<uint8_t> page(kMptSesPageBuffer, 0);
  uint32_t got = 0;
  rc = GetEnclosurePages(ses, ctrlId, deviceId, 2, kMptSesPageBuffer, page.data(), &got);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "ShutdownEncl: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2, deviceId,
             rc);
    return rc;
  }
  const uint32_t extent = sespage::extent(page.data(), got);
  // The overall power-supply element must lie in the page that came.
  if (!sespage::element(page.data(), extent, offset)) {
    MptLog(L, kMptLogFail, "ShutdownEncl: SESEnclGetElemOffset returned 0!!! Encl Dev Id %d, rval 0x%X\n", deviceId,
             AB_ERR_INVALID_PARAM);
    return AB_ERR_INVALID_PARAM;
  }
  const uint8_t length[2] = {page[2], page[3]};
  // The length bytes are saved above because this wipes the whole buffer. The wipe is needed since
  // the same bits mean different things in a status and in a control page. Elements left at 0 have
  // SELECT clear, which tells the enclosure to ignore them.
  std::fill(page.begin(), page.end(), 0);
  page[0] = 0x02;
  page[2] = length[0];
  page[3] = length[1];
  page[offset - 4] = 0x80;  // SELECT on the overall power-supply element; RQST ON stays clear
  rc = SetEnclosurePages(ses, ctrlId, deviceId, extent, page.data());
  if (rc != AB_SUCCESS)
    MptLog(L, kMptLogFail, "ShutdownEncl: Send Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2, deviceId, rc);
  return rc;
}

// ---- enclosure list ----

namespace {

uint8_t enclosureType(const SesLib &ses, uint32_t ctrlId, const SesDevice &pd, const QdxPdAddress &entry) {
  const MptLib &L = *ses.ops->lib;
  // Management and type use different numbers: 1 becomes type 2, and 2 becomes type 3. With
  // management 0 the INQUIRY data decides between type 1 and 0, and any other value gives 0.
  if (pd.enclosureManagement == 1) return 2;
  if (pd.enclosureManagement == 2) return 3;
  MptLog(L, kMptLogFail, "GetEnclListFunc: Unknown Enclosure Type %d", pd.enclosureManagement);
  if (pd.enclosureManagement != 0) return 0;
  uint8_t inquiry[96];
  // The order matters: `inquiry` is not initialised, so its bytes may be looked at only after the
  // call has succeeded. SCSI device type 3 is a processor device, and SAF-TE enclosures carry
  // their name at byte 44 of the INQUIRY data.
  if (ses.inquiry(ctrlId, pd, inquiry) && entry.scsiDeviceType == 3 && std::memcmp(inquiry + 44, "SAF", 3) == 0)
    return 1;
  return 0;
}

// ReceptacleID - 1 of the connector of the PHY that leads to the
// enclosure; false when a page is missing or does not hold that PHY.
bool connectorIndex(const SesLib &ses, uint32_t ctrlId, uint16_t devHandle, uint8_t *out, uint32_t *status) {
  OpsPage<Mpi2SasDevicePage0> dev(ses, ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0,
                                  kMpi2PgadForm2 | devHandle);
  // Each of the three page reads treats a lack of memory apart: only then is *status set, which
  // ends the caller's listing. Any other failure returns false with *status untouched, and the
  // enclosure is listed without a connector.
  if (dev.rc == AB_ERR_NO_MEMORY) return *status = AB_ERR_NO_MEMORY, false;
  if (!dev.whole()) return false;
  OpsPage<Mpi2SasDevicePage0> parent(ses, ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0,
                                     kMpi2PgadForm2 | dev.page().ParentDevHandle);
  if (parent.rc == AB_ERR_NO_MEMORY) return *status = AB_ERR_NO_MEMORY, false;
  if (!parent.whole()) return false;
  OpsPage<Mpi2ManufacturingPage7> man7(ses, ctrlId, kMpi2PageTypeManufacturing, 0, 7, 0);
  if (man7.rc == AB_ERR_NO_MEMORY) return *status = AB_ERR_NO_MEMORY, false;
  if (!man7.whole()) return false;
  // The device page leads to its parent, and the parent's PHY number selects the row in the
  // connector table of manufacturing page 7.
  const uint32_t phy = parent.page().PhyNum;
  const size_t head = offsetof(Mpi2ManufacturingPage7, ConnectorInfo);
  const size_t end = head + (phy + 1) * sizeof(Mpi2ManPage7ConnectorInfo);
  // whole() does not cover the variable connector table, so the row is checked against both the
  // page's own PHY count and the bytes received. PHY 5 needs six rows behind the fixed part.
  if (phy >= man7.page().NumPhys || end > man7.length) return false;
  Mpi2ManPage7ConnectorInfo info;
  std::memcpy(&info, static_cast<const uint8_t *>(man7.data) + head + phy * sizeof info, sizeof info);
  // A receptacleLimit of 0 switches this check off. With a limit of 8, the ids 1 to 8 pass and are
  // handed out as 0 to 7.
  if (ses.receptacleLimit && (info.ReceptacleID < 1 || info.ReceptacleID > ses.receptacleLimit)) {
    MptLog(*ses.ops->lib, kMptLogFail,
           "%s: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)", "GetEnclListFunc",
           info.ReceptacleID, phy, ses.receptacleLimit);
    return false;
  }
  *out = static_cast<uint8_t>(info.ReceptacleID - 1);
  return true;
}

}  // namespace

// Picks the enclosures out of the drive list and fills one entry for each from several page reads.
// `unread` decides what a failed configuration or status read does: without it the call ends with
// that status, with it the entry is marked, the failure is noted and the listing goes on.
[[nodiscard]] uint32_t GetEnclListFunc(const SesLib &ses, uint32_t ctrlId, QdxEnclList *list, EnclListUnread *unread) {
  const MptLib &L = *ses.ops->lib;
  if (unread) *unread = EnclListUnread{AB_SUCCESS, AB_FAILED_READ_NONE};
  // Keeps the first failure and drops later ones. It writes through `unread`, so every call to it
  // has to come after a test for null.
  auto note = [unread](uint32_t status, uint8_t read) {
    if (unread->status == AB_SUCCESS) *unread = EnclListUnread{status, read};
  };
  MptLog(L, kMptLogStep, "GetEnclListFunc: entry ctrlId %d\n", ctrlId);
  std::memset(list, 0, sizeof *list);
  std::vector<QdxPdAddress> entries;
  uint32_t rc = ses.driveList(ctrlId, &entries);
  if (rc == AB_ERR_NO_MEMORY) MptLog(L, kMptLogFail, "GetEnclListFunc: Memory alloc failed\n");
  if (rc != AB_SUCCESS) return rc;

  // Both buffers serve all enclosures in turn. Nothing carries over from one to the next, because
  // the page reads clear them first.
  std::vector<uint8_t> config(sizeof(AB_ENCL_CONFIG_S)), page(kMptSesPageBuffer);
  for (const QdxPdAddress &e : entries) {
    // An enclosure is the entry that names itself as its enclosure. If devices 10 and 11 name
    // enclosure 8 and device 8 names itself, only 8 is taken.
    if (e.deviceId != e.enclosureDeviceId) continue;
    if (list->count >= kMptMaxEnclosures) {
      MptLog(L, kMptLogFail, "GetEnclListFunc: more than %d enclosures, device %d not listed\n", kMptMaxEnclosures, e.deviceId);
      break;
    }
    // The count goes up only at the end of the loop body, so a return on the way leaves this entry
    // uncounted.
    QdxEnclEntry &out = list->encl[list->count];
    out.deviceId = e.deviceId;
    SesDevice pd;
    if (ses.device(ctrlId, e.deviceId, &pd)) {
      // The type rests on the management; one not read is no type 0.
      if (pd.managementUnread == AB_SUCCESS) {
        out.enclType = enclosureType(ses, ctrlId, pd, e);
      } else {
        out.enclType = kQdxEnclTypeUnread;
        if (unread) note(pd.managementUnread, AB_FAILED_READ_ENCLOSURE_PAGE);
      }
      OpsPage<Mpi2SasEnclosurePage0> encl(ses, ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeEnclosure, 0,
                                          kMpi2PgadForm1 | pd.enclIndex);
      if (encl.whole())
        out.port = encl.page().EnclosureLevel;
      else
        MptLog(L, kMptLogStep, "GetEnclListFunc: GetSasEnclosurePage0 returned rval: %d\n", encl.rc);
      uint32_t status = AB_SUCCESS;
      uint8_t connector = 0;
      if (connectorIndex(ses, ctrlId, pd.devHandle, &connector, &status)) out.connectorIndex = connector;
      // Only a lack of memory arrives here as a status; a connector that could not be found does
      // not stop the listing.
      if (status != AB_SUCCESS) return status;
    } else {
      MptLog(L, kMptLogFail, "GetEnclListFunc: Unknown Enclosure Type %d", 0);
    }
    auto *cfg = reinterpret_cast<AB_ENCL_CONFIG_S *>(config.data());
    uint32_t configLength = 0;
    // The counts rest on the configuration page: one that cannot be read
    // leaves them marked, never an enclosure of no slots.
    rc = GetEnclConfig(ses, ctrlId, e.deviceId, cfg, &configLength);
    if (rc != AB_SUCCESS) {
      MptLog(L, kMptLogFail, "GetEnclListFunc: GetEnclConfig failed!!! Encl Dev Id %d, rval 0x%X\n", e.deviceId, rc);
      if (!unread) return rc;
      note(rc, AB_FAILED_READ_ENCLOSURE_CONFIG);
      out.unread |= kQdxEnclConfigUnread;
      // With no usable bytes the loop below finds no types. The counts stay 0, and the flag set
      // above is what tells them from real zeros.
      configLength = 0;
    }
    for (const sespage::TypeHeader &h : typeHeaders(cfg, configLength)) {
      switch (h.type) {
        case kSesDevice:
        case kSesArrayDevice: out.numSlots = h.possible; break;
        case kSesPowerSupply: out.numPowerSupplies = h.possible; break;
        case kSesCooling: out.numFans = h.possible; break;
        case kSesTempSensor: out.numTempSensors = h.possible; break;
        case kSesAlarm: out.numAlarms = h.possible; break;
        case kSesElectronics: out.numSims = h.possible; break;
        default: break;
      }
    }
    // Used as a table of 16-bit device ids indexed by slot, in which 0xFFFF means no drive. Slot 5
    // occupies bytes 10 and 11, and slot 63 ends at byte 128.
    std::memset(out.reserved16, 0xFF, sizeof out.reserved16);
    for (const QdxPdAddress &d : entries) {
      // The enclosure names itself as its enclosure too, so it has to be left out of its own
      // drives. A drive with a slot number above 63 gets no place in the table but is still
      // counted.
      if (d.enclosureDeviceId != e.deviceId || d.deviceId == e.deviceId) continue;
      if (d.slotNumber <= 63)
        std::memcpy(out.reserved16 + 2 * d.slotNumber, &d.deviceId, 2);
      else
        MptLog(L, kMptLogFail, "GetEnclListFunc: Enclosure slot count is outside the pdIn[0-%d] range", 63);
      ++out.numPds;
    }
    uint32_t got = 0;
    rc = GetEnclosurePages(ses, ctrlId, e.deviceId, 2, kMptSesPageBuffer, page.data(), &got);
    if (rc != AB_SUCCESS) {
      MptLog(L, kMptLogFail, "GetEnclListFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
               e.deviceId, rc);
      if (!unread) return rc;
      note(rc, AB_FAILED_READ_ENCLOSURE_STATUS);
      out.unread |= kQdxEnclStatusUnread;
    } else {
      // Bit 0 of the second byte is the SES flag for an unrecoverable condition. The critical flag
      // alone (0x02) therefore leaves `fault` at 0, as does a page too short to hold the byte.
      out.fault = got > 1 ? page[1] & 1 : 0;
    }
    ++list->count;
  }
  return AB_SUCCESS;
}

// Passing `unread` makes the listing run on past enclosures whose pages fail. The first such
// failure becomes the answer at the end, when pData already holds the list with its marked
// entries.
[[nodiscard]] uint32_t GetEnclListInto(const SesLib &ses, AB_LIB_CMD_PARAM_S *rec) {
  EnclListUnread unread{};
  const uint32_t rc = GetEnclListFunc(ses, rec->ctrlId, static_cast<QdxEnclList *>(rec->pData), &unread);
  if (rc != AB_SUCCESS) return rc;
  if (unread.status != AB_SUCCESS) {
    MptLog(*ses.ops->lib, kMptLogFail, "GetEnclListFunc: an enclosure's page could not be read, rval 0x%x\n",
           unread.status);
    return AB_NoteFailedRead(rec, static_cast<AB_FAILED_READ>(unread.read), unread.status);
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetEnclStatusExInto(const SesLib &ses, AB_LIB_CMD_PARAM_S *rec) {
  // A buffer shorter than the record's head gets as much of the size and
  // counts as it holds, never more.
  std::vector<uint8_t> head;
  void *record = rec->pData;
  // The function called below writes the full head whatever the size, so a shorter buffer is
  // replaced by a local head. The caller's size is still passed on, and being below the head size
  // it ends the work after the counts.
  if (rec->dataSize < AB_ENCL_STATUS_EX_HDR_SIZE) {
    head.assign(AB_ENCL_STATUS_EX_HDR_SIZE, 0);
    std::memcpy(head.data(), rec->pData, rec->dataSize);
    record = head.data();
  }
  uint32_t rc = GetEnclStatusExFunc(ses, rec->ctrlId, rec->pdDeviceId, rec->dataSize, record);
  if (rc != AB_SUCCESS) return rc;
  // Copies back exactly the number of bytes the caller offered, before dataSize is overwritten.
  if (!head.empty()) std::memcpy(rec->pData, head.data(), rec->dataSize);
  // Reports the full record size even when the buffer was smaller, so a caller can see from a
  // larger dataSize that the entries were not filled in.
  rec->dataSize = static_cast<AB_ENCL_STATUS_EX_S *>(record)->Size;
  return AB_SUCCESS;
}

}  // namespace hba

#include "ombrix/mgmt/enclfw/CmlImage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

constexpr uint32_t kCommandValue = 120;
constexpr uint32_t kSignatureA[3] = {0xB0EABCA7, 0xB0BCEAA7, 0xB0BCA7EA};
constexpr uint32_t kSignatureB[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};
const char *const kBoards[] = {"Pirrow", "Quandel", "Rostane", "Sulvarin", "Tovik"};

enum class Sep { kBoard, kExpander, kOther };

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

uint32_t le32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void be(uint8_t *p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

bool contains(const uint8_t *area, size_t size, const char *text) {
  const size_t n = std::strlen(text);
  for (size_t i = 0; i + n <= size; ++i)
    if (!std::memcmp(area + i, text, n)) return true;
  return false;
}

// A command to the SEP; *refused says whether it failed as an illegal
// request (CHECK CONDITION, sense key 5: the device has no such field).
[[nodiscard]] int scsi(CmlAddress a, const uint8_t *cdb, uint32_t cdbLength, void *data, uint32_t length,
                       bool *refused = nullptr) {
  uint32_t status = 0;
  uint8_t sense[128] = {};
  const int rc = CmlCoreSendEnclosureScsiCommand(&gCmlApi, a, cdb, cdbLength, &status, sense, sizeof sense, data,
                                                 length, kCommandValue, a.b[5]);
  if (refused != nullptr) {
    const uint8_t format = sense[0] & 0x7F;
    const uint8_t key = format == 0x72 || format == 0x73   ? sense[1] & 0x0F
                        : format == 0x70 || format == 0x71 ? sense[2] & 0x0F
                                                           : 0;
    *refused = rc != 0 && status == 2 && key == 5;
  }
  return rc;
}

[[nodiscard]] int inquiry(CmlAddress a, uint8_t *out512, int page = -1, bool *refused = nullptr) {
  CmlFillBytes(out512, 0, 512);
  const uint8_t cdb[6] = {0x12, static_cast<uint8_t>(page >= 0 ? 1 : 0), static_cast<uint8_t>(page >= 0 ? page : 0),
                          0x02, 0x00, 0};
  return scsi(a, cdb, sizeof cdb, out512, 512, refused);
}

Sep kindOf(const uint8_t *inq) {
  for (const char *name : kBoards)
    if (contains(inq + 36, 20, name)) return Sep::kBoard;
  if (contains(inq + 8, 8, "Qov")) return Sep::kExpander;
  return Sep::kOther;
}

[[nodiscard]] int readRegister(CmlAddress a, uint32_t address, uint8_t *out4, bool *refused = nullptr) {
  uint8_t cdb[10] = {0x3C, 1, 0xC2};
  be(cdb + 3, address, 4);
  be(cdb + 7, 4, 2);
  return scsi(a, cdb, sizeof cdb, out4, 4, refused);
}

[[nodiscard]] int writeRegister(CmlAddress a, uint32_t address, uint8_t *value4) {
  uint8_t cdb[10] = {0x3B, 1, 0xC2};
  be(cdb + 3, address, 4);
  be(cdb + 7, 4, 2);
  return scsi(a, cdb, sizeof cdb, value4, 4);
}

[[nodiscard]] int readImageHeader(CmlAddress a, uint8_t bufferId, uint8_t *out84) {
  uint8_t data[1024] = {};
  uint8_t cdb[10] = {0x3C, 2, bufferId};
  be(cdb + 6, sizeof data, 3);
  if (scsi(a, cdb, sizeof cdb, data, sizeof data) != 0) return -1;
  CmlCopyBytes(out84, data, 84);
  return 0;
}

// 1 format A, 2 format B, 0 neither.
[[nodiscard]] int formatOf(const uint8_t *h) {
  bool a = true, b = true;
  for (int i = 0; i < 3; ++i) {
    a = a && le32(h + 4 + 4 * i) == kSignatureA[i];
    b = b && le32(h + 4 + 4 * i) == kSignatureB[i];
  }
  return a ? 1 : b ? 2 : 0;
}

uint8_t packed(const uint8_t *digits) {
  return static_cast<uint8_t>(((digits[0] - '0') & 0xF) << 4 | ((digits[1] - '0') & 0xF));
}

void boardText(const uint8_t *v, char *out32) { std::snprintf(out32, 32, "%x.%02x.%02x.%02x", v[3], v[2], v[1], v[0]); }
void expanderText(const uint8_t *v, char *out32) { std::snprintf(out32, 32, "%d.%02d.%02d.%03d", v[3], v[2], v[1], v[0]); }

// The running version of a board SEP; `shortForm` tells whether only its
// two low bytes carry it.
[[nodiscard]] int boardVersion(CmlAddress a, const uint8_t *inq, uint8_t *v4, bool *shortForm) {
  const uint8_t first = packed(inq + 32);
  *shortForm = first <= 2;
  if (!*shortForm) {
    uint8_t page[512];
    if (inquiry(a, page, 2) != 0) return -1;
    for (int i = 0; i < 4; ++i) v4[3 - i] = packed(page + 73 + 2 * i);
    return 0;
  }
  v4[1] = first;
  v4[0] = packed(inq + 34);
  v4[2] = 0;
  v4[3] = first == 0x01 ? 0 : 0x90;
  return 0;
}

[[nodiscard]] int expanderVersion(CmlAddress a, uint8_t *v4) {
  CmlExpanderInfo info;
  if (CmlImageIdentifyExpander(a, &info) != 0) return -1;
  const uint8_t kind = info.bytes[kCmlExpKind];
  if (kind != 1 && kind != 2) return refuse(kCmlApiExpanderUnknown);
  uint8_t header[84];
  if (readImageHeader(a, kind == 2 ? 0xE1 : 0x01, header) != 0) return -1;
  CmlCopyBytes(v4, header + 36, 4);
  return 0;
}

// 1 newer, 2 older, 3 equal; bytes from `top` down to 0.
uint8_t compare(const uint8_t *image, const uint8_t *running, int top) {
  for (int i = top; i >= 0; --i) {
    if (image[i] > running[i]) return 1;
    if (image[i] < running[i]) return 2;
  }
  return 3;
}


// The whole file (the OS layer's reader). A file that cannot be opened or
// read, or is no regular file, records the operating system's reason; an
// empty one is API error 140, as a short one is.
uint8_t *readFile(const char *path, uint32_t *size) {
  int reason = 0;
  uint8_t *buffer = CmlOsReadWholeFile(path, size, &reason);
  if (!buffer && reason == ENODATA)
    refuse(kCmlApiBadImage);
  else if (!buffer && reason != ENOMEM)
    CmlRecordOsError(reason);
  return buffer;
}

bool isBinFile(const char *path) { return std::strstr(path, ".bin") || std::strstr(path, ".BIN"); }

// The type-0xFF00 descriptor of a ".bin" image: the marker nibble of its
// second architecture word.
bool markerOf(const uint8_t *image, uint32_t size, uint8_t *marker) {
  uint64_t at = size > 3 ? image[3] : size;
  while (at + 16 <= size) {
    const uint16_t length = static_cast<uint16_t>(image[at + 4] | image[at + 5] << 8);
    const uint16_t type = static_cast<uint16_t>(image[at + 6] | image[at + 7] << 8);
    if (type == 0xFF00) {
      *marker = static_cast<uint8_t>(image[at + 12] >> 4);
      return true;
    }
    at += uint64_t{length} + 4;
  }
  return false;
}

// WRITE BUFFER carries a chunk's offset in three bytes: the last chunk of an
// image longer than that reaches would land over the image's start.
constexpr uint32_t kWriteBufferReach = 1u << 24;

// The bytes of the image the SEP took in the last download, chunk by
// chunk, where a later chunk was refused (0 once every chunk went).
uint32_t gTaken = 0;

[[nodiscard]] int writeBuffer(CmlAddress a, uint8_t mode, uint8_t bufferId, const uint8_t *image, uint32_t size) {
  if (size > kWriteBufferReach) return refuse(kCmlApiBadImageSize);
  uint8_t chunk[1024];
  for (uint32_t at = 0; at < size; at += sizeof chunk) {
    const uint32_t n = size - at < sizeof chunk ? size - at : sizeof chunk;
    CmlCopyBytes(chunk, image + at, n);
    uint8_t cdb[10] = {0x3B, mode, bufferId};
    be(cdb + 3, at, 3);
    be(cdb + 6, n, 3);
    if (scsi(a, cdb, sizeof cdb, chunk, n) != 0) return -1;
    gTaken = at + n;
  }
  gTaken = 0;
  return 0;
}

// The download microcode page goes out with each chunk and comes back
// with the download's status in byte 10.
constexpr uint8_t kDownloadPage = 0x0E;
constexpr uint32_t kDownloadStatusByte = 10;

// An answer that names another page, or whose length ends before the
// status byte, says nothing of the download; read as zero it would pass
// for success.
bool holdsDownloadStatus(const uint8_t *page, uint32_t received) {
  const uint32_t length = 4u + (static_cast<uint32_t>(page[2]) << 8 | page[3]);
  const uint32_t extent = length < received ? length : received;
  return page[0] == kDownloadPage && extent > kDownloadStatusByte;
}

[[nodiscard]] int sesDownload(CmlAddress a, uint8_t bufferId, const uint8_t *image, uint32_t size) {
  constexpr uint32_t kChunk = 768;
  bool failed = false;
  for (uint32_t at = 0; at < size && !failed; at += kChunk) {
    const uint32_t n = size - at < kChunk ? size - at : kChunk;
    const uint32_t total = (24 + n + 3) & ~3u;
    uint8_t page[24 + kChunk] = {};
    page[0] = kDownloadPage;
    be(page + 2, total - 4, 2);
    page[8] = 7;
    page[11] = bufferId;
    be(page + 12, at, 4);
    be(page + 16, size, 4);
    be(page + 20, n, 4);
    CmlCopyBytes(page + 24, image + at, n);
    const uint8_t cdb[6] = {0x1D, 0x10, 0, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), 0};
    failed = scsi(a, cdb, sizeof cdb, page, total) != 0;
    if (!failed) gTaken = at + n;
  }
  if (!failed) gTaken = 0;
  // The download status is read back whether or not every chunk went.
  uint8_t status[1024] = {};
  const uint8_t cdb[6] = {0x1C, 1, kDownloadPage, 0x04, 0x00, 0};
  if (scsi(a, cdb, sizeof cdb, status, sizeof status) != 0) return -1;
  if (!holdsDownloadStatus(status, sizeof status)) return failed ? -1 : refuse(kCmlApiWrongPage);
  if (status[kDownloadStatusByte] == 0x80) return refuse(kCmlApiSesDownloadError);
  return failed ? -1 : 0;
}

bool servesSeps(CmlAddress a) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, a);
  return g == kCmlGen8 || g == kCmlGen10;
}

}  // namespace

int CmlImageHeaderFormat(const uint8_t *header84) { return formatOf(header84); }
bool CmlImageBinArchitecture(const uint8_t *image, uint32_t size, uint8_t *marker) {
  return markerOf(image, size, marker);
}

[[nodiscard]] int CmlImageIdentifyExpander(CmlAddress a, CmlExpanderInfo *out) {
  CmlExpanderInfo info;
  CmlFillBytes(&info, 0, sizeof info);
  uint8_t reg[4] = {};
  bool noRegister = false;
  if (readRegister(a, 0xC000002C, reg, &noRegister) != 0) {
    // Only a chip that refuses the register as an illegal request has
    // none; a read that fails otherwise fails the identification, its
    // error kept, rather than leaving the kind unknown.
    if (!noRegister) return -1;
    std::snprintf(reinterpret_cast<char *>(info.bytes + kCmlExpName), 32, "Unknown Expander");
    std::snprintf(reinterpret_cast<char *>(info.bytes + kCmlExpRevisionText), 32, "Unknown Revision");
    // Without the register the image header tells the kind; a header that
    // cannot be read either tells nothing: its error, not an unknown kind.
    uint8_t header[84];
    if (readImageHeader(a, 0, header) != 0) return -1;
    if (formatOf(header) == 2) info.bytes[kCmlExpKind] = 1;
    CmlCopyBytes(out, &info, sizeof info);
    return 0;
  }
  uint8_t revision = reg[1];
  const uint16_t id = static_cast<uint16_t>(reg[2] | reg[3] << 8);
  if (revision == 2) {
    // The probe sets two bits of a register and reads them back; the
    // register gets its earlier value back on every path after the write.
    uint8_t before[4] = {}, v[4] = {};
    if (readRegister(a, 0xC00000A0, before) != 0) return -1;
    CmlCopyBytes(v, before, 4);
    v[0] = static_cast<uint8_t>(v[0] | 0xC0);
    if (writeRegister(a, 0xC00000A0, v) != 0) return -1;
    const int read = readRegister(a, 0xC00000A0, v);
    const int restore = writeRegister(a, 0xC00000A0, before);
    if (read != 0 || restore != 0) return -1;
    revision = v[0] < 64 ? 4 : 3;
  }
  uint8_t kind = 0;
  const char *name = nullptr;
  if (id == 0x211) kind = 1, name = "Tarnel";
  else if (id == 0x213) kind = 1, name = "Morvek";
  else if (id == 0x220 || id == 0x221 || (id >= 0x223 && id <= 0x227)) kind = 2, name = "Quillan";
  else return refuse(kCmlApiExpanderUnknown);
  static const char *const kRevisions[] = {"A0", "A1", "B0/B1", "B2", "B3"};
  info.bytes[kCmlExpKind] = kind;
  std::memcpy(info.bytes + kCmlExpDeviceId, &id, 2);
  std::snprintf(reinterpret_cast<char *>(info.bytes + kCmlExpName), 32, "%s", name);
  info.bytes[kCmlExpRevision] = revision;
  std::snprintf(reinterpret_cast<char *>(info.bytes + kCmlExpRevisionText), 32, "%s",
                revision < 5 ? kRevisions[revision] : "Unknown Revision");
  CmlCopyBytes(out, &info, sizeof info);
  return 0;
}

[[nodiscard]] int CmlImageGetVersions(CmlAddress enclosure, CmlImageVersionReport *out) {
  if (!servesSeps(enclosure)) return refuse(kCmlApiNotSupported);
  CmlImageVersionReport report;
  CmlFillBytes(&report, 0, sizeof report);
  CmlFirstFailure failure;
  for (uint8_t index = 0; index < 4; ++index) {
    CmlAddress a = enclosure;
    a.b[5] = index;
    uint8_t inq[512];
    // A position without a SEP answers the inquiry (with no device on the
    // LUN); one that fails is a SEP that could not be read, not the end of
    // the list: it gets no entry, the others theirs, and its error stands.
    if (inquiry(a, inq) != 0) {
      failure.note();
      continue;
    }
    uint8_t v[4] = {};
    bool shortForm = false;
    // "UNKNOWN" is for a SEP of a kind without a version to read; one whose
    // version cannot be read gets no entry, and its error stands.
    char text[32] = "UNKNOWN";
    const Sep kind = kindOf(inq);
    const int version = kind == Sep::kBoard      ? boardVersion(a, inq, v, &shortForm)
                        : kind == Sep::kExpander ? expanderVersion(a, v)
                                                 : 0;
    if (version != 0) {
      failure.note();
      continue;
    }
    if (kind == Sep::kBoard) boardText(v, text);
    else if (kind == Sep::kExpander) expanderText(v, text);
    uint8_t *entry = report.bytes + 1 + 33 * report.bytes[0];
    entry[0] = index;
    std::memcpy(entry + 1, text, sizeof text);
    ++report.bytes[0];
  }
  CmlCopyBytes(out, &report, sizeof report);
  return failure.result();
}

[[nodiscard]] int CmlImageCheck(CmlAddress a, const char *path, CmlImageCheckResult *out, CmlImageUnread *unread) {
  CmlImageUnread ignored = kCmlImageUnreadNone;
  CmlImageUnread &failedRead = unread != nullptr ? *unread : ignored;
  failedRead = kCmlImageUnreadNone;
  CmlImageCheckResult result;
  CmlFillBytes(&result, 0, sizeof result);
  char *running = reinterpret_cast<char *>(result.bytes + 1), *image = reinterpret_cast<char *>(result.bytes + 33);
  std::snprintf(running, 32, "UNKNOWN");
  std::snprintf(image, 32, "UNKNOWN");
  uint8_t inq[512];
  if (inquiry(a, inq) != 0) {
    failedRead = kCmlImageUnreadSepIdentity;
    return -1;
  }
  const Sep kind = kindOf(inq);
  if (kind == Sep::kOther) return refuse(kCmlApiExpanderUnknown);
  uint32_t size = 0;
  uint8_t *file = readFile(path, &size);
  if (!file) {
    // An empty file is a refusal of the image, not a read that failed.
    if (CmlGetLastApiError() != kCmlApiBadImage) failedRead = kCmlImageUnreadImageFile;
    return -1;
  }
  int rc = 0;
  // A running version that cannot be read leaves the comparison unknown
  // (128, as for an image whose version cannot be told); the check is
  // given back all the same, and the call fails with that read's error.
  CmlFirstFailure versionUnread;
  uint8_t mine[4] = {}, now[4] = {};
  if (kind == Sep::kBoard) {
    const uint32_t head = size < 512 ? size : 512;
    const char *key = "ESM_FILE_VERSION=";
    const uint8_t *line = nullptr;
    for (uint32_t i = 0; i + std::strlen(key) + 8 <= head && !line; ++i)
      if (!std::memcmp(file + i, key, std::strlen(key))) line = file + i + std::strlen(key);
    if (size < 512) {
      rc = refuse(kCmlApiBadImage);
    } else if (!contains(file, head, "ESMFWHDR") || !line) {
      rc = refuse(kCmlApiImageFormatUnknown);
    } else {
      for (int i = 0; i < 4; ++i) mine[3 - i] = packed(line + 2 * i);
      boardText(mine, image);
      bool shortForm = false;
      if (boardVersion(a, inq, now, &shortForm) != 0) {
        versionUnread.note();
        failedRead = kCmlImageUnreadRunningVersion;
        result.bytes[0] = 128;
      } else {
        boardText(now, running);
        result.bytes[0] = compare(mine, now, shortForm ? 1 : 3);
      }
    }
  } else if (isBinFile(path)) {
    result.bytes[0] = 128;
  } else if (size < 84) {
    rc = refuse(kCmlApiBadImage);
  } else {
    const int format = formatOf(file);
    CmlExpanderInfo info;
    if (format == 0) {
      rc = refuse(kCmlApiImageFormatUnknown);
    } else {
      CmlCopyBytes(mine, file + 36, 4);
      expanderText(mine, image);
      if (CmlImageIdentifyExpander(a, &info) != 0) {
        // The identification refuses a chip it does not know by itself.
        if (CmlGetLastApiError() != kCmlApiExpanderUnknown) failedRead = kCmlImageUnreadExpanderKind;
        rc = -1;
      } else if (info.bytes[kCmlExpKind] != 1 && info.bytes[kCmlExpKind] != 2) {
        rc = refuse(kCmlApiExpanderUnknown);
      } else if ((info.bytes[kCmlExpKind] == 2 && info.bytes[kCmlExpRevision] == 3 && format != 1) ||
                 (info.bytes[kCmlExpKind] == 1 && format != 2)) {
        rc = refuse(kCmlApiImageNotCompatible);
      } else if (expanderVersion(a, now) != 0) {
        versionUnread.note();
        failedRead = kCmlImageUnreadRunningVersion;
        result.bytes[0] = 128;
      } else {
        expanderText(now, running);
        result.bytes[0] = compare(mine, now, 3);
      }
    }
  }
  std::free(file);
  // What the file gave (the image's version) is given back even when the
  // SEP's reads or the image's checks failed.
  CmlCopyBytes(out, &result, sizeof result);
  if (rc != 0) return -1;
  return versionUnread.result();
}

[[nodiscard]] int CmlImageDownload(CmlAddress a, const char *path, uint32_t skipIdentification, CmlImageUnread *unread) {
  CmlImageUnread ignored = kCmlImageUnreadNone;
  CmlImageUnread &failedRead = unread != nullptr ? *unread : ignored;
  failedRead = kCmlImageUnreadNone;
  gTaken = 0;
  if (!servesSeps(a)) return refuse(kCmlApiEnclosureFwNotSupported);
  uint32_t size = 0;
  uint8_t *image = readFile(path, &size);
  if (!image) return -1;
  int rc = -1;
  uint8_t inq[512];
  if (inquiry(a, inq) != 0) {
    failedRead = kCmlImageUnreadSepIdentity;
  } else {
    const Sep kind = kindOf(inq);
    const bool twoX = contains(inq + 16, 16, "2x") || contains(inq + 16, 16, "2X");
    auto kindTwo = [&](bool *yes) {
      if (skipIdentification) return *yes = twoX, 0;
      CmlExpanderInfo info;
      if (CmlImageIdentifyExpander(a, &info) != 0) {
        // The identification refuses a chip it does not know by itself.
        if (CmlGetLastApiError() != kCmlApiExpanderUnknown) failedRead = kCmlImageUnreadExpanderKind;
        return -1;
      }
      *yes = info.bytes[kCmlExpKind] == 2;
      return 0;
    };
    bool two = false;
    if (kind == Sep::kBoard) {
      rc = writeBuffer(a, 0x0E, 0, image, size);
    } else if (kind == Sep::kExpander && isBinFile(path)) {
      uint8_t marker = 0, naa[512];
      bool suits = true;
      bool identified = true;
      if (!skipIdentification && markerOf(image, size, &marker)) {
        // A SEP that refuses the identification page (an illegal request)
        // has no identifier to match the image against, as one whose page
        // holds none. A page that could not be read tells nothing: the
        // image is not taken to suit the SEP, and the read's error stands.
        bool noPage = false;
        if (inquiry(a, naa, 0x83, &noPage) != 0) {
          if (!noPage) {
            identified = false;
            failedRead = kCmlImageUnreadSepIdentifier;
          }
        } else {
          // The first designator of type 3: its byte 7 carries the marker.
          for (uint32_t at = 4; at + 4 <= 512 && at + 4u + naa[at + 3] <= 512; at += 4u + naa[at + 3]) {
            if ((naa[at + 1] & 0x0F) != 3) continue;
            if (naa[at + 3] >= 8) suits = (naa[at + 4 + 7] >> 4) == marker;
            break;
          }
        }
      }
      if (!identified) rc = -1;
      else if (!suits) rc = refuse(kCmlApiImageNotCompatible);
      else if (kindTwo(&two) == 0) rc = two ? writeBuffer(a, 2, 0xE3, image, size) : sesDownload(a, 3, image, size);
    } else if (kind == Sep::kExpander) {
      if (size < 84 || formatOf(image) == 0) rc = refuse(kCmlApiImageFormatUnknown);
      else if (kindTwo(&two) == 0) rc = two ? writeBuffer(a, 2, 0xE2, image, size) : sesDownload(a, 2, image, size);
    } else {
      rc = refuse(kCmlApiExpanderUnknown);
    }
  }
  std::free(image);
  return rc;
}

[[nodiscard]] int CmlDownloadEnclosureFirmware(CmlAddress enclosure, uint32_t sep, const char *path, uint32_t flag,
                                               CmlImageUnread *unread) {
  if (unread != nullptr) *unread = kCmlImageUnreadNone;
  if (sep > 3) return refuse(kCmlApiBadArgument);
  enclosure.b[5] = static_cast<uint8_t>(sep);
  return CmlImageDownload(enclosure, path, flag, unread);
}

uint32_t CmlEnclosureDownloadTaken() { return gTaken; }

[[nodiscard]] int CmlCheckEnclosureFirmwareImage(CmlAddress enclosure, uint32_t sep, const char *path, CmlImageCheckResult *out,
                                                 CmlImageUnread *unread) {
  if (unread != nullptr) *unread = kCmlImageUnreadNone;
  if (sep > 3) return refuse(kCmlApiBadArgument);
  enclosure.b[5] = static_cast<uint8_t>(sep);
  return CmlImageCheck(enclosure, path, out, unread);
}

[[nodiscard]] int CmlGetEnclosureFirmwareVersions(CmlAddress enclosure, CmlImageVersionReport *out) {
  return CmlImageGetVersions(enclosure, out);
}

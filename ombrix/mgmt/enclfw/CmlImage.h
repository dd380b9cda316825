// Firmware of the enclosure processors (SEPs) behind controllers of
// generations 8 and 10: what kind of SEP answers, its running version, an
// image file checked against it, and the download of an image, all as SCSI
// commands through the enclosure SCSI command of the core.
#ifndef OMBRIX_MGMT_ENCLFW_CML_IMAGE_H
#define OMBRIX_MGMT_ENCLFW_CML_IMAGE_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

enum : uint32_t {
  kCmlApiImageNotCompatible = 135,
  kCmlApiExpanderUnknown = 136,
  kCmlApiSesDownloadError = 137,
  kCmlApiEnclosureFwNotSupported = 138,
  kCmlApiImageFormatUnknown = 139,
  kCmlApiBadImage = 140,
};

struct CmlExpanderInfo {
  uint8_t bytes[92];
};
enum : size_t { kCmlExpKind = 0, kCmlExpDeviceId = 25, kCmlExpName = 27, kCmlExpRevision = 59, kCmlExpRevisionText = 60 };

struct CmlImageCheckResult {
  uint8_t bytes[65];  // result at 0, running version text at 1, image version text at 33
};
// What a failed image check could not read, so that the caller can name
// it: the SEP's identity (its standard inquiry), the kind of an expander
// SEP (its identification), its running version or the image file; for
// a download, also the identifier of an expander SEP (its vital product
// data page 0x83) that a ".bin" image is matched against. None when the
// check read everything it needed, or refused the image.
enum CmlImageUnread : uint8_t {
  kCmlImageUnreadNone,
  kCmlImageUnreadSepIdentity,
  kCmlImageUnreadExpanderKind,
  kCmlImageUnreadRunningVersion,
  kCmlImageUnreadImageFile,
  kCmlImageUnreadSepIdentifier,
};
struct CmlImageVersionReport {
  uint8_t bytes[133];  // count at 0, then 4 entries of 33 bytes: SEP index, version text
};

// The signature of an expander image header: 1 format A, 2 format B, 0
// neither. The header holds 84 bytes.
[[nodiscard]] int CmlImageHeaderFormat(const uint8_t *header84);
// The type-0xFF00 descriptor of a ".bin" image (its list starts at the
// offset of byte 3): the marker nibble of its second architecture word.
bool CmlImageBinArchitecture(const uint8_t *image, uint32_t size, uint8_t *marker);

[[nodiscard]] int CmlImageIdentifyExpander(CmlAddress a, CmlExpanderInfo *out);
// The SEPs 0 to 3 and their versions, in order. A SEP whose inquiry fails
// gets no entry and the others still do: -1 with the report filled and the
// first failure.
[[nodiscard]] int CmlImageGetVersions(CmlAddress enclosure, CmlImageVersionReport *out);
// `unread` (when given) says what a failed check could not read.
[[nodiscard]] int CmlImageCheck(CmlAddress sep, const char *path, CmlImageCheckResult *out,
                                CmlImageUnread *unread = nullptr);
// `unread` (when given) says what a failed download could not read before
// it sent anything: the SEP's identity or the kind of an expander SEP.
[[nodiscard]] int CmlImageDownload(CmlAddress sep, const char *path, uint32_t skipIdentification,
                                   CmlImageUnread *unread = nullptr);

// Public entry points: the SEP index goes into byte 5 of the address.
[[nodiscard]] int CmlDownloadEnclosureFirmware(CmlAddress enclosure, uint32_t sep, const char *path, uint32_t flag,
                                               CmlImageUnread *unread = nullptr);
// The bytes of the image the SEP took in the last download before a chunk
// was refused: what it holds, not activated (0: none, or every chunk went).
uint32_t CmlEnclosureDownloadTaken();
[[nodiscard]] int CmlCheckEnclosureFirmwareImage(CmlAddress enclosure, uint32_t sep, const char *path, CmlImageCheckResult *out,
                                                 CmlImageUnread *unread = nullptr);
[[nodiscard]] int CmlGetEnclosureFirmwareVersions(CmlAddress enclosure, CmlImageVersionReport *out);

#endif

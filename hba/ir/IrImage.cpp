#include "hba/ir/IrImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptFlash.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace ir {

namespace {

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

constexpr uint16_t kRomSignature = 0xAA55;
constexpr uint16_t kBlankSignature = 0xBB55;
constexpr uint32_t kPcirPointerAt = 0x18;
constexpr uint32_t kPcirRoom = 24;

// The PCIR structure of a piece: its offset, or -1 when the pointer or the
// structure does not fit inside `length` bytes.
int64_t pcirOf(const uint8_t *piece, int64_t length) {
  if (length < static_cast<int64_t>(kPcirPointerAt + 2)) return -1;
  int64_t at = rd16(piece + kPcirPointerAt);
  if (at + kPcirRoom >= length) return -1;
  return at;
}
bool hasPcir(const uint8_t *piece, int64_t at) { return std::memcmp(piece + at, "PCIR", 4) == 0; }

int64_t findMarker(const uint8_t *p, int64_t length) {
  for (int64_t i = 0; i + 4 <= length; ++i)
    if (std::memcmp(p + i, "@(#)", 4) == 0) return i;
  return -1;
}

bool textEnd(uint8_t c) { return c == 0 || c == '\n' || c == '"' || c == '>'; }

}  // namespace

bool IrSameFamily(uint16_t a, uint16_t b) {
  auto big = [](uint16_t id) { return id == 0x90 || id == 0x91 || (id >= 0x94 && id <= 0x97) || (id >= 0xC0 && id <= 0xC9); };
  return big(a) ? big(b) : a == b;
}

const char *GetIocStatusString(uint16_t s) {
  switch (s) {
    case 0x00: return "Success";
    case 0x01: return "Invalid Function";
    case 0x02: return "IOC Busy";
    case 0x03: return "Invalid SGL";
    case 0x04: return "Internal Error";
    case 0x06: return "Insufficient Resources";
    case 0x07: return "Invalid Field";
    case 0x08: return "Invalid State";
    case 0x09: return "Operational State Not Supported";
    case 0x0A: return "Insufficient Power";
    case 0x20: return "Invalid Action";
    case 0x21: return "Invalid Type";
    case 0x22: return "Invalid Page";
    case 0x23: return "Invalid Data";
    case 0x24: return "No Defaults";
    case 0x25: return "Can't Commit";
    case 0x40: return "Recovered Error";
    case 0x42: return "Invalid Bus";
    case 0x43: return "Device Not There";
    case 0x44: return "Data Overrun";
    case 0x45: return "Data Underrun";
    case 0x46: return "I/O Data Error";
    case 0x47: return "Protocol Error";
    case 0x48: return "Task Terminated";
    case 0x49: return "Residual Mismatch";
    case 0x4A: return "Task Managment Failed";
    case 0x4B: return "IOC Terminated";
    case 0x4C: return "Externally Terminated";
    case 0xA0: return "Diagnostic Buffer Released";
    default: return "";
  }
}

bool IsBiosDeviceCompatible(uint16_t imageDeviceId, uint16_t ctrlDeviceId, uint8_t codeType, DeviceFamilyFn family) {
  return codeType == kRomCodeEfi || family(imageDeviceId, ctrlDeviceId);
}

[[nodiscard]] uint32_t verifyBiosFcodeImage(uint16_t ctrlDeviceId, const uint8_t *image, int32_t length, uint8_t codeType,
                              DeviceFamilyFn family) {
  const uint16_t signature = length >= 2 ? rd16(image) : 0;
  if (signature == kBlankSignature) {
    DebugLog("verifyBiosFcodeImage: This appears to be the special non-functional (blank) image!\n");
    return AB_SUCCESS;
  }
  if (signature != kRomSignature) {
    DebugLog("verifyBiosFcodeImage: Image's ROM signature %04x is invalid!\n", signature);
    return kIrErrImageSignature;
  }
  if ((findMarker(image, length) >= 0 || codeType == kRomCodeX86) && length > 0) {
    uint8_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + image[i]);
    if (sum != 0) {
      DebugLog("verifyBiosFcodeImage: Image's checksum is invalid!\n");
      DebugLog("  The image appears to be corrupted, proceed with caution\n");
      return kIrErrImageChecksum;
    }
  }
  int64_t pcir = pcirOf(image, length);
  if (pcir < 0) {
    DebugLog("verifyBiosFcodeImage: Image's PCIR offset %04x is invalid!\n",
             length >= 0x1A ? rd16(image + kPcirPointerAt) : 0);
    return kIrErrImagePcir;
  }
  if (!hasPcir(image, pcir)) {
    DebugLog("verifyBiosFcodeImage: Image's PCIR signature is invalid!\n");
    return kIrErrImageSignature;
  }
  const uint16_t deviceId = rd16(image + pcir + 6);
  if (!IsBiosDeviceCompatible(deviceId, ctrlDeviceId, codeType, family)) {
    DebugLog("verifyBiosFcodeImage: Image's PCI Device ID %04x is not compatible!\n", deviceId);
    return kIrErrImagePcir;
  }
  const uint8_t type = image[pcir + 0x14];
  if (type != codeType) {
    DebugLog("verifyBiosFcodeImage: Image's PCI Type %d is not correct!\n", type);
    return kIrErrImagePcir;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetCoreImage(const uint8_t *image, int32_t total, RomPiece *x86, RomPiece *efi, RomPiece *fcode,
                      RomPiece *extra) {
  DebugLog("GetCoreImag Entry: \n");
  int64_t running = 0, offset = 0;
  while (running < total) {
    const uint8_t *piece = image + offset;
    const int64_t room = total - offset;
    int64_t pcir = pcirOf(piece, room);
    if (pcir < 0 || !hasPcir(piece, pcir)) break;  // no structure: nothing more to take
    DebugLog("n = %x\n", static_cast<unsigned>(pcir));
    const uint8_t type = piece[pcir + 0x14];
    DebugLog("GetCoreImage: pcir->type = %x\n", type);
    RomPiece *out = nullptr;
    if (type == kRomCodeX86) {
      DebugLog("GetCoreImage : BIOS Image \n");
      out = x86;
    } else if (type == kRomCodeEfi) {
      DebugLog("GetCoreImage : EFI Image \n");
      out = efi;
    } else if (type == kRomCodeFcode) {
      DebugLog("GetCoreImage : FCODE image\n");
      out = fcode;
    }
    if (out) {
      const int64_t length = static_cast<int64_t>(rd16(piece + pcir + 0x10)) * 512;
      if (length == 0 || length > room) break;  // a length the file does not hold
      // A piece that cannot be copied is not passed over as absent.
      auto *copy = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length)));
      if (!copy) return AB_ERR_NO_MEMORY;
      std::memcpy(copy, piece, static_cast<size_t>(length));
      std::free(out->data);
      *out = RomPiece{copy, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
      offset += length;
      running += length;
      continue;
    }
    DebugLog("GetCoreImage : EXTRA BUFFER \n");
    const int64_t length = total - running;
    DebugLog("ExtraSize = %d, offset = %d\n", static_cast<int>(length), static_cast<int>(offset));
    auto *copy = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length)));
    if (!copy) return AB_ERR_NO_MEMORY;
    std::memcpy(copy, piece, static_cast<size_t>(length));
    std::free(extra->data);
    *extra = RomPiece{copy, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    running = total;
    DebugLog("GetCoreImage : REPEAT EXTRA BUFFER SIZE %d in hex 0x%x length 0x%x  \n", static_cast<int>(length),
             static_cast<unsigned>(length), static_cast<unsigned>(total));
    DebugLog("GetCoreImage :offset = %x\n", static_cast<unsigned>(offset));
  }
  DebugLog("GetCoreImage Exit\n");
  return AB_SUCCESS;
}

int fixupBiosFcodeImage(uint16_t ctrlDeviceId, uint8_t *piece, int32_t length, bool last) {
  int64_t len = length;
  int64_t pcir = pcirOf(piece, len);
  if (pcir >= 0) {
    if (hasPcir(piece, pcir)) {
      if (piece[pcir + 0x14] != 0xFF) std::memcpy(piece + pcir + 6, &ctrlDeviceId, 2);
      if (last)
        piece[pcir + 0x15] |= 0x80;
      else
        piece[pcir + 0x15] &= 0x7F;
    }
    // The piece's own length, never beyond the buffer.
    int64_t own = static_cast<int64_t>(rd16(piece + pcir + 0x10)) * 512;
    if (own > 0 && own <= len) len = own;
  }
  if (len <= 1) {
    if (len >= 1) piece[0] = 0;
    return 1;
  }
  uint8_t sum = 0;
  for (int64_t i = 0; i < len - 1; ++i) sum = static_cast<uint8_t>(sum + piece[i]);
  piece[len - 1] = static_cast<uint8_t>(0x100 - sum);
  return 1;
}

bool SplitRomImageTail(uint8_t **piece, int32_t *length, uint8_t **tail, int32_t *tailLength) {
  *tail = nullptr;
  *tailLength = 0;
  int64_t pcir = pcirOf(*piece, *length);
  if (pcir < 0 || !hasPcir(*piece, pcir)) return true;
  int64_t own = static_cast<int64_t>(rd16(*piece + pcir + 0x10)) * 512;
  if (own >= *length) return true;
  int64_t rest = *length - own;
  auto *t = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(rest)));
  if (!t) return false;
  std::memcpy(t, *piece + own, static_cast<size_t>(rest));
  *tail = t;
  *tailLength = static_cast<int32_t>(rest);
  if (own > 0) {
    if (auto *shrunk = static_cast<uint8_t *>(std::realloc(*piece, static_cast<size_t>(own)))) *piece = shrunk;
  }
  *length = static_cast<int32_t>(own);
  return true;
}

void PrintImageVersion(const char *label, const uint8_t *piece, int32_t length) {
  int64_t at = findMarker(piece, length);
  if (at >= 0) {
    bool first = true;
    while (at >= 0) {
      int64_t end = at;
      while (end < length && !textEnd(piece[end])) ++end;
      std::string text(reinterpret_cast<const char *>(piece + at), static_cast<size_t>(end - at));
      if (first)
        DebugLog("%s image's version is %s\n", label, text.c_str());
      else
        DebugLog("  %s\n", text.c_str());
      first = false;
      int64_t next = findMarker(piece + at + 4, length - at - 4);
      at = next < 0 ? -1 : at + 4 + next;
    }
    return;
  }
  int64_t pcir = pcirOf(piece, length);
  if (pcir >= 0 && hasPcir(piece, pcir) && piece[pcir + 0x14] == kRomCodeFcode) {
    for (int64_t i = 0; i + 2 < length; ++i) {
      if (piece[i] != 0x12) continue;
      int64_t n = piece[i + 1];
      if (i + 2 + n > length || n < 3 || std::memcmp(piece + i + 2, "QOV", 3) != 0) continue;
      DebugLog("%s image's version is %s\n", label,
               std::string(reinterpret_cast<const char *>(piece + i + 2), static_cast<size_t>(n)).c_str());
      return;
    }
    return;
  }
  if (length >= 6 && rd16(piece + 4) == 0x0EF1 && pcir >= 0 && hasPcir(piece, pcir)) {
    uint16_t rev = rd16(piece + pcir + 0x12);
    DebugLog("%s image's version is %d.%02d.%02d.%02d\n", label, rev >> 13, (rev >> 8) & 0x1F, (rev >> 4) & 0xF,
             rev & 0xF);
  }
}

uint8_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 255;
}

[[nodiscard]] uint32_t FcodeVersion(const uint8_t *piece, uint32_t length) {
  int64_t at = findMarker(piece, length);
  if (at < 0) return 0;
  int64_t end = at;
  while (end < length && !textEnd(piece[end])) ++end;
  // "Version" before the end of the text, the digits 8 bytes past it; else
  // at the end of the text. Only characters inside the text are read.
  int64_t digits = -1;
  for (int64_t i = at; i + 7 <= end; ++i)
    if (std::memcmp(piece + i, "Version", 7) == 0) {
      digits = i + 8;
      break;
    }
  if (digits < 0) digits = end - 10;
  auto ch = [&](int64_t k) -> char { return digits + k >= at && digits + k < end ? static_cast<char>(piece[digits + k]) : 0; };
  auto d = [&](int64_t k) -> uint32_t { return HexDigitValue(ch(k)); };
  uint32_t a = d(0), b = d(2), c = d(3), e = d(5), f = d(6);
  uint32_t g = 0, h = 0;
  if (ch(8) != '(' && ch(8) != 0) {
    g = d(8);
    h = d(9);
  }
  return (a & 0xFF) << 24 | ((10 * b + c) & 0xFF) << 16 | ((10 * e + f) & 0xFF) << 8 | ((10 * g + h) & 0xFF);
}

uint32_t WalkRomPieces(const uint8_t *region, uint32_t length, RomVersions *out, uint32_t *need, bool *last) {
  *need = 0;
  *last = false;
  uint64_t i = 0;
  while (i < length) {
    const uint8_t *p = region + i;
    const uint64_t room = length - i;
    uint16_t sig = room >= 2 ? rd16(p) : 0;
    if (sig != kRomSignature && sig != kBlankSignature) {
      i += 512;
      continue;
    }
    int64_t pcir = pcirOf(p, static_cast<int64_t>(room));
    if (pcir < 0) {
      // The piece's structure lies past what was received: one byte more
      // than its end is needed (a structure ending exactly at the end of
      // the bytes received is not taken), so reading again moves on.
      const uint32_t pointer = room >= kPcirPointerAt + 2 ? rd16(p + kPcirPointerAt) : kPcirPointerAt + 2;
      *need = pointer + kPcirRoom + 1;
      break;
    }
    uint64_t piece = 512;
    if (hasPcir(p, pcir) && rd16(p + pcir + 0x10) != 0) piece = static_cast<uint64_t>(rd16(p + pcir + 0x10)) * 512;
    if (piece > room) {
      *need = static_cast<uint32_t>(piece);
      break;
    }
    if (hasPcir(p, pcir)) {
      const uint8_t type = p[pcir + 0x14];
      const uint32_t rev = rd16(p + pcir + 0x12);
      if (type == kRomCodeFcode) {
        DebugLog("GetAllBiosVersions: pcir->type = FCODE");
        out->fcode = FcodeVersion(p, static_cast<uint32_t>(piece));
      } else if (type == kRomCodeX86) {
        DebugLog("GetAllBiosVersions: pcir->type = X86");
        const int64_t v = p[pcir + 0x0C] <= 2 ? 0x18 : 0x1C;
        out->x86 = rev << 16 | static_cast<uint32_t>(p[pcir + v]) << 8 | p[pcir + v + 1];
      } else if (type == kRomCodeEfi) {
        DebugLog("GetAllBiosVersions: pcir->type = EFI");
        out->efi = rev << 16 | rd16(p + 0x1A);
        DebugLog("GetAllBiosVersions: efiVersion = 0x%x", out->efi);
      }
    }
    i += piece;
    if (p[pcir + 0x15] & 0x80) {
      *last = true;
      break;
    }
  }
  return static_cast<uint32_t>(std::min<uint64_t>(i, length));
}

void RomRegionVersions(const uint8_t *region, uint32_t length, RomVersions *out) {
  uint32_t need = 0;
  bool last = false;
  WalkRomPieces(region, length, out, &need, &last);
}

[[nodiscard]] uint32_t GetAllBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *fcode, uint32_t *efi) {
  return GetAllBiosVersionsWith(UploadImage, ctrlId, x86, fcode, efi);
}

[[nodiscard]] uint32_t GetAllBiosVersionsWith(ImageUploadFn upload, uint32_t ctrlId, uint32_t *x86, uint32_t *fcode,
                                uint32_t *efi) {
  constexpr uint32_t kFirstBuffer = 64 * 1024;
  DebugLog("GetAllBiosVersions: Entry");
  RomVersions v;
  uint8_t *buf = nullptr;
  uint32_t bufSize = 0, offset = 0, regionSize = 0;
  uint32_t rc = AB_SUCCESS;
  for (;;) {
    // Only what the region still holds is asked for, so the walk reads
    // nothing that was not received.
    const uint32_t want = bufSize ? std::min(bufSize, regionSize - offset) : 0;
    uint32_t actual = 0;
    rc = upload(ctrlId, kIrUploadTypeBios, buf, want, offset, &actual);
    if (rc != AB_SUCCESS) {
      DebugLog("GetAllBiosVersions: UploadImage failed. Return value = 0x%x", rc);
      std::free(buf);
      return rc;
    }
    if (bufSize == 0) {
      regionSize = actual;
      // Not cleared: each upload fills the bytes the walk then reads (as
      // after the buffer grows).
      buf = static_cast<uint8_t *>(std::malloc(kFirstBuffer));
      if (!buf) {
        DebugLog("GetAllBiosVersions: imageBuf memory allocation failed");
        return AB_ERR_NO_MEMORY;
      }
      bufSize = kFirstBuffer;
      if (offset < regionSize) continue;
      break;
    }
    uint32_t need = 0;
    bool last = false;
    const uint32_t i = WalkRomPieces(buf, want, &v, &need, &last);
    if (last) break;
    if (need) {
      // The piece at i needs more than was received: read again from it.
      if (static_cast<uint64_t>(offset) + i + need > regionSize) break;  // the region ends inside the piece
      offset += i;
      if (need > bufSize) {
        auto *bigger = static_cast<uint8_t *>(std::realloc(buf, need));
        if (!bigger) {
          DebugLog("GetAllBiosVersions: imageBuf memory allocation failed");
          std::free(buf);
          return AB_ERR_NO_MEMORY;
        }
        buf = bigger;
        bufSize = need;
      }
      continue;
    }
    if (static_cast<uint64_t>(offset) + i >= regionSize) break;
    offset += i;
  }
  *x86 = v.x86;
  *fcode = v.fcode;
  *efi = v.efi;
  DebugLog("GetAllBiosVersions: BIOS Version = 0x%x, EFI BIOS Version = 0x%x and FCODE Version = 0x%x ", v.x86, v.efi,
           v.fcode);
  std::free(buf);
  return rc;
}

[[nodiscard]] uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode) {
  uint32_t a = 0, f = 0, e = 0;
  uint32_t rc = GetAllBiosVersions(ctrlId, &a, &f, &e);
  if (rc != AB_SUCCESS) return rc;
  *x86 = a;
  *efi = e;
  *fcode = f;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t CheckFirmwareImage(const uint8_t *image, uint32_t length, const uint8_t *current, uint32_t currentLength,
                            const IrCtrlIdentity &ctrl, bool downgrade) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i + 4 <= length; i += 4) sum += rd32(image + i);
  if (sum != 0) {
    DebugLog("FlashCtrlFirmware: Image's checksum is invalid!\n");
    return kIrErrFwChecksum;
  }
  // Both headers must be there before anything in them is read.
  if (length < sizeof(MPI2_FW_IMAGE_HEADER) || currentLength < sizeof(MPI2_FW_IMAGE_HEADER))
    return AB_ERR_IMAGE_TOO_SMALL;
  MPI2_FW_IMAGE_HEADER now, next;
  std::memcpy(&now, current, sizeof now);
  std::memcpy(&next, image, sizeof next);
  DebugLog("FlashCtrlFirmware: Current FW img ver: %.32s, new FW img ver: %.32s\n", now.FirmwareVersionName,
           next.FirmwareVersionName);
  if (next.ProductID != now.ProductID) {
    DebugLog("FlashCtrlFirmware: Current productID: %04x, new productID: %04x\n", now.ProductID, next.ProductID);
    return kIrErrFwProduct;
  }
  const uint8_t nowMajor = current[23], newMajor = image[23];
  if (downgrade) return newMajor < nowMajor ? AB_SUCCESS : kIrErrFwDowngrade;
  if (uint32_t rule = hba::FirmwareVersionRule(IrMptLib(), now, next); rule != AB_SUCCESS) return rule;
  uint32_t offset = next.NextImageHeaderOffset;
  for (uint32_t steps = 0; offset != 0 && length >= 64 && offset <= length - 64 && steps <= length / 64; ++steps) {
    MPI2_EXT_IMAGE_HEADER ext;
    std::memcpy(&ext, image + offset, sizeof ext);
    const uint8_t *data = image + offset + 64;
    const uint64_t room = length - offset - 64u;
    if (ext.ImageType == kMpi2ExtImageSupportedDevices) {
      bool supported = false;
      if (room >= 8) {
        const uint32_t count = data[2];
        for (uint32_t i = 0; i < count && 8 + 16ull * (i + 1) <= room && !supported; ++i) {
          MPI2_SUPPORTED_DEVICE dev;
          std::memcpy(&dev, data + 8 + 16 * i, sizeof dev);
          supported = (ctrl.deviceId & static_cast<uint16_t>(~dev.DeviceIDMask)) == dev.DeviceID &&
                      dev.LowPCIRev <= ctrl.revisionId && ctrl.revisionId <= dev.HighPCIRev;
        }
      }
      if (!supported) {
        DebugLog("FlashCtrlFirmware: Image's Supported Device List appears to be wrong!\n");
        return kIrErrFwNvdata;
      }
    } else if (ext.ImageType == kMpi2ExtImageNvdata) {
      DebugLog("Jcomment nvdata\n");
      DebugLog("Jcomment nvdata\n");
      const uint32_t signature = room >= 4 ? rd32(data) : 0;
      if (signature != kIrNvdataSignature) {
        DebugLog("FlashCtrlFirmware: invalid nvdata signature = %x\n", signature);
        return kIrErrFwNvdata;
      }
      const uint64_t prod = room >= 0x1E ? 4ull * rd16(data + 0x1C) : room;
      const uint16_t id = prod + 0x2C <= room ? rd16(data + prod + 0x2A) : 0;
      if (prod + 0x2C > room || id != ctrl.deviceId) {
        DebugLog("FlashCtrlFirmware: Device ID in NVDATA from FW image in file does not matches this Controller\n");
        DebugLog("FlashCtrlFirmware: Device Id = %x Controller = %x\n", id, ctrl.deviceId);
        return kIrErrFwNvdata;
      }
    }
    offset = ext.NextImageHeaderOffset;
  }
  return AB_SUCCESS;
}

}  // namespace ir

#include "hba/ir/IrImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrFlash.h"

namespace ir {
namespace {

constexpr uint16_t kRomSignature = 0xAA55;
constexpr uint16_t kRomBlankSignature = 0xBB55;
constexpr size_t kRomPcirPointer = 0x18;
constexpr size_t kPcirMinimum = 24;
constexpr size_t kPcirRevision = 0x0C;
constexpr size_t kPcirImageLength = 0x10;
constexpr size_t kPcirCodeRevision = 0x12;
constexpr size_t kPcirCodeType = 0x14;
constexpr size_t kPcirIndicator = 0x15;
constexpr size_t kEfiVersionWord = 0x1A;
constexpr uint8_t kCodeX86 = 0, kCodeFcode = 1, kCodeEfi = 3;
constexpr uint32_t kFirstBuffer = 64 * 1024;

uint16_t u16At(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

const uint8_t *findText(const uint8_t *from, const uint8_t *end, const char *text) {
  const size_t n = std::strlen(text);
  for (const uint8_t *p = from; p + n <= end; ++p)
    if (std::memcmp(p, text, n) == 0) return p;
  return nullptr;
}

}  // namespace

uint8_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 255;
}

uint32_t FcodeVersionOf(const uint8_t *piece, size_t length) {
  const uint8_t *end = piece + length;
  const uint8_t *mark = findText(piece, end, "@(#)");
  if (!mark) return 0;
  const uint8_t *textEnd = mark;
  while (textEnd < end && *textEnd != 0 && *textEnd != '\n' && *textEnd != '"' && *textEnd != '>') ++textEnd;
  const uint8_t *version = findText(mark, textEnd, "Version");
  const uint8_t *p = version ? version + 8 : textEnd;
  // Characters past the text read as no digit.
  auto digit = [&](size_t k) -> uint32_t { return p + k < textEnd ? HexDigitValue(static_cast<char>(p[k])) : 255; };
  auto pair = [&](size_t k) { return (10 * digit(k) + digit(k + 1)) & 0xFF; };
  uint32_t last = p + 8 < textEnd && p[8] != '(' ? pair(8) : 0;
  return (digit(0) & 0xFF) << 24 | pair(2) << 16 | pair(5) << 8 | last;
}

uint32_t GetAllBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *fcode, uint32_t *efi) {
  DebugLog("GetAllBiosVersions: Entry");
  uint32_t biosVersion = 0, fcodeVersion = 0, efiVersion = 0;
  uint8_t *buf = nullptr;
  uint32_t bufSize = 0, offset = 0, regionSize = 0;
  uint32_t rc = AB_SUCCESS;
  for (;;) {
    // Only what the region still holds is asked for, so the walk reads
    // nothing that was not received.
    const uint32_t want = bufSize ? std::min(bufSize, regionSize - offset) : 0;
    uint32_t actual = 0;
    rc = UploadImage(ctrlId, kIrUploadTypeBios, buf, want, offset, &actual);
    if (rc != AB_SUCCESS) {
      DebugLog("GetAllBiosVersions: UploadImage failed. Return value = 0x%x", rc);
      std::free(buf);
      return rc;
    }
    if (bufSize == 0) {
      regionSize = actual;
      buf = static_cast<uint8_t *>(std::calloc(1, kFirstBuffer));
      if (!buf) {
        DebugLog("GetAllBiosVersions: imageBuf memory allocation failed");
        return AB_ERR_NO_MEMORY;
      }
      bufSize = kFirstBuffer;
      if (offset < regionSize) continue;
      break;
    }
    uint32_t i = 0;
    uint32_t grow = 0;  // the size a piece needs, past the bytes received
    while (i < want) {
      if (want - i < 2 || (u16At(buf + i) != kRomSignature && u16At(buf + i) != kRomBlankSignature)) {
        i += 512;
        continue;
      }
      const uint8_t *piece = buf + i;
      const uint32_t room = want - i;
      const uint32_t pcir = room > kRomPcirPointer + 1 ? u16At(piece + kRomPcirPointer) : room;
      if (pcir + kPcirMinimum > room) {
        grow = pcir + kPcirMinimum;
        break;
      }
      uint32_t length = 512;
      if (std::memcmp(piece + pcir, "PCIR", 4) == 0 && u16At(piece + pcir + kPcirImageLength) != 0)
        length = u16At(piece + pcir + kPcirImageLength) * 512u;
      if (length > room) {
        grow = length;
        break;
      }
      const uint32_t codeRevision = u16At(piece + pcir + kPcirCodeRevision);
      switch (piece[pcir + kPcirCodeType]) {
        case kCodeFcode:
          DebugLog("GetAllBiosVersions: pcir->type = FCODE");
          fcodeVersion = FcodeVersionOf(piece, length);
          break;
        case kCodeX86: {
          DebugLog("GetAllBiosVersions: pcir->type = X86");
          const size_t at = pcir + (piece[pcir + kPcirRevision] <= 2 ? 0x18 : 0x1C);
          biosVersion = codeRevision << 16 | static_cast<uint32_t>(piece[at]) << 8 | piece[at + 1];
          break;
        }
        case kCodeEfi:
          DebugLog("GetAllBiosVersions: pcir->type = EFI");
          efiVersion = codeRevision << 16 | u16At(piece + kEfiVersionWord);
          DebugLog("GetAllBiosVersions: efiVersion = 0x%x", efiVersion);
          break;
        default: break;
      }
      if (piece[pcir + kPcirIndicator] & 0x80) i += regionSize;
      i += length;
    }
    if (grow) {
      // The piece at i needs more than was received: read again from it.
      if (static_cast<uint64_t>(offset) + i + grow > regionSize) break;  // the region ends inside the piece
      offset += i;
      if (grow > bufSize) {
        auto *bigger = static_cast<uint8_t *>(std::realloc(buf, grow));
        if (!bigger) {
          DebugLog("GetAllBiosVersions: imageBuf memory allocation failed");
          std::free(buf);
          return AB_ERR_NO_MEMORY;
        }
        buf = bigger;
        bufSize = grow;
      }
      continue;
    }
    if (static_cast<uint64_t>(offset) + i >= regionSize) break;
    offset += i;
  }
  *x86 = biosVersion;
  *fcode = fcodeVersion;
  *efi = efiVersion;
  DebugLog("GetAllBiosVersions: BIOS Version = 0x%x, EFI BIOS Version = 0x%x and FCODE Version = 0x%x ", biosVersion,
           efiVersion, fcodeVersion);
  std::free(buf);
  return rc;
}

uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode) {
  uint32_t a = 0, f = 0, e = 0;
  uint32_t rc = GetAllBiosVersions(ctrlId, &a, &f, &e);
  if (rc != AB_SUCCESS) return rc;
  *x86 = a;
  *efi = e;
  *fcode = f;
  return AB_SUCCESS;
}

}  // namespace ir

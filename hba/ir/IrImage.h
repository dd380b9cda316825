// What the IR library checks, splits, patches and reads inside the images
// it flashes: option-ROM pieces (x86 BIOS, EFI, FCode and the maker's
// extension pieces), the firmware image with its extended images, and the
// names of the IOC statuses that the flash log lines use. Every offset,
// length and count read from an image is checked against the image.
#ifndef HBA_IR_IR_IMAGE_H
#define HBA_IR_IR_IMAGE_H

#include <cstddef>
#include <cstdint>

#include "cli/services/ResultFunction.h"

namespace ir {

inline constexpr uint32_t kIrErrImageSignature = 0x810C;
inline constexpr uint32_t kIrErrImageChecksum = 0x810D;
inline constexpr uint32_t kIrErrImagePcir = 0x810E;
inline constexpr uint32_t kIrErrFwChecksum = 0x8109;
inline constexpr uint32_t kIrErrFwProduct = 0x810A;
inline constexpr uint32_t kIrErrFwNvdata = 0x810B;
inline constexpr uint32_t kIrErrFwDowngrade = 0x8113;

inline constexpr uint8_t kRomCodeX86 = 0;
inline constexpr uint8_t kRomCodeFcode = 1;
inline constexpr uint8_t kRomCodeEfi = 3;
inline constexpr uint32_t kIrNvdataSignature = 0x4E69636B;

const char *GetIocStatusString(uint16_t maskedStatus);
// Whether an image's PCI device id serves a controller's (a family of ids
// counts as one device); each library has its own families.
using DeviceFamilyFn = ResultFunction<bool(uint16_t imageDeviceId, uint16_t ctrlDeviceId)>;
bool IrSameFamily(uint16_t imageDeviceId, uint16_t ctrlDeviceId);
bool IsBiosDeviceCompatible(uint16_t imageDeviceId, uint16_t ctrlDeviceId, uint8_t codeType,
                            DeviceFamilyFn family = IrSameFamily);
[[nodiscard]] uint32_t verifyBiosFcodeImage(uint16_t ctrlDeviceId, const uint8_t *image, int32_t length, uint8_t codeType,
                              DeviceFamilyFn family = IrSameFamily);

// One piece of an option-ROM file: a heap copy (free()) with its place.
struct RomPiece {
  uint8_t *data = nullptr;
  uint32_t offset = 0;
  uint32_t length = 0;
};
// Splits an option-ROM file; a piece whose structure is missing or runs
// past the file ends the walk (the pieces found so far stay). 0, or 0x8015
// when a piece could not be copied.
[[nodiscard]] uint32_t GetCoreImage(const uint8_t *image, int32_t total, RomPiece *x86, RomPiece *efi, RomPiece *fcode,
                      RomPiece *extra);
// Sets the device id and the last-image bit of a piece and fixes its
// checksum over its own image length (bounded by `length`). Always 1.
int fixupBiosFcodeImage(uint16_t ctrlDeviceId, uint8_t *piece, int32_t length, bool last);
// Cuts what lies behind the piece's own image length into `*tail`.
bool SplitRomImageTail(uint8_t **piece, int32_t *length, uint8_t **tail, int32_t *tailLength);
void PrintImageVersion(const char *label, const uint8_t *piece, int32_t length);
uint8_t HexDigitValue(char c);
// The FCode version word of a piece's version text (0 without one).
[[nodiscard]] uint32_t FcodeVersion(const uint8_t *piece, uint32_t length);
// The version words of the pieces of one option-ROM region buffer.
struct RomVersions {
  uint32_t x86 = 0, fcode = 0, efi = 0;
};
void RomRegionVersions(const uint8_t *region, uint32_t length, RomVersions *out);
// Walks the pieces among `length` received bytes of the region; returns
// where the walk stopped. `*need` is the size the piece there needs when it
// runs past the bytes received (else 0); `*last` when a piece marked last
// ended the walk. (A place, not a status.)
uint32_t WalkRomPieces(const uint8_t *region, uint32_t length, RomVersions *out, uint32_t *need, bool *last);

inline constexpr uint8_t kIrUploadTypeBios = 2;
// Walks the adapter's option-ROM region piece by piece; the three words
// start at 0 and stay 0 for an image kind the region does not hold.
[[nodiscard]] uint32_t GetAllBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *fcode, uint32_t *efi);
// The same walk over the uploads of a given library (the IT library walks
// its adapters' regions with it); an upload that succeeds fills every byte
// it was asked for.
using ImageUploadFn = ResultFunction<uint32_t(uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size,
                                              uint32_t offset, uint32_t *actual)>;
[[nodiscard]] uint32_t GetAllBiosVersionsWith(ImageUploadFn upload, uint32_t ctrlId, uint32_t *x86, uint32_t *fcode,
                                uint32_t *efi);
// The same in the order the controller information keeps them; the
// outputs are untouched on failure.
[[nodiscard]] uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode);

// The identity of the controller the firmware checks compare against.
struct IrCtrlIdentity {
  uint16_t vendorId;
  uint16_t deviceId;
  uint8_t revisionId;
};
// The checks of a firmware image of length L against the firmware now in
// flash (its first bytes, `current`); `downgrade` for a downgrade.
[[nodiscard]] uint32_t CheckFirmwareImage(const uint8_t *image, uint32_t length, const uint8_t *current, uint32_t currentLength,
                            const IrCtrlIdentity &ctrl, bool downgrade);

}  // namespace ir

#endif

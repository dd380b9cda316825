// Versions read from an adapter's option-ROM region: the x86 BIOS, EFI
// driver and FCode version words that the controller information shows.
#ifndef HBA_IR_IR_IMAGE_H
#define HBA_IR_IR_IMAGE_H

#include <stddef.h>
#include <stdint.h>

namespace ir {

inline constexpr uint8_t kIrUploadTypeBios = 2;

// '0'-'9', 'a'-'f', 'A'-'F' give 0-15, any other character 255.
uint8_t HexDigitValue(char c);

// Walks the option-ROM region piece by piece; the three words start at 0
// and stay 0 for an image kind the region does not hold.
uint32_t GetAllBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *fcode, uint32_t *efi);
// The same in the order the controller information keeps them; the
// outputs are untouched on failure.
uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode);

// The FCode version word of one piece (0 without a version text).
uint32_t FcodeVersionOf(const uint8_t *piece, size_t length);

}  // namespace ir

#endif

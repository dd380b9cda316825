#include "cli/frontend/VendorFilter.h"

#define QOV_VENDOR_MARKER                                                                      \
  {'7', 'c', '3', 'e', '9', 'a', '0', '4', 'd', '5', 'b', '8', 'f', '2', '6', '1', 'e', 'a', \
   '4', '0', 'c', '7', '9', 'd', '3', 'b', '5', 'f', '8', '2', '0', '6'}

// Blanks fill the list after its end mark, as the block's layout has it.
const VendorVariantBlock vendorVariantBlock = {
    QOV_VENDOR_MARKER,
    kVendorModeRefuseListed,
    {2, kVendorListEnd, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
     ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    QOV_VENDOR_MARKER,
    0,
};

#undef QOV_VENDOR_MARKER

bool isOemIdAcceptedBy(const VendorVariantBlock& block, std::uint8_t id) {
  if (block.mode == kVendorModeAcceptAll) return true;
  const bool refuseListed = block.mode == kVendorModeRefuseListed;
  for (std::uint8_t entry : block.list) {
    if (entry == kVendorListEnd) break;
    if (entry == id) return !refuseListed;
  }
  return refuseListed;
}

bool isOemIdAccepted(std::uint8_t id) { return isOemIdAcceptedBy(vendorVariantBlock, id); }

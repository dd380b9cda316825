/*
 * Expands three mixing flags into a 4 by 4 table and answers from it. The kinds made by driveKind
 * are its indexes.
 */
#include "model/manager/DriveMixRules.h"

int DriveMixRules::fill(std::uint8_t hddSsdMix, std::uint8_t ssdSasSataMix, std::uint8_t hddSasSataMix) {
  if (filled_ != 0) return 0;
  hddSsdMix_ = hddSsdMix;
  ssdSasSataMix_ = ssdSasSataMix;
  hddSasSataMix_ = hddSasSataMix;
  buildMatrix();
  filled_ = 1;
  return 0;
}

std::uint8_t DriveMixRules::isAllowed(std::uint8_t a, std::uint8_t b) const {
  if (a > 3 || b > 3) return 0;
  return matrix_[a][b];
}

std::uint8_t DriveMixRules::driveKind(std::uint8_t mediaType, std::uint8_t interfaceType) {
  // Bit 1 is the media and bit 0 the interface: media 1 with interface 2 gives 2.
  return static_cast<std::uint8_t>((mediaType != 0 ? 2 : 0) + (interfaceType != 2 ? 1 : 0));
}

void DriveMixRules::buildMatrix() {
  for (std::uint8_t a = 0; a < 4; ++a) {
    for (std::uint8_t b = 0; b < 4; ++b) {
      std::uint8_t allowed;
      if (a == b) {
        allowed = 1;
      } else if ((a & 1) == (b & 1) || (a & 2) != (b & 2)) {
        // Same interface, or different media as well: the media flag decides.
        allowed = hddSsdMix_;
      } else {
        // Kinds 0 and 1 take the hard disk flag, 2 and 3 the solid-state one.
        allowed = (a & 2) == 0 ? hddSasSataMix_ : ssdSasSataMix_;
      }
      matrix_[a][b] = allowed;
    }
  }
}

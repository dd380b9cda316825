// Which drive kinds may share an array: SAS hard disk (0), other hard disk
// (1), SAS solid-state drive (2), other solid-state drive (3). Each RAID
// manager keeps the rules of its own controller.
#pragma once

#include <cstdint>

class DriveMixRules {
 public:
  // Takes the three controller flags and builds the matrix, unless the
  // rules were filled already.
  int fill(std::uint8_t hddSsdMix, std::uint8_t ssdSasSataMix, std::uint8_t hddSasSataMix);
  bool isFilled() const { return filled_ != 0; }
  // 0 for a kind above 3, and for every pair before the rules are filled.
  std::uint8_t isAllowed(std::uint8_t a, std::uint8_t b) const;
  std::uint8_t isHddSsdMixAllowed() const { return hddSsdMix_; }
  std::uint8_t isSsdSasSataMixAllowed() const { return ssdSasSataMix_; }
  std::uint8_t isHddSasSataMixAllowed() const { return hddSasSataMix_; }

  // The kind of a drive of this media type and interface type.
  static std::uint8_t driveKind(std::uint8_t mediaType, std::uint8_t interfaceType);

 private:
  void buildMatrix();

  std::uint8_t hddSsdMix_ = 0;
  std::uint8_t ssdSasSataMix_ = 0;
  std::uint8_t hddSasSataMix_ = 0;
  std::uint8_t matrix_[4][4] = {};
  std::uint8_t filled_ = 0;
};

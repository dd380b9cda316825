// The plan of a virtual drive on a free segment of an existing drive
// group: the same segment on every array of the group, at the group's
// RAID level and security.
#pragma once

#include "data/config/UnConfiguredVd.h"

class ArraySpaceInfo;
class DiskGroup;

class UnCfgdVdOnFreeSpOnPd : public UnConfiguredVd {
 public:
  // Null for a missing argument or unreadable controller defaults.
  static UnCfgdVdOnFreeSpOnPd* create(Controller* controller, DiskGroup* group);
  // The same, with why there is no plan: the status of the default read
  // that failed, or -1.
  static UnCfgdVdOnFreeSpOnPd* create(Controller* controller, DiskGroup* group, int* status);

  UnCfgdVdOnFreeSpOnPd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy,
                       std::uint8_t writePolicy, std::uint8_t readPolicy, std::uint8_t badBbuWriteCache,
                       DiskGroup* group, std::uint8_t exclusiveAccess);
  ~UnCfgdVdOnFreeSpOnPd() override;

  // Sets the plan's level to the one level the group allows.
  [[nodiscard]] int getSupportedRaidLevels(ArrayList<unsigned char>** out, std::uint8_t ssdOnly) override;
  [[nodiscard]] int getResolvedSize(std::uint64_t* out) override;
  [[nodiscard]] int validate(std::uint8_t* out) override;

  // The usable free segments of the group's first array (new list and
  // segments owned by the caller).
  [[nodiscard]] int getFreeSpaceList(ArrayList<ArraySpaceInfo*>** out);
  [[nodiscard]] int setFreeSpace(ArraySpaceInfo* segment);
  [[nodiscard]] int getFreeSpace(ArraySpaceInfo** out) const;
  int getDiskGroup(DiskGroup** out) const;
  int getSlicedCache(std::uint8_t* out) const;
  int setSlicedCache(std::uint8_t value);
  int setPartialCache(std::uint8_t value) { return setSlicedCache(value); }
  int isSecurityMatchRequired() const { return 1; }
  [[nodiscard]] int getMaxSize(std::uint64_t* out);
  // False for a level whose size this plan cannot work out (a flash-cache
  // level, whose size the command gives): getMaxSize fails for it.
  bool hasSizeRule() const;
  [[nodiscard]] int computeSizeFor(std::uint64_t request, std::uint64_t* out);
  [[nodiscard]] int readGroupSecurity(std::uint8_t* out);

 private:
  DiskGroup* group_;
  ArraySpaceInfo* segment_ = nullptr;
  std::uint8_t slicedCache_ = 0;
};

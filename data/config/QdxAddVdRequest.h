// A request for one virtual drive made directly from named drives or from
// lists of drives (QdxData::addVdOnDriveList, QdxData::addVdOnArrays).
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"

class EnclSlotId;
class VdIdQdx;

struct QdxAddVdRequest {
  std::uint8_t raidLevel = 0;          // 0, 1, 5, 6 (drive-list path)
  std::uint8_t stripExponent = 7;      // blocks as a power of two (drive-list path)
  std::uint8_t readPolicy = 0;         // 0 read ahead, 1 adaptive, other none
  std::uint8_t writePolicy = 0;        // 0 write back, other write through
  std::uint8_t ioPolicy = 0;           // 0 cached, other direct
  std::uint8_t driveCachePolicy = 0;
  std::uint8_t badBbuWriteCache = 0;   // 1 keeps write caching with a bad battery
  std::uint8_t powerSavingPolicy = 0;
  std::uint8_t secured = 0;
  std::uint8_t piType = 0;
  std::uint8_t ssdCacheType = 0;
  std::uint8_t exclusiveAccess = 0;
  std::uint8_t noBackgroundInit = 0;
  std::uint8_t emulation = 0;          // 0 or 1: host-access bit 3; 2: bit 5
  std::uint64_t startBlock = 0;        // first block of the span (drive-list path)
  std::uint64_t size = 0;              // blocks; 0 as large as possible (array path)
  std::uint64_t maximumSize = 0;       // largest possible size (array path)
  ArrayList<EnclSlotId*>* drives = nullptr;
  VdIdQdx* newId = nullptr;            // set by the drive-list path; the caller owns it
};

// "/cx/vx expand size=<xx> [expandarray]" and "/cx/vx show expansion":
// online capacity expansion of virtual drives into the free space of their
// drive groups, optionally after growing the group to its smallest drive.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Array;
class KeyValueLookup;
class VirtualDisk;

class ExpandVdCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int expand(KeyValueLookup& options);
  [[nodiscard]] int showExpansion(KeyValueLookup& options);
  int setResult(int status, const std::string& text);

  // The capacity growing the group to its smallest drive adds for a drive
  // of the level with perSpan drives per span, the drive's size and the
  // capacities of the group's first and last free segments (saturating at
  // 0); false for a level other than 0, 1, 5 and 6.
  static bool arrayExpansionSpace(std::uint8_t level, std::uint64_t perSpan, std::uint64_t smallest,
                                  std::uint64_t size, std::uint64_t first, std::uint64_t last,
                                  std::uint64_t* out);
  // The requested share of the free space in hundredths, rounded up.
  static std::uint8_t shareOf(std::uint64_t want, std::uint64_t free);
  // The requested size (512-byte blocks) in blocks of the drive.
  static std::uint64_t requestInDriveBlocks(std::uint64_t size, std::uint16_t sectorSize);

 private:
  // The capability and count checks of both lines: 0, or -1 after the
  // refusal was recorded.
  [[nodiscard]] int checkController();
  // What growing the span's group to its smallest drive adds for the drive
  // (*ext; *larger when the group's drives hold more than it uses). 0, the
  // status of a read it needs (*what names that read), or -1 with *what
  // naming a level that no larger group serves.
  [[nodiscard]] int expansionSpaceOf(VirtualDisk* vd, Array* array, std::uint64_t first, std::uint64_t last,
                                     std::uint64_t* ext, bool* larger, const char** what);
  // The "Not Found" rows of the numbers given that name no drive: 0, or the
  // status of the first whose presence could not be read (its row says so
  // instead); *added when a row was added.
  [[nodiscard]] int addNotFoundRows(KeyValueLookup& options, bool* added);
};

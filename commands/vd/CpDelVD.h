// "/cx/vx del": deletes the named virtual drives, or with /vall the whole
// configuration.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class KeyValueLookup;
class VirtualDisk;

class CpDelVD : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // A number names a target id only from 0 to 255: the low byte of a larger
  // one would name another drive (256 is no name of VD 0).
  static bool namesTargetId(int number);

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int deleteAllVds(KeyValueLookup& options);
  int setCommandStatus(int status, const std::string& text, std::uint8_t disassociating);
  [[nodiscard]] int unreadVds(int status, const char* what);
  // The failure of a partition check, named for the kind of drive deleted.
  std::string partitionsUnread() const;
  // Whether the drive holds partitions, in *found: 0, or the status of the
  // check's read (then *found is false and says nothing).
  [[nodiscard]] static int readPartitions(VirtualDisk* vd, bool* found);
};

// "/cx show freespace": the free segments of every drive group with the
// size a new virtual drive of the group's level would get there; also the
// free-space rows of the drive-group show.
#pragma once

#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class KeyValueLookup;
class RaidManager;

namespace json {
class Array;
}

class CpShowFreeSpc : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  static std::string getFreeSpaceLegend();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int setCommandStatus(int status, const std::string& text);
  // Each answers the number of rows added; a read that fails keeps its
  // status in *unread (the first one) and is no "no free space": a
  // segment that cannot be sized gets a row whose size is unread.
  int addDgFreeSpaceRows(RaidManager* manager, json::Array& rows, unsigned dgIndex, int* unread);
  int addAllFreeSpaceRows(RaidManager* manager, json::Array& rows, int* unread);
  int addSelectedFreeSpaceRows(RaidManager* manager, json::Array& rows, KeyValueLookup& options, int* unread);
};

// "/cx show preservedcache" and "/cx/vx delete preservedcache [force]":
// the virtual drives whose cached data the controller preserved (offline or
// missing drives), and discarding that data; an offline drive is deleted
// with it, which needs force.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class KeyValueLookup;
class RaidManager;
class VirtualDisk;

namespace json {
class Object;
}

class PreservedCacheCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Reads the controller's map: the 256-drive form on controllers with the
  // extended virtual-drive limit, else the 64-drive form. The status.
  [[nodiscard]] int readCacheList(Adapter* adapter);
  bool isCacheListEmpty() const;
  bool hasPreservedCache(unsigned target) const;
  // The number of target ids the map read last covers.
  unsigned mapTargets() const { return wide_ ? 256u : 64u; }
  // Takes a map as the controller answered it (tests).
  void setMap(const std::uint8_t* bytes, bool wide);

  static void fillStatusRow(std::uint8_t controller, int target, int status, const std::string& text,
                            json::Object& row);

 private:
  [[nodiscard]] int show(RaidManager* manager, Adapter* adapter, ArrayList<VirtualDisk*>* vds);
  [[nodiscard]] int discard(RaidManager* manager, Adapter* adapter, KeyValueLookup& options);

  std::uint8_t wideMap_[32] = {};
  std::uint32_t narrowMap_[2] = {};
  bool wide_ = false;
};

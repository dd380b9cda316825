// "/cx [start] flush|flushcache [tervalune|jaskocache|all]", "/cx stop
// flush ..." and "/cx show flush ...": the plain cache flush, the forced
// flush of the flash cache or of everything, stopping a forced flush, and
// the forced-flush counters.
#pragma once

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class FlushCacheCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

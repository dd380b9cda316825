#include "ops/SavedConfigFile.h"

#include "RaidManager.h"

namespace savedconfig {

// The configuration data does not offer the saved-configuration file yet:
// nothing is written or applied.
int save(RaidManager*, const std::string&) { return -1; }
int restore(RaidManager*, const std::string&) { return -1; }

}  // namespace savedconfig

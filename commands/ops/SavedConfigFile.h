// The configuration commands' way to the saved-configuration file of the
// configuration data: writing the controller's configuration into a file
// and applying a file to the controller. 0, or non-zero (a controller
// status or -1).
#pragma once

#include <string>

class RaidManager;

namespace savedconfig {

int save(RaidManager* manager, const std::string& file);
int restore(RaidManager* manager, const std::string& file);

}  // namespace savedconfig

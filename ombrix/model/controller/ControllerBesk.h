// Generation 4 of the newer controllers: adds the ignore-FUA write policy
// and the cache-on-degrade policy.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_BESK_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_BESK_H

#include <sstream>
#include <string>

#include "ombrix/model/controller/ControllerGastel.h"

class ControllerBesk : public ControllerGastel {
 public:
  ControllerBesk(const std::string& name, int number, CmlAddress address);
  ControllerBesk(const std::string& name, int number, CmlAddress address, HandBuilt);
  ~ControllerBesk() override = default;

  int setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) override;
  std::string getIgnoreFuaWriteText() override;
  int setCacheOnDegrade(const std::string& attribute) override;
  std::string getCacheOnDegradeText() override;

  // The two halves of the ignore-FUA setting.
  void enableIgnoreFua(std::stringstream& words);
  void disableIgnoreFua(std::stringstream& words);
};

#endif

// Generations 6 and 7 of the newer controllers: the exact generation code,
// without the ignore-FUA and cache-on-degrade policies of generation 4.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_CYLO_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_CYLO_H

#include <sstream>
#include <string>

#include "ombrix/model/controller/ControllerGastel.h"

class ControllerCylo : public ControllerGastel {
 public:
  // The library's generation code is read again; a failed read throws.
  ControllerCylo(const std::string& name, int number, CmlAddress address);
  // Without its lists, of the generation code already read.
  ControllerCylo(const std::string& name, int number, CmlAddress address, HandBuilt, int code);
  ~ControllerCylo() override = default;

  int setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) override;
  std::string getIgnoreFuaWriteText() override;
  int setCacheOnDegrade(const std::string& attribute) override;
  std::string getCacheOnDegradeText() override;
};

#endif

// "/cx/dx show": the topology of drive groups with the controller's hot
// spares; with "all" their virtual drives, drives and free space; the
// flash-cache and mirror views.
#pragma once

#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class KeyValueLookup;

class CpShowDgrp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int setCommandStatus(int status, const std::string& text);
  [[nodiscard]] int showTervaluneDgs(CpController* controller);
  [[nodiscard]] int showMirrors(CpController* controller, KeyValueLookup& options);
};

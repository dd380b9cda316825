// "/cx[/ex]/sx start locate" (ITDrlocateCp), "/cx[/ex]/sx stop locate"
// (ITStopDrCp) and "/cx restart" (ITRestartCp) on an IR or IT adapter.
#pragma once

#include <cstdint>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITDrlocateCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  // A failed locate request ends the run and gives its status. A drive whose information cannot be
  // read is passed over, and the first such status is returned at the end.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class ITStopDrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class ITRestartCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  // The parsed command is not used. Without an adapter reference from the controller it returns -1
  // before a reset is sent.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

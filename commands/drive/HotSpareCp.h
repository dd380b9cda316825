// "/cx[/ex]/sx add hotsparedrive [DGs=<N|0,1,2...>] [enclaffinity]
// [nonrevertible]" and "/cx[/ex]/sx delete hotsparedrive": drives become
// global or dedicated hot spares, or stop being hot spares.
#pragma once

#include "cli/framework/RVCliRootCp.h"

class Array;
class CmdObject;

class AddHSPCp : public RVCliRootCp {
 public:
  AddHSPCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The arrays of the drive groups the command names, in the order typed
  // (0), or the status the command ends with, its report printed.
  [[nodiscard]] int collectDedicatedArrays(CmdObject* command, ArrayList<Array*>** out);
};

class DeleteHSPCp : public RVCliRootCp {
 public:
  DeleteHSPCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

// "/cx[/ex]/sx set online | offline | jbod | good [force] | missing |
// bootdrive=on|off | security=on | taskmgmt ..." and "/cx[/ex]/sx insert
// dg=A array=B row=C": drive states, the boot drive, JBOD security, task
// management, and a drive put into a drive group's missing row.
#pragma once

#include <cstdint>

#include "cli/framework/RVCliRootCp.h"

class Controller;

class SetDrvStateCp : public RVCliRootCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
};

class InsertDrvCp : public RVCliRootCp {
 public:
  InsertDrvCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // Whether the array with that reference has no drive at `row` (false
  // when a drive sits there or the reference or row is not in the
  // configuration), apart from the status of the configuration read that
  // tells it.
  [[nodiscard]] static int isArrayRowMissing(Controller* controller, std::uint16_t arrayRef, std::uint32_t row,
                                             bool* missing);
};

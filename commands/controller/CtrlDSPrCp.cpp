/*
 * Registers a processor for TOKEN_CPID_CTRL_DS whose process returns 0 whatever it is given;
 * create and getRegistrationIds return null when memory cannot be had.
 */
#include "commands/controller/CtrlDSPrCp.h"

#include <new>

#include "cli/frontend/ParsedObject.h"
#include "cli/frontend/TokenCodes.h"

CommandProcessor* CtrlDSPrCp::create(unsigned short) { return new (std::nothrow) CtrlDSPrCp; }

[[gnu::hot]] ArrayList<unsigned short>* CtrlDSPrCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_DS);
  return ids;
}

int CtrlDSPrCp::process(CpController*, ParsedObject* command) {
  if (command != nullptr) (void)command->getCommandId();
  return 0;
}

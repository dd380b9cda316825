// The IR library's entry point: one command record at a time, dispatched
// by command type and number under the controller's mutex, and the
// library-level commands (InitLib, controller list, version, parameters,
// ExitLib).
#ifndef HBA_IR_IR_LIB_ENTRY_H
#define HBA_IR_IR_LIB_ENTRY_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

extern "C" [[nodiscard]] int ProcessLibCommandIR3(AB_LIB_CMD_PARAM_S *record);

namespace ir {

[[nodiscard]] uint32_t InitLib(void *data);
[[nodiscard]] uint32_t GetCtrlList(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetLibVersion(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *rec);
uint32_t ExitLib();
// Runs once per process: controller table, debug object.
void CleanLibrary();

}  // namespace ir

#endif

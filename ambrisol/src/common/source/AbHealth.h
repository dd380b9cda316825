// Health summaries of a controller and of the system, and the version
// report written to the debug log at initialisation.
#ifndef AMBRISOL_AB_HEALTH_H
#define AMBRISOL_AB_HEALTH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

extern "C" {

[[nodiscard]] uint32_t GetCtrlHealth(AB_LIB_CMD_PARAM_S *p);    // 1/20
[[nodiscard]] uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *p);  // 0/5
// Fills one health record the caller has zeroed.
[[nodiscard]] uint32_t GetCtrlHealthFunc(uint32_t ctrlId, AB_CTRL_HEALTH_S *out);
void PrintVersions();
}

#endif

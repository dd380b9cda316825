// Controller-level commands: controller information and properties, alarm,
// patrol read, self-check, reset and the battery commands.
#ifndef AMBRISOL_AB_CTRL_COMMANDS_H
#define AMBRISOL_AB_CTRL_COMMANDS_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

struct QdxCtrlInfo;

extern "C" {

// Reads the 2384-byte controller information and completes the extended
// limits a firmware left empty.
[[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *out);
// 64-byte battery status.
[[nodiscard]] uint32_t GetBBUStatusFunc(uint32_t ctrlId, void *out);

[[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *p);                // 1/0
[[nodiscard]] uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *p);                // 1/1
[[nodiscard]] uint32_t SetCtrlProp(AB_LIB_CMD_PARAM_S *p);                // 1/2
[[nodiscard]] uint32_t GetAlarm(AB_LIB_CMD_PARAM_S *p);                   // 1/7
[[nodiscard]] uint32_t EnableAlarm(AB_LIB_CMD_PARAM_S *p);                // 1/8
[[nodiscard]] uint32_t DisableAlarm(AB_LIB_CMD_PARAM_S *p);               // 1/9
[[nodiscard]] uint32_t SilenceAlarm(AB_LIB_CMD_PARAM_S *p);               // 1/10
[[nodiscard]] uint32_t GetPatrolReadStatusInfo(AB_LIB_CMD_PARAM_S *p);    // 1/14
[[nodiscard]] uint32_t GetPatrolReadProperties(AB_LIB_CMD_PARAM_S *p);    // 1/15
[[nodiscard]] uint32_t SetPatrolReadProperties(AB_LIB_CMD_PARAM_S *p);    // 1/16
[[nodiscard]] uint32_t StartPatrolReadOperation(AB_LIB_CMD_PARAM_S *p);   // 1/17
[[nodiscard]] uint32_t StopPatrolReadOperation(AB_LIB_CMD_PARAM_S *p);    // 1/18
[[nodiscard]] uint32_t SelfCheckDiagnostic(AB_LIB_CMD_PARAM_S *p);        // 1/22
[[nodiscard]] uint32_t ResetController(AB_LIB_CMD_PARAM_S *p);            // 1/26
[[nodiscard]] uint32_t GetBBUStatus(AB_LIB_CMD_PARAM_S *p);               // 5/0
[[nodiscard]] uint32_t GetBBUCapacityInfo(AB_LIB_CMD_PARAM_S *p);         // 5/1
[[nodiscard]] uint32_t GetBBUDesignInfo(AB_LIB_CMD_PARAM_S *p);           // 5/2
[[nodiscard]] uint32_t BBULearn(AB_LIB_CMD_PARAM_S *p);                   // 5/3
[[nodiscard]] uint32_t GetBBUProperties(AB_LIB_CMD_PARAM_S *p);           // 5/4
[[nodiscard]] uint32_t SetBBUProperties(AB_LIB_CMD_PARAM_S *p);           // 5/5
[[nodiscard]] uint32_t BBUSleep(AB_LIB_CMD_PARAM_S *p);                   // 5/6
}

#endif

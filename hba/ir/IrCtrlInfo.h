// The controller information (CTRL/0) and controller properties (CTRL/1)
// of an IR adapter, built from its configuration pages, its flash images
// and the controller object.
#ifndef HBA_IR_IR_CTRL_INFO_H
#define HBA_IR_IR_CTRL_INFO_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxCtrlInfo.h"

namespace ir {

// The bytes of the record that the library builds; the rest stay zero.
inline constexpr uint32_t kIrCtrlInfoSize = 2376;

[[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *info);
[[nodiscard]] uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *rec);

// Two characters naming the chip revision, no terminator.
uint32_t GetChipName(uint16_t deviceId, uint8_t revision, char *out);
// True when the controller runs without integrated RAID; false for an
// unknown controller.
bool IsITController(uint32_t ctrlId);
// A temperature reading in degrees Celsius (units 1: Fahrenheit, clamped
// to 0..254; other units: the low byte of the reading).
uint8_t CelsiusOf(uint16_t reading, uint8_t units);

}  // namespace ir

#endif

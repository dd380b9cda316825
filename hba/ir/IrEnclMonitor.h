// The IR library's own watch over its enclosures: the monitor thread that
// scans every controller every 300 seconds or so, the kept status of each
// enclosure, the library events a change of it raises, and the controller
// and system health summaries (CTRL/20, SYSTEM/5).
#ifndef HBA_IR_IR_ENCL_MONITOR_H
#define HBA_IR_IR_ENCL_MONITOR_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

namespace ir {

// The monitor wakes every 3000 ms and scans on its 101st wake.
inline constexpr uint32_t kIrMonitorTickMs = 3000;
inline constexpr uint32_t kIrMonitorScanAfterMs = 300000;


// Starts the monitor thread (0, 0x8015, 0x8003).
[[nodiscard]] uint32_t setupEnclosureFaultMonitor();
// One scan of every controller: drive list, firmware-revision watch,
// enclosure scans, then the news for the listeners.
void ScanEnclosures();

// Discovery's baseline of one enclosure, and one enclosure's scan.
[[nodiscard]] uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);
[[nodiscard]] uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);

[[nodiscard]] uint32_t GetCtrlHealth(uint32_t ctrlId, AB_CTRL_HEALTH_S *health);
// CTRL/20 and SYSTEM/5.
[[nodiscard]] uint32_t GetCtrlHealthInfo(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

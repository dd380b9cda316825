// SMP frames to expanders (PASSTHRU/1) and ATA commands to SATA drives
// (PASSTHRU/2) through the adapter's pass-through requests.
#ifndef HBA_IR_IR_SAS_PASSTHRU_H
#define HBA_IR_IR_SAS_PASSTHRU_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

namespace ir {

inline constexpr uint32_t kIrSmpDataOverrun = 0x4091;  // as hba::kMptSmpDataOverrun

// `room` bytes follow each block's header in the caller's buffer.
[[nodiscard]] uint32_t FireSMPCmd(uint32_t ctrlId, AB_SMP_PASSTHRU_S *smp, uint32_t room);
[[nodiscard]] uint32_t FireSATACmd(uint32_t ctrlId, AB_STP_PASSTHRU_S *stp, uint32_t room);

[[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

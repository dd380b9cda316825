// SMP frames to expanders and ATA commands to SATA drives through the
// adapter's pass-through requests, for both libraries.
#ifndef HBA_COMMON_MPT_SAS_PASSTHRU_H
#define HBA_COMMON_MPT_SAS_PASSTHRU_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptTransport.h"

namespace hba {

inline constexpr uint32_t kMptSmpDataOverrun = 0x4091;

// `room` bytes follow each block's header in the caller's buffer.
[[nodiscard]] uint32_t FireSMPCmd(const MptLib &lib, uint32_t ctrlId, AB_SMP_PASSTHRU_S *smp, uint32_t room);
[[nodiscard]] uint32_t FireSATACmd(const MptLib &lib, uint32_t ctrlId, AB_STP_PASSTHRU_S *stp, uint32_t room);

}  // namespace hba

#endif

// The IT library's pass-through commands: SCSI to a drive (PASSTHRU/0),
// SMP frames (1), ATA to a SATA drive (2), firmware commands (3) and the
// device-id translation of a PCIe device (4). Drives are addressed by their
// target id.
#ifndef HBA_IT_IT_PASSTHRU_H
#define HBA_IT_IT_PASSTHRU_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

namespace it {

[[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SendPCIEPassthru(AB_LIB_CMD_PARAM_S *rec);

}  // namespace it

#endif

// Operations on one drive of an IR adapter: the locate indication of its
// enclosure slot and the removal of a hot spare.
#ifndef HBA_IR_IR_PD_OPS_H
#define HBA_IR_IR_PD_OPS_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {

inline constexpr uint32_t kIrErrNotLocatable = 0x8107;
inline constexpr uint32_t kSlotNoError = 0x1, kSlotDevFaulty = 0x2, kSlotDevRebuilding = 0x4,
                          kSlotUnconfigured = 0x80, kSlotHotSpare = 0x100, kSlotIdentifyRequest = 0x20000;

[[nodiscard]] uint32_t FireSEPRequest(uint32_t ctrlId, Mpi2SepRequest *request);
// The slot status a RAID disk page implies, into `slotStatus`; the page
// read's status.
[[nodiscard]] uint32_t GetSlotStatus(uint32_t ctrlId, uint8_t physDiskNum, uint32_t *slotStatus);
// A slot status that cannot be read is noted in `rec` (when given).
[[nodiscard]] uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, bool stop, AB_LIB_CMD_PARAM_S *rec = nullptr);
[[nodiscard]] uint32_t RemoveHotspareFunc(uint32_t ctrlId, uint16_t deviceId);

// PD/8, PD/9 and PD/13.
[[nodiscard]] uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t RemoveHotspare(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

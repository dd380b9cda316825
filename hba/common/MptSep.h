// The identify indication of a drive's enclosure slot (PD/8, PD/9), shared
// by the IR and IT libraries: SCSI enclosure processor requests addressed
// by enclosure handle and slot, read and written through the adapter.
#ifndef HBA_COMMON_MPT_SEP_H
#define HBA_COMMON_MPT_SEP_H

#include <stdint.h>

#include <functional>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {

inline constexpr uint32_t kMptErrNotLocatable = 0x8107;
inline constexpr uint32_t kMptSlotIdentifyRequest = 0x20000;

// One request (function, chain offset and function ids set here); the
// reply's slot status lands in the request.
[[nodiscard]] uint32_t FireSEPRequest(const MptLib &lib, uint32_t ctrlId, Mpi2SepRequest *request);

// What the locate needs of the drive's cache record.
struct LocateSlot {
  uint16_t enclDeviceId;        // 0xFFFF none
  uint8_t enclosureManagement;  // 0 none, 1 SES, 2 IOC SGPIO
  uint16_t sgpioEnclosure;
  uint16_t enclIndex;
  uint8_t slot;
};

// Sets (stop false) or clears the identify request of the drive's slot.
// The slot's other bits are written back as they are: when the slot status
// cannot be read, `fallback` (if given) derives it, its status into the
// return and the status word into its argument; without one, or when it
// fails too, nothing is written and the failure is the answer, noted in
// `rec` (when given) as the slot status's failed read.
[[nodiscard]] uint32_t LocatePD(const MptLib &lib, uint32_t ctrlId, uint16_t deviceId, const LocateSlot &slot, bool stop,
                  const std::function<uint32_t(uint32_t *slotStatus)> &fallback, AB_LIB_CMD_PARAM_S *rec = nullptr);

}  // namespace hba

#endif

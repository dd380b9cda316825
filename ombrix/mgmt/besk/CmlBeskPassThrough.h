// The remaining operations of the Besk back end: the whole task schedule
// read at once, the controller's connection and active-drive counts, a
// SCSI command passed to the drive on a port, the generation-10 bare
// driver command and the generation-9 firmware command, and the entry
// points that only refuse.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_PASS_THROUGH_H
#define OMBRIX_MGMT_BESK_CML_BESK_PASS_THROUGH_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// The seven slots through the single getters; the first failure returns -1
// with the caller's buffer unchanged.
[[nodiscard]] int CmlBeskGetTaskSchedule(CmlBeskContext *c, CmlAddress controller, CmlSchedule *out);
[[nodiscard]] int CmlBeskGetConnectionCount(CmlBeskContext *c, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlBeskGetActiveDriveCount(CmlBeskContext *c, CmlAddress controller, uint32_t *out);

// Directions of a drive SCSI command.
enum : uint8_t { kCmlScsiNoData = 0x80, kCmlScsiLastDirection = 0x83 };

// One SCSI command to the drive on the address's port. The SCSI status
// comes back through `status`; with a nonzero status up to 18 bytes of
// sense data go to the sense buffer. 0 when the exchange succeeded.
[[nodiscard]] int CmlBeskScsiPassThrough(CmlBeskContext *c, CmlAddress drive, uint8_t unused, uint8_t direction,
                           const uint8_t *cdb, int32_t cdbLength, uint8_t *status, uint8_t *sense,
                           int32_t senseLength, void *data, int32_t dataLength, uint32_t timeoutSeconds);
[[nodiscard]] int CmlBeskSendControllerCommand200(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskSendGeneration9Command(CmlBeskContext *c, CmlAddress controller, uint32_t value);
[[nodiscard]] int CmlBeskNotSupported(CmlBeskContext *c, CmlAddress address);

#endif

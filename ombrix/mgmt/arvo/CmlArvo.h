// The older family's back end: its context (no state) and the driver
// version it reports.
#ifndef OMBRIX_MGMT_ARVO_CML_ARVO_H
#define OMBRIX_MGMT_ARVO_CML_ARVO_H

#include "ombrix/mgmt/core/CmlTypes.h"

struct CmlArvoContext {};

// The driver version text of the controller's SCSI host, NUL-terminated
// in the 128-byte buffer; API error 12 when no driver file tells it.
[[nodiscard]] int CmlArvoGetDriverInfo(CmlArvoContext *ctx, CmlAddress controller, char *buffer128);

#endif

// Changes to an existing unit of a Besk-generation controller.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_MAINTENANCE_H
#define OMBRIX_MGMT_BESK_CML_BESK_MAINTENANCE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Delete modes.
enum : uint8_t { kCmlDeleteDrop = 0, kCmlDeleteExport = 0x40, kCmlDeleteUnit = 0x80 };

// Deletes (0x80), exports (0x40) or drops (0) a unit. With `osAware` the
// operating system is told first of a unit it sees; if that fails nothing
// is sent.
int CmlBeskDeleteUnit(CmlBeskContext *c, CmlAddress unit, int osAware, uint8_t mode);

#endif

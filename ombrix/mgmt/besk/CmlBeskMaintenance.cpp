#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

using namespace cmlbesk;

namespace {

constexpr uint32_t kApiNoUnitToDelete = 59;
constexpr uint8_t kRescanRemove = 0;

// A unit command without data: opcode, size byte 2, the unit, and the
// two bytes at 134.
int unitCommand(CmlBeskContext *c, CmlAddress unit, uint8_t opcode, uint8_t byte134, uint8_t byte135) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.commandSize = 2;
  p.unit = unit.b[4];
  p.count = static_cast<uint16_t>(byte134 | byte135 << 8);
  return CmlBeskExchange(c, &unit, kCmlCtlFirmware, &p, nullptr, 0);
}

}  // namespace

int CmlBeskDeleteUnit(CmlBeskContext *c, CmlAddress unit, int osAware, uint8_t mode) {
  const CmlAddress controller = asController(unit);
  if (!CmlBeskIsUnitPresent(c, controller, unit.b[4])) {
    CmlRecordApiError(kApiNoUnitToDelete);
    return -1;
  }
  uint32_t type = 0;
  uint8_t flags = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0 || CmlBeskGetUnitStatusFlags(c, unit, &flags) != 0) return -1;
  if (osAware && type != kCmlUnitCbod && type != kCmlUnitSpare && (flags & 1) &&
      CmlOsRescanUnit(&gCmlOs, controller, unit, kRescanRemove) != 0)
    return -1;
  return unitCommand(c, unit, kCmlOpDeleteUnit, 0, mode);
}

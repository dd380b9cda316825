#include "ombrix/model/unit/UnitQueries.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/unit/LogicalDisk.h"

namespace unitquery {

uint32_t entriesOf(const CmlAddressList128& list) { return std::min(list.count, kListCapacity); }

CmlAddressList128 emptyList() {
  CmlAddressList128 list;
  std::memset(&list, 0xFF, sizeof list);
  list.count = 0;
  return list;
}

uint8_t statusOf(CmlAddress at) {
  uint8_t status = 0;
  if (CmlGetUnitStatus(at, &status) != 0) LogicalDisk::throwLibraryError();
  return status;
}

std::string gigabytes(uint64_t sectors) {
  std::ostringstream text;
  text << static_cast<double>(sectors) / 2097152.0;
  return text.str();
}

std::string unitPath(const LogicalDisk& unit) {
  return "/" + unit.getControllerName() + "/" + unit.getName();
}

bool supportsReadCache(CmlAddress controller) { return answered(CmlSupportsReadCacheModes, controller); }

bool supportsRapidRecovery(CmlAddress controller) { return answered(CmlSupportsRapidRecovery, controller); }

bool compatAbove35(CmlAddress controller) { return answered(CmlCompatLevelAbove35, controller); }

bool lowLatencyMode(CmlAddress controller, bool verify) {
  uint8_t mode = 0;
  if ((verify ? CmlGetVerifyLowLatency(controller, &mode) : CmlGetRebuildLowLatency(controller, &mode)) == 0)
    return mode == 1;
  if (CmlGetLastApiError() == kCmlApiNotSupported) return false;
  LogicalDisk::throwLibraryError();
}

bool answered(int (*question)(CmlAddress, uint32_t*), CmlAddress controller) {
  uint32_t yes = 0;
  if (question(controller, &yes) == 0) return yes == 1;
  if (CmlGetLastApiError() == kCmlApiNotSupported) return false;
  LogicalDisk::throwLibraryError();
}

}  // namespace unitquery

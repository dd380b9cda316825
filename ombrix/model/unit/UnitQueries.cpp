#include "ombrix/model/unit/UnitQueries.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlFrame.h"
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

bool supportsReadCache(CmlAddress controller) {
  uint32_t yes = 0;
  return CmlSupportsReadCacheModes(controller, &yes) == 0 && yes == 1;
}

bool supportsRapidRecovery(CmlAddress controller) {
  uint32_t yes = 0;
  return CmlSupportsRapidRecovery(controller, &yes) == 0 && yes == 1;
}

bool answered(int (*question)(CmlAddress, uint32_t*), CmlAddress controller) {
  uint32_t yes = 0;
  if (question(controller, &yes) == 0) return yes == 1;
  if (CmlGetLastApiError() == kCmlApiNotSupported) return false;
  LogicalDisk::throwLibraryError();
}

}  // namespace unitquery

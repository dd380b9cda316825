// Small readings the unit commands share: list bounds, status bytes,
// capacities as the reports print them, the unit's path and the
// controller's feature questions.
#ifndef OMBRIX_MODEL_UNIT_UNIT_QUERIES_H
#define OMBRIX_MODEL_UNIT_UNIT_QUERIES_H

#include <cstdint>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"

class LogicalDisk;

namespace unitquery {

constexpr uint32_t kListCapacity = sizeof(CmlAddressList128::entry) / sizeof(CmlAddress);

// The entries a list holds, never more than it has room for.
uint32_t entriesOf(const CmlAddressList128& list);
// A list of no entries (the unused entries 0xFF, as the library fills them).
CmlAddressList128 emptyList();
// The status byte of a unit, sub-unit or parity address; a failed read
// throws the library's error.
uint8_t statusOf(CmlAddress at);
// A count of 512-byte sectors in GB, printed as the stream prints a double.
std::string gigabytes(uint64_t sectors);
// "/c0/u1".
std::string unitPath(const LogicalDisk& unit);
// The answer of one of the controller's feature questions: a question the
// library refuses as not supported (the older family) is no, any other
// failure raises the library's error.
bool answered(int (*question)(CmlAddress, uint32_t*), CmlAddress controller);
// Two of those questions.
bool supportsReadCache(CmlAddress controller);
bool supportsRapidRecovery(CmlAddress controller);
// The firmware's compatibility level is above 35.
bool compatAbove35(CmlAddress controller);
// The verify or rebuild task runs in its low-latency mode; a controller
// whose library has no mode to read (generation 6) runs adaptive, any other
// failure raises the library's error.
bool lowLatencyMode(CmlAddress controller, bool verify);

}  // namespace unitquery

#endif

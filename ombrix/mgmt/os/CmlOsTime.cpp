// Time conversions for schedules and events: the local zone's offset from
// UTC, at a given time or now.
#include <ctime>

#include "ombrix/mgmt/os/CmlOs.h"

namespace {

constexpr long long kWeek = 604800;

long long offsetAt(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

uint32_t CmlOsUtcToLocalTime(CmlOsContext *, uint32_t seconds) {
  return static_cast<uint32_t>(seconds + offsetAt(static_cast<time_t>(seconds)));
}

uint32_t CmlOsLocalWeekMinutesToUtc(CmlOsContext *, uint32_t minutes) {
  long long s = static_cast<long long>(minutes) * 60 - offsetAt(time(nullptr));
  if (s >= kWeek) s %= kWeek;
  if (s < 0) s += kWeek;
  return static_cast<uint32_t>(s / 60);
}

uint32_t CmlOsUtcWeekMinutesToLocal(CmlOsContext *, uint32_t minutes) {
  long long s = static_cast<long long>(minutes) * 60 + offsetAt(time(nullptr));
  if (s < 0) s += kWeek;
  if (s >= kWeek) s %= kWeek;
  return static_cast<uint32_t>(s / 60);
}

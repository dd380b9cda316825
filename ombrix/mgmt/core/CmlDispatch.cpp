#include "ombrix/mgmt/core/CmlDispatch.h"

#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

CmlRoute CmlCoreRoute(CmlAddress address, const CmlRule &rule, int32_t *generation) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, address);
  if (generation) *generation = g;
  const uint32_t code = static_cast<uint32_t>(g);
  if (code == kCmlGenArvo && rule.arvo) return CmlRoute::kArvo;
  if (code <= 10) {
    const uint32_t bit = kCmlGenBit(static_cast<int>(code));
    if (rule.besk & bit) return CmlRoute::kBesk;
    if (rule.refused & bit) {
      CmlRecordApiError(kCmlApiNotSupported);
      return CmlRoute::kRefused;
    }
  }
  if (rule.refuseOthers) {
    CmlRecordApiError(kCmlApiNotSupported);
    return CmlRoute::kRefused;
  }
  return CmlRoute::kSilent;
}

[[nodiscard]] int32_t CmlCoreGeneration(CmlAddress address, uint32_t besk, uint32_t refused) {
  int32_t g = -1;
  return CmlCoreRoute(address, {besk, false, refused, false}, &g) == CmlRoute::kBesk ? g : -1;
}

[[nodiscard]] int CmlCoreGatedRoute(CmlAddress address, uint32_t besk, uint32_t gated, uint32_t refused, uint32_t above,
                      CmlRoute *route) {
  const CmlRule rule = {besk | gated, false, refused, false};
  int32_t g = -1;
  *route = CmlCoreRoute(address, rule, &g);
  if (*route != CmlRoute::kBesk || !(gated & kCmlGenBit(g))) return 0;
  uint32_t level = 30;
  if (CmlBeskGetCompatLevel(&gCmlBesk1, address, &level) != 0) return -1;
  if (level <= above) {
    CmlRecordApiError(kCmlApiNotSupported);
    *route = CmlRoute::kRefused;
  }
  return 0;
}

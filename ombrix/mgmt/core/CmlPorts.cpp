// Ports and phys. Generation 7 reaches the phy tables only when its
// firmware has them (compatibility level above 35); of generation 3 only
// the port list is served, by the older family's back end.
#include "ombrix/mgmt/core/CmlPorts.h"

#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Serves port and phy requests by checking the controller's generation first and calling a family
// back end only after that. Generation sets are bit masks in which bit n stands for generation n:
// 0x5D0 holds 4, 6, 7, 8 and 10, and 0x5C0 is the same without 4. Most operations pass through
// serve or phyRead, which turn an unserved generation into -1 before the supplied call runs.
// Translation between ports and phys is computed locally on generation 7 and looked up by the back
// end on 8 and 10.
constexpr uint32_t kR2 = 0x5D0, kR3 = 0x5C0;

// Joins recording the error and returning -1, so a refusal fits in one return statement or
// conditional expression.
int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// The context is a parameter because the operations run on different ones. The callable runs
// before this returns, so the callers' lambdas may capture their arguments by reference.
template <class Call>
[[nodiscard]] int serve(CmlAddress a, uint32_t served, CmlBeskContext *ctx, Call call) {
  // The last argument is the mask of generations refused with an error: 0x18 is 3 and 4, 0x8 is 3
  // alone. Widening a served set means taking the same bit out of this mask. Generation 9 is in
  // neither, and therefore fails without an error being recorded.
  if (CmlCoreGeneration(a, served, served == kR3 ? 0x18 : 0x8) < 0) return -1;
  return call(ctx);
}

// The phy tables: generations 8 and 10, and 7 above compatibility level
// 35; 3, 4, 6 and a generation 7 without them are refused. Returns the
// generation, or -1.
[[nodiscard]] int32_t phyTables(CmlAddress a) {
  const int32_t g = CmlCoreGeneration(a, 0x580, 0x58);
  if (g < 0) return -1;
  uint32_t yes = 0;
  // A failed query is kept apart from a "no": it returns -1 without adding kCmlApiNotSupported,
  // which would misreport the cause.
  if (CmlCoreHasPhyTables(&gCmlApi, a, &yes) != 0) return -1;
  return yes ? g : refuse(kCmlApiNotSupported);
}

// The address type is tested before the generation, so a port address passed by mistake yields
// kCmlApiBadPhy whatever the controller is.
template <class Call>
[[nodiscard]] int phyRead(CmlAddress phy, Call call) {
  if (phy.b[0] != kCmlAddrPhy) return refuse(kCmlApiBadPhy);
  if (phyTables(phy) < 0) return -1;
  return call(&gCmlBesk3);
}

[[nodiscard]] int autoDetect(CmlAddress controller, const CmlAddressList128 &ports, uint8_t on) {
  return serve(controller, kR2, &gCmlBesk1,
               [&](CmlBeskContext *c) { return CmlBeskSetPortAutoDetect(c, &ports, on); });
}

}  // namespace

// The one operation here that is routed between two families, because generation 3 has a port list
// but is refused by the others. A route to neither back end returns -1.
[[nodiscard]] int CmlGetPortList(CmlAddress c, CmlAddressList128 *out) {
  switch (CmlCoreRoute(c, {kR2, true, 0, false})) {
    case CmlRoute::kBesk: return CmlBeskGetPortList(&gCmlBesk1, c, out);
    case CmlRoute::kArvo: return CmlArvoGetPortList(&gCmlArvo, c, out);
    default: return -1;
  }
}
int CmlEnablePortAutoDetect(CmlAddress c, CmlAddressList128 ports) { return autoDetect(c, ports, 1); }
int CmlDisablePortAutoDetect(CmlAddress c, CmlAddressList128 ports) { return autoDetect(c, ports, 0); }
[[nodiscard]] int CmlGetQueuingSupported(CmlAddress p, uint8_t *out) {
  return serve(p, kR3, &gCmlBesk2, [&](CmlBeskContext *x) { return CmlBeskGetDriveQueuingSupported(x, p, out); });
}
[[nodiscard]] int CmlGetQueuingEnabled(CmlAddress p, uint8_t *out) {
  return serve(p, kR3, &gCmlBesk2, [&](CmlBeskContext *x) { return CmlBeskGetDriveQueuingEnabled(x, p, out); });
}
[[nodiscard]] int CmlGetLinkSpeedSupported(CmlAddress p, uint8_t *out) {
  return serve(p, kR3, &gCmlBesk2, [&](CmlBeskContext *x) { return CmlBeskGetDriveLinkSpeeds(x, p, out); });
}
[[nodiscard]] int CmlGetLinkSpeed(CmlAddress p, uint8_t *out) {
  return serve(p, kR3, &gCmlBesk2, [&](CmlBeskContext *x) { return CmlBeskGetDriveLinkSpeed(x, p, out); });
}
// Fills two bytes, supported speeds first and current speed second. Both reads must succeed before
// either byte is written, so a failure leaves the caller's array as it was.
[[nodiscard]] int CmlGetLinkSpeeds(CmlAddress p, uint8_t *out2) {
  uint8_t supported = 0, current = 0;
  if (CmlGetLinkSpeedSupported(p, &supported) != 0 || CmlGetLinkSpeed(p, &current) != 0) return -1;
  out2[0] = supported;
  out2[1] = current;
  return 0;
}

// On generation 7 phy n belongs to port n, so changing the type byte is the whole translation and
// the remaining bytes carry over. Phy 5 of controller 1 becomes port 5 of controller 1. Later
// generations can pair different numbers and need the lookup.
[[nodiscard]] int CmlGetPhyPort(CmlAddress phy, CmlAddress *out) {
  if (phy.b[0] != kCmlAddrPhy) return refuse(kCmlApiBadPhy);
  const int32_t g = phyTables(phy);
  if (g < 0) return -1;
  if (g == kCmlGen7) {
    CmlAddress a = phy;
    a.b[0] = kCmlAddrPort;
    *out = a;
    return 0;
  }
  return CmlBeskGetPhyPort(&gCmlBesk3, phy, out);
}

// Inverse of CmlGetPhyPort, with the same split: the type byte is swapped on generation 7, and the
// back end is asked on 8 and 10.
[[nodiscard]] int CmlGetPortPhy(CmlAddress port, CmlAddress *out) {
  const int32_t g = phyTables(port);
  if (g < 0) return -1;
  if (g == kCmlGen7) {
    CmlAddress a = port;
    a.b[0] = kCmlAddrPhy;
    *out = a;
    return 0;
  }
  return CmlBeskGetPortPhy(&gCmlBesk3, port, out);
}

[[nodiscard]] int CmlGetPhyList(CmlAddress c, CmlAddressList128 *out) {
  if (phyTables(c) < 0) return -1;
  return CmlBeskGetPhyList(&gCmlBesk3, c, out);
}

// A unit supports queuing only if each of its drives does. The context parameter is unnamed
// because the work goes through the global contexts.
[[nodiscard]] int CmlCoreGetUnitQueuingSupported(CmlApiContext *, CmlAddress unit, uint8_t *out) {
  if (CmlCoreGeneration(unit, kR2, 0x8) < 0) return -1;
  CmlAddressList128 drives;
  if (CmlBeskGetUnitDriveList(&gCmlBesk1, unit, &drives) != 0) return -1;
  *out = 1;
  // The answer starts at 1, so a unit with no drives reports support. The 128 limit keeps the
  // index inside the list whatever count came back.
  for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
    uint8_t one = 0;
    // By now the output already holds 1, so callers must not read it when the result is -1.
    if (CmlGetQueuingSupported(drives.entry[i], &one) != 0) return -1;
    if (!one) {
      *out = 0;
      break;
    }
  }
  return 0;
}

[[nodiscard]] int CmlSetPhyLinkSpeed(CmlAddress phy, uint8_t limit) {
  if (phy.b[0] != kCmlAddrPhy) return refuse(kCmlApiBadPhy);
  const int32_t g = phyTables(phy);
  if (g < 0) return -1;
  // Tests a bit, not a number: 4 and 6 both contain 0x04 (6.0 Gbps) and are refused on generations
  // 7 and 8, while 3 passes. Generation 10 accepts the bit.
  if ((g == kCmlGen7 || g == kCmlGen8) && (limit & 0x04)) return refuse(kCmlApiLinkSpeed6G);
  return CmlBeskSetPhyLinkSpeed(&gCmlBesk3, phy, limit);
}
[[nodiscard]] int CmlGetPhyLinkControl(CmlAddress phy, uint8_t *out) {
  return phyRead(phy, [&](CmlBeskContext *c) { return CmlBeskGetPhyLinkControl(c, phy, out); });
}
[[nodiscard]] int CmlGetPhyLinkEnabled(CmlAddress phy, uint8_t *out) {
  return phyRead(phy, [&](CmlBeskContext *c) { return CmlBeskGetPhyLinkEnabled(c, phy, out); });
}
[[nodiscard]] int CmlGetPhyLinkSupported(CmlAddress phy, uint8_t *out) {
  return phyRead(phy, [&](CmlBeskContext *c) { return CmlBeskGetPhyLinkSupported(c, phy, out); });
}
[[nodiscard]] int CmlGetPhyDeviceType(CmlAddress phy, uint8_t *out) {
  if (phy.b[0] != kCmlAddrPhy) return refuse(kCmlApiBadPhy);
  // Doesn't go through phyTables, so generation 6 is served too, and generation 7 at any
  // compatibility level.
  return serve(phy, kR3, &gCmlBesk1, [&](CmlBeskContext *c) { return CmlBeskGetPhyDeviceType(c, phy, out); });
}
[[nodiscard]] int CmlGetPhySasAddress(CmlAddress phy, uint8_t *out8) {
  if (phy.b[0] != kCmlAddrPhy) return refuse(kCmlApiBadPhy);
  // 0x500 serves generations 8 and 10 only. 0xD8 refuses 3, 4, 6 and 7, so a generation 7
  // controller is turned down even when it has phy tables.
  if (CmlCoreGeneration(phy, 0x500, 0xD8) < 0) return -1;
  return CmlBeskGetPhySasAddress(&gCmlBesk3, phy, out8);
}

// Battery backup unit operations: generations 4 and 6 to 10 reach the Besk
// back end, the older generation has no battery operations here.
#include "ombrix/mgmt/core/CmlBattery.h"

#include "ombrix/mgmt/besk/CmlBeskBattery.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// Generations 4 and 6 to 10 served, 3 not supported.
constexpr uint32_t kServed = 0x7D0, kRefused = 0x8;
// The two further actions: generations 7, 8 and 9; 3, 4, 6 and 10 not.
constexpr uint32_t kActionServed = 0x380, kActionRefused = 0x458;

// Gates each battery operation on the controller's generation and then hands it to the Besk back
// end with the shared context gCmlBesk1. The public functions wrap their back end call in a lambda
// that holds the address and the output pointer; core or version runs it only after the gate has
// passed. The masks carry one bit per generation: 0x380 has bits 7, 8 and 9 set. The back end's
// result is returned unchanged.
template <class Call>
[[nodiscard]] int core(CmlAddress a, Call call, uint32_t served = kServed, uint32_t refused = kRefused) {
  // Only the sign matters here; a negative result ends the operation before the back end is
  // reached.
  if (CmlCoreGeneration(a, served, refused) < 0) return -1;
  return call(&gCmlBesk1);
}

// Generation 10 answers the BBU's own version texts itself.
template <class Call>
[[nodiscard]] int version(CmlAddress a, char *out32, Call call) {
  // The generation is kept, not just its sign, because generation 10 takes its own path below.
  const int32_t g = CmlCoreGeneration(a, kServed, kRefused);
  if (g < 0) return -1;
  if (g == kCmlGen10) {
    // Four bytes take in the terminating zero; the rest of out32 stays as the caller left it.
    CmlCopyBytes(out32, "N/A", 4);
    return 0;
  }
  return call(&gCmlBesk1);
}

}  // namespace

// OutType has to match the declaration in CmlBattery.h exactly. Another type would define a
// separate overload, and callers of the declared function would fail to link.
#define CML_BBU_OP(Name, OutType, Back) \
  int Name(CmlAddress a, OutType out) { return core(a, [&](CmlBeskContext *c) { return Back(c, a, out); }); }

// Public and back end names are not always alike: CmlGetBbuLastCapacityTest, for one, calls
// CmlBeskGetBbuLastTestDate. Temperature and status outputs are signed because they can be
// negative.
CML_BBU_OP(CmlGetBbuEnabled, uint32_t *, CmlBeskGetBbuEnabled)
CML_BBU_OP(CmlGetBbuStatus, int32_t *, CmlBeskGetBbuStatus)
CML_BBU_OP(CmlGetBbuPresent, uint32_t *, CmlBeskGetBbuPresent)
CML_BBU_OP(CmlGetBbuBatteryPresent, uint32_t *, CmlBeskGetBatteryPresent)
CML_BBU_OP(CmlGetBbuReady, uint32_t *, CmlBeskGetBbuReady)
CML_BBU_OP(CmlGetBbuTemperatureStatus, int32_t *, CmlBeskGetBatteryTemperatureStatus)
CML_BBU_OP(CmlGetBbuVoltageStatus, int32_t *, CmlBeskGetBatteryVoltageStatus)
CML_BBU_OP(CmlGetBbuStatusBit14, uint32_t *, CmlBeskGetBbuStatusBit14)
CML_BBU_OP(CmlGetBbuStatusBit11, uint32_t *, CmlBeskGetBbuStatusBit11)
CML_BBU_OP(CmlGetBbuTemperature, int32_t *, CmlBeskGetBatteryTemperature)
CML_BBU_OP(CmlGetBbuBackupCapacity, uint32_t *, CmlBeskGetBbuBackupCapacity)
CML_BBU_OP(CmlGetBbuInstallDate, char *, CmlBeskGetBatteryInstallDate)
CML_BBU_OP(CmlGetBbuLastCapacityTest, char *, CmlBeskGetBbuLastTestDate)
CML_BBU_OP(CmlGetBbuParam11, uint8_t *, CmlBeskGetBbuParam11)
CML_BBU_OP(CmlGetBbuParam16, uint16_t *, CmlBeskGetBbuParam16)
CML_BBU_OP(CmlGetBbuParam17, uint16_t *, CmlBeskGetBbuParam17)
CML_BBU_OP(CmlGetBbuParam20, uint16_t *, CmlBeskGetBbuParam20)
CML_BBU_OP(CmlGetBbuSerialNumber, char *, CmlBeskGetBbuSerialNumber)
CML_BBU_OP(CmlGetBbuPcbRevision, uint32_t *, CmlBeskGetBbuPcbRevision)
CML_BBU_OP(CmlGetBbuParam7, char *, CmlBeskGetBbuParam7Text)

[[nodiscard]] int CmlGetBbuFirmwareVersion(CmlAddress a, char *out32) {
  // out32 is passed twice: version writes it for generation 10, the lambda for the others.
  return version(a, out32, [&](CmlBeskContext *c) { return CmlBeskGetBbuFirmwareVersion(c, a, out32); });
}
[[nodiscard]] int CmlGetBbuBootloaderVersion(CmlAddress a, char *out32) {
  return version(a, out32, [&](CmlBeskContext *c) { return CmlBeskGetBbuBootloaderVersion(c, a, out32); });
}
// The API context is accepted but not used; the call runs on gCmlBesk1 like the rest.
[[nodiscard]] int CmlCoreGetBbuStatusWord(CmlApiContext *, CmlAddress a, uint32_t *out) {
  return core(a, [&](CmlBeskContext *c) { return CmlBeskGetBbuStatusWord(c, a, out); });
}

int CmlEnableBbu(CmlAddress a) { return core(a, [&](CmlBeskContext *c) { return CmlBeskEnableBbu(c, a); }); }
int CmlDisableBbu(CmlAddress a) { return core(a, [&](CmlBeskContext *c) { return CmlBeskDisableBbu(c, a); }); }
[[nodiscard]] int CmlStartBatteryTest(CmlAddress a) {
  return core(a, [&](CmlBeskContext *c) { return CmlBeskStartBatteryTest(c, a); });
}
int CmlSendBbuControl(CmlAddress a) { return core(a, [&](CmlBeskContext *c) { return CmlBeskSendBbuControl(c, a); }); }
// The narrower masks matter here: generations 4, 6 and 10 would pass the default gate but are
// refused for this action.
[[nodiscard]] int CmlBbuAction3(CmlAddress a) {
  return core(a, [&](CmlBeskContext *c) { return CmlBeskBbuAction3(c, a); }, kActionServed, kActionRefused);
}
[[nodiscard]] int CmlBbuAction2(CmlAddress a) {
  return core(a, [&](CmlBeskContext *c) { return CmlBeskBbuAction2(c, a); }, kActionServed, kActionRefused);
}
// Unlike actions 2 and 3 this one keeps the default masks, so generations 4, 6 and 10 reach the
// back end too.
[[nodiscard]] int CmlCoreBbuAction0(CmlApiContext *, CmlAddress a) {
  return core(a, [&](CmlBeskContext *c) { return CmlBeskBbuAction0(c, a); });
}

#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"

using namespace cmlbesk;

namespace {

// The ignore-ECC policy exists for redundant units only.
[[nodiscard]] int checkEccType(CmlBeskContext *c, CmlAddress unit) {
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0) return -1;
  switch (type) {
    case 1: case 2: case 5: case 6: case 7: case 8: case 32:
      return 0;
    default:
      CmlRecordApiError(kCmlApiEccConfig);
      return -1;
  }
}

// Profile parameters 22 and 23 are kept as 0, 1 or 256.
[[nodiscard]] int setProfile(CmlBeskContext *c, CmlAddress unit, uint16_t param, uint8_t v) {
  return writeValue(c, asController(unit), unitTable(unit), param, 2, v == 0 ? 0 : v == 1 ? 1 : 256);
}

[[nodiscard]] int getProfile(CmlBeskContext *c, CmlAddress unit, uint16_t param, uint8_t *out) {
  uint16_t v = 0;
  if (getUnit(c, unit, param, &v) != 0) return -1;
  *out = v < 256 ? static_cast<uint8_t>(v & 1) : 2;
  return 0;
}

// A text parameter read into a zeroed 21-byte local, copied whole.
[[nodiscard]] int unitText(CmlBeskContext *c, CmlAddress unit, uint16_t param, char *out21) {
  char local[21] = {};
  if (CmlBeskGetParam(c, asController(unit), local, sizeof local, unitTable(unit), param,
                      CmlParamSize(0x300, param)) != 0)
    return -1;
  local[20] = '\0';
  CmlCopyBytes(out21, local, sizeof local);
  return 0;
}

// The port status summary: one byte per port 0..127.
bool portStatus(CmlBeskContext *c, CmlAddress controller, uint8_t *status128) {
  return CmlBeskGetParam(c, asController(controller), status128, 128, 2, 3, CmlParamSize(2, 3)) == 0;
}

template <class T>
[[nodiscard]] int getPhy(CmlBeskContext *c, CmlAddress phy, uint16_t param, T *out) {
  return get(c, asController(phy), phyTable(phy), param, CmlParamSize(0x80, param), out);
}

[[nodiscard]] int eightBytes(CmlBeskContext *c, CmlAddress a, uint16_t table, uint16_t param, uint8_t *out8) {
  uint8_t local[8] = {};
  if (CmlBeskGetParam(c, asController(a), local, sizeof local, table, param, 8) != 0) return -1;
  CmlCopyBytes(out8, local, sizeof local);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskSetUnitName(CmlBeskContext *c, CmlAddress u, const char *name21) {
  return CmlBeskSetParam(c, asController(u), name21, 21, unitTable(u), 17, 21);
}
[[nodiscard]] int CmlBeskGetUnitName(CmlBeskContext *c, CmlAddress u, char *name21) {
  char local[21] = {};
  if (CmlBeskGetParam(c, asController(u), local, sizeof local, unitTable(u), 17, 21) != 0) return -1;
  CmlCopyBytes(name21, local, sizeof local);
  return 0;
}
int CmlBeskGetUnitSerialNumber(CmlBeskContext *c, CmlAddress u, char *s21) { return unitText(c, u, 18, s21); }
int CmlBeskSetUnitAutoVerify(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 14, v); }
int CmlBeskGetUnitAutoVerify(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 14, o); }
int CmlBeskSetUnitQueuing(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 20, v); }

[[nodiscard]] int CmlBeskSetUnitIgnoreEcc(CmlBeskContext *c, CmlAddress u, uint8_t v) {
  if (checkEccType(c, u) != 0) return -1;
  return setUnit(c, u, 15, v);
}

[[nodiscard]] int CmlBeskGetUnitIgnoreEcc(CmlBeskContext *c, CmlAddress u, uint8_t *o) {
  if (checkEccType(c, u) != 0) return -1;
  return getUnit(c, u, 15, o);
}

int CmlBeskSetUnitWriteDpo(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 27, v); }
int CmlBeskGetUnitWriteDpo(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 27, o); }
int CmlBeskSetUnitRapidRecovery(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 28, v); }
int CmlBeskGetUnitRapidRecovery(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 28, o); }
int CmlBeskSetUnitProfile21(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 21, v); }
int CmlBeskGetUnitProfile21(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 21, o); }
int CmlBeskSetUnitProfile22(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setProfile(c, u, 22, v); }
int CmlBeskSetUnitProfile23(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setProfile(c, u, 23, v); }
int CmlBeskGetUnitProfile22(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getProfile(c, u, 22, o); }
int CmlBeskGetUnitProfile23(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getProfile(c, u, 23, o); }
int CmlBeskSetUnitIgnoreBbuNotReady(CmlBeskContext *c, CmlAddress u, uint8_t v) { return setUnit(c, u, 30, v); }
int CmlBeskGetUnitIgnoreBbuNotReady(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 30, o); }
int CmlBeskSetUnitPowerSaveTimer(CmlBeskContext *c, CmlAddress u, uint16_t m) { return setUnit(c, u, 31, m); }
int CmlBeskGetUnitPowerSaveTimer(CmlBeskContext *c, CmlAddress u, uint16_t *o) { return getUnit(c, u, 31, o); }
int CmlBeskGetUnitPowerSaveStatus(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 32, o); }

[[nodiscard]] int CmlBeskReadUnitPresence(CmlBeskContext *c, CmlAddress controller, uint8_t *presence64) {
  // The firmware's table may be shorter: the numbers it leaves out are absent.
  uint8_t presence[64] = {};
  if (CmlBeskGetParam(c, asController(controller), presence, sizeof presence, 3, 3, CmlParamSize(3, 3)) != 0)
    return -1;
  CmlCopyBytes(presence64, presence, sizeof presence);
  return 0;
}

int CmlBeskIsUnitPresent(CmlBeskContext *c, CmlAddress controller, uint8_t unit, uint8_t *present) {
  *present = 0;
  if (unit >= 64) return 0;
  uint8_t presence[64] = {};
  if (CmlBeskReadUnitPresence(c, controller, presence) != 0) return -1;
  *present = presence[unit];
  return 0;
}

int CmlBeskGetDriveFlags(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return getPort(c, d, 12, o); }
int CmlBeskGetDriveQueuingSupported(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return getPort(c, d, 15, o); }
int CmlBeskGetDriveQueuingEnabled(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return getPort(c, d, 16, o); }
int CmlBeskGetDriveLinkSpeeds(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return getPort(c, d, 17, o); }
int CmlBeskGetDriveLinkSpeed(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return getPort(c, d, 18, o); }
[[nodiscard]] int CmlBeskGetDriveWwn(CmlBeskContext *c, CmlAddress d, uint8_t *out8) {
  return eightBytes(c, d, portTable(d), 27, out8);
}

int CmlBeskIsDrivePresent(CmlBeskContext *c, CmlAddress controller, uint8_t port, uint8_t *present) {
  *present = 0;
  if (port & 0x80) return 0;
  uint8_t status[128] = {};
  if (!portStatus(c, controller, status)) return -1;
  *present = status[port] & 0x80;
  return 0;
}

int CmlBeskIsPortStatusNonzero(CmlBeskContext *c, CmlAddress controller, uint8_t port, uint8_t *nonzero) {
  *nonzero = 0;
  if (port & 0x80) return 0;
  uint8_t status[128] = {};
  if (!portStatus(c, controller, status)) return -1;
  *nonzero = status[port] ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlBeskGetDriveStatusList(CmlBeskContext *c, CmlAddressList128 list, uint8_t *out) {
  uint8_t status[128] = {};
  // A table that cannot be read fails as a single port's status does; the
  // caller's array stays as it was.
  if (!portStatus(c, list.entry[0], status)) return -1;
  const uint32_t count = list.count < 128 ? list.count : 128;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t port = list.entry[i].b[2];
    out[i] = port == 0xFF || port >= 128 ? 0 : status[port];
  }
  return 0;
}

[[nodiscard]] int CmlBeskSetPhyLinkSpeed(CmlBeskContext *c, CmlAddress p, uint8_t limit) {
  return writeValue(c, asController(p), phyTable(p), 4, CmlParamSize(0x80, 4), limit);
}
int CmlBeskGetPhyLinkControl(CmlBeskContext *c, CmlAddress p, uint8_t *o) { return getPhy(c, p, 4, o); }
int CmlBeskGetPhyLinkEnabled(CmlBeskContext *c, CmlAddress p, uint8_t *o) { return getPhy(c, p, 3, o); }
int CmlBeskGetPhyLinkSupported(CmlBeskContext *c, CmlAddress p, uint8_t *o) { return getPhy(c, p, 2, o); }
[[nodiscard]] int CmlBeskGetPhySasAddress(CmlBeskContext *c, CmlAddress p, uint8_t *out8) {
  return eightBytes(c, p, phyTable(p), 6, out8);
}

uint8_t CmlBeskIsValidPhy(CmlBeskContext *c, CmlAddress controller, uint8_t phy) {
  uint32_t count = 0;
  if (CmlBeskGetControllerPhyCount(c, asController(controller), &count) != 0) return 0;
  const uint32_t last = count > 0 ? count - 1 : 0;
  return phy <= last ? 1 : 0;
}

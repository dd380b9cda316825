// Unit, port and phy parameter accessors of the Besk back end: tables
// 0x300 + unit (address byte 4), 0x200 + port and 0x80 + phy (address
// byte 2), and the presence questions answered from the port status and
// unit presence summaries.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_UNIT_PARAMS_H
#define OMBRIX_MGMT_BESK_CML_BESK_UNIT_PARAMS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlBeskSetUnitName(CmlBeskContext *c, CmlAddress unit, const char *name21);
[[nodiscard]] int CmlBeskGetUnitName(CmlBeskContext *c, CmlAddress unit, char *name21);
[[nodiscard]] int CmlBeskGetUnitSerialNumber(CmlBeskContext *c, CmlAddress unit, char *serial21);
[[nodiscard]] int CmlBeskSetUnitAutoVerify(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitAutoVerify(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitQueuing(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskSetUnitIgnoreEcc(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitIgnoreEcc(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitWriteDpo(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitWriteDpo(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitRapidRecovery(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitRapidRecovery(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitProfile21(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitProfile21(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitProfile22(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskSetUnitProfile23(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitProfile22(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskGetUnitProfile23(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitIgnoreBbuNotReady(CmlBeskContext *c, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlBeskGetUnitIgnoreBbuNotReady(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskSetUnitPowerSaveTimer(CmlBeskContext *c, CmlAddress unit, uint16_t minutes);
[[nodiscard]] int CmlBeskGetUnitPowerSaveTimer(CmlBeskContext *c, CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlBeskGetUnitPowerSaveStatus(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
// The unit's presence byte into *present (0: absent); -1 with the transport's
// error when the presence table cannot be read, *present then 0.
[[nodiscard]] int CmlBeskIsUnitPresent(CmlBeskContext *c, CmlAddress controller, uint8_t unit, uint8_t *present);
// The presence bytes of the unit numbers 0..63 (0: absent), or -1 when the
// table cannot be read.
[[nodiscard]] int CmlBeskReadUnitPresence(CmlBeskContext *c, CmlAddress controller, uint8_t *presence64);

[[nodiscard]] int CmlBeskGetDriveFlags(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveQueuingSupported(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveQueuingEnabled(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveLinkSpeeds(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveLinkSpeed(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveWwn(CmlBeskContext *c, CmlAddress drive, uint8_t *out8);
// Bit 7 of the port's status byte into *present (0x80 present), and
// whether the byte is not 0 into *nonzero; -1 with the transport's error
// when the status table cannot be read, the answer then 0.
[[nodiscard]] int CmlBeskIsDrivePresent(CmlBeskContext *c, CmlAddress controller, uint8_t port, uint8_t *present);
[[nodiscard]] int CmlBeskIsPortStatusNonzero(CmlBeskContext *c, CmlAddress controller, uint8_t port, uint8_t *nonzero);
// The status byte of each listed port (0 for port 255); a failed read
// leaves the array alone and answers 0.
[[nodiscard]] int CmlBeskGetDriveStatusList(CmlBeskContext *c, CmlAddressList128 list, uint8_t *out);

[[nodiscard]] int CmlBeskSetPhyLinkSpeed(CmlBeskContext *c, CmlAddress phy, uint8_t limit);
[[nodiscard]] int CmlBeskGetPhyLinkControl(CmlBeskContext *c, CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlBeskGetPhyLinkEnabled(CmlBeskContext *c, CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlBeskGetPhyLinkSupported(CmlBeskContext *c, CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlBeskGetPhySasAddress(CmlBeskContext *c, CmlAddress phy, uint8_t *out8);
uint8_t CmlBeskIsValidPhy(CmlBeskContext *c, CmlAddress controller, uint8_t phy);

#endif

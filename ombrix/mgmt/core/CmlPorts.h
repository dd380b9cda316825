// Public and core operations of ports and phys: the port list, automatic
// drive detection, queuing and link speeds, the phy tables and the
// translation between ports and phys.
#ifndef OMBRIX_MGMT_CORE_CML_PORTS_H
#define OMBRIX_MGMT_CORE_CML_PORTS_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// Declares the calls that list ports and phys, translate between them and read or limit link
// speeds. They take addresses by value and return 0 or -1, with results delivered through
// pointers. The constant is the API error recorded when CmlSetPhyLinkSpeed is asked for 6.0 Gbps
// on generation 7 or 8.
enum : uint32_t { kCmlApiLinkSpeed6G = 134 };

[[nodiscard]] int CmlGetPortList(CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlEnablePortAutoDetect(CmlAddress controller, CmlAddressList128 ports);
[[nodiscard]] int CmlDisablePortAutoDetect(CmlAddress controller, CmlAddressList128 ports);
[[nodiscard]] int CmlGetQueuingSupported(CmlAddress port, uint8_t *out);
[[nodiscard]] int CmlGetQueuingEnabled(CmlAddress port, uint8_t *out);
[[nodiscard]] int CmlGetLinkSpeedSupported(CmlAddress port, uint8_t *out);
[[nodiscard]] int CmlGetLinkSpeed(CmlAddress port, uint8_t *out);
// Needs room for two bytes: supported speeds, then the current one.
[[nodiscard]] int CmlGetLinkSpeeds(CmlAddress port, uint8_t *out2);
[[nodiscard]] int CmlGetPhyPort(CmlAddress phy, CmlAddress *out);
[[nodiscard]] int CmlGetPortPhy(CmlAddress port, CmlAddress *out);
[[nodiscard]] int CmlGetPhyList(CmlAddress controller, CmlAddressList128 *out);
// Gives 1 only if no drive of the unit lacks queuing; the api argument is not used.
[[nodiscard]] int CmlCoreGetUnitQueuingSupported(CmlApiContext *api, CmlAddress unit, uint8_t *out);

[[nodiscard]] int CmlSetPhyLinkSpeed(CmlAddress phy, uint8_t limit);
[[nodiscard]] int CmlGetPhyLinkControl(CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlGetPhyLinkEnabled(CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlGetPhyLinkSupported(CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlGetPhyDeviceType(CmlAddress phy, uint8_t *out);
[[nodiscard]] int CmlGetPhySasAddress(CmlAddress phy, uint8_t *out8);

#endif

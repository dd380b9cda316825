// Object addresses: makers check their numbers and fill unused bytes with
// 0xFF; readers check the address type.
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// Packs object addresses into bytes and reads them back: byte 0 is the type, byte 1 the
// controller, byte 2 a port, phy or element, and byte 4 a unit or enclosure number. The Make
// functions check the full 32-bit arguments first, start from an address of all 0xFF, and assign
// *out only once the address is complete. The Get functions compare byte 0 with the type they
// serve and leave their outputs untouched on a mismatch. A failure on either side goes through
// refuse, so it records an API code and returns -1.
CmlAddress blank() {
  CmlAddress a;
  CmlFillBytes(a.b, 0xFF, sizeof a.b);
  return a;
}

// Returns -1 itself so that a caller can record the code and fail in a single return statement.
int refuse(uint32_t apiCode) {
  CmlRecordApiError(apiCode);
  return -1;
}

// Port and phy numbers run 0..127; 255 means none.
bool portNumber(uint32_t port) { return port <= 127 || port == 255; }

// Ports, drives and phys share this layout; only the type byte and the recorded code differ. The
// range check must come before the casts: port 300 would otherwise be cut to 44 and pass for a
// real port.
[[nodiscard]] int makeOnPort(uint8_t type, uint32_t controller, uint32_t port, uint32_t apiCode, CmlAddress *out) {
  if (controller > 15 || !portNumber(port)) return refuse(apiCode);
  CmlAddress a = blank();
  a.b[0] = type;
  a.b[1] = static_cast<uint8_t>(controller);
  // Port 255 stores 0xFF, the same value blank left there, so "no port" and "unused byte" look
  // alike.
  a.b[2] = static_cast<uint8_t>(port);
  *out = a;
  return 0;
}

// Only the type is checked; the numbers come back as stored, so a port made as 255 reads as 255.
[[nodiscard]] int getOnPort(CmlAddress a, uint8_t type, uint32_t apiCode, uint32_t *controller, uint32_t *port) {
  if (a.b[0] != type) return refuse(apiCode);
  *controller = a.b[1];
  *port = a.b[2];
  return 0;
}

// Enclosure elements: byte 4 holds the enclosure number + 64, 255 none.
[[nodiscard]] int getElement(CmlAddress a, uint8_t type, uint32_t apiCode, uint32_t *controller, uint32_t *enclosure,
               uint32_t *element) {
  if (a.b[0] != type) return refuse(apiCode);
  // An element without an enclosure is still a success: all three outputs become 255, even if
  // bytes 1 and 2 hold numbers, so callers must test for 255 as well as for -1.
  if (a.b[4] == 0xFF) {
    *controller = *enclosure = *element = 255;
    return 0;
  }
  *controller = a.b[1];
  *enclosure = static_cast<uint32_t>(a.b[4] - 64) & 0xFF;
  *element = a.b[2];
  return 0;
}

}  // namespace

[[nodiscard]] int CmlMakeControllerAddress(uint32_t controller, CmlAddress *out) {
  // 16 passes here, as the other makers' 15 does not.
  if (controller > 16) return refuse(kCmlApiBadController);
  CmlAddress a = blank();
  a.b[0] = kCmlAddrController;
  a.b[1] = static_cast<uint8_t>(controller);
  *out = a;
  return 0;
}

// The arguments run level3, unit, level1, level2, while the bytes run level1, level2, level3 from
// byte 5 on. The unit may be 0..63, or 255 for none.
[[nodiscard]] int CmlMakeUnitAddress(uint32_t controller, uint32_t level3, uint32_t unit, uint32_t level1, uint32_t level2,
                       CmlAddress *out) {
  if (controller > 15 || (unit > 63 && unit != 255)) return refuse(kCmlApiBadUnit);
  CmlAddress a = blank();
  a.b[0] = kCmlAddrUnit;
  a.b[1] = static_cast<uint8_t>(controller);
  a.b[4] = static_cast<uint8_t>(unit);
  // Levels are taken in turn while each is below 64.
  const uint32_t levels[3] = {level1, level2, level3};
  // The depth is one more than the number of levels stored. Levels 3, 7, 255 give bytes 5 and 6
  // the values 3 and 7, leave byte 7 at 0xFF and set the depth to 3.
  uint8_t depth = 1;
  // The first level of 64 or more ends the loop without an error, and later levels are dropped:
  // with level2 255 and level3 5, only level1 is stored.
  for (int i = 0; i < 3 && levels[i] < 64; ++i) {
    a.b[5 + i] = static_cast<uint8_t>(levels[i]);
    ++depth;
  }
  a.b[3] = depth;
  *out = a;
  return 0;
}

[[nodiscard]] int CmlMakePortAddress(uint32_t controller, uint32_t port, CmlAddress *out) {
  return makeOnPort(kCmlAddrPort, controller, port, kCmlApiBadPort, out);
}

// A drive is addressed by its port under the port type, so this gives the same bytes as
// CmlMakePortAddress; only the code recorded on refusal differs.
[[nodiscard]] int CmlMakeDriveAddress(uint32_t controller, uint32_t port, CmlAddress *out) {
  return makeOnPort(kCmlAddrPort, controller, port, kCmlApiBadDrive, out);
}

[[nodiscard]] int CmlMakePhyAddress(uint32_t controller, uint32_t phy, CmlAddress *out) {
  return makeOnPort(kCmlAddrPhy, controller, phy, kCmlApiBadPort, out);
}

// Accepts controller addresses only, though the other kinds carry the controller in byte 1 too.
[[nodiscard]] int CmlAddressGetController(CmlAddress a, uint32_t *controller) {
  if (a.b[0] != kCmlAddrController) return refuse(kCmlApiBadController);
  *controller = a.b[1];
  return 0;
}

// The outputs follow the argument order of CmlMakeUnitAddress. A level that was never stored reads
// as 255, and the depth in byte 3 is not returned.
[[nodiscard]] int CmlAddressGetUnit(CmlAddress a, uint32_t *controller, uint32_t *level3, uint32_t *unit, uint32_t *level1,
                      uint32_t *level2) {
  if (a.b[0] != kCmlAddrUnit) return refuse(kCmlApiBadUnit);
  *controller = a.b[1];
  *level3 = a.b[7];
  *unit = a.b[4];
  *level1 = a.b[5];
  *level2 = a.b[6];
  return 0;
}

[[nodiscard]] int CmlAddressGetUnitNumber(CmlAddress a, uint32_t *unit) {
  if (a.b[0] != kCmlAddrUnit) return refuse(kCmlApiBadUnit);
  *unit = a.b[4];
  return 0;
}

[[nodiscard]] int CmlAddressGetPort(CmlAddress a, uint32_t *controller, uint32_t *port) {
  return getOnPort(a, kCmlAddrPort, kCmlApiBadPort, controller, port);
}

[[nodiscard]] int CmlAddressGetDrive(CmlAddress a, uint32_t *controller, uint32_t *port) {
  return getOnPort(a, kCmlAddrPort, kCmlApiBadDrive, controller, port);
}

[[nodiscard]] int CmlAddressGetPhy(CmlAddress a, uint32_t *controller, uint32_t *phy) {
  return getOnPort(a, kCmlAddrPhy, kCmlApiBadPort, controller, phy);
}

[[nodiscard]] int CmlGetPortAddressOnly(CmlAddress a, CmlAddress *out) {
  if (a.b[0] != kCmlAddrPort) return refuse(kCmlApiBadPort);
  CmlAddress p = blank();
  // Three bytes cover type, controller and port; everything from byte 3 on stays 0xFF, so the
  // result matches what CmlMakePortAddress builds for the same port.
  CmlCopyBytes(p.b, a.b, 3);
  *out = p;
  return 0;
}

// Takes the enclosure type only; the address of a fan or slot has to go through
// CmlAddressToEnclosure first.
[[nodiscard]] int CmlAddressGetEnclosure(CmlAddress a, uint32_t *controller, uint32_t *enclosure) {
  if (a.b[0] != kCmlAddrEnclosure) return refuse(kCmlApiBadEnclosure);
  // 0xFF is tested before the 64 is taken off, because 255 - 64 would give 191 and look like a
  // number. A stored 66 gives enclosure 2.
  if (a.b[4] == 0xFF) {
    *controller = *enclosure = 255;
    return 0;
  }
  *controller = a.b[1];
  *enclosure = static_cast<uint32_t>(a.b[4] - 64) & 0xFF;
  return 0;
}

[[nodiscard]] int CmlAddressGetFan(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrFan, kCmlApiBadFan, c, e, x);
}
[[nodiscard]] int CmlAddressGetPowerSupply(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrPowerSupply, kCmlApiBadPowerSupply, c, e, x);
}
[[nodiscard]] int CmlAddressGetDoor(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrDoor, kCmlApiBadDoor, c, e, x);
}
[[nodiscard]] int CmlAddressGetAlarm(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrAlarm, kCmlApiBadAlarm, c, e, x);
}
[[nodiscard]] int CmlAddressGetSlot(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrSlot, kCmlApiBadSlot, c, e, x);
}
[[nodiscard]] int CmlAddressGetTempSensor(CmlAddress a, uint32_t *c, uint32_t *e, uint32_t *x) {
  return getElement(a, kCmlAddrTempSensor, kCmlApiBadTempSensor, c, e, x);
}

// Changes the type byte of the local copy and nothing else, so the enclosure number in byte 4
// carries over for CmlAddressGetEnclosure. Byte 2 keeps the element number, so results made from
// two fans of one enclosure still differ there.
[[nodiscard]] int CmlAddressToEnclosure(CmlAddress a, CmlAddress *out) {
  a.b[0] = kCmlAddrEnclosure;
  *out = a;
  return 0;
}

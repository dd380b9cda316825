// Helpers the Besk parameter accessors share: a parameter of up to eight
// bytes read into a zeroed local or written from one, its size taken from
// the size table unless given.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_ACCESS_H
#define OMBRIX_MGMT_BESK_CML_BESK_ACCESS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/besk/CmlBeskParams.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlTypes.h"

namespace cmlbesk {

// The wire table of an object's table: base + the object number.
inline uint16_t unitTable(CmlAddress a) { return static_cast<uint16_t>(0x300 + a.b[4]); }
inline uint16_t portTable(CmlAddress a) { return static_cast<uint16_t>(0x200 + a.b[2]); }
inline uint16_t phyTable(CmlAddress a) { return static_cast<uint16_t>(0x80 + a.b[2]); }

// The address with its type byte set to 1 (the device opened is the same).
inline CmlAddress asController(CmlAddress a) {
  a.b[0] = kCmlAddrController;
  return a;
}

[[nodiscard]] inline int readValue(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, uint32_t size,
                     uint64_t *v) {
  uint64_t local = 0;
  if (CmlBeskGetParam(ctx, a, &local, sizeof local, table, param, size) != 0) return -1;
  *v = local;
  return 0;
}

[[nodiscard]] inline int writeValue(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, uint32_t size,
                      uint64_t v) {
  return CmlBeskSetParam(ctx, a, &v, sizeof v, table, param, size);
}

// Reads into *out (narrowed); the out value is left alone on failure.
template <class T>
[[nodiscard]] int get(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, uint32_t size, T *out) {
  uint64_t v = 0;
  if (readValue(ctx, a, table, param, size, &v) != 0) return -1;
  *out = static_cast<T>(v);
  return 0;
}

// A parameter of a controller table, sized by the size table.
template <class T>
[[nodiscard]] int getCtrl(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, T *out) {
  return get(ctx, a, table, param, CmlParamSize(table, param), out);
}
[[nodiscard]] inline int setCtrl(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, uint64_t v) {
  return writeValue(ctx, a, table, param, CmlParamSize(table, param), v);
}

// A parameter of the unit's table.
template <class T>
[[nodiscard]] int getUnit(CmlBeskContext *ctx, CmlAddress a, uint16_t param, T *out) {
  return get(ctx, asController(a), unitTable(a), param, CmlParamSize(0x300, param), out);
}
[[nodiscard]] inline int setUnit(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint64_t v) {
  return writeValue(ctx, asController(a), unitTable(a), param, CmlParamSize(0x300, param), v);
}

// A parameter of the drive's port table.
template <class T>
[[nodiscard]] int getPort(CmlBeskContext *ctx, CmlAddress a, uint16_t param, T *out) {
  return get(ctx, asController(a), portTable(a), param, CmlParamSize(0x200, param), out);
}

}  // namespace cmlbesk

#endif

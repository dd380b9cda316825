// The firmware parameters of the second family's controllers: the
// catalogue each firmware knows (table, parameter, size, access and, for
// the Besk family, the generations that have it), and the reads and
// writes of the parameter commands answered from the controller model.
#ifndef HWSIM_QZ_PARAMS_H
#define HWSIM_QZ_PARAMS_H

#include <cstdint>
#include <string>

#include "platform/hwsim/QzModel.h"

namespace hwsim {

enum : uint8_t { kQzRead = 1, kQzWrite = 2 };

struct QzParamRow {
  uint16_t table;         // base id; the object number is added to it
  QzObject object;
  uint16_t param;
  uint16_t size;          // 0: the size varies
  uint8_t access;
  uint16_t generations;   // bit g: generation code g has it (older family: 0)
  bool text;
};

// The row of a stored parameter (by base table), or null.
const QzParamRow *qzParamRow(QzFamily f, uint16_t tableBase, uint16_t param);

// Short names of parameters in the state file ("model", "archId" ...).
struct QzParamAlias {
  QzObject object;
  const char *name;
  uint16_t table;
  uint16_t param;
};
const QzParamAlias *qzAliasByName(QzObject object, const std::string &name);
const QzParamAlias *qzAliasOf(QzObject object, uint16_t tableBase, uint16_t param);

// Firmware error codes the parameter commands answer (Besk codes; the
// older family's are the flags byte << 8 | status byte).
enum : uint16_t {
  kQzErrNoUnit = 0x010A,
  kQzErrNoTable = 0x010B,
  kQzErrNoParam = 0x010C,
  kQzErrPort = 0x010E,
  kQzErrSize = 0x010F,
  kQzErrNotChangeable = 0x01D2,
  kQzArvoErrNoTable = 0x15C1,
  kQzArvoErrNoParam = 0x16C1,
  kQzArvoErrSize = 0x10C1,
  kQzArvoErrUnit = 0x00CB,
};

struct QzParamRequest {
  uint16_t table = 0;     // as sent (Besk: with bit 15)
  uint16_t param = 0;
  uint16_t size = 0;
  uint8_t unitByte = 0;   // older family: the packet's unit byte
};

// A read: 0 with exactly `size` bytes in *value, or the firmware error.
[[nodiscard]] uint16_t qzGetParam(const QzController &c, const QzParamRequest &rq, Bytes *value);
// A write of `value` (size bytes): 0 or the firmware error. The
// generation-10 configuration lock (0x403/61) is the caller's.
[[nodiscard]] uint16_t qzSetParam(QzController &c, const QzParamRequest &rq, const Bytes &value);

// The table and object number a request names ("0x402/14", "0x205/3").
std::string qzParamName(QzFamily f, uint16_t table, uint16_t param);

// The unit descriptor as the firmware returns it. The older one, given the
// controller, names no port for a member whose drive is not on its port;
// its size is the same either way.
Bytes qzBeskDescriptor(const QzUnit &u);
Bytes qzArvoDescriptor(const QzUnit &u, const QzController *c = nullptr);

}  // namespace hwsim

#endif

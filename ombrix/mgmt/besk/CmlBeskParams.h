// The parameter size table of the Besk back end: per table id, the byte
// size of each parameter id (0: a parameter the library does not size).
#ifndef OMBRIX_MGMT_BESK_CML_BESK_PARAMS_H
#define OMBRIX_MGMT_BESK_CML_BESK_PARAMS_H

#include <cstdint>

struct CmlParamSizeTable {
  uint16_t table;          // base id; per-object tables add the object number
  uint16_t count;
  const uint32_t *sizes;
};

extern const CmlParamSizeTable CmlParamSizes[15];

// The size of (base table, parameter), or 0.
uint32_t CmlParamSize(uint16_t table, uint16_t param);

#endif

#pragma once

#include <cstdint>

#include "ambrisol/AbLibCommand.h"

// The system-level records every user of a controller library sends alike
// (no controller named): `cmd` with the caller's buffer.
inline AB_LIB_CMD_PARAM_S systemRecord(std::uint8_t cmd, void* data, std::uint32_t size) {
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_SYSTEM_CMD_TYPE;
  record.cmd = cmd;
  record.dataSize = size;
  record.pData = data;
  return record;
}

// The library's initialisation into the controller list at `list`: the
// caller handles up to 240 virtual drives (flag 1).
inline AB_LIB_CMD_PARAM_S initLibRecord(void* list, std::uint32_t size) {
  AB_LIB_CMD_PARAM_S record = systemRecord(AB_SYSTEM_INIT_LIB, list, size);
  record.flag = 1;
  return record;
}

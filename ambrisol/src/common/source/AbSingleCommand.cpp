#include "ambrisol/src/common/source/AbSingleCommand.h"

#include <cstring>

#include "ambrisol/src/common/source/AbPacket.h"

namespace {

[[nodiscard]] uint32_t sourceValue(const AB_LIB_CMD_PARAM_S *p, ABMboxSource s) {
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t *>(p) + at, sizeof v);
    return v;
  };
  switch (s) {
    case kMbU16At8: return p->pdDeviceId;
    case kMbU16At10: return p->ldTargetId;
    case kMbByte8: return static_cast<uint8_t>(p->pdDeviceId & 0xFF);
    case kMbByte10: return static_cast<uint8_t>(p->ldTargetId & 0xFF);
    case kMbByte16: return *AB_CmdParamAt(p, 16);
    case kMbU16At16: return u16(16);
    case kMbByte18: return *AB_CmdParamAt(p, 18);
    case kMbU32At16: return AB_CmdParamU32(p);
    case kMbConst1: return 1;
    default: return 0;
  }
}

}  // namespace

[[nodiscard]] uint32_t ABRunSingleCommand(AB_LIB_CMD_PARAM_S *p, const ABSingleCommandRow &row) {
  uint32_t minSize = row.minSize;
  if (minSize == kMinSizePrProperties) minSize = gAppsSupport240VDs ? 120 : 208;
  if (minSize && p->dataSize < minSize) return AB_ERR_BUFFER_TOO_SMALL;
  uint32_t length = 0;
  void *data = nullptr;
  if (row.data == kDataCaller) {
    length = p->dataSize;
    data = p->pData;
  } else if (row.data == kDataFixed) {
    length = row.fixedLength;
    data = p->pData;
  }
  AB_DCMD_INPUT_S d = ABDcmd(row.opcode, row.direction, length, data);
  for (const ABMboxField &f : row.mbox) {
    if (f.source == kMbNone) continue;
    uint32_t v = sourceValue(p, f.source);
    if (f.width == 1) ABDcmdMbox8(&d, f.offset, static_cast<uint8_t>(v));
    else if (f.width == 2) ABDcmdMbox16(&d, f.offset, static_cast<uint16_t>(v));
    else ABDcmdMbox32(&d, f.offset, v);
  }
  return SendDCMD(p->ctrlId, &d);
}

#include "ambrisol/src/common/source/AbCtrlCommands.h"

#include <cstdlib>
#include <cstring>

#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbSingleCommand.h"
#include "qdx/QdxCtrlInfo.h"

namespace {

// Rows of the single-command routines of this group.
constexpr ABSingleCommandRow kGetCtrlProp{0x01020100, 2, {}, kDataCaller, 0, 64};
constexpr ABSingleCommandRow kSetCtrlProp{0x01020200, 1, {}, kDataCaller, 0, 64};
constexpr ABSingleCommandRow kGetAlarm{0x01030100, 2, {}, kDataCaller, 0, 1};
constexpr ABSingleCommandRow kEnableAlarm{0x01030200, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kDisableAlarm{0x01030300, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kSilenceAlarm{0x01030400, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kGetPrStatus{0x01070100, 2, {}, kDataCaller, 0, 16};
constexpr ABSingleCommandRow kGetPrProps{0x01070200, 2, {}, kDataCaller, 0, kMinSizePrProperties};
constexpr ABSingleCommandRow kSetPrProps{0x01070300, 1, {}, kDataCaller, 0, kMinSizePrProperties};
constexpr ABSingleCommandRow kStartPr{0x01070400, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStopPr{0x01070500, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kReset{0x01050000, 0, {{1, 1, kMbConst1}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kBbuStatus{0x05010000, 2, {}, kDataFixed, 64, 64};
constexpr ABSingleCommandRow kBbuCapacity{0x05020000, 2, {}, kDataCaller, 0, 4};
constexpr ABSingleCommandRow kBbuDesign{0x05030000, 2, {}, kDataCaller, 0, 64};
constexpr ABSingleCommandRow kBbuLearn{0x05040000, 0, {}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kBbuGetProps{0x05050100, 2, {}, kDataCaller, 0, 32};
constexpr ABSingleCommandRow kBbuSetProps{0x05050200, 1, {}, kDataCaller, 0, 32};
constexpr ABSingleCommandRow kBbuSleep{0x05060100, 0, {}, kDataNone, 0, 0};

constexpr uint32_t kSelfCheckLength = 204800;

void put16(uint8_t *rec, size_t at, uint16_t v) { std::memcpy(rec + at, &v, sizeof v); }

}  // namespace

extern "C" [[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *out) {
  AB_DCMD_INPUT_S d = ABDcmd(0x01010000, AB_DIR_FROM_CTRL, sizeof(QdxCtrlInfo), out);
  if (uint32_t rc = SendDCMD(ctrlId, &d)) return rc;
  auto *rec = reinterpret_cast<uint8_t *>(out);
  if (rec[1928] == 0) {
    // A firmware that leaves the extended limits empty gets these.
    put16(rec, 1888, 0x0201);
    put16(rec, 1890, 0x0022);
    put16(rec, 1892, 0x0203);
    put16(rec, 1896, 0x0203);
    put16(rec, 1898, 0x0104);
    put16(rec, 1900, 0x1006);
    put16(rec, 1902, 0x1006);
    put16(rec, 1920, 256);
    put16(rec, 1922, 85);
    put16(rec, 1924, 85);
    put16(rec, 1926, 512);
    rec[1928] = 16;
  }
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetBBUStatusFunc(uint32_t ctrlId, void *out) {
  AB_DCMD_INPUT_S d = ABDcmd(0x05010000, AB_DIR_FROM_CTRL, 64, out);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxCtrlInfo)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetCtrlInfoFunc(p->ctrlId, static_cast<QdxCtrlInfo *>(p->pData));
}

extern "C" uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetCtrlProp); }
extern "C" uint32_t SetCtrlProp(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kSetCtrlProp); }
extern "C" uint32_t GetAlarm(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetAlarm); }
extern "C" uint32_t EnableAlarm(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kEnableAlarm); }
extern "C" uint32_t DisableAlarm(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kDisableAlarm); }
extern "C" uint32_t SilenceAlarm(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kSilenceAlarm); }
extern "C" uint32_t GetPatrolReadStatusInfo(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetPrStatus); }
extern "C" uint32_t GetPatrolReadProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetPrProps); }
extern "C" uint32_t SetPatrolReadProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kSetPrProps); }
extern "C" uint32_t StartPatrolReadOperation(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartPr); }
extern "C" uint32_t StopPatrolReadOperation(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStopPr); }
extern "C" uint32_t ResetController(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kReset); }
extern "C" uint32_t GetBBUStatus(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuStatus); }
extern "C" uint32_t GetBBUCapacityInfo(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuCapacity); }
extern "C" uint32_t GetBBUDesignInfo(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuDesign); }
extern "C" uint32_t BBULearn(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuLearn); }
extern "C" uint32_t GetBBUProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuGetProps); }
extern "C" uint32_t SetBBUProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuSetProps); }
extern "C" uint32_t BBUSleep(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kBbuSleep); }

extern "C" [[nodiscard]] uint32_t SelfCheckDiagnostic(AB_LIB_CMD_PARAM_S *p) {
  void *buf = std::calloc(1, kSelfCheckLength);
  if (!buf) return AB_ERR_NO_MEMORY;
  AB_DCMD_INPUT_S d = ABDcmd(0x01120100, 0, kSelfCheckLength, buf);
  ABDcmdMbox32(&d, 0, AB_CmdParamU32(p));
  uint32_t rc = SendDCMD(p->ctrlId, &d);
  std::free(buf);
  return rc;
}

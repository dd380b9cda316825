#include "hba/it/ItEvents.h"

#include <cstdio>
#include <cstring>

#include "hba/it/ItCache.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"

namespace it {

uint32_t gItFwLogSlot[AB_MAX_CONTROLLERS] = {};

namespace {

uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t rd32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t rd64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Argument types the IT text builder formats.
constexpr uint64_t kFormatted = (1ull << 1) | (1ull << 10) | (1ull << 12) | (1ull << 15) | (1ull << 23) |
                                (1ull << 26) | (1ull << 34);

bool knownCtrl(uint32_t ctrlId) { return CABSystem_GetCtrl(ctrlId) != nullptr; }

void refreshCtrl(uint32_t ctrlId) {
  if (CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId)) UpdateCtrlCache(ctrl);
}

// Firmware-log codes the IT library maps, with their catalogue codes.
uint32_t catalogueCode(uint32_t logCode) {
  switch (logCode) {
    case 1: return 0;
    case 2: return 20;
    case 3: return 21;
    case 4: return 22;
    case 27: return 189;
    case 30: return 222;
    case 93: return 299;
    case 94: return 300;
    default: return 0xFFFFFFFF;
  }
}

}  // namespace

const hba::EventTextStyle &ItEventTextStyle() {
  static const hba::EventTextStyle style{hba::kMptEventRows, kFormatted, true, true, ItMptLib};
  return style;
}

const hba::EventLogLib &ItEventLogLib() {
  static const hba::EventLogLib lib{ItConfigOps, knownCtrl, refreshCtrl, MapFirmwareLog, nullptr, true};
  return lib;
}

uint16_t GetDeviceIdByTargetId(uint32_t ctrlId, uint16_t targetId) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  AB_IT_PD_INFO_S pd;
  if (ctrl && GetPdInfoByTargetId(&ctrl->pdInfo, targetId, 0, &pd)) return pd.deviceId;
  DebugLog(kItLogFail, "%s: Invalid TargetId: %d", "GetDeviceIdByTargetId", targetId);
  return 0xFFFF;
}

void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt) {
  const uint16_t handle = rd16(address);
  const uint8_t slot = address[3];
  const uint16_t deviceId = GetDeviceIdByTargetId(ctrlId, handle);
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  const uint8_t encl = ctrl ? static_cast<uint8_t>(IsEnclIndexInCtrl(&ctrl->pdInfo, address[2])) : 0;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = encl;
  evt->args[3] = slot;
  DebugLog(kItLogEvents,
           "FillDeviceAddress : FWDeviceID = %d FWEnclIndex = %d, Slot = %d, AppDeviceID = %d AppEnclIndex = %d\n",
           handle, address[2], slot, deviceId, encl);
}

uint16_t MapFirmwareLog(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start, uint16_t room,
                        VZ_EVT_DETAIL *out) {
  int index = -1;
  uint32_t count = 0;
  if (hba::BeginMapWalk(ItEventLogLib(), q, ctrlId, &start, room, "MapFirmwareLog", &index, &count) <= 0) return 0;
  const uint32_t pos = CABSystem_GetCtrlIndex(ctrlId) % AB_MAX_CONTROLLERS;
  const hba::EventTextStyle &style = ItEventTextStyle();
  uint16_t kept = 0;
  const int n = q.count();
  for (uint32_t done = 0; done < count && kept < room; ++done, index = (index + 1) % n) {
    const uint8_t *entry = q.record(index);
    const uint16_t seq = rd16(entry + 12);
    const uint8_t *ld = entry + 20;  // log data
    const uint32_t logCode = rd32(ld);
    const uint32_t code = catalogueCode(logCode);
    if (code == 0xFFFFFFFF) {
      DebugLog(kItLogEvents, "MapFirmwareLog : Event not mapped; pLogDetail->EventCode = 0x%x\n", logCode);
      continue;
    }
    const hba::AB_EVT_DESCRIPTION *row = hba::EventDescription(style, code);
    VZ_EVT_DETAIL *e = &out[kept];
    std::memset(e, 0, sizeof *e);
    char text[hba::kMptDescOutSize] = {};
    e->seqNum = seq;
    e->timeStamp = hba::FirmwareLogTime(rd64(entry));
    switch (logCode) {
      case 1:
        std::memcpy(e->args, ld + 8, 8);
        std::snprintf(text, sizeof text, row->description, rd16(ld + 10), rd16(ld + 8), rd16(ld + 14), rd16(ld + 12));
        gItFwLogSlot[pos] = seq;
        break;
      case 3: {
        std::memcpy(e->args, ld + 8, 20);
        char image[21] = {};
        std::memcpy(image, ld + 8, 20);
        std::snprintf(text, sizeof text, row->description, image);
        break;
      }
      case 27: case 93: case 94: {
        FillDeviceAddress(ctrlId, ld + 8, e);
        const hba::EvtDescArg arg = hba::EvtNum(rd32(e->args));
        hba::GenerateDescStr(style, text, static_cast<uint8_t>(row->argtype), row->description, 1, &arg);
        break;
      }
      default:  // 2, 4, 30: the row's text as it stands
        std::snprintf(text, sizeof text, "%s", row->description);
        break;
    }
    if (hba::KeepEvent(row, classLocale, e, text)) ++kept;
  }
  DebugLog(kItLogEvents, "MapFirmwareLog : Exit : numEntries = %d\n", kept);
  return kept;
}

uint32_t GetEventSequenceInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "GetEventSequenceInfo");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < sizeof(QdxEventLogInfo)) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < VZ_EVT_LOG_INFO (%d)", "GetEventSequenceInfo", rec->dataSize,
             static_cast<int>(sizeof(QdxEventLogInfo)));
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  return hba::GetEventSequenceInfo(ItEventLogLib(), rec->ctrlId, static_cast<QdxEventLogInfo *>(rec->pData));
}

uint32_t GetEventDetails(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "GetEventDetails");
    return AB_ERR_NULL_POINTER;
  }
  return hba::GetEventDetails(ItEventLogLib(), rec);
}

uint32_t ClearEventLog(AB_LIB_CMD_PARAM_S *rec) { return hba::ClearLogPage0(ItEventLogLib(), rec->ctrlId); }

}  // namespace it

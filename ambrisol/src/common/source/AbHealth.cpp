#include "ambrisol/src/common/source/AbHealth.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbEnclosure.h"
#include "ambrisol/src/common/source/AbLibEntry.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/AbEnclTopoRecords.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEnclosure.h"

namespace {

constexpr uint32_t kStatusBufferSize = 2048;
constexpr uint16_t kUnknownCounter = 5;  // status code 6

}  // namespace

extern "C" [[nodiscard]] uint32_t GetCtrlHealthFunc(uint32_t ctrlId, AB_CTRL_HEALTH_S *out) {
  auto *info = new (std::nothrow) QdxCtrlInfo;
  if (!info) return AB_ERR_NO_MEMORY;
  std::memset(info, 0, sizeof *info);
  if (uint32_t rc = GetCtrlInfoFunc(ctrlId, info)) {
    DebugLog("GetCtrlHealthFunc: GetCtrlInfoFunc failed, rval 0x%x\n", rc);
    std::memset(info, 0, sizeof *info);
  } else {
    out->ldOptimal = static_cast<uint16_t>(info->ldPresent - info->ldDegraded - info->ldOffline);
    out->ldDegraded = info->ldDegraded;
    out->ldOffline = info->ldOffline;
    out->pdGood = static_cast<uint16_t>(info->pdDiskPresent - info->pdDiskPredFailure - info->pdDiskFailed);
    out->pdPredictiveFailure = info->pdDiskPredFailure;
    out->pdFailed = info->pdDiskFailed;
    out->memUncorrectableErrors = info->memUncorrectableErrors;
  }
  out->bbuPresent = info->hwPresent & kQdxHwBattery;
  delete info;
  if (out->bbuPresent) {
    uint8_t bbu[64] = {};
    if (uint32_t rc = GetBBUStatusFunc(ctrlId, bbu))
      DebugLog("GetCtrlHealthFunc: GetBBUStatusFunc failed, rval 0x%x\n", rc);
    else
      out->bbuStatus = static_cast<uint8_t>((out->bbuStatus & ~0x07) | (bbu[8] & 0x07));
  }
  auto *status = static_cast<uint8_t *>(std::malloc(kStatusBufferSize));
  if (!status) {
    DebugLog("GetCtrlHealth: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  auto *list = new (std::nothrow) QdxEnclList;
  uint32_t rc = list ? GetEnclListFunc(ctrlId, list) : AB_ERR_NO_MEMORY;
  if (rc) {
    DebugLog("GetCtrlHealthFunc: GetEnclListFunc failed, rval 0x%x\n", rc);
    delete list;
    std::free(status);
    return AB_SUCCESS;
  }
  uint32_t n = list->count > 32 ? 32 : list->count;
  for (uint32_t i = 0; i < n; ++i) {
    const QdxEnclEntry &e = list->encl[i];
    AB_ENCL_HEALTH_S &h = out->encl[i];
    std::memset(status, 0, kStatusBufferSize);
    if (uint32_t st = GetEnclStatusFunc(ctrlId, e.deviceId, kStatusBufferSize, status)) {
      DebugLog("GetCtrlHealth: GetEnclStatusFunc failed. Encl deviceId %d may be turned off, rval 0x%x\n",
               e.deviceId, st);
      h.powerSupplies.counter[kUnknownCounter] = e.numPowerSupplies;
      h.fans.counter[kUnknownCounter] = e.numFans;
      h.tempSensors.counter[kUnknownCounter] = e.numTempSensors;
      h.sims.counter[kUnknownCounter] = e.numSims;
    } else {
      AB_ENCL_STATUS_S hdr;
      std::memcpy(&hdr, status, sizeof hdr);
      // Never past what the status buffer holds.
      uint32_t maxEntries = (kStatusBufferSize - AB_ENCL_STATUS_HDR_SIZE) / sizeof(AB_ENCL_ELEMENT_S);
      auto element = [&](uint32_t index) {
        AB_ENCL_ELEMENT_S el;
        std::memcpy(&el, status + AB_ENCL_STATUS_HDR_SIZE + index * sizeof el, sizeof el);
        return el;
      };
      struct Group {
        uint32_t count;
        AB_ENCL_HEALTH_BLOCK_S *block;
      } groups[] = {{hdr.slotCount, nullptr},         {hdr.powerSupplyCount, &h.powerSupplies},
                    {hdr.fanCount, &h.fans},          {hdr.tempSensorCount, &h.tempSensors},
                    {hdr.alarmCount, nullptr},        {hdr.simCount, &h.sims}};
      uint32_t index = 0;
      for (const Group &g : groups) {
        for (uint32_t k = 0; k < g.count && index < maxEntries; ++k, ++index)
          if (g.block) FillEnclElemHealth(element(index).statusCode, g.block->counter);
      }
    }
    ++out->enclCount;
  }
  delete list;
  std::free(status);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetCtrlHealth(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_CTRL_HEALTH_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  std::memset(p->pData, 0, sizeof(AB_CTRL_HEALTH_S));
  return GetCtrlHealthFunc(p->ctrlId, static_cast<AB_CTRL_HEALTH_S *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_SYSTEM_HEALTH_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<AB_SYSTEM_HEALTH_S *>(p->pData);
  std::memset(out, 0, sizeof *out);
  uint32_t rc = AB_SUCCESS;
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS && out->count < CABSystem_GetCount(&gABSystem); ++i) {
    CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, i);
    if (!c || CABCtrl_GetId(c) == -1) continue;
    const uint32_t id = static_cast<uint32_t>(CABCtrl_GetId(c));
    // Firmware commands to a controller run under its mutex.
    rc = ABWithCtrlLock(id, [&] { return GetCtrlHealthFunc(id, &out->ctrl[out->count]); });
    if (rc) DebugLog("GetSystemHealth: GetCtrlHealthFunc failed, rval = %X\n", rc);
    ++out->count;
  }
  return rc;
}

extern "C" void PrintVersions() {
  AB_LIB_VER_S ver;
  if (GetLibVersionFunc(&ver) == AB_SUCCESS) {
    char first[8] = {}, second[9] = {};
    std::memcpy(first, ver.first, sizeof ver.first);
    std::memcpy(second, ver.second, sizeof ver.second);
    DebugLog("Ambrisol version : %s.%s\n", second, first);
  }
  uint32_t count = CABSystem_GetCount(&gABSystem);
  if (count == 0) return;
  auto *info = new (std::nothrow) QdxCtrlInfo;
  if (!info) return;
  for (uint32_t pos = 0; pos < count && pos < AB_MAX_CONTROLLERS; ++pos) {
    CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, pos);
    if (!c || CABCtrl_GetId(c) == -1) continue;
    const uint32_t id = static_cast<uint32_t>(CABCtrl_GetId(c));
    AB_DRIVER_VERSION_S drv;
    std::memset(&drv, 0, sizeof drv);
    AB_LIB_CMD_PARAM_S r;
    std::memset(&r, 0, sizeof r);
    r.cmdType = AB_CTRL_CMD_TYPE;
    r.cmd = AB_CTRL_GET_DRIVER_VERSION;
    r.ctrlId = id;
    r.dataSize = sizeof drv;
    r.pData = &drv;
    // The report goes to the debug log only; a failed read logs empty fields.
    (void)GetDriverVersion(&r);
    char osName[17] = {}, osVer[13] = {}, drvName[21] = {}, drvVer[33] = {};
    std::memcpy(osName, drv.osName, sizeof drv.osName);
    std::memcpy(osVer, drv.osVersion, sizeof drv.osVersion);
    std::memcpy(drvName, drv.driverName, sizeof drv.driverName);
    std::memcpy(drvVer, drv.driverVersion, sizeof drv.driverVersion);
    DebugLog("OS Name : %s   OS Version : %s\n", osName, osVer);
    DebugLog("Driver Name : %s   Driver Version : %s\n", drvName, drvVer);
    std::memset(info, 0, sizeof *info);
    if (GetCtrlInfoFunc(id, info) == AB_SUCCESS) {
      DebugLog("Controller Id = %d\n", id);
      uint32_t n = info->imageComponentCount > 8 ? 8 : info->imageComponentCount;
      for (uint32_t i = 0; i < n; ++i) {
        char name[9] = {}, version[33] = {};
        std::memcpy(name, info->imageComponents[i].name, 8);
        std::memcpy(version, info->imageComponents[i].version, 32);
        DebugLog("ImageComponent[%d] => Name : %s   Version : %s\n", i, name, version);
      }
    }
  }
  delete info;
}

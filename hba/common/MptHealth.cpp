#include "hba/common/MptHealth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace hba {
namespace {

void countElements(AB_ENCL_HEALTH_BLOCK_S *block, const AB_ENCL_ELEMENT_S *entries, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t code = entries[i].statusCode;
    if (code >= 1 && code <= 7) ++block->counter[code - 1];
  }
}

constexpr uint32_t kUnknown = 6 - 1;  // counter of status code 6

}  // namespace

[[nodiscard]] uint32_t GetCtrlHealth(const HealthLib &h, uint32_t ctrlId, AB_CTRL_HEALTH_S *health) {
  const MptLib &L = *h.ses->ops->lib;
  if (!health) return AB_ERR_NULL_POINTER;
  std::memset(health, 0, sizeof *health);
  if (!h.known(ctrlId)) {
    MptLog(L, kMptLogFail, "GetCtrlInfoFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  auto *info = new (std::nothrow) QdxCtrlInfo;
  if (!info) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  // A controller whose information or enclosure list cannot be read is not
  // reported healthy: the rest of the record is still filled, and the first
  // of these failures is the answer.
  uint32_t failed = AB_SUCCESS;
  uint32_t rc = h.ctrlInfo(ctrlId, info);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: GetCtrlInfoFunc failed, rval 0x%x\n", rc);
    failed = rc;
  } else if (info->readStatus[kQdxReadIocPage6] != AB_SUCCESS ||
             info->readStatus[kQdxReadRaidVolumePages] != AB_SUCCESS) {
    // The volume counts and the failed members rest on the RAID limits and
    // on each volume's page: unread, they are no healthy zero nor a count
    // short of the volumes that could not be read.
    const bool limits = info->readStatus[kQdxReadIocPage6] != AB_SUCCESS;
    failed = limits ? info->readStatus[kQdxReadIocPage6] : info->readStatus[kQdxReadRaidVolumePages];
    MptLog(L, kMptLogFail,
           limits ? "GetCtrlHealth: the RAID limits could not be read, rval 0x%x\n"
                  : "GetCtrlHealth: a RAID volume page could not be read, rval 0x%x\n",
           failed);
    health->pdPredictiveFailure = info->pdDiskPredFailure;
    health->memUncorrectableErrors = info->memUncorrectableErrors;
  } else {
    const uint32_t down = static_cast<uint32_t>(info->ldDegraded) + info->ldOffline;
    health->ldOptimal = static_cast<uint16_t>(info->ldPresent > down ? info->ldPresent - down : 0);
    health->ldDegraded = info->ldDegraded;
    health->ldOffline = info->ldOffline;
    health->pdPredictiveFailure = info->pdDiskPredFailure;
    health->pdFailed = info->pdDiskFailed;
    health->memUncorrectableErrors = info->memUncorrectableErrors;
  }
  delete info;
  // A drive whose type is not known may be a good disk: the count stands
  // with the drives whose type was read, and the answer is that read's.
  uint32_t typeUnread = AB_SUCCESS;
  health->pdGood = static_cast<uint16_t>(h.diskCount(ctrlId, &typeUnread));
  if (typeUnread != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: a drive's device type or state could not be read, rval 0x%x\n", typeUnread);
    if (failed == AB_SUCCESS) failed = typeUnread;
  }

  auto *status = static_cast<uint8_t *>(std::malloc(kMptSesPageBuffer));
  auto *list = new (std::nothrow) QdxEnclList;
  if (!status || !list) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: Memory alloc failed\n");
    std::free(status);
    delete list;
    return AB_ERR_NO_MEMORY;
  }
  // An enclosure one of whose SES pages cannot be read keeps its block
  // (its counts unknown where they rest on that page); the health answers
  // that read's status with the other enclosures' blocks.
  EnclListUnread unread{};
  rc = GetEnclListFunc(*h.ses, ctrlId, list, &unread);
  if (rc == AB_SUCCESS && unread.status != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: an enclosure's page could not be read, rval 0x%x\n", unread.status);
    if (failed == AB_SUCCESS) failed = unread.status;
  }
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "GetCtrlHealth: GetEnclListFunc failed, rval 0x%x\n", rc);
    if (failed == AB_SUCCESS) failed = rc;
  } else {
    for (uint32_t i = 0; i < list->count && i < kMptMaxEnclosures; ++i) {
      const QdxEnclEntry &e = list->encl[i];
      AB_ENCL_HEALTH_S &block = health->encl[i];
      std::memset(status, 0, kMptSesPageBuffer);
      uint32_t s = GetEnclStatusFunc(*h.ses, ctrlId, e.deviceId, kMptSesPageBuffer, status);
      const auto *r = reinterpret_cast<const AB_ENCL_STATUS_S *>(status);
      // A record too large for the buffer brings its counts without its
      // entries: the element states are not read.
      if (s == AB_SUCCESS && r->Size > kMptSesPageBuffer) s = AB_ERR_BUFFER_TOO_SMALL;
      if (s == AB_SUCCESS) {
        const auto *entries = reinterpret_cast<const AB_ENCL_ELEMENT_S *>(status + AB_ENCL_STATUS_HDR_SIZE);
        const uint32_t ps = r->slotCount, fans = ps + r->powerSupplyCount, temps = fans + r->fanCount,
                       alarms = temps + r->tempSensorCount, sims = alarms + r->alarmCount;
        countElements(&block.powerSupplies, entries + ps, r->powerSupplyCount);
        countElements(&block.fans, entries + fans, r->fanCount);
        countElements(&block.tempSensors, entries + temps, r->tempSensorCount);
        countElements(&block.sims, entries + sims, r->simCount);
      } else {
        // Elements whose states could not be read are counted as of an
        // unknown state, never as none; the read's status is the health's
        // answer unless an earlier read failed.
        MptLog(L, kMptLogFail, "GetCtrlHealth: GetEnclStatusFunc failed. Encl deviceId %d may be turned off, rval 0x%x\n",
               e.deviceId, s);
        block.powerSupplies.counter[kUnknown] = e.numPowerSupplies;
        block.fans.counter[kUnknown] = e.numFans;
        block.tempSensors.counter[kUnknown] = e.numTempSensors;
        block.sims.counter[kUnknown] = e.numSims;
        if (failed == AB_SUCCESS) failed = s;
      }
      ++health->enclCount;
    }
  }
  std::free(status);
  delete list;
  return failed;
}

[[nodiscard]] uint32_t GetSystemHealth(const HealthLib &h, AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_SYSTEM_HEALTH_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<AB_SYSTEM_HEALTH_S *>(rec->pData);
  std::memset(out, 0, sizeof *out);
  uint32_t first = AB_SUCCESS;
  const uint32_t count = std::min<uint32_t>(h.count(), AB_MAX_CONTROLLERS);
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS && out->count < count; ++pos) {
    uint32_t ctrlId = 0;
    if (!h.at(pos, &ctrlId)) continue;
    // One controller's mutex at a time, as a command would hold it.
    uint32_t rc = h.lock(ctrlId);
    if (rc == AB_SUCCESS) {
      rc = GetCtrlHealth(h, ctrlId, &out->ctrl[out->count]);
      h.unlock(ctrlId);
    }
    ++out->count;
    if (rc != AB_SUCCESS) {
      MptLog(*h.ses->ops->lib, kMptLogFail, "GetSystemHealth: GetCtrlHealth failed, rval = %X\n", rc);
      // The first failing controller is the one reported.
      if (first == AB_SUCCESS) first = rc;
    }
  }
  return first;
}

}  // namespace hba

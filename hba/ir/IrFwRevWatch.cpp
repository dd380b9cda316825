#include "hba/ir/IrFwRevWatch.h"

#include <cstdio>
#include <cstring>

#include "hba/ir/IrAen.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSes.h"
#include "hba/ir/IrSystem.h"

namespace ir {
namespace {

constexpr uint32_t kInquiryLength = 96;
constexpr uint32_t kRevisionAt = 32;

// INQUIRY of a drive, routed as a volume member when it is one.
[[nodiscard]] uint32_t inquire(uint32_t ctrlId, const AB_IR_PD_INFO_S &pd, bool *member, uint8_t *inquiry) {
  AB_PD_VOL_INFO_T vol{};
  // Without the answer the INQUIRY could go the wrong way.
  const uint32_t rc = IsPdInVol(ctrlId, pd.devHandle, &vol);
  if (rc != AB_SUCCESS) return rc;
  *member = vol.configKind != 0;
  const uint8_t number = *member ? vol.physDiskPage0.PhysDiskNum : pd.physDiskNum;
  const AB_SCSI_ADDRESS_S address{ctrlId, pd.targetId, pd.devHandle, number};
  return FireSCSIInquiry(address, kInquiryLength, inquiry, 0, *member);
}

// The product revision as a string of at most four characters: a NUL ends
// it and the rest is zeros.
void takeRevision(const uint8_t *inquiry, char revision[4]) {
  std::memset(revision, 0, 4);
  for (int i = 0; i < 4 && inquiry[kRevisionAt + i]; ++i) revision[i] = static_cast<char>(inquiry[kRevisionAt + i]);
}

// A revision for the log (it need not be NUL-terminated).
struct Text {
  char s[5];
  explicit Text(const char revision[4]) {
    std::memcpy(s, revision, 4);
    s[4] = 0;
  }
};

void queueRevisionEvent(uint32_t position, const AB_IR_PD_INFO_S &pd) {
  VZ_EVT_DETAIL evt;
  BuildPdEvent(position, 300, 0, pd.deviceId, pd.enclIndex, pd.slot, &evt);
  uint32_t address;
  std::memcpy(&address, evt.args, 4);
  char text[kIrDescOutSize] = {};
  const EvtDescArg arg = EvtNum(address);
  if (const AB_EVT_DESCRIPTION *row = EventDescription(300)) GenerateDescStr(text, 10, row->description, 1, &arg);
  {
    const size_t n = strnlen(text, sizeof evt.description - 1);  // at most 127 characters of the text
    std::memcpy(evt.description, text, n);
    evt.description[n] = 0;
  }
  if (!QueueLibraryEvent(position, evt)) DebugLog("monitorPdFwRev: event queue full, event dropped\n");
}

}  // namespace

[[nodiscard]] uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId) {
  DebugLog("initPdFwRevList: Entry ");
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  AB_IR_PD_INFO_S pd;
  if (!ctrl || !CopyPdByDeviceId(ctrlId, deviceId, &pd)) {
    DebugLog("initPdFwRevList: Exit ");
    return AB_SUCCESS;
  }
  CABIRPDInfo &c = ctrl->pdInfo;
  if (c.fwRevisionCount >= kIrMaxPds) {
    DebugLog("initPdFwRevList: revision list full, DeviceId %d not entered\n", deviceId);
    DebugLog("initPdFwRevList: Exit ");
    return AB_SUCCESS;
  }
  bool member = false;
  uint8_t inquiry[kInquiryLength];
  uint32_t rc = inquire(ctrlId, pd, &member, inquiry);
  AB_IR_PD_FW_REV_S &entry = c.fwRevisions[c.fwRevisionCount];
  std::memset(&entry, 0, sizeof entry);
  if (rc == AB_SUCCESS) {
    entry.sasAddress = pd.sasAddress[0];
    takeRevision(inquiry, entry.revision);
    DebugLog("initPdFwRevList: DeviceId %d ------ Firmware Revision %s", deviceId, Text(entry.revision).s);
  } else {
    DebugLog("initPdFwRevList: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n", deviceId, rc);
  }
  ++c.fwRevisionCount;
  DebugLog("initPdFwRevList: Exit ");
  return rc;
}

[[nodiscard]] uint32_t monitorPdFwRev(uint32_t ctrlId, const std::vector<QdxPdAddress> &list) {
  DebugLog("monitorPdFwRev: Entry ");
  const uint32_t position = gABSystemIR.GetCtrlIndex(ctrlId);
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (position >= AB_MAX_CONTROLLERS || !ctrl) return AB_ERR_INVALID_CTRL;
  CABIRPDInfo &c = ctrl->pdInfo;

  // Entries of drives that left the list go; so does the empty entry of a
  // drive that did not answer at discovery.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < c.fwRevisionCount && i < kIrMaxPds; ++i) {
    const uint64_t address = c.fwRevisions[i].sasAddress;
    bool listed = false;
    for (const QdxPdAddress &e : list) listed = listed || (address != 0 && e.sasAddress[0] == address);
    if (listed) c.fwRevisions[kept++] = c.fwRevisions[i];
  }
  c.fwRevisionCount = kept;

  auto append = [&](const AB_IR_PD_INFO_S &pd, const char revision[4]) {
    if (c.fwRevisionCount >= kIrMaxPds) {
      DebugLog("monitorPdFwRev: revision list full, DeviceId %d not entered\n", pd.deviceId);
      return;
    }
    AB_IR_PD_FW_REV_S &entry = c.fwRevisions[c.fwRevisionCount++];
    entry.sasAddress = pd.sasAddress[0];
    std::memcpy(entry.revision, revision, 4);
  };

  uint32_t last = AB_SUCCESS;
  for (const QdxPdAddress &e : list) {
    AB_IR_PD_INFO_S pd;
    if (!CopyPdByDeviceId(ctrlId, e.deviceId, &pd) || pd.deviceType != 0) continue;
    bool member = false;
    uint8_t inquiry[kInquiryLength];
    last = inquire(ctrlId, pd, &member, inquiry);
    if (last != AB_SUCCESS) {
      DebugLog("monitorPdFwRev: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n", e.deviceId, last);
      continue;
    }
    char revision[4];
    takeRevision(inquiry, revision);
    AB_IR_PD_FW_REV_S *found = nullptr;
    for (uint32_t i = 0; i < kept && !found; ++i)
      if (c.fwRevisions[i].sasAddress == pd.sasAddress[0]) found = &c.fwRevisions[i];
    if (!found) {
      append(pd, revision);
      continue;
    }
    DebugLog("monitorPdFwRev: Firmware Revision stored %s", Text(found->revision).s);
    DebugLog("monitorPdFwRev: Firmware Revision from INQ cmd %s", Text(revision).s);
    if (std::strncmp(found->revision, revision, 4) == 0) {
      DebugLog("monitorPdFwRev: Firmware Revision same as previous ");
      continue;
    }
    std::memcpy(found->revision, revision, 4);
    DebugLog("monitorPdFwRev: Firmware Revision updated to %s", Text(revision).s);
    if (!member) {
      queueRevisionEvent(position, pd);
      DebugLog("monitorPdFwRev: VZ_EVT_PD_FW_DOWNLOAD_COMPLETE -> devId = 0x%x, enclIndex = 0x%x, slot = 0x%x",
               pd.deviceId, pd.enclIndex, pd.slot);
    }
  }
  DebugLog("monitorPdFwRev: Exit ");
  return last;
}

}  // namespace ir

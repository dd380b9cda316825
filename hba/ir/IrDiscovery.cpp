#include "hba/ir/IrDiscovery.h"

#include <cstring>
#include <new>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrEnclMonitor.h"
#include "hba/ir/IrFwRevWatch.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSes.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "msgzol/MsgzolIoctl.h"

namespace ir {
namespace {

void takePciLocation(CABCtrl *ctrl, uint32_t word) {
  ctrl->device = static_cast<uint8_t>(msgzolPciDevice(word));
  ctrl->function = static_cast<uint8_t>(msgzolPciFunction(word));
  ctrl->bus = static_cast<uint8_t>(msgzolPciBus(word) & 0xFFu);
}

void adapterInformation(CABCtrl *ctrl, uint32_t position) {
  if (VMWARE_NATIVE_DRV_SUPPORT) {
    DebugLog("DiscoverCtrl: Adapter Info \n");
    auto *info = static_cast<msgzol_ioctl_iocinfo *>(IrAllocLow(sizeof(msgzol_ioctl_iocinfo)));
    if (!info) return;
    int rc = IrOsPort().mgmtInvoke(mgmtHandle[position], MSGZOL_IOCINFO, info);
    if (rc != 0) {
      DebugLog("DiscoverCtrl: Invoke failed rc : %d\n", rc);
      ctrl->locationStatus = AB_ERR_IOCTL_FAILED;
    } else {
      DebugLog("GetIocInfo: The kernel has provided bios version back %d\n", info->bios_version);
      DebugLog("GetIocInfo: The kernel has provided pci_id %d\n", info->pci_id);
      DebugLog("GetIocInfo: The kernel has provided subsystem_device %d\n", info->subsystem_device);
      DebugLog("GetIocInfo: The kernel has provided subsystem_vendor %d\n", info->subsystem_vendor);
      DebugLog("GetIocInfo: The kernel has provided firmware_version %d -- %8x\n", info->firmware_version,
               info->firmware_version);
      DebugLog("GetIocInfo: The kernel has provided driver_version %d ---  %x \n", info->driver_version[0],
               static_cast<unsigned>(static_cast<uint8_t>(info->driver_version[0])));
      if (info->adapter_type == kMsgzolAdapterTypeIr)
        takePciLocation(ctrl, info->pci_information);
      else
        DebugLog("DiscoverCtrl: GetAdapterInfo failed rval 0x%x; pCtrl %d\n", info->adapter_type,
                 static_cast<int>(position));
    }
    IrFreeLow(info);
    return;
  }
  zol2_adapter_info info;
  uint32_t rc = GetAdapterInfoCommon(ctrl->ctrlId, &info);
  if (rc != AB_SUCCESS) ctrl->locationStatus = rc;
  if (rc != AB_SUCCESS || info.AdapterType != kMsgzolAdapterTypeIr)
    DebugLog("DiscoverCtrl: GetAdapterInfo failed rval 0x%x; pCtrl %d\n", rc, static_cast<int>(position));
  else
    takePciLocation(ctrl, info.PciInfo.location);
}

}  // namespace

[[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list) {
  std::memset(list, 0, sizeof *list);
  DebugLog("DiscoverCtrl: Entry \n");
  uint32_t rc = vmwareNativeDriverDiscovery();
  if (rc != AB_SUCCESS) DebugLog("nativeDriverDiscovery failed with rval = 0x%x\n", rc);
  // The management library could not be asked: the control node is no
  // stand-in for the adapters it may serve.
  if (rc == AB_ERR_OS_DEVICE) return rc;
  DebugLog("DiscoverCtrl :NativeDriverDiscovery Flag = %d\n", VMWARE_NATIVE_DRV_SUPPORT);
  if (!VMWARE_NATIVE_DRV_SUPPORT) {
    rc = OsSpecificInit();
    if (rc != AB_SUCCESS) {
      DebugLog("OSSpecificInit failed with rval = 0x%x\n", rc);
      return rc;
    }
    rc = OSSpecificDiscoverCtrl();
    if (rc != AB_SUCCESS) {
      DebugLog("OSSpecificDiscoverCtrl failed with rval = 0x%x\n", rc);
      return rc;
    }
  }
  uint32_t count = gABSystemIR.m_count;
  for (uint32_t i = 0; i < count; ++i) {
    CABCtrl *ctrl = gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(i));
    if (!ctrl || ctrl->readStatus != 0) continue;
    adapterInformation(ctrl, i);
    std::memset(&ctrl->m_iocFactsReply, 0, sizeof ctrl->m_iocFactsReply);
    rc = GetIOCFacts(ctrl->ctrlId, &ctrl->m_iocFactsReply);
    // The reply comes whatever the IOC answered; one that refused the
    // request carries no facts.
    if (rc == AB_SUCCESS) rc = CheckReply(&ctrl->m_iocFactsReply);
    if (rc != AB_SUCCESS) {
      // The facts tell whether the firmware offers volumes, and with it
      // whether the adapter is the RAID tools' or ours: unread, it keeps its
      // place as unreadable, so that no other adapter takes its number and a
      // command naming it fails with this status.
      DebugLog("DiscoverCtrl: GetIOCFacts failed rval 0x%x; pCtrl %d\n", rc, static_cast<int>(i));
      ctrl->readStatus = rc;
      continue;
    }
    ctrl->iocState = ctrl->m_iocFactsReply.IOCStatus;
    DebugLog("DiscoverCtrl: pCtrl->iocState 0x%x\n", ctrl->iocState);
    if (ctrl->m_iocFactsReply.IOCCapabilities & kMpi2IocCapIntegratedRaid) {
      auto *page = new (std::nothrow) Mpi2IocPage6();
      if (!page) {
        DebugLog("DiscoverCtrl: Memory alloc failed\n");
        std::memset(list, 0, sizeof *list);
        return AB_ERR_NO_MEMORY;
      }
      rc = GetIOCPage6(ctrl->ctrlId, page);
      if (rc != AB_SUCCESS) {
        // Without the page the volume count, and so the personality, is
        // unknown: the adapter is unreadable as above.
        DebugLog("DiscoverCtrl: GetIOCPage6 failed rval 0x%x; pCtrl %d\n", rc, static_cast<int>(i));
        delete page;
        ctrl->readStatus = rc;
        continue;
      }
      ctrl->raidCapabilities = page->CapabilitiesFlags;
      ctrl->maxVolumes = page->MaxVolumes;
      ctrl->maxPhysDisks = page->MaxPhysDisks;
      delete page;
      ctrl->personality = ctrl->maxVolumes >= 1 ? kIrPersonalityIr : kIrPersonalityIt;
    } else {
      DebugLog("DiscoverCtrl: I am an IT controller\n");
      ctrl->raidCapabilities = 0;
      ctrl->maxVolumes = ctrl->maxPhysDisks = 0;
      ctrl->personality = kIrPersonalityIt;
    }
    DebugLog("DiscoverCtrl: pCtrl->m_iocFactsReply.ProductID = 0x%8x\n", ctrl->m_iocFactsReply.ProductID);
    // A rebuild that fails keeps its status with the cache, and the drive
    // list answers it: the adapter stays listed, and its drives are not
    // shown as fewer than it has. The attached addresses fill only the
    // controller record's device-port fields; the PHY report and the
    // topology read the PHYs again.
    rc = UpdateCtrlCache(ctrl);
    if (rc != AB_SUCCESS) DebugLog("DiscoverCtrl: UpdateCtrlCache failed rval 0x%x; pCtrl %d\n", rc, static_cast<int>(i));
    // PHYs that cannot be read leave the ports short; the controller
    // information hands the status on with them.
    ctrl->sasConnectionStatus = GetSASPhyConnection(ctrl);
    // A package version that cannot be read leaves the text empty; the
    // controller information hands the read's status on with it, and
    // nothing is decided on it.
    ctrl->packageVersionStatus = GetPackageVersion(ctrl->ctrlId, ctrl->packageVersion);
    // The watchers start from what the drives and enclosures say now.
    std::vector<QdxPdAddress> drives;
    rc = ReadDriveList(ctrl->ctrlId, &drives);
    if (rc == AB_ERR_NO_MEMORY) {
      DebugLog("DiscoverCtrl: Memory alloc failed\n");
      std::memset(list, 0, sizeof *list);
      return AB_ERR_NO_MEMORY;
    }
    // The watchers' starting points: a drive or enclosure that does not
    // answer now is taken up by their next scan.
    for (const QdxPdAddress &d : drives) {
      if (d.scsiDeviceType == 0) (void)initPdFwRevList(ctrl->ctrlId, d.deviceId);
      if (d.deviceId == d.enclosureDeviceId) (void)initEnclosureStatus(ctrl->ctrlId, d.deviceId, d.enclosureIndex);
    }
  }
  FillCtrlList(list);
  DebugLog("DiscoverCtrl: Exit\n");
  return AB_SUCCESS;
}

}  // namespace ir

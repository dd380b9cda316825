#include "hba/it/ItLibEntry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "cli/services/ResultFunction.h"
#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"
#include "hba/common/MptConfig.h"
#include "hba/common/MptCtrlInfo.h"
#include "hba/common/MptOsServices.h"
#include "hba/it/ItCache.h"
#include "hba/it/ItCtrlInfo.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItEncl.h"
#include "hba/it/ItEvents.h"
#include "hba/it/ItFlash.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItPassthru.h"
#include "hba/it/ItPdInfo.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTopology.h"
#include "hba/it/ItTransport.h"

namespace it {
namespace {

using ItOperation = ResultFunction<uint32_t(AB_LIB_CMD_PARAM_S *)>;

struct ItCommandRow {
  uint8_t cmd;
  ItOperation op;
};

// CTRL/46 and 47 do not serve an adapter of this kind.
uint32_t NotSupportedByKind(AB_LIB_CMD_PARAM_S *) { return 0x800D; }
uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *rec) { return hba::GetPCIInfo(ItMptLib(), rec); }
uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *rec) { return hba::GetDriverVersion(ItMptLib(), rec); }

// The commands this library answers; a number missing from its group's
// table takes the group's default path (0x800E).
constexpr ItCommandRow kCtrlRows[] = {
    {AB_CTRL_GET_INFO, GetCtrlInfo},
    {AB_CTRL_GET_PROPERTIES, GetCtrlProp},
    {3, DecideFlashCommand},
    {AB_CTRL_GET_PD_LIST, GetPDList},
    {5, GetEnclList},
    {6, GetTopologyInfoCmd},
    {AB_CTRL_GET_PCI_INFO, GetPCIInfo},
    {AB_CTRL_GET_DRIVER_VERSION, GetDriverVersion},
    {20, GetCtrlHealth},
    {21, GetPDDistribution},
    {26, ResetController},
    {44, UploadCtrlImage},
    {45, ClearCtrlFlash},
    {46, NotSupportedByKind},
    {47, NotSupportedByKind},
};
constexpr ItCommandRow kPdRows[] = {
    {AB_PD_GET_INFO, GetPDInfo},
    {8, StartLocatePD},
    {9, StopLocatePD},
    {20, GetPDAllowedOperation},
};
constexpr ItCommandRow kPassthruRows[] = {
    {0, SendSCSIPassthru}, {1, SendSMPPassthru}, {2, SendSTPPassthru}, {3, SendDCMDPassthru}, {4, SendPCIEPassthru},
};
constexpr ItCommandRow kEventRows[] = {
    {AB_EVENT_GET_SEQUENCE_INFO, GetEventSequenceInfo}, {AB_EVENT_GET_DETAILS, GetEventDetails},
    {AB_EVENT_CLEAR, ClearEventLog},
};
constexpr ItCommandRow kEnclRows[] = {
    {0, GetEnclConfig}, {1, GetEnclStatus}, {2, SetEnclElement}, {4, ShutdownEncl}, {5, GetEnclStatusEx},
};

struct ItGroup {
  uint8_t type;
  const ItCommandRow *rows;
  size_t count;
  const char *defaultLine;
};

template <size_t N>
constexpr ItGroup group(uint8_t type, const ItCommandRow (&rows)[N], const char *line) {
  return {type, rows, N, line};
}

constexpr ItGroup kGroups[] = {
    group(AB_CTRL_CMD_TYPE, kCtrlRows, "ProcessLibCommandIT->AB_CTRL_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_PD_CMD_TYPE, kPdRows, "ProcessLibCommandIT->AB_PD_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_PASSTHRU_CMD_TYPE, kPassthruRows, "ProcessLibCommandIT->AB_PASSTHRU_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_EVENT_CMD_TYPE, kEventRows, "ProcessLibCommandIT->AB_EVENT_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_ENCL_CMD_TYPE, kEnclRows, "ProcessLibCommandIT->AB_ENCL_CMD_TYPE: default hit!! cmdType 0x%X, cmd 0x%X\n"),
};

ItOperation findOperation(const ItGroup &g, uint8_t cmd) {
  for (size_t i = 0; i < g.count; ++i)
    if (g.rows[i].op && g.rows[i].cmd == cmd) return g.rows[i].op;
  return nullptr;
}

const ItGroup *findGroup(uint8_t type) {
  for (const ItGroup &g : kGroups)
    if (g.type == type) return &g;
  return nullptr;
}

void logExit(uint32_t level, uint8_t type, uint8_t cmd, uint32_t status) {
  DebugLog(level, "ProcessLibCommandIT Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", type, cmd, status);
}

const char kExtVersion[7][4] = {"07.", "02", "02.", "02", "00.", "00", "00"};

void fillVersion(AB_LIB_VER_S *v) {
  std::memset(v, 0, sizeof *v);
  std::memcpy(v->first, "02-", 4);
  std::memcpy(v->second, "07", 3);
}

void PrintVersions() {
  DebugLog(kItLogProgress, "Library version : %s.%s.%s.%s.%s\n", kExtVersion[0], kExtVersion[1], kExtVersion[2],
           kExtVersion[3], kExtVersion[4]);
  const uint32_t count = std::min<uint32_t>(CABSystem_GetCount(), AB_MAX_CONTROLLERS);
  DebugLog(kItLogStep, "ctrlCount = %d\n", count);
  // A controller whose information cannot be read has no components.
  std::unique_ptr<hba::ImageComponentTexts[]> images(new (std::nothrow) hba::ImageComponentTexts[count]);
  for (uint32_t i = 0; images && i < count; ++i)
    if (const CABCtrl *c = CABSystem_GetCtrlByPosition(static_cast<uint8_t>(i))) {
      DebugLog(kItLogStep, "ctrlId = %d\n", c->ctrlId);
      images[i] = hba::ReadImageComponentTexts(c->ctrlId, GetCtrlInfoFunc);
    }
  AB_DRIVER_VERSION_S driver{};
  AB_LIB_CMD_PARAM_S rec{};
  rec.cmdType = AB_CTRL_CMD_TYPE;
  rec.cmd = AB_CTRL_GET_DRIVER_VERSION;
  const CABCtrl *first = CABSystem_GetCtrlByPosition(0);
  rec.ctrlId = first ? first->ctrlId : 0;
  rec.dataSize = sizeof driver;
  rec.pData = &driver;
  GetDriverVersion(&rec);
  DebugLog(kItLogProgress, "OS Name : %.16s   OS Version : %.12s\n", driver.osName, driver.osVersion);
  DebugLog(kItLogProgress, "Driver Name : %.20s   Driver Version : %.32s\n", driver.driverName, driver.driverVersion);
  for (uint32_t i = 0; i < count; ++i) {
    DebugLog(kItLogProgress, "%s: Controller %d", "PrintVersions", static_cast<int>(i));
    for (uint32_t k = 0; images && k < images[i].count; ++k)
      DebugLog(kItLogProgress, "%s: ImageComponent[%d] => Name : %s    Version : %s", "PrintVersions",
               static_cast<int>(k), images[i].item[k].name, images[i].item[k].version);
  }
}

[[nodiscard]] uint32_t dispatchSystem(AB_LIB_CMD_PARAM_S *rec) {
  const uint8_t cmd = rec->cmd;
  uint32_t status;
  switch (cmd) {
    case AB_SYSTEM_INIT_LIB: status = InitLib(rec); break;
    case AB_SYSTEM_REGISTER_AEN: status = RegisterForAEN(rec); break;
    case AB_SYSTEM_UNREGISTER_AEN: status = UnRegisterAEN(rec); break;
    case AB_SYSTEM_GET_CTRL_LIST: status = GetCtrlList(rec); break;
    case AB_SYSTEM_GET_LIB_VERSION: status = GetLibVersion(rec); break;
    case AB_SYSTEM_GET_SYSTEM_HEALTH: status = GetSystemHealth(rec); break;
    case AB_SYSTEM_GET_LIB_PARAMETERS: status = GetLibParameters(rec); break;
    case AB_SYSTEM_SET_LIB_PARAMETERS: status = SetLibParameters(rec); break;
    case AB_SYSTEM_GET_PARTITION_INFO: status = GetPartitionInfo(rec); break;
    case AB_SYSTEM_EXIT_LIB: return ExitLib();
    case AB_SYSTEM_GET_EXT_LIB_VERSION: status = GetExtLibVersion(rec); break;
    case AB_SYSTEM_GET_EVENT_ARMING: {
      const CABCtrl *c = CABSystem_GetCtrl(rec->ctrlId);
      status = hba::AnswerEventArming(rec, c != nullptr, c ? c->armStatus : 0);
      break;
    }
    default:
      DebugLog(kItLogFail, "ProcessLibCommandIT->AB_SYSTEM_CMD_TYPE: default hit!! cmd 0x%X\n", cmd);
      return AB_ERR_INVALID_CMD;
  }
  logExit(kItLogProgress, AB_SYSTEM_CMD_TYPE, cmd, status);
  return status;
}

[[nodiscard]] uint32_t dispatch(AB_LIB_CMD_PARAM_S *rec) {
  const uint8_t type = rec->cmdType;
  const uint8_t cmd = rec->cmd;
  if (CABSystem_IsInitDone()) {
    DebugLog(kItLogStep, "%s: ---- Entry: cmdType = 0x%X, cmd = 0x%X", "ProcessLibCommandIT", type, cmd);
  } else if (type != AB_SYSTEM_CMD_TYPE || (cmd != AB_SYSTEM_INIT_LIB && cmd != AB_SYSTEM_GET_EXT_LIB_VERSION)) {
    DebugLog(kItLogFail, "%s: Library Init has not been done yet", "ProcessLibCommandIT");
    return AB_ERR_NOT_INITIALIZED;
  }
  if (type != AB_SYSTEM_CMD_TYPE) {
    DebugLog(kItLogFail, "%s: commnad type %d", "ValidateInput", type);
    DebugLog(kItLogFail, "%s: ctrlId 0x%x", "ValidateInput", rec->ctrlId);
    if (!CABSystem_GetCtrl(rec->ctrlId)) {
      DebugLog(kItLogFail, "%s: Error: Invalid ctrlId 0x%x", "ValidateInput", rec->ctrlId);
      DebugLog(kItLogFail, "%s: Input not validated: retVal 0x%x", "ProcessLibCommandIT", AB_ERR_INVALID_CTRL);
      return AB_ERR_INVALID_CTRL;
    }
  }
  if (type == AB_SYSTEM_CMD_TYPE) return dispatchSystem(rec);

  CABCtrl *ctrl = CABSystem_GetCtrl(rec->ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  if (ctrl->readStatus != 0) {
    DebugLog(kItLogFail, "%s: ctrlId 0x%x could not be read at discovery", "ProcessLibCommandIT", rec->ctrlId);
    return ctrl->readStatus;
  }
  // A drive the cache keeps unread is answered with its read status, and
  // nothing is sent to it. When the read it lacks is its own enclosure page
  // (an enclosure's own device), the caller is told so.
  if (type == AB_PD_CMD_TYPE) {
    if (const uint32_t unread = GetPdReadStatus(&ctrl->pdInfo, rec->pdDeviceId)) {
      DebugLog(kItLogFail, "%s: device %d could not be read, rval 0x%x", "ProcessLibCommandIT", rec->pdDeviceId, unread);
      if (GetPdEnclosureReadStatus(&ctrl->pdInfo, rec->pdDeviceId) == unread)
        return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
      return unread;
    }
  }
  DebugLog(kItLogStep, "%s: pCtrl->iocState 0x%x ", "ProcessLibCommandIT", ctrl->iocState);
  uint32_t rc = hba::ABAcquireMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "ProcessLibCommandIT: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  DebugLog(kItLogProgress, "ProcessLibCommandIT: Ctrl Mutex Acquired\n");
  const ItGroup *g = findGroup(type);
  if (!g) {
    // LD, CONFIG, BBU and every type above ENCL. A failed release (here and
    // below) leaves nothing to undo: the command's status is the answer.
    (void)hba::ABReleaseMutex(&ctrl->mutex);
    logExit(kItLogFail, type, cmd, AB_ERR_INVALID_CMD);
    return AB_ERR_INVALID_CMD;
  }
  if (type == AB_ENCL_CMD_TYPE && cmd == AB_ENCL_LOCATE) DebugLog(kItLogFail, "Locate Encl: Command not supported\n");
  if (ItOperation op = findOperation(*g, cmd)) {
    uint32_t status = op(rec);
    (void)hba::ABReleaseMutex(&ctrl->mutex);
    logExit(kItLogProgress, type, cmd, status);
    return status;
  }
  if (type == AB_ENCL_CMD_TYPE)
    DebugLog(kItLogFail, g->defaultLine, type, cmd);
  else
    DebugLog(kItLogFail, g->defaultLine, cmd);
  (void)hba::ABReleaseMutex(&ctrl->mutex);
  return AB_ERR_INVALID_CMD;
}

// Cleans up at process exit when the tool never sent ExitLib; only in the
// process that initialised the library.
struct Finaliser {
  ~Finaliser() {
    pid_t pid = hba::OsPort().getpid();
    DebugLog(kItLogStep, "AmbriSolit_fini: Entry pid %d", static_cast<int>(pid));
    if (pid != gParentPid) return;
    DebugLog(kItLogStep, "AmbriSolit_fini: Calling CleanLibrary");
    CleanLibrary();
    if (ghVelmDev != -1) {
      // The control node is only asked through ioctls: a failed close leaves nothing unsent.
      (void)hba::OsPort().close(ghVelmDev);
      ghVelmDev = -1;
    }
  }
} gFinaliser;

}  // namespace

[[nodiscard]] uint32_t InitLib(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *list = static_cast<AB_CTRL_LIST_S *>(rec->pData);
  CABSystem &sys = gABSystemIT;
  if (CABSystem_IsInitDone()) {
    FillCtrlList(list);
    return AB_SUCCESS;
  }
  CABDebug_Initialize();
  ResetEventState();
  uint32_t rc;
  if ((rc = CreateRegistrationMutex()) != AB_SUCCESS) {
    DebugLog(kItLogFail, "InitLib: ABInitMutex failed for AenRegIR m_mutex, retVal=0x%x", rc);
    return rc;
  }
  if (!sys.mutexCreated) {
    if ((rc = ABInitMutex(&sys.mutex)) != AB_SUCCESS) {
      DebugLog(kItLogFail, "InitLib: ABInitMutex failed retVal=0x%x\n", rc);
      return rc;
    }
    sys.mutexCreated = true;
  }
  if (!sys.cacheMutexCreated) {
    if ((rc = ABInitMutex(&sys.m_CacheUpdateMutex)) != AB_SUCCESS) {
      DebugLog(kItLogFail, "InitLib: ABInitMutex Failed for m_CacheUpdateMutex, retVal=0x%x", rc);
      return rc;
    }
    sys.cacheMutexCreated = true;
  }
  AB_LIB_PARAM_S param = sys.libParam;
  param.debugLevel = gABDebugIT.level;
  param.flags = static_cast<uint8_t>((param.flags & ~1u) | (gABDebugIT.append ? 0u : 1u));
  CABSystem_SetLibParam(&param);
  if ((rc = OSSpecificInitialize()) != AB_SUCCESS) {
    DebugLog(kItLogFail, "InitLib: OSSpecificInitialize failed, retVal=0x%x", rc);
    return rc;
  }
  setConfigPageSize();
  if ((rc = DiscoverCtrl(list)) != AB_SUCCESS) {
    DebugLog(kItLogFail, "InitLib: DiscoveryCtrl failed, retVal=0x%x", rc);
    return rc;
  }
  CABSystem_SetInitDone(1);
  PrintVersions();
  if (list->count == 0) {
    DebugLog(kItLogProgress, "%s: Skipping Internal AEN reg, pCtrlList->count=%d", "InitLib", list->count);
  } else {
    uint32_t unarmed[AB_MAX_CONTROLLERS];
    if ((rc = InternalRegisterForAEN(list, unarmed)) != AB_SUCCESS) {
      // The library is initialised and serves commands; only its own event
      // registration failed.
      DebugLog(kItLogFail,
               "InitLib: Failed to internally register for AEN! rval=0x%x. Internal cache may not be updated!!", rc);
    }
    // An adapter whose events could not be enabled is still served (its
    // cache was read whole at discovery); the failure marks its events
    // alone, for the event-arming question to answer, so that a caller
    // can tell that no event keeps that cache current.
    for (uint32_t i = 0; i < list->count && i < AB_MAX_CONTROLLERS; ++i) {
      CABCtrl *ctrl = unarmed[i] != AB_SUCCESS ? CABSystem_GetCtrl(list->ctrlId[i]) : nullptr;
      if (ctrl) ctrl->armStatus = unarmed[i];
    }
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list) {
  uint32_t rc = vmwareNativeDriverDiscovery();
  if (rc != AB_SUCCESS) DebugLog(kItLogStep, "nativeDriverDiscovery failed with rval = 0x%x\n", rc);
  // The management library could not be asked: the control node is no
  // stand-in for the adapters it may serve.
  if (rc == AB_ERR_OS_DEVICE) return rc;
  DebugLog(kItLogStep, "DiscoverCtrl :NativeDriverDiscovery Flag = %d\n", VMWARE_NATIVE_DRV_SUPPORT);
  if (!VMWARE_NATIVE_DRV_SUPPORT) {
    if ((rc = OsSpecificInit()) != AB_SUCCESS) {
      DebugLog(kItLogFail, "%s: OSSpecificInit failed with rval:0x%x", "DiscoverCtrl", rc);
      return rc;
    }
    if ((rc = OSSpecificDiscoverCtrl()) != AB_SUCCESS) {
      DebugLog(kItLogFail, "%s: OSSpecificDiscoverCtrl failed with rval:0x%x", "DiscoverCtrl", rc);
      return rc;
    }
  }
  const uint32_t count = CABSystem_GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    CABCtrl *ctrl = CABSystem_GetCtrlByPosition(static_cast<uint8_t>(i));
    if (!ctrl || ctrl->readStatus != 0) continue;
    DebugLog(kItLogStep, "\nDiscoverCtrl = %d\n", i);
    zol2_adapter_info info;
    const uint32_t infoStatus = GetAdapterInfoCommon(ctrl->ctrlId, &info);
    // Unread, the PCI location is unknown: the PCI information answers this
    // status rather than a location of zeros.
    if (infoStatus != AB_SUCCESS) ctrl->locationStatus = infoStatus;
    if (infoStatus == AB_SUCCESS && info.AdapterType == kMsgzolAdapterTypeIt) {
      ctrl->bus = static_cast<uint8_t>(msgzolPciBus(info.PciInfo.location) & 0xFFu);
      ctrl->device = static_cast<uint8_t>(msgzolPciDevice(info.PciInfo.location));
      ctrl->function = static_cast<uint8_t>(msgzolPciFunction(info.PciInfo.location));
      ctrl->pciDeviceId = info.PciDeviceId;
      ctrl->pciRevision = info.PciDeviceHwRev;
    }
    std::memset(&ctrl->m_iocFactsReply, 0, sizeof ctrl->m_iocFactsReply);
    rc = GetIOCFacts(ctrl->ctrlId, &ctrl->m_iocFactsReply);
    // The reply comes whatever the IOC answered; one that refused the
    // request carries no facts.
    if (rc == AB_SUCCESS) rc = hba::CheckReply(&ctrl->m_iocFactsReply);
    if (rc != AB_SUCCESS) {
      // Unread facts leave unknown whether the firmware is ours: the adapter
      // keeps its place as unreadable and a command naming it fails with
      // this status.
      DebugLog(kItLogFail, "%s: GetIOCFacts failed rval 0x%x  ctrlId %d", "DiscoverCtrl", rc, ctrl->ctrlId);
      ctrl->readStatus = rc;
      continue;
    }
    DebugLog(kItLogProgress, "GetIOCFacts rval = %d\n", rc);
    ctrl->iocState = ctrl->m_iocFactsReply.IOCStatus;
    DebugLog(kItLogProgress, "DiscoverCtrl: pCtrl->iocState 0x%x\n", ctrl->iocState);
    // Firmware with integrated RAID is the IR library's.
    if (ctrl->m_iocFactsReply.IOCCapabilities & kMpi2IocCapIntegratedRaid) continue;
    DebugLog(kItLogProgress, "I am an IT controller\n");
    ctrl->protocolType = kItProtocolIt;
    DebugLog(kItLogProgress, "%s: ProductID = 0x%08x", "DiscoverCtrl", ctrl->m_iocFactsReply.ProductID);
    ctrl->is64BitCapable = is64BitProcessorCapable(ctrl->ctrlId);
    // A rebuild that fails keeps its status with the cache, and the drive
    // list answers it: the adapter stays listed, and its drives are not
    // shown as fewer than it has.
    rc = UpdateCtrlCache(ctrl);
    if (rc != AB_SUCCESS)
      DebugLog(kItLogFail, "%s: UpdateCtrlCache failed rval 0x%x  ctrlId %d", "DiscoverCtrl", rc, ctrl->ctrlId);
    ctrl->sasConnectionCount = 0;
    // A package version that cannot be read leaves the text empty; the
    // controller information hands the read's status on with it, and
    // nothing is decided on it.
    ctrl->packageVersionStatus = GetPackageVersion(ctrl->ctrlId, ctrl->packageVersion);
    auto *page0 = static_cast<Mpi2IocPage0 *>(std::calloc(1, sizeof(Mpi2IocPage0)));
    if (!page0) {
      DebugLog(kItLogFail, "GetCtrlInfoFunc: Memory alloc pIOCPage0 failed\n");
      std::memset(list, 0, sizeof *list);
      return AB_ERR_NO_MEMORY;
    }
    if (GetIOCPage0(ctrl->ctrlId, page0) == AB_SUCCESS) {
      ctrl->pciDeviceId = page0->DeviceID;
      ctrl->pciRevision = page0->RevisionID;
    }
    std::free(page0);
    // The enclosure watch starts from what the enclosures say now.
    std::vector<QdxPdAddress> drives;
    rc = ReadDriveList(ctrl->ctrlId, &drives);
    if (rc == AB_ERR_NO_MEMORY) {
      DebugLog(kItLogFail, "%s: Memory alloc failed", "DiscoverCtrl");
      std::memset(list, 0, sizeof *list);
      return AB_ERR_NO_MEMORY;
    }
    for (const QdxPdAddress &d : drives) {
      if (d.scsiDeviceType == 0 && initPdFwRevList(ctrl->ctrlId, d.deviceId) == AB_SUCCESS)
        DebugLog(kItLogProgress, "%s : initPdFwRevList is success\n", "DiscoverCtrl");
      if (d.deviceId == d.enclosureDeviceId &&
          initEnclosureStatus(ctrl->ctrlId, d.deviceId, d.enclosureIndex) == AB_SUCCESS)
        DebugLog(kItLogProgress, "%s : initEnclosureStatus is success\n", "DiscoverCtrl");
    }
  }
  FillCtrlList(list);
  DebugLog(kItLogStep, "DiscoverCtrl: Exit\n");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetCtrlList(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_CTRL_LIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  FillCtrlList(static_cast<AB_CTRL_LIST_S *>(rec->pData));
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLibVersion(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_LIB_VER_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  fillVersion(static_cast<AB_LIB_VER_S *>(rec->pData));
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetExtLibVersion(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_EXT_LIB_VER_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *v = static_cast<AB_EXT_LIB_VER_S *>(rec->pData);
  std::memset(v, 0, sizeof *v);
  for (size_t i = 0; i < std::size(kExtVersion); ++i) std::memcpy(v->field[i], kExtVersion[i], 4);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_LIB_PARAM_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memcpy(rec->pData, &gABSystemIT.libParam, sizeof(AB_LIB_PARAM_S));
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_LIB_PARAM_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  AB_LIB_PARAM_S param;
  std::memcpy(&param, rec->pData, sizeof param);
  CABDebug &d = gABDebugIT;
  const uint8_t oldLevel = d.level;
  const uint8_t oldAppend = d.append;
  uint32_t rc = CABDebug_SetLevel(param.debugLevel);
  if (rc != AB_SUCCESS) return rc;
  if ((rc = CABDebug_SetAppend(param.flags & 1u)) != AB_SUCCESS) {
    d.level = oldLevel;
    return rc;
  }
  char dir[sizeof param.debugDirPath + 1] = {};
  std::memcpy(dir, param.debugDirPath, sizeof param.debugDirPath);
  if ((rc = CABDebug_SetDebugFileName(dir)) != AB_SUCCESS) {
    d.level = oldLevel;
    d.append = oldAppend;
    return rc;
  }
  CABSystem_SetLibParam(&param);
  return AB_SUCCESS;
}

void CleanLibrary() {
  if (gExitLibIT) return;
  // The registrations go first: their removal stops the library's threads.
  CleanUpEvents();
  CABSystem_ReleaseAll();
  CABDebug_CleanUp();
  gExitLibIT = 1;
}

uint32_t ExitLib() {
  CleanLibrary();
  return AB_SUCCESS;
}

}  // namespace it

extern "C" [[nodiscard]] int ProcessLibCommandIT(AB_LIB_CMD_PARAM_S *record) {
  using namespace it;
  if (!record) {
    DebugLog(kItLogFail, "%s: plcp was NULL", "ProcessLibCommandIT");
    return AB_ERR_NULL_POINTER;
  }
  return static_cast<int>(dispatch(record));
}

#include "hba/ir/IrLibEntry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "cli/services/ResultFunction.h"
#include "hba/common/MptCtrlInfo.h"
#include "hba/ir/IrAen.h"
#include "hba/ir/IrConfigRead.h"
#include "hba/ir/IrConfigWrite.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDcmd.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdCommands.h"
#include "hba/ir/IrDiscovery.h"
#include "hba/ir/IrEnclMonitor.h"
#include "hba/ir/IrEventLog.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrOsDevices.h"
#include "hba/ir/IrOsServices.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrPdInfo.h"
#include "hba/ir/IrPdList.h"
#include "hba/ir/IrPdOps.h"
#include "hba/ir/IrSasPassthru.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSes.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTopology.h"
#include "hba/ir/IrTransport.h"

namespace ir {
namespace {

using IrOperation = ResultFunction<uint32_t(AB_LIB_CMD_PARAM_S *)>;

struct IrCommandRow {
  uint8_t cmd;
  IrOperation op;
};

uint32_t NotSupported(AB_LIB_CMD_PARAM_S *) { return kIrErrNotSupported; }

// Commands of each group that this library answers; a number missing from
// its group's table takes the group's default path.
constexpr IrCommandRow kCtrlRows[] = {
    {0, GetCtrlInfo},
    {1, GetCtrlProp},
    {3, DecideFlashCommand},
    {4, GetPDList},
    {5, GetEnclList},
    {6, GetTopologyInfoFunc},
    {11, GetPCIInfo},
    {12, GetLDDistribution},
    {13, GetLDList},
    {19, GetDriverVersion},
    {20, GetCtrlHealthInfo},
    {21, GetPDDistribution},
    {23, GetAllLDsAllowedOperation},
    {26, ResetController},
    {27, SendReceiveDiagBufferQueryFunc},
    {28, DiagBufferRegisterFunc},
    {29, DiagBufferReadFunc},
    {30, DiagBufferUnregisterFunc},
    {31, DiagBufferReleaseFunc},
    {32, NotSupported}, {33, NotSupported}, {34, NotSupported}, {35, NotSupported},
    {36, NotSupported}, {37, NotSupported}, {38, NotSupported}, {39, NotSupported},
    {40, NotSupported}, {41, NotSupported}, {42, NotSupported}, {43, NotSupported},
    {44, UploadCtrlImage},
};
constexpr IrCommandRow kPdRows[] = {
    {0, GetPDInfo},
    {1, StartRebuild},
    {2, MakePDOfflineCmd},
    {5, StartRebuild},
    {7, GetPDProgress},
    {8, StartLocatePD},
    {9, StopLocatePD},
    {10, MakeGlobalHotspare},
    {13, RemoveHotspare},
    {16, GetLDOfPD},
    {20, GetPDAllowedOperation},
};
// An adapter with initiator-target firmware answers drive information,
// locate and the allowed operations; its other drive commands take the
// IT default path.
constexpr IrCommandRow kPdItRows[] = {
    {0, GetPDInfo},
    {8, StartLocatePD},
    {9, StopLocatePD},
    {20, GetPDAllowedOperation},
};
constexpr IrCommandRow kLdRows[] = {
    {0, GetLDInfo},
    {1, GetLDProperties},
    {2, SetLDProperties},
    {3, DeleteLD},
    {4, StartLocateLD},
    {5, StopLocateLD},
    {6, StartCC},
    {7, CancelCC},
    {8, GetLDProgress},
    {11, GetPDInLD},
    {12, StartRecon},
    {13, GetReconInfo},
    {14, GetLDAllowedOperation},
};
constexpr IrCommandRow kConfigRows[] = {
    {0, ReadConfig},
    {1, AddConfig},
    {2, ClearConfig},
    {3, ScanForeignConfig},
    {4, ReadForeignConfig},
    {5, ReadConfigAfterImport},
    {6, ImportForeignConfig},
    {7, ClearForeignConfig},
    {8, GetArrayInfo},
    {9, GetConfigAllowedOperation},
};
constexpr IrCommandRow kPassthruRows[] = {
    {0, SendSCSIPassthru},
    {1, SendSMPPassthru},
    {2, SendSTPPassthru},
    {3, SendDCMDPassthru},
};
constexpr IrCommandRow kEventRows[] = {
    {AB_EVENT_GET_SEQUENCE_INFO, GetEventSequenceInfoFunc},
    {AB_EVENT_GET_DETAILS, GetEventDetailsFunc},
    {AB_EVENT_CLEAR, ClearLogPage0},
};
constexpr IrCommandRow kEnclRows[] = {
    {AB_ENCL_GET_CONFIG, GetEnclConfiguration},
    {AB_ENCL_GET_STATUS, GetEnclStatus},
    {AB_ENCL_SET_ELEMENT, SetEnclElement},
    {AB_ENCL_SHUTDOWN, ShutdownEnclosure},
    {AB_ENCL_GET_STATUS_EX, GetEnclStatusEx},
};

struct IrGroup {
  uint8_t type;
  const IrCommandRow *rows;
  size_t count;
  const char *defaultLine;
};

template <size_t N>
constexpr IrGroup group(uint8_t type, const IrCommandRow (&rows)[N], const char *line) {
  return {type, rows, N, line};
}

constexpr IrGroup kGroups[] = {
    group(AB_CTRL_CMD_TYPE, kCtrlRows, "ProcessLibCommandIR3->AB_CTRL_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_PD_CMD_TYPE, kPdRows, "ProcessLibCommandIR3->AB_PD_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_LD_CMD_TYPE, kLdRows, "ProcessLibCommandIR3->AB_LD_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_CONFIG_CMD_TYPE, kConfigRows, "ProcessLibCommandIR3->AB_CONFIG_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_PASSTHRU_CMD_TYPE, kPassthruRows, "ProcessLibCommandIR3->AB_PASSTHRU_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_EVENT_CMD_TYPE, kEventRows, "ProcessLibCommandIR3->AB_EVENT_CMD_TYPE: default hit!! cmd 0x%X\n"),
    group(AB_ENCL_CMD_TYPE, kEnclRows, "ProcessLibCommandIR3->AB_ENCL_CMD_TYPE: default hit!! cmdType 0x%X, cmd 0x%X\n"),
};

IrOperation findOperation(const IrCommandRow *rows, size_t count, uint8_t cmd) {
  for (size_t i = 0; i < count; ++i)
    if (rows[i].op && rows[i].cmd == cmd) return rows[i].op;
  return nullptr;
}

const IrGroup *findGroup(uint8_t type) {
  for (const IrGroup &g : kGroups)
    if (g.type == type) return &g;
  return nullptr;
}

void logExit(uint8_t type, uint8_t cmd, uint32_t status) {
  DebugLog("ProcessLibCommandIR3 Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", type, cmd, status);
}

void fillVersion(AB_LIB_VER_S *v) {
  std::memset(v, 0, sizeof *v);
  std::memcpy(v->first, "00-1", 5);
  std::memcpy(v->second, "14", 3);
}

void PrintVersions() {
  AB_LIB_VER_S version;
  fillVersion(&version);
  AB_DRIVER_VERSION_S driver{};
  AB_LIB_CMD_PARAM_S rec{};
  rec.cmdType = AB_CTRL_CMD_TYPE;
  rec.cmd = AB_CTRL_GET_DRIVER_VERSION;
  const CABCtrl *first = gABSystemIR.GetCtrlByPosition(0);
  rec.ctrlId = first ? first->ctrlId : 0;
  rec.dataSize = sizeof driver;
  rec.pData = &driver;
  // Lines of the debug log only: a driver that cannot be asked leaves its
  // names empty there.
  (void)GetDriverVersion(&rec);
  // Every controller's image components are read before the lines are
  // written; a controller whose information cannot be read has none.
  const uint32_t count = std::min<uint32_t>(gABSystemIR.m_count, AB_MAX_CONTROLLERS);
  std::unique_ptr<hba::ImageComponentTexts[]> images(new (std::nothrow) hba::ImageComponentTexts[count]);
  for (uint32_t i = 0; images && i < count; ++i)
    if (const CABCtrl *c = gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(i)))
      images[i] = hba::ReadImageComponentTexts(c->ctrlId, GetCtrlInfoFunc);
  DebugLog("Library version : %s.%s\n", version.second, version.first);
  DebugLog("OS Name : %.16s   OS Version : %.12s\n", driver.osName, driver.osVersion);
  DebugLog("Driver Name : %.20s   Driver Version : %.32s\n", driver.driverName, driver.driverVersion);
  for (uint32_t i = 0; i < count; ++i) {
    DebugLog("Controller %d\n", static_cast<int>(i));
    for (uint32_t k = 0; images && k < images[i].count; ++k)
      DebugLog("ImageComponent[%d] => Name : %s   Version : %s\n", static_cast<int>(k), images[i].item[k].name,
               images[i].item[k].version);
  }
}

// The status of one dispatched record; `held` tells the catch-all whether
// this call holds the controller's mutex.
[[nodiscard]] uint32_t dispatch(AB_LIB_CMD_PARAM_S *rec, uint32_t *status, pthread_mutex_t **held) {
  const uint8_t type = rec->cmdType;
  const uint8_t cmd = rec->cmd;
  if (!gABSystemIR.initialised) {
    if (!(type == AB_SYSTEM_CMD_TYPE && (cmd == AB_SYSTEM_INIT_LIB || cmd == AB_SYSTEM_GET_LIB_VERSION)))
      return AB_ERR_NOT_INITIALIZED;
  } else {
    DebugLog("ProcessLibCommandIR3 Entry: cmdType = 0x%X, cmd = 0x%X\n", type, cmd);
  }
  if (type != AB_SYSTEM_CMD_TYPE && !gABSystemIR.GetCtrl(rec->ctrlId)) return AB_ERR_INVALID_CTRL;

  if (type == AB_SYSTEM_CMD_TYPE) {
    switch (cmd) {
      case AB_SYSTEM_INIT_LIB: *status = InitLib(rec->pData); break;
      case AB_SYSTEM_REGISTER_AEN: *status = RegisterForAEN(rec); break;
      case AB_SYSTEM_UNREGISTER_AEN: *status = UnRegisterAEN(rec); break;
      case AB_SYSTEM_GET_CTRL_LIST: *status = GetCtrlList(rec); break;
      case AB_SYSTEM_GET_LIB_VERSION: *status = GetLibVersion(rec); break;
      case AB_SYSTEM_GET_SYSTEM_HEALTH: *status = GetSystemHealth(rec); break;
      case AB_SYSTEM_GET_LIB_PARAMETERS: *status = GetLibParameters(rec); break;
      case AB_SYSTEM_SET_LIB_PARAMETERS: *status = SetLibParameters(rec); break;
      case AB_SYSTEM_GET_PARTITION_INFO: *status = GetPartitionInfo8(rec); break;
      case 11: *status = GetPartitionInfo11(rec); break;  // the device number as a u32
      case AB_SYSTEM_GET_EVENT_ARMING: {
        const CABCtrl *c = gABSystemIR.GetCtrl(rec->ctrlId);
        *status = hba::AnswerEventArming(rec, c != nullptr, c ? c->armStatus : 0);
        break;
      }
      case AB_SYSTEM_EXIT_LIB: return ExitLib();
      default:
        DebugLog("ProcessLibCommandIR3->AB_SYSTEM_CMD_TYPE: default hit!! cmd 0x%X\n", cmd);
        return AB_ERR_INVALID_CMD;
    }
    logExit(type, cmd, *status);
    return *status;
  }

  const CABCtrl *found = gABSystemIR.GetCtrl(rec->ctrlId);
  if (found && found->readStatus != 0) {
    DebugLog("ProcessLibCommandIR3: ctrlId 0x%x could not be read at discovery\n", rec->ctrlId);
    return found->readStatus;
  }
  if (found && found->IsItType() && (type == AB_LD_CMD_TYPE || type == AB_CONFIG_CMD_TYPE))
    return kIrErrItController;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) return AB_ERR_NOT_INITIALIZED;
  // A drive the cache keeps unread is answered with its read status, and
  // nothing is sent to it. When the read it lacks is its own enclosure page
  // (an enclosure's own device), the caller is told so. The drive's
  // information is still read of a drive whose membership alone the cache
  // could not read: it marks that membership and what rests on it.
  if (type == AB_PD_CMD_TYPE) {
    const uint32_t unread = GetPdReadStatus(&ctrl->pdInfo, rec->pdDeviceId);
    const bool membershipAlone = cmd == AB_PD_GET_INFO && unread != AB_SUCCESS &&
                                 !PdKeptUnread(&ctrl->pdInfo, rec->pdDeviceId) &&
                                 GetPdMembershipReadStatus(&ctrl->pdInfo, rec->pdDeviceId) == unread;
    if (unread != AB_SUCCESS && !membershipAlone) {
      DebugLog("ProcessLibCommandIR3: device %d could not be read, rval 0x%x\n", rec->pdDeviceId, unread);
      if (GetPdEnclosureReadStatus(&ctrl->pdInfo, rec->pdDeviceId) == unread)
        return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
      return unread;
    }
  }

  DebugLog("ProcessLibCommandIR3: Trying to get ctrl Mutex\n");
  uint32_t rc = ABAcquireMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("ProcessLibCommandIR3: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  *held = &ctrl->mutex;
  DebugLog("ProcessLibCommandIR3: Ctrl Mutex Acquired\n");

  *status = AB_ERR_INVALID_CMD;
  const IrGroup *g = findGroup(type);
  if (!g) {
    // BBU and every type above ENCL. A failed release (here and below)
    // leaves nothing to undo: the command's status is the answer.
    (void)ABReleaseMutex(&ctrl->mutex);
    *held = nullptr;
    logExit(type, cmd, AB_ERR_INVALID_CMD);
    return AB_ERR_INVALID_CMD;
  }
  IrOperation op = nullptr;
  bool itPd = type == AB_PD_CMD_TYPE && ctrl->IsItType();
  if (itPd)
    op = findOperation(kPdItRows, std::size(kPdItRows), cmd);
  else
    op = findOperation(g->rows, g->count, cmd);
  if (type == AB_ENCL_CMD_TYPE && cmd == AB_ENCL_LOCATE) DebugLog("Locate Encl: Command not supported\n");
  if (op) {
    *status = op(rec);
    (void)ABReleaseMutex(&ctrl->mutex);
    *held = nullptr;
    logExit(type, cmd, *status);
    return *status;
  }
  if (itPd) {
    DebugLog("ProcessLibCommandIR3->AB_PD_CMD_TYPE: default hit (IT path)!! cmd 0x%X\n", cmd);
    (void)ABReleaseMutex(&ctrl->mutex);
    *held = nullptr;
    logExit(type, cmd, AB_ERR_INVALID_CMD);
    return AB_ERR_INVALID_CMD;
  }
  if (type == AB_ENCL_CMD_TYPE)
    DebugLog(g->defaultLine, type, cmd);
  else
    DebugLog(g->defaultLine, cmd);
  rc = ABReleaseMutex(&ctrl->mutex);
  *held = nullptr;
  if (rc != AB_SUCCESS) DebugLog("ProcessLibCommandIR3: ABReleaseMutex Failed %d\n", rc);
  return AB_ERR_INVALID_CMD;
}

// Closes the control node and cleans up at process exit when the tool
// never sent ExitLib; only in the process that initialised the library.
struct Finaliser {
  ~Finaliser() {
    pid_t pid = IrOsPort().getpid();
    DebugLog("AmbriSolir_fini: Entry pid %d", static_cast<int>(pid));
    if (pid != gParentPid) return;
    DebugLog("AmbriSolir_fini: Calling CleanLibrary");
    CleanLibrary();
    if (ghVelmDev != -1) {
      // The control node is only asked through ioctls: a failed close leaves nothing unsent.
      (void)IrOsPort().close(ghVelmDev);
      ghVelmDev = -1;
    }
  }
} gFinaliser;

}  // namespace

[[nodiscard]] uint32_t InitLib(void *data) {
  if (!data) return AB_ERR_NULL_POINTER;
  auto *list = static_cast<AB_CTRL_LIST_S *>(data);
  std::memset(list, 0, sizeof *list);
  CABSystem &sys = gABSystemIR;
  if (sys.initialised) {
    FillCtrlList(list);
    return AB_SUCCESS;
  }
  gABDebugIR.Initialize();
  uint32_t rc;
  if ((rc = gAenRegIR.CreateMutex()) != AB_SUCCESS) {
    DebugLog("InitLib: ABInitMutex failed, rval %d\n", rc);
    return rc;
  }
  if (!sys.mutexCreated) {
    if ((rc = ABInitMutex(&sys.mutex)) != AB_SUCCESS) {
      DebugLog("InitLib: InitMutex Failed Return Value %d!! \n", rc);
      return rc;
    }
    sys.mutexCreated = true;
  }
  if (!sys.cacheMutexCreated) {
    if ((rc = ABInitMutex(&sys.m_CacheUpdateMutex)) != AB_SUCCESS) {
      DebugLog("InitLib: m_CacheUpdateMutex Init Failed Return Value %d!! \n", rc);
      return rc;
    }
    sys.cacheMutexCreated = true;
  }
  AB_LIB_PARAMETERS_S param = sys.libParam;
  param.debugLevel = gABDebugIR.level;
  param.flags = static_cast<uint8_t>((param.flags & ~1u) | (gABDebugIR.append ? 0u : 1u));
  sys.SetLibParam(&param);
  if ((rc = OSSpecificInitialize()) != AB_SUCCESS) {
    DebugLog("InitLib: OSSpecificInitialize Failed Return Value %d!! \n", rc);
    return rc;
  }
  if ((rc = DiscoverCtrl(list)) != AB_SUCCESS) {
    DebugLog("InitLib: DiscoveryCtrl Failed Return Value %d!! \n", rc);
    return rc;
  }
  sys.initialised = 1;
  PrintVersions();
  setConfigPageSize();
  if (list->count == 0) {
    DebugLog("InitLib: Skipping Internal AEN reg, pCtrlList->count = %d", list->count);
  } else {
    uint32_t unarmed[AB_MAX_CONTROLLERS];
    if ((rc = InternalRegisterForAEN(list, unarmed)) != AB_SUCCESS)
      DebugLog("InitLib: Failed to internally register for AEN!! rval 0x%x. Internal cache may not be updated!!", rc);
    // An adapter whose events could not be enabled is still served (its
    // cache was read whole at discovery); the failure marks its events
    // alone, for the event-arming question to answer, so that a caller
    // can tell that no event keeps that cache current.
    for (uint32_t i = 0; i < list->count && i < AB_MAX_CONTROLLERS; ++i) {
      CABCtrl *ctrl = unarmed[i] != AB_SUCCESS ? sys.GetCtrl(list->ctrlId[i]) : nullptr;
      if (ctrl) ctrl->armStatus = unarmed[i];
    }
  }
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

[[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_LIB_PARAMETERS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memcpy(rec->pData, &gABSystemIR.libParam, sizeof(AB_LIB_PARAMETERS_S));
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_LIB_PARAMETERS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  AB_LIB_PARAMETERS_S param;
  std::memcpy(&param, rec->pData, sizeof param);
  CABDebug &d = gABDebugIR;
  const uint8_t oldLevel = d.level;
  const uint8_t oldAppend = d.append;
  uint32_t rc = d.SetLevel(param.debugLevel);
  if (rc != AB_SUCCESS) return rc;
  if ((rc = d.SetAppend(param.flags & 1u)) != AB_SUCCESS) {
    d.level = oldLevel;
    return rc;
  }
  char dir[sizeof param.debugDirPath + 1] = {};
  std::memcpy(dir, param.debugDirPath, sizeof param.debugDirPath);
  if ((rc = d.SetDebugFileName(dir)) != AB_SUCCESS) {
    d.level = oldLevel;
    d.append = oldAppend;
    return rc;
  }
  gABSystemIR.SetLibParam(&param);
  return AB_SUCCESS;
}

void CleanLibrary() {
  if (gExitLib) return;
  // The registrations go first: their removal stops the library's threads.
  gAenRegIR.CleanUp();
  gABSystemIR.ReleaseAll();
  gABDebugIR.CleanUp();
  gExitLib = 1;
}

uint32_t ExitLib() {
  CleanLibrary();
  gExitLib = 1;
  return AB_SUCCESS;
}

}  // namespace ir

extern "C" [[nodiscard]] int ProcessLibCommandIR3(AB_LIB_CMD_PARAM_S *record) {
  using namespace ir;
  uint32_t status = AB_ERR_INVALID_CMD;
  pthread_mutex_t *held = nullptr;
  if (!record) return AB_ERR_NULL_POINTER;
  try {
    status = dispatch(record, &status, &held);
  } catch (...) {
    DebugLog("ProcessLibCommandIR3: Global Catch Hit!!! ctrlId 0x%X, cmdType 0x%X, cmd 0x%X \n", record->ctrlId,
             record->cmdType, record->cmd);
    if (held) {
      uint32_t rc = ABReleaseMutex(held);
      if (rc != AB_SUCCESS) DebugLog("ProcessLibCommandIR3: ABReleaseMutex Failed %d\n", rc);
    }
  }
  return static_cast<int>(status);
}

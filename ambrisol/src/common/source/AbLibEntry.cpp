#include "ambrisol/src/common/source/AbLibEntry.h"

#include <cstring>
#include <initializer_list>

#include <dlfcn.h>
#include <unistd.h>

#include "cli/services/ResultFunction.h"
#include "ambrisol/src/common/source/AbAllowedOps.h"
#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbEnclosure.h"
#include "ambrisol/src/common/source/AbEvents.h"
#include "ambrisol/src/common/source/AbFlash.h"
#include "ambrisol/src/common/source/AbHealth.h"
#include "ambrisol/src/common/source/AbLdCommands.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/vmware/source/AbPciInfo.h"
#include "ambrisol/src/common/source/AbPdCommands.h"
#include "ambrisol/src/common/source/AbTopology.h"

extern "C" {
uint8_t gExitLib = 0;
void *dllInstance = nullptr;
}

namespace {

using Routine = ResultFunction<uint32_t(AB_LIB_CMD_PARAM_S *)>;

struct DispatchRow {
  uint8_t group;
  uint8_t cmd;
  Routine routine;
};

// Whether the library's own mutexes exist (they are created once per
// initialisation and destroyed by the tear-down).
bool gMutexesCreated = false;

[[nodiscard]] uint32_t InitLibCmd(AB_LIB_CMD_PARAM_S *p) {
  gAppsSupport240VDs = p->flag;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  if (p->dataSize < sizeof(AB_CTRL_LIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  return InitLib(p->pData);
}

uint32_t UnRegisterAENCmd(AB_LIB_CMD_PARAM_S *p) { return UnRegisterAEN(AB_CmdParamU32(p)); }

[[nodiscard]] uint32_t SetPDOnline(AB_LIB_CMD_PARAM_S *p) {
  *AB_CmdParamAt(p, AB_CMD_PARAM_BYTE16) = 0x18;
  return SetPDState(p);
}

[[nodiscard]] uint32_t SetPDOffline(AB_LIB_CMD_PARAM_S *p) {
  *AB_CmdParamAt(p, AB_CMD_PARAM_BYTE16) = 0x10;
  return SetPDState(p);
}

[[nodiscard]] uint32_t GetTopology(AB_LIB_CMD_PARAM_S *p) {
  CTopologyDiscovery walker;
  CTopologyDiscovery_ctor(&walker);
  CTopologyDiscovery_ctor_with_plcp(&walker, p);
  uint32_t rc = CTopologyDiscovery_GetTopologyInfo(&walker, p);
  CTopologyDiscovery_dtor(&walker);
  return rc;
}

// SYSTEM/8 sends firmware commands to the controller of its record: like
// the controller groups it needs a known controller and holds its mutex.
[[nodiscard]] uint32_t GetPartitionInfoCmd(AB_LIB_CMD_PARAM_S *p) {
  return ABWithCtrlLock(p->ctrlId, [&] { return GetPartitionInfo(p); });
}

constexpr DispatchRow kSystemRoutines[] = {
    {0, AB_SYSTEM_INIT_LIB, InitLibCmd},
    {0, AB_SYSTEM_REGISTER_AEN, RegisterForAEN},
    {0, AB_SYSTEM_UNREGISTER_AEN, UnRegisterAENCmd},
    {0, AB_SYSTEM_GET_CTRL_LIST, GetCtrlList},
    {0, AB_SYSTEM_GET_LIB_VERSION, GetLibVersion},
    {0, AB_SYSTEM_GET_SYSTEM_HEALTH, GetSystemHealth},
    {0, AB_SYSTEM_GET_LIB_PARAMETERS, GetLibParameters},
    {0, AB_SYSTEM_SET_LIB_PARAMETERS, SetLibParameters},
    {0, AB_SYSTEM_GET_PARTITION_INFO, GetPartitionInfoCmd},
    {0, AB_SYSTEM_GET_EXT_LIB_VERSION, GetExtLibVersion},
};

constexpr DispatchRow kRoutines[] = {
    {1, 0, GetCtrlInfo},
    {1, 1, GetCtrlProp},
    {1, 2, SetCtrlProp},
    {1, 3, FlashCtrlFirmware},
    {1, 4, GetPDList},
    {1, 5, GetEnclList},
    {1, 6, GetTopology},
    {1, 7, GetAlarm},
    {1, 8, EnableAlarm},
    {1, 9, DisableAlarm},
    {1, 10, SilenceAlarm},
    {1, 11, GetPCIInfo},
    {1, 12, GetLDDistribution},
    {1, 13, GetLDList},
    {1, 14, GetPatrolReadStatusInfo},
    {1, 15, GetPatrolReadProperties},
    {1, 16, SetPatrolReadProperties},
    {1, 17, StartPatrolReadOperation},
    {1, 18, StopPatrolReadOperation},
    {1, 19, GetDriverVersion},
    {1, 20, GetCtrlHealth},
    {1, 21, GetPDDistribution},
    {1, 22, SelfCheckDiagnostic},
    {1, 23, GetAllLDsAllowedOperation},
    {1, 24, GetExtLDDistribution},
    {1, 25, GetExtPDDistribution},
    {1, 26, ResetController},
    {2, 0, GetPDInfo},
    {2, 1, SetPDOnline},
    {2, 2, SetPDOffline},
    {2, 3, ReplaceMissingPD},
    {2, 4, MarkPDMissing},
    {2, 5, StartRebuild},
    {2, 6, CancelRebuild},
    {2, 7, GetPDProgress},
    {2, 8, StartLocatePD},
    {2, 9, StopLocatePD},
    {2, 10, MakeGlobalHotspare},
    {2, 11, MakeDedicatedHotspare},
    {2, 12, GetDedicatedHotspareInfo},
    {2, 13, RemoveHotspare},
    {2, 14, PreparePDForRemoval},
    {2, 15, UndoPreparePDForRemoval},
    {2, 16, GetLDOfPD},
    {2, 17, FormatPD},
    {2, 18, AbortFormatPD},
    {2, 19, SetPDState},
    {2, 20, GetPDAllowedOperation},
    {2, 21, MakeHotspare},
    {3, 0, GetLDInfo},
    {3, 1, GetLDProperties},
    {3, 2, SetLDProperties},
    {3, 3, DeleteLD},
    {3, 4, StartLocateLD},
    {3, 5, StopLocateLD},
    {3, 6, StartCC},
    {3, 7, CancelCC},
    {3, 8, GetLDProgress},
    {3, 9, StartInit},
    {3, 10, CancelInit},
    {3, 11, GetPDInLD},
    {3, 12, StartRecon},
    {3, 13, GetReconInfo},
    {3, 14, GetLDAllowedOperation},
    {4, 0, ReadConfig},
    {4, 1, AddConfig},
    {4, 2, ClearConfig},
    {4, 3, ScanForeignConfig},
    {4, 4, ReadForeignConfig},
    {4, 5, ReadConfigAfterImport},
    {4, 6, ImportForeignConfig},
    {4, 7, ClearForeignConfig},
    {4, 8, GetArrayInfo},
    {4, 9, GetConfigAllowedOperation},
    {4, 10, ResizeArray},
    {5, 0, GetBBUStatus},
    {5, 1, GetBBUCapacityInfo},
    {5, 2, GetBBUDesignInfo},
    {5, 3, BBULearn},
    {5, 4, GetBBUProperties},
    {5, 5, SetBBUProperties},
    {5, 6, BBUSleep},
    {6, 0, SendSCSIPassthru},
    {6, 1, SendSMPPassthru},
    {6, 2, SendSTPPassthru},
    {6, 3, SendDirectCmd},
    {7, 0, GetEventSequenceInfo},
    {7, 1, GetEventDetails},
    {7, 2, ClearEvents},
    {8, 0, GetEnclConfig},
    {8, 1, GetEnclStatus},
    {8, 2, SetEnclElement},
    {8, 3, LocateEncl},
    {8, 4, ShutdownEncl},
    {8, 5, GetEnclStatusEx},
    {8, 6, GetEnclElement},
};

constexpr const char *kGroupNames[] = {"AB_SYSTEM_CMD_TYPE", "AB_CTRL_CMD_TYPE",     "AB_PD_CMD_TYPE",
                                       "AB_LD_CMD_TYPE",     "AB_CONFIG_CMD_TYPE",   "AB_BBU_CMD_TYPE",
                                       "AB_PASSTHRU_CMD_TYPE", "AB_EVENT_CMD_TYPE", "AB_ENCL_CMD_TYPE"};

template <size_t N>
Routine findRoutine(const DispatchRow (&table)[N], uint8_t group, uint8_t cmd) {
  for (const DispatchRow &r : table)
    if (r.group == group && r.cmd == cmd) return r.routine;
  return nullptr;
}

bool allowedWhileSuspended(const AB_LIB_CMD_PARAM_S *p) {
  if (p->cmdType == AB_SYSTEM_CMD_TYPE)
    return p->cmd == AB_SYSTEM_INIT_LIB || p->cmd == AB_SYSTEM_GET_LIB_VERSION || p->cmd == AB_SYSTEM_EXIT_LIB;
  return p->cmdType == AB_RESERVED9_CMD_TYPE && p->cmd == 3;
}

void copyText(char *dst, size_t size, const char *src) {
  std::memset(dst, 0, size);
  std::strncpy(dst, src, size);
}

// Returns the library to the state it has when loaded.
void resetToLoadState() {
  ABSystemResetToLoadState();
  ABAenResetToLoadState();
  for (int *fd : {&ghVelmDev, &ghVelmDevSwr, &ghVelmDevYuda9}) {
    // Driver nodes are only asked through ioctls: a failed close leaves nothing unsent.
    if (*fd >= 0) (void)ABOsPort().close(*fd);
    *fd = -1;
  }
  gMutexesCreated = false;
}

}  // namespace

extern "C" [[nodiscard]] uint32_t ValidateInput(AB_LIB_CMD_PARAM_S *p) {
  if (p->cmdType == AB_SYSTEM_CMD_TYPE) return AB_SUCCESS;
  if (p->cmdType == AB_RESERVED9_CMD_TYPE && p->cmd != 0) return AB_SUCCESS;
  return CABSystem_GetCtrl(&gABSystem, p->ctrlId) ? AB_SUCCESS : AB_ERR_INVALID_CTRL;
}

extern "C" [[nodiscard]] int ProcessLibCommand(AB_LIB_CMD_PARAM_S *p) {
  if (!p) return AB_ERR_NULL_POINTER;
  const bool initialised = CABSystem_IsInitDone(&gABSystem) != 0;
  if (!initialised &&
      !(p->cmdType == AB_SYSTEM_CMD_TYPE && (p->cmd == AB_SYSTEM_INIT_LIB || p->cmd == AB_SYSTEM_GET_EXT_LIB_VERSION)))
    return AB_ERR_NOT_INITIALIZED;
  if (initialised && CABSystem_GetOobFlag(&gABSystem) && CABSystem_IsAmbrisolSuspended(&gABSystem) &&
      !allowedWhileSuspended(p))
    return AB_ERR_SUSPENDED;
  if (initialised) DebugLog("ProcessLibCommand Entry: cmdType = 0x%X, cmd = 0x%X\n", p->cmdType, p->cmd);
  if (uint32_t rc = ValidateInput(p)) return static_cast<int>(rc);

  if (p->cmdType == AB_SYSTEM_CMD_TYPE) {
    if (p->cmd == AB_SYSTEM_EXIT_LIB) {
      ExitLib();
      return AB_SUCCESS;
    }
    Routine r = findRoutine(kSystemRoutines, p->cmdType, p->cmd);
    if (!r) {
      DebugLog("ProcessLibCommand->AB_SYSTEM_CMD_TYPE: default hit!! cmd 0x%X\n", p->cmd);
      return AB_ERR_INVALID_CMD;
    }
    uint32_t rc = r(p);
    DebugLog("ProcessLibCommand Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", p->cmdType, p->cmd, rc);
    return static_cast<int>(rc);
  }
  if (p->cmdType == AB_RESERVED9_CMD_TYPE && p->cmd != 0) return AB_ERR_INVALID_CMD;

  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, p->ctrlId);
  if (!c) return AB_ERR_NOT_INITIALIZED;
  if (c->readStatus) {
    DebugLog("ProcessLibCommand: ctrl %d could not be read at discovery\n", p->ctrlId);
    return static_cast<int>(c->readStatus);
  }
  DebugLog("ProcessLibCommand: Trying to acquire ctrl %d mutex\n", p->ctrlId);
  if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) {
    DebugLog("ProcessLibCommand: ABAcquireMutex Failed %d\n", rc);
    return static_cast<int>(rc);
  }
  DebugLog("ProcessLibCommand: ctrl %d mutex acquired\n", p->ctrlId);
  // This thread holds the mutex: releasing it cannot fail, and the answer is
  // the refusal or the routine's status.
  if (p->cmdType > AB_ENCL_CMD_TYPE) {
    (void)ABReleaseMutex(CABCtrl_GetMutex(c));
    return AB_ERR_INVALID_CMD;
  }
  if (Routine r = findRoutine(kRoutines, p->cmdType, p->cmd)) {
    uint32_t rc = r(p);
    (void)ABReleaseMutex(CABCtrl_GetMutex(c));
    DebugLog("ProcessLibCommand Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", p->cmdType, p->cmd, rc);
    return static_cast<int>(rc);
  }
  DebugLog("ProcessLibCommand->%s: default hit!! cmd 0x%X\n", kGroupNames[p->cmdType], p->cmd);
  if (uint32_t rc = ABReleaseMutex(CABCtrl_GetMutex(c))) {
    DebugLog("ProcessLibCommand: ABReleaseMutex Failed %d\n", rc);
    return static_cast<int>(rc);
  }
  DebugLog("ProcessLibCommand: exit retVal %d\n", AB_ERR_INVALID_CMD);
  return AB_ERR_INVALID_CMD;
}

extern "C" [[nodiscard]] uint32_t InitLib(void *ctrlList) {
  auto *list = static_cast<AB_CTRL_LIST_S *>(ctrlList);
  std::memset(list, 0, sizeof *list);
  if (CABSystem_IsInitDone(&gABSystem)) {
    FillCtrlList(list);
    return AB_SUCCESS;
  }
  if (uint32_t rc = CABDebug_Initialize(&gABDebug)) return rc;
  DebugLog("InitLib: Entry\n");
  if (!gMutexesCreated) {
    if (uint32_t rc = ABInitMutex(CAenRegistration_GetMutex(&gAenReg))) {
      DebugLog("InitLib: gAenReg InitMutex Failed Return Value %d!! \n", rc);
      return rc;
    }
    if (uint32_t rc = ABInitMutex(CABSystem_GetMutex(&gABSystem))) {
      DebugLog("InitLib: InitMutex Failed Return Value %d!! \n", rc);
      // The first failure is the answer; the next InitLib makes both again.
      (void)ABDestroyMutex(CAenRegistration_GetMutex(&gAenReg));
      return rc;
    }
    gMutexesCreated = true;
  }
  AB_LIB_PARAM_S params;
  std::memset(&params, 0, sizeof params);
  params.debugLevel = CABDebug_GetLevel(&gABDebug);
  params.flags = CABDebug_IsAppend(&gABDebug) & 0x01;
  std::strncpy(params.debugDirPath, CABDebug_GetDebugDirPath(&gABDebug), sizeof params.debugDirPath - 1);
  CABSystem_SetLibParam(&gABSystem, &params);
  if (uint32_t rc = OSSpecificInitialize()) {
    DebugLog("InitLib: OSSpecificInitialize Failed Return Value %d!! \n", rc);
    return rc;
  }
  if (uint32_t rc = ab_set_sysfs_present()) return rc;
  InitCtrlGroups();

  std::memset(list, 0, sizeof *list);
  uint32_t hwr = DiscoverCtrl(list, 0);
  if (hwr) DebugLog("InitLib: HWR DiscoverCtrl failed!! rval = 0x%X", hwr);
  const uint32_t oem = DiscoverCtrl(list, 2);
  if (oem) DebugLog("InitLib: YUDA9 DiscoverCtrl failed!! rval = 0x%X", oem);
  const uint32_t native = DiscoverCtrlViaNativeDriver(list, 0);
  if (native) DebugLog("InitLib: HWR DiscoverCtrl Via Native Driver failed!! rval = 0x%X", native);
  uint32_t swr = DiscoverCtrl(list, 1);
  if (swr) DebugLog("InitLib: SWR DiscoverCtrl failed!! rval = 0x%X", swr);
  // A driver that could not be asked may hold controllers: the host is not
  // one without them, and those found elsewhere would take their numbers.
  // Nothing of the attempt is kept.
  for (uint32_t rc : {hwr, oem, native, swr}) {
    if (rc != AB_ERR_OS_DEVICE) continue;
    ExitLib();
    std::memset(list, 0, sizeof *list);
    return rc;
  }
  // A step that finds nothing does not fail the initialisation when
  // another step found controllers.
  if (hwr && swr && CABSystem_GetCount(&gABSystem) == 0) return hwr;
  CABSystem_SetInitDone(&gABSystem, 1);
  gExitLib = 0;
  PrintVersions();
  DebugLog("InitLib: Exit cmdStatus 0x%X\n", 0);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t ReDiscoverControllers(void *ctrlList) {
  auto *list = static_cast<AB_CTRL_LIST_S *>(ctrlList);
  DebugLog("ReDiscoverControllers: Entry\n");
  CABSystem_SuspendAmbrisol(&gABSystem, 1);
  Sleep(3000);
  uint32_t hwr = DiscoverCtrl(list, 0);
  if (hwr) DebugLog("InitLib: HWR Re-DiscoverCtrl failed!! rval = 0x%X", hwr);
  uint32_t swr = DiscoverCtrl(list, 1);
  if (swr) DebugLog("InitLib: SWR DiscoverCtrl failed!! rval = 0x%X", swr);
  PrintVersions();
  CABSystem_SuspendAmbrisol(&gABSystem, 0);
  DebugLog("ReDiscoverControllers: Exit\n");
  return swr == AB_SUCCESS ? AB_SUCCESS : hwr;
}

extern "C" uint32_t CleanLibrary() {
  if (gExitLib) return AB_SUCCESS;
  CAenRegistration_CleanUp(&gAenReg);
  CABSystem_CleanUp(&gABSystem);
  CABDebug_CleanUp(&gABDebug);
  if (dllInstance) {
    dlclose(dllInstance);
    dllInstance = nullptr;
  }
  return AB_SUCCESS;
}

extern "C" uint32_t ExitLib() {
  const bool initialised = CABSystem_IsInitDone(&gABSystem) != 0;
  // Event callbacks of the management interface stop before the state they
  // use is torn down.
  ABDestroyMgmtHandles();
  CleanLibrary();
  if (initialised) OSSpecificUninitialize();
  gExitLib = 1;
  ABReleaseLowBlocks();
  // Later calls find an uninitialised library (0x801A); a new InitLib
  // starts from scratch.
  resetToLoadState();
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t RegisterAEN(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out) {
  return CAenRegistration_Register(&gAenReg, in, out);
}

extern "C" [[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_REG_AEN_OUTPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *in = static_cast<AB_REG_AEN_INPUT_S *>(AB_CmdParamPtr(p));
  if (!in || !p->pData) return AB_ERR_NULL_POINTER;
  return RegisterAEN(in, static_cast<AB_REG_AEN_OUTPUT_S *>(p->pData));
}

extern "C" uint32_t UnRegisterAEN(uint32_t regId) { return CAenRegistration_UnRegister(&gAenReg, regId); }

extern "C" [[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_LIB_PARAM_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  const auto *in = static_cast<const AB_LIB_PARAM_S *>(p->pData);
  const uint8_t oldLevel = CABDebug_GetLevel(&gABDebug);
  const uint8_t oldAppend = CABDebug_IsAppend(&gABDebug);
  if (uint32_t rc = CABDebug_SetLevel(&gABDebug, in->debugLevel)) return rc;
  // Putting back the settings held before cannot fail: they were in range.
  if (uint32_t rc = CABDebug_SetAppend(&gABDebug, in->flags & 0x01)) {
    (void)CABDebug_SetLevel(&gABDebug, oldLevel);
    return rc;
  }
  char name[sizeof in->debugDirPath + 1] = {};
  std::memcpy(name, in->debugDirPath, sizeof in->debugDirPath);
  if (uint32_t rc = CABDebug_SetDebugFileName(&gABDebug, name)) {
    (void)CABDebug_SetLevel(&gABDebug, oldLevel);
    (void)CABDebug_SetAppend(&gABDebug, oldAppend ? 0 : 1);
    return rc;
  }
  CABDebug_SetOobPollInterval(&gABDebug, in->oobPollInterval);
  CABDebug_SetOobMaxWriteSize(&gABDebug, in->oobMaxWriteSize);
  CABDebug_SetOobMaxReadSize(&gABDebug, in->oobMaxReadSize);
  CABDebug_SetOobMaxReadWriteSize(&gABDebug, in->oobMaxReadWriteSize);
  CABSystem_SetLibParam(&gABSystem, in);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetLibVersionFunc(AB_LIB_VER_S *ver) {
  if (!ver) return AB_ERR_NULL_POINTER;
  std::memset(ver, 0, sizeof *ver);
  copyText(ver->first, sizeof ver->first, "01-");
  copyText(ver->second, sizeof ver->second, "07");
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetExtLibVersionFunc(AB_EXT_LIB_VER_S *ver) {
  if (!ver) return AB_ERR_NULL_POINTER;
  static const char *const kFields[7] = {"07.", "02", "01.", "01", "00.", "00", "00"};
  for (int i = 0; i < 7; ++i) copyText(ver->field[i], sizeof ver->field[i], kFields[i]);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetLibVersion(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_LIB_VER_S)) return AB_ERR_BUFFER_TOO_SMALL;
  return GetLibVersionFunc(static_cast<AB_LIB_VER_S *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetExtLibVersion(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_EXT_LIB_VER_S)) return AB_ERR_BUFFER_TOO_SMALL;
  return GetExtLibVersionFunc(static_cast<AB_EXT_LIB_VER_S *>(p->pData));
}

extern "C" void _Ambrisol_init() { DebugLog("Ambrisol Init\n"); }

extern "C" void _Ambrisol_fini() {
  DebugLog("Ambrisol_fini: Entry pid %d", getpid());
  if (getpid() != gParentPid) return;
  DebugLog("_Ambrisol_fini: Calling CleanLibrary");
  CleanLibrary();
  if (ghVelmDev >= 0) {
    // Driver nodes are only asked through ioctls: a failed close leaves nothing unsent.
    (void)ABOsPort().close(ghVelmDev);
    ghVelmDev = -1;
  }
  if (ghVelmDevSwr >= 0) {
    (void)ABOsPort().close(ghVelmDevSwr);
    ghVelmDevSwr = -1;
  }
}

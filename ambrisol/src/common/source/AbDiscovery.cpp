#include "ambrisol/src/common/source/AbDiscovery.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/utsname.h>

#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/linux/source/AbProcFs.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxDriverIoctl.h"
#include "qov_driver_errno.h"

extern "C" {
int ghVelmDev = -1;
int ghVelmDevSwr = -1;
int ghVelmDevYuda9 = -1;
AB_CTRL_GROUP ctrlGroups[3];
}

namespace {

[[nodiscard]] int *familyHandle(uint32_t family) {
  switch (family) {
    case kQdxFamilyHardwareRaid: return &ghVelmDev;
    case kQdxFamilySoftwareRaid: return &ghVelmDevSwr;
    default: return &ghVelmDevYuda9;
  }
}

void copyText(char *dst, size_t size, const char *src, size_t srcMax) {
  std::memset(dst, 0, size);
  size_t n = strnlen(src, srcMax);
  if (n > size - 1) n = size - 1;
  std::memcpy(dst, src, n);
}

// Reads the controller information and takes the 256-virtual-drive support
// from it. A read that could not be made or failed leaves the support
// unknown with its status, not "no": asked with the wrong mailbox byte, the
// firmware would answer another form of the record than the caller reads.
void probeSupportFor256LDs(const char *who, CABCtrl *c) {
  const uint32_t id = static_cast<uint32_t>(CABCtrl_GetId(c));
  auto *info = new (std::nothrow) QdxCtrlInfo;
  const uint32_t probe = info ? GetCtrlInfoFunc(id, info) : AB_ERR_NO_MEMORY;
  if (probe == AB_SUCCESS) {
    if (CABCtrl_GetNativeDriverSupportFlag(c) == 1)
      DebugLog("DiscoverCtrlViaNativeDriver: Setting 240VD supported flag \n");
    else
      DebugLog("DiscoverCtrl:  GetCtrlInfoFunc verification to set 240LD support flag \n");
    CABCtrl_SetSupportFor256LDs(c, (info->adapterOperations3[0] & kQdxAdpOp3Support256Lds) ? 1 : 0);
  } else {
    DebugLog("%s: controller %u: 256 virtual drive support not read, rval 0x%X\n", who, id, probe);
    CABCtrl_SetSupportFor256LDsUnread(c, probe);
  }
  delete info;
}

}  // namespace

extern "C" void InitCtrlGroups() {
  for (uint32_t f = 0; f < 3; ++f) {
    const QdxDriverFamilyNames &n = kQdxDriverFamilies[f];
    AB_CTRL_GROUP &g = ctrlGroups[f];
    g.family = n.family;
    g.handle = familyHandle(f);
    g.ioctlName = n.ioctlName;
    g.deviceNode = n.deviceNode;
    g.procDirectory = n.procDirectory;
    g.driverName = n.driverName;
    g.driverNameLength = static_cast<uint32_t>(std::strlen(n.driverName));
    g.sysfsPath = n.sysfsPath;
    g.driverSupportScan = 0;
    g.driverSupportPollForEvent = 0;
  }
}

[[nodiscard]] uint32_t ABAddDiscoveredCtrl(const char *who, uint32_t id, uint32_t family, const AB_ADAPTER_REC &a, bool native,
                             uint32_t readStatus) {
  CABCtrl rec;
  std::memset(&rec, 0, sizeof rec);
  rec.id = static_cast<int32_t>(id);
  rec.readStatus = readStatus;
  rec.family = &ctrlGroups[family];
  CABCtrl_SetBus(&rec, a.bus);
  CABCtrl_SetDev(&rec, a.device);
  CABCtrl_SetFunc(&rec, a.function);
  CABCtrl_SetHandle(&rec, a.hostNo);
  CABCtrl_SetProtocolType(&rec, 1);
  CABCtrl_SetNativeDriverSupportFlag(&rec, native ? 1 : 0);
  rec.mutex = new (std::nothrow) pthread_mutex_t;
  uint32_t rc = rec.mutex ? ABInitMutex(rec.mutex) : AB_ERR_MUTEX_INIT;
  if (rc) {
    DebugLog("%s: ABInitMutex Failed %d\n", who, rc);
    delete rec.mutex;
    return rc;
  }
  if (!CABSystemAddCtrlChecked(&gABSystem, &rec)) {
    // The record was not added: its mutex goes whatever the answer.
    (void)ABDestroyMutex(rec.mutex);
    delete rec.mutex;
    return AB_SUCCESS;
  }
  if (readStatus != 0) {
    DebugLog("%s: controller %u could not be read; it keeps its place\n", who, id);
    return AB_SUCCESS;
  }
  if (CABCtrl *c = CABSystem_GetCtrl(&gABSystem, id)) probeSupportFor256LDs(who, c);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ABSupportFor256LDsKnown(CABCtrl *c) {
  // Every firmware command on the controller runs under its (recursive)
  // mutex: taken here as well, the probe made again and its answer are one
  // step, and callers on other threads see that one answer.
  if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) return rc;
  if (CABCtrl_GetSupportFor256LDsUnread(c) && !c->supportFor256LDsProbedAgain) {
    c->supportFor256LDsProbedAgain = 1;
    // The probe's own request goes out as at discovery, with the support
    // not yet set; only this thread, holding the mutex, sees it so.
    CABCtrl_SetSupportFor256LDsUnread(c, AB_SUCCESS);
    probeSupportFor256LDs("ABSupportFor256LDsKnown", c);
  }
  const uint32_t status = CABCtrl_GetSupportFor256LDsUnread(c);
  // This thread holds the mutex: releasing it cannot fail.
  (void)ABReleaseMutex(CABCtrl_GetMutex(c));
  return status;
}

extern "C" [[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list, uint32_t family) {
  if (family > 2) return AB_ERR_INVALID_PARAM;
  AB_CTRL_GROUP &g = ctrlGroups[family];
  DebugLog("VZ -  DiscoverCtrl %s\n", g.deviceNode);
  if (SetupDevNode(family) != 0) return AB_ERR_NO_CONTROLLER;
  if (*g.handle < 0) *g.handle = ABOsPort().open(g.deviceNode, O_RDONLY | O_CLOEXEC);
  if (*g.handle < 0) {
    const int err = errno;
    DebugLog("DiscoverCtrl: Failed to open device node %s\n", g.deviceNode);
    // A family without its node is not there; a node that is there but
    // cannot be opened may hold controllers, which would go uncounted.
    return qovNoNodeThere(err) ? AB_SUCCESS : AB_ERR_OS_DEVICE;
  }
  AB_ADAPTER_REC table[AB_MAX_CONTROLLERS];
  std::memset(table, 0, sizeof table);
  uint32_t unread[AB_MAX_CONTROLLERS] = {};
  uint32_t count = 0;
  if (vmw_isEsx40Plus()) {
    // The adapters are numbered densely: "no adapter" ends the list; an
    // adapter that could not be read keeps its place, unread, but only
    // before an index the driver answered: failures past the last answer
    // bound nothing (a driver failing every request would otherwise make
    // 64 controllers), and a driver that answers no index at all cannot
    // list its controllers.
    bool answered = false;
    bool ended = false;     // an index answered "no adapter"
    uint32_t adapters = 0;  // up to the last index that answered with an adapter
    for (uint32_t index = 0; index < AB_MAX_CONTROLLERS; ++index) {
      QdxDriverAdapterInfo info;
      std::memset(&info, 0, sizeof info);
      info.adapterIndex = static_cast<uint8_t>(index);
      DebugLog("vz- send the ioc VELMSAS_IOC_GET_DRV_INFO %d", index);
      if (ABOsPort().ioctl(*g.handle, kQdxIocGetDriverInfo, &info) != 0) {
        const int err = errno;
        DebugLog("VZ -  Failed to send  VELMSAS_IOC_GET_DRV_INFO %s\n", g.deviceNode);
        if (qovNoAdapterThere(err)) {
          answered = true;
          ended = true;
          count = index;
          break;
        }
        unread[index] = AB_ERR_IOCTL_FAILED;
        continue;
      }
      table[index] = {info.hostNo, info.pciFunction, info.pciDevice, info.pciBus, 0};
      answered = true;
      count = index + 1;
      adapters = count;
    }
    if (!answered) {
      DebugLog("DiscoverCtrl: the driver of %s answered no adapter index\n", g.deviceNode);
      return AB_ERR_OS_DEVICE;
    }
    // No index ended the list and the one after the last adapter could not
    // be read: the end of the list is not known. That index keeps a place
    // (the failures after it bound nothing), so that no number after it is
    // taken as known.
    if (!ended && count < AB_MAX_CONTROLLERS && unread[count] != 0) ++count;
    // An index that could not be read after the last adapter may have been
    // the end of the list as well as an adapter: its place is in doubt
    // (answered "no controller"), and so is every number after it.
    for (uint32_t index = adapters; index < count; ++index) {
      if (unread[index] != 0) unread[index] = AB_ERR_NO_CONTROLLER;
    }
  } else if (uint32_t rc = GetCtrlMap(table, &count, family, unread)) {
    return rc;
  }
  if (count == 0) {
    DebugLog("DiscoverCtrl: No controller found\n");
    return AB_ERR_NO_CONTROLLER;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = list->count + i;
    // The controller table holds 64 controllers; ids index tables of 64.
    if (id >= AB_MAX_CONTROLLERS || CABSystem_GetCount(&gABSystem) >= AB_MAX_CONTROLLERS) break;
    if (uint32_t rc = ABAddDiscoveredCtrl("DiscoverCtrl", id, family, table[i], false, unread[i])) return rc;
  }
  SortCtrlListBasedOnBDF(list);
  if (family == kQdxFamilySoftwareRaid) {
    uint8_t params[8] = {};
    if (uint32_t rc = GetDriverParameters(list->count - 1u, params)) {
      DebugLog("DiscoverCtrl: GetDriverParameters failed. retVal = 0x%x\n", rc);
      std::memset(params, 0, sizeof params);
    }
    g.driverSupportScan = params[1];
    g.driverSupportPollForEvent = params[0];
    DebugLog("DiscoverCtrl: pCtrlGroup->driverSupportScan = %d\n", g.driverSupportScan);
    DebugLog("DiscoverCtrl: pCtrlGroup->driverSupportPollForEvent = %d\n", g.driverSupportPollForEvent);
  }
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetCtrlMap(AB_ADAPTER_REC *table, uint32_t *count, uint32_t family, uint32_t *unread) {
  return ab_proc_get_adapter_map(table, count, family, unread);
}

extern "C" [[nodiscard]] uint32_t GetDriverParameters(uint32_t ctrlId, uint8_t out[8]) {
  AB_DCMD_INPUT_S d = ABDcmd(kQdxDriverOpParameters, AB_DIR_FROM_CTRL, 8, out);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] int ab_get_kernel_version(int *major, int *minor) {
  struct utsname u;
  if (uname(&u) != 0) {
    std::fprintf(stderr, "ab_get_kernel_version: uname failed\n");
    return -1;
  }
  const char *dot = std::strchr(u.release, '.');
  if (!dot) {
    DebugLog("ab_get_kernel_version: kernel version has no dots!!\n");
    return -1;
  }
  *major = std::atoi(u.release);
  *minor = std::atoi(dot + 1);
  DebugLog("ab_get_kernel_version: %s, major: %i,  minor: %i\n", u.release, *major, *minor);
  return 0;
}

extern "C" [[nodiscard]] uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_DRIVER_VERSION_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, p->ctrlId);
  if (!c || !c->family) return AB_ERR_INVALID_CTRL;
  if (std::strcmp(c->family->driverName, "velmsr") == 0) {
    AB_DCMD_INPUT_S d = ABDcmd(kQdxDriverOpVersion, AB_DIR_FROM_CTRL, p->dataSize, p->pData);
    d.driverValue = kQdxDriverOpVersionControl;
    return SendDCMD(p->ctrlId, &d);
  }
  AB_DRIVER_VERSION_S v;
  std::memset(&v, 0, sizeof v);
  const bool native = CABCtrl_GetNativeDriverSupportFlag(c) == 1;
  if (native) {
    QdxDriverVersionReply reply;
    std::memset(&reply, 0, sizeof reply);
    if (int rc = ABOsPort().mgmtInvoke(ABGetMgmtHandle(p->ctrlId), kQdxCbDriverVersion, &reply))
      return static_cast<uint32_t>(rc);
    copyText(v.releaseDate, sizeof v.releaseDate, reply.releaseDate, sizeof reply.releaseDate);
    copyText(v.driverVersion, sizeof v.driverVersion, reply.version, 32);
  } else {
    // A version the driver does not give is no empty version.
    if (uint32_t rc = ab_proc_get_driver_version(v.driverVersion, c->family->family)) return rc;
    if (uint32_t rc = ab_proc_get_release_date(v.releaseDate, c->family->family)) return rc;
  }
  copyText(v.signature, sizeof v.signature, "QOVTERRA", 8);
  if (native)
    copyText(v.driverName, sizeof v.driverName, "qov-vz3", 7);
  else
    copyText(v.driverName, sizeof v.driverName, c->family->driverName, c->family->driverNameLength);
  struct utsname u;
  if (uname(&u) != 0)
    DebugLog("GetDriverVersion: uname failed, errno %d\n", errno);
  else
    copyText(v.osName, sizeof v.osName, u.sysname, sizeof u.sysname);
  int major = 0, minor = 0;
  if (ab_get_kernel_version(&major, &minor) == 0)
    std::snprintf(v.osVersion, sizeof v.osVersion, "%d.%d", major, minor);
  DebugLog("GetDriverVersion: ver %s, rel date %s, sig %s, name %s, osname %s, osver %s", v.driverVersion,
           v.releaseDate, v.signature, v.driverName, v.osName, v.osVersion);
  std::memcpy(p->pData, &v, sizeof v);
  return AB_SUCCESS;
}

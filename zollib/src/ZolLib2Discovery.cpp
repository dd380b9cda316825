// Adapter discovery: every control node asked for IOC numbers 0-254, then
// the management instances 0-1022, filtered by family, each accepted
// adapter recorded with its IOC FACTS. And the adapter record it returns.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <fcntl.h>

#include "msgzol/MsgzolIoctl.h"
#include "qov_driver_errno.h"
#include "qov_platform_io.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

enum class Family { Oem, Gen2, Flash, FlashCard, Gen3, Gen3Mpi26, Other };

struct ChipRow {
  uint16_t first, last;
  Family family;
  const char *name;  // "%X" takes the device id
};
constexpr ChipRow kChips[] = {
    {0x0045, 0x0045, Family::Oem, "KX_0045"},
    {0x0047, 0x0047, Family::Oem, "KX_0047"},
    {0x0064, 0x0065, Family::Gen2, "QOV SAS2 %04X"},
    {0x006E, 0x006E, Family::Gen2, "QOV SAS2 %04X"},
    {0x0070, 0x0070, Family::Gen2, "QOV SAS2 %04X"},
    {0x0072, 0x0072, Family::Flash, "QOV SAS2 Flash %04X"},
    {0x0074, 0x0074, Family::Gen2, "QOV SAS2 %04X"},
    {0x0076, 0x0077, Family::Gen2, "QOV SAS2 %04X"},
    {0x007E, 0x007E, Family::FlashCard, "QOV PCIe Flash %04X"},
    {0x0080, 0x0087, Family::Gen2, "QOV SAS2 %04X"},
    {0x0090, 0x0097, Family::Gen3, "QOV SAS3 %04X"},
#if !defined(ZOLLIB2_GEN2)
    {0x00C0, 0x00C9, Family::Gen3Mpi26, "QOV SAS3.5 %04X"},
#endif
};

const ChipRow *chip(uint32_t deviceId) {
  for (const ChipRow &r : kChips)
    if (deviceId >= r.first && deviceId <= r.last) return &r;
  return nullptr;
}

Family familyOf(uint32_t deviceId) {
  const ChipRow *r = chip(deviceId);
  return r ? r->family : Family::Other;
}

void friendlyName(uint32_t deviceId, bool managementPath, char *out, size_t size) {
  const ChipRow *r = chip(deviceId);
  // The management path knows only the third generation's names.
  if (r && managementPath && r->family != Family::Gen3 && r->family != Family::Gen3Mpi26) r = nullptr;
  if (!r) {
    std::snprintf(out, size, "Unknown");
    return;
  }
  std::snprintf(out, size, r->name, deviceId);
}

bool has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// The family filter on a control node: true when the adapter is taken.
bool nodeAccepts(uint32_t flags, uint32_t deviceId) {
  if (!has(flags, ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER)) return true;
  switch (familyOf(deviceId)) {
    case Family::Oem:
      if (has(flags, ZOLLIB2_DISC_FLAG_FAMILY_OEM_RAIDMODE)) return true;
      ZOLTRACE(DBG_ERROR, "KX controller discovery not supported if KXRAAID flag not set");
      return false;
    case Family::Gen2:
      if (has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS2)) return true;
      ZOLTRACE(DBG_OUTPUT, "Skipping device 0x%x. No SAS2 Controller Discovery supported if SAS2 Flag not set",
               deviceId);
      return false;
    case Family::Flash: return has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS2 | ZOLLIB2_DISC_FLAG_PCIESSD);
    case Family::FlashCard:
      if (has(flags, ZOLLIB2_DISC_FLAG_PCIESSD)) return true;
      ZOLTRACE(DBG_OUTPUT, "Skipping device 0x%x. No PCIe SSD Discovery supported if PCIESSD Flag not set", deviceId);
      return false;
    case Family::Gen3:
    case Family::Gen3Mpi26:
      if (has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS3)) return true;
      ZOLTRACE(DBG_OUTPUT, "Skipping device 0x%x. No SAS3 Controller Discovery supported if SAS3 Flag not set",
               deviceId);
      return false;
    case Family::Other: return true;
  }
  return true;
}

#if !defined(ZOLLIB2_STATIC)
bool managementAccepts(uint32_t flags, uint32_t deviceId) {
  if (!has(flags, ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER)) return true;
#if defined(ZOLLIB2_GEN2)
  // The second generation's flash utility applies the node rules here too.
  return nodeAccepts(flags, deviceId);
#else
  switch (familyOf(deviceId)) {
    case Family::Oem:
      if (has(flags, ZOLLIB2_DISC_FLAG_FAMILY_OEM_RAIDMODE)) return true;
      ZOLTRACE(DBG_ERROR, "KX controller discovery not supported if KXRAAID flag not set");
      return false;
    case Family::Gen2:
    case Family::Flash:
    case Family::FlashCard: return false;
    case Family::Gen3:
    case Family::Gen3Mpi26: return has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS3);
    case Family::Other: return true;
  }
  return true;
#endif
}
#endif

// The control nodes, and whether the family filter lets each be probed.
bool nodeProbed(size_t position, uint32_t flags) {
  if (!has(flags, ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER)) return true;
  switch (position) {
    case 0: return true;
    case 1: return has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS2 | ZOLLIB2_DISC_FLAG_PCIESSD);
    case 2: return has(flags, ZOLLIB2_DISC_FLAG_FAMILY_OEM_RAIDMODE);
    case 3: return has(flags, ZOLLIB2_DISC_FLAG_FAMILY_SAS3);
    default: return false;
  }
}

// What the driver told of one adapter, from either layout.
struct DriverInfo {
  uint32_t adapterType, portNumber, deviceId, hwRev, subDevice, subVendor, devicesAttached, firmwareVersion;
  char driverVersion[32];
  uint8_t hostId;
  uint32_t location;
};

DriverInfo fromNode(const zol2_ioctl_iocinfo &r) {
  DriverInfo d{};
  d.adapterType = r.info.AdapterType;
  d.portNumber = r.info.MpiPortNumber;
  d.deviceId = r.info.PciDeviceId;
  d.hwRev = r.info.PciDeviceHwRev;
  d.subDevice = r.info.SubSystem;
  d.subVendor = r.info.SubSystemVendorId;
  d.devicesAttached = r.info.NumDevicesAttached;
  d.firmwareVersion = r.info.MpiFirmwareVersion;
  std::memcpy(d.driverVersion, r.info.DriverVersion, sizeof d.driverVersion);
  d.hostId = r.info.HostId;
  d.location = r.info.PciInfo.location;
  return d;
}

DriverInfo fromManagement(const msgzol_ioctl_iocinfo &r) {
  DriverInfo d{};
  d.adapterType = r.adapter_type;
  d.portNumber = r.port_number;
  d.deviceId = r.pci_id;
  d.hwRev = r.hw_rev;
  d.subDevice = r.subsystem_device;
  d.subVendor = r.subsystem_vendor;
  d.devicesAttached = r.rsvd0;
  d.firmwareVersion = r.firmware_version;
  std::memcpy(d.driverVersion, r.driver_version, sizeof d.driverVersion);
  d.hostId = r.scsi_id;
  d.location = r.pci_information;
  return d;
}

void fillDriverFields(ZOLLIB2_DRIVER_ADAPTER_INFO &info, const DriverInfo &d, bool withDeviceCount) {
  info.AdapterType = d.adapterType;
  info.MpiPortNumber = d.portNumber;
  info.PciDeviceId = d.deviceId;
  info.PciDeviceHwRev = d.hwRev;
  info.PciSSDeviceId = d.subDevice;
  info.PciSSVendorId = d.subVendor;
  if (withDeviceCount) info.NumDevicesAttached = d.devicesAttached;
  std::memcpy(info.DriverVersion, d.driverVersion, sizeof info.DriverVersion);
  info.DriverVersion[sizeof info.DriverVersion - 1] = '\0';
  info.HostScsiId = d.hostId;
  info.PciAddress.Location = d.location;
}

// Adds the entry of one adapter in its place: the header, the host
// description and the channel that reaches it, whatever the driver could
// tell of it. Null when it could not be added.
ADAPTER_ENTRY *newAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, const char *node,
                               bool management) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = ZolLib2DeviceListAddAdapterEntry(state, &a);
  if (status) {
    ZOLTRACE(DBG_ERROR, "Failure to add Adapter Entry status 0x%x", status);
    return nullptr;
  }
  ZolLib2CreateEntryHeaderWithLun1(state, &a->Header, kZolTypeAdapter, index, 0, 0, 0);
  std::snprintf(a->AdapterInfo.SystemAdapterInfo.DeviceDescription,
                sizeof a->AdapterInfo.SystemAdapterInfo.DeviceDescription, "SAS Host %d", static_cast<int>(index));
  a->AdapterInfo.Handle = a->Header.HandleNumber;
  if (node) std::snprintf(a->ioctlDeviceNode, sizeof a->ioctlDeviceNode, "%s", node);
  a->minorNumer = management ? static_cast<uint16_t>(index) : 0;
  a->NativeDriverCall = management ? 1 : 0;
  return a;
}

// The failed request for an adapter's IOC information: it goes to the
// driver, and no IOC status comes with it.
[[nodiscard]] ZOLLIB2_FAILED_READ driverIocInfoUnread(QOV_STATUS status) {
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  read.Kind = ZOLLIB2_FAILED_READ_DRIVER_IOC_INFO;
  read.Status = status;
  read.IocStatus.Size = sizeof read.IocStatus;
  return read;
}

// Keeps the place of an adapter whose driver could not tell of it, with
// the channel that reaches it, so that the adapters after it keep their
// numbers and a command naming it fails instead of reaching another.
void addUnreadableAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, const char *node, bool management,
                          int err) {
  ADAPTER_ENTRY *a = newAdapterEntry(state, index, node, management);
  if (!a) return;
  ZOLTRACE(DBG_ERROR, "SAS Host %d could not be read (errno %d); it keeps its place unreadable",
           static_cast<int>(index), err);
  a->UnreadableStatus = QOV_STATUS_IOCTL_ERROR;
  a->UnreadableRead = driverIocInfoUnread(QOV_STATUS_IOCTL_ERROR);
}

// Whether the adapter runs integrated-RAID firmware. An adapter whose IOC
// facts give a message version below MPI2's (or were never read) answers
// every MPI2 request with 96: it has no RAID to list, and that is no
// failed read.
[[nodiscard]] QOV_STATUS firmwareKind(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE h, BOOLEAN *ir) {
  const QOV_STATUS status = IsRaidFirmware(state, h, ir);
  return status == QOV_STATUS_MPI_VERSION_TOO_OLD ? QOV_STATUS_SUCCESS : status;
}

bool isMpi25(uint32_t id) { return id >= 0x0090 && id <= 0x0097; }
bool isMpi26(uint32_t id) { return id >= 0x00C0 && id <= 0x00C9; }

// The adapter's IOC FACTS into its entry, with the MPI 2.5/2.6 flags they
// go with. A reply the IOC refused carries no facts: the firmware kind
// (which rests on them) is then unknown, as when the request fails.
[[nodiscard]] QOV_STATUS readFacts(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a) {
  ZOLLIB2_HANDLE h = a->Header.HandleNumber;
  ZOLTRACE(DBG_INFO, "GET IOC FACTS.");
  uint8_t facts[sizeof(Mpi2IocFactsReply)] = {};
  uint32_t length = kZolIocFactsKept;
  ZOLLIB2_IOC_STATUS ioc{};
  ioc.Size = sizeof ioc;
  QOV_STATUS status = GetIocFacts(state, &h, facts, &length, &ioc);
  if (status == QOV_STATUS_SUCCESS && (ioc.Flags & ZOLLIB2_IOC_STATUS_FLAG_STATUS_VALID) && ioc.IocStatus != 0)
    status = QOV_STATUS_FAILED;
  ZOLTRACE(DBG_INFO, "GET IOC FACTS 0x%x.", status);
  if (status) {
    ZOLTRACE(DBG_INFO, "GET IOC FACTS Failure.");
    return status;
  }
  std::memcpy(a->IocFactsReply, facts, length);
  const uint32_t id = a->Address.DeviceId;
  a->MPI25SupportedAdapter = isMpi25(id) || isMpi26(id);
#if !defined(ZOLLIB2_GEN2)
  a->MPI26SupportedAdapter = isMpi26(id);
#else
  a->MPI25SupportedAdapter = isMpi25(id);
#endif
  return QOV_STATUS_SUCCESS;
}

// Adds and fills one adapter entry; nothing when it could not be added.
void addAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, const DriverInfo &d, uint32_t index, const char *node,
                bool management) {
  ADAPTER_ENTRY *a = newAdapterEntry(state, index, node, management);
  if (!a) return;
  ZOLLIB2_ADAPTER_INFO &info = a->AdapterInfo;
  friendlyName(d.deviceId, management, info.SystemAdapterInfo.FriendlyName,
               sizeof info.SystemAdapterInfo.FriendlyName);
  fillDriverFields(info.DriverAdapterInfo, d, !management);
  info.DriverAdapterInfo.MpiVersion = d.firmwareVersion;
  a->Address.DeviceId = static_cast<uint16_t>(d.deviceId);
  a->Address.SubSysVendorId = static_cast<uint16_t>(d.subVendor);
  a->Address.SubSysDevId = static_cast<uint16_t>(d.subDevice);
  a->Address.Location = d.location;
  a->Address.VendorId = has(state->DiscoveryFlags, ZOLLIB2_DISC_FLAG_FAMILY_OEM_RAIDMODE) ? 0x1590 : 0x1000;
  a->SSSDiscoveryFlag = d.deviceId == 0x007E;

  ZOLLIB2_HANDLE h = a->Header.HandleNumber;
  QOV_STATUS status = readFacts(state, a);
  if (status) return;
  a->AdapterInfoValid = 1;
  a->PtrDeviceList = nullptr;
  BOOLEAN ir = 0;
  // An adapter whose firmware kind cannot be read is not taken for one
  // without RAID (its volumes and hot spares would go unlisted, as if it
  // had none): it keeps its place unreadable, and a request naming it
  // fails with the read's status. (A message version below MPI2's is an
  // answer: no RAID.)
  status = firmwareKind(state, &h, &ir);
  if (status) {
    ZOLTRACE(DBG_ERROR, "SAS Host %d: the firmware kind could not be read (0x%x); it keeps its place unreadable",
             static_cast<int>(index), status);
    a->UnreadableStatus = status;
    a->UnreadableRead = ZolTailOf(state, status);
    return;
  }
  a->IsIRFirmware = ir;
  info.DriverAdapterInfo.IsIRFirmware = ir;
  ZOLTRACE(DBG_INFO, "FW on this Adapter %d", ir);
}

// False when a node could not be asked: it is there but cannot be opened,
// or it answered no IOC number at all; its adapters could not be listed.
bool probeNodes(ZOLLIB2_LIBRARY_EXTENSION *state) {
  bool listed = true;
  for (size_t position = 0; position < std::size(kMsgzolNodes); ++position) {
    if (!nodeProbed(position, state->DiscoveryFlags)) continue;
    const char *node = kMsgzolNodes[position];
    int fd = qov_open(node, O_RDWR);
    if (fd < 0) {
      const int err = errno;
      if (qovNoNodeThere(err)) continue;
      ZOLTRACE(DBG_ERROR, "%s could not be opened (errno %d); its adapters could not be listed", node, err);
      listed = false;
      continue;
    }
    ZOLTRACE(DBG_INFO, "Device Path Name = %s", node);
    // An IOC number whose adapter could not be read keeps its place only
    // before one the driver answered (an adapter, or none there): failures
    // past the last answer bound nothing (a driver failing every request
    // would otherwise make an adapter of every IOC number).
    struct Unread {
      uint32_t ioc;
      int err;
    } unread[kMsgzolMaxIocNumber + 1];
    uint32_t unreadCount = 0;
    bool answered = false;
    for (uint32_t ioc = 0; ioc <= kMsgzolMaxIocNumber; ++ioc) {
      zol2_ioctl_iocinfo r{};
      r.hdr.ioc_number = ioc;
      r.hdr.max_data_size = sizeof r;
      int rc = qov_ioctl(fd, ZOL2IOCINFO, &r);
      const int err = errno;
      if (rc != 0) ZOLTRACE(DBG_EXTRA, "Error %d ZOL2IOCINFO IOCTL for %d.", rc, ioc);
      if (rc != 0 && !qovNoAdapterThere(err)) {
        unread[unreadCount++] = {ioc, err};
        continue;
      }
      answered = true;
      for (uint32_t k = 0; k < unreadCount; ++k) addUnreadableAdapter(state, unread[k].ioc, node, false, unread[k].err);
      unreadCount = 0;
      if (rc != 0 || !nodeAccepts(state->DiscoveryFlags, r.info.PciDeviceId)) continue;
      addAdapter(state, fromNode(r), ioc, node, false);
    }
    (void)qov_close(fd);  // a control node only asked through ioctls: its close decides nothing
    if (!answered) {
      ZOLTRACE(DBG_ERROR, "%s answered no IOC number; its adapters could not be listed", node);
      listed = false;
    }
  }
  return listed;
}

#if !defined(ZOLLIB2_STATIC)
void probeManagement(ZOLLIB2_LIBRARY_EXTENSION *state) {
#if !defined(ZOLLIB2_GEN2) || !defined(ZOLLIB2_GEN2_FLASH)
  if (!has(state->DiscoveryFlags, ZOLLIB2_DISC_FLAG_FAMILY_SAS3)) return;
#endif
  for (uint32_t instance = 0; instance < kMsgzolMaxInstance; ++instance) {
    msgzol_ioctl_iocinfo r{};
    void *h = ZolOpenManagementInstance(state, instance);
    if (!h) continue;
    int rc = ZolInvokeManagement(h, MSGZOL_IOCINFO, &r);
    const int err = errno;
    ZolCloseManagementInstance(h);
    if (rc != 0) {
      ZOLTRACE(DBG_EXTRA, "Error %d ZOL2IOCINFO IOCTL for %d.", rc, instance);
      if (!qovNoAdapterThere(err)) addUnreadableAdapter(state, instance, nullptr, true, err);
      continue;
    }
    if (!managementAccepts(state->DiscoveryFlags, r.pci_id)) continue;
    addAdapter(state, fromManagement(r), instance, nullptr, true);
  }
}
#endif

}  // namespace

[[nodiscard]] QOV_STATUS DiscoverAdapters(ZOLLIB2_LIBRARY_EXTENSION *state) {
  if (state->AdapterCount != 0) return QOV_STATUS_SUCCESS;
  state->PtrAdapterList = nullptr;
  state->CurrentHandle = 1;
  QOV_STATUS status = QOV_STATUS_FAILED;
  ZOLTRACE(DBG_OUTPUT, "Starting Adapter Discovery");
  const bool nodesListed = probeNodes(state);
#if !defined(ZOLLIB2_STATIC)
  probeManagement(state);
#endif
  if (has(state->DiscoveryFlags, ZOLLIB2_DISC_FLAG_PCIESSD)) status = DravonellFilterAdapter(state);
  bool anyReadable = false;
  for (ADAPTER_ENTRY *a = state->PtrAdapterList; a; a = a->PtrNext) {
    if (a->UnreadableStatus) continue;
    anyReadable = true;
    ZOLLIB2_HANDLE h = a->Header.HandleNumber;
    // Device lists that broke off keep their status in the adapter
    // (DeviceDiscoveryStatus): a request naming that adapter builds them
    // again or answers the failure. It fails neither the count nor the
    // other adapters (before, the last adapter's status was the count's).
    (void)DiscoverDevices(state, &h);
    status = QOV_STATUS_SUCCESS;
  }
  if (!nodesListed) return QOV_STATUS_DISCOVERY_FAILURE;
  // Adapters that could not be read are adapters all the same: a failed
  // discovery would make the callers see none and say nothing of them.
  // Each request naming one fails with its own status.
  if (!anyReadable && state->PtrAdapterList) status = QOV_STATUS_SUCCESS;
  return status;
}

[[nodiscard]] QOV_STATUS GetAdapterInfo(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, PTR_ZOLLIB2_HANDLE handle,
                          ZOLLIB2_ADAPTER_INFO *out, uint32_t size) {
  ADAPTER_ENTRY *a = nullptr;
  if (handle) {
    QOV_STATUS status = GetAdapterEntry(state, handle, &a);
    if (status) return status;
  } else {
    if (index >= state->AdapterCount) {
      ZOLTRACE(DBG_ERROR, "Adapter 0x%x out of range", index);
      return QOV_STATUS_ADAPTER_OUT_OF_RANGE;
    }
    a = state->PtrAdapterList;
    for (uint32_t i = 0; a && i < index; ++i) a = a->PtrNext;
    if (!a) return QOV_STATUS_FAILED;
    if (a->UnreadableStatus) {
      ZOLTRACE(DBG_ERROR, "Adapter 0x%x could not be read at discovery", index);
      return ZolAnswerUnreadableAdapter(state, a);
    }
  }
  ZOLLIB2_HANDLE h = a->Header.HandleNumber;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  if (!a->AdapterInfoValid) {
    a->AdapterInfo.Handle = h;
    DriverInfo d{};
    if (a->NativeDriverCall) {
      msgzol_ioctl_iocinfo r{};
      status = SendAndReceiveDriverIoctl(state, &h, 0, &r, sizeof r, MSGZOL_IOCINFO);
      d = fromManagement(r);
    } else {
      zol2_ioctl_iocinfo r{};
      r.hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
      r.hdr.max_data_size = sizeof r;
      status = SendAndReceiveDriverIoctl(state, &h, 0, &r, sizeof r, ZOL2IOCINFO);
      d = fromNode(r);
    }
    if (status == QOV_STATUS_SUCCESS) {
      fillDriverFields(a->AdapterInfo.DriverAdapterInfo, d, true);
      BOOLEAN ir = 0;
      // The firmware kind rests on the IOC FACTS that discovery could not
      // read: they are read again first. An unread firmware kind fails the
      // request; the record stays invalid and is read again next time.
      status = readFacts(state, a);
      // What could not be read is named by the caller from the kept read.
      if (status != QOV_STATUS_SUCCESS) ZolNoteFailedRead(state, ZOLLIB2_FAILED_READ_IOC_FACTS, status, 0, 0);
      if (status == QOV_STATUS_SUCCESS) status = firmwareKind(state, &h, &ir);
      if (status == QOV_STATUS_SUCCESS) {
        a->IsIRFirmware = ir;
        a->AdapterInfo.DriverAdapterInfo.IsIRFirmware = ir;
        a->AdapterInfoValid = 1;
      }
    } else {
      ZOLTRACE(DBG_ERROR, "SendAndReceiveDriverIoctl error: 0x%08x", status);
      // Kept for the caller to name, with no IOC status (an earlier
      // request's would stand in for it); the answer is the status itself.
      (void)ZolAnswerUnreadTail(state, driverIocInfoUnread(status));
    }
    // The readings are made whatever the outcome, and do not change it: a
    // failed read above stays the one the caller names, with its IOC status.
    const ZolLastFailure failure = ZolKeepLastFailure(state);
    GetAdapterPMInfo(state, a);
    if (status != QOV_STATUS_SUCCESS) ZolPutBackLastFailure(state, failure);
  }
  if (status == QOV_STATUS_SUCCESS) {
    // A version that could not be read is marked so, for the caller to
    // tell it from a flash without a BIOS (version 0).
    uint32_t version = 0;
    const bool read = GetFlashBiosVersion(state, &h, &version) == QOV_STATUS_SUCCESS;
    if (read) a->AdapterInfo.DriverAdapterInfo.BiosVersion = version;
    a->AdapterInfo.DriverAdapterInfo.BiosVersionUnread = read ? 0 : 1;
    std::memcpy(out, &a->AdapterInfo, std::min<uint32_t>(size, sizeof(ZOLLIB2_ADAPTER_INFO)));
  }
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetAdapterCount(uint32_t *count, uint32_t flags) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  state->DiscoveryFlags = flags;
  QOV_STATUS status = DiscoverAdapters(state);
  if (count) *count = state->AdapterCount;
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetAdapterInfo(uint32_t index, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_ADAPTER_INFO *info,
                                            uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!info || !size) return QOV_STATUS_INSUFFICIENT_BUFFER;
  return GetAdapterInfo(gPtrLibraryExtension, index, handle, info, *size);
}

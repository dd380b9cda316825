/*
 * Reports failed library calls on the console and reads the RAID volumes of an adapter. The
 * library keeps a record of its last IOC status and of the read that failed; the code here fetches
 * those records, matches them to the caller's status, and prints them at once or keeps them for
 * later. Small predicates tell a volume or disk read in part from one not read at all, and the
 * volume search uses them to decide whether an entry is still usable. A separate path takes volume
 * handles straight from the RAID configuration page.
 */
#include "tessmar/src/command/IrSteps.h"

#include <cstddef>
#include <cstdio>

#include "mpi2/Mpi2ConfigPages.h"

#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/TessmarBuild.h"

void PrintIocStatusOf(const ZOLLIB2_IOC_STATUS &ioc) {
  PalPrintToConsole("%s: IocStatus = %x IocLogInfo = %x\n", TESSMAR_PROGRAM_NAME_ERR, ioc.IocStatus, ioc.IocLogInfo);
}

bool LastIocStatusIsZero() {
  ZOLLIB2_IOC_STATUS ioc{};
  // Size is filled in before the call, here and for the failed-read records, so the library is
  // told which structure it is given.
  ioc.Size = sizeof ioc;
  PalMpiGetLastError(&ioc);
  return ioc.IocStatus == 0;
}

void PrintIocStatus() {
  ZOLLIB2_IOC_STATUS ioc{};
  ioc.Size = sizeof ioc;
  PalMpiGetLastError(&ioc);
  PrintIocStatusOf(ioc);
}

// line is a format that must take the program name and then the status, in that order. This form
// adds just the IOC status; ReportCallFailure also names the reads that failed.
void ReportLibraryFailure(const CHAR *line, QOV_STATUS status) {
  PalPrintToConsole(line, TESSMAR_PROGRAM_NAME_ERR, status);
  PrintIocStatus();
}

namespace {

// The name of a configuration page as the console names it.
const CHAR *PageKindName(U8 type, U8 extType) {
  static constexpr struct {
    U8 type, extType;
    const CHAR *name;
  } kNames[] = {
      {kMpi2PageTypeIoUnit, 0, "IO Unit"},
      {kMpi2PageTypeIoc, 0, "IOC"},
      {kMpi2PageTypeBios, 0, "BIOS"},
      {kMpi2PageTypeRaidVolume, 0, "RAID Volume"},
      {kMpi2PageTypeManufacturing, 0, "Manufacturing"},
      {kMpi2PageTypeRaidPhysDisk, 0, "RAID Phys Disk"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasIoUnit, "SAS IO Unit"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasExpander, "SAS Expander"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, "SAS Device"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasPhy, "SAS Phy"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeLog, "Log"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeEnclosure, "SAS Enclosure"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeRaidConfig, "RAID Config"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeDriverMapping, "Driver Mapping"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasPort, "SAS Port"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeEthernet, "Ethernet"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeExtManufacturing, "Extended Manufacturing"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypePcieIoUnit, "PCIe IO Unit"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypePcieSwitch, "PCIe Switch"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypePcieDevice, "PCIe Device"},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypePcieLink, "PCIe Link"},
  };
  for (const auto &row : kNames)
    if (row.type == type && (type != kMpi2PageTypeExtended || row.extType == extType)) return row.name;
  return nullptr;
}

}  // namespace

// Prints one line for a failed read and returns true, or prints nothing and returns false for a
// kind it has no words for. The callers use the result to decide whether an IOC status line should
// follow.
bool PrintReadLine(const ZOLLIB2_FAILED_READ &read) {
  if (read.Kind == ZOLLIB2_FAILED_READ_RAID_INDICATOR) {
    PalPrintToConsole("%s: failure reading the RAID Volume progress indicator; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_IOC_FACTS) {
    PalPrintToConsole("%s: failure reading IOC Facts; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                      read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_DRIVER_IOC_INFO) {
    PalPrintToConsole("%s: failure getting the IOC information of the controller from the driver; ZOLLIB Status = "
                      "%#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_HOST_ADDRESS) {
    PalPrintToConsole("%s: failure getting the host bus and target of device handle %u from the driver; ZOLLIB "
                      "Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, static_cast<unsigned>(read.PageAddress), read.Status);
    return true;
  }
  // For this kind PageAddress carries the device handle and PageNumber the RAID action, not a
  // page.
  if (read.Kind == ZOLLIB2_FAILED_READ_RAID_COMPATIBILITY) {
    PalPrintToConsole("%s: failure getting the RAID compatibility of device handle %u from the adapter (RAID Action "
                      "%#04x); ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, static_cast<unsigned>(read.PageAddress),
                      static_cast<unsigned>(read.PageNumber), read.Status);
    return true;
  }
  // Must come before the general INQUIRY case below, which has the same Kind. With the marker in
  // the upper 16 bits, the lower 16 are a device handle; otherwise the halves are enclosure and
  // slot, so 0x00020005 prints as 2:5. The two capacity cases follow the same order for the same
  // reason.
  if (read.Kind == ZOLLIB2_FAILED_READ_DRIVE_INQUIRY && (read.PageAddress >> 16) == ZOLLIB2_CAPACITY_PLACE_UNREAD) {
    PalPrintToConsole("%s: failure reading the INQUIRY data of the drive of device handle %u, whose place could not "
                      "be read; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, static_cast<unsigned>(read.PageAddress & 0xFFFF), read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_DRIVE_INQUIRY) {
    PalPrintToConsole("%s: failure reading the INQUIRY data of the drive at Enclosure#/Slot# = %u:%u; ZOLLIB Status = "
                      "%#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, static_cast<unsigned>(read.PageAddress >> 16),
                      static_cast<unsigned>(read.PageAddress & 0xFFFF), read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_DRIVE_CAPACITY && (read.PageAddress >> 16) == ZOLLIB2_CAPACITY_PLACE_UNREAD) {
    PalPrintToConsole("%s: failure reading the capacity (READ CAPACITY (%d)) of the drive of device handle %u, whose "
                      "place could not be read; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, read.PageNumber == 0x9E ? 16 : 10,
                      static_cast<unsigned>(read.PageAddress & 0xFFFF), read.Status);
    return true;
  }
  if (read.Kind == ZOLLIB2_FAILED_READ_DRIVE_CAPACITY) {
    PalPrintToConsole("%s: failure reading the capacity (READ CAPACITY (%d)) of the drive at Enclosure#/Slot# = "
                      "%u:%u; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, read.PageNumber == 0x9E ? 16 : 10,
                      static_cast<unsigned>(read.PageAddress >> 16), static_cast<unsigned>(read.PageAddress & 0xFFFF),
                      read.Status);
    return true;
  }
  if (read.Kind != ZOLLIB2_FAILED_READ_CONFIG_PAGE) return false;
  CHAR page[64];
  const CHAR *name = PageKindName(read.PageType, read.ExtPageType);
  if (name != nullptr)
    std::snprintf(page, sizeof page, "%s Page %u", name, static_cast<unsigned>(read.PageNumber));
  else
    std::snprintf(page, sizeof page, "Page %u of type %#04x/%#04x", static_cast<unsigned>(read.PageNumber),
                static_cast<unsigned>(read.PageType), static_cast<unsigned>(read.ExtPageType));
  // An address of 0 is left out of the line.
  if (read.PageAddress != 0)
    PalPrintToConsole("%s: failure reading %s (page address %#010x); ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, page, read.PageAddress, read.Status);
  else
    PalPrintToConsole("%s: failure reading %s; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR, page,
                      read.Status);
  return true;
}

// The library's record may stem from another call, so it is used just when its Status equals the
// one the caller got. False means that nothing was printed.
bool PrintFailedRead(QOV_STATUS status) {
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  PalMpiGetFailedRead(&read);
  if (read.Status != status) return false;
  return PrintReadLine(read);
}

// Tells whether a failed read can be named for this status, without printing. Success is ruled out
// explicitly, since the record's own Status could equal it.
bool FailedReadKept(QOV_STATUS status) {
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  PalMpiGetFailedRead(&read);
  return status != QOV_STATUS_SUCCESS && read.Status == status && read.Kind != ZOLLIB2_FAILED_READ_NONE;
}

void PrintFailedReads(QOV_STATUS status) { PrintCallFailureReads(KeepCallFailureReads(status)); }

// Fetches at most four further reads. An IOC status is printed just after a read that got its
// line, so no status stands without its subject.
void PrintFurtherFailedReads() {
  ZOLLIB2_FAILED_READ further[4] = {};
  const U32 count = PalMpiGetFurtherFailedReads(further, sizeof further / sizeof further[0]);
  for (U32 i = 0; i < count; ++i)
    if (PrintReadLine(further[i])) PrintIocStatusOf(further[i].IocStatus);
}

// Copies the library's records for one failed call into a value of the caller's own, so that the
// report can be printed after other library calls. Call it before those calls are made.
CallFailureReads KeepCallFailureReads(QOV_STATUS status) {
  CallFailureReads kept;
  kept.status = status;
  kept.ioc.Size = sizeof kept.ioc;
  PalMpiGetLastError(&kept.ioc);
  kept.read.Size = sizeof kept.read;
  PalMpiGetFailedRead(&kept.read);
  // A record with another status is not of this call. It is cleared so that the report does not
  // name a page that has nothing to do with the failure.
  if (kept.read.Status != status) kept.read = ZOLLIB2_FAILED_READ{};
  // The further reads belong to the one the call ended on.
  if (kept.read.Kind != ZOLLIB2_FAILED_READ_NONE)
    kept.furtherCount = PalMpiGetFurtherFailedReads(kept.further, sizeof kept.further / sizeof kept.further[0]);
  return kept;
}

// The IOC status of the call is printed in either case, after the line of the read if there is
// one. The further reads follow just when that first read was named, which also means furtherCount
// is used only after KeepCallFailureReads has set it.
void PrintCallFailureReads(const CallFailureReads &kept) {
  const bool named = kept.read.Kind != ZOLLIB2_FAILED_READ_NONE && PrintReadLine(kept.read);
  PrintIocStatusOf(kept.ioc);
  if (!named) return;
  for (U32 i = 0; i < kept.furtherCount; ++i)
    if (PrintReadLine(kept.further[i])) PrintIocStatusOf(kept.further[i].IocStatus);
}

KeptCallFailure KeepCallFailure(const CHAR *line, QOV_STATUS status) { return {line, KeepCallFailureReads(status)}; }

// Together with KeepCallFailure this gives the same lines as ReportCallFailure, but at a later
// time.
void PrintKeptCallFailure(const KeptCallFailure &kept) {
  PalPrintToConsole(kept.line, TESSMAR_PROGRAM_NAME_ERR, kept.reads.status);
  PrintCallFailureReads(kept.reads);
}

void ReportCallFailure(const CHAR *line, QOV_STATUS status) {
  PalPrintToConsole(line, TESSMAR_PROGRAM_NAME_ERR, status);
  PrintFailedReads(status);
}

// True when the call failed but the volume's status was read and just its names or host address
// are missing, so the entry can still be used. It excludes VolumeStateUnread, which needs
// StatusUnread set.
bool VolumeReadInPart(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &volume) {
  return status != QOV_STATUS_SUCCESS && !volume.RaidConfig.StatusUnread &&
         (volume.RaidConfig.NamesUnread || volume.RaidConfig.HostAddressUnread);
}

bool VolumeStateUnread(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &volume) {
  return status != QOV_STATUS_SUCCESS && volume.RaidConfig.StatusUnread;
}

bool PhysDiskReadInPart(QOV_STATUS status, const ZOLLIB2_RAID_PHYSDISK_INFO &disk) {
  return status != QOV_STATUS_SUCCESS && (disk.DriverDeviceInfo.IdentityUnread != 0 || disk.RaidPhysDiskConfig.Unread != 0);
}

// True when the progress indicator is among the failed reads, whether as the main read or as a
// further one. A volume whose names and indicator both failed is caught by the loop, not by
// VolumeProgressAloneUnread.
bool VolumeProgressUnread(QOV_STATUS status) {
  if (status == QOV_STATUS_SUCCESS) return false;
  if (VolumeProgressAloneUnread(status)) return true;
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  PalMpiGetFailedRead(&read);
  // The further reads belong to the main record, so they say nothing about this status if that
  // record is of another call.
  if (read.Status != status) return false;
  // The indicator's read, after the reads of a volume read in part.
  ZOLLIB2_FAILED_READ further[4] = {};
  const U32 count = PalMpiGetFurtherFailedReads(further, sizeof further / sizeof further[0]);
  for (U32 i = 0; i < count; ++i)
    if (further[i].Kind == ZOLLIB2_FAILED_READ_RAID_INDICATOR) return true;
  return false;
}

// True when the indicator is the read the call ended on.
bool VolumeProgressAloneUnread(QOV_STATUS status) {
  if (status == QOV_STATUS_SUCCESS) return false;
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  PalMpiGetFailedRead(&read);
  return read.Status == status && read.Kind == ZOLLIB2_FAILED_READ_RAID_INDICATOR;
}

[[nodiscard]] QOV_STATUS ReadVolumeByIndex(CONTROLLER_INFO *ctx, U32 index, ZOLLIB2_RAID_VOLUME_INFO *volume) {
  // Clearing first matters for the callers: if the call fails without filling the structure, the
  // unread flags are 0 and VolumeReadInPart does not take old contents for a partial read.
  PalMemSet(volume, 0, sizeof *volume);
  U32 size = sizeof *volume;
  return PalMpiGetRaidVolumeInfo(nullptr, index, &ctx->ZolLibAdapterInfo.Handle, TRUE, volume, &size);
}

// Reads the volumes by index until the device handle matches. An entry read in part still counts,
// and foundStatus then passes its failure status on. With goOnAfterFailure the search can end in
// Found or NotFound while readFailed is true, so NotFound alone does not prove that the volume is
// absent.
VolumeSearch FindVolumeById(CONTROLLER_INFO *ctx, U32 count, U32 volumeId, ZOLLIB2_RAID_VOLUME_INFO *volume,
                            VolumeSearchRule rule, bool *readFailed, QOV_STATUS *foundStatus) {
  *readFailed = false;
  if (foundStatus) *foundStatus = QOV_STATUS_SUCCESS;
  for (U32 index = 0; index < count; ++index) {
    const QOV_STATUS status = ReadVolumeByIndex(ctx, index, volume);
    // Without skipInvalidPage this status goes on to the next test and is reported as a failure.
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE && rule.skipInvalidPage) continue;
    if (status != QOV_STATUS_SUCCESS && !VolumeReadInPart(status, *volume)) {
      ReportCallFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", status);
      *readFailed = true;
      if (!rule.goOnAfterFailure) return VolumeSearch::Failed;
      continue;
    }
    if (volume->RaidConfig.DevHandle == volumeId) {
      if (foundStatus) *foundStatus = status;
      return VolumeSearch::Found;
    }
  }
  // The structure still holds the last entry read, which did not match; clearing it keeps the
  // caller from using that one.
  PalMemSet(volume, 0, sizeof *volume);
  return VolumeSearch::NotFound;
}

namespace {

constexpr U32 kActiveConfiguration = 0x20000000u;  // the page address form of the active configuration
constexpr U32 kConfigPageRoom = 2048;             // the header and 255 elements

}  // namespace

bool AdapterVolumes::Holds(U32 id) const {
  for (U32 i = 0; i < count; ++i)
    if (volumeId[i] == id) return true;
  return false;
}

// Gives the first volume that is listed here but not in before, for instance 7 when {5} has become
// {5, 7}. Without a new one, id is left unchanged.
bool AdapterVolumes::NewSince(const AdapterVolumes &before, U32 *id) const {
  for (U32 i = 0; i < count; ++i)
    if (!before.Holds(volumeId[i])) {
      *id = volumeId[i];
      return true;
    }
  return false;
}

// Lists the device handles of the volumes in the active configuration. False means a failed read,
// already reported; an adapter without such a page gives true and an empty list.
[[nodiscard]] bool ReadAdapterVolumes(CONTROLLER_INFO *ctx, AdapterVolumes *out) {
  *out = AdapterVolumes{};
  U8 page[kConfigPageRoom] = {};
  U32 length = sizeof page;
  const QOV_STATUS status =
      PalMpiConfigGetPage(&ctx->ZolLibAdapterInfo.Handle, kActiveConfiguration, kMpi2PageTypeExtended, 0,
                          kMpi2ExtPageTypeRaidConfig, ZolLib2ConfigActionCurrent, page, &length);
  if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return true;
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure reading RAID Config Page 0; ZOLLIB Status = %#010x \n", status);
    return false;
  }
  // Only the elements the page delivered are read.
  constexpr U32 head = offsetof(Mpi2RaidConfigPage0, ConfigElement);
  // The length reported by the library is capped at the buffer, and a page no longer than its head
  // gives room for 0 elements, which also avoids an unsigned underflow. The smaller of this room
  // and NumElements limits the loop.
  const U32 received = length < sizeof page ? length : sizeof page;
  const U32 room = received > head ? (received - head) / sizeof(Mpi2RaidConfig0Element) : 0;
  const auto *config = reinterpret_cast<const Mpi2RaidConfigPage0 *>(page);
  const U32 elements = config->NumElements < room ? config->NumElements : room;
  for (U32 i = 0; i < elements; ++i) {
    Mpi2RaidConfig0Element element;
    // Copied out because the bytes of the page buffer need not be aligned for the element type.
    PalMemCpy(&element, page + head + i * sizeof element, sizeof element);
    if ((element.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    // The test on count keeps the write inside volumeId; volumes beyond its size are not recorded.
    if (out->count < sizeof out->volumeId / sizeof out->volumeId[0]) out->volumeId[out->count++] = element.VolDevHandle;
  }
  return true;
}

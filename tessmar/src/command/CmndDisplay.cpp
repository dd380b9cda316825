/*
 * DISPLAY: arguments, output file, the order of the sections, and the
 * controller and IR volume sections.
 */
#include <cstdarg>
#include <cstdio>

#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

BOOLEAN gJovFRU = FALSE;

namespace {
BOOLEAN gDisplayLost = FALSE;
}  // namespace

void DisplayLostIocStatus() {
  PrintIocStatus();
  gDisplayLost = TRUE;
}

void DisplayLost(const CHAR *line, QOV_STATUS status) {
  PalPrintToConsole(line, TESSMAR_PROGRAM_NAME_ERR, status);
  DisplayLostIocStatus();
}

void DisplayLostReads(QOV_STATUS status) {
  PrintFailedReads(status);
  gDisplayLost = TRUE;
}

void DisplayLostCall(const CHAR *line, QOV_STATUS status) {
  ReportCallFailure(line, status);
  gDisplayLost = TRUE;
}

BOOLEAN DisplayWasLost() { return gDisplayLost; }

namespace {

constexpr const CHAR kDisplayUsage[] =
    "  " TESSMAR_PROGRAM_NAME
    " <controller #> DISPLAY [filename]\n    where <controller #> is:\n      Number between 0 and 255\n    and "
    "optional argument [filename] is any valid filename\n      to store output of DISPLAY cmd. Eg.dispData.txt\n";

constexpr const CHAR kRule[] = "------------------------------------------------------------------------\n";

constexpr U32 kIocPage1Size = sizeof(Mpi2IocPage1);
constexpr U32 kBiosPage2Size = sizeof(Mpi2BiosPage2);
constexpr U32 kVolumeInfoSize = sizeof(ZOLLIB2_RAID_VOLUME_INFO);
constexpr U32 kPhysDiskInfoSize = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);

bool isJovFruWord(const CHAR *word) { return PalStrcmp(word, "JOVFRU") || PalStrcmp(word, "jovfru"); }

const CHAR *volumeStateText(U32 state) {
  switch (state) {
    case ZolLib2RaidVolStateMissing: return "Missing (MIS)\n";
    case ZolLib2RaidVolStateFailed: return "Failed (FLD)\n";
    case ZolLib2RaidVolStateInitializing: return "Initializing (INIT)\n";
    case ZolLib2RaidVolStateOnline: return "Online (ONL)\n";
    case ZolLib2RaidVolStateDegraded: return "Degraded (DGD)\n";
    case ZolLib2RaidVolStateOptimal: return "Okay (OKY)\n";
    default: return "Unknown\n";
  }
}

const CHAR *raidLevelText(const ZOLLIB2_RAID_VOLUME_INFO &v) {
  switch (v.RaidConfig.VolumeType) {
    case ZolLib2RaidVolumeTypeRaid0: return "RAID0\n";
    case ZolLib2RaidVolumeTypeRaid1E:
      return (v.RaidConfig.NumPhysDisks % 2 == 0 && v.RaidConfig.SimulatedRaid10) ? "RAID10\n" : "RAID1E\n";
    case ZolLib2RaidVolumeTypeRaid1: return "RAID1\n";
    case ZolLib2RaidVolumeTypeRaid10: return "RAID10\n";
    default: return "Unknown\n";
  }
}

// The RAID level line. A RAID1E volume may be shown as RAID10, as
// manufacturing page 10 says: when the library could not read it, it is
// read here again; when it cannot be read either, the level is unread and
// the read named. False then.
bool printRaidLevel(CONTROLLER_INFO *PtrControllerInfo, ZOLLIB2_RAID_VOLUME_INFO *volume, PAL_FILE *fPtr) {
  if (volume->RaidConfig.VolumeType == ZolLib2RaidVolumeTypeRaid1E && volume->RaidConfig.SimulatedRaid10Unread) {
    Mpi2ManufacturingPage10 page{};
    U32 length = sizeof page;
    const QOV_STATUS status =
        PalMpiConfigGetPage(&PtrControllerInfo->ZolLibAdapterInfo.Handle, 0, kMpi2PageTypeManufacturing, 10, 0,
                            ZolLib2ConfigActionCurrent, reinterpret_cast<U8 *>(&page), &length);
    if (status != QOV_STATUS_SUCCESS && status != QOV_STATUS_CONFIG_INVALID_PAGE) {
      DisplayPrint(fPtr, "  RAID level                              : Unread\n");
      DisplayLost("%s: failure reading Manufacturing Page 10; ZOLLIB Status = %#010x \n", status);
      return false;
    }
    volume->RaidConfig.SimulatedRaid10 = status == QOV_STATUS_SUCCESS && (page.GenericFlags0 & kMfg10R10Display);
  }
  DisplayPrint(fPtr, "  RAID level                              : %s", raidLevelText(*volume));
  return true;
}

U64 readU64(const U8 *p) {
  U64 v = 0;
  PalMemCpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void DisplayPrint(PAL_FILE *fPtr, const CHAR *fmt, ...) {
  CHAR line[PAL_LINE_SIZE] = {};
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  PalPrintToConsole("%s", line);
  // The file the console is copied to has the line already.
  if (fPtr != PalConsoleCopy()) PalPrintToFile(fPtr, "%s", line);
}

void DebugLastIocStatus(U32 level) {
  ZOLLIB2_IOC_STATUS last{};
  last.Size = sizeof last;
  PalMpiGetLastError(&last);
  PalDebugPrint(level, "%s: IocStatus = %x IocLogInfo = %x\n", TESSMAR_PROGRAM_NAME_ERR,
                static_cast<unsigned>(last.IocStatus), static_cast<unsigned>(last.IocLogInfo));
}

BOOLEAN PrintPiLines(CONTROLLER_INFO *PtrControllerInfo, ZOLLIB2_HANDLE *handle, PAL_FILE *fPtr) {
  // Without manufacturing page 10 whether the adapter has protection
  // information, and so whether the object has PI attributes, is not known.
  if (!ControllerFlagsKnown(&PtrControllerInfo->PiFlagsRead)) {
    DisplayPrint(fPtr, "  PI Supported                            : Unread\n");
    gDisplayLost = TRUE;
    return FALSE;
  }
  if (!PtrControllerInfo->Pi_Support) return TRUE;
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST request{};
  request.PtrSourceDeviceHandle = handle;
  request.PtrCandidateDeviceHandle = nullptr;
  request.ReportSourceInfo = TRUE;
  ZOLLIB2_RAID_COMPATIBILITY_REPLY reply{};
  const QOV_STATUS status = PalMpiCheckRaidCompatibility(&PtrControllerInfo->ZolLibAdapterInfo.Handle, &request, &reply);
  // The library answers an invalid handle, sending nothing, for a device
  // that is no disk (an enclosure's processor): it has no PI attributes.
  if (status == QOV_STATUS_INVALID_HANDLE) return TRUE;
  if (status != QOV_STATUS_SUCCESS) {
    DisplayLost("%s: failure checking the PI attributes; ZOLLIB Status = %#010x \n", status);
    return FALSE;
  }
  if (reply.OEMSpecificAttributes & 0x1) {
    DisplayPrint(fPtr, "  PI Supported                            : Yes\n");
    DisplayPrint(fPtr, (reply.OEMSpecificAttributes & 0x2) ? "  PI Enabled                              : Yes\n"
                                                           : "  PI Enabled                              : No\n");
  } else {
    DisplayPrint(fPtr, "  PI Supported                            : No\n");
  }
  return TRUE;
}

[[nodiscard]] BOOLEAN ReadBiosPage2(CONTROLLER_INFO *PtrControllerInfo, U8 *page) {
  U32 length = kBiosPage2Size;
  const QOV_STATUS status = PalMpiConfigGetPage(&PtrControllerInfo->ZolLibAdapterInfo.Handle, 0, kMpi2PageTypeBios, 2,
                                                0, ZolLib2ConfigActionCurrent, page, &length);
  if (status != QOV_STATUS_SUCCESS) {
    DisplayLost("%s: failure reading BIOS Page 2; ZOLLIB Status = %#010x \n", status);
    return FALSE;
  }
  return TRUE;
}

U32 getControllerConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr) {
  const ZOLLIB2_DRIVER_ADAPTER_INFO &adapter = PtrControllerInfo->ZolLibAdapterInfo.DriverAdapterInfo;
  DisplayPrint(fPtr, "%sController information\n%s", kRule, kRule);
  DisplayPrint(fPtr, "  Controller type                         : %s\n", GetAdapterTypeStr(adapter.PciDeviceId));
  if (!ControllerFlagsKnown(&PtrControllerInfo->PiFlagsRead)) {
    DisplayPrint(fPtr, "  PI Supported                            : Unread\n");
    DisplayPrint(fPtr, "  PI Mixing                               : Unread\n");
    gDisplayLost = TRUE;
  } else if (PtrControllerInfo->Pi_Support) {
    DisplayPrint(fPtr, "  PI Supported                            : Yes\n");
    DisplayPrint(fPtr, PtrControllerInfo->Pi_Mixing ? "  PI Mixing                               : Enabled\n"
                                                    : "  PI Mixing                               : Disabled\n");
  }
  const U32 bios = adapter.BiosVersion;
  if (adapter.BiosVersionUnread) {
    // The flash's image could not be uploaded: the version is not known.
    PalPrintToConsole("%s: failure reading the BIOS version from the flash \n", TESSMAR_PROGRAM_NAME_ERR);
    gDisplayLost = TRUE;
  } else {
    DisplayPrint(fPtr, "  BIOS version                            : %d.%02d.%02d.%02d\n", static_cast<int>(bios >> 24),
                 static_cast<int>((bios >> 16) & 0xFF), static_cast<int>((bios >> 8) & 0xFF),
                 static_cast<int>(bios & 0xFF));
  }
  const U32 fw = PtrControllerInfo->IocFacts.FWVersion;
  DisplayPrint(fPtr, "  Firmware version                        : %d.%02d.%02d.%02d\n", static_cast<int>(fw >> 24),
               static_cast<int>((fw >> 16) & 0xFF), static_cast<int>((fw >> 8) & 0xFF), static_cast<int>(fw & 0xFF));
  DisplayPrint(fPtr,
               "  Channel description                     : 1 Serial Attached SCSI\n  Initiator ID                  "
               "          : %d\n",
               static_cast<int>(adapter.HostScsiId));
  DisplayPrint(fPtr, "  Maximum physical devices                : %d\n",
               static_cast<int>(PtrControllerInfo->IocFacts.MaxTargets) - 1);
  DisplayPrint(fPtr, "  Concurrent commands supported           : %d\n",
               static_cast<int>(PtrControllerInfo->IocFacts.RequestCredit));

  U8 *ioc1 = static_cast<U8 *>(PalZeroAlloc(kIocPage1Size));
  if (ioc1 == nullptr) {
    PalDebugPrint(2, "%s: failure allocating IOC page 1\n ", TESSMAR_PROGRAM_NAME_ERR);
  } else {
    U32 length = kIocPage1Size;
    const QOV_STATUS status = PalMpiConfigGetPage(&PtrControllerInfo->ZolLibAdapterInfo.Handle, 0, kMpi2PageTypeIoc,
                                                  1, 0, ZolLib2ConfigActionCurrent, ioc1, &length);
    if (status != QOV_STATUS_SUCCESS) {
      DisplayLost("%s: failure reading IOC page 1; ZOLLIB Status = %#010x \n", status);
    } else {
      const U8 slot = ioc1[offsetof(Mpi2IocPage1, PCISlotNum)];
      if (slot == 0xFF) {
        DisplayPrint(fPtr, "  Slot                                    : Unknown\n");
      } else {
        DisplayPrint(fPtr, "  Slot                                    : %d\n", static_cast<int>(slot));
      }
    }
    PalMemFree(ioc1);
  }
  const U32 location = adapter.PciAddress.Location;
  DisplayPrint(fPtr, "  Segment                                 : %d\n", 0);
  DisplayPrint(fPtr, "  Bus                                     : %d\n", static_cast<int>(location >> 8));
  DisplayPrint(fPtr, "  Device                                  : %d\n", static_cast<int>(location & 0x1F));
  DisplayPrint(fPtr, "  Function                                : %d\n", static_cast<int>((location >> 5) & 0x7));
  if (!ControllerFlagsKnown(&PtrControllerInfo->RaidSupportRead)) {
    DisplayPrint(fPtr, "  RAID Support                            : Unread\n");
    gDisplayLost = TRUE;
  } else {
    DisplayPrint(fPtr, PtrControllerInfo->Raid_Support ? "  RAID Support                            : Yes\n"
                                                       : "  RAID Support                            : No\n");
  }
  return 1;
}

[[nodiscard]] U32 getLogicalDriveConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr) {
  ZOLLIB2_HANDLE *adapter = &PtrControllerInfo->ZolLibAdapterInfo.Handle;
  DisplayPrint(fPtr, "%sIR Volume information\n%s", kRule, kRule);

  U8 *bios2 = static_cast<U8 *>(PalZeroAlloc(kBiosPage2Size));
  const bool haveBios2 = bios2 != nullptr && ReadBiosPage2(PtrControllerInfo, bios2);

  U32 count = 0;
  QOV_STATUS status = PalMpiGetRaidVolumeCount(adapter, &count);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n", status);
    PalMemFree(bios2);
    return 0;
  }
  U32 result = 1;
  for (U32 i = 0; i < count; ++i) {
    DisplayPrint(fPtr, "IR volume %d\n", static_cast<int>(i + 1));
    auto *volume = static_cast<ZOLLIB2_RAID_VOLUME_INFO *>(PalZeroAlloc(kVolumeInfoSize));
    if (volume == nullptr) {
      result = 0;
      continue;
    }
    U32 size = kVolumeInfoSize;
    status = PalMpiGetRaidVolumeInfo(nullptr, i, adapter, TRUE, volume, &size);
    // A volume read in part is shown with what was read, its names marked
    // unread when they are what could not be read.
    // A volume whose state alone could not be read is shown too, its state
    // marked unread.
    const bool stateUnread = VolumeStateUnread(status, *volume);
    const bool namesUnread = (VolumeReadInPart(status, *volume) || stateUnread) && volume->RaidConfig.NamesUnread;
    // The section shows no progress: a volume whose progress alone is
    // unread is shown whole, its read named.
    const bool progressUnread = VolumeProgressAloneUnread(status);
    if (status != QOV_STATUS_SUCCESS) {
      ReportCallFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", status);
      result = 0;
      if (!VolumeReadInPart(status, *volume) && !progressUnread && !stateUnread) {
        PalMemFree(volume);
        continue;
      }
    }
    const ZOLLIB2_RAID_VOLUME_CONFIG &config = volume->RaidConfig;
    DisplayPrint(fPtr, "  Volume ID                               : %d\n", static_cast<int>(config.DevHandle));
    // A failed check is named, and DISPLAY fails at its end.
    (void)PrintPiLines(PtrControllerInfo, &volume->Handle, fPtr);
    // The name field need not end in a terminator.
    if (namesUnread) {
      DisplayPrint(fPtr, "  Volume Name                             : Unread\n");
    } else if (config.VolumeName[0] != 0) {
      DisplayPrint(fPtr, "  Volume Name                             : %.*s\n", static_cast<int>(sizeof config.VolumeName),
                   reinterpret_cast<const CHAR *>(config.VolumeName));
    }
    DisplayPrint(fPtr, "  Status of volume                        : ");
    if (stateUnread) {
      DisplayPrint(fPtr, "Unread\n");
    } else {
      if (volume->RaidStatus.VolumeInactive) DisplayPrint(fPtr, "Inactive, ");
      DisplayPrint(fPtr, "%s", volumeStateText(volume->RaidStatus.VolumeState));
    }
    if (namesUnread) {
      DisplayPrint(fPtr, "  Volume wwid                             : Unread\n");
    } else if (config.VolumeWWID != 0) {
      DisplayPrint(fPtr, "  Volume wwid                             : %016llx\n",
                   static_cast<unsigned long long>(config.VolumeWWID));
    }
    if (!printRaidLevel(PtrControllerInfo, volume, fPtr)) result = 0;

    auto *member = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(kPhysDiskInfoSize));
    if (member != nullptr) {
      size = kPhysDiskInfoSize;
      // The size needs the member's configuration, not its identity pages.
      status = PalMpiGetRaidPhysDiskInfo(nullptr, 0, &volume->Handle, TRUE, member, &size);
      const bool blockSizeRead = (member->RaidPhysDiskConfig.Unread & ZOLLIB2_PHYSDISK_PAGE_UNREAD) == 0;
      if ((status == QOV_STATUS_SUCCESS || PhysDiskReadInPart(status, *member)) && blockSizeRead) {
        const U64 bytes = (config.MaxLBA + 1) * static_cast<U64>(member->RaidPhysDiskConfig.BlockSize);
        DisplayPrint(fPtr, "  Size (in MB)                            : %lld\n", static_cast<long long>(bytes >> 20));
        // What its configuration could not read is named all the same.
        if (status != QOV_STATUS_SUCCESS && member->RaidPhysDiskConfig.Unread != 0)
          DisplayLostCall("%s: failure getting RAID PhysDisk Info; PhysDisk Index = 0, ZOLLIB Status = %#010x \n",
                          status);
      } else {
        DisplayLostCall("%s: failure getting RAID PhysDisk Info; PhysDisk Index = 0, ZOLLIB Status = %#010x \n",
                        status);
        // The size takes its block length from the first member.
        DisplayPrint(fPtr, "  Size (in MB)                            : Unread\n");
      }
      PalMemFree(member);
    }

    if (haveBios2) {
      const auto *page = reinterpret_cast<const Mpi2BiosPage2 *>(bios2);
      const U64 primary = readU64(bios2 + offsetof(Mpi2BiosPage2, RequestedBootDevice));
      const U64 alternate = readU64(bios2 + offsetof(Mpi2BiosPage2, RequestedAltBootDevice));
      // A boot device named by its WWID cannot be told for a volume whose
      // WWID is unread.
      const bool byWwid = page->ReqBootDeviceForm == 5 || page->ReqAltBootDeviceForm == 5;
      if (namesUnread) {
        if (byWwid) DisplayPrint(fPtr, "  Boot                                    : Unread\n");
      } else if (page->ReqBootDeviceForm == 5 && primary == config.VolumeWWID) {
        DisplayPrint(fPtr, "  Boot                                    : Primary\n");
      } else if (page->ReqAltBootDeviceForm == 5 && alternate == config.VolumeWWID) {
        DisplayPrint(fPtr, "  Boot                                    : Alternate\n");
      }
    }

    PalDebugPrint(4, "The PHY disks are %d\n", static_cast<int>(config.NumPhysDisks));
    if (config.NumPhysDisks > 0) {
      DisplayPrint(fPtr, "  Physical hard disks                     :");
      // Each member that cannot be read is named below the list, which its
      // line would break, with the status and IOC status of its own read.
      struct UnreadMember {
        U32 index;
        CallFailureReads failure;
      } unread[ZOLLIB2_MAX_PHYS_DISKS] = {};
      U32 unreadCount = 0;
      for (U32 j = 0; j < config.NumPhysDisks; ++j) {
        member = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(kPhysDiskInfoSize));
        if (member == nullptr) continue;
        size = kPhysDiskInfoSize;
        // The place needs no identity page either.
        status = PalMpiGetRaidPhysDiskInfo(nullptr, j, &volume->Handle, TRUE, member, &size);
        const bool shown = status == QOV_STATUS_SUCCESS || PhysDiskReadInPart(status, *member);
        const bool placeUnread = (member->DriverDeviceInfo.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) != 0;
        if (shown && placeUnread) {
          DisplayPrint(fPtr, "\n  PHY[%d] Enclosure#/Slot#                 : Unread", static_cast<int>(j));
        } else if (shown) {
          DisplayPrint(fPtr, "\n  PHY[%d] Enclosure#/Slot#                 : %d:%d", static_cast<int>(j),
                       static_cast<int>(member->DriverDeviceInfo.EnclosureNum),
                       static_cast<int>(member->DriverDeviceInfo.SlotNum));
        }
        // A member whose line could not be told, or whose configuration was
        // read in part, is named; one whose identity pages alone failed is
        // named in the device section.
        const bool named = !shown || placeUnread || member->RaidPhysDiskConfig.Unread != 0;
        if (status != QOV_STATUS_SUCCESS && named && unreadCount < ZOLLIB2_MAX_PHYS_DISKS) {
          unread[unreadCount++] = {j, KeepCallFailureReads(status)};
        }
        PalMemFree(member);
      }
      DisplayPrint(fPtr, "\n");
      for (U32 k = 0; k < unreadCount; ++k) {
        PalPrintToConsole("%s: failure getting RAID PhysDisk Info; PhysDisk Index = %d, ZOLLIB Status = %#010x \n",
                          TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(unread[k].index), unread[k].failure.status);
        PrintCallFailureReads(unread[k].failure);
        gDisplayLost = TRUE;
      }
    }
    PalMemFree(volume);
  }
  PalMemFree(bios2);
  return result;
}

[[nodiscard]] U32 CmndGetconfig(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32) {
  if (Argc < 3 || Argc > 5) {
    PalPrintToConsole("%s\n", kDisplayUsage);
    return 0;
  }
  const CHAR *fileName = nullptr;
  if (Argc == 4) {
    if (isJovFruWord(Argv[3])) {
      gJovFRU = TRUE;
    } else {
      fileName = Argv[3];
    }
  } else if (Argc == 5) {
    if (isJovFruWord(Argv[4])) gJovFRU = TRUE;
    fileName = Argv[3];
  }
  PAL_FILE *file = nullptr;
  if (fileName != nullptr) {
    // A file that was asked for and cannot be written fails the command
    // before anything is read.
    file = PalFileOpen(fileName, "w", nullptr);
    if (file == nullptr) {
      PalPrintToConsole("WARNING : Unable to open the specified file %s for logging\n", fileName);
      return 0;
    }
  }
  PalPrintToConsole("Read configuration has been initiated for controller %s\n", Argv[1]);
  gDisplayLost = FALSE;

  U32 (*const sections[])(CONTROLLER_INFO *, PAL_FILE *) = {getControllerConfig, getLogicalDriveConfig,
                                                             getPhysicalDriveConfig, getEnclosureConfig};
  // A section that fails takes none of the others with it: each names what
  // it could not read, and the command fails at the end.
  U32 result = 1;
  // The file holds the lines that name a read the report goes on without,
  // as the console has them.
  PalCopyConsoleTo(file);
  for (auto section : sections)
    if (section(PtrControllerInfo, file) != 1) result = 0;
  // A report that lacks what could not be read is no complete one.
  if (result == 1 && gDisplayLost) result = 0;
  if (result == 1) DisplayPrint(file, "%s", kRule);
  PalCopyConsoleTo(nullptr);
  // The file holds the report as printed, also one that names what it
  // could not read (the command still fails); it takes the place of one of
  // its name only once written whole.
  int error = 0;
  if (file != nullptr && PalFileCommit(file, &error) != TRUE) {
    PalPrintToConsole("%s: Unable to write the file %s: %s\n", TESSMAR_PROGRAM_NAME_ERR, fileName,
                      PalErrorText(error));
    result = 0;
  }
  if (file != nullptr) PalFileClose(file);
  return result;
}

// BOOTIR, ALTBOOTIR, BOOTENCL and ALTBOOTENCL choose the primary or the
// alternate boot device in BIOS page 2: a volume by its WWID, or a drive
// by its enclosure's logical ID and its slot. The page is read as it is in
// effect; the other slot is cleared when it names the same device, and
// the page goes to NVRAM in one write.
#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kBootIrUsage[] =
    "  The format of the BOOTIR command is\n    " TESSMAR_PROGRAM_NAME
    " <controller #> bootir <Volume ID>\n      where <controller #> is:\n          A controller number between 0 and "
    "255.\n      where <Volume Id> is:\n          The Volume ID identifying the RAID Volume you \n          wish to "
    "make as primary boot device.\n";
constexpr const CHAR kAltBootIrUsage[] =
    "  The format of the ALTBOOTIR command is\n    " TESSMAR_PROGRAM_NAME
    " <controller #> Altbootir <Volume ID>\n      where <controller #> is:\n          A controller number between 0 "
    "and 255.\n      where <Volume Id> is:\n          The Volume ID identifying the RAID Volume you \n          wish "
    "to make as alternate boot device.\n";
constexpr const CHAR kBootEnclUsage[] =
    "  The format of the BOOTENCL command is\n    " TESSMAR_PROGRAM_NAME
    " <controller #> BOOTENCL <Enclosure:Bay>\n      where <controller #> is:\n          A controller number between "
    "0 and 255.\n      where <Encl:Bay> is:\n          an Enclosure and a Bay pair identifying the disk drive you\n   "
    "       wish to make as primary boot device.\n";
constexpr const CHAR kAltBootEnclUsage[] =
    "  The format of the ALTBOOTENCL command is\n    " TESSMAR_PROGRAM_NAME
    " <controller #> ALTBOOTENCL <Enclosure:Bay>\n      where <controller #> is:\n          A controller number "
    "between 0 and 255.\n      where <Encl:Bay> is:\n          an Enclosure and a Bay pair identifying the disk drive "
    "you\n          wish to make as alternate boot device.\n";

constexpr U8 kBootFormSasWwid = 5;
constexpr U8 kBootFormEnclosureSlot = 6;

// One member of the family: its name, usage and the debug lines that name
// its failed page reads and writes.
struct BootCommand {
  const CHAR *name;
  const CHAR *usage;
  bool alternate;
  const CHAR *readFailure;
  const CHAR *writeFailure;
};

constexpr const CHAR kReadLine[] = "%s: failure reading BIOS Page 2; ZOLLIB Status = %#010x \n";
constexpr const CHAR kReadLineBlank[] = " %s: failure reading BIOS Page 2; ZOLLIB Status = %#010x \n";
constexpr const CHAR kWriteLine[] = "%s: failure writing BIOS Page 2; ZOLLIB Status = %#010x \n";
constexpr const CHAR kWriteLineBlank[] = " %s: failure writing BIOS Page 2; ZOLLIB Status = %#010x \n";

constexpr BootCommand kBootIr{"BOOTIR", kBootIrUsage, false, kReadLineBlank, kWriteLine};
constexpr BootCommand kAltBootIr{"ALTBOOTIR", kAltBootIrUsage, true, kReadLineBlank, kWriteLineBlank};
constexpr BootCommand kBootEncl{"BOOTENCL", kBootEnclUsage, false, kReadLine, kWriteLine};
constexpr BootCommand kAltBootEncl{"ALTBOOTENCL", kAltBootEnclUsage, true, kReadLineBlank, kWriteLineBlank};

// The boot device as BIOS page 2 holds it: the form and the 24 bytes.
struct BootChoice {
  U8 form;
  U64 id;         // SAS address (form 5) or enclosure logical ID (form 6)
  U16 slot;       // form 6 only
};

U8 *FormOf(Mpi2BiosPage2 &page, bool alternate) {
  return alternate ? &page.ReqAltBootDeviceForm : &page.ReqBootDeviceForm;
}
Mpi2BootDevice &DeviceOf(Mpi2BiosPage2 &page, bool alternate) {
  return alternate ? page.RequestedAltBootDevice : page.RequestedBootDevice;
}

// The 64-bit identifier at the start of both forms, and the slot number at
// byte 16 of the enclosure form.
U64 IdOf(const Mpi2BootDevice &device) {
  U64 id = 0;
  PalMemCpy(&id, device.Bytes, sizeof id);
  return id;
}
U16 SlotOf(const Mpi2BootDevice &device) {
  U16 slot = 0;
  PalMemCpy(&slot, device.Bytes + 16, sizeof slot);
  return slot;
}
void SetId(Mpi2BootDevice &device, U64 id) { PalMemCpy(device.Bytes, &id, sizeof id); }
void SetSlot(Mpi2BootDevice &device, U16 slot) { PalMemCpy(device.Bytes + 16, &slot, sizeof slot); }

bool SameDevice(Mpi2BiosPage2 &page, bool alternate, const BootChoice &choice) {
  const Mpi2BootDevice &device = DeviceOf(page, alternate);
  if (*FormOf(page, alternate) != choice.form || IdOf(device) != choice.id) return false;
  return choice.form != kBootFormEnclosureSlot || SlotOf(device) == choice.slot;
}

// Reads the page in effect, clears the other slot when it names the same
// device, fills the own slot and writes the page to NVRAM once.
[[nodiscard]] U32 WriteBootChoice(CONTROLLER_INFO *ctx, const BootCommand &cmd, const BootChoice &choice) {
  ZOLLIB2_HANDLE *adapter = &ctx->ZolLibAdapterInfo.Handle;
  Mpi2BiosPage2 page{};
  U32 length = sizeof page;
  QOV_STATUS status = PalMpiConfigGetPage(adapter, 0, kMpi2PageTypeBios, 2, 0, ZolLib2ConfigActionCurrent,
                                          reinterpret_cast<U8 *>(&page), &length);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure(cmd.readFailure, status);
    return 0;
  }
  if (SameDevice(page, !cmd.alternate, choice)) {
    Mpi2BootDevice &other = DeviceOf(page, !cmd.alternate);
    *FormOf(page, !cmd.alternate) = 0;
    SetId(other, 0);
    if (choice.form == kBootFormEnclosureSlot) SetSlot(other, 0);
  }
  Mpi2BootDevice &own = DeviceOf(page, cmd.alternate);
  *FormOf(page, cmd.alternate) = choice.form;
  SetId(own, choice.id);
  if (choice.form == kBootFormEnclosureSlot) SetSlot(own, choice.slot);
  length = sizeof page;
  status = PalMpiConfigSetPage(adapter, 0, kMpi2PageTypeBios, 2, 0, ZolLib2ConfigActionNVRAM,
                               reinterpret_cast<U8 *>(&page), &length);
  if (status != QOV_STATUS_SUCCESS) {
    ReportCallFailure(cmd.writeFailure, status);
    return 0;
  }
  return 1;
}

[[nodiscard]] U32 BootVolume(CONTROLLER_INFO *ctx, U32 argc, CHAR **argv, const BootCommand &cmd) {
  if (argc != 4) {
    PalPrintToConsole("%s: Incorrect number of command line parameters for '%s' command!\n", TESSMAR_PROGRAM_NAME_ERR,
                      cmd.name);
    PalPrintToConsole("%s\n", cmd.usage);
    return 0;
  }
  U32 volumeId = 0;
  if (!PalStrtoU32(argv[3], &volumeId)) {
    PalPrintToConsole("%s: Invalid Volume ID specified \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  U32 count = 0;
  const QOV_STATUS status = PalMpiGetRaidVolumeCount(&ctx->ZolLibAdapterInfo.Handle, &count);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting RAID Volume count; ZOLLIB Status = %#010x \n", status);
    return 0;
  }
  ZOLLIB2_RAID_VOLUME_INFO volume;
  bool readFailed = false;
  QOV_STATUS foundStatus = QOV_STATUS_SUCCESS;
  const VolumeSearch found =
      FindVolumeById(ctx, count, volumeId, &volume, VolumeSearchRule{false, true}, &readFailed, &foundStatus);
  if (found != VolumeSearch::Found) {
    // A volume that could not be read (named above) may be the one given:
    // it is not said to be missing.
    if (!readFailed)
      PalPrintToConsole("%s: Volume specified by \"%s\" is not available!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  if (volume.RaidStatus.VolumeState == ZolLib2RaidVolStateFailed) {
    PalPrintToConsole("%s: Volume specified by \"%s\" is in Failed state!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  // The boot choice is the volume's WWID: unread, it is named and nothing is written.
  if (volume.RaidConfig.NamesUnread) {
    ReportCallFailure("%s: failure getting RAID Volume Info; ZOLLIB Status = %#010x \n", foundStatus);
    return 0;
  }
  if (readFailed) return 0;
  return WriteBootChoice(ctx, cmd, BootChoice{kBootFormSasWwid, volume.RaidConfig.VolumeWWID, 0});
}

// The enclosure page whose handle is the drive's enclosure number, found
// by walking the enclosures in handle order. False when the walk failed or
// ended without it.
bool FindEnclosure(CONTROLLER_INFO *ctx, U16 enclosureHandle, Mpi2SasEnclosurePage0 *found) {
  U32 previous = 0xFFFF;
  // Each step must move on to a new handle; at most every handle once.
  for (U32 steps = 0; steps <= 0xFFFF; ++steps) {
    Mpi2SasEnclosurePage0 page{};
    U32 length = sizeof page;
    const QOV_STATUS status = PalMpiConfigGetPage(&ctx->ZolLibAdapterInfo.Handle, previous, kMpi2PageTypeExtended, 0,
                                                  kMpi2ExtPageTypeEnclosure, ZolLib2ConfigActionCurrent,
                                                  reinterpret_cast<U8 *>(&page), &length);
    if (status != QOV_STATUS_SUCCESS) {
      // A refused page past the last enclosure ends the walk without it;
      // any other failure is named.
      ZOLLIB2_IOC_STATUS last{};
      last.Size = sizeof last;
      PalMpiGetLastError(&last);
      if (status == QOV_STATUS_CONFIG_INVALID_PAGE || last.IocStatus == 0x0022) {
        PalDebugPrint(3, "%s: failure reading SAS Enclosure Page 0; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, status);
        DebugLastIocStatus(3);
      } else {
        ReportLibraryFailure("%s: failure reading SAS Enclosure Page 0; ZOLLIB Status = %#010x \n", status);
      }
      return false;
    }
    if (page.EnclosureHandle == enclosureHandle) {
      *found = page;
      return true;
    }
    if (page.EnclosureHandle == previous) return false;
    previous = page.EnclosureHandle;
  }
  return false;
}

[[nodiscard]] U32 BootDrive(CONTROLLER_INFO *ctx, U32 argc, CHAR **argv, const BootCommand &cmd) {
  if (argc != 4) {
    PalPrintToConsole("%s: Incorrect number of command line parameters for '%s' command!\n", TESSMAR_PROGRAM_NAME_ERR,
                      cmd.name);
    PalPrintToConsole("%s\n", cmd.usage);
    return 0;
  }
  bool colon = false;
  for (const CHAR *p = argv[3]; *p != '\0'; ++p) colon = colon || *p == ':';
  if (!colon) {
    PalPrintToConsole("%s: Invalid parameter passed for '%s' command!\n", TESSMAR_PROGRAM_NAME_ERR, cmd.name);
    PalPrintToConsole("%s\n", cmd.usage);
    return 0;
  }
  ZOLLIB2_DEVICE_INFO device{};
  const U32 found = GetDeviceInfoFromEncBayNum(ctx, argv[3], &device, sizeof device);
  if (found == kDriveUnread) {
    PrintDriveUnread(argv[3]);
    return 0;
  }
  if (found != kDriveFound) {
    PalPrintToConsole("%s: Drive specified by %s is not available. \n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    return 0;
  }
  // Without its enclosure the drive has no logical ID to boot by: nothing
  // is written.
  Mpi2SasEnclosurePage0 enclosure{};
  if (!FindEnclosure(ctx, device.DriverDeviceInfo.EnclosureNum, &enclosure)) return 0;
  return WriteBootChoice(ctx, cmd,
                         BootChoice{kBootFormEnclosureSlot, enclosure.EnclosureLogicalID, device.DriverDeviceInfo.SlotNum});
}

}  // namespace

[[nodiscard]] U32 CmndBootIr(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32) {
  return BootVolume(ptrControllerInfo, argc, argv, kBootIr);
}
[[nodiscard]] U32 CmndAltBootIr(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32) {
  return BootVolume(ptrControllerInfo, argc, argv, kAltBootIr);
}
[[nodiscard]] U32 CmndBootEncl(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32) {
  return BootDrive(ptrControllerInfo, argc, argv, kBootEncl);
}
[[nodiscard]] U32 CmndAltBootEncl(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32) {
  return BootDrive(ptrControllerInfo, argc, argv, kAltBootEncl);
}

// CREATE builds one IR volume (RAID0, RAID1, RAID1E or RAID10) on drives
// named by Encl:Bay, of a size in MB or the largest the drives allow.
#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Confirm.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/ErrorTexts.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kCreateUsage[] =
    "  The format of the CREATE command is\n"
    "    " TESSMAR_PROGRAM_NAME " <controller #> create <volume type> <size>\n"
    "    <Encl:Bay> [Volume Name] [EnablePI][noprompt]\n"
    "      where <controller #> is:\n"
    "          A controller number between 0 and 255.\n"
    "      where <volume type> is:\n"
    "          RAID1, RAID1E, RAID0 or RAID10\n"
    "      where <size> is:\n"
    "          The size of the volume in Mbytes or 'MAX' for the maximum\n"
    "          size available\n"
    "      where <Encl:Bay> is:\n"
    "          A list of Enclosure and Bay pairs identifying the disk drives;\n"
    "          for RAID1 the first drive is the primary and the second the\n"
    "          secondary. RAID1 needs exactly 2 disks, RAID1E at least 3,\n"
    "          RAID0 at least 2 and RAID10 at least 4\n"
    "      where [Volume Name] is:\n"
    "          An optional alphanumeric string naming the volume\n"
    "      where EnablePI is:\n"
    "          An optional argument that creates a PI enabled volume\n"
    "      where noprompt is an optional argument that eliminates\n"
    "          warnings and prompts\n";

constexpr const CHAR kYesAbort[] = "%s: you must answer \"YES\" or \"yes\" to proceed; operation aborted!\n";
constexpr U32 kMaxVolumeName = 15;
constexpr U32 kMaxSize = 0xFFFFFFFFu;

// Drive-count limits per volume type, from IOC page 6.
U8 MaxDrivesRAID0, MaxDrivesRAID1, MaxDrivesRAID1E, MaxDrivesRAID10;
U8 MinDrivesRAID0, MinDrivesRAID1, MinDrivesRAID1E, MinDrivesRAID10;
U32 MaxIRDrives, MinIRDrives;

void PrintUsageCreate() { PalPrintToConsole("%s\n", kCreateUsage); }

// The volume a failed create call was reading when it ended: a RAID Volume
// page addressed by a handle the adapter's configuration did not hold before
// the call. The library reads no volume's page before it sends the create,
// and addresses a new volume only by the handle the adapter answered the
// create with, so that volume is the one the adapter made.
[[nodiscard]] bool VolumeOfFailedRead(const ZOLLIB2_FAILED_READ &read, QOV_STATUS status,
                                      const AdapterVolumes &before, U32 *id) {
  if (status == QOV_STATUS_SUCCESS || read.Status != status || read.Kind != ZOLLIB2_FAILED_READ_CONFIG_PAGE ||
      read.PageType != kMpi2PageTypeRaidVolume || (read.PageAddress & kMpi2PgadFormMask) != kMpi2PgadForm1)
    return false;
  const U32 handle = read.PageAddress & 0xFFFFu;
  if (before.Holds(handle)) return false;
  *id = handle;
  return true;
}

}  // namespace

[[nodiscard]] QOV_STATUS PopulateIRStaticData(CONTROLLER_INFO *ptrControllerInfo) {
  Mpi2IocPage6 page{};
  U32 length = sizeof page;
  // A page that cannot be read tells nothing of this adapter's limits:
  // taking defaults for them would let a count through (or refuse one)
  // that the firmware may judge otherwise.
  const QOV_STATUS status =
      PalMpiConfigGetPage(&ptrControllerInfo->ZolLibAdapterInfo.Handle, 0, kMpi2PageTypeIoc, 6, 0,
                          ZolLib2ConfigActionCurrent, reinterpret_cast<U8 *>(&page), &length);
  if (status != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure reading IOC Page 6; ZOLLIB Status = %#010x \n", status);
    return status;
  }
  MaxDrivesRAID0 = page.MaxDrivesRAID0;
  MaxDrivesRAID1 = page.MaxDrivesRAID1;
  MaxDrivesRAID1E = page.MaxDrivesRAID1E;
  MaxDrivesRAID10 = page.MaxDrivesRAID10;
  MinDrivesRAID0 = page.MinDrivesRAID0;
  MinDrivesRAID1 = page.MinDrivesRAID1;
  MinDrivesRAID1E = page.MinDrivesRAID1E;
  MinDrivesRAID10 = page.MinDrivesRAID10;
  return QOV_STATUS_SUCCESS;
}

// Whether a refusal reason is printed after the one before it: only a
// reason that differs from it, and never around reason 26.
[[nodiscard]] BOOLEAN CreateReasonShown(const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry, const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &prev) {
  return entry.StatusValue != prev.StatusValue && entry.StatusValue != ZolLib2RCSIncompatibleDriveFound &&
                 prev.StatusValue != ZolLib2RCSIncompatibleDriveFound
             ? TRUE
             : FALSE;
}

[[nodiscard]] U32 CmndCreate(CONTROLLER_INFO *ptrControllerInfo, U32 argc, CHAR **argv, U32 CommandFlags) {
  if (argc < 6) {
    PalPrintToConsole("%s: Incorrect number of command line parameters for 'CREATE' command!\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    PrintUsageCreate();
    return 0;
  }
  const bool noPrompt = (CommandFlags & CMD_FLAG_PROMPTREQUIRED) != 0;
  if (!noPrompt && !ConfirmTwoStage("You are about to create an IR volume. \n\n")) return 0;

  // The words after the size: "noprompt" taken out wherever it stands,
  // then from the end "EnablePI" and a volume name (a word without ':').
  CHAR *words[64];
  U32 count = 0;
  bool tooMany = false;
  for (U32 i = 5; i < argc; ++i) {
    if (PalStricmp(argv[i], "noprompt")) continue;
    if (count == sizeof words / sizeof words[0]) {
      tooMany = true;
      break;
    }
    words[count++] = argv[i];
  }
  BOOLEAN enablePi = FALSE;
  if (count > 0 && PalStricmp(words[count - 1], "EnablePI")) {
    enablePi = TRUE;
    --count;
  }
  const CHAR *name = nullptr;
  if (count > 0) {
    bool colon = false;
    for (const CHAR *p = words[count - 1]; *p != '\0'; ++p) colon = colon || *p == ':';
    if (!colon) {
      name = words[count - 1];
      --count;
      if (PalStrlen(name) > kMaxVolumeName) {
        PalPrintToConsole("\n%s: Volume name specified is too long. Max 15 characters. !\n", TESSMAR_PROGRAM_NAME_ERR);
        return 0;
      }
    }
  }

  U32 volumeType = 0;
  BOOLEAN simulatedRaid10 = FALSE;
  if (PalStricmp(argv[3], "RAID1")) {
    volumeType = ZolLib2RaidVolumeTypeRaid1;
  } else if (PalStricmp(argv[3], "RAID1E")) {
    volumeType = ZolLib2RaidVolumeTypeRaid1E;
  } else if (PalStricmp(argv[3], "RAID0")) {
    volumeType = ZolLib2RaidVolumeTypeRaid0;
  } else if (PalStricmp(argv[3], "RAID10")) {
    volumeType = ZolLib2RaidVolumeTypeRaid1E;
    simulatedRaid10 = TRUE;
  } else {
    PalPrintToConsole("%s: Invalid RAID volume type specified  \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, argv[3]);
    PrintUsageCreate();
    return 0;
  }

  RAID_VOL_INFO &request = ptrControllerInfo->RaidVolumeInfo;
  request.RaidVolType = static_cast<U8>(volumeType);
  request.ActionDataWord = 0;
  if (PalIsAlpha(argv[4][0])) {
    if (!PalStricmp(argv[4], "MAX")) {
      PalPrintToConsole("%s: Invalid size specification. It must be either \n    'MAX' or a valid size in mega "
                        "bytes.\n",
                        TESSMAR_PROGRAM_NAME_ERR);
      PrintUsageCreate();
      return 0;
    }
    request.SizeSpecified = 0;
    request.RequestedVolumeSize = kMaxSize;
  } else {
    U32 size = 0;
    // A volume of 0 MB is no volume.
    if (!PalStrtoU32(argv[4], &size) || size == 0) {
      PalPrintToConsole("%s: Invalid size specification \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, argv[4]);
      PrintUsageCreate();
      return 0;
    }
    request.SizeSpecified = 1;
    request.RequestedVolumeSize = size;
  }

  // Nothing is sent when the limits cannot be read.
  if (PopulateIRStaticData(ptrControllerInfo) != QOV_STATUS_SUCCESS) {
    PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if (volumeType == ZolLib2RaidVolumeTypeRaid0) {
    MaxIRDrives = MaxDrivesRAID0;
    MinIRDrives = MinDrivesRAID0;
  } else if (volumeType == ZolLib2RaidVolumeTypeRaid1) {
    MaxIRDrives = MaxDrivesRAID1;
    MinIRDrives = MinDrivesRAID1;
  } else {
    MaxIRDrives = MaxDrivesRAID1E;
    MinIRDrives = MinDrivesRAID1E;
  }
  // The request has room for ZOLLIB2_MAX_PHYS_DISKS members, whatever the
  // page allows.
  if (tooMany || count < MinIRDrives || count > MaxIRDrives || count > ZOLLIB2_MAX_PHYS_DISKS) {
#if defined(TESSMAR_GEN2)
    PalPrintToConsole("%s: incorrect number of Devices specified!\n", TESSMAR_PROGRAM_NAME_ERR);
#else
    PalPrintToConsole("%s: Incorrect number of Devices specified!\n", TESSMAR_PROGRAM_NAME_ERR);
#endif
    PrintUsageCreate();
    return 0;
  }
  if (simulatedRaid10 && count % 2 != 0) {
    PalPrintToConsole("%s: Number of Devices should be in multiples of 2 for RAID10!\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }

  U32 devices = 0;
  const QOV_STATUS counted = PalMpiGetDeviceCount(&ptrControllerInfo->ZolLibAdapterInfo.Handle, &devices);
  // A count that cannot be read is no count of drives.
  if (counted != QOV_STATUS_SUCCESS) {
    ReportLibraryFailure("%s: failure getting device count; ZOLLIB Status = %#010x \n", counted);
    PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  // A list that could not be read whole tells no number of drives: the
  // read it lacks is named instead of a reason of number.
  if ((devices == 0 || devices < count) && PopulateDeviceInfoList(ptrControllerInfo) != 1 &&
      PrintDeviceListUnread()) {
    PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if (devices == 0) {
    PalPrintToConsole("%s: Insufficient number of drives available to create a RAID volume!\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  if (devices < count) {
    PalPrintToConsole("%s: Number of drives specified is higher than number of drives available to create a RAID "
                      "volume!\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }

  ZOLLIB2_RAID_CREATE_REQUEST create{};
  create.VolumeMaxLba =
      request.SizeSpecified ? static_cast<U64>(request.RequestedVolumeSize) * 1048576u - 512u : 0;
  for (U32 i = 0; i < count; ++i) {
    ZOLLIB2_DEVICE_INFO device{};
    const U32 found = GetDeviceInfoFromEncBayNum(ptrControllerInfo, words[i], &device, sizeof device);
    if (found == kDriveUnread) {
      PrintDriveUnread(words[i]);
      PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
      return 0;
    }
    if (found != kDriveFound) {
      PalPrintToConsole("%s: Drive specified by %s is not available to create a RAID volume.\n",
                        TESSMAR_PROGRAM_NAME_ERR, words[i]);
      return 0;
    }
#if !defined(TESSMAR_GEN2)
    if ((device.DriverDeviceInfo.inquiryData[0] & 0x1F) == 0x14) {
      PalPrintToConsole("%s: Invalid drive type %s specified to create a RAID volume. \n", TESSMAR_PROGRAM_NAME_ERR,
                        words[i]);
      return 0;
    }
#endif
    ZOLLIB2_PHYS_DISK_ENTRY &entry = create.PhysDisk[i];
    entry.Size = sizeof entry;
    entry.PhysDiskHandle = device.Handle;
    entry.PhysDiskNum = 0;
    entry.RAIDSetNum = 0;
    if (volumeType == ZolLib2RaidVolumeTypeRaid1)
      entry.PhysDiskMap = static_cast<U8>(i == 0 ? 1 : i == 1 ? 2 : 0);
    else
      entry.PhysDiskMap = static_cast<U8>(i);
  }
  create.Size = sizeof create;
  create.CommitAction = TRUE;
  create.VolumeType = volumeType;
  create.NumPhysDisks = static_cast<U8>(count);
  create.StartBackgroundInit = TRUE;
  create.LowLevelInit = TRUE;
  create.MigrateData = FALSE;
  create.HotSparePool = 0;
  create.ProductIdSuffixEnable = FALSE;
  create.AutoConfigHotSwap = FALSE;
  create.WriteCachingEnable = FALSE;
  create.UseDefaultSettings = TRUE;
  create.DataScrubDuration = 0;
  create.ResyncRate = 0;
  create.StripeSize = 0;
  if (name != nullptr) PalMemCpy(create.VolumeName, name, PalStrlen(name));
  create.SimulatedRaid10 = simulatedRaid10;
  create.EnablePI = enablePi;
  create.CommandStatus.Size = sizeof create.CommandStatus;

  if (request.SizeSpecified && !noPrompt) {
    PalPrintToConsole("WARNING: You are creating a volume with size other than 'MAX'.\n         Do you want to "
                      "continue with volume creation (YES/NO)? ");
    CHAR answer[80];
    PalGetInputString(answer, sizeof answer);
    if (!PalStricmp(answer, "YES")) {
      PalPrintToConsole(kYesAbort, TESSMAR_PROGRAM_NAME_ERR);
      return 0;
    }
  }

  PalPrintToConsole("Please wait, may take up to a minute...\n");
  // The volumes there are now: the library answers the first step that
  // failed, also one after the volume was made, and a volume the adapter
  // holds afterwards that it did not hold before is the one made.
  AdapterVolumes before;
  if (!ReadAdapterVolumes(ptrControllerInfo, &before)) {
    PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  ZOLLIB2_HANDLE volumeHandle = 0;
  const QOV_STATUS status =
      PalMpiCreateRaidVolume(&ptrControllerInfo->ZolLibAdapterInfo.Handle, nullptr, &volumeHandle, &create);
  if (status != QOV_STATUS_SUCCESS) {
    // Kept before the reads below replace it.
    ZOLLIB2_FAILED_READ failedRead{};
    failedRead.Size = sizeof failedRead;
    PalMpiGetFailedRead(&failedRead);
    const ZOLLIB2_RAID_COMMAND_STATUS &reasons = create.CommandStatus;
    const U32 entries = reasons.NumValidEntries < ZOLLIB2_RAID_COMMAND_STATUS_MAX ? reasons.NumValidEntries
                                                                                 : ZOLLIB2_RAID_COMMAND_STATUS_MAX;
    // Without a reason the library's status names what failed (a request
    // that could not be sent leaves an IOC status of 0).
    if (entries == 0)
      PalPrintToConsole("%s: failure creating RAID Volume; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                        status);
    // A check or a step that could not read what it needed names that read,
    // also after the reasons found before it.
    (void)PrintFailedRead(status);  // a refusal or a failed request to create has its own lines alone
    PrintIocStatus();
    for (U32 i = 0; i < entries; ++i) {
      const ZOLLIB2_RAID_COMMAND_STATUS_ENTRY &entry = reasons.StatusArray[i];
      if (i == 0 || CreateReasonShown(entry, reasons.StatusArray[i - 1]))
        PalPrintToConsole("%s: %s\n", TESSMAR_PROGRAM_NAME_ERR, getErrorDescription(entry.StatusValue, entry.SubStatus));
    }
    AdapterVolumes after;
    U32 made = 0;
    // Without the configuration after the call, the read the call ended on
    // may still name the volume it made.
    const bool afterRead = ReadAdapterVolumes(ptrControllerInfo, &after);
    if (!afterRead && !VolumeOfFailedRead(failedRead, status, before, &made))
      PalPrintToConsole("%s: Couldn't read back whether the volume was created!\n", TESSMAR_PROGRAM_NAME_ERR);
    else if (!afterRead || after.NewSince(before, &made))
      PalPrintToConsole("%s: Volume created with Volume ID = %u, but it could not be read back!\n",
                        TESSMAR_PROGRAM_NAME_ERR, made);
    else
      PalPrintToConsole("%s: Volume creation failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole("%s: Volume created successfully.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

/*
 * DISPLAY: the physical-device section (attached devices, member disks of
 * the enabled volumes and hot spares, sorted by enclosure and slot), the
 * OEM FRU line and the enclosure section.
 */
#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kRule[] = "------------------------------------------------------------------------\n";

// Kinds of device-list entries.
constexpr U8 kAttachedDevice = 1;
constexpr U8 kMemberDisk = 2;
constexpr U8 kHotSpare = 3;

constexpr U32 kSasDevicePage0Size = sizeof(Mpi2SasDevicePage0);
constexpr U32 kEnclosurePage0Size = sizeof(Mpi2SasEnclosurePage0);
constexpr U32 kSasDevicePageHandleForm = 0x20000000u;
constexpr U32 kSataDevice = 0x80;
constexpr U8 kEnclosureServices = 13;
#if !defined(TESSMAR_GEN2)
constexpr U32 kStpTarget = 0x200;  // tessmar3 counts STP targets as SATA
constexpr U8 kZonedDisk = 20;
#endif
constexpr U32 kGuidCapacity = 32;

constexpr const CHAR *kDeviceId[] = {"Hard disk",
                                     "Sequential access device",
                                     "Printer",
                                     "Processor device",
                                     "Write-once device",
                                     "CD-ROM",
                                     "Scanner",
                                     "Optical memory device",
                                     "Medium changer",
                                     "Communications device",
                                     "Graphics arts pre-press device",
                                     "Graphics arts pre-press device",
                                     "Storage array controller",
                                     "Enclosure services device",
                                     "Simplified hard disk",
                                     "Optical card reader/writer"};
static_assert(sizeof kDeviceId / sizeof kDeviceId[0] == 16);

ZOLLIB2_HANDLE *handleOf(const DEVICE_LIST &e) {
  if (e.deviceInfoType == kAttachedDevice) return &static_cast<ZOLLIB2_DEVICE_INFO *>(e.ptrDeviceInfo)->Handle;
  return &static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(e.ptrDeviceInfo)->Handle;
}

const ZOLLIB2_DRIVER_DEVICE_INFO &driverInfoOf(const DEVICE_LIST &e) {
  if (e.deviceInfoType == kAttachedDevice) return static_cast<ZOLLIB2_DEVICE_INFO *>(e.ptrDeviceInfo)->DriverDeviceInfo;
  return static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(e.ptrDeviceInfo)->DriverDeviceInfo;
}

[[nodiscard]] int compareDeviceEnclosureId(const void *a, const void *b) {
  const ZOLLIB2_DRIVER_DEVICE_INFO &x = driverInfoOf(*static_cast<const DEVICE_LIST *>(a));
  const ZOLLIB2_DRIVER_DEVICE_INFO &y = driverInfoOf(*static_cast<const DEVICE_LIST *>(b));
  // A device whose place is unread follows those whose place is known.
  const bool xUnread = (x.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) != 0;
  const bool yUnread = (y.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) != 0;
  if (xUnread != yUnread) return xUnread ? 1 : -1;
  if (x.EnclosureNum != y.EnclosureNum) return x.EnclosureNum < y.EnclosureNum ? -1 : 1;
  if (x.SlotNum != y.SlotNum) return x.SlotNum < y.SlotNum ? -1 : 1;
  return 0;
}

// Peripheral types shown as disks: 0, and in tessmar3 also the zoned 20.
bool isDiskType(U8 p) {
#if defined(TESSMAR_GEN2)
  return p == 0;
#else
  return p == 0 || p == kZonedDisk;
#endif
}

const CHAR *typeText(U8 p) {
  // One line buffer, as PalPrintToBuffer formats into.
  static CHAR named[PAL_LINE_SIZE];
  if (p < 16) {
    PalPrintToBuffer(named, "%s\n", kDeviceId[p]);
    return named;
  }
#if !defined(TESSMAR_GEN2)
  if (p == kZonedDisk) return "Hard disk\n";
#endif
  if (p == 29) return "other\n";
  if (p == 31) return "unknown device\n";
  return "unknown Device\n";
}

const CHAR *memberStateText(const ZOLLIB2_RAID_PHYSDISK_STATUS &s) {
  switch (s.PhysDiskState) {
    case ZolLib2PhysDiskStateOnline: return "Online (ONL)\n";
    case ZolLib2PhysDiskStateOffline:
      switch (s.PhysDiskOfflineReason) {
        case ZolLib2PhysDiskOfflineMissing: return "Missing (MIS)\n";
        case ZolLib2PhysDiskOfflineFailed: return "Failed (FLD)\n";
        case ZolLib2PhysDiskOfflineInitializing: return "Out of Sync (OSY)\n";
        case ZolLib2PhysDiskOfflineRequested: return "Offline Requested (OFLR)\n";
        case ZolLib2PhysDiskOfflineFailedRequested: return "Failed Requested (FLDR)\n";
        default: return "Offline Unknown (OFLU)\n";
      }
    case ZolLib2PhysDiskStateNotCompatible: return "Not Compatible (NCOMP)\n";
    case ZolLib2PhysDiskStateHotSpare: return "Hot Spare (HSP)\n";
    case ZolLib2PhysDiskStateDegraded: return "Degraded (DGD)\n";
    case ZolLib2PhysDiskStateRebuilding: return "Rebuilding (RBLD)\n";
    case ZolLib2PhysDiskStateOptimal: return "Optimal (OPT)\n";
    default: return "Unknown\n";
  }
}

// A fixed-width text field one byte at a time; a zero byte adds nothing.
void printChars(PAL_FILE *fPtr, const CHAR *label, const U8 *bytes, U32 count) {
  CHAR text[PAL_LINE_SIZE] = {};
  U32 n = 0;
  for (U32 i = 0; i < count && n + 1 < sizeof text; ++i) {
    if (bytes[i] != 0) text[n++] = static_cast<CHAR>(bytes[i]);
  }
  DisplayPrint(fPtr, "%s%s\n", label, text);
}

// SAS device page 0 of a device handle; TRUE when read.
[[nodiscard]] BOOLEAN readSasDevicePage0(CONTROLLER_INFO *ctx, U16 devHandle, U8 *page) {
  U32 length = kSasDevicePage0Size;
  const QOV_STATUS status =
      PalMpiConfigGetPage(&ctx->ZolLibAdapterInfo.Handle, kSasDevicePageHandleForm | devHandle, kMpi2PageTypeExtended,
                          0, kMpi2ExtPageTypeSasDevice, ZolLib2ConfigActionCurrent, page, &length);
  // A handle the firmware does not know (the device went) has no page to
  // show; any other failure is named.
  if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
    PalDebugPrint(3, "%s: failure reading SAS Device Page 0; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                  status);
    DebugLastIocStatus(3);
    return FALSE;
  }
  if (status != QOV_STATUS_SUCCESS) {
    CHAR line[PAL_LINE_SIZE] = {};
    PalPrintToBuffer(line, "%%s: failure reading SAS Device Page 0 (page address %#010x); ZOLLIB Status = %%#010x \n",
                     static_cast<unsigned>(kSasDevicePageHandleForm | devHandle));
    DisplayLost(line, status);
    return FALSE;
  }
  return TRUE;
}

// The library could not read the device's SAS device page: what it tells
// is not known, and it is not asked for again (its failure was named
// where the list was read).
bool sasPageUnread(const ZOLLIB2_DRIVER_DEVICE_INFO &d) {
  return (d.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) != 0;
}

[[nodiscard]] U32 deviceInfoWord(const U8 *page) {
  U32 v = 0;
  PalMemCpy(&v, page + offsetof(Mpi2SasDevicePage0, DeviceInfo), sizeof v);
  return v;
}

// The OEM FRU line of one block; FALSE when SAS device page 0 could not be
// read.
[[nodiscard]] BOOLEAN HandleJovFru(CONTROLLER_INFO *ctx, ZOLLIB2_DRIVER_DEVICE_INFO driverDeviceInfo, ZOLLIB2_HANDLE deviceHandle,
                     PAL_FILE *fPtr) {
  if (sasPageUnread(driverDeviceInfo)) {
    // Whether the drive is SATA, and so where its FRU text is, is not known.
    DisplayPrint(fPtr, "  JOV FRU/CRU                              : Unread\n");
    return TRUE;
  }
  U8 *page = static_cast<U8 *>(PalZeroAlloc(kSasDevicePage0Size));
  if (page == nullptr) return TRUE;
  if (!readSasDevicePage0(ctx, driverDeviceInfo.InternalDevHandle, page)) {
    PalMemFree(page);
    return FALSE;
  }
  const bool sata = (deviceInfoWord(page) & kSataDevice) != 0;
  PalMemFree(page);
  const U8 *inquiry = driverDeviceInfo.inquiryData;
  bool oem = false;
  if (sata) {
    auto *request = static_cast<ZOLLIB2_SATA_PASSTHRU *>(PalZeroAlloc(sizeof(ZOLLIB2_SATA_PASSTHRU)));
    U8 *identify = static_cast<U8 *>(PalZeroAlloc(256));
    if (request != nullptr && identify != nullptr) {
      request->Size = sizeof(ZOLLIB2_SATA_PASSTHRU);
      request->Handle = deviceHandle;
      request->PIO = TRUE;
      request->DataDirectionKnown = TRUE;
      request->ReadDirection = TRUE;
      request->DataLength = 0;
      request->ReplyDataLength = 256;
      request->RequestDataBuffer = nullptr;
      request->ReplyDataBuffer = identify;
      request->Timeout = 100;
      request->CommandFIS[0] = 0x27;
      request->CommandFIS[1] = 0x80;
      request->CommandFIS[2] = 0xEC;
      request->CommandFIS[7] = 0x10;
      QOV_STATUS sent = ZolLib2SendSataPassthrough(&ctx->ZolLibAdapterInfo.Handle, request);
      // The pass-through answers the transport; the firmware's refusal is
      // in the record's IOC status, and leaves no IDENTIFY data.
      if (sent == QOV_STATUS_SUCCESS && (request->IocStatus.IocStatus & kMpi2IocStatusMask) != 0)
        sent = QOV_STATUS_FAILED;
      // Without the model number the FRU line cannot be told.
      if (sent != QOV_STATUS_SUCCESS)
        DisplayLost("%s: failure reading ATA IDENTIFY DEVICE data; ZOLLIB Status = %#010x \n", sent);
      if (sent == QOV_STATUS_SUCCESS) {
        // The model number's last four characters, each word's two
        // characters swapped back.
        const CHAR tail[4] = {static_cast<CHAR>(identify[91]), static_cast<CHAR>(identify[90]),
                              static_cast<CHAR>(identify[93]), static_cast<CHAR>(identify[92])};
        oem = PalMemCmp(tail, "JOV ", 4);
      }
    }
    PalMemFree(request);
    PalMemFree(identify);
  } else {
    oem = PalMemCmp(inquiry + 8, "JOV", 3);
  }
  if (oem) {
    if (inquiry[0] != kEnclosureServices) {
      if (sata) {
        printChars(fPtr, "  JOV FRU/CRU                              : ", inquiry + 74, 8);
      } else {
        printChars(fPtr, "  JOV FRU/CRU                              : ", inquiry + 114, 12);
      }
    } else {
      DisplayPrint(fPtr, "\n");
    }
  }
  return TRUE;
}

// What the library could not read of a device's identity; the read is
// named where the list was read, and each row it would have filled says so.
struct UnreadIdentity {
  bool type;    // the INQUIRY data, and all read after it
  bool serial;  // the unit serial number
  bool guid;    // the device identifier
  bool medium;  // whether the medium is solid state
  bool capacity;  // the size and block length of a disk that is no member
};

UnreadIdentity unreadOf(const ZOLLIB2_DRIVER_DEVICE_INFO &d) {
  const bool type = (d.IdentityUnread & ZOLLIB2_IDENTITY_INQUIRY_UNREAD) != 0;
  return {type, type || (d.IdentityUnread & ZOLLIB2_IDENTITY_SERIAL_UNREAD) != 0,
          type || (d.IdentityUnread & ZOLLIB2_IDENTITY_IDENTIFIER_UNREAD) != 0,
          type || (d.IdentityUnread & ZOLLIB2_IDENTITY_MEDIUM_UNREAD) != 0,
          (d.IdentityUnread & ZOLLIB2_IDENTITY_CAPACITY_UNREAD) != 0};
}

constexpr const CHAR kUnread[] = "Unread";

void printProtocolLines(CONTROLLER_INFO *ctx, const ZOLLIB2_DRIVER_DEVICE_INFO &d, U8 p, const UnreadIdentity &unread,
                        PAL_FILE *fPtr) {
  if (sasPageUnread(d)) {
    // The protocol, and so a disk's drive type, is the page's; an
    // enclosure's kind is its INQUIRY data's.
    DisplayPrint(fPtr, "  Protocol                                : %s\n", kUnread);
    if (!unread.type && p == kEnclosureServices) {
      DisplayPrint(fPtr, "  Device Type                             : %s\n", kDeviceId[kEnclosureServices]);
    } else {
      DisplayPrint(fPtr, "  Drive Type                              : %s\n", kUnread);
    }
    return;
  }
  U8 *page = static_cast<U8 *>(PalZeroAlloc(kSasDevicePage0Size));
  if (page == nullptr) return;
  if (!readSasDevicePage0(ctx, d.InternalDevHandle, page)) {
    PalMemFree(page);
    return;
  }
  const U32 info = deviceInfoWord(page);
  PalMemFree(page);
#if defined(TESSMAR_GEN2)
  const bool sata = (info & kSataDevice) != 0;
#else
  const bool sata = (info & (kSataDevice | kStpTarget)) != 0;
#endif
  if (info == 0) {
    DisplayPrint(fPtr, "  Drive Type                              : Undetermined\n");
    return;
  }
  DisplayPrint(fPtr, sata ? "  Protocol                                : SATA\n"
                          : "  Protocol                                : SAS\n");
  if (unread.type || (unread.medium && p != kEnclosureServices)) {
    // The kind is not known, or not whether the drive is solid state.
    DisplayPrint(fPtr, "  Drive Type                              : %s\n", kUnread);
  } else if (p == kEnclosureServices) {
    DisplayPrint(fPtr, "  Device Type                             : %s\n", kDeviceId[kEnclosureServices]);
  } else if (sata) {
    DisplayPrint(fPtr, d.SolidStateDevice ? "  Drive Type                              : SATA_SSD\n"
                                          : "  Drive Type                              : SATA_HDD\n");
  } else {
    DisplayPrint(fPtr, d.SolidStateDevice ? "  Drive Type                              : SAS_SSD\n"
                                          : "  Drive Type                              : SAS_HDD\n");
  }
}

// A member's or hot spare's read that failed, named where the list is
// read: by the drive's place when its record came back with what was read,
// else (or when that place is unread) by where the firmware lists it
// (`listed`, as the volume section numbers it).
void namePhysDiskFailure(const CHAR *what, const ZOLLIB2_RAID_PHYSDISK_INFO &record, const CHAR *listed,
                         QOV_STATUS status) {
  const ZOLLIB2_DRIVER_DEVICE_INFO &d = record.DriverDeviceInfo;
  CHAR place[PAL_LINE_SIZE] = {};
  if (PhysDiskReadInPart(status, record) && (d.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) == 0) {
    PalPrintToBuffer(place, "Enclosure#/Slot# = %d:%d", static_cast<int>(d.EnclosureNum), static_cast<int>(d.SlotNum));
  } else {
    PalPrintToBuffer(place, "%s", listed);
  }
  PalPrintToConsole("%s: %s; %s, ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR, what, place, status);
  // A failure of no page read has its own line alone; a record read in
  // part names each read it lacks.
  DisplayLostReads(status);
}

// A device whose membership could not be read is listed among the free
// devices too; a member or hot spare list that names its handle tells what
// it is, and it is shown once, as that list has it.
void dropListedMembers(DISPLAY_DEVICE_LIST *list) {
  U32 kept = 0;
  for (U32 i = 0; i < list->used; ++i) {
    DEVICE_LIST &e = list->entries[i];
    bool listed = false;
    if (e.deviceInfoType == kAttachedDevice &&
        (driverInfoOf(e).IdentityUnread & ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD) != 0) {
      const U16 handle = driverInfoOf(e).InternalDevHandle;
      for (U32 j = 0; j < list->used && !listed; ++j) {
        const DEVICE_LIST &other = list->entries[j];
        listed = other.deviceInfoType != kAttachedDevice &&
                 static_cast<const ZOLLIB2_RAID_PHYSDISK_INFO *>(other.ptrDeviceInfo)->RaidPhysDiskConfig.DevHandle ==
                     handle;
      }
    }
    if (listed) {
      PalMemFree(e.ptrDeviceInfo);
      continue;
    }
    list->entries[kept++] = e;
  }
  list->used = kept;
}

}  // namespace

[[nodiscard]] BOOLEAN PrintDeviceBlock(CONTROLLER_INFO *ctx, const DEVICE_LIST &e, PAL_FILE *fPtr) {
  const ZOLLIB2_DRIVER_DEVICE_INFO &d = driverInfoOf(e);
  const U8 p = d.inquiryData[0] & 0x1F;
  const bool attached = e.deviceInfoType == kAttachedDevice;
  const auto *member = attached ? nullptr : static_cast<const ZOLLIB2_RAID_PHYSDISK_INFO *>(e.ptrDeviceInfo);
  const UnreadIdentity unread = unreadOf(d);

  if (unread.type) {
    DisplayPrint(fPtr, "\nDevice is of unread type\n");
  } else {
    DisplayPrint(fPtr, "\nDevice is a %s", typeText(p));
  }
  // The place and SAS address are the SAS device page's, named where the
  // list was read.
  const bool placeUnread = (d.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) != 0;
  if (placeUnread) {
    DisplayPrint(fPtr, "  Enclosure #                             : %s\n", kUnread);
    DisplayPrint(fPtr, "  Slot #                                  : %s\n", kUnread);
  } else {
    DisplayPrint(fPtr, "  Enclosure #                             : %d\n", static_cast<int>(d.EnclosureNum));
    DisplayPrint(fPtr, "  Slot #                                  : %d\n", static_cast<int>(d.SlotNum));
  }
  // A failed check is named, and DISPLAY fails at its end.
  (void)PrintPiLines(ctx, handleOf(e), fPtr);
  const U64 sas = d.SASAddress;
  if (placeUnread) {
    DisplayPrint(fPtr, "  SAS Address                             : %s\n", kUnread);
  } else {
    DisplayPrint(fPtr, "  SAS Address                             : %07x-%01x-%04x-%04x\n",
                 static_cast<unsigned>(sas >> 36), static_cast<unsigned>((sas >> 32) & 0xF),
                 static_cast<unsigned>((sas >> 16) & 0xFFFF), static_cast<unsigned>(sas & 0xFFFF));
  }

  // A member's state and names are its own page's.
  const bool pageUnread =
      member != nullptr && (member->RaidPhysDiskConfig.Unread & ZOLLIB2_PHYSDISK_PAGE_UNREAD) != 0;
  const CHAR *state = nullptr;
  if (e.deviceInfoType == kHotSpare) {
    state = "Hot Spare (HSP)\n";
  } else if (e.deviceInfoType == kMemberDisk && pageUnread) {
    state = "Unread\n";
  } else if (e.deviceInfoType == kMemberDisk) {
    state = memberStateText(member->RaidPhysDiskStatus);
  } else if (unread.type || unread.capacity) {
    // A disk's state follows its block length.
    state = "Unread\n";
  } else if (!isDiskType(p)) {
    state = "Standby (SBY)\n";
  } else if (d.IdentityUnread & ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD) {
    // Whether the disk is free is not known.
    state = "Unread\n";
  } else {
    state = (d.BytesPerBlock == 512 || d.BytesPerBlock == 4096) ? "Ready (RDY)\n" : "Available (AVL)\n";
  }
  DisplayPrint(fPtr, "  State                                   : %s", state);

  // A member's capacity is read before its type: known even when the type
  // is not.
  if (unread.capacity) {
    DisplayPrint(fPtr, "  Size (in MB)/(in sectors)               : %s\n", kUnread);
  } else if ((unread.type || isDiskType(p)) && d.BytesPerBlock != 0) {
    const U32 b = d.BytesPerBlock;
    if (b == 512 || b == 1024 || b == 2048 || b == 4096) {
      DisplayPrint(fPtr, "  Size (in MB)/(in sectors)               : %lld/%lld\n",
                   static_cast<long long>(d.Capacity >> 20), static_cast<long long>(d.NumBlocks));
    } else {
      DisplayPrint(fPtr, "  Size (in MB)/(in sectors)               : ??" "?/???\n");
    }
  } else if (unread.type) {
    DisplayPrint(fPtr, "  Size (in MB)/(in sectors)               : %s\n", kUnread);
  }

  // An attached device's names are its INQUIRY data; a member's or hot
  // spare's come with its configuration.
  const bool namesUnread = attached ? unread.type : pageUnread;
  const U8 *vendor = attached ? d.inquiryData + 8 : member->RaidPhysDiskConfig.InquiryData;
  const U8 *product = attached ? d.inquiryData + 16 : member->RaidPhysDiskConfig.InquiryData + 8;
  const U8 *revision = attached ? d.inquiryData + 32 : member->RaidPhysDiskConfig.InquiryData + 24;
  const U8 *serial = attached ? d.inquiryData + 36 : member->RaidPhysDiskConfig.InquiryData + 28;
  if (namesUnread) {
    DisplayPrint(fPtr, "  Manufacturer                            : %s\n", kUnread);
    DisplayPrint(fPtr, "  Model Number                            : %s\n", kUnread);
  } else {
    printChars(fPtr, "  Manufacturer                            : ", vendor, 8);
    printChars(fPtr, "  Model Number                            : ", product, 16);
  }
  BOOLEAN fru = TRUE;
  if (gJovFRU && unread.type) {
    // Whether the drive is the OEM's, and its FRU text, are in the data
    // not read.
    DisplayPrint(fPtr, "  JOV FRU/CRU                              : %s\n", kUnread);
  } else if (gJovFRU) {
    fru = HandleJovFru(ctx, d, *handleOf(e), fPtr);
  }
  if (namesUnread) {
    DisplayPrint(fPtr, "  Firmware Revision                       : %s\n", kUnread);
    DisplayPrint(fPtr, "  Serial No                               : %s\n", kUnread);
  } else {
    printChars(fPtr, "  Firmware Revision                       : ", revision, 4);
    CHAR serialText[21] = {};
    U32 n = 0;
    for (U32 i = 0; i < 20; ++i) {
      if (PalIsAlphaNum(static_cast<CHAR>(serial[i]))) serialText[n++] = static_cast<CHAR>(serial[i]);
    }
    DisplayPrint(fPtr, "  Serial No                               : %s\n", serialText);
  }
#if !defined(TESSMAR_GEN2)
  if (unread.serial) {
    DisplayPrint(fPtr, "  Unit Serial No(VPD)                     : %s\n", kUnread);
  } else if (d.UnitSerialNumberLength != 0) {
    // Bounded by the field even when the length says more or the text has
    // no terminator.
    U32 length = d.UnitSerialNumberLength;
    if (length > sizeof d.UnitSerialNumber - 1) length = sizeof d.UnitSerialNumber - 1;
    DisplayPrint(fPtr, "  Unit Serial No(VPD)                     : %.*s\n", static_cast<int>(length),
                 d.UnitSerialNumber);
  } else {
    DisplayPrint(fPtr, "  Unit Serial No(VPD)                     : N/A\n");
  }
#else
  (void)unread.serial;  // the second generation reads no unit serial number
#endif
  CHAR guid[2 * kGuidCapacity + 1] = {};
  if (unread.guid) {
    PalStrcpy(guid, kUnread);
  } else if (d.GuidLength == 0) {
    PalStrcpy(guid, "N/A");
  } else {
    const U32 length = d.GuidLength < kGuidCapacity ? d.GuidLength : kGuidCapacity;
    U32 at = 0;
    for (U32 i = 0; i < length; ++i) {
      if (d.CodeSet == 1) {
        static const CHAR kHex[] = "0123456789abcdef";
        guid[at++] = kHex[d.GloballyUniqueId[i] >> 4];
        guid[at++] = kHex[d.GloballyUniqueId[i] & 0xF];
      } else if (d.CodeSet == 2 && d.GloballyUniqueId[i] != ' ' && d.GloballyUniqueId[i] != 0) {
        guid[at++] = static_cast<CHAR>(d.GloballyUniqueId[i]);
      }
    }
  }
  DisplayPrint(fPtr, "  GUID                                    : %s\n", guid);
  printProtocolLines(ctx, d, p, unread, fPtr);
  return fru;
}

[[nodiscard]] BOOLEAN DisplayListAppend(DISPLAY_DEVICE_LIST *list, U8 kind, void *record) {
  if (list->used >= list->capacity) {
    PalMemFree(record);
    ++list->leftOut;
    return FALSE;
  }
  list->entries[list->used].deviceInfoType = kind;
  list->entries[list->used].ptrDeviceInfo = record;
  ++list->used;
  return TRUE;
}

[[nodiscard]] U32 getPhysicalDriveConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr) {
  ZOLLIB2_HANDLE *adapter = &PtrControllerInfo->ZolLibAdapterInfo.Handle;
  DisplayPrint(fPtr, "%sPhysical device information\n%s", kRule, kRule);

  auto *entries = static_cast<DEVICE_LIST *>(PalZeroAlloc(MAX_SAS_TARGETS * sizeof(DEVICE_LIST)));
  if (entries == nullptr) return 0;
  DISPLAY_DEVICE_LIST list{entries, MAX_SAS_TARGETS, 0, 0};
  bool failed = false;
  bool noted = false;
  // A record past the list's room is counted as left out, and the display
  // says how many were.
  auto append = [&](U8 kind, void *record) { (void)DisplayListAppend(&list, kind, record); };

  // A list that cannot be read is named and shows nothing; the members and
  // hot spares, read through lists of their own, are still shown, and
  // DISPLAY fails at its end.
  U32 deviceCount = 0;
  QOV_STATUS status = PalMpiGetDeviceCount(adapter, &deviceCount);
  if (status != QOV_STATUS_SUCCESS) {
    DisplayLost("%s: failure getting adapter device count; ZOLLIB Status = %#010x \n", status);
    deviceCount = 0;
  }
  PalDebugPrint(4, "Total Number of Devices are %d\n", static_cast<int>(deviceCount));
  for (U32 i = 0; !failed && i < deviceCount && list.used < list.capacity; ++i) {
    auto *record = static_cast<ZOLLIB2_DEVICE_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_DEVICE_INFO)));
    if (record == nullptr) {
      failed = true;
      break;
    }
    U32 size = sizeof(ZOLLIB2_DEVICE_INFO);
    status = PalMpiGetDeviceInfo(adapter, i, nullptr, record, &size);
    const bool marked = record->DriverDeviceInfo.IdentityUnread != 0;
    if (status != QOV_STATUS_SUCCESS && marked && record->SystemDeviceInfo.RaidVolumeHandle != 0) {
      // The device through which the host sees a volume is not shown: its
      // identity decides nothing here.
      PalDebugPrint(3, "%s: identity of the device of a volume unread; dev Index = %d, ZOLLIB Status = %#010x \n",
                    TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(i), status);
      PalMemFree(record);
      continue;
    }
    if (status != QOV_STATUS_SUCCESS) {
      // The device is named. One whose identity pages alone failed is
      // shown with what was read; any other is left out of the list.
      // The pages that could not be read, when pages they were: for the
      // place of the devices a walk could not read past, the walk's own.
      CHAR line[PAL_LINE_SIZE] = {};
      PalPrintToBuffer(line, "%%s: failure getting device info; dev Index = %d, ZOLLIB Status = %%#010x \n",
                       static_cast<int>(i));
      DisplayLostCall(line, status);
      if (!marked) {
        PalMemFree(record);
        continue;
      }
    }
    PalDebugPrint(4, "0x%x\n", static_cast<unsigned>(record->SystemDeviceInfo.RaidVolumeHandle));
    PalDebugPrint(4, "0x%x\n", static_cast<unsigned>(record->SystemDeviceInfo.DeviceType));
    if (record->SystemDeviceInfo.RaidVolumeHandle == 0 &&
        record->SystemDeviceInfo.DeviceType != ZolLib2DeviceTypeUnknown) {
      append(kAttachedDevice, record);
    } else {
      PalMemFree(record);
    }
  }
  if (list.used == list.capacity) {
    DisplayPrint(fPtr, "NOTE : Displaying first %d devices out of %d devices found\n \n",
                 static_cast<int>(MAX_SAS_TARGETS), static_cast<int>(deviceCount));
    noted = true;
  }

  if (!failed) {
    U32 volumes = 0;
    status = PalMpiGetRaidVolumeCount(adapter, &volumes);
    if (status != QOV_STATUS_SUCCESS) {
      // No member is listed, and the lack is named.
      DisplayLost("%s: failure getting RAID volume count; ZOLLIB Status = %#010x \n", status);
      volumes = 0;
    }
    for (U32 v = 0; !failed && v < volumes; ++v) {
      auto *volume = static_cast<ZOLLIB2_RAID_VOLUME_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_VOLUME_INFO)));
      if (volume == nullptr) {
        failed = true;
        break;
      }
      U32 size = sizeof(ZOLLIB2_RAID_VOLUME_INFO);
      // A volume, or its member list, that cannot be read is named and
      // lists no member; the other volumes, devices and hot spares are
      // still shown.
      status = PalMpiGetRaidVolumeInfo(nullptr, v, adapter, TRUE, volume, &size);
      // The members need neither the volume's names, its host address nor
      // its progress; the volume section named their read.
      if (VolumeReadInPart(status, *volume) || VolumeProgressAloneUnread(status)) status = QOV_STATUS_SUCCESS;
      if (status != QOV_STATUS_SUCCESS) {
        DisplayLostCall("%s: failure getting RAID volume info; ZOLLIB Status = %#010x \n", status);
      } else if (volume->RaidStatus.VolumeEnabled == 1) {
        U32 members = 0;
        status = PalMpiGetRaidPhysDiskCount(&volume->Handle, &members);
        if (status != QOV_STATUS_SUCCESS) {
          DisplayLost("%s: failure getting RAID Phys Disk count; ZOLLIB Status = %#010x \n", status);
          members = 0;
        } else {
          PalDebugPrint(4, "Total Number of PhysDisks are %d\n", static_cast<int>(members));
        }
        for (U32 m = 0; !failed && m < members; ++m) {
          auto *record =
              static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
          if (record == nullptr) {
            failed = true;
            break;
          }
          size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
          status = PalMpiGetRaidPhysDiskInfo(nullptr, m, &volume->Handle, TRUE, record, &size);
          if (status != QOV_STATUS_SUCCESS) {
            // The member is named; the other drives are still shown, and
            // DISPLAY fails at its end. One whose identity pages alone
            // failed is shown with what was read.
            CHAR listed[PAL_LINE_SIZE] = {};
            PalPrintToBuffer(listed, "IR volume %d PhysDisk Index = %d", static_cast<int>(v + 1), static_cast<int>(m));
            namePhysDiskFailure("failure getting RAID Phys Disk Info", *record, listed, status);
            if (!PhysDiskReadInPart(status, *record)) {
              PalMemFree(record);
              continue;
            }
          }
          append(kMemberDisk, record);
        }
      }
      PalMemFree(volume);
    }
  }

  if (!failed) {
    U32 spares = 0;
    status = PalMpiGetRaidHotSpareCount(adapter, &spares);
    if (status != QOV_STATUS_SUCCESS) {
      // No hot spare is listed, and the lack is named.
      DisplayLost("%s: failure getting hotspare drive count; ZOLLIB Status = %#010x \n", status);
      spares = 0;
    }
    PalDebugPrint(4, "Total Number of HotSpares are %d\n", static_cast<int>(spares));
    for (U32 s = 0; s < spares; ++s) {
      auto *record = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
      if (record == nullptr) {
        failed = true;
        break;
      }
      U32 size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
      status = PalMpiGetRaidHotSpareInfo(nullptr, s, adapter, TRUE, record, &size);
      if (status != QOV_STATUS_SUCCESS) {
        // That spare is named where the list is read; the others and the
        // devices are still shown, and DISPLAY fails at its end. One whose
        // identity pages alone failed is shown with what was read.
        CHAR listed[PAL_LINE_SIZE] = {};
        PalPrintToBuffer(listed, "HotSpare Index = %d", static_cast<int>(s));
        namePhysDiskFailure("failure getting hotspare info", *record, listed, status);
        if (!PhysDiskReadInPart(status, *record)) {
          PalMemFree(record);
          continue;
        }
      }
      append(kHotSpare, record);
    }
  }
  dropListedMembers(&list);
  // Members and hot spares that found no room are left out, and the note
  // says so.
  if (list.leftOut > 0 && !noted) {
    DisplayPrint(fPtr, "NOTE : Displaying first %d devices out of %d devices found\n \n",
                 static_cast<int>(MAX_SAS_TARGETS), static_cast<int>(list.used + list.leftOut));
  }

  U32 result = failed ? 0 : 1;
  if (!failed && list.used > 0) {
    PalDebugPrint(3, "b4 PalQSort()\n ");
    PalQSort(entries, list.used, sizeof(DEVICE_LIST), compareDeviceEnclosureId);
    PalDebugPrint(3, "After PalQSort()\n ");
    DisplayPrint(fPtr, "Initiator at ID #%d\n",
                 static_cast<int>(PtrControllerInfo->ZolLibAdapterInfo.DriverAdapterInfo.HostScsiId));
    for (U32 i = 0; i < list.used; ++i) {
      // A block whose FRU step failed fails the section, whichever block
      // it is.
      if (!PrintDeviceBlock(PtrControllerInfo, entries[i], fPtr)) result = 0;
    }
  }
  for (U32 i = 0; i < list.used; ++i) PalMemFree(entries[i].ptrDeviceInfo);
  PalMemFree(entries);
  return result;
}

[[nodiscard]] U32 getEnclosureConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr) {
  ZOLLIB2_HANDLE *adapter = &PtrControllerInfo->ZolLibAdapterInfo.Handle;
  DisplayPrint(fPtr, "%sEnclosure information\n%s", kRule, kRule);
  U8 *bios2 = static_cast<U8 *>(PalZeroAlloc(sizeof(Mpi2BiosPage2)));
  const bool haveBios2 = bios2 != nullptr && ReadBiosPage2(PtrControllerInfo, bios2);
  Mpi2BiosPage2 boot{};
  if (haveBios2) PalMemCpy(&boot, bios2, sizeof boot);
  PalMemFree(bios2);

  U32 handle = 0xFFFF;
  U32 result = 1;
  for (;;) {
    U8 *page = static_cast<U8 *>(PalZeroAlloc(kEnclosurePage0Size));
    if (page == nullptr) {
      PalDebugPrint(3, "%s: could not allocated memory.\n", TESSMAR_PROGRAM_NAME_ERR);
      result = 0;
      break;
    }
    U32 length = kEnclosurePage0Size;
    const QOV_STATUS status = PalMpiConfigGetPage(adapter, handle, kMpi2PageTypeExtended, 0,
                                                  kMpi2ExtPageTypeEnclosure, ZolLib2ConfigActionCurrent, page, &length);
    if (status != QOV_STATUS_SUCCESS) {
      // The walk's end is a refused page; any other failure is named.
      bool end = status == QOV_STATUS_CONFIG_INVALID_PAGE;
      if (!end) {
        ZOLLIB2_IOC_STATUS last{};
        last.Size = sizeof last;
        PalMpiGetLastError(&last);
        end = last.IocStatus == 0x0022;
      }
      if (end) {
        PalDebugPrint(3, "%s: failure reading SAS Enclosure Page 0; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, status);
      } else {
        ReportLibraryFailure("%s: failure reading SAS Enclosure Page 0; ZOLLIB Status = %#010x \n", status);
        result = 0;
      }
      PalMemFree(page);
      break;
    }
    Mpi2SasEnclosurePage0 e{};
    PalMemCpy(&e, page, sizeof e);
    PalMemFree(page);
    // The walk moves to ever higher handles; an answer that does not would
    // walk for ever.
    if (handle != 0xFFFF && e.EnclosureHandle <= handle) {
      result = 0;
      break;
    }
    DisplayPrint(fPtr, "  Enclosure#                              : %d\n", static_cast<int>(e.EnclosureHandle));
    DisplayPrint(fPtr, "  Logical ID                              : %08x:%08x\n",
                 static_cast<unsigned>(e.EnclosureLogicalID >> 32), static_cast<unsigned>(e.EnclosureLogicalID));
    DisplayPrint(fPtr, "  Numslots                                : %d\n", static_cast<int>(e.NumSlots));
    DisplayPrint(fPtr, "  StartSlot                               : %d\n", static_cast<int>(e.StartSlot));
    if (haveBios2 && boot.ReqBootDeviceForm == 6 &&
        boot.RequestedBootDevice.EnclosureSlot.EnclosureLogicalID == e.EnclosureLogicalID) {
      DisplayPrint(fPtr, "  Primary Boot Slot                       : %d\n",
                   static_cast<int>(boot.RequestedBootDevice.EnclosureSlot.SlotNumber));
    }
    if (haveBios2 && boot.ReqAltBootDeviceForm == 6 &&
        boot.RequestedAltBootDevice.EnclosureSlot.EnclosureLogicalID == e.EnclosureLogicalID) {
      DisplayPrint(fPtr, "  Alternate Boot Slot                     : %d\n",
                   static_cast<int>(boot.RequestedAltBootDevice.EnclosureSlot.SlotNumber));
    }
    handle = e.EnclosureHandle;
  }
  return result;
}

/*
 * MPI2 configuration pages that this system's libraries read and write and
 * the simulated firmware answers, by their standard names at their standard
 * offsets. Pages that end in a list are declared with one entry; their true
 * length comes from the page header. Little-endian wire formats.
 */
#ifndef MPI2_MPI2_CONFIG_PAGES_H
#define MPI2_MPI2_CONFIG_PAGES_H

#include <cstddef>
#include <cstdint>

#include "mpi2/Mpi2Messages.h"

// Wire formats: no padding between fields; the asserts pin every offset.
#pragma pack(push, 1)

// ---- IOC pages (page type 0x01) ----

struct Mpi2IocPage0 {
  // The plain page header takes 4 bytes, so the page's own fields start at 4. Its length field
  // counts 32-bit words: this page of 28 bytes is 7 words long.
  Mpi2ConfigPageHeader Header;
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint16_t VendorID;
  uint16_t DeviceID;
  uint8_t RevisionID;
  uint8_t Reserved3[3];
  uint32_t ClassCode;
  uint16_t SubsystemVendorID;
  uint16_t SubsystemID;
};
// These asserts stop the build when a field is added, dropped or resized. Keep them in step with
// the wire format and not with the struct, since the firmware reads and writes by offset.
static_assert(sizeof(Mpi2IocPage0) == 28);
static_assert(offsetof(Mpi2IocPage0, VendorID) == 12);
static_assert(offsetof(Mpi2IocPage0, DeviceID) == 14);
static_assert(offsetof(Mpi2IocPage0, RevisionID) == 16);
static_assert(offsetof(Mpi2IocPage0, ClassCode) == 20);
static_assert(offsetof(Mpi2IocPage0, SubsystemVendorID) == 24);
static_assert(offsetof(Mpi2IocPage0, SubsystemID) == 26);

// CoalescingTimeout and CoalescingDepth together govern how replies are gathered before an
// interrupt. The PCI location is split over three single bytes, and the slot comes before the bus.
struct Mpi2IocPage1 {
  Mpi2ConfigPageHeader Header;
  uint32_t Flags;
  uint32_t CoalescingTimeout;
  uint8_t CoalescingDepth;
  uint8_t PCISlotNum;
  uint8_t PCIBusNum;
  uint8_t PCIDomainSegment;
  uint32_t Reserved1;
  uint32_t Reserved2;
};
static_assert(sizeof(Mpi2IocPage1) == 24);
static_assert(offsetof(Mpi2IocPage1, PCISlotNum) == 13);

// The maxima at 8 to 11 and the minima at 12 to 15 list the levels in the same order, 0, 1, 1E,
// 10, so a level's minimum lies 4 bytes after its maximum. RAID 1E, for example, has them at 10
// and 14.
struct Mpi2IocPage6 {
  Mpi2ConfigPageHeader Header;
  uint32_t CapabilitiesFlags;
  uint8_t MaxDrivesRAID0;
  uint8_t MaxDrivesRAID1;
  uint8_t MaxDrivesRAID1E;
  uint8_t MaxDrivesRAID10;
  uint8_t MinDrivesRAID0;
  uint8_t MinDrivesRAID1;
  uint8_t MinDrivesRAID1E;
  uint8_t MinDrivesRAID10;
  uint32_t Reserved1;
  uint8_t MaxGlobalHotSpares;
  uint8_t MaxPhysDisks;
  uint8_t MaxVolumes;
  uint8_t MaxConfigs;
  uint8_t MaxOCEDisks;
  uint8_t Reserved2;
  uint16_t Reserved3;
  // There are only three stripe maps, for levels 0, 1E and 10. RAID 1 has none, so the index of a
  // level in the drive limits above can't be used to pick its map.
  uint32_t SupportedStripeSizeMapRAID0;
  uint32_t SupportedStripeSizeMapRAID1E;
  uint32_t SupportedStripeSizeMapRAID10;
  uint32_t Reserved4;
  uint32_t Reserved5;
  uint16_t DefaultMetadataSize;
  uint16_t Reserved6;
  uint16_t MaxBadBlockTableEntries;
  uint16_t Reserved7;
  uint32_t IRNvsramVersion;
};
static_assert(sizeof(Mpi2IocPage6) == 60);
static_assert(offsetof(Mpi2IocPage6, CapabilitiesFlags) == 4);
static_assert(offsetof(Mpi2IocPage6, MaxDrivesRAID0) == 8);
static_assert(offsetof(Mpi2IocPage6, MinDrivesRAID0) == 12);
static_assert(offsetof(Mpi2IocPage6, MaxGlobalHotSpares) == 20);
static_assert(offsetof(Mpi2IocPage6, MaxPhysDisks) == 21);
static_assert(offsetof(Mpi2IocPage6, MaxVolumes) == 22);
static_assert(offsetof(Mpi2IocPage6, DefaultMetadataSize) == 48);
// These are bits of CapabilitiesFlags, not volume type codes: RAID 1 is 0x08 here but type 0x02 in
// a volume page. A controller with all four levels has 0x1E set.
inline constexpr uint32_t kMpi2IocPage6CapRaid0 = 0x02;
inline constexpr uint32_t kMpi2IocPage6CapRaid1E = 0x04;
inline constexpr uint32_t kMpi2IocPage6CapRaid1 = 0x08;
inline constexpr uint32_t kMpi2IocPage6CapRaid10 = 0x10;
inline constexpr uint32_t kMpi2IocPage6Cap4kSectors = 0x20;

struct Mpi2IocPage7 {
  Mpi2ConfigPageHeader Header;
  uint32_t Reserved1;
  // Four words give 128 mask bits, one per event code. Code 0x1C, for instance, is bit 28 of the
  // first word.
  uint32_t EventMasks[4];
  uint16_t SASBroadcastPrimitiveMasks;
  uint16_t SASNotifyPrimitiveMasks;
  uint32_t Reserved3;
};
static_assert(sizeof(Mpi2IocPage7) == 32);

struct Mpi2IocPage8 {
  Mpi2ConfigPageHeader Header;
  uint8_t NumDevsPerEnclosure;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint16_t MaxPersistentEntries;
  uint16_t MaxNumPhysicalMappedIDs;
  uint16_t Flags;
  uint16_t Reserved3;
  uint16_t IRVolumeMappingFlags;
  uint16_t Reserved4;
  uint32_t Reserved5;
};
static_assert(sizeof(Mpi2IocPage8) == 24);

// ---- IO unit pages (page type 0x00) ----

struct Mpi2IoUnitPage0 {
  Mpi2ConfigPageHeader Header;
  // This 8-byte field sits at offset 4. With natural alignment it would move to 8 and the page
  // would grow from 20 to 24 bytes, so the packing is needed. Read it by value or memcpy, not
  // through a uint64_t pointer, which would be misaligned.
  uint64_t UniqueValue;
  uint32_t NvdataVersionDefault;
  uint32_t NvdataVersionPersistent;
};
static_assert(sizeof(Mpi2IoUnitPage0) == 20);
static_assert(offsetof(Mpi2IoUnitPage0, UniqueValue) == 4);
static_assert(offsetof(Mpi2IoUnitPage0, NvdataVersionDefault) == 12);

struct Mpi2IoUnitPage1 {
  Mpi2ConfigPageHeader Header;
  uint32_t Flags;
};
static_assert(sizeof(Mpi2IoUnitPage1) == 8);
// The bit has inverted sense: set means integrated RAID is off. When changing it, read the page
// first and keep the other bits of Flags, because the page is written as a whole.
inline constexpr uint32_t kMpi2IoUnitPage1DisableIr = 0x00000040;

struct Mpi2IoUnitPage7 {
  Mpi2ConfigPageHeader Header;
  uint8_t CurrentPowerMode;
  uint8_t PreviousPowerMode;
  uint8_t PCIeWidth;
  uint8_t PCIeSpeed;
  uint32_t ProcessorState;
  uint32_t PowerManagementCapabilities;
  // A temperature can be read only together with its units byte, here at 18 for the value at 16.
  // In MPI2 a units value of 0 says that no sensor is present, so a reading of 0 alone doesn't
  // mean zero degrees.
  uint16_t IOCTemperature;
  uint8_t IOCTemperatureUnits;
  uint8_t IOCSpeed;
  uint16_t BoardTemperature;
  uint8_t BoardTemperatureUnits;
  uint8_t Reserved3;
  uint32_t BoardPowerRequirement;
  uint32_t PCISlotPowerAllocation;
  uint8_t Flags;
  uint8_t Reserved6;
  uint16_t Reserved7;
  uint32_t Reserved8;
};
static_assert(sizeof(Mpi2IoUnitPage7) == 40);
static_assert(offsetof(Mpi2IoUnitPage7, PCIeWidth) == 6);
static_assert(offsetof(Mpi2IoUnitPage7, PCIeSpeed) == 7);
static_assert(offsetof(Mpi2IoUnitPage7, ProcessorState) == 8);
static_assert(offsetof(Mpi2IoUnitPage7, IOCTemperature) == 16);
static_assert(offsetof(Mpi2IoUnitPage7, IOCTemperatureUnits) == 18);
static_assert(offsetof(Mpi2IoUnitPage7, IOCSpeed) == 19);

// ---- BIOS pages (page type 0x02) ----

struct Mpi2BiosPage1 {
  Mpi2ConfigPageHeader Header;
  uint32_t BiosOptions;
  uint32_t IOCSettings;
  uint32_t Reserved1;
  uint32_t DeviceSettings;
  uint16_t NumberOfDevices;
  uint16_t UEFIVersion;
  uint16_t IOTimeoutBlockDevicesNonRM;
  uint16_t IOTimeoutSequential;
  uint16_t IOTimeoutOther;
  uint16_t IOTimeoutBlockDevicesRM;
};
static_assert(sizeof(Mpi2BiosPage1) == 32);

// A boot device (24 bytes) of BIOS page 2, by its form.
union Mpi2BootDevice {
  // All three forms begin with an 8-byte identifier at the same place, so reading the wrong form
  // still yields a plausible number. The union holds no tag; the form byte lies outside it, in the
  // page.
  struct {
    uint64_t SASAddress;
    uint8_t LUN[8];
    uint32_t Reserved1;
    uint32_t Reserved2;
  } SasWwid;
  struct {
    uint64_t EnclosureLogicalID;
    uint32_t Reserved1;
    uint32_t Reserved2;
    uint16_t SlotNumber;
    uint16_t Reserved3;
    uint32_t Reserved4;
  } EnclosureSlot;
  struct {
    uint64_t DeviceName;
    uint8_t LUN[8];
    uint32_t Reserved1;
    uint32_t Reserved2;
  } DeviceName;
  // The raw view allows a boot device to be copied or compared whole without knowing its form.
  // Each form fills the full 24 bytes, so nothing is left over.
  uint8_t Bytes[24];
};
static_assert(sizeof(Mpi2BootDevice) == 24);

// After 28 bytes of header and reserved words come three groups of 28 bytes: a form byte, 3
// reserved bytes and a 24-byte device. They start at 28, 56 and 84 and end at 112. The form byte
// of a group decides how its own device is read, so the two must be changed together.
struct Mpi2BiosPage2 {
  Mpi2ConfigPageHeader Header;
  uint32_t Reserved1[6];
  uint8_t ReqBootDeviceForm;
  uint8_t Reserved7[3];
  Mpi2BootDevice RequestedBootDevice;
  uint8_t ReqAltBootDeviceForm;
  uint8_t Reserved8[3];
  Mpi2BootDevice RequestedAltBootDevice;
  uint8_t CurrentBootDeviceForm;
  uint8_t Reserved9[3];
  Mpi2BootDevice CurrentBootDevice;
};
static_assert(sizeof(Mpi2BiosPage2) == 112);
static_assert(offsetof(Mpi2BiosPage2, ReqBootDeviceForm) == 28);
static_assert(offsetof(Mpi2BiosPage2, RequestedBootDevice) == 32);
static_assert(offsetof(Mpi2BiosPage2, ReqAltBootDeviceForm) == 56);
static_assert(offsetof(Mpi2BiosPage2, CurrentBootDeviceForm) == 84);
static_assert(offsetof(Mpi2BiosPage2, CurrentBootDevice) == 88);

struct Mpi2BiosPage3 {
  Mpi2ConfigPageHeader Header;
  uint32_t GlobalFlags;
  uint32_t BiosVersion;
  // The table has a fixed four entries of 4 bytes, at 12 to 27, so unlike the list pages this one
  // has a size that doesn't depend on a count.
  struct {
    uint8_t PciBusNumber;
    uint8_t PciDeviceAndFunctionNumber;
    uint16_t AdapterFlags;
  } AdapterOrder[4];
  uint32_t Reserved1;
  uint8_t Reserved2[64];
};
static_assert(sizeof(Mpi2BiosPage3) == 96);
static_assert(offsetof(Mpi2BiosPage3, BiosVersion) == 8);

// The PHY list starts at 8 and takes 16 bytes per PHY. A page for 8 PHYs is 8 + 8 * 16 = 136
// bytes, while sizeof covers only the first PHY.
struct Mpi2BiosPage4 {
  Mpi2ConfigPageHeader Header;
  uint8_t NumPhys;
  uint8_t Reserved1;
  uint16_t Reserved2;
  struct {
    uint64_t ReassignmentWWID;
    uint64_t ReassignmentDeviceName;
  } Phy[1];
};
static_assert(sizeof(Mpi2BiosPage4) == 24);

// ---- manufacturing pages (page type 0x09) ----

struct Mpi2ManufacturingPage0 {
  Mpi2ConfigPageHeader Header;
  // The text fields have fixed widths, and the layout reserves no byte for a terminator. Bound
  // each read by the field's size: running on from a full ChipName would continue into
  // ChipRevision.
  char ChipName[16];
  char ChipRevision[8];
  char BoardName[16];
  char BoardAssembly[16];
  char BoardTracerNumber[16];
};
static_assert(sizeof(Mpi2ManufacturingPage0) == 76);
static_assert(offsetof(Mpi2ManufacturingPage0, ChipName) == 4);
static_assert(offsetof(Mpi2ManufacturingPage0, ChipRevision) == 20);
static_assert(offsetof(Mpi2ManufacturingPage0, BoardName) == 28);
static_assert(offsetof(Mpi2ManufacturingPage0, BoardAssembly) == 44);
static_assert(offsetof(Mpi2ManufacturingPage0, BoardTracerNumber) == 60);

struct Mpi2ManufacturingPage1 {
  Mpi2ConfigPageHeader Header;
  uint8_t VPD[256];
};
static_assert(sizeof(Mpi2ManufacturingPage1) == 260);

struct Mpi2ManufacturingPage2 {
  Mpi2ConfigPageHeader Header;
  uint16_t PCIDeviceID;
  uint8_t PCIRevisionID;
  uint8_t Reserved;
  uint32_t HwSettings[1];
};
static_assert(sizeof(Mpi2ManufacturingPage2) == 12);

// The four volume settings follow the order 0, 1E, 1, 10 at 72, 76, 80 and 84. That isn't the
// order of the drive limits in Mpi2IocPage6, where RAID 1 comes before 1E, so a shared index would
// swap the two levels.
struct Mpi2ManufacturingPage4 {
  Mpi2ConfigPageHeader Header;
  uint32_t Reserved1;
  uint32_t Flags;
  uint8_t InquirySize;
  uint8_t Reserved2;
  uint16_t Reserved3;
  // The room is 56 bytes whatever InquirySize holds, which keeps the volume settings at 72. Check
  // InquirySize against 56 before using it as a copy length.
  uint8_t InquiryData[56];
  uint32_t RAID0VolumeSettings;
  uint32_t RAID1EVolumeSettings;
  uint32_t RAID1VolumeSettings;
  uint32_t RAID10VolumeSettings;
  uint32_t Reserved4;
  uint32_t Reserved5;
  uint8_t PowerSaveFlags;
  uint8_t Reserved6;
  uint16_t Reserved7;
  uint32_t Reserved8;
  uint8_t MaxOCEDisks;
  uint8_t ResyncRate;
  uint16_t DataScrubDuration;
};
static_assert(sizeof(Mpi2ManufacturingPage4) == 108);
static_assert(offsetof(Mpi2ManufacturingPage4, Flags) == 8);
static_assert(offsetof(Mpi2ManufacturingPage4, RAID0VolumeSettings) == 72);
static_assert(offsetof(Mpi2ManufacturingPage4, RAID1EVolumeSettings) == 76);
static_assert(offsetof(Mpi2ManufacturingPage4, RAID1VolumeSettings) == 80);
static_assert(offsetof(Mpi2ManufacturingPage4, ResyncRate) == 105);
static_assert(offsetof(Mpi2ManufacturingPage4, DataScrubDuration) == 106);
inline constexpr uint32_t kMpi2ManPage4MixSsdSasSata = 0x00008000;
// This is a two-bit field in bits 16 and 17, not a flag. Mask and shift right by 16 to get a value
// from 0 to 3: Flags of 0x00028000 gives 2, with the mixing bit above set as well.
inline constexpr uint32_t kMpi2ManPage4MetadataSizeMask = 0x00030000;

// One PHY's addresses in manufacturing page 5 (16 + 16 bytes per PHY).
struct Mpi2ManPage5Phy {
  uint64_t WWID;
  uint64_t DeviceName;
};
// Only one PHY is declared, so a local variable of this type can't hold a real page. Eight PHYs
// need 16 + 8 * 16 = 144 bytes; size the buffer from the header and limit the walk by both NumPhys
// and that length.
struct Mpi2ManufacturingPage5 {
  Mpi2ConfigPageHeader Header;
  uint8_t NumPhys;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint32_t Reserved3;
  uint32_t Reserved4;
  Mpi2ManPage5Phy Phy[1];
};
static_assert(sizeof(Mpi2ManufacturingPage5) == 32);
static_assert(offsetof(Mpi2ManufacturingPage5, NumPhys) == 4);
static_assert(offsetof(Mpi2ManufacturingPage5, Phy) == 16);

// One connector of manufacturing page 7 (36 + 28 bytes per PHY).
struct Mpi2ManPage7ConnectorInfo {
  uint32_t Pinout;
  char Connector[16];
  uint8_t Location;
  uint8_t ReceptacleID;
  uint16_t Slot;
  uint32_t Reserved2;
};
static_assert(sizeof(Mpi2ManPage7ConnectorInfo) == 28);
// The connector list starts right after NumPhys and its three reserved bytes. A page for 8 PHYs
// takes 36 + 8 * 28 = 260 bytes. EnclosureName and the Connector texts are fixed 16-byte fields
// that may lack a NUL.
struct Mpi2ManufacturingPage7 {
  Mpi2ConfigPageHeader Header;
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint32_t Flags;
  char EnclosureName[16];
  uint8_t NumPhys;
  uint8_t Reserved3[3];
  Mpi2ManPage7ConnectorInfo ConnectorInfo[1];
};
static_assert(sizeof(Mpi2ManufacturingPage7) == 64);
static_assert(offsetof(Mpi2ManufacturingPage7, NumPhys) == 32);
static_assert(offsetof(Mpi2ManufacturingPage7, ConnectorInfo) == 36);

struct Mpi2ManufacturingPage10 {
  Mpi2ConfigPageHeader Header;
  uint8_t OEMIdentifier;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint32_t Reserved3;
  uint32_t GenericFlags0;
  uint32_t GenericFlags1;
  uint32_t Reserved4;
  uint32_t OEMSpecificFlags0;
  uint32_t OEMSpecificFlags1;
  uint32_t Reserved5[18];
};
static_assert(sizeof(Mpi2ManufacturingPage10) == 104);
static_assert(offsetof(Mpi2ManufacturingPage10, GenericFlags0) == 12);
static_assert(offsetof(Mpi2ManufacturingPage10, OEMSpecificFlags0) == 24);
inline constexpr uint32_t kMfg10R1eDriveCount = 0x00000002;
inline constexpr uint32_t kMfg10R10Display = 0x00000004;
inline constexpr uint32_t kMfg10EnablePi = 0x00000100;
inline constexpr uint32_t kMfg10EnablePiMixing = 0x00000200;
// This bit and the next switch something off when set, while the two before them switch something
// on. A word of zeros thus reads as no protection information but with consistency check and 4K
// support left on.
inline constexpr uint32_t kMfg10ConsistencyCheckDisabled = 0x00001000;
inline constexpr uint32_t kMfg10FourKSupportDisable = 0x00002000;

// ---- RAID pages ----

struct Mpi2RaidVol0PhysDisk {
  // An entry names a member by PhysDiskNum, which isn't a device handle. To reach the drive, look
  // up the Mpi2RaidPhysDiskPage0 with that number and take its DevHandle.
  uint8_t RAIDSetNum;
  uint8_t PhysDiskMap;
  uint8_t PhysDiskNum;
  uint8_t Reserved;
};
// NumPhysDisks says how many 4-byte members follow at 40. A volume of four disks has a page of 40
// + 4 * 4 = 56 bytes, of which the declared struct covers 44.
struct Mpi2RaidVolPage0 {
  Mpi2ConfigPageHeader Header;
  uint16_t DevHandle;
  uint8_t VolumeState;
  uint8_t VolumeType;
  uint32_t VolumeStatusFlags;
  uint16_t VolumeSettings;
  uint8_t HotSparePool;
  uint8_t Reserved1;
  // This is the last block address, not a count, so the capacity is (MaxLBA + 1) * BlockSize. With
  // MaxLBA 999 and 512-byte blocks that is 512000 bytes. StripeSize counts blocks too: 128 of them
  // make a 64 KiB stripe.
  uint64_t MaxLBA;
  uint32_t StripeSize;
  uint16_t BlockSize;
  uint16_t Reserved2;
  uint8_t SupportedPhysDisks;
  uint8_t ResyncRate;
  uint16_t DataScrubDuration;
  uint8_t NumPhysDisks;
  uint8_t Reserved3;
  uint8_t Reserved4;
  uint8_t InactiveStatus;
  Mpi2RaidVol0PhysDisk PhysDisk[1];
};
static_assert(sizeof(Mpi2RaidVolPage0) == 44);
static_assert(offsetof(Mpi2RaidVolPage0, DevHandle) == 4);
static_assert(offsetof(Mpi2RaidVolPage0, VolumeState) == 6);
static_assert(offsetof(Mpi2RaidVolPage0, VolumeType) == 7);
static_assert(offsetof(Mpi2RaidVolPage0, VolumeStatusFlags) == 8);
static_assert(offsetof(Mpi2RaidVolPage0, VolumeSettings) == 12);
static_assert(offsetof(Mpi2RaidVolPage0, HotSparePool) == 14);
static_assert(offsetof(Mpi2RaidVolPage0, MaxLBA) == 16);
static_assert(offsetof(Mpi2RaidVolPage0, StripeSize) == 24);
static_assert(offsetof(Mpi2RaidVolPage0, BlockSize) == 28);
static_assert(offsetof(Mpi2RaidVolPage0, SupportedPhysDisks) == 32);
static_assert(offsetof(Mpi2RaidVolPage0, NumPhysDisks) == 36);
static_assert(offsetof(Mpi2RaidVolPage0, InactiveStatus) == 39);
static_assert(offsetof(Mpi2RaidVolPage0, PhysDisk) == 40);
// Use this rather than sizeof when computing a page length, since sizeof already includes one
// member and would count it twice.
inline constexpr size_t kMpi2RaidVolPage0Head = 40;

// The codes have gaps and don't match the level numbers: 1 is RAID 1E and 2 is RAID 1. As 0 is
// RAID 0 and state 0 is missing, a page buffer that was never filled reads as a missing RAID 0
// volume; check the reply status first.
enum Mpi2VolumeType : uint8_t {
  kMpi2RaidVolTypeRaid0 = 0x00,
  kMpi2RaidVolTypeRaid1E = 0x01,
  kMpi2RaidVolTypeRaid1 = 0x02,
  kMpi2RaidVolTypeRaid10 = 0x05,
  kMpi2RaidVolTypeUnknown = 0xFF,
};
// Compare against the names, not by order: initializing (2) and online (3) lie below degraded (4),
// so a test such as "less than optimal" lumps unlike states together.
enum Mpi2VolumeState : uint8_t {
  kMpi2RaidVolStateMissing = 0x00,
  kMpi2RaidVolStateFailed = 0x01,
  kMpi2RaidVolStateInitializing = 0x02,
  kMpi2RaidVolStateOnline = 0x03,
  kMpi2RaidVolStateDegraded = 0x04,
  kMpi2RaidVolStateOptimal = 0x05,
};
inline constexpr uint32_t kMpi2RaidVolFlagsEnabled = 0x00000001;
inline constexpr uint32_t kMpi2RaidVolFlagsQuiesced = 0x00000002;
inline constexpr uint32_t kMpi2RaidVolFlagsInactive = 0x00000004;
inline constexpr uint32_t kMpi2RaidVolFlagsBadBlockTableFull = 0x00000008;
inline constexpr uint32_t kMpi2RaidVolFlags1eAdjacentMirror = 0x00000010;
inline constexpr uint32_t kMpi2RaidVolFlagsBgiComplete = 0x00000020;
inline constexpr uint32_t kMpi2RaidVolFlagsOceAllowed = 0x00000040;
inline constexpr uint32_t kMpi2RaidVolFlagsNotConsistent = 0x00000080;
// Bits 16 to 21 tell of work in progress and can be tested together with 0x003F0000. The lower
// bits describe the volume itself, such as enabled or quiesced.
inline constexpr uint32_t kMpi2RaidVolFlagsResyncInProgress = 0x00010000;
inline constexpr uint32_t kMpi2RaidVolFlagsBackgroundInit = 0x00020000;
inline constexpr uint32_t kMpi2RaidVolFlagsCapacityExpansion = 0x00040000;
inline constexpr uint32_t kMpi2RaidVolFlagsConsistencyCheck = 0x00080000;
inline constexpr uint32_t kMpi2RaidVolFlagsDataScrub = 0x00100000;
inline constexpr uint32_t kMpi2RaidVolFlagsMakeDataConsistent = 0x00200000;
// Bits 22 to 25 mark work that is waiting to start. They are separate from the running bits: a
// pending resync is 0x02000000, a running one 0x00010000.
inline constexpr uint32_t kMpi2RaidVolFlagsUserConsistPending = 0x00400000;
inline constexpr uint32_t kMpi2RaidVolFlagsMdcPending = 0x00800000;
inline constexpr uint32_t kMpi2RaidVolFlagsBgiPending = 0x01000000;
inline constexpr uint32_t kMpi2RaidVolFlagsResyncPending = 0x02000000;
// The write cache setting is a two-bit code. Mask first and then compare: settings of 0x0006 give
// 2, enabled. A masked 0 is neither of the two named values and shouldn't be taken for disabled.
inline constexpr uint16_t kMpi2RaidVolSettingsWriteCacheMask = 0x0003;
inline constexpr uint16_t kMpi2RaidVolSettingsWriteCacheDisable = 0x0001;
inline constexpr uint16_t kMpi2RaidVolSettingsWriteCacheEnable = 0x0002;
// These are values for PhysDiskMap and tell which side of a mirror the member belongs to.
inline constexpr uint8_t kMpi2RaidVolPhysDiskPrimary = 0x01;
inline constexpr uint8_t kMpi2RaidVolPhysDiskSecondary = 0x02;

// This page gives the volume's lasting identity, GUID and WWID, next to the DevHandle that ties it
// to page 0. Name is a fixed 16-byte field, so a name of full length has no NUL.
struct Mpi2RaidVolPage1 {
  Mpi2ConfigPageHeader Header;
  uint16_t DevHandle;
  uint16_t Reserved0;
  uint8_t GUID[24];
  uint8_t Name[16];
  uint64_t WWID;
  uint32_t Reserved1;
  uint32_t Reserved2;
};
static_assert(sizeof(Mpi2RaidVolPage1) == 64);
static_assert(offsetof(Mpi2RaidVolPage1, GUID) == 8);
static_assert(offsetof(Mpi2RaidVolPage1, Name) == 32);
static_assert(offsetof(Mpi2RaidVolPage1, WWID) == 48);

struct Mpi2RaidPhysDiskPage0 {
  Mpi2ConfigPageHeader Header;
  uint16_t DevHandle;
  uint8_t Reserved1;
  uint8_t PhysDiskNum;
  uint16_t PhysDiskSettingsReserved1;
  uint8_t HotSparePool;
  uint8_t PhysDiskSettingsReserved2;
  uint32_t Reserved2;
  // The vendor, product and revision fields have the widths of SCSI INQUIRY data, 8, 16 and 4
  // bytes. Such text is padded with spaces and not NUL-terminated, so read by width and trim the
  // end.
  uint8_t VendorID[8];
  uint8_t ProductID[16];
  uint8_t ProductRevLevel[4];
  uint8_t SerialNum[32];
  uint32_t Reserved3;
  uint8_t PhysDiskState;
  uint8_t OfflineReason;
  uint8_t IncompatibleReason;
  uint8_t PhysDiskAttributes;
  uint32_t PhysDiskStatusFlags;
  // The three sizes are last block addresses and may differ for one drive. Add 1 to get a block
  // count, and don't take one figure for another when checking whether a drive fits a volume.
  uint64_t DeviceMaxLBA;
  uint64_t HostMaxLBA;
  uint64_t CoercedMaxLBA;
  uint16_t BlockSize;
  uint16_t Reserved5;
  uint32_t Reserved6;
};
static_assert(sizeof(Mpi2RaidPhysDiskPage0) == 120);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, DevHandle) == 4);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, PhysDiskNum) == 7);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, HotSparePool) == 10);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, VendorID) == 16);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, SerialNum) == 44);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, PhysDiskState) == 80);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, OfflineReason) == 81);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, PhysDiskAttributes) == 83);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, PhysDiskStatusFlags) == 84);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, DeviceMaxLBA) == 88);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, HostMaxLBA) == 96);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, CoercedMaxLBA) == 104);
static_assert(offsetof(Mpi2RaidPhysDiskPage0, BlockSize) == 112);
// The numbering differs from that of the volume states although names recur: degraded is 5 here
// and 4 for a volume, optimal 7 against 5. Code that mixes the two enums compiles if the values
// pass through a uint8_t.
enum Mpi2PhysDiskState : uint8_t {
  kMpi2PhysDiskStateNotConfigured = 0x00,
  kMpi2PhysDiskStateNotCompatible = 0x01,
  kMpi2PhysDiskStateOffline = 0x02,
  kMpi2PhysDiskStateOnline = 0x03,
  kMpi2PhysDiskStateHotSpare = 0x04,
  kMpi2PhysDiskStateDegraded = 0x05,
  kMpi2PhysDiskStateRebuilding = 0x06,
  kMpi2PhysDiskStateOptimal = 0x07,
};
// Value 0x02 has no name in this list, so a decoder needs a default branch and can't index a dense
// table.
enum Mpi2PhysDiskOffline : uint8_t {
  kMpi2PhysDiskOfflineNone = 0x00,
  kMpi2PhysDiskOfflineMissing = 0x01,
  kMpi2PhysDiskOfflineFailed = 0x03,
  kMpi2PhysDiskOfflineInitializing = 0x04,
  kMpi2PhysDiskOfflineRequested = 0x05,
  kMpi2PhysDiskOfflineFailedRequested = 0x06,
  kMpi2PhysDiskOfflineOther = 0xFF,
};
// The bits form two pairs, protocol (SATA or SAS) and medium (HDD or SSD). A SATA SSD has 0x01 |
// 0x08 = 0x09.
inline constexpr uint8_t kMpi2PhysDiskAttrSata = 0x01;
inline constexpr uint8_t kMpi2PhysDiskAttrSas = 0x02;
inline constexpr uint8_t kMpi2PhysDiskAttrHdd = 0x04;
inline constexpr uint8_t kMpi2PhysDiskAttrSsd = 0x08;
inline constexpr uint32_t kMpi2PhysDiskFlagsOutOfSync = 0x01;
inline constexpr uint32_t kMpi2PhysDiskFlagsQuiesced = 0x02;
inline constexpr uint32_t kMpi2PhysDiskFlagsInactiveVolume = 0x04;
inline constexpr uint32_t kMpi2PhysDiskFlagsNotOptimalPreviously = 0x08;
inline constexpr uint32_t kMpi2PhysDiskFlagsWriteCacheEnabled = 0x10;
inline constexpr uint32_t kMpi2PhysDiskFlagsOceTarget = 0x20;
inline constexpr uint32_t kMpi2PhysDiskFlagsNotCertified = 0x40;

struct Mpi2RaidPhysDisk1Path {
  uint16_t DevHandle;
  uint16_t Reserved1;
  uint64_t WWID;
  uint64_t OwnerWWID;
  uint8_t OwnerIdentifier;
  uint8_t Reserved2;
  uint16_t Flags;
};
static_assert(sizeof(Mpi2RaidPhysDisk1Path) == 24);
// The path list starts at 12 with 24 bytes per path, so a drive reached over two paths has a page
// of 60 bytes. PhysDiskNum is the same number by which volume pages name the drive.
struct Mpi2RaidPhysDiskPage1 {
  Mpi2ConfigPageHeader Header;
  uint8_t NumPhysDiskPaths;
  uint8_t PhysDiskNum;
  uint16_t Reserved1;
  uint32_t Reserved2;
  Mpi2RaidPhysDisk1Path PhysicalDiskPath[1];
};
static_assert(sizeof(Mpi2RaidPhysDiskPage1) == 36);
static_assert(offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath) == 12);
// Check both flags before using a path's DevHandle: an entry can be in the list and still be
// invalid or broken.
inline constexpr uint16_t kMpi2PhysDisk1PathInvalid = 0x0001;
inline constexpr uint16_t kMpi2PhysDisk1PathBroken = 0x0002;

struct Mpi2RaidConfig0Element {
  uint16_t ElementFlags;
  uint16_t VolDevHandle;
  uint8_t HotSparePool;
  uint8_t PhysDiskNum;
  uint16_t PhysDiskDevHandle;
};
static_assert(sizeof(Mpi2RaidConfig0Element) == 8);
// The extended page header takes 8 bytes, so the counts begin at 8 and not at 4. NumElements
// bounds the list at 48. Volumes, their members and hot spares each take an element: a two-disk
// mirror with one spare has 4 elements and a page of 48 + 4 * 8 = 80 bytes.
struct Mpi2RaidConfigPage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint8_t NumHotSpares;
  uint8_t NumPhysDisks;
  uint8_t NumVolumes;
  uint8_t ConfigNum;
  uint32_t Flags;
  uint8_t ConfigGUID[24];
  uint32_t Reserved1;
  uint8_t NumElements;
  uint8_t Reserved2;
  uint16_t Reserved3;
  Mpi2RaidConfig0Element ConfigElement[1];
};
static_assert(sizeof(Mpi2RaidConfigPage0) == 56);
static_assert(offsetof(Mpi2RaidConfigPage0, NumHotSpares) == 8);
static_assert(offsetof(Mpi2RaidConfigPage0, NumPhysDisks) == 9);
static_assert(offsetof(Mpi2RaidConfigPage0, NumVolumes) == 10);
static_assert(offsetof(Mpi2RaidConfigPage0, ConfigNum) == 11);
static_assert(offsetof(Mpi2RaidConfigPage0, NumElements) == 44);
static_assert(offsetof(Mpi2RaidConfigPage0, ConfigElement) == 48);
// The element type is a number in the low four bits. A volume is 0, so it can't be found by
// testing a bit; mask and compare. The type decides which other fields of the element count, such
// as VolDevHandle for a volume.
inline constexpr uint16_t kMpi2RaidConfig0ElementTypeMask = 0x000F;
inline constexpr uint16_t kMpi2RaidConfig0ElementVolume = 0x0000;
inline constexpr uint16_t kMpi2RaidConfig0ElementVolPhysDisk = 0x0001;
inline constexpr uint16_t kMpi2RaidConfig0ElementHotSpare = 0x0002;
inline constexpr uint32_t kMpi2RaidConfig0FlagForeign = 0x00000001;

// ---- SAS pages (extended) ----

struct Mpi2SasIoUnit0PhyData {
  uint8_t Port;
  uint8_t PortFlags;
  uint8_t PhyFlags;
  // Two 4-bit codes share this byte, the logical rate in the high half and the physical rate in
  // the low half. In MPI2 code 0x8 is 1.5, 0x9 is 3, 0xA is 6 and 0xB is 12 Gbit/s, so 0xAA is a
  // link at 6 Gbit/s.
  uint8_t NegotiatedLinkRate;
  uint32_t ControllerPhyDeviceInfo;
  uint16_t AttachedDevHandle;
  uint16_t ControllerDevHandle;
  uint32_t DiscoveryStatus;
  uint32_t Reserved;
};
static_assert(sizeof(Mpi2SasIoUnit0PhyData) == 20);
// The PHY entries start at 16 with 20 bytes each; 8 PHYs give a page of 176 bytes. The entries
// here report the present state, those of page 1 the settings.
struct Mpi2SasIoUnitPage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint32_t Reserved1;
  uint8_t NumPhys;
  uint8_t Reserved2;
  uint16_t Reserved3;
  Mpi2SasIoUnit0PhyData PhyData[1];
};
static_assert(sizeof(Mpi2SasIoUnitPage0) == 36);
static_assert(offsetof(Mpi2SasIoUnitPage0, NumPhys) == 12);
static_assert(offsetof(Mpi2SasIoUnitPage0, PhyData) == 16);
inline constexpr uint8_t kMpi2SasIoUnit0PhyFlagsPhyDisabled = 0x08;

struct Mpi2SasIoUnit1PhyData {
  uint8_t Port;
  uint8_t PortFlags;
  uint8_t PhyFlags;
  // The high half holds the maximum rate and the low half the minimum, in the codes used for
  // negotiated rates. 0xA8 allows 1.5 to 6 Gbit/s; swapping the halves would ask for a maximum
  // below the minimum.
  uint8_t MaxMinLinkRate;
  uint32_t ControllerPhyDeviceInfo;
  uint16_t MaxTargetPortConnectTime;
  uint16_t Reserved1;
};
static_assert(sizeof(Mpi2SasIoUnit1PhyData) == 12);
// Page 1 has 20 bytes before its list and 12 per PHY, against 16 and 20 in page 0, so the two
// can't share code that steps through PHYs. Eight PHYs make 20 + 8 * 12 = 116 bytes.
struct Mpi2SasIoUnitPage1 {
  Mpi2ConfigExtendedPageHeader Header;
  uint16_t ControlFlags;
  uint16_t SASNarrowMaxQueueDepth;
  uint16_t AdditionalControlFlags;
  uint16_t SASWideMaxQueueDepth;
  uint8_t NumPhys;
  uint8_t SATAMaxQDepth;
  // Bit 7 changes the unit from 1 to 16 seconds and the low seven bits hold the count: 0x85 is 5 *
  // 16 = 80 seconds, not 133.
  uint8_t ReportDeviceMissingDelay;
  uint8_t IODeviceMissingDelay;
  Mpi2SasIoUnit1PhyData PhyData[1];
};
static_assert(sizeof(Mpi2SasIoUnitPage1) == 32);
static_assert(offsetof(Mpi2SasIoUnitPage1, NumPhys) == 16);
static_assert(offsetof(Mpi2SasIoUnitPage1, ReportDeviceMissingDelay) == 18);
static_assert(offsetof(Mpi2SasIoUnitPage1, IODeviceMissingDelay) == 19);
static_assert(offsetof(Mpi2SasIoUnitPage1, PhyData) == 20);

struct Mpi2SasIoUnit5PhyPmSettings {
  uint8_t ControlFlags;
  uint8_t PortWidthModGroup;
  // This word packs the exponents that scale the four timeout bytes below, so a timeout byte alone
  // doesn't give a duration.
  uint16_t InactivityTimerExponent;
  uint8_t SATAPartialTimeout;
  uint8_t Reserved2;
  uint8_t SATASlumberTimeout;
  uint8_t Reserved3;
  uint8_t SASPartialTimeout;
  uint8_t Reserved4;
  uint8_t SASSlumberTimeout;
  uint8_t Reserved5;
};
static_assert(sizeof(Mpi2SasIoUnit5PhyPmSettings) == 12);
struct Mpi2SasIoUnitPage5 {
  Mpi2ConfigExtendedPageHeader Header;
  uint8_t NumPhys;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint32_t Reserved3;
  Mpi2SasIoUnit5PhyPmSettings SASPhyPowerManagementSettings[1];
};
static_assert(sizeof(Mpi2SasIoUnitPage5) == 28);
static_assert(offsetof(Mpi2SasIoUnitPage5, NumPhys) == 8);
static_assert(offsetof(Mpi2SasIoUnitPage5, SASPhyPowerManagementSettings) == 16);

// DevHandle is the expander itself and ParentDevHandle the device it hangs on, so following the
// parent from page to page leads up the topology. SASAddress at 12 is not 8-byte aligned; copy it
// out before taking a pointer.
struct Mpi2SasExpanderPage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint8_t PhysicalPort;
  uint8_t ReportGenLength;
  uint16_t EnclosureHandle;
  uint64_t SASAddress;
  uint32_t DiscoveryStatus;
  uint16_t DevHandle;
  uint16_t ParentDevHandle;
  uint16_t ExpanderChangeCount;
  uint16_t ExpanderRouteIndexes;
  uint8_t NumPhys;
  uint8_t SASLevel;
  uint16_t Flags;
  uint16_t STPBusInactivityTimeLimit;
  uint16_t STPMaxConnectTimeLimit;
  uint16_t STP_SMP_NexusLossTime;
  uint16_t MaxNumRoutedSasAddresses;
  uint64_t ActiveZoneManagerSASAddress;
  uint16_t ZoneLockInactivityLimit;
  uint16_t Reserved1;
  uint8_t TimeToReducedFunc;
  uint8_t InitialTimeToReducedFunc;
  uint8_t MaxReducedFuncTime;
  uint8_t Reserved2;
};
static_assert(sizeof(Mpi2SasExpanderPage0) == 60);
static_assert(offsetof(Mpi2SasExpanderPage0, EnclosureHandle) == 10);
static_assert(offsetof(Mpi2SasExpanderPage0, SASAddress) == 12);
static_assert(offsetof(Mpi2SasExpanderPage0, DevHandle) == 24);
static_assert(offsetof(Mpi2SasExpanderPage0, ParentDevHandle) == 26);
static_assert(offsetof(Mpi2SasExpanderPage0, NumPhys) == 32);

// One such page describes a single PHY, the one in Phy; NumPhys is the bound for asking for the
// others. ExpanderDevHandle is this side of the link and AttachedDevHandle the far side.
struct Mpi2SasExpanderPage1 {
  Mpi2ConfigExtendedPageHeader Header;
  uint8_t PhysicalPort;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint8_t NumPhys;
  uint8_t Phy;
  uint16_t NumTableEntriesProgrammed;
  uint8_t ProgrammedLinkRate;
  uint8_t HwLinkRate;
  uint16_t AttachedDevHandle;
  uint32_t PhyInfo;
  uint32_t AttachedDeviceInfo;
  uint16_t ExpanderDevHandle;
  uint8_t ChangeCount;
  uint8_t NegotiatedLinkRate;
  uint8_t PhyIdentifier;
  uint8_t AttachedPhyIdentifier;
  uint8_t Reserved3;
  uint8_t DiscoveryInfo;
  uint32_t AttachedPhyInfo;
  uint8_t ZoneGroup;
  uint8_t SelfConfigStatus;
  uint16_t Reserved4;
};
static_assert(sizeof(Mpi2SasExpanderPage1) == 44);
static_assert(offsetof(Mpi2SasExpanderPage1, NumPhys) == 12);
static_assert(offsetof(Mpi2SasExpanderPage1, Phy) == 13);
static_assert(offsetof(Mpi2SasExpanderPage1, AttachedDevHandle) == 18);
static_assert(offsetof(Mpi2SasExpanderPage1, AttachedDeviceInfo) == 24);
static_assert(offsetof(Mpi2SasExpanderPage1, ExpanderDevHandle) == 28);
static_assert(offsetof(Mpi2SasExpanderPage1, NegotiatedLinkRate) == 31);
static_assert(offsetof(Mpi2SasExpanderPage1, AttachedPhyIdentifier) == 33);

// DevHandle is the key that the RAID pages use for a drive as well. EnclosureHandle leads to the
// Mpi2SasEnclosurePage0 and Slot gives the place in it, while ParentDevHandle and PhyNum give the
// place in the SAS topology.
struct Mpi2SasDevicePage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint16_t Slot;
  uint16_t EnclosureHandle;
  uint64_t SASAddress;
  uint16_t ParentDevHandle;
  uint8_t PhyNum;
  uint8_t AccessStatus;
  uint16_t DevHandle;
  uint8_t AttachedPhyIdentifier;
  uint8_t ZoneGroup;
  uint32_t DeviceInfo;
  uint16_t Flags;
  uint8_t PhysicalPort;
  uint8_t MaxPortConnections;
  uint64_t DeviceName;
  uint8_t PortGroups;
  uint8_t DmaGroup;
  uint8_t ControlGroup;
  uint8_t EnclosureLevel;
  char ConnectorName[4];
  uint32_t Reserved4;
};
static_assert(sizeof(Mpi2SasDevicePage0) == 56);
static_assert(offsetof(Mpi2SasDevicePage0, Slot) == 8);
static_assert(offsetof(Mpi2SasDevicePage0, EnclosureHandle) == 10);
static_assert(offsetof(Mpi2SasDevicePage0, SASAddress) == 12);
static_assert(offsetof(Mpi2SasDevicePage0, ParentDevHandle) == 20);
static_assert(offsetof(Mpi2SasDevicePage0, PhyNum) == 22);
static_assert(offsetof(Mpi2SasDevicePage0, AccessStatus) == 23);
static_assert(offsetof(Mpi2SasDevicePage0, DevHandle) == 24);
static_assert(offsetof(Mpi2SasDevicePage0, DeviceInfo) == 28);
static_assert(offsetof(Mpi2SasDevicePage0, Flags) == 32);
static_assert(offsetof(Mpi2SasDevicePage0, PhysicalPort) == 34);
static_assert(offsetof(Mpi2SasDevicePage0, DeviceName) == 36);
static_assert(offsetof(Mpi2SasDevicePage0, EnclosureLevel) == 47);
// A page can be returned for a handle whose device is gone, so test this bit before treating the
// device as attached. AccessStatus is a further condition, with 0 as the good value.
inline constexpr uint16_t kMpi2SasDevice0FlagsPresent = 0x0001;
inline constexpr uint16_t kMpi2SasDevice0FlagsPartialCapable = 0x0800;
inline constexpr uint16_t kMpi2SasDevice0FlagsSlumberCapable = 0x1000;
inline constexpr uint8_t kMpi2SasDevice0AccessOk = 0x00;
inline constexpr uint8_t kMpi2SasDevice0AccessBlocked = 0x07;

// Device information bits of SAS pages.
inline constexpr uint32_t kMpi2SasDeviceInfoTypeMask = 0x00000007;
// The low three bits are a number, so mask before comparing: a fanout expander is 3, and a plain
// bit test for end device or edge expander would match it too. The bits from 0x08 up are
// independent flags; an end device that is an SSP target has 0x401, a directly attached SATA drive
// 0x881.
inline constexpr uint32_t kMpi2SasDeviceInfoNoDevice = 0x00000000;
inline constexpr uint32_t kMpi2SasDeviceInfoEndDevice = 0x00000001;
inline constexpr uint32_t kMpi2SasDeviceInfoEdgeExpander = 0x00000002;
inline constexpr uint32_t kMpi2SasDeviceInfoFanoutExpander = 0x00000003;
inline constexpr uint32_t kMpi2SasDeviceInfoSataHost = 0x00000008;
inline constexpr uint32_t kMpi2SasDeviceInfoSmpInitiator = 0x00000010;
inline constexpr uint32_t kMpi2SasDeviceInfoStpInitiator = 0x00000020;
inline constexpr uint32_t kMpi2SasDeviceInfoSspInitiator = 0x00000040;
inline constexpr uint32_t kMpi2SasDeviceInfoSataDevice = 0x00000080;
inline constexpr uint32_t kMpi2SasDeviceInfoSmpTarget = 0x00000100;
inline constexpr uint32_t kMpi2SasDeviceInfoStpTarget = 0x00000200;
inline constexpr uint32_t kMpi2SasDeviceInfoSspTarget = 0x00000400;
inline constexpr uint32_t kMpi2SasDeviceInfoDirectAttach = 0x00000800;
inline constexpr uint32_t kMpi2SasDeviceInfoMakerDevice = 0x00001000;
inline constexpr uint32_t kMpi2SasDeviceInfoAtapiDevice = 0x00002000;
inline constexpr uint32_t kMpi2SasDeviceInfoSep = 0x00004000;

struct Mpi2SasDevicePage1 {
  Mpi2ConfigExtendedPageHeader Header;
  uint32_t Reserved1;
  uint64_t SASAddress;
  uint32_t Reserved2;
  uint16_t DevHandle;
  uint16_t Reserved3;
  // The 20 bytes are the size of a SATA register FIS from device to host, and they fill the page
  // from 28 to its end at 48.
  uint8_t InitialRegDeviceFIS[20];
};
static_assert(sizeof(Mpi2SasDevicePage1) == 48);
static_assert(offsetof(Mpi2SasDevicePage1, SASAddress) == 12);
static_assert(offsetof(Mpi2SasDevicePage1, DevHandle) == 24);

struct Mpi2SasPhyPage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint16_t OwnerDevHandle;
  uint16_t Reserved1;
  uint16_t AttachedDevHandle;
  uint8_t AttachedPhyIdentifier;
  uint8_t Reserved2;
  uint32_t AttachedPhyInfo;
  uint8_t ProgrammedLinkRate;
  uint8_t HwLinkRate;
  uint8_t ChangeCount;
  uint8_t Flags;
  uint32_t PhyInfo;
  uint8_t NegotiatedLinkRate;
  uint8_t Reserved3[3];
};
static_assert(sizeof(Mpi2SasPhyPage0) == 32);
static_assert(offsetof(Mpi2SasPhyPage0, AttachedDevHandle) == 12);
static_assert(offsetof(Mpi2SasPhyPage0, AttachedPhyIdentifier) == 14);
static_assert(offsetof(Mpi2SasPhyPage0, PhyInfo) == 24);
static_assert(offsetof(Mpi2SasPhyPage0, NegotiatedLinkRate) == 28);
// The power condition is a two-bit field in bits 27 and 28, partial being 1 and slumber 2 once
// shifted. Compare the masked value; 0 means neither of the two.
inline constexpr uint32_t kMpi2SasPhyInfoPowerConditionMask = 0x18000000;
inline constexpr uint32_t kMpi2SasPhyInfoPartial = 0x08000000;
inline constexpr uint32_t kMpi2SasPhyInfoSlumber = 0x10000000;

// These are running error counts for one PHY. A single reading doesn't tell when the errors
// happened; compare two readings to see whether a link is still failing.
struct Mpi2SasPhyPage1 {
  Mpi2ConfigExtendedPageHeader Header;
  uint32_t Reserved1;
  uint32_t InvalidDwordCount;
  uint32_t RunningDisparityErrorCount;
  uint32_t LossDwordSynchCount;
  uint32_t PhyResetProblemCount;
};
static_assert(sizeof(Mpi2SasPhyPage1) == 28);

struct Mpi2SasEnclosurePage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint32_t Reserved1;
  uint64_t EnclosureLogicalID;
  uint16_t Flags;
  uint16_t EnclosureHandle;
  // Together with StartSlot this gives the range of slot numbers, from StartSlot to StartSlot +
  // NumSlots - 1. With 24 slots from 1 the last is 24, so don't assume numbering from 0.
  uint16_t NumSlots;
  uint16_t StartSlot;
  uint8_t ChassisSlot;
  uint8_t EnclosureLevel;
  uint16_t SEPDevHandle;
  uint32_t Reserved3;
  uint32_t Reserved4;
};
static_assert(sizeof(Mpi2SasEnclosurePage0) == 40);
static_assert(offsetof(Mpi2SasEnclosurePage0, EnclosureLogicalID) == 12);
static_assert(offsetof(Mpi2SasEnclosurePage0, EnclosureHandle) == 22);
static_assert(offsetof(Mpi2SasEnclosurePage0, NumSlots) == 24);
static_assert(offsetof(Mpi2SasEnclosurePage0, EnclosureLevel) == 29);
static_assert(offsetof(Mpi2SasEnclosurePage0, SEPDevHandle) == 30);

// ---- log page 0 (extended type 0x14) ----

struct Mpi2LogPage0Entry {
  uint64_t TimeStamp;
  uint32_t Reserved1;
  // The sequence has only 16 bits and returns to 0 after 65535. Sorting by plain comparison puts
  // the newest entries first once it has wrapped.
  uint16_t LogSequence;
  uint16_t LogEntryQualifier;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint8_t LogData[28];  // the firmware's log code in its first word
};
static_assert(sizeof(Mpi2LogPage0Entry) == 48);
static_assert(offsetof(Mpi2LogPage0Entry, LogSequence) == 12);
static_assert(offsetof(Mpi2LogPage0Entry, LogEntryQualifier) == 14);
static_assert(offsetof(Mpi2LogPage0Entry, LogData) == 20);
// Entries start at 20 and are 48 bytes apart, so the third one starts at 20 + 2 * 48 = 116.
// NumLogEntries can be 0, in which case the one declared entry holds nothing to read.
struct Mpi2LogPage0 {
  Mpi2ConfigExtendedPageHeader Header;
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint16_t NumLogEntries;
  uint16_t Reserved3;
  Mpi2LogPage0Entry LogEntry[1];
};
static_assert(sizeof(Mpi2LogPage0) == 68);
static_assert(offsetof(Mpi2LogPage0, NumLogEntries) == 16);
static_assert(offsetof(Mpi2LogPage0, LogEntry) == 20);
inline constexpr size_t kMpi2LogPage0Head = 20;

// ---- PCIe device page 0 (extended type 0x23) ----

struct Mpi26PcieDevicePage0 {
  // Up to DeviceInfo at 28 the key fields lie where Mpi2SasDevicePage0 has them, and both pages
  // are 56 bytes, so a mix-up isn't caught by size. Beyond that they part: Flags is 32 bits here
  // against 16, and EnclosureLevel is at 40 against 47.
  Mpi2ConfigExtendedPageHeader Header;
  uint16_t Slot;
  uint16_t EnclosureHandle;
  uint64_t WWID;
  uint16_t ParentDevHandle;
  uint8_t PortNum;
  uint8_t AccessStatus;
  uint16_t DevHandle;
  uint8_t PhysicalPort;
  uint8_t Reserved1;
  uint32_t DeviceInfo;
  uint32_t Flags;
  uint8_t SupportedLinkRates;
  uint8_t MaxPortWidth;
  uint8_t NegotiatedPortWidth;
  uint8_t NegotiatedLinkRate;
  uint8_t EnclosureLevel;
  uint8_t Reserved2;
  uint16_t Reserved3;
  char ConnectorName[4];
  uint32_t Reserved4;
  uint32_t Reserved5;
};
static_assert(sizeof(Mpi26PcieDevicePage0) == 56);
static_assert(offsetof(Mpi26PcieDevicePage0, Slot) == 8);
static_assert(offsetof(Mpi26PcieDevicePage0, EnclosureHandle) == 10);
static_assert(offsetof(Mpi26PcieDevicePage0, WWID) == 12);
static_assert(offsetof(Mpi26PcieDevicePage0, AccessStatus) == 23);
static_assert(offsetof(Mpi26PcieDevicePage0, DevHandle) == 24);
static_assert(offsetof(Mpi26PcieDevicePage0, DeviceInfo) == 28);
// Mask DeviceInfo with 0x0F and compare for equality. The value 3 has two bits set, so a test for
// any common bit would also accept types 1 and 2.
inline constexpr uint32_t kMpi26PcieDeviceInfoNvme = 0x00000003;  // DeviceInfo bits 0-3

#pragma pack(pop)

#endif

/*
 * MPI2 event notifications as the adapters' drivers keep them in their
 * event log (200-byte entries: the event code, the driver's context and
 * the event data): the event codes and the event data this system reads,
 * by their standard names at their standard offsets.
 */
#ifndef MPI2_MPI2_EVENTS_H
#define MPI2_MPI2_EVENTS_H

#include <cstddef>
#include <cstdint>

// Wire formats: no padding between fields; the asserts pin every offset.
#pragma pack(push, 1)

enum Mpi2Event : uint32_t {
  // The fixed uint32_t base makes the enum exactly as wide as a 32-bit code and lets it hold
  // values that have no enumerator. The numbering has gaps, such as between 0x0002 and 0x0005, so
  // a switch over codes read from a log needs a path for unlisted ones.
  kMpi2EventLogData = 0x0001,
  kMpi2EventStateChange = 0x0002,
  kMpi2EventHardResetReceived = 0x0005,
  kMpi2EventEventChange = 0x000A,
  kMpi2EventTaskSetFull = 0x000E,
  kMpi2EventSasDeviceStatusChange = 0x000F,
  kMpi2EventIrOperationStatus = 0x0014,
  kMpi2EventSasDiscovery = 0x0016,
  kMpi2EventSasBroadcastPrimitive = 0x0017,
  kMpi2EventSasInitDeviceStatusChange = 0x0018,
  kMpi2EventSasInitTableOverflow = 0x0019,
  kMpi2EventSasTopologyChangeList = 0x001C,
  kMpi2EventSasEnclDeviceStatusChange = 0x001D,
  kMpi2EventIrVolume = 0x001E,
  kMpi2EventIrPhysicalDisk = 0x001F,
  kMpi2EventIrConfigurationChangeList = 0x0020,
  kMpi2EventLogEntryAdded = 0x0021,
  kMpi2EventSasPhyCounter = 0x0022,
  kMpi2EventPcieDeviceStatusChange = 0x0030,
  kMpi2EventPcieEnumeration = 0x0031,
  kMpi2EventPcieTopologyChangeList = 0x0032,
  kMpi2EventPcieLinkCounter = 0x0033,
  kMpi2EventDiagnosticTriggerFired = 0x006E,
};

// The fields before SASAddress add up to 12 bytes, which is not a multiple of 8. Where uint64_t is
// 8-byte aligned, the packing is what keeps the address at 12; natural alignment would move it to
// 16 and grow the struct from 28 bytes to 32.
struct Mpi2EventDataSasDeviceStatusChange {
  uint16_t TaskTag;
  uint8_t ReasonCode;
  uint8_t PhysicalPort;
  uint8_t ASC;
  uint8_t ASCQ;
  uint16_t DevHandle;
  uint32_t Reserved2;
  // May be misaligned in memory, so copy it out by value instead of binding a uint64_t pointer or
  // reference to it.
  uint64_t SASAddress;
  uint8_t LUN[8];
};
static_assert(sizeof(Mpi2EventDataSasDeviceStatusChange) == 28);
static_assert(offsetof(Mpi2EventDataSasDeviceStatusChange, ReasonCode) == 2);
static_assert(offsetof(Mpi2EventDataSasDeviceStatusChange, DevHandle) == 6);
static_assert(offsetof(Mpi2EventDataSasDeviceStatusChange, SASAddress) == 12);
// A reason code has meaning only together with its event: 0x05 is SMART data here but an unhide in
// a configuration change element. Select the constants by event code first.
inline constexpr uint8_t kMpi2EventSasDevStatRcSmartData = 0x05;
inline constexpr uint8_t kMpi2EventSasDevStatRcInternalDeviceReset = 0x08;

struct Mpi2EventDataIrOperationStatus {
  uint16_t VolDevHandle;
  uint16_t Reserved1;
  uint8_t RAIDOperation;
  uint8_t PercentComplete;
  uint16_t Reserved2;
  uint32_t ElapsedSeconds;
};
static_assert(sizeof(Mpi2EventDataIrOperationStatus) == 12);
static_assert(offsetof(Mpi2EventDataIrOperationStatus, RAIDOperation) == 4);
static_assert(offsetof(Mpi2EventDataIrOperationStatus, PercentComplete) == 5);
static_assert(offsetof(Mpi2EventDataIrOperationStatus, ElapsedSeconds) == 8);

struct Mpi2EventDataSasDiscovery {
  uint8_t Flags;
  uint8_t ReasonCode;
  uint8_t PhysicalPort;
  uint8_t Reserved1;
  uint32_t DiscoveryStatus;
};
static_assert(sizeof(Mpi2EventDataSasDiscovery) == 8);
// Start and completion of a discovery share one event code; ReasonCode is what tells them apart.
inline constexpr uint8_t kMpi2EventSasDiscoveryRcStarted = 0x01;
inline constexpr uint8_t kMpi2EventSasDiscoveryRcCompleted = 0x02;

struct Mpi2EventSasTopoPhyEntry {
  uint16_t AttachedDevHandle;
  // For example, 0xA9 gives a new rate of 0xA9 >> 4 = 0xA and a previous rate of 0xA9 & 0x0F = 9.
  uint8_t LinkRate;   // new rate in the high nibble, previous in the low
  // Mask with 0x0F before comparing with the kMpi2EventSasTopoRc constants: 0x13 & 0x0F = 3, a
  // changed phy, while the unmasked byte matches none of them.
  uint8_t PhyStatus;  // low nibble: the reason
};
static_assert(sizeof(Mpi2EventSasTopoPhyEntry) == 4);
// A 12-byte fixed part followed by NumEntries phy entries of 4 bytes, so three entries take 12 + 3
// * 4 = 24 bytes. Entry i describes phy StartPhyNum + i.
struct Mpi2EventDataSasTopologyChangeList {
  uint16_t EnclosureHandle;
  uint16_t ExpanderDevHandle;
  uint8_t NumPhys;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint8_t NumEntries;
  uint8_t StartPhyNum;
  uint8_t ExpStatus;
  uint8_t PhysicalPort;
  // Declared with one element but used as a variable-length tail. sizeof therefore counts one
  // entry even when NumEntries is 0; size the list from offsetof(PHY), and bound NumEntries by the
  // bytes the log entry holds.
  Mpi2EventSasTopoPhyEntry PHY[1];
};
static_assert(sizeof(Mpi2EventDataSasTopologyChangeList) == 16);
static_assert(offsetof(Mpi2EventDataSasTopologyChangeList, NumEntries) == 8);
static_assert(offsetof(Mpi2EventDataSasTopologyChangeList, StartPhyNum) == 9);
static_assert(offsetof(Mpi2EventDataSasTopologyChangeList, ExpStatus) == 10);
static_assert(offsetof(Mpi2EventDataSasTopologyChangeList, PhysicalPort) == 11);
static_assert(offsetof(Mpi2EventDataSasTopologyChangeList, PHY) == 12);
inline constexpr uint8_t kMpi2EventSasTopoEsAdded = 0x01;
inline constexpr uint8_t kMpi2EventSasTopoEsNotResponding = 0x02;
inline constexpr uint8_t kMpi2EventSasTopoEsResponding = 0x03;
inline constexpr uint8_t kMpi2EventSasTopoEsNoExpander = 0x00;
inline constexpr uint8_t kMpi2EventSasTopoRcTargetAdded = 0x01;
inline constexpr uint8_t kMpi2EventSasTopoRcTargetNotResponding = 0x02;
inline constexpr uint8_t kMpi2EventSasTopoRcPhyChanged = 0x03;
inline constexpr uint8_t kMpi2EventSasTopoRcNoChange = 0x04;

// EnclosureLogicalID sits at offset 4, so this layout depends on the packing too: with 8-byte
// alignment it would start at 8 and the struct would take 24 bytes instead of 20.
struct Mpi2EventDataSasEnclDevStatusChange {
  uint16_t EnclosureHandle;
  uint8_t ReasonCode;
  uint8_t PhysicalPort;
  uint64_t EnclosureLogicalID;
  uint16_t NumSlots;
  uint16_t StartSlot;
  uint32_t PhyBits;
};
static_assert(sizeof(Mpi2EventDataSasEnclDevStatusChange) == 20);
static_assert(offsetof(Mpi2EventDataSasEnclDevStatusChange, ReasonCode) == 2);
static_assert(offsetof(Mpi2EventDataSasEnclDevStatusChange, EnclosureLogicalID) == 4);
inline constexpr uint8_t kMpi2EventSasEnclRcAdded = 0x01;
inline constexpr uint8_t kMpi2EventSasEnclRcNotResponding = 0x02;

struct Mpi2EventDataIrVolume {
  uint16_t VolDevHandle;
  uint8_t ReasonCode;
  uint8_t Reserved1;
  // ReasonCode decides how to read this and PreviousValue: as settings, status flags or a state.
  // Check it before decoding either value.
  uint32_t NewValue;
  uint32_t PreviousValue;
};
static_assert(sizeof(Mpi2EventDataIrVolume) == 12);
inline constexpr uint8_t kMpi2EventIrVolumeRcSettingsChanged = 0x01;
inline constexpr uint8_t kMpi2EventIrVolumeRcStatusFlagsChanged = 0x02;
inline constexpr uint8_t kMpi2EventIrVolumeRcStateChanged = 0x03;

// ReasonCode is at offset 2 as in the volume event, but the value pair starts at 12 rather than 4,
// so the two structs are not interchangeable.
struct Mpi2EventDataIrPhysicalDisk {
  uint16_t Reserved1;
  uint8_t ReasonCode;
  uint8_t PhysDiskNum;
  uint16_t PhysDiskDevHandle;
  uint16_t Reserved2;
  uint16_t Slot;
  uint16_t EnclosureHandle;
  uint32_t NewValue;
  uint32_t PreviousValue;
};
static_assert(sizeof(Mpi2EventDataIrPhysicalDisk) == 20);
static_assert(offsetof(Mpi2EventDataIrPhysicalDisk, PhysDiskNum) == 3);
static_assert(offsetof(Mpi2EventDataIrPhysicalDisk, NewValue) == 12);
inline constexpr uint8_t kMpi2EventIrPhysDiskRcSettingsChanged = 0x01;
inline constexpr uint8_t kMpi2EventIrPhysDiskRcStatusFlagsChanged = 0x02;
inline constexpr uint8_t kMpi2EventIrPhysDiskRcStateChanged = 0x03;

struct Mpi2EventIrConfigElement {
  uint16_t ElementFlags;
  uint16_t VolDevHandle;
  uint8_t ReasonCode;
  uint8_t PhysDiskNum;
  uint16_t PhysDiskDevHandle;
};
static_assert(sizeof(Mpi2EventIrConfigElement) == 8);
// An 8-byte fixed part followed by NumElements elements of 8 bytes: five elements take 8 + 5 * 8 =
// 48 bytes. As with the phy list, sizeof already includes one element.
struct Mpi2EventDataIrConfigChangeList {
  uint8_t NumElements;
  uint8_t Reserved1;
  uint8_t Reserved2;
  uint8_t ConfigNum;
  uint32_t Flags;
  Mpi2EventIrConfigElement ConfigElement[1];
};
static_assert(sizeof(Mpi2EventDataIrConfigChangeList) == 16);
static_assert(offsetof(Mpi2EventDataIrConfigChangeList, ConfigElement) == 8);
// These apply to the ReasonCode of each element, not to the event as a whole, so one change list
// can mix additions, removals and unchanged entries.
inline constexpr uint8_t kMpi2EventIrChangeRcAdded = 0x01;
inline constexpr uint8_t kMpi2EventIrChangeRcRemoved = 0x02;
inline constexpr uint8_t kMpi2EventIrChangeRcNoChange = 0x03;
inline constexpr uint8_t kMpi2EventIrChangeRcHide = 0x04;
inline constexpr uint8_t kMpi2EventIrChangeRcUnhide = 0x05;
inline constexpr uint8_t kMpi2EventIrChangeRcVolumeCreated = 0x06;
inline constexpr uint8_t kMpi2EventIrChangeRcVolumeDeleted = 0x07;
inline constexpr uint8_t kMpi2EventIrChangeRcPdCreated = 0x08;
inline constexpr uint8_t kMpi2EventIrChangeRcPdDeleted = 0x09;

#pragma pack(pop)

#endif

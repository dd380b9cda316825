// A simulated message-passing (MPI2) adapter: the host bus adapter the IR
// and IT libraries and the message-passing library talk to through the
// driver's management instances or control nodes. Its devices (drives,
// enclosures, expanders) are those of a controller, so the SCSI, SES, SMP
// and topology models serve it too; what it adds is the firmware's own
// state: IOC facts, configuration pages with their current, default and
// NVRAM copies, integrated-RAID volumes and physical disks, the driver's
// event log, the firmware log (log page 0), diagnostic buffers and flash.
#ifndef HWSIM_SIM_ADAPTER_H
#define HWSIM_SIM_ADAPTER_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/hwsim/SimDisk.h"

namespace hwsim {

using Bytes = std::vector<uint8_t>;

// One way the host reaches an adapter: management instance N of the
// driver, or IOC number N on a control node.
struct MpiPath {
  bool mgmt = true;
  uint32_t instance = 0;
  std::string node;          // "/dev/zol3ctl", "/dev/zol2ctl", "/dev/zol2ctl_wd", "/dev/kxvsactl"
  uint32_t iocNumber = 0;
};

// A configuration page the firmware keeps in NVRAM: the copy in effect,
// the one NVRAM holds for the next reset, and the manufacturer's default.
struct MpiPageCopies {
  Bytes current, nvram, defaults;
};

// A background operation of a volume, moving on the simulated clock.
struct MpiVolumeOp {
  uint8_t kind = 0xFF;       // Mpi2RaidOperation; 0xFF none
  bool paused = false;
  uint64_t done = 0, total = 0;  // blocks
  uint32_t started = 0, lastTick = 0;
  uint8_t rebuildingDisk = 0xFF;  // resync: the member being rebuilt
};

struct MpiVolume {
  uint16_t handle = 0;
  uint8_t type = 0;          // Mpi2VolumeType
  std::string name;
  uint64_t maxLba = 0;
  uint32_t stripeSize = 0;   // blocks
  uint16_t blockSize = 512;
  uint8_t state = 5;         // Mpi2VolumeState
  uint16_t settings = 0;
  uint8_t hotSparePool = 0;
  uint8_t resyncRate = 0;
  uint16_t dataScrubDuration = 0;
  bool enabled = true;
  bool inactive = false;
  uint8_t inactiveStatus = 0;
  bool consistent = true;
  bool bgiComplete = true;
  bool ccPending = false;
  bool pi = false;           // created with protection information
  uint64_t wwid = 0;
  std::vector<uint8_t> members;  // PhysDiskNum of each member, in member order
  MpiVolumeOp op;
  uint32_t createdAt = 0;
  SimDisk disk;              // what the host reads of the volume
};

struct MpiPhysDisk {
  uint8_t num = 0;
  uint16_t deviceId = 0;     // the drive (its device handle)
  uint8_t state = 7;         // Mpi2PhysDiskState
  uint8_t offlineReason = 0;
  uint8_t incompatibleReason = 0;
  uint32_t flags = 0;        // PhysDiskStatusFlags
  uint8_t hotSparePool = 0;
  uint16_t volume = 0;       // the volume's handle; 0 for a hot spare
  uint8_t map = 0;           // PhysDiskMap in the volume
  bool fwUpdateMode = false; // DEVICE_FW_UPDATE_MODE enabled
};

// What the adapter keeps of a drive beyond the drive itself.
struct MpiDriveExtra {
  uint32_t notReady = 0;     // answers NOT READY (becoming ready) this many more times; 0xFFFFFFFF until cleared
  bool piCapable = false;    // protection information
  bool removable = false;
  uint8_t accessStatus = 0;  // AccessStatus of the device page (7: blocked)
  // A dual-ported drive's second port, on its enclosure's second expander:
  // its SAS address and device handle (0: one port).
  uint64_t secondSasAddress = 0;
  uint16_t secondHandle = 0;
  uint64_t brokenPath = 0;   // WWID of a second, broken path of a dual-ported drive (0: none)
};

// The SAS identities of an enclosure's parts on an adapter.
struct MpiEnclosureIds {
  uint16_t enclosureHandle = 0;  // MPI2 enclosure handle (1 is the adapter's own)
  uint16_t expanderHandle = 0;   // device handle of the enclosure's expander
  // A second expander, which holds the second ports of the enclosure's
  // dual-ported drives (0: none), and its device handle.
  uint64_t secondExpanderAddress = 0;
  uint16_t secondExpanderHandle = 0;
};

// One entry of the driver's event log.
struct MpiEvent {
  uint32_t code = 0;
  uint32_t context = 0;
  Bytes data;                // up to 192 bytes
};

// One entry of log page 0.
struct MpiLogEntry {
  uint64_t timeStamp = 0;
  uint16_t sequence = 0;
  uint16_t qualifier = 1;
  uint8_t data[28] = {};     // log code in the first word
};

// The most data one driver request carries, and so the largest diagnostic
// buffer the firmware registers.
constexpr uint32_t kMpiMaxDataBytes = 64u << 20;

// A diagnostic buffer the driver manages for the firmware.
struct MpiDiagBuffer {
  uint8_t type = 0;
  uint32_t uniqueId = 0;
  uint32_t size = 0;
  uint32_t diagFlags = 0;
  uint32_t productSpecific[23] = {};
  bool released = false;
};

// A firmware or option-ROM download in progress: segments arrive by
// offset; the region is replaced after the last one.
struct MpiDownload {
  bool active = false;
  uint8_t imageType = 0;
  uint32_t totalSize = 0;
  uint32_t received = 0;     // bytes received in offset order
  // The process whose download this is (0: none). It keeps the session
  // from its first segment until the reset that runs what it flashed, or
  // until it ends: another process's download meanwhile is refused.
  int32_t owner = 0;
  // The content name (mpiFlashContentName) of the image as received so far.
  std::string part;
};

// The adapter-specific state. The devices live in the SimController base
// of SimAdapter (SimModel.h).
struct SimMpi {
  uint8_t generation = 3;        // 2 second generation (MPI 2.0), 3 third (MPI 2.5 and 2.6)
  uint16_t msgVersion = 0x0205;
  uint16_t headerVersion = 0x2A00;
  uint32_t adapterType = 6;      // as the driver reports it
  bool irFirmware = true;        // integrated-RAID firmware
  bool irDisabled = false;       // IO unit page 1 says integrated RAID is disabled
  std::vector<MpiPath> paths;
  std::vector<uint32_t> signatureBases;  // versions the driver accepts; empty: by adapter type
  std::string label;

  uint8_t phys = 8;               // the adapter's own PHYs
  // ReceptacleID of each connector of four PHYs (manufacturing page 7);
  // empty: 1, 2, ... in PHY order.
  std::vector<uint8_t> receptacleIds;

  // PCI identity (bus, device, function in the base).
  uint16_t vendorId = 0x1000, deviceId = 0x0097, subVendorId = 0x1000, subDeviceId = 0x3090;
  uint8_t revision = 2;
  uint32_t segment = 0;
  uint8_t pciSlot = 0;            // the board's physical slot (IOC page 1); 0xFF unknown

  // IOC FACTS beyond what follows from the above.
  uint8_t iocNumber = 0;
  uint16_t productId = 0;        // 0: SAS type with the firmware's personality
  uint32_t fwVersion = 0x10000000;  // bytes Dev, Unit, Minor, Major
  uint32_t nvdataVersion = 0x0E000000;
  // Bytes of the flash firmware image behind its header (at most 16 MiB).
  uint32_t firmwareBodyBytes = 4096;
  // Bytes of a boot block in front of the flash firmware image (0 none).
  uint32_t bootBlockBytes = 0;
  uint32_t biosVersion = 0x08250000;
  uint16_t maxDevHandle = 0x01FF;
  uint16_t maxTargets = 256, maxSasExpanders = 16, maxEnclosures = 16;
  uint16_t requestCredit = 256;
  uint8_t replyFrameSize = 32;   // 32-bit words
  bool factsFail = false;        // IOC FACTS answered with an internal error

  // Integrated RAID limits (IOC page 6).
  uint8_t maxVolumes = 2, maxPhysDisks = 14, maxGlobalHotSpares = 2;
  uint32_t raidCapabilities = 0x0E;  // RAID0, RAID1E, RAID1
  uint64_t opBlocksPerSecond = 2000000;  // speed of background operations
  uint16_t metadataMb = 512;

  std::map<uint32_t, MpiPageCopies> pages;  // kept pages by pageKey()
  std::vector<MpiVolume> volumes;
  std::vector<MpiPhysDisk> physDisks;
  std::map<uint16_t, MpiDriveExtra> driveExtras;   // by device id
  std::map<uint16_t, MpiEnclosureIds> enclosureIds;  // by the enclosure's device id

  // The driver's event log.
  uint16_t eventSlots = 50;
  uint32_t eventContext = 0;     // context of the newest event
  uint32_t eventMask[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  std::vector<MpiEvent> events;  // at most eventSlots, oldest first

  // Log page 0: newest first.
  uint16_t logCapacity = 32;
  uint16_t logSequence = 0;      // of the newest entry
  bool logChangeable = true;
  std::deque<MpiLogEntry> log;

  std::map<uint8_t, MpiDiagBuffer> diagBuffers;
  // Slot status the host wrote through the enclosure processor, by
  // enclosure handle (high 16 bits) and slot.
  std::map<uint32_t, uint32_t> slotStatus;
  MpiDownload download;
  uint64_t flashId = 0;          // names the adapter's flash regions beside the state
  // The regions written or erased since the adapter was made, by upload
  // image type (0: the firmware that runs): the content name of the file
  // beside the state that holds each, empty for an erased region. A region
  // not listed holds the image of the adapter's own versions. The files
  // never change: a region takes another content by naming another file,
  // so that what the flash holds is always what the saved state names.
  std::map<uint8_t, std::string> flashRegions;
  uint32_t resetCount = 0;
  bool toolboxCleanRefused = false;
  bool dropSparesWithLastVolume = false;  // the firmware releases the hot spares with the last mirrored volume
};

// The key of a kept page: type, extended type, number.
inline constexpr uint32_t pageKey(uint8_t type, uint8_t extType, uint8_t number) {
  return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(extType) << 8) | number;
}

}  // namespace hwsim

#endif

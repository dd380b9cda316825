// What the simulated MPI2 adapter's firmware and driver share: the
// adapter's devices as the firmware numbers them (device handles,
// parents, PHYs, enclosures, device information), the host's view of them
// (bus and target of each exposed device), the integrated-RAID volumes and
// physical disks with their state changes, and the driver's event log and
// the firmware log that state changes feed.
#ifndef HWSIM_MPI_MODEL_H
#define HWSIM_MPI_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "mpi2/Mpi2Events.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct SasTopology;

// ---- devices ----

// A SAS device of the adapter as SAS device page 0 (or expander page 0)
// shows it.
struct MpiDevice {
  uint16_t handle = 0;
  uint16_t parentHandle = 0;     // the expander, or the adapter's PHY handle
  uint8_t phyNum = 0;            // the parent's PHY the device is attached to
  uint8_t attachedPhy = 0;       // the device's own PHY on that link
  uint8_t port = 0;              // the adapter's port the device is reached through
  uint16_t enclosureHandle = 1;
  uint16_t slot = 0;
  uint64_t sasAddress = 0;
  uint32_t deviceInfo = 0;       // MPI2 SAS device information bits
  uint8_t linkRate = 0;          // SAS negotiated link rate code
  int drive = -1;                // index into drives
  int ses = -1;                  // the SES device of this enclosure (index)
  int expander = -1;             // index into the topology's expanders
  int enclosure = -1;            // the enclosure holding it (index)
};

unsigned mpiPhyCount(const SimAdapter &a);
// Device handle of the adapter's own PHY i (1 upwards).
inline uint16_t mpiPhyHandle(unsigned phy) { return static_cast<uint16_t>(phy + 1); }
// The SAS devices (drives, SES devices, expanders) in handle order; the
// second form reads them off the adapter's topology already built.
std::vector<MpiDevice> mpiSasDevices(const SimAdapter &a);
std::vector<MpiDevice> mpiSasDevices(const SimAdapter &a, const SasTopology &t);
// The device with that handle, when it is a SAS device.
[[nodiscard]] bool mpiFindDevice(const SimAdapter &a, uint16_t handle, MpiDevice *out);
// NVMe devices (PCIe) by handle order: indexes into drives.
std::vector<size_t> mpiPcieDrives(const SimAdapter &a);
bool mpiIsNvme(const SimDrive &d);
// The enclosure ids of an enclosure (by its device id).
MpiEnclosureIds mpiEnclosureIds(const SimAdapter &a, uint16_t enclosureDeviceId);
// The drive with that device handle (device id).
SimDrive *mpiDrive(SimAdapter &a, uint16_t handle);
const SimDrive *mpiDrive(const SimAdapter &a, uint16_t handle);
MpiDriveExtra mpiDriveExtra(const SimAdapter &a, uint16_t handle);

// ---- host view ----

// The host bus and target of a firmware device handle: drives and SES
// devices on bus 0 (target = handle), volumes on bus 1 (target =
// MaxDevHandle - handle), NVMe devices on bus 2. False for a handle the
// driver does not map (expanders, unknown handles).
[[nodiscard]] bool mpiHostAddress(const SimAdapter &a, uint16_t handle, uint32_t *bus, uint32_t *target);
[[nodiscard]] bool mpiHandleOfHostAddress(const SimAdapter &a, uint32_t bus, uint32_t target, uint16_t *handle);
// The drive is hidden from the host: a member of a volume or a hot spare.
bool mpiDriveHidden(const SimAdapter &a, uint16_t handle);

// ---- integrated RAID ----

MpiVolume *mpiVolume(SimAdapter &a, uint16_t handle);
const MpiVolume *mpiVolume(const SimAdapter &a, uint16_t handle);
MpiPhysDisk *mpiPhysDisk(SimAdapter &a, uint8_t num);
const MpiPhysDisk *mpiPhysDisk(const SimAdapter &a, uint8_t num);
MpiPhysDisk *mpiPhysDiskOfDrive(SimAdapter &a, uint16_t handle);
const MpiPhysDisk *mpiPhysDiskOfDrive(const SimAdapter &a, uint16_t handle);
// Blocks of a member drive a volume may use (the drive less the metadata).
uint64_t mpiUsableBlocks(const SimAdapter &a, const SimDrive &d);
// The usable blocks coerced down to a 128 MiB boundary, so that drives of
// nearly equal size offer the same space: what a volume is built from.
uint64_t mpiCoercedBlocks(const SimAdapter &a, const SimDrive &d);
// The volume's target id as the libraries number it.
inline uint16_t mpiVolumeTargetId(const SimAdapter &a, const MpiVolume &v) {
  return static_cast<uint16_t>(a.mpi.maxDevHandle - v.handle);
}
// The volume's state with the present states of its members; the members'
// states follow their drives (a failed or pulled drive is offline).
void mpiRefreshVolumes(SimSystemState &sys, SimAdapter &a);
// Volume status flags as RAID volume page 0 reports them.
uint32_t mpiVolumeStatusFlags(const SimAdapter &a, const MpiVolume &v);
// The volume's VPD page 0x83: one NAA-6 designator of 16 bytes, the WWID
// big-endian and then the WWID's bytes as RAID volume page 1 holds them
// (page bytes 16-23), so that the host can match the two.
Bytes mpiVolumeVpd83(const MpiVolume &v);
// The "naa." identifier the host sees for a volume (its designator).
std::string mpiVolumeUid(const SimAdapter &a, const MpiVolume &v);
uint64_t mpiVolumeBlocks(const MpiVolume &v);
// The largest MaxLBA a volume of that type on members of `perMember`
// blocks has (whole stripes), and the one the coerced space of the
// volume's present members allows (0 when a member is missing).
uint64_t mpiMaxLbaFor(uint8_t type, size_t members, uint64_t perMember, uint32_t stripe);
uint64_t mpiLargestMaxLba(const SimAdapter &a, const MpiVolume &v);

// Starts a background operation of a volume (blocks per member).
void mpiStartVolumeOp(SimSystemState &sys, SimAdapter &a, MpiVolume &v, uint8_t kind, uint64_t total);
// Moves every adapter's background operations to the simulated clock and
// completes those that finished, with their events. True when something changed.
[[nodiscard]] bool mpiCatchUp(SimSystemState &sys);

// ---- events ----

// Records an event in the driver's event log (when the driver's mask lets
// its type through) and tells the host's listeners.
void mpiPostEvent(SimSystemState &sys, SimAdapter &a, uint32_t code, const void *data, size_t size);
// Announces changes of the IR configuration (volumes, their disks, hot
// spares) as one configuration change list.
void mpiPostConfigChange(SimSystemState &sys, SimAdapter &a, const std::vector<Mpi2EventIrConfigElement> &els);
// Appends an entry to log page 0 with the firmware's log code and its
// code-specific bytes (log data from byte 8).
void mpiPostLog(SimSystemState &sys, SimAdapter &a, uint32_t logCode, const uint8_t *specific = nullptr,
                size_t size = 0);
// Log data that names a device: its handle, enclosure index and slot.
std::vector<uint8_t> mpiLogDeviceAddress(const SimAdapter &a, uint16_t handle);
// Log data that names a volume by its handle.
std::vector<uint8_t> mpiLogVolume(uint16_t handle);

// What the shared device models report of a device (the RAID firmware's
// event code and arguments) as the adapter's firmware logs it: microcode
// updates of drives; the rest is not the adapter's to log.
void mpiDeviceEvent(SimSystemState &sys, SimAdapter &a, uint32_t qdxCode, const uint8_t *args);

// The notification key of an adapter's driver (the management instance's
// key, or the control node's).
std::string mpiNotifyKey(const MpiPath &p);

// ---- drives coming and going (qov-sim drive ...) ----

// Each returns an empty text or why the drive cannot be changed.
std::string mpiFailDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle);
std::string mpiPullDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle);
std::string mpiInsertDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle);

// ---- flash ----

// A flash region by FW UPLOAD image type (firmware, BIOS, backup,
// manufacturing, complete) into *out, empty when erased; false when a file
// the region names cannot be read.
[[nodiscard]] bool mpiFlashRegion(const SimAdapter &a, uint8_t type, Bytes *out);
// What a state may name as a region's file: 64 lower-case hexadecimal
// digits (the content's SHA-256).
bool mpiFlashContentName(const std::string &name);
// After the state was saved: the files beside it (in runtimeDir) that no
// adapter of the state names, left by a write the state never took (a
// request that failed or was killed), are removed.
void mpiRemoveUnnamedFlashFiles(const std::string &runtimeDir, const SimSystemState &state);

// The adapter's time stamp for its firmware log: milliseconds since 1970.
uint64_t mpiTimeStampMs(const SimSystemState &sys);

}  // namespace hwsim

#endif

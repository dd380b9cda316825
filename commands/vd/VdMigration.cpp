// "/cx/vx start migrate type=raidN [option=add|remove drives=...] [force]":
// the RAID level of one virtual drive changed with one reconstruction,
// with drives added to or removed from its drive group. Drives to be added
// are checked (sector size, the level rules of uneven spans, security) and
// spun up first.
#include <new>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "commands/vd/VdOperationCp.h"
#include "model/element/VirtualDisk.h"

using namespace vdcmd;

namespace {

constexpr std::uint8_t kLevelRaid1Ec = 17;
constexpr std::uint8_t kOperationLevelOnly = 0;
constexpr std::uint8_t kOperationAdd = 1;
constexpr std::uint8_t kOperationRemove = 2;
constexpr const char* kSectorSizeUnread = "Failed to get the drives' sector size";

// Owns the drive lists of one migration.
struct MigrationLists {
  // The nothrow allocation can leave this null, so startMigration tests it before its first use.
  // The other list starts null and is allocated only after the drive and virtual-drive checks;
  // deleting a null pointer does nothing, so leaving early at any point is fine.
  ArrayList<PhysicalDevice*>* vdDrives = new (std::nothrow) ArrayList<PhysicalDevice*>(32);
  ArrayList<PhysicalDevice*>* listed = nullptr;
  ~MigrationLists() {
    delete vdDrives;
    delete listed;
  }
};

}  // namespace

// Passes a nonzero manager status through unchanged and turns a partial spin-up into -1: with 3
// drives needing it and 2 spun up the result is -1, with none needing it 0. A missing controller
// or manager also gives -1.
int StartVdOpCp::spinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return -1;
  std::uint32_t spunUp = 0, needed = 0;
  const int status = manager->spinUpPds(lists, &spunUp, &needed);
  if (status != 0) return status;
  if (needed == 0) return 0;
  return spunUp < needed ? -1 : 0;
}

// Runs every check before the one call that changes the drive group, so each refusal leaves the
// layout as it was. Each stop writes the status to *result and returns kStop; on success *result
// is left untouched. The controller and step.vd are used without a null test, so the caller must
// supply both.
VdOperationCp::Next StartVdOpCp::startMigration(CpController* controller, KeyValueLookup& options, VdStep& step,
                                                int* result) {
  static constexpr const char* kOp = "MIGRATE";
  operationName_ = kOp;
  RaidManager* manager = RaidManager::getInstance(controller->getController());
  VirtualDisk* vd = step.vd;
  // Ends the command with a summary of its own.
  auto refuse = [&](int reportStatus, const char* message, int status) {
    report(reportStatus, report::failedWith(message, reportStatus));
    *result = status;
    return Next::kStop;
  };
  // Declared ahead of the first return that follows it, so the lists are freed on each way out.
  MigrationLists lists;
  if (manager == nullptr || lists.vdDrives == nullptr) return refuse(-1, "Memory allocation failed", -1);
  const std::uint8_t target = targetIdOf(vd);
  // The new layout is built from the drive's drives and checked against
  // what is read here: a read that fails stops the command before anything
  // is sent.
  if (const int read = manager->getPdsOfVd(lists.vdDrives, target))
    return refuse(read, "Failed to get the drives of the virtual drive.", read);
  std::uint16_t vdSectorSize = 0;
  // The sector size matters only when drives are named. It comes from the first available drive of
  // the group; if none is available it stays 0, and an added drive reporting any other size is
  // refused below.
  if (has(options, kKeyDg)) {
    for (std::uint16_t i = 0; i < lists.vdDrives->getCount(); ++i) {
      // Starts at 1, so a call that succeeds without writing the flag counts the drive as
      // unavailable.
      std::uint8_t unavailable = 1;
      PhysicalDevice* drive = lists.vdDrives->get(i);
      if (drive == nullptr || drive->isInfoUnavailable(&unavailable) != 0 || unavailable != 0) continue;
      if (const int read = drive->getLogicalSectorSize(&vdSectorSize))
        return refuse(read, kSectorSizeUnread, read);
      break;
    }
  }
  if (options.getKeyCount(kKeyVd) > 1 || intValue(options, kKeyVd) == kAll)
    return refuse(-1, "Multiple VD's specified", -1);

  lists.listed = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
  if (lists.listed == nullptr) return refuse(-1, "Memory allocation failed", -1);
  // The level is the number written after "raid", taken whole.
  const int typed = intValue(options, kKeyRaidType, 0, -1);
  // The range check keeps the cast below lossless: without it, 256 would become level 0.
  if (typed < 0 || typed > 255) return refuse(-1, "Conversion to this Raid level is not possible.", -1);
  std::uint8_t level = static_cast<std::uint8_t>(typed);
  const bool add = has(options, TOKEN_ADD);
  const bool remove = has(options, TOKEN_REMOVE);
  if (add || remove) {
    // The value of this key is the number of drives; the n-th slot and the n-th enclosure together
    // address one of them.
    const int count = intValue(options, kKeyDg);
    for (int n = 0; n < count; ++n) {
      const int slotValue = intValue(options, kKeyPd, n, -1);
      const int enclosureValue = intValue(options, kKeyEnclosure, n, -1);
      PhysicalDevice* drive = nullptr;
      // A typed enclosure is that enclosure: the object syntax has no "?".
      if (slotValue >= 0 && slotValue <= 255 && enclosureValue >= 0 && enclosureValue <= 0xFFFF) {
        EnclSlotId address(static_cast<std::uint16_t>(enclosureValue), static_cast<std::uint8_t>(slotValue));
        if (const int read = manager->getPdByEnclSlot(&address, &drive))
          return refuse(read, kDriveInfoUnread, read);
      }
      // Reached with null both when an address is out of range and when the lookup succeeds
      // without finding a drive.
      if (drive == nullptr) {
        refuseRow(step, kOp, "Failed to access Physical device.");
        *result = -1;
        return Next::kStop;
      }
      // Drives to be removed are only collected; the size, level and security checks concern
      // drives that join.
      if (!add) {
        lists.listed->add(drive);
        continue;
      }
      std::uint16_t sectorSize = 0;
      if (const int read = drive->getLogicalSectorSize(&sectorSize))
        return refuse(read, kSectorSizeUnread, read);
      if (sectorSize != vdSectorSize) return refuse(-1, "Migrate operation failed due to block size mismatch.", -1);
      // The group's size after the change, the same in each pass: 2 present and 2 listed give 4.
      const std::uint8_t total = static_cast<std::uint8_t>(count + lists.vdDrives->getCount());
      std::uint8_t primary = 0, uneven = 0;
      int read = vd->getPrimaryRaidLevel(&primary);
      Adapter* adapter = nullptr;
      if (read == 0 && manager->getAdapter(&adapter) == 0 && adapter != nullptr) read = adapter->isUnevenSpanSupported(&uneven);
      if (read != 0) return refuse(read, "Conversion to this Raid level is not possible.", read);
      if (uneven != 0) {
        bool refused = false;
        if (primary != kLevelRaid1Ec) {
          // RAID 1 is refused here once the group would exceed two drives.
          refused = level == 1 && total > 2;
        } else if (level == 10) {
          // The rewritten level lasts beyond this pass: a typed 10 becomes 17 at the first drive,
          // and the branch below then accepts 17 for the next ones. It is also the level sent to
          // the reconstruction.
          level = kLevelRaid1Ec;
        } else {
          refused = level != 1 && level != kLevelRaid1Ec;
        }
        if (refused) return refuse(-1, "Conversion to this Raid level is not possible.", -1);
      }
      // Unread, a drive secured by FDE would join without the force option.
      std::uint8_t vdSecured = 0, driveSecured = 0;
      read = vd->isSecured(&vdSecured);
      if (read == 0) read = drive->isSecured(&driveSecured);
      if (read != 0) return refuse(read, "Failed to get the drives' security.", read);
      // A secured drive needs the force option only when the virtual drive itself is not secured.
      if (vdSecured != 1 && driveSecured == 1 && !has(options, kKeyForce))
        return refuse(-1, "At least one drive in DG selected is secured by FDE. Use force option to ignore.", -1);
      lists.listed->add(drive);
    }
  }
  // Add wins if both options are present; with neither, the list passed on is empty.
  const std::uint8_t operation = add ? kOperationAdd : remove ? kOperationRemove : kOperationLevelOnly;
  if (operation == kOperationAdd) {
    // spinUpPds takes a list of lists, so the drives are wrapped in an outer one. Only that
    // wrapper is deleted here, as the inner list is still needed for the reconstruction.
    auto* driveLists = new (std::nothrow) ArrayList<ArrayList<PhysicalDevice*>*>(4);
    if (driveLists == nullptr) return refuse(-1, "Memory allocation failed", -1);
    driveLists->add(lists.listed);
    const int spun = spinUpDrives(controller, driveLists);
    delete driveLists;
    if (spun != 0) {
      const std::string errorText = getErrorText(spun);
      report(spun, report::failedWith(errorText.empty() ? "Failed to Spin up drives." : errorText, spun));
      *result = spun;
      return Next::kStop;
    }
  }
  const int status = kept(vd->startReconstruction(level, operation, lists.listed, 0));
  if (status != 0) {
    const std::string errorText = getErrorText(status);
    // From here a failure is recorded as a row of this virtual drive, not as a summary of the
    // whole command.
    addRow(step, kOp, status,
           report::failedWith(errorText.empty() ? "Failed to start Reconstruction" : errorText, status));
    *result = status;
    return Next::kStop;
  }
  successRow(step, kOp);
  return Next::kContinue;
}

#include "platform/hwsim/DriveFaults.h"

#include <algorithm>

#include "platform/hwsim/FwCore.h"

namespace hwsim {
namespace {

[[nodiscard]] bool refuse(std::string *error, const std::string &text) {
  *error = text;
  return false;
}

std::string driveName(uint16_t id) { return "drive " + std::to_string(id); }

bool memberState(uint16_t s) {
  return s == kQdxPdOnline || s == kQdxPdOffline || s == kQdxPdFailed || s == kQdxPdRebuild;
}

// A drive the firmware loses stops what it was running; a rebuild onto it
// fails.
void stopDriveOps(SimSystemState &sys, SimController &c, SimDrive &d) {
  if (d.ops[kPdOpRebuild].active) postEvent(sys, c, 102, evPd(c, d));
  for (SimOp &op : d.ops) stopOp(op);
}

// The drive is a hot spare no more.
void dropSpare(SimSystemState &sys, SimController &c, const SimDrive &d) {
  auto it = std::find_if(c.spares.begin(), c.spares.end(), [&](const SimSpare &s) { return s.deviceId == d.deviceId; });
  if (it == c.spares.end()) return;
  const SimSpare gone = *it;
  c.spares.erase(it);
  postEvent(sys, c, (gone.type & kQdxSpareDedicated) ? 133 : 136, evPdSpare(c, d, gone));
}

}  // namespace

[[nodiscard]] bool fwFailDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error) {
  SimDrive *d = findDrive(c, deviceId);
  if (!d) return refuse(error, driveName(deviceId) + " is not attached");
  const uint16_t s = d->state;
  if (s == kQdxPdFailed || s == kQdxPdUnconfiguredBad) return refuse(error, driveName(deviceId) + " has failed already");
  stopDriveOps(sys, c, *d);
  if (inAnyArray(c, deviceId)) {
    setPdState(sys, c, *d, kQdxPdFailed);
  } else {
    if (s == kQdxPdHotSpare) dropSpare(sys, c, *d);
    setPdState(sys, c, *d, kQdxPdUnconfiguredBad);
  }
  refreshLds(sys, c);
  return true;
}

[[nodiscard]] bool fwPullDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error) {
  auto it = std::find_if(c.drives.begin(), c.drives.end(), [&](const SimDrive &x) { return x.deviceId == deviceId; });
  if (it == c.drives.end()) return refuse(error, driveName(deviceId) + " is not attached");
  SimDrive &d = *it;
  postEvent(sys, c, 112, evPd(c, d));
  stopDriveOps(sys, c, d);
  SimPulledDrive out;
  size_t row = 0;
  if (SimArray *a = arrayOfDrive(c, deviceId, &row)) {
    // The firmware loses the member: it fails, and its row is missing.
    setPdState(sys, c, d, kQdxPdFailed);
    a->members[row] = kQdxMissingDrive;
    out.arrayRef = a->ref;
    out.row = static_cast<uint16_t>(row);
  } else if (d.state == kQdxPdHotSpare) {
    dropSpare(sys, c, d);
    d.state = kQdxPdUnconfiguredGood;
  } else if (d.state != kQdxPdUnconfiguredBad && d.state != kQdxPdJbod) {
    d.state = kQdxPdUnconfiguredGood;  // a copyback onto it ends with it
  }
  out.drive = std::move(d);
  c.drives.erase(it);
  c.pulled.push_back(std::move(out));
  refreshLds(sys, c);
  return true;
}

[[nodiscard]] bool fwInsertDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error) {
  auto it = std::find_if(c.pulled.begin(), c.pulled.end(),
                         [&](const SimPulledDrive &p) { return p.drive.deviceId == deviceId; });
  if (it == c.pulled.end()) return refuse(error, driveName(deviceId) + " is not out of its slot");
  const SimDrive &back = it->drive;
  if (findDrive(c, deviceId)) return refuse(error, "device id " + std::to_string(deviceId) + " is in use");
  if (back.enclosureDeviceId != 0xFFFF) {
    if (enclosureIndex(c, back.enclosureDeviceId) < 0)
      return refuse(error, "enclosure " + std::to_string(back.enclosureDeviceId) + " is not attached");
    for (const SimDrive &x : c.drives)
      if (x.enclosureDeviceId == back.enclosureDeviceId && x.slot == back.slot)
        return refuse(error, "slot " + std::to_string(back.enclosureDeviceId) + ":" + std::to_string(back.slot) +
                                 " holds drive " + std::to_string(x.deviceId));
  }
  SimPulledDrive in = std::move(*it);
  c.pulled.erase(it);
  // Back in its place in the list of drives, which is ordered by device id.
  auto at = std::find_if(c.drives.begin(), c.drives.end(), [&](const SimDrive &x) { return x.deviceId > deviceId; });
  SimDrive &d = *c.drives.insert(at, std::move(in.drive));
  postEvent(sys, c, 91, evPd(c, d));
  SimArray *a = in.arrayRef != 0xFFFF ? findArray(c, in.arrayRef) : nullptr;
  if (a && in.row < a->members.size() && a->members[in.row] == kQdxMissingDrive && coercedBlocks(c, d) >= a->size) {
    // The row waited for it: the drive is a member again, out of date.
    a->members[in.row] = deviceId;
    setPdState(sys, c, d, kQdxPdOffline);
    bool redundant = false;
    for (SimLd *l : ldsOnArray(c, a->ref))
      if (redundantLevel(l->params.primaryRaidLevel) && l->params.state != kQdxLdOffline) redundant = true;
    if (redundant && !props(c).disableAutoRebuild) {
      setPdState(sys, c, d, kQdxPdRebuild);
      startOp(d.ops[kPdOpRebuild], a->size, sys.clock.now);
      postEvent(sys, c, 106, evPd(c, d));
    }
  } else if (memberState(d.state) || d.state == kQdxPdHotSpare) {
    // Its place was taken meanwhile; what it held is out of date.
    setPdState(sys, c, d, d.state == kQdxPdFailed ? kQdxPdUnconfiguredBad : kQdxPdUnconfiguredGood);
  }
  refreshLds(sys, c);
  return true;
}

}  // namespace hwsim

/*
 * Builds the ordered list of disks that the host sees from the simulated controllers and adapters,
 * and answers questions about the entries of that list. An entry stores positions, not pointers:
 * whether it belongs to an adapter, which controller or adapter, and the index of its volume or
 * drive there. The later functions follow these positions back into the system state, so an entry
 * has to be used with the state it was built from, before volumes or drives are added or removed.
 */
#include "platform/hwsim/HostDisks.h"

#include <algorithm>
#include <cstdio>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

// Counts like spreadsheet columns: 0 gives "a", 25 "z", 26 "aa" and 52 "ba". Two letters are
// enough for n up to 701, "zz".
std::string sdNameOf(size_t n) {
  std::string s;
  if (n >= 26) s.push_back(static_cast<char>('a' + n / 26 - 1));
  s.push_back(static_cast<char>('a' + n % 26));
  return s;
}

// The identifier is taken from the same page that an inquiry returns, so the two agree. The 8
// bytes skipped are the page header and the descriptor header, 4 bytes each.
std::string ldUid(const SimController &c, const SimLd &ld) {
  uint8_t page[64];
  fwLdVpd83(c, ld, page);
  return "naa." + hexBytes(page + 8, 16);
}

// 14 and 15 are the access policies that a drive has while it is transport ready or hidden.
bool ldExposed(const SimLd &ld) { return ld.props.accessPolicy != 14 && ld.props.accessPolicy != 15; }

std::string driveUid(const SimDrive &d) {
  char uid[40];
  // Sixteen digits with leading zeros keep the identifiers the same length. The cast matches the
  // type that %llx expects.
  std::snprintf(uid, sizeof uid, "naa.%016llx", static_cast<unsigned long long>(d.sasAddress));
  return uid;
}

bool mpiVolumeExposed(const MpiVolume &v) { return !v.inactive && v.state != 0 && v.state != 1; }

namespace {

// An adapter's disks: its volumes by target id, then its drives that
// belong to no volume (nor are hot spares) by device handle.
void adapterDisks(const SimSystemState &sys, size_t ai, std::vector<HostDisk> *v) {
  const SimAdapter &a = sys.adapters[ai];
  // Indices are sorted instead of the volumes themselves, because the entry's index must stay the
  // position in the adapter's own vector.
  std::vector<size_t> vols;
  for (size_t i = 0; i < a.mpi.volumes.size(); ++i)
    if (mpiVolumeExposed(a.mpi.volumes[i])) vols.push_back(i);
  std::sort(vols.begin(), vols.end(), [&](size_t x, size_t y) {
    return mpiVolumeTargetId(a, a.mpi.volumes[x]) < mpiVolumeTargetId(a, a.mpi.volumes[y]);
  });
  for (size_t i : vols) {
    const MpiVolume &vol = a.mpi.volumes[i];
    HostDisk d;
    d.adapter = true;
    d.controller = ai;
    d.virtualDrive = true;
    d.index = i;
    d.uid = mpiVolumeUid(a, vol);
    d.host = a.hostNo;
    d.channel = 1;
    d.target = mpiVolumeTargetId(a, vol);
    d.blocks = mpiVolumeBlocks(vol);
    d.blockSize = vol.blockSize;
    v->push_back(d);
  }
  std::vector<size_t> drives;
  for (size_t i = 0; i < a.drives.size(); ++i)
    if (!mpiDriveHidden(a, a.drives[i].deviceId)) drives.push_back(i);
  std::sort(drives.begin(), drives.end(),
            [&](size_t x, size_t y) { return a.drives[x].deviceId < a.drives[y].deviceId; });
  for (size_t i : drives) {
    const SimDrive &dr = a.drives[i];
    uint32_t bus = 0, target = 0;
    // A drive without a host address gets no entry, so it takes up no disk name either.
    if (!mpiHostAddress(a, dr.deviceId, &bus, &target)) continue;
    HostDisk d;
    d.adapter = true;
    d.controller = ai;
    d.index = i;
    d.uid = driveUid(dr);
    d.host = a.hostNo;
    d.channel = static_cast<int>(bus);
    d.target = static_cast<int>(target);
    d.blocks = dr.rawBlocks;
    // A drive that records no block size is reported with 512 bytes.
    d.blockSize = dr.blockSize ? dr.blockSize : 512;
    v->push_back(d);
  }
}

}  // namespace

// The order is fixed: for each controller its exposed virtual drives by target id and then its
// JBOD drives by device id, and after them the adapters. Names follow this order, so hiding one
// disk moves the names of those behind it.
std::vector<HostDisk> hostDisks(const SimSystemState &sys) {
  std::vector<HostDisk> v;
  for (size_t ci = 0; ci < sys.controllers.size(); ++ci) {
    const SimController &c = sys.controllers[ci];
    std::vector<size_t> lds;
    for (size_t i = 0; i < c.lds.size(); ++i)
      if (ldExposed(c.lds[i])) lds.push_back(i);
    std::sort(lds.begin(), lds.end(),
              [&](size_t a, size_t b) { return c.lds[a].props.targetId < c.lds[b].props.targetId; });
    for (size_t i : lds) {
      HostDisk d;
      d.controller = ci;
      d.virtualDrive = true;
      d.index = i;
      d.uid = ldUid(c, c.lds[i]);
      d.host = c.hostNo;
      // Virtual drives use channel 2 and JBOD drives channel 0, which keeps their addresses apart
      // when a target id equals a device id.
      d.channel = 2;
      d.target = c.lds[i].props.targetId;
      d.blocks = fwLdSizeBlocks(c, c.lds[i]);
      d.blockSize = ldBlockSize(c, c.lds[i]);
      v.push_back(d);
    }
    std::vector<size_t> jbods;
    for (size_t i = 0; i < c.drives.size(); ++i)
      if (c.drives[i].state == kQdxPdJbod) jbods.push_back(i);
    std::sort(jbods.begin(), jbods.end(),
              [&](size_t a, size_t b) { return c.drives[a].deviceId < c.drives[b].deviceId; });
    for (size_t i : jbods) {
      const SimDrive &dr = c.drives[i];
      HostDisk d;
      d.controller = ci;
      d.index = i;
      d.uid = driveUid(dr);
      d.host = c.hostNo;
      d.channel = 0;
      d.target = dr.deviceId;
      d.blocks = dr.rawBlocks;
      d.blockSize = dr.blockSize ? dr.blockSize : 512;
      v.push_back(d);
    }
  }
  for (size_t ai = 0; ai < sys.adapters.size(); ++ai) adapterDisks(sys, ai, &v);
  // Names can be given only once the list is complete, since they count across controllers and
  // adapters.
  for (size_t n = 0; n < v.size(); ++n) v[n].sdName = sdNameOf(n);
  return v;
}

// The same index means a different vector depending on the adapter flag. An adapter is returned
// through its SimController part, so callers can treat both alike.
const SimController &hostDiskController(const SimSystemState &sys, const HostDisk &d) {
  if (d.adapter) return sys.adapters[d.controller];
  return sys.controllers[d.controller];
}

SimController &hostDiskController(SimSystemState &sys, const HostDisk &d) {
  if (d.adapter) return sys.adapters[d.controller];
  return sys.controllers[d.controller];
}

// The two flags select one of four places: volume or drive, on an adapter or on a controller.
const SimDisk &hostDiskContents(const SimSystemState &sys, const HostDisk &d) {
  if (d.adapter) {
    const SimAdapter &a = sys.adapters[d.controller];
    return d.virtualDrive ? a.mpi.volumes[d.index].disk : a.drives[d.index].disk;
  }
  const SimController &c = sys.controllers[d.controller];
  return d.virtualDrive ? c.lds[d.index].disk : c.drives[d.index].disk;
}

Bytes hostDiskVpd83(const SimSystemState &sys, const HostDisk &d) {
  // Adapter volumes are kept apart from the lds vector used below, so they have to be handled
  // first.
  if (d.adapter && d.virtualDrive) return mpiVolumeVpd83(sys.adapters[d.controller].mpi.volumes[d.index]);
  uint8_t page[64];
  const SimController &c = hostDiskController(sys, d);
  if (d.virtualDrive)
    fwLdVpd83(c, c.lds[d.index], page);
  else
    pdVpd83(c.drives[d.index].sasAddress, page);
  // The returned length is the 4-byte header plus the length byte of the page, limited to the
  // buffer: a length byte of 24 gives 28 bytes.
  return Bytes(page, page + std::min<size_t>(64, 4u + page[3]));
}

void hostDiskInquiry(const SimSystemState &sys, const HostDisk &d, std::string *vendor, std::string *model,
                     std::string *revision) {
  if (d.virtualDrive) {
    *vendor = "QOV";
    *model = d.adapter ? "Logical Volume" : "Virtual Disk";
    *revision = d.adapter ? "3000" : "5.10";
    return;
  }
  // Physical drives of both kinds are reached through the shared lookup. Interface 3 reports "ATA"
  // as its vendor in place of the drive's own, as SATA disks do behind a SCSI translation.
  const SimDrive &drv = hostDiskController(sys, d).drives[d.index];
  *vendor = drv.interface == 3 ? "ATA" : drv.vendor;
  *model = drv.product;
  *revision = drv.revision;
}

}  // namespace hwsim

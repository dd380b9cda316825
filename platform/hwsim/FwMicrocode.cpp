// The microcode announcement (0x01130200): before a drive or an enclosure
// receives a firmware image through pass-through requests, the controller
// is told its size and the number of transfers. One transfer at a time;
// the drives of an array are updated one after the other. A controller
// with parallel drive updates (controller information byte 1518 bit 1)
// also takes one announcement for a bitmap of drives and answers the
// status query of that update; its offline switch lets drives take
// deferred microcode unannounced.
#include "platform/hwsim/FwCore.h"

namespace hwsim {
namespace {

constexpr uint8_t kStatMicrocodeInProgress = 0x32;  // another update has not completed
constexpr uint8_t kStatOneDrivePerArray = 0x40;
constexpr uint32_t kAnnouncementLifetime = 300;     // seconds an unfinished transfer blocks others

constexpr size_t kParallelRecord = 40;
constexpr size_t kBitmapAt = 8;
constexpr size_t kStatusPage = 16928;
constexpr size_t kStatusCodesAt = 32;

bool parallelSupported(const SimController &c) { return ctrlInfo(c).pdOperations[2] & 0x02; }

bool transferPending(const SimSystemState &sys, const SimMicrocode &m) {
  return m.active && sys.clock.now - m.announcedAt <= kAnnouncementLifetime;
}

// Mailbox bytes 0-2 = 1, 0, 1 and byte 3 the force flag; the 40-byte
// record: transfers at 0, image size at 4, the device bitmap from 8.
void hAnnounceParallel(Fw &fw) {
  if (!parallelSupported(fw.c)) return fw.fail(kQdxStatNotSupportedNow);
  uint8_t record[kParallelRecord] = {};
  if (!fw.input(record, sizeof record)) return;
  uint32_t size = 0;
  std::memcpy(&size, record + 4, 4);
  std::vector<uint16_t> drives;
  for (uint16_t id = 0; id < 256; ++id)
    if (record[kBitmapAt + id / 8] & (1u << (id % 8))) drives.push_back(id);
  if (record[0] == 0 || size == 0 || drives.empty() || fw.mb(3) > 1) return fw.fail(kQdxStatInvalidParameter);
  for (uint16_t id : drives) {
    const SimDrive *d = findDrive(fw.c, id);
    if (d == nullptr) return fw.fail(kQdxStatDeviceNotFound);
    if (d->ext.scsiType != 0 || d->interface == 5) return fw.fail(kQdxStatNotSupportedByHw);
  }
  SimMicrocode &m = fw.c.microcode;
  if (transferPending(fw.sys, m)) return fw.fail(kStatMicrocodeInProgress);
  endMicrocodeTransfer(&m);
  m.results.clear();
  m.active = true;
  m.deviceId = 0xFFFF;
  m.parallel = drives;
  m.force = fw.mb(3) == 1;
  m.transfers = record[0];
  m.size = size;
  m.announcedAt = fw.sys.clock.now;
  fw.changed();
}

void hAnnounce(Fw &fw) {
  if (fw.mb(2) == 1) return hAnnounceParallel(fw);
  const uint16_t id = fw.mb16(0);
  SimDrive *d = findDrive(fw.c, id);
  if (d == nullptr && enclosureIndex(fw.c, id) < 0) return fw.fail(kQdxStatDeviceNotFound);
  if (d != nullptr && (d->ext.scsiType != 0 || d->interface == 5)) return fw.fail(kQdxStatNotSupportedByHw);
  uint8_t record[8] = {};
  if (!fw.input(record, sizeof record)) return;
  const uint8_t transfers = record[0];
  uint32_t size = 0;
  std::memcpy(&size, record + 4, 4);
  if (transfers == 0 || size == 0) return fw.fail(kQdxStatInvalidParameter);
  SimMicrocode &m = fw.c.microcode;
  const bool pending = transferPending(fw.sys, m);
  if (pending && (m.deviceId != id || !m.parallel.empty())) {
    const SimArray *mine = d != nullptr ? arrayOfDrive(fw.c, id) : nullptr;
    if (mine != nullptr && mine == arrayOfDrive(fw.c, m.deviceId)) return fw.fail(kStatOneDrivePerArray);
    return fw.fail(kStatMicrocodeInProgress);
  }
  endMicrocodeTransfer(&m);
  m.active = true;
  m.deviceId = id;
  m.transfers = transfers;
  m.size = size;
  m.announcedAt = fw.sys.clock.now;
  fw.changed();
}

// Mailbox word 0: the first device id of the page. Bitmap of the 256 ids
// with a result at 0, one return code per id from 32.
void hParallelStatus(Fw &fw) {
  if (!parallelSupported(fw.c)) return fw.fail(kQdxStatNotSupportedNow);
  const uint32_t first = fw.mb32(0);
  fw.ans.out.assign(kStatusPage, 0);
  for (const auto &[id, code] : fw.c.microcode.results) {
    if (id < first || id - first >= 256) continue;
    const uint32_t n = id - first;
    fw.ans.out[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    fw.ans.out[kStatusCodesAt + n] = code;
  }
}

// Mailbox byte 0: 1 takes the drives offline for a microcode update, 0
// brings them back.
void hOfflineSwitch(Fw &fw) {
  if (fw.mb(0) > 1) return fw.fail(kQdxStatInvalidParameter);
  fw.c.microcode.offline = fw.mb(0) == 1;
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x01130100, hOfflineSwitch},
    {0x01130200, hAnnounce},
    {0x01130300, hParallelStatus},
};

}  // namespace
}  // namespace hwsim

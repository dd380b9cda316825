// The microcode announcement (0x01130200): before a drive or an enclosure
// receives a firmware image through pass-through requests, the controller
// is told its size and the number of transfers. One transfer at a time;
// the drives of an array are updated one after the other.
#include "platform/hwsim/FwCore.h"

namespace hwsim {
namespace {

constexpr uint8_t kStatMicrocodeInProgress = 0x32;  // another update has not completed
constexpr uint8_t kStatOneDrivePerArray = 0x40;
constexpr uint32_t kAnnouncementLifetime = 300;     // seconds an unfinished transfer blocks others

void hAnnounce(Fw &fw) {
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
  const bool pending = m.active && fw.sys.clock.now - m.announcedAt <= kAnnouncementLifetime;
  if (pending && m.deviceId != id) {
    const SimArray *mine = d != nullptr ? arrayOfDrive(fw.c, id) : nullptr;
    if (mine != nullptr && mine == arrayOfDrive(fw.c, m.deviceId)) return fw.fail(kStatOneDrivePerArray);
    return fw.fail(kStatMicrocodeInProgress);
  }
  m.active = true;
  m.deviceId = id;
  m.transfers = transfers;
  m.size = size;
  m.announcedAt = fw.sys.clock.now;
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x01130200, hAnnounce},
};

}  // namespace
}  // namespace hwsim

// The drive list record (CTRL/4) both libraries answer from their drive
// caches.
#ifndef HBA_COMMON_MPT_PD_LIST_H
#define HBA_COMMON_MPT_PD_LIST_H

#include <stdint.h>

#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

namespace hba {

// 32 + 24 bytes per entry; the smaller of that and `size` lands in
// `buffer`.
void WritePdList(const std::vector<QdxPdAddress> &entries, void *buffer, uint32_t size);

// The enclosure pass of a drive-cache rebuild: every record that belongs to
// an enclosure (by enclosure index, or by SEP handle) takes that enclosure's
// own fields from the enclosure's own record (device id equal to its
// enclosure device id). Which fields is each library's own: `copy(record,
// enclosure, byIndex)`.
template <class Record, class Copy>
void ApplyEnclosureFields(Record *records, uint32_t count, Copy copy) {
  for (uint32_t s = 0; s < count; ++s) {
    const Record &encl = records[s];
    if (encl.deviceId != encl.enclDeviceId || encl.enclDeviceId == 0xFFFF) continue;
    for (uint32_t h = 0; h < count; ++h) {
      Record &r = records[h];
      const bool sameIndex = r.enclIndex == encl.enclIndex;
      const bool sameSep = r.sepHandle != 0xFFFF && r.sepHandle == encl.sepHandle;
      if (sameIndex || sameSep) copy(r, encl, sameIndex);
    }
  }
}

// The fields both libraries' drive-cache records hold before a device's
// pages fill them: no volume, enclosure, disk number, paths or partner.
template <class Record>
void BlankPdRecord(Record *pd) {
  pd->volumeTargetId = 0xFFFF;
  pd->enclDeviceId = 0xFFFF;
  pd->sepHandle = 0xFFFF;
  pd->enclIndex = 0;
  pd->physDiskNum = 0xFF;
  pd->physDiskState = 0;
  pd->pathBits = 0;
  pd->enclosureManagement = 0;
  pd->sepBus = pd->sepTarget = 0xFF;
  pd->sgpioEnclosure = 0;
  pd->partnerTargetId = 0xFFFF;
  pd->partnerEnclDeviceId = 0xFFFF;
}

// The status kept by record in `statuses` for the cached device, 0 when it
// is not in the cache. The caller holds read access; `holds(record)` tells
// a record that holds a device.
template <class Record, class Holds>
[[nodiscard]] uint32_t RecordStatus(const Record *records, const uint32_t *statuses, uint32_t count,
                                    uint16_t deviceId, Holds holds) {
  for (uint32_t i = 0; i < count; ++i)
    if (holds(records[i]) && records[i].deviceId == deviceId) return statuses[i];
  return 0;
}

// The status of the enclosure page a cached device's enclosure fields rest
// on when that page could not be read: its own (`pageStatus`, the status
// of each record's own enclosure page), else that of its enclosure's own
// device, whose drives are otherwise read whole; 0 when they are known or
// the device is not in the cache. The caller holds read access;
// `holds(record)` tells a record that holds a device.
template <class Record, class Holds>
[[nodiscard]] uint32_t EnclosureReadStatus(const Record *records, const uint32_t *pageStatus,
                                           const bool *enclosureUnread, uint32_t count, uint16_t deviceId,
                                           Holds holds) {
  auto at = [&](uint16_t id) -> int {
    for (uint32_t i = 0; i < count; ++i)
      if (holds(records[i]) && records[i].deviceId == id) return static_cast<int>(i);
    return -1;
  };
  const int own = at(deviceId);
  if (own < 0 || !enclosureUnread[own]) return 0;
  uint32_t status = pageStatus[own];
  const int sep = status == 0 ? at(records[own].enclDeviceId) : -1;
  if (sep >= 0) status = pageStatus[sep];
  // Marked without a status of its own or of its enclosure's: still not
  // known.
  return status != 0 ? status : static_cast<uint32_t>(AB_ERR_INVALID_PARAM);
}

}  // namespace hba

#endif

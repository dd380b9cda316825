// The drive list record (CTRL/4) both libraries answer from their drive
// caches.
#ifndef HBA_COMMON_MPT_PD_LIST_H
#define HBA_COMMON_MPT_PD_LIST_H

#include <stdint.h>

#include <vector>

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

}  // namespace hba

#endif

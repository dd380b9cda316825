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

}  // namespace hba

#endif

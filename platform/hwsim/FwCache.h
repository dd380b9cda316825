// What the cache-configuration handlers (FwCache.cpp) offer the other
// virtual-drive handlers: online capacity expansion, which arrives as a
// reconstruction request, and the allowed-operation bits that depend on
// expansion and broken-off mirrors.
#ifndef HWSIM_FW_CACHE_H
#define HWSIM_FW_CACHE_H

#include <cstdint>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxLdRecords.h"

namespace hwsim {

// A reconstruction request that keeps the drives and asks for a share of
// the free space after the virtual drive (operation 0, share 1-100).
bool fwIsExpansionRequest(const QdxVdReconRecord &r);
// Starts the expansion of a drive of one span that is the last on its
// array: the span takes the share of the free space after it and a
// reconstruction runs on the clock.
void fwStartExpansion(Fw &fw, SimLd &ld, const QdxVdReconRecord &r);
// Allowed-operation bits of the virtual drive for expansion into free
// space and for joining its broken-off mirror.
uint32_t fwCacheAllowedOps(const SimController &c, const SimLd &ld);

}  // namespace hwsim

#endif

// The recursive mutexes of both libraries (each library logs through its
// own channel).
#ifndef HBA_COMMON_HBA_SYNC_H
#define HBA_COMMON_HBA_SYNC_H

#include <pthread.h>
#include <stdint.h>

#include "hba/common/MptTransport.h"

namespace hba {

// 0 or 0x8018; the failing step is logged.
[[nodiscard]] uint32_t ABInitMutex(const MptLib &lib, pthread_mutex_t *mutex);
// 0 or 0x8027.
[[nodiscard]] uint32_t ABAcquireMutex(pthread_mutex_t *mutex);
// 0 or 0x8026.
[[nodiscard]] uint32_t ABReleaseMutex(pthread_mutex_t *mutex);
// 0 or 0x8025.
[[nodiscard]] uint32_t ABDestroyMutex(pthread_mutex_t *mutex);

}  // namespace hba

#endif

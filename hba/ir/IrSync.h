// The IR library's recursive mutexes and its millisecond sleep (every wait
// of the library goes through the OS seam's sleep).
#ifndef HBA_IR_IR_SYNC_H
#define HBA_IR_IR_SYNC_H

#include <pthread.h>
#include <stdint.h>

namespace ir {

// 0 or 0x8018; the failing step is logged.
[[nodiscard]] uint32_t ABInitMutex(pthread_mutex_t *mutex);
// 0 or 0x8027.
[[nodiscard]] uint32_t ABAcquireMutex(pthread_mutex_t *mutex);
// 0 or 0x8026.
[[nodiscard]] uint32_t ABReleaseMutex(pthread_mutex_t *mutex);
// 0 or 0x8025.
[[nodiscard]] uint32_t ABDestroyMutex(pthread_mutex_t *mutex);
void Sleep(uint32_t milliseconds);

}  // namespace ir

#endif

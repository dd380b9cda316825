/*
 * Turns pthread results into the library's status codes for recursive mutexes, which are
 * initialised once, locked and unlocked in pairs, then destroyed; only initialisation logs its
 * failures.
 */
#include "hba/common/HbaSync.h"

#include "ambrisol/AbLibCommand.h"

namespace hba {

[[nodiscard]] uint32_t ABInitMutex(const MptLib &lib, pthread_mutex_t *mutex) {
  pthread_mutexattr_t attr;
  int err = pthread_mutexattr_init(&attr);
  if (err != 0) {
    MptLog(lib, kMptLogFail, "ABInitMutex: pthread_mutexattr_init failed!! err %d\n", err);
    return AB_ERR_MUTEX_INIT;
  }
  uint32_t rc = AB_SUCCESS;
  // Set before the mutex is made, since pthread_mutex_init reads it; if refused, no mutex is made.
  if ((err = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE)) != 0) {
    MptLog(lib, kMptLogFail, "ABInitMutex: pthread_mutexattr_settype failed!! err %d\n", err);
    rc = AB_ERR_MUTEX_INIT;
  } else if ((err = pthread_mutex_init(mutex, &attr)) != 0) {
    MptLog(lib, kMptLogFail, "ABInitMutex: pthread_mutex_init failed!! err %d\n", err);
    rc = AB_ERR_MUTEX_INIT;
  }
  // Reached after either failure too; destroying the attributes leaves a mutex made from them
  // unaffected.
  pthread_mutexattr_destroy(&attr);
  return rc;
}

[[nodiscard]] uint32_t ABAcquireMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_lock(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_ACQUIRE;
}

// A thread that locked twice must call this twice before another thread can enter.
[[nodiscard]] uint32_t ABReleaseMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_unlock(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_RELEASE;
}

[[nodiscard]] uint32_t ABDestroyMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_destroy(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_DESTROY;
}

}  // namespace hba

#include "hba/ir/IrSync.h"

#include "hba/common/HbaSync.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrTransport.h"

namespace ir {

uint32_t ABInitMutex(pthread_mutex_t *mutex) { return hba::ABInitMutex(IrMptLib(), mutex); }
uint32_t ABAcquireMutex(pthread_mutex_t *mutex) { return hba::ABAcquireMutex(mutex); }
uint32_t ABReleaseMutex(pthread_mutex_t *mutex) { return hba::ABReleaseMutex(mutex); }
uint32_t ABDestroyMutex(pthread_mutex_t *mutex) { return hba::ABDestroyMutex(mutex); }
void Sleep(uint32_t milliseconds) { IrOsPort().sleepMs(milliseconds); }

}  // namespace ir

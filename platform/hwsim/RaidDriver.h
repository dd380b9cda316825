// The simulated RAID drivers: the classic device nodes of the three driver
// families and the "qdxIoctlInterface"+N management-interface instances.
// They decode the 276-byte driver packet, answer the requests the driver
// answers itself and hand firmware commands to the controller's firmware.
#ifndef HWSIM_RAID_DRIVER_H
#define HWSIM_RAID_DRIVER_H

#include <cstdint>

#include "platform/hwsim/SimModel.h"
#include "hwsim/SimBackend.h"

namespace hwsim {

// Each returns 0 or -errno; *changed is set when the state changed.
[[nodiscard]] int raidClassicIoctl(SimSystemState &sys, uint32_t family, unsigned long request, void *arg,
                                   bool *changed);
[[nodiscard]] int raidMgmtOpen(const SimSystemState &sys, const MgmtSignatureDesc &signature, uint32_t *instance);
// The management-interface names the controllers of sys are reached by.
std::vector<std::string> raidMgmtInterfaceNames(const SimSystemState &sys);
[[nodiscard]] int raidMgmtInvoke(SimSystemState &sys, uint32_t instance, uint64_t callbackId, uint32_t numParams,
                                 void *const *params, const uint32_t *paramSizes, bool *changed);

}  // namespace hwsim

#endif

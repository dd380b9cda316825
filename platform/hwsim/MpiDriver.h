// The simulated driver of the message-passing adapters: its management
// instances "msgzolIoctlInterface"+N and its control nodes. It checks the
// signature an instance is opened with, decodes the driver records of
// every request, answers what the driver answers itself (adapter
// information, PCI configuration space, event log, reset, bus/target
// mapping, diagnostic buffers) and hands MPI2 commands to the adapter's
// firmware. Addresses inside records are 32-bit addresses of the caller.
#ifndef HWSIM_MPI_DRIVER_H
#define HWSIM_MPI_DRIVER_H

#include <cstdint>
#include <string>
#include <vector>

#include "hwsim/SimBackend.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

// Each returns 0 or -errno; *changed is set when the state changed.
// `caller` is the process that sends the request.
[[nodiscard]] int mpiMgmtOpen(const SimSystemState &sys, const MgmtSignatureDesc &signature, uint32_t *instance);
// The management interfaces the adapters offer, by name.
std::vector<std::string> mpiMgmtInterfaceNames(const SimSystemState &sys);
[[nodiscard]] int mpiMgmtInvoke(SimSystemState &sys, uint32_t instance, uint64_t callbackId, uint32_t numParams,
                                void *const *params, const uint32_t *paramSizes, int32_t caller, bool *changed);
// The node is one the driver serves (an adapter sits on it).
bool mpiNodeServed(const SimSystemState &sys, const std::string &node);
[[nodiscard]] int mpiNodeIoctl(SimSystemState &sys, const std::string &node, unsigned long request, void *arg, int32_t caller,
                               bool *changed);

}  // namespace hwsim

#endif

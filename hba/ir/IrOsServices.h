// The IR library's answers from the host's view of an adapter: the driver
// version with the running kernel's name and version.
#ifndef HBA_IR_IR_OS_SERVICES_H
#define HBA_IR_IR_OS_SERVICES_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

namespace ir {

// CTRL/11: VZ_PCI_INFORMATION (112 bytes).
[[nodiscard]] uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *rec);
// The controller's PCI configuration space from the driver, else from the
// host utility "/usr/libexec/pci-info".
[[nodiscard]] uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t *buffer, uint32_t length);

// The host's rescan of the controller's vmkernel adapter after a change of
// its volumes: up to 20 tries, 3 seconds apart. 0, 0x800A for an unknown
// controller, 0x8019 when the adapter cannot be named or never rescans,
// -1 when the console-OS query fails.
[[nodiscard]] int ab_vmware_rescan(uint32_t ctrlId);

// CTRL/19: VZ_DRIVER_VERSION (112 bytes).
[[nodiscard]] uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *rec);
// Fills the OS name and version of the record; 1.
int GetOSVersion(AB_DRIVER_VERSION_S *record);
// 0, or -1 when uname fails or the release has no dot.
[[nodiscard]] int ab_get_kernel_version(int *major, int *minor);

}  // namespace ir

#endif

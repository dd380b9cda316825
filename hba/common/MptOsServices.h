// Answers from the host's view of an adapter that the IR and IT libraries
// share: PCI information (from the driver, else the host utility
// "/usr/libexec/pci-info") and the driver version with the running
// kernel's name and version.
#ifndef HBA_COMMON_MPT_OS_SERVICES_H
#define HBA_COMMON_MPT_OS_SERVICES_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptTransport.h"

namespace hba {

// CTRL/11: VZ_PCI_INFORMATION (112 bytes).
[[nodiscard]] uint32_t GetPCIInfo(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetPCIInfoFunc(const MptLib &lib, uint32_t ctrlId, uint8_t *buffer, uint32_t length);
// CTRL/19: VZ_DRIVER_VERSION (112 bytes).
[[nodiscard]] uint32_t GetDriverVersion(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec);
// Always 1: a name or version that cannot be had stays empty.
int GetOSVersion(const MptLib &lib, AB_DRIVER_VERSION_S *record);
[[nodiscard]] int ab_get_kernel_version(const MptLib &lib, int *major, int *minor);

}  // namespace hba

#endif

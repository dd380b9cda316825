// PCI information of a controller (CTRL/11): asked of the driver, else of
// the host tool "/usr/libexec/pci-info".
#ifndef AMBRISOL_AB_PCI_INFO_H
#define AMBRISOL_AB_PCI_INFO_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

extern "C" {
[[nodiscard]] uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *p);  // 1/11
}

#endif

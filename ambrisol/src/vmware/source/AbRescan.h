// Makes the host learn of created or removed virtual drives: adapter
// rescans, and the body of the rescan thread.
#ifndef AMBRISOL_AB_RESCAN_H
#define AMBRISOL_AB_RESCAN_H

#include <dirent.h>
#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"

extern "C" {

// mode 1 add, 2 clear, 3 delete; the target id is not used.
[[nodiscard]] uint32_t ExposeLdsToOs(uint32_t ctrlId, uint32_t targetId, uint32_t mode);
[[nodiscard]] uint32_t ab_vmware_rescan(uint32_t ctrlId);
// 1 for host-number directory names (digits only), else 0.
[[nodiscard]] int is_int_value(const struct dirent *entry);
uint32_t ScanThreadProc(AB_SCAN_THREAD_ARGS_T *args);
}

#endif

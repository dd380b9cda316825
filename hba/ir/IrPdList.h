// The drive list of an IR adapter (CTRL/4), answered from its drive cache.
#ifndef HBA_IR_IR_PD_LIST_H
#define HBA_IR_IR_PD_LIST_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

namespace ir {

// 32 + 24 bytes per listed drive; the smaller of that and `size` lands in
// `buffer`.
[[nodiscard]] uint32_t GetPDListIR(uint32_t ctrlId, void *buffer, uint32_t size);
[[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

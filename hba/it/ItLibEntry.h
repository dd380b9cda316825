// The IT library's entry point ProcessLibCommandIT and its library-level
// commands: InitLib with the discovery of initiator-target adapters,
// GetCtrlList, the versions, the library parameters and ExitLib.
#ifndef HBA_IT_IT_LIB_ENTRY_H
#define HBA_IT_IT_LIB_ENTRY_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

extern "C" [[nodiscard]] int ProcessLibCommandIT(AB_LIB_CMD_PARAM_S *record);

namespace it {

[[nodiscard]] uint32_t InitLib(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetCtrlList(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetLibVersion(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetExtLibVersion(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *rec);
uint32_t ExitLib();
void CleanLibrary();
// Finds the adapters, sets each one up and fills the list.
[[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list);

}  // namespace it

#endif

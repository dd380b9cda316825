/*
 * Ties the shared manufacturing-page save and restore to the IR library: the wrappers pass
 * IrManPageLib() to the hba function of the same name and return its result.
 */
#include "hba/ir/IrManPages.h"

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrTransport.h"

namespace ir {

hba::ManPageSave gIrManPageSave;

const hba::ManPageLib &IrManPageLib() {
  // Built on the first call and kept. It points at gIrManPageSave, so a save and the restore that
  // follows work on the same state, whichever adapter is named.
  static const hba::ManPageLib lib = {&IrConfigOps(), &gIrManPageSave, &gMaxManPage, ResetControllerFunc, doFwDownload};
  return lib;
}

void ResetSaveState() { hba::ResetSaveState(IrManPageLib()); }

[[nodiscard]] int StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t mode) {
  return hba::StoreOrRestoreConfigPage(IrManPageLib(), ctrlId, mode);
}

int SaveManPages(uint32_t ctrlId) { return hba::SaveManPages(IrManPageLib(), ctrlId); }
int GenerateSaveFileName(uint32_t ctrlId) { return hba::GenerateSaveFileName(IrManPageLib(), ctrlId); }
[[nodiscard]] uint32_t CompareManPageToSave(uint32_t ctrlId, uint8_t page) {
  return hba::CompareManPageToSave(IrManPageLib(), ctrlId, page);
}
int RestoreManPages(uint32_t ctrlId) { return hba::RestoreManPages(IrManPageLib(), ctrlId); }
int CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t *data, uint16_t page, uint16_t length) {
  return hba::CheckIfPageExistsAndRestore(IrManPageLib(), ctrlId, data, page, length);
}

}  // namespace ir

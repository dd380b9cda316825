// The manufacturing pages around a firmware downgrade of an IR adapter, on
// the shared save and restore with the IR library's own save state.
#ifndef HBA_IR_IR_MAN_PAGES_H
#define HBA_IR_IR_MAN_PAGES_H

#include <cstdint>

#include "hba/common/MptManPages.h"

namespace ir {

inline constexpr uint32_t kIrSaveBufferSize = hba::kMptSaveBufferSize;
inline constexpr const char *kIrDummySaveFile = hba::kMptDummySaveFile;

// The IR library's save state, and its fields by their names.
extern hba::ManPageSave gIrManPageSave;
inline uint8_t (&gfilebuffer)[kIrSaveBufferSize] = gIrManPageSave.fileBuffer;
inline uint32_t &gcurBufOffset = gIrManPageSave.curBufOffset;
inline uint8_t *&gConfigImage = gIrManPageSave.configImage;
inline uint32_t &gConfigFile = gIrManPageSave.configFile;
inline char (&gsaveFileName)[24] = gIrManPageSave.saveFileName;
// The first page write-back failure of the last restore (0: none).
inline uint32_t &gRestoreStatus = gIrManPageSave.restoreStatus;

const hba::ManPageLib &IrManPageLib();

// Empties the save state (the start of a downgrade).
void ResetSaveState();
// Mode 1 save, mode 2 restore; 1 success, 0 failure.
[[nodiscard]] int StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t mode);
[[nodiscard]] int SaveManPages(uint32_t ctrlId);
int GenerateSaveFileName(uint32_t ctrlId);
[[nodiscard]] uint32_t CompareManPageToSave(uint32_t ctrlId, uint8_t page);
[[nodiscard]] int RestoreManPages(uint32_t ctrlId);
[[nodiscard]] int CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t *data, uint16_t page, uint16_t length);
using hba::CompareMarker;

}  // namespace ir

#endif

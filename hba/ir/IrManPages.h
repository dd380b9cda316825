// The manufacturing pages around a firmware downgrade: every page whose
// NVRAM copy differs from its default is recorded in a save file in the
// current directory and in memory, and written back after the download.
#ifndef HBA_IR_IR_MAN_PAGES_H
#define HBA_IR_IR_MAN_PAGES_H

#include <cstdint>

namespace ir {

inline constexpr uint32_t kIrSaveBufferSize = 65536;
inline constexpr const char *kIrDummySaveFile = "DmyName_SaveCnfig.dat";

extern uint8_t gfilebuffer[kIrSaveBufferSize];
extern uint32_t gcurBufOffset;
extern uint8_t *gConfigImage;
extern uint32_t gConfigFile;
extern char gsaveFileName[24];

// Empties the save state (the start of a downgrade).
void ResetSaveState();
// Mode 1 save, mode 2 restore; 1 success, 0 failure.
int StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t mode);
int SaveManPages(uint32_t ctrlId);
int GenerateSaveFileName(uint32_t ctrlId);
uint32_t CompareManPageToSave(uint32_t ctrlId, uint8_t page);
int ComparePageData(const uint8_t *a, const uint8_t *b, uint32_t length);
int RestoreManPages(uint32_t ctrlId);
int CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t *data, uint16_t page, uint16_t length);
bool CovertDec(const char *text, uint32_t *value);
bool CompareMarker(const uint8_t *at, const char *marker);
// The first page write-back failure of the last restore (0: none).
extern uint32_t gRestoreStatus;

}  // namespace ir

#endif

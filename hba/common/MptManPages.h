// The manufacturing pages around a firmware downgrade, for both libraries:
// every page whose NVRAM copy differs from its default is recorded in a
// save file in the current directory and in memory, and written back after
// the download; and the downgrade sequence itself. Each library keeps its
// own save state and hands in its page requests, download and reset.
#ifndef HBA_COMMON_MPT_MAN_PAGES_H
#define HBA_COMMON_MPT_MAN_PAGES_H

#include <stdint.h>

#include "cli/services/ResultFunction.h"
#include "hba/common/MptDcmd.h"

namespace hba {

inline constexpr uint32_t kMptSaveBufferSize = 65536;
inline constexpr const char *kMptDummySaveFile = "DmyName_SaveCnfig.dat";

// One library's save state.
struct ManPageSave {
  uint8_t fileBuffer[kMptSaveBufferSize];
  uint32_t curBufOffset;
  uint8_t *configImage;
  uint32_t configFile;
  char saveFileName[24];
  uint32_t restoreStatus;  // the first page write-back failure of the last restore
  bool dummyWritten;       // the dummy-named file was written by this process
};

struct ManPageLib {
  const ConfigOps *ops;
  ManPageSave *save;
  const uint8_t *maxManPage;  // pages 0 to this - 1 are handled
  ResultFunction<int(uint32_t ctrlId)> reset;
  ResultFunction<uint32_t(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset)> download;
};

void ResetSaveState(const ManPageLib &m);
// Mode 1 save, mode 2 restore; 1 success, 0 failure.
[[nodiscard]] int StoreOrRestoreConfigPage(const ManPageLib &m, uint32_t ctrlId, uint8_t mode);
[[nodiscard]] int SaveManPages(const ManPageLib &m, uint32_t ctrlId);
// Always 1: without manufacturing page 5 the placeholder name is used.
int GenerateSaveFileName(const ManPageLib &m, uint32_t ctrlId);
[[nodiscard]] uint32_t CompareManPageToSave(const ManPageLib &m, uint32_t ctrlId, uint8_t page);
[[nodiscard]] int ComparePageData(const ManPageLib &m, const uint8_t *a, const uint8_t *b, uint32_t length);
[[nodiscard]] int RestoreManPages(const ManPageLib &m, uint32_t ctrlId);
// Always 1: a page that is not restored is kept in the save state's
// restoreStatus.
int CheckIfPageExistsAndRestore(const ManPageLib &m, uint32_t ctrlId, const uint8_t *data, uint16_t page,
                                uint16_t length);
bool CovertDec(const ManPageLib &m, const char *text, uint32_t *value);
bool CompareMarker(const uint8_t *at, const char *marker);

// The downgrade: pages saved, persistent region cleaned, image downloaded,
// adapter reset, pages restored.
[[nodiscard]] uint32_t DownloadFirmware(const ManPageLib &m, uint32_t ctrlId, const uint8_t *image, int32_t size);
// After a successful downgrade: the save file goes.
void DeleteSaveFile(const ManPageLib &m);

}  // namespace hba

#endif

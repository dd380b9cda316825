#include "hba/common/MptManPages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/ReplacementFile.h"
#include "hba/common/MptFlash.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {

namespace {

constexpr const char *kStart = "<$#ST#$>";
constexpr const char *kEnd = "<$#ED#$>";
constexpr const char *kPageStart = "<$#PS#$>";
constexpr const char *kPageEnd = "<$#PE#$>";

uint8_t hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 255;
}

AB_CONFIG_PAGE_S manPage(uint32_t ctrlId, uint8_t page) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  return icp;
}

[[nodiscard]] uint32_t ReadManufacturingPage(const ManPageLib &m, uint32_t ctrlId, uint8_t page, uint16_t length, uint8_t action,
                               void **buffer) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  icp.dataLen = length;
  icp.pData = *buffer;
  uint32_t rc = m.ops->read(&icp, action);
  *buffer = icp.pData;
  return rc;
}

[[nodiscard]] uint32_t WriteManufacturingPage(const ManPageLib &m, uint32_t ctrlId, uint8_t page, uint16_t length, void *buffer) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  icp.dataLen = length;
  icp.pData = buffer;
  return m.ops->write(&icp, kMpi2ConfigActionPageWriteNvram);
}

[[nodiscard]] uint32_t pageSize(const ManPageLib &m, uint32_t ctrlId, uint8_t page, uint32_t *size) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  uint32_t rc = m.ops->size(&icp);
  *size = rc == AB_SUCCESS ? icp.dataLen : 0;
  return rc;
}

}  // namespace

void ResetSaveState(const ManPageLib &m) {
  ManPageSave &S = *m.save;
  S.curBufOffset = 0;
  S.configImage = nullptr;
  S.configFile = 0;
  std::memset(S.fileBuffer, 0, sizeof S.fileBuffer);
  std::memset(S.saveFileName, 0, sizeof S.saveFileName);
  S.restoreStatus = 0;
}

bool CompareMarker(const uint8_t *at, const char *marker) { return std::memcmp(at, marker, 8) == 0; }

[[nodiscard]] int ComparePageData(const ManPageLib &m, const uint8_t *a, const uint8_t *b, uint32_t length) {
  const MptLib &L = *m.ops->lib;
  MptLog(L, kMptLogStep, "ComparePageData : Entry\n");
  for (uint32_t p = 0; p < length; ++p)
    if (a[p] != b[p]) {
      MptLog(L, kMptLogFail, "ComparePageData : Mismatch at page length 0x%x\n", p);
      MptLog(L, kMptLogStep, "ComparePageData : Exit\n");
      return 0;
    }
  MptLog(L, kMptLogStep, "ComparePageData : Exit\n");
  return 1;
}

int GenerateSaveFileName(const ManPageLib &m, uint32_t ctrlId) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  MptLog(L, kMptLogStep, "GenerateSaveFileName : Entry\n");
  void *page = std::calloc(1, sizeof(Mpi2ManufacturingPage5));
  if (!page) {
    MptLog(L, kMptLogFail, "GeneratSaveFileName: Memory alloc pMnfPage5 failed\n");
    std::snprintf(S.saveFileName, sizeof S.saveFileName, "%s", kMptDummySaveFile);
    return 1;
  }
  uint32_t rc = ReadManufacturingPage(m, ctrlId, 5, sizeof(Mpi2ManufacturingPage5), kMpi2ConfigActionPageReadCurrent, &page);
  if (rc != AB_SUCCESS) {
    std::snprintf(S.saveFileName, sizeof S.saveFileName, "%s", kMptDummySaveFile);
    MptLog(L, kMptLogFail, "\tERROR: Cannot Determine SASADDRESS To Generate the filename to save Configuration.\n\n");
  } else {
    const auto *p5 = static_cast<const Mpi2ManufacturingPage5 *>(page);
    MptLog(L, kMptLogStep, "**********************************************************\n");
    MptLog(L, kMptLogStep, "*\n");
    MptLog(L, kMptLogStep, "*  Manufacturing Page 5 Settings - MPI Adapter %d\n", static_cast<int>(ctrlId & 0xFFFF));
    MptLog(L, kMptLogStep, "*\n");
    MptLog(L, kMptLogStep, "**********************************************************\n\n");
    MptLog(L, kMptLogStep, "\n");
    MptLog(L, kMptLogStep, "\tNumPhys - %d", p5->NumPhys);
    const uint64_t wwid = p5->Phy[0].WWID;
    std::snprintf(S.saveFileName, sizeof S.saveFileName, "%08x%08x.dat", static_cast<uint32_t>(wwid >> 32),
                  static_cast<uint32_t>(wwid) & 0x0FFFFFFF);
  }
  std::free(page);
  MptLog(L, kMptLogStep, "\tThe configuration will be saved to file : %s.\n\n", S.saveFileName);
  MptLog(L, kMptLogStep, "GenerateSaveFileName : Exit\n");
  return 1;
}

[[nodiscard]] uint32_t CompareManPageToSave(const ManPageLib &m, uint32_t ctrlId, uint8_t page) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  MptLog(L, kMptLogStep, "CompareManPageToSave : Entry\n");
  uint32_t length = 0;
  uint32_t rc = pageSize(m, ctrlId, page, &length);
  MptLog(L, kMptLogStep, "CompareManPageToSave : rval of getconfigPageSize = %d\n", rc);
  MptLog(L, kMptLogStep, "CompareManPageToSave : Got man page %d information and Length = %d\n", page, length);
  if (rc != AB_SUCCESS || length == 0) {
    MptLog(L, kMptLogStep, "CompareManPageToSave : Returning without saving the Manpage pageNumber = %d length = %d rval = %d\n", page,
             length, rc);
    return 1;
  }
  MptLog(L, kMptLogStep, "CompareManPageToSave : Trying to fetch NVRAM and Default region\n");
  void *nvram = std::calloc(1, length), *defaults = std::calloc(1, length);
  if (!nvram || !defaults) {
    MptLog(L, kMptLogStep, "CompareManPageToSave : Man Page %d in NVRAM and Default region are same = %d\n", page, 1);
    std::free(nvram);
    std::free(defaults);
    return 0;
  }
  int same = 1;
  MptLog(L, kMptLogStep, "CompareManPageToSave : NVRAM %d Man page \n", page);
  rc = ReadManufacturingPage(m, ctrlId, page, static_cast<uint16_t>(length), kMpi2ConfigActionPageReadNvram, &nvram);
  if (rc == AB_SUCCESS) {
    // A debug dump, whose status is always success.
    (void)L.hexDump(kMptLogProgress, "NVRAM Page", nvram, length);
    MptLog(L, kMptLogStep, "CompareManPageToSave: Default %d Man page \n", page);
    rc = ReadManufacturingPage(m, ctrlId, page, static_cast<uint16_t>(length), kMpi2ConfigActionPageReadDefault, &defaults);
    if (rc == AB_SUCCESS) {
      (void)L.hexDump(kMptLogProgress, "Default Page", defaults, length);
      same = ComparePageData(m, static_cast<uint8_t *>(nvram), static_cast<uint8_t *>(defaults), length);
    }
  }
  MptLog(L, kMptLogStep, "CompareManPageToSave : Man Page %d in NVRAM and Default region are same = %d\n", page, same);
  // A record that would not fit the save buffer (the end marker included)
  // is not written.
  if (!same && rc == AB_SUCCESS) {
    if (S.curBufOffset + 32 + length + 8 <= kMptSaveBufferSize) {
      uint8_t *at = S.fileBuffer + S.curBufOffset;
      std::memcpy(at, kPageStart, 8);
      char digits[17];
      std::snprintf(digits, sizeof digits, "%08d%08d", page, static_cast<int>(length));
      std::memcpy(at + 8, digits, 16);
      std::memcpy(at + 24, nvram, length);
      std::memcpy(at + 24 + length, kPageEnd, 8);
      S.curBufOffset += 32 + length;
    } else {
      rc = AB_ERR_NO_MEMORY;
    }
  }
  std::free(nvram);
  std::free(defaults);
  MptLog(L, kMptLogStep, "CompareManPageToSave : Exit\n");
  return rc;
}

[[nodiscard]] int SaveManPages(const ManPageLib &m, uint32_t ctrlId) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  MptLog(L, kMptLogStep, "SaveManPages : Entry\n");
  std::memset(S.saveFileName, 0, sizeof S.saveFileName);
  GenerateSaveFileName(m, ctrlId);
  S.curBufOffset = 0;
  std::memset(S.fileBuffer, ' ', sizeof S.fileBuffer);
  std::memcpy(S.fileBuffer, kStart, 8);
  S.curBufOffset = 8;
  MptLog(L, kMptLogStep, "SaveManPages: (*m.maxManPage) %d\n", (*m.maxManPage));
  int ok = 1;
  for (uint32_t page = 0; page < (*m.maxManPage); ++page) {
    MptLog(L, kMptLogStep, "SaveManPages: Getting %d Man page information\n", page);
    // A record the buffer cannot hold fails the save.
    if (CompareManPageToSave(m, ctrlId, static_cast<uint8_t>(page)) == AB_ERR_NO_MEMORY) ok = 0;
    MptLog(L, kMptLogStep, "SaveManPages: Finished getting %d man page information\n", page);
  }
  std::memcpy(S.fileBuffer + S.curBufOffset, kEnd, 8);
  S.curBufOffset += 8;
  if (!ok) return 0;
  // Written beside the file it replaces, readable by the owner only, never
  // through a link, and renamed over it only when whole: a failed write
  // leaves the old file as it was and no part of the new one. A dummy-named
  // file this process wrote for another adapter is kept.
  const bool dummy = std::strcmp(S.saveFileName, kMptDummySaveFile) == 0;
  struct stat existing;
  if (dummy && S.dummyWritten && ::lstat(S.saveFileName, &existing) == 0) {
    MptLog(L, kMptLogFail, "SaveManPages : cannot create %s, errno = %d\n", S.saveFileName, EEXIST);
    return 0;
  }
  ReplacementFile file;
  if (!file.open(S.saveFileName, 0600)) {
    MptLog(L, kMptLogFail, "SaveManPages : cannot create %s, errno = %d\n", S.saveFileName, file.error());
    return 0;
  }
  if (!file.write(S.fileBuffer, S.curBufOffset) || !file.commit()) {
    MptLog(L, kMptLogFail, "SaveManPages : fwrite Failed to write\n");
    return 0;
  }
  if (dummy) S.dummyWritten = true;
  MptLog(L, kMptLogStep, "SaveManPages : Exit\n");
  return 1;
}

bool CovertDec(const ManPageLib &m, const char *text, uint32_t *value) {
  const MptLib &L = *m.ops->lib;
  uint32_t v = 0;
  if (!text || !*text) return false;
  for (const char *p = text; *p; ++p) {
    uint8_t d = hexDigit(*p);
    if (d > 15) return false;
    uint32_t next = v * 10 + d;
    if (next < v || v > 0x19999999u) {
      MptLog(L, kMptLogStep, "CovertDec: Value Overwrapped");
      return false;
    }
    v = next;
  }
  *value = v;
  return true;
}

int CheckIfPageExistsAndRestore(const ManPageLib &m, uint32_t ctrlId, const uint8_t *data, uint16_t page,
                                uint16_t length) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  uint32_t size = 0;
  uint32_t rc = pageSize(m, ctrlId, static_cast<uint8_t>(page), &size);
  if (rc != AB_SUCCESS || size < 2) {
    MptLog(L, kMptLogFail, "CheckIfPageExistsAndRestore : Error for page %2d. Going for next page if any.\n", page);
    if (!S.restoreStatus) S.restoreStatus = rc != AB_SUCCESS ? rc : AB_ERR_INVALID_PARAM;
    return 1;
  }
  void *buf = std::calloc(1, size);
  if (!buf) {
    MptLog(L, kMptLogFail, "CheckIfPageExistsAndRestore : Could not allocate memory for Manufacturing page %2d Restored\n", page);
    if (!S.restoreStatus) S.restoreStatus = AB_ERR_NO_MEMORY;
    return 1;
  }
  rc = ReadManufacturingPage(m, ctrlId, static_cast<uint8_t>(page), static_cast<uint16_t>(size),
                             kMpi2ConfigActionPageReadNvram, &buf);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "CheckIfPageExistsAndRestore : Manufacturing page %2d Does not exist\n", page);
    if (!S.restoreStatus) S.restoreStatus = rc;
  } else {
    std::memcpy(buf, data, std::min<uint32_t>(size, length));
    rc = WriteManufacturingPage(m, ctrlId, static_cast<uint8_t>(page), static_cast<uint16_t>(size), buf);
    if (rc != AB_SUCCESS) {
      MptLog(L, kMptLogFail, "CheckIfPageExistsAndRestore : Manufacturing page %2d Not Restored\n", page);
      if (!S.restoreStatus) S.restoreStatus = rc;
    } else {
      MptLog(L, kMptLogStep, "CheckIfPageExistsAndRestore : Manufacturing page %2d Restored\n", page);
    }
  }
  std::free(buf);
  return 1;
}

[[nodiscard]] int RestoreManPages(const ManPageLib &m, uint32_t ctrlId) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  const uint32_t length = S.curBufOffset;
  if (!S.configFile || !S.configImage || length <= 8) {
    MptLog(L, kMptLogFail, "RestoreManPages: Buffer To Restore Do Not Have Valid Restore File Tag \n");
    return 0;
  }
  const uint8_t *b = S.configImage;
  if (CompareMarker(b, kStart)) {
    uint32_t i = 8;
    while (i + 8 <= length) {
      if (CompareMarker(b + i, kEnd)) {
        MptLog(L, kMptLogFail, "RestoreManPages: Reached end of file buffer\n");
        break;
      }
      if (!CompareMarker(b + i, kPageStart) || i + 24 > length) {
        ++i;
        continue;
      }
      char num[9] = {}, len[9] = {};
      std::memcpy(num, b + i + 8, 8);
      std::memcpy(len, b + i + 16, 8);
      uint32_t page = 0, size = 0;
      if (!CovertDec(m, num, &page) || !CovertDec(m, len, &size)) {
        i += 9;
        continue;
      }
      MptLog(L, kMptLogStep, "RestoreManPages : pgnum = %d, pgsize = %d\n", page, size);
      if (static_cast<uint64_t>(i) + 32 + size <= length && CompareMarker(b + i + 24 + size, kPageEnd))
        CheckIfPageExistsAndRestore(m, ctrlId, b + i + 24, static_cast<uint16_t>(page), static_cast<uint16_t>(size));
      if (static_cast<uint64_t>(i) + 32 + size > length) break;
      i += 32 + size;
    }
  }
  std::free(S.configImage);
  S.configImage = nullptr;
  MptLog(L, kMptLogStep, "RestoreManPages: Manufacturing Pages Update Completed.\n");
  return 1;
}

[[nodiscard]] int StoreOrRestoreConfigPage(const ManPageLib &m, uint32_t ctrlId, uint8_t mode) {
  const MptLib &L = *m.ops->lib;
  ManPageSave &S = *m.save;
  MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Entry\n");
  int result = 0;
  if (mode == 1 && S.configFile == 0) {
    if (SaveManPages(m, ctrlId)) {
      S.configFile = 1;
      result = 1;
      S.configImage = static_cast<uint8_t *>(std::malloc(S.curBufOffset));
      if (!S.configImage) {
        S.configFile = 0;
        result = 0;
      } else {
        std::memcpy(S.configImage, S.fileBuffer, S.curBufOffset);
      }
    } else {
      MptLog(L, kMptLogFail, "StoreOrRestoreConfigPage : ERROR:  Saving Manufacturing Pages failed!\n\n");
    }
  } else if (mode == 2 && S.configFile == 1) {
    MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Restoring Manufacturing Pages.\n\n");
    if (RestoreManPages(m, ctrlId)) {
      MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Restored Manufacturing Pages.\n\n");
      MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Resetting Adapter...\n");
      if (m.reset(ctrlId) == 0)
        MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Adapter Successfully Reset.\n\n");
      else
        MptLog(L, kMptLogFail, "StoreOrRestoreConfigPage : Adapter Reset Failed!\n\n");
      result = 1;
    } else {
      MptLog(L, kMptLogFail, "StoreOrRestoreConfigPage : ERROR:  Restoring Manufacturing Pages failed!\n\n");
    }
  }
  MptLog(L, kMptLogStep, "StoreOrRestoreConfigPage : Exit\n");
  return result;
}

[[nodiscard]] uint32_t DownloadFirmware(const ManPageLib &m, uint32_t ctrlId, const uint8_t *image, int32_t size) {
  const MptLib &L = *m.ops->lib;
  ResetSaveState(m);
  MptLog(L, kMptLogStep, "DownloadFirmware: Entry\n");
  if (*m.maxManPage != 0) {
    MptLog(L, kMptLogStep, "DownloadFirmware : Saving man pages gMaxManPage = %d. \n\n", *m.maxManPage);
    // Without a copy of the pages the erase would lose them: stop here.
    if (!StoreOrRestoreConfigPage(m, ctrlId, 1)) return AB_ERR_INVALID_PARAM;
  }
  MptLog(L, kMptLogStep, "DownloadFirmware: Erasing Persistent Configuration Pages Region...\n");
  MptLog(L, kMptLogStep, "DownloadFirmware: Do Not Power Off Or Unplug Your Computer\n");
  uint32_t rc = UseToolBoxToClean(L, ctrlId, kMptCleanPersistent);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "DownloadFirmware : Failed Erase Persistent region\n");
    return rc;
  }
  MptLog(L, kMptLogStep, "DownloadFirmware : Done with the cleaning of the persistent data in NVRAM\n");
  rc = m.download(ctrlId, kMpi2FwImageTypeFirmware, image, size, 0);
  if (rc != AB_SUCCESS) {
    MptLog(L, kMptLogFail, "DownloadFirmware : Firmware Download Failed\n\n");
    return rc;
  }
  MptLog(L, kMptLogStep, "DownloadFirmware : Downgrading of the Firmware is completed succesfully\n");
  MptLog(L, kMptLogStep, "DownloadFirmware : Resetting Adapter...\n");
  const uint32_t reset = static_cast<uint32_t>(m.reset(ctrlId));
  if (reset == AB_SUCCESS)
    MptLog(L, kMptLogStep, "DownloadFirmware : Adapter Successfully Reset.\n\n");
  else
    MptLog(L, kMptLogFail, "DownloadFirmware : Adapter Reset Failed!\n\n");
  // Its answer is 0 also when there was nothing to restore (no pages were
  // saved); a saved page that could not be written back is kept in
  // restoreStatus, and fails the downgrade.
  (void)StoreOrRestoreConfigPage(m, ctrlId, 2);
  if (reset == AB_SUCCESS && m.save->restoreStatus != AB_SUCCESS) return m.save->restoreStatus;
  return reset;
}

void DeleteSaveFile(const ManPageLib &m) {
  const MptLib &L = *m.ops->lib;
  if (!m.save->saveFileName[0]) return;
  MptLog(L, kMptLogStep, "FlashCtrlFirmware : Deleting the file = %s\n", m.save->saveFileName);
  if (::unlink(m.save->saveFileName) == 0)
    MptLog(L, kMptLogStep, "FlashCtrlFirmware : File deleted successfully\n");
  else
    MptLog(L, kMptLogFail, "FlashCtrlFirmware : unlink() failed, errno = %d\n", errno);
}

}  // namespace hba

#include "hba/ir/IrManPages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {

uint8_t gfilebuffer[kIrSaveBufferSize];
uint32_t gcurBufOffset = 0;
uint8_t *gConfigImage = nullptr;
uint32_t gConfigFile = 0;
char gsaveFileName[24] = {};
uint32_t gRestoreStatus = 0;

namespace {

constexpr const char *kStart = "<$#ST#$>";
constexpr const char *kEnd = "<$#ED#$>";
constexpr const char *kPageStart = "<$#PS#$>";
constexpr const char *kPageEnd = "<$#PE#$>";
// The dummy name was written by this process: a second adapter without
// page 5 must not overwrite it.
bool gDummyWritten = false;

AB_CONFIG_PAGE_S manPage(uint32_t ctrlId, uint8_t page) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  return icp;
}

uint32_t ReadManufacturingPage(uint32_t ctrlId, uint8_t page, uint16_t length, uint8_t action, void **buffer) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  icp.dataLen = length;
  icp.pData = *buffer;
  uint32_t rc = GetConfigPage(&icp, action);
  *buffer = icp.pData;
  return rc;
}

uint32_t WriteManufacturingPage(uint32_t ctrlId, uint8_t page, uint16_t length, void *buffer) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  icp.dataLen = length;
  icp.pData = buffer;
  return WriteConfigPage(&icp, kMpi2ConfigActionPageWriteNvram);
}

uint32_t pageSize(uint32_t ctrlId, uint8_t page, uint32_t *size) {
  AB_CONFIG_PAGE_S icp = manPage(ctrlId, page);
  uint32_t rc = GetConfigPageSize(&icp);
  *size = rc == AB_SUCCESS ? icp.dataLen : 0;
  return rc;
}

}  // namespace

void ResetSaveState() {
  gcurBufOffset = 0;
  gConfigImage = nullptr;
  gConfigFile = 0;
  std::memset(gfilebuffer, 0, sizeof gfilebuffer);
  std::memset(gsaveFileName, 0, sizeof gsaveFileName);
  gRestoreStatus = 0;
}

bool CompareMarker(const uint8_t *at, const char *marker) { return std::memcmp(at, marker, 8) == 0; }

int ComparePageData(const uint8_t *a, const uint8_t *b, uint32_t length) {
  DebugLog("ComparePageData : Entry\n");
  for (uint32_t p = 0; p < length; ++p)
    if (a[p] != b[p]) {
      DebugLog("ComparePageData : Mismatch at page length 0x%x\n", p);
      DebugLog("ComparePageData : Exit\n");
      return 0;
    }
  DebugLog("ComparePageData : Exit\n");
  return 1;
}

int GenerateSaveFileName(uint32_t ctrlId) {
  DebugLog("GenerateSaveFileName : Entry\n");
  void *page = std::calloc(1, sizeof(Mpi2ManufacturingPage5));
  if (!page) {
    DebugLog("GeneratSaveFileName: Memory alloc pMnfPage5 failed\n");
    std::snprintf(gsaveFileName, sizeof gsaveFileName, "%s", kIrDummySaveFile);
    return 1;
  }
  uint32_t rc = ReadManufacturingPage(ctrlId, 5, sizeof(Mpi2ManufacturingPage5), kMpi2ConfigActionPageReadCurrent, &page);
  if (rc != AB_SUCCESS) {
    std::snprintf(gsaveFileName, sizeof gsaveFileName, "%s", kIrDummySaveFile);
    DebugLog("\tERROR: Cannot Determine SASADDRESS To Generate the filename to save Configuration.\n\n");
  } else {
    const auto *p5 = static_cast<const Mpi2ManufacturingPage5 *>(page);
    DebugLog("**********************************************************\n");
    DebugLog("*\n");
    DebugLog("*  Manufacturing Page 5 Settings - MPI Adapter %d\n", static_cast<int>(ctrlId & 0xFFFF));
    DebugLog("*\n");
    DebugLog("**********************************************************\n\n");
    DebugLog("\n");
    DebugLog("\tNumPhys - %d", p5->NumPhys);
    const uint64_t wwid = p5->Phy[0].WWID;
    std::snprintf(gsaveFileName, sizeof gsaveFileName, "%08x%08x.dat", static_cast<uint32_t>(wwid >> 32),
                  static_cast<uint32_t>(wwid) & 0x0FFFFFFF);
  }
  std::free(page);
  DebugLog("\tThe configuration will be saved to file : %s.\n\n", gsaveFileName);
  DebugLog("GenerateSaveFileName : Exit\n");
  return 1;
}

uint32_t CompareManPageToSave(uint32_t ctrlId, uint8_t page) {
  DebugLog("CompareManPageToSave : Entry\n");
  uint32_t length = 0;
  uint32_t rc = pageSize(ctrlId, page, &length);
  DebugLog("CompareManPageToSave : rval of getconfigPageSize = %d\n", rc);
  DebugLog("CompareManPageToSave : Got man page %d information and Length = %d\n", page, length);
  if (rc != AB_SUCCESS || length == 0) {
    DebugLog("CompareManPageToSave : Returning without saving the Manpage pageNumber = %d length = %d rval = %d\n", page,
             length, rc);
    return 1;
  }
  DebugLog("CompareManPageToSave : Trying to fetch NVRAM and Default region\n");
  void *nvram = std::calloc(1, length), *defaults = std::calloc(1, length);
  if (!nvram || !defaults) {
    DebugLog("CompareManPageToSave : Man Page %d in NVRAM and Default region are same = %d\n", page, 1);
    std::free(nvram);
    std::free(defaults);
    return 0;
  }
  int same = 1;
  DebugLog("CompareManPageToSave : NVRAM %d Man page \n", page);
  rc = ReadManufacturingPage(ctrlId, page, static_cast<uint16_t>(length), kMpi2ConfigActionPageReadNvram, &nvram);
  if (rc == AB_SUCCESS) {
    DebugHexDump("NVRAM Page", nvram, length);
    DebugLog("CompareManPageToSave: Default %d Man page \n", page);
    rc = ReadManufacturingPage(ctrlId, page, static_cast<uint16_t>(length), kMpi2ConfigActionPageReadDefault, &defaults);
    if (rc == AB_SUCCESS) {
      DebugHexDump("Default Page", defaults, length);
      same = ComparePageData(static_cast<uint8_t *>(nvram), static_cast<uint8_t *>(defaults), length);
    }
  }
  DebugLog("CompareManPageToSave : Man Page %d in NVRAM and Default region are same = %d\n", page, same);
  // A record that would not fit the save buffer (the end marker included)
  // is not written.
  if (!same && rc == AB_SUCCESS) {
    if (gcurBufOffset + 32 + length + 8 <= kIrSaveBufferSize) {
      uint8_t *at = gfilebuffer + gcurBufOffset;
      std::memcpy(at, kPageStart, 8);
      char digits[17];
      std::snprintf(digits, sizeof digits, "%08d%08d", page, static_cast<int>(length));
      std::memcpy(at + 8, digits, 16);
      std::memcpy(at + 24, nvram, length);
      std::memcpy(at + 24 + length, kPageEnd, 8);
      gcurBufOffset += 32 + length;
    } else {
      rc = AB_ERR_NO_MEMORY;
    }
  }
  std::free(nvram);
  std::free(defaults);
  DebugLog("CompareManPageToSave : Exit\n");
  return rc;
}

int SaveManPages(uint32_t ctrlId) {
  DebugLog("SaveManPages : Entry\n");
  std::memset(gsaveFileName, 0, sizeof gsaveFileName);
  GenerateSaveFileName(ctrlId);
  gcurBufOffset = 0;
  std::memset(gfilebuffer, ' ', sizeof gfilebuffer);
  std::memcpy(gfilebuffer, kStart, 8);
  gcurBufOffset = 8;
  DebugLog("SaveManPages: gMaxManPage %d\n", gMaxManPage);
  int ok = 1;
  for (uint32_t page = 0; page < gMaxManPage; ++page) {
    DebugLog("SaveManPages: Getting %d Man page information\n", page);
    // A record the buffer cannot hold fails the save.
    if (CompareManPageToSave(ctrlId, static_cast<uint8_t>(page)) == AB_ERR_NO_MEMORY) ok = 0;
    DebugLog("SaveManPages: Finished getting %d man page information\n", page);
  }
  std::memcpy(gfilebuffer + gcurBufOffset, kEnd, 8);
  gcurBufOffset += 8;
  if (!ok) return 0;
  // Created here without following a link, readable by the owner only; a
  // dummy-named file this process wrote for another adapter is kept.
  const bool dummy = std::strcmp(gsaveFileName, kIrDummySaveFile) == 0;
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  if (dummy && gDummyWritten) flags |= O_EXCL;
  int fd = ::open(gsaveFileName, flags, 0600);
  if (fd < 0) {
    DebugLog("SaveManPages : cannot create %s, errno = %d\n", gsaveFileName, errno);
    return 0;
  }
  ::fchmod(fd, 0600);
  uint32_t written = 0;
  while (written < gcurBufOffset) {
    ssize_t n = ::write(fd, gfilebuffer + written, gcurBufOffset - written);
    if (n <= 0) {
      DebugLog("SaveManPages : fwrite Failed to write\n");
      ::close(fd);
      return 0;
    }
    written += static_cast<uint32_t>(n);
  }
  ::close(fd);
  if (dummy) gDummyWritten = true;
  DebugLog("SaveManPages : Exit\n");
  return 1;
}

bool CovertDec(const char *text, uint32_t *value) {
  uint32_t v = 0;
  if (!text || !*text) return false;
  for (const char *p = text; *p; ++p) {
    uint8_t d = HexDigitValue(*p);
    if (d > 15) return false;
    uint32_t next = v * 10 + d;
    if (next < v || v > 0x19999999u) {
      DebugLog("CovertDec: Value Overwrapped");
      return false;
    }
    v = next;
  }
  *value = v;
  return true;
}

int CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t *data, uint16_t page, uint16_t length) {
  uint32_t size = 0;
  uint32_t rc = pageSize(ctrlId, static_cast<uint8_t>(page), &size);
  if (rc != AB_SUCCESS || size < 2) {
    DebugLog("CheckIfPageExistsAndRestore : Error for page %2d. Going for next page if any.\n", page);
    if (!gRestoreStatus) gRestoreStatus = rc != AB_SUCCESS ? rc : AB_ERR_INVALID_PARAM;
    return 1;
  }
  void *buf = std::calloc(1, size);
  if (!buf) {
    DebugLog("CheckIfPageExistsAndRestore : Could not allocate memory for Manufacturing page %2d Restored\n", page);
    if (!gRestoreStatus) gRestoreStatus = AB_ERR_NO_MEMORY;
    return 1;
  }
  rc = ReadManufacturingPage(ctrlId, static_cast<uint8_t>(page), static_cast<uint16_t>(size),
                             kMpi2ConfigActionPageReadNvram, &buf);
  if (rc != AB_SUCCESS) {
    DebugLog("CheckIfPageExistsAndRestore : Manufacturing page %2d Does not exist\n", page);
    if (!gRestoreStatus) gRestoreStatus = rc;
  } else {
    std::memcpy(buf, data, std::min<uint32_t>(size, length));
    rc = WriteManufacturingPage(ctrlId, static_cast<uint8_t>(page), static_cast<uint16_t>(size), buf);
    if (rc != AB_SUCCESS) {
      DebugLog("CheckIfPageExistsAndRestore : Manufacturing page %2d Not Restored\n", page);
      if (!gRestoreStatus) gRestoreStatus = rc;
    } else {
      DebugLog("CheckIfPageExistsAndRestore : Manufacturing page %2d Restored\n", page);
    }
  }
  std::free(buf);
  return 1;
}

int RestoreManPages(uint32_t ctrlId) {
  const uint32_t length = gcurBufOffset;
  if (!gConfigFile || !gConfigImage || length <= 8) {
    DebugLog("RestoreManPages: Buffer To Restore Do Not Have Valid Restore File Tag \n");
    return 0;
  }
  const uint8_t *b = gConfigImage;
  if (CompareMarker(b, kStart)) {
    uint32_t i = 8;
    while (i + 8 <= length) {
      if (CompareMarker(b + i, kEnd)) {
        DebugLog("RestoreManPages: Reached end of file buffer\n");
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
      if (!CovertDec(num, &page) || !CovertDec(len, &size)) {
        i += 9;
        continue;
      }
      DebugLog("RestoreManPages : pgnum = %d, pgsize = %d\n", page, size);
      if (static_cast<uint64_t>(i) + 32 + size <= length && CompareMarker(b + i + 24 + size, kPageEnd))
        CheckIfPageExistsAndRestore(ctrlId, b + i + 24, static_cast<uint16_t>(page), static_cast<uint16_t>(size));
      if (static_cast<uint64_t>(i) + 32 + size > length) break;
      i += 32 + size;
    }
  }
  std::free(gConfigImage);
  gConfigImage = nullptr;
  DebugLog("RestoreManPages: Manufacturing Pages Update Completed.\n");
  return 1;
}

int StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t mode) {
  DebugLog("StoreOrRestoreConfigPage : Entry\n");
  int result = 0;
  if (mode == 1 && gConfigFile == 0) {
    if (SaveManPages(ctrlId)) {
      gConfigFile = 1;
      result = 1;
      gConfigImage = static_cast<uint8_t *>(std::malloc(gcurBufOffset));
      if (!gConfigImage) {
        gConfigFile = 0;
        result = 0;
      } else {
        std::memcpy(gConfigImage, gfilebuffer, gcurBufOffset);
      }
    } else {
      DebugLog("StoreOrRestoreConfigPage : ERROR:  Saving Manufacturing Pages failed!\n\n");
    }
  } else if (mode == 2 && gConfigFile == 1) {
    DebugLog("StoreOrRestoreConfigPage : Restoring Manufacturing Pages.\n\n");
    if (RestoreManPages(ctrlId)) {
      DebugLog("StoreOrRestoreConfigPage : Restored Manufacturing Pages.\n\n");
      DebugLog("StoreOrRestoreConfigPage : Resetting Adapter...\n");
      if (ResetControllerFunc(ctrlId) == 0)
        DebugLog("StoreOrRestoreConfigPage : Adapter Successfully Reset.\n\n");
      else
        DebugLog("StoreOrRestoreConfigPage : Adapter Reset Failed!\n\n");
      result = 1;
    } else {
      DebugLog("StoreOrRestoreConfigPage : ERROR:  Restoring Manufacturing Pages failed!\n\n");
    }
  }
  DebugLog("StoreOrRestoreConfigPage : Exit\n");
  return result;
}

}  // namespace ir

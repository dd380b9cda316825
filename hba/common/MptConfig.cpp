#include "hba/common/MptConfig.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"

namespace hba {

const PageSizeRow kKnownPageSizes[] = {
    {0x00, 0, 20},
    {0x00, 1, 8},
    {0x00, 3, 10},
    {0x00, 5, 48},
    {0x00, 6, 28},
    {0x00, 7, 40},
    {0x00, 8, 40},
    {0x00, 9, 32},
    {0x00, 10, 20},
    {0x00, 11, 48},
    {0x01, 0, 28},
    {0x01, 1, 24},
    {0x01, 6, 60},
    {0x01, 7, 32},
    {0x01, 8, 24},
    {0x02, 1, 32},
    {0x02, 2, 112},
    {0x02, 3, 96},
    {0x02, 4, 24},
    {0x08, 0, 44},
    {0x08, 1, 64},
    {0x09, 0, 76},
    {0x09, 1, 260},
    {0x09, 2, 12},
    {0x09, 3, 12},
    {0x09, 4, 108},
    {0x09, 5, 32},
    {0x09, 6, 8},
    {0x09, 7, 64},
    {0x09, 8, 8},
    {0x09, 9, 8},
    {0x09, 10, 8},
    {0x09, 11, 8},
    {0x09, 12, 8},
    {0x09, 13, 8},
    {0x09, 14, 8},
    {0x09, 15, 8},
    {0x09, 16, 8},
    {0x09, 17, 8},
    {0x09, 18, 8},
    {0x09, 19, 8},
    {0x09, 20, 8},
    {0x09, 21, 8},
    {0x09, 22, 8},
    {0x09, 23, 8},
    {0x09, 24, 8},
    {0x09, 25, 8},
    {0x09, 26, 8},
    {0x09, 27, 8},
    {0x09, 28, 8},
    {0x09, 29, 8},
    {0x09, 30, 8},
    {0x09, 31, 8},
    {0x0A, 0, 120},
    {0x0A, 1, 36},
    {0x10, 0, 36},
    {0x10, 1, 32},
    {0x10, 4, 48},
    {0x10, 5, 28},
    {0x10, 6, 28},
    {0x10, 7, 32},
    {0x10, 8, 20},
    {0x11, 0, 60},
    {0x11, 1, 44},
    {0x12, 0, 56},
    {0x12, 1, 48},
    {0x13, 0, 32},
    {0x13, 1, 28},
    {0x13, 2, 24},
    {0x13, 3, 32},
    {0x13, 4, 40},
    {0x14, 0, 68},
    {0x15, 0, 40},
    {0x16, 0, 56},
    {0x17, 0, 28},
    {0x18, 0, 36},
    {0x19, 0, 156},
    {0x19, 1, 156},
    {0x1A, 0, 12},
    {0x1A, 1, 12},
    {0x1A, 2, 12},
    {0x1A, 3, 12},
    {0x1A, 4, 12},
    {0x1A, 5, 12},
    {0x1A, 6, 12},
    {0x1A, 7, 12},
    {0x1A, 8, 12},
    {0x1A, 9, 12},
    {0x1A, 10, 12},
    {0x1A, 11, 12},
    {0x1A, 12, 12},
    {0x1A, 13, 12},
    {0x1A, 14, 12},
    {0x1A, 15, 12},
    {0x1A, 16, 12},
    {0x1A, 17, 12},
    {0x1A, 18, 12},
    {0x1A, 19, 12},
    {0x1A, 20, 12},
    {0x1A, 21, 12},
    {0x1A, 22, 12},
    {0x1A, 23, 12},
    {0x1A, 24, 12},
    {0x1A, 25, 12},
    {0x1A, 26, 12},
    {0x1A, 27, 12},
    {0x1A, 28, 12},
    {0x1A, 29, 12},
    {0x1A, 30, 12},
    {0x1A, 31, 12},
};


const size_t kKnownPageSizeCount = std::size(kKnownPageSizes);

namespace {

constexpr uint8_t kLogPageType = 0x14;

}  // namespace

bool IsExtendedPage(const Mpi2ConfigRequest &r) {
  return (r.Header.PageType & kMpi2PageTypeMask) == kMpi2PageTypeExtended;
}
uint8_t PageCacheType(const Mpi2ConfigRequest &r) { return IsExtendedPage(r) ? r.ExtPageType : (r.Header.PageType & kMpi2PageTypeMask); }

// The descriptor of one CONFIG exchange: the request copy, a reply and the
// optional page buffer in the given direction.
[[nodiscard]] uint32_t SendConfig(const MptLib &lib, AB_CONFIG_PAGE_S *icp, uint8_t action, uint32_t dataIn, const void *dataOut, uint32_t outLen,
                    AB_MPI_IOCTL_S *mpi, const char *who) {
  std::memset(mpi, 0, sizeof *mpi);
  mpi->ctrlId = icp->ctrlId;
  mpi->pMessageFrame = AllocLow(sizeof(Mpi2ConfigRequest));
  mpi->pReplyFrame = AllocLow(kMptReplySize);
  if (dataIn) mpi->pDataRead = AllocLow(dataIn);
  if (outLen) mpi->pDataWrite = AllocLow(outLen);
  if (!mpi->pMessageFrame || !mpi->pReplyFrame || (dataIn && !mpi->pDataRead) || (outLen && !mpi->pDataWrite)) {
    MptLog(lib, kMptLogFail, "%s: Memory alloc failed\n", who);
    FreeMpiIoctl(mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2ConfigRequest *>(mpi->pMessageFrame);
  *req = icp->request;
  req->Action = action;
  req->Function = kMpi2FunctionConfig;
  req->VP_ID = req->VF_ID = 0;
  mpi->messageFrameSize = sizeof(Mpi2ConfigRequest);
  mpi->replyFrameSize = kMptReplySize;
  mpi->dataReadSize = dataIn;
  if (outLen) {
    std::memcpy(mpi->pDataWrite, dataOut, outLen);
    mpi->dataWriteSize = outLen;
    mpi->dataDirection = 1;
  }
  return AB_SUCCESS;
}


[[nodiscard]] uint32_t CheckReply(const void *reply) {
  uint16_t status;
  std::memcpy(&status, static_cast<const uint8_t *>(reply) + 14, sizeof status);
  status &= kMpi2IocStatusMask;
  return status ? kMptStatusBase + status : AB_SUCCESS;
}

[[nodiscard]] uint32_t GetConfigPageSize(const MptLib &lib, AB_CONFIG_PAGE_S *icp) {
  AB_MPI_IOCTL_S mpi;
  uint32_t rc = SendConfig(lib, icp, kMpi2ConfigActionPageHeader, 0, nullptr, 0, &mpi, "GetConfigPageSize");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc == AB_SUCCESS) {
    rc = CheckReply(mpi.pReplyFrame);
    if (rc != AB_SUCCESS) {
      MptLog(lib, kMptLogFail, "GetConfigPageSize: Error: maskedIOCStatus = 0x%x", rc - kMptStatusBase);
    } else {
      const auto *reply = static_cast<const Mpi2ConfigReply *>(mpi.pReplyFrame);
      icp->request.Header = reply->Header;
      if (IsExtendedPage(icp->request)) {
        icp->dataLen = reply->ExtPageLength * 4u;
        icp->request.ExtPageLength = reply->ExtPageLength;
      } else {
        icp->dataLen = reply->Header.PageLength * 4u;
      }
    }
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

[[nodiscard]] uint32_t GetConfigPage(const MptLib &lib, PageSizeCache &cache, AB_CONFIG_PAGE_S *icp, uint8_t action) {
  Mpi2ConfigRequest &r = icp->request;
  uint32_t callerLen = icp->dataLen;
  uint8_t type = PageCacheType(r);
  uint8_t number = r.Header.PageNumber;
  bool cacheable = type < 31 && number < 16;
  bool logPage = IsExtendedPage(r) && r.ExtPageType == kLogPageType && number == 0;
  uint16_t cached = cacheable ? cache[type][number] : 0;
  // A page whose size changes (a configuration, a volume's member list)
  // can have grown since its size was cached: the reply's header tells,
  // and the page is read again at its new size.
  for (int attempt = 0;; ++attempt) {
    if (cached == 0 || logPage) {
      uint32_t rc = GetConfigPageSize(lib, icp);
      if (rc != AB_SUCCESS) return rc;
      if (cacheable) cache[type][number] = static_cast<uint16_t>(icp->dataLen);
    } else {
      icp->dataLen = cached;
      if (IsExtendedPage(r))
        r.ExtPageLength = static_cast<uint16_t>(cached / 4);
      else
        r.Header.PageLength = static_cast<uint8_t>(cached / 4);
    }
    if (action != 0 && action != 1 && action != 5 && action != 6) {
      MptLog(lib, kMptLogFail, "GetConfigPage: Invalid Action requested (0x%x) \n", action);
      return AB_ERR_INVALID_PARAM;
    }
    AB_MPI_IOCTL_S mpi;
    uint32_t rc = SendConfig(lib, icp, action, icp->dataLen, nullptr, 0, &mpi, "GetConfigPage");
    if (rc != AB_SUCCESS) return rc;
    rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
    if (rc != AB_SUCCESS) {
      MptLog(lib, kMptLogFail, "GetConfigPage: SendMpiIoctl failed with rval = %d \n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    rc = CheckReply(mpi.pReplyFrame);
    if (rc == AB_SUCCESS && cached != 0 && !logPage && attempt == 0) {
      Mpi2ConfigReply reply;
      std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
      const uint32_t actual =
          IsExtendedPage(r) ? uint32_t{reply.ExtPageLength} * 4 : uint32_t{reply.Header.PageLength} * 4;
      if (actual > icp->dataLen) {
        MptLog(lib, kMptLogProgress, "GetConfigPage: page grew from %d to %d bytes, reading it again\n", icp->dataLen,
               actual);
        FreeMpiIoctl(&mpi);
        cache[type][number] = 0;
        cached = 0;
        continue;
      }
    }
    if (rc == AB_SUCCESS) {
      if (callerLen < icp->dataLen || !icp->pData) {
        void *grown = std::realloc(icp->pData, icp->dataLen);
        if (!grown) {
          icp->dataLen = callerLen;
          FreeMpiIoctl(&mpi);
          return AB_ERR_NO_MEMORY;
        }
        icp->pData = grown;
      }
      std::memcpy(icp->pData, mpi.pDataRead, icp->dataLen);
      MptLog(lib, kMptLogProgress,
             "GetConfigPage: Successfully obtained configuration page: pageType %d, pageNumber %d, dataLen %d, rval "
             "0x%X\n",
             r.Header.PageType, number, icp->dataLen, rc);
    } else {
      MptLog(lib, kMptLogFail,
             "GetConfigPage: Failed to get configuration page: pageType %d, pageNumber %d, dataLen %d, rval 0x%X\n",
             r.Header.PageType, number, icp->dataLen, rc);
    }
    FreeMpiIoctl(&mpi);
    return rc;
  }
}

[[nodiscard]] uint32_t GetIOCFacts(const MptLib &lib, uint32_t ctrlId, Mpi2IocFactsReply *out) {
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = AllocLow(sizeof(Mpi2IocFactsRequest));
  mpi.pReplyFrame = AllocLow(sizeof(Mpi2IocFactsReply));
  mpi.pSenseData = AllocLow(256);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData) {
    MptLog(lib, kMptLogFail, "GetIOCFacts: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  static_cast<Mpi2IocFactsRequest *>(mpi.pMessageFrame)->Function = kMpi2FunctionIocFacts;
  mpi.messageFrameSize = sizeof(Mpi2IocFactsRequest);
  mpi.replyFrameSize = sizeof(Mpi2IocFactsReply);
  mpi.senseDataSize = 256;
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc == AB_SUCCESS)
    std::memcpy(out, mpi.pReplyFrame, sizeof *out);
  else
    MptLog(lib, kMptLogFail, "IOC Facts rVal :%d\n", rc);
  FreeMpiIoctl(&mpi);
  return rc;
}

[[nodiscard]] uint32_t ReadConfigPage(const MptLib &lib, PageSizeCache &cache, uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = size;
  // Not cleared here: a page read writes its whole length, and only what
  // lies past it is cleared then.
  icp.pData = std::malloc(size ? size : 1);
  if (!icp.pData) return AB_ERR_NO_MEMORY;
  icp.request.Header.PageType = type;
  icp.request.Header.PageNumber = number;
  icp.request.ExtPageType = ext;
  icp.request.PageAddress = address;
  uint32_t rc = GetConfigPage(lib, cache, &icp, kMpi2ConfigActionPageReadCurrent);
  if (rc != AB_SUCCESS) {
    std::free(icp.pData);
    return rc;
  }
  if (icp.dataLen < size) std::memset(static_cast<uint8_t *>(icp.pData) + icp.dataLen, 0, size - icp.dataLen);
  *out = icp.pData;
  if (length) *length = icp.dataLen;
  return AB_SUCCESS;
}

}  // namespace hba

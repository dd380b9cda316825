// Configuration-page requests that the IR and IT libraries share: the
// reply check, the CONFIG exchange, the header read and the page read with
// the library's page-size cache, and the table of page sizes both know.
#ifndef HBA_COMMON_MPT_CONFIG_H
#define HBA_COMMON_MPT_CONFIG_H

#include <stddef.h>
#include <stdint.h>

#include "hba/common/MptTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {

// A configuration-page request built (zeroed) by the caller.
struct AB_CONFIG_PAGE_S {
  void *pData;  // heap buffer of the caller; a read may enlarge it (realloc)
  uint32_t ctrlId;
  uint32_t dataLen;
  Mpi2ConfigRequest request;  // the caller sets Header.PageType/PageNumber, ExtPageType, PageAddress
  uint8_t reserved[64];
};

inline constexpr uint32_t kMptReplySize = 256;
inline constexpr uint32_t kMptStatusBase = 0x4000;

// A page whose size is known without asking the adapter.
struct PageSizeRow {
  uint8_t type;  // ExtPageType for extended pages
  uint8_t number;
  uint16_t size;
};
extern const PageSizeRow kKnownPageSizes[];
extern const size_t kKnownPageSizeCount;

// The library's page-size cache: 31 page types by 16 page numbers.
using PageSizeCache = uint16_t[31][16];

// 0 or 0x4000 + the masked IOC status of a reply.
[[nodiscard]] uint32_t CheckReply(const void *reply);
// The answer to a page the adapter does not have, which also ends a
// get-next walk past its last page: IOC status CONFIG_INVALID_PAGE, as the
// status itself or as CheckReply gives it.
[[nodiscard]] inline bool IsInvalidPage(uint32_t rc) {
  return rc == kMpi2IocStatusConfigInvalidPage || rc == kMptStatusBase + kMpi2IocStatusConfigInvalidPage;
}
bool IsExtendedPage(const Mpi2ConfigRequest &r);
// The cache's page type: the ExtPageType of an extended page.
uint8_t PageCacheType(const Mpi2ConfigRequest &r);

// Builds the descriptor of one CONFIG exchange (request copy, reply, an
// optional page buffer in either direction).
[[nodiscard]] uint32_t SendConfig(const MptLib &lib, AB_CONFIG_PAGE_S *icp, uint8_t action, uint32_t dataIn, const void *dataOut,
                    uint32_t outLen, AB_MPI_IOCTL_S *mpi, const char *who);

[[nodiscard]] uint32_t GetConfigPageSize(const MptLib &lib, AB_CONFIG_PAGE_S *icp);
// Actions 0, 1, 5 and 6; the size comes from `cache` (filled on first
// use), log page 0 is sized every time.
[[nodiscard]] uint32_t GetConfigPage(const MptLib &lib, PageSizeCache &cache, AB_CONFIG_PAGE_S *icp, uint8_t action);

// One current page into a fresh heap buffer of at least `size` bytes (the
// caller frees it); `length` (optional) gets the buffer's final size.
[[nodiscard]] uint32_t ReadConfigPage(const MptLib &lib, PageSizeCache &cache, uint32_t ctrlId, uint8_t type, uint8_t ext,
                        uint8_t number, uint32_t address, uint32_t size, void **out, uint32_t *length);

// The 68-byte IOC facts reply into `out` (left unchanged on failure).
[[nodiscard]] uint32_t GetIOCFacts(const MptLib &lib, uint32_t ctrlId, Mpi2IocFactsReply *out);

}  // namespace hba

#endif

// The IT library's MPI2 requests: configuration pages through the shared
// page read with the IT page-size cache (known sizes written straight into
// it), the page write without a header request, the version texts, the
// 64-bit capability of the firmware, IOC facts and the driver requests.
#ifndef HBA_IT_IT_MPI_H
#define HBA_IT_IT_MPI_H

#include <stdint.h>

#include "hba/common/MptConfig.h"
#include "hba/common/MptDcmd.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "msgzol/MsgzolIoctl.h"

namespace it {

using AB_CONFIG_PAGE_S = hba::AB_CONFIG_PAGE_S;

inline constexpr uint32_t kItUploadChunk = 65536;

[[nodiscard]] uint32_t GetConfigPageSize(AB_CONFIG_PAGE_S *icp);
// The page requests of this library as the shared routines take them.
const hba::ConfigOps &ItConfigOps();
[[nodiscard]] uint32_t GetConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action);
// Writes the first `dataLen` bytes of `pData` (2 current, 4 NVRAM).
[[nodiscard]] uint32_t WriteConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action);
// One current page into a fresh heap buffer of at least `size` bytes (the
// caller frees it); `length` (optional) gets the buffer's final size.
[[nodiscard]] uint32_t ReadConfigPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length);
// Zeroes the page-size cache and writes the known sizes into it.
void setConfigPageSize();

[[nodiscard]] uint32_t GetIOCFacts(uint32_t ctrlId, Mpi2IocFactsReply *out);
// IOC page 0 (28 bytes).
[[nodiscard]] uint32_t GetIOCPage0(uint32_t ctrlId, Mpi2IocPage0 *page);
[[nodiscard]] uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset, uint32_t *actual);

// "%.2d.%.2d.%.2d.%.2d" texts (hba::kMptVersionTextRoom bytes of room, a
// byte over 99 keeps its three digits); an unknown controller gives 0 and
// leaves the text untouched.
uint32_t GetFirmwareVersion(uint32_t ctrlId, char *text);
[[nodiscard]] uint32_t GetPackageVersion(uint32_t ctrlId, char *text);
uint8_t is64BitProcessorCapable(uint32_t ctrlId);

[[nodiscard]] uint32_t GetAdapterInfoCommon(uint32_t ctrlId, zol2_adapter_info *out);
// Configuration-page readers of the expanders: form 0 the next expander
// after `handle`, 1 by handle; page 1 form 1 PHY 0 of the handle, 2 the
// given PHY of the handle. The page is dumped at the page level.
[[nodiscard]] uint32_t GetSASExpanderPage0(uint32_t ctrlId, uint8_t form, uint16_t handle, Mpi2SasExpanderPage0 *out);
[[nodiscard]] uint32_t GetSASExpanderPage1(uint32_t ctrlId, uint8_t form, uint16_t handle, uint8_t phy, Mpi2SasExpanderPage1 *out);
[[nodiscard]] uint32_t GetEventsPage(uint32_t ctrlId, void *buffer, uint32_t length);
[[nodiscard]] uint32_t EnableDriverEvents(uint32_t ctrlId, const uint8_t mask[16]);
[[nodiscard]] uint32_t QueryDriverEvents(uint32_t ctrlId, uint8_t out[20]);

}  // namespace it

#endif

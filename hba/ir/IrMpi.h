// The IR library's MPI2 requests: configuration-page header reads, page
// reads and writes with the page-size cache, the table of known page sizes,
// the reply check, and the IOC facts and IOC page 6 readers of discovery.
#ifndef HBA_IR_IR_MPI_H
#define HBA_IR_IR_MPI_H

#include <stdint.h>
#include <stdlib.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptConfig.h"
#include "hba/common/MptDcmd.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "msgzol/MsgzolIoctl.h"

namespace ir {

struct CABCtrl;

using AB_CONFIG_PAGE_S = hba::AB_CONFIG_PAGE_S;

inline constexpr uint32_t kIrReplySize = hba::kMptReplySize;
inline constexpr uint32_t kIrMpiStatusBase = hba::kMptStatusBase;

// 0 or 0x4000 + the masked IOC status of a reply.
[[nodiscard]] uint32_t CheckReply(const void *reply);

[[nodiscard]] uint32_t GetConfigPageSize(AB_CONFIG_PAGE_S *icp);
[[nodiscard]] uint32_t GetConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action);
[[nodiscard]] uint32_t WriteConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action);

// One current page into a fresh heap buffer of at least `size` bytes (the
// caller frees it); `length` (optional) gets the buffer's final size.
[[nodiscard]] uint32_t ReadConfigPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length);

// A configuration page read into a buffer that frees itself (ok() when the
// read succeeded; page() holds at least sizeof(T) bytes).
template <class T>
struct PageRead {
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc;
  PageRead(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address) {
    rc = ReadConfigPage(ctrlId, type, ext, number, address, sizeof(T), &data, &length);
  }
  ~PageRead() { std::free(data); }
  PageRead(const PageRead &) = delete;
  PageRead &operator=(const PageRead &) = delete;
  bool ok() const { return rc == AB_SUCCESS; }
  // Read, and the page the adapter answered is as long as the record.
  bool whole() const { return ok() && length >= sizeof(T); }
  const T &page() const { return *static_cast<const T *>(data); }
};

void setConfigPageSize();
[[nodiscard]] uint32_t getConfigurationPageSize(uint8_t type, uint8_t number);

// A RAID action built (zeroed) by the caller.
struct AB_RAID_ACTION_S {
  void *pData;         // action data, or null
  uint32_t ctrlId;
  uint32_t dataSize;   // bytes of action data (0: none)
  Mpi2RaidActionRequest request;  // the caller sets Action, VolDevHandle, PhysDiskNum, ActionDataWord
  uint8_t reserved1[24];
  uint8_t direction;   // 0 the adapter returns action data, 1 the caller's data is sent
  uint8_t reserved2[3];
  Mpi2RaidActionReply reply;      // copied back after every completed exchange
};

[[nodiscard]] uint32_t RaidActionRequest(AB_RAID_ACTION_S *ra);

// The 68-byte IOC facts reply into `out` (left unchanged on failure).
[[nodiscard]] uint32_t GetIOCFacts(uint32_t ctrlId, Mpi2IocFactsReply *out);
// IOC page 6 of a controller whose firmware offers integrated RAID.
[[nodiscard]] uint32_t GetIOCPage6(uint32_t ctrlId, Mpi2IocPage6 *page);
// MsgVersion above 0x0105 (or 0x0105 with HeaderVersion from 0x0D00) and
// the integrated-RAID capability.
bool IsIntegratedRaidCapable(const Mpi2IocFactsReply &facts);

// The configuration-page operations of this library, for the routines it
// shares with the IT library.
const hba::ConfigOps &IrConfigOps();

// What one PHY is attached to (the shared reader, on this library's pages).
using hba::AB_PHY_ATTACHMENT_S;
// 0, or the status of the page read that failed (`out` is then zero).
[[nodiscard]] uint32_t ReadPhyAttachment(uint32_t ctrlId, uint8_t phy, AB_PHY_ATTACHMENT_S *out);

// Rebuilds the controller's list of SAS addresses attached to its enabled
// initiator PHYs (a wide port once); the status of the first page read
// that failed (the PHYs after it are still read).
[[nodiscard]] uint32_t GetSASPhyConnection(CABCtrl *ctrl);

// The driver's adapter information (80 bytes, zeroed first), logged as the
// adapter information page.
[[nodiscard]] uint32_t GetAdapterInfoCommon(uint32_t ctrlId, zol2_adapter_info *out);

// "%.2d.%.2d.%.2d.%.2d" of the FWVersion or the PackageVersion of the
// firmware in flash (from its uploaded header); `text` holds
// hba::kMptVersionTextRoom bytes (a byte over 99 keeps its three digits)
// and is written only on success.
[[nodiscard]] uint32_t GetFirmwareVersion(uint32_t ctrlId, char *text);
[[nodiscard]] uint32_t GetPackageVersion(uint32_t ctrlId, char *text);

}  // namespace ir

#endif

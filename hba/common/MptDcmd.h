// The firmware commands of PASSTHRU/3 that both libraries answer alike:
// configuration pages by the caller's page address (0x07040000) and the
// connector table (0x07030000), each on the calling library's page
// requests.
#ifndef HBA_COMMON_MPT_DCMD_H
#define HBA_COMMON_MPT_DCMD_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptConfig.h"
#include "qdx/QdxSasRecords.h"

namespace hba {

#pragma pack(push, 1)
// The data block of firmware command 0x07040000.
struct VZ_SAS_CONFIG_PAGE {
  uint8_t action;          // 0 header, 1 read current, 4 write NVRAM, 6 read NVRAM
  uint8_t reserved1[3];
  uint16_t extPageLength;  // 32-bit words: in the requested length, out the adapter's
  uint8_t extPageType;
  uint8_t reserved7[14];
  uint8_t pageLength;      // 32-bit words requested
  uint8_t pageNumber;
  uint8_t pageType;
  uint32_t pageAddress;
  uint8_t reserved28[3];
  uint8_t page[1];         // 31: the page, as long as the block
};
#pragma pack(pop)
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, extPageLength) == 4);
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, extPageType) == 6);
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, pageLength) == 21);
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, pageType) == 23);
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, pageAddress) == 24);
static_assert(offsetof(VZ_SAS_CONFIG_PAGE, page) == 31);

#pragma pack(push, 1)
// One PHY of the adapter and what is attached to it.
struct AB_PHY_CONNECTION_S {
  uint64_t sasAddress;
  uint8_t attachedPhyId;
  uint8_t reserved9[3];
  uint8_t typeAndFlags;  // bits 0-2 device type, 3 SATA device, 4 SMP init, 5 STP init, 6 SSP init, 7 SMP target
  uint8_t targetFlags;   // bit 0 STP target, bit 1 SSP target
  uint8_t reserved14[2];
};
struct AB_PHY_CONNECTIONS_S {
  uint32_t count;
  uint32_t reserved4;
  AB_PHY_CONNECTION_S phy[24];
};
#pragma pack(pop)
static_assert(sizeof(AB_PHY_CONNECTION_S) == 16);
static_assert(offsetof(AB_PHY_CONNECTION_S, typeAndFlags) == 12);
static_assert(sizeof(AB_PHY_CONNECTIONS_S) == 392);
static_assert(offsetof(AB_PHY_CONNECTIONS_S, phy) == 8);

inline constexpr uint32_t kMptMaxTopologyPhys = 24;

// A page the adapter does not know.
inline constexpr uint32_t kMptErrNoSuchPage = 0x8111;

// The calling library's page requests.
struct ConfigOps {
  const MptLib *lib;
  ResultFunction<uint32_t(AB_CONFIG_PAGE_S *icp)> size;
  ResultFunction<uint32_t(AB_CONFIG_PAGE_S *icp, uint8_t action)> read;
  ResultFunction<uint32_t(AB_CONFIG_PAGE_S *icp, uint8_t action)> write;
  ResultFunction<uint32_t(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                          void **out, uint32_t *length)> readPage;
};

[[nodiscard]] uint32_t GetSASConfigPageFunc(const ConfigOps &ops, AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetControllerConnectorInfo(const ConfigOps &ops, uint32_t ctrlId, VZ_SAS_CONNECTORS *out);
// Before a drive firmware download: SAS IO unit page 1 gets 60 for a zero
// ReportDeviceMissingDelay and 25 for a zero IODeviceMissingDelay (written
// current); nothing is written when both are set.
[[nodiscard]] uint32_t EnsureDeviceMissingDelays(const ConfigOps &ops, uint32_t ctrlId);
// An extended page read into a buffer of at least `size` bytes (the read
// may enlarge it); false when the read failed.
bool ReadExtPage(const ConfigOps &ops, uint32_t ctrlId, uint8_t ext, uint32_t address, uint32_t size,
                 std::vector<uint8_t> *out);
// What one PHY of the adapter is attached to, from its SAS PHY page and the
// attached device's page. Every reader of an adapter's PHY connections
// (the controller's list of attached addresses, the topology record) goes
// through it.
struct AB_PHY_ATTACHMENT_S {
  uint16_t attachedDevHandle;
  uint8_t attachedPhyId;
  uint32_t deviceInfo;
  uint64_t sasAddress;
};
// 0, or the status of the page read that failed (`out` is then zero); a
// PHY with nothing attached answers 0 with `out` zero.
[[nodiscard]] uint32_t ReadPhyAttachment(const ConfigOps &ops, uint32_t ctrlId, uint8_t phy, AB_PHY_ATTACHMENT_S *out);
// The adapter's PHYs and what is attached to each (at most 24 recorded).
[[nodiscard]] uint32_t GetSASPhyConnection(const ConfigOps &ops, uint32_t ctrlId, AB_PHY_CONNECTIONS_S *list);

}  // namespace hba

#endif

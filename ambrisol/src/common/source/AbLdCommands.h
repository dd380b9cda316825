// Virtual-drive, array and configuration commands, the virtual-drive list
// and OS distribution, the partition summary (SYSTEM/8), and the walks
// over the firmware configuration that several commands share.
#ifndef AMBRISOL_AB_LD_COMMANDS_H
#define AMBRISOL_AB_LD_COMMANDS_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

extern "C" {

[[nodiscard]] uint32_t GetLDInfoFunc(uint32_t ctrlId, uint8_t target, QdxLdInfo *out);
[[nodiscard]] uint32_t GetLDProgressFunc(uint32_t ctrlId, uint8_t target, QdxLdProgress *out);
[[nodiscard]] uint32_t GetLDListFunc(uint32_t ctrlId, QdxLdList *out);
[[nodiscard]] uint32_t GetConfigSize(uint32_t ctrlId, uint32_t *size);
[[nodiscard]] uint32_t GetConfig(uint32_t ctrlId, uint32_t size, void *buf);
[[nodiscard]] uint32_t GetPDInLDFunc(uint32_t ctrlId, uint8_t target, AB_PD_ID_LIST_S *out);
[[nodiscard]] uint32_t GetLDOfPDFunc(uint32_t ctrlId, uint16_t deviceId, AB_LD_ID_LIST_S *out);
// Reference of the first array listing the drive; -1 when none does.
[[nodiscard]] int32_t GetArrayRefForPD(uint16_t deviceId, QdxArray *arrays, uint16_t count);
[[nodiscard]] uint32_t iSSCDCheck(uint8_t target, uint32_t ctrlId);
[[nodiscard]] uint32_t GetUserDataBlockSizeOfPDinLD(uint32_t ctrlId, uint8_t target);
uint32_t IsLdRebuildActiveFunc(uint32_t ctrlId, uint8_t target);
[[nodiscard]] uint32_t GetLdVpd83(uint32_t ctrlId, uint32_t target, uint8_t out[64]);
[[nodiscard]] uint32_t GetAllLdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *map);
[[nodiscard]] uint32_t GetSpecificLdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *map, uint8_t target);
[[nodiscard]] uint32_t GetLDDistributionFunc(uint32_t ctrlId, void *data, uint32_t size, uint8_t mode, uint8_t target);
[[nodiscard]] uint32_t GetExtLDDistributionFunc(uint32_t ctrlId, void *data);

[[nodiscard]] uint32_t GetLDInfo(AB_LIB_CMD_PARAM_S *p);              // 3/0
[[nodiscard]] uint32_t GetLDProperties(AB_LIB_CMD_PARAM_S *p);        // 3/1
[[nodiscard]] uint32_t SetLDProperties(AB_LIB_CMD_PARAM_S *p);        // 3/2
[[nodiscard]] uint32_t DeleteLD(AB_LIB_CMD_PARAM_S *p);               // 3/3
[[nodiscard]] uint32_t StartLocateLD(AB_LIB_CMD_PARAM_S *p);          // 3/4
[[nodiscard]] uint32_t StopLocateLD(AB_LIB_CMD_PARAM_S *p);           // 3/5
[[nodiscard]] uint32_t StartCC(AB_LIB_CMD_PARAM_S *p);                // 3/6
[[nodiscard]] uint32_t CancelCC(AB_LIB_CMD_PARAM_S *p);               // 3/7
[[nodiscard]] uint32_t GetLDProgress(AB_LIB_CMD_PARAM_S *p);          // 3/8
[[nodiscard]] uint32_t StartInit(AB_LIB_CMD_PARAM_S *p);              // 3/9
[[nodiscard]] uint32_t CancelInit(AB_LIB_CMD_PARAM_S *p);             // 3/10
[[nodiscard]] uint32_t GetPDInLD(AB_LIB_CMD_PARAM_S *p);              // 3/11
[[nodiscard]] uint32_t StartRecon(AB_LIB_CMD_PARAM_S *p);             // 3/12
[[nodiscard]] uint32_t GetReconInfo(AB_LIB_CMD_PARAM_S *p);           // 3/13
[[nodiscard]] uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *p);             // 4/0
[[nodiscard]] uint32_t AddConfig(AB_LIB_CMD_PARAM_S *p);              // 4/1
[[nodiscard]] uint32_t ClearConfig(AB_LIB_CMD_PARAM_S *p);            // 4/2
[[nodiscard]] uint32_t ScanForeignConfig(AB_LIB_CMD_PARAM_S *p);      // 4/3
[[nodiscard]] uint32_t ReadForeignConfig(AB_LIB_CMD_PARAM_S *p);      // 4/4
[[nodiscard]] uint32_t ReadConfigAfterImport(AB_LIB_CMD_PARAM_S *p);  // 4/5
[[nodiscard]] uint32_t ImportForeignConfig(AB_LIB_CMD_PARAM_S *p);    // 4/6
[[nodiscard]] uint32_t ClearForeignConfig(AB_LIB_CMD_PARAM_S *p);     // 4/7
[[nodiscard]] uint32_t ResizeArray(AB_LIB_CMD_PARAM_S *p);            // 4/10
[[nodiscard]] uint32_t GetLDDistribution(AB_LIB_CMD_PARAM_S *p);      // 1/12
[[nodiscard]] uint32_t GetLDList(AB_LIB_CMD_PARAM_S *p);              // 1/13
[[nodiscard]] uint32_t GetExtLDDistribution(AB_LIB_CMD_PARAM_S *p);   // 1/24
[[nodiscard]] uint32_t GetDedicatedHotspareInfo(AB_LIB_CMD_PARAM_S *p);  // 2/12
[[nodiscard]] uint32_t GetLDOfPD(AB_LIB_CMD_PARAM_S *p);              // 2/16
[[nodiscard]] uint32_t GetPartitionInfo(AB_LIB_CMD_PARAM_S *p);       // 0/8
}

// A configuration read by the library (size first, then all of it), its
// header counts bounded by what the buffer holds.
struct ABConfig {
  uint8_t *buf = nullptr;
  uint32_t size = 0;
  QdxConfig *header() const { return reinterpret_cast<QdxConfig *>(buf); }
  uint16_t arrayCount() const { return buf ? header()->arrayCount : 0; }
  uint16_t ldCount() const { return buf ? header()->ldCount : 0; }
  QdxArray *array(uint32_t i) const { return reinterpret_cast<QdxArray *>(buf + 32 + i * sizeof(QdxArray)); }
  QdxLdConfig *ld(uint32_t i) const {
    return reinterpret_cast<QdxLdConfig *>(buf + 32 + arrayCount() * sizeof(QdxArray) + i * sizeof(QdxLdConfig));
  }
};

// Reads the configuration; 0, the read's status, 0x8015, or 0x8019 for a
// configuration whose sizes no controller answers.
[[nodiscard]] uint32_t ABReadConfig(uint32_t ctrlId, ABConfig *cfg);
void ABFreeConfig(ABConfig *cfg);
// Makes a configuration as read ready for the walks: entries are found by
// the sizes its header gives (arrays of 544 bytes come back when the
// controller reports extended information and the mailbox asked for the
// extended numbering), rewritten in place as 288-byte arrays and 256-byte
// virtual-drive entries; then the header's counts are bounded by the
// buffer (a configuration that changed between the two reads, or a header
// that overstates it). A header whose size is below its own size is
// refused (0x8019), as is a buffer too small for a header (0x800C).
[[nodiscard]] uint32_t ABPrepareConfig(uint8_t *buf, uint32_t size);

#endif

// The firmware commands of PASSTHRU/3 that an IR adapter's library answers
// itself: configuration pages by the caller's page address, the
// manufacturing defaults, the connector table and the preparation of a
// drive firmware download.
#ifndef HBA_IR_IR_DCMD_H
#define HBA_IR_IR_DCMD_H

#include <stddef.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptDcmd.h"
#include "qdx/QdxSasRecords.h"

namespace ir {

using VZ_SAS_CONFIG_PAGE = hba::VZ_SAS_CONFIG_PAGE;

inline constexpr uint32_t kDcmdMfcDefaults = 0x010E0201;
inline constexpr uint32_t kDcmdPdFwDownloadPrepare = 0x01130200;
inline constexpr uint32_t kDcmdPhyConnections = 0x07010000;
inline constexpr uint32_t kDcmdConnectors = 0x07030000;
inline constexpr uint32_t kDcmdSasConfigPage = 0x07040000;
inline constexpr uint32_t kMfcDefaultsSize = 76;

uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec);
uint32_t GetSASConfigPageFunc(AB_LIB_CMD_PARAM_S *rec);
uint32_t GetSASConfigPageCurrentFunc(AB_LIB_CMD_PARAM_S *rec);
uint32_t GetMFCDefaults(AB_LIB_CMD_PARAM_S *rec);
uint32_t GetControllerConnectorInfo(uint32_t ctrlId, VZ_SAS_CONNECTORS *out);
uint32_t PrepareForPDFirmwareDownload(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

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

[[nodiscard]] uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetSASConfigPageFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetSASConfigPageCurrentFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetMFCDefaults(AB_LIB_CMD_PARAM_S *rec);
// Opcode 0x07010000: the PHYs of the adapter and what is attached to them.
[[nodiscard]] uint32_t GetPHYConnections(AB_LIB_CMD_PARAM_S *rec);
// CTRL/27-31: the adapter's diagnostic buffer (query, register, read,
// unregister, release); the block is checked, then the driver is asked.
[[nodiscard]] uint32_t SendReceiveDiagBufferQueryFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t DiagBufferRegisterFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t DiagBufferReadFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t DiagBufferUnregisterFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t DiagBufferReleaseFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetControllerConnectorInfo(uint32_t ctrlId, VZ_SAS_CONNECTORS *out);
[[nodiscard]] uint32_t PrepareForPDFirmwareDownload(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

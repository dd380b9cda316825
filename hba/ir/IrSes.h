// SES enclosures behind an IR adapter: diagnostic pages read and written
// through the library's SCSI requests (RECEIVE DIAGNOSTIC RESULTS, SEND
// DIAGNOSTIC), the configuration, element status and threshold records of
// the ENCL commands, the enclosure shutdown, and the enclosure list of
// CTRL/5. The enclosure monitor and the health summary read through the
// same functions.
#ifndef HBA_IR_IR_SES_H
#define HBA_IR_IR_SES_H

#include <stdint.h>

#include "ambrisol/AbEnclTopoRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptSes.h"
#include "hba/ir/IrSystem.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

#include <vector>

namespace ir {

inline constexpr uint32_t kIrSesPageBuffer = 2048;
inline constexpr uint32_t kIrSesExPageBuffer = 4096;
inline constexpr uint32_t kIrEnclListSize = sizeof(QdxEnclList);
inline constexpr uint32_t kIrMaxEnclosures = 32;

// The IR library's side of the shared SES code.
const hba::SesLib &IrSesLib();

// One SES page of `length` bytes (at most 0xFFFF) from the enclosure device
// into `out` (cleared first); `received` (optional) gets the bytes the
// device returned.
[[nodiscard]] uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t deviceId, uint8_t pageCode, uint32_t length, void *out,
                           uint32_t *received = nullptr);
[[nodiscard]] uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t deviceId, uint32_t length, const void *page);

// The configuration page with its 16-byte head; `received` (optional) the
// page bytes that can be trusted (what came, as far as the page's own
// length reaches).
[[nodiscard]] uint32_t GetEnclConfig(uint32_t ctrlId, uint16_t deviceId, AB_ENCL_CONFIG_S *config, uint32_t *received = nullptr);

// Byte offset of individual element `index` of `type` in a status,
// control or threshold page; 0 when the record holds no configuration
// page.
[[nodiscard]] uint32_t SESEnclGetElemOffset(const AB_ENCL_CONFIG_S *config, uint8_t type, uint32_t index);

// The status records of ENCL/1 and ENCL/5 into `record` of `size` bytes.
// A record that does not fit gets its size and counts only (status 0).
[[nodiscard]] uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record);
[[nodiscard]] uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record);

// Switches the enclosure's power supplies off.
[[nodiscard]] uint32_t ShutdownEncl(uint32_t ctrlId, uint16_t deviceId);

// A copy of the drive-cache record of `deviceId`, taken under read access.
bool CopyPdByDeviceId(uint32_t ctrlId, uint16_t deviceId, AB_IR_PD_INFO_S *out);

// The controller's drive list (CTRL/4 answer, 6152 bytes) as entries,
// as many as its count says and the answer holds.
[[nodiscard]] uint32_t ReadDriveList(uint32_t ctrlId, std::vector<QdxPdAddress> *out);

// The enclosure list (4616 bytes).
[[nodiscard]] uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *list);

// Command handlers: ENCL/0, 1, 2, 4, 5 and CTRL/5.
[[nodiscard]] uint32_t GetEnclConfiguration(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t ShutdownEnclosure(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif

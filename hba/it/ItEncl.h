// The enclosures of an IT adapter: the ENCL commands and the enclosure list
// (CTRL/5) on the shared SES code, sent through the IT SCSI path to
// devices of the IT drive cache, and the controller and system health
// summaries (CTRL/20, SYSTEM/5).
#ifndef HBA_IT_IT_ENCL_H
#define HBA_IT_IT_ENCL_H

#include <stdint.h>

#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptSes.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace it {

inline constexpr uint32_t kItEnclListSize = 4616;
inline constexpr uint32_t kItCtrlHealthSize = 2070;

const hba::SesLib &ItSesLib();

// ENCL/0, 1, 2, 4, 5.
[[nodiscard]] uint32_t GetEnclConfig(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t ShutdownEncl(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *rec);
// CTRL/5.
[[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *rec);
// An enclosure one of whose pages could not be read is listed with the
// values resting on it marked, the first such read in *unread (see
// hba::GetEnclListFunc); CTRL/5 then answers its status, the list whole and
// its failed read that page's AB_FAILED_READ.
[[nodiscard]] uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *list, hba::EnclListUnread *unread = nullptr);
// CTRL/20 and SYSTEM/5.
[[nodiscard]] uint32_t GetCtrlHealth(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetCtrlHealthwithId(uint32_t ctrlId, AB_CTRL_HEALTH_S *health);
[[nodiscard]] uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *rec);

// The enclosure watch: the monitor thread (started by the library's own
// event registration), discovery's baseline of an enclosure, one
// enclosure's scan, and the firmware revisions kept at discovery (nothing
// reads them afterwards: the IT library has no revision watch).
[[nodiscard]] uint32_t setupEnclosureFaultMonitor();
[[nodiscard]] uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);
[[nodiscard]] uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);
[[nodiscard]] uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId);
// The drive list as entries (CTRL/4's answer).
[[nodiscard]] uint32_t ReadDriveList(uint32_t ctrlId, std::vector<QdxPdAddress> *out);

}  // namespace it

#endif

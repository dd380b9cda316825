// The IR library's watch over drive firmware revisions: the revision each
// drive reported in its INQUIRY data, kept per controller, and the library
// event of a changed revision (code 300) found at an enclosure-monitor
// scan.
#ifndef HBA_IR_IR_FW_REV_WATCH_H
#define HBA_IR_IR_FW_REV_WATCH_H

#include <stdint.h>

#include <vector>

#include "qdx/QdxPdRecords.h"

namespace ir {

// Discovery: remembers the drive's revision (an entry is taken even when
// the drive does not answer).
[[nodiscard]] uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId);
// A monitor scan with the drive list it has just read.
[[nodiscard]] uint32_t monitorPdFwRev(uint32_t ctrlId, const std::vector<QdxPdAddress> &list);

}  // namespace ir

#endif

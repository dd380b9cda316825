// The one row builder of every adapter drive table: the controller summary,
// the drive table and the system summary fill their rows with it.
#pragma once

#include <cstdint>

#include "commands/adapter/ItLibAccess.h"

namespace json {
class Object;
}

namespace itcmd {

// Reads the drive information of deviceId and fills row with the drive-table
// columns (the enclosure form when the device is its own enclosure, which
// sets isEnclosure; it is never cleared here). A device of SCSI type 1 adds
// no member. Answers the status of the read; a failed read leaves the
// record zero and the row is still filled from it (*failedRead as
// getItPdInfo gives it). With `pageReads`, a record whole but for its
// enclosure fills the row with its EID marked (and *pageReads as
// getItPdInfo gives it).
[[nodiscard]] int fillItDriveRow(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t deviceId, json::Object& row,
                   bool& isEnclosure, std::uint8_t* failedRead = nullptr, ItPdPageReads* pageReads = nullptr);

// The same columns from a record already read; an enclosure the library
// could not read (`reads.enclosure`) is marked "Unread" in its place, and
// so is each value resting on a read of the drive's own that failed
// (`reads.unread`: size, sector size, interface, medium, model).
void fillItDriveRowFrom(const std::uint8_t* info, std::uint16_t deviceId, bool isEnclosure, json::Object& row,
                        const ItPdPageReads& reads = ItPdPageReads{});

// The row of a drive whose information could not be read: its place in the
// drive list (enclosure device id, 0xFFFF none, and slot) and device id,
// its state "Unread", "-" in every other column.
json::Object unreadItDriveRow(std::uint16_t enclosure, std::uint8_t slot, std::uint16_t deviceId);

// Size in KB of a drive: blocks times block size / 1024 (a block size of 0
// counts as 512).
std::uint64_t driveSizeKb(std::uint64_t blocks, std::uint32_t blockSize);

}  // namespace itcmd

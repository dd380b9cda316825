// The detailed report of one drive of an IR or IT adapter: its table row,
// the legend and the detailed-information object (state, device
// attributes, policies and settings, inquiry data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/adapter/ItLibAccess.h"

class Controller;
namespace json {
class Object;
}

namespace itcmd {

// The values of a drive's report that could not be read: a line naming
// each read and their status (0: every value was read).
struct ItPdUnread {
  std::vector<DriveReadLine> lines;
  int status = 0;
};
// Adds the drive's report to response; 0, or the status of a failed
// drive-information read (nothing added). An enclosure device or a device
// of SCSI type 1 adds nothing and answers 0. A report added with a value
// marked unread names that read in *unread when given.
[[nodiscard]] int printItPdDetails(Controller* controller, json::Object& response, std::uint16_t deviceId,
                                   const std::string& configId, ItPdUnread* unread = nullptr);

// The report of a drive whose information cannot be read, from its place
// in the drive list (enclosure device id, 0xFFFF none, and slot): its
// title and table, the row marked unread beside its place and device id,
// and the legend. The drive's path ("/c3/s0"), or an empty text for an
// enclosure device (its own device id as enclosure), which adds nothing.
std::string printUnreadItPdDetails(Controller* controller, json::Object& response, std::uint16_t deviceId,
                                   std::uint16_t enclosure, std::uint8_t slot);
// A drive's path: "/c%d/e%d/s%d", or "/c%d/s%d" without an enclosure
// (0xFFFF); its report's title is "Drive " and the path.
std::string itDrivePath(int ctrl, std::uint16_t enclosure, std::uint8_t slot);

// "1.5Gb/s" .. "12.0Gb/s" by speed code, else "Unknown".
const char* speedText(std::uint8_t code);
// The serial number of ATA IDENTIFY data in reading order: leading white
// space skipped, every byte that is not printable a blank.
std::string ataSerialNumber(const std::uint8_t* identify);

}  // namespace itcmd

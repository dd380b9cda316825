// The detailed report of one drive of an IR or IT adapter: its table row,
// the legend and the detailed-information object (state, device
// attributes, policies and settings, inquiry data).
#pragma once

#include <cstdint>
#include <string>

class Controller;
namespace json {
class Object;
}

namespace itcmd {

// Adds the drive's report to response; 0, or the status of a failed
// drive-information read (nothing added). An enclosure device or a device
// of SCSI type 1 adds nothing and answers 0.
[[nodiscard]] int printItPdDetails(Controller* controller, json::Object& response, std::uint16_t deviceId,
                     const std::string& configId);

// "1.5Gb/s" .. "12.0Gb/s" by speed code, else "Unknown".
const char* speedText(std::uint8_t code);
// The serial number of ATA IDENTIFY data in reading order: leading white
// space skipped, every byte that is not printable a blank.
std::string ataSerialNumber(const std::uint8_t* identify);

}  // namespace itcmd

// What the drive and enclosure processors share: option presence, drive
// paths of result rows, the error text of a status and the status a
// command keeps.
#pragma once

#include <cstdint>
#include <string>

class CmdObject;
class PhysicalDevice;

namespace drivecmd {

// Whether the command's option bag holds the key.
bool hasKey(CmdObject* command, int key);
// The n-th value of the key as the user typed it; null when absent.
const std::string* keyText(CmdObject* command, int key, int n = 0);
// The number typed for the key's n-th value, checked in its full range:
// false (value untouched) when absent, not a decimal number or above max.
bool keyNumber(CmdObject* command, int key, int n, std::uint32_t max, std::uint32_t* value);

// "/c%d/e%d/s%d", or "/c%d/s%d" for a drive outside any enclosure.
std::string drivePath(std::uint8_t controllerIndex, PhysicalDevice* drive);
// The firmware text of a status (formatErrorText): "-" for 0 and codes
// above 254, empty when the table has none.
std::string errorText(int status);

// A progress or diagnostic line written while a command runs, outside the
// report: on standard output, or on standard error when the report is a
// JSON document (which must stay the only thing on standard output).
void consoleText(const std::string& text);
// A catalogue message, the same way.
void consoleMessage(std::uint32_t id, ...);

}  // namespace drivecmd

// Where a drive stands among the drives of its controller, also when its
// own record cannot be read.
#pragma once

#include <cstdint>
#include <string>

class PhysicalDevice;
namespace json {
class Object;
}

struct DrivePlace {
  std::uint16_t enclosure = 0xFFFF;  // enclosure device id, 0xFFFF: none
  std::uint8_t slot = 0;
  std::uint16_t device = 0xFFFF;     // device id, 0xFFFF: no device there
  int unread = 0;                    // the status of the record's read that failed
  bool known = true;                 // false: neither the record nor the list places it
};

// The drive's place as its record gives it; for a drive whose record
// cannot be read (unread set), as the controller's drive list gives it, so
// that the drive keeps its place and number among the others.
[[nodiscard]] DrivePlace drivePlaceOf(PhysicalDevice* drive);

// The drive's place as the drive list gave it (its id), without a read;
// known false for a drive known by its device id alone (device then set)
// or without an id of the list (device 0xFFFF).
[[nodiscard]] DrivePlace listedPlaceOf(const PhysicalDevice* drive);

// Orders two drives by their places in the drive list (enclosure device
// id, then slot; those of no known place last, by device id), with no read:
// negative, 0 or positive.
[[nodiscard]] int compareDrivesByListedPlace(const PhysicalDevice* a, const PhysicalDevice* b);

// A known place as the drive table writes it, for a line naming the drive:
// "E:S", or "in slot S" outside enclosures.
std::string drivePlaceText(const DrivePlace& place);

// A drive as a line names it without reading it, by its place in the
// drive list: "drive E:S" ("drive in slot S" outside enclosures), "drive
// with device id N" when the list did not place it, "a drive" when
// nothing is known of it.
std::string listedDriveText(const PhysicalDevice* drive);
// A drive as a line names it: by the place its record gives, else by the
// drive list's (no record is read again: a failed read stays the answer),
// else by its device id.
std::string namedDriveText(PhysicalDevice* drive);
// Whether a line can name the drive by its device id alone: neither its
// record nor the drive list placed it.
[[nodiscard]] bool namedByDeviceIdAlone(PhysicalDevice* drive);
// The same for a place already known (the list's, or a record's): "drive
// with device id N" for one not placed, "a drive" without a device id.
std::string placedDriveText(const DrivePlace& place);

// The line naming a drive whose record could not be read, by its place:
// "Failed to get the information of drive 252:0".
std::string driveInfoUnreadText(const DrivePlace& place);

// Orders two drives by their places (enclosure device id, then slot):
// negative, 0 or positive.
[[nodiscard]] int compareDrivesByPlace(PhysicalDevice* a, PhysicalDevice* b);

// The address and device id of a drive as the drive list placed it, with
// no read, as the drive table writes them ("EID:Slt", "DID"): a drive the
// list did not place has its address unread, and its device id unread
// unless it is known by one.
[[nodiscard]] json::Object listedAddressCells(const PhysicalDevice* drive);

// The drive-table row of a drive whose record cannot be read: its address
// and device id at its place, its state unread; a drive nothing places has
// its address unread, and its device id unread unless it is known by one.
[[nodiscard]] json::Object unreadDriveRowAtPlace(PhysicalDevice* drive);

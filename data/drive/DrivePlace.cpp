/*
 * Works out where a drive stands and turns that into sort orders, message text and table cells.
 * Two lookups feed everything else: one asks the drive's record and falls back on the drive's id,
 * the other uses the id alone and reads no record. Both give a DrivePlace by value, and its known
 * flag, not a zero unread status, tells whether enclosure and slot mean anything. The text,
 * comparison and cell helpers build on these two and keep no state between calls.
 */
#include "data/drive/DrivePlace.h"

#include <string>

#include "cli/services/DocumentTree.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"

DrivePlace drivePlaceOf(PhysicalDevice* drive) {
  DrivePlace place;
  if (drive == nullptr) {
    place.known = false;
    return place;
  }
  // Each read runs only if the one before it succeeded, so unread keeps the first failing status.
  place.unread = drive->getEnclosureDeviceId(&place.enclosure);
  if (place.unread == 0) place.unread = drive->getSlotNumber(&place.slot);
  if (place.unread == 0) place.unread = drive->getDeviceId(&place.device);
  if (place.unread == 0) return place;
  // From here the id supplies all three fields, so values of a partly successful read are not
  // mixed with it. The cast gives null for a missing id or one of another type.
  const auto* id = dynamic_cast<const PdIdQdx*>(drive->getId());
  // A drive known by its device id alone stands nowhere the list said: its
  // place is not known, rather than outside every enclosure.
  if (id == nullptr || !id->placeKnown()) {
    // The device id is dropped here even if the id has one; callers that want it ask listedPlaceOf
    // as well.
    place = DrivePlace{0xFFFF, 0, 0xFFFF, place.unread, false};
    return place;
  }
  place.enclosure = id->getEnclosureDeviceId();
  place.slot = id->getSlot();
  place.device = id->getDeviceId();
  return place;
}

DrivePlace listedPlaceOf(const PhysicalDevice* drive) {
  const auto* id = drive != nullptr ? dynamic_cast<const PdIdQdx*>(drive->getId()) : nullptr;
  if (id == nullptr) return DrivePlace{0xFFFF, 0, 0xFFFF, 0, false};
  if (!id->placeKnown()) return DrivePlace{0xFFFF, 0, id->getDeviceId(), 0, false};
  return DrivePlace{id->getEnclosureDeviceId(), id->getSlot(), id->getDeviceId(), 0, true};
}

int compareDrivesByListedPlace(const PhysicalDevice* a, const PhysicalDevice* b) {
  const DrivePlace first = listedPlaceOf(a);
  const DrivePlace second = listedPlaceOf(b);
  // Once this test is passed, both drives are placed or both are not, so testing first.known alone
  // is enough below. The device id decides between unplaced drives and breaks ties between equal
  // places.
  if (first.known != second.known) return first.known ? -1 : 1;
  // Drives outside enclosures carry 0xFFFF, the largest 16-bit value, and so follow those in
  // enclosure 252.
  if (first.known && first.enclosure != second.enclosure) return first.enclosure < second.enclosure ? -1 : 1;
  if (first.known && first.slot != second.slot) return first.slot < second.slot ? -1 : 1;
  if (first.device == second.device) return 0;
  return first.device < second.device ? -1 : 1;
}

std::string drivePlaceText(const DrivePlace& place) {
  if (place.enclosure == 0xFFFF) return "in slot " + std::to_string(place.slot);
  return std::to_string(place.enclosure) + ":" + std::to_string(place.slot);
}

std::string placedDriveText(const DrivePlace& place) {
  if (place.known) return "drive " + drivePlaceText(place);
  if (place.device != 0xFFFF) return "drive with device id " + std::to_string(place.device);
  return "a drive";
}

std::string listedDriveText(const PhysicalDevice* drive) { return placedDriveText(listedPlaceOf(drive)); }

namespace {

DrivePlace namedPlaceOf(PhysicalDevice* drive) {
  const DrivePlace place = drivePlaceOf(drive);
  // The second lookup recovers the device id that drivePlaceOf leaves out for an unplaced drive.
  return place.known ? place : listedPlaceOf(drive);
}

}  // namespace

std::string namedDriveText(PhysicalDevice* drive) { return placedDriveText(namedPlaceOf(drive)); }

bool namedByDeviceIdAlone(PhysicalDevice* drive) {
  const DrivePlace place = namedPlaceOf(drive);
  return drive != nullptr && !place.known && place.device != 0xFFFF;
}

std::string driveInfoUnreadText(const DrivePlace& place) {
  return "Failed to get the information of " + placedDriveText(place);
}

// Asks both drives for their records, unlike the listed comparison. The device id is not compared,
// so two drives with equal enclosure and slot give 0.
int compareDrivesByPlace(PhysicalDevice* a, PhysicalDevice* b) {
  const DrivePlace first = drivePlaceOf(a);
  const DrivePlace second = drivePlaceOf(b);
  if (first.enclosure != second.enclosure) return first.enclosure < second.enclosure ? -1 : 1;
  if (first.slot == second.slot) return 0;
  return first.slot < second.slot ? -1 : 1;
}

namespace {

json::Object addressCells(const DrivePlace& place, const PhysicalDevice* drive) {
  json::Object cells;
  if (place.known) {
    // A drive outside enclosures keeps the colon after a blank: slot 4 gives " :4", and in
    // enclosure 252 it gives "252:4".
    cells["EID:Slt"] = json::TrivialType_T<std::string>(
        (place.enclosure == 0xFFFF ? std::string(" ") : std::to_string(place.enclosure)) + ':' +
        std::to_string(place.slot));
    cells["DID"] = json::TrivialType_T<long>(place.device);
    return cells;
  }
  // Neither the record nor the drive list places the drive: its address is
  // unread, not absent; a device id it is known by (a configuration's
  // member) is still its own.
  cells["EID:Slt"] = json::TrivialType_T<std::string>(report::kUnread);
  // The id is asked again because a place that came from drivePlaceOf has lost its device id by
  // now.
  const DrivePlace listed = listedPlaceOf(drive);
  if (listed.device != 0xFFFF) cells["DID"] = json::TrivialType_T<long>(listed.device);
  else cells["DID"] = json::TrivialType_T<std::string>(report::kUnread);
  return cells;
}

}  // namespace

json::Object listedAddressCells(const PhysicalDevice* drive) { return addressCells(listedPlaceOf(drive), drive); }

json::Object unreadDriveRowAtPlace(PhysicalDevice* drive) {
  return unreadDriveTableRow(addressCells(drivePlaceOf(drive), drive));
}

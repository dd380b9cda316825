// A drive group: the arrays that carry the same virtual drives (one for
// RAID 0, 1, 5 and 6; one per span for the spanned levels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"

class Array;
class DgData;
class PhysicalDevice;

namespace json {
class Array;
}

// A read the topology table could not make: one of a drive (what names
// the drive's record read: "information", "progress") or, with drive
// null, one of the group's own values.
struct TopologyUnread {
  int status = 0;
  PhysicalDevice* drive = nullptr;
  const char* what = "";
};

// The line naming a read the topology table could not make: the drive by
// its place ("Failed to get the information of drive 252:0"; see
// namedDriveText), or the group for the group's own values.
std::string topologyUnreadText(const TopologyUnread& unread);

class DiskGroup : public RaidElement {
 public:
  DiskGroup(DgData* data, Controller* controller);
  ~DiskGroup() override;

  // Element creator of kind 4; builds the element even without data.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  // "Number of Spans: %d\n"; empty without an array list.
  std::string toString() override;

  int addArray(Array* array);
  [[nodiscard]] int getArrays(ArrayList<Array*>** out) const;
  std::uint16_t getArrayCount() const;
  [[nodiscard]] int isOptimal(std::uint8_t* out);
  // *unread as for Array::hasForeignDrive.
  [[nodiscard]] int hasForeignDrive(std::uint8_t* out, int* unread = nullptr);
#if QOV_OLDER_BUILD
  // Whether a drive of the group is one the firmware takes into no
  // configuration, in *out; such a group is not counted when drive groups
  // are numbered. The status of a read that fails: the group can then be
  // told neither numbered nor not.
  [[nodiscard]] int holdsNotConfigurableDrive(bool* out) const;
#endif

  // Block counts: 0 with the count in *out, or the status of what could not
  // be read or worked out (the array list, an array's size, drives or free
  // space, the group's RAID level), *out then untouched: a status never
  // stands in for a count. A missing array holds nothing (0); an index past
  // the arrays is -1.
  [[nodiscard]] int getSmallestArraySize(std::uint64_t* out);
  [[nodiscard]] int getArrayCapacity(std::uint16_t index, std::uint64_t* out);
  [[nodiscard]] int getCapacity(std::uint64_t* out);
  [[nodiscard]] int getArrayFreeCapacity(std::uint16_t index, std::uint64_t* out);
  [[nodiscard]] int getFreeCapacity(std::uint64_t* out);

  // Appends the topology rows of the group (the group, its arrays, their
  // drives, the first array's dedicated spares) to rows. cacheOnly limits
  // it to a group whose first virtual drive is an SSD-cache drive; foreign
  // marks the rows of a foreign configuration. 0, or the status of the
  // first read that failed: its value is shown as unread (a drive whose
  // record cannot be read has an unread row, not a missing one), and the
  // rest of the table is still shown.
  // Each read that failed is added to *unread when it is given, so that a
  // caller can name what could not be read: a drive by itself, the
  // group's other values as the group's.
  [[nodiscard]] int showTopology(json::Array& rows, std::uint8_t number, std::uint8_t cacheOnly,
                                 std::uint8_t foreign, std::vector<TopologyUnread>* unread = nullptr);
  static std::string getTopologyLegend();

 private:
  // The RAID level of the first virtual drive of the first array in *out,
  // *found false when the group has none; or the status of its read.
  [[nodiscard]] int firstRaidLevel(std::uint8_t* out, bool* found);

  ArrayList<Array*>* arrays_ = nullptr;
};

// The short power-saving text of the topology table ("dflt", "auto", ...).
std::string powerSavingShortText(std::uint8_t policy);

/*
 * Reads a controller's enclosures from the firmware and keeps them as arrays of one common entry
 * format. Each list is found through a process-wide table of controllers. A refresh reads a new
 * array, drops the second path of linked enclosures if asked, and replaces the old array once
 * nothing can fail any more. The second list takes over the array as read. The getters look only
 * at the stored arrays, so a refresh has to come first, and both refreshes write the same fault
 * state.
 */
#include "data/drive/ExtEnclList.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace {

// Owns the lists: what getInstance puts in a slot is deleted when the table is destroyed at
// program end.
struct Registry {
  ExtEnclList* slots[ExtEnclList::kMaxControllers] = {};
  ~Registry() {
    for (ExtEnclList* list : slots) delete list;
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

void fromPlain(const QdxEnclEntry& plain, QdxExtEnclEntry* entry) {
  // Clears the reserved bytes too, since the entry array comes from new without initial values.
  std::memset(entry, 0, sizeof *entry);
  entry->deviceId = plain.deviceId;
  entry->numSlots = plain.numSlots;
  entry->numPowerSupplies = plain.numPowerSupplies;
  entry->numFans = plain.numFans;
  entry->numTempSensors = plain.numTempSensors;
  entry->numAlarms = plain.numAlarms;
  entry->numSims = plain.numSims;
  entry->fault = plain.fault;
  entry->enclType = plain.enclType;
  entry->positionA = plain.positionA;
  entry->port = plain.port;
  entry->connectorIndex = plain.connectorIndex;
  entry->numPds = plain.numPds;
}

// Gives the same result as fromPlain. The entry's length is not carried over; it serves the walk
// in readEntries alone.
void fromExtended(const QdxExtEnclEntryHeader& extended, QdxExtEnclEntry* entry) {
  std::memset(entry, 0, sizeof *entry);
  entry->deviceId = extended.deviceId;
  entry->numSlots = extended.numSlots;
  entry->numPowerSupplies = extended.numPowerSupplies;
  entry->numFans = extended.numFans;
  entry->numTempSensors = extended.numTempSensors;
  entry->numAlarms = extended.numAlarms;
  entry->numSims = extended.numSims;
  entry->fault = extended.fault;
  entry->enclType = extended.enclType;
  entry->positionA = extended.positionA;
  entry->port = extended.port;
  entry->connectorIndex = extended.connectorIndex;
  entry->numPds = extended.numPds;
}

}  // namespace

// Looks through all slots for the controller before a free one is taken, so a controller never
// gets two lists.
ExtEnclList* ExtEnclList::getInstance(Controller* controller) {
  Registry& table = registry();
  for (ExtEnclList* list : table.slots) {
    if (list != nullptr && list->controller_ == controller) return list;
  }
  for (ExtEnclList*& list : table.slots) {
    if (list == nullptr) {
      // The loop variable is a reference to the slot, so this fills the table. If the allocation
      // fails the slot stays free and the answer is null.
      list = new (std::nothrow) ExtEnclList(controller);
      return list;
    }
  }
  return nullptr;
}

ExtEnclList::~ExtEnclList() {
  delete[] entries_;
  delete[] secondEntries_;
}

// On success the caller owns the array in out and frees it with delete[]; on failure out is null
// and count is 0.
int ExtEnclList::readEntries(Controller* controller, QdxExtEnclEntry** out, std::uint32_t* count) {
  *out = nullptr;
  *count = 0;
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return -1;
  // Which list to read is the controller's word: without it neither is.
  std::uint8_t extended = 0;
  if (const int read = adapter->isExtEnclosureSupported(&extended)) return read;
  extended_ = extended != 0 ? 1 : 0;
  if (extended_ != 0) {
    // A list that cannot be read is no controller without enclosures.
    void* summary = nullptr;
    const int status = manager->getEnclosureSummary(&summary);
    if (status != 0) return status;
    if (summary == nullptr) return -1;
    auto* bytes = static_cast<std::uint8_t*>(summary);
    QdxExtEnclListHeader header;
    std::memcpy(&header, bytes, sizeof header);
    // The summary holds its size plus the 8-byte header; every entry walk
    // stays within it.
    const std::size_t total = static_cast<std::uint16_t>(header.size + 8);
    // The cap of 255 keeps the number within the 8-bit counts of the class.
    const std::uint32_t announced = header.count < 255 ? header.count : 255;
    // At least one element is asked for, so a controller without enclosures still gets an array
    // and null means a failed allocation alone.
    auto* entries = new (std::nothrow) QdxExtEnclEntry[announced > 0 ? announced : 1];
    std::size_t at = sizeof header;
    std::uint32_t n = 0;
    // Entries differ in length, so each is reached through the length of the one before, and its
    // header must lie wholly within the total.
    while (entries != nullptr && n < announced && at + sizeof(QdxExtEnclEntryHeader) <= total) {
      QdxExtEnclEntryHeader entry;
      std::memcpy(&entry, bytes + at, sizeof entry);
      fromExtended(entry, &entries[n++]);
      // A length of 0 would read the same entry again; the walk ends with that entry kept.
      if (entry.length == 0) break;
      at += entry.length;
    }
    // Freed before the allocation is checked, so that both ways out release the summary.
    delete[] bytes;
    if (entries == nullptr) return -1;
    *out = entries;
    *count = n;
    return 0;
  }
  auto* plain = new (std::nothrow) QdxEnclList();
  if (plain == nullptr) return -1;
  const int status = manager->getEnclosureList(plain);
  if (status != 0) {
    delete plain;
    return status;
  }
  // The plain list is read up to 32 entries, whatever count it reports.
  const std::uint32_t n = plain->count < 32 ? plain->count : 32;
  auto* entries = new (std::nothrow) QdxExtEnclEntry[n > 0 ? n : 1];
  for (std::uint32_t i = 0; entries != nullptr && i < n; ++i) fromPlain(plain->encl[i], &entries[i]);
  delete plain;
  if (entries == nullptr) return -1;
  *out = entries;
  *count = n;
  return 0;
}

int ExtEnclList::refresh(Controller* controller, bool keepAllPaths) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  std::uint8_t multipath = 0;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter->isMultipathSupported(&multipath) != 0)
    return -1;
  QdxExtEnclEntry* read = nullptr;
  std::uint32_t n = 0;
  int status = readEntries(controller, &read, &n);
  if (status != 0) return status;

  // An enclosure whose other path cannot be read would be listed twice:
  // the refresh fails and the previous list stays.
  if (!keepAllPaths && multipath != 0) {
    for (std::uint32_t i = 0; i < n; ++i) {
      // Already marked unused, so there is no drive record to ask for.
      if (read[i].deviceId == 0xFFFF) continue;
      VZ_PD_INFO info = {};
      status = manager->getPdInfo(read[i].deviceId, &info);
      if (status != 0) {
        delete[] read;
        return status;
      }
      if (info.linkedEnclosureDeviceId == 0xFFFF) continue;
      // Searching the later entries is enough: a pair is settled when its first entry is met.
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (read[j].deviceId != info.linkedEnclosureDeviceId) continue;
        // Two paths on different connectors are told apart by connector, otherwise by port, and
        // the lower number stays. With connectors 1 and 0 the entry at i is dropped; with equal
        // connectors and ports 2 and 5 the one at j is. If both are equal, the entry at i goes.
        const bool byConnector = read[i].connectorIndex != read[j].connectorIndex;
        const std::uint8_t a = byConnector ? read[i].connectorIndex : read[i].port;
        const std::uint8_t b = byConnector ? read[j].connectorIndex : read[j].port;
        if (b < a) {
          read[i].deviceId = 0xFFFF;
        } else if (a < b) {
          read[j].deviceId = 0xFFFF;
        } else {
          read[i].deviceId = 0xFFFF;
        }
        break;
      }
    }
  }

  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (read[i].deviceId != 0xFFFF) ++used;
  }
  // The extra element avoids an array of length zero when no entry is left.
  auto* kept = new (std::nothrow) QdxExtEnclEntry[used + 1]();
  // Up to here the old entries are untouched, so a failed allocation leaves the previous list in
  // use.
  if (kept == nullptr) {
    delete[] read;
    return -1;
  }
  controller_ = controller;
  // The state is that of this refresh alone.
  allOk_ = 1;
  // Pointers handed out by getEntry end here; callers must fetch them again after a refresh.
  delete[] entries_;
  entries_ = kept;
  count_ = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (read[i].deviceId == 0xFFFF) continue;
    entries_[count_++] = read[i];
    // Entries dropped above do not count: the state speaks for the kept ones.
    if (read[i].fault != 0) allOk_ = 0;
  }
  delete[] read;
  return 0;
}

// Keeps entries marked 0xFFFF and both paths of an enclosure. The fault state is set anew from
// this list, replacing what refresh left.
int ExtEnclList::refreshSecond(Controller* controller) {
  QdxExtEnclEntry* read = nullptr;
  std::uint32_t n = 0;
  const int status = readEntries(controller, &read, &n);
  if (status != 0) return status;
  controller_ = controller;
  allOk_ = 1;
  delete[] secondEntries_;
  // The array from readEntries is taken over as it is, so it must not be freed here.
  secondEntries_ = read;
  secondCount_ = static_cast<std::uint8_t>(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (read[i].fault != 0) allOk_ = 0;
  }
  return 0;
}

int ExtEnclList::getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) const {
  // Before the first refresh the count is 0, so this check also guards the null array.
  if (index >= count_) return -1;
  *out = entries_[index].deviceId;
  return 0;
}

int ExtEnclList::getEnclosureType(std::uint8_t index, std::uint16_t* out) const {
  if (index >= count_) return -1;
  *out = entries_[index].enclType;
  return 0;
}

// An index outside the list answers 0, the same as an enclosure without a fault.
std::uint8_t ExtEnclList::isEnclosureFaulty(std::uint8_t index) const {
  return index < count_ && entries_[index].fault != 0 ? 1 : 0;
}

// The pointer leads into the list itself and holds until the next refresh.
int ExtEnclList::getEntry(std::uint8_t index, QdxExtEnclEntry** out) const {
  if (index >= count_) return -1;
  *out = &entries_[index];
  return 0;
}

int ExtEnclList::getSecondEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) const {
  if (index >= secondCount_) return -1;
  *out = secondEntries_[index].deviceId;
  return 0;
}

int ExtEnclList::getSecondEntry(std::uint8_t index, QdxExtEnclEntry** out) const {
  if (index >= secondCount_) return -1;
  *out = &secondEntries_[index];
  return 0;
}

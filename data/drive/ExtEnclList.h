// A controller's enclosures in one entry format, from the plain or the
// extended firmware enclosure list. On a multipath controller an enclosure
// seen over two paths is kept once unless all paths are asked for; a
// second list keeps every entry. Each controller has its own list.
#pragma once

#include <cstddef>
#include <cstdint>

class Controller;

#pragma pack(push, 1)
struct QdxExtEnclEntry {
  std::uint16_t deviceId;        // 0
  std::uint16_t numSlots;        // 2
  std::uint8_t reserved4;        // 4
  std::uint8_t numPowerSupplies; // 5
  std::uint8_t numFans;          // 6
  std::uint8_t numTempSensors;   // 7
  std::uint8_t numAlarms;        // 8
  std::uint8_t numSims;          // 9
  std::uint8_t fault;            // 10
  std::uint8_t enclType;         // 11
  std::uint8_t positionA;        // 12
  std::uint8_t port;             // 13: shown as "Position"
  std::uint8_t connectorIndex;   // 14: 0xFF attached through no connector
  std::uint8_t reserved15[3];    // 15
  std::uint16_t numPds;          // 18
  std::uint8_t reserved20[512];  // 20
};
#pragma pack(pop)
static_assert(sizeof(QdxExtEnclEntry) == 532);
static_assert(offsetof(QdxExtEnclEntry, fault) == 10);
static_assert(offsetof(QdxExtEnclEntry, connectorIndex) == 14);
static_assert(offsetof(QdxExtEnclEntry, numPds) == 18);

class ExtEnclList {
 public:
  static constexpr std::uint8_t kMaxControllers = 32;

  // The list of this controller, made on first use; null when every slot
  // is taken.
  static ExtEnclList* getInstance(Controller* controller);

  virtual ~ExtEnclList();
  ExtEnclList(const ExtEnclList&) = delete;
  ExtEnclList& operator=(const ExtEnclList&) = delete;

  // Rebuilds the list from the controller; 0, or (previous list kept) -1
  // when the controller's adapter or multipath bit cannot be had, or the
  // status of an enclosure list or, for the path pruning, a drive record
  // that cannot be read.
  [[nodiscard]] int refresh(Controller* controller, bool keepAllPaths);
  [[nodiscard]] int refreshSecond(Controller* controller);

  std::uint8_t getCount() const { return count_; }
  std::uint8_t getSecondCount() const { return secondCount_; }
  // 0 when the last refresh met a faulty enclosure.
  std::uint8_t isAllOk() const { return allOk_; }
  std::uint8_t isExtended() const { return extended_; }
  // The index must be below the count of the list concerned; an index
  // outside answers -1 and leaves out untouched.
  [[nodiscard]] int getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) const;
  [[nodiscard]] int getEnclosureType(std::uint8_t index, std::uint16_t* out) const;
  std::uint8_t isEnclosureFaulty(std::uint8_t index) const;
  [[nodiscard]] int getEntry(std::uint8_t index, QdxExtEnclEntry** out) const;
  [[nodiscard]] int getSecondEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) const;
  [[nodiscard]] int getSecondEntry(std::uint8_t index, QdxExtEnclEntry** out) const;

 private:
  explicit ExtEnclList(Controller* controller) : controller_(controller) {}
  // Reads the firmware list in entry form; entries with device id 0xFFFF are
  // kept (marked unused) so the second list can copy them. A list that
  // cannot be read answers its status.
  [[nodiscard]] int readEntries(Controller* controller, QdxExtEnclEntry** out, std::uint32_t* count);

  Controller* controller_;
  std::uint8_t count_ = 0;
  std::uint8_t secondCount_ = 0;
  std::uint8_t extended_ = 0;
  std::uint8_t allOk_ = 1;
  QdxExtEnclEntry* entries_ = nullptr;
  QdxExtEnclEntry* secondEntries_ = nullptr;
};

/*
 * Enclosure list of opcode 0x09010000: the plain form (4616 bytes, fixed
 * 144-byte entries) and the entry header of the extended form (mailbox
 * byte 0 = 1, entries of their own length).
 */
#ifndef QDX_ENCLOSURE_H
#define QDX_ENCLOSURE_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QdxEnclEntry {
  uint16_t deviceId;            // 0: 0xFFFF entry not used
  uint8_t unread;               // 2: kQdxEncl*Unread, the pages not read
  uint8_t numSlots;             // 3
  uint8_t numPowerSupplies;     // 4
  uint8_t numFans;              // 5
  uint8_t numTempSensors;       // 6
  uint8_t numAlarms;            // 7
  uint8_t numSims;              // 8
  uint8_t fault;                // 9
  uint8_t enclType;             // 10: 0 none, 1 SAF-TE, 2 SES, 3 SGPIO, 0xFF not read
  uint8_t positionA;            // 11: not read by the tools
  uint8_t port;                 // 12: shown as the enclosure's "Position"
  uint8_t connectorIndex;       // 13: 0xFF attached through no connector
  uint8_t reserved14;           // 14
  uint8_t numPds;               // 15
  uint8_t reserved16[128];      // 16
};

struct QdxEnclList {
  uint32_t count;               // 0
  uint32_t reserved4;           // 4
  QdxEnclEntry encl[32];        // 8
};

// Extended enclosure list: u32 size, u32 count, then entries of own length.
struct QdxExtEnclListHeader {
  uint32_t size;                // 0
  uint32_t count;               // 4
};
struct QdxExtEnclEntryHeader {
  uint32_t length;              // 0: the next entry starts this many bytes further
  uint8_t reserved4[2];         // 4
  uint16_t deviceId;            // 6
  uint16_t numSlots;            // 8
  uint8_t reserved10;           // 10
  uint8_t numPowerSupplies;     // 11
  uint8_t numFans;              // 12
  uint8_t numTempSensors;       // 13
  uint8_t numAlarms;            // 14
  uint8_t numSims;              // 15
  uint8_t fault;                // 16
  uint8_t enclType;             // 17
  uint8_t positionA;            // 18: as in the plain entry
  uint8_t port;                 // 19
  uint8_t connectorIndex;       // 20
  uint8_t reserved21[7];        // 21
  uint16_t numPds;              // 28
  uint8_t reserved30[2];        // 30
};

#pragma pack(pop)

inline constexpr uint8_t kQdxEnclTypeSes = 2;
// The type of an enclosure whose enclosure page could not be read.
inline constexpr uint8_t kQdxEnclTypeUnread = 0xFF;
// In an entry's `unread`: the enclosure's configuration page (its element
// counts) or its status page (its fault) could not be read, those values
// then not known.
inline constexpr uint8_t kQdxEnclConfigUnread = 0x01;
inline constexpr uint8_t kQdxEnclStatusUnread = 0x02;
inline constexpr uint8_t kQdxEnclNoConnector = 0xFF;
inline constexpr uint8_t kQdxScsiTypeEnclosure = 0x0D;

static_assert(sizeof(QdxEnclEntry) == 144);
static_assert(offsetof(QdxEnclEntry, unread) == 2);
static_assert(offsetof(QdxEnclEntry, numSlots) == 3);
static_assert(offsetof(QdxEnclEntry, numSims) == 8);
static_assert(offsetof(QdxEnclEntry, fault) == 9);
static_assert(offsetof(QdxEnclEntry, enclType) == 10);
static_assert(offsetof(QdxEnclEntry, positionA) == 11);
static_assert(offsetof(QdxEnclEntry, port) == 12);
static_assert(offsetof(QdxEnclEntry, connectorIndex) == 13);
static_assert(offsetof(QdxEnclEntry, numPds) == 15);
static_assert(sizeof(QdxEnclList) == 4616);
static_assert(offsetof(QdxEnclList, encl) == 8);
static_assert(sizeof(QdxExtEnclListHeader) == 8);
static_assert(offsetof(QdxExtEnclEntryHeader, deviceId) == 6);
static_assert(offsetof(QdxExtEnclEntryHeader, numSlots) == 8);
static_assert(offsetof(QdxExtEnclEntryHeader, numPowerSupplies) == 11);
static_assert(offsetof(QdxExtEnclEntryHeader, enclType) == 17);
static_assert(offsetof(QdxExtEnclEntryHeader, port) == 19);
static_assert(offsetof(QdxExtEnclEntryHeader, connectorIndex) == 20);
static_assert(offsetof(QdxExtEnclEntryHeader, numPds) == 28);

#endif

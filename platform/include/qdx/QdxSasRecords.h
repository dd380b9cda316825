/*
 * SAS PHY and connector records: the PHY list QdxPhyInfo (0x07010000),
 * connector modes (0x07020100 / 0x07020200), the connector list
 * VZ_SAS_CONNECTORS (0x07030000), the lane table (0x0C010000) and the
 * configuration-page exchange (0x07040000).
 */
#ifndef QDX_SAS_RECORDS_H
#define QDX_SAS_RECORDS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One PHY of the controller.
struct QdxPhyEntry {
  uint64_t sasAddress;          // 0: attached SAS address
  uint8_t attachedPhyId;        // 8
  uint8_t reserved9[2];         // 9
  uint8_t connectorIndex;       // 11: 0xFF disabled (with a zero address)
  uint8_t deviceBits;           // 12: bits 0-2 device type, 3 SATA, 4 SMP ini, 5 STP ini, 6 SSP ini, 7 SMP tgt
  uint8_t targetBits;           // 13: bit 0 STP tgt, bit 1 SSP tgt, bits 3-7 attached index (low bits)
  uint8_t attachBits;           // 14: bit 0 attached index (high bit), bit 1 attached, bits 2-7 PHY field
  uint8_t reserved15;           // 15
};

struct QdxPhyInfo {
  uint32_t count;               // 0: at most 24
  uint32_t reserved4;           // 4
  QdxPhyEntry phy[24];          // 8
};

struct QdxConnectorModes {
  uint8_t count;                // 0
  uint8_t mode[4];              // 1
};

struct QdxConnectorEntry {
  uint8_t leadByte;             // 0
  uint8_t reserved1[3];         // 1
  char name[16];                // 4
};

struct VZ_SAS_CONNECTORS {
  uint8_t count;                // 0: at most 8
  uint8_t reserved1[7];         // 1
  QdxConnectorEntry connector[8];  // 8
};

struct QdxLaneEntry {
  uint8_t reserved0[11];        // 0
  uint8_t connectorIndex;       // 11
  uint8_t reserved12;           // 12
  uint8_t portBits;             // 13: bit 7 valid, bits 1-6 port
  uint8_t reserved14[2];        // 14
};

struct QdxLaneInfo {
  uint32_t count;               // 0
  uint32_t reserved4;           // 4
  QdxLaneEntry lane[24];        // 8
};

// Configuration-page exchange of 0x07040000: the request fields, then the
// page data from offset 31 (request and answer share the block).
struct QdxConfigPageRequest {
  uint8_t action;               // 0: 0 header, 1 current values, 6 saved values
  uint8_t flag1;                // 1
  uint8_t reserved2[2];         // 2
  uint16_t extPageLength;       // 4: in 32-bit words (answer for extended pages)
  uint8_t extPageType;          // 6
  uint8_t reserved7[14];        // 7
  uint8_t pageLength;           // 21: in bytes of page data
  uint8_t pageNumber;           // 22
  uint8_t pageType;             // 23: 0x0F extended
  uint32_t pageAddress;         // 24
  uint8_t highPhys;             // 28: 1 selects PHYs 8-15
  uint8_t reserved29[2];        // 29
  // page data from 31
};

#pragma pack(pop)

inline constexpr size_t kQdxConfigPageDataOffset = 31;
inline constexpr uint8_t kQdxConfigPageExtended = 0x0F;
inline constexpr uint8_t kQdxExtPageSasPhy = 19;

// Attached device index: bits 11-16 of the u32 at entry byte 12.
inline uint32_t qdxPhyAttachedIndex(const QdxPhyEntry &e) {
  uint32_t w = static_cast<uint32_t>(e.deviceBits) | (static_cast<uint32_t>(e.targetBits) << 8) |
               (static_cast<uint32_t>(e.attachBits) << 16);
  return (w >> 11) & 0x3Fu;
}
inline void qdxPhySetAttachedIndex(QdxPhyEntry &e, uint32_t index) {
  e.targetBits = static_cast<uint8_t>((e.targetBits & 0x07u) | ((index & 0x1Fu) << 3));
  e.attachBits = static_cast<uint8_t>((e.attachBits & 0xFEu) | ((index >> 5) & 0x01u));
}

static_assert(sizeof(QdxPhyEntry) == 16);
static_assert(offsetof(QdxPhyEntry, attachedPhyId) == 8);
static_assert(offsetof(QdxPhyEntry, connectorIndex) == 11);
static_assert(offsetof(QdxPhyEntry, deviceBits) == 12);
static_assert(offsetof(QdxPhyEntry, attachBits) == 14);
static_assert(sizeof(QdxPhyInfo) == 392);
static_assert(offsetof(QdxPhyInfo, phy) == 8);
static_assert(sizeof(QdxConnectorModes) == 5);
static_assert(sizeof(QdxConnectorEntry) == 20);
static_assert(sizeof(VZ_SAS_CONNECTORS) == 168);
static_assert(offsetof(VZ_SAS_CONNECTORS, connector) == 8);
static_assert(sizeof(QdxLaneEntry) == 16);
static_assert(offsetof(QdxLaneEntry, portBits) == 13);
static_assert(sizeof(QdxLaneInfo) == 392);
static_assert(sizeof(QdxConfigPageRequest) == 31);
static_assert(offsetof(QdxConfigPageRequest, extPageType) == 6);
static_assert(offsetof(QdxConfigPageRequest, pageLength) == 21);
static_assert(offsetof(QdxConfigPageRequest, pageAddress) == 24);
static_assert(offsetof(QdxConfigPageRequest, highPhys) == 28);

#endif

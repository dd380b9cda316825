/*
 * QdxBiosData: the 64-byte BIOS data of opcodes 0x010C0100 (read) and
 * 0x010C0200 (write); its 64 bytes sum to 0 modulo 256.
 */
#ifndef QDX_BIOS_DATA_H
#define QDX_BIOS_DATA_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QdxBiosData {
  uint16_t bootDevice;          // 0: target id or device id, 0xFFFF none
  uint8_t biosDisabled;         // 2
  uint8_t bootErrorMode;        // 3: 0 stop, 1 continue, 2 headless continue, 3 headless safe
  uint8_t reserved4[2];         // 4
  uint8_t exposedLdCount;       // 6: 0 all
  uint8_t reserved7;            // 7
  uint8_t bootDeviceIsDrive;    // 8
  uint8_t keyMgmtFlags;         // 9
  uint8_t autoSelectBootLd;     // 10
  uint8_t reserved11[52];       // 11
  uint8_t checksum;             // 63
};

#pragma pack(pop)

static_assert(sizeof(QdxBiosData) == 64);
static_assert(offsetof(QdxBiosData, biosDisabled) == 2);
static_assert(offsetof(QdxBiosData, bootErrorMode) == 3);
static_assert(offsetof(QdxBiosData, exposedLdCount) == 6);
static_assert(offsetof(QdxBiosData, bootDeviceIsDrive) == 8);
static_assert(offsetof(QdxBiosData, keyMgmtFlags) == 9);
static_assert(offsetof(QdxBiosData, autoSelectBootLd) == 10);
static_assert(offsetof(QdxBiosData, checksum) == 63);

// The checksum byte that makes the 64 bytes sum to 0.
inline uint8_t qdxBiosDataChecksum(const QdxBiosData &b) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&b);
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < sizeof b; ++i) sum += p[i];
  return static_cast<uint8_t>(0x100u - (sum & 0xFFu));
}

#endif

/*
 * Manufacturing records of the controller: defaults (0x010E0201, written
 * with 0x010E0202), manufacturing data (0x010E0301), the OEM identification
 * (0x010E8481) and the controller date and time (0x01080101).
 */
#ifndef QDX_MFC_RECORDS_H
#define QDX_MFC_RECORDS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QdxMfcDefaults {
  uint32_t sasAddressLow;         // 0
  uint32_t sasAddressHigh;        // 4
  uint8_t phyPolarity;            // 8
  uint8_t reserved9;              // 9
  uint8_t stripSize;              // 10: 0 = 512 bytes, n = 2^(n-1) KB
  uint8_t reserved11;             // 11
  uint8_t writePolicy;            // 12: 0 WT, 1 WB, 2 always WB
  uint8_t readPolicy;             // 13: 0 no read-ahead, 1 and 2 read-ahead
  uint8_t cacheWhenBbuBad;        // 14
  uint8_t cachedIo;               // 15: 1 cached
  uint8_t smartMode;              // 16
  uint8_t reserved17;             // 17
  uint8_t coercionMode;           // 18
  uint8_t zcrConfig;              // 19
  uint8_t dirtyLedShowsActivity;  // 20
  uint8_t reserved21[3];          // 21
  uint8_t allowMixInEnclosure;    // 24
  uint8_t allowSasSataHddMix;     // 25
  uint8_t reserved26;             // 26
  uint8_t maxChainedEnclosures;   // 27
  uint8_t reserved28[2];          // 28
  uint8_t phyPolaritySplit;       // 30
  uint8_t directPdMapping;        // 31
  uint8_t reserved32;             // 32
  uint8_t restoreHotSpareOnInsertion;  // 33
  uint8_t exposeEnclDevices;      // 34
  uint8_t maintainPdFailHistory;  // 35
  uint8_t disablePuncturing;      // 36
  uint8_t zeroBasedEnclEnumeration;  // 37
  uint8_t reserved38[2];          // 38
  uint8_t ledShowDriveActivity;   // 40
  uint8_t reserved41[2];          // 41
  uint8_t enableLedHeader;        // 43
  uint8_t allowSasSataSsdMix;     // 44
  uint8_t allowSsdHddMix;         // 45
  uint8_t reserved46;             // 46
  uint8_t enableCrashDump;        // 47
  uint8_t enableLdBbm;            // 48
  uint8_t uncertifiedHddPolicy;   // 49
  uint8_t treatR1EAsR10;          // 50
  uint8_t reserved51[3];          // 51
  uint8_t disableOnlineCtrlReset; // 54
  uint8_t powerSavingOption;      // 55
  uint8_t reserved56[8];          // 56
  uint8_t flags64;                // 64: bit 0 TTY log, 1 auto enhanced import, 2-3 break mirror, 4 join mirror off, 7 shield
  uint8_t flags65;                // 65: bit 5 HII disabled
  uint8_t flags66;                // 66
  uint8_t reserved67;             // 67
  uint8_t cmeDetectTime;          // 68
  uint8_t reserved69[7];          // 69
};

// Manufacturing data; dates are packed: bits 0-4 day, 5-8 month, 9-15 year.
struct QdxMfcData {
  uint16_t mfgDate;               // 0
  char serialNumber[16];          // 2
  uint16_t reworkDate;            // 18
  char revision[8];               // 20
  uint8_t reserved28[4];          // 28
};

// OEM identification (0x010E8481).
struct QdxOemInfo {
  uint8_t oemId;                  // 0
  uint8_t reserved[23];
};

// Controller date and time (0x01080101 read, 0x01080102 write).
struct QdxCtrlTime {
  uint16_t year;                  // 0
  uint8_t month;                  // 2
  uint8_t day;                    // 3
  uint8_t hour;                   // 4
  uint8_t minute;                 // 5
  uint8_t second;                 // 6
  uint8_t reserved7;
};

#pragma pack(pop)

static_assert(sizeof(QdxMfcDefaults) == 76);
static_assert(offsetof(QdxMfcDefaults, stripSize) == 10);
static_assert(offsetof(QdxMfcDefaults, writePolicy) == 12);
static_assert(offsetof(QdxMfcDefaults, cachedIo) == 15);
static_assert(offsetof(QdxMfcDefaults, coercionMode) == 18);
static_assert(offsetof(QdxMfcDefaults, allowMixInEnclosure) == 24);
static_assert(offsetof(QdxMfcDefaults, maxChainedEnclosures) == 27);
static_assert(offsetof(QdxMfcDefaults, phyPolaritySplit) == 30);
static_assert(offsetof(QdxMfcDefaults, restoreHotSpareOnInsertion) == 33);
static_assert(offsetof(QdxMfcDefaults, zeroBasedEnclEnumeration) == 37);
static_assert(offsetof(QdxMfcDefaults, ledShowDriveActivity) == 40);
static_assert(offsetof(QdxMfcDefaults, enableLedHeader) == 43);
static_assert(offsetof(QdxMfcDefaults, allowSasSataSsdMix) == 44);
static_assert(offsetof(QdxMfcDefaults, allowSsdHddMix) == 45);
static_assert(offsetof(QdxMfcDefaults, enableCrashDump) == 47);
static_assert(offsetof(QdxMfcDefaults, uncertifiedHddPolicy) == 49);
static_assert(offsetof(QdxMfcDefaults, treatR1EAsR10) == 50);
static_assert(offsetof(QdxMfcDefaults, disableOnlineCtrlReset) == 54);
static_assert(offsetof(QdxMfcDefaults, powerSavingOption) == 55);
static_assert(offsetof(QdxMfcDefaults, flags64) == 64);
static_assert(offsetof(QdxMfcDefaults, flags66) == 66);
static_assert(offsetof(QdxMfcDefaults, cmeDetectTime) == 68);
static_assert(sizeof(QdxMfcData) == 32);
static_assert(offsetof(QdxMfcData, serialNumber) == 2);
static_assert(offsetof(QdxMfcData, reworkDate) == 18);
static_assert(offsetof(QdxMfcData, revision) == 20);
static_assert(sizeof(QdxOemInfo) == 24);
static_assert(sizeof(QdxCtrlTime) == 8);
static_assert(offsetof(QdxCtrlTime, second) == 6);

inline constexpr uint16_t qdxPackDate(unsigned year, unsigned month, unsigned day) {
  return static_cast<uint16_t>(((year & 0x7Fu) << 9) | ((month & 0xFu) << 5) | (day & 0x1Fu));
}

#endif

/*
 * Event log records: VZ_EVT_LOG_INFO (0x01040100), the event list of
 * 0x01040300 (8-byte header, 256-byte VZ_EVT_DETAIL records), the
 * class/locale word and the argument layouts the records use.
 */
#ifndef QDX_EVENTS_H
#define QDX_EVENTS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct VZ_EVT_LOG_INFO {
  uint32_t newestSeqNum;        // 0
  uint32_t oldestSeqNum;        // 4
  uint32_t clearSeqNum;         // 8
  uint32_t shutdownSeqNum;      // 12
  uint32_t bootSeqNum;          // 16
};
using QdxEventLogInfo = VZ_EVT_LOG_INFO;

struct VZ_EVT_DETAIL {
  uint32_t seqNum;              // 0
  uint32_t timeStamp;           // 4: seconds since 2000-01-01; 0xFF in the top byte: since power-on
  uint32_t code;                // 8
  uint16_t locale;              // 12
  uint8_t reserved14;           // 14
  int8_t eventClass;            // 15
  uint8_t argType;              // 16
  uint8_t reserved17[15];       // 17
  uint8_t args[96];             // 32
  char description[128];        // 128
};
using QdxEventRecord = VZ_EVT_DETAIL;

// Header of the event list; `count` records follow.
struct QdxEventList {
  uint32_t count;               // 0
  uint32_t reserved4;           // 4
  VZ_EVT_DETAIL event[1];       // 8
};

#pragma pack(pop)

static_assert(sizeof(VZ_EVT_LOG_INFO) == 20);
static_assert(offsetof(VZ_EVT_LOG_INFO, bootSeqNum) == 16);
static_assert(sizeof(VZ_EVT_DETAIL) == 256);
static_assert(offsetof(VZ_EVT_DETAIL, code) == 8);
static_assert(offsetof(VZ_EVT_DETAIL, locale) == 12);
static_assert(offsetof(VZ_EVT_DETAIL, eventClass) == 15);
static_assert(offsetof(VZ_EVT_DETAIL, argType) == 16);
static_assert(offsetof(VZ_EVT_DETAIL, args) == 32);
static_assert(offsetof(VZ_EVT_DETAIL, description) == 128);
static_assert(offsetof(QdxEventList, event) == 8);

// Class/locale word: bits 0-15 locale mask, bits 24-31 minimum class (signed).
inline constexpr uint32_t qdxClassLocale(int8_t eventClass, uint16_t locale) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(eventClass)) << 24) | locale;
}

// Locale bits.
inline constexpr uint16_t kQdxLocaleLd = 0x0001;
inline constexpr uint16_t kQdxLocalePd = 0x0002;
inline constexpr uint16_t kQdxLocaleEnclosure = 0x0004;
inline constexpr uint16_t kQdxLocaleBattery = 0x0008;
inline constexpr uint16_t kQdxLocaleSas = 0x0010;
inline constexpr uint16_t kQdxLocaleCtrl = 0x0020;
inline constexpr uint16_t kQdxLocaleConfig = 0x0040;
inline constexpr uint16_t kQdxLocaleCluster = 0x0080;
inline constexpr uint16_t kQdxLocaleAll = 0xFFFF;

// Classes.
inline constexpr int8_t kQdxClassProgress = -1;
inline constexpr int8_t kQdxClassInfo = 0;
inline constexpr int8_t kQdxClassWarning = 1;
inline constexpr int8_t kQdxClassCritical = 2;
inline constexpr int8_t kQdxClassFatal = 3;

// Argument types (the layout of args).
enum QdxEventArgType : uint8_t {
  kQdxArgsNone = 0,
  kQdxArgsCdbSense = 1,
  kQdxArgsLd = 2,
  kQdxArgsLdLbaPdLba = 6,
  kQdxArgsLdProg = 7,
  kQdxArgsLdState = 8,
  kQdxArgsPd = 10,
  kQdxArgsPdLba = 12,
  kQdxArgsPdLbaLd = 13,
  kQdxArgsPdProg = 14,
  kQdxArgsPdState = 15,
  kQdxArgsPci = 16,
  kQdxArgsStr = 18,
  kQdxArgsLdProp = 21,
  kQdxArgsPdSpare = 22,
  kQdxArgsPdIndex = 23,
  kQdxArgsPdLbaLba = 26,
  kQdxArgsPortPhy = 27,
  kQdxArgsPdPathInfo = 34,
};

#pragma pack(push, 1)
// Address forms inside args.
struct QdxEvtPdAddress {
  uint16_t deviceId;            // 0xFFFF unknown
  uint8_t enclosureIndex;
  uint8_t slotNumber;
};
struct QdxEvtLdAddress {
  uint16_t targetId;
  uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(QdxEvtPdAddress) == 4);
static_assert(sizeof(QdxEvtLdAddress) == 4);

// Event codes the firmware posts for the changes it models.
enum QdxEventCode : uint32_t {
  kQdxEvtConfigCleared = 4,
  kQdxEvtLogCleared = 30,
  kQdxEvtLdStateChange = 81,
  kQdxEvtPdStateChange = 114,
  kQdxEvtDedicatedSpareCreated = 132,
  kQdxEvtGlobalSpareCreated = 135,
  kQdxEvtLdCreated = 138,
  kQdxEvtLdDeleted = 139,
  kQdxEvtCtrlPropertiesChanged = 303,
  kQdxEvtPatrolReadPropertiesChanged = 304,
  kQdxEvtCcSchedulePropertiesChanged = 305,
  kQdxEvtBatteryPropertiesChanged = 306,
};

#endif

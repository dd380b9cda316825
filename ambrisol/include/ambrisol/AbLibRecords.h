/*
 * Records of libambrisol's system, controller, event and health commands
 * that callers exchange with the library (the data buffers of the
 * command record).
 */
#ifndef AMBRISOL_AB_LIB_RECORDS_H
#define AMBRISOL_AB_LIB_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "qdx/QdxDriverIoctl.h"

inline constexpr uint32_t AB_MAX_CONTROLLERS = 64;

#pragma pack(push, 1)

// Controller list of SYSTEM/0 and SYSTEM/3.
struct AB_CTRL_LIST_S {
  uint16_t count;         // 0
  uint16_t reserved2;     // 2
  uint32_t ctrlId[64];    // 4: low 24 bits of each id
};
static_assert(sizeof(AB_CTRL_LIST_S) == 260);
static_assert(offsetof(AB_CTRL_LIST_S, ctrlId) == 4);

// Library parameters of SYSTEM/6 and SYSTEM/7.
struct AB_LIB_PARAM_S {
  uint8_t debugLevel;             // 0: 0 off, 1 and 2 on
  uint8_t flags;                  // 1: bit 0 append to the existing debug log
  uint8_t oobPollInterval;        // 2
  uint8_t oobMaxWriteSize;        // 3
  uint8_t oobMaxReadSize;         // 4
  uint8_t oobMaxReadWriteSize;    // 5
  uint8_t reserved6[3];           // 6
  char debugDirPath[2048];        // 9
  uint16_t mctpMaxDrvrBufSize;    // 2057
  uint16_t mctpVendorId;          // 2059
  uint32_t mctpDeviceIdCount;     // 2061
  uint8_t mctpDeviceIdArray[504]; // 2065
};
static_assert(sizeof(AB_LIB_PARAM_S) == 2569);
static_assert(offsetof(AB_LIB_PARAM_S, debugDirPath) == 9);
static_assert(offsetof(AB_LIB_PARAM_S, mctpMaxDrvrBufSize) == 2057);
static_assert(offsetof(AB_LIB_PARAM_S, mctpDeviceIdCount) == 2061);
static_assert(offsetof(AB_LIB_PARAM_S, mctpDeviceIdArray) == 2065);

// Library version of SYSTEM/4: "01-" and "07" (read as 07.01-).
struct AB_LIB_VER_S {
  char first[7];
  char second[8];
};
static_assert(sizeof(AB_LIB_VER_S) == 15);

// Extended library version of SYSTEM/12: seven NUL-padded fields.
struct AB_EXT_LIB_VER_S {
  char field[7][4];
};
static_assert(sizeof(AB_EXT_LIB_VER_S) == 28);

// PCI information of CTRL/11.
struct AB_PCI_INFO_S {
  uint32_t bus;               // 0
  uint8_t device;             // 4
  uint8_t function;           // 5
  uint8_t interruptLine;      // 6
  uint8_t reserved7;          // 7: not written
  uint8_t configSpace[72];    // 8: first 72 bytes of the PCI configuration space
  uint8_t reserved80[32];     // 80: not written
};
static_assert(sizeof(AB_PCI_INFO_S) == 112);
static_assert(offsetof(AB_PCI_INFO_S, interruptLine) == 6);
static_assert(offsetof(AB_PCI_INFO_S, configSpace) == 8);

// Driver version of CTRL/19 (the record the software-RAID driver fills).
using AB_DRIVER_VERSION_S = QdxDriverVersionRecord;

// Controller health of CTRL/20. Each block counts elements by SES status
// code: counter n-1 for code n = 1..7; the eighth stays 0.
struct AB_ENCL_HEALTH_BLOCK_S {
  uint16_t counter[8];
};
struct AB_ENCL_HEALTH_S {
  AB_ENCL_HEALTH_BLOCK_S powerSupplies;  // 0
  AB_ENCL_HEALTH_BLOCK_S fans;           // 16
  AB_ENCL_HEALTH_BLOCK_S tempSensors;    // 32
  AB_ENCL_HEALTH_BLOCK_S sims;           // 48
};
static_assert(sizeof(AB_ENCL_HEALTH_S) == 64);

struct AB_CTRL_HEALTH_S {
  uint16_t ldOptimal;             // 0: present - degraded - offline
  uint16_t ldDegraded;            // 2
  uint16_t ldOffline;             // 4
  uint16_t reserved6;             // 6
  uint16_t pdGood;                // 8: present - predictive - failed
  uint16_t pdPredictiveFailure;   // 10
  uint16_t pdFailed;              // 12
  uint16_t enclCount;             // 14
  AB_ENCL_HEALTH_S encl[32];      // 16
  uint16_t bbuPresent;            // 2064
  uint8_t bbuStatus;              // 2066: bits 0..2 of the battery status byte 8
  uint8_t reserved2067;           // 2067
  uint16_t memUncorrectableErrors;  // 2068
};
static_assert(sizeof(AB_CTRL_HEALTH_S) == 2070);
static_assert(offsetof(AB_CTRL_HEALTH_S, encl) == 16);
static_assert(offsetof(AB_CTRL_HEALTH_S, bbuPresent) == 2064);
static_assert(offsetof(AB_CTRL_HEALTH_S, memUncorrectableErrors) == 2068);

// System health of SYSTEM/5: one controller health per listed controller.
struct AB_SYSTEM_HEALTH_S {
  uint16_t count;                 // 0
  uint16_t reserved2;             // 2
  AB_CTRL_HEALTH_S ctrl[64];      // 4
};
static_assert(sizeof(AB_SYSTEM_HEALTH_S) == 132484);

// Event registration (SYSTEM/1).
struct AB_REG_AEN_INFO_S {
  uint32_t ctrlId;        // 0
  uint32_t classLocale;   // 4: bits 0-15 locale, bits 24-31 class (signed)
  uint32_t evtSeqNum;     // 8: first sequence number to deliver
};
static_assert(sizeof(AB_REG_AEN_INFO_S) == 12);

// Delivered event: valid only during the callback.
struct AB_EVENT_DETAIL_S {
  uint16_t status;        // 0: 0, or the failure status of the fetch
  uint16_t reserved2;     // 2
  uint32_t ctrlId;        // 4
  uint32_t regId;         // 8
  uint8_t evtDetail[256]; // 12: one firmware event record (zero when status != 0)
};
static_assert(sizeof(AB_EVENT_DETAIL_S) == 268);
static_assert(offsetof(AB_EVENT_DETAIL_S, evtDetail) == 12);

// Output of SYSTEM/1 (the record's data buffer).
struct AB_REG_AEN_OUTPUT_S {
  uint32_t regCtrlCount;  // 0
  uint32_t ctrlId[64];    // 4: registered controllers, in input order
  uint32_t regId;         // 260
};
static_assert(sizeof(AB_REG_AEN_OUTPUT_S) == 264);

#pragma pack(pop)

// The callback's result is only logged.
typedef int (*AB_AEN_CALLBACK)(AB_EVENT_DETAIL_S *);

// Input of SYSTEM/1 (its address goes into the record's parameter bytes
// with AB_SetCmdParamPtr). pFunc is a native pointer.
struct AB_REG_AEN_INPUT_S {
  uint32_t count;                     // 0: at most 64
  AB_REG_AEN_INFO_S regAenInfo[64];   // 4
  uint32_t reserved772;               // 772: alignment of the pointer
  AB_AEN_CALLBACK pFunc;              // 776
};
static_assert(offsetof(AB_REG_AEN_INPUT_S, regAenInfo) == 4);
static_assert(offsetof(AB_REG_AEN_INPUT_S, reserved772) == 772);

inline constexpr uint32_t AB_MAX_EVENTS_TO_RETRIEVE = 512;
inline constexpr uint32_t AB_MAX_AEN_REGISTRATIONS = 64;

#endif

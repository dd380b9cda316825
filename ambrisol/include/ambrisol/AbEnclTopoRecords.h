/*
 * Enclosure records of the ENCL group (SES configuration, element status,
 * thresholds) and the SAS topology record of CTRL/6.
 */
#ifndef AMBRISOL_AB_ENCL_TOPO_RECORDS_H
#define AMBRISOL_AB_ENCL_TOPO_RECORDS_H

#include <stddef.h>
#include <stdint.h>

// SES element type codes the library handles.
enum AB_SES_ELEMENT_TYPE : uint8_t {
  AB_SES_ELMT_DEVICE = 1,
  AB_SES_ELMT_POWER_SUPPLY = 2,
  AB_SES_ELMT_COOLING = 3,
  AB_SES_ELMT_TEMP_SENSOR = 4,
  AB_SES_ELMT_DOOR_LOCK = 5,
  AB_SES_ELMT_ALARM = 6,
  AB_SES_ELMT_SES_ELECTRONICS = 7,
  AB_SES_ELMT_SCC_ELECTRONICS = 8,
  AB_SES_ELMT_NV_CACHE = 9,
  AB_SES_ELMT_INVALID_OP_REASON = 10,
  AB_SES_ELMT_UPS = 11,
  AB_SES_ELMT_DISPLAY = 12,
  AB_SES_ELMT_KEY_PAD = 13,
  AB_SES_ELMT_VOLTAGE_SENSOR = 18,
  AB_SES_ELMT_CURRENT_SENSOR = 19,
  AB_SES_ELMT_ARRAY_DEVICE = 23,
};

inline constexpr uint32_t AB_ENCL_CONFIG_HDR_LEN = 16;
inline constexpr uint32_t AB_ENCL_STATUS_HDR_SIZE = 28;
inline constexpr uint32_t AB_ENCL_STATUS_EX_HDR_SIZE = 132;

#pragma pack(push, 1)

// ENCL/0: a 16-byte header, then the SES Configuration page as read.
struct AB_ENCL_CONFIG_S {
  uint32_t pageLength;        // 0: page bytes 2-3 read low byte first, plus 19
  uint32_t enclDescLength;    // 4: first enclosure descriptor length - 36
  uint32_t typeHeaderBytes;   // 8: 4 x number of type descriptor headers
  uint32_t typeTextLength;    // 12: sum of the type descriptor text lengths
  uint8_t page[2032];         // 16
};
static_assert(sizeof(AB_ENCL_CONFIG_S) == 2048);

// One element of a status record: the four status bytes as they lie in
// the page, and the status code (low 4 bits of byte 0).
struct AB_ENCL_ELEMENT_S {
  uint32_t raw;
  uint32_t statusCode;
};
static_assert(sizeof(AB_ENCL_ELEMENT_S) == 8);
// The status code of an entry whose element the status page read did not
// hold (a page cut short): its state is not known, which is no state 0
// ("unsupported").
inline constexpr uint32_t AB_ENCL_ELEMENT_UNREAD = 0xFFFFFFFF;

// ENCL/1 header; Size bytes in all, entries follow: slots, power
// supplies, fans, temperature sensors, alarms, SIMs.
struct AB_ENCL_STATUS_S {
  uint32_t Size;              // 0
  uint32_t slotCount;         // 4
  uint32_t powerSupplyCount;  // 8
  uint32_t fanCount;          // 12
  uint32_t tempSensorCount;   // 16
  uint32_t alarmCount;        // 20
  uint32_t simCount;          // 24
};
static_assert(sizeof(AB_ENCL_STATUS_S) == AB_ENCL_STATUS_HDR_SIZE);

// ENCL/5 header; element type t's count is typeCount[t - 1] (byte 5 + t);
// entries follow from byte 132.
struct AB_ENCL_STATUS_EX_S {
  uint32_t Size;              // 0
  uint8_t reserved4[2];       // 4: not written
  uint8_t typeCount[25];      // 6
  uint8_t reserved31[101];    // 31: not written
};
static_assert(sizeof(AB_ENCL_STATUS_EX_S) == AB_ENCL_STATUS_EX_HDR_SIZE);
static_assert(offsetof(AB_ENCL_STATUS_EX_S, typeCount) == 6);

// ENCL/2 input: new warning thresholds of the temperature sensors.
struct AB_ENCL_SET_ELEM_DATA_S {
  uint8_t highWarning;        // 0
  uint8_t lowWarning;         // 1
  uint8_t reserved[30];
};
static_assert(sizeof(AB_ENCL_SET_ELEM_DATA_S) == 32);

// ENCL/6 output.
struct AB_ENCL_THRESHOLD_S {
  uint8_t highWarning;
  uint8_t lowWarning;
  uint8_t highCritical;
  uint8_t lowCritical;
};
static_assert(sizeof(AB_ENCL_THRESHOLD_S) == 4);

// ---- SAS topology (CTRL/6): one self-relative record ----

enum AB_TOPO_DEVICE_TYPE : uint8_t {
  AB_NO_DEVICE = 0,
  AB_TOPO_CONTROLLER = 1,
  AB_TOPO_EDGE_EXPANDER = 2,
  AB_TOPO_FANOUT_EXPANDER = 3,
  AB_TOPO_END_DEVICE = 4,
};

// Device bits of expander and end-device records.
inline constexpr uint8_t AB_TOPO_SSP_INITIATOR = 0x01, AB_TOPO_STP_INITIATOR = 0x02,
                         AB_TOPO_SMP_INITIATOR = 0x04, AB_TOPO_SATA_HOST = 0x08,
                         AB_TOPO_SSP_TARGET = 0x10, AB_TOPO_STP_TARGET = 0x20,
                         AB_TOPO_SMP_TARGET = 0x40, AB_TOPO_SATA_DEVICE = 0x80;

struct AB_TOPO_PHY_S {
  uint8_t attachedPhyId;      // 0
  uint8_t type;               // 1: AB_TOPO_DEVICE_TYPE of the attached device
  uint16_t offset;            // 2: record of the attached device, 0 none
  uint8_t flags;              // 4: bit 0 disabled PHY (0xFF entry, zero address)
  uint8_t reserved5[3];
};
static_assert(sizeof(AB_TOPO_PHY_S) == 8);

struct AB_TOPOLOGY_S {
  uint8_t type;               // 0: AB_TOPO_CONTROLLER
  uint8_t reserved1;
  uint16_t length;            // 2: total length of the record
  uint8_t reserved4[3];
  uint8_t numPhys;            // 7
  AB_TOPO_PHY_S phy[24];      // 8
  // expander and end-device records from 200
};
static_assert(sizeof(AB_TOPOLOGY_S) == 200);

struct AB_TOPO_EX_PHY_S {
  uint8_t type;               // 0: type of the attached device (1 controller)
  uint8_t attachedPhyId;      // 1: for the controller: its PHY index
  uint8_t reserved2[2];
  uint16_t offset;            // 4: record of the attached device, 0 none
  uint8_t reserved6[2];
};
static_assert(sizeof(AB_TOPO_EX_PHY_S) == 8);

struct AB_TOPO_EX_S {
  uint8_t type;               // 0: 2 edge or 3 fanout
  uint8_t numPhys;            // 1
  uint8_t reserved2[2];
  uint8_t deviceBits;         // 4
  uint8_t reserved5[3];
  uint64_t sasAddress;        // 8
  // numPhys AB_TOPO_EX_PHY_S follow
};
static_assert(sizeof(AB_TOPO_EX_S) == 16);

struct AB_TOPO_ED_S {
  uint8_t type;               // 0: 4
  uint8_t numAddresses;       // 1: 1 or 2
  uint16_t deviceId;          // 2: 0xFFFF when not in the drive list
  uint8_t deviceBits;         // 4
  uint8_t reserved5[7];
  uint64_t sasAddress0;       // 12
  uint8_t reserved20[8];
  uint64_t sasAddress1;       // 28
  uint8_t reserved36[8];
};
static_assert(sizeof(AB_TOPO_ED_S) == 44);
static_assert(offsetof(AB_TOPO_ED_S, sasAddress1) == 28);

#pragma pack(pop)

inline constexpr uint32_t AB_TOPOLOGY_WORK_SIZE = 145608;

#endif

// Every Besk firmware command is one driver command with control code
// 0x108: open the controller's device, send header, packet and data, close
// the device. The parameter commands read and write firmware parameters by
// table and parameter id; a few fixed commands post messages and split and
// join units.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_TRANSPORT_H
#define OMBRIX_MGMT_BESK_CML_BESK_TRANSPORT_H

#include <cstdint>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// The firmware command exchange: 0, or -1 with the failure recorded.
// `controlCode` is 0x108 for firmware commands.
[[nodiscard]] int CmlBeskExchange(CmlBeskContext *ctx, const CmlAddress *address, uint32_t controlCode,
                    CmlFirmwarePacket *packet, void *data, uint32_t length);

// Reads `size` bytes of a parameter into the buffer; the buffer is zeroed
// over its whole capacity first. A size above the capacity is refused
// (API error 122) before anything is sent.
[[nodiscard]] int CmlBeskGetParam(CmlBeskContext *ctx, CmlAddress address, void *buffer, uint32_t capacity, uint16_t table,
                    uint16_t param, uint32_t size);
[[nodiscard]] int CmlBeskSetParam(CmlBeskContext *ctx, CmlAddress address, const void *value, uint32_t capacity,
                    uint16_t table, uint16_t param, uint32_t size);

[[nodiscard]] int CmlBeskSetDriveErrorEventCounter(CmlBeskContext *ctx, CmlAddress address, uint16_t value);
[[nodiscard]] int CmlBeskSetAssertEventCounter(CmlBeskContext *ctx, CmlAddress address, uint16_t value);
[[nodiscard]] int CmlBeskSetResetEventCounter(CmlBeskContext *ctx, CmlAddress address, uint16_t value);
[[nodiscard]] int CmlBeskSetDiagTriggerCount(CmlBeskContext *ctx, CmlAddress address, uint16_t value);

// The caller's message input: u16 code at 0, u8 severity at 2, u8 kind at
// 3, u32 at 4, first text at 16 (length byte at 114), second text at 115
// (length byte at 371), 18 sense bytes at 372.
[[nodiscard]] int CmlBeskPostMessage(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *message);
[[nodiscard]] int CmlBeskSplitUnit(CmlBeskContext *ctx, CmlAddress unit);
[[nodiscard]] int CmlBeskJoinUnits(CmlBeskContext *ctx, CmlAddress unit, CmlAddress second);
[[nodiscard]] int CmlBeskSendUnitDescriptor(CmlBeskContext *ctx, CmlAddress controller, const void *descriptor,
                              uint32_t length, CmlAddress unit);

// The command-size byte of an opcode: its scatter-gather offset plus the
// host's scatter-gather entry size.
uint8_t CmlBeskCommandSize(uint8_t opcode);

#endif

// The Qdx event catalogue as the IR and IT libraries read it (each knows
// its rows from code 0, and the diagnostic-trigger row), the class/locale
// filter of event requests, and GenerateDescStr, which turns a
// row's description format and an event's arguments into the event's text.
// Each library hands in its style: the rows it knows, the argument types it
// formats, its drive-state names and its debug channel.
#ifndef HBA_COMMON_MPT_EVENT_TEXT_H
#define HBA_COMMON_MPT_EVENT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "hba/common/MptTransport.h"
#include "qdx/QdxEventCatalogue.h"
#include "qdx/QdxEvents.h"

namespace hba {

// One catalogue row, as the Qdx interface lays it out.
using AB_EVT_DESCRIPTION = QdxEventDescription;

inline constexpr uint32_t kMptEventRows = kQdxEventCodes;
inline constexpr uint32_t kMptDiagEventCode = 0xFFFF;

// Codes 0..561 in order: a code indexes its row.
inline constexpr const AB_EVT_DESCRIPTION *gEventDescriptionRows = kQdxEventCatalogue;
// The diagnostic-trigger event (code 0xFFFF).
extern const AB_EVT_DESCRIPTION gDiagEvtDescription[1];

// One library's way with events.
struct EventTextStyle {
  uint32_t rows;            // catalogue rows the library knows (from code 0)
  uint64_t formattedTypes;  // bit n: GenerateDescStr formats argument type n
  bool fewDriveStates;      // only unconfigured good and bad have names
  bool itLines;             // the IT library's log lines
  const MptLib &(*lib)();   // the debug channel
};

// The row of `code`: the diagnostic row for 0xFFFF, null beyond the
// library's rows.
const AB_EVT_DESCRIPTION *EventDescription(const EventTextStyle &style, uint32_t code);

// Argument types the libraries fill or format.
namespace evt_args {
enum EvtArgType : uint8_t {
  VZ_EVT_ARGS_NONE = 0,
  VZ_EVT_ARGS_CDB_SENSE = 1,
  VZ_EVT_ARGS_LD = 2,
  VZ_EVT_ARGS_LD_LBA_PD_LBA = 6,
  VZ_EVT_ARGS_LD_PROG = 7,
  VZ_EVT_ARGS_LD_STATE = 8,
  VZ_EVT_ARGS_PD = 10,
  VZ_EVT_ARGS_PD_LBA = 12,
  VZ_EVT_ARGS_PD_LBA_LD = 13,
  VZ_EVT_ARGS_PD_PROG = 14,
  VZ_EVT_ARGS_PD_STATE = 15,
  VZ_EVT_ARGS_PCI = 16,
  VZ_EVT_ARGS_STR = 18,
  VZ_EVT_ARGS_LD_PROP = 21,
  VZ_EVT_ARGS_PD_SPARE = 22,
  VZ_EVT_ARGS_PD_INDEX = 23,
  VZ_EVT_ARGS_PD_LBA_LBA = 26,
  VZ_EVT_ARGS_PORT_PHY = 27,
  VZ_EVT_ARGS_PD_PATHINFO = 34,
};
}  // namespace evt_args
using namespace evt_args;

// Class/locale word of event requests: bits 0-15 locale mask, bits 24-31
// minimum class (signed).
inline uint16_t EventMaskLocale(uint32_t word) { return static_cast<uint16_t>(word & 0xFFFF); }
inline int8_t EventMaskClass(uint32_t word) { return static_cast<int8_t>(word >> 24); }
// Class -2..4 and a locale mask of 0xFFFF or at most 0xFF.
bool IsEventMaskValid(uint32_t word);
// The row passes the request: class at least the minimum, a shared locale bit.
bool EventPassesMask(const AB_EVT_DESCRIPTION &row, uint32_t word);

// One value handed to GenerateDescStr: a number (u32 or u64) or a record
// passed by value (the CDB/sense block of 88 bytes, a 32-byte property
// record).
struct EvtDescArg {
  uint64_t value = 0;
  const uint8_t *record = nullptr;
  size_t recordSize = 0;
};
inline EvtDescArg EvtNum(uint64_t v) { return EvtDescArg{v, nullptr, 0}; }
inline EvtDescArg EvtRecord(const void *p, size_t n) {
  return EvtDescArg{0, static_cast<const uint8_t *>(p), n};
}

inline constexpr size_t kMptDescOutSize = 512;

// Writes the text of `format` with the arguments of `argType` into `out`
// (kMptDescOutSize bytes). A null format, a type the style does not format,
// a wrong argument count, or a format whose conversions do not take the
// type's texts leave `out` unchanged.
void GenerateDescStr(const EventTextStyle &style, char *out, uint8_t argType, const char *format, uint8_t argCount,
                     const EvtDescArg *args);

// The texts the arguments produce.
void PdAddressText(char *out, size_t size, uint32_t pd);
void LdAddressText(char *out, size_t size, uint32_t ld);
void ProgressText(char *out, size_t size, uint32_t progress);
const char *PdStateName(uint32_t state, bool few = false);
const char *LdStateName(uint32_t state);

// Fills the catalogue fields of an event record (code, locale, class,
// argument type) from the row of `code`; false for a code with no row.
bool FillEventHeader(const EventTextStyle &style, VZ_EVT_DETAIL *evt, uint32_t code);

}  // namespace hba

#endif

// The IR library's side of the shared event catalogue and texts: the rows
// it knows (codes 0..560 and the diagnostic row), every argument type
// formatted, every drive state named, and its own debug channel.
#ifndef HBA_IR_IR_EVENT_TEXT_H
#define HBA_IR_IR_EVENT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "hba/common/MptEventText.h"
#include "qdx/QdxEvents.h"

namespace ir {

using hba::AB_EVT_DESCRIPTION;
using hba::EventMaskClass;
using hba::EventMaskLocale;
using hba::EventPassesMask;
using hba::EvtDescArg;
using hba::EvtNum;
using hba::EvtRecord;
using hba::IsEventMaskValid;
using hba::LdAddressText;
using hba::LdStateName;
using hba::PdAddressText;
using hba::ProgressText;
using namespace hba::evt_args;

inline constexpr uint32_t kIrEventCodeCount = kQdxFirmwareEventCodes;
inline constexpr uint32_t kIrDiagEventCode = hba::kMptDiagEventCode;
inline constexpr size_t kIrDescOutSize = hba::kMptDescOutSize;
inline const AB_EVT_DESCRIPTION *const abir3_EventDescription = hba::gEventDescriptionRows;
inline const AB_EVT_DESCRIPTION *const abir3_DiagEvtDescription = hba::gDiagEvtDescription;

const hba::EventTextStyle &IrEventTextStyle();

// The row of `code`: the diagnostic row for 0xFFFF, null beyond code 560.
const AB_EVT_DESCRIPTION *EventDescription(uint32_t code);
void GenerateDescStr(char *out, uint8_t argType, const char *format, uint8_t argCount, const EvtDescArg *args);
inline const char *PdStateName(uint32_t state) { return hba::PdStateName(state); }
bool FillEventHeader(VZ_EVT_DETAIL *evt, uint32_t code);

}  // namespace ir

#endif

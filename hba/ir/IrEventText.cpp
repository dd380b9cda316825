#include "hba/ir/IrEventText.h"

#include "hba/ir/IrTransport.h"

namespace ir {

const hba::EventTextStyle &IrEventTextStyle() {
  static const hba::EventTextStyle style{kIrEventCodeCount, ~0ull, false, false, IrMptLib};
  return style;
}

const AB_EVT_DESCRIPTION *EventDescription(uint32_t code) { return hba::EventDescription(IrEventTextStyle(), code); }

void GenerateDescStr(char *out, uint8_t argType, const char *format, uint8_t argCount, const EvtDescArg *args) {
  hba::GenerateDescStr(IrEventTextStyle(), out, argType, format, argCount, args);
}

bool FillEventHeader(VZ_EVT_DETAIL *evt, uint32_t code) { return hba::FillEventHeader(IrEventTextStyle(), evt, code); }

}  // namespace ir

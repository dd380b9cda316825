// The firmware's event catalogue: class, locale, argument type and
// description format of every event code, and the text of an event made
// from its format and argument texts.
#ifndef HWSIM_EVENT_CATALOGUE_H
#define HWSIM_EVENT_CATALOGUE_H

#include <cstdint>
#include <string>
#include <vector>

namespace hwsim {

struct EventDesc {
  uint16_t code;
  uint16_t locale;
  int8_t eventClass;
  uint8_t flags;
  uint8_t argType;
  const char *format;
};

// The catalogue row of an event code; null for a code without a row.
const EventDesc *eventDesc(uint32_t code);

// The description of an event: `format` with each conversion replaced by
// the next argument text (numeric conversions read their text as a
// decimal number). At most 127 characters.
std::string formatEventText(const char *format, const std::vector<std::string> &args);

}  // namespace hwsim

#endif

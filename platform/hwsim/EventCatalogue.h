// The firmware's events: the catalogue row of a code (class, locale,
// argument type and description format, from the Qdx event catalogue) and
// the text of an event made from its format and argument texts.
#ifndef HWSIM_EVENT_CATALOGUE_H
#define HWSIM_EVENT_CATALOGUE_H

#include <cstdint>
#include <string>
#include <vector>

#include "qdx/QdxEventCatalogue.h"

namespace hwsim {

// The catalogue row of an event code; null for a code the firmware does
// not know.
const QdxEventDescription *eventDesc(uint32_t code);

// The description of an event: `format` with each conversion replaced by
// the next argument text (numeric conversions read their text as a
// decimal number). At most 127 characters.
std::string formatEventText(const char *format, const std::vector<std::string> &args);

}  // namespace hwsim

#endif

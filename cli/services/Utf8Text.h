// The one judgement of well-formed UTF-8 (no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut short): the report writers pass
// such sequences through and escape every other byte, and the simulated
// host keeps a text that is not UTF-8 as its bytes.
#ifndef QOV_CLI_SERVICES_UTF8TEXT_H
#define QOV_CLI_SERVICES_UTF8TEXT_H

#include <cstddef>
#include <string_view>

// The length of the well-formed sequence that starts at `at` (below
// text.size()): 1 for a byte below 0x80, 0 when the bytes there form none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

#endif

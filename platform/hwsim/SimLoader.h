// Reading a state (or fixture) text into the simulated system. The text
// is parsed, read into the model, normalised, and checked: a state that
// contradicts itself or goes beyond what its controllers report they can
// hold is refused with one line saying where and what, never half loaded.
// Members the loader does not know are left alone.
#ifndef HWSIM_SIM_LOADER_H
#define HWSIM_SIM_LOADER_H

#include <cstddef>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// Deeper nesting than any state needs; a deeper text is refused as such,
// whatever else is wrong with it (copies of such a document would recurse
// that deep).
inline constexpr size_t kMaxStateNesting = 64;

// Parses, reads, normalises and checks a state text.
[[nodiscard]] bool loadStateText(const std::string &text, SimSystemState *state, std::string *error);

// Normalises a state just read from its JSON form and checks it.
[[nodiscard]] bool finishState(SimSystemState *state, std::string *error);

// The consistency and limit checks alone, on a normalised state.
[[nodiscard]] bool validateState(const SimSystemState &state, std::string *error);

}  // namespace hwsim

#endif

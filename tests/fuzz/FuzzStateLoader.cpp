// Fuzz target: the simulator's state loader reads any text without
// crashing, hanging or exhausting the stack; a state it accepts survives
// the clock's catch-up and writes back to a text it accepts again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  hwsim::SimSystemState state;
  std::string error;
  if (!hwsim::loadStateText(text, &state, &error)) return 0;
  // The last second of the clock with whatever operations the state holds.
  state.clock.now = 0xFFFFFFFFu;
  // Whether the catch-up changed anything decides nothing: the state is
  // written back either way.
  (void)hwsim::fwCatchUp(state);
  nlohmann::json doc;
  hwsim::stateToJson(state, &doc);
  hwsim::SimSystemState again;
  if (!hwsim::loadStateText(doc.dump(), &again, &error)) __builtin_trap();  // its own output refused
  return 0;
}

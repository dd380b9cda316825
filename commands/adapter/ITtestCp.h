// The four "compare" commands of an IR or IT adapter: the running firmware
// version, the BIOS version, the firmware image's product id and the PCI
// subsystem ids against a value given on the command line.
#pragma once

#include <cstdint>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITtestCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  int process(CpController* controller, ParsedObject* command) override;
};

namespace itcmd {
// Hex text into 64 bits: at most 16 characters, a lower-case 'x' skipped;
// 0 for a complete parse, 1 when it stopped early (out keeps what was read).
int parseHexU64(const char* text, std::uint64_t* out);
}  // namespace itcmd

// "/cx set <property>" on an IR or IT adapter: board assembly and tracer
// numbers (manufacturing page 0), SAS addresses or device names of the PHYs
// (manufacturing page 5), the SBR copy (manufacturing page 2) and the
// Ethernet port settings (Ethernet page 1, from a settings file). Every
// change goes to the NVRAM copy of its page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class CmdObject;

class ITStCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  int process(CpController* controller, ParsedObject* command) override;

 private:
  int setBoardText(CmdObject* command);
  int setSasAddress(CmdObject* command);
  int updateSbr();
  int setEthernet(CmdObject* command);
  int resetAdapter(const char* failure);

  std::uint8_t type_ = 0;
  std::uint32_t libCtrlId_ = 0;
  std::string sbrText_;
};

namespace itcmd {

// Ethernet page 1 as the settings file fills it.
inline constexpr std::size_t kEthPageSize = 156;

// Applies the settings text to the Ethernet page 1 data (at least 156
// bytes). 0 on success; -1 with the key of the field in *badKey when a
// value is missing or not valid (the page may then be partly changed and
// must not be written).
int applyEthSettings(const std::string& text, std::vector<std::uint8_t>* page, std::string* badKey);

// The error line the hex rule prints for a text it rejects; empty when the
// text is accepted.
std::string hexRuleError(const std::string& text);

}  // namespace itcmd

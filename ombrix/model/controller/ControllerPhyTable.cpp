// The PHY table of a controller.
#include <iostream>
#include <string>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Phy.h"

int Controller::showPhyTable() {
  uint32_t supported = 0;
  // A controller without PHY commands, or one that cannot tell: CLI error
  // 149 "Feature not supported.".
  if (CmlCompatLevelAbove35(address, &supported) != 0 || supported != 1) throwCliError(149);
  std::cout << "\n"
            << "                             Device              --- Link Speed (Gbps) ---\n"
            << "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n"
            << std::string(77, '-') << "\n";
  uint32_t count = 0;
  if (CmlGetControllerPhyCount(address, &count) != 0) throwLibraryError();
  for (uint32_t i = 0; i < count; ++i) getPhy("phy" + std::to_string(i))->printRow(1);
  return static_cast<int>(count);
}

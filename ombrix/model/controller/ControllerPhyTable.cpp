// The PHY table of a controller.
#include <iostream>
#include <string>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/unit/UnitQueries.h"

int Controller::showPhyTable() {
  // A controller without PHY commands: CLI error 149 "Feature not
  // supported."; one that cannot tell fails with the reading's error.
  if (!unitquery::compatAbove35(address)) throwCliError(149);
  std::cout << "\n"
            << "                             Device              --- Link Speed (Gbps) ---\n"
            << "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n"
            << std::string(77, '-') << "\n";
  uint32_t count = 0;
  if (CmlGetControllerPhyCount(address, &count) != 0) throwLibraryError();
  for (uint32_t i = 0; i < count; ++i) getPhy("phy" + std::to_string(i))->printRow(1);
  return static_cast<int>(count);
}

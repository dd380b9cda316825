/*
 * Both constructors let ControllerGastel set the object up and then store the exact generation
 * when the code is 6 or 7; another code leaves the base's value. The two setters raise CLI error
 * 24 and the two texts answer "Not Supported", so neither policy reaches the library from here.
 */
#include "ombrix/model/controller/ControllerCylo.h"

#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {
constexpr int kInvalidOperation = 24;
}  // namespace

ControllerCylo::ControllerCylo(const std::string& name, int number, CmlAddress address)
    : ControllerGastel(name, number, address) {
  uint32_t code = 0;
  if (CmlGetControllerGeneration(address, &code) != 0)
    throw ControllerUnread(lastApiError(), "The firmware compatibility of /" + name + " could not be read");
  if (code == 6 || code == 7) generation = static_cast<int>(code);
}

// The given code is taken as it is, with no read from the library.
ControllerCylo::ControllerCylo(const std::string& name, int number, CmlAddress address, HandBuilt, int code)
    : ControllerGastel(name, number, address, HandBuilt{}) {
  if (code == 6 || code == 7) generation = code;
}

int ControllerCylo::setIgnoreFuaWrite(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
std::string ControllerCylo::getIgnoreFuaWriteText() { return "Not Supported"; }
int ControllerCylo::setCacheOnDegrade(const std::string&) { throwCliError(kInvalidOperation); }
std::string ControllerCylo::getCacheOnDegradeText() { return "Not Supported"; }

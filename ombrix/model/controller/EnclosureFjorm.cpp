#include <string>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"

EnclosureFjorm::EnclosureFjorm(Controller& controller, const std::string& name, int number,
                               CmlAddress address)
    : Enclosure(name, number, address) {
  uint32_t code = 0;
  if (CmlGetControllerGeneration(controller.getAddress(), &code) != 0) raiseApiError();
  generation = static_cast<int>(code);
  controllerNumber = controller.getId();
}

EnclosureFjorm::~EnclosureFjorm() = default;

std::string EnclosureFjorm::summaryName() const { return "/c" + std::to_string(controllerNumber) + "/" + name; }

#include "ombrix/model/controller/ModelFactory.h"

#include "ombrix/model/controller/ControllerBesk.h"
#include "ombrix/model/controller/ControllerCylo.h"
#include "ombrix/model/controller/ControllerFjorm.h"
#include "ombrix/model/unit/ModelErrors.h"

// The older generation's class is not part of this build yet: generation 3
// answers null, which the manager reports as an object it could not create.
Controller* newGenerationController(int generation, const std::string& name, uint8_t id,
                                    CmlAddress address) {
  switch (generation) {
    case 3:
      return nullptr;
    case 4:
      return new ControllerBesk(name, id, address);
    case 6:
    case 7:
      return new ControllerCylo(name, id, address);
    case 8:
    case 10:
      return new ControllerFjorm(name, id, address);
    default:
      raiseCliError(nullptr, 4);
  }
}

Enclosure* newPathEnclosure(const std::string&, uint8_t, CmlAddress) { return nullptr; }

EnclosureDunro* newNumberedEnclosure(ControllerMgr*, const std::string&, int, uint8_t, CmlAddress) {
  return nullptr;
}

// The battery class registers here.
BBU* newBattery(Controller*) { return nullptr; }

// The port, PHY and enclosure classes register here.
Port* newDrivePort(Controller*, const std::string&, int, CmlAddress) { return nullptr; }
Phy* newControllerPhy(Controller*, const std::string&, int, CmlAddress) { return nullptr; }
Enclosure* newControllerEnclosure(Controller&, const std::string&, int, CmlAddress) {
  return nullptr;
}

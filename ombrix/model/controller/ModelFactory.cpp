#include "ombrix/model/controller/ModelFactory.h"

#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/ControllerBesk.h"
#include "ombrix/model/controller/ControllerCylo.h"
#include "ombrix/model/controller/ControllerFjorm.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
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

BBU* newBattery(Controller* owner) { return new BBU(owner); }

// The port, PHY and enclosure classes register here.
Port* newDrivePort(Controller* owner, const std::string& name, int number, CmlAddress address) {
  return new Port(owner, name, number, address);
}
Phy* newControllerPhy(Controller* owner, const std::string& name, int number, CmlAddress address) {
  return new Phy(owner, name, number, address);
}
Enclosure* newControllerEnclosure(Controller&, const std::string&, int, CmlAddress) {
  return nullptr;
}

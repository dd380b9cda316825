#include "ombrix/model/controller/ModelFactory.h"

#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ModelErrors.h"

// The generation classes and the enclosure objects are not part of this
// build yet: every known generation answers null, which the manager reports
// as an object it could not create.
Controller* newGenerationController(int generation, const std::string&, uint8_t, CmlAddress) {
  switch (generation) {
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
      return nullptr;
    default:
      raiseCliError(nullptr, 4);
  }
}

Enclosure* newPathEnclosure(const std::string&, uint8_t, CmlAddress) { return nullptr; }

EnclosureDunro* newNumberedEnclosure(ControllerMgr*, const std::string&, int, uint8_t, CmlAddress) {
  return nullptr;
}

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

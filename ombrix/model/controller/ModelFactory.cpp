#include "ombrix/model/controller/ModelFactory.h"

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
Port* newDrivePort(Controller*, const std::string&, int, CmlAddress) { return nullptr; }
Phy* newControllerPhy(Controller*, const std::string&, int, CmlAddress) { return nullptr; }
Enclosure* newControllerEnclosure(Controller&, const std::string&, int, CmlAddress) {
  return nullptr;
}

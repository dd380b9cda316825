#include "ombrix/model/controller/ModelFactory.h"

#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/ControllerArvo.h"
#include "ombrix/model/controller/ControllerBesk.h"
#include "ombrix/model/controller/ControllerCylo.h"
#include "ombrix/model/controller/ControllerFjorm.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ModelErrors.h"

Controller* newGenerationController(int generation, const std::string& name, uint8_t id,
                                    CmlAddress address) {
  switch (generation) {
    case 3:
      return new ControllerArvo(name, id, address);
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

Controller* newListlessController(int generation, const std::string& name, uint8_t id, CmlAddress address) {
  switch (generation) {
    case 3:
      return new ControllerArvo(name, id, address, Controller::HandBuilt{});
    case 4:
      return new ControllerBesk(name, id, address, Controller::HandBuilt{});
    case 6:
    case 7:
      return new ControllerCylo(name, id, address, Controller::HandBuilt{}, generation);
    case 8:
    case 10:
      return new ControllerFjorm(name, id, address, Controller::HandBuilt{}, generation);
    default:
      raiseCliError(nullptr, 4);
  }
}

Enclosure* newPathEnclosure(const std::string& name, uint8_t number, CmlAddress address) {
  return new Enclosure(name, number, address);
}

EnclosureDunro* newNumberedEnclosure(ControllerMgr* mgr, const std::string& name, int number,
                                     uint8_t controllerId, CmlAddress address) {
  return new EnclosureDunro(*mgr, name, number, controllerId, address);
}

BBU* newBattery(Controller* owner) { return new BBU(owner); }

// The port, PHY and enclosure classes of a controller.
Port* newDrivePort(Controller* owner, const std::string& name, int number, CmlAddress address) {
  return new Port(owner, name, number, address);
}
Phy* newControllerPhy(Controller* owner, const std::string& name, int number, CmlAddress address) {
  return new Phy(owner, name, number, address);
}
Enclosure* newControllerEnclosure(Controller& owner, const std::string& name, int number,
                                  CmlAddress address) {
  return new EnclosureFjorm(owner, name, number, address);
}


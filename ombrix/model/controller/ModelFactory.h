// The objects the controller manager and the controllers build from what
// the library lists: the controller object of a generation code, the
// enclosure objects, and a controller's port, PHY and enclosure objects.
#ifndef OMBRIX_MODEL_CONTROLLER_MODEL_FACTORY_H
#define OMBRIX_MODEL_CONTROLLER_MODEL_FACTORY_H

#include <cstdint>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"

class BBU;
class ControllerMgr;
class Controller;
class Enclosure;
class EnclosureDunro;
class Phy;
class Port;

// The object of a known generation code (3, 4, 6, 7, 8, 10), null when this
// build has no object for it; CLI error 4 for any other code. Library
// failures while the object is built are thrown as QZ_Exception.
Controller* newGenerationController(int generation, const std::string& name, uint8_t id,
                                    CmlAddress address);
// The object of a controller of a known generation code whose lists (units,
// ports, PHYs) could not be read: it holds none of them and serves only the
// reports that do not depend on them. Null as above.
Controller* newListlessController(int generation, const std::string& name, uint8_t id, CmlAddress address);
// The listing's enclosures of controllers above generation 7, and the /eN
// enclosures of generation 6 and 7 controllers.
Enclosure* newPathEnclosure(const std::string& name, uint8_t number, CmlAddress address);
EnclosureDunro* newNumberedEnclosure(ControllerMgr* mgr, const std::string& name, int number,
                                     uint8_t controllerId, CmlAddress address);

// The battery object of a controller; null when this build has no battery
// class.
BBU* newBattery(Controller* owner);
// A controller's children (owner, key such as "p3", number, address); null
// when this build has no object for them.
Port* newDrivePort(Controller* owner, const std::string& name, int number, CmlAddress address);
Phy* newControllerPhy(Controller* owner, const std::string& name, int number, CmlAddress address);
Enclosure* newControllerEnclosure(Controller& owner, const std::string& name, int number,
                                  CmlAddress address);

#endif

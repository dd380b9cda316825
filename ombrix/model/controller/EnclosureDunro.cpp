#include "ombrix/ControllerMgr.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"

EnclosureDunro::EnclosureDunro(ControllerMgr& mgr, const std::string& name, int number,
                               int controllerId, CmlAddress address)
    : Enclosure(name, number, address) {
  controllerNumber = controllerId;
  generation = mgr.getController(objectName('c', controllerId))->getGeneration();
}

EnclosureDunro::~EnclosureDunro() = default;

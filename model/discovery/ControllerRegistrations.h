// Registration objects: their constructors put a back end, a detect method
// or a controller creator into its table; their destructors do nothing.
#pragma once

#include "model/discovery/ControllerFactory.h"
#include "model/discovery/ControllerMgmt.h"

template <class X>
class ControllerMgmtRegistration {
 public:
  ControllerMgmtRegistration() { ControllerMgmt::addBackEnd(X::getInstance()); }
};

// X's detect method goes into Base's list.
template <class X, class Base>
class OemControllerRegistration {
 public:
  OemControllerRegistration() {
    Base::registerDetectMethod(makeFunctor(static_cast<ControllerDetectMethod*>(nullptr), &X::detect));
  }
};

// X's models join the supported devices, its detect method goes into Oem's
// list and its creator into the factory slot of its type code.
template <class X, class Oem>
class OemProtocolRaidBaseControllerRegistration {
 public:
  OemProtocolRaidBaseControllerRegistration() {
    if (ArrayList<CtVendorDeviceId*>* ids = X::getSupportedIds()) {
      ControllerMgmt::addVendorDeviceIds(ids);
      delete ids;
    }
    Oem::registerDetectMethod(makeFunctor(static_cast<ControllerDetectMethod*>(nullptr), &X::detect));
    ControllerFactory::getInstance()->registerCreator(
        X::kTypeCode, makeFunctor(static_cast<ControllerCreator*>(nullptr), &X::create));
  }
};

// Registration objects of the command-processor registries. Constructing a
// CpRegistration<X> (root registry) or CpSubRegistration<X> (sub-registry)
// registers X::create under every id of X::getRegistrationIds; destroying
// it changes nothing. The register-all functions (CpRegistrationTables.h)
// construct them once per process.
//
// A processor class X provides:
//   static CommandProcessor* create(unsigned short controllerType);
//   static ArrayList<unsigned short>* getRegistrationIds();  // caller deletes
//
// getRegistrationIds runs once per process, while the registries are
// filled at start; its definition is marked [[gnu::hot]], which places it
// in the text section's hot part beside the others, so that the start
// reads a few pages of code instead of one in each processor's file.
//
// A creator that serves only some controller types keeps them in a
// process-wide list and asks isControllerTypeAccepted:
//   CommandProcessor* X::create(unsigned short type) {
//     static ArrayList<unsigned short> accepted(2);
//     static const unsigned short kTypes[] = {7};
//     if (!isControllerTypeAccepted(accepted, kTypes, type)) return nullptr;
//     return new X;
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/framework/CpFactory.h"

// Fills `accepted` with `types` when it is empty, then answers whether
// `type` is one of its values.
bool isControllerTypeAccepted(ArrayList<unsigned short>& accepted, const unsigned short* types,
                              std::size_t typeCount, unsigned short type);

template <std::size_t N>
bool isControllerTypeAccepted(ArrayList<unsigned short>& accepted,
                              const unsigned short (&types)[N], unsigned short type) {
  return isControllerTypeAccepted(accepted, types, N, type);
}

namespace cpregistration {

template <class Registry, class X>
[[gnu::hot]] void registerAll(Registry* registry) {
  if (registry == nullptr) return;
  const CpCreator creator =
      makeFunctor(static_cast<CpCreator*>(nullptr), &X::create);
  ArrayList<unsigned short>* ids = X::getRegistrationIds();
  if (ids == nullptr) return;
  for (std::uint32_t i = 0; i < ids->getCount(); ++i) {
    registry->registerCreator(ids->get(static_cast<std::uint16_t>(i)), creator);
  }
  delete ids;
}

}  // namespace cpregistration

template <class X>
class CpRegistration {
 public:
  CpRegistration() { cpregistration::registerAll<CpFactory, X>(CpFactory::getInstance()); }
  virtual ~CpRegistration() = default;
};

template <class X>
class CpSubRegistration {
 public:
  CpSubRegistration() {
    cpregistration::registerAll<CpSubFactory, X>(CpSubFactory::getInstance());
  }
  virtual ~CpSubRegistration() = default;
};

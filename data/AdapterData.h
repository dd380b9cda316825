// The controller-data interface of the RAID model: everything the model's
// Adapter asks of one RAID controller, one operation per forwarder of
// Adapter (AdapterDataOperations.inc lists them in interface order).
// AdapterDataQdx is the implementation for Qdx firmware.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElementData.h"

template <class T>
class ArrayList;
namespace json {
class Array;
class Object;
}  // namespace json
class PhysicalDevice;
class VdIdQdx;
class VirtualDisk;
struct VZ_EVT_LOG_INFO;
struct tm;

class AdapterData : public RaidElementData {
 public:
  // A controller's data object has no id; the id is taken over when given.
  AdapterData(Controller* controller, RaidElementId* id);
  ~AdapterData() override;

#define QOV_ADAPTER_OP(adapterName, result, dataName, params, args) [[nodiscard]] virtual result dataName params = 0;
#include "data/AdapterDataOperations.inc"
#undef QOV_ADAPTER_OP
};

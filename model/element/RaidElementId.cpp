#include "model/element/RaidElementId.h"

RaidElementId::~RaidElementId() = default;
VdId::~VdId() = default;
PhysicalDeviceId::~PhysicalDeviceId() = default;

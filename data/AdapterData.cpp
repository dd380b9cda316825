#include "data/AdapterData.h"

AdapterData::AdapterData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
AdapterData::~AdapterData() = default;

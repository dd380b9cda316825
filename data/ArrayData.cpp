/*
 * Hands controller and id to RaidElementData and defines the destructors.
 */
#include "data/ArrayData.h"

ArrayData::ArrayData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
ArrayData::~ArrayData() = default;
ArrayId::~ArrayId() = default;

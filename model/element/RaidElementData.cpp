#include "model/element/RaidElementData.h"

#include "model/controller/Controller.h"
#include "model/element/RaidElementId.h"

RaidElementData::RaidElementData(Controller* controller, RaidElementId* id)
    : controller_(controller),
      controllerId_(controller != nullptr ? controller->getControllerId() : nullptr),
      id_(id) {}

RaidElementData::~RaidElementData() { delete id_; }

SpanData::~SpanData() = default;
SpareData::~SpareData() = default;
DgData::~DgData() = default;

#include "model/element/RaidElement.h"

#include "model/element/RaidElementData.h"

RaidElement::RaidElement(RaidElementData* data, Controller* controller)
    : controller_(controller), data_(data) {}

RaidElement::~RaidElement() { delete data_; }

RaidElementId* RaidElement::getId() const { return data_ != nullptr ? data_->getId() : nullptr; }

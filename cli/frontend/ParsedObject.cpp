#include "cli/frontend/ParsedObject.h"

ParsedObject::ParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex)
    : commandId_(commandId), controllerIndex_(controllerIndex) {}

ParsedObject::~ParsedObject() = default;

std::uint16_t ParsedObject::getCommandId() const { return commandId_; }

std::uint8_t ParsedObject::getControllerIndex() const { return controllerIndex_; }

void ParsedObject::setControllerIndex(std::uint8_t index) { controllerIndex_ = index; }

bool ParsedObject::isObjectSyntax() const { return objectSyntax_; }

// Battery readings that unit creation uses, whose bodies are not in this
// build yet: each answers as an operation the controller does not offer.
// This file goes when the bodies come.
#include "ombrix/model/controller/BBU.h"

#include "ombrix/model/controller/Controller.h"

namespace {
constexpr int kInvalidOperation = 24;
}  // namespace

bool BBU::isModulePresent(bool) { Controller::throwCliError(kInvalidOperation); }
std::string BBU::getOnlineState() { Controller::throwCliError(kInvalidOperation); }
std::string BBU::getReady() { Controller::throwCliError(kInvalidOperation); }

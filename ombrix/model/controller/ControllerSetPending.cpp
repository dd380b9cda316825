// The controller's set command and its rate setters, whose bodies are not
// in this build yet: they answer as an unknown word does. This file goes
// when the bodies come.
#include "ombrix/model/controller/Controller.h"

namespace {
constexpr int kInvalidCommand = 31;
}  // namespace

int Controller::setCommand(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::setRebuildRate(std::stringstream&) { throwCliError(kInvalidCommand); }
int Controller::setVerifyRate(std::stringstream&) { throwCliError(kInvalidCommand); }

// The controller's flash session (open, image pieces, flash, close), as the
// firmware downloads of both command syntaxes and the component flash end
// it after a failure.
#pragma once

#include <string>

class Controller;

namespace flashsession {

// Closes the session a failure ends, that failure staying the command's
// result: the close's status (0 when closed; -1 without a controller).
[[nodiscard]] int closeAfterFailure(Controller* controller);

// What a command says when that close failed with the status: the session
// is left open, with the image it was given, and a later flash meets it.
std::string leftOpen(int closeStatus);

}  // namespace flashsession

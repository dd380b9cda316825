// The controller's flash session (open, image pieces, flash, close), as the
// firmware downloads of both command syntaxes and the component flash end
// it after a failure.
#pragma once

#include <string>

class Controller;

namespace flashsession {

// Closes the session an earlier run may have left open, before a new one
// is opened: 0 when it closed or none was open (the firmware's answer
// then decides nothing), else the close's status; that session may then
// still be open, and an open that fails is reported with this failure,
// the first.
[[nodiscard]] int closeEarlier(Controller* controller);

// Closes the session a failure ends, that failure staying the command's
// result: the close's status (0 when closed; -1 without a controller).
[[nodiscard]] int closeAfterFailure(Controller* controller);

// What a command says when that close failed with the status: the session
// is left open, with the image it was given, and a later flash meets it.
std::string leftOpen(int closeStatus);

// The report's text of a failed flash command: the firmware's text of its
// status, with the status. A status without one is named with the step
// that failed, so that the report never says "None" for a failure; one
// above the firmware's statuses is the library's own, for a request the
// driver did not carry out (a host that could not keep it, say).
std::string failureText(const char* step, int status);

}  // namespace flashsession

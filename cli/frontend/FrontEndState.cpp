#include "cli/frontend/FrontEndState.h"

bool gObjectSyntaxMode = false;
CmdObject* gCurrentCmdObject = nullptr;
bool gAllControllers = false;

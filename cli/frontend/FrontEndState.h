// Run-wide state of the front end: written while a command line is parsed,
// read by the scanner, the grammars and the command framework.
#pragma once

#include "model/discovery/AdapterDiscoveryFlags.h"

class CmdObject;

extern bool gObjectSyntaxMode;        // the line went to the object grammar
extern CmdObject* gCurrentCmdObject;  // the object the grammar actions fill
extern bool gAllControllers;          // the command addressed all controllers
// The verb flags the IR/IT adapter discovery reads (its own names).
inline bool& gDownloadCommand = downloadCommandSeen;
inline bool& gEraseCommand = eraseCommandSeen;
inline bool& gSetGetCommand = setOrGetCommandSeen;

// Run-wide state of the front end: written while a command line is parsed,
// read by the scanner, the grammars and the command framework.
#pragma once

class CmdObject;

extern bool gObjectSyntaxMode;        // the line went to the object grammar
extern CmdObject* gCurrentCmdObject;  // the object the grammar actions fill
extern bool gAllControllers;          // the command addressed all controllers
extern bool gDownloadCommand;
extern bool gEraseCommand;
extern bool gSetGetCommand;

// Start-up pieces of the flash utility that need no adapter: the banner and
// the choice between the normal, no-adapter and command-file modes.
#pragma once

#include "wendrop/util/WdTypes.h"

VOID PrintBanner();
// Runs one command line (or one command file); the result decides the exit
// status. wasInit: the platform layer and the library started; adapFound:
// discovery found at least one adapter.
[[nodiscard]] BOOLEAN UserInterfaceEntry(U32 argc, CHAR** argv, BOOLEAN wasInit, BOOLEAN adapFound);

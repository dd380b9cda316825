/*
 * Start-up and dispatch of the IR configuration utility.
 */
#ifndef TESSMAR_MAIN_H
#define TESSMAR_MAIN_H

#include "tessmar/src/pal/common/Pal.h"

// The whole run: banner, debug level, library start, one command; 0 when
// the command succeeded, 1 otherwise.
[[nodiscard]] U32 tessmarMain(U32 argc, CHAR **argv);
// 1 success, 0 failure, 2 when no controller exists at the given index.
[[nodiscard]] U32 ExecuteCommand(U32 argc, CHAR **argv);
// Sets gDebugLevel from the environment.
void CheckForDebugLevel();
// TRUE when "noprompt" follows the command word.
[[nodiscard]] BOOLEAN CheckForPromptFlag(U32 argc, CHAR **argv);
// No word of the command line asks for an adapter reset.
[[nodiscard]] BOOLEAN CheckForResetFlag(U32 argc, CHAR **argv);

#endif

/*
 * The general usage text and the HELP command.
 */
#ifndef TESSMAR_USAGE_H
#define TESSMAR_USAGE_H

#include "tessmar/src/pal/common/Pal.h"

void PrintUsage();
// HELP: argv[2] is the topic when argc is 3. 1 when a help text was shown.
[[nodiscard]] U32 CmndHelp(U32 argc, CHAR **argv);

#endif

// Help rows, their display with paging, and the help text the syntax-error
// path prints for one option.
#pragma once

#include "wendrop/util/WdTypes.h"

struct HELP_DISPLAY_NODE {
    U32 opcode;
    U32 helpStringIndex;  // into helpStrings
    U8 numLines;          // the lines the row counts for paging
    BOOLEAN isAdvanced;   // shown only in the advanced mode
};

inline constexpr U8 SCREEN_HEIGHT = 22;

extern const CHAR* const helpStrings[];
extern const HELP_DISPLAY_NODE displayNodes[];

// The help text of the first row with that opcode; "" for none.
const CHAR* GetHelpString(U32 opCode);
// "-h", "-help", "-?".
BOOLEAN DisplayHelp(U32 pciHandle, U16* status, U32* logInfo);
// Counts the lines a row takes; FALSE when the reader quits at the prompt.
[[nodiscard]] BOOLEAN HandleLinesPrintedAndCheckForUserQuit(U8 LinesToPrint);
[[nodiscard]] BOOLEAN ContinuePrompt();
// Starts the paging line count afresh (once per run).
VOID ResetHelpPaging();

/*
 * The confirmation questions: only the whole words YES and NO, in any case,
 * are answers.
 */
#ifndef TESSMAR_CONFIRM_H
#define TESSMAR_CONFIRM_H

#include "tessmar/src/pal/common/Pal.h"

// The notice (may be null), the question, one answer that must be YES.
// TRUE when the command may go on; otherwise the abort line was printed.
[[nodiscard]] BOOLEAN ConfirmOneStage(const CHAR *notice, const CHAR *question);
// The data-loss question answered YES, then the last-chance question
// answered NO.
[[nodiscard]] BOOLEAN ConfirmTwoStage(const CHAR *notice);

#endif

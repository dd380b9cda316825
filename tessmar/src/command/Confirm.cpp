#include "tessmar/src/command/Confirm.h"

#include "tessmar/src/command/TessmarBuild.h"

namespace {
constexpr U32 kAnswerSize = 80;
}  // namespace

[[nodiscard]] BOOLEAN ConfirmOneStage(const CHAR *notice, const CHAR *question) {
  if (notice != nullptr) PalPrintToConsole("%s", notice);
  PalPrintToConsole("%s", question);
  CHAR answer[kAnswerSize];
  PalGetInputString(answer, sizeof answer);
  PalDebugPrint(4, "Answer is %s retString is %s\n", answer, answer);
  if (!PalStricmp(answer, "YES")) {
    PalPrintToConsole("%s: you must answer \"YES\" or \"yes\" to proceed; operation aborted!\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    return FALSE;
  }
  return TRUE;
}

[[nodiscard]] BOOLEAN ConfirmTwoStage(const CHAR *notice) {
  if (!ConfirmOneStage(notice,
                       "WARNING: Proceeding with this operation may cause data loss or data\n         corruption. Are "
                       "you sure you want to proceed (YES/NO)? "))
    return FALSE;
  PalPrintToConsole("\nWARNING: This is your last chance to abort this operation. Do you wish\n         to abort "
                    "(YES/NO)? ");
  CHAR answer[kAnswerSize];
  PalDebugPrint(4, "Answer is %s\n", "");
  PalGetInputString(answer, sizeof answer);
  PalDebugPrint(4, "Answer is %s\n", answer);
  if (!PalStricmp(answer, "NO")) {
    PalPrintToConsole("%s: you must answer \"NO\" or \"no\" to proceed; operation aborted!\n", TESSMAR_PROGRAM_NAME_ERR);
    return FALSE;
  }
  return TRUE;
}

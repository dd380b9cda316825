/*
 * Saves the controller's IR log to a text file or empties it, both through log page 0. Each action
 * first fetches the whole page into an allocated buffer; upload formats its entries into an open
 * file, and clear writes the page back with an entry count of zero. The command function parses
 * the words, asks before clearing unless told not to, and commits the file only after the upload
 * reported success. The page helpers return 1 or null-checked buffers, and whoever receives the
 * page frees it.
 */
#include <ctime>

#include "mpi2/Mpi2ConfigPages.h"
#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Confirm.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

constexpr const CHAR kLogIrUsage[] =
    "  The format of the LOGIR command is\n    " TESSMAR_PROGRAM_NAME
    " <controller #> logir <action> [<filename>] [noprompt]\n      where <controller #> is:\n          A controller "
    "number between 0 and 255.\n      where <action> is:\n          upload - Uploads IR log entries to a file "
    "(default logir.log)\n          clear  - Erases IR log entries in the controller\n      where <filename> is:\n "
    "         An optional valid filename used with 'upload' action. If no\n          filename is specified, default "
    "of logir.log is used.\n      where noprompt is an optional argument that eliminates\n          warnings and "
    "prompts\n";

constexpr const CHAR kLogDefinitionsRevision[] = "00.00.10";
constexpr U32 kLogEntrySize = sizeof(Mpi2LogPage0Entry);

void PrintUsageLogIR() { PalPrintToConsole("%s\n", kLogIrUsage); }

// Works in place, so the caller's argument is changed and a later message shows it in lower case.
void toLower(CHAR *text) {
  for (; *text != '\0'; ++text) *text = PalTolower(*text);
}

constexpr const CHAR kLogReadFailure[] = "%s: failure reading Log Page 0; ZOLLIB Status = %#010x \n";

// Log page 0 as the firmware holds it now: its length from the header, then
// the page. Null when either read or the allocation fails; a failed read is
// named on the console with the library's status and its IOC status.
U8 *readLogPage(CONTROLLER_INFO *ctx, U32 *length, bool reportHeader) {
  // The caller owns the returned page and releases it with PalMemFree. The reportHeader flag
  // decides just the extra debug line; a failed header read is reported either way.
  ZOLLIB2_HANDLE *adapter = &ctx->ZolLibAdapterInfo.Handle;
  *length = 0;
  const QOV_STATUS header = PalMpiConfigGetPage(adapter, 0, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog,
                                                ZolLib2ConfigActionHeader, nullptr, length);
  if (header != QOV_STATUS_SUCCESS) {
    if (reportHeader) PalDebugPrint(2, "%s: Log config page 0 Header read failed!\n ", TESSMAR_PROGRAM_NAME_ERR);
    ReportLibraryFailure(kLogReadFailure, header);
    return nullptr;
  }
  U8 *page = static_cast<U8 *>(PalZeroAlloc(*length));
  if (page == nullptr) {
    PalDebugPrint(2, "%s: failure allocating Log page 0\n ", TESSMAR_PROGRAM_NAME_ERR);
    return nullptr;
  }
  // Goes in as the size of the buffer and comes back as the size received. *length can therefore
  // shrink but not exceed the allocation, and callers may use it as the bound for reading the
  // page.
  U32 read = *length;
  const QOV_STATUS status = PalMpiConfigGetPage(adapter, 0, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog,
                                                ZolLib2ConfigActionCurrent, page, &read);
  if (status != QOV_STATUS_SUCCESS) {
    PalDebugPrint(2, "%s: Log config page 0 read failed!\n ", TESSMAR_PROGRAM_NAME_ERR);
    ReportLibraryFailure(kLogReadFailure, status);
    PalMemFree(page);
    return nullptr;
  }
  // Only what was received counts.
  if (read < *length) *length = read;
  return page;
}

}  // namespace

// Writes the IR log into the open file: a header, then each entry as twelve
// 32-bit words.
[[nodiscard]] U32 UploadIRLog(CONTROLLER_INFO *ptrControllerInfo, PAL_FILE *fPtr) {
  U32 length = 0;
  U8 *page = readLogPage(ptrControllerInfo, &length, false);
  if (page == nullptr) return 0;
  U16 entries = 0;
  // The count is taken only if the page's fixed head arrived whole. Otherwise it stays 0 and the
  // file gets its heading without entries.
  if (length >= kMpi2LogPage0Head) PalMemCpy(&entries, page + offsetof(Mpi2LogPage0, NumLogEntries), sizeof entries);

  CHAR when[64] = {};
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  strftime(when, sizeof when, "%Y:%m:%d %H:%M:%S", &local);
  PalPrintToFile(fPtr, "=============================================\n");
  PalPrintToFile(fPtr, "IR Log Data Parsed: %s\n", when);
  PalPrintToFile(fPtr, "Number of Log Entries = %d on IOC: %d\n", entries, ptrControllerInfo->IocFacts.IOCNumber);
  PalPrintToFile(fPtr, "Log created using %s v%s\n", TESSMAR_PROGRAM_NAME, TESSMAR_VER_STRING);
  PalPrintToFile(fPtr, "IR Log Definitions Revision Level: v%s\n", kLogDefinitionsRevision);
  PalPrintToFile(fPtr, "=============================================\n");
  PalPrintToFile(fPtr,
                 "NOTE: Timestamp is time when log entry was \n      generated and is number of secs \n      elapsed "
                 "since the card was last reset.\n\n");
  // The comparison keeps the unsigned subtraction from wrapping on a short page. The entry count
  // is then limited to what was received: with 48-byte entries, 100 bytes after the head hold 2,
  // so a count of 5 in the page still prints 2.
  const U32 room = length > kMpi2LogPage0Head ? (length - kMpi2LogPage0Head) / kLogEntrySize : 0;
  const U32 shown = entries < room ? entries : room;
  for (U32 i = 0; i < shown; ++i) {
    const U8 *entry = page + kMpi2LogPage0Head + i * kLogEntrySize;
    for (U32 offset = 0; offset < kLogEntrySize; offset += 4) {
      // Bytes are printed from the highest offset down, so a little-endian word reads as a number:
      // 78 56 34 12 in the page becomes "12 34 56 78". The offset in front counts from the start
      // of the entry, not of the page.
      PalPrintToFile(fPtr, "0x%02X:%02X %02X %02X %02X\n", offset, entry[offset + 3], entry[offset + 2],
                     entry[offset + 1], entry[offset]);
      PalDebugPrint(1, "0x%02X:%02X %02X %02X %02X\n", offset, entry[offset + 3], entry[offset + 2],
                    entry[offset + 1], entry[offset]);
    }
    PalPrintToFile(fPtr, "\n");
  }
  PalMemFree(page);
  // Results of the prints are not looked at here; a write error shows up when the caller commits
  // the file.
  return 1;
}

// Empties the IR log: the page written back with no entries.
[[nodiscard]] U32 EraseIRLog(CONTROLLER_INFO *ptrControllerInfo) {
  U32 length = 0;
  U8 *page = readLogPage(ptrControllerInfo, &length, true);
  if (page == nullptr) return 0;
  U32 result = 0;
  // A page too short to hold the head is not written, and the result stays 0.
  if (length >= kMpi2LogPage0Head) {
    const U16 none = 0;
    // Only the count is changed in the buffer; the old entry bytes go back with the page, which
    // now declares none of them.
    PalMemCpy(page + offsetof(Mpi2LogPage0, NumLogEntries), &none, sizeof none);
    const QOV_STATUS status = PalMpiConfigSetPage(&ptrControllerInfo->ZolLibAdapterInfo.Handle, 0,
                                                  kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog,
                                                  ZolLib2ConfigActionCurrent, page, &length);
    // The write reads the page's header first: a header it could not read
    // is named as such.
    if (status != QOV_STATUS_SUCCESS)
      ReportCallFailure("%s: failure writing Log Page 0; ZOLLIB Status = %#010x \n", status);
    result = status == QOV_STATUS_SUCCESS ? 1 : 0;
  }
  PalMemFree(page);
  return result;
}

// Returns 1 on success. Wrong usage, an unopened file and a declined prompt return 0 at once,
// while failures of the upload, commit or clear first run on to the common "command failed" line.
[[nodiscard]] U32 CmndLogIR(CONTROLLER_INFO *PtrControllerInfo, U32 Argc, CHAR **Argv, U32) {
  if (Argc < 4 || Argc > 6) {
    PalPrintToConsole("%s: Incorrect number of command line parameters for 'LOGIR' command!\n",
                      TESSMAR_PROGRAM_NAME_ERR);
    PrintUsageLogIR();
    return 0;
  }
  toLower(Argv[3]);
  // PalStrcmp is true on a match, and the lowering above makes the action independent of case.
  const bool upload = PalIsAlpha(Argv[3][0]) && PalStrcmp(Argv[3], "upload");
  const bool erase = PalIsAlpha(Argv[3][0]) && PalStrcmp(Argv[3], "clear");
  if (!upload && !erase) {
    PalPrintToConsole("%s: Invalid action specified \"%s\"!\n", TESSMAR_PROGRAM_NAME_ERR, Argv[3]);
    PrintUsageLogIR();
    return 0;
  }
  // "noprompt" is taken out wherever it stands; one word left is the file
  // name, kept as typed.
  bool noPrompt = false;
  const CHAR *fileName = nullptr;
  U32 words = 0;
  for (U32 i = 4; i < Argc; ++i) {
    if (PalIsAlpha(Argv[i][0]) && PalStricmp(Argv[i], "noprompt")) {
      noPrompt = true;
    } else {
      fileName = Argv[i];
      ++words;
    }
  }
  // With "a.log noprompt" one word is left and a.log is used; with "a.log b.log" two are left,
  // neither is taken and upload falls back to logir.log. For clear, a file name is accepted and
  // has no effect.
  if (words != 1) fileName = nullptr;

  U32 result = 1;
  if (upload) {
    const CHAR *name = fileName != nullptr ? fileName : "logir.log";
    // The file replaces the one of that name only when the whole log is
    // in it: a failed read or write leaves the old file as it was.
    PAL_FILE *file = PalFileOpen(name, "w", nullptr);
    if (file == nullptr) {
      PalPrintToConsole("WARNING : Unable to open the specified file %s for logging\n", name);
      return 0;
    }
    int error = 0;
    // The order matters: the commit is tried only after a complete upload, so a failed one never
    // reaches it.
    if (UploadIRLog(PtrControllerInfo, file) != 1) {
      PalPrintToConsole("%s: Error uploading IR Log entries!\n", TESSMAR_PROGRAM_NAME_ERR);
      result = 0;
    } else if (PalFileCommit(file, &error) != TRUE) {
      PalPrintToConsole("%s: Unable to write the file %s: %s\n", TESSMAR_PROGRAM_NAME_ERR, name, PalErrorText(error));
      result = 0;
    }
    // Runs on success and failure alike, and has to follow the commit, which still needs the open
    // file.
    PalFileClose(file);
  } else {
    // Asked before the controller is touched, so a declined prompt leaves the log as it was.
    // Upload does not ask, so noprompt changes nothing there.
    if (!noPrompt &&
        !ConfirmOneStage(nullptr,
                         "WARNING: Proceeding with this operation will erase all log information \n         stored in "
                         "the controller. Are you sure you want to proceed (YES/NO)? ")) {
      return 0;
    }
    if (EraseIRLog(PtrControllerInfo) != 1) {
      PalPrintToConsole("%s: Error clearing IR Log entries!\n", TESSMAR_PROGRAM_NAME_ERR);
      result = 0;
    }
  }
  if (result != 1) {
    PalPrintToConsole("%s: LogIR command failed.\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  PalPrintToConsole("%s: LogIR command successful.\n", TESSMAR_PROGRAM_NAME_ERR);
  return 1;
}

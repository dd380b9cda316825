/*
 * The IR configuration utility: one command per process against one
 * adapter chosen by its index, or LIST and HELP without one.
 */
#include "tessmar/src/command/Main.h"

#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/TessmarBuild.h"
#include "tessmar/src/command/Usage.h"

namespace {

// The table commands, looked up ignoring case; the first match wins.
constexpr CmndProcTable ValidCmnds[] = {
    {"DISPLAY", CmndGetconfig},
    {"STATUS", CmndGetstatus},
    {"SETOFFLINE", CmndSetOffline},
    {"SETONLINE", CmndSetOnline},
    {"CREATE", CmndCreate},
    {"DELETE", CmndSetconfig},
    {"DELETEVOLUME", CmndSetVolConfig},
    {"HOTSPARE", CmndSetstate},
    {"CONSTCHK", CmndConstChk},
    {"LOGIR", CmndLogIR},
    {"BOOTIR", CmndBootIr},
    {"BOOTENCL", CmndBootEncl},
    {"ALTBOOTIR", CmndAltBootIr},
    {"ALTBOOTENCL", CmndAltBootEncl},
    {"ACTIVATE", CmndActivate},
    {"LOCATE", CmndLocate},
    {nullptr, nullptr},
};

// Commands that run on firmware without integrated RAID.
bool runsWithoutRaid(const CHAR *name) { return PalStrcmp(name, "DISPLAY") || PalStrcmp(name, "LOCATE"); }

// Frees the context GetControllerInfo handed out; each return of ExecuteCommand after a successful
// lookup comes through here first.
void cleanup(CONTROLLER_INFO *info) {
  if (info != nullptr) PalMemFree(info);
}

}  // namespace

// Unless the first variable is set to "on", gDebugLevel keeps the value it had and the level
// variable is not looked at.
void CheckForDebugLevel() {
  const CHAR *debug = PalGetEnv(TESSMAR_DEBUG_ENV);
  if (debug == nullptr || !PalStricmp(debug, "on")) return;
  const CHAR *levelText = PalGetEnv(TESSMAR_DEBUG_LEVEL_ENV);
  U32 level = 0;
  // A level that is absent, not a number or above the maximum becomes 1: with a maximum of 4, "4"
  // is kept and "5" gives 1.
  if (levelText == nullptr || !PalStrtoU32(levelText, &level) || level > QOV_DEBUG_MAXLEVEL) level = 1;
  gDebugLevel = level;
}

[[nodiscard]] BOOLEAN CheckForPromptFlag(U32 argc, CHAR **argv) {
  if (argc < 4) return FALSE;
  // argv[1] is the controller index and argv[2] the command, so the scan starts at 3 and the word
  // may stand anywhere from there on. In "0 delete noprompt" argc is 4 and argv[3] matches.
  for (U32 i = 3; i < argc; ++i) {
    if (PalStricmp(argv[i], "noprompt")) return TRUE;
  }
  return FALSE;
}

BOOLEAN CheckForResetFlag(U32, CHAR **) { return FALSE; }

// The words are checked first, then the controller is looked up, then its firmware is judged, and
// the handler runs last. A mistyped command therefore ends before an adapter is looked up.
[[nodiscard]] U32 ExecuteCommand(U32 argc, CHAR **argv) {
  PalDebugPrint(4, "%s: Entering Execute Command %d \n", TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(argc));
  if (argc < 2) {
    PalPrintToConsole(TESSMAR_PREFIX "No command specified.\n");
    PrintUsage();
    return 0;
  }
  // LIST and HELP stand where other commands have the controller index, so they are matched on
  // argv[1] here; the table below is searched with argv[2].
  if (argc == 2) {
    if (PalStricmp(argv[1], "list")) return CmndList();
    if (PalStricmp(argv[1], "help")) return CmndHelp(argc, argv);
    PalPrintToConsole(TESSMAR_PREFIX "Invalid command specified.\n");
    PrintUsage();
    return 0;
  }
  if (argc == 3 && PalStricmp(argv[1], "help")) return CmndHelp(argc, argv);

  const CmndProcTable *row = ValidCmnds;
  while (row->CmndName != nullptr && !PalStricmp(argv[2], row->CmndName)) ++row;
  // The loop tests for the null row before comparing its name, so stopping on that row means
  // nothing matched.
  if (row->CmndName == nullptr) {
    PalPrintToConsole(TESSMAR_PREFIX "Invalid command specified.\n");
    PrintUsage();
    return 0;
  }
  U32 index = 0;
  if (!PalStrtoU32(argv[1], &index)) {
    PalPrintToConsole(TESSMAR_PREFIX "Invalid controller index specified.\n");
    return 0;
  }
  // 255 itself passes; 256 is refused here, before the lookup.
  if (index > MAX_CONTROLLERS) {
    PalPrintToConsole(TESSMAR_PREFIX "Controller Index is greater than supported Controllers %d.\n",
                      static_cast<int>(MAX_CONTROLLERS));
    return 0;
  }
  // The bit is set when noprompt was given, otherwise flags is 0.
  const U32 flags = CheckForPromptFlag(argc, argv) ? CMD_FLAG_PROMPTREQUIRED : 0;

  CONTROLLER_INFO *info = nullptr;
  const U32 found = GetControllerInfo(index, &info);
  if (found != 1) {
    // For these two results the lookup failed rather than found nothing, so "not found" would
    // mislead; the return value is 2 all the same.
    if (found != kControllerListingFailed && found != kControllerUnreadable)
      PalPrintToConsole(TESSMAR_PREFIX "No Controller Found at index %d.\n", static_cast<int>(index));
    return 2;
  }
  // Whether the firmware offers RAID decides every command but DISPLAY and
  // LOCATE: unread, it decides nothing, and those commands are not run.
  if (!runsWithoutRaid(row->CmndName) && !ControllerFlagsKnown(&info->RaidSupportRead)) {
    PalPrintToConsole(TESSMAR_PREFIX
                      "Whether the firmware currently loaded on controller %d supports the %s command is not known.\n",
                      static_cast<int>(index), row->CmndName);
    cleanup(info);
    return 0;
  }
  // Raid_Support means something only once the check above has shown that it was read, so the
  // order of the two checks matters.
  if (!info->Raid_Support && !runsWithoutRaid(row->CmndName)) {
    PalPrintToConsole(TESSMAR_PREFIX
                      "The %s command is not supported by the firmware currently loaded on controller %d.\n",
                      row->CmndName, static_cast<int>(index));
    cleanup(info);
    return 0;
  }
  // Placed after the RAID checks, so a command refused there does not get as far as this change of
  // controller state.
  if (PalMpiSetIocOperational(info) != QOV_STATUS_SUCCESS) {
    PalPrintToConsole(TESSMAR_PREFIX "Could not bring Controller to Operational state.\n");
    cleanup(info);
    return 0;
  }
  U32 result = 0;
  // Exactly 1 counts as success. Whatever else a handler answers becomes 0, so a handler's own 2
  // cannot be taken for the "no controller" result.
  if (row->CmndProc(info, argc, argv, flags) == 1) {
    PalPrintToConsole(TESSMAR_PREFIX "Command %s Completed Successfully.\n", row->CmndName);
    result = 1;
  } else {
    PalPrintToConsole(TESSMAR_PREFIX "Error executing command %s.\n", row->CmndName);
  }
  cleanup(info);
  return result;
}

[[nodiscard]] U32 tessmarMain(U32 argc, CHAR **argv) {
  PalPrintToConsole(TESSMAR_BANNER_TITLE);
  PalPrintToConsole("Version %s (%s) \n", TESSMAR_VER_STRING, TESSMAR_VER_DATE);
  PalPrintToConsole(TESSMAR_BANNER_RIGHTS "\n");
  CheckForDebugLevel();
  if (!PalInit()) {
    PalPrintToConsole(TESSMAR_PREFIX "Error in Initialization.\n");
    PalExit();
    return 1;
  }
  U32 status = 1;
  // Here 1 means success while the process status uses 0, so the value is turned round; results 0
  // and 2 both end as status 1.
  if (ExecuteCommand(argc, argv) == 1) {
    PalPrintToConsole(TESSMAR_PREFIX "Utility Completed Successfully.\n");
    status = 0;
  } else {
    PalDebugPrint(4, TESSMAR_PREFIX "Error executing specified command.\n");
  }
  PalExit();
  return status;
}

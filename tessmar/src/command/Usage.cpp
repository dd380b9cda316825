/*
 * The usage texts: the general usage the dispatcher prints after a missing
 * or unknown command, and one text per command that HELP prints.
 */
#include "tessmar/src/command/Usage.h"

#include "tessmar/src/command/TessmarBuild.h"

namespace {

// First of four pieces that PrintUsage prints back to back as one text. The command list runs on
// through the next two pieces, so each must end with a newline and their order must stay. The
// range 0 to 255 repeats MAX_CONTROLLERS, which ExecuteCommand enforces; change both together.
constexpr const char kUsage[] =
    "  " TESSMAR_PROGRAM_NAME " <controller #> <command> <parameters> ...\n"
    "    where <controller #> is:\n"
    "      Number between 0 and 255\n"
    "    where <command> is:\n"
    "      DISPLAY    - display controller, volume and physical device info\n"
    "      LIST       - Lists all available Brimo adapters (does not need ctlr #>\n"
    "      CREATE     - create an IR volume\n"
    "      DELETE     - Delete entire RAID configuration on the selected controller\n"
    "      DELETEVOLUME  - Delete a specific RAID Volume on the selected controller\n";
constexpr const char kUsage1[] =
    "      HOTSPARE   - make drive a hot spare\n"
    "      STATUS     - display current volume status info\n"
    "      SETOFFLINE - set the physical disk to OFFLINE state\n"
    "      SETONLINE  - set the physical disk to ONLINE state\n"
    "      CONSTCHK   - Start Consistency Check operation on the specified IR Volume\n"
    "      ACTIVATE   - Activate an Inactive IR volume\n"
    "      LOCATE     - Locate a disk drive on an enclosure\n";
constexpr const char kUsage2[] =
    "      LOGIR      - Upload or Clear IR Log data\n"
    "      BOOTIR     - Select an IR Boot Volume as primary boot device\n"
    "      BOOTENCL   - Select an Enclosure/Bay as primary boot device\n"
    "      ALTBOOTIR     - Select an IR Boot Volume as alternate boot device\n"
    "      ALTBOOTENCL   - Select an Enclosure/Bay as alternate boot device\n"
    "      HELP       - Display help information\n";
// The line suggested here has three words, so ExecuteCommand passes it to the command's own
// handler once the controller checks succeed. It does not go through CmndHelp, whose texts need no
// controller.
constexpr const char kUsage3[] =
    "    where <parameters> are:\n"
    "      Command specific values; enter \"" TESSMAR_PROGRAM_NAME " <controller #> <command>\"\n"
    "      to get command specific help\n";
// Serves two purposes: the answer to "help help", which succeeds, and the hint after a missing or
// unknown topic, which fails.
constexpr const char kHelpCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " HELP <commandname> \n"
    "    where <commandname> is the name of a supported command\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " help create\n"
    "\n";
// LIST takes no controller number: ExecuteCommand accepts it only as the single word after the
// program name, and "0 list" is an invalid command because the table has no such row.
constexpr const char kHelpListCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " LIST \n"
    "    displays all supported controllers present in the system\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " list\n"
    "\n";
// DISPLAY is one of the two table commands that ExecuteCommand runs even when the firmware has no
// RAID support or its support is unknown.
constexpr const char kHelpDispCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> DISPLAY [filename] \n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where [filename] is an optional file name to keep the DISPLAY output\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 display\n"
    "    " TESSMAR_PROGRAM_NAME " 0 display disp.txt\n"
    "\n";
// The drive counts are only told here, not checked in this file, so they have to be kept in step
// with the CREATE handler. The list of drives has no fixed length, which moves the words after it:
// noprompt is argv[8] in the second example, with three drives, and would be argv[7] with two.
constexpr const char kHelpCreateCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> CREATE <volume type> <size>\n"
    "   <Encl:Bay> [Volume Name] [noprompt]\n"
    "    where <volume type> is RAID1, RAID1E, RAID0 or RAID10\n"
    "    where <size> is the size in Mbytes or 'MAX'\n"
    "      Size other than 'MAX' is not supported.\n"
    "    where <Encl:Bay> is the list of drives; for RAID1 the first is the primary\n"
    "      and the second the secondary; exactly 2 drives for RAID1, at least 3 for\n"
    "      RAID1E, 2 for RAID0, 4 for RAID10\n"
    "    where [Volume Name] is an optional alphanumeric name\n"
    "    where noprompt suppresses warnings and prompts\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 create RAID0 MAX  1:0 1:1 testVol\n"
    "    " TESSMAR_PROGRAM_NAME " 1 create RAID1E 300 1:4 1:5 1:8 noprompt\n"
    "\n";
// With no other parameter, noprompt is argv[3], the first word CheckForPromptFlag looks at.
constexpr const char kHelpDelCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> DELETE [noprompt]\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where noprompt suppresses warnings and prompts\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 2 delete\n"
    "    " TESSMAR_PROGRAM_NAME " 0 delete noprompt\n"
    "\n";
// The volume ID is argv[3] and noprompt follows as argv[4], as in the second example.
constexpr const char kHelpDelVolCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> DELETEVOLUME  [volumeID][noprompt]\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where [volumeID] is the volume id of the volume to delete\n"
    "    where noprompt suppresses warnings and prompts\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 2 deletevolume 123\n"
    "    " TESSMAR_PROGRAM_NAME " 0 deletevolume 324 noprompt\n"
    "\n";
// The word delete moves the drive from argv[3] to argv[4]. It cannot be taken for the DELETE
// command, since ExecuteCommand compares only argv[2] with its table.
constexpr const char kHelpHotspareCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> HOTSPARE [delete] <Encl:Bay>\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where <Encl:Bay> is the enclosure and bay of the drive that becomes the hot spare\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 hotspare 1:6\n"
    "    " TESSMAR_PROGRAM_NAME " 1 hotspare delete 1:8\n"
    "\n";
constexpr const char kHelpStatusCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> STATUS\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 status\n"
    "\n";
// Same layout as the SETONLINE text below; a change to how a drive is written belongs in both.
constexpr const char kHelpOfflineCmdUsageMsg[] =
    "  " TESSMAR_PROGRAM_NAME " <controller #> SETOFFLINE <Encl:Bay> \n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where <Encl:Bay> is a valid enclosure and bay pair\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 setoffline 1:2\n"
    "\n";
constexpr const char kHelpOnlineCmdUsageMsg[] =
    "  " TESSMAR_PROGRAM_NAME " <controller #> SETONLINE <Encl:Bay> \n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where <Encl:Bay> is a valid enclosure and bay pair\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 setonline 1:2\n"
    "\n";
// The ID users see is the volume's device handle, not its position in the list, so IDs need not
// start at 0 or follow one another.
constexpr const char kHelpConstChkCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> CONSTCHK <volume id> [noprompt]\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where <volume id> is the volume id as DISPLAY shows it\n"
    "    where noprompt suppresses warnings and prompts\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 constchk 323\n"
    "    " TESSMAR_PROGRAM_NAME " 2 constchk 121 noprompt\n"
    "\n";
// No noprompt is offered here, though ExecuteCommand looks for the word for each table command and
// passes the flag on.
constexpr const char kHelpActivateCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> ACTIVATE <volume id>\n"
    "    where <controller #> is a controller number between 0 and 255\n"
    "    where <volume id> is the volume id of an inactive IR volume\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 activate 211\n"
    "\n";
// LOCATE, like DISPLAY, runs without RAID support. In the example with WAIT, the action is
// argv[4], the word WAIT argv[5] and the seconds argv[6].
constexpr const char kHelpLocateCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> LOCATE <Encl:Bay> <Action> [Wait [Time]]\n"
    "    where <Action> is ON or OFF to turn the drive's LED on or off\n"
    "    where [Wait [Time]] is the minimum time of 1 to 60 seconds the indicator blinks,\n"
    "      valid only with ON\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 1 locate 1:3 ON\n"
    "\t\t" TESSMAR_PROGRAM_NAME " 1 locate 1:3 ON WAIT 10\n"
    "    " TESSMAR_PROGRAM_NAME " 1 locate 1:3 OFF\n"
    "\n";
// The word after upload may be a file name or noprompt: argv[4] is noprompt in the first example
// and log.txt in the second, so its position alone does not tell which it is.
constexpr const char kHelpLogirCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> LOGIR <action> [<filename>] [noprompt] \n"
    "    where <action> is upload to write the IR log entries to a file (default logir.log)\n"
    "      or clear to erase them in the controller\n"
    "    where <filename> is the optional file name for upload\n"
    "    where noprompt suppresses warnings and prompts\n"
    "\n"
    "Examples: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 logir upload noprompt\n"
    "    " TESSMAR_PROGRAM_NAME " 0 logir upload log.txt\n"
    "    " TESSMAR_PROGRAM_NAME " 0 logir clear noprompt\n"
    "\n";
// BOOTIR and ALTBOOTIR name a volume by ID, while BOOTENCL and ALTBOOTENCL name a drive by
// enclosure and bay; the ALT pair sets the alternate device instead of the primary one.
constexpr const char kHelpBootirCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> BOOTIR <Volume ID>\n"
    "    where <Volume ID> is the volume to make the primary boot device\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 bootir 232\n"
    "\n";
constexpr const char kHelpBootenclCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> BOOTENCL <Enclosure:Bay> \n"
    "    where <Enclosure:Bay> is the drive to make the primary boot device\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 bootencl 1:4\n"
    "\n";
constexpr const char kHelpAltBootirCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> ALTBOOTIR <Volume ID>\n"
    "    where <Volume ID> is the volume to make the alternate boot device\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 altbootir 232\n"
    "\n";
constexpr const char kHelpAltBootenclCmdUsageMsg[] =
    TESSMAR_PROGRAM_NAME " <controller #> ALTBOOTENCL <Enclosure:Bay> \n"
    "    where <Enclosure:Bay> is the drive to make the alternate boot device\n"
    "\n"
    "Example: \n"
    "    " TESSMAR_PROGRAM_NAME " 0 altbootencl 1:4\n"
    "\n";

// Both pointers refer to string constants that last for the whole run, so nothing here is owned or
// freed.
struct HelpTopic {
  const CHAR *topic;
  const CHAR *text;
};
// Holds a row for each command of the dispatcher's table, plus list and help. Nothing ties the two
// tables together at build time: a new command needs its row there, its row here and its line in
// the general usage. Unlike the dispatcher's table this one has no null row at its end, because
// the loop in CmndHelp takes the length from the array.
constexpr HelpTopic kHelpTopics[] = {
    {"list", kHelpListCmdUsageMsg},
    {"display", kHelpDispCmdUsageMsg},
    {"create", kHelpCreateCmdUsageMsg},
    {"delete", kHelpDelCmdUsageMsg},
    {"deletevolume", kHelpDelVolCmdUsageMsg},
    {"hotspare", kHelpHotspareCmdUsageMsg},
    {"status", kHelpStatusCmdUsageMsg},
    {"setoffline", kHelpOfflineCmdUsageMsg},
    {"setonline", kHelpOnlineCmdUsageMsg},
    {"constchk", kHelpConstChkCmdUsageMsg},
    {"activate", kHelpActivateCmdUsageMsg},
    {"locate", kHelpLocateCmdUsageMsg},
    {"logir", kHelpLogirCmdUsageMsg},
    {"bootir", kHelpBootirCmdUsageMsg},
    {"bootencl", kHelpBootenclCmdUsageMsg},
    {"altbootir", kHelpAltBootirCmdUsageMsg},
    {"altbootencl", kHelpAltBootenclCmdUsageMsg},
    {"help", kHelpCmdUsageMsg},
};

}  // namespace

// Prints the same sequence of pieces in both builds; only the number of console calls differs. The
// texts are passed as arguments to "%s", so a percent sign added to one would be printed as it
// stands.
void PrintUsage() {
#if defined(TESSMAR_GEN2)
  PalPrintToConsole("%s%s", kUsage, kUsage1);
  PalPrintToConsole("%s%s", kUsage2, kUsage3);
#else
  PalPrintToConsole("%s", kUsage);
  PalPrintToConsole("%s", kUsage1);
  PalPrintToConsole("%s", kUsage2);
  PalPrintToConsole("%s", kUsage3);
#endif
}

// ExecuteCommand calls this before it looks at a controller, so help works on a machine without an
// adapter. The result becomes the exit status: "help create" returns 1 and the process ends with
// 0, while "help" alone prints its hint, returns 0 and ends with 1.
[[nodiscard]] U32 CmndHelp(U32 argc, CHAR **argv) {
  if (argc == 2) {
    PalPrintToConsole(TESSMAR_PREFIX "Invalid command parameter.\n");
    PalPrintToConsole("%s", kHelpCmdUsageMsg);
    return 0;
  }
  // The dispatcher passes only 2 or 3 words; this keeps the loop below from reading argv[2] when
  // another caller passes fewer.
  if (argc != 3) {
    PalPrintToConsole(TESSMAR_PREFIX "Invalid command specified.\n");
    return 0;
  }
  for (const HelpTopic &row : kHelpTopics) {
    // The whole word is compared, ignoring case, so "DELETE" finds delete and not deletevolume,
    // and the order of the rows does not matter.
    if (PalStricmp(argv[2], row.topic)) {
      PalPrintToConsole("%s", row.text);
      return 1;
    }
  }
  // No topic matched, as with "help raid": the hint shows how to ask, and 0 reports the failure.
  PalPrintToConsole(TESSMAR_PREFIX "Invalid command parameter.\n");
  PalPrintToConsole("%s", kHelpCmdUsageMsg);
  return 0;
}

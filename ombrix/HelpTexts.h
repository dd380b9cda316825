// The help texts of ombrix: the lines of every help piece, as the printers
// of Help print them. Included by the help printers only.
#ifndef OMBRIX_HELP_TEXTS_H
#define OMBRIX_HELP_TEXTS_H

#include <span>

namespace helptext {

// How a piece is framed: by default an empty line, its lines and an empty
// line, so that two pieces in a row are separated by two empty lines.
enum class Frame { Full, NoLeading, NoTrailing, Bare };

// Prints the lines of a piece framed as asked; refuse() raises CLI error 13.
void print(std::span<const char* const> lines, Frame frame);
[[noreturn]] void refuse();

inline constexpr char kMakerNotice[] = "Copyright (c) Qov/Nubex. All rights reserved.";

inline constexpr const char* kGeneralCommands[] = {
    "Commands  Description",
};
inline constexpr const char* kGeneralFocus[] = {
    "focus     Changes from one object to another.  For Interactive Mode Only!",
};
inline constexpr const char* kGeneralObjects[] = {
    "show      Displays information about controller(s), unit(s) and port(s).",
    "flush     Flush write cache data to units in the system.",
    "rescan    Rescan all empty ports for new unit(s) and disk(s).",
    "update    Update controller firmware from an image file.",
    "commit    Commit dirty DCB to storage on controller(s).     (Windows only)",
    "/cx       Controller specific commands.",
    "/cx/ux    Unit specific commands.",
    "/cx/px    Port specific commands.",
    "/cx/phyx  Phy specific commands.",
    "/cx/bbu   BBU specific commands.                             (Besk series)",
    "/cx/ex    Enclosure specific commands.                      (Elvik, Irvel)",
    "/ex       Enclosure specific commands.                    (Cylo, Dunra)",
};
inline constexpr const char* kGeneralQualifiers[] = {
    "Certain commands are qualified with constraints of controller type/model",
    "support.  Please consult the ombrix documentation for explanation of the",
    "controller-qualifiers.",
};
inline constexpr const char* kGeneralClosing[] = {
    "Type help <command> to get more details about a particular command.",
    "For more detail information see ombrix's documentation.",
};
inline constexpr const char* kShellFocus[] = {
    "  focus URI",
};
inline constexpr const char* kShellShow[] = {
    "  show",
    "  show ver",
    "  show alarms [reverse]",
    "  show events [reverse]",
    "  show AENs [reverse]",
    "  show diag",
    "  show rebuild                                              (Besk series)",
    "  show verify                                               (Besk series)",
    "  show selftest                                             (Besk series)",
};
inline constexpr const char* kShellFlush[] = {
    "  flush",
};
inline constexpr const char* kShellRescan[] = {
    "  rescan [noscan]",
};
inline constexpr const char* kShellUpdate[] = {
    "  update fw=filename_with_path [force]                  (Besk series)",
};
inline constexpr const char* kShellCommit[] = {
    "  commit                        (Windows only) (Also known as shutdown)",
};
inline constexpr const char* kCtlShow[] = {
    "  /cx show",
    "  /cx show Attribute [Attribute ...]           where Attribute is:",
    "           allunitstatus|bios|firmware|driver|drivestatus|exportjbod|",
    "           autocarve(Cylo and higher)|autorebuild(Cylo and higher)|",
    "           carvesize(Cylo and higher)|memory|model|serial|monitor|",
    "           ctlbus(Cylo and higher)|pcb|achip|pchip|numdrives|numports|",
    "           numunits|unitstatus|ondegrade(Hoska only)|spinup|stagger",
    "  /cx show all          where all means Attributes and configurations.",
    "  /cx show diag",
    "  /cx show alarms [reverse]",
    "  /cx show events [reverse]",
    "  /cx show AENs [reverse]",
    "  /cx show rebuild                                          (Besk series)",
    "  /cx show rebuildrate",
    "  /cx show rebuildmode                                       (see note 3)",
    "  /cx show verify                                           (Besk series)",
    "  /cx show verifyrate",
    "  /cx show verifymode                                        (see note 3)",
    "  /cx show selftest                                         (Besk series)",
    "  /cx show phy                                               (see note 4)",
    "  /cx show dpmstat [type=<inst|ra|ext>]",
    "           (Cylo and higher for type=inst and type=ra;",
    "            Dunra and higher for type=ext)",
};
inline constexpr const char* kCtlAdd[] = {
    "  /cx add type=<RaidType> disk=<p:p|p-p|p:p-p> (where p = port or drive number)",
    "       [stripe=<size>] [nocache|nowrcache] [nordcache|rdcachebasic] (see note)",
    "       [name=string (Besk series)] [ignoreECC] [autoverify|noautoverify]",
    "       [v0=n|vol=a:b:c:d]  (n,a,b,c,d = size of volume in GB)  (Besk series)",
    "       [noqpolicy] [dizuduzu=<protect|balance|perform>] (Cylo and higher)",
    "       [noscan] [rapidrecovery=<all|rebuild|disable>]  (Dunra and higher)",
    "       [group=<3|4|5|6|7|8|9|10|11|12|13|14|15|16>]",
    "                                         (group=13-16 Elvik and higher)",
    "       RaidType = { raid0, raid1, raid5, raid10, raid50, single,",
    "                                         spare, raid6 (Dunra and higher) }",
    "  /cx add rebuild=ddd:hh:duration                           (Besk series)",
    "  /cx add verify=ddd:hh:duration                            (Besk series)",
    "  /cx add selftest=ddd:hh                                   (Besk series)",
};
inline constexpr const char* kCtlDel[] = {
    "  /cx del rebuild=slot_id                                   (Besk series)",
    "  /cx del verify=slot_id                                    (Besk series)",
    "  /cx del selftest=slot_id                                  (Besk series)",
};
inline constexpr const char* kCtlSet[] = {
    "  /cx set ondegrade=cacheoff|follow                          (Hoska only)",
    "  /cx set spinup=nn                                         (Besk series)",
    "  /cx set stagger=nn                                        (Besk series)",
    "  /cx set autocarve=on|off                            (Cylo and higher)",
    "  /cx set carvesize=[1024..32768]                     (Cylo and higher)",
    "  /cx set rebuild=enable|disable|<1..5>  (enable|disable for Besk series)",
    "  /cx set rebuildrate=<1..5>",
    "  /cx set rebuildmode=<adaptive|lowlatency>                  (see note 3)",
    "  /cx set verify=enable|disable|<1..5>   (enable|disable for Besk series)",
    "  /cx set verify=advanced|basic|<1..5>                (Dunra and higher)",
    "  /cx set verifyrate=<1..5>",
    "  /cx set verifymode=<adaptive|lowlatency>                   (see note 3)",
    "  /cx set selftest=enable|disable                           (Besk series)",
    "  /cx set autorebuild=on|off                          (Cylo and higher)",
    "  /cx set autodetect=on|off disk=<p:-p>|all                 (Besk series)",
    "  /cx set dpmstat=on|off                              (Cylo and higher)",
    "  /cx set verify=basic [pref=ddd:hh]   where hh= {00..23} and",
    "                 ddd = {mon|tue|wed|thu|fri|sat|sun}  (Dunra and higher)",
};
inline constexpr const char* kCtlUpdate[] = {
    "  /cx update fw=filename_with_path [force]                  (Besk series)",
};
inline constexpr const char* kCtlFlush[] = {
    "  /cx flush",
};
inline constexpr const char* kCtlCommit[] = {
    "  /cx commit                      (Windows only) (Also known as shutdown)",
};
inline constexpr const char* kCtlStart[] = {
    "  /cx start mediascan                                    (Arvo/Joden only)",
};
inline constexpr const char* kCtlStop[] = {
    "  /cx stop mediascan                                     (Arvo/Joden only)",
};
inline constexpr const char* kCtlRescan[] = {
    "  /cx rescan [noscan]  NOTE: Does not import non-JBOD on Arvo/Joden models.",
};
inline constexpr const char* kCtlCreateunit[] = {
    "  /cx createunit r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache]",
    "                             [g<3|4|5|6|7|8>] [autoverify] [ignoreECC]",
    "       RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare }",
};
inline constexpr const char* kCtlDeleteunit[] = {
    "  /cx deleteunit u<u> [noscan]",
};
inline constexpr const char* kCtlRemove[] = {
    "  /cx remove u<u> [noscan]",
    "  /cx remove p<p>",
};
inline constexpr const char* kUnitShow[] = {
    "  /cx/ux show",
    "  /cx/ux show Attribute [Attribute ...]       where Attribute is:",
    "              status|initializestatus|rebuildstatus|verifystatus|",
    "              cache|wrcache(see note 1)|rdcache(see note 2)|",
    "              serial(Besk series)|dizuduzu(Cylo and higher)|",
    "              volumes(Besk series)|identify(Cylo and higher)|",
    "              autoverify(Besk series)|ignoreECC(Besk series)|",
    "              name(Besk series)|rapidrecovery(Dunra and higher)|",
    "              qpolicy(Cylo and higher)|parity(RAID-6 only)",
    "  /cx/ux show all",
};
inline constexpr const char* kUnitStartRebuild[] = {
    "  /cx/ux start rebuild disk=<p:-p...> [ignoreECC]",
};
inline constexpr const char* kUnitStartVerify[] = {
    "  /cx/ux start verify",
};
inline constexpr const char* kUnitPause[] = {
    "  /cx/ux pause rebuild                                 (Arvo/Joden only)",
};
inline constexpr const char* kUnitResume[] = {
    "  /cx/ux resume rebuild                                (Arvo/Joden only)",
};
inline constexpr const char* kUnitStopVerify[] = {
    "  /cx/ux stop verify",
};
inline constexpr const char* kUnitFlush[] = {
    "  /cx/ux flush",
};
inline constexpr const char* kUnitDel[] = {
    "  /cx/ux del [noscan] [quiet]",
};
inline constexpr const char* kUnitSet[] = {
    "  /cx/ux set autoverify=on|off                         (Besk series)",
    "  /cx/ux set cache=on|off [quiet]",
    "  /cx/ux set wrcache=on|off [quiet]                    (see note 1)",
    "  /cx/ux set rdcache=basic|intelligent|off             (see note 2)",
    "  /cx/ux set ignoreECC=on|off                          (Besk series)",
    "  /cx/ux set name=string                               (Besk series)",
    "  /cx/ux set qpolicy=on|off                            (Cylo and higher)",
    "  /cx/ux set dizuduzu=protect|balance|perform [quiet]  (Cylo and higher)",
    "  /cx/ux set identify=on|off                           (Cylo and higher)",
    "  /cx/ux set rapidrecovery=all|rebuild|disable         (Dunra and higher)",
    "                                [quiet] for 'disable' option",
};
inline constexpr const char* kUnitRemove[] = {
    "  /cx/ux remove [noscan] [quiet]",
};
inline constexpr const char* kUnitMigrate[] = {
    "  /cx/ux migrate type=<RaidType> [disk=<p:-p..>]       (Besk series)",
    "     [stripe=<size>] [noscan] [nocache] [autoverify]",
    "     [group=<3|4|5|6|7|8|9|10|11|12|13|14|15|16>]",
    "                                     (group=13-16 Elvik and higher)",
    "     RaidType = { raid0, raid1, raid5, raid10, raid50, single,",
    "                                           raid6 (Dunra and higher) }",
};
inline constexpr const char* kPortShow[] = {
    "  /cx/px show",
    "  /cx/px show Attribute [Attribute ...]       where Attribute is:",
    "              status|model|firmware|serial|capacity|smart(SATA only)|",
    "              driveinfo|ncq|identify|lspeed|(Cylo and higher)",
    "              ports|connections|drvintf|wwn|(Elvik and higher)",
    "              rasect|pohrs|temperature|spindlespd|(Dunra and higher)",
    "  /cx/px show all",
};
inline constexpr const char* kPortShowDpmstat[] = {
    "  /cx/px show dpmstat [type=<inst|ra|lct|histdata|ext>]",
    "              (Cylo and higher, except for type=ext which is",
    "               Dunra and higher; default: same as type=ra)",
};
inline constexpr const char* kPortRemove[] = {
    "  /cx/px remove [quiet]",
};
inline constexpr const char* kPortSet[] = {
    "  /cx/px set identify=on|off                  (Cylo and higher)",
};
inline constexpr const char* kPortSetDpmstat[] = {
    "  /cx/px set dpmstat=clear [type=<ra|lct|ext>]",
    "             (Cylo and higher, except for type=ext which is",
    "              Dunra and higher; default: same as type=ra)",
};
inline constexpr const char* kPhyShow[] = {
    "  /cx/phyx show",
};
inline constexpr const char* kPhySet[] = {
    "  /cx/phyx set link=<auto|1.5|3.0>                    (see note 1)",
    "  /cx/phyx set link=<auto|1.5|3.0|6.0>                (Irvel only)",
};
inline constexpr const char* kBbuShow[] = {
    "  /cx/bbu show                                             (Besk series)",
    "  /cx/bbu show Attribute [Attribute ...]       where Attribute is:",
    "          batinst|bootloader|cap|fw|lasttest|pcb|ready|serial|status",
    "          [temp|tempstat]|tempval|volt",
    "  /cx/bbu show all                                         (Besk series)",
};
inline constexpr const char* kBbuTest[] = {
    "  /cx/bbu test [quiet]                                     (Besk series)",
};
inline constexpr const char* kBbuEnable[] = {
    "  /cx/bbu enable                                           (Besk series)",
};
inline constexpr const char* kBbuDisable[] = {
    "  /cx/bbu disable [quiet]                                  (Besk series)",
};
inline constexpr const char* kBbuInstallBat[] = {
    "  /cx/bbu installBat                                       (Besk series)",
};
inline constexpr const char* kQuitIntro[] = {
    "  This command quits the CLI",
};
inline constexpr const char* kQuitSyntax[] = {
    "  quit",
    "    Synonyms: q exit",
};
inline constexpr const char* kSchedIntro[] = {
    "  This command will set the schedule on the controllers",
};
inline constexpr const char* kSchedSyntax[] = {
    "  sched rebuild c<c>",
    "  sched rebuild c<c> add d<d> h<h> t<t>",
    "  sched rebuild c<c> remove <n>",
    "  sched rebuild c<c> enable|disable",
    "  sched verify c<c>",
    "  sched verify c<c> add d<d> h<h> t<t>",
    "  sched verify c<c> remove <n>",
    "  sched verify c<c> enable|disable",
    "  sched selftest c<c>",
    "  sched selftest c<c> add d<d> h<h>",
    "  sched selftest c<c> remove <n>",
    "  sched selftest c<c> enable|disable [s<s>]",
};
inline constexpr const char* kSchedSelftestTasks[] = {
    "      0 - Upgrade UDMA mode",
    "      1 - Check S.M.A.R.T. threshholds",
};
inline constexpr const char* kInfoIntro[] = {
    "  This command will show you various pieces of information about controllers",
};
inline constexpr const char* kInfoSyntax[] = {
    "  info",
    "  info c<c> [driver|model|firmware|bios|monitor|serial|pcb|pchip|achip",
    "             numports|numunits|numdrives|unitstatus|drivestatus|allunitstatus",
    "             ondegrade|spinup|stagger]",
    "  info c<c> u<u> [status|rebuildstatus|verifystatus|initializestatus]",
    "  info c<c> p<p> [status|model|serial|capacity|smart|firmware]",
    "  info c<c> diag",
};
inline constexpr const char* kSetIntro[] = {
    "  This command will adjust and display certain settings on the controllers",
};
inline constexpr const char* kSetSyntax[] = {
    "  set rebuild c<c> <1..5>",
    "  set cache c<c> u<u> on|off",
    "  set verify  c<c> <1..5>                (Note: Besk series)",
    "  set autoverify c<c> u<u> on|off        (Note: Besk series)",
    "  set overwriteECC c<c> u<u> on|off      (Note: Besk series)",
};
inline constexpr const char* kAlarmsIntro[] = {
    "  This command will display alarms for each controller",
};
inline constexpr const char* kAlarmsSyntax[] = {
    "  alarms",
    "  alarms c<c> [c<c> ...]",
};
inline constexpr const char* kMaintIntro[] = {
    "  This command will perform certain maintenance functions on the controllers",
};
inline constexpr const char* kMaintRescan[] = {
    "  rescan [c<c> ...] [noscan] NOTE: Does not import non-JBOD on Arvo/Joden models.",
};
inline constexpr const char* kMaintRemove[] = {
    "  remove c<c> u<u> [noscan]",
    "  remove c<c> p<p>",
};
inline constexpr const char* kMaintDeleteunit[] = {
    "  deleteunit c<c> u<u> [noscan]",
};
inline constexpr const char* kMaintCreateunitFirst[] = {
    "  createunit c<c> r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache] "
    "[g<3|4|5|6|7|8|9|10|11|12>] [autoverify] [ignoreECC]",
};
inline constexpr const char* kMaintCreateunitTypes[] = {
    "        RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare }",
};
inline constexpr const char* kMaintRebuild[] = {
    "  rebuild c<c> u<u> p<p:-p...> [ignoreECC]",
    "  rebuild c<c> u<u> pause  (Arvo/Joden only)",
    "  rebuild c<c> u<u> resume  (Arvo/Joden only)",
};
inline constexpr const char* kMaintFlush[] = {
    "  flush c<c> [u<u>]",
};
inline constexpr const char* kMaintVerify[] = {
    "  verify c<c> u<u> [stop]",
};
inline constexpr const char* kMaintMediascan[] = {
    "  mediascan c<c> start|stop (Arvo/Joden only)",
};
inline constexpr const char* kMaintCommit[] = {
    "  commit c<c>             (Windows only) (Also known as shutdown)",
};
inline constexpr const char* kEnclosureShow[] = {
    "  /cx/ex show",
    "  /cx/ex show Attribute [Attribute]               where Attribute is:",
    "              controllers|protocol|fans|slots|temp|pwrs|alms",
    "  /cx/ex show firmware",
    "  /cx/ex show all       where all means Attributes and configurations.",
    "  /cx/ex update fw=filename_with_path [sep=n] [force]  where sep={0..9}",
};
inline constexpr const char* kExShow[] = {
    "  /ex show                                         (Cylo, Dunra)",
    "  /ex show Attribute [Attribute]               where Attribute is:",
    "           controllers|protocol|fans|slots|temp",
    "  /ex show all       where all means Attributes and configurations.",
};
inline constexpr const char* kSlotShow[] = {
    "  /cx/ex/slotx show",
    "  /cx/ex/slotx show identify                       (Elvik only)",
};
inline constexpr const char* kSlotSet[] = {
    "  /cx/ex/slotx set identify=on|off                 (Elvik, Irvel)",
};
inline constexpr const char* kExSlotShow[] = {
    "  /ex/slotx show",
    "  /ex/slotx show identify                          (Dunra only)",
};
inline constexpr const char* kExSlotSet[] = {
    "  /ex/slotx set identify=on|off                    (Dunra only)",
};
inline constexpr const char* kFanShow[] = {
    "  /cx/ex/fanx show",
    "  /cx/ex/fanx show identify",
};
inline constexpr const char* kFanSet[] = {
    "  /cx/ex/fanx set identify=<on|off>",
    "  /cx/ex/fanx set speed=<0|1|2|3|4|5|6|7>",
};
inline constexpr const char* kFanSpeedNote[] = {
    "  Note: Fan speed 0 = off; Fan speed 7 = highest.",
};
inline constexpr const char* kExFanShow[] = {
    "  /ex/fanx show",
};
inline constexpr const char* kTempShow[] = {
    "  /cx/ex/tempx show",
    "  /cx/ex/tempx show identify",
};
inline constexpr const char* kTempSet[] = {
    "  /cx/ex/tempx set identify",
};
inline constexpr const char* kExTempShow[] = {
    "  /ex/tempx show",
};
inline constexpr const char* kPowerSupplyShow[] = {
    "  /cx/ex/pwrsx show",
    "  /cx/ex/pwrsx show identify",
};
inline constexpr const char* kPowerSupplySet[] = {
    "  /cx/ex/pwrsx set identify=<on|off>",
};
inline constexpr const char* kAlarmHeadings[] = {
    "For Dunra w/ CCU or SAF-TE support:",
    "For Elvik and Dunra with SES support:",
};
inline constexpr const char* kExAlarmLines[] = {
    "  /ex/almx show",
    "  /ex/almx set alarm=<mute|unmute|off>",
};
inline constexpr const char* kCxAlarmLines[] = {
    "  /cx/ex/almx show",
    "  /cx/ex/almx set alarm=<mute|unmute|off>",
};
inline constexpr const char* kDoorShow[] = {
    "  //host/ex/edrx show",
};
inline constexpr const char* kDoorLock[] = {
    "  //host/ex/edrx lock",
};
inline constexpr const char* kDoorUnlock[] = {
    "  //host/ex/edrx unlock",
};

// Notes of the controller, unit, phy and enclosure help.
inline constexpr const char* kCtlNotes[] = {
    "  Note:",
    "    1. 'nowrcache' and 'nocache' both disable the write cache; they behave",
    "       identically.",
    "    2. 'nordcache' overrides the read cache default and turns the read cache",
    "       off; 'rdcachebasic' selects Read Cache Basic. Read Cache needs a Dunra",
    "       or newer controller with firmware release 9.5.2 or later.",
    "    3. 'rebuildmode' and 'verifymode' need a Dunra or newer controller with",
    "       firmware release 9.5.2 or later.",
    "    4. '/cx show phy' needs a Dunra or newer controller with firmware release",
    "       9.5.2 or later.",
};
inline constexpr const char* kUnitNotes[] = {
    "  Note:",
    "    1. 'wrcache' and 'cache' both affect the write cache and behave",
    "       identically; 'wrcache' came together with 'rdcache'.",
    "    2. 'nordcache' overrides the read cache default and turns the read cache",
    "       off; 'rdcachebasic' selects Read Cache Basic. Read Cache needs a Dunra",
    "       or newer controller with firmware release 9.5.2 or later.",
};
inline constexpr const char* kPhyNotes[] = {
    "  Note:",
    "    1. The phy commands are for Elvik and later controller models, and for",
    "       the Dunra with firmware release 9.5.2 or later.",
    "    2. 'set link' with the value 6.0 is for the Irvel only.",
};
inline constexpr const char* kEnclosureNotes[] = {
    "  Note:",
    "    1. Identify commands apply to the elements of an enclosure, not to the",
    "       enclosure itself; see 'help /cx/ex/elementx' where element is one of",
    "       fan, slot, temp, pwrs and the others.",
    "    2. These commands are for Elvik and later controller models with SES-2",
    "       enclosures only.",
};

// Explanations the older-syntax help adds in the older output style.
inline constexpr const char* kSchedParameters[] = {
    "    c<c>  controller id",
    "    d<d>  day of the schedule, 0 (Sunday) to 6 (Saturday)",
    "    h<h>  hour, 0 (12 am) to 23 (11 pm)",
    "    t<t>  duration in hours, 1 to 24",
    "    <n>   schedule slot to remove, 1 to 7",
    "    s<s>  selftest task to enable or disable:",
};
inline constexpr const char* kSchedDisplayNote[] = {
    "    With nothing after the controller number the rebuild, verify or",
    "    selftest schedule is displayed.",
};
inline constexpr const char* kInfoParameters[] = {
    "    c<c>, u<u>, p<p>  controller, unit and port ids",
    "    With u<u> the item is one of status, rebuildstatus, verifystatus and",
    "    initializestatus; with p<p> one of status, model, serial, capacity and",
    "    smart; with neither one of driver, model, firmware, bios, monitor,",
    "    serial, pcb, pchip, achip, numports, numunits, numdrives, unitstatus",
    "    and drivestatus.",
};
inline constexpr const char* kSetParameters[] = {
    "    c<c>, u<u>  controller and unit ids",
    "    'set' with only a controller and no sub-command displays all the",
    "    settings of that controller.",
    "    rebuild and verify, autoverify and overwriteECC apply to Besk",
    "    controllers only.",
};
inline constexpr const char* kMaintNotes[] = {
    "  Notes:",
    "    c<c>, u<u>, p<p>  controller, unit and port ids; ports may be given as a",
    "                      range with '-', as in 1:4-7.",
    "    createunit: RAID50 and a single disk are not valid on Arvo/Joden models.",
    "    k<stripe> is valid for raid0, raid10, raid5 and raid50",
    "              (raid0, raid10 and raid5 on Arvo/Joden models).",
    "    Stripe sizes in KB: 64, 128, 256, 512 and 1024 (RAID5 on Arvo/Joden",
    "    models only 64); Besk models: 16, 64 and 256.",
    "    Arvo/Joden models: 64 to 1024, RAID5 only 64.",
    "    k64 is the default stripe.",
    "    flush without a unit flushes the cache of all units.",
    "    remove with p<p> removes a drive from the controller, with u<u> the unit",
    "    and all its drives.",
    "    noscan for createunit, deleteunit and remove keeps the CLI from",
    "    notifying the operating system of the unit change; it cannot be used",
    "    for remove with a port.",
    "    g<n> gives the number of disks per group of a RAID 50 unit.",
};

}  // namespace helptext

#endif

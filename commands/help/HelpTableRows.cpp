// The help table of the object syntax, in output order: the short entries,
// the detailed entries, then the page note. Each row: text ("%s" stands
// for the tool name), CPID of the processor it documents (0: none),
// edition (0 every edition, 255 own brand, 2 the OEM edition of id 2),
// word count and the help-word codes it answers to, form marker last
// (746 short, 745 detailed; the page note carries both).
#include <array>

#include "cli/frontend/TokenCodes.h"
#include "commands/help/HelpEntry.h"

namespace {

constexpr HelpEntry kHelpEntryRows[] = {
    // short 1: -v, -h, -help, ?
    {"%s -v \n"
     "%s -h| -help| ? \n"
     "%s -h| -help| ? legacy\n",
     0, 0, 2, {TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // short 2: show
    {"%s show\n",
     0, 0, 4, {TOKEN_SYSINFO, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 3: show all
    {"%s show all [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_SYSINFO, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 4: show ctrlcount
    {"%s show ctrlcount\n",
     0, 0, 4, {TOKEN_CTRL_CNT, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 5: show file
    {"%s show file=<filepath>\n",
     0, 0, 3, {TOKEN_FILEPATH, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 6: /cx add vd
    {"%s /cx add vd r[0|1|5|6|00|10|50|60] [Size=<VD1_Sz>,<VD2_Sz>,..|all] [name=<VDNAME1>,..] \n"
     "\tdrives=e:s|e:s-x|e:s-x,y [PDperArray=x][SED] [pdcache=on|off|default][pi] \n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|MaximumWithoutCaching(maxnocache)] \n"
     "\t[wt|wb|awb] [nora|ra] [direct|cached] [cachevd] [Strip=<8|16|32|64|128|256|512|1024>] \n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force] \n"
     "\t[ExclusiveAccess|SharedAccess] [Cbsize=0|1|2 Cbmode=0|1|2|3|4|7]\n",
     TOKEN_CPID_ADD_VD, 255, 4, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // short 7: /cx add vd
    {"%s /cx add vd r[0|1|5|6|10|50|60] [Size=<VD1_Sz>,<VD2_Sz>,..|all] [name=<VDNAME1>,..] \n"
     "\tdrives=e:s|e:s-x|e:s-x,y [PDperArray=x][SED] [pdcache=on|off|default][pi] \n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|MaximumWithoutCaching(maxnocache)] \n"
     "\t[wt|wb|fwb] [CachedBadBBU|NoCachedBadBBU] [nora|ra] [direct|cached] [cachevd] \n"
     "\t[Strip=<64|128|256|512|1024>] [AfterVd=X] [EmulationType=0|1|2] \n"
     "\t[Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force] [ExclusiveAccess|SharedAccess] \n"
     "\t[Cbsize=0|1|2 Cbmode=0|1|2|3|4|5|6|7]\n",
     TOKEN_CPID_ADD_VD, 2, 4, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // short 8: /cx add vd each r0
    {"%s /cx add vd each r0 [name=<VDNAME1>,..] [drives=e:s|e:s-x|e:s-x,y] [SED] \n"
     "\t[pdcache=on|off|default][pi] [DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|\n"
     "\tMaximumWithoutCaching(maxnocache)] [wt|wb|awb] [nora|ra] [direct|cached] \n"
     "\t[EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>] [ExclusiveAccess|SharedAccess] \n"
     "\t[Cbsize=0|1|2 Cbmode=0|1|2|3|4|7]\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // short 9: /cx add vd each r0
    {"%s /cx add vd each r0 [name=<VDNAME1>,..] [drives=e:s|e:s-x|e:s-x,y] [SED] \n"
     "\t[pdcache=on|off|default][pi] [DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|\n"
     "\tMaximumWithoutCaching(maxnocache)] [wt|wb|fwb] [CachedBadBBU|NoCachedBadBBU] [nora|ra] \n"
     "\t[direct|cached] [EmulationType=0|1|2] [Strip=<64|128|256|512|1024>] \n"
     "\t[ExclusiveAccess|SharedAccess] [Cbsize=0|1|2 Cbmode=0|1|2|3|4|5|6|7]\n",
     TOKEN_CPID_ADD_VD, 2, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // short 10: /cx add VD tervalune|jaskocache
    {"%s /cx add VD tervalune|jaskocache r[aid][0,1,10,1EC] drives=[e:]s|[e:]s-x|[e:]s-x,y \n"
     "\t[WT|WB] [assignvds=0,1,2] [BOOTVOLSIZE=x]\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 11: /cx add VD tervalune|jaskocache slice
    {"%s /cx add VD tervalune|jaskocache slice r[aid][0,1] size=x [name=n] \n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB] [assignvds=0,1,2]\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 12: /cx add VD tervalune
    {"%s /cx add VD tervalune r[aid][0,1,10] drives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB] [assignvds=0,1,2]\n",
     TOKEN_CPID_ADD_VD, 2, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 13: /cx/ex show
    {"%s /cx/ex show\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 14: /cx/ex show all
    {"%s /cx/ex show all\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 15: /cx/ex show status
    {"%s /cx/ex show status [extended]\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // short 16: /cx/ex show phyerrorcounters
    {"%s /cx/ex show phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // short 17: /cx/vx del
    {"%s /cx/vx del [tervalune] [discardcache] [force]\n",
     TOKEN_CPID_DEL_VD, 0, 5, {TOKEN_TAG_DEL, TOKEN_TAG_VD, TOKEN_TERVALUNE, TOKEN_DISCARDCACHE, TOKEN_TAG_CMDSYTX}},
    // short 18: /cx delete events
    {"%s /cx delete events\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_EVENTS, TOKEN_TAG_CMDSYTX}},
    // short 19: /cx show events
    {"%s /cx show events [[type= <sincereboot| sinceshutdown| includedeleted| latest=x| ccincon vd=<0,1,...>] \n"
     "\t[filter=<[info],[warning],[critical],[fatal]>] [file=<filepath>]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_CMDSYTX}},
    // short 20: /cx show eventloginfo
    {"%s /cx show eventloginfo\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTLOG_INFO, TOKEN_TAG_CMDSYTX}},
    // short 21: /cx show health
    {"%s /cx show health\n",
     TOKEN_CPID_CTRL_INFO, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_HEALTH, TOKEN_TAG_CMDSYTX}},
    // short 22: /cx delete securitykey
    {"%s /cx delete securitykey\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 23: /cx set securitykey
    {"%s /cx set securitykey=xxxxxxxx {passphrase=xxxx} {keyid=xxx}\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 24: /cx set sasaddress
    {"%s /cx set sasaddress=<value>\n",
     TOKEN_CPID_SET_SASADDRESS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDRESS, TOKEN_TAG_CMDSYTX}},
    // short 25: /cx start Diag Duration
    {"%s /cx start Diag Duration=<Val>\n",
     TOKEN_CPID_CTRL_START_DIAG, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_CMDSYTX}},
    // short 26: /cx set securitykey keyid
    {"%s /cx set securitykey keyid=xxx\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_KEYID, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 27: /cx compare securitykey
    {"%s /cx compare securitykey=xxxxxxxxxx\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 28: /cx set termlog
    {"%s /cx set termlog[=on|off|offthisboot]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // short 29: /cx show termlog
    {"%s /cx show termlog [type=config|contents] [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // short 30: /cx delete termlog
    {"%s /cx delete termlog\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // short 31: /cx get factorysettings file
    {"%s /cx get factorysettings file=<filepath>\n",
     TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // short 32: /cx set factorysettings file
    {"%s /cx set factorysettings file=<filepath>\n",
     TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // short 33: /cx Compare factorysettings file
    {"%s /cx Compare factorysettings file=<filepath>\n",
     TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // short 34: /cx Compare factorysettings raw file
    {"%s /cx Compare factorysettings raw file=<filepath>\n",
     TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // short 35: /cx set securitykey
    {"%s /cx set securitykey=xxxxxxxx oldsecuritykey=xxxxxxxx {passphrase=xxxx} {keyid=xxx}\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 36: /cx set sesmonitoring
    {"%s /cx set sesmonitoring=[on|off]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMONITORING, TOKEN_TAG_CMDSYTX}},
    // short 37: /cx show sesmonitoring
    {"%s /cx show sesmonitoring\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMONITORING, TOKEN_TAG_CMDSYTX}},
    // short 38: /cx set failpdonsmarterror
    {"%s /cx set failpdonsmarterror[=on|off]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTERROR, TOKEN_TAG_CMDSYTX}},
    // short 39: /cx show failpdonsmarterror
    {"%s /cx show failpdonsmarterror\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SMARTERROR, TOKEN_TAG_CMDSYTX}},
    // short 40: /cx/dx show
    {"%s /cx/dx show\n",
     TOKEN_CPID_SHOW_DG, 0, 3, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_TAG_CMDSYTX}},
    // short 41: /cx/dall show tervalune
    {"%s /cx/dall show tervalune\n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 42: /cx/dx show all
    {"%s /cx/dx show all\n",
     TOKEN_CPID_SHOW_DG, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 43: /cx/dall show mirror
    {"%s /cx/dall show mirror \n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // short 44: /cx/dall split mirror
    {"%s /cx/dall split mirror \n",
     TOKEN_CPID_DG_MIRROR, 0, 5, {TOKEN_SPLIT, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // short 45: /cx/dall add mirror src
    {"%s /cx/dall add mirror src=<val> [force] \n",
     TOKEN_CPID_DG_MIRROR, 0, 5, {TOKEN_TAG_ADD, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // short 46: /cx show freespace
    {"%s /cx show freespace\n",
     TOKEN_CPID_SHOW_FREESPACE, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_FREESPC, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // short 47: /cx/fall show
    {"%s /cx/fall show [all] [securityKey = xxx]\n",
     TOKEN_CPID_FOREIGN, 0, 3, {TOKEN_TAG_SHOW, TOKEN_FOREIGNALL, TOKEN_TAG_CMDSYTX}},
    // short 48: /cx/fall del|delete
    {"%s /cx/fall del|delete [securityKey = xxx]\n",
     TOKEN_CPID_FOREIGN, 0, 3, {TOKEN_TAG_DEL, TOKEN_FOREIGNALL, TOKEN_TAG_CMDSYTX}},
    // short 49: /cx/fall import
    {"%s /cx/fall import [preview] [securityKey = xxx]\n",
     TOKEN_CPID_FOREIGN, 0, 4, {TOKEN_TAG_IMPORT, TOKEN_TAG_PREVIEW, TOKEN_FOREIGNALL, TOKEN_TAG_CMDSYTX}},
    // short 50: /cx/vx set ssdcaching
    {"%s /cx/vx set ssdcaching=on|off\n",
     TOKEN_CPID_SET_VD_PROPERTY, 0, 4, {TOKEN_TAG_VD, TOKEN_SSDCACHING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 51: /cx/vx set hidden
    {"%s /cx/vx set hidden=on|off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 52: /cx/dx set hidden
    {"%s /cx/dx set hidden=on|off\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 53: /cx/dx set security
    {"%s /cx/dx set security=on\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_SECURITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 54: /cx/vx show expansion
    {"%s /cx/vx show expansion\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_EXPANSION, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 55: /cx show fshinting
    {"%s /cx show fshinting\n",
     TOKEN_CPID_FSHINT, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_FSHINTING, TOKEN_TAG_CMDSYTX}},
    // short 56: /cx/vx set fshinting
    {"%s /cx/vx set fshinting=<value>\n",
     TOKEN_CPID_FSHINT, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_TAG_FSHINTING, TOKEN_TAG_CMDSYTX}},
    // short 57: /cx/vx expand Size
    {"%s /cx/vx expand Size=<xx> [expandarray]\n",
     TOKEN_CPID_VD_EXPANSION, 0, 4, {TOKEN_TAG_VD, TOKEN_EXPAND, TOKEN_SIZE, TOKEN_TAG_CMDSYTX}},
    // short 58: /cx set vpd file
    {"%s /cx set vpd file=<filepath>\n",
     TOKEN_CPID_SET_VPD, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // short 59: /cx get vpd file
    {"%s /cx get vpd file=<filepath>\n",
     TOKEN_CPID_GET_VPD, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // short 60: /cx set persistentpage file
    {"%s /cx set persistentpage file=<filepath>\n",
     TOKEN_CPID_SET_PERSISTENTPAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSISTENTPAGE, TOKEN_TAG_CMDSYTX}},
    // short 61: /cx[/ex]/sx show
    {"%s /cx[/ex]/sx show\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 62: /cx[/ex]/sx show all
    {"%s /cx[/ex]/sx show all\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 63: /cx[/ex]/sx start rebuild
    {"%s /cx[/ex]/sx start rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // short 64: /cx[/ex]/sx stop rebuild
    {"%s /cx[/ex]/sx stop rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // short 65: /cx[/ex]/sx pause rebuild
    {"%s /cx[/ex]/sx pause rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // short 66: /cx[/ex]/sx resume rebuild
    {"%s /cx[/ex]/sx resume rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // short 67: /cx[/ex]/sx show rebuild
    {"%s /cx[/ex]/sx show rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // short 68: /cx[/ex]/sx show health
    {"%s /cx[/ex]/sx show health\n",
     TOKEN_CPID_SHOW_DRIVE_INFO, 255, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_HEALTH, TOKEN_TAG_CMDSYTX}},
    // short 69: /cx[/ex]/sx show smart
    {"%s /cx[/ex]/sx show smart\n",
     TOKEN_CPID_SHOW_DRV_OPER_STAT, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SMART, TOKEN_TAG_CMDSYTX}},
    // short 70: /cx[/ex]/sx start copyback target
    {"%s /cx[/ex]/sx start copyback target=e:s|s\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // short 71: /cx[/ex]/sx stop copyback
    {"%s /cx[/ex]/sx stop copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // short 72: /cx[/ex]/sx pause copyback
    {"%s /cx[/ex]/sx pause copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // short 73: /cx[/ex]/sx resume copyback
    {"%s /cx[/ex]/sx resume copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // short 74: /cx[/ex]/sx reset phyerrorcounters
    {"%s /cx[/ex]/sx reset phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // short 75: /cx[/ex]/sx show copyback
    {"%s /cx[/ex]/sx show copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // short 76: /cx[/ex]/sx show patrolread
    {"%s /cx[/ex]/sx show patrolread\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 77: /cx[/ex]/sx show phyerrorcounters
    {"%s /cx[/ex]/sx show phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // short 78: /cx[/ex]/sx start initialization
    {"%s /cx[/ex]/sx start initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // short 79: /cx[/ex]/sx stop initialization
    {"%s /cx[/ex]/sx stop initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // short 80: /cx[/ex]/sx show initialization
    {"%s /cx[/ex]/sx show initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // short 81: /cx[/ex]/sx start locate
    {"%s /cx[/ex]/sx start locate\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_START, TOKEN_LOCATE, TOKEN_TAG_CMDSYTX}},
    // short 82: /cx[/ex]/sx stop locate
    {"%s /cx[/ex]/sx stop locate\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_STOP, TOKEN_LOCATE, TOKEN_TAG_CMDSYTX}},
    // short 83: /cx[/ex]/sx show securitykey keyid
    {"%s /cx[/ex]/sx show securitykey keyid\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_KEYID, TOKEN_TAG_CMDSYTX}},
    // short 84: /cx[/ex]/sx add hotsparedrive
    {"%s /cx[/ex]/sx add hotsparedrive [DGs=<N|0,1,2...>] [enclaffinity][nonrevertible]\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_ADD, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_CMDSYTX}},
    // short 85: /cx[/ex]/sx delete hotsparedrive
    {"%s /cx[/ex]/sx delete hotsparedrive\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_CMDSYTX}},
    // short 86: /cx[/ex]/sx spinup
    {"%s /cx[/ex]/sx spinup\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINUP, TOKEN_TAG_CMDSYTX}},
    // short 87: /cx[/ex]/sx spindown
    {"%s /cx[/ex]/sx spindown\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINDOWN, TOKEN_TAG_CMDSYTX}},
    // short 88: /cx[/ex]/sx set online
    {"%s /cx[/ex]/sx set online\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_ONLINE, TOKEN_TAG_CMDSYTX}},
    // short 89: /cx[/ex]/sx set offline
    {"%s /cx[/ex]/sx set offline\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_OFFLINE, TOKEN_TAG_CMDSYTX}},
    // short 90: /cx[/ex]/sx set missing
    {"%s /cx[/ex]/sx set missing\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_MISSING, TOKEN_TAG_CMDSYTX}},
    // short 91: /cx[/ex]/sx set jbod
    {"%s /cx[/ex]/sx set jbod\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_CMDSYTX}},
    // short 92: /cx[/ex]/sx set security
    {"%s /cx[/ex]/sx set security=on\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_TAG_CMDSYTX}},
    // short 93: /cx[/ex]/sx set good
    {"%s /cx[/ex]/sx set good [force]\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_GOOD, TOKEN_TAG_CMDSYTX}},
    // short 94: /cx[/ex]/sx insert dg
    {"%s /cx[/ex]/sx insert dg=A array=B row=C\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_INSERT, TOKEN_TAG_CMDSYTX}},
    // short 95: /cx/vx set emulationType
    {"%s /cx/vx set emulationType=0|1|2\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_EMULATION_TYPE, TOKEN_TAG_CMDSYTX}},
    // short 96: /cx/vx set cbsize
    {"%s /cx/vx set cbsize=0|1|2 cbmode=0|1|2|3|4|7\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_CACHEBYPASSSIZE, TOKEN_TAG_CMDSYTX}},
    // short 97: /cx/vx set wrcache
    {"%s /cx/vx set wrcache=WT|WB|AWB\n",
     TOKEN_CPID_SET_VD_PROPERTY, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_CMDSYTX}},
    // short 98: /cx/vx set wrcache
    {"%s /cx/vx set wrcache=WT|WB|FWB\n",
     TOKEN_CPID_SET_VD_PROPERTY, 2, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_CMDSYTX}},
    // short 99: /cx/vx set rdcache
    {"%s /cx/vx set rdcache=RA|NoRA\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_RC, TOKEN_TAG_CMDSYTX}},
    // short 100: /cx/vx set iopolicy
    {"%s /cx/vx set iopolicy=Cached|Direct\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_IOPOLICY, TOKEN_TAG_CMDSYTX}},
    // short 101: /cx/vx set accesspolicy
    {"%s /cx/vx set accesspolicy=RW|RO|Blocked|RmvBlkd\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_ACCPOLICY, TOKEN_TAG_CMDSYTX}},
    // short 102: /cx/vx set pdcache
    {"%s /cx/vx set pdcache=On|Off|Default\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PDCACHE, TOKEN_TAG_CMDSYTX}},
    // short 103: /cx/vx set name
    {"%s /cx/vx set name=<NameString>\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_NAME, TOKEN_TAG_CMDSYTX}},
    // short 104: /cx/vx set HostAccess
    {"%s /cx/vx set HostAccess=ExclusiveAccess|SharedAccess\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_HOSTACCESS, TOKEN_TAG_CMDSYTX}},
    // short 105: /cx/vx set ds
    {"%s /cx/vx set ds=Default|Auto|None|Max|MaxNoCache\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_DS, TOKEN_TAG_CMDSYTX}},
    // short 106: /cx/vx set autobgi
    {"%s /cx/vx set autobgi=On|Off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_AUTOBGI, TOKEN_TAG_CMDSYTX}},
    // short 107: /cx/vx set pi
    {"%s /cx/vx set pi=Off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_CMDSYTX}},
    // short 108: /cx/vx show
    {"%s /cx/vx show\n",
     0, 0, 3, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 109: /cx/vx show all
    {"%s /cx/vx show all [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 110: /cx/vx show init
    {"%s /cx/vx show init\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // short 111: /cx/vx show cc
    {"%s /cx/vx show cc\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 112: /cx/vx show erase
    {"%s /cx/vx show erase\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 113: /cx/vx show migrate
    {"%s /cx/vx show migrate\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_MIGRATE, TOKEN_TAG_CMDSYTX}},
    // short 114: /cx/vx show bgi
    {"%s /cx/vx show bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // short 115: /cx/vx show autobgi
    {"%s /cx/vx show autobgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_AUTOBGI, TOKEN_TAG_CMDSYTX}},
    // short 116: /cx/vx show trim
    {"%s /cx/vx show trim\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TRIM, TOKEN_TAG_CMDSYTX}},
    // short 117: /cx set consistencycheck|cc
    {"%s /cx set consistencycheck|cc=[off|seq|conc] [delay=value] \n"
     "\t[starttime=yyyy/mm/dd hh] [excludevd=x-y,z|none]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 118: /cx show cc|consistencycheck
    {"%s /cx show cc|consistencycheck\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 119: /cx show ocr
    {"%s /cx show ocr\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OCR, TOKEN_TAG_CMDSYTX}},
    // short 120: /cx set ocr
    {"%s /cx set ocr=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OCR, TOKEN_TAG_CMDSYTX}},
    // short 121: /cx/vx start init
    {"%s /cx/vx start init [Full] [Force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // short 122: /cx/vx start erase
    {"%s /cx/vx start erase [simple| normal| thorough | standard| threepass | crypto] \n"
     "\t[patternA=<val>] [patternB=<val>] [force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 123: /cx/vx start cc
    {"%s /cx/vx start cc [Force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 124: /cx/vx start migrate type
    {"%s /cx/vx start migrate type=raidx [option=add|remove drives=[e:]s|[e:]s-x|[e:]s-x,y] [Force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_MIGRATE, TOKEN_TAG_CMDSYTX}},
    // short 125: /cx/vx stop init
    {"%s /cx/vx stop init\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // short 126: /cx/vx stop erase
    {"%s /cx/vx stop erase\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 127: /cx/vx stop cc
    {"%s /cx/vx stop cc\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 128: /cx/vx stop bgi
    {"%s /cx/vx stop bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // short 129: /cx/vx pause cc
    {"%s /cx/vx pause cc\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 130: /cx/vx pause bgi
    {"%s /cx/vx pause bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // short 131: /cx/vx resume cc
    {"%s /cx/vx resume cc\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // short 132: /cx/vx resume bgi
    {"%s /cx/vx resume bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // short 133: /cx show
    {"%s /cx show\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 134: /cx show all
    {"%s /cx show all [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 135: /cx show preservedcache
    {"%s /cx show preservedcache \n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PRESERVED_CACHE, TOKEN_TAG_CMDSYTX}},
    // short 136: /cx/vx delete preservedcache
    {"%s /cx/vx delete preservedcache[force] \n",
     TOKEN_CPID_PRESERVED_CACHE, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_PRESERVED_CACHE, TOKEN_TAG_CMDSYTX}},
    // short 137: /cx[/ex]/sx download src
    {"%s /cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7] [forceActivate]\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_CMDSYTX}},
    // short 138: /cx/ex download src
    {"%s /cx/ex download src=<filepath> [forceActivate]\n",
     0, 0, 3, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_CMDSYTX}},
    // short 139: /cx[/ex]/sx secureerase
    {"%s /cx[/ex]/sx secureerase [force]\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_SECUREERASE, TOKEN_TAG_CMDSYTX}},
    // short 140: /cx[/ex]/sx start erase
    {"%s /cx[/ex]/sx start erase [simple| normal| thorough | standard| threepass | crypto] \n"
     "\t[patternA=<val>] [patternB=<val>]\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 141: /cx[/ex]/sx stop erase
    {"%s /cx[/ex]/sx stop erase\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 142: /cx[/ex]/sx show erase
    {"%s /cx[/ex]/sx show erase\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // short 143: /cx[/ex]/sx show rawdata pageaddr
    {"%s /cx[/ex]/sx show rawdata pageaddr=<pageaddress in hex> file=<filename>\n",
     TOKEN_CPID_RAWDATA, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_RAWDATA, TOKEN_PAGEADDR, TOKEN_TAG_CMDSYTX}},
    // short 144: /cx[/ex]/sx set bootdrive
    {"%s /cx[/ex]/sx set bootdrive=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // short 145: /cx/vx set bootdrive
    {"%s /cx/vx set bootdrive=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // short 146: /cx show bootdrive
    {"%s /cx show bootdrive\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // short 147: /cx show bootwithpinnedcache
    {"%s /cx show bootwithpinnedcache\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 148: /cx set bootwithpinnedcache
    {"%s /cx set bootwithpinnedcache=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_CMDSYTX}},
    // short 149: /cx show activityforlocate
    {"%s /cx show activityforlocate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 150: /cx set activityforlocate
    {"%s /cx set activityforlocate=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 151: /cx show copyback
    {"%s /cx show copyback\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 152: /cx set copyback
    {"%s /cx set copyback=<on|off> type=smartssd|smarthdd|all\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 153: /cx show jbod
    {"%s /cx show jbod\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 154: /cx set jbod
    {"%s /cx set jbod=<on|off> [force]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 155: /cx set autorebuild
    {"%s /cx set autorebuild=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 156: /cx set ldlimit
    {"%s /cx set ldlimit=<default|max>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LDRESTRICT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 157: /cx show autorebuild
    {"%s /cx show autorebuild\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 158: /cx set autopdcache
    {"%s /cx set autopdcache=<off|r0>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOPDCACHE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 159: /cx show autopdcache
    {"%s /cx show autopdcache\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOPDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 160: /cx show cachebypass
    {"%s /cx show cachebypass\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 161: /cx set cachebypass
    {"%s /cx set cachebypass=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 162: /cx show usefdeonlyencrypt
    {"%s /cx show usefdeonlyencrypt\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 163: /cx set usefdeonlyencrypt
    {"%s /cx set usefdeonlyencrypt=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 164: /cx show prcorrectunconfiguredareas
    {"%s /cx show prcorrectunconfiguredareas\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 165: /cx set prcorrectunconfiguredareas
    {"%s /cx set prcorrectunconfiguredareas=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 166: /cx show batterywarning
    {"%s /cx show batterywarning\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 167: /cx set batterywarning
    {"%s /cx set batterywarning=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 168: /cx show abortcconerror
    {"%s /cx show abortcconerror\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 169: /cx set abortcconerror
    {"%s /cx set abortcconerror=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 170: /cx show ncq
    {"%s /cx show ncq\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 171: /cx show configautobalance
    {"%s /cx show configautobalance\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CONFIGAUTOBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 172: /cx set ncq
    {"%s /cx set ncq=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 173: /cx set configautobalance
    {"%s /cx set configautobalance=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CONFIGAUTOBALANCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 174: /cx show maintainpdfailhistory
    {"%s /cx show maintainpdfailhistory\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 175: /cx set maintainpdfailhistory
    {"%s /cx set maintainpdfailhistory=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 176: /cx show restorehotspare
    {"%s /cx show restorehotspare\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 177: /cx set restorehotspare
    {"%s /cx set restorehotspare=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 178: /cx set bios
    {"%s /cx set bios [state=<on|off>] [Mode=<SOE|PE|IE|SME>] [abs=<on|off>] [DeviceExposure=<value>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 179: /cx show bios
    {"%s /cx show bios\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 180: /cx show alarm
    {"%s /cx show alarm\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 181: /cx set alarm
    {"%s /cx set alarm=<on|off|silence>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 182: /cx show foreignautoimport
    {"%s /cx show foreignautoimport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 183: /cx set foreignautoimport
    {"%s /cx set foreignautoimport=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 184: /cx show directpdmapping
    {"%s /cx show directpdmapping\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 185: /cx set directpdmapping
    {"%s /cx set directpdmapping=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 186: /cx show rebuildrate
    {"%s /cx show rebuildrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 187: /cx set rebuildrate
    {"%s /cx set rebuildrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 188: /cx show loadbalancemode
    {"%s /cx show loadbalancemode\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 189: /cx set loadbalancemode
    {"%s /cx set loadbalancemode=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 190: /cx show eghs
    {"%s /cx show eghs\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 191: /cx set eghs
    {"%s /cx set eghs [state=<on|off>] [eug=<on|off>] [smarter=<on|off>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 192: /cx show cacheflushint
    {"%s /cx show cacheflushint\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 193: /cx set cacheflushint
    {"%s /cx set cacheflushint=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 194: /cx show prrate
    {"%s /cx show prrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 195: /cx set prrate
    {"%s /cx set prrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 196: /cx show ccrate
    {"%s /cx show ccrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 197: /cx set ccrate
    {"%s /cx set ccrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 198: /cx show bgirate
    {"%s /cx show bgirate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 199: /cx set bgirate
    {"%s /cx set bgirate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 200: /cx show dpm
    {"%s /cx show dpm\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 201: /cx set dpm
    {"%s /cx set dpm=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 202: /cx show sgpioforce
    {"%s /cx show sgpioforce\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 203: /cx set sgpioforce
    {"%s /cx set sgpioforce=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 204: /cx set supportssdpatrolread
    {"%s /cx set supportssdpatrolread=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUPPORTSSDPATROLREAD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 205: /cx show migraterate
    {"%s /cx show migraterate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 206: /cx set migraterate
    {"%s /cx set migraterate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 207: /cx show spinupdrivecount
    {"%s /cx show spinupdrivecount\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 208: /cx show wbsupport
    {"%s /cx show wbsupport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_WBSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 209: /cx set spinupdrivecount
    {"%s /cx set spinupdrivecount=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 210: /cx show spinupdelay
    {"%s /cx show spinupdelay\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 211: /cx set spinupdelay
    {"%s /cx set spinupdelay=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 212: /cx show coercion
    {"%s /cx show coercion\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 213: /cx set coercion
    {"%s /cx set coercion=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 214: /cx show limitMaxRateSATA
    {"%s /cx show limitMaxRateSATA\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LIMIT_SATA_3G, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 215: /cx set limitMaxRateSATA
    {"%s /cx set limitMaxRateSATA=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LIMIT_SATA_3G, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 216: /cx show HDDThermalPollInterval
    {"%s /cx show HDDThermalPollInterval\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_HDDTHERMALPOLLINT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 217: /cx set HDDThermalPollInterval
    {"%s /cx set HDDThermalPollInterval=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_HDDTHERMALPOLLINT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 218: /cx show SSDThermalPollInterval
    {"%s /cx show SSDThermalPollInterval\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SSDTHERMALPOLLINT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 219: /cx set SSDThermalPollInterval
    {"%s /cx set SSDThermalPollInterval=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SSDTHERMALPOLLINT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 220: /cx show smartpollinterval
    {"%s /cx show smartpollinterval\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 221: /cx set smartpollinterval
    {"%s /cx set smartpollinterval=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 222: /cx show eccbucketsize
    {"%s /cx show eccbucketsize\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 223: /cx set eccbucketsize
    {"%s /cx set eccbucketsize=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 224: /cx show eccbucketleakrate
    {"%s /cx show eccbucketleakrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 225: /cx set eccbucketleakrate
    {"%s /cx set eccbucketleakrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 226: /cx show backplane
    {"%s /cx show backplane\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 227: /cx set backplane mode
    {"%s /cx set backplane mode=<value> [expose=<on|off>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 228: /cx show perfmode
    {"%s /cx show perfmode\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 229: /cx set perfmode
    {"%s /cx set perfmode=<value> [maxflushlines=<value> numiostoorder=<value>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 230: /cx show perfmodevalues
    {"%s /cx show perfmodevalues\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODEVALUES, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 231: /cx show pi
    {"%s /cx show pi\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 232: /cx set pi
    {"%s /cx set pi [state=<on|off>] [import=<on|off>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 233: /cx show time
    {"%s /cx show time\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 234: /cx set time
    {"%s /cx set time=<yyyymmdd hh:mm:ss | systemtime>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 235: /cx show ds
    {"%s /cx show ds\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 236: /cx set ds
    {"%s /cx set ds=off type=1|2|3|4 \n"
     "%s /cx set ds=on type=1|2 [properties] \n"
     "%s /cx set ds=on type=3|4 DefaultLdType=<val> [properties] \n"
     "%s /cx set ds [properties]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 237: /cx show pci
    {"%s /cx show pci\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PCI, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 238: /cx set factory defaults
    {"%s /cx set factory defaults\n",
     TOKEN_CPID_SET_FACTORY_DEFAULTS, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_DEFAULTS, TOKEN_TAG_CMDSYTX}},
    // short 239: /cx set factory
    {"%s /cx set factory [setpcidata|setmfgdata|setmfcdata|sasaddress] file=<filepath>\n",
     TOKEN_CPID_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_TAG_CMDSYTX}},
    // short 240: /cx Compare factory file
    {"%s /cx Compare factory file=<filepath>\n",
     TOKEN_CPID_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY, TOKEN_TAG_CMDSYTX}},
    // short 241: /cx download file
    {"%s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk] \n"
     "\t[noverchk] [force]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // short 242: /cx download completeflash fileone
    {"%s /cx download completeflash fileone=<filepath> filetwo=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_COMPLETEFLASH, TOKEN_TAG_CMDSYTX}},
    // short 243: /cx download file
    {"%s /cx download file=<filepath> package [ResetNow] [nosigchk] [noverchk] [force]\n",
     TOKEN_CPID_CTRL_FWPAKFLASH, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_PACKAGE, TOKEN_TAG_CMDSYTX}},
    // short 244: /cx flush|flushcache
    {"%s /cx flush|flushcache\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TAG_FLUSH, TOKEN_TAG_CMDSYTX}},
    // short 245: /cx flush|flushcache
    {"%s /cx [start] flush|flushcache [tervalune | jaskocache | ALL]\n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 246: /cx stop flush|flushcache tervalune|jaskocache
    {"%s /cx stop flush|flushcache tervalune|zavazideru\n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 247: /cx show flush|flushcache tervalune|jaskocache
    {"%s /cx show flush|flushcache tervalune|jaskocache \n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_CMDSYTX}},
    // short 248: /cx set pcilinkspeed
    {"%s /cx set pcilinkspeed=<value>\n",
     TOKEN_CPID_FACTORY_SET_PCILINKSPPED, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PCI_SET_LINKSPEED, TOKEN_TAG_CMDSYTX}},
    // short 249: /cx set sbr
    {"%s /cx set sbr [file=<filepath>]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_SBR, TOKEN_TAG_CMDSYTX}},
    // short 250: /cx/px show
    {"%s /cx/px show\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 251: /cx/px show all
    {"%s /cx/px show all\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 252: /cx/lnx show
    {"%s /cx/lnx show \n",
     0, 0, 5, {TOKEN_LANE, TOKEN_TAG_CTRL, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 253: /cx show linkconfig
    {"%s /cx show linkconfig\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LINK_INFO, TOKEN_TAG_CMDSYTX}},
    // short 254: /cx set linkconfig
    {"%s /cx set linkconfig [connname=cn0,cn1] linkconfig=<val>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_CMDSYTX}},
    // short 255: /cx/px set linkspeed
    {"%s /cx/px set linkspeed=0|1.5|3|6|12\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_PHY_LINK_SPEED, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 256: /cx/lnx set lanespeed
    {"%s /cx/lnx set lanespeed=0|2.5|5|8|12 \n",
     0, 0, 7, {TOKEN_LANE, TOKEN_LNALL, TOKEN_TAG_CTRL, TOKEN_TAG_LANE, TOKEN_PCI_LANE_SPEED, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 257: /cx/bbu show
    {"%s /cx/bbu show\n",
     0, 0, 3, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 258: /cx/bbu show all
    {"%s /cx/bbu show all\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 259: /cx/bbu show status
    {"%s /cx/bbu show status\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // short 260: /cx/bbu show properties
    {"%s /cx/bbu show properties\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_PROP, TOKEN_TAG_CMDSYTX}},
    // short 261: /cx/bbu show learn
    {"%s /cx/bbu show learn\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // short 262: /cx/bbu show gasgauge Offset
    {"%s /cx/bbu show gasgauge Offset=xxxx Numbytes=n\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_GASGAUGEGEEPDATA, TOKEN_TAG_CMDSYTX}},
    // short 263: /cx/bbu start retentiontest
    {"%s /cx/bbu start retentiontest\n",
     TOKEN_CPID_BBU_RETENTIONTEST, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_CMDSYTX}},
    // short 264: /cx/bbu start learn
    {"%s /cx/bbu start learn\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // short 265: /cx/bbu show modes
    {"%s /cx/bbu show modes\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_MODES, TOKEN_TAG_CMDSYTX}},
    // short 266: /cx/bbu set
    {"%s /cx/bbu set [learnDelayInterval=<val>] [bbuMode=<val>] [learnStartTime=[DDD HH | off]] \n"
     "\t[autolearnmode=<val>] [powermode=sleep] [writeaccess=sealed]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_BBU, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 267: /cx/bbu set mfg file
    {"%s /cx/bbu set mfg file=<filepath>\n",
     TOKEN_CPID_CTRL_BBUMFG, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_CMDSYTX}},
    // short 268: /cx/qv set SCAPVPD file
    {"%s /cx/qv set SCAPVPD file=<input file path> VPDPage=<SCapVPDFixed>\n",
     TOKEN_CPID_CTRL_SCAPVPD, 255, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SET, TOKEN_SCAPVPD, TOKEN_TAG_CMDSYTX}},
    // short 269: /cx/qv show
    {"%s /cx/qv show\n",
     0, 0, 3, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 270: /cx/qv show all
    {"%s /cx/qv show all\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 271: /cx/qv show status
    {"%s /cx/qv show status\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // short 272: /cx/qv show learn
    {"%s /cx/qv show learn status\n",
     0, 0, 5, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // short 273: /cx/qv show SCAPVPD file
    {"%s /cx/qv show SCAPVPD file=<output file path> VPDPage=<SCapVPDFixed>\n",
     TOKEN_CPID_CTRL_SCAPVPD, 255, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_SCAPVPD, TOKEN_TAG_CMDSYTX}},
    // short 274: /cx/qv start learn
    {"%s /cx/qv start learn\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // short 275: /cx/qv start retentiontest
    {"%s /cx/qv start retentiontest\n",
     TOKEN_CPID_BBU_RETENTIONTEST, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_CMDSYTX}},
    // short 276: /cx show securitykey keyid
    {"%s /cx show securitykey keyid\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // short 277: /cx start patrolread
    {"%s /cx start patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 278: /cx stop patrolread
    {"%s /cx stop patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 279: /cx pause patrolread
    {"%s /cx pause patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_PAUSE, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 280: /cx resume patrolread
    {"%s /cx resume patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_RESUME, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 281: /cx show patrolRead
    {"%s /cx show patrolRead\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 282: /cx show powermonitoringinfo
    {"%s /cx show powermonitoringinfo\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_POWER_MONITORING, TOKEN_TAG_CMDSYTX}},
    // short 283: /cx show ldlimit
    {"%s /cx show ldlimit\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LDRESTRICT, TOKEN_TAG_CMDSYTX}},
    // short 284: /cx set patrolread
    {"%s /cx set patrolread = {{on mode=<auto|manual> }|{off}}\n"
     "%s /cx set patrolread [starttime=< yyyy/mm/dd hh>] \n"
     "\t[maxconcurrentpd =<value>] [includessds=<on|off>] [uncfgareas=on|off]\n"
     "\t[excludevd=x-y,z|none]\n"
     "%s /cx set patrolread delay = <value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // short 285: /cx[/ex]/sx show diag paniclog
    {"%s /cx[/ex]/sx show diag paniclog [Query] | [ExtractSlot=x] \n"
     "                                         | [EraseSlot=x] [file=filepath]\n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_PANICLOG, TOKEN_TAG_CMDSYTX}},
    // short 286: /cx[/ex]/sx show diag smartlog
    {"%s /cx[/ex]/sx show diag smartlog [file=filepath] \n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_SMARTLOG, TOKEN_TAG_CMDSYTX}},
    // short 287: /cx[/ex]/sx show diag errorlog
    {"%s /cx[/ex]/sx show diag errorlog [file=filepath] \n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_ERRORLOG, TOKEN_TAG_CMDSYTX}},
    // short 288: /cx del Zavazideru
    {"%s /cx del Zavazideru [force]\n",
     TOKEN_CPID_DELZAVAZIDERU, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TAG_ZAVAZIDERU, TOKEN_TAG_CMDSYTX}},
    // short 289: /cx show badblocks
    {"%s /cx show badblocks\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BADBLOCKS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 290: /cx flasherase
    {"%s /cx flasherase \n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_FLASHERASE, TOKEN_TAG_CMDSYTX}},
    // short 291: /cx shutdown
    {"%s /cx shutdown \n",
     TOKEN_CPID_CTRL_SHUTDOWN, 0, 3, {TOKEN_TAG_CTRL, TOKEN_SHUTDOWN, TOKEN_TAG_CMDSYTX}},
    // short 292: /cx/mx set mode
    {"%s /cx/mx set mode=<Internal | External | Auto> \n",
     TOKEN_CPID_CTRL_CONNECTORMODE, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_MX, TOKEN_TAG_SET, TOKEN_MODE, TOKEN_TAG_CMDSYTX}},
    // short 293: /cx/mx show
    {"%s /cx/mx show \n",
     TOKEN_CPID_CTRL_CONNECTORMODE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_MX, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 294: /cx transform iKt
    {"%s /cx transform iKt \n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TRANSFORM, TOKEN_TAG_CMDSYTX}},
    // short 295: /cx restart
    {"%s /cx restart \n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_RESTART, TOKEN_TAG_CMDSYTX}},
    // short 296: /cx show SubOEMId
    {"%s /cx show SubOEMId\n",
     TOKEN_CPID_SUBOEMID, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUBOEMID, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 297: /cx set SubOEMId
    {"%s /cx set SubOEMId=<value>\n",
     TOKEN_CPID_SUBOEMID, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUBOEMID, TOKEN_TAG_CMDSYTX}},
    // short 298: /cx set MFG file
    {"%s /cx set MFG file=<filepath>\n",
     TOKEN_CPID_MFGSETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_CMDSYTX}},
    // short 299: /cx/vx show BBMT
    {"%s /cx/vx show BBMT\n",
     TOKEN_CPID_BBMT, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BBMT, TOKEN_TAG_CMDSYTX}},
    // short 300: /cx/vx delete BBMT
    {"%s /cx/vx delete BBMT\n",
     TOKEN_CPID_BBMT, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_BBMT, TOKEN_TAG_CMDSYTX}},
    // short 301: /cx delete NVRAM
    {"%s /cx delete NVRAM\n",
     TOKEN_CPID_NVRAM, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_NVRAM, TOKEN_TAG_CMDSYTX}},
    // short 302: /cx[/ex]/sx start format
    {"%s /cx[/ex]/sx start format [thorough]\n",
     TOKEN_CPID_CTRL_FORMAT, 255, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_FORMAT, TOKEN_TAG_CMDSYTX}},
    // short 303: /cx get HWDevice deviceType
    {"%s /cx get HWDevice deviceType=<val> [bus=<val> slaveaddr=<val>] [startoffset=<val> size=<val>] file=<filepath>\n",
     TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_HW_DEVICE, TOKEN_TAG_CMDSYTX}},
    // short 304: /cx set HWDevice deviceType
    {"%s /cx set HWDevice deviceType=<val> [bus=<val> slaveaddr=<val>] [startoffset=<val> size=<val>] file=<filepath>\n",
     TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_HW_DEVICE, TOKEN_TAG_CMDSYTX}},
    // short 305: /cx show dequeuelog file
    {"%s /cx show dequeuelog file=<filepath>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DEQUEUELOG, TOKEN_TAG_CMDSYTX}},
    // short 306: /cx set memscrubpattern
    {"%s /cx set memscrubpattern=<value> [force]\n",
     TOKEN_CPID_CTRL_MEM_SCRUB, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MEMSCRUBPATTERN, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 307: /cx show memscrubpatterns
    {"%s /cx show memscrubpatterns\n",
     TOKEN_CPID_CTRL_MEM_SCRUB, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MEMSCRUBPATTERNS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 308: /cx show maintenance
    {"%s /cx show maintenance\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 309: /cx set maintenance mode
    {"%s /cx set maintenance mode=<normal|nodevices>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 310: /cx show personality
    {"%s /cx show personality\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 311: /cx set personality
    {"%s /cx set personality=<RAID|HBA>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 312: /cx show jbodwritecache
    {"%s /cx show jbodwritecache\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 313: /cx set jbodwritecache
    {"%s /cx set jbodwritecache=<on|off|default>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 314: /cx show immediateio
    {"%s /cx show immediateio\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_IMMEDIATE_IO, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 315: /cx show driveactivityled
    {"%s /cx show driveactivityled\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 316: /cx set immediateio
    {"%s /cx set immediateio=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_IMMEDIATE_IO, TOKEN_TAG_CMDSYTX}},
    // short 317: /cx show largeiosupport
    {"%s /cx show largeiosupport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 318: /cx set largeiosupport
    {"%s /cx set largeiosupport=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_CMDSYTX}},
    // short 319: /cx set driveactivityled
    {"%s /cx set driveactivityled=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_CMDSYTX}},
    // short 320: /cx show pdfailevents
    {"%s /cx show pdfailevents [lastoneday] [lastseqnum=<val>] [file=<filepath>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PDFAILEVENTS, TOKEN_TAG_CMDSYTX}},
    // short 321: /cx show pdfaileventoptions
    {"%s /cx show pdfaileventoptions\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 322: /cx set pdfaileventoptions
    {"%s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 323: /cx/vx show vfmap
    {"%s /cx/vx show vfmap\n",
     TOKEN_CPID_LD_VFMAP, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_VFMAP, TOKEN_TAG_CMDSYTX}},
    // short 324: /cx/vx set vfmap
    {"%s /cx/vx set vfmap=<on|off> [force]\n",
     TOKEN_CPID_LD_VFMAP, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_VFMAP, TOKEN_TAG_CMDSYTX}},
    // short 325: /cx set assemblynumber
    {"%s /cx set assemblynumber=<value>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_CMDSYTX}},
    // short 326: /cx show AliLog
    {"%s /cx show AliLog [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_RV_ALILOG, TOKEN_TAG_CMDSYTX}},
    // short 327: /cx get config file
    {"%s /cx get config file=<fileName>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_CONFIG, TOKEN_TAG_CMDSYTX}},
    // short 328: /cx set config file
    {"%s /cx set config file=<fileName>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CONFIG, TOKEN_TAG_CMDSYTX}},
    // short 329: /cx show flushwriteverify
    {"%s /cx show flushwriteverify\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 330: /cx set flushwriteverify
    {"%s /cx set flushwriteverify=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_CMDSYTX}},
    // short 331: /cx/dx set transport
    {"%s /cx/dx set transport=on/off [EDHSP=on/off] [SDHSP=on/off]\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_TRANSPORT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // short 332: /cx show largeQD
    {"%s /cx show largeQD\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEQDEPTH, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 333: /cx set largeQD
    {"%s /cx set largeQD=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEQDEPTH, TOKEN_TAG_CMDSYTX}},
    // short 334: /cx set debug type
    {"%s /cx set debug type=<value> option=<value> [level=<value in hex>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_CMDSYTX}},
    // short 335: /cx set debug reset all
    {"%s /cx set debug reset all\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_CMDSYTX}},
    // short 336: /cx show assemblynumber
    {"%s /cx show assemblynumber\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 337: /cx set tracernumber
    {"%s /cx set tracernumber=<value>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_TRACERNUMBER, TOKEN_TAG_CMDSYTX}},
    // short 338: /cx show tracernumber
    {"%s /cx show tracernumber\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TRACERNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 339: /cx show boardname
    {"%s /cx show boardname\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_BOARDNAME, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 340: /cx set sasadd
    {"%s /cx set sasadd=<value> [devicename|methodport]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_SASADD, TOKEN_TAG_CMDSYTX}},
    // short 341: /cx set sasaddhi
    {"%s /cx set sasaddhi=<value>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_SASADDHI, TOKEN_TAG_CMDSYTX}},
    // short 342: /cx show sasadd
    {"%s /cx show sasadd\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_SASADD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // short 343: /cx/px compare linkspeed
    {"%s /cx/px compare linkspeed=yy\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_COMPARE, TOKEN_PHY_LINK_SPEED, TOKEN_TAG_CMDSYTX}},
    // short 344: /cx set updatevpd file
    {"%s /cx set updatevpd file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_UPDATE_VPD, TOKEN_TAG_CMDSYTX}},
    // short 345: /cx show vpd
    {"%s /cx show vpd\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // short 346: /cx erase nvsram
    {"%s /cx erase nvsram\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_NVSRAM, TOKEN_TAG_CMDSYTX}},
    // short 347: /cx erase fwbackup
    {"%s /cx erase fwbackup\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_FWBACKUP, TOKEN_TAG_CMDSYTX}},
    // short 348: /cx erase bootservices
    {"%s /cx erase bootservices\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_BOOTSERVICES, TOKEN_TAG_CMDSYTX}},
    // short 349: /cx erase all
    {"%s /cx erase all excludemfg [file=<filepath>]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_ALL, TOKEN_EXCLUDEMFG, TOKEN_TAG_CMDSYTX}},
    // short 350: /cx erase perconfpage
    {"%s /cx erase perconfpage\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_PERCONFPAGE, TOKEN_TAG_CMDSYTX}},
    // short 351: /cx erase mpb
    {"%s /cx erase mpb\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_MPB, TOKEN_TAG_CMDSYTX}},
    // short 352: /cx erase all
    {"%s /cx erase all [file=<filepath>]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // short 353: /cx download efibios file
    {"%s /cx download efibios file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_EFIBIOS, TOKEN_TAG_CMDSYTX}},
    // short 354: /cx download bios file
    {"%s /cx download bios file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // short 355: /cx download fcode file
    {"%s /cx download fcode file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_FCODE, TOKEN_TAG_CMDSYTX}},
    // short 356: /cx compare bios ver
    {"%s /cx compare bios ver =xxxx\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // short 357: /cx compare fwprodid ver
    {"%s /cx compare fwprodid ver =xxxx\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FWPRODID, TOKEN_TAG_CMDSYTX}},
    // short 358: /cx compare ssid ver
    {"%s /cx compare ssid ver =xxxx\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_SSID, TOKEN_TAG_CMDSYTX}},
    // short 359: /cx compare firmware ver
    {"%s /cx compare firmware ver =xxxx\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FIRMWARE, TOKEN_TAG_CMDSYTX}},
    // short 360: /cx get bios file
    {"%s /cx get bios file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // short 361: /cx get firmware file
    {"%s /cx get firmware file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_FIRMWARE, TOKEN_TAG_CMDSYTX}},
    // short 362: /cx get mpb file
    {"%s /cx get mpb file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_MPB, TOKEN_TAG_CMDSYTX}},
    // short 363: /cx get fwbackup file
    {"%s /cx get fwbackup file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_FWBACKUP, TOKEN_TAG_CMDSYTX}},
    // short 364: /cx get nvdata file
    {"%s /cx get nvdata file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_TAG_IT, TOKEN_NVDATA, TOKEN_TAG_CMDSYTX}},
    // short 365: /cx get flash file
    {"%s /cx get flash file=<filename>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_FLASH, TOKEN_TAG_CMDSYTX}},
    // short 366: /cx show profile
    {"%s /cx show profile \n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PROFILE, TOKEN_TAG_CMDSYTX}},
    // short 367: /cx set profile profileid
    {"%s /cx set profile profileid=<id> \n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PROFILE, TOKEN_TAG_CMDSYTX}},
    // detailed 1: /cx show maintenance
    {"NAME: Show maintenance mode\n"
     "\n"
     "SYNTAX: %s /cx show maintenance\n"
     "\n"
     "DESCRIPTION: This command shows the maintenance mode of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 2: /cx set maintenance mode
    {"NAME: Set maintenance mode\n"
     "\n"
     "SYNTAX: %s /cx set maintenance mode=<normal|nodevices>\n"
     "\n"
     "DESCRIPTION: This command sets the maintenance mode of the controller. Normal\n"
     "         returns the controller to normal operation; nodevices hides all\n"
     "         devices from the host.\n"
     "\n"
     "OPTIONS:\n"
     "mode - normal|nodevices\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MAINTENANCE, TOKEN_TAG_DETAILED}},
    // detailed 3: /cx add vd
    {"NAME: Add virtual drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|5|6|00|10|50|60] [Size=<VD1_Sz>,<VD2_Sz>,..|all] [name=<VDNAME1>,..] \n"
     "\tdrives=e:s|e:s-x|e:s-x,y [PDperArray=x][SED] [pdcache=on|off|default][pi] \n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|MaximumWithoutCaching(maxnocache)] \n"
     "\t[wt|wb|awb] [nora|ra] [direct|cached] [cachevd] [Strip=<8|16|32|64|128|256|512|1024>] \n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force] \n"
     "\t[ExclusiveAccess|SharedAccess] [Cbsize=0|1|2 Cbmode=0|1|2|3|4|7]\n"
     "\n"
     "DESCRIPTION: This command creates a virtual drive on the drives given or on the\n"
     "         free space of a drive group. Without a size the virtual drive\n"
     "         takes all the space of the drives; several sizes create several\n"
     "         virtual drives.\n"
     "\n"
     "OPTIONS:\n"
     "r - RAID level 0, 1, 5, 6, 00, 10, 50 or 60\n"
     "Size - size of each virtual drive, in MB, GB or TB, or all\n"
     "name - name of each virtual drive\n"
     "drives - the drives, as enclosure:slot pairs, ranges and lists\n"
     "PDperArray - number of drives per span (for spanned RAID levels)\n"
     "SED - create a secured virtual drive\n"
     "pdcache - drive cache policy\n"
     "pi - create the virtual drive with protection information\n"
     "DimmerSwitch(ds) - power-saving policy\n"
     "wt|wb|awb - write policy: Write Through, Write Back, Always Write Back\n"
     "nora|ra - read policy: No Read Ahead, Read Ahead\n"
     "direct|cached - I/O policy\n"
     "Strip - strip size in KB (8 to 1024)\n"
     "AfterVd - create the virtual drive in the free space after that virtual drive\n"
     "EmulationType - 0 default, 1 none, 2 512E-force\n"
     "Spares - dedicated hot spares of the new drive group\n"
     "force - create even when the drives hold partitions or mixed media\n"
     "ExclusiveAccess|SharedAccess - host access policy\n"
     "Cbsize|Cbmode - cache bypass size (0, 1, 2) and mode (0 to 4, 7)\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 255, 4, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // detailed 4: /cx add vd
    {"NAME: Add virtual drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|5|6|10|50|60] [Size=<VD1_Sz>,<VD2_Sz>,..|all] [name=<VDNAME1>,..] \n"
     "\tdrives=e:s|e:s-x|e:s-x,y [PDperArray=x][SED] [pdcache=on|off|default][pi] \n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|MaximumWithoutCaching(maxnocache)] \n"
     "\t[wt|wb|fwb] [CachedBadBBU|NoCachedBadBBU] [nora|ra] [direct|cached] [cachevd] \n"
     "\t[Strip=<64|128|256|512|1024>] [AfterVd=X] [EmulationType=0|1|2] \n"
     "\t[Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force] [ExclusiveAccess|SharedAccess] \n"
     "\t[Cbsize=0|1|2 Cbmode=0|1|2|3|4|5|6|7]\n"
     "\n"
     "DESCRIPTION: This command creates a virtual drive on the drives given or on the\n"
     "         free space of a drive group. Without a size the virtual drive\n"
     "         takes all the space of the drives; several sizes create several\n"
     "         virtual drives.\n"
     "\n"
     "OPTIONS:\n"
     "r - RAID level 0, 1, 5, 6, 10, 50 or 60\n"
     "Size - size of each virtual drive, in MB, GB or TB, or all\n"
     "name - name of each virtual drive\n"
     "drives - the drives, as enclosure:slot pairs, ranges and lists\n"
     "PDperArray - number of drives per span (for spanned RAID levels)\n"
     "SED - create a secured virtual drive\n"
     "pdcache - drive cache policy\n"
     "pi - create the virtual drive with protection information\n"
     "DimmerSwitch(ds) - power-saving policy\n"
     "wt|wb|fwb - write policy: Write Through, Write Back, Force Write Back\n"
     "CachedBadBBU|NoCachedBadBBU - whether write back stays on with a bad BBU\n"
     "nora|ra - read policy: No Read Ahead, Read Ahead\n"
     "direct|cached - I/O policy\n"
     "Strip - strip size in KB (64 to 1024)\n"
     "AfterVd - create the virtual drive in the free space after that virtual drive\n"
     "EmulationType - 0 default, 1 none, 2 512E-force\n"
     "Spares - dedicated hot spares of the new drive group\n"
     "force - create even when the drives hold partitions or mixed media\n"
     "ExclusiveAccess|SharedAccess - host access policy\n"
     "Cbsize|Cbmode - cache bypass size (0, 1, 2) and mode (0 to 7)\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 2, 4, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // detailed 5: /cx add vd each r0
    {"NAME: Add RAID 0 virtual drive on each drive\n"
     "\n"
     "SYNTAX: %s /cx add vd each r0 [name=<VDNAME1>,..] [drives=e:s|e:s-x|e:s-x,y] [SED] \n"
     "\t[pdcache=on|off|default][pi] [DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|\n"
     "\tMaximumWithoutCaching(maxnocache)] [wt|wb|awb] [nora|ra] [direct|cached] \n"
     "\t[EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>] [ExclusiveAccess|SharedAccess] \n"
     "\t[Cbsize=0|1|2 Cbmode=0|1|2|3|4|7]\n"
     "\n"
     "DESCRIPTION: This command creates one RAID 0 virtual drive on each drive given,\n"
     "         or on each unconfigured good drive of the controller when no\n"
     "         drives are given.\n"
     "\n"
     "OPTIONS:\n"
     "drives - the drives, as enclosure:slot pairs, ranges and lists\n"
     "wt|wb|awb - write policy\n"
     "Strip - strip size in KB (8 to 1024)\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // detailed 6: /cx add vd each r0
    {"NAME: Add RAID 0 virtual drive on each drive\n"
     "\n"
     "SYNTAX: %s /cx add vd each r0 [name=<VDNAME1>,..] [drives=e:s|e:s-x|e:s-x,y] [SED] \n"
     "\t[pdcache=on|off|default][pi] [DimmerSwitch(ds)=default|automatic(auto)|none|maximum(max)|\n"
     "\tMaximumWithoutCaching(maxnocache)] [wt|wb|fwb] [CachedBadBBU|NoCachedBadBBU] [nora|ra] \n"
     "\t[direct|cached] [EmulationType=0|1|2] [Strip=<64|128|256|512|1024>] \n"
     "\t[ExclusiveAccess|SharedAccess] [Cbsize=0|1|2 Cbmode=0|1|2|3|4|5|6|7]\n"
     "\n"
     "DESCRIPTION: This command creates one RAID 0 virtual drive on each drive given,\n"
     "         or on each unconfigured good drive of the controller when no\n"
     "         drives are given.\n"
     "\n"
     "OPTIONS:\n"
     "drives - the drives, as enclosure:slot pairs, ranges and lists\n"
     "wt|wb|fwb - write policy\n"
     "Strip - strip size in KB (64 to 1024)\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 2, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // detailed 7: /cx add VD tervalune|jaskocache
    {"NAME: Add Tervalune virtual drive\n"
     "\n"
     "SYNTAX: %s /cx add VD tervalune|jaskocache r[aid][0,1,10,1EC] drives=[e:]s|[e:]s-x|[e:]s-x,y \n"
     "\t[WT|WB] [assignvds=0,1,2] [BOOTVOLSIZE=x]\n"
     "\n"
     "DESCRIPTION: This command creates a Tervalune (flash cache) virtual drive on\n"
     "         the SSDs given and assigns virtual drives to it. With BOOTVOLSIZE\n"
     "         a boot volume of that size is created first on the same drives.\n"
     "\n"
     "OPTIONS:\n"
     "r - RAID level of the cache (0, 1, 10 or 1EC)\n"
     "drives - the SSDs of the cache\n"
     "WT|WB - write policy of the cache\n"
     "assignvds - the virtual drives the cache serves\n"
     "BOOTVOLSIZE - size of the boot volume\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 8: /cx add VD tervalune|jaskocache slice
    {"NAME: Add Tervalune virtual drive on a slice\n"
     "\n"
     "SYNTAX: %s /cx add VD tervalune|jaskocache slice r[aid][0,1] size=x [name=n] \n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB] [assignvds=0,1,2]\n"
     "\n"
     "DESCRIPTION: This command creates a Tervalune (flash cache) virtual drive of\n"
     "         the given size on a slice of the SSDs given and assigns virtual\n"
     "         drives to it.\n"
     "\n"
     "OPTIONS:\n"
     "r - RAID level of the cache (0 or 1)\n"
     "size - size of the cache\n"
     "name - name of the cache\n"
     "drives - the SSDs of the cache\n"
     "WT|WB - write policy of the cache\n"
     "assignvds - the virtual drives the cache serves\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 255, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 9: /cx add VD tervalune
    {"NAME: Add Tervalune virtual drive\n"
     "\n"
     "SYNTAX: %s /cx add VD tervalune r[aid][0,1,10] drives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB] [assignvds=0,1,2]\n"
     "\n"
     "DESCRIPTION: This command creates a Tervalune (flash cache) virtual drive on\n"
     "         the SSDs given and assigns virtual drives to it.\n"
     "\n"
     "OPTIONS:\n"
     "r - RAID level of the cache (0, 1 or 10)\n"
     "drives - the SSDs of the cache\n"
     "WT|WB - write policy of the cache\n"
     "assignvds - the virtual drives the cache serves\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_ADD_VD, 2, 5, {TOKEN_TAG_ADD, TOKEN_TAG_VD, TOKEN_TAG_CTRL, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 10: /cx/ex show
    {"NAME: Show enclosure summary\n"
     "\n"
     "SYNTAX: %s /cx/ex show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the enclosure: its slots,\n"
     "         drives, PHYs, fans, power supplies and state.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id.\n",
     0, 0, 3, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 11: /cx/ex show all
    {"NAME: Show enclosure details\n"
     "\n"
     "SYNTAX: %s /cx/ex show all\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the enclosure, its\n"
     "         inquiry data and its element counts.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id.\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 12: /cx/ex show status
    {"NAME: Show enclosure status\n"
     "\n"
     "SYNTAX: %s /cx/ex show status [extended]\n"
     "\n"
     "DESCRIPTION: This command shows the status of the elements of the enclosure:\n"
     "         fans, power supplies, temperature sensors, alarms and slots.\n"
     "\n"
     "OPTIONS:\n"
     "extended - show the extended status of the elements\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id.\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // detailed 13: /cx/ex show phyerrorcounters
    {"NAME: Show enclosure PHY error counters\n"
     "\n"
     "SYNTAX: %s /cx/ex show phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command shows the error counters of the PHYs of the enclosure\n"
     "         expanders.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id.\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // detailed 14: /cx delete events
    {"NAME: Delete events\n"
     "\n"
     "SYNTAX: %s /cx delete events\n"
     "\n"
     "DESCRIPTION: This command deletes all the events of the controller event log.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_EVENTS, TOKEN_TAG_DETAILED}},
    // detailed 15: /cx show events
    {"NAME: Show events\n"
     "\n"
     "SYNTAX: %s /cx show events [[type= <sincereboot| sinceshutdown| includedeleted| latest=x| ccincon vd=<0,1,...>] \n"
     "\t[filter=<[info],[warning],[critical],[fatal]>] [file=<filepath>]]\n"
     "\n"
     "DESCRIPTION: This command shows the events of the controller event log,\n"
     "         filtered by type and class.\n"
     "\n"
     "OPTIONS:\n"
     "type - sincereboot, sinceshutdown, includedeleted, latest=x or ccincon vd=<list>\n"
     "filter - the event classes info, warning, critical and fatal\n"
     "file - write the events into this file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_DETAILED}},
    // detailed 16: /cx show eventloginfo
    {"NAME: Show event log information\n"
     "\n"
     "SYNTAX: %s /cx show eventloginfo\n"
     "\n"
     "DESCRIPTION: This command shows the sequence numbers of the controller event\n"
     "         log.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTLOG_INFO, TOKEN_TAG_DETAILED}},
    // detailed 17: /cx show health
    {"NAME: Show controller health\n"
     "\n"
     "SYNTAX: %s /cx show health\n"
     "\n"
     "DESCRIPTION: This command shows the health of the controller and of its\n"
     "         components.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_INFO, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_HEALTH, TOKEN_TAG_DETAILED}},
    // detailed 18: /cx delete securitykey
    {"NAME: Delete security key\n"
     "\n"
     "SYNTAX: %s /cx delete securitykey\n"
     "\n"
     "DESCRIPTION: This command deletes the security key of the controller. Secured\n"
     "         drives can no longer be unlocked without it.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 19: /cx set securitykey
    {"NAME: Set security key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey=xxxxxxxx {passphrase=xxxx} {keyid=xxx}\n"
     "\n"
     "DESCRIPTION: This command creates the security key of the controller.\n"
     "\n"
     "OPTIONS:\n"
     "securitykey - the security key: 8 to 32 characters with at least one number, one lowercase letter,\n"
     "          one uppercase letter and one non-alphanumeric character\n"
     "passphrase - pass phrase of the key\n"
     "keyid - identifier of the key\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 20: /cx set sasaddress
    {"NAME: Set SAS address\n"
     "\n"
     "SYNTAX: %s /cx set sasaddress=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the SAS address of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_SASADDRESS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDRESS, TOKEN_TAG_DETAILED}},
    // detailed 21: /cx start Diag Duration
    {"NAME: Start diagnostics\n"
     "\n"
     "SYNTAX: %s /cx start Diag Duration=<Val>\n"
     "\n"
     "DESCRIPTION: This command starts the diagnostics of the controller for the\n"
     "         given duration.\n"
     "\n"
     "OPTIONS:\n"
     "Duration - duration of the diagnostics\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_START_DIAG, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_DETAILED}},
    // detailed 22: /cx set securitykey keyid
    {"NAME: Set security key identifier\n"
     "\n"
     "SYNTAX: %s /cx set securitykey keyid=xxx\n"
     "\n"
     "DESCRIPTION: This command sets the identifier of the security key of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_KEYID, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 23: /cx compare securitykey
    {"NAME: Compare security key\n"
     "\n"
     "SYNTAX: %s /cx compare securitykey=xxxxxxxxxx\n"
     "\n"
     "DESCRIPTION: This command compares the given key with the security key of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 24: /cx set termlog
    {"NAME: Set termlog\n"
     "\n"
     "SYNTAX: %s /cx set termlog[=on|off|offthisboot]\n"
     "\n"
     "DESCRIPTION: This command sets the term log of the controller on or off, or off\n"
     "         for this boot only.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // detailed 25: /cx show termlog
    {"NAME: Show termlog\n"
     "\n"
     "SYNTAX: %s /cx show termlog [type=config|contents] [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows the term log (firmware log) of the controller.\n"
     "\n"
     "OPTIONS:\n"
     "type - config shows the term log settings, contents the log\n"
     "logfile - write the log into this file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // detailed 26: /cx delete termlog
    {"NAME: Delete termlog\n"
     "\n"
     "SYNTAX: %s /cx delete termlog\n"
     "\n"
     "DESCRIPTION: This command deletes the term log of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // detailed 27: /cx get factorysettings file
    {"NAME: Get factory settings\n"
     "\n"
     "SYNTAX: %s /cx get factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command saves the factory settings of the controller into a\n"
     "         file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // detailed 28: /cx set factorysettings file
    {"NAME: Set factory settings\n"
     "\n"
     "SYNTAX: %s /cx set factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the factory settings of a file into the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // detailed 29: /cx Compare factorysettings file
    {"NAME: Compare factory settings\n"
     "\n"
     "SYNTAX: %s /cx Compare factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command compares the factory settings of the controller with\n"
     "         those of a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // detailed 30: /cx Compare factorysettings raw file
    {"NAME: Compare raw factory settings\n"
     "\n"
     "SYNTAX: %s /cx Compare factorysettings raw file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command compares the raw factory settings of the controller\n"
     "         with those of a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // detailed 31: /cx set sesmonitoring
    {"NAME: Set SES monitoring\n"
     "\n"
     "SYNTAX: %s /cx set sesmonitoring=[on|off]\n"
     "\n"
     "DESCRIPTION: This command sets whether the enclosures are monitored through\n"
     "         SES.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMONITORING, TOKEN_TAG_DETAILED}},
    // detailed 32: /cx show sesmonitoring
    {"NAME: Show SES monitoring\n"
     "\n"
     "SYNTAX: %s /cx show sesmonitoring\n"
     "\n"
     "DESCRIPTION: This command shows whether the enclosures are monitored through\n"
     "         SES.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMONITORING, TOKEN_TAG_DETAILED}},
    // detailed 33: /cx set failpdonsmarterror
    {"NAME: Set fail PD on SMART error\n"
     "\n"
     "SYNTAX: %s /cx set failpdonsmarterror[=on|off]\n"
     "\n"
     "DESCRIPTION: This command sets whether a drive fails when it reports a SMART\n"
     "         error.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTERROR, TOKEN_TAG_DETAILED}},
    // detailed 34: /cx show failpdonsmarterror
    {"NAME: Show fail PD on SMART error\n"
     "\n"
     "SYNTAX: %s /cx show failpdonsmarterror\n"
     "\n"
     "DESCRIPTION: This command shows whether a drive fails when it reports a SMART\n"
     "         error.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SMARTERROR, TOKEN_TAG_DETAILED}},
    // detailed 35: /cx set securitykey
    {"NAME: Change security key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey=xxxxxxxx oldsecuritykey=xxxxxxxx {passphrase=xxxx} {keyid=xxx}\n"
     "\n"
     "DESCRIPTION: This command changes the security key of the controller. The old\n"
     "         key must be given.\n"
     "\n"
     "OPTIONS:\n"
     "securitykey - the security key: 8 to 32 characters with at least one number, one lowercase letter,\n"
     "          one uppercase letter and one non-alphanumeric character\n"
     "passphrase - pass phrase of the key\n"
     "keyid - identifier of the key\n"
     "oldsecuritykey - the current security key\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 36: /cx/vx del
    {"NAME: Delete virtual drive\n"
     "\n"
     "SYNTAX: %s /cx/vx del [tervalune] [discardcache] [force]\n"
     "\n"
     "DESCRIPTION: This command deletes the virtual drive(s). A Tervalune virtual\n"
     "         drive needs the word tervalune; discardcache deletes even when the\n"
     "         virtual drive holds pinned cache; force deletes virtual drives\n"
     "         holding partitions.\n"
     "\n"
     "OPTIONS:\n"
     "tervalune - confirms the deletion of a Tervalune virtual drive\n"
     "discardcache - discard the pinned cache\n"
     "force - delete even when the virtual drive has partitions\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_DEL_VD, 0, 5, {TOKEN_TAG_DEL, TOKEN_TAG_VD, TOKEN_TERVALUNE, TOKEN_DISCARDCACHE, TOKEN_TAG_DETAILED}},
    // detailed 37: /cx/dx show
    {"NAME: Show drive group\n"
     "\n"
     "SYNTAX: %s /cx/dx show\n"
     "\n"
     "DESCRIPTION: This command shows the topology of the drive group and the hot\n"
     "         spares of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dx - specifies the drive group where X is the drive group number.\n",
     TOKEN_CPID_SHOW_DG, 0, 3, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_TAG_DETAILED}},
    // detailed 38: /cx/dall show tervalune
    {"NAME: Show Tervalune drive groups\n"
     "\n"
     "SYNTAX: %s /cx/dall show tervalune\n"
     "\n"
     "DESCRIPTION: This command shows the drive groups that hold a Tervalune virtual\n"
     "         drive and the virtual drives it serves.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dall - specifies all the drive groups.\n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 39: /cx/dall show mirror
    {"NAME: Show mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall show mirror \n"
     "\n"
     "DESCRIPTION: This command shows the drive groups whose mirror can be joined\n"
     "         again.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dall - specifies all the drive groups.\n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // detailed 40: /cx/dall split mirror
    {"NAME: Split mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall split mirror \n"
     "\n"
     "DESCRIPTION: This command splits the mirror of the drive groups.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dall - specifies all the drive groups.\n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_SPLIT, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // detailed 41: /cx/dall add mirror src
    {"NAME: Add mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall add mirror src=<val> [force] \n"
     "\n"
     "DESCRIPTION: This command joins a virtual drive with its broken mirror.\n"
     "\n"
     "OPTIONS:\n"
     "src - if val is 0, then data will be copied from existing VD to drives.\n"
     "      If val is 1 then data will be copied from drives to VD\n"
     "      If val is 2 then Import broken mirror as a new VD\n"
     "force - join without further checks\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dall - specifies all the drive groups.\n",
     TOKEN_CPID_SHOW_DG, 0, 5, {TOKEN_TAG_ADD, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // detailed 42: /cx/dx show all
    {"NAME: Show drive group details\n"
     "\n"
     "SYNTAX: %s /cx/dx show all\n"
     "\n"
     "DESCRIPTION: This command shows the topology of the drive group, its virtual\n"
     "         drives, drives and free space.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dx - specifies the drive group where X is the drive group number.\n",
     TOKEN_CPID_SHOW_DG, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 43: /cx show freespace
    {"NAME: Show free space\n"
     "\n"
     "SYNTAX: %s /cx show freespace\n"
     "\n"
     "DESCRIPTION: This command shows the free space of every drive group of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SHOW_FREESPACE, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_FREESPC, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // detailed 44: /cx/fall show
    {"NAME: Show foreign configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall show [all] [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command shows the foreign configurations of the controller;\n"
     "         with all, their topology and virtual drives.\n"
     "\n"
     "OPTIONS:\n"
     "all - show the details\n"
     "securityKey - the key of secured foreign drives\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/fall - specifies all the foreign configurations.\n",
     TOKEN_CPID_FOREIGN, 0, 3, {TOKEN_TAG_SHOW, TOKEN_FOREIGNALL, TOKEN_TAG_DETAILED}},
    // detailed 45: /cx/fall del|delete
    {"NAME: Delete foreign configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall del|delete [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command deletes the foreign configurations of the controller.\n"
     "\n"
     "OPTIONS:\n"
     "securityKey - the key of secured foreign drives\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/fall - specifies all the foreign configurations.\n",
     TOKEN_CPID_FOREIGN, 0, 3, {TOKEN_TAG_DEL, TOKEN_FOREIGNALL, TOKEN_TAG_DETAILED}},
    // detailed 46: /cx/fall import
    {"NAME: Import foreign configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall import [preview] [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command imports the foreign configurations of the controller;\n"
     "         with preview it only shows the result.\n"
     "\n"
     "OPTIONS:\n"
     "preview - show what the import would do\n"
     "securityKey - the key of secured foreign drives\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/fall - specifies all the foreign configurations.\n",
     TOKEN_CPID_FOREIGN, 0, 4, {TOKEN_TAG_IMPORT, TOKEN_TAG_PREVIEW, TOKEN_FOREIGNALL, TOKEN_TAG_DETAILED}},
    // detailed 47: /cx/vx set ssdcaching
    {"NAME: Set SSD caching\n"
     "\n"
     "SYNTAX: %s /cx/vx set ssdcaching=on|off\n"
     "\n"
     "DESCRIPTION: This command adds the virtual drive to the Tervalune cache or\n"
     "         removes it.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_SET_VD_PROPERTY, 0, 4, {TOKEN_TAG_VD, TOKEN_SSDCACHING, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 48: /cx/vx set hidden
    {"NAME: Set hidden\n"
     "\n"
     "SYNTAX: %s /cx/vx set hidden=on|off\n"
     "\n"
     "DESCRIPTION: This command hides the virtual drive from the host or shows it\n"
     "         again.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 49: /cx/dx set security
    {"NAME: Set drive group security\n"
     "\n"
     "SYNTAX: %s /cx/dx set security=on\n"
     "\n"
     "DESCRIPTION: This command secures the drive group.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dx - specifies the drive group where X is the drive group number.\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_SECURITY, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 50: /cx/dx set hidden
    {"NAME: Set drive group hidden\n"
     "\n"
     "SYNTAX: %s /cx/dx set hidden=on|off\n"
     "\n"
     "DESCRIPTION: This command hides the virtual drives of the drive group from the\n"
     "         host or shows them again.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dx - specifies the drive group where X is the drive group number.\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 51: /cx/vx show expansion
    {"NAME: Show expansion\n"
     "\n"
     "SYNTAX: %s /cx/vx show expansion\n"
     "\n"
     "DESCRIPTION: This command shows how far the virtual drive can be expanded, with\n"
     "         and without expanding its array.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_EXPANSION, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 52: /cx show FSHinting
    {"NAME: Show FSHinting\n"
     "\n"
     "SYNTAX: %s /cx show fshinting\n"
     "\n"
     "DESCRIPTION: This command shows the file-system hinting state of every virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FSHINT, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_FSHINTING, TOKEN_TAG_DETAILED}},
    // detailed 53: /cx/vx set fshinting
    {"NAME: Set FSHinting\n"
     "\n"
     "SYNTAX: %s /cx/vx set fshinting=<value>\n"
     "\n"
     "DESCRIPTION: This command sets file-system hinting of the virtual drive: 0\n"
     "         disables, 1 enables it.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_FSHINT, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_TAG_FSHINTING, TOKEN_TAG_DETAILED}},
    // detailed 54: /cx/vx expand Size
    {"NAME: Expand virtual drive\n"
     "\n"
     "SYNTAX: %s /cx/vx expand Size=<xx> [expandarray]\n"
     "\n"
     "DESCRIPTION: This command expands the virtual drive into the free space of its\n"
     "         drive group.\n"
     "\n"
     "OPTIONS:\n"
     "Size - the size to add\n"
     "expandarray - first expand the array to the size of its smallest drive\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_VD_EXPANSION, 0, 4, {TOKEN_TAG_VD, TOKEN_EXPAND, TOKEN_SIZE, TOKEN_TAG_DETAILED}},
    // detailed 55: /cx set vpd file
    {"NAME: Set VPD\n"
     "\n"
     "SYNTAX: %s /cx set vpd file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the VPD page of a file into the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_VPD, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_VPD, TOKEN_TAG_DETAILED}},
    // detailed 56: /cx get vpd file
    {"NAME: Get VPD\n"
     "\n"
     "SYNTAX: %s /cx get vpd file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command saves the VPD page of the controller into a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_GET_VPD, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_VPD, TOKEN_TAG_DETAILED}},
    // detailed 57: /cx set persistentpage file
    {"NAME: Set persistent page\n"
     "\n"
     "SYNTAX: %s /cx set persistentpage file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the persistent page of a file into the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_PERSISTENTPAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSISTENTPAGE, TOKEN_TAG_DETAILED}},
    // detailed 58: /cx[/ex]/sx show
    {"NAME: Show drive summary\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 59: /cx[/ex]/sx show all
    {"NAME: Show drive details\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show all\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 60: /cx[/ex]/sx start rebuild
    {"NAME: Start rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start rebuild\n"
     "\n"
     "DESCRIPTION: This command starts the rebuild of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // detailed 61: /cx[/ex]/sx stop rebuild
    {"NAME: Stop rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop rebuild\n"
     "\n"
     "DESCRIPTION: This command stops the rebuild of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // detailed 62: /cx[/ex]/sx pause rebuild
    {"NAME: Pause rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx pause rebuild\n"
     "\n"
     "DESCRIPTION: This command pauses the rebuild of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // detailed 63: /cx[/ex]/sx resume rebuild
    {"NAME: Resume rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx resume rebuild\n"
     "\n"
     "DESCRIPTION: This command resumes the rebuild of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // detailed 64: /cx[/ex]/sx show rebuild
    {"NAME: Show rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show rebuild\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the rebuild of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // detailed 65: /cx[/ex]/sx show health
    {"NAME: Show drive health\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show health\n"
     "\n"
     "DESCRIPTION: This command shows the health of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_SHOW_DRIVE_INFO, 255, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_HEALTH, TOKEN_TAG_DETAILED}},
    // detailed 66: /cx[/ex]/sx show smart
    {"NAME: Show SMART\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show smart\n"
     "\n"
     "DESCRIPTION: This command shows the SMART data of the SATA drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_SHOW_DRIVE_INFO, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SMART, TOKEN_TAG_DETAILED}},
    // detailed 67: /cx[/ex]/sx show patrolRead
    {"NAME: Show patrol read\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show patrolread\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the patrol read of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 68: /cx[/ex]/sx start copyback target
    {"NAME: Start copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start copyback target=e:s|s\n"
     "\n"
     "DESCRIPTION: This command starts the copyback of the drive to the target drive.\n"
     "\n"
     "OPTIONS:\n"
     "target - the enclosure:slot of the target drive\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 69: /cx[/ex]/sx stop copyback
    {"NAME: Stop copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop copyback\n"
     "\n"
     "DESCRIPTION: This command stops the copyback of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 70: /cx[/ex]/sx pause copyback
    {"NAME: Pause copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx pause copyback\n"
     "\n"
     "DESCRIPTION: This command pauses the copyback of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 71: /cx[/ex]/sx resume copyback
    {"NAME: Resume copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx resume copyback\n"
     "\n"
     "DESCRIPTION: This command resumes the copyback of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 72: /cx[/ex]/sx reset phyerrorcounters
    {"NAME: Reset PHY error counters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx reset phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command resets the PHY error counters of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // detailed 73: /cx[/ex]/sx show copyback
    {"NAME: Show copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show copyback\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the copyback of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 74: /cx[/ex]/sx show phyerrorcounters
    {"NAME: Show PHY error counters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command shows the PHY error counters of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // detailed 75: /cx[/ex]/sx start initialization
    {"NAME: Start initialization\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start initialization\n"
     "\n"
     "DESCRIPTION: This command starts the initialization of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // detailed 76: /cx[/ex]/sx stop initialization
    {"NAME: Stop initialization\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop initialization\n"
     "\n"
     "DESCRIPTION: This command stops the initialization of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // detailed 77: /cx[/ex]/sx show initialization
    {"NAME: Show initialization\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show initialization\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the initialization of the\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // detailed 78: /cx[/ex]/sx start locate
    {"NAME: Start locate\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start locate\n"
     "\n"
     "DESCRIPTION: This command starts the locate LED of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_LOCATE, TOKEN_TAG_DETAILED}},
    // detailed 79: /cx[/ex]/sx stop locate
    {"NAME: Stop locate\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop locate\n"
     "\n"
     "DESCRIPTION: This command stops the locate LED of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_LOCATE, TOKEN_TAG_DETAILED}},
    // detailed 80: /cx[/ex]/sx show securitykey keyid
    {"NAME: Show security key identifier\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show securitykey keyid\n"
     "\n"
     "DESCRIPTION: This command shows the security key identifier of the drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_KEYID, TOKEN_TAG_DETAILED}},
    // detailed 81: /cx[/ex]/sx add hotsparedrive
    {"NAME: Add hot spare drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx add hotsparedrive [DGs=<N|0,1,2...>] [enclaffinity][nonrevertible]\n"
     "\n"
     "DESCRIPTION: This command makes the drive a hot spare: a global one, or a\n"
     "         dedicated one of the drive groups given.\n"
     "\n"
     "OPTIONS:\n"
     "DGs - the drive groups of a dedicated hot spare\n"
     "enclaffinity - prefer drives of the same enclosure\n"
     "nonrevertible - no copyback to a replaced drive\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_ADD, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_DETAILED}},
    // detailed 82: /cx[/ex]/sx delete hotsparedrive
    {"NAME: Delete hot spare drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx delete hotsparedrive\n"
     "\n"
     "DESCRIPTION: This command removes the hot spare drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_DETAILED}},
    // detailed 83: /cx[/ex]/sx spinup
    {"NAME: Spin up drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx spinup\n"
     "\n"
     "DESCRIPTION: This command spins the drive up.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINUP, TOKEN_TAG_DETAILED}},
    // detailed 84: /cx[/ex]/sx spindown
    {"NAME: Spin down drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx spindown\n"
     "\n"
     "DESCRIPTION: This command spins the drive down.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINDOWN, TOKEN_TAG_DETAILED}},
    // detailed 85: /cx[/ex]/sx set online
    {"NAME: Set drive online\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set online\n"
     "\n"
     "DESCRIPTION: This command sets the drive online.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_ONLINE, TOKEN_TAG_DETAILED}},
    // detailed 86: /cx[/ex]/sx set offline
    {"NAME: Set drive offline\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set offline\n"
     "\n"
     "DESCRIPTION: This command sets the drive offline.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_OFFLINE, TOKEN_TAG_DETAILED}},
    // detailed 87: /cx[/ex]/sx set missing
    {"NAME: Set drive missing\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set missing\n"
     "\n"
     "DESCRIPTION: This command marks the drive as missing.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_MISSING, TOKEN_TAG_DETAILED}},
    // detailed 88: /cx[/ex]/sx set jbod
    {"NAME: Set drive JBOD\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set jbod\n"
     "\n"
     "DESCRIPTION: This command makes the drive a JBOD drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_DETAILED}},
    // detailed 89: /cx[/ex]/sx set security
    {"NAME: Set drive security\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set security=on\n"
     "\n"
     "DESCRIPTION: This command secures the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_TAG_DETAILED}},
    // detailed 90: /cx[/ex]/sx set good
    {"NAME: Set drive good\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set good [force]\n"
     "\n"
     "DESCRIPTION: This command makes the drive unconfigured good.\n"
     "\n"
     "OPTIONS:\n"
     "force - also when the drive holds a foreign configuration\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_GOOD, TOKEN_TAG_DETAILED}},
    // detailed 91: /cx[/ex]/sx insert dg
    {"NAME: Insert drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx insert dg=A array=B row=C\n"
     "\n"
     "DESCRIPTION: This command inserts the drive in place of a missing drive of the\n"
     "         drive group.\n"
     "\n"
     "OPTIONS:\n"
     "dg - the drive group\n"
     "array - the array within the drive group\n"
     "row - the row within the array\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_INSERT, TOKEN_TAG_DETAILED}},
    // detailed 92: /cx/vx set emulationType
    {"NAME: Set emulation type\n"
     "\n"
     "SYNTAX: %s /cx/vx set emulationType=0|1|2\n"
     "\n"
     "DESCRIPTION: This command sets the emulation type of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "0 - default\n"
     "1 - None\n"
     "2 - 512E-force\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_EMULATION_TYPE, TOKEN_TAG_DETAILED}},
    // detailed 93: /cx/vx set cbsize
    {"NAME: Set cache bypass\n"
     "\n"
     "SYNTAX: %s /cx/vx set cbsize=0|1|2 cbmode=0|1|2|3|4|7\n"
     "\n"
     "DESCRIPTION: This command sets the cache bypass of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "cbsize - 0 (64 KB), 1 (128 KB), 2 (256 KB)\n"
     "cbmode - 0 to 4 bypass modes, 7 cache bypass off\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_CACHEBYPASSSIZE, TOKEN_TAG_DETAILED}},
    // detailed 94: /cx/vx set wrcache
    {"NAME: Set write cache policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set wrcache=WT|WB|AWB\n"
     "\n"
     "DESCRIPTION: This command sets the write cache policy of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "WT - Write Through\n"
     "WB - Write Back\n"
     "AWB - Write Back even in case of bad BBU also\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_SET_VD_PROPERTY, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_DETAILED}},
    // detailed 95: /cx/vx set wrcache
    {"NAME: Set write cache policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set wrcache=WT|WB|FWB\n"
     "\n"
     "DESCRIPTION: This command sets the write cache policy of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "WT - Write Through\n"
     "WB - Write Back\n"
     "FWB - Write Back even in case of bad BBU also\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_SET_VD_PROPERTY, 2, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_DETAILED}},
    // detailed 96: /cx/vx set rdcache
    {"NAME: Set read cache policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set rdcache=RA|NoRA\n"
     "\n"
     "DESCRIPTION: This command sets the read cache policy of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "RA - Read Ahead\n"
     "NoRA - No Read Ahead\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_RC, TOKEN_TAG_DETAILED}},
    // detailed 97: /cx/vx set iopolicy
    {"NAME: Set IO policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set iopolicy=Cached|Direct\n"
     "\n"
     "DESCRIPTION: This command sets the I/O policy of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "Cached - Cached IO\n"
     "Direct - Direct IO\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_IOPOLICY, TOKEN_TAG_DETAILED}},
    // detailed 98: /cx/vx set access policy
    {"NAME: Set access policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set accesspolicy=RW|RO|Blocked|RmvBlkd\n"
     "\n"
     "DESCRIPTION: This command sets the access policy of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "RW - Read Write\n"
     "RO - Read Only\n"
     "Blocked - Blocked\n"
     "RmvBlkd - Remove Blocked\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_ACCPOLICY, TOKEN_TAG_DETAILED}},
    // detailed 99: /cx/vx set pdcache
    {"NAME: Set PD cache policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set pdcache=On|Off|Default\n"
     "\n"
     "DESCRIPTION: This command sets the cache policy of the drives of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PDCACHE, TOKEN_TAG_DETAILED}},
    // detailed 100: /cx/vx set name
    {"NAME: Set name\n"
     "\n"
     "SYNTAX: %s /cx/vx set name=<NameString>\n"
     "\n"
     "DESCRIPTION: This command sets the name of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_NAME, TOKEN_TAG_DETAILED}},
    // detailed 101: /cx/vx set HostAccess
    {"NAME: Set host access\n"
     "\n"
     "SYNTAX: %s /cx/vx set HostAccess=ExclusiveAccess|SharedAccess\n"
     "\n"
     "DESCRIPTION: This command sets the host access policy of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_HOSTACCESS, TOKEN_TAG_DETAILED}},
    // detailed 102: /cx/vx set ds
    {"NAME: Set DS\n"
     "\n"
     "SYNTAX: %s /cx/vx set ds=Default|Auto|None|Max|MaxNoCache\n"
     "\n"
     "DESCRIPTION: This command sets the power-saving policy of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_DS, TOKEN_TAG_DETAILED}},
    // detailed 103: /cx/vx set autobgi
    {"NAME: Set auto BGI\n"
     "\n"
     "SYNTAX: %s /cx/vx set autobgi=On|Off\n"
     "\n"
     "DESCRIPTION: This command sets the automatic background initialization of the\n"
     "         virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_AUTOBGI, TOKEN_TAG_DETAILED}},
    // detailed 104: /cx/vx set pi
    {"NAME: Set PI\n"
     "\n"
     "SYNTAX: %s /cx/vx set pi=Off\n"
     "\n"
     "DESCRIPTION: This command removes the protection information of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_DETAILED}},
    // detailed 105: /cx/vx show
    {"NAME: Show virtual drive summary\n"
     "\n"
     "SYNTAX: %s /cx/vx show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the virtual drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 3, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 106: /cx/vx show all
    {"NAME: Show virtual drive details\n"
     "\n"
     "SYNTAX: %s /cx/vx show all [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the virtual drives.\n"
     "\n"
     "OPTIONS:\n"
     "logfile - write the report into this file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 107: /cx/vx show init
    {"NAME: Show initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx show init\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the initialization of the\n"
     "         virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // detailed 108: /cx/vx show cc
    {"NAME: Show consistency check\n"
     "\n"
     "SYNTAX: %s /cx/vx show cc\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the consistency check of the\n"
     "         virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 109: /cx/vx show erase
    {"NAME: Show erase\n"
     "\n"
     "SYNTAX: %s /cx/vx show erase\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the erase of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 110: /cx/vx show trim
    {"NAME: Show trim\n"
     "\n"
     "SYNTAX: %s /cx/vx show trim\n"
     "\n"
     "DESCRIPTION: This command shows the trim count of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TRIM, TOKEN_TAG_DETAILED}},
    // detailed 111: /cx set consistencycheck|cc
    {"NAME: Set consistency check\n"
     "\n"
     "SYNTAX: %s /cx set consistencycheck|cc=[off|seq|conc] [delay=value] \n"
     "\t[starttime=yyyy/mm/dd hh] [excludevd=x-y,z|none]\n"
     "\n"
     "DESCRIPTION: This command sets the schedule of the consistency check of the\n"
     "         controller.\n"
     "\n"
     "OPTIONS:\n"
     "off|seq|conc - off, sequential or concurrent\n"
     "delay - hours between two checks\n"
     "starttime - first start\n"
     "excludevd - virtual drives left out\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 112: /cx show cc|consistencycheck
    {"NAME: Show consistency check\n"
     "\n"
     "SYNTAX: %s /cx show cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command shows the schedule of the consistency check of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 113: /cx show ocr
    {"NAME: Show OCR\n"
     "\n"
     "SYNTAX: %s /cx show ocr\n"
     "\n"
     "DESCRIPTION: This command shows whether online controller reset is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OCR, TOKEN_TAG_DETAILED}},
    // detailed 114: /cx set ocr
    {"NAME: Set OCR\n"
     "\n"
     "SYNTAX: %s /cx set ocr=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether online controller reset is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OCR, TOKEN_TAG_DETAILED}},
    // detailed 115: /cx/vx show migrate
    {"NAME: Show migration\n"
     "\n"
     "SYNTAX: %s /cx/vx show migrate\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the migration of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_MIGRATE, TOKEN_TAG_DETAILED}},
    // detailed 116: /cx/vx show bgi
    {"NAME: Show background initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx show bgi\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the background initialization\n"
     "         of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // detailed 117: /cx/vx show autobgi
    {"NAME: Show auto BGI\n"
     "\n"
     "SYNTAX: %s /cx/vx show autobgi\n"
     "\n"
     "DESCRIPTION: This command shows the automatic background initialization setting\n"
     "         of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_AUTOBGI, TOKEN_TAG_DETAILED}},
    // detailed 118: /cx/vx start init
    {"NAME: Start initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx start init [Full] [Force]\n"
     "\n"
     "DESCRIPTION: This command starts the initialization of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "Full - full initialization\n"
     "Force - also when the virtual drive is in use\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // detailed 119: /cx/vx start erase
    {"NAME: Start erase\n"
     "\n"
     "SYNTAX: %s /cx/vx start erase [simple| normal| thorough | standard| threepass | crypto] \n"
     "\t[patternA=<val>] [patternB=<val>] [force]\n"
     "\n"
     "DESCRIPTION: This command starts the erase of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 120: /cx/vx start cc
    {"NAME: Start consistency check\n"
     "\n"
     "SYNTAX: %s /cx/vx start cc [Force]\n"
     "\n"
     "DESCRIPTION: This command starts the consistency check of the virtual drive.\n"
     "\n"
     "OPTIONS:\n"
     "Force - also on a virtual drive not yet initialized\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 121: /cx/vx start migrate type
    {"NAME: Start migration\n"
     "\n"
     "SYNTAX: %s /cx/vx start migrate type=raidx [option=add|remove drives=[e:]s|[e:]s-x|[e:]s-x,y] [Force]\n"
     "\n"
     "DESCRIPTION: This command migrates the virtual drive to another RAID level,\n"
     "         adding or removing drives.\n"
     "\n"
     "OPTIONS:\n"
     "type - the new RAID level\n"
     "option - add or remove the drives given\n"
     "drives - the drives to add or remove\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_MIGRATE, TOKEN_TAG_DETAILED}},
    // detailed 122: /cx/vx stop init
    {"NAME: Stop initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx stop init\n"
     "\n"
     "DESCRIPTION: This command stops the initialization of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // detailed 123: /cx/vx stop erase
    {"NAME: Stop erase\n"
     "\n"
     "SYNTAX: %s /cx/vx stop erase\n"
     "\n"
     "DESCRIPTION: This command stops the erase of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 124: /cx/vx stop cc
    {"NAME: Stop consistency check\n"
     "\n"
     "SYNTAX: %s /cx/vx stop cc\n"
     "\n"
     "DESCRIPTION: This command stops the consistency check of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 125: /cx/vx stop bgi
    {"NAME: Stop background initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx stop bgi\n"
     "\n"
     "DESCRIPTION: This command stops the background initialization of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // detailed 126: /cx/vx pause cc
    {"NAME: Pause consistency check\n"
     "\n"
     "SYNTAX: %s /cx/vx pause cc\n"
     "\n"
     "DESCRIPTION: This command pauses the consistency check of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 127: /cx/vx pause bgi
    {"NAME: Pause background initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx pause bgi\n"
     "\n"
     "DESCRIPTION: This command pauses the background initialization of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // detailed 128: /cx/vx resume cc
    {"NAME: Resume consistency check\n"
     "\n"
     "SYNTAX: %s /cx/vx resume cc\n"
     "\n"
     "DESCRIPTION: This command resumes the consistency check of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // detailed 129: /cx/vx resume bgi
    {"NAME: Resume background initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx resume bgi\n"
     "\n"
     "DESCRIPTION: This command resumes the background initialization of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // detailed 130: show
    {"NAME: System summary\n"
     "\n"
     "SYNTAX: %s show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the system: its host, operating\n"
     "         system and controllers.\n",
     0, 0, 3, {TOKEN_SYSINFO, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 131: show all
    {"NAME: System details\n"
     "\n"
     "SYNTAX: %s show all [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the system and of every\n"
     "         controller.\n"
     "\n"
     "OPTIONS:\n"
     "logfile - write the report into this file\n",
     0, 0, 4, {TOKEN_SYSINFO, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 132: show ctrlcount
    {"NAME: Controller count\n"
     "\n"
     "SYNTAX: %s show ctrlcount \n"
     "\n"
     "DESCRIPTION: This command displays the number of controllers detected \n"
     "         in the server\n"
     "\n",
     0, 0, 3, {TOKEN_CTRL_CNT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 133: show file
    {"NAME: Show file\n"
     "\n"
     "SYNTAX: %s show file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command shows the contents of a configuration file.\n",
     0, 0, 3, {TOKEN_FILEPATH, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 134: /cx show
    {"NAME: Show controller summary\n"
     "\n"
     "SYNTAX: %s /cx show \n"
     "\n"
     "DESCRIPTION: This command shows the summary of the controller information.\n"
     "         The summary includes basic controller information, foreign configurations,\n"
     "         drive groups, virtual drives, physical drives, enclosures and BBU information.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies a controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 135: /cx show all
    {"NAME: Show controller details\n"
     "\n"
     "SYNTAX: %s /cx show all [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the controller.\n"
     "\n"
     "OPTIONS:\n"
     "logfile - write the report into this file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 136: /cx show preservedcache
    {"NAME: Show preserved cache\n"
     "\n"
     "SYNTAX: %s /cx show preservedcache \n"
     "\n"
     "DESCRIPTION: This command shows the virtual drives for which the controller\n"
     "         holds preserved (pinned) cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PRESERVED_CACHE, TOKEN_TAG_DETAILED}},
    // detailed 137: /cx/vx delete preservedcache
    {"NAME: Delete preserved cache\n"
     "\n"
     "SYNTAX: %s /cx/vx delete preservedcache[force] \n"
     "\n"
     "DESCRIPTION: This command discards the preserved (pinned) cache of the virtual\n"
     "         drive.\n"
     "\n"
     "OPTIONS:\n"
     "force - also for an offline virtual drive, which is then deleted\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_PRESERVED_CACHE, TOKEN_TAG_DETAILED}},
    // detailed 138: /cx[/ex]/sx download src
    {"NAME: Download drive firmware\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7] [forceActivate]\n"
     "\n"
     "DESCRIPTION: This command downloads firmware from a file to the drive.\n"
     "\n"
     "OPTIONS:\n"
     "src - the firmware file\n"
     "satabridge - the drive is behind a SATA bridge\n"
     "mode - 5 or 7\n"
     "forceActivate - activate the firmware at once\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // detailed 139: /cx/ex download src
    {"NAME: Download enclosure firmware\n"
     "\n"
     "SYNTAX: %s /cx/ex download src=<filepath> [forceActivate]\n"
     "\n"
     "DESCRIPTION: This command downloads firmware from a file to the enclosure.\n"
     "\n"
     "OPTIONS:\n"
     "src - the firmware file\n"
     "forceActivate - activate the firmware at once\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id.\n",
     0, 0, 3, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // detailed 140: /cx[/ex]/sx secureerase
    {"NAME: Secure erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx secureerase [force]\n"
     "\n"
     "DESCRIPTION: This command erases the self-encrypting drive by changing its key.\n"
     "\n"
     "OPTIONS:\n"
     "force - erase without confirmation\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_SECUREERASE, TOKEN_TAG_DETAILED}},
    // detailed 141: /cx[/ex]/sx start erase
    {"NAME: Start erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start erase [simple| normal| thorough | standard| threepass | crypto] \n"
     "\t[patternA=<val>] [patternB=<val>]\n"
     "\n"
     "DESCRIPTION: This command starts the erase of the drive with the given pattern.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 142: /cx[/ex]/sx stop erase
    {"NAME: Stop erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop erase\n"
     "\n"
     "DESCRIPTION: This command stops the erase of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 143: /cx[/ex]/sx show erase
    {"NAME: Show erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show erase\n"
     "\n"
     "DESCRIPTION: This command shows the progress of the erase of the drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // detailed 144: /cx[/ex]/sx show rawdata pageaddr
    {"NAME: Show raw data\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show rawdata pageaddr=<pageaddress in hex> file=<filename>\n"
     "\n"
     "DESCRIPTION: This command saves a raw page of the drive into a file.\n"
     "\n"
     "OPTIONS:\n"
     "pageaddr - address of the page in hex\n"
     "file - the output file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_RAWDATA, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_RAWDATA, TOKEN_PAGEADDR, TOKEN_TAG_DETAILED}},
    // detailed 145: /cx[/ex]/sx set bootdrive
    {"NAME: Set boot drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set bootdrive=<on|off>\n"
     "\n"
     "DESCRIPTION: This command makes the drive the boot drive of the controller, or\n"
     "         no longer.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // detailed 146: /cx/vx set bootdrive
    {"NAME: Set boot drive\n"
     "\n"
     "SYNTAX: %s /cx/vx set bootdrive=<on|off>\n"
     "\n"
     "DESCRIPTION: This command makes the virtual drive the boot drive of the\n"
     "         controller, or no longer.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // detailed 147: /cx show bootdrive
    {"NAME: Show boot drive\n"
     "\n"
     "SYNTAX: %s /cx show bootdrive\n"
     "\n"
     "DESCRIPTION: This command shows the boot drive of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // detailed 148: /cx set bootwithpinnedcache
    {"NAME: Set boot with pinned cache\n"
     "\n"
     "SYNTAX: %s /cx set bootwithpinnedcache=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the controller boots when it holds\n"
     "         pinned (preserved) cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_DETAILED}},
    // detailed 149: /cx show bootwithpinnedcache
    {"NAME: Show boot with pinned cache\n"
     "\n"
     "SYNTAX: %s /cx show bootwithpinnedcache\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller boots when it holds\n"
     "         pinned (preserved) cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 150: /cx set activityforlocate
    {"NAME: Set activity for locate\n"
     "\n"
     "SYNTAX: %s /cx set activityforlocate=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether drive activity is shown while a drive is\n"
     "         being located.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_DETAILED}},
    // detailed 151: /cx show activityforlocate
    {"NAME: Show activity for locate\n"
     "\n"
     "SYNTAX: %s /cx show activityforlocate\n"
     "\n"
     "DESCRIPTION: This command shows whether drive activity is shown while a drive\n"
     "         is being located.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 152: /cx set copyback
    {"NAME: Set copyback\n"
     "\n"
     "SYNTAX: %s /cx set copyback=<on|off> type=smartssd|smarthdd|all\n"
     "\n"
     "DESCRIPTION: This command sets the copyback settings of the controller, also on\n"
     "         SMART errors of hard drives and SSDs.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // detailed 153: /cx show copyback
    {"NAME: Show copyback\n"
     "\n"
     "SYNTAX: %s /cx show copyback\n"
     "\n"
     "DESCRIPTION: This command shows the copyback settings of the controller, also\n"
     "         on SMART errors of hard drives and SSDs.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 154: /cx set jbod
    {"NAME: Set JBOD\n"
     "\n"
     "SYNTAX: %s /cx set jbod=<on|off> [force]\n"
     "\n"
     "DESCRIPTION: This command sets whether drives can be exposed to the host as\n"
     "         JBOD drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_DETAILED}},
    // detailed 155: /cx show jbod
    {"NAME: Show JBOD\n"
     "\n"
     "SYNTAX: %s /cx show jbod\n"
     "\n"
     "DESCRIPTION: This command shows whether drives can be exposed to the host as\n"
     "         JBOD drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 156: /cx set assemblynumber
    {"NAME: Set assembly number\n"
     "\n"
     "SYNTAX: %s /cx set assemblynumber=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the board assembly number of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_DETAILED}},
    // detailed 157: /cx show assemblynumber
    {"NAME: Show assembly number\n"
     "\n"
     "SYNTAX: %s /cx show assemblynumber\n"
     "\n"
     "DESCRIPTION: This command shows the board assembly number of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 158: /cx set tracernumber
    {"NAME: Set tracer number\n"
     "\n"
     "SYNTAX: %s /cx set tracernumber=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the board tracer number of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TRACERNUMBER, TOKEN_TAG_DETAILED}},
    // detailed 159: /cx show tracernumber
    {"NAME: Show tracer number\n"
     "\n"
     "SYNTAX: %s /cx show tracernumber\n"
     "\n"
     "DESCRIPTION: This command shows the board tracer number of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TRACERNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 160: /cx set updatevpd file
    {"NAME: Set update VPD\n"
     "\n"
     "SYNTAX: %s /cx set updatevpd file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command builds the VPD of the controller from a text file and\n"
     "         writes it.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_UPDATE_VPD, TOKEN_TAG_DETAILED}},
    // detailed 161: /cx show vpd
    {"NAME: Show VPD\n"
     "\n"
     "SYNTAX: %s /cx show vpd\n"
     "\n"
     "DESCRIPTION: This command shows the vital product data of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_VPD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 162: /cx show boardname
    {"NAME: Show board name\n"
     "\n"
     "SYNTAX: %s /cx show boardname\n"
     "\n"
     "DESCRIPTION: This command shows the board name of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BOARDNAME, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 163: /cx set sasadd
    {"NAME: Set SAS address\n"
     "\n"
     "SYNTAX: %s /cx set sasadd=<value> [devicename|methodport]\n"
     "\n"
     "DESCRIPTION: This command sets the SAS addresses of the controller PHYs.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADD, TOKEN_TAG_DETAILED}},
    // detailed 164: /cx set sasaddhi
    {"NAME: Set SAS address high\n"
     "\n"
     "SYNTAX: %s /cx set sasaddhi=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the high part of the SAS address of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDHI, TOKEN_TAG_DETAILED}},
    // detailed 165: /cx show sasadd
    {"NAME: Show SAS address\n"
     "\n"
     "SYNTAX: %s /cx show sasadd\n"
     "\n"
     "DESCRIPTION: This command shows the SAS addresses of the controller PHYs.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SASADD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 166: /cx set autorebuild
    {"NAME: Set auto rebuild\n"
     "\n"
     "SYNTAX: %s /cx set autorebuild=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether a rebuild starts by itself when a drive\n"
     "         is replaced.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 167: /cx set ldlimit
    {"NAME: Set LD limit\n"
     "\n"
     "SYNTAX: %s /cx set ldlimit=<default|max>\n"
     "\n"
     "DESCRIPTION: This command sets the limit on the number of virtual drives\n"
     "         (default or max).\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LDRESTRICT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 168: /cx show autorebuild
    {"NAME: Show auto rebuild\n"
     "\n"
     "SYNTAX: %s /cx show autorebuild\n"
     "\n"
     "DESCRIPTION: This command shows whether a rebuild starts by itself when a drive\n"
     "         is replaced.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 169: /cx set autopdcache
    {"NAME: Set auto PD cache\n"
     "\n"
     "SYNTAX: %s /cx set autopdcache=<off|r0>\n"
     "\n"
     "DESCRIPTION: This command sets the automatic cache of unconfigured drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOPDCACHE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 170: /cx show autopdcache
    {"NAME: Show auto PD cache\n"
     "\n"
     "SYNTAX: %s /cx show autopdcache\n"
     "\n"
     "DESCRIPTION: This command shows the automatic cache of unconfigured drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOPDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 171: /cx set cachebypass
    {"NAME: Set cache bypass\n"
     "\n"
     "SYNTAX: %s /cx set cachebypass=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the controller may bypass its cache for\n"
     "         I/O.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CACHEBYPASS, TOKEN_TAG_DETAILED}},
    // detailed 172: /cx show cachebypass
    {"NAME: Show cache bypass\n"
     "\n"
     "SYNTAX: %s /cx show cachebypass\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller may bypass its cache for\n"
     "         I/O.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 173: /cx set usefdeonlyencrypt
    {"NAME: Set use FDE only encryption\n"
     "\n"
     "SYNTAX: %s /cx set usefdeonlyencrypt=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether only full-disk-encryption drives are\n"
     "         used for secured configurations.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_DETAILED}},
    // detailed 174: /cx show usefdeonlyencrypt
    {"NAME: Show use FDE only encryption\n"
     "\n"
     "SYNTAX: %s /cx show usefdeonlyencrypt\n"
     "\n"
     "DESCRIPTION: This command shows whether only full-disk-encryption drives are\n"
     "         used for secured configurations.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 175: /cx set prcorrectunconfiguredareas
    {"NAME: Set patrol read correct unconfigured areas\n"
     "\n"
     "SYNTAX: %s /cx set prcorrectunconfiguredareas=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether patrol read corrects media errors in\n"
     "         unconfigured areas.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_DETAILED}},
    // detailed 176: /cx show prcorrectunconfiguredareas
    {"NAME: Show patrol read correct unconfigured areas\n"
     "\n"
     "SYNTAX: %s /cx show prcorrectunconfiguredareas\n"
     "\n"
     "DESCRIPTION: This command shows whether patrol read corrects media errors in\n"
     "         unconfigured areas.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 177: /cx set batterywarning
    {"NAME: Set battery warning\n"
     "\n"
     "SYNTAX: %s /cx set batterywarning=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the controller warns at boot when the\n"
     "         battery is missing.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BATTERYWARNING, TOKEN_TAG_DETAILED}},
    // detailed 178: /cx show batterywarning
    {"NAME: Show battery warning\n"
     "\n"
     "SYNTAX: %s /cx show batterywarning\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller warns at boot when the\n"
     "         battery is missing.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 179: /cx set abortcconerror
    {"NAME: Set abort CC on error\n"
     "\n"
     "SYNTAX: %s /cx set abortcconerror=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether a consistency check stops at the first\n"
     "         inconsistency.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ABORTCCONERROR, TOKEN_TAG_DETAILED}},
    // detailed 180: /cx show abortcconerror
    {"NAME: Show abort CC on error\n"
     "\n"
     "SYNTAX: %s /cx show abortcconerror\n"
     "\n"
     "DESCRIPTION: This command shows whether a consistency check stops at the first\n"
     "         inconsistency.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 181: /cx set ncq
    {"NAME: Set NCQ\n"
     "\n"
     "SYNTAX: %s /cx set ncq=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether native command queuing is used on SATA\n"
     "         drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MNCQ, TOKEN_TAG_DETAILED}},
    // detailed 182: /cx set configautobalance
    {"NAME: Set configuration auto balance\n"
     "\n"
     "SYNTAX: %s /cx set configautobalance=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the controller balances new\n"
     "         configurations automatically.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CONFIGAUTOBALANCE, TOKEN_TAG_DETAILED}},
    // detailed 183: /cx show ncq
    {"NAME: Show NCQ\n"
     "\n"
     "SYNTAX: %s /cx show ncq\n"
     "\n"
     "DESCRIPTION: This command shows whether native command queuing is used on SATA\n"
     "         drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 184: /cx show configautobalance
    {"NAME: Show configuration auto balance\n"
     "\n"
     "SYNTAX: %s /cx show configautobalance\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller balances new\n"
     "         configurations automatically.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CONFIGAUTOBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 185: /cx set maintainpdfailhistory
    {"NAME: Set maintain PD fail history\n"
     "\n"
     "SYNTAX: %s /cx set maintainpdfailhistory=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the controller keeps the history of\n"
     "         failed drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_DETAILED}},
    // detailed 186: /cx show maintainpdfailhistory
    {"NAME: Show maintain PD fail history\n"
     "\n"
     "SYNTAX: %s /cx show maintainpdfailhistory\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller keeps the history of\n"
     "         failed drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 187: /cx set restorehotspare
    {"NAME: Set restore hot spare\n"
     "\n"
     "SYNTAX: %s /cx set restorehotspare=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether a hot spare is restored when its drive\n"
     "         is inserted again.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_DETAILED}},
    // detailed 188: /cx show restorehotspare
    {"NAME: Show restore hot spare\n"
     "\n"
     "SYNTAX: %s /cx show restorehotspare\n"
     "\n"
     "DESCRIPTION: This command shows whether a hot spare is restored when its drive\n"
     "         is inserted again.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 189: /cx set bios
    {"NAME: Set BIOS\n"
     "\n"
     "SYNTAX: %s /cx set bios [state=<on|off>] [Mode=<SOE|PE|IE|SME>] [abs=<on|off>] [DeviceExposure=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets the BIOS settings of the controller: state, mode\n"
     "         on errors, automatic boot selection and device exposure.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BIOS, TOKEN_TAG_DETAILED}},
    // detailed 190: /cx show bios
    {"NAME: Show BIOS\n"
     "\n"
     "SYNTAX: %s /cx show bios\n"
     "\n"
     "DESCRIPTION: This command shows the BIOS settings of the controller: state,\n"
     "         mode on errors, automatic boot selection and device exposure.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 191: /cx set alarm
    {"NAME: Set alarm\n"
     "\n"
     "SYNTAX: %s /cx set alarm=<on|off|silence>\n"
     "\n"
     "DESCRIPTION: This command sets the state of the controller alarm.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CTRL_ALARM, TOKEN_TAG_DETAILED}},
    // detailed 192: /cx show alarm
    {"NAME: Show alarm\n"
     "\n"
     "SYNTAX: %s /cx show alarm\n"
     "\n"
     "DESCRIPTION: This command shows the state of the controller alarm.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 193: /cx set foreignautoimport
    {"NAME: Set foreign auto import\n"
     "\n"
     "SYNTAX: %s /cx set foreignautoimport=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether foreign configurations are imported\n"
     "         automatically at boot.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_DETAILED}},
    // detailed 194: /cx show foreignautoimport
    {"NAME: Show foreign auto import\n"
     "\n"
     "SYNTAX: %s /cx show foreignautoimport\n"
     "\n"
     "DESCRIPTION: This command shows whether foreign configurations are imported\n"
     "         automatically at boot.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 195: /cx set directpdmapping
    {"NAME: Set direct PD mapping\n"
     "\n"
     "SYNTAX: %s /cx set directpdmapping=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether drives are mapped directly to the host.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_DETAILED}},
    // detailed 196: /cx show directpdmapping
    {"NAME: Show direct PD mapping\n"
     "\n"
     "SYNTAX: %s /cx show directpdmapping\n"
     "\n"
     "DESCRIPTION: This command shows whether drives are mapped directly to the host.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 197: /cx set rebuildrate
    {"NAME: Set rebuild rate\n"
     "\n"
     "SYNTAX: %s /cx set rebuildrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the share of the controller resources given to\n"
     "         rebuilds, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_REBUILDRATE, TOKEN_TAG_DETAILED}},
    // detailed 198: /cx show rebuildrate
    {"NAME: Show rebuild rate\n"
     "\n"
     "SYNTAX: %s /cx show rebuildrate\n"
     "\n"
     "DESCRIPTION: This command shows the share of the controller resources given to\n"
     "         rebuilds, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 199: /cx set loadbalancemode
    {"NAME: Set load balance mode\n"
     "\n"
     "SYNTAX: %s /cx set loadbalancemode=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether I/O is balanced over the ports of the\n"
     "         drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LOADBALANCE, TOKEN_TAG_DETAILED}},
    // detailed 200: /cx show loadbalancemode
    {"NAME: Show load balance mode\n"
     "\n"
     "SYNTAX: %s /cx show loadbalancemode\n"
     "\n"
     "DESCRIPTION: This command shows whether I/O is balanced over the ports of the\n"
     "         drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 201: /cx set eghs
    {"NAME: Set emergency hot spare\n"
     "\n"
     "SYNTAX: %s /cx set eghs [state=<on|off>] [eug=<on|off>] [smarter=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets the emergency hot-spare settings: global hot\n"
     "         spares, unconfigured good drives and SMART errors.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENBL_GHSP, TOKEN_TAG_DETAILED}},
    // detailed 202: /cx show eghs
    {"NAME: Show emergency hot spare\n"
     "\n"
     "SYNTAX: %s /cx show eghs\n"
     "\n"
     "DESCRIPTION: This command shows the emergency hot-spare settings: global hot\n"
     "         spares, unconfigured good drives and SMART errors.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 203: /cx set cacheflushint
    {"NAME: Set cache flush interval\n"
     "\n"
     "SYNTAX: %s /cx set cacheflushint=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the interval, in seconds, at which the\n"
     "         controller flushes its cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_DETAILED}},
    // detailed 204: /cx show cacheflushint
    {"NAME: Show cache flush interval\n"
     "\n"
     "SYNTAX: %s /cx show cacheflushint\n"
     "\n"
     "DESCRIPTION: This command shows the interval, in seconds, at which the\n"
     "         controller flushes its cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 205: /cx set prrate
    {"NAME: Set patrol read rate\n"
     "\n"
     "SYNTAX: %s /cx set prrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the share of the controller resources given to\n"
     "         patrol read, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREADRATE, TOKEN_TAG_DETAILED}},
    // detailed 206: /cx show prrate
    {"NAME: Show patrol read rate\n"
     "\n"
     "SYNTAX: %s /cx show prrate\n"
     "\n"
     "DESCRIPTION: This command shows the share of the controller resources given to\n"
     "         patrol read, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 207: /cx set ccrate
    {"NAME: Set CC rate\n"
     "\n"
     "SYNTAX: %s /cx set ccrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the share of the controller resources given to\n"
     "         consistency checks, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CCRATE, TOKEN_TAG_DETAILED}},
    // detailed 208: /cx show ccrate
    {"NAME: Show CC rate\n"
     "\n"
     "SYNTAX: %s /cx show ccrate\n"
     "\n"
     "DESCRIPTION: This command shows the share of the controller resources given to\n"
     "         consistency checks, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 209: /cx set bgirate
    {"NAME: Set BGI rate\n"
     "\n"
     "SYNTAX: %s /cx set bgirate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the share of the controller resources given to\n"
     "         background initialization, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BGIRATE, TOKEN_TAG_DETAILED}},
    // detailed 210: /cx show bgirate
    {"NAME: Show BGI rate\n"
     "\n"
     "SYNTAX: %s /cx show bgirate\n"
     "\n"
     "DESCRIPTION: This command shows the share of the controller resources given to\n"
     "         background initialization, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 211: /cx set dpm
    {"NAME: Set DPM\n"
     "\n"
     "SYNTAX: %s /cx set dpm=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether drive performance monitoring is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DPM, TOKEN_TAG_DETAILED}},
    // detailed 212: /cx show dpm
    {"NAME: Show DPM\n"
     "\n"
     "SYNTAX: %s /cx show dpm\n"
     "\n"
     "DESCRIPTION: This command shows whether drive performance monitoring is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 213: /cx set sgpioforce
    {"NAME: Set SGPIO force\n"
     "\n"
     "SYNTAX: %s /cx set sgpioforce=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the SGPIO interface is forced.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SGPIOFORCE, TOKEN_TAG_DETAILED}},
    // detailed 214: /cx show sgpioforce
    {"NAME: Show SGPIO force\n"
     "\n"
     "SYNTAX: %s /cx show sgpioforce\n"
     "\n"
     "DESCRIPTION: This command shows whether the SGPIO interface is forced.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 215: /cx set migraterate
    {"NAME: Set migrate rate\n"
     "\n"
     "SYNTAX: %s /cx set migraterate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the share of the controller resources given to\n"
     "         migrations, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_RECONRATE, TOKEN_TAG_DETAILED}},
    // detailed 216: /cx set supportssdpatrolread
    {"NAME: Set support SSD patrol read\n"
     "\n"
     "SYNTAX: %s /cx set supportssdpatrolread=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether patrol read runs on SSDs.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUPPORTSSDPATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 217: /cx show migraterate
    {"NAME: Show migrate rate\n"
     "\n"
     "SYNTAX: %s /cx show migraterate\n"
     "\n"
     "DESCRIPTION: This command shows the share of the controller resources given to\n"
     "         migrations, in per cent.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 218: /cx set spinupdrivecount
    {"NAME: Set spin up drive count\n"
     "\n"
     "SYNTAX: %s /cx set spinupdrivecount=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the number of drives that spin up at the same\n"
     "         time.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SPINUPDRVCNT, TOKEN_TAG_DETAILED}},
    // detailed 219: /cx show spinupdrivecount
    {"NAME: Show spin up drive count\n"
     "\n"
     "SYNTAX: %s /cx show spinupdrivecount\n"
     "\n"
     "DESCRIPTION: This command shows the number of drives that spin up at the same\n"
     "         time.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 220: /cx show wbsupport
    {"NAME: Show WB support\n"
     "\n"
     "SYNTAX: %s /cx show wbsupport\n"
     "\n"
     "DESCRIPTION: This command shows whether the controller supports write back.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_WBSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 221: /cx set spinupdelay
    {"NAME: Set spin up delay\n"
     "\n"
     "SYNTAX: %s /cx set spinupdelay=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the delay, in seconds, between drive spin-up\n"
     "         groups.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SPINUPDELAY, TOKEN_TAG_DETAILED}},
    // detailed 222: /cx show spinupdelay
    {"NAME: Show spin up delay\n"
     "\n"
     "SYNTAX: %s /cx show spinupdelay\n"
     "\n"
     "DESCRIPTION: This command shows the delay, in seconds, between drive spin-up\n"
     "         groups.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 223: /cx set coercion
    {"NAME: Set coercion\n"
     "\n"
     "SYNTAX: %s /cx set coercion=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the coercion mode of drive capacities.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MCOERCIONMODE, TOKEN_TAG_DETAILED}},
    // detailed 224: /cx show coercion
    {"NAME: Show coercion\n"
     "\n"
     "SYNTAX: %s /cx show coercion\n"
     "\n"
     "DESCRIPTION: This command shows the coercion mode of drive capacities.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 225: /cx set limitMaxRateSATA
    {"NAME: Set limit max rate SATA\n"
     "\n"
     "SYNTAX: %s /cx set limitMaxRateSATA=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the link rate of SATA drives is limited\n"
     "         to 3 Gb/s.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LIMIT_SATA_3G, TOKEN_TAG_DETAILED}},
    // detailed 226: /cx show limitMaxRateSATA
    {"NAME: Show limit max rate SATA\n"
     "\n"
     "SYNTAX: %s /cx show limitMaxRateSATA\n"
     "\n"
     "DESCRIPTION: This command shows whether the link rate of SATA drives is limited\n"
     "         to 3 Gb/s.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LIMIT_SATA_3G, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 227: /cx set HDDThermalPollInterval
    {"NAME: Set HDD thermal poll interval\n"
     "\n"
     "SYNTAX: %s /cx set HDDThermalPollInterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the interval at which the temperature of hard\n"
     "         drives is read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_HDDTHERMALPOLLINT, TOKEN_TAG_DETAILED}},
    // detailed 228: /cx show HDDThermalPollInterval
    {"NAME: Show HDD thermal poll interval\n"
     "\n"
     "SYNTAX: %s /cx show HDDThermalPollInterval\n"
     "\n"
     "DESCRIPTION: This command shows the interval at which the temperature of hard\n"
     "         drives is read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_HDDTHERMALPOLLINT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 229: /cx set SSDThermalPollInterval
    {"NAME: Set SSD thermal poll interval\n"
     "\n"
     "SYNTAX: %s /cx set SSDThermalPollInterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the interval at which the temperature of SSDs is\n"
     "         read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SSDTHERMALPOLLINT, TOKEN_TAG_DETAILED}},
    // detailed 230: /cx show SSDThermalPollInterval
    {"NAME: Show SSD thermal poll interval\n"
     "\n"
     "SYNTAX: %s /cx show SSDThermalPollInterval\n"
     "\n"
     "DESCRIPTION: This command shows the interval at which the temperature of SSDs\n"
     "         is read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SSDTHERMALPOLLINT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 231: /cx set smartpollinterval
    {"NAME: Set SMART poll interval\n"
     "\n"
     "SYNTAX: %s /cx set smartpollinterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the interval, in seconds, at which the SMART\n"
     "         data of the drives is read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_DETAILED}},
    // detailed 232: /cx show smartpollinterval
    {"NAME: Show SMART poll interval\n"
     "\n"
     "SYNTAX: %s /cx show smartpollinterval\n"
     "\n"
     "DESCRIPTION: This command shows the interval, in seconds, at which the SMART\n"
     "         data of the drives is read.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 233: /cx set eccbucketsize
    {"NAME: Set ECC bucket size\n"
     "\n"
     "SYNTAX: %s /cx set eccbucketsize=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the size of the ECC error bucket.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_DETAILED}},
    // detailed 234: /cx show eccbucketsize
    {"NAME: Show ECC bucket size\n"
     "\n"
     "SYNTAX: %s /cx show eccbucketsize\n"
     "\n"
     "DESCRIPTION: This command shows the size of the ECC error bucket.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 235: /cx set eccbucketleakrate
    {"NAME: Set ECC bucket leak rate\n"
     "\n"
     "SYNTAX: %s /cx set eccbucketleakrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the leak rate of the ECC error bucket, in\n"
     "         minutes.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_DETAILED}},
    // detailed 236: /cx show eccbucketleakrate
    {"NAME: Show ECC bucket leak rate\n"
     "\n"
     "SYNTAX: %s /cx show eccbucketleakrate\n"
     "\n"
     "DESCRIPTION: This command shows the leak rate of the ECC error bucket, in\n"
     "         minutes.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 237: /cx set backplane mode
    {"NAME: Set backplane\n"
     "\n"
     "SYNTAX: %s /cx set backplane mode=<value> [expose=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets the backplane mode and whether the backplane is\n"
     "         exposed.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_AUTOBACKPLANE, TOKEN_TAG_DETAILED}},
    // detailed 238: /cx show backplane
    {"NAME: Show backplane\n"
     "\n"
     "SYNTAX: %s /cx show backplane\n"
     "\n"
     "DESCRIPTION: This command shows the backplane mode and whether the backplane is\n"
     "         exposed.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 239: /cx show perfmode
    {"NAME: Show performance mode\n"
     "\n"
     "SYNTAX: %s /cx show perfmode\n"
     "\n"
     "DESCRIPTION: This command shows the performance mode of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 240: /cx set perfmode
    {"NAME: Set performance mode\n"
     "\n"
     "SYNTAX: %s /cx set perfmode=<value> [maxflushlines=<value> numiostoorder=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets the performance mode of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERFMODE, TOKEN_TAG_DETAILED}},
    // detailed 241: /cx show perfmodevalues
    {"NAME: Show performance mode values\n"
     "\n"
     "SYNTAX: %s /cx show perfmodevalues\n"
     "\n"
     "DESCRIPTION: This command shows the values of the performance modes of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODEVALUES, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 242: /cx set pi
    {"NAME: Set PI\n"
     "\n"
     "SYNTAX: %s /cx set pi [state=<on|off>] [import=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets the protection information settings of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_DETAILED}},
    // detailed 243: /cx show pi
    {"NAME: Show PI\n"
     "\n"
     "SYNTAX: %s /cx show pi\n"
     "\n"
     "DESCRIPTION: This command shows the protection information settings of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 244: /cx set time
    {"NAME: Set time\n"
     "\n"
     "SYNTAX: %s /cx set time=<yyyymmdd hh:mm:ss | systemtime>\n"
     "\n"
     "DESCRIPTION: This command sets the date and time of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TIME, TOKEN_TAG_DETAILED}},
    // detailed 245: /cx show time
    {"NAME: Show time\n"
     "\n"
     "SYNTAX: %s /cx show time\n"
     "\n"
     "DESCRIPTION: This command shows the date and time of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 246: /cx set ds
    {"NAME: Set DS\n"
     "\n"
     "SYNTAX: %s /cx set ds=off type=1|2|3|4 \n"
     "%s /cx set ds=on type=1|2 [properties] \n"
     "%s /cx set ds=on type=3|4 DefaultLdType=<val> [properties] \n"
     "%s /cx set ds [properties]\n"
     "\n"
     "DESCRIPTION: This command sets the power-saving (dimmer switch) settings of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DS, TOKEN_TAG_DETAILED}},
    // detailed 247: /cx show ds
    {"NAME: Show DS\n"
     "\n"
     "SYNTAX: %s /cx show ds\n"
     "\n"
     "DESCRIPTION: This command shows the power-saving (dimmer switch) settings of\n"
     "         the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 248: /cx show pci
    {"NAME: Show PCI\n"
     "\n"
     "SYNTAX: %s /cx show pci\n"
     "\n"
     "DESCRIPTION: This command shows the PCI information of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PCI, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 249: /cx set factory defaults
    {"NAME: Set factory defaults\n"
     "\n"
     "SYNTAX: %s /cx set factory defaults\n"
     "\n"
     "DESCRIPTION: This command sets the factory defaults of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_FACTORY_DEFAULTS, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_DEFAULTS, TOKEN_TAG_DETAILED}},
    // detailed 250: /cx set factory
    {"NAME: Set factory\n"
     "\n"
     "SYNTAX: %s /cx set factory [setpcidata|setmfgdata|setmfcdata|sasaddress] file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the factory data of a file into the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_TAG_DETAILED}},
    // detailed 251: /cx Compare factory file
    {"NAME: Compare factory\n"
     "\n"
     "SYNTAX: %s /cx Compare factory file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command compares the factory data of the controller with\n"
     "         those of a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_FACTORY_SETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY, TOKEN_TAG_DETAILED}},
    // detailed 252: /cx download file
    {"NAME: Download controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk] \n"
     "\t[noverchk] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads the firmware of a file to the controller.\n"
     "\n"
     "OPTIONS:\n"
     "file - the firmware image\n"
     "fwtype - the type of the image\n"
     "ResetNow - activate the firmware without a reboot\n"
     "nosigchk - skip the signature check\n"
     "noverchk - skip the version check\n"
     "force - flash also when the checks fail\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // detailed 253: /cx download completeflash fileone
    {"NAME: Download complete flash\n"
     "\n"
     "SYNTAX: %s /cx download completeflash fileone=<filepath> filetwo=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads the complete flash of two files to the\n"
     "         controller.\n"
     "\n"
     "OPTIONS:\n"
     "fileone - the first image\n"
     "filetwo - the second image\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_COMPLETEFLASH, TOKEN_TAG_DETAILED}},
    // detailed 254: /cx download file
    {"NAME: Download firmware package\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> package [ResetNow] [nosigchk] [noverchk] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads a firmware package of a file to the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_FWPAKFLASH, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_PACKAGE, TOKEN_TAG_DETAILED}},
    // detailed 255: /cx flush|flushcache
    {"NAME: Flush cache\n"
     "\n"
     "SYNTAX: %s /cx flush|flushcache\n"
     "\n"
     "DESCRIPTION: This command flushes the cache of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TAG_FLUSH, TOKEN_TAG_DETAILED}},
    // detailed 256: /cx flush|flushcache
    {"NAME: Start flush\n"
     "\n"
     "SYNTAX: %s /cx [start] flush|flushcache [tervalune | jaskocache | ALL]\n"
     "\n"
     "DESCRIPTION: This command starts the flush of the Tervalune or Zavazideru\n"
     "         cache, or of all caches.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 257: /cx stop flush|flushcache tervalune|jaskocache
    {"NAME: Stop flush\n"
     "\n"
     "SYNTAX: %s /cx stop flush|flushcache tervalune|zavazideru\n"
     "\n"
     "DESCRIPTION: This command stops the flush of the Tervalune or Zavazideru cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 258: /cx show flush|flushcache tervalune|jaskocache
    {"NAME: Show flush\n"
     "\n"
     "SYNTAX: %s /cx show flush|flushcache tervalune|jaskocache \n"
     "\n"
     "DESCRIPTION: This command shows the progress of the flush of the Tervalune or\n"
     "         Zavazideru cache.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FLUSH_CACHE, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_FLUSH, TOKEN_TERVALUNE, TOKEN_TAG_DETAILED}},
    // detailed 259: /cx/px set linkspeed
    {"NAME: Set PHY link speed\n"
     "\n"
     "SYNTAX: %s /cx/px set linkspeed=0|1.5|3|6|12\n"
     "\n"
     "DESCRIPTION: This command sets the link speed limit of the PHY; 0 removes the\n"
     "         limit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/px - specifies the PHY where X is the PHY number.\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_SET, TOKEN_PHY_LINK_SPEED, TOKEN_PHY, TOKEN_TAG_DETAILED}},
    // detailed 260: /cx/lnx set lanespeed
    {"NAME: Set lane speed\n"
     "\n"
     "SYNTAX: %s /cx/lnx set lanespeed=0|2.5|5|8|12 \n"
     "\n"
     "DESCRIPTION: This command sets the speed of the lane. The change takes effect\n"
     "         after a reboot.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/lnx - specifies the lane where X is the lane number.\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_PCI_LANE_SPEED, TOKEN_LANE, TOKEN_TAG_DETAILED}},
    // detailed 261: /cx/px compare linkspeed
    {"NAME: Compare PHY link speed\n"
     "\n"
     "SYNTAX: %s /cx/px compare linkspeed=yy\n"
     "\n"
     "DESCRIPTION: This command compares the link rate of the PHY with the given\n"
     "         speed.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/px - specifies the PHY where X is the PHY number.\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_COMPARE, TOKEN_PHY_LINK_SPEED, TOKEN_PHY, TOKEN_TAG_DETAILED}},
    // detailed 262: /cx set pcilinkspeed
    {"NAME: Set PCI link speed\n"
     "\n"
     "SYNTAX: %s /cx set pcilinkspeed=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the PCI link speed of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FACTORY_SET_PCILINKSPPED, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PCI_SET_LINKSPEED, TOKEN_TAG_DETAILED}},
    // detailed 263: /cx set sbr
    {"NAME: Set SBR\n"
     "\n"
     "SYNTAX: %s /cx set sbr [file=<filepath>]\n"
     "\n"
     "DESCRIPTION: This command writes the SBR of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SBR, TOKEN_TAG_DETAILED}},
    // detailed 264: /cx/px show
    {"NAME: Show PHY\n"
     "\n"
     "SYNTAX: %s /cx/px show\n"
     "\n"
     "DESCRIPTION: This command shows the SAS address, link speed and device type of\n"
     "         the PHY.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/px - specifies the PHY where X is the PHY number.\n",
     0, 0, 5, {TOKEN_PHY, TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 265: /cx/lnx show
    {"NAME: Show lane\n"
     "\n"
     "SYNTAX: %s /cx/lnx show \n"
     "\n"
     "DESCRIPTION: This command shows the lanes of the controller with their speed.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/lnx - specifies the lane where X is the lane number.\n",
     0, 0, 5, {TOKEN_LANE, TOKEN_TAG_CTRL, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 266: /cx show linkconfig
    {"NAME: Show link configuration\n"
     "\n"
     "SYNTAX: %s /cx show linkconfig\n"
     "\n"
     "DESCRIPTION: This command shows the link configuration of the connectors of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LINK_INFO, TOKEN_TAG_DETAILED}},
    // detailed 267: /cx set linkconfig
    {"NAME: Set link configuration\n"
     "\n"
     "SYNTAX: %s /cx set linkconfig [connname=cn0,cn1] linkconfig=<val>\n"
     "\n"
     "DESCRIPTION: This command sets the link configuration of the connectors of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_DETAILED}},
    // detailed 268: /cx/px show all
    {"NAME: Show PHY details\n"
     "\n"
     "SYNTAX: %s /cx/px show all\n"
     "\n"
     "DESCRIPTION: This command shows the PHY with its error counters.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/px - specifies the PHY where X is the PHY number.\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_CTRL, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 269: /cx/bbu set
    {"NAME: Set BBU\n"
     "\n"
     "SYNTAX: %s /cx/bbu set [learnDelayInterval=<val>] [bbuMode=<val>] [learnStartTime=[DDD HH | off]] \n"
     "\t[autolearnmode=<val>] [powermode=sleep] [writeaccess=sealed]\n"
     "\n"
     "DESCRIPTION: This command sets the properties of the battery backup unit.\n"
     "\n"
     "OPTIONS:\n"
     "learnDelayInterval - delay of the learn cycle, in hours\n"
     "bbuMode - the battery mode\n"
     "learnStartTime - day and hour of the learn cycle, or off\n"
     "autolearnmode - the automatic learn mode\n"
     "powermode=sleep - put the battery to sleep\n"
     "writeaccess=sealed - seal the gas gauge\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     TOKEN_CPID_CTRL_BBUSET, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TAG_BBU, TOKEN_TAG_DETAILED}},
    // detailed 270: /cx/bbu show modes
    {"NAME: Show BBU modes\n"
     "\n"
     "SYNTAX: %s /cx/bbu show modes\n"
     "\n"
     "DESCRIPTION: This command shows the modes the battery backup unit supports.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_MODES, TOKEN_TAG_DETAILED}},
    // detailed 271: /cx/bbu show properties
    {"NAME: Show BBU properties\n"
     "\n"
     "SYNTAX: %s /cx/bbu show properties\n"
     "\n"
     "DESCRIPTION: This command shows the properties of the battery backup unit:\n"
     "         learn schedule and modes.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_PROP, TOKEN_TAG_DETAILED}},
    // detailed 272: /cx/bbu show gasgauge Offset
    {"NAME: Show BBU gas gauge\n"
     "\n"
     "SYNTAX: %s /cx/bbu show gasgauge Offset=xxxx Numbytes=n\n"
     "\n"
     "DESCRIPTION: This command shows a word of the gas gauge of the battery backup\n"
     "         unit.\n"
     "\n"
     "OPTIONS:\n"
     "Offset - offset of the word\n"
     "Numbytes - number of bytes\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_GASGAUGEGEEPDATA, TOKEN_TAG_DETAILED}},
    // detailed 273: /cx/bbu start retentiontest
    {"NAME: Start BBU retention test\n"
     "\n"
     "SYNTAX: %s /cx/bbu start retentiontest\n"
     "\n"
     "DESCRIPTION: This command starts the retention test of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     TOKEN_CPID_BBU_RETENTIONTEST, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_DETAILED}},
    // detailed 274: /cx/bbu start learn
    {"NAME: Start BBU learn\n"
     "\n"
     "SYNTAX: %s /cx/bbu start learn\n"
     "\n"
     "DESCRIPTION: This command starts the learn cycle of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // detailed 275: /cx/bbu show
    {"NAME: Show BBU summary\n"
     "\n"
     "SYNTAX: %s /cx/bbu show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 3, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 276: /cx/bbu show all
    {"NAME: Show BBU details\n"
     "\n"
     "SYNTAX: %s /cx/bbu show all\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 277: /cx/bbu show status
    {"NAME: Show BBU status\n"
     "\n"
     "SYNTAX: %s /cx/bbu show status\n"
     "\n"
     "DESCRIPTION: This command shows the status of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // detailed 278: /cx/bbu start learn
    {"NAME: Start BBU learn\n"
     "\n"
     "SYNTAX: %s /cx/bbu start learn\n"
     "\n"
     "DESCRIPTION: This command starts the learn cycle of the battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // detailed 279: /cx/bbu set mfg file
    {"NAME: Set BBU manufacturing data\n"
     "\n"
     "SYNTAX: %s /cx/bbu set mfg file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the manufacturing data of a file into the\n"
     "         battery backup unit.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/bbu - specifies the battery backup unit.\n",
     TOKEN_CPID_CTRL_BBUMFG, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_DETAILED}},
    // detailed 280: /cx/qv set SCAPVPD file
    {"NAME: Set SCAPVPD\n"
     "\n"
     "SYNTAX: %s /cx/qv set SCAPVPD file=<input file path> VPDPage=<SCapVPDFixed>\n"
     "\n"
     "DESCRIPTION: This command writes the VPD page of a file into the Sorvanique\n"
     "         module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     TOKEN_CPID_CTRL_SCAPVPD, 255, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SET, TOKEN_SCAPVPD, TOKEN_TAG_DETAILED}},
    // detailed 281: /cx/qv start learn
    {"NAME: Start Sorvanique learn\n"
     "\n"
     "SYNTAX: %s /cx/qv start learn\n"
     "\n"
     "DESCRIPTION: This command starts the learn cycle of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // detailed 282: /cx/qv start retentiontest
    {"NAME: Start Sorvanique retention test\n"
     "\n"
     "SYNTAX: %s /cx/qv start retentiontest\n"
     "\n"
     "DESCRIPTION: This command starts the retention test of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     TOKEN_CPID_BBU_RETENTIONTEST, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_DETAILED}},
    // detailed 283: /cx/qv show
    {"NAME: Show Sorvanique summary\n"
     "\n"
     "SYNTAX: %s /cx/qv show\n"
     "\n"
     "DESCRIPTION: This command shows the summary of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     0, 0, 3, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 284: /cx/qv show all
    {"NAME: Show Sorvanique details\n"
     "\n"
     "SYNTAX: %s /cx/qv show all\n"
     "\n"
     "DESCRIPTION: This command shows all the information of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // detailed 285: /cx/qv show status
    {"NAME: Show Sorvanique status\n"
     "\n"
     "SYNTAX: %s /cx/qv show status\n"
     "\n"
     "DESCRIPTION: This command shows the status of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // detailed 286: /cx/qv show learn
    {"NAME: Show Sorvanique learn\n"
     "\n"
     "SYNTAX: %s /cx/qv show learn\n"
     "\n"
     "DESCRIPTION: This command shows the learn schedule of the Sorvanique module.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     0, 0, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // detailed 287: /cx/qv show SCAPVPD file
    {"NAME: Show SCAPVPD\n"
     "\n"
     "SYNTAX: %s /cx/qv show SCAPVPD file=<output file path> VPDPage=<SCapVPDFixed>\n"
     "\n"
     "DESCRIPTION: This command saves the VPD page of the Sorvanique module into a\n"
     "         file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/qv - specifies the Sorvanique module.\n",
     TOKEN_CPID_CTRL_SCAPVPD, 255, 4, {TOKEN_OBJ_QV, TOKEN_TAG_SHOW, TOKEN_SCAPVPD, TOKEN_TAG_DETAILED}},
    // detailed 288: /cx show securitykey keyid
    {"NAME: Show security key identifier\n"
     "\n"
     "SYNTAX: %s /cx show securitykey keyid\n"
     "\n"
     "DESCRIPTION: This command shows the identifier of the security key of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // detailed 289: /cx start patrolread
    {"NAME: Start patrol read\n"
     "\n"
     "SYNTAX: %s /cx start patrolread\n"
     "\n"
     "DESCRIPTION: This command starts the patrol read of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 290: /cx stop patrolread
    {"NAME: Stop patrol read\n"
     "\n"
     "SYNTAX: %s /cx stop patrolread\n"
     "\n"
     "DESCRIPTION: This command stops the patrol read of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 291: /cx pause patrolread
    {"NAME: Pause patrol read\n"
     "\n"
     "SYNTAX: %s /cx pause patrolread\n"
     "\n"
     "DESCRIPTION: This command pauses the patrol read of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_PAUSE, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 292: /cx resume patrolread
    {"NAME: Resume patrol read\n"
     "\n"
     "SYNTAX: %s /cx resume patrolread\n"
     "\n"
     "DESCRIPTION: This command resumes the patrol read of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_RESUME, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 293: /cx show patrolRead
    {"NAME: Show patrol read\n"
     "\n"
     "SYNTAX: %s /cx show patrolRead\n"
     "\n"
     "DESCRIPTION: This command shows the patrol read settings and state of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 294: /cx show powermonitoringinfo
    {"NAME: Show power monitoring information\n"
     "\n"
     "SYNTAX: %s /cx show powermonitoringinfo\n"
     "\n"
     "DESCRIPTION: This command shows the power monitoring information of the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_POWER_MONITORING, TOKEN_TAG_DETAILED}},
    // detailed 295: /cx show ldlimit
    {"NAME: Show LD limit\n"
     "\n"
     "SYNTAX: %s /cx show ldlimit\n"
     "\n"
     "DESCRIPTION: This command shows the limit on the number of virtual drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LDRESTRICT, TOKEN_TAG_DETAILED}},
    // detailed 296: /cx set patrolread
    {"NAME: Set patrol read\n"
     "\n"
     "SYNTAX: %s /cx set patrolread = {{on mode=<auto|manual> }|{off}}\n"
     "\n"
     "DESCRIPTION: This command sets patrol read on or off and its mode.\n"
     "\n"
     "OPTIONS:\n"
     "mode - auto or manual\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 297: /cx set patrolread
    {"NAME: Set patrol read\n"
     "\n"
     "SYNTAX: %s /cx set patrolread [starttime=< yyyy/mm/dd hh>] \n"
     "\t[maxconcurrentpd =<value>] [includessds=<on|off>] [uncfgareas=on|off]\n"
     "\t[excludevd=x-y,z|none]\n"
     "\n"
     "DESCRIPTION: This command sets the schedule and options of patrol read.\n"
     "\n"
     "OPTIONS:\n"
     "starttime - first start\n"
     "maxconcurrentpd - drives checked at the same time\n"
     "includessds - include SSDs\n"
     "uncfgareas - also check unconfigured areas\n"
     "excludevd - virtual drives left out\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 298: /cx[/ex]/sx show diag smartlog
    {"NAME: Show diag smartlog\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show diag smartlog [file=filepath] \n"
     "\n"
     "DESCRIPTION: This command saves the SMART log of the drive into a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_SMARTLOG, TOKEN_TAG_DETAILED}},
    // detailed 299: /cx[/ex]/sx show diag paniclog
    {"NAME: Show diag paniclog\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show diag paniclog [Query] | [ExtractSlot=x] \n"
     "                                         | [EraseSlot=x] [file=filepath]\n"
     "\n"
     "DESCRIPTION: This command queries, extracts or erases the panic log slots of\n"
     "         the drive.\n"
     "\n"
     "OPTIONS:\n"
     "Query - show the slots\n"
     "ExtractSlot - save the slot into the file\n"
     "EraseSlot - erase the slot\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_PANICLOG, TOKEN_TAG_DETAILED}},
    // detailed 300: /cx[/ex]/sx show diag errorlog
    {"NAME: Show diag errorlog\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show diag errorlog [file=filepath] \n"
     "\n"
     "DESCRIPTION: This command saves the error log of the drive into a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_DFFDIAG, 255, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DIAG, TOKEN_TAG_ERRORLOG, TOKEN_TAG_DETAILED}},
    // detailed 301: /cx del Zavazideru
    {"NAME: Delete Zavazideru\n"
     "\n"
     "SYNTAX: %s /cx del Zavazideru [force]\n"
     "\n"
     "DESCRIPTION: This command deletes the virtual drives on the flash devices of\n"
     "         the controller.\n"
     "\n"
     "OPTIONS:\n"
     "force - delete without confirmation\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_DELZAVAZIDERU, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TAG_ZAVAZIDERU, TOKEN_TAG_DETAILED}},
    // detailed 302: /cx set patrolread delay
    {"NAME: Set patrol read delay\n"
     "\n"
     "SYNTAX: %s /cx set patrolread delay = <value>\n"
     "\n"
     "DESCRIPTION: This command sets the delay, in hours, between two patrol reads.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // detailed 303: /cx show badblocks
    {"NAME: Show bad blocks\n"
     "\n"
     "SYNTAX: %s /cx show badblocks\n"
     "\n"
     "DESCRIPTION: This command shows the bad block counts of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BADBLOCKS, TOKEN_TAG_DETAILED}},
    // detailed 304: /cx flasherase
    {"NAME: Flash erase\n"
     "\n"
     "SYNTAX: %s /cx flasherase \n"
     "\n"
     "DESCRIPTION: This command erases the flash of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_FLASHERASE, TOKEN_TAG_DETAILED}},
    // detailed 305: /cx shutdown
    {"NAME: Shutdown\n"
     "\n"
     "SYNTAX: %s /cx shutdown \n"
     "\n"
     "DESCRIPTION: This command shuts the controller down.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_SHUTDOWN, 0, 3, {TOKEN_TAG_CTRL, TOKEN_SHUTDOWN, TOKEN_TAG_DETAILED}},
    // detailed 306: /cx/mx set mode
    {"NAME: Set connector mode\n"
     "\n"
     "SYNTAX: %s /cx/mx set mode=<Internal | External | Auto> \n"
     "\n"
     "DESCRIPTION: This command sets the mode of the connector (mux port).\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/mx - specifies the mux port where X is the connector number.\n",
     TOKEN_CPID_CTRL_CONNECTORMODE, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_MX, TOKEN_TAG_SET, TOKEN_MODE, TOKEN_TAG_DETAILED}},
    // detailed 307: /cx/mx show
    {"NAME: Show connector mode\n"
     "\n"
     "SYNTAX: %s /cx/mx show \n"
     "\n"
     "DESCRIPTION: This command shows the mode of the connectors (mux ports).\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/mx - specifies the mux port where X is the connector number.\n",
     TOKEN_CPID_CTRL_CONNECTORMODE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_MX, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 308: /cx transform iKt
    {"NAME: Transform\n"
     "\n"
     "SYNTAX: %s /cx transform iKt \n"
     "\n"
     "DESCRIPTION: This command downgrades the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TRANSFORM, TOKEN_TAG_DETAILED}},
    // detailed 309: /cx restart
    {"NAME: Restart\n"
     "\n"
     "SYNTAX: %s /cx restart \n"
     "\n"
     "DESCRIPTION: This command restarts the controller without a reboot of the\n"
     "         system.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_RESTART, TOKEN_TAG_DETAILED}},
    // detailed 310: /cx show SubOEMId
    {"NAME: Show SubOEMId\n"
     "\n"
     "SYNTAX: %s /cx show SubOEMId\n"
     "\n"
     "DESCRIPTION: This command shows the sub OEM identifier of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SUBOEMID, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUBOEMID, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 311: /cx set SubOEMId
    {"NAME: Set SubOEMId\n"
     "\n"
     "SYNTAX: %s /cx set SubOEMId=<value>\n"
     "\n"
     "DESCRIPTION: This command sets the sub OEM identifier of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SUBOEMID, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUBOEMID, TOKEN_TAG_DETAILED}},
    // detailed 312: /cx set MFG file
    {"NAME: Set manufacturing data\n"
     "\n"
     "SYNTAX: %s /cx set MFG file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes the manufacturing data of a file into the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_MFGSETTINGS, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_DETAILED}},
    // detailed 313: /cx/vx show BBMT
    {"NAME: Show BBMT\n"
     "\n"
     "SYNTAX: %s /cx/vx show BBMT\n"
     "\n"
     "DESCRIPTION: This command shows the bad block management table counts of the\n"
     "         virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_BBMT, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BBMT, TOKEN_TAG_DETAILED}},
    // detailed 314: /cx/vx Delete BBMT
    {"NAME: Delete BBMT\n"
     "\n"
     "SYNTAX: %s /cx/vx delete BBMT\n"
     "\n"
     "DESCRIPTION: This command clears the bad block management table of the virtual\n"
     "         drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_BBMT, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_BBMT, TOKEN_TAG_DETAILED}},
    // detailed 315: /cx delete NVRAM
    {"NAME: Delete NVRAM\n"
     "\n"
     "SYNTAX: %s /cx delete NVRAM\n"
     "\n"
     "DESCRIPTION: This command clears the NVRAM of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_NVRAM, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_NVRAM, TOKEN_TAG_DETAILED}},
    // detailed 316: /cx[/ex]/sx start format
    {"NAME: Start format\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start format [thorough]\n"
     "\n"
     "DESCRIPTION: This command formats the drives.\n"
     "\n"
     "OPTIONS:\n"
     "thorough - thorough format\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/ex - specifies the enclosure where X is the enclosure id (optional).\n"
     "/sx - specifies the slot where X is the slot number.\n",
     TOKEN_CPID_CTRL_FORMAT, 255, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_FORMAT, TOKEN_TAG_DETAILED}},
    // detailed 317: /cx get HWDevice deviceType
    {"NAME: Get hardware device page\n"
     "\n"
     "SYNTAX: %s /cx get HWDevice deviceType=<val> [bus=<val> slaveaddr=<val>] [startoffset=<val> size=<val>] file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command saves a hardware device page of the controller into a\n"
     "         file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_HW_DEVICE, TOKEN_TAG_DETAILED}},
    // detailed 318: /cx set HWDevice deviceType
    {"NAME: Set hardware device page\n"
     "\n"
     "SYNTAX: %s /cx set HWDevice deviceType=<val> [bus=<val> slaveaddr=<val>] [startoffset=<val> size=<val>] file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command writes a hardware device page of a file into the\n"
     "         controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_HW_DEVICE, TOKEN_TAG_DETAILED}},
    // detailed 319: /cx show dequeuelog file
    {"NAME: Show dequeue log\n"
     "\n"
     "SYNTAX: %s /cx show dequeuelog file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command saves the dequeue log of the controller into a file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DEQUEUELOG, TOKEN_TAG_DETAILED}},
    // detailed 320: /cx show memscrubpatterns
    {"NAME: Show memory scrub patterns\n"
     "\n"
     "SYNTAX: %s /cx show memscrubpatterns\n"
     "\n"
     "DESCRIPTION: This command shows the memory scrub patterns of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_MEM_SCRUB, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MEMSCRUBPATTERNS, TOKEN_TAG_DETAILED}},
    // detailed 321: /cx set memscrubpattern
    {"NAME: Set memory scrub pattern\n"
     "\n"
     "SYNTAX: %s /cx set memscrubpattern=<value> [force]\n"
     "\n"
     "DESCRIPTION: This command sets the memory scrub pattern of the controller.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_CTRL_MEM_SCRUB, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MEMSCRUBPATTERN, TOKEN_TAG_DETAILED}},
    // detailed 322: /cx set personality
    {"NAME: Set personality\n"
     "\n"
     "SYNTAX: %s /cx set personality=<RAID|HBA>\n"
     "\n"
     "DESCRIPTION: This command sets the personality of the controller (RAID or HBA).\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSONALITY, TOKEN_TAG_DETAILED}},
    // detailed 323: /cx show personality
    {"NAME: Show personality\n"
     "\n"
     "SYNTAX: %s /cx show personality\n"
     "\n"
     "DESCRIPTION: This command shows the personality of the controller (RAID or\n"
     "         HBA).\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 324: /cx set immediateio
    {"NAME: Set immediate IO\n"
     "\n"
     "SYNTAX: %s /cx set immediateio=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether immediate I/O is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_IMMEDIATE_IO, TOKEN_TAG_DETAILED}},
    // detailed 325: /cx set largeiosupport
    {"NAME: Set large IO support\n"
     "\n"
     "SYNTAX: %s /cx set largeiosupport=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether large I/O transfers are supported.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_DETAILED}},
    // detailed 326: /cx set driveactivityled
    {"NAME: Set drive activity LED\n"
     "\n"
     "SYNTAX: %s /cx set driveactivityled=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the drive activity LED is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_DETAILED}},
    // detailed 327: /cx set flushwriteverify
    {"NAME: Set flush write verify\n"
     "\n"
     "SYNTAX: %s /cx set flushwriteverify=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the cache flush is verified.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_DETAILED}},
    // detailed 328: /cx show flushwriteverify
    {"NAME: Show flush write verify\n"
     "\n"
     "SYNTAX: %s /cx show flushwriteverify\n"
     "\n"
     "DESCRIPTION: This command shows whether the cache flush is verified.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 329: /cx show largeiosupport
    {"NAME: Show large IO support\n"
     "\n"
     "SYNTAX: %s /cx show largeiosupport\n"
     "\n"
     "DESCRIPTION: This command shows whether large I/O transfers are supported.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 330: /cx set driveactivityled
    {"NAME: Set drive activity LED\n"
     "\n"
     "SYNTAX: %s /cx set driveactivityled=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether the drive activity LED is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_DETAILED}},
    // detailed 331: /cx show immediateio
    {"NAME: Show immediate IO\n"
     "\n"
     "SYNTAX: %s /cx show immediateio\n"
     "\n"
     "DESCRIPTION: This command shows whether immediate I/O is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_IMMEDIATE_IO, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 332: /cx show driveactivityled
    {"NAME: Show drive activity LED\n"
     "\n"
     "SYNTAX: %s /cx show driveactivityled\n"
     "\n"
     "DESCRIPTION: This command shows whether the drive activity LED is on.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 333: /cx set jbodwritecache
    {"NAME: Set JBOD write cache\n"
     "\n"
     "SYNTAX: %s /cx set jbodwritecache=<on|off|default>\n"
     "\n"
     "DESCRIPTION: This command sets the write cache policy of JBOD drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_JBODWRITECACHE, TOKEN_TAG_DETAILED}},
    // detailed 334: /cx show jbodwritecache
    {"NAME: Show JBOD write cache\n"
     "\n"
     "SYNTAX: %s /cx show jbodwritecache\n"
     "\n"
     "DESCRIPTION: This command shows the write cache policy of JBOD drives.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 335: /cx show pdfailevents
    {"NAME: Show PD fail events\n"
     "\n"
     "SYNTAX: %s /cx show pdfailevents [lastoneday] [lastseqnum=<val>] [file=<filepath>]\n"
     "\n"
     "DESCRIPTION: This command shows the drive media error events, or appends them\n"
     "         to a file.\n"
     "\n"
     "OPTIONS:\n"
     "lastoneday - the events of the last day\n"
     "lastseqnum - the events after that sequence number\n"
     "file - the media error file\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PDFAILEVENTS, TOKEN_TAG_DETAILED}},
    // detailed 336: /cx set pdfaileventoptions
    {"NAME: Set PD fail event options\n"
     "\n"
     "SYNTAX: %s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n"
     "\n"
     "DESCRIPTION: This command sets the options of drive failure detection:\n"
     "         detection type, corrective action and error threshold.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_DETAILED}},
    // detailed 337: /cx show pdfaileventoptions
    {"NAME: Show PD fail event options\n"
     "\n"
     "SYNTAX: %s /cx show pdfaileventoptions\n"
     "\n"
     "DESCRIPTION: This command shows the options of drive failure detection:\n"
     "         detection type, corrective action and error threshold.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 338: /cx/vx show vfmap
    {"NAME: Show VF map\n"
     "\n"
     "SYNTAX: %s /cx/vx show vfmap\n"
     "\n"
     "DESCRIPTION: This command shows the virtual function map of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_VFMAP, TOKEN_TAG_DETAILED}},
    // detailed 339: /cx/vx set vfmap
    {"NAME: Set VF map\n"
     "\n"
     "SYNTAX: %s /cx/vx set vfmap=<on|off> [force]\n"
     "\n"
     "DESCRIPTION: This command sets the virtual function map of the virtual drive.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/vx - specifies the virtual drive where X is the virtual drive number.\n",
     TOKEN_CPID_SET_VD_PROPERTY, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_VFMAP, TOKEN_TAG_DETAILED}},
    // detailed 340: /cx show AliLog
    {"NAME: show every information of the controller \n"
     "\n"
     "DESCRIPTION:Displays controller information, the configuration present on it,\n"
     "   events generated and the termlog on the controller.\n"
     "SYNTAX: %s /cx show AliLog [logfile[=filename]]\n"
     "OPTIONS:\n"
     "logfile - if file name is not specified it logs to vevavuv.log else to user given file\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_RV_ALILOG, TOKEN_TAG_DETAILED}},
    // detailed 341: /cx set config file
    {"NAME: Set config\n"
     "\n"
     "SYNTAX: %s /cx set config file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command restores the configuration of the controller from a\n"
     "         file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_GET_CONFIG, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CONFIG, TOKEN_TAG_DETAILED}},
    // detailed 342: /cx get config file
    {"NAME: Get config\n"
     "\n"
     "SYNTAX: %s /cx get config file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command saves the configuration of the controller into a\n"
     "         file.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     TOKEN_CPID_SET_GET_CONFIG, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_CONFIG, TOKEN_TAG_DETAILED}},
    // detailed 343: /cx/dx set transport
    {"NAME: Set transport\n"
     "\n"
     "SYNTAX: %s /cx/dx set transport=on/off [EDHSP=on/off] [SDHSP=on/off]\n"
     "\n"
     "DESCRIPTION: This command sets the drive group transport ready.\n"
     "\n"
     "OPTIONS:\n"
     "EDHSP - exclude dedicated hot spares\n"
     "SDHSP - include shared dedicated hot spares\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n"
     "/dx - specifies the drive group where X is the drive group number.\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_TRANSPORT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // detailed 344: /cx set largeQD
    {"NAME: Set large QD\n"
     "\n"
     "SYNTAX: %s /cx set largeQD=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets whether large queue depths are supported.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEQDEPTH, TOKEN_TAG_DETAILED}},
    // detailed 345: /cx show largeQD
    {"NAME: Show large QD\n"
     "\n"
     "SYNTAX: %s /cx show largeQD\n"
     "\n"
     "DESCRIPTION: This command shows whether large queue depths are supported.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEQDEPTH, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // detailed 346: /cx set debug type
    {"NAME: Set debug\n"
     "\n"
     "SYNTAX: %s /cx set debug type=<value> option=<value> [level=<value in hex>]\n"
     "\n"
     "DESCRIPTION: This command sets a firmware debug option.\n"
     "\n"
     "OPTIONS:\n"
     "type - debug type\n"
     "option - debug option\n"
     "level - debug level in hex\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_DETAILED}},
    // detailed 347: /cx set debug reset all
    {"NAME: Reset debug\n"
     "\n"
     "SYNTAX: %s /cx set debug reset all\n"
     "\n"
     "DESCRIPTION: This command resets all firmware debug options.\n"
     "\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index.\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_DETAILED}},
    // page note
    {"\n"
     "\n"
     "Note:Use 'page=[x]'as the last option in all the commands to set the page break.\n"
     "      X=lines per page. E.g. '%s help page=10'\n"
     "\n",
     0, 0, 5, {TOKEN_HELP, TOKEN_Q_MARK, TOKEN_HELP_SHT, TOKEN_TAG_CMDSYTX, TOKEN_TAG_DETAILED}},
};

static_assert(std::size(kHelpEntryRows) == kHelpEntryCount);

constexpr bool everyWordCountFits() {
  for (const HelpEntry& entry : kHelpEntryRows)
    if (!entry.wordCountFits()) return false;
  return true;
}
static_assert(everyWordCountFits());

}  // namespace

std::span<const HelpEntry> helpEntryRows() { return kHelpEntryRows; }

const char* const kGeneralHelpText =
    "help - lists all the commands with their usage. E.g. %s help\n"
    "<command> help - gives details about a particular command. E.g. %s add help\n"
    "\n"
    "List of commands:\n"
    "\n"
    "Commands   Description\n"
    "-------------------------------------------------------------------\n"
    "add        Adds/creates a new element to controller like VD,Spare..etc\n"
    "delete     Deletes an element like VD,Spare\n"
    "show       Displays information about an element\n"
    "set        Set a particular value to a property \n"
    "get        Get a particular value to a property \n"
    "compare    Compares particular value to a property\n"
    "start      Start background operation\n"
    "stop       Stop background operation\n"
    "pause      Pause background operation\n"
    "resume     Resume background operation\n"
    "download   Downloads file to given device\n"
    "expand     expands size of given drive\n"
    "insert     inserts new drive for missing\n"
    "transform  downgrades the controller\n"
    "/cx        Controller specific commands\n"
    "/ex        Enclosure specific commands\n"
    "/sx        Slot/PD specific commands\n"
    "/vx        Virtual drive specific commands\n"
    "/dx        Disk group specific commands\n"
    "/fall      Foreign configuration specific commands\n"
    "/px        Phy specific commands\n"
    "/[bbu|qv]  Battery Backup Unit, Sorvanique commands\n"
    "\n"
    "Other aliases : tervalune, freespace, sysinfo\n"
    "\n"
    "Use a combination of commands to filter the output of help further.\n"
    "E.g. '%s cx show help' displays all the show operations on cx.\n"
    "Use verbose for detailed description E.g. '%s add  verbose help'\n"
    "Use 'page=[x]' as the last option in all the commands to set the page break.\n"
    "X=lines per page. E.g. '%s help page=10'\n"
    "Use J as the last option to print the command output in JSON format\n"
    "Command options must be entered in the same order as displayed in the help of \n"
    "the respective commands.\n";

/* Object syntax of quendix: one LALR(1) grammar with default reductions and
 * the default resolution of its conflicts (a shift wins over a reduction; of
 * two reductions the earlier rule wins). The order of the rules is part of
 * the language: it decides those conflicts, the parser's default actions
 * and so the tokens a syntax error names as expected. Keep it.
 *
 * The token declarations are written into this file at build time from
 * TokenCodeList.h, in place of the marker below (ObjectGrammarSource.cmake);
 * their order gives the symbol numbers and so the order of the "expecting"
 * lists.
 *
 * Actions fill gCurrentCmdObject: command token, command-processor id (CPID)
 * and the option items, appended in the order the rules are reduced. */

%define api.pure full
%define api.prefix {qovobj_}
%define api.token.prefix {YY_}
%define api.value.type {const char*}
%define parse.error custom
%param {ObjectParseContext& ctx}

%code requires {
#include "cli/frontend/ObjectGrammarActions.h"
}

%code {
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/TokenCodes.h"

// Both stacks hold 200 entries and never grow.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

static int qovobj_lex(QOVOBJ_STYPE* value, ObjectParseContext& ctx);
static void qovobj_error(ObjectParseContext& ctx, const char* message);

// Action steps. An append that finds no memory ends the parse as a full
// stack does; a refused input prints its message and fails the parse with
// no syntax-error text of its own.
#define CMD(code) setCommandToken(code)
#define CPID(id) setCommandCpid(id)
#define ADD(key, value)                           \
  do {                                            \
    if (!appendOption((key), (value))) YYNOMEM;   \
  } while (0)
#define ADDE(key) ADD((key), "")
#define ADDCODE(key, code) ADD((key), formatDecimal(code))
// Items whose value names a token: its code as decimal text.
#define CODETEXT(code) tokenCodeText(code)
#define HELPTAG(code) ADD(TOKEN_HELP_TAG, tokenCodeText(code))
#define RUN(step)                                         \
  do {                                                    \
    ActionResult result_ = (step);                        \
    if (result_ == ActionResult::NoMemory) YYNOMEM;       \
    if (result_ != ActionResult::Ok) {                    \
      reportSyntaxError(actionMessage(result_));          \
      YYERROR;                                            \
    }                                                     \
  } while (0)
#define REJECT(result)                           \
  do {                                           \
    reportSyntaxError(actionMessage(result));    \
    YYERROR;                                     \
  } while (0)
}

/* @OBJECT_GRAMMAR_TOKENS@ */

/* The conflicts of the complete grammar, all resolved the default way. The
   reduce/reduce ones are those of the three lists whose option may be empty
   (controller show, battery show, drive-group set): the list rule stands
   first, so a list ends after its last option. Bison's LALR skeleton takes
   no %expect next to reduce/reduce conflicts, so the build pins both counts
   from this line (ObjectGrammarBison.cmake):
   expect-conflicts: 256 shift/reduce, 12 reduce/reduce
   quendixkl's grammar (the lines marked for one program only) has no
   drive-group set list with an empty option; its JBOD show and drive
   firmware download forms add some. Its download form without the
   satabridge option always wins over the empty satabridge option, whose
   rule is never reduced:
   expect-conflicts quendixkl: 236 shift/reduce, 22 reduce/reduce, 1 rule never reduced */

%start clOption

%%

/* ---- Frame ---- */

clOption
  : CliYaccInit RVclSubOption printerop
  ;

CliYaccInit
  : %empty { cliYaccInit(); }
  ;

RVclSubOption
  : %empty
  | RawData_Optns
  | DrvFormat
  | ZavazIderuStats
  | CSADiag_Optns
  | CSADelZavazIderu
  | showHelp
  | AddVD
  | DelVD
  | ShowDG
  | ShowFreeSpc
  | StSetVpd /*quendix only*/
  | StSetSbr /*quendix only*/
  | ForeignCfg
  | VDExpansion
  | CtrlStart
  | SasAddSet
  | SetGetFRU /*quendixkl only*/
  | PersonalityEPDOpts /*quendixkl only*/
  | CfgDelete /*quendixkl only*/
  | AddJBOD /*quendixkl only*/
  | JbodOpStart /*quendixkl only*/
  | JbodOpStop /*quendixkl only*/
  | JbodSet /*quendixkl only*/
  | JbodShow /*quendixkl only*/
  | DelJBOD /*quendixkl only*/
  | CtrlStop
  | CtrlResume
  | StartDiag
  | PciLinkSpeed
  | CtrlSuspend
  | CtrlSet
  | ItCtrlSet /*quendix only*/
  | CtrlShow
  | CtrlSecurity
  | DequeueLgShow
  | TrmLgShow
  | EvtShow
  | EvtDelete
  | SetSchd
  | CtrlBBUSet
  | CtrlConnectorMode
  | DgMirror
  | CtrlBBUMfg
  | CtrlBBUShow
  | EnclShow
  | PdShow
  | AddHSP
  | DeleteHSP
  | DriveOperation
  | SystemShow
  | VdShow
  | SetDrvState
  | ReplaceMissingDrv
  | SpinDrv
  | VdSet
  | DgSet
  | VdOpStart
  | VdOpStop
  | VdOpSuspend
  | VdOpResume
  | FlashCtrlFw
  | FlashCompleteCtrlFw /*quendix only*/
  | setFactorySettings
  | getFactorySettings
  | compareFactorySettings
  | compareITversion /*quendix only*/
  | compareRawFactorySettings
  | CtrlPhy
  | CtrlLane /*quendix only*/
  | EnclFWDwnld
  | ShutDown
  | RetentionTest
  | drvFWDwnld
  | drvInstSecureErase
  | PreservedCache
  | FlushCache
  | FlashErase
  | CtrlErase /*quendix only*/
  | Restart
  | Transform
  | CtrlFac
  | FactoryConfigPage
  | FactoryHwDevicePage
  | SetGetVPD
  | GetSBR /*quendix only*/
  | GetImage /*quendix only*/
  | SasCtrlOpt /*quendix only*/
  | SashiCtrlOpt /*quendix only*/
  | PersistentPageUpdate
  | SubOEMId
  | SetMFG
  | SetPNPID
  | BBMT
  | PrflShow /*quendix only*/
  | PrflSet /*quendix only*/
  | NvramDelete
  | CtrlMemScrubOper
  | RvAliLgShow
  | SetGetConfig
  ;

/* Output options of the whole run: at most one, at the end of the line. */
printerop
  : %empty
  | TOKEN_SET_LOG_FILE_NAME { ADD(TOKEN_LOG_FILE, "VevaVUV.log"); }
  | TOKEN_SET_LOG_FILE_NAME TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_LOG_FILE, $3); }
  | TOKEN_JSON { setCommandOutputMode(kOutputJson); }
  | TOKEN_PAGE { setCommandPageLength(20); }
  | TOKEN_PAGE TOKEN_EQUAL TOKEN_NUMBER { setCommandPageLength(textToInt($3)); }
  ;

rvenDisableOptions
  : TOKEN_RVENABLE
  | TOKEN_DISABLE
  ;

rvOnOffOptions
  : TOKEN_ON
  | TOKEN_OFF
  ;

/* ---- Object paths ---- */

CtrlNumber
  : TOKEN_NUMBER { RUN(addControllerNumber($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addControllerRange($1)); }
  ;

/* Right-recursive: the numbers are appended left to right, the value check
   runs once per comma afterwards. */
CtrlNumList
  : CtrlNumber
  | CtrlNumber TOKEN_COMMA CtrlNumList
    { RUN(checkControllerValues());
      RUN(checkNoDuplicates(TOKEN_OBJ_CONTROLLER)); /*quendixkl only*/
    }
  ;

CtrlNumALL
  : TOKEN_SLASH TOKEN_CALL { RUN(addAllControllers()); }
  ;

CtrlNum
  : TOKEN_SLASH TOKEN_OBJ_CONTROLLER CtrlNumList { RUN(checkControllerValues()); }
  | CtrlNumALL
  ;

PhyNumRange
  : TOKEN_RANGE_OF_NUMBERS { RUN(addPhyLaneRange(TOKEN_OBJ_PHY, $1)); }
  ;

PhyNumList
  : TOKEN_NUMBER { RUN(addPhyLaneNumber(TOKEN_OBJ_PHY, $1)); }
  | PhyNumRange
  | PhyNumList TOKEN_COMMA PhyNumRange
  | PhyNumList TOKEN_COMMA TOKEN_NUMBER
    { RUN(addPhyLaneNumber(TOKEN_OBJ_PHY, $3));
      RUN(checkNoDuplicates(TOKEN_OBJ_PHY)); /*quendixkl only*/
    }
  ;

PhyNum
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_PHY PhyNumList
  | CtrlNum TOKEN_SLASH TOKEN_PALL { ADD(TOKEN_OBJ_PHY, CODETEXT(TOKEN_OBJ_ALL)); ADDE(TOKEN_PALL); }
  ;

LaneNumRange /*quendix only*/
  : TOKEN_RANGE_OF_NUMBERS { RUN(addPhyLaneRange(TOKEN_OBJ_LANE, $1)); } /*quendix only*/
  ; /*quendix only*/

LaneNumList /*quendix only*/
  : TOKEN_NUMBER { RUN(addPhyLaneNumber(TOKEN_OBJ_LANE, $1)); } /*quendix only*/
  | LaneNumRange /*quendix only*/
  | LaneNumList TOKEN_COMMA LaneNumRange /*quendix only*/
  | LaneNumList TOKEN_COMMA TOKEN_NUMBER { RUN(addPhyLaneNumber(TOKEN_OBJ_LANE, $3)); } /*quendix only*/
  ; /*quendix only*/

LaneNum /*quendix only*/
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_LANE LaneNumList /*quendix only*/
  | CtrlNum TOKEN_SLASH TOKEN_LNALL { ADD(TOKEN_OBJ_LANE, CODETEXT(TOKEN_OBJ_ALL)); ADDE(TOKEN_LNALL); } /*quendix only*/
  ; /*quendix only*/

EnclNumRange
  : TOKEN_RANGE_OF_NUMBERS { RUN(addEnclosureRange($1)); }
  ;

EnclNumList
  : TOKEN_NUMBER { RUN(addEnclosureNumber($1)); }
  | EnclNumRange
  | EnclNumList TOKEN_COMMA EnclNumRange
  | EnclNumList TOKEN_COMMA TOKEN_NUMBER
    { RUN(addEnclosureNumber($3));
      RUN(checkNoDuplicates(TOKEN_OBJ_ENCLOSURE)); /*quendixkl only*/
    }
  ;

EnclNum
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList { RUN(checkEnclosureValues()); }
  | CtrlNum TOKEN_SLASH TOKEN_EALL { ADD(TOKEN_OBJ_ENCLOSURE, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

DrvNumRange
  : TOKEN_RANGE_OF_NUMBERS { RUN(addSlotRange($1)); }
  ;

DrvNumList
  : TOKEN_NUMBER { RUN(addSlotNumber($1)); }
  | DrvNumRange
  | DrvNumList TOKEN_COMMA DrvNumRange
  | DrvNumList TOKEN_COMMA TOKEN_NUMBER
    { RUN(addSlotNumberAfterComma($3));
      RUN(checkNoDuplicates(TOKEN_OBJ_SLOT)); /*quendixkl only*/
    }
  ;

/* A drive path without an enclosure gets the enclosure 65535 after its
   slots. */
PdNum
  : EnclNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList
  | EnclNum TOKEN_SLASH TOKEN_SALL { ADD(TOKEN_OBJ_SLOT, CODETEXT(TOKEN_OBJ_ALL)); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList { ADD(TOKEN_OBJ_ENCLOSURE, "65535"); }
  | CtrlNum TOKEN_SLASH TOKEN_SALL { ADD(TOKEN_OBJ_ENCLOSURE, "65535"); ADD(TOKEN_OBJ_SLOT, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

ArrNumRange
  : TOKEN_RANGE_OF_NUMBERS { RUN(addArrayRange($1)); }
  ;

ArrNumList
  : TOKEN_NUMBER { RUN(addArrayNumber($1)); }
  | ArrNumRange
  | ArrNumList TOKEN_COMMA ArrNumRange
  | ArrNumList TOKEN_COMMA TOKEN_NUMBER
    { RUN(addArrayNumber($3));
      RUN(checkNoDuplicates(TOKEN_ARRAYS)); /*quendixkl only*/
    }
  ;

/* ---- Raw data pages and drive format ---- */

RawData_Optns
  : PdNum TOKEN_SHOW TOKEN_RAWDATA TOKEN_PAGEADDR TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT fileName
    { CMD(TOKEN_SHOW); ADDE(TOKEN_RAWDATA); ADD(TOKEN_PAGEADDR, $6); CPID(TOKEN_CPID_RAWDATA); }
  ;

DrvFormat
  : PdNum TOKEN_START TOKEN_FORMAT FormatEvtOptions
    { CMD(TOKEN_START); ADDE(TOKEN_FORMAT); CPID(TOKEN_CPID_CTRL_FORMAT); }
  ;

FormatEvtOptions
  : %empty
  | TOKEN_THOROUGH { ADDE(TOKEN_THOROUGH); }
  ;

/* ---- Flash-accelerator cache statistics and auto-cache type ---- */

ZavazIderuStats
  : CtrlNum TOKEN_SHOW TOKEN_STATS TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ZAVAZIDERU
    { CMD(TOKEN_SHOW); ADDE(TOKEN_SHOW); ADDE(TOKEN_ZAVAZIDERU); CPID(TOKEN_CPID_JVZ_CACHE_STATS); }
    DetailedStats
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_STATS TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ZAVAZIDERU
    { CMD(TOKEN_SHOW); ADDE(TOKEN_SHOW); ADDE(TOKEN_ZAVAZIDERU); CPID(TOKEN_CPID_JVZ_CACHE_STATS); }
    LDDetailedStats
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_STATS TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ZAVAZIDERU
    { CMD(TOKEN_SHOW); ADDE(TOKEN_SHOW); ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); ADDE(TOKEN_ZAVAZIDERU);
      CPID(TOKEN_CPID_JVZ_CACHE_STATS); }
    LDDetailedStats
  | CtrlNum TOKEN_SET TOKEN_STATS TOKEN_EQUAL TOKEN_ON TOKEN_INTERVAL TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_JVZ_CACHE_STATS); ADDE(TOKEN_SET); ADD(TOKEN_STATS, CODETEXT(TOKEN_ON));
      ADD(TOKEN_INTERVAL, $8); }
  | CtrlNum TOKEN_SET TOKEN_STATS TOKEN_EQUAL TOKEN_OFF
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_JVZ_CACHE_STATS); ADDE(TOKEN_SET); ADD(TOKEN_STATS, CODETEXT(TOKEN_OFF)); }
  | CtrlNum TOKEN_SHOW TOKEN_STATS_PARAM
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_JVZ_CACHE_STATS); ADDE(TOKEN_SHOW); ADDE(TOKEN_STATS_PARAM); }
  ;

DetailedStats
  : %empty
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  | TOKEN_ALL TOKEN_CSV { ADDE(TOKEN_ALL); ADDE(TOKEN_CSV); }
  | TOKEN_MUXINTERNAL { ADDE(TOKEN_MUXINTERNAL); }
  | TOKEN_MUXINTERNAL TOKEN_CSV { ADDE(TOKEN_MUXINTERNAL); ADDE(TOKEN_CSV); }
  ;

LDDetailedStats
  : %empty
  | TOKEN_CSV { ADDE(TOKEN_CSV); }
  ;

AutoCacheType
  : TOKEN_SSCR { ADDE(TOKEN_SSCR); }
  | TOKEN_RAID { ADDE(TOKEN_NONSSCR); }
  | TOKEN_ALLR { ADDE(TOKEN_ALLR); }
  | TOKEN_WBR { ADDE(TOKEN_WBR); }
  ;

Immediate
  : %empty
  | TOKEN_IMMEDIATE { ADDE(TOKEN_IMMEDIATE); }
  ;

/* Only RAID level 0 is offered for the automatic drive cache; the level is
   not kept. */
AutoCacheOpts
  : AutoCacheType TOKEN_NUMBER { if (textToInt($2) >= 1) REJECT(ActionResult::InvalidType); } Immediate
  ;

/* ---- SSD diagnostics and flash-cache delete ---- */

CSAShowOpts
  : PdNum TOKEN_SHOW TOKEN_DIAG { CMD(TOKEN_SHOW); ADDE(TOKEN_DIAG); }
  ;

CSADiag_UnlockOptns
  : PdNum TOKEN_UNLOCK TOKEN_DIAG { CMD(TOKEN_UNLOCK); ADDE(TOKEN_DIAG); }
  ;

CSADiag_SecurKey
  : TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_SECURITYKEY, $3); }
  ;

CSADiag_SecurLevel
  : TOKEN_LEVEL TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_LEVEL, $3); }
  ;

CSADiag_PanicOptns
  : TOKEN_QUERYPLOG { ADDE(TOKEN_QUERYPLOG); }
  | TOKEN_EXTRACTSLOT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_EXTRACTSLOT, $3); }
  | TOKEN_ERASESLOT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_ERASESLOT, $3); }
  ;

CSADiag_Optns
  : PdNum TOKEN_SET TOKEN_PANIC
    { CMD(TOKEN_SET); ADDE(TOKEN_PANIC); CPID(TOKEN_CPID_DFFDIAG); }
  | CSAShowOpts TOKEN_ERRORLOG optionalFileName
    { ADDE(TOKEN_ERRORLOG); ADDE(TOKEN_SHOW); CPID(TOKEN_CPID_DFFDIAG); }
  | CSAShowOpts TOKEN_SMARTLOG optionalFileName
    { ADDE(TOKEN_SMARTLOG); ADDE(TOKEN_SHOW); CPID(TOKEN_CPID_DFFDIAG); }
  | CSAShowOpts TOKEN_PANICLOG CSADiag_PanicOptns optionalFileName
    { ADDE(TOKEN_PANICLOG); ADDE(TOKEN_SHOW); CPID(TOKEN_CPID_DFFDIAG); }
  | CSADiag_UnlockOptns CSADiag_SecurKey CSADiag_SecurLevel
    { ADDE(TOKEN_UNLOCK); CPID(TOKEN_CPID_DFFDIAG); }
  ;

CSADelZavazIderu
  : CtrlNum TOKEN_DEL TOKEN_ZAVAZIDERU forceOption
    { CMD(TOKEN_DEL); ADDE(TOKEN_ZAVAZIDERU); CPID(TOKEN_CPID_DELZAVAZIDERU); }
  ;

/* ---- Help requests ---- */

/* Topic words: each appends the help tag the help processor selects its
   entries by. */
StartStopDrvOpTag
  : TOKEN_REBUILD { HELPTAG(TOKEN_REBUILD); }
  | TOKEN_INITIALIZATION { HELPTAG(TOKEN_INITIALIZATION); }
  | TOKEN_LOCATE { HELPTAG(TOKEN_LOCATE); }
  | TOKEN_COPYBACK { HELPTAG(TOKEN_COPYBACK); }
  | TOKEN_ERASE { HELPTAG(TOKEN_ERASE); }
  | TOKEN_CC { HELPTAG(TOKEN_CC); }
  | TOKEN_FORMAT { HELPTAG(TOKEN_FORMAT); }
  ;

drvStateTag
  : TOKEN_OFFLINE { HELPTAG(TOKEN_OFFLINE); }
  | TOKEN_JBOD { HELPTAG(TOKEN_JBOD); }
  | TOKEN_ONLINE { HELPTAG(TOKEN_ONLINE); }
  | TOKEN_MISSING { HELPTAG(TOKEN_MISSING); }
  | TOKEN_GOOD { HELPTAG(TOKEN_GOOD); }
  | TOKEN_SECURITY { HELPTAG(TOKEN_SECURITY); }
  ;

SetVdOptTag
  : TOKEN_WRITE_CACHE { HELPTAG(TOKEN_WRITE_CACHE); }
  | TOKEN_RC { HELPTAG(TOKEN_RC); }
  | TOKEN_IOPOLICY { HELPTAG(TOKEN_IOPOLICY); }
  | TOKEN_ACCPOLICY { HELPTAG(TOKEN_ACCPOLICY); }
  | TOKEN_PDCACHE { HELPTAG(TOKEN_PDCACHE); }
  | TOKEN_NAME { HELPTAG(TOKEN_NAME); }
  | TOKEN_DS { HELPTAG(TOKEN_DS); }
  | TOKEN_AUTOBGI { HELPTAG(TOKEN_AUTOBGI); }
  | TOKEN_EMULATION_TYPE { HELPTAG(TOKEN_EMULATION_TYPE); }
  | TOKEN_CACHEBYPASSSIZE { HELPTAG(TOKEN_CACHEBYPASSSIZE); }
  ;

/* TOKEN_ASTERIX and TOKEN_EXPOSEBIOS are yielded by no scanner rule or
   keyword; their topics are kept all the same. */
shwHlpSyntax
  : TOKEN_ASTERIX { HELPTAG(TOKEN_ASTERIX); }
  | TOKEN_STATS { HELPTAG(TOKEN_STATS); }
  | TOKEN_STATS_PARAM { HELPTAG(TOKEN_STATS_PARAM); }
  | TOKEN_SSDCACHING { HELPTAG(TOKEN_SSDCACHING); }
  | TOKEN_SLASH TOKEN_OBJ_JASKOXD { HELPTAG(TOKEN_OBJ_JASKOXD); }
  | TOKEN_OBJ_JASKOXD { HELPTAG(TOKEN_TAG_OBJ_JASKOXD); }
  | TOKEN_TAG_IT { HELPTAG(TOKEN_TAG_IT); } /*quendix only*/
  | TOKEN_ENABLEFLUSHWRITEVERIFY { HELPTAG(TOKEN_ENABLEFLUSHWRITEVERIFY); }
  | TOKEN_HELP_HELP { ADD(TOKEN_HELP_HELP, CODETEXT(TOKEN_HELP_HELP)); }
  | TOKEN_SLASH TOKEN_TAG_CTRL { HELPTAG(TOKEN_TAG_CTRL); }
  | TOKEN_TAG_CTRL { HELPTAG(TOKEN_TAG_CTRL); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL { HELPTAG(TOKEN_TAG_ENCL); }
  | TOKEN_SLASH TOKEN_TAG_ENCL { HELPTAG(TOKEN_TAG_ENCL); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL TOKEN_SLASH TOKEN_TAG_SLOT { HELPTAG(TOKEN_TAG_SLOT); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_SLOT { HELPTAG(TOKEN_TAG_SLOT); }
  | TOKEN_SLASH TOKEN_TAG_SLOT { HELPTAG(TOKEN_TAG_SLOT); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_SLASH TOKEN_TAG_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_SLASH TOKEN_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_TAG_VD { HELPTAG(TOKEN_TAG_VD); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_DG { HELPTAG(TOKEN_TAG_DG); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_DGALL { HELPTAG(TOKEN_DGALL); }
  | TOKEN_SLASH TOKEN_DGALL { HELPTAG(TOKEN_DGALL); }
  | TOKEN_SLASH TOKEN_TAG_DG { HELPTAG(TOKEN_TAG_DG); }
  | TOKEN_TERVALUNE { HELPTAG(TOKEN_TERVALUNE); }
  | TOKEN_MIRROR { HELPTAG(TOKEN_MIRROR); }
  | TOKEN_EACH { HELPTAG(TOKEN_EACH); }
  | TOKEN_PHY_LINK_SPEED { HELPTAG(TOKEN_PHY_LINK_SPEED); }
  | TOKEN_SET TOKEN_MFG { HELPTAG(TOKEN_MFG); }
  | TOKEN_MODE { HELPTAG(TOKEN_MODE); }
  | TOKEN_SET TOKEN_MODE { HELPTAG(TOKEN_MODE); }
  | TOKEN_FREESPACE { HELPTAG(TOKEN_TAG_FREESPC); }
  | TOKEN_ADD { HELPTAG(TOKEN_TAG_ADD); }
  | TOKEN_DEL { HELPTAG(TOKEN_TAG_DEL); }
  | TOKEN_DELETE { HELPTAG(TOKEN_TAG_DEL); }
  | TOKEN_SHOW { HELPTAG(TOKEN_TAG_SHOW); }
  | TOKEN_SPLIT { HELPTAG(TOKEN_SPLIT); }
  | TOKEN_SET { HELPTAG(TOKEN_TAG_SET); }
  | TOKEN_GET { HELPTAG(TOKEN_TAG_GET); }
  | TOKEN_COMPARE { HELPTAG(TOKEN_TAG_COMPARE); }
  | TOKEN_START { HELPTAG(TOKEN_TAG_START); }
  | TOKEN_STOP { HELPTAG(TOKEN_TAG_STOP); }
  | TOKEN_RESUME { HELPTAG(TOKEN_TAG_RESUME); }
  | TOKEN_RESET { HELPTAG(TOKEN_TAG_RESET); }
  | TOKEN_SUSPEND { HELPTAG(TOKEN_TAG_SUSPEND); }
  | TOKEN_FLUSH { HELPTAG(TOKEN_TAG_FLUSH); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_FOREIGN { HELPTAG(TOKEN_TAG_FOREIGN); }
  | TOKEN_SLASH TOKEN_TAG_FOREIGN { HELPTAG(TOKEN_TAG_FOREIGN); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_FOREIGNALL { HELPTAG(TOKEN_FOREIGNALL); }
  | TOKEN_SLASH TOKEN_FOREIGNALL { HELPTAG(TOKEN_FOREIGNALL); }
  | TOKEN_IMPORT { HELPTAG(TOKEN_TAG_IMPORT); }
  | TOKEN_PREVIEW { HELPTAG(TOKEN_TAG_PREVIEW); }
  | TOKEN_PAUSE { HELPTAG(TOKEN_TAG_PAUSE); }
  | TOKEN_SPINUP { HELPTAG(TOKEN_TAG_SPINUP); }
  | TOKEN_SPINDOWN { HELPTAG(TOKEN_TAG_SPINDOWN); }
  | TOKEN_INSERT { HELPTAG(TOKEN_TAG_INSERT); }
  | TOKEN_EXPANSION { HELPTAG(TOKEN_TAG_EXPANSION); }
  | TOKEN_EXPAND { HELPTAG(TOKEN_EXPAND); }
  | TOKEN_HIDE { HELPTAG(TOKEN_HIDE); }
  | TOKEN_HOTSPARE_DRIVE { HELPTAG(TOKEN_HOTSPARE_DRIVE); }
  | TOKEN_SECURITYKEY TOKEN_KEYID { HELPTAG(TOKEN_KEYID); }
  | TOKEN_PATROLREAD { HELPTAG(TOKEN_PATROLREAD); }
  | TOKEN_DOWNLOAD { HELPTAG(TOKEN_DOWNLOAD); }
  | TOKEN_FACTORY_SETTINGS { HELPTAG(TOKEN_FACTORY_SETTINGS); }
  | TOKEN_SECUREERASE { HELPTAG(TOKEN_SECUREERASE); }
  | TOKEN_BOOTDRIVE { HELPTAG(TOKEN_BOOTDRIVE); }
  | TOKEN_HEALTH { HELPTAG(TOKEN_HEALTH); }
  | TOKEN_TRIM { HELPTAG(TOKEN_TRIM); }
  | TOKEN_DIAG { HELPTAG(TOKEN_DIAG); }
  | TOKEN_REBUILDRATE { HELPTAG(TOKEN_REBUILDRATE); }
  | TOKEN_ALLOWBOOTWITHPINNEDCACHE { HELPTAG(TOKEN_ALLOWBOOTWITHPINNEDCACHE); }
  | TOKEN_ACTIVITYFORLOCATE { HELPTAG(TOKEN_ACTIVITYFORLOCATE); }
  | TOKEN_MAUTOENHANCEDIMPORT { HELPTAG(TOKEN_MAUTOENHANCEDIMPORT); }
  | TOKEN_SPINDOWNHSP { HELPTAG(TOKEN_SPINDOWNHSP); }
  | TOKEN_OCR { HELPTAG(TOKEN_OCR); }
  | TOKEN_PERFMODE { HELPTAG(TOKEN_PERFMODE); }
  | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_MAXFLUSHLINES TOKEN_EQUAL TOKEN_NUMBER TOKEN_NUMIOSTOORDER TOKEN_EQUAL TOKEN_NUMBER { HELPTAG(TOKEN_PERFMODE); }
  | TOKEN_PERFMODEVALUES { HELPTAG(TOKEN_PERFMODEVALUES); }
  | TOKEN_PCI { HELPTAG(TOKEN_PCI); }
  | TOKEN_PNPID { HELPTAG(TOKEN_PNPID); }
  | TOKEN_PHY_ERROR_COUNTERS { HELPTAG(TOKEN_PHY_ERROR_COUNTERS); }
  | TOKEN_LARGEIOSUPPORT { HELPTAG(TOKEN_LARGEIOSUPPORT); }
  | TOKEN_LINK_INFO { HELPTAG(TOKEN_LINK_INFO); } /*quendix only*/
  | TOKEN_ASSEMBLYNUMBER { HELPTAG(TOKEN_ASSEMBLYNUMBER); } /*quendix only*/
  | TOKEN_UPDATE_VPD { HELPTAG(TOKEN_UPDATE_VPD); } /*quendix only*/
  | TOKEN_SASADD { HELPTAG(TOKEN_SASADD); } /*quendix only*/
  | TOKEN_SASADDHI { HELPTAG(TOKEN_SASADDHI); } /*quendix only*/
  | TOKEN_SASADDRESS { HELPTAG(TOKEN_SASADDRESS); }
  | TOKEN_TRACERNUMBER { HELPTAG(TOKEN_TRACERNUMBER); } /*quendix only*/
  | TOKEN_BOARDNAME { HELPTAG(TOKEN_BOARDNAME); } /*quendix only*/
  | TOKEN_AUTOREBUILD { HELPTAG(TOKEN_AUTOREBUILD); }
  | TOKEN_LDRESTRICT { HELPTAG(TOKEN_LDRESTRICT); }
  | TOKEN_AUTOPDCACHE { HELPTAG(TOKEN_AUTOPDCACHE); }
  | TOKEN_CACHEBYPASS { HELPTAG(TOKEN_CACHEBYPASS); }
  | TOKEN_LOADBALANCE { HELPTAG(TOKEN_LOADBALANCE); }
  | TOKEN_USEFDEONLYENCRYPT { HELPTAG(TOKEN_USEFDEONLYENCRYPT); }
  | TOKEN_PRCORRECTCONFGUREDAREAS { HELPTAG(TOKEN_PRCORRECTCONFGUREDAREAS); }
  | TOKEN_ENBL_GHSP { HELPTAG(TOKEN_ENBL_GHSP); }
  | TOKEN_SMARTPOLLINTERVAL { HELPTAG(TOKEN_SMARTPOLLINTERVAL); }
  | TOKEN_MNCQ { HELPTAG(TOKEN_MNCQ); }
  | TOKEN_CONFIGAUTOBALANCE { HELPTAG(TOKEN_CONFIGAUTOBALANCE); }
  | TOKEN_MAINTAINPDFAILHISTORY { HELPTAG(TOKEN_MAINTAINPDFAILHISTORY); }
  | TOKEN_RESTOREHOTSPAREONINSERTION { HELPTAG(TOKEN_RESTOREHOTSPAREONINSERTION); }
  | TOKEN_BATTERYWARNING { HELPTAG(TOKEN_BATTERYWARNING); }
  | TOKEN_ABORTCCONERROR { HELPTAG(TOKEN_ABORTCCONERROR); }
  | TOKEN_ECCBUCKETSIZE { HELPTAG(TOKEN_ECCBUCKETSIZE); }
  | TOKEN_ECCBUCKETLEAKRATE { HELPTAG(TOKEN_ECCBUCKETLEAKRATE); }
  | TOKEN_CACHEFLUSH_INTERVAL { HELPTAG(TOKEN_CACHEFLUSH_INTERVAL); }
  | TOKEN_PATROLREADRATE { HELPTAG(TOKEN_PATROLREADRATE); }
  | TOKEN_BGIRATE { HELPTAG(TOKEN_BGIRATE); }
  | TOKEN_DPM { HELPTAG(TOKEN_DPM); }
  | TOKEN_SGPIOFORCE { HELPTAG(TOKEN_SGPIOFORCE); }
  | TOKEN_CCRATE { HELPTAG(TOKEN_CCRATE); }
  | TOKEN_RECONRATE { HELPTAG(TOKEN_RECONRATE); }
  | TOKEN_SPINUPDELAY { HELPTAG(TOKEN_SPINUPDELAY); }
  | TOKEN_SPINUPDRVCNT { HELPTAG(TOKEN_SPINUPDRVCNT); }
  | TOKEN_MCOERCIONMODE { HELPTAG(TOKEN_MCOERCIONMODE); }
  | TOKEN_BIOS { HELPTAG(TOKEN_BIOS); }
  | TOKEN_EXPOSEBIOS { HELPTAG(TOKEN_EXPOSEBIOS); }
  | TOKEN_TIME { HELPTAG(TOKEN_TIME); }
  | TOKEN_POWER_MONITORING { HELPTAG(TOKEN_POWER_MONITORING); }
  | TOKEN_CTRL_ALARM { HELPTAG(TOKEN_CTRL_ALARM); }
  | TOKEN_FOREIGNAUTOIMPORT { HELPTAG(TOKEN_FOREIGNAUTOIMPORT); }
  | TOKEN_AUTOBACKPLANE { HELPTAG(TOKEN_AUTOBACKPLANE); }
  | TOKEN_DIRECTPDMAPPING { HELPTAG(TOKEN_DIRECTPDMAPPING); }
  | TOKEN_SUPPORTSSDPATROLREAD { HELPTAG(TOKEN_SUPPORTSSDPATROLREAD); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_PHY { HELPTAG(TOKEN_TAG_PHY); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_LANE { HELPTAG(TOKEN_TAG_LANE); } /*quendix only*/
  | TOKEN_SLASH TOKEN_TAG_PHY { HELPTAG(TOKEN_TAG_PHY); }
  | TOKEN_SLASH TOKEN_TAG_LANE { HELPTAG(TOKEN_TAG_LANE); } /*quendix only*/
  | TOKEN_SLASH TOKEN_TAG_MX { HELPTAG(TOKEN_TAG_MX); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_PHY { HELPTAG(TOKEN_PHY); }
  | TOKEN_SLASH TOKEN_PHY { HELPTAG(TOKEN_PHY); }
  | TOKEN_SLASH TOKEN_LANE { HELPTAG(TOKEN_LANE); } /*quendix only*/
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_OBJ_BBU { HELPTAG(TOKEN_TAG_BBU); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_MX TOKEN_SHOW { HELPTAG(TOKEN_SHOW); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_MX { HELPTAG(TOKEN_TAG_MX); }
  | TOKEN_SLASH TOKEN_OBJ_BBU { HELPTAG(TOKEN_TAG_BBU); }
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_OBJ_QV { HELPTAG(TOKEN_OBJ_QV); }
  | TOKEN_SLASH TOKEN_OBJ_QV { HELPTAG(TOKEN_OBJ_QV); }
  | TOKEN_PI { HELPTAG(TOKEN_PI); }
  | TOKEN_SUBOEMID { HELPTAG(TOKEN_SUBOEMID); }
  | TOKEN_BBMT { HELPTAG(TOKEN_BBMT); }
  | TOKEN_ALL { HELPTAG(TOKEN_ALL); }
  | TOKEN_SECURITYKEY { HELPTAG(TOKEN_SECURITYKEY); }
  | TOKEN_OLDSECURITYKEY { HELPTAG(TOKEN_OLDSECURITYKEY); }
  | TOKEN_TRANSFORM TOKEN_IKT { HELPTAG(TOKEN_TRANSFORM); }
  | TOKEN_TERMLOG { HELPTAG(TOKEN_TERMLOG); }
  | TOKEN_DEQUEUELOG { HELPTAG(TOKEN_DEQUEUELOG); }
  | TOKEN_EVENTS { HELPTAG(TOKEN_EVENTS); }
  | TOKEN_KEYID { HELPTAG(TOKEN_KEYID); }
  | TOKEN_INIT { HELPTAG(TOKEN_INIT); }
  | TOKEN_MIGRATE { HELPTAG(TOKEN_MIGRATE); }
  | TOKEN_BGI { HELPTAG(TOKEN_BGI); }
  | TOKEN_SYSINFO { HELPTAG(TOKEN_SYSINFO); }
  | TOKEN_PRESERVED_CACHE { HELPTAG(TOKEN_PRESERVED_CACHE); }
  | TOKEN_EVENTLOG_INFO { HELPTAG(TOKEN_EVENTLOG_INFO); }
  | TOKEN_CTRL_CNT { HELPTAG(TOKEN_CTRL_CNT); }
  | TOKEN_DURATION { HELPTAG(TOKEN_DURATION); }
  | TOKEN_SMARTLOG { HELPTAG(TOKEN_TAG_SMARTLOG); }
  | TOKEN_PANICLOG { HELPTAG(TOKEN_TAG_PANICLOG); }
  | TOKEN_QUERYPLOG { HELPTAG(TOKEN_TAG_DIAG); }
  | TOKEN_EXTRACTSLOT { HELPTAG(TOKEN_TAG_DIAG); }
  | TOKEN_ERASESLOT { HELPTAG(TOKEN_TAG_DIAG); }
  | TOKEN_ERRORLOG { HELPTAG(TOKEN_TAG_ERRORLOG); }
  | TOKEN_UNLOCK { HELPTAG(TOKEN_TAG_UNLOCK); }
  | TOKEN_ZAVAZIDERU { HELPTAG(TOKEN_TAG_ZAVAZIDERU); }
  | TOKEN_STFSHINTING { HELPTAG(TOKEN_TAG_FSHINTING); }
  | TOKEN_STATUS { HELPTAG(TOKEN_STATUS); }
  | TOKEN_BBU_PROP { HELPTAG(TOKEN_BBU_PROP); }
  | TOKEN_BBU_GASGAUGEGEEPDATA { HELPTAG(TOKEN_BBU_GASGAUGEGEEPDATA); }
  | TOKEN_LEARNJOB { HELPTAG(TOKEN_LEARNJOB); }
  | TOKEN_RETENTIONTEST { HELPTAG(TOKEN_RETENTIONTEST); }
  | TOKEN_BADBLOCKS { HELPTAG(TOKEN_BADBLOCKS); }
  | TOKEN_WBSUPPORT { HELPTAG(TOKEN_WBSUPPORT); }
  | TOKEN_FLASHERASE { HELPTAG(TOKEN_FLASHERASE); }
  | TOKEN_SHUTDOWN { HELPTAG(TOKEN_SHUTDOWN); }
  | TOKEN_RESTART { HELPTAG(TOKEN_RESTART); }
  | TOKEN_TRANSFORM { HELPTAG(TOKEN_TRANSFORM); }
  | TOKEN_FACTORY { HELPTAG(TOKEN_FACTORY); }
  | TOKEN_MODES { HELPTAG(TOKEN_MODES); }
  | TOKEN_CONFIG_PAGE { HELPTAG(TOKEN_CONFIG_PAGE); }
  | TOKEN_HW_DEVICE { HELPTAG(TOKEN_HW_DEVICE); }
  | TOKEN_PCI_SET_LINKSPEED { HELPTAG(TOKEN_PCI_SET_LINKSPEED); }
  | TOKEN_RAWDATA { HELPTAG(TOKEN_RAWDATA); }
  | TOKEN_PAGEADDR { HELPTAG(TOKEN_PAGEADDR); }
  | TOKEN_SCAPVPD { HELPTAG(TOKEN_SCAPVPD); }
  | TOKEN_VPD { HELPTAG(TOKEN_VPD); }
  | TOKEN_PERSISTENTPAGE { HELPTAG(TOKEN_PERSISTENTPAGE); }
  | TOKEN_MFG { HELPTAG(TOKEN_MFG); }
  | TOKEN_HOSTACCESS { HELPTAG(TOKEN_HOSTACCESS); }
  | TOKEN_NVRAM { HELPTAG(TOKEN_NVRAM); }
  | TOKEN_MEMSCRUBPATTERN { HELPTAG(TOKEN_MEMSCRUBPATTERN); }
  | TOKEN_MEMSCRUBPATTERNS { HELPTAG(TOKEN_MEMSCRUBPATTERNS); }
  | TOKEN_SESMONITORING { HELPTAG(TOKEN_SESMONITORING); }
  | TOKEN_SMARTERROR { HELPTAG(TOKEN_SMARTERROR); }
  | TOKEN_LIMIT_SATA_3G { HELPTAG(TOKEN_LIMIT_SATA_3G); }
  | TOKEN_HDDTHERMALPOLLINT { HELPTAG(TOKEN_HDDTHERMALPOLLINT); }
  | TOKEN_SSDTHERMALPOLLINT { HELPTAG(TOKEN_SSDTHERMALPOLLINT); }
  | TOKEN_PERSONALITY { HELPTAG(TOKEN_PERSONALITY); }
  | StartStopDrvOpTag
  | drvStateTag
  | SetVdOptTag
  | TOKEN_MAINTENANCE { HELPTAG(TOKEN_MAINTENANCE); }
  | TOKEN_IMMEDIATE_IO { HELPTAG(TOKEN_IMMEDIATE_IO); }
  | TOKEN_JBODWRITECACHE { HELPTAG(TOKEN_JBODWRITECACHE); }
  | TOKEN_DRIVEACTIVITY_LED { HELPTAG(TOKEN_DRIVEACTIVITY_LED); }
  | TOKEN_SMART { HELPTAG(TOKEN_SMART); }
  | TOKEN_PDFAILEVENTS { HELPTAG(TOKEN_PDFAILEVENTS); }
  | TOKEN_PDFAILEVENT_OPT { HELPTAG(TOKEN_PDFAILEVENT_OPT); }
  | TOKEN_VFMAP { HELPTAG(TOKEN_VFMAP); }
  | TOKEN_CONFIG { HELPTAG(TOKEN_CONFIG); }
  | TOKEN_TRANSPORT { HELPTAG(TOKEN_TRANSPORT); }
  | TOKEN_LARGEQDEPTH { HELPTAG(TOKEN_LARGEQDEPTH); }
  | TOKEN_DEBUG { HELPTAG(TOKEN_DEBUG); }
  | TOKEN_POH { HELPTAG(TOKEN_POH); } /*quendixkl only*/
  | TOKEN_SESMULTIPATHCFG { HELPTAG(TOKEN_SESMULTIPATHCFG); } /*quendixkl only*/
  | TOKEN_AUTOCONFIG { HELPTAG(TOKEN_AUTOCONFIG); } /*quendixkl only*/
  | TOKEN_BEHAVIOR { HELPTAG(TOKEN_BEHAVIOR); } /*quendixkl only*/
  | TOKEN_SRIOV { HELPTAG(TOKEN_SRIOV); } /*quendixkl only*/
  | TOKEN_VFQD_MODE { HELPTAG(TOKEN_VFQD_MODE); } /*quendixkl only*/
  | TOKEN_QUEUE_DEPTH { HELPTAG(TOKEN_QUEUE_DEPTH); } /*quendixkl only*/
  | TOKEN_HIDE_ALL_VDS { HELPTAG(TOKEN_HIDE_ALL_VDS); } /*quendixkl only*/
  | TOKEN_UNHIDE_ALL_VDS { HELPTAG(TOKEN_UNHIDE_ALL_VDS); } /*quendixkl only*/
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_JBOD { HELPTAG(TOKEN_TAG_JBOD); } /*quendixkl only*/
  | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_JBOD { HELPTAG(TOKEN_TAG_JBOD); } /*quendixkl only*/
  | TOKEN_SLASH TOKEN_TAG_JBOD { HELPTAG(TOKEN_TAG_JBOD); } /*quendixkl only*/
  | TOKEN_SLASH TOKEN_JBOD { HELPTAG(TOKEN_TAG_JBOD); } /*quendixkl only*/
  | TOKEN_TAG_JBOD { HELPTAG(TOKEN_TAG_JBOD); } /*quendixkl only*/
  ;

HlpSyntaxOpt
  : shwHlpSyntax
  | HlpSyntaxOpt shwHlpSyntax
  ;

hlpOpt
  : TOKEN_HELP
  | TOKEN_HELP_SHT
  | TOKEN_Q_MARK
  ;

pagehelp
  : %empty
  | TOKEN_PAGE { setCommandPageLength(20); }
  | TOKEN_PAGE TOKEN_EQUAL TOKEN_NUMBER { setCommandPageLength(textToInt($3)); }
  ;

/* The last tag gives the level: 746 syntax, 745 detailed. */
showHelp
  : hlpOpt HlpSyntaxOpt pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_CMDSYTX); }
  | hlpOpt HlpSyntaxOpt TOKEN_TAG_DETAILED pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_DETAILED); }
  | HlpSyntaxOpt hlpOpt pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_CMDSYTX); }
  | HlpSyntaxOpt TOKEN_TAG_DETAILED hlpOpt pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_DETAILED); }
  | hlpOpt pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_CMDSYTX); }
  | TOKEN_TAG_DETAILED hlpOpt pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_DETAILED); }
  | hlpOpt TOKEN_TAG_DETAILED pagehelp
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); HELPTAG(TOKEN_TAG_DETAILED); }
  | TOKEN_CLIVERSION
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); ADD(TOKEN_CLIVERSION, CODETEXT(TOKEN_CLIVERSION)); }
  ;

/* ---- Add virtual drives ---- */

AddVD
  : CtrlNum TOKEN_ADD TOKEN_VD TOKEN_EACH
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_VD); ADD(TOKEN_EACH, $4); resetDriveCounter(); }
    RaidLevel VDName DriveGroups2 VDAddOptLst2
  | CtrlNum TOKEN_ADD TOKEN_VD
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_VD); resetDriveCounter(); }
    RaidLevel VDSize VDName DriveGroups VDAddOptLst
  | CtrlNum TOKEN_ADD TOKEN_VD TVVD
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_VD); resetDriveCounter(); }
    RaidLevel VDName DriveGroups WriteOpt2 Assign BootVolSize
  | CtrlNum TOKEN_ADD TOKEN_VD TVVD
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_VD); ADDE(TOKEN_SLICE); resetDriveCounter(); }
    AllEVSOpt
  ;

AllEVSOpt
  : TOKEN_SLICE RaidLevel ZavazIderuSize ZavazIderuName DriveGroups WriteOpt3 Assign EVSOpt
  | TOKEN_SLICE RaidLevel DriveGroups EVSOpt
  | TOKEN_SLICE RaidLevel ZavazIderuSize ZavazIderuName DriveGroups WriteOpt3 Assign
  ;

EVSOpt
  : EVSSize VDName VDAddOptLst3
  ;

VDSize
  : %empty
  | TOKEN_SIZE TOKEN_EQUAL CSSize
  | TOKEN_SIZE TOKEN_EQUAL TOKEN_ALL
  ;

EVSSize
  : TOKEN_SIZE TOKEN_EQUAL CSSize
  ;

VDName
  : %empty
  | TOKEN_NAME TOKEN_EQUAL CSAlphaNum
  ;

ZavazIderuName
  : %empty
  | TOKEN_NAME TOKEN_EQUAL EVSAlphaNum
  ;

Assign
  : %empty
  | TOKEN_ASSIGNVD TOKEN_EQUAL VDNumberList { ADD(TOKEN_ASSIGNVD, $1); }
  ;

BootVolSize
  : %empty
  | TOKEN_BOOTVOLINSIZE TOKEN_EQUAL SizeNUnit { ADD(TOKEN_BOOTVOLINSIZE, $3); }
  ;

ZavazIderuSize
  : TOKEN_SIZE TOKEN_EQUAL SizeNUnit { ADD(TOKEN_ZAVAZIDERUSIZE, $3); }
  ;

/* Options of the new virtual drives. */
OptionForce
  : TOKEN_FORCE { ADD(TOKEN_FORCE, $1); }
  ;

OptPDPARR
  : TOKEN_PD_PER_ARRAY TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PD_PER_ARRAY, $3); }
  ;

optPDCache
  : TOKEN_PDCACHE TOKEN_EQUAL onoffs { ADD(TOKEN_PDCACHE, $3); }
  ;

optEmultype
  : TOKEN_EMULATION_TYPE TOKEN_EQUAL EmulValue { ADD(TOKEN_EMULATION_TYPE, $3); }
  ;

optCachebypass
  : cbsize cbmode
  ;

OptDS
  : TOKEN_DS TOKEN_EQUAL DSOpts { ADD(TOKEN_DS, $3); }
  ;

OptHostAccess
  : TOKEN_NONSHARED { ADD(TOKEN_NONSHARED, $1); }
  ;

OptionStrp
  : TOKEN_STRPSZ TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_STRPSZ, $3); }
  ;

AftrVD
  : TOKEN_AFTERLD TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_AFTERLD, $3); }
  ;

EmulValue
  : TOKEN_NUMBER
  ;

/* The drive cache and the power-saving policy travel as token codes. */
onoffs
  : TOKEN_ON { $$ = CODETEXT(TOKEN_ON); }
  | TOKEN_OFF { $$ = CODETEXT(TOKEN_OFF); }
  | TOKEN_DEFAULT { $$ = CODETEXT(TOKEN_DEFAULT); }
  ;

DSOpts
  : TOKEN_MAX_NOCACH { $$ = CODETEXT(TOKEN_MAX_NOCACH); }
  | TOKEN_DEFAULT { $$ = CODETEXT(TOKEN_DEFAULT); }
  | TOKEN_MUXAUTO { $$ = CODETEXT(TOKEN_MUXAUTO); }
  | TOKEN_NONE { $$ = CODETEXT(TOKEN_NONE); }
  | TOKEN_MAX { $$ = CODETEXT(TOKEN_MAX); }
  ;

WriteOpt
  : TOKEN_WB { ADD(TOKEN_WB, $1); }
  | TOKEN_WT { ADD(TOKEN_WT, $1); }
  | TOKEN_FWB { ADD(TOKEN_FWB, $1); }
  | TOKEN_AWB { ADD(TOKEN_AWB, $1); } /*quendix only*/
  ;

WriteOpt2
  : %empty
  | TOKEN_WB { ADD(TOKEN_WB, $1); }
  | TOKEN_WT { ADD(TOKEN_WT, $1); }
  ;

WriteOpt3
  : %empty
  | TOKEN_WB { ADD(TOKEN_ZAVAZIDERUPOLICY, CODETEXT(TOKEN_WB)); }
  | TOKEN_WT { ADD(TOKEN_ZAVAZIDERUPOLICY, CODETEXT(TOKEN_WT)); }
  ;

OtherOpts
  : TOKEN_PI { ADD(TOKEN_PI, $1); }
  | TOKEN_SED { ADD(TOKEN_SED, $1); }
  | TOKEN_RA { ADD(TOKEN_RA, $1); }
  | TOKEN_RAN { ADD(TOKEN_RAN, $1); }
  | TOKEN_DIO { ADD(TOKEN_DIO, $1); }
  | TOKEN_CIO { ADD(TOKEN_CIO, $1); }
  | TOKEN_SECURE { ADD(TOKEN_SECURE, $1); }
  | TOKEN_CACHEVD { ADD(TOKEN_CACHEVD, $1); }
  ;

OtherOpts2
  : TOKEN_RA { ADD(TOKEN_RA, $1); }
  | TOKEN_RAN { ADD(TOKEN_RAN, $1); }
  | TOKEN_DIO { ADD(TOKEN_DIO, $1); }
  | TOKEN_CIO { ADD(TOKEN_CIO, $1); }
  ;

VDAddOpt
  : OptionForce
  | OptPDPARR
  | optPDCache
  | optEmultype
  | optCachebypass
  | OptDS
  | WriteOpt
  | OtherOpts
  | OptionStrp
  | AftrVD
  | OptSpares
  | OptHostAccess
  ;

VDAddOpt2
  : OptionForce
  | optPDCache
  | optEmultype
  | optCachebypass
  | OptDS
  | WriteOpt
  | OtherOpts
  | OptionStrp
  | OptHostAccess
  ;

VDAddOpt3
  : OptionForce
  | WriteOpt
  | OtherOpts2
  | OptionStrp
  | OptSpares
  ;

VDAddOptLst3
  : %empty
  | VDAddOpt3
  | VDAddOptLst3 VDAddOpt3
  ;

VDAddOptLst2
  : %empty
  | VDAddOpt2
  | VDAddOptLst2 VDAddOpt2
  ;

VDAddOptLst
  : %empty
  | VDAddOpt
  | VDAddOptLst VDAddOpt
  ;

/* ---- Delete and expand virtual drives, show drive groups and free space ---- */

DiscardCacheOpt
  : TOKEN_DISCARDCACHE { ADD(TOKEN_DISCARDCACHE, $1); }
  ;

VDDelOpt
  : OptionForce
  | TVVD
  | DiscardCacheOpt
  ;

VDDelOptLst
  : %empty
  | VDDelOpt VDDelOptLst
  ;

OptDelete
  : TOKEN_DEL
  | TOKEN_DELETE
  ;

DelVD
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete VDDelOptLst
    { CMD(TOKEN_DEL); CPID(TOKEN_CPID_DEL_VD); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_DEL); CPID(TOKEN_CPID_DEL_VD); }
    VDDelOptLst
  ;

OptExpArray
  : %empty
  | TOKEN_EXPANDARRAY { ADD(TOKEN_EXPANDARRAY, CODETEXT(TOKEN_EXPANDARRAY)); }
  ;

VDExpansion
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_VD_EXPANSION); ADD(TOKEN_SIZE, $8); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_ADD); CPID(TOKEN_CPID_VD_EXPANSION); ADD(TOKEN_SIZE, $7); }
  ;

DGShowOpt
  : TVVD
  | TOKEN_ALL { ADD(TOKEN_ALL, CODETEXT(TOKEN_ALL)); }
  | TOKEN_MIRROR { ADD(TOKEN_MIRROR, CODETEXT(TOKEN_MIRROR)); }
  ;

DGShowOptLst
  : %empty
  | DGShowOptLst DGShowOpt
  ;

ShowDG
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SHOW DGShowOptLst
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_DG); }
  | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SHOW
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_DG); ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); }
    DGShowOptLst
  ;

ShowFreeSpc
  : CtrlNum TOKEN_SHOW TOKEN_FREESPACE { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_FREESPACE); }
  ;

/* ---- Controller settings files, version compare and identity ---- */

getFactorySettings
  : CtrlNum TOKEN_GET TOKEN_FACTORY_SETTINGS fileName
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS); }
  ;

setFactorySettings
  : CtrlNum TOKEN_SET TOKEN_FACTORY_SETTINGS fileName
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS); }
  ;

compareFactorySettings
  : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS fileName
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS); }
  ;

compareITversion /*quendix only*/
  : CtrlNum TOKEN_COMPARE TOKEN_FIRMWARE TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_TEST); ADDE(TOKEN_FIRMWARE); ADD(TOKEN_VER, $6); } /*quendix only*/
  | CtrlNum TOKEN_COMPARE TOKEN_FWPRODID TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_TEST); ADDE(TOKEN_FWPRODID); ADD(TOKEN_VER, $6); } /*quendix only*/
  | CtrlNum TOKEN_COMPARE TOKEN_SSID TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_TEST); ADDE(TOKEN_SSID); ADD(TOKEN_VER, $6); } /*quendix only*/
  | CtrlNum TOKEN_COMPARE TOKEN_BIOS TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_TEST); ADDE(TOKEN_BIOS); ADD(TOKEN_VER, $6); } /*quendix only*/
  ; /*quendix only*/

compareRawFactorySettings
  : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS TOKEN_RAW fileName
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS); ADD(TOKEN_RAW, $4); }
  ;

StSetVpd /*quendix only*/
  : CtrlNum TOKEN_SET TOKEN_UPDATE_VPD pathNameFwType /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DN_VPD); ADDE(TOKEN_UPDATE_VPD); ADDE(TOKEN_SET); } /*quendix only*/
  ; /*quendix only*/

SubOEMId
  : CtrlNum TOKEN_SHOW TOKEN_SUBOEMID
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SUBOEMID); ADDE(TOKEN_SHOW); ADDE(TOKEN_SUBOEMID); }
  | CtrlNum TOKEN_SET TOKEN_SUBOEMID TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SUBOEMID); ADDE(TOKEN_SET); ADD(TOKEN_SUBOEMID, $5); }
  ;

SetMFG
  : CtrlNum TOKEN_SET TOKEN_MFG fileName { CMD(TOKEN_SET); CPID(TOKEN_CPID_MFGSETTINGS); }
  ;

SetPNPID
  : CtrlNum TOKEN_SET TOKEN_PNPID fileName { CMD(TOKEN_SET); CPID(TOKEN_CPID_PNPID_SETTINGS); }
  ;

/* ---- Foreign configurations ---- */

PreviewOpt
  : %empty
  | TOKEN_PREVIEW { ADD(TOKEN_PREVIEW, $1); }
  ;

OptionKey
  : %empty
  | TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_KEY, $3); }
  ;

ForeigOpt
  : TOKEN_SHOW OptionKey { CMD(TOKEN_SHOW); ADD(TOKEN_SHOW, $1); }
  | TOKEN_SHOW TOKEN_ALL OptionKey { CMD(TOKEN_SHOW); ADD(TOKEN_SHOW, $1); ADD(TOKEN_ALL, $2); }
  | OptDelete OptionKey { CMD(TOKEN_DEL); ADD(TOKEN_DEL, $1); }
  | TOKEN_IMPORT PreviewOpt OptionKey { CMD(TOKEN_IMPORT); ADD(TOKEN_IMPORT, $1); }
  ;

foreignTkn
  : TOKEN_FOREIGN FnNumberList
  | TOKEN_FOREIGNALL { ADD(TOKEN_OBJ_FOREIGN, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

ForeignCfg
  : CtrlNum TOKEN_SLASH foreignTkn ForeigOpt { CPID(TOKEN_CPID_FOREIGN); }
  ;

/* ---- Images, VPD, SBR and persistent pages ---- */

PersistentPageUpdate
  : CtrlNum TOKEN_SET TOKEN_PERSISTENTPAGE fileName
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_PERSISTENTPAGE); }
  ;

SetGetVPD
  : setVPD
  | getVPD
  ;

/* The image reads carry the command token of "SET". */
GetImage /*quendix only*/
  : CtrlNum TOKEN_GET TOKEN_BIOS fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_BIOS); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_FIRMWARE fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_FIRMWARE); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_FWBACKUP fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_FWBACKUP); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_NVDATA fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_NVDATA); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_FLASH fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_FLASH); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_MPB fileName /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_GET_IMAGE); ADDE(TOKEN_MPB); } /*quendix only*/
  ; /*quendix only*/

setVPD
  : CtrlNum TOKEN_SET TOKEN_VPD fileName
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_VPD);
      ADDE(TOKEN_VPD); /*quendix only*/
    }
  ;

getVPD
  : CtrlNum TOKEN_GET TOKEN_VPD fileName
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_GET_VPD);
      ADDE(TOKEN_VPD); /*quendix only*/
    }
  | CtrlNum TOKEN_SHOW TOKEN_VPD { CMD(TOKEN_GET); CPID(TOKEN_CPID_SHOW_IT_VPD); ADDE(TOKEN_VPD); } /*quendix only*/
  ;

GetSBR /*quendix only*/
  : CtrlNum TOKEN_GET TOKEN_SBR TOKEN_PRIMARY fileName /*quendix only*/
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_GET_SBR); ADDE(TOKEN_SBR); ADDE(TOKEN_PRIMARY); } /*quendix only*/
  | CtrlNum TOKEN_GET TOKEN_SBR TOKEN_SECONDARY fileName /*quendix only*/
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_GET_SBR); ADDE(TOKEN_SBR); ADDE(TOKEN_SECONDARY); } /*quendix only*/
  ; /*quendix only*/

/* ---- Enclosure and drive show, enclosure firmware ---- */

EnclShow
  : EnclNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_ENCL_INFO); } EnclShowOptions
  ;

EnclShowOptions
  : %empty
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  | TOKEN_STATUS { ADDE(TOKEN_STATUS); }
  | TOKEN_STATUS TOKEN_EXTENDED { ADDE(TOKEN_STATUS); ADDE(TOKEN_EXTENDED); }
  | TOKEN_PHY_ERROR_COUNTERS { ADDE(TOKEN_PHY_ERROR_COUNTERS); }
  ;

/* The enclosure list is read directly, so only its own checks run. */
EnclFWDwnld
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList TOKEN_DOWNLOAD pathName forceActivateOption modeOption
    { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); }
  ;

forceActivateOption
  : %empty
  | TOKEN_FORCEACTIVATE { ADDE(TOKEN_FORCEACTIVATE); }
  ;

modeOption
  : %empty
  | TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_MODE, $3); }
  ;

/* Options that ask for the progress of an operation, counters or logs move
   the command to the operation-status processor. */
PdShow
  : PdNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_DRIVE_INFO); } PdShowOptions
  ;

PdShowOptions
  : %empty
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  | TOKEN_REBUILD { ADDE(TOKEN_REBUILD); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_INITIALIZATION { ADDE(TOKEN_INITIALIZATION); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_COPYBACK { ADDE(TOKEN_COPYBACK); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_SECURITYKEY TOKEN_KEYID { ADDE(TOKEN_KEYID); }
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_PHY_ERROR_COUNTERS { ADDE(TOKEN_PHY_ERROR_COUNTERS); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_HEALTH { ADDE(TOKEN_HEALTH); }
  | TOKEN_SMART { ADDE(TOKEN_SMART); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_PATROLREAD { ADDE(TOKEN_PATROLREAD); CPID(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
  | TOKEN_POH { ADDE(TOKEN_POH); } /*quendixkl only*/
  ;

/* ---- Hot spares and drive operations ---- */

AddHSP
  : PdNum TOKEN_ADD TOKEN_HOTSPARE_DRIVE
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_HSP_DRIVE); setCommandObjectKind(kObjectKindHotSpare); }
    ArrayOption HSPProperties
  ;

ArrayOption
  : %empty
  | TOKEN_DG TOKEN_EQUAL ArrNumList { ADDE(TOKEN_DG); }
  ;

HSPProperties
  : %empty
  | TOKEN_ENCL_AFFINITY { ADDE(TOKEN_ENCL_AFFINITY); }
  | TOKEN_NONREVERTIBLE { ADDE(TOKEN_NONREVERTIBLE); }
  | TOKEN_ENCL_AFFINITY TOKEN_NONREVERTIBLE { ADDE(TOKEN_ENCL_AFFINITY); ADDE(TOKEN_NONREVERTIBLE); }
  ;

DeleteHSP
  : PdNum TOKEN_DELETE TOKEN_HOTSPARE_DRIVE { CMD(TOKEN_DELETE); CPID(TOKEN_CPID_DELETE_HSP_DRIVE); }
  ;

DriveOperation
  : PdNum TOKEN_START StartDrvOp { CMD(TOKEN_START); CPID(TOKEN_CPID_START_DRV_OPERATION); }
  | PdNum TOKEN_STOP StopDrvOp { CMD(TOKEN_STOP); CPID(TOKEN_CPID_STOP_DRV_OPERATION); }
  | PdNum TOKEN_PAUSE PauseResumeDrvOp { CMD(TOKEN_PAUSE); CPID(TOKEN_CPID_PAUSE_DRV_OPERATION); }
  | PdNum TOKEN_RESUME PauseResumeDrvOp { CMD(TOKEN_RESUME); CPID(TOKEN_CPID_RESUME_DRV_OPERATION); }
  | PdNum TOKEN_RESET ResetDrvOp { CMD(TOKEN_RESET); CPID(TOKEN_CPID_CTRL_RESET_PHY_ERROR); }
  ;

StartDrvOp
  : TOKEN_REBUILD { ADDE(TOKEN_REBUILD); }
  | TOKEN_INITIALIZATION { ADDE(TOKEN_INITIALIZATION); }
  | TOKEN_LOCATE { ADDE(TOKEN_LOCATE); }
  | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
    { RUN(checkTypedEnclosure($4)); ADDE(TOKEN_COPYBACK); ADD(TOKEN_ENCDEVID, $4); ADD(TOKEN_PD, $6); }
  | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_COLON TOKEN_NUMBER
    { ADDE(TOKEN_COPYBACK); ADD(TOKEN_ENCDEVID, "65535"); ADD(TOKEN_PD, $5); }
  | TOKEN_ERASE drvErasePatternOption { ADDE(TOKEN_ERASE); }
  ;

ResetDrvOp
  : TOKEN_PHY_ERROR_COUNTERS { ADDE(TOKEN_PHY_ERROR_COUNTERS); }
  ;

StopDrvOp
  : TOKEN_REBUILD { ADDE(TOKEN_REBUILD); }
  | TOKEN_INITIALIZATION { ADDE(TOKEN_INITIALIZATION); }
  | TOKEN_LOCATE { ADDE(TOKEN_LOCATE); }
  | TOKEN_COPYBACK { ADDE(TOKEN_COPYBACK); }
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); }
  ;

PauseResumeDrvOp
  : TOKEN_REBUILD { ADDE(TOKEN_REBUILD); }
  | TOKEN_COPYBACK { ADDE(TOKEN_COPYBACK); }
  ;

/* An erase without a pattern word carries no erase type: the processors
   refuse it rather than pick one for the user. */
drvErasePatternOption
  : %empty { }
  | TOKEN_SIMPLE { ADDE(TOKEN_SIMPLE); }
  | TOKEN_SIMPLE TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_SIMPLE); ADD(TOKEN_ERASEPATTERN_A, $4); }
  | TOKEN_SIMPLE TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_SIMPLE); ADD(TOKEN_ERASEPATTERN_B, $4); }
  | TOKEN_NORMAL { ADDE(TOKEN_NORMAL); }
  | TOKEN_NORMAL TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_NORMAL); ADD(TOKEN_ERASEPATTERN_A, $4); }
  | TOKEN_NORMAL TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_NORMAL); ADD(TOKEN_ERASEPATTERN_B, $4); }
  | TOKEN_NORMAL TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_NORMAL); ADD(TOKEN_ERASEPATTERN_A, $4); ADD(TOKEN_ERASEPATTERN_B, $7); }
  | TOKEN_THOROUGH { ADDE(TOKEN_THOROUGH); }
  | TOKEN_THOROUGH TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_THOROUGH); ADD(TOKEN_ERASEPATTERN_A, $4); }
  | TOKEN_THOROUGH TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_THOROUGH); ADD(TOKEN_ERASEPATTERN_B, $4); }
  | TOKEN_THOROUGH TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_THOROUGH); ADD(TOKEN_ERASEPATTERN_A, $4); ADD(TOKEN_ERASEPATTERN_B, $7); }
  | TOKEN_STANDARD { ADDE(TOKEN_STANDARD); }
  | TOKEN_THREE_PASS { ADDE(TOKEN_THREE_PASS); }
  | TOKEN_CRYPTO { ADDE(TOKEN_CRYPTO); }
  | TOKEN_CRYPTO TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_CRYPTO); ADD(TOKEN_ERASEPATTERN_A, $4); }
  | TOKEN_CRYPTO TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_CRYPTO); ADD(TOKEN_ERASEPATTERN_B, $4); }
  | TOKEN_CRYPTO TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_CRYPTO); ADD(TOKEN_ERASEPATTERN_A, $4); ADD(TOKEN_ERASEPATTERN_B, $7); }
  ;

/* ---- Drive state, replace, spin, drive firmware and secure erase ---- */

SetDrvState
  : PdNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DRV_STATE); } drvState
  ;

drvState
  : TOKEN_OFFLINE { ADDE(TOKEN_OFFLINE); }
  | TOKEN_JBOD { ADDE(TOKEN_JBOD); }
  | TOKEN_ONLINE { ADDE(TOKEN_ONLINE); }
  | TOKEN_MISSING { ADDE(TOKEN_MISSING); }
  | TOKEN_GOOD { ADDE(TOKEN_GOOD); }
  | TOKEN_GOOD TOKEN_FORCE { ADDE(TOKEN_GOOD); ADDE(TOKEN_FORCE); }
  | TOKEN_BOOTDRIVE TOKEN_EQUAL onOffOption { ADDE(TOKEN_BOOTDRIVE); }
  | TOKEN_SECURITY TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_SECURITY, CODETEXT(TOKEN_ON)); }
  | TOKEN_TASKMGMT taskmgmtopts { ADDE(TOKEN_TASKMGMT); }
  ;

taskmgmtopts
  : TOKEN_STOP { ADDE(TOKEN_STOP); }
  | TOKEN_RESET { ADDE(TOKEN_RESET); }
  | TOKEN_LUNRESET { ADDE(TOKEN_LUNRESET); }
  ;

onOffOption
  : TOKEN_ON { ADDE(TOKEN_ON); }
  | TOKEN_OFF { ADDE(TOKEN_OFF); }
  ;

ReplaceMissingDrv
  : PdNum TOKEN_INSERT TOKEN_DG TOKEN_EQUAL TOKEN_NUMBER TOKEN_ARRAY TOKEN_EQUAL TOKEN_NUMBER TOKEN_ROWNUM TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_INSERT); CPID(TOKEN_CPID_REPLACE_MISSING_DRV);
      ADD(TOKEN_DG, $5); ADD(TOKEN_ARRAY, $8); ADD(TOKEN_ROWNUM, $11); }
  ;

SpinDrv
  : PdNum TOKEN_SPINUP { CMD(TOKEN_SET); CPID(TOKEN_CPID_START_DRV_OPERATION); ADDE(TOKEN_SPINUP); }
  | PdNum TOKEN_SPINDOWN { CMD(TOKEN_SET); CPID(TOKEN_CPID_START_DRV_OPERATION); ADDE(TOKEN_SPINDOWN); }
  ;

drvFWDwnld
  : PdNum TOKEN_DOWNLOAD pathName sataBridgeOption modeOption /*quendix only*/
    { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); } /*quendix only*/
  : PdNum TOKEN_DOWNLOAD pathName sataBridgeOption modeOption parallel forceOption /*quendixkl only*/
    { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); } /*quendixkl only*/
  | PdNum TOKEN_DOWNLOAD pathName modeOption parallel forceOption /*quendixkl only*/
    { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); } /*quendixkl only*/
  | PdNum TOKEN_DOWNLOAD TOKEN_STATUS { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); ADDE(TOKEN_STATUS); } /*quendixkl only*/
  | PdNum TOKEN_DOWNLOAD pathName modeOptionE { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); } /*quendixkl only*/
  | PdNum TOKEN_DOWNLOAD modeOptionF { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_PD_FW_DOWNLOAD); } /*quendixkl only*/
  ;

// quendixkl: a parallel transfer, and the offline modes E (pieces written /*quendixkl only*/
// while the drive is offline, optionally activated at once) and F /*quendixkl only*/
// (activation alone); the items of delay come first. /*quendixkl only*/
parallel /*quendixkl only*/
  : %empty /*quendixkl only*/
  | TOKEN_PARALLEL { ADDE(TOKEN_PARALLEL); } /*quendixkl only*/
  ; /*quendixkl only*/

modeOptionE /*quendixkl only*/
  : TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE TOKEN_OFFLINE /*quendixkl only*/
    { ADDE(TOKEN_OFFLINE); ADDE(TOKEN_MODE); ADDE(TOKEN_MODE_E); } /*quendixkl only*/
  | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE TOKEN_OFFLINE TOKEN_ACTIVATENOW /*quendixkl only*/
    { ADDE(TOKEN_OFFLINE); ADDE(TOKEN_ACTIVATENOW); ADDE(TOKEN_MODE); ADDE(TOKEN_MODE_E); } /*quendixkl only*/
  | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE TOKEN_OFFLINE TOKEN_ACTIVATENOW delay /*quendixkl only*/
    { ADDE(TOKEN_OFFLINE); ADDE(TOKEN_ACTIVATENOW); ADDE(TOKEN_MODE); ADDE(TOKEN_MODE_E); } /*quendixkl only*/
  ; /*quendixkl only*/

modeOptionF /*quendixkl only*/
  : %empty /*quendixkl only*/
  | TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN TOKEN_OFFLINE { ADDE(TOKEN_OFFLINE); ADDE(TOKEN_MODE); ADDE(TOKEN_MODE_F); } /*quendixkl only*/
  | TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN TOKEN_OFFLINE delay /*quendixkl only*/
    { ADDE(TOKEN_OFFLINE); ADDE(TOKEN_MODE); ADDE(TOKEN_MODE_F); } /*quendixkl only*/
  ; /*quendixkl only*/

sataBridgeOption
  : %empty
  | TOKEN_SATA_BRIDGE { ADDE(TOKEN_SATA_BRIDGE); }
  ;

drvInstSecureErase
  : PdNum TOKEN_SECUREERASE forceOption
    { CMD(TOKEN_START); CPID(TOKEN_CPID_START_DRV_OPERATION); ADDE(TOKEN_SECUREERASE); }
  ;

forceOption
  : %empty
  | TOKEN_FORCE { ADDE(TOKEN_FORCE); }
  ;

/* ---- Battery and cache-protection module ---- */

CtrlNumBbu
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_BBU { ADDE(TOKEN_OBJ_BBU); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_QV { ADDE(TOKEN_OBJ_QV); }
  ;

CtrlBBUMfg
  : CtrlNumBbu TOKEN_SET TOKEN_MFG fileName
    { ADDE(TOKEN_MFG); CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_BBUMFG); }
  ;

CtrlBBUSet
  : CtrlNumBbu bbuSetCmdOpt
  ;

RetentionTest
  : CtrlNumBbu TOKEN_START TOKEN_RETENTIONTEST
    { ADDE(TOKEN_RETENTIONTEST); CMD(TOKEN_START); CPID(TOKEN_CPID_BBU_RETENTIONTEST); }
  ;

CtrlBBUShow
  : CtrlNumBbu TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_BBUINFO); } bbuShowCmdOptWithOring
  ;

bbuSetCmdOpt
  : TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_BBUSET); } bbuSetOptWithOring
  | TOKEN_START { CMD(TOKEN_START); CPID(TOKEN_CPID_CTRL_BBUSET); } bbuJobString
  ;

bbuJobString
  : TOKEN_LEARNJOB { ADDE(TOKEN_LEARNJOB); }
  ;

bbuSetOptWithOring
  : bbuSetOpt
  | bbuSetOpt bbuSetOptWithOring
  ;

/* A learn start time is two adjacent items: the day (or "off"), then the
   hour. */
bbuSetOpt
  : TOKEN_BBULEARN_INT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_BBULEARN_INT, $3); }
  | TOKEN_BBUMODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_BBUMODE, $3); }
  | TOKEN_BBUAUTOLEARNMODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_BBUAUTOLEARNMODE, $3); }
  | TOKEN_POWERMODE TOKEN_EQUAL TOKEN_SLEEP { ADD(TOKEN_POWERMODE, $3); }
  | TOKEN_WRITEACCESS TOKEN_EQUAL TOKEN_SEALED { ADD(TOKEN_WRITEACCESS, $3); }
  | ScapVPD { ADDE(TOKEN_SET); CPID(TOKEN_CPID_CTRL_SCAPVPD); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_BBULEARN_STARTTIME, $3); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_SUN TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_MON TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_TUE TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_WED TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_THU TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_FRI TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_SAT TOKEN_NUMBER
    { ADD(TOKEN_BBULEARN_STARTTIME, $3); ADD(TOKEN_BBULEARN_STARTTIME, $4); }
  ;

/* The list must stand before its options: with an empty option allowed, the
   earlier rule ends the list once one option has been read. */
bbuShowCmdOptWithOring
  : bbuShowOpt
  | bbuShowOpt bbuShowCmdOptWithOring
  ;

bbuShowOpt
  : %empty { ADDE(TOKEN_BBU_SHOW); }
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  | TOKEN_STATUS { ADDE(TOKEN_STATUS); }
  | TOKEN_LEARNJOB { ADDE(TOKEN_LEARNJOB); }
  | TOKEN_BBU_PROP { ADDE(TOKEN_BBU_PROP); }
  | TOKEN_MODES { ADDE(TOKEN_MODES); }
  | TOKEN_BBU_GASGAUGEGEEPDATA TOKEN_EEP TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_NUMBYTES TOKEN_EQUAL TOKEN_NUMBER
    { ADDE(TOKEN_BBU_GASGAUGEGEEPDATA); ADD(TOKEN_OFFSET, $5); ADD(TOKEN_NUMBYTES, $8); }
  | ScapVPD { ADDE(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_SCAPVPD); }
  ;

/* ---- Controller firmware flash ---- */

FlashCtrlFw
  : CtrlNum ctrlFwFlashOpt
  ;

FlashCompleteCtrlFw /*quendix only*/
  : CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameOneFwType pathNameTwoFwType /*quendix only*/
    { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_COMPLETE_CTRL_FWFLASH); ADDE(TOKEN_COMPLETEFLASH); } /*quendix only*/
  ; /*quendix only*/

ctrlFwFlashOpt
  : TOKEN_DOWNLOAD { CMD(TOKEN_DOWNLOAD); CPID(TOKEN_CPID_CTRL_FWFLASH); } ctrlFwFlashOption OptionForceTmp
  ;

/* Flag items come in the order of the alternative, whatever order the
   words were typed in. */
ctrlFwFlashOption
  : TOKEN_BIOS pathNameFwType { ADDE(TOKEN_BIOS); } /*quendix only*/
  | TOKEN_EFIBIOS pathNameFwType { ADDE(TOKEN_EFIBIOS); } /*quendix only*/
  | pathNameFwType TOKEN_NORESET { ADDE(TOKEN_NORESET); } /*quendix only*/
  | TOKEN_FCODE pathNameFwType { ADDE(TOKEN_FCODE); } /*quendix only*/
  | pathNameFwType /*quendix only*/
  : pathNameFwType /*quendixkl only*/
  | pathNameFwType TOKEN_NOSIGCHK { ADD(TOKEN_NOSIGCHK, $2); }
  | pathNameFwType TOKEN_NOVERCHK { ADD(TOKEN_NOVERCHK, $2); }
  | pathNameFwType TOKEN_RESETNOW { ADD(TOKEN_RESETNOW, $2); }
  | pathNameFwType TOKEN_NOSIGCHK TOKEN_NOVERCHK { ADD(TOKEN_NOSIGCHK, $2); ADD(TOKEN_NOVERCHK, $3); }
  | pathNameFwType TOKEN_NOVERCHK TOKEN_NOSIGCHK { ADD(TOKEN_NOSIGCHK, $3); ADD(TOKEN_NOVERCHK, $2); }
  | pathNameFwType TOKEN_RESETNOW TOKEN_NOVERCHK { ADD(TOKEN_RESETNOW, $2); ADD(TOKEN_NOVERCHK, $3); }
  | pathNameFwType TOKEN_RESETNOW TOKEN_NOSIGCHK { ADD(TOKEN_NOSIGCHK, $3); ADD(TOKEN_RESETNOW, $2); }
  | pathNameFwType TOKEN_RESETNOW TOKEN_NOVERCHK TOKEN_NOSIGCHK
    { ADD(TOKEN_RESETNOW, $2); ADD(TOKEN_NOVERCHK, $3); ADD(TOKEN_NOSIGCHK, $4); }
  | pathNameFwType TOKEN_RESETNOW TOKEN_NOSIGCHK TOKEN_NOVERCHK
    { ADD(TOKEN_NOSIGCHK, $3); ADD(TOKEN_RESETNOW, $2); ADD(TOKEN_NOVERCHK, $4); }
  | fileName TOKEN_PACKAGE { ADD(TOKEN_PACKAGE, $2); CPID(TOKEN_CPID_CTRL_FWPAKFLASH); }
  ;

OptionForceTmp
  : %empty
  | TOKEN_FORCE { ADD(TOKEN_FORCE, $1); }
  ;

/* A type-2 image goes to the gas-gauge flash processor; the CPID is set at
   the moment the type is read, in whatever command holds it. */
fwtype
  : %empty { ADD(TOKEN_FWTYPE, "0"); }
  | TOKEN_FWTYPE TOKEN_EQUAL TOKEN_NUMBER
    { if (textToInt($3) == 2) CPID(TOKEN_CPID_GG_FLASH); ADD(TOKEN_FWTYPE, $3); }
  ;

pathNameFwType
  : fileName fwtype
  ;

pathNameOneFwType /*quendix only*/
  : fileNameOne fwtype /*quendix only*/
  ; /*quendix only*/

pathNameTwoFwType /*quendix only*/
  : fileNameTwo fwtype /*quendix only*/
  ; /*quendix only*/

pathName
  : TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_SOURCE_PATH, $3); }
  ;

/* ---- Controller maintenance ---- */

CtrlErase /*quendix only*/
  : CtrlNum CtrlEraseOpt /*quendix only*/
  ; /*quendix only*/

FlashErase
  : CtrlNum ctrlFlashEraseOpt
  ;

ctrlFlashEraseOpt
  : TOKEN_FLASHERASE { CMD(TOKEN_FLASHERASE); CPID(TOKEN_CPID_CTRL_FLASHERASE); }
  ;

Restart
  : CtrlNum RestartOpt
  ;

RestartOpt
  : TOKEN_RESTART { CMD(TOKEN_RESTART); CPID(TOKEN_CPID_CTRL_RESTART); }
  ;

ShutDown
  : CtrlNum ShutDownOpt
  ;

ShutDownOpt
  : TOKEN_SHUTDOWN { CMD(TOKEN_SHUTDOWN); CPID(TOKEN_CPID_CTRL_SHUTDOWN); }
  ;

PciLinkSpeed
  : CtrlNum TOKEN_SET TOKEN_PCI_SET_LINKSPEED TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_FACTORY_SET_PCILINKSPPED); ADD(TOKEN_PCI_SET_LINKSPEED, $5); }
  ;

Transform
  : CtrlNum ctrlTransformOpt
  ;

ctrlTransformOpt
  : TOKEN_TRANSFORM TOKEN_IKT { CMD(TOKEN_TRANSFORM); CPID(TOKEN_CPID_CTRL_TRANSFORM); }
  ;

CtrlEraseOpt /*quendix only*/
  : TOKEN_ERASE TOKEN_NVSRAM /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_NVSRAM); } /*quendix only*/
  | TOKEN_ERASE TOKEN_FWBACKUP /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_FWBACKUP); } /*quendix only*/
  | TOKEN_ERASE TOKEN_PERCONFPAGE /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_PERCONFPAGE); } /*quendix only*/
  | TOKEN_ERASE TOKEN_MPB /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_MPB); } /*quendix only*/
  | TOKEN_ERASE TOKEN_BOOTSERVICES /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_BOOTSERVICES); } /*quendix only*/
  | TOKEN_ERASE TOKEN_VZFW /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_VZFW); } /*quendix only*/
  | TOKEN_ERASE TOKEN_ALL /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_ALL); } /*quendix only*/
  | TOKEN_ERASE TOKEN_ALL TOKEN_EXCLUDEMFG /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_CTRL_ERASE); ADDE(TOKEN_EXCLUDEMFG); } /*quendix only*/
  | TOKEN_ERASE TOKEN_ALL fileName /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_VZ_CTRL_ERASE); ADDE(TOKEN_ALL); } /*quendix only*/
  | TOKEN_ERASE TOKEN_ALL TOKEN_EXCLUDEMFG fileName /*quendix only*/
    { CMD(TOKEN_ERASE); CPID(TOKEN_CPID_VZ_CTRL_ERASE); ADDE(TOKEN_EXCLUDEMFG); } /*quendix only*/
  ; /*quendix only*/

PreservedCache
  : CtrlNum TOKEN_SHOW TOKEN_PRESERVED_CACHE
    { CMD(TOKEN_SHOW); ADDE(TOKEN_PRESERVED_CACHE); CPID(TOKEN_CPID_PRESERVED_CACHE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_DELETE TOKEN_PRESERVED_CACHE forceOption
    { CMD(TOKEN_DELETE); ADDE(TOKEN_PRESERVED_CACHE); CPID(TOKEN_CPID_PRESERVED_CACHE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_DELETE TOKEN_PRESERVED_CACHE forceOption
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_DELETE); ADDE(TOKEN_PRESERVED_CACHE);
      CPID(TOKEN_CPID_PRESERVED_CACHE); }
  ;

FlushCache
  : CtrlNum StartOptn TOKEN_FLUSH FlushCacheOptns { CMD(TOKEN_FLUSH); CPID(TOKEN_CPID_FLUSH_CACHE); }
  ;

/* A leading "START" is accepted and leaves no trace. */
StartOptn
  : %empty
  | TOKEN_START
  ;

FlushCacheOptns
  : %empty
  | TVVD
  | TOKEN_ALL { ADD(TOKEN_ALL, CODETEXT(TOKEN_ALL)); }
  ;

/* The mirror's source number follows "SRC" as a number: the scanner reads
   it so once "MIRROR" was seen. */
DgMirror
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_DG_MIRROR); ADD(TOKEN_SOURCE_PATH, $9); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER TOKEN_FORCE
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_DG_MIRROR); ADD(TOKEN_SOURCE_PATH, $9); ADDE(TOKEN_FORCE); }
  | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_DG_MIRROR); ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); ADD(TOKEN_SOURCE_PATH, $8); }
  | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER TOKEN_FORCE
    { CMD(TOKEN_ADD); CPID(TOKEN_CPID_DG_MIRROR); ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); ADD(TOKEN_SOURCE_PATH, $8);
      ADDE(TOKEN_FORCE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SPLIT TOKEN_MIRROR
    { CMD(TOKEN_SPLIT); CPID(TOKEN_CPID_DG_MIRROR); }
  | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SPLIT TOKEN_MIRROR
    { CMD(TOKEN_SPLIT); CPID(TOKEN_CPID_DG_MIRROR); ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

CtrlConnectorMode
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SHOW
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_CONNECTORMODE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SHOW
    { ADD(TOKEN_OBJ_CONNECTORMODE, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_CONNECTORMODE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_CONNECTORMODE); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_CONNECTORMODE); ADD(TOKEN_OBJ_CONNECTORMODE, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

MUXModeOpt
  : TOKEN_MUXINTERNAL { ADD(TOKEN_MODE, CODETEXT(TOKEN_MUXINTERNAL)); }
  | TOKEN_MUXEXTERNAL { ADD(TOKEN_MODE, CODETEXT(TOKEN_MUXEXTERNAL)); }
  | TOKEN_MUXAUTO { ADD(TOKEN_MODE, CODETEXT(TOKEN_MUXAUTO)); }
  ;

// ---- quendixkl: field-replaceable unit, personality and behaviour, /*quendixkl only*/
// configuration delete and JBOD objects ---- /*quendixkl only*/

SetGetFRU /*quendixkl only*/
  : CtrlNum TOKEN_SET TOKEN_FRU fileName { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_GET_FRU); } /*quendixkl only*/
  | CtrlNum TOKEN_SET TOKEN_FRU { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_GET_FRU); } /*quendixkl only*/
  | CtrlNum TOKEN_GET TOKEN_FRU { CMD(TOKEN_GET); CPID(TOKEN_CPID_SET_GET_FRU); } /*quendixkl only*/
  | TOKEN_DELETE TOKEN_FRU fileName /*quendixkl only*/
    { setCommandObjectSyntax(); CMD(TOKEN_DELETE); CPID(TOKEN_CPID_SET_GET_FRU); } /*quendixkl only*/
  | TOKEN_SHOW TOKEN_FRU { setCommandObjectSyntax(); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SET_GET_FRU); } /*quendixkl only*/
  ; /*quendixkl only*/

// The behaviour's properties come before its word in the option bag. /*quendixkl only*/
PersonalityEPDOpts /*quendixkl only*/
  : CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_EQUAL personalityOption /*quendixkl only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_CTRL_PROPS); ADD(TOKEN_PERSONALITY, $5); } /*quendixkl only*/
  | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR TOKEN_EQUAL epdBhvrOptions /*quendixkl only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_PERSONALITY); ADD(TOKEN_BEHAVIOR, $6); } /*quendixkl only*/
  | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR epdConfigOptions Immediate /*quendixkl only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_PERSONALITY); } /*quendixkl only*/
  | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR TOKEN_EQUAL epdBhvrOptions epdConfigOptions Immediate /*quendixkl only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_PERSONALITY); ADD(TOKEN_BEHAVIOR, $6); } /*quendixkl only*/
  ; /*quendixkl only*/

epdBhvrOptions /*quendixkl only*/
  : TOKEN_JBOD /*quendixkl only*/
  | TOKEN_NONE /*quendixkl only*/
  ; /*quendixkl only*/

epdConfigOptions /*quendixkl only*/
  : epdOptions /*quendixkl only*/
  | epdOptions epdConfigOptions /*quendixkl only*/
  ; /*quendixkl only*/

epdOptions /*quendixkl only*/
  : TOKEN_MULTIPATH TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_MULTIPATH, $3); } /*quendixkl only*/
  | TOKEN_MULTI_INIT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_MULTI_INIT, $3); } /*quendixkl only*/
  | TOKEN_SESMGMT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SESMGMT, $3); } /*quendixkl only*/
  | TOKEN_SECURE_SED TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SECURE_SED, $3); } /*quendixkl only*/
  ; /*quendixkl only*/

CfgDelete /*quendixkl only*/
  : CtrlNum TOKEN_DELETE TOKEN_CONFIG OptionForceTmp /*quendixkl only*/
    { CMD(TOKEN_DELETE); ADDE(TOKEN_CONFIG); CPID(TOKEN_CPID_DEL_VD); } /*quendixkl only*/
  ; /*quendixkl only*/

// A JBOD command carries the marker TOKEN_OBJ_JBOD "1" and its drives' /*quendixkl only*/
// numbers under TOKEN_OBJ_EPD. /*quendixkl only*/
AddJBOD /*quendixkl only*/
  : CtrlNum TOKEN_ADD TOKEN_JBOD /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_ADD); CPID(TOKEN_CPID_ADD_VD); ADD(TOKEN_OBJ_EPD, $3); } /*quendixkl only*/
    DriveGroups2 /*quendixkl only*/
  ; /*quendixkl only*/

// Without show options the JBOD report; the earlier rule wins over the /*quendixkl only*/
// empty option list. /*quendixkl only*/
JbodShow /*quendixkl only*/
  : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_EPD_INFO); } /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SHOW); /*quendixkl only*/
      CPID(TOKEN_CPID_SHOW_EPD_INFO); } /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_VD_INFO); } /*quendixkl only*/
    EpdShowOptions /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SHOW); /*quendixkl only*/
      CPID(TOKEN_CPID_SHOW_VD_INFO); } /*quendixkl only*/
    EpdShowOptions /*quendixkl only*/
  ; /*quendixkl only*/

JbodSet /*quendixkl only*/
  : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SET /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_VD_PROPERTY); } /*quendixkl only*/
    SetEpdOptionWithOring /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SET /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SET); /*quendixkl only*/
      CPID(TOKEN_CPID_SET_VD_PROPERTY); } /*quendixkl only*/
    SetEpdOptionWithOring /*quendixkl only*/
  ; /*quendixkl only*/

JbodOpStart /*quendixkl only*/
  : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_START /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_START); CPID(TOKEN_CPID_START_VD_OPERATION); } /*quendixkl only*/
    EpdStartOptions /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_START /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CPID(TOKEN_CPID_START_VD_OPERATION); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); /*quendixkl only*/
      CMD(TOKEN_START); } /*quendixkl only*/
    EpdStartOptions /*quendixkl only*/
  ; /*quendixkl only*/

JbodOpStop /*quendixkl only*/
  : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_STOP /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_STOP); CPID(TOKEN_CPID_STOP_VD_OPERATION); } /*quendixkl only*/
    EpdStopOptions /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_STOP /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CPID(TOKEN_CPID_STOP_VD_OPERATION); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); /*quendixkl only*/
      CMD(TOKEN_STOP); } /*quendixkl only*/
    EpdStopOptions /*quendixkl only*/
  ; /*quendixkl only*/

DelJBOD /*quendixkl only*/
  : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList OptDelete EPDDelOptLst /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); CMD(TOKEN_DEL); CPID(TOKEN_CPID_DEL_VD); } /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL OptDelete /*quendixkl only*/
    { ADD(TOKEN_OBJ_JBOD, "1"); ADD(TOKEN_OBJ_EPD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_DEL); /*quendixkl only*/
      CPID(TOKEN_CPID_DEL_VD); } /*quendixkl only*/
    EPDDelOptLst /*quendixkl only*/
  ; /*quendixkl only*/

// Right-recursive like the virtual-drive numbers: the duplicate and value /*quendixkl only*/
// checks run once per comma with every number in the bag. /*quendixkl only*/
EPDNumber /*quendixkl only*/
  : TOKEN_NUMBER { RUN(addEpdNumber($1)); } /*quendixkl only*/
  | TOKEN_RANGE_OF_NUMBERS { RUN(addEpdRange($1)); } /*quendixkl only*/
  ; /*quendixkl only*/

EpdNumberList /*quendixkl only*/
  : EPDNumber /*quendixkl only*/
  | EPDNumber TOKEN_COMMA EpdNumberList { RUN(checkEpdValues()); } /*quendixkl only*/
  ; /*quendixkl only*/

SetEpdOptionWithOring /*quendixkl only*/
  : EpdSetOptions /*quendixkl only*/
  | EpdSetOptions SetEpdOptionWithOring /*quendixkl only*/
  ; /*quendixkl only*/

EpdSetOptions /*quendixkl only*/
  : BootDrvOption /*quendixkl only*/
  ; /*quendixkl only*/

EpdShowOptions /*quendixkl only*/
  : %empty /*quendixkl only*/
  | TOKEN_INIT { ADDE(TOKEN_INIT); } /*quendixkl only*/
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); } /*quendixkl only*/
  ; /*quendixkl only*/

EpdStartOptions /*quendixkl only*/
  : TOKEN_INIT { ADDE(TOKEN_INIT); } /*quendixkl only*/
  | TOKEN_INIT TOKEN_FULL { ADDE(TOKEN_INIT); ADDE(TOKEN_FULL); } /*quendixkl only*/
  | TOKEN_INIT TOKEN_FORCE { ADDE(TOKEN_INIT); ADDE(TOKEN_FORCE); } /*quendixkl only*/
  | TOKEN_INIT TOKEN_FULL TOKEN_FORCE { ADDE(TOKEN_INIT); ADDE(TOKEN_FULL); ADDE(TOKEN_FORCE); } /*quendixkl only*/
  | TOKEN_ERASE drvErasePatternOption { ADDE(TOKEN_ERASE); } /*quendixkl only*/
  | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE { ADDE(TOKEN_ERASE); ADDE(TOKEN_FORCE); } /*quendixkl only*/
  ; /*quendixkl only*/

EpdStopOptions /*quendixkl only*/
  : TOKEN_INIT { ADDE(TOKEN_INIT); } /*quendixkl only*/
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); } /*quendixkl only*/
  ; /*quendixkl only*/

EPDDelOptLst /*quendixkl only*/
  : %empty /*quendixkl only*/
  | OptionForce /*quendixkl only*/
  ; /*quendixkl only*/

/* ---- Virtual-drive show and operations ---- */

VdShow
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_VD_INFO); }
    VdShowOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SHOW_VD_INFO); }
    VdShowOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_EXPANSION
    { ADD(TOKEN_SHOW, CODETEXT(TOKEN_SHOW)); CMD(TOKEN_ADD); CPID(TOKEN_CPID_VD_EXPANSION); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_EXPANSION
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); ADD(TOKEN_SHOW, CODETEXT(TOKEN_SHOW)); CMD(TOKEN_ADD); CPID(TOKEN_CPID_VD_EXPANSION); }
  ;

VdShowOptions
  : %empty
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  | TOKEN_INIT { ADDE(TOKEN_INIT); }
  | TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_BGI { ADDE(TOKEN_BGI); }
  | TOKEN_AUTOBGI { ADDE(TOKEN_AUTOBGI); }
  | TOKEN_MIGRATE { ADDE(TOKEN_MIGRATE); }
  | TOKEN_TRIM { ADDE(TOKEN_TRIM); }
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); }
  | TOKEN_VFMAP { CPID(TOKEN_CPID_LD_VFMAP); ADDE(TOKEN_VFMAP); }
  ;

BBMT
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_BBMT
    { CMD(TOKEN_SHOW); ADDE(TOKEN_BBMT); CPID(TOKEN_CPID_BBMT); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_BBMT
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SHOW); ADDE(TOKEN_BBMT); CPID(TOKEN_CPID_BBMT); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_DELETE TOKEN_BBMT
    { CMD(TOKEN_DELETE); ADDE(TOKEN_BBMT); CPID(TOKEN_CPID_BBMT); }
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_DELETE TOKEN_BBMT
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_DELETE); ADDE(TOKEN_BBMT); CPID(TOKEN_CPID_BBMT); }
  ;

VdOpStart
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_START
    { CMD(TOKEN_START); CPID(TOKEN_CPID_START_VD_OPERATION); }
    VdStartOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_START
    { CPID(TOKEN_CPID_START_VD_OPERATION); ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_START); }
    VdStartOptions
  ;

VdOpStop
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_STOP
    { CMD(TOKEN_STOP); CPID(TOKEN_CPID_STOP_VD_OPERATION); }
    VdStopOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_STOP
    { CPID(TOKEN_CPID_STOP_VD_OPERATION); ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_STOP); }
    VdStopOptions
  ;

VdOpSuspend
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_PAUSE
    { CMD(TOKEN_PAUSE); CPID(TOKEN_CPID_SUSPEND_VD_OPERATION); }
    VdSuspendOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_PAUSE
    { CPID(TOKEN_CPID_SUSPEND_VD_OPERATION); ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_PAUSE); }
    VdSuspendOptions
  ;

VdOpResume
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_RESUME
    { CMD(TOKEN_RESUME); CPID(TOKEN_CPID_RESUME_VD_OPERATION); }
    VdResumeOptions
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_RESUME
    { CPID(TOKEN_CPID_RESUME_VD_OPERATION); ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_RESUME); }
    VdResumeOptions
  ;

VdStartOptions
  : TOKEN_INIT { ADDE(TOKEN_INIT); }
  | TOKEN_INIT TOKEN_FORCE { ADDE(TOKEN_INIT); ADDE(TOKEN_FORCE); }
  | TOKEN_INIT TOKEN_FULL { ADDE(TOKEN_INIT); ADDE(TOKEN_FULL); }
  | TOKEN_INIT TOKEN_FULL TOKEN_FORCE { ADDE(TOKEN_INIT); ADDE(TOKEN_FULL); ADDE(TOKEN_FORCE); }
  | TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_CC TOKEN_FORCE { ADDE(TOKEN_CC); ADDE(TOKEN_FORCE); }
  | TOKEN_MIGRATE RaidLevel MigrateOptions forceOption { ADDE(TOKEN_MIGRATE); }
  | TOKEN_ERASE drvErasePatternOption { ADDE(TOKEN_ERASE); }
  | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE { ADDE(TOKEN_ERASE); ADDE(TOKEN_FORCE); }
  ;

MigrateOptions
  : %empty
  | TOKEN_OPTION TOKEN_EQUAL TOKEN_ADD DriveGroups { ADD(TOKEN_OPTION, $3); ADDE(TOKEN_ADD); }
  | TOKEN_OPTION TOKEN_EQUAL TOKEN_REMOVE DriveGroups { ADD(TOKEN_OPTION, $3); ADDE(TOKEN_REMOVE); }
  ;

VdStopOptions
  : TOKEN_INIT { ADDE(TOKEN_INIT); }
  | TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_BGI { ADDE(TOKEN_BGI); }
  | TOKEN_ERASE { ADDE(TOKEN_ERASE); }
  ;

VdSuspendOptions
  : TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_BGI { ADDE(TOKEN_BGI); }
  | TOKEN_MIGRATE { ADDE(TOKEN_MIGRATE); }
  ;

VdResumeOptions
  : TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_BGI { ADDE(TOKEN_BGI); }
  | TOKEN_MIGRATE { ADDE(TOKEN_MIGRATE); }
  ;

/* ---- Virtual-drive and drive-group properties ---- */

VdSet
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SET
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_VD_PROPERTY); }
    SetVdOptionWithOring
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SET
    { ADD(TOKEN_OBJ_VD, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_VD_PROPERTY); }
    SetVdOptionWithOring
  ;

DgSet
  : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SET
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DG_PROPERTY); }
    SetDgOptionWithOring
  | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SET
    { ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DG_PROPERTY); }
    SetDgOptionWithOring
  | CtrlNum TOKEN_SLASH TOKEN_DGALL hideallVDsOption /*quendixkl only*/
    { ADD(TOKEN_OBJ_DG, CODETEXT(TOKEN_OBJ_ALL)); CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DG_PROPERTY); } /*quendixkl only*/
  | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList hideallVDsOption /*quendixkl only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_DG_PROPERTY); } /*quendixkl only*/
  ;

hideallVDsOption /*quendixkl only*/
  : TOKEN_HIDE_ALL_VDS { ADD(TOKEN_HIDE, CODETEXT(TOKEN_ON)); } /*quendixkl only*/
  | TOKEN_UNHIDE_ALL_VDS { ADD(TOKEN_HIDE, CODETEXT(TOKEN_OFF)); } /*quendixkl only*/
  ; /*quendixkl only*/

SetVdOptionWithOring
  : VdSetOptions
  | VdSetOptions SetVdOptionWithOring
  | TOKEN_STFSHINTING TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_STFSHINTING, $3); CPID(TOKEN_CPID_FSHINT); }
  ;

/* The list stands before its options: with an empty option allowed, the
   earlier rule ends the list. */
SetDgOptionWithOring
  : DgSetOptions
  | DgSetOptions SetDgOptionWithOring
  | TOKEN_STFSHINTING TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_STFSHINTING, $3); CPID(TOKEN_CPID_FSHINT); }
  ;

VdSetOptions
  : WcOption
  | RcOption
  | IoOption
  | AccOption
  | DcOption
  | NameOption
  | Ds3Option
  | autoBgiOption
  | SSCEnblOption
  | SecurityEnblOption
  | HideVdOptions
  | BootDrvOption
  | EmulationTypeOption
  | HostAccessOption
  | piDsblOption
  | cboption
  | vfMapOption { CPID(TOKEN_CPID_LD_VFMAP); }
  | Consistent { CPID(TOKEN_CPID_SET_CONSIST_VD_PROPERTY); } /*quendixkl only*/
  ;

Consistent /*quendixkl only*/
  : TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_CONSISTENT, CODETEXT(TOKEN_ON)); } /*quendixkl only*/
  | TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON TOKEN_FORCE { ADD(TOKEN_CONSISTENT, CODETEXT(TOKEN_ON)); ADDE(TOKEN_FORCE); } /*quendixkl only*/
  ; /*quendixkl only*/

DgSetOptions
  : %empty /*quendix only*/
  | SecurityEnblOption /*quendix only*/
  : SecurityEnblOption /*quendixkl only*/
  | HideDgOptions
  | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_ON TransportDgOptions { ADD(TOKEN_TRANSPORT, CODETEXT(TOKEN_ON)); }
  | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_TRANSPORT, CODETEXT(TOKEN_OFF)); }
  ;

TransportDgOptions
  : %empty
  | TransEDHSP
  | TransSDHSP
  | TransSDHSP TransEDHSP
  | TransEDHSP TransSDHSP
  ;

/* Value words travel as the decimal text of their token code. */
WcOption
  : TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WT { ADD(TOKEN_WRITE_CACHE, CODETEXT(TOKEN_WT)); }
  | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WB { ADD(TOKEN_WRITE_CACHE, CODETEXT(TOKEN_WB)); }
  | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_FWB { ADD(TOKEN_WRITE_CACHE, CODETEXT(TOKEN_FWB)); }
  | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_AWB { ADD(TOKEN_WRITE_CACHE, CODETEXT(TOKEN_AWB)); } /*quendix only*/
  ;

HostAccessOption
  : TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_SHARED { ADD(TOKEN_HOSTACCESS, CODETEXT(TOKEN_SHARED)); }
  | TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_NONSHARED { ADD(TOKEN_HOSTACCESS, CODETEXT(TOKEN_NONSHARED)); }
  ;

RcOption
  : TOKEN_RC TOKEN_EQUAL TOKEN_RA { ADD(TOKEN_RC, CODETEXT(TOKEN_RA)); }
  | TOKEN_RC TOKEN_EQUAL TOKEN_RAN { ADD(TOKEN_RC, CODETEXT(TOKEN_RAN)); }
  ;

IoOption
  : TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_CIO { ADD(TOKEN_IOPOLICY, CODETEXT(TOKEN_CIO)); }
  | TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_DIO { ADD(TOKEN_IOPOLICY, CODETEXT(TOKEN_DIO)); }
  ;

AccOption
  : TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RW { ADD(TOKEN_ACCPOLICY, CODETEXT(TOKEN_ACCESS_RW)); }
  | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RO { ADD(TOKEN_ACCPOLICY, CODETEXT(TOKEN_ACCESS_RO)); }
  | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_BLK { ADD(TOKEN_ACCPOLICY, CODETEXT(TOKEN_ACCESS_BLK)); }
  | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_RMV_BLKD { ADD(TOKEN_ACCPOLICY, CODETEXT(TOKEN_RMV_BLKD)); }
  ;

DcOption
  : TOKEN_PDCACHE TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_PDCACHE, CODETEXT(TOKEN_ON)); }
  | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_PDCACHE, CODETEXT(TOKEN_OFF)); }
  | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_DEFAULT { ADD(TOKEN_PDCACHE, CODETEXT(TOKEN_DEFAULT)); }
  ;

Ds3Option
  : TOKEN_DS TOKEN_EQUAL TOKEN_DEFAULT { ADD(TOKEN_DS, CODETEXT(TOKEN_DEFAULT)); }
  | TOKEN_DS TOKEN_EQUAL TOKEN_MUXAUTO { ADD(TOKEN_DS, CODETEXT(TOKEN_MUXAUTO)); }
  | TOKEN_DS TOKEN_EQUAL TOKEN_NONE { ADD(TOKEN_DS, CODETEXT(TOKEN_NONE)); }
  | TOKEN_DS TOKEN_EQUAL TOKEN_MAX { ADD(TOKEN_DS, CODETEXT(TOKEN_MAX)); }
  | TOKEN_DS TOKEN_EQUAL TOKEN_MAX_NOCACH { ADD(TOKEN_DS, CODETEXT(TOKEN_MAX_NOCACH)); }
  ;

autoBgiOption
  : TOKEN_AUTOBGI TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_AUTOBGI, CODETEXT(TOKEN_ON)); }
  | TOKEN_AUTOBGI TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_AUTOBGI, CODETEXT(TOKEN_OFF)); }
  ;

piDsblOption
  : TOKEN_PI TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_PI, CODETEXT(TOKEN_OFF)); }
  ;

SSCEnblOption
  : TOKEN_SSDCACHING TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_SSDCACHING, CODETEXT(TOKEN_ON)); }
  | TOKEN_SSDCACHING TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_SSDCACHING, CODETEXT(TOKEN_OFF)); }
  ;

SecurityEnblOption
  : TOKEN_SECURITY TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_SECURITY, CODETEXT(TOKEN_ON)); }
  | TOKEN_SECURITY TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_SECURITY, CODETEXT(TOKEN_OFF)); }
  ;

HideVdOptions
  : TOKEN_HIDE TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_HIDE, CODETEXT(TOKEN_ON)); }
  | TOKEN_HIDE TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_HIDE, CODETEXT(TOKEN_OFF)); }
  ;

HideDgOptions
  : TOKEN_HIDE TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_HIDE, CODETEXT(TOKEN_ON)); }
  | TOKEN_HIDE TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_HIDE, CODETEXT(TOKEN_OFF)); }
  ;

AccessOption
  : TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RW { ADD(TOKEN_ACCESS, CODETEXT(TOKEN_ACCESS_RW)); }
  | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RO { ADD(TOKEN_ACCESS, CODETEXT(TOKEN_ACCESS_RO)); }
  | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_BLK { ADD(TOKEN_ACCESS, CODETEXT(TOKEN_ACCESS_BLK)); }
  | TOKEN_ACCESS TOKEN_EQUAL TOKEN_HIDE { ADD(TOKEN_ACCESS, CODETEXT(TOKEN_HIDE)); }
  ;

BootDrvOption
  : TOKEN_BOOTDRIVE TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_BOOTDRIVE, CODETEXT(TOKEN_ON)); }
  | TOKEN_BOOTDRIVE TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_BOOTDRIVE, CODETEXT(TOKEN_OFF)); }
  ;

TransEDHSP
  : TOKEN_EXCLUSIVE_DHSP TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_EXCLUSIVE_DHSP, CODETEXT(TOKEN_ON)); }
  | TOKEN_EXCLUSIVE_DHSP TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_EXCLUSIVE_DHSP, CODETEXT(TOKEN_OFF)); }
  ;

TransSDHSP
  : TOKEN_SHARED_DHSP TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_SHARED_DHSP, CODETEXT(TOKEN_ON)); }
  | TOKEN_SHARED_DHSP TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_SHARED_DHSP, CODETEXT(TOKEN_OFF)); }
  ;

NameOption
  : TOKEN_NAME TOKEN_EQUAL CSAlphaNum
  ;

EmulationTypeOption
  : TOKEN_EMULATION_TYPE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_EMULATION_TYPE, $3); }
  ;

cbsize
  : TOKEN_CACHEBYPASSSIZE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_CACHEBYPASSSIZE, $3); }
  ;

cbmode
  : TOKEN_CACHEBYPASSMODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_CACHEBYPASSMODE, $3); }
  ;

cboption
  : cbsize cbmode
  ;

vfMapOption
  : TOKEN_VFMAP TOKEN_VF TOKEN_EQUAL TOKEN_NUMBER AccessOption { ADD(TOKEN_VF, $4); }
  | TOKEN_VFMAP TOKEN_PF AccessOption { ADD(TOKEN_PF, $2); }
  ;

/* ---- System show and controller operations ---- */

SystemShow
  : TOKEN_SHOW
    { setCommandObjectSyntax(); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SYSTEM_SHOW); }
  | TOKEN_SHOW fileName
    { setCommandObjectSyntax(); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SYSTEM_SHOW); }
  | TOKEN_SHOW TOKEN_ALL
    { setCommandObjectSyntax(); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SYSTEM_SHOW); ADDE(TOKEN_ALL); }
  | TOKEN_SHOW TOKEN_CTRL_CNT
    { setCommandObjectSyntax(); CMD(TOKEN_SHOW); CPID(TOKEN_CPID_SYSTEM_SHOW); ADDE(TOKEN_CTRL_CNT); }
  /* The controller count with a help word asks for that command's help. */
  | TOKEN_SHOW TOKEN_CTRL_CNT hlpOpt
    { CMD(TOKEN_HELP_RVCLI); CPID(TOKEN_CPID_HELP); ADDCODE(TOKEN_HELP_TAG, TOKEN_CTRL_CNT);
      ADDCODE(TOKEN_HELP_TAG, TOKEN_TAG_SHOW); }
  ;

CtrlStart
  : CtrlNum TOKEN_START TOKEN_PATROLREAD
    { CMD(TOKEN_START); CPID(TOKEN_CPID_CTRL_START); ADDE(TOKEN_PATROLREAD); }
  ;

SasAddSet
  : CtrlNum TOKEN_SET TOKEN_SASADDRESS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_SASADDRESS); ADD(TOKEN_SASADDRESS, $5); }
  ;

CtrlMemScrubOper
  : CtrlNum TOKEN_SET TOKEN_MEMSCRUBPATTERN TOKEN_EQUAL TOKEN_NUMBER forceOption
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_MEM_SCRUB); ADD(TOKEN_MEMSCRUBPATTERN, $5); }
  | CtrlNum TOKEN_SHOW TOKEN_MEMSCRUBPATTERNS
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_MEM_SCRUB); ADDE(TOKEN_MEMSCRUBPATTERNS); }
  ;

RvAliLgShow
  : CtrlNum TOKEN_SHOW TOKEN_RV_ALILOG
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_RV_ALILOG); ADDE(TOKEN_RV_ALILOG); }
  ;

CtrlStopOptns
  : TOKEN_PATROLREAD { CPID(TOKEN_CPID_CTRL_STOP); ADDE(TOKEN_PATROLREAD); }
  | TOKEN_FLUSH TVVD { CPID(TOKEN_CPID_FLUSH_CACHE); ADDE(TOKEN_FLUSH); }
  ;

CtrlStop
  : CtrlNum TOKEN_STOP CtrlStopOptns { CMD(TOKEN_STOP); }
  ;

CtrlResume
  : CtrlNum TOKEN_RESUME TOKEN_PATROLREAD
    { CMD(TOKEN_RESUME); CPID(TOKEN_CPID_CTRL_RESUME); ADDE(TOKEN_PATROLREAD); }
  ;

StartDiag
  : CtrlNum TOKEN_START TOKEN_DIAG
    { CMD(TOKEN_START); CPID(TOKEN_CPID_CTRL_START_DIAG); ADD(TOKEN_DIAG, $3); }
  | CtrlNum TOKEN_START TOKEN_DIAG TOKEN_DURATION TOKEN_EQUAL TOKEN_NUMBER
    { CMD(TOKEN_START); CPID(TOKEN_CPID_CTRL_START_DIAG); ADD(TOKEN_DIAG, $3); ADD(TOKEN_DURATION, $6); }
  ;

CtrlSuspend
  : CtrlNum TOKEN_PAUSE TOKEN_PATROLREAD
    { CMD(TOKEN_PAUSE); CPID(TOKEN_CPID_CTRL_SUSPEND); ADDE(TOKEN_PATROLREAD); }
  ;

/* After the controller path and "SET" the next word picks the command; the
   opening step of the controller-property family is the default there. */
CtrlSet
  : CtrlNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_CTRL_PROPS); } SetCtrlOptionWithOring
  ;

ItCtrlSet /*quendix only*/
  : CtrlNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); } SetItCtrlOptionWithOring /*quendix only*/
  ; /*quendix only*/

SetSchd
  : CtrlNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_CTRL_PROPS); } setScheduling
  ;

CtrlFac
  : CtrlNum TOKEN_SET TOKEN_FACTORY { CMD(TOKEN_SET); ADDE(TOKEN_FACTORY); } TOKEN_DEFAULTS
    { ADDE(TOKEN_DEFAULTS); CPID(TOKEN_CPID_SET_FACTORY_DEFAULTS); }
  | CtrlNum TOKEN_SET TOKEN_FACTORY { CMD(TOKEN_SET); ADDE(TOKEN_FACTORY); } CtrlFacSetOptions fileName
    { CPID(TOKEN_CPID_SET_FACTORY_SETTINGS); }
  | CtrlNum TOKEN_COMPARE TOKEN_FACTORY fileName
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_FACTORY_SETTINGS); ADDE(TOKEN_COMPARE); }
  ;

CtrlFacSetOptions
  : %empty
  | TOKEN_SETPCIDATA { ADDE(TOKEN_SETPCIDATA); }
  | TOKEN_SETMFGDATA { ADDE(TOKEN_SETMFGDATA); }
  | TOKEN_SETMFCDATA { ADDE(TOKEN_SETMFCDATA); }
  | TOKEN_SASADDRESS { ADDE(TOKEN_SASADDRESS); }
  ;

sasLow /*quendix only*/
  : TOKEN_SASADDLOW TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_SASADDLOW, $3); } /*quendix only*/
  ; /*quendix only*/

sashi /*quendix only*/
  : TOKEN_SASADDHI TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_SASADDHI, $3); } /*quendix only*/
  ; /*quendix only*/

SashiCtrlOpt /*quendix only*/
  : CtrlNum TOKEN_SET sashi sasLow /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); } /*quendix only*/
  | CtrlNum TOKEN_SET sashi sasLow TOKEN_DEVICENAME /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADDE(TOKEN_DEVICENAME); } /*quendix only*/
  | CtrlNum TOKEN_SET sashi sasLow TOKEN_METHODPORT /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADDE(TOKEN_METHODPORT); } /*quendix only*/
  ; /*quendix only*/

StSetSbr /*quendix only*/
  : CtrlNum TOKEN_SET TOKEN_SBR /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADDE(TOKEN_SBR); } /*quendix only*/
  | CtrlNum TOKEN_SET TOKEN_SBR pathNameFwType /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADDE(TOKEN_SBR); } /*quendix only*/
  ; /*quendix only*/

SasCtrlOpt /*quendix only*/
  : CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADD(TOKEN_SASADD, $5); } /*quendix only*/
  | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_DEVICENAME /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADD(TOKEN_SASADD, $5); ADDE(TOKEN_DEVICENAME); } /*quendix only*/
  | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_METHODPORT /*quendix only*/
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_IT_SET_CTRL_PROPS); ADD(TOKEN_SASADD, $5); ADDE(TOKEN_METHODPORT); } /*quendix only*/
  ; /*quendix only*/

/* ---- Scheduling values ---- */

modeprinfo
  : TOKEN_MUXAUTO
  | TOKEN_MANUAL
  ;

cc_off_seq_conc
  : TOKEN_OFF
  | TOKEN_SEQ
  | TOKEN_CONC
  ;

onoff
  : TOKEN_ON
  | TOKEN_OFF
  ;

modepr
  : TOKEN_MODE TOKEN_EQUAL modeprinfo { ADD(TOKEN_MODE, $3); }
  ;

excludevd
  : TOKEN_EXCLUDE_VD TOKEN_EQUAL VDNumberList { ADD(TOKEN_EXCLUDE_VD, $1); }
  | TOKEN_EXCLUDE_VD TOKEN_EQUAL TOKEN_NONE { ADD(TOKEN_EXCLUDE_VD, $3); }
  ;

delay
  : TOKEN_DELAY TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_DELAY, $3); }
  ;

/* yyyy/mm/dd hh: four items in a row. */
starttime
  : TOKEN_STARTTIME TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_NUMBER
    { ADD(TOKEN_STARTTIME, $3); ADD(TOKEN_STARTTIME, $5); ADD(TOKEN_STARTTIME, $7);
      ADD(TOKEN_STARTTIME, $8); }
  ;

maxconpd
  : TOKEN_MAXCONCURRENT_PD TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_MAXCONCURRENT_PD, $3); }
  ;

includessd
  : TOKEN_INCLUDESSDS TOKEN_EQUAL onoff { ADD(TOKEN_INCLUDESSDS, $3); }
  | TOKEN_INCLUDESSDS TOKEN_EQUAL TOKEN_ONLYMIXED { ADD(TOKEN_INCLUDESSDS, $3); }
  ;

uncgfareas
  : TOKEN_UNCFGAREAS TOKEN_EQUAL onoff { ADD(TOKEN_UNCFGAREAS, $3); }
  ;

onoffmodePR
  : TOKEN_EQUAL TOKEN_ON modepr
  | modepr
  ;

modeCC
  : TOKEN_EQUAL cc_off_seq_conc { ADD(TOKEN_MODE, $2); }
  ;

setprprop
  : onoffmodePR
  | delay
  | starttime
  | maxconpd
  | includessd
  | uncgfareas
  | includeepd /*quendixkl only*/
  ;

includeepd /*quendixkl only*/
  : TOKEN_INCLUDEEPDS TOKEN_EQUAL onoff { ADD(TOKEN_INCLUDEEPDS, $3); } /*quendixkl only*/
  ; /*quendixkl only*/

setccprop
  : modeCC
  | delay
  | starttime
  | excludevd
  ;

setproprOr
  : setprprop
  | setprprop setproprOr
  ;

setCCor
  : setccprop
  | setccprop setCCor
  ;

SetCtrlOptionWithOring
  : SetCtrlOption
  | SetCtrlOption SetCtrlOptionWithOring
  ;

setScheduling
  : TOKEN_PATROLREAD setproprOr { ADDE(TOKEN_PATROLREAD); }
  | TOKEN_PATROLREAD TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_PATROLREAD, $3); }
  | TOKEN_CC setCCor { ADDE(TOKEN_CC); }
  ;

/* ---- Controller property options with a sub-syntax ---- */

eghsCtrlOptions
  : eghsSmarterOpt
  | eghsUGOption
  | eghsUGOption eghsSmarterOpt
  | eghsSmarterOpt eghsUGOption
  ;

eghsUGOption
  : TOKEN_ENBL_UG TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ENBL_UG, $3); }
  ;

eghsSmarterOpt
  : TOKEN_ENBL_SMARTER TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ENBL_SMARTER, $3); }
  ;

ctrlBiosOpt
  : BIOSModeOpt
  | BiosAbsOpt
  | BIOSModeOpt BiosAbsOpt
  | BiosAbsOpt BIOSModeOpt
  | BiosDevExp
  ;

BiosAbsOpt
  : TOKEN_ABS TOKEN_EQUAL onoff { ADD(TOKEN_ABS, $3); }
  ;

/* The boot mode travels as the decimal code of its mode word. */
BIOSModeOpt
  : TOKEN_MODE TOKEN_EQUAL TOKEN_STOPONERROR { ADDCODE(TOKEN_BIOSMODE, TOKEN_STOPONERROR); }
  | TOKEN_MODE TOKEN_EQUAL TOKEN_BYPASSERROR { ADDCODE(TOKEN_BIOSMODE, TOKEN_BYPASSERROR); }
  | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSCONTINUEONERROR
    { ADDCODE(TOKEN_BIOSMODE, TOKEN_HEADLESSCONTINUEONERROR); }
  | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSAFEMODE { ADDCODE(TOKEN_BIOSMODE, TOKEN_HEADLESSAFEMODE); }
  ;

BiosDevExp
  : TOKEN_DEVICEEXPOSURE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_DEVICEEXPOSURE, $3); }
  ;

personalityOption
  : TOKEN_RAID_STR
  | TOKEN_HBA_STR
  | TOKEN_JBOD /*quendixkl only*/
  ;

detectionOpt
  : TOKEN_DETECTION_TYPE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_DETECTION_TYPE, $3); }
  ;

correctiveOpt
  : TOKEN_CORRECTIVE_ACTION TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_CORRECTIVE_ACTION, $3); }
  ;

thresoldOpt
  : TOKEN_ERROR_THRESOLD TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_ERROR_THRESOLD, $3); }
  ;

pdFailprop
  : detectionOpt
  | correctiveOpt
  | thresoldOpt
  ;

setpdfailOpt
  : pdFailprop
  | pdFailprop setpdfailOpt
  ;

/* The connector names first one per piece, then the whole text. */
setlinkCfgOpt /*quendix only*/
  : TOKEN_CONNECTOR_NAME TOKEN_EQUAL LinkAlphaNum TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER /*quendix only*/
    { ADD(TOKEN_CONNECTOR_NAME, $3); ADD(TOKEN_LINK_CONFIG_ID, $6); } /*quendix only*/
  | TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_LINK_CONFIG_ID, $3); } /*quendix only*/
  ; /*quendix only*/

/* One adapter-identity option per command. */
SetItCtrlOptionWithOring /*quendix only*/
  : TOKEN_ASSEMBLYNUMBER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_ASSEMBLYNUMBER, $3); } /*quendix only*/
  | TOKEN_TRACERNUMBER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_TRACERNUMBER, $3); } /*quendix only*/
  | TOKEN_ETH pathNameFwType { ADDE(TOKEN_ETH); } /*quendix only*/
  ; /*quendix only*/

SetCtrlOption
  : SetCtrlDS
  | TOKEN_REBUILDRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_REBUILDRATE, $3); }
  | TOKEN_ALLOWBOOTWITHPINNEDCACHE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ALLOWBOOTWITHPINNEDCACHE, $3); }
  | TOKEN_ACTIVITYFORLOCATE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ACTIVITYFORLOCATE, $3); }
  | TOKEN_MAUTOENHANCEDIMPORT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_MAUTOENHANCEDIMPORT, $3); }
  | TOKEN_SPINDOWNHSP TOKEN_EQUAL rvenDisableOptions { ADD(TOKEN_SPINDOWNHSP, $3); }
  | TOKEN_OCR TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_OCR, $3); }
  | TOKEN_ENABLEFLUSHWRITEVERIFY TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ENABLEFLUSHWRITEVERIFY, $3); }
  | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PERFMODE, $3); }
  | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_MAXFLUSHLINES TOKEN_EQUAL TOKEN_NUMBER TOKEN_MAXPDLATENCYMS TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PERFMODE, $3); ADD(TOKEN_MAXFLUSHLINES, $6); ADD(TOKEN_MAXPDLATENCYMS, $9); }
  | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_MAXFLUSHLINES TOKEN_EQUAL TOKEN_NUMBER TOKEN_NUMIOSTOORDER TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PERFMODE, $3); ADD(TOKEN_MAXFLUSHLINES, $6); ADD(TOKEN_NUMIOSTOORDER, $9); }
  | TOKEN_COPYBACK TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_COPYBACK, $3); } copyBackType
  | TOKEN_JBOD TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_JBOD, $3); }
  | TOKEN_JBOD TOKEN_EQUAL rvOnOffOptions TOKEN_FORCE { ADD(TOKEN_JBOD, $3); ADDE(TOKEN_FORCE); }
  | TOKEN_LARGEIOSUPPORT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_LARGEIOSUPPORT, $3); }
  | TOKEN_AUTOREBUILD TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_AUTOREBUILD, $3); }
  | TOKEN_AUTOPDCACHE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_AUTOPDCACHE, $3); }
  | TOKEN_AUTOPDCACHE TOKEN_EQUAL AutoCacheOpts { ADDE(TOKEN_AUTOPDCACHE); }
  | TOKEN_LDRESTRICT TOKEN_EQUAL TOKEN_MAX { ADD(TOKEN_LDRESTRICT, $3); }
  | TOKEN_LDRESTRICT TOKEN_EQUAL TOKEN_DEFAULT { ADD(TOKEN_LDRESTRICT, $3); }
  | TOKEN_CACHEBYPASS TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_CACHEBYPASS, $3); }
  | TOKEN_LOADBALANCE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_LOADBALANCE, $3); }
  | TOKEN_USEFDEONLYENCRYPT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_USEFDEONLYENCRYPT, $3); }
  | TOKEN_PRCORRECTCONFGUREDAREAS TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_PRCORRECTCONFGUREDAREAS, $3); }
  | TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ENBL_GHSP, $4); }
  | TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL rvOnOffOptions eghsCtrlOptions { ADD(TOKEN_ENBL_GHSP, $4); }
  | TOKEN_ENBL_GHSP eghsCtrlOptions
  | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SMARTPOLLINTERVAL, $3); }
  | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NEGATIVE_NUMBER { ADD(TOKEN_SMARTPOLLINTERVAL, $3); }
  | TOKEN_MNCQ TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_MNCQ, $3); }
  | TOKEN_CONFIGAUTOBALANCE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_CONFIGAUTOBALANCE, $3); }
  | TOKEN_MAINTAINPDFAILHISTORY TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_MAINTAINPDFAILHISTORY, $3); }
  | TOKEN_RESTOREHOTSPAREONINSERTION TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_RESTOREHOTSPAREONINSERTION, $3); }
  | TOKEN_BATTERYWARNING TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_BATTERYWARNING, $3); }
  | TOKEN_ABORTCCONERROR TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_ABORTCCONERROR, $3); }
  | TOKEN_ECCBUCKETSIZE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_ECCBUCKETSIZE, $3); }
  | TOKEN_ECCBUCKETLEAKRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_ECCBUCKETLEAKRATE, $3); }
  | TOKEN_CACHEFLUSH_INTERVAL TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_CACHEFLUSH_INTERVAL, $3); }
  | TOKEN_PATROLREADRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PATROLREADRATE, $3); }
  | TOKEN_BGIRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_BGIRATE, $3); }
  | TOKEN_DPM TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_DPM, $3); }
  | TOKEN_SGPIOFORCE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SGPIOFORCE, $3); }
  | TOKEN_CCRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_CCRATE, $3); }
  | TOKEN_RECONRATE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_RECONRATE, $3); }
  | TOKEN_SPINUPDELAY TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SPINUPDELAY, $3); }
  | TOKEN_SPINUPDRVCNT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SPINUPDRVCNT, $3); }
  | TOKEN_MCOERCIONMODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_MCOERCIONMODE, $3); }
  | TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff { ADD(TOKEN_BIOS, $4); }
  | TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff ctrlBiosOpt { ADD(TOKEN_BIOS, $4); }
  | TOKEN_BIOS ctrlBiosOpt
  | TOKEN_STOPONERROR TOKEN_EQUAL onoff { ADD(TOKEN_STOPONERROR, $3); }
  | TOKEN_HEADLESSCONTINUEONERROR TOKEN_EQUAL onoff { ADD(TOKEN_HEADLESSCONTINUEONERROR, $3); }
  | TOKEN_HEADLESSAFEMODE TOKEN_EQUAL onoff { ADD(TOKEN_HEADLESSAFEMODE, $3); }
  | TOKEN_TIME TOKEN_EQUAL timeOpt
  | TOKEN_CTRL_ALARM TOKEN_EQUAL alarmOpt { ADD(TOKEN_CTRL_ALARM, $3); }
  | TOKEN_FOREIGNAUTOIMPORT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_FOREIGNAUTOIMPORT, $3); }
  | TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_AUTOBACKPLANE, $4); }
  | TOKEN_AUTOBACKPLANE TOKEN_EXPOSE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_EXPOSE, $4); }
  | TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_EXPOSE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_AUTOBACKPLANE, $4); ADD(TOKEN_EXPOSE, $7); }
  | TOKEN_DIRECTPDMAPPING TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_DIRECTPDMAPPING, $3); }
  | TOKEN_SUPPORTSSDPATROLREAD TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SUPPORTSSDPATROLREAD, $3); }
  | TOKEN_PI TOKEN_STATE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_PI, $4); }
  | TOKEN_PI TOKEN_IMPORT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_IMPORT, $4); }
  | TOKEN_PI TOKEN_STATE TOKEN_EQUAL rvOnOffOptions TOKEN_IMPORT TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_PI, $4); ADD(TOKEN_IMPORT, $7); }
  | TOKEN_PI TOKEN_IMPORT TOKEN_EQUAL rvOnOffOptions TOKEN_STATE TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_IMPORT, $4); ADD(TOKEN_PI, $7); }
  | TOKEN_MAINTENANCE TOKEN_MODE TOKEN_EQUAL maintenanceModeType { ADD(TOKEN_MAINTENANCE, $4); }
  | TOKEN_IMMEDIATE_IO TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_IMMEDIATE_IO, $3); }
  | TOKEN_SESMONITORING TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SESMONITORING, $3); }
  | TOKEN_SMARTERROR TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SMARTERROR, $3); }
  | TOKEN_DRIVEACTIVITY_LED TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_DRIVEACTIVITY_LED, $3); }
  | TOKEN_LIMIT_SATA_3G TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_LIMIT_SATA_3G, $3); }
  | TOKEN_HDDTHERMALPOLLINT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_HDDTHERMALPOLLINT, $3); }
  | TOKEN_SSDTHERMALPOLLINT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SSDTHERMALPOLLINT, $3); }
  | TOKEN_PERSONALITY TOKEN_EQUAL personalityOption { ADD(TOKEN_PERSONALITY, $3); } /*quendix only*/
  | TOKEN_JBODWRITECACHE TOKEN_EQUAL jbodWrCacheOpt { ADD(TOKEN_JBODWRITECACHE, $3); }
  | TOKEN_PDFAILEVENT_OPT setpdfailOpt { ADDE(TOKEN_PDFAILEVENT_OPT); }
  | TOKEN_LINK_INFO setlinkCfgOpt { ADDE(TOKEN_LINK_INFO); } /*quendix only*/
  | TOKEN_LARGEQDEPTH TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_LARGEQDEPTH, $3); }
  | TOKEN_DEBUG TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER debugCommand { ADDE(TOKEN_DEBUG); ADD(TOKEN_RAID_TYPE, $4); }
  | TOKEN_DEBUG debugReset { ADDE(TOKEN_DEBUG); }
  | TOKEN_SESMULTIPATHCFG TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SESMULTIPATHCFG, $3); } /*quendixkl only*/
  | TOKEN_AUTOCONFIG TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_AUTOCONFIG, $3); } /*quendixkl only*/
  | TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts { ADDE(TOKEN_AUTOCONFIG); } /*quendixkl only*/
  | TOKEN_SRIOV TOKEN_EQUAL rvOnOffOptions { ADD(TOKEN_SRIOV, $3); } /*quendixkl only*/
  | TOKEN_VFQD_MODE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_VFQD_MODE, $3); } /*quendixkl only*/
  | TOKEN_QUEUE_DEPTH TOKEN_VF TOKEN_EQUAL TOKEN_NUMBER TOKEN_QD_VALUE TOKEN_EQUAL TOKEN_NUMBER /*quendixkl only*/
    { ADDE(TOKEN_QUEUE_DEPTH); ADD(TOKEN_VF, $4); ADD(TOKEN_QD_VALUE, $7); } /*quendixkl only*/
  | TOKEN_QUEUE_DEPTH TOKEN_VF TOKEN_EQUAL TOKEN_ALL TOKEN_QD_VALUE TOKEN_EQUAL TOKEN_NUMBER /*quendixkl only*/
    { ADDE(TOKEN_QUEUE_DEPTH); ADD(TOKEN_VF, $4); ADD(TOKEN_QD_VALUE, $7); } /*quendixkl only*/
  ;

debugLevel
  : TOKEN_LEVEL TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_LEVEL, $3); }
  ;

debugOpt
  : TOKEN_OPTION TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_OPTION, $3); }
  ;

debugReset
  : TOKEN_RESET TOKEN_ALL { ADDE(TOKEN_RESET); }
  ;

debugCommand
  : debugOpt
  | debugOpt debugLevel
  ;

jbodWrCacheOpt
  : TOKEN_ON
  | TOKEN_OFF
  | TOKEN_DEFAULT
  ;

alarmOpt
  : TOKEN_ON
  | TOKEN_OFF
  | TOKEN_SILENCE
  ;

maintenanceModeType
  : TOKEN_NORMAL
  | TOKEN_NODEVICES
  ;

/* Date, hour, minute and second; or the word "SYSTEMTIME". */
timeOpt
  : TOKEN_NUMBER TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
    { ADD(TOKEN_TIME, $1); ADD(TOKEN_TIME, $2); ADD(TOKEN_TIME, $4); ADD(TOKEN_TIME, $6); }
  | TOKEN_SYSTEMTIME { ADD(TOKEN_TIME, $1); }
  ;

copyBackOptions
  : TOKEN_ALL
  | TOKEN_SMART_SSD
  | TOKEN_SMART_HDD
  ;

copyBackType
  : TOKEN_RAID_TYPE TOKEN_EQUAL copyBackOptions { ADD(TOKEN_RAID_TYPE, $3); }
  ;

/* ---- Drive power saving ---- */

dsLdTypes
  : TOKEN_MUXAUTO
  | TOKEN_MAX
  | TOKEN_NONE
  | TOKEN_MAX_NOCACH
  ;

dsSpinUpEncDelay
  : TOKEN_SPINUPENCDELAY TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SPINUPENCDELAY, $3); }
  ;

dsSpinUpEncDrvCnt
  : TOKEN_SPINUPENCDRVCNT TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SPINUPENCDRVCNT, $3); }
  ;

dsSpinDown
  : TOKEN_SPINDOWNTIME TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_SPINDOWNTIME, $3); }
  ;

dsDisableLdps
  : TOKEN_DISABLELDPS TOKEN_EQUAL TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER TOKEN_INTERVAL TOKEN_EQUAL TOKEN_NUMBER
    { ADD(TOKEN_DISABLELDPS, $3); ADD(TOKEN_DISABLELDPS, $5); ADD(TOKEN_INTERVAL, $8); }
  ;

dsDefaultLdpolicy
  : TOKEN_DEFAULTLDPSPOLICY TOKEN_EQUAL dsLdTypes { ADD(TOKEN_DEFAULTLDPSPOLICY, $3); }
  ;

dsTypeOptions
  : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_RAID_TYPE, $3); }
  ;

DSproperties
  : dsDisableLdps
  | dsSpinDown
  | dsSpinUpEncDrvCnt
  | dsSpinUpEncDelay
  ;

DSpropertiesOrng
  : %empty
  | DSproperties DSpropertiesOrng
  ;

DSpropertiesNoEmptyOrng
  : DSproperties
  | DSproperties DSpropertiesNoEmptyOrng
  ;

SetDSOnParm
  : dsTypeOptions DSpropertiesOrng
  | dsTypeOptions dsDefaultLdpolicy DSpropertiesOrng
  ;

SetDSOffParm
  : dsTypeOptions
  ;

SetCtrlDS
  : TOKEN_DS TOKEN_EQUAL TOKEN_ON { ADD(TOKEN_DS, $3); } SetDSOnParm
  | TOKEN_DS TOKEN_EQUAL TOKEN_OFF { ADD(TOKEN_DS, $3); } SetDSOffParm
  | TOKEN_DS { ADD(TOKEN_DS, $1); } DSpropertiesNoEmptyOrng
  ;

/* ---- PHYs and lanes ---- */

ShowPhyCmdOpt
  : %empty { ADDE(TOKEN_PHY_SHOW); }
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  ;

linkSpeed
  : TOKEN_NUMBER
  | TOKEN_DEC_NUMBER
  ;

SetPhyCmdOpt
  : TOKEN_PHY_LINK_SPEED TOKEN_EQUAL linkSpeed { ADD(TOKEN_PHY_LINK_SPEED, $3); }
  ;

CtrlPhy
  : PhyNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_PHYINFO); } ShowPhyCmdOpt
  | PhyNum TOKEN_COMPARE TOKEN_PHY_LINK_SPEED TOKEN_EQUAL TOKEN_NUMBER /*quendix only*/
    { CMD(TOKEN_SHOW); ADDE(TOKEN_COMPARE); ADD(TOKEN_PHY_LINK_SPEED, $5); CPID(TOKEN_CPID_CTRL_PHYINFO); } /*quendix only*/
  | PhyNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_PHYINFO); } SetPhyCmdOpt
  ;

ShowLaneCmdOpt /*quendix only*/
  : %empty { ADDE(TOKEN_LANE_SHOW); } /*quendix only*/
  ; /*quendix only*/

laneSpeed /*quendix only*/
  : TOKEN_NUMBER /*quendix only*/
  | TOKEN_DEC_NUMBER /*quendix only*/
  ; /*quendix only*/

SetLaneCmdOpt /*quendix only*/
  : TOKEN_PCI_LANE_SPEED TOKEN_EQUAL laneSpeed { ADD(TOKEN_PCI_LANE_SPEED, $3); } /*quendix only*/
  ; /*quendix only*/

CtrlLane /*quendix only*/
  : LaneNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_LANEINFO); } ShowLaneCmdOpt /*quendix only*/
  | LaneNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_LANEINFO); } SetLaneCmdOpt /*quendix only*/
  ; /*quendix only*/

/* ---- Values, sizes and number lists ---- */

/* The value stays the whole text; the pieces become items. */
LinkAlphaNum /*quendix only*/
  : TOKEN_ALPHANUM_CONSTANT { RUN(appendNameList(TOKEN_CONNECTOR_NAME, $1)); } /*quendix only*/
  ; /*quendix only*/

CSAlphaNum
  : TOKEN_ALPHANUM_CONSTANT { RUN(appendNameList(TOKEN_NAME, $1)); }
  ;

EVSAlphaNum
  : TOKEN_ALPHANUM_CONSTANT { RUN(appendNameList(TOKEN_ZAVAZIDERUNAME, $1)); }
  ;

/* A size as a count of 512-byte blocks; a size without a unit is in MB. */
SizeNUnit
  : TOKEN_REMAINING { $$ = "REMAINING"; }
  | TOKEN_DEC_NUMBER TOKEN_SZ_MB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
  | TOKEN_DEC_NUMBER TOKEN_SZ_GB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_GB)); }
  | TOKEN_DEC_NUMBER TOKEN_SZ_TB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_TB)); }
  | TOKEN_DEC_NUMBER { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
  | TOKEN_NUMBER TOKEN_SZ_MB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
  | TOKEN_NUMBER TOKEN_SZ_GB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_GB)); }
  | TOKEN_NUMBER TOKEN_SZ_TB { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_TB)); }
  | TOKEN_NUMBER { $$ = ctx.keep(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
  ;

CSSize
  : %empty
  | CSSize TOKEN_COMMA SizeNUnit { ADD(TOKEN_SIZE, $3); }
  | SizeNUnit { ADD(TOKEN_SIZE, $1); }
  ;

TVVD
  : TOKEN_CC { ADD(TOKEN_TERVALUNE, $1); }
  | TOKEN_TERVALUNE { ADD(TOKEN_TERVALUNE, $1); }
  | TOKEN_ZAVAZIDERU { ADD(TOKEN_TERVALUNE, $1); }
  ;

/* With the EC suffix the level travels in the TOKEN_ECCACHE item. */
RaidLevel
  : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID_STR TOKEN_NUMBER { ADD(TOKEN_RAID_TYPE, $4); }
  | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID TOKEN_NUMBER { ADD(TOKEN_RAID_TYPE, $4); }
  | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID TOKEN_NUMBER TOKEN_ECCACHE { ADDE(TOKEN_RAID); ADD(TOKEN_ECCACHE, $4); }
  | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID_STR TOKEN_NUMBER TOKEN_ECCACHE { ADDE(TOKEN_RAID); ADD(TOKEN_ECCACHE, $4); }
  | TOKEN_RAID TOKEN_NUMBER { ADD(TOKEN_RAID_TYPE, $2); }
  | TOKEN_RAID TOKEN_NUMBER TOKEN_ECCACHE { ADDE(TOKEN_RAID); ADD(TOKEN_ECCACHE, $2); }
  | TOKEN_RAID_STR TOKEN_NUMBER { ADD(TOKEN_RAID_TYPE, $2); }
  | TOKEN_RAID_STR TOKEN_NUMBER TOKEN_ECCACHE { ADDE(TOKEN_RAID); ADD(TOKEN_ECCACHE, $2); }
  ;

/* A typed enclosure means only its number: the "65535" of no enclosure is
   reached by "D" or by leaving the enclosure out. */
EncNumber
  : TOKEN_OBJ_DG { $$ = "65535"; }
  | TOKEN_NUMBER { RUN(checkTypedEnclosure($1)); $$ = $1; }
  ;

/* A slot without an enclosure takes the enclosure of the nearest
   enclosure:slot element to its left. */
PDNumber
  : TOKEN_NUMBER { RUN(addDriveSlot($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addDriveSlotRange($1)); }
  | EncNumber TOKEN_COLON TOKEN_RANGE_OF_NUMBERS { RUN(addEnclosureDriveRange($1, $3)); }
  | EncNumber TOKEN_COLON TOKEN_NUMBER { RUN(addEnclosureDrive($1, $3)); }
  ;

PDNumberList
  : PDNumber
  | PDNumber TOKEN_COMMA PDNumberList
  ;

Drives
  : TOKEN_DRIVES TOKEN_EQUAL { startDriveList(); } PDNumberList
  | TOKEN_DRIVES TOKEN_EQUAL TOKEN_ALL { ADD(TOKEN_OBJ_PD, CODETEXT(TOKEN_OBJ_ALL)); }
  ;

Spares
  : TOKEN_HOTSPARE TOKEN_EQUAL { startDriveList(); } PDNumberList
  ;

/* Each group or spares list is followed by the count of its drives. */
OptSpares
  : Spares { ADDCODE(TOKEN_HOTSPARE, driveCount()); }
  ;

DriveGroups
  : Drives { ADDCODE(TOKEN_DG, driveCount()); }
  | DriveGroups Drives { ADDCODE(TOKEN_DG, driveCount()); }
  ;

DriveGroups2
  : %empty
  | Drives { ADDCODE(TOKEN_DG, driveCount()); }
  | DriveGroups Drives { ADDCODE(TOKEN_DG, driveCount()); }
  ;

VDNumber
  : TOKEN_NUMBER { RUN(addVdNumber($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addVdRange($1)); }
  ;

VDNumberList
  : VDNumber
  | VDNumber TOKEN_COMMA VDNumberList
    { RUN(checkVdValues());
      RUN(checkNoDuplicates(TOKEN_OBJ_VD)); /*quendixkl only*/
    }
  ;

MODENumber
  : TOKEN_NUMBER { RUN(addModeNumber($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addModeRange($1)); }
  ;

MODENumberList
  : MODENumber
  | MODENumber TOKEN_COMMA MODENumberList { RUN(checkModeValues()); }
  ;

DGNumber
  : TOKEN_NUMBER { RUN(addDgNumber($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addDgRange($1)); }
  ;

DGNumberList
  : DGNumber
  | DGNumber TOKEN_COMMA DGNumberList
    {
      RUN(checkNoDuplicates(TOKEN_OBJ_DG)); /*quendixkl only*/
    }
  ;

FnNumber
  : TOKEN_NUMBER { RUN(addForeignNumber($1)); }
  | TOKEN_RANGE_OF_NUMBERS { RUN(addForeignRange($1)); }
  ;

FnNumberList
  : FnNumber
  | FnNumberList TOKEN_COMMA FnNumber { RUN(checkForeignValues()); }
  | FnNumberList FnNumber
  ;

/* ---- File names ---- */

fileName
  : TOKEN_FILEPATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_FILEPATH, $3); }
  ;

fileNameOne /*quendix only*/
  : TOKEN_FILEPATHONE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_FILEPATHONE, $3); } /*quendix only*/
  ; /*quendix only*/

fileNameTwo /*quendix only*/
  : TOKEN_FILEPATHTWO TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_FILEPATHTWO, $3); } /*quendix only*/
  ; /*quendix only*/

optionalFileName
  : %empty
  | fileName
  ;

/* ---- Controller show ---- */

CtrlShow
  : CtrlNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_INFO); } ShowCtrlOptionWithOring
  ;

/* The list stands before its options: with an empty option allowed, the
   earlier rule ends the list. */
ShowCtrlOptionWithOring
  : showCtrlOptions
  | showCtrlOptions ShowCtrlOptionWithOring
  ;

healthOptions
  : %empty
  | TOKEN_ALL { ADDE(TOKEN_ALL); }
  ;

/* The last word that sets a CPID wins. */
showCtrlOptions
  : %empty
  | TOKEN_DS { ADD(TOKEN_DS, $1); }
  | TOKEN_ALL { CPID(TOKEN_CPID_CTRL_SWALL); }
  | TOKEN_CONFIG { CPID(TOKEN_CPID_SHOW_CONFIG); ADDE(TOKEN_CONFIG); }
  | TOKEN_SECURITYKEY TOKEN_KEYID { ADDE(TOKEN_KEYID); }
  | TOKEN_STFSHINTING { ADDE(TOKEN_SHOW); CPID(TOKEN_CPID_FSHINT); }
  | TOKEN_HEALTH healthOptions { ADDE(TOKEN_HEALTH); }
  | TOKEN_FLUSH TVVD { ADDE(TOKEN_FLUSH); CPID(TOKEN_CPID_FLUSH_CACHE); }
  | TOKEN_ENABLEFLUSHWRITEVERIFY { ADDE(TOKEN_ENABLEFLUSHWRITEVERIFY); }
  | TOKEN_OCR { ADDE(TOKEN_OCR); }
  | TOKEN_ALLOWBOOTWITHPINNEDCACHE { ADDE(TOKEN_ALLOWBOOTWITHPINNEDCACHE); }
  | TOKEN_ACTIVITYFORLOCATE { ADDE(TOKEN_ACTIVITYFORLOCATE); }
  | TOKEN_FOREIGNAUTOIMPORT { ADDE(TOKEN_FOREIGNAUTOIMPORT); }
  | TOKEN_SPINDOWNHSP { ADDE(TOKEN_SPINDOWNHSP); }
  | TOKEN_PERFMODE { ADDE(TOKEN_PERFMODE); }
  | TOKEN_PERFMODEVALUES { ADDE(TOKEN_PERFMODEVALUES); }
  | TOKEN_PCI { ADDE(TOKEN_PCI); }
  | TOKEN_AUTOBACKPLANE { ADDE(TOKEN_AUTOBACKPLANE); }
  | TOKEN_COPYBACK { ADDE(TOKEN_COPYBACK); }
  | TOKEN_SASADD { ADDE(TOKEN_SASADD); } /*quendix only*/
  | TOKEN_SASADDRESS { ADDE(TOKEN_SASADDRESS); } /*quendix only*/
  | TOKEN_SASADDHI { ADDE(TOKEN_SASADDHI); } /*quendix only*/
  | TOKEN_ETH { ADDE(TOKEN_ETH); } /*quendix only*/
  | TOKEN_TRACERNUMBER { ADDE(TOKEN_TRACERNUMBER); } /*quendix only*/
  | TOKEN_BOARDNAME { ADDE(TOKEN_BOARDNAME); } /*quendix only*/
  | TOKEN_ASSEMBLYNUMBER { ADDE(TOKEN_ASSEMBLYNUMBER); } /*quendix only*/
  | TOKEN_JBOD { ADDE(TOKEN_JBOD); }
  | TOKEN_LARGEIOSUPPORT { ADDE(TOKEN_LARGEIOSUPPORT); }
  | TOKEN_AUTOREBUILD { ADDE(TOKEN_AUTOREBUILD); }
  | TOKEN_AUTOPDCACHE { ADDE(TOKEN_AUTOPDCACHE); }
  | TOKEN_CACHEBYPASS { ADDE(TOKEN_CACHEBYPASS); }
  | TOKEN_LOADBALANCE { ADDE(TOKEN_LOADBALANCE); }
  | TOKEN_USEFDEONLYENCRYPT { ADDE(TOKEN_USEFDEONLYENCRYPT); }
  | TOKEN_PRCORRECTCONFGUREDAREAS { ADDE(TOKEN_PRCORRECTCONFGUREDAREAS); }
  | TOKEN_ENBL_GHSP { ADDE(TOKEN_ENBL_GHSP); }
  | TOKEN_SMARTPOLLINTERVAL { ADDE(TOKEN_SMARTPOLLINTERVAL); }
  | TOKEN_MNCQ { ADDE(TOKEN_MNCQ); }
  | TOKEN_CONFIGAUTOBALANCE { ADDE(TOKEN_CONFIGAUTOBALANCE); }
  | TOKEN_MAINTAINPDFAILHISTORY { ADDE(TOKEN_MAINTAINPDFAILHISTORY); }
  | TOKEN_RESTOREHOTSPAREONINSERTION { ADDE(TOKEN_RESTOREHOTSPAREONINSERTION); }
  | TOKEN_BATTERYWARNING { ADDE(TOKEN_BATTERYWARNING); }
  | TOKEN_ABORTCCONERROR { ADDE(TOKEN_ABORTCCONERROR); }
  | TOKEN_ECCBUCKETSIZE { ADDE(TOKEN_ECCBUCKETSIZE); }
  | TOKEN_ECCBUCKETLEAKRATE { ADDE(TOKEN_ECCBUCKETLEAKRATE); }
  | TOKEN_CACHEFLUSH_INTERVAL { ADDE(TOKEN_CACHEFLUSH_INTERVAL); }
  | TOKEN_PATROLREADRATE { ADDE(TOKEN_PATROLREADRATE); }
  | TOKEN_BGIRATE { ADDE(TOKEN_BGIRATE); }
  | TOKEN_DPM { ADDE(TOKEN_DPM); }
  | TOKEN_SGPIOFORCE { ADDE(TOKEN_SGPIOFORCE); }
  | TOKEN_CCRATE { ADDE(TOKEN_CCRATE); }
  | TOKEN_CC { ADDE(TOKEN_CC); }
  | TOKEN_PATROLREAD { ADDE(TOKEN_PATROLREAD); }
  | TOKEN_RECONRATE { ADDE(TOKEN_RECONRATE); }
  | TOKEN_SPINUPDRVCNT { ADDE(TOKEN_SPINUPDRVCNT); }
  | TOKEN_SPINUPDELAY { ADDE(TOKEN_SPINUPDELAY); }
  | TOKEN_MCOERCIONMODE { ADDE(TOKEN_MCOERCIONMODE); }
  | TOKEN_REBUILDRATE { ADDE(TOKEN_REBUILDRATE); }
  | TOKEN_BIOS { ADDE(TOKEN_BIOS); }
  | TOKEN_BOOTDRIVE { ADDE(TOKEN_BOOTDRIVE); }
  | TOKEN_TIME { ADDE(TOKEN_TIME); }
  | TOKEN_CTRL_ALARM { ADDE(TOKEN_CTRL_ALARM); }
  | TOKEN_DIRECTPDMAPPING { ADDE(TOKEN_DIRECTPDMAPPING); }
  | TOKEN_SBR { ADDE(TOKEN_SBR); }
  | TOKEN_BADBLOCKS { ADDE(TOKEN_BADBLOCKS); }
  | TOKEN_WBSUPPORT { ADDE(TOKEN_WBSUPPORT); }
  | TOKEN_PI { ADDE(TOKEN_PI); }
  | TOKEN_POWER_MONITORING { ADDE(TOKEN_POWER_MONITORING); }
  | TOKEN_SESMONITORING { ADDE(TOKEN_SESMONITORING); }
  | TOKEN_SMARTERROR { ADDE(TOKEN_SMARTERROR); }
  | TOKEN_LDRESTRICT { ADDE(TOKEN_LDRESTRICT); }
  | TOKEN_MAINTENANCE { ADDE(TOKEN_MAINTENANCE); }
  | TOKEN_LIMIT_SATA_3G { ADDE(TOKEN_LIMIT_SATA_3G); }
  | TOKEN_HDDTHERMALPOLLINT { ADDE(TOKEN_HDDTHERMALPOLLINT); }
  | TOKEN_SSDTHERMALPOLLINT { ADDE(TOKEN_SSDTHERMALPOLLINT); }
  | TOKEN_PERSONALITY { ADDE(TOKEN_PERSONALITY); }
  | TOKEN_CTRL_IOV { ADDE(TOKEN_CTRL_IOV); }
  | TOKEN_IMMEDIATE_IO { ADDE(TOKEN_IMMEDIATE_IO); }
  | TOKEN_DRIVEACTIVITY_LED { ADDE(TOKEN_DRIVEACTIVITY_LED); }
  | TOKEN_JBODWRITECACHE { ADDE(TOKEN_JBODWRITECACHE); }
  | TOKEN_PDFAILEVENT_OPT { ADDE(TOKEN_PDFAILEVENT_OPT); }
  | TOKEN_LARGEQDEPTH { ADDE(TOKEN_LARGEQDEPTH); }
  | TOKEN_LINK_INFO { ADDE(TOKEN_LINK_INFO); } /*quendix only*/
  | TOKEN_SESMULTIPATHCFG { ADDE(TOKEN_SESMULTIPATHCFG); } /*quendixkl only*/
  | TOKEN_AUTOCONFIG { ADDE(TOKEN_AUTOCONFIG); } /*quendixkl only*/
  | TOKEN_SRIOV { ADDE(TOKEN_SRIOV); } /*quendixkl only*/
  | TOKEN_VFQD_MODE { ADDE(TOKEN_VFQD_MODE); } /*quendixkl only*/
  | TOKEN_QUEUE_DEPTH TOKEN_VF TOKEN_EQUAL TOKEN_NUMBER { ADDE(TOKEN_QUEUE_DEPTH); ADD(TOKEN_VF, $4); } /*quendixkl only*/
  | TOKEN_QUEUE_DEPTH { ADDE(TOKEN_QUEUE_DEPTH); } /*quendixkl only*/
  ;

/* ---- Event log, term log, dequeue log and NVRAM ---- */

EvtShow
  : CtrlNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_EVNT_INFO); } showEvtOptions
  ;

EvtDelete
  : CtrlNum TOKEN_DELETE TOKEN_EVENTS
    { CMD(TOKEN_DELETE); ADDE(TOKEN_EVENTS); CPID(TOKEN_CPID_CTRL_EVNT_INFO); }
  ;

showEvtOptions
  : TOKEN_EVENTS type filter optionalFileName { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_EVENTS); }
  | TOKEN_EVENTS type optionalFileName { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_EVENTS); }
  | TOKEN_EVENTS filter optionalFileName { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_EVENTS); }
  | TOKEN_EVENTS optionalFileName { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_EVENTS); }
  | TOKEN_EVENTLOG_INFO { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_EVENTLOG_INFO); }
  | TOKEN_PDFAILEVENTS pdFailEvtOptions { CPID(TOKEN_CPID_CTRL_EVNT_INFO); ADDE(TOKEN_PDFAILEVENTS); }
  ;

type
  : TOKEN_RAID_TYPE TOKEN_EQUAL typeoption { ADD(TOKEN_RAID_TYPE, $3); }
  | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_CCINCON vdNo { ADD(TOKEN_RAID_TYPE, $3); }
  | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_LATEST latestNo { ADD(TOKEN_RAID_TYPE, $3); }
  ;

typeoption
  : TOKEN_SINCEREBOOT
  | TOKEN_SINCESHUTDOWN
  | TOKEN_INCLUDEDELETED
  ;

vdNo
  : TOKEN_VD TOKEN_EQUAL VDNumberList { ADD(TOKEN_VD, $1); }
  ;

latestNo
  : TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_LATEST, $2); }
  ;

filterType
  : TOKEN_PRINFO { ADDE(TOKEN_PRINFO); }
  | TOKEN_EVENT_WARNING { ADDE(TOKEN_EVENT_WARNING); }
  | TOKEN_EVENT_CRITICAL { ADDE(TOKEN_EVENT_CRITICAL); }
  | TOKEN_EVENT_FATAL { ADDE(TOKEN_EVENT_FATAL); }
  ;

filterOptions
  : filterType
  | filterType TOKEN_COMMA filterOptions
  ;

/* The filter item carries the first class word only. */
filter
  : TOKEN_FILTER TOKEN_EQUAL filterOptions { ADD(TOKEN_FILTER, $3); }
  ;

pdFailEvtOptions
  : optionalFileName
  | TOKEN_LASTONEDAY optionalFileName { ADDE(TOKEN_LASTONEDAY); }
  | TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName { ADD(TOKEN_LASTSEQNUM, $3); }
  | TOKEN_LASTONEDAY TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName
    { ADD(TOKEN_LASTSEQNUM, $4); ADDE(TOKEN_LASTONEDAY); }
  ;

TrmLgShow
  : CtrlNum TOKEN_DELETE TOKEN_TERMLOG { CMD(TOKEN_DELETE); CPID(TOKEN_CPID_CTRL_TRMLOG); }
  | CtrlNum TOKEN_SET TOKEN_TERMLOG TOKEN_EQUAL trmlogsetoption
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_TRMLOG); ADD(TOKEN_TERMLOG, $5); }
  | CtrlNum TOKEN_SHOW TOKEN_TERMLOG
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_TRMLOG); ADD(TOKEN_RAID_TYPE, "contents"); }
  | CtrlNum TOKEN_SHOW TOKEN_TERMLOG TOKEN_RAID_TYPE TOKEN_EQUAL trmlogtypeOption
    { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_TRMLOG); ADD(TOKEN_RAID_TYPE, $6); }
  ;

trmlogtypeOption
  : TOKEN_CONTENTS
  | TOKEN_CONFIG
  ;

trmlogsetoption
  : TOKEN_ON
  | TOKEN_OFF
  | TOKEN_OFFTHISBOOT
  ;

DequeueLgShow
  : CtrlNum TOKEN_SHOW TOKEN_DEQUEUELOG fileName { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_DQLOG); }
  ;

NvramDelete
  : CtrlNum TOKEN_DELETE TOKEN_NVRAM { CMD(TOKEN_DELETE); CPID(TOKEN_CPID_NVRAM); }
  ;

/* ---- Controller security keys ---- */

/* Key texts go into the option bag only; nothing here prints them. */
CtrlSecurity
  : CtrlNum TOKEN_SET securitykey oldsecuritykey passphrase securitykeyid
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_SCRTY); }
  | CtrlNum TOKEN_SET securitykey passphrase securitykeyid
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_SCRTY); }
  | CtrlNum TOKEN_SET TOKEN_SECURITYKEY TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_SCRTY); ADD(TOKEN_KEYID, $6); }
  | CtrlNum TOKEN_DELETE TOKEN_SECURITYKEY
    { CMD(TOKEN_DELETE); CPID(TOKEN_CPID_CTRL_SCRTY); }
  | CtrlNum TOKEN_COMPARE securitykey
    { CMD(TOKEN_COMPARE); CPID(TOKEN_CPID_CTRL_SCRTY); }
  ;

securitykey
  : TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_SECURITYKEY, $3); }
  ;

oldsecuritykey
  : TOKEN_OLDSECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_OLDSECURITYKEY, $3); }
  ;

passphrase
  : %empty
  | TOKEN_PASSPHRASE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_PASSPHRASE, $3); }
  ;

securitykeyid
  : %empty
  | TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_KEYID, $3); }
  ;

/* ---- Profiles, factory pages, configuration file, capacitor-pack VPD ---- */

PrflShow /*quendix only*/
  : CtrlNum TOKEN_SHOW { CMD(TOKEN_SHOW); CPID(TOKEN_CPID_CTRL_PRFL_INFO); } showPrflOptions /*quendix only*/
  ; /*quendix only*/

PrflSet /*quendix only*/
  : CtrlNum TOKEN_SET { CMD(TOKEN_SET); CPID(TOKEN_CPID_CTRL_PRFL_INFO); } setPrflOptions /*quendix only*/
  ; /*quendix only*/

showPrflOptions /*quendix only*/
  : TOKEN_PROFILE { CPID(TOKEN_CPID_CTRL_PRFL_INFO); ADDE(TOKEN_PROFILE); } /*quendix only*/
  | TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CPID(TOKEN_CPID_CTRL_PRFL_INFO); ADD(TOKEN_PROFILE_ID, $3); } /*quendix only*/
  ; /*quendix only*/

setPrflOptions /*quendix only*/
  : TOKEN_PROFILE TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT /*quendix only*/
    { CPID(TOKEN_CPID_CTRL_PRFL_INFO); ADD(TOKEN_PROFILE_ID, $4); } /*quendix only*/
  ; /*quendix only*/

persistentOption
  : %empty
  | TOKEN_PERSISTENT { ADDE(TOKEN_PERSISTENT); }
  ;

pageTypeOption
  : TOKEN_PAGETYPE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_PAGETYPE, $3); }
  ;

pageNumOption
  : TOKEN_PAGENUM TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PAGENUM, $3); }
  ;

pageAddrOption
  : TOKEN_PAGEADDRESS TOKEN_EQUAL TOKEN_NUMBER { ADD(TOKEN_PAGEADDRESS, $3); }
  ;

ConfigPageOptions
  : persistentOption pageTypeOption pageNumOption pageAddrOption fileName
  ;

FactoryConfigPage
  : CtrlNum TOKEN_GET TOKEN_CONFIG_PAGE ConfigPageOptions
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_FACTORY_CONFIG_PAGE); }
  | CtrlNum TOKEN_SET TOKEN_CONFIG_PAGE ConfigPageOptions
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_FACTORY_CONFIG_PAGE); }
  ;

busNumSlaveAddrOption
  : %empty
  | TOKEN_BUS TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLAVEADDRESS TOKEN_EQUAL TOKEN_NUMBER
    { ADD(TOKEN_BUS, $3); ADD(TOKEN_SLAVEADDRESS, $6); }
  ;

startOffsetandSizeOption
  : %empty
  | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { ADD(TOKEN_OFFSET, $3); }
  | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_SIZE TOKEN_EQUAL TOKEN_NUMBER
    { ADD(TOKEN_OFFSET, $3); ADD(TOKEN_SIZE, $6); }
  ;

HwDevicePageOptions
  : TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER busNumSlaveAddrOption startOffsetandSizeOption fileName
    { ADD(TOKEN_DEVICETYPE, $3); }
  | TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER pathNameOneFwType pathNameTwoFwType /*quendix only*/
    { ADD(TOKEN_DEVICETYPE, $3); } /*quendix only*/
  ;

FactoryHwDevicePage
  : CtrlNum TOKEN_GET TOKEN_HW_DEVICE HwDevicePageOptions
    { CMD(TOKEN_GET); CPID(TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
  | CtrlNum TOKEN_SET TOKEN_HW_DEVICE HwDevicePageOptions
    { CMD(TOKEN_SET); CPID(TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
  ;

SetGetConfig
  : CtrlNum TOKEN_SET TOKEN_CONFIG fileName { CMD(TOKEN_SET); CPID(TOKEN_CPID_SET_GET_CONFIG); }
  | CtrlNum TOKEN_GET TOKEN_CONFIG fileName { CMD(TOKEN_GET); CPID(TOKEN_CPID_SET_GET_CONFIG); }
  ;

ScapVPD
  : TOKEN_SCAPVPD fileName TOKEN_VPDPAGE TOKEN_EQUAL ScapVPDPageOptns
    { ADDE(TOKEN_SCAPVPD); ADDE(TOKEN_VPDPAGE); }
  ;

ScapVPDPageOptns
  : TOKEN_SCAPVPDFIXED { ADDE(TOKEN_SCAPVPDFIXED); }
  ;

%%

namespace {

// Codes above the last one the grammar knows read as undefined.
constexpr std::uint32_t kLastObjectCode = 942;

// Token code of the scanner -> token kind of this parser, made from the
// token list: codes the object grammar does not know stay undefined.
struct ObjectTokenKinds {
  int kind[kLastObjectCode + 1];

  constexpr ObjectTokenKinds() : kind{} {
    for (int& k : kind) k = YY_QOVOBJ_UNDEF;
#define QOV_OBJECT_TOKEN_KIND(code, name, grammars) QOV_TOKEN_IF_OBJECT(grammars, kind[code] = YY_##name;)
    QOV_TOKEN_LIST(QOV_OBJECT_TOKEN_KIND)
#undef QOV_OBJECT_TOKEN_KIND
  }
};

constexpr ObjectTokenKinds kObjectTokenKinds;

// Symbol names as the messages show them.
const char* symbolName(int symbol) {
  switch (symbol) {
    case YYSYMBOL_YYEOF:
      return "$end";
    case YYSYMBOL_YYerror:
      return "error";
    case YYSYMBOL_YYUNDEF:
      return "$undefined";
    default:
      return yysymbol_name(static_cast<yysymbol_kind_t>(symbol));
  }
}

// The scanner's error-token code (256) reaches the parser as an undefined
// token, which no state accepts either, so the parse takes the same path;
// only its name differs.
const char* lookaheadName(int symbol, std::uint32_t code) {
  if (symbol == YYSYMBOL_YYUNDEF && code == kObjectErrorToken) return "error";
  return symbolName(symbol);
}

}  // namespace

// After "LEVEL =" the scanner reads the next word as free text, as it does
// after every keyword that takes a value; a word of digits there is the
// number the unlock form asks for (as after "PAGE =").
static bool isDigitWord(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  std::size_t n = 0;
  for (const char* p = text; *p != '\0'; ++p, ++n)
    if (*p < '0' || *p > '9' || n >= 9) return false;
  return true;
}

static int qovobj_lex(QOVOBJ_STYPE* value, ObjectParseContext& ctx) {
  ScannedToken token = ctx.scanner.next();
  const std::uint32_t twoBack = ctx.beforeLast;
  ctx.beforeLast = ctx.lastCode;
  ctx.lastCode = token.code;
  *value = token.text;
  if (token.code == kEndOfInput) return YY_YYEOF;
  if (token.code == TOKEN_ALPHANUM_CONSTANT && ctx.beforeLast == TOKEN_EQUAL && twoBack == TOKEN_LEVEL &&
      isDigitWord(token.text)) {
    ctx.lastCode = TOKEN_NUMBER;
    return kObjectTokenKinds.kind[TOKEN_NUMBER];
  }
  return token.code <= kLastObjectCode ? kObjectTokenKinds.kind[token.code] : YY_QOVOBJ_UNDEF;
}

static void qovobj_error(ObjectParseContext&, const char* message) { reportSyntaxError(message); }

// The expected tokens are those with an explicit entry in the state's row
// of the compressed tables, named only when there are at most four of them;
// a state whose row is empty (or lies past the tables) names none.
static int yyreport_syntax_error(const yypcontext_t* yyctx, ObjectParseContext& ctx) {
  constexpr int kMaxExpected = 4;
  const char* unexpected = lookaheadName(yypcontext_token(yyctx), ctx.lastCode);
  const int base = yypact[+*yyctx->yyssp];
  if (yypact_value_is_default(base) || base > YYLAST) {
    return reportSyntaxErrorText(false, unexpected, nullptr, 0);
  }
  yysymbol_kind_t expected[kMaxExpected];
  const char* names[kMaxExpected];
  const int found = yypcontext_expected_tokens(yyctx, expected, kMaxExpected);
  for (int i = 0; i < found; ++i) names[i] = symbolName(expected[i]);
  return reportSyntaxErrorText(true, unexpected, names, found);
}

int parseObjectSyntax(KeywordScanner& scanner) {
  if (gCurrentCmdObject == nullptr) return 2;
  ObjectParseContext ctx(scanner);
  return qovobj_parse(ctx);
}

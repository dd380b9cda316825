/*
 * Maps command token codes to the functions that create their parsers, and runs one parser for one
 * command line. A single macro table lists the parser classes and is expanded twice, once to
 * declare their descriptors and once to collect their addresses. Registration goes through the
 * rows in order and writes into slots indexed by code, so a later row overwrites an earlier one.
 * parseLegacyCommand fills the slots on first use, creates the parser, lets it parse, deletes it
 * and hands the resulting list to the caller.
 */
#include "legacy/ParserFactory.h"

#include "cli/services/MessageCatalogue.h"

// The registration table, in its order. The order decides the owner of a
// code that two classes list: 91 (-DiscardPreservedCache) is listed by
// LdInfoParser and LdVfMapParser, and the later row, LdVfMapParser, serves it.
#define QOV_LEGACY_PARSER_TABLE(X)                                                        \
  X(AdpAllInfoParser) X(LdBbtEntriesParser) X(AdpFacDefSetParser) X(AdpSettingsParser)    \
  X(AdpUpdtPersPgParser) X(AdpFactorySettingsParser) X(AdpVerifyParser)                   \
  X(AdpVerifyRawParser) X(AdpRestartParser) X(PelorvixBbuSetDateParser)                   \
  X(AdpMfgSetParser) X(PerfMonParser) X(DpmStatParser) X(AdAECParser)                     \
  X(AdpSetSubOemIdParser) X(PciLinkSpeedParser) X(AdpEventLogParser) X(AdpBbuParser)      \
  X(CfgAddParser) X(CfgFreeAllDrvParser) X(CfgDsplyParser) X(CfgClrParser)               \
  X(PdInfoParser) X(PdOnLnParser) X(PdOffLnParser) X(PdMakeGoodParser)                    \
  X(PdMakeSystemParser) X(PdHspParser) X(PdListParser) X(PdPrpRmvParser)                  \
  X(PdClearParser) X(LdDelParser) X(FreeSpaceInfoParser) X(CfgSpanAddParser)              \
  X(LdPdInfoParser) X(AdpPropertyParser) X(LdInfoParser) X(LdPropParser)                  \
  X(LdOperationParser) X(AdpFlashParser) X(PdRbldParser) X(ObjNumberParser)              \
  X(AdpBiosParser) X(AdpBootDriveParser) X(AppVersionParser) X(LdReconstructParser)      \
  X(AdpSasAddrParser) X(PhyInfoParser) X(AdpTimeParser) X(CfgSaveRestoreParser)          \
  X(PdReplaceMissingParser) X(AdpPrParser) X(AdpDiagParser) X(AdpTTYLogParser)           \
  X(ForeignCfgParser) X(AdpShutDownParser) X(MuxModeParser) X(PhyErrorCtParser)          \
  X(PdMappingParser) X(AdpCCSchedParser) X(PdCopyBackParser) X(AdpCacheFlushParser)      \
  X(AdpAutoRbldParser) X(AdpCountParser) X(EncInfoParser) X(LdMakeSecureParser)          \
  X(PdReprovisionParser) X(DestroyLockKeyParser) X(ReKeyParser) X(CreateLockKeyParser)   \
  X(AdPdKeyIDGetSetParser) X(AdpGetPciInfoParser) X(PdFwDownloadParser)                  \
  X(AdpAllInOneLogParser) X(LdBBMClearParser) X(AdpCmpInfoParser) X(AdpNameParser)       \
  X(AdpBatteryTestParser) X(AdpNvramManipParser) X(LdExpansionInfoParser)                \
  X(PhySetLinkSpeedParser) X(LdExpansionParser) X(CfgSSCDParser) X(ShowSummaryParser)    \
  X(LdMirrorParser) X(LdPowerPolicyParser) X(SecureEraseParser) X(CliVersionParser)      \
  X(AdpHwDeviceParser) X(AdpVPDParser) X(AdpDowngradeParser) X(LdVfMapParser)            \
  X(LdVfMapSetParser) X(PdDffProvParser) X(PdReMfParser)

// A row such as AdpVerifyParser needs an object named AdpVerifyParserClass with external linkage.
// A namespace-scope const is internal by default, so its definition must see an extern declaration
// or carry the word itself.
#define QOV_DECLARE_PARSER_CLASS(X) extern const ParserClass X##Class;
QOV_LEGACY_PARSER_TABLE(QOV_DECLARE_PARSER_CLASS)
#undef QOV_DECLARE_PARSER_CLASS

namespace {

constexpr std::uint32_t kMsgInvalidTokenId = 0x20004;

#define QOV_PARSER_ROW(X) &X##Class,
// Holds addresses only, so the table is ready before any dynamic initialization, whatever the
// order in which the descriptors are set up.
const ParserClass* const kRegistrationTable[] = {QOV_LEGACY_PARSER_TABLE(QOV_PARSER_ROW)};
#undef QOV_PARSER_ROW
// Adding or removing a row means changing this number too; a row lost by accident stops the build.
static_assert(sizeof(kRegistrationTable) / sizeof(kRegistrationTable[0]) == 95);

}  // namespace

// Built on the first call and shared from then on; the caller must not delete it.
ParserFactory* ParserFactory::getInstance() {
  static ParserFactory factory;
  return &factory;
}

void ParserFactory::registerCreator(std::uint16_t commandToken, ParserCreator creator) {
  if (commandToken >= kSlots) {
    printMessage(kMsgInvalidTokenId, static_cast<int>(commandToken), static_cast<int>(kSlots));
    return;
  }
  creators_[commandToken] = creator;
  // The old name belonged to the replaced creator. registerParserClass therefore has to write the
  // new name after this call, not before it.
  names_[commandToken] = nullptr;
}

// The caller owns the parser. The code is passed on to the creator because one class can serve
// several commands.
Parser* ParserFactory::create(std::uint16_t commandToken) const {
  if (commandToken >= kSlots || creators_[commandToken] == nullptr) return nullptr;
  return creators_[commandToken](commandToken);
}

const char* ParserFactory::getClassName(std::uint16_t commandToken) const {
  return commandToken < kSlots ? names_[commandToken] : nullptr;
}

void registerParserClass(const ParserClass& parserClass) {
  ParserFactory* factory = ParserFactory::getInstance();
  if (factory == nullptr) return;
  // The list is handed over to this function, which deletes it at the end.
  ArrayList<unsigned short>* tokens = parserClass.getCommandTokens();
  if (tokens == nullptr) return;
  for (std::uint32_t i = 0; i < tokens->getCount() && i < 0xFF; ++i) {
    const std::uint16_t code = tokens->get(static_cast<std::uint16_t>(i));
    factory->registerCreator(code, parserClass.create);
    // registerCreator returns nothing when it turns a code down, so the range is tested again
    // here; without the test the name would be written outside the array.
    if (code < ParserFactory::kSlots) factory->names_[code] = parserClass.name;
  }
  delete tokens;
}

void registerAllParsers() {
  static int pending = 1;
  if (pending == 0) return;
  // Cleared after the first run, so later commands do not register again and a creator set through
  // registerCreator in the meantime stays in place.
  pending = 0;
  for (const ParserClass* parserClass : kRegistrationTable) registerParserClass(*parserClass);
}

// *parsedObjects is written only when the result is Parsed; otherwise it keeps its old value. The
// caller then owns the list and its records.
LegacyParseOutcome parseLegacyCommand(std::uint16_t commandWord, TokenList* tokens,
                                      ArrayList<ParsedObject*>** parsedObjects) {
  registerAllParsers();
  Parser* parser = ParserFactory::getInstance()->create(commandWord);
  if (parser == nullptr) return LegacyParseOutcome::NoParser;
  // The noted value outlives a parser, so one left from an earlier line could otherwise be kept in
  // place of this line's own.
  forgetRefusedValue();
  ArrayList<ParsedObject*>* list = parser->parse(tokens);
  delete parser;
  if (list == nullptr) {
    // The report needs the line's tokens but not the parser, which is already gone here.
    reportRefusedValue(tokens);
    return LegacyParseOutcome::Refused;
  }
  // A handler may note a value and still let the line pass; that note is dropped unreported.
  forgetRefusedValue();
  *parsedObjects = list;
  return LegacyParseOutcome::Parsed;
}

// What the object grammar's actions do: fill the parse's command object
// (gCurrentCmdObject) and its option bag, expand number ranges, split name
// lists and check the object numbers and counts of a command.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class KeywordScanner;

// Outcome of an action that can refuse its input.
enum class [[nodiscard]] ActionResult : std::uint8_t {
  Ok,
  RangeOrCount,         // "Invalid object range or count " (with the blank)
  RangeOrCountNoBlank,  // "Invalid object range or count"
  InvalidType,          // "Invalid type"
  Duplicate,            // "Duplicate objects not accepted " (with the blank)
  NoMemory,             // an option item could not be made
};

// The text an action prints when it refuses its input.
const char* actionMessage(ActionResult result);

// State of one object-syntax parse shared by the parser, its scanner hook
// and the actions.
struct ObjectParseContext {
  explicit ObjectParseContext(KeywordScanner& s) : scanner(s) {}

  KeywordScanner& scanner;
  std::uint32_t lastCode = 0;      // token code the scanner returned last
  std::uint32_t beforeLast = 0;    // the code before it
  std::deque<std::string> texts;   // values made by actions, valid until the parse ends

  // Keeps `text` until the parse ends and returns it as a semantic value.
  const char* keep(std::string text);
};

// Prints a syntax-error text of the object grammar: an empty line, the text
// and an empty line, through the message catalogue.
void reportSyntaxError(const char* text);

// Reports the parser's own syntax error: "syntax error" alone for a state
// without explicit tokens (explicitRow false); otherwise "syntax error,
// unexpected X", followed by ", expecting A" and " or B" ... for the up to
// four expected names. Answers 0, or 2 when no memory could be had for a
// long text ("syntax error" is reported; the parser then reports "memory
// exhausted").
[[nodiscard]] int reportSyntaxErrorText(bool explicitRow, const char* unexpected, const char* const* expected,
                          int count);

// Start action: binds the option bag of gCurrentCmdObject and marks the
// object as object syntax. Nothing else is reset.
void cliYaccInit();

void setCommandToken(std::uint16_t code);
void setCommandCpid(std::uint16_t cpid);
void setCommandObjectKind(int kind);
void setCommandObjectSyntax();
void setCommandOutputMode(int mode);
void setCommandPageLength(int lines);

// Appends one item at the end of the bound option bag; false when no memory
// was left for it.
bool appendOption(std::uint16_t key, std::string_view value);

// Decimal text of n ("%d").
std::string formatDecimal(long long n);
// The same into `buffer` (room for 21 characters); returns buffer.
char* formatDecimalInto(long long n, char* buffer);

// A number text of the grammar read whole within int (readTypedNumber);
// -1 when it is no such number.
[[nodiscard]] int textToInt(const char* text);

// Count of 512-byte blocks of a size with its unit token (TOKEN_SZ_GB,
// TOKEN_SZ_TB, anything else MB) as decimal text.
std::string sizeTextToBlocks(const char* number, std::uint16_t unit);

// Object paths: controllers, PHYs and lanes, enclosures, slots and the
// drive groups of a dedicated hot spare.
ActionResult addControllerNumber(const char* text);
ActionResult addControllerRange(const char* text);
ActionResult addAllControllers();
ActionResult checkControllerValues();
ActionResult addPhyLaneNumber(std::uint16_t key, const char* text);
ActionResult addPhyLaneRange(std::uint16_t key, const char* text);
ActionResult addEnclosureNumber(const char* text);
ActionResult addEnclosureRange(const char* text);
ActionResult checkEnclosureValues();
ActionResult addSlotNumber(const char* text);
ActionResult addSlotNumberAfterComma(const char* text);
ActionResult addSlotRange(const char* text);
ActionResult addArrayNumber(const char* text);
ActionResult addArrayRange(const char* text);

// Numbers of virtual drives, connectors, drive groups and foreign
// configurations.
ActionResult addVdNumber(const char* text);
ActionResult addVdRange(const char* text);
ActionResult checkVdValues();
ActionResult addModeNumber(const char* text);
ActionResult addModeRange(const char* text);
ActionResult checkModeValues();
ActionResult addDgNumber(const char* text);
ActionResult addDgRange(const char* text);
ActionResult addForeignNumber(const char* text);
ActionResult addForeignRange(const char* text);
ActionResult checkForeignValues();

// quendixkl: a number list holds no number twice (the values of every
// item of `key`, read as atoi reads them).
ActionResult checkNoDuplicates(std::uint16_t key);

// quendixkl's JBOD numbers (TOKEN_OBJ_EPD): a number refused when the first
// item's value is above 255, a range when the items count above 255, and
// after each comma the duplicate check, then every value above 255.
ActionResult addEpdNumber(const char* text);
ActionResult addEpdRange(const char* text);
ActionResult checkEpdValues();

// Drive lists. The current enclosure and the drive counter live for the
// whole process; a drive list resets both, an add-virtual-drive command the
// counter alone.
void startDriveList();
void resetDriveCounter();
[[nodiscard]] int driveCount();
ActionResult addDriveSlot(const char* slot);
ActionResult addDriveSlotRange(const char* range);
ActionResult addEnclosureDrive(const char* enclosure, const char* slot);
ActionResult addEnclosureDriveRange(const char* enclosure, const char* range);
// An enclosure number typed before a colon (a drive list's element, a
// copyback target): an enclosure id, which 65535 (no enclosure) is not.
ActionResult checkTypedEnclosure(const char* text);

// One item with `key` per non-empty comma-separated piece of `text`.
ActionResult appendNameList(std::uint16_t key, const char* text);

#include "cli/frontend/ObjectGrammarActions.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/SizeText.h"
#include "cli/services/TypedNumber.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// Catalogue message 1 prints its argument unchanged.
constexpr std::uint32_t kMsgPlainText = 1;

// The highest number of items of one object kind a command may carry, and
// the highest object number.
constexpr int kMaxItems = 255;
constexpr int kMaxObjectNumber = 255;
// Virtual drives go one lower for a single number and a range.
constexpr int kMaxVdItems = 254;
constexpr int kMaxVdNumber = 254;

constexpr int kNoEnclosure = 65535;
// Enclosure ids of a drive list go up to the one of no enclosure.
constexpr std::uint64_t kMaxEnclosureId = 65535;
// A typed enclosure stops below it: 65535 is the item of a drive without
// enclosure ("drives=2", "D:2"), which a typed number never stands for.
constexpr std::uint64_t kMaxTypedEnclosureId = kMaxEnclosureId - 1;

// The bag bound by the start action; every append goes here.
OptionBag* gCurrentOptionBag = nullptr;

// Drive-list state kept from one reduction to the next.
int gCurrentEnclosure = 0;
int gDriveCounter = 0;

[[nodiscard]] int countOptions(std::uint16_t key) {
  KeyValueLookup lookup(gCurrentOptionBag);
  return lookup.countKey(key);
}

// An item that is no number up to the limit counts as above it.
bool isAbove(const KeyValue* item, int limit) {
  std::uint64_t n = 0;
  return !item->readNumber(static_cast<std::uint64_t>(limit), &n);
}

bool anyOptionAbove(std::uint16_t key, int limit) {
  if (gCurrentOptionBag == nullptr) return false;
  for (const KeyValue* item : *gCurrentOptionBag) {
    if (item->getKey() == key && isAbove(item, limit)) return true;
  }
  return false;
}

bool firstOptionAbove(std::uint16_t key, int limit) {
  KeyValueLookup lookup(gCurrentOptionBag);
  const KeyValue* first = lookup.findKey(key, 0);
  return first != nullptr && isAbove(first, limit);
}

// A range "a-b" as its two bounds in ascending order. Both bounds are
// read whole within int: a bound beyond it, or a third part ("1-23-4"),
// makes no range.
bool rangeBounds(const char* text, long long* low, long long* high) {
  const std::string_view range = text != nullptr ? text : "";
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return false;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (!readTypedNumber(range.substr(0, dash), INT_MAX, &a) ||
      !readTypedNumber(range.substr(dash + 1), INT_MAX, &b))
    return false;
  if (b < a) std::swap(a, b);
  *low = static_cast<long long>(a);
  *high = static_cast<long long>(b);
  return true;
}

// Runs `step` for every number of the range in ascending order; stops at the
// first result other than Ok.
template <typename Step>
ActionResult forEachInRange(const char* text, Step step) {
  long long low = 0;
  long long high = 0;
  if (!rangeBounds(text, &low, &high)) return ActionResult::RangeOrCount;
  for (long long n = low; n <= high; ++n) {
    ActionResult r = step(n);
    if (r != ActionResult::Ok) return r;
  }
  return ActionResult::Ok;
}

ActionResult append(std::uint16_t key, std::string_view value) {
  return appendOption(key, value) ? ActionResult::Ok : ActionResult::NoMemory;
}

// A drive list's slot is held to the object range and its enclosure to the
// 16 bits of an enclosure id: the item of "drives=all" is a slot number
// above every slot, and a larger enclosure would be read by its low bits.
ActionResult appendDrive(const std::string& slot, const std::string& enclosure) {
  if (!appendOption(TOKEN_OBJ_PD, slot) || !appendOption(TOKEN_OBJ_ENCLOSURE, enclosure)) {
    return ActionResult::NoMemory;
  }
  ++gDriveCounter;
  std::uint64_t n = 0;
  if (!readTypedNumber(slot, kMaxObjectNumber, &n) || !readTypedNumber(enclosure, kMaxEnclosureId, &n)) {
    return ActionResult::RangeOrCount;
  }
  if (countOptions(TOKEN_OBJ_PD) > kMaxItems || countOptions(TOKEN_OBJ_ENCLOSURE) > kMaxItems) {
    return ActionResult::RangeOrCount;
  }
  return ActionResult::Ok;
}

void markController() {
  setCommandObjectSyntax();
  setCommandObjectKind(kObjectKindController);
}

}  // namespace

const char* actionMessage(ActionResult result) {
  switch (result) {
    case ActionResult::RangeOrCount:
      return "Invalid object range or count ";
    case ActionResult::RangeOrCountNoBlank:
      return "Invalid object range or count";
    case ActionResult::InvalidType:
      return "Invalid type";
    case ActionResult::Duplicate:
      return "Duplicate objects not accepted ";
    case ActionResult::Ok:
    case ActionResult::NoMemory:
      break;
  }
  return "";
}

const char* ObjectParseContext::keep(std::string text) {
  texts.push_back(std::move(text));
  return texts.back().c_str();
}

void reportSyntaxError(const char* text) {
  printMessage(kMsgPlainText, "\n");
  printMessage(kMsgPlainText, text);
  printMessage(kMsgPlainText, "\n\n");
}

[[nodiscard]] int reportSyntaxErrorText(bool explicitRow, const char* unexpected, const char* const* expected,
                          int count) {
  if (!explicitRow) {
    reportSyntaxError("syntax error");
    return 0;
  }
  std::size_t size = std::strlen("syntax error, unexpected %s") + std::strlen(unexpected);
  if (count > 0) size += std::strlen(", expecting %s");
  if (count > 1) size += static_cast<std::size_t>(count - 1) * std::strlen(" or %s");
  for (int i = 0; i < count; ++i) size += std::strlen(expected[i]);

  // A long text gets a buffer of its own; without memory for it the parse
  // ends as with a full stack.
  char local[128];
  char* buffer = local;
  std::size_t room = sizeof local;
  if (size > room) {
    room = 2 * size;
    buffer = new (std::nothrow) char[room];
    if (buffer == nullptr) {
      reportSyntaxError("syntax error");
      return 2;
    }
  }
  int used = std::snprintf(buffer, room, "syntax error, unexpected %s", unexpected);
  for (int i = 0; i < count && used >= 0 && static_cast<std::size_t>(used) < room; ++i) {
    used += std::snprintf(buffer + used, room - static_cast<std::size_t>(used),
                          i == 0 ? ", expecting %s" : " or %s", expected[i]);
  }
  reportSyntaxError(buffer);
  if (buffer != local) delete[] buffer;
  return 0;
}

void cliYaccInit() {
  gCurrentOptionBag = gCurrentCmdObject != nullptr ? gCurrentCmdObject->getKeyValues() : nullptr;
  setCommandObjectSyntax();
}

void setCommandToken(std::uint16_t code) { gCurrentCmdObject->setCommandId(code); }

void setCommandCpid(std::uint16_t cpid) { gCurrentCmdObject->setCpid(cpid); }

void setCommandObjectKind(int kind) { gCurrentCmdObject->setObjectType(kind); }

void setCommandObjectSyntax() { gCurrentCmdObject->setObjectSyntax(1); }

void setCommandOutputMode(int mode) { gCurrentCmdObject->setOutputMode(mode); }

void setCommandPageLength(int lines) { gCurrentCmdObject->setPageLength(lines); }

bool appendOption(std::uint16_t key, std::string_view value) {
  if (gCurrentOptionBag == nullptr) return false;
  KeyValue* item = makeKeyValue(key, std::string(value));
  if (item == nullptr) return false;
  gCurrentOptionBag->push_back(item);
  return true;
}

std::string formatDecimal(long long n) {
  char buffer[24];
  return formatDecimalInto(n, buffer);
}

char* formatDecimalInto(long long n, char* buffer) {
  std::snprintf(buffer, 21, "%lld", n);
  return buffer;
}

[[nodiscard]] int textToInt(const char* text) {
  std::uint64_t n = 0;
  return readTypedNumber(text != nullptr ? text : "", INT_MAX, &n) ? static_cast<int>(n) : -1;
}

std::string sizeTextToBlocks(const char* number, std::uint16_t unit) {
  std::int64_t whole = 0;
  std::uint32_t fraction = 0;
  parseSizeNumber(number != nullptr ? number : "", &whole, &fraction);
  std::uint16_t sizeUnit = unit == TOKEN_SZ_GB   ? kSizeUnitGb
                           : unit == TOKEN_SZ_TB ? kSizeUnitTb
                                                 : kSizeUnitMb;
  std::uint64_t blocks = 0;
  sizeToBlocks(sizeUnit, whole, fraction, fraction != 0, &blocks);
  return formatDecimal(static_cast<long long>(blocks));
}

ActionResult addControllerNumber(const char* text) {
  markController();
  if (!appendOption(TOKEN_OBJ_CONTROLLER, text)) return ActionResult::NoMemory;
  return countOptions(TOKEN_OBJ_CONTROLLER) > kMaxItems ? ActionResult::RangeOrCount
                                                        : ActionResult::Ok;
}

ActionResult addControllerRange(const char* text) {
  markController();
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_CONTROLLER, formatDecimal(n))) return ActionResult::NoMemory;
    return countOptions(TOKEN_OBJ_CONTROLLER) > kMaxItems ? ActionResult::RangeOrCountNoBlank
                                                          : ActionResult::Ok;
  });
}

ActionResult addAllControllers() {
  markController();
  return append(TOKEN_OBJ_CONTROLLER, tokenCodeText(TOKEN_OBJ_ALL));
}

ActionResult checkControllerValues() {
  return anyOptionAbove(TOKEN_OBJ_CONTROLLER, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                                : ActionResult::Ok;
}

ActionResult addPhyLaneNumber(std::uint16_t key, const char* text) {
  if (kOlderBuild && key == TOKEN_OBJ_PHY) {
    // quendixkl checks a PHY as an enclosure: appended, then its value.
    if (!appendOption(key, text)) return ActionResult::NoMemory;
    return textToInt(text) > kMaxObjectNumber ? ActionResult::RangeOrCount : ActionResult::Ok;
  }
  if (countOptions(key) > kMaxItems) return ActionResult::RangeOrCount;
  return append(key, text);
}

ActionResult addPhyLaneRange(std::uint16_t key, const char* text) {
  return forEachInRange(text, [key](long long n) {
    if (!appendOption(key, formatDecimal(n))) return ActionResult::NoMemory;
    return countOptions(key) > kMaxItems ? ActionResult::RangeOrCountNoBlank : ActionResult::Ok;
  });
}

ActionResult addEnclosureNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_ENCLOSURE, text)) return ActionResult::NoMemory;
  return textToInt(text) > kMaxObjectNumber ? ActionResult::RangeOrCount : ActionResult::Ok;
}

ActionResult addEnclosureRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_ENCLOSURE, formatDecimal(n))) return ActionResult::NoMemory;
    if (n > kMaxObjectNumber) return ActionResult::RangeOrCountNoBlank;
    if (countOptions(TOKEN_OBJ_ENCLOSURE) > kMaxItems) return ActionResult::RangeOrCount;
    return ActionResult::Ok;
  });
}

ActionResult checkEnclosureValues() {
  return anyOptionAbove(TOKEN_OBJ_ENCLOSURE, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                               : ActionResult::Ok;
}

ActionResult addSlotNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_SLOT, text)) return ActionResult::NoMemory;
  return textToInt(text) > kMaxObjectNumber ? ActionResult::RangeOrCount : ActionResult::Ok;
}

ActionResult addSlotNumberAfterComma(const char* text) {
  if (textToInt(text) > kMaxObjectNumber) return ActionResult::RangeOrCount;
  return append(TOKEN_OBJ_SLOT, text);
}

ActionResult addSlotRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_SLOT, formatDecimal(n))) return ActionResult::NoMemory;
    if (n > kMaxObjectNumber) return ActionResult::RangeOrCountNoBlank;
    if (countOptions(TOKEN_OBJ_SLOT) > kMaxItems) return ActionResult::RangeOrCountNoBlank;
    return ActionResult::Ok;
  });
}

ActionResult addArrayNumber(const char* text) {
  if (countOptions(TOKEN_ARRAYS) > kMaxItems) return ActionResult::RangeOrCount;
  return append(TOKEN_ARRAYS, text);
}

ActionResult addArrayRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (countOptions(TOKEN_ARRAYS) > kMaxItems) return ActionResult::RangeOrCount;
    return append(TOKEN_ARRAYS, formatDecimal(n));
  });
}

ActionResult addVdNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_VD, text)) return ActionResult::NoMemory;
  // The check reads the first virtual-drive item of the command, not the
  // one just added; the list check after a comma tests them all.
  return firstOptionAbove(TOKEN_OBJ_VD, kMaxVdNumber) ? ActionResult::RangeOrCount
                                                      : ActionResult::Ok;
}

// Every number of a range is held to the object range too: the item of
// "/vall" carries a number above it.
ActionResult addVdRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_VD, formatDecimal(n))) return ActionResult::NoMemory;
    if (n > kMaxObjectNumber) return ActionResult::RangeOrCount;
    return countOptions(TOKEN_OBJ_VD) > kMaxVdItems ? ActionResult::RangeOrCount
                                                    : ActionResult::Ok;
  });
}

ActionResult checkNoDuplicates(std::uint16_t key) {
  if (gCurrentOptionBag == nullptr) return ActionResult::Ok;
  std::vector<int> values;
  for (const KeyValue* item : *gCurrentOptionBag) {
    if (item->getKey() == key) values.push_back(textToInt(item->getValueRef().c_str()));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[i] == values[j]) return ActionResult::Duplicate;
    }
  }
  return ActionResult::Ok;
}

#if QOV_OLDER_BUILD
ActionResult addEpdNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_EPD, text)) return ActionResult::NoMemory;
  return firstOptionAbove(TOKEN_OBJ_EPD, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                           : ActionResult::Ok;
}

ActionResult addEpdRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_EPD, formatDecimal(n))) return ActionResult::NoMemory;
    if (n > kMaxObjectNumber) return ActionResult::RangeOrCount;
    return countOptions(TOKEN_OBJ_EPD) > kMaxItems ? ActionResult::RangeOrCount : ActionResult::Ok;
  });
}

ActionResult checkEpdValues() {
  const ActionResult duplicates = checkNoDuplicates(TOKEN_OBJ_EPD);
  if (duplicates != ActionResult::Ok) return duplicates;
  return anyOptionAbove(TOKEN_OBJ_EPD, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                         : ActionResult::Ok;
}
#endif

ActionResult checkVdValues() {
  return anyOptionAbove(TOKEN_OBJ_VD, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                        : ActionResult::Ok;
}

// A connector-mode number past the object range is refused, alone or in a
// range, as in a list: the item of "/mall" carries a number above it.
ActionResult addModeNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_CONNECTORMODE, text)) return ActionResult::NoMemory;
  if (anyOptionAbove(TOKEN_OBJ_CONNECTORMODE, kMaxObjectNumber)) return ActionResult::RangeOrCount;
  return countOptions(TOKEN_OBJ_CONNECTORMODE) > kMaxItems ? ActionResult::RangeOrCount
                                                           : ActionResult::Ok;
}

ActionResult addModeRange(const char* text) {
  return forEachInRange(text, [](long long n) { return addModeNumber(formatDecimal(n).c_str()); });
}

ActionResult checkModeValues() {
  return anyOptionAbove(TOKEN_OBJ_CONNECTORMODE, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                                   : ActionResult::Ok;
}

// A drive-group number past the object range is refused: the item for
// "/dall" carries a number above it, so a typed one would read as "all".
ActionResult addDgNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_DG, text)) return ActionResult::NoMemory;
  if (anyOptionAbove(TOKEN_OBJ_DG, kMaxObjectNumber)) return ActionResult::RangeOrCount;
  return countOptions(TOKEN_OBJ_DG) > kMaxItems ? ActionResult::RangeOrCount : ActionResult::Ok;
}

ActionResult addDgRange(const char* text) {
  return forEachInRange(text, [](long long n) { return addDgNumber(formatDecimal(n).c_str()); });
}

ActionResult addForeignNumber(const char* text) {
  if (!appendOption(TOKEN_OBJ_FOREIGN, text)) return ActionResult::NoMemory;
  return firstOptionAbove(TOKEN_OBJ_FOREIGN, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                               : ActionResult::Ok;
}

ActionResult addForeignRange(const char* text) {
  return forEachInRange(text, [](long long n) {
    if (!appendOption(TOKEN_OBJ_FOREIGN, formatDecimal(n))) return ActionResult::NoMemory;
    if (n > kMaxObjectNumber) return ActionResult::RangeOrCount;
    return countOptions(TOKEN_OBJ_FOREIGN) > kMaxItems ? ActionResult::RangeOrCount
                                                       : ActionResult::Ok;
  });
}

ActionResult checkForeignValues() {
  return anyOptionAbove(TOKEN_OBJ_FOREIGN, kMaxObjectNumber) ? ActionResult::RangeOrCount
                                                             : ActionResult::Ok;
}

void startDriveList() {
  gDriveCounter = 0;
  gCurrentEnclosure = kNoEnclosure;
}

void resetDriveCounter() { gDriveCounter = 0; }

int driveCount() { return gDriveCounter; }

ActionResult addDriveSlot(const char* slot) {
  return appendDrive(slot != nullptr ? slot : "", formatDecimal(gCurrentEnclosure));
}

ActionResult addDriveSlotRange(const char* range) {
  return forEachInRange(range, [](long long n) {
    return appendDrive(formatDecimal(n), formatDecimal(gCurrentEnclosure));
  });
}

ActionResult addEnclosureDrive(const char* enclosure, const char* slot) {
  ActionResult r = appendDrive(slot != nullptr ? slot : "", enclosure != nullptr ? enclosure : "");
  gCurrentEnclosure = textToInt(enclosure);
  return r;
}

ActionResult addEnclosureDriveRange(const char* enclosure, const char* range) {
  gCurrentEnclosure = textToInt(enclosure);
  std::string enclosureText = enclosure != nullptr ? enclosure : "";
  return forEachInRange(range, [&enclosureText](long long n) {
    return appendDrive(formatDecimal(n), enclosureText);
  });
}

ActionResult checkTypedEnclosure(const char* text) {
  std::uint64_t n = 0;
  return readTypedNumber(text != nullptr ? text : "", kMaxTypedEnclosureId, &n) ? ActionResult::Ok
                                                                               : ActionResult::RangeOrCount;
}

ActionResult appendNameList(std::uint16_t key, const char* text) {
  std::string_view rest = text != nullptr ? text : "";
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    if (!piece.empty() && !appendOption(key, piece)) return ActionResult::NoMemory;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ActionResult::Ok;
}

#include "CpMgmt/CmdPro/AdVrfyCp.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "cli/services/FileIO.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "model/element/ReportValues.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/TypedNumber.h"
#include "cli/framework/OemManager.h"
#include "legacy/ParsedRecords.h"

namespace {

enum Target { kIgnored, kFeatureByte, kDefaultsByte, kDefaultsWord, kDefaultsBits, kPciWord };
enum Form { kNone, kDecimal, kHex, kOem };

struct VerifyKey {
  const char* key;
  Target target;
  std::size_t position;
  std::uint8_t bits;  // first bit << 4 | bit count
  Form form;
  const char* difference;
  bool lastGroup;
};

constexpr VerifyKey kKeys[] = {
#include "CpMgmt/CmdPro/AdVrfyCpKeys.inc"
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A value of the file against the controller's: read whole as every typed
// number is, never cut to the field. A value that is no such number (a
// sign, characters after the digits, more than the field holds) and an OEM
// text that names no OEM match nothing the controller holds.
bool sameValue(const char* value, Form form, std::uint64_t stored) {
  std::uint64_t typed = 0;
  switch (form) {
    case kHex: return readTypedHex(value, 0xFFFF, &typed) && typed == stored;
    case kOem: {
      const std::uint32_t id = OemManager().getOemId(value);
      const bool named = id != kUnknownOemId || readTypedNumber(value, kUnknownOemId, &typed);
      return named && id == stored;
    }
    default: return readTypedNumber(value, UINT64_MAX, &typed) && typed == stored;
  }
}

}  // namespace

char* AdpSetVerifyCp::trim(char* text) {
  if (text == nullptr) return text;
  std::size_t start = 0;
  while (text[start] != '\0' && isBlank(text[start])) ++start;
  if (start > 0) std::memmove(text, text + start, std::strlen(text + start) + 1);
  std::size_t length = std::strlen(text);
  while (length > 0 && isBlank(text[length - 1])) text[--length] = '\0';
  return text;
}

int AdpSetVerifyCp::process(CpController* controller, ParsedObject* command) {
  appLogMessage(__FILE__, __LINE__, 3, 0, 0x300);
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpSetVerifyPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpSetVerifyPo *");
    return -1;
  }
  // The heading comes first, so that a record that cannot be read is
  // named under the adapter it belongs to.
  printMessage(0x12, index);
  int status = legacycp::sendPrivateDcmd(controller, 0x010E8481, 0, feature, 0);
  if (status != 0) {
    legacycp::text(report::failedLine("Failed to read MFC feature data from adapter", status));
    return status;
  }
  status = legacycp::sendDcmd(controller, 0x010E0201, 0, defaults, 0);
  if (status != 0) {
    return legacy::defaultsUnread(status);
  }
  const int length = defaults[62] == 0 ? 64 : defaults[62];
  status = legacycp::sendDcmd(controller, 0x010E0100, 0, pci, 0);
  if (status != 0) {
    legacycp::text(report::failedLine("Failed to read PCI data from adapter", status));
    return status;
  }
  return compareWithFile(record->getFileName(), length);
}

int AdpSetVerifyCp::compareWithFile(const std::string& path, int length) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "r");
  if (file == nullptr) {
    printMessage(0x30009, fileOpenFailureDetail(path, errno).c_str());
    return -1;
  }
  legacycp::text("\nDifferences Found:\n");
  const legacycp::Bytes f(feature, sizeof feature), d(defaults, sizeof defaults), p(pci, sizeof pci);
  bool differs = false;
  int result = 0;
  char line[256];
  while (io->gets(line, 255, file) != nullptr) {
    char* hash = std::strpbrk(line, "#\n");
    if (hash != nullptr && *hash == '#') *hash = '\0';
    trim(line);
    if (line[0] == '\0') continue;
    // Key: the first run of characters that are not '='; value: the next.
    char* cursor = line;
    while (*cursor == '=') ++cursor;
    char* key = cursor;
    while (*cursor != '\0' && *cursor != '=') ++cursor;
    char* value = nullptr;
    if (*cursor == '=') {
      *cursor++ = '\0';
      while (*cursor == '=') ++cursor;
      value = cursor;
      while (*cursor != '\0' && *cursor != '=') ++cursor;
      *cursor = '\0';
    }
    trim(key);
    trim(value);
    if (key[0] == '\0' || value == nullptr || value[0] == '\0') continue;
    for (char* c = key; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));

    const VerifyKey* match = nullptr;
    for (const VerifyKey& k : kKeys) {
      if (std::strcmp(k.key, key) == 0) {
        match = &k;
        break;
      }
    }
    if (match == nullptr || (match->lastGroup && length <= 64)) {
      printMessage(0x31e01, key);
      appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, 0x010E0202, result);
      continue;
    }
    if (match->target == kIgnored) continue;
    std::uint64_t stored = 0;
    switch (match->target) {
      case kFeatureByte: stored = f.u8(match->position); break;
      case kDefaultsByte: stored = d.u8(match->position); break;
      case kDefaultsWord: stored = d.u16(match->position); break;
      case kPciWord: stored = p.u16(2 * match->position); break;
      case kDefaultsBits: {
        const unsigned first = match->bits >> 4, count = match->bits & 0x0F;
        stored = (d.u8(match->position) >> first) & ((1u << count) - 1u);
        break;
      }
      default: break;
    }
    if (!sameValue(value, match->form, stored)) {
      legacycp::text(match->difference);
      differs = true;
    }
  }
  // A file whose reading broke off was not compared to its end: it shows
  // no "None".
  const bool unread = io->error(file) != 0;
  // Closing a file that was only read decides nothing.
  (void)io->close(file);
  if (unread) {
    legacycp::text("\nFailed to read file " + path + "\n");
    return -1;
  }
  if (differs) return -1;
  legacycp::text("None\n");
  return 0;
}

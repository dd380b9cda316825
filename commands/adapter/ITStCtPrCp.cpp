#include "commands/adapter/ITStCtPrCp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FileIO.h"
#include "cli/services/MessageCatalogue.h"
#include "commands/adapter/ItLibAccess.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

constexpr std::uint32_t kMsgOperationFailed = 0x36113;
constexpr std::size_t kBoardTextWidth = 16, kAssemblyAt = 44, kTracerAt = 60;
constexpr std::size_t kMan5PhyCount = 4, kMan5Entries = 16, kMan5EntrySize = 16, kMan5DeviceName = 8;
constexpr std::size_t kSasIo1PortAt = 20, kSasIo1EntrySize = 12;
constexpr std::size_t kEthFlags = 12, kEthMediaState = 16, kEthMac = 20, kEthIp = 28, kEthMask = 44, kEthGateway = 60,
                      kEthDns1 = 76, kEthDns2 = 92, kEthHostName = 124, kEthHostNameWidth = 32;
constexpr std::size_t kTokenLimit = 49;
// A settings file is a few hundred bytes; anything beyond this is refused.
constexpr std::size_t kSettingsFileLimit = 64 * 1024;

const itcmd::PageSel kMan0{9, 0, 0, 0, 6, 1, false};
const itcmd::PageSel kMan2Current{9, 0, 2, 0, 1, 1, false};
const itcmd::PageSel kMan2Nvram{9, 0, 2, 0, 6, 1, false};
const itcmd::PageSel kMan5{9, 0, 5, 0, 6, 1, false};
const itcmd::PageSel kSasIo1Nvram{15, 0x10, 1, 0, 6, 1, false};
const itcmd::PageSel kEth1{15, 0x19, 1, 0, 6, 1, true};

struct Property {
  const char* name;
  const char* success;
  const char* failure;
};
constexpr Property kAssembly{"TOKEN ASSEMBLYNUMBER", "Assembly Number Successfully programmed on this controller.",
                             "Failed to programmed Assembly Number"};
constexpr Property kEthernet{"ETHERNET PORT", "Ethernet Port Successfully programmed on this controller.",
                             "Failed to programmed Ethernet Port "};
constexpr Property kTracer{"TRACER NUMBER", "Tracer Number Successfully programmed on this controller.",
                           "Failed to programmed Tracer Number "};
constexpr Property kSbr{"SET SBR", "", "Failed to update the SBR."};
constexpr Property kSasAddress{"SAS ADDRESS", "SAS Address Successfully programmed on this controller.",
                               "Failed to programmed SAS Address "};

bool isHexDigit(char c) { return itcmd::hexDigitValue(c, 16) != 255; }

// A whole text of hex digits, at most maxDigits of them.
bool hexValue(const std::string& text, std::size_t maxDigits, std::uint64_t* out) {
  if (text.empty() || text.size() > maxDigits) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!isHexDigit(c)) return false;
    value = (value << 4) | itcmd::hexDigitValue(c, 16);
  }
  *out = value;
  return true;
}

bool decimalValue(const std::string& text, std::uint32_t max, std::uint32_t* out) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > max) return false;
  *out = static_cast<std::uint32_t>(value);
  return true;
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(by, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

void putU32(std::vector<std::uint8_t>& page, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) page[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putU64(std::vector<std::uint8_t>& page, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) page[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An IPv4 address into the first four bytes of the field, an IPv6 address
// into all sixteen.
bool putAddress(const std::string& text, bool ipv6, std::vector<std::uint8_t>& page, std::size_t at) {
  if (!ipv6) {
    const std::vector<std::string> parts = split(text, '.');
    if (parts.size() != 4) return false;
    std::uint32_t value = 0;
    for (const std::string& part : parts) {
      std::uint32_t byte = 0;
      if (!decimalValue(part, 255, &byte)) return false;
      value = (value << 8) | byte;
    }
    putU32(page, at, value);
    return true;
  }
  const std::vector<std::string> groups = split(text, ':');
  if (groups.size() != 8) return false;
  std::uint64_t g[8];
  for (int i = 0; i < 8; ++i)
    if (!hexValue(groups[i], 4, &g[i])) return false;
  for (int word = 0; word < 4; ++word) {
    const int first = 6 - 2 * word;  // word 0 holds g6:g7, word 3 g0:g1
    putU32(page, at + 4 * word, static_cast<std::uint32_t>((g[first] << 16) | g[first + 1]));
  }
  return true;
}

// The settings file's tokens, one at a time.
class SettingsTokens {
 public:
  explicit SettingsTokens(const std::string& text) : text_(text) {}
  bool next(std::string* token) {
    for (;;) {
      while (pos_ < text_.size() && std::strchr(" \t=\r\n", text_[pos_]) != nullptr && text_[pos_] != '\0') ++pos_;
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] != ';') break;
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }
    std::size_t end;
    if (text_[pos_] == '"') {
      const std::size_t close = text_.find('"', pos_ + 1);
      end = close == std::string::npos ? text_.size() : close;
      *token = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = close == std::string::npos ? end : close + 1;
    } else {
      end = pos_;
      while (end < text_.size() && std::strchr("= \r\n", text_[end]) == nullptr) ++end;
      *token = text_.substr(pos_, end - pos_);
      pos_ = end;
    }
    if (token->size() > kTokenLimit) token->resize(kTokenLimit);
    return true;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

// The whole settings file; false when it cannot be opened or read (errno
// kept for the open).
bool readSettingsFile(const std::string& path, std::string* text, bool* opened) {
  *opened = false;
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "rb");
  if (file == nullptr) return false;
  *opened = true;
  char chunk[4096];
  bool ok = true;
  for (;;) {
    const std::size_t n = io->read(chunk, 1, sizeof chunk, file);
    text->append(chunk, n);
    if (text->size() > kSettingsFileLimit) {
      ok = false;
      break;
    }
    if (n < sizeof chunk) {
      ok = io->error(file) == 0;
      break;
    }
  }
  io->close(file);
  return ok;
}

}  // namespace

namespace itcmd {

std::string hexRuleError(const std::string& input) {
  std::string digits = input;
  if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
  if (digits.size() > 16) return "ERROR4: Given String is not a valid number! String:";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (isHexDigit(digits[i])) continue;
    if (digits.size() <= 8) return " ERROR: Given String is not a valid number! String:";
    return i < 8 ? "ERROR:2 Given String is not a valid number! String:"
                 : "ERROR3: Given String is not a valid number! String:";
  }
  return "";
}

int applyEthSettings(const std::string& text, std::vector<std::uint8_t>* pagePtr, std::string* badKey) {
  std::vector<std::uint8_t>& page = *pagePtr;
  if (page.size() < kEthPageSize) {
    *badKey = "";
    return -1;
  }
  static const struct {
    const char* key;
    std::size_t at;
  } kAddresses[] = {{"EP_STATIC_IP_ADDRESS", kEthIp},
                    {"EP_STATIC_SUBNET_MASK", kEthMask},
                    {"EP_STATIC_GATEWAY_ADDRESS", kEthGateway},
                    {"EP_STATIC_DNS1_ADDRESS", kEthDns1},
                    {"EP_STATIC_DNS2_ADDRESS", kEthDns2}};
  SettingsTokens tokens(text);
  bool ipv6 = false;
  std::string key, value;
  while (tokens.next(&key)) {
    const bool known = key == "EP_HOST_NAME" || key == "EP_FLAGS" || key == "EP_MEDIASTATE_FLAGS" ||
                       key == "EP_MAC_ADDRESS" || key == "EP_IPV6" ||
                       std::any_of(std::begin(kAddresses), std::end(kAddresses),
                                   [&](const auto& a) { return key == a.key; });
    if (!known) continue;
    *badKey = key;
    if (!tokens.next(&value)) return -1;
    if (key == "EP_HOST_NAME") {
      if (value.size() > kEthHostNameWidth) return -1;
      std::fill(page.begin() + kEthHostName, page.begin() + kEthHostName + kEthHostNameWidth, 0);
      std::copy(value.begin(), value.end(), page.begin() + kEthHostName);
    } else if (key == "EP_FLAGS" || key == "EP_MEDIASTATE_FLAGS") {
      std::uint32_t low = 0, high = 0;
      if (parseHex64(value.c_str(), &low, &high) == 0 || high != 0) return -1;
      if (key == "EP_FLAGS") {
        putU32(page, kEthFlags, low);
      } else {
        if (low > 0xFF) return -1;
        page[kEthMediaState] = static_cast<std::uint8_t>(low);
      }
    } else if (key == "EP_MAC_ADDRESS") {
      const std::vector<std::string> groups = split(value, ':');
      if (groups.size() != 6) return -1;
      std::uint64_t g[6];
      for (int i = 0; i < 6; ++i)
        if (!hexValue(groups[i], 2, &g[i])) return -1;
      for (int i = 0; i < 6; ++i) page[kEthMac + 5 - i] = static_cast<std::uint8_t>(g[i]);
    } else if (key == "EP_IPV6") {
      std::uint32_t form = 0;
      if (!decimalValue(value, 0xFFFFFFFFu, &form)) return -1;
      ipv6 = form == 1;
    } else {
      for (const auto& a : kAddresses)
        if (key == a.key && !putAddress(value, ipv6, page, a.at)) return -1;
    }
  }
  badKey->clear();
  return 0;
}

}  // namespace itcmd

CommandProcessor* ITStCtPrCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITStCtPrCp>(controllerType);
}

ArrayList<unsigned short>* ITStCtPrCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_IT_SET_CTRL_PROPS});
}

int ITStCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "Un-Supported Command ");
  type_ = adapter.type;
  libCtrlId_ = adapter.libCtrlId;
  KeyValueLookup options(command->getKeyValues());
  json::Array rows;
  if (options.size() > 1) {
    const Property* property = nullptr;
    int status = 0;
    if (options.getKeyCount(TOKEN_ASSEMBLYNUMBER) > 0) {
      property = &kAssembly;
      status = setBoardText(command);
    } else if (options.getKeyCount(TOKEN_ETH) > 0) {
      property = &kEthernet;
      status = setEthernet(command);
    } else if (options.getKeyCount(TOKEN_TRACERNUMBER) > 0) {
      property = &kTracer;
      status = setBoardText(command);
    } else if (options.getKeyCount(TOKEN_SBR) > 0) {
      property = &kSbr;
      status = updateSbr();
    } else if (options.getKeyCount(TOKEN_SASADD) > 0 || options.getKeyCount(TOKEN_SASADDHI) > 0) {
      property = &kSasAddress;
      status = setSasAddress(command);
    } else {
      report(-1, "Un-Supported Command ");
      return -1;
    }
    json::Object row;
    if (status != 0) {
      row["Ctrl"] = Number(static_cast<long>(libCtrlId_ & 0xFF));
      row["Status"] = Text("Failed");
      row["Ctrl_Prop"] = Text(property->name);
      row["Value"] = Text("-");
      row["ErrMsg"] = Text(property->failure);
      row["ErrCd"] = Number(-1L);
      detailedStatus->insert(row);
      report(status, "");
      return status;
    }
    row["Ctrl_Prop"] = Text(property->name);
    row["Value"] = Text(property == &kSbr ? sbrText_ : std::string(property->success));
    rows.insert(row);
  }
  (*responseObject)["Controller Properties"] = rows;
  report(0, "");
  return 0;
}

int ITStCtPrCp::setBoardText(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  std::vector<std::uint8_t> page(itcmd::kManPage0Size, 0);
  if (itcmd::getItManPage0(type_, libCtrlId_, page.data()) != 0) {
    printMessage(kMsgOperationFailed, getControllerIndex());
    return -1;
  }
  const bool assembly = options.getKeyCount(TOKEN_ASSEMBLYNUMBER) > 0;
  KeyValue* item = options.findKey(assembly ? TOKEN_ASSEMBLYNUMBER : TOKEN_TRACERNUMBER, 0);
  const std::string text = item != nullptr ? item->getValue() : std::string();
  if (text.size() > kBoardTextWidth) {
    report(-1, assembly ? "Invalid Assembly Number. \n" : "Invalid Tracer Number. \n");
    return -1;
  }
  const std::size_t at = assembly ? kAssemblyAt : kTracerAt;
  std::fill(page.begin() + at, page.begin() + at + kBoardTextWidth, 0);
  std::copy(text.begin(), text.end(), page.begin() + at);
  // The page length of the header as read (19 dwords for this page).
  page.resize(std::min<std::size_t>(page.size(), 4u * page[1]));
  if (page.size() < at + kBoardTextWidth || itcmd::writeConfigPage(type_, libCtrlId_, kMan0, page) != 0) {
    printMessage(kMsgOperationFailed, getControllerIndex());
    return -1;
  }
  return 0;
}

int ITStCtPrCp::setSasAddress(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  const bool hiLow = options.getKeyCount(TOKEN_SASADDHI) > 0;
  const bool deviceName = options.getKeyCount(TOKEN_DEVICENAME) > 0;
  const bool byPort = !deviceName && options.getKeyCount(TOKEN_METHODPORT) > 0;
  auto textOf = [&](int key) {
    KeyValue* item = options.findKey(key, 0);
    return item != nullptr ? item->getValue() : std::string();
  };

  // The two texts of the hi/low form are numbers of their own: the high
  // part gives the upper 32 bits, the low part (up to 8 digits) the lower.
  std::uint64_t base = 0;
  std::string rejected;
  if (hiLow) {
    const std::string hi = textOf(TOKEN_SASADDHI), low = textOf(TOKEN_SASADDLOW);
    if (hi.size() != 7) {
      report(-1, "Partial SAS Address should be 7 hex digits only\n");
      return -1;
    }
    if (low.empty() || low.size() > 8) {
      report(-1, "Invalid SAS Address \n");
      return -1;
    }
    std::uint32_t l = 0, h = 0, ignored = 0;
    if (itcmd::parseHex64(hi.c_str(), &h, &ignored) == 0) rejected = hi;
    else if (itcmd::parseHex64(low.c_str(), &l, &ignored) == 0) rejected = low;
    base = (static_cast<std::uint64_t>(h) << 32) | l;
  } else {
    const std::string full = textOf(TOKEN_SASADD);
    if (full.size() != 16) {
      report(-1, "Invalid SAS Address \n");
      return -1;
    }
    std::uint32_t l = 0, h = 0;
    if (itcmd::parseHex64(full.c_str(), &l, &h) == 0) rejected = full;
    base = (static_cast<std::uint64_t>(h) << 32) | l;
  }
  if (!rejected.empty()) {
    std::string line = itcmd::hexRuleError(rejected);
    if (line.empty()) line = " ERROR: Given String is not a valid number! String:";
    // Reported rather than printed on the console, so that J output stays
    // one document.
    report(-1, line + " " + rejected);
    return -1;
  }

  std::vector<std::uint8_t> page;
  if (itcmd::readConfigPage(type_, libCtrlId_, kMan5, &page) != 0) return -1;
  std::vector<std::uint8_t> sasIo1;
  if (byPort && itcmd::readConfigPage(type_, libCtrlId_, kSasIo1Nvram, &sasIo1) != 0) {
    report(-1, "Failed to get GetSasIoUnit1");
    return -1;
  }
  // The PHY count is believed as far as the page holds entries (and, for
  // the port form, as far as SAS IO unit page 1 holds PHYs).
  std::size_t phys = page.size() > kMan5PhyCount ? page[kMan5PhyCount] : 0;
  if (page.size() < kMan5Entries) phys = 0;
  else phys = std::min(phys, (page.size() - kMan5Entries) / kMan5EntrySize);
  if (byPort) {
    const std::size_t held = sasIo1.size() > kSasIo1PortAt ? (sasIo1.size() - kSasIo1PortAt - 1) / kSasIo1EntrySize + 1 : 0;
    phys = std::min(phys, held);
  }
  for (std::size_t j = 0; j < phys; ++j) {
    const std::size_t entry = kMan5Entries + j * kMan5EntrySize;
    if (deviceName) putU64(page, entry + kMan5DeviceName, base);
    else if (byPort) putU64(page, entry, base + sasIo1[kSasIo1PortAt + kSasIo1EntrySize * j]);
    else putU64(page, entry, base + j);
  }
  const int status = itcmd::writeConfigPage(type_, libCtrlId_, kMan5, page);
  if (status != 0) return status;
  return resetAdapter("Reset Controller failed.");
}

int ITStCtPrCp::updateSbr() {
  std::vector<std::uint8_t> current, nvram;
  if (itcmd::readConfigPage(type_, libCtrlId_, kMan2Current, &current) != 0) return -1;
  if (itcmd::readConfigPage(type_, libCtrlId_, kMan2Nvram, &nvram) != 0) return -1;
  if (current == nvram) {
    sbrText_ = "SBR update is not required.";
    return 0;
  }
  // The copy in use goes into NVRAM, so that the next start keeps it.
  const int status = itcmd::writeConfigPage(type_, libCtrlId_, kMan2Nvram, current);
  if (status != 0) return status;
  sbrText_ = "SBR has been updated.Please reset the adapter.";
  return 0;
}

int ITStCtPrCp::setEthernet(CmdObject* command) {
  KeyValueLookup options(command->getKeyValues());
  std::vector<std::uint8_t> page;
  const int status = itcmd::readConfigPage(type_, libCtrlId_, kEth1, &page);
  if (status != 0) return status;
  if (page.size() < itcmd::kEthPageSize) {
    report(-1, "Ethernet page of the adapter is too short.");
    return -1;
  }
  KeyValue* item = options.findKey(TOKEN_FILEPATH, 0);
  const std::string path = item != nullptr ? item->getValue() : std::string();
  std::string text;
  bool opened = false;
  if (!readSettingsFile(path, &text, &opened)) {
    if (!opened) report(-1, "File doesn't exists or not a regular file " + path);
    else report(-1, "File could not be read " + path);
    return -1;
  }
  if (text.empty()) {
    report(-1, "Invalid VPD data\n");
    return -1;
  }
  std::string badKey;
  if (itcmd::applyEthSettings(text, &page, &badKey) != 0) {
    if (badKey == "EP_MEDIASTATE_FLAGS") report(-1, "GetSetCtrlEthernetInfo Error in the Field EP_MEDIASTATE_FLAGS");
    else report(-1, "GetSetCtrlEthernetInfo: Error in the Field " + badKey);
    return -1;
  }
  const int written = itcmd::writeConfigPage(type_, libCtrlId_, kEth1, page);
  if (written != 0) return written;
  return resetAdapter("Reset Controller failed");
}

int ITStCtPrCp::resetAdapter(const char* failure) {
  const int status = itcmd::libraryRequest(type_, libCtrlId_, AB_CTRL_CMD_TYPE, AB_CTRL_RESET, nullptr, 0);
  if (status != 0) {
    report(status, failure);
    return -1;
  }
  return 0;
}

#include "commands/adapter/ItVpd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/FileIO.h"
#include "cli/services/MessageCatalogue.h"
#include "commands/adapter/ItLibAccess.h"
#include "model/element/ReportValues.h"
#include "cli/services/TypedNumber.h"

namespace itcmd {

constexpr std::size_t kVpdAt = 4;  // after the page header
constexpr std::size_t kFileLimit = 1 << 20;
const char* const kUtility = "Brimo SAS3 Management Utility";
void say(const std::string& text) { printMessage(1, text.c_str()); }

namespace {

constexpr std::size_t kTokenLimit = 99;
constexpr std::uint8_t kIdStringTag = 0x82, kEndTag = 0x78;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '=' || c == '\r' || c == '\n'; }
bool endsToken(char c) { return c == ' ' || c == '=' || c == '\r' || c == '\n'; }

// A number: its first two characters (normally "0x") skipped, the rest hex,
// no larger than the field it goes into holds. A value beyond the field is
// read as no number at all, so the image never holds part of what the file
// says.
bool readNumber(const std::string& token, std::uint32_t max, std::uint32_t* value) {
  const std::string digits = token.size() > 2 ? token.substr(2) : std::string();
  std::uint64_t wide = 0;
  if (!readTypedHex(digits, max, &wide)) return false;
  *value = static_cast<std::uint32_t>(wide);
  return true;
}

constexpr std::uint32_t kByteField = 0xFF, kWordField = 0xFFFF;

bool equalsName(const std::string& token, const char* name) { return strcasecmp(token.c_str(), name) == 0; }

class ImageBuilder {
 public:
  bool add(std::uint8_t b) {
    if (image_.size() >= kVpdArea) return false;
    image_.push_back(b);
    return true;
  }
  bool addText(const std::string& text) {
    for (char c : text)
      if (!add(static_cast<std::uint8_t>(c))) return false;
    return true;
  }
  std::uint8_t sum() const {
    unsigned total = 0;
    for (std::uint8_t b : image_) total += b;
    return static_cast<std::uint8_t>(total);
  }
  std::vector<std::uint8_t> image_;
};

}  // namespace

bool SettingsTokens::next(std::string* token) {
  token->clear();
  for (;;) {
    while (at_ < text_.size() && isSeparator(text_[at_])) ++at_;
    if (at_ >= text_.size()) return false;
    if (text_[at_] == ';') {
      while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      continue;
    }
    break;
  }
  if (text_[at_] == '"') {
    const std::size_t close = text_.find('"', at_ + 1);
    const std::size_t end = close == std::string::npos ? text_.size() : close;
    *token = text_.substr(at_ + 1, end - at_ - 1);
    at_ = close == std::string::npos ? text_.size() : close + 1;
  } else {
    const std::size_t start = at_;
    while (at_ < text_.size() && !endsToken(text_[at_])) ++at_;
    *token = text_.substr(start, at_ - start);
  }
  if (token->size() > limit_) {
    tooLong_ = true;
    return false;
  }
  return true;
}

bool parseVpdText(const std::string& text, std::vector<std::uint8_t>* image) {
  SettingsTokens tokens(text, kTokenLimit);
  ImageBuilder out;
  std::string token, value;
  bool fits = true;

  // The identifier string: its tag, length and text, in that order.
  static const char* const kIdNames[] = {"LR_ID_STRING_TAG", "LR_ID_STRING_LENGTH", "LR_ID_STRING"};
  static const char* const kIdMissing[] = {"\t\tERROR: Failed find value after ID_STR_TAG",
                                           "\t\tERROR: Failed to find value after ID_STR_LEN",
                                           "\t\tERROR: Failed to find value after ID_STR"};
  int step = 0;
  while (step < 3) {
    if (!tokens.next(&token)) {
      say("\t\tERROR: parsing VPD ID_STRING not found!");
      return false;
    }
    if (!equalsName(token, kIdNames[step])) continue;
    if (!tokens.next(&value)) {
      say(kIdMissing[step]);
      say("\t\tERROR: parsing VPD ID_STRING not found!");
      return false;
    }
    if (step == 2) {
      fits = out.addText(value) && fits;
    } else {
      std::uint32_t number = 0;
      if (!readNumber(value, step == 0 ? kByteField : kWordField, &number)) {
        say("\t\tERROR: Failed to convert to a number " + (value.size() > 2 ? value.substr(2) : std::string()) + "\n");
        continue;
      }
      fits = out.add(static_cast<std::uint8_t>(number)) && fits;
      if (step == 1) fits = out.add(static_cast<std::uint8_t>(number >> 8)) && fits;
    }
    ++step;
  }

  bool failed = false;
  while (tokens.next(&token)) {
    if (equalsName(token, "SR_END_TAG")) {
      fits = out.add(kEndTag) && fits;
      continue;
    }
    if (equalsName(token, "LR_VPD_TAG")) {
      std::uint32_t tag = 0, length = 0;
      if (!tokens.next(&value) || !readNumber(value, kByteField, &tag)) {
        say("\t\tERROR: Failed to VPD tag token.");
        failed = true;
        continue;
      }
      bool done = false;
      while (!done && tokens.next(&token)) {
        if (!equalsName(token, "LR_VPD_LENGTH")) {
          say("\t\tERROR: Failed to match String 1.\n");
          continue;
        }
        done = tokens.next(&value) && readNumber(value, kWordField, &length);
        if (!done) break;
      }
      if (!done) {
        say("\t\tERROR: parsing VPD tag info not found! " + token + "\n");
        failed = true;
        break;
      }
      fits = out.add(static_cast<std::uint8_t>(tag)) && fits;
      fits = out.add(static_cast<std::uint8_t>(length)) && fits;
      fits = out.add(static_cast<std::uint8_t>(length >> 8)) && fits;
      continue;
    }
    if (equalsName(token, "VPD_KEYWORD")) {
      std::string keyword;
      std::uint32_t length = 0;
      bool ok = tokens.next(&keyword);
      if (!ok) say("\t\tERROR: Invalid ST_IT_VPD_KEYWORD - Value pair.\n");
      // The length, then the data.
      int part = 0;
      while (ok && part < 2) {
        if (!tokens.next(&token)) {
          ok = false;
          break;
        }
        const char* want = part == 0 ? "VPD_LENGTH" : "VPD_DATA";
        if (!equalsName(token, want)) continue;
        if (!tokens.next(&value)) {
          say(part == 0 ? "\t\tERROR: Invalid ST_IT_VPD_LENGTH - Value pair.\n"
                        : "\t\tERROR: Invalid ST_IT_LR_ID_STRING - Value pair.\n");
          ok = false;
          break;
        }
        if (part == 0) {
          ok = readNumber(value, kByteField, &length);
          if (ok) {
            fits = out.addText(keyword) && fits;
            fits = out.add(static_cast<std::uint8_t>(length)) && fits;
          }
        } else if (equalsName(value, "RESERVED")) {
          for (std::uint32_t i = 0; i < length && fits; ++i) fits = out.add(0) && fits;
        } else if (equalsName(value, "CHECKSUM")) {
          fits = out.add(static_cast<std::uint8_t>(0x100 - out.sum())) && fits;
        } else if (value.size() != length) {
          char line[200];
          std::snprintf(line, sizeof line, "\t\tERROR: VPD Value \"%s\"\n\t\tExpected Length %X Actual Length %X.\n",
                        value.c_str(), static_cast<unsigned>(length), static_cast<unsigned>(value.size()));
          say(line);
          ok = false;
        } else {
          fits = out.addText(value) && fits;
        }
        ++part;
      }
      if (!ok) {
        say("\t\tERROR: parsing VPD keyword information! " + token + "\n");
        failed = true;
      }
      continue;
    }
    break;  // any other token ends the parse
  }
  if (tokens.tooLong() || failed || !fits) return false;
  *image = out.image_;
  return true;
}

[[nodiscard]] int readSettingsFile(const std::string& path, std::string* text) {
  FileIO* io = FileIO::getInstance();
  FileHandle* handle = io->open(path.c_str(), "rb");
  if (handle == nullptr) return 1;
  text->clear();
  char chunk[4096];
  int result = 0;
  for (;;) {
    const std::size_t n = io->read(chunk, 1, sizeof chunk, handle);
    text->append(chunk, n);
    if (text->size() > kFileLimit) {
      result = 2;
      break;
    }
    if (n < sizeof chunk) {
      if (io->error(handle) != 0) result = 2;
      break;
    }
  }
  (void)io->close(handle);  // opened for reading only
  return result;
}

namespace {

bool parseU32Hex(const std::string& value, std::uint32_t* out) {
  std::uint32_t high = 0;
  return !value.empty() && parseHex64(value.c_str(), out, &high) == 1 && high == 0;
}

// Splits at sep; every part must be non-empty.
bool splitParts(const std::string& value, char sep, std::size_t count, std::vector<std::string>* parts) {
  parts->clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find(sep, start);
    parts->push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (parts->back().empty()) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts->size() == count;
}

bool decimalByte(const std::string& text, std::uint32_t* out) {
  return readTypedNumberAs<std::uint32_t>(text, 255, out);
}

void putU32(std::vector<std::uint8_t>& page, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) page[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool putAddress(const std::string& value, bool ipv6, std::vector<std::uint8_t>& page, std::size_t at) {
  std::vector<std::string> parts;
  if (!ipv6) {
    std::uint32_t b[4];
    if (!splitParts(value, '.', 4, &parts)) return false;
    for (int i = 0; i < 4; ++i)
      if (!decimalByte(parts[i], &b[i])) return false;
    putU32(page, at, (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    return true;
  }
  std::uint32_t g[8];
  if (!splitParts(value, ':', 8, &parts)) return false;
  for (int i = 0; i < 8; ++i)
    if (parts[i].size() > 4 || !parseU32Hex(parts[i], &g[i])) return false;
  for (int w = 0; w < 4; ++w) putU32(page, at + 4 * (3 - w), (g[2 * w] << 16) | g[2 * w + 1]);
  return true;
}

}  // namespace

bool applyEthernetSettings(const std::string& text, std::vector<std::uint8_t>* pageOut) {
  if (pageOut->size() < kEthernetPage1Size) return false;
  std::vector<std::uint8_t> page = *pageOut;
  SettingsTokens tokens(text, 49);
  std::string key, value;
  bool ipv6 = false;
  struct Address {
    const char* key;
    std::size_t at;
  };
  static const Address kAddresses[] = {{"EP_STATIC_IP_ADDRESS", 28},      {"EP_STATIC_SUBNET_MASK", 44},
                                       {"EP_STATIC_GATEWAY_ADDRESS", 60}, {"EP_STATIC_DNS1_ADDRESS", 76},
                                       {"EP_STATIC_DNS2_ADDRESS", 92}};
  while (tokens.next(&key)) {
    const bool known = key == "EP_HOST_NAME" || key == "EP_FLAGS" || key == "EP_MEDIASTATE_FLAGS" ||
                       key == "EP_MAC_ADDRESS" || key == "EP_IPV6" ||
                       std::any_of(std::begin(kAddresses), std::end(kAddresses),
                                   [&](const Address& a) { return key == a.key; });
    if (!known) continue;
    if (!tokens.next(&value)) {
      if (key == "EP_FLAGS") say("GetSetCtrlEthernetInfo: Error in the Field EP_FLAGS");
      else if (key == "EP_MEDIASTATE_FLAGS") say("GetSetCtrlEthernetInfo Error in the Field EP_MEDIASTATE_FLAGS");
      return false;
    }
    if (key == "EP_HOST_NAME") {
      // The whole name, quoted or not, at most 32 bytes.
      std::fill(page.begin() + 124, page.begin() + 156, 0);
      std::copy_n(value.begin(), std::min<std::size_t>(value.size(), 32), page.begin() + 124);
    } else if (key == "EP_FLAGS" || key == "EP_MEDIASTATE_FLAGS") {
      std::uint32_t v = 0;
      if (!parseU32Hex(value, &v)) return false;
      if (key == "EP_FLAGS") {
        putU32(page, 12, v);
      } else {
        if (v > 0xFF) return false;  // the media state is one byte
        page[16] = static_cast<std::uint8_t>(v);
      }
    } else if (key == "EP_MAC_ADDRESS") {
      std::vector<std::string> parts;
      if (!splitParts(value, ':', 6, &parts)) return false;
      for (int i = 0; i < 6; ++i) {
        std::uint32_t g = 0;
        if (parts[i].size() > 2 || !parseU32Hex(parts[i], &g)) return false;
        page[20 + 5 - i] = static_cast<std::uint8_t>(g);
      }
    } else if (key == "EP_IPV6") {
      // 0 or 1; any other value would pick a form the user did not ask for.
      std::uint32_t form = 0;
      if (!readTypedNumberAs<std::uint32_t>(value, 1, &form)) return false;
      ipv6 = form == 1;
    } else {
      for (const Address& a : kAddresses)
        if (key == a.key && !putAddress(value, ipv6, page, a.at)) return false;
    }
  }
  if (tokens.tooLong()) return false;
  *pageOut = page;
  return true;
}

std::string vpdListing(const std::uint8_t* area, std::size_t size) {
  const std::string dashes = "\n-----------------------------------------------------------";
  std::string out = dashes + "\n                      VPD Information                      " + dashes;
  auto text = [&](std::size_t at, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length && at + i < size; ++i) {
      const char c = static_cast<char>(area[at + i]);
      if (c == '\0') break;
      s += c;
    }
    return s;
  };
  std::size_t at = 0;
  const std::size_t idLength = size >= 3 ? (area[1] | (area[2] << 8)) : 0;
  out += "\n Product Name   : " + text(3, idLength) + " ";
  at = 3 + idLength;
  bool complete = false;
  // Every step is bounded by the area: lengths are believed only as far as
  // the bytes go.
  while (at < size) {
    const std::uint8_t tag = area[at];
    if (tag <= 0x80) {
      complete = tag == kEndTag;
      break;
    }
    if (at + 3 > size) break;
    const std::size_t listLength = area[at + 1] | (area[at + 2] << 8);
    std::size_t k = at + 3;
    const std::size_t end = std::min(size, k + listLength);
    while (k + 3 <= end) {
      const char c1 = static_cast<char>(area[k]), c2 = static_cast<char>(area[k + 1]);
      const std::size_t dataLength = area[k + 2];
      char line[128];
      if (c1 == 'R' && c2 == 'V') {
        std::snprintf(line, sizeof line, "\n %c%c             : 0x%02x ", c1, c2, k + 3 < size ? area[k + 3] : 0);
        out += line;
      } else {
        std::snprintf(line, sizeof line, "\n %c%c             : ", c1, c2);
        out += line + text(k + 3, dataLength);
      }
      k += 3 + dataLength;
    }
    at = end;
  }
  out += dashes + "\n";
  if (!complete) out += std::string("\n") + kUtility + ": VPD information incomplete.\n";
  return out;
}

}  // namespace itcmd

CommandProcessor* ITStVpdCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITStVpdCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITStVpdCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_SHOW_IT_VPD, TOKEN_CPID_SET_DN_VPD});
}

int ITStVpdCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "VPD write failed.\n");
  KeyValueLookup options(command->getKeyValues());
  const itcmd::PageSel page1{9, 0, 1, 0, 6, 1, false};
  std::vector<std::uint8_t> page;
  const int readStatus = itcmd::readConfigPage(adapter.type, adapter.libCtrlId, page1, &page);
  if (readStatus != 0) {
    char line[96];
    if (readStatus == 0x800A) std::snprintf(line, sizeof line, "GetConfigPageInfo: Invalid controller");
    else std::snprintf(line, sizeof line, "GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x%X\n", readStatus);
    itcmd::say(line);
    page.clear();
  }
  const bool set = options.getKeyCount(TOKEN_SET) > 0;
  if (set) {
    // A page that could not be read is not written over.
    if (readStatus != 0)
      return report(readStatus,
                    report::withStatus("VPD write failed: manufacturing page 1 could not be read", readStatus) + ".\n");
    if (page.size() < itcmd::kVpdAt + itcmd::kVpdArea) return report(-1, "VPD write failed.\n");
    KeyValue* file = options.findKey(TOKEN_FILEPATH, 0);
    const std::string path = file != nullptr ? file->getValue() : std::string();
    std::string text;
    const int read = itcmd::readSettingsFile(path, &text);
    if (read == 1) {
      itcmd::say(std::string("\n") + itcmd::kUtility + ": File does not exists or not a regular file. Name: " + path +
                 ".\n");
      return report(-1, "");
    }
    if (read != 0) return report(-1, "VPD File parse failed.\n");
    if (text.empty()) return report(-1, "Invalid VPD data %s.\n");
    std::vector<std::uint8_t> image;
    if (!itcmd::parseVpdText(text, &image)) return report(-1, "VPD File parse failed.\n");
    std::copy(image.begin(), image.end(), page.begin() + itcmd::kVpdAt);
    if (const int written = itcmd::writeConfigPage(adapter.type, adapter.libCtrlId, page1, page))
      return report(written, report::failedWith("VPD write failed", written) + ".\n");
    return report(0, "VPD Information Written successfully On the Controller.\n");
  }
  // A page that could not be read says nothing of what is programmed.
  if (readStatus != 0) return report(readStatus, "VPD information could not be read");
  if (page.size() <= itcmd::kVpdAt || page[itcmd::kVpdAt] != itcmd::kIdStringTag)
    return report(0, "VPD information is not programmed on this controller");
  report(0, "");
  const std::size_t area = std::min(page.size() - itcmd::kVpdAt, itcmd::kVpdArea);
  itcmd::say(itcmd::vpdListing(page.data() + itcmd::kVpdAt, area));
  return 0;
}

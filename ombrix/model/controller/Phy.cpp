#include "ombrix/model/controller/Phy.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ObjectWords.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {

Help* help() { return theShell->getHelp(); }

// One byte of the library; false when the read fails.
bool readByte(int (*read)(CmlAddress, uint8_t*), CmlAddress address, uint8_t* value) {
  return read(address, value) == 0;
}

std::string speedText(uint8_t code, bool autoAllowed) {
  switch (code) {
    case 0: return autoAllowed ? "Auto" : "-";
    case 1: return "1.5";
    case 2: return "3.0";
    case 4: return "6.0";
    default: return "-";
  }
}

}  // namespace

// The number is in the name and the address; the PHY keeps no copy.
Phy::Phy(Controller* owner, const std::string& name, int, CmlAddress address)
    : owner(owner),
      name(name),
      address(address),
      path("/" + owner->getName() + "/" + name) {}

int Phy::processCommand(std::stringstream& rest) {
  std::string word;
  if (wordsExhausted(rest) || !nextWord(rest, word)) raiseCliError(this, 137);
  if (isHelpWord(word))
    help()->printPhyHelp("all");
  else if (word == "show")
    show(rest);
  else if (word == "set")
    set(rest);
  else
    raiseCliError(this, 137);
  return 0;
}

void Phy::show(std::stringstream& words) {
  std::string word;
  if (wordsExhausted(words) || !nextWord(words, word)) {
    printRow(0);
  } else if (word == "all") {
    if (!wordsExhausted(words)) raiseCliError(this, 138);
    printRow(0);
  } else if (isHelpWord(word)) {
    if (!wordsExhausted(words)) raiseCliError(this, 13);
    help()->printPhyHelp("show");
  } else {
    raiseCliError(this, 138);
  }
}

void Phy::set(std::stringstream& words) {
  if (wordsExhausted(words)) raiseCliError(this, 137);
  for (std::string word; nextWord(words, word);) {
    const size_t key = word.find("link=");
    if (key != std::string::npos) {
      const std::string value = word.substr(word.find('=') + 1);
      setLinkSpeed(value.substr(0, value.find(' ')));
    } else if (isHelpWord(word)) {
      help()->printPhyHelp("set");
    } else {
      raiseCliError(this, 137);
    }
  }
}

void Phy::setLinkSpeed(const std::string& value) {
  if (value == "6.0" && owner->getGeneration() < 10) raiseCliError(this, 24);
  uint8_t code = 0;
  if (value == "auto")
    code = 0;
  else if (value == "1.5")
    code = 1;
  else if (value == "3.0")
    code = 2;
  else if (value == "6.0")
    code = 4;
  else
    raiseCliError(this, 137);
  std::cout << "Setting Link Speed Control on " << path << " to [" << value << "] Gbps ... "
            << std::flush;
  if (theAuditLog->setPhyLinkLimit(address, code) != 0) raiseApiError();
  std::cout << "Done.\nThe link speed change will take effect after system reboot." << std::endl;
}

void Phy::printRow(int noHeader) {
  const Shell& sh = *theShell;
  if (noHeader != 1)
    std::cout << "\n"
              << "                             Device              --- Link Speed (Gbps) ---\n"
              << "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n"
              << std::string(77, '-') << "\n";
  const std::string type = getDeviceTypeText();
  // The device follows from the type: a type that cannot be read leaves it
  // unread too.
  std::string device = "-";
  if (type == report::kUnread)
    device = report::kUnread;
  else if (type == "ENCL")
    device = "N/A";
  else if (type == "SATA" || type == "SAS")
    device = getDevicePortText();
  std::cout << sh.padColumn(name, 8) << sh.padColumn(sasAddressText(), 21)
            << sh.padColumn(type, 9) << sh.padColumn(device, 11)
            << sh.padColumn(getLinkSupportedText(), 11) << sh.padColumn(getLinkEnabledText(), 9)
            << sh.padColumn(getLinkControlText(), 7) << "\n";
}

std::string Phy::valueOf(const char* value) const {
  return std::string("The ") + value + " of " + path;
}

std::string Phy::sasAddressText() {
  uint8_t bytes[8] = {};
  if (CmlGetPhySasAddress(address, bytes) != 0) return Controller::unreadCell(valueOf("SAS address"));
  if (bytes[0] == 0) return "-";
  std::string text;
  char digits[3];
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::string Phy::getLinkControlText() {
  uint8_t code = 0;
  if (!readByte(CmlGetPhyLinkControl, address, &code)) return Controller::unreadCell(valueOf("link speed control"));
  return speedText(code, true);
}

std::string Phy::getLinkEnabledText() {
  uint8_t code = 0;
  if (!readByte(CmlGetPhyLinkEnabled, address, &code)) return Controller::unreadCell(valueOf("enabled link speed"));
  return speedText(code, false);
}

std::string Phy::getLinkSupportedText() {
  static const char* const kMasks[] = {"Unknown", "1.5",     "3.0",     "1.5-3.0",
                                       "6.0",     "1.5;6.0", "3.0;6.0", "1.5-6.0"};
  uint8_t mask = 0;
  if (!readByte(CmlGetPhyLinkSupported, address, &mask)) return Controller::unreadCell(valueOf("supported link speeds"));
  if (mask >= 8) return "Unknown";
  return kMasks[mask];
}

std::string Phy::getDeviceTypeText() {
  uint8_t type = 0;
  if (!readByte(CmlGetPhyDeviceType, address, &type)) return Controller::unreadCell(valueOf("device type"));
  switch (type) {
    case 1: return "SATA";
    case 2: return "SAS";
    case 3: return "ENCL";
    case 4: return "ENCL-ERR";
    default: return "-";
  }
}

std::string Phy::getDevicePortText() {
  CmlAddress port{};
  uint32_t controller = 0, portNumber = 0;
  // No drive on the PHY is "-"; a port that cannot be read is no answer.
  if (CmlGetPhyPort(address, &port) != 0)
    return lastApiCode() == kCmlApiPortNotInSlot ? "-" : Controller::unreadCell(valueOf("drive port"));
  if (CmlAddressGetPort(port, &controller, &portNumber) != 0) return "-";
  return "/" + owner->getName() + "/p" + std::to_string(static_cast<int>(portNumber));
}

#include "commands/adapter/ITStCtPrCp.h"

#include <cstring>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FileIO.h"
#include "cli/services/MessageCatalogue.h"
#include "commands/adapter/ItLibAccess.h"
#include "commands/adapter/ItVpd.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
constexpr std::size_t kAssemblyField = 44, kTracerField = 60, kBoardFieldWidth = 16;
constexpr std::size_t kManPage5Phys = 4, kManPage5Entries = 16, kManPage5EntrySize = 16;
constexpr std::size_t kIoUnit1PortOf = 20, kIoUnit1PhySize = 12;
constexpr std::uint32_t kOperationFailed = 0x36113;

struct Property {
  const char* name;
  const char* success;
  const char* failure;
};
constexpr Property kAssembly{"TOKEN ASSEMBLYNUMBER", "Assembly Number Successfully programmed on this controller.",
                             "Failed to programmed Assembly Number"};
constexpr Property kTracer{"TRACER NUMBER", "Tracer Number Successfully programmed on this controller.",
                           "Failed to programmed Tracer Number "};
constexpr Property kEthernet{"ETHERNET PORT", "Ethernet Port Successfully programmed on this controller.",
                             "Failed to programmed Ethernet Port "};
constexpr Property kSbr{"SET SBR", "", "Failed to update the SBR."};
constexpr Property kSasAddress{"SAS ADDRESS", "SAS Address Successfully programmed on this controller.",
                               "Failed to programmed SAS Address "};

const itcmd::PageSel kManPage0{9, 0, 0, 0, 6, 1, false};
const itcmd::PageSel kManPage2Nvram{9, 0, 2, 0, 6, 1, false};
const itcmd::PageSel kManPage2Current{9, 0, 2, 0, 1, 1, false};
const itcmd::PageSel kManPage5{9, 0, 5, 0, 6, 1, false};
const itcmd::PageSel kIoUnitPage1{15, 0x10, 1, 9, 6, 1, false};

void putU64(std::vector<std::uint8_t>& page, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) page[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string optionText(KeyValueLookup& options, int key) {
  KeyValue* item = options.findKey(key, 0);
  return item != nullptr ? item->getValue() : std::string();
}

}  // namespace

CommandProcessor* ITStCtPrCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITStCtPrCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITStCtPrCp::getRegistrationIds() {
  return itcmd::cpidList({TOKEN_CPID_IT_SET_CTRL_PROPS});
}

int ITStCtPrCp::setBoardText(std::uint8_t type, std::uint32_t libCtrlId, bool assembly, const std::string& value) {
  // The text is checked before the adapter is asked anything.
  if (value.size() > kBoardFieldWidth) {
    report(-1, assembly ? "Invalid Assembly Number. \n" : "Invalid Tracer Number. \n");
    return -1;
  }
  std::vector<std::uint8_t> page;
  if (const int read = itcmd::readConfigPage(type, libCtrlId, kManPage0, &page)) {
    printMessage(kOperationFailed, getControllerIndex());
    return unread("Manufacturing page 0", read);
  }
  if (page.size() < kTracerField + kBoardFieldWidth) {
    printMessage(kOperationFailed, getControllerIndex());
    return -1;
  }
  const std::size_t field = assembly ? kAssemblyField : kTracerField;
  std::memset(page.data() + field, 0, kBoardFieldWidth);
  std::memcpy(page.data() + field, value.data(), value.size());
  if (const int written = itcmd::writeConfigPage(type, libCtrlId, kManPage0, page)) {
    printMessage(kOperationFailed, getControllerIndex());
    return unwritten("Manufacturing page 0", written);
  }
  return 0;
}

int ITStCtPrCp::unread(const char* what, int status) {
  if (failedRead_.empty()) failedRead_ = itcmd::readFailureText(what, status);
  return status;
}

// The library reads the page's header before it writes the page: either
// failing leaves the page as it was.
int ITStCtPrCp::unwritten(const char* what, int status) {
  if (failedRead_.empty()) failedRead_ = std::string(what) + " could not be written (status " + itcmd::statusHex(status) + ")";
  return status;
}

// The page is written; the adapter takes it at a reset. A reset that fails
// leaves the page written (it is taken at the adapter's next reset): the
// command reports what it made and that the reset failed.
void ITStCtPrCp::resetAfterWrite(std::uint8_t type, std::uint32_t libCtrlId) {
  const int reset = itcmd::libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_RESET, nullptr, 0);
  if (reset != 0) resetStatus_ = reset;
}

// Every PHY gets the address plus its number (or its port's), added in 64
// bits; the device-name form gives all PHYs the same name.
int ITStCtPrCp::setSasAddress(std::uint8_t type, std::uint32_t libCtrlId, std::uint64_t address, bool deviceName,
                              bool perPort) {
  std::vector<std::uint8_t> page;
  if (const int read = itcmd::readConfigPage(type, libCtrlId, kManPage5, &page)) return unread("Manufacturing page 5", read);
  std::vector<std::uint8_t> ioUnit;
  if (perPort && !deviceName) {
    if (const int read = itcmd::readConfigPage(type, libCtrlId, kIoUnitPage1, &ioUnit)) {
      report(read, "Failed to get GetSasIoUnit1 (status " + itcmd::statusHex(read) + ")");
      return read;
    }
  }
  std::uint32_t phys = page.size() > kManPage5Phys ? page[kManPage5Phys] : 0;
  const std::uint32_t held =
      page.size() > kManPage5Entries ? static_cast<std::uint32_t>((page.size() - kManPage5Entries) / kManPage5EntrySize) : 0;
  if (phys > held) phys = held;
  for (std::uint32_t j = 0; j < phys; ++j) {
    const std::size_t entry = kManPage5Entries + j * kManPage5EntrySize;
    if (deviceName) {
      putU64(page, entry + 8, address);
      continue;
    }
    std::uint64_t step = j;
    if (perPort) {
      const std::size_t at = kIoUnit1PortOf + kIoUnit1PhySize * j;
      step = at < ioUnit.size() ? ioUnit[at] : 0;
    }
    putU64(page, entry, address + step);
  }
  if (const int written = itcmd::writeConfigPage(type, libCtrlId, kManPage5, page))
    return unwritten("Manufacturing page 5", written);
  resetAfterWrite(type, libCtrlId);
  return 0;
}

// A current copy that differs from the NVRAM copy is written into NVRAM.
int ITStCtPrCp::updateSbr(std::uint8_t type, std::uint32_t libCtrlId, std::string* success) {
  std::vector<std::uint8_t> current, nvram;
  if (const int read = itcmd::readConfigPage(type, libCtrlId, kManPage2Current, &current))
    return unread("Manufacturing page 2", read);
  if (const int read = itcmd::readConfigPage(type, libCtrlId, kManPage2Nvram, &nvram))
    return unread("Manufacturing page 2", read);
  if (current == nvram) {
    *success = "SBR update is not required.";
    return 0;
  }
  if (const int written = itcmd::writeConfigPage(type, libCtrlId, kManPage2Nvram, current))
    return unwritten("Manufacturing page 2", written);
  *success = "SBR has been updated.Please reset the adapter.";
  return 0;
}

// Ethernet page 1's NVRAM copy set from a settings file, then the adapter
// reset; nothing is read or written unless the whole file is understood.
int ITStCtPrCp::setEthernet(std::uint8_t type, std::uint32_t libCtrlId, const std::string& path) {
  // The file is checked before the adapter is asked anything.
  std::string text;
  const int read = itcmd::readSettingsFile(path, &text);
  if (read == 1) {
    report(-1, "File doesn't exists or not a regular file " + path);
    return -1;
  }
  if (read != 0 || text.empty()) {
    report(-1, "Invalid VPD data\n");
    return -1;
  }
  // The settings only write fields of the page: a page of the same length
  // takes them as the adapter's would, so the file is checked first.
  std::vector<std::uint8_t> trial(itcmd::kEthernetPage1Size, 0);
  if (!itcmd::applyEthernetSettings(text, &trial)) return -1;
  const itcmd::PageSel page1{15, 0x19, 1, 0, 6, 1, true};
  std::vector<std::uint8_t> page;
  if (const int read = itcmd::readConfigPage(type, libCtrlId, page1, &page)) return unread("Ethernet page 1", read);
  if (page.size() < itcmd::kEthernetPage1Size || !itcmd::applyEthernetSettings(text, &page)) return -1;
  if (const int written = itcmd::writeConfigPage(type, libCtrlId, page1, page)) return unwritten("Ethernet page 1", written);
  resetAfterWrite(type, libCtrlId);
  return 0;
}

int ITStCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "Un-Supported Command ");
  KeyValueLookup options(command->getKeyValues());
  const std::uint8_t type = adapter.type;
  const std::uint32_t id = adapter.libCtrlId;

  const Property* property = nullptr;
  int status = 0;
  std::string success;
  failedRead_.clear();
  resetStatus_ = 0;
  if (options.size() > 1) {
    if (options.getKeyCount(TOKEN_ASSEMBLYNUMBER) > 0) {
      property = &kAssembly;
      status = setBoardText(type, id, true, optionText(options, TOKEN_ASSEMBLYNUMBER));
    } else if (options.getKeyCount(TOKEN_ETH) > 0) {
      property = &kEthernet;
      KeyValue* file = options.findKey(TOKEN_FILEPATH, 0);
      status = setEthernet(type, id, file != nullptr ? file->getValue() : std::string());
    } else if (options.getKeyCount(TOKEN_TRACERNUMBER) > 0) {
      property = &kTracer;
      status = setBoardText(type, id, false, optionText(options, TOKEN_TRACERNUMBER));
    } else if (options.getKeyCount(TOKEN_SBR) > 0) {
      // The update copies the adapter's own page; still, a file the user
      // names must be one that can be opened, or the command fails before
      // anything is read or written.
      if (const KeyValue* file = options.findKey(TOKEN_FILEPATH, 0); file != nullptr) {
        FileIO* io = FileIO::getInstance();
        FileHandle* handle = io->open(file->getValueCStr(), "rb");
        if (handle == nullptr) return report(-1, "File doesn't exists or not a regular file " + file->getValue());
        (void)io->close(handle);  // opened for reading only
      }
      property = &kSbr;
      status = updateSbr(type, id, &success);
    } else if (options.getKeyCount(TOKEN_SASADD) > 0 || options.getKeyCount(TOKEN_SASADDHI) > 0) {
      property = &kSasAddress;
      std::uint32_t high = 0, low = 0;
      if (options.getKeyCount(TOKEN_SASADDHI) > 0) {
        const std::string hi = optionText(options, TOKEN_SASADDHI);
        if (hi.size() != 7) return report(-1, "Partial SAS Address should be 7 hex digits only\n");
        // The two texts are read separately: the high part's 7 digits, the
        // low part's 1 to 8 (a longer or missing low part is refused, never
        // cut or taken as 0).
        std::uint32_t unused = 0;
        const std::string lowText = optionText(options, TOKEN_SASADDLOW);
        if (lowText.empty() || lowText.size() > 8 || itcmd::parseHex64(hi.c_str(), &high, &unused) == 0 ||
            itcmd::parseHex64(lowText.c_str(), &low, &unused) == 0)
          return report(-1, "Invalid SAS Address \n");
      } else {
        const std::string full = optionText(options, TOKEN_SASADD);
        if (full.size() != 16 || itcmd::parseHex64(full.c_str(), &low, &high) == 0)
          return report(-1, "Invalid SAS Address \n");
      }
      const std::uint64_t address = (static_cast<std::uint64_t>(high) << 32) | low;
      status = setSasAddress(type, id, address, options.getKeyCount(TOKEN_DEVICENAME) > 0,
                             options.getKeyCount(TOKEN_METHODPORT) > 0);
    } else {
      return report(-1, "Un-Supported Command ");
    }
    json::Object row;
    if (status != 0) {
      row["Ctrl"] = Number(static_cast<long>(id & 0xFF));
      row["Status"] = Text("Failed");
      row["Ctrl_Prop"] = Text(property->name);
      row["Value"] = Text("-");
      row["ErrMsg"] = Text(property->failure);
      // The status of the request that failed names it (a refusal of the
      // command's own is -1).
      row["ErrCd"] = Number(static_cast<long>(status));
      detailedStatus->insert(row);
      // A failed read or write is named with its status (the row's text
      // is the property's own).
      if (!failedRead_.empty()) *statusText = failedRead_;
      return status;
    }
    row["Ctrl_Prop"] = Text(property->name);
    row["Value"] = Text(success.empty() ? std::string(property->success) : success);
    detailedStatus->insert(row);
    if (resetStatus_ != 0) {
      // The row says what was programmed; the description that the reset
      // which would apply it failed.
      *statusText = "Reset Controller failed (status " + itcmd::statusHex(resetStatus_) +
                    "): the new value takes effect at the adapter's next reset.";
      return resetStatus_;
    }
  }
  (*responseObject)["Controller Properties"] = *detailedStatus;
  report(0, "");
  return 0;
}

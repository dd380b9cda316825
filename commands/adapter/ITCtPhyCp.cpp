#include "commands/adapter/ITCtPhyCp.h"

#include <cstring>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/TypedNumber.h"
#include "commands/adapter/ItLibAccess.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
constexpr std::size_t kPhyCount = 12, kPhyEntries = 16, kPhyEntrySize = 20, kNegotiatedRate = 3;
// The highest speed code of the compare action.
constexpr std::uint64_t kLastSpeedCode = 3;

}  // namespace

CommandProcessor* ITCtPhyCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITCtPhyCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITCtPhyCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_PHYINFO}); }

const char* ITCtPhyCp::getLinkRateText(std::uint8_t logicalRate) {
  switch (logicalRate) {
    case 0: case 1: case 2: return "Link Down";
    case 8: return "1.5 Gbps";
    case 9: return "3.0 Gbps";
    case 10: return "6.0 Gbps";
    case 11: return "12.0 Gbps";
    default: return "Unknown!";
  }
}

const char* ITCtPhyCp::expectedText(std::uint32_t code, std::uint8_t logicalRate) {
  switch (code) {
    case 0: return logicalRate <= 1 ? "Link Down" : "";
    case 1: return "3.0 Gbps";
    case 2: return "6.0 Gbps";
    case 3: return "12.0 Gbps";
    default: return nullptr;
  }
}

int ITCtPhyCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return -1;
  KeyValueLookup options(command->getKeyValues());
  // Every PHY only by the word: a typed number is always one PHY (one the
  // page does not hold is refused below).
  const bool allPhys = options.getKeyCount(TOKEN_PALL) > 0;
  std::uint32_t phy = 0;
  bool phyTaken = true;
  if (KeyValue* p = options.findKey(TOKEN_OBJ_PHY, 0); p != nullptr && !allPhys)
    phyTaken = readTypedNumberAs<std::uint32_t>(p->getValueRef(), 0xFFFFFFFFu, &phy);

  std::vector<std::uint8_t> page;
  const int status = itcmd::readConfigPage(adapter.type, adapter.libCtrlId, itcmd::PageSel{15, 0x10, 0, 5, 1, 1, false},
                                           &page);
  if (status == -1) return -1;
  if (status != 0) {
    report(-1, "Failed to Get SasIoUnitPage.");
    return status;
  }
  // The PHY count is believed only as far as the page holds entries.
  std::uint32_t phys = page.size() > kPhyCount ? page[kPhyCount] : 0;
  const std::uint32_t held = page.size() > kPhyEntries ? static_cast<std::uint32_t>((page.size() - kPhyEntries) / kPhyEntrySize) : 0;
  if (phys > held) phys = held;
  auto rateOf = [&](std::uint32_t n) {
    return static_cast<std::uint8_t>(page[kPhyEntries + n * kPhyEntrySize + kNegotiatedRate] >> 4);
  };

  // The action is the item the grammar adds after the PHY path ("/pall"
  // adds an item of its own before it).
  const bool compare = options.getKeyCount(TOKEN_COMPARE) > 0;
  const bool show = !compare && options.getKeyCount(TOKEN_SET) == 0 &&
                    (options.getKeyCount(TOKEN_PHY_SHOW) > 0 || options.getKeyCount(TOKEN_ALL) > 0);
  if (compare) {
    if (allPhys) return report(-1, "Unsupported Command.");
    if (!phyTaken || phy >= phys) return report(-1, "Invalid PHY Number.");
    // The code is taken whole: one that is not a listed code, however many
    // bits it has, fails the test.
    KeyValue* speed = options.findKey(TOKEN_PHY_LINK_SPEED, 0);
    std::uint64_t code = 0;
    if (speed == nullptr || !readTypedNumber(speed->getValueRef(), kLastSpeedCode, &code))
      return report(-1, "Test Link State Failed.");
    const std::uint8_t rate = rateOf(phy);
    const char* expected = expectedText(static_cast<std::uint32_t>(code), rate);
    if (expected == nullptr) return report(-1, "Test Link State Failed.");
    if (std::strcmp(expected, getLinkRateText(rate)) == 0) return report(0, "Test Link State Passed.");
    return report(-1, "Test Link State Failed.");
  }
  if (!show) return report(-1, "Unsupported Command.");
  json::Array rows;
  if (allPhys) {
    for (std::uint32_t n = 0; n < phys; ++n) {
      json::Object row;
      row["PhyNo"] = Number(static_cast<long>(n));
      row["Link_Speed"] = Text(getLinkRateText(rateOf(n)));
      rows.insert(row);
    }
  } else if (phyTaken && phy < phys) {
    json::Object row;
    row["PhyNo"] = Number(static_cast<long>(phy));
    row["Link_Speed"] = Text(getLinkRateText(rateOf(phy)));
    rows.insert(row);
  } else {
    return report(-1, "Invalid PHY Number.");
  }
  if (rows.size() > 0) (*responseObject)["Test Link State"] = rows;
  return 0;
}

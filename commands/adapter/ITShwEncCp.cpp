#include "commands/adapter/ITShwEncCp.h"

#include <algorithm>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "commands/adapter/ItLibAccess.h"
#include "commands/adapter/ItReportTables.h"
#include "model/element/ReportValues.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
constexpr std::size_t kEntries = 8, kEntrySize = 144, kMaxEntries = 32;
constexpr std::uint32_t kEnclConfigSize = 2048;
constexpr const char* kNotFound = "Enclosure  not found";

}  // namespace

CommandProcessor* ITShwEncCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITShwEncCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITShwEncCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_SHOW_ENCL_INFO}); }

std::string ITShwEncCp::getEnclosureLegend() {
  return "EID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count|\n"
         "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count \n";
}

void ITShwEncCp::addEnclStatusRow(std::uint8_t ctrl, std::uint8_t enclosureId, int errorCode,
                                  const std::string& message, json::Object& row) {
  row["Ctrl"] = Number(static_cast<long>(ctrl));
  row["EID"] = Number(static_cast<long>(enclosureId));
  row["Status"] = Text(errorCode != 0 ? "Failed" : "Success");
  row["ErrCd"] = Number(static_cast<long>(errorCode));
  row["ErrMsg"] = Text(errorCode != 0 ? message : std::string("-"));
}

int ITShwEncCp::checkEnclosure(std::uint8_t type, std::uint16_t enclosureId, std::uint32_t libCtrlId) {
  std::vector<std::uint8_t> config(kEnclConfigSize, 0);
  const int status =
      itcmd::libraryRequest(type, libCtrlId, AB_ENCL_CMD_TYPE, 0, config.data(), kEnclConfigSize, 0, enclosureId);
  // The request reads the enclosure's configuration page: the line names
  // that page and its enclosure with the status.
  if (status != 0)
    report(status, report::failedWith("Failed to get the configuration page of enclosure " + std::to_string(enclosureId),
                                      status));
  return status;
}

int ITShwEncCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter)) return report(-1, "Failed to get GetEnclListFunc.");
  std::vector<std::uint8_t> list(itcmd::kEnclListSize, 0);
  std::vector<itcmd::EnclPageUnread> unread;
  const int status = itcmd::getItEnclList(adapter.type, adapter.libCtrlId, list.data(), &unread);
  if (status != 0 && unread.empty()) return report(status, report::failedWith("Failed to get GetEnclListFunc.", status));
  const std::uint32_t count = std::min<std::uint32_t>(itcmd::u32At(list.data(), 0), kMaxEntries);
  const std::uint8_t ctrl = getControllerIndex();
  // A list the library gave whole but for some enclosures' pages: the rows
  // stand with the values resting on those pages marked, each such page of
  // an enclosure shown is named with the list's status, which is the
  // command's.
  auto named = [&](bool all, const std::vector<std::uint16_t>& addressed) {
    std::string first;
    for (const itcmd::EnclPageUnread& page : unread) {
      if (!all && std::find(addressed.begin(), addressed.end(), page.enclosure) == addressed.end()) continue;
      json::Object row;
      addEnclStatusRow(ctrl, static_cast<std::uint8_t>(page.enclosure & 0xFF), status, page.line, row);
      detailedStatus->insert(row);
      if (first.empty()) first = page.line;
    }
    return first.empty() ? 0 : report(status, report::failedWith(first, status));
  };

  KeyValueLookup options(command->getKeyValues());
  std::vector<std::uint16_t> addressed;
  bool all = false;
  for (int n = 0; n < options.countKey(TOKEN_OBJ_ENCLOSURE); ++n) {
    const auto value = static_cast<std::uint16_t>(keyValueToInt(options.findKey(TOKEN_OBJ_ENCLOSURE, n)));
    if (value == TOKEN_OBJ_ALL) all = true;
    addressed.push_back(value);
  }
  if (count == 0) {
    json::Object row;
    addEnclStatusRow(ctrl, static_cast<std::uint8_t>(all || addressed.empty() ? 0 : addressed[0] & 0xFF), -1, kNotFound, row);
    detailedStatus->insert(row);
    return -1;
  }
  json::Array rows;
  if (all) {
    for (std::uint32_t i = 0; i < count; ++i) rows.insert(itcmd::enclosureListRow(list.data() + kEntries + i * kEntrySize));
    (*responseObject)["Properties"] = rows;
  } else {
    for (std::uint16_t enclosure : addressed) {
      // A listed enclosure's row holds what its configuration page gave,
      // or marks it unread: the page is not read a second time, whose
      // failure would stand for the row.
      const std::uint8_t* listed = nullptr;
      for (std::uint32_t i = 0; i < count && listed == nullptr; ++i) {
        const std::uint8_t* entry = list.data() + kEntries + i * kEntrySize;
        if (itcmd::u16At(entry, 0) == enclosure) listed = entry;
      }
      if (listed == nullptr)
        if (const int checked = checkEnclosure(adapter.type, enclosure, adapter.libCtrlId); checked != 0) return checked;
      if (listed != nullptr) rows.insert(itcmd::enclosureListRow(listed));
      (*responseObject)["Properties"] = rows;
    }
  }
  (*responseObject)[json::kLegacyMessage] = Text(getEnclosureLegend());
  return named(all, addressed);
}

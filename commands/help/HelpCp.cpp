#include "commands/help/HelpCp.h"

#include <new>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/help/ToolName.h"

namespace {

constexpr int kHelpWordKey = TOKEN_HELP_TAG;      // 744
constexpr int kGeneralHelpKey = TOKEN_HELP_HELP;  // 747
constexpr int kVersionKey = TOKEN_CLIVERSION;

constexpr const char* kBannerFormat = "     Vorlanth  Ver %s\n\n     %s\n\n\n";
constexpr const char* kNoHelpFound =
    "\nCould not find help for the given combination of commands\n\n";

bool registeredInSubRegistry(std::uint16_t cpid) {
  const CpSubFactory* registry = CpSubFactory::getInstance();
  return registry != nullptr && !registry->isSlotEmpty(cpid);
}

HelpCp::CpidQuery& installedCpidQuery() {
  static HelpCp::CpidQuery query = &registeredInSubRegistry;
  return query;
}

// Words: a request's list or an entry's words.
template <class Words>
bool containsCode(const Words& words, int code) {
  for (auto it = words.begin(); it != words.end(); ++it) {
    if (*it == code) return true;
  }
  return false;
}

bool isVisibleMatch(const LinkedList<int>& request, const HelpEntry& entry) {
  return !HelpCp::isEntryHidden(entry) && HelpCp::isKeywordSubset(request, entry.getKeywords());
}

}  // namespace

CommandProcessor* HelpCp::create(unsigned short /*controllerType*/) {
  return new (std::nothrow) HelpCp;
}

[[gnu::hot]] ArrayList<unsigned short>* HelpCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_HELP);
  return ids;
}

std::span<const HelpEntry> HelpCp::getHelpTable() {
  // The table is constant data: nothing is built, nothing is freed at exit.
  return helpEntryRows();
}

bool HelpCp::hasAsteriskKeyword(const LinkedList<int>& words) {
  return containsCode(words, kHelpWordAsterisk);
}

bool HelpCp::hasDetailedKeyword(const LinkedList<int>& words) {
  return containsCode(words, kHelpFormDetailed);
}

bool HelpCp::isKeywordSubset(const LinkedList<int>& typed, std::span<const std::uint16_t> entry) {
  for (auto it = typed.begin(); it != typed.end(); ++it) {
    if (*it == kHelpWordAsterisk) continue;
    if (!containsCode(entry, *it)) return false;
  }
  return true;
}

bool HelpCp::isEntryHidden(const HelpEntry& entry) {
  if (entry.getCpid() == 0) return false;
  const CpidQuery query = installedCpidQuery();
  if (query == nullptr || !query(static_cast<std::uint16_t>(entry.getCpid()))) return true;
  if (entry.getEdition() == 0) return false;
  return !isShownInEdition(entry.getEdition());
}

void HelpCp::selectDetailedForm(LinkedList<int>& request) {
  int matches = 0;
  for (const HelpEntry& entry : getHelpTable()) {
    if (isVisibleMatch(request, entry)) ++matches;
  }
  if (matches != 1) return;
  for (auto it = request.begin(); it != request.end(); ++it) {
    if (*it == kHelpFormShort) {
      *it = kHelpFormDetailed;
      return;
    }
  }
}

void HelpCp::setCpidQuery(CpidQuery query) { installedCpidQuery() = query; }

void HelpCp::restoreCpidQuery() { installedCpidQuery() = &registeredInSubRegistry; }

int HelpCp::process(CpController* /*controller*/, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  KeyValueLookup bag(cmd != nullptr ? cmd->getKeyValues() : nullptr);
  const std::span<const HelpEntry> table = getHelpTable();

  json::Writer* writer = getActiveWriter();
  collectedJsonText().clear();
  if (writer != nullptr) writer->format(kBannerFormat, kToolVersionText, copyrightNotice().c_str());

  if (bag.getKeyCount(kGeneralHelpKey) > 0) {
    printWithToolName(kGeneralHelpText);
  } else if (bag.getKeyCount(kVersionKey) == 0) {
    // Only the entry listing reads the request and its form.
    LinkedList<int> request;
    const int wordCount = bag.getKeyCount(kHelpWordKey);
    for (int i = 0; i < wordCount; ++i) {
      request.pushBack(bag.getKeyValue(kHelpWordKey, i)->getIntValue());
    }
    selectDetailedForm(request);
    const bool detail = hasDetailedKeyword(request);
    int printed = 0;
    for (const HelpEntry& entry : table) {
      if (!isVisibleMatch(request, entry)) continue;
      entry.print();
      ++printed;
      if (detail) printWithToolName("\n\n");
    }
    if (printed == 0) {
      printWithToolName(kNoHelpFound);
      printWithToolName(kGeneralHelpText);
    }
  }

  if (getOutputMode() == kOutputModeJson) {
    // A JSON run prints nothing but JSON: the help text goes out as one
    // JSON string, the run's only element.
    const std::string text = collectedJsonText();
    writeDocument(json::TrivialType_T<std::string>(text));
  } else {
    flushControllerOutput();
  }
  reportPrinted = 1;
  return 0;
}

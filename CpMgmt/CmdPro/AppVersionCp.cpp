#include "CpMgmt/CmdPro/AppVersionCp.h"

#include <cstring>

#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/CtPrint.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "commands/help/ToolName.h"

namespace {

constexpr std::uint32_t kMsgText = 0x00001;
constexpr std::uint32_t kOpcodeOemInfo = 0x010E8481;
constexpr std::size_t kOemInfoSize = 24;
constexpr std::uint8_t kOemPassphraseWording = 2;

bool isHelpWord(std::uint16_t commandId) {
  return commandId == 137 || commandId == 158 || commandId == 167;
}

bool editionF() { return currentToolEdition().editionF; }
bool editionFOrO() { return currentToolEdition().editionF || currentToolEdition().editionO; }

bool shownInEdition(LegacyHelpEdition edition) {
  switch (edition) {
    case LegacyHelpEdition::All:
      return true;
    case LegacyHelpEdition::F:
      return editionF();
    case LegacyHelpEdition::FOrO:
      return editionFOrO();
  }
  return false;
}

// Texts go out through the "%s" message, so nothing in them is a format.
void printText(const std::string& text) {
  if (!text.empty()) printMessage(kMsgText, text.c_str());
}

}  // namespace

std::string AppVersionCp::bannerText() {
  std::string banner = "\n      ";
  banner += getToolName(1);
  banner += " SAS Customization Utility Ver ";
  banner += kToolVersionText;
  banner += "\n\n    ";
  banner += copyrightNotice();
  banner += "\n";
  return banner;
}

std::string AppVersionCp::helpWorkCopy(const std::string& keyword) {
  std::string work = !keyword.empty() && keyword[0] == '-' ? keyword.substr(1) : keyword;
  for (char& c : work) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return work;
}

int AppVersionCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<AppVersionParsedObject*>(command);
  if (record == nullptr) return -1;

  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  int oemRead = 0;
  if (target != nullptr) {
    std::uint8_t oemInfo[kOemInfoSize] = {};
    DcmdQdxDpPrvParams query(kOpcodeOemInfo, 0, 0, 0, oemInfo, sizeof oemInfo);
    // A failed query leaves the own-brand wording: its buffer is not read.
    oemRead = target->execute(&query);
    if (oemRead == 0) oemId_ = oemInfo[0];
  }

  // A failed write sets the output's failure flag, which the run's exit
  // reports.
  (void)ctPrintText(bannerText().c_str());
  if (!isHelpWord(record->getCommandId())) return 0;
  printHelp(record->getHelpKeyword());
  // The help's wording follows the controller's OEM id: shown without it,
  // the run says so and fails with the query's status.
  if (oemRead != 0) {
    printText("\nFailed to read the controller's OEM id.\n");
    return oemRead;
  }
  return 0;
}

void AppVersionCp::printHelp(const std::string& keyword) const {
  if (keyword.empty()) {
    printUsage(oemId_);
    return;
  }
  const std::string work = helpWorkCopy(keyword);
  for (const LegacyHelpRow& row : legacyHelpRows()) {
    if (work != row.keyword || !rowApplies(row)) continue;
    if (row.first == LegacyHelpRow::kUsage) {
      printUsage(oemId_);
    } else {
      const std::span<const LegacyHelpPiece> pieces = legacyHelpPagePieces();
      if (static_cast<std::size_t>(row.first) + row.count <= pieces.size()) {
        printPieces(pieces.data() + row.first, row.count);
      }
    }
    return;
  }
  if (work.size() > 3) {
    printText("Invalid input at or near token     " + work + "\n");
    printText("Use -help to know command name\n");
  } else if (work.size() >= 2 && work[0] == 'A' && work[1] >= '0' && work[1] <= '9') {
    printUsage(oemId_);
  }
}

void AppVersionCp::printUsage(std::uint8_t oemId) const {
  const std::span<const LegacyHelpPiece> pieces = legacyUsagePieces();
  AppVersionCp wording;
  wording.oemId_ = oemId;
  wording.printPieces(pieces.data(), pieces.size());
}

void AppVersionCp::printPieces(const LegacyHelpPiece* pieces, std::size_t count) const {
  const std::string name = getToolName(0);
  for (std::size_t i = 0; i < count; ++i) {
    const LegacyHelpPiece& piece = pieces[i];
    if (!shownInEdition(piece.edition)) continue;
    std::string text = oemId_ == kOemPassphraseWording && piece.oem2Text != nullptr ? piece.oem2Text : piece.text;
    if (piece.syntax) {
      const std::size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, name);
    }
    printText(text);
  }
}

bool AppVersionCp::rowApplies(const LegacyHelpRow& row) const {
  switch (row.condition) {
    case LegacyHelpCondition::None:
      return true;
    case LegacyHelpCondition::EditionF:
      return editionF();
    case LegacyHelpCondition::EditionFOrO:
      return editionFOrO();
    case LegacyHelpCondition::Oem2:
      return oemId_ == kOemPassphraseWording;
  }
  return false;
}

void getCliVersionText(char* buffer) {
  if (buffer != nullptr) std::memcpy(buffer, "0.0.0", 6);
}

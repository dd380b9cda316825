// The older syntax's version and help command ("-v", "-help", "-h", "?"):
// the version banner, then for a help word the usage text or the help page
// of the command named after it. It runs with or without a controller; a
// controller, when there is one, tells by its OEM identifier which wording
// some texts take.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyHelpPages.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AppVersionCp : public LegacyProcessor<AppVersionCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {1, 137, 158, 167};

  // 0 on every path that prints; -1 for a missing record (nothing printed).
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The usage text in the wording of the OEM identifier.
  void printUsage(std::uint8_t oemId) const;
  // Prints the page of a help keyword as typed (one leading "-" dropped,
  // upper-cased), the usage text, or the message of a keyword without a
  // page.
  void printHelp(const std::string& keyword) const;

  std::uint8_t getOemId() const { return oemId_; }
  void setOemId(std::uint8_t oemId) { oemId_ = oemId; }

  // The banner: the capitalised tool name, the version and the copyright.
  static std::string bannerText();
  // The keyword as the table compares it.
  static std::string helpWorkCopy(const std::string& keyword);

 private:
  void printPieces(const LegacyHelpPiece* pieces, std::size_t count) const;
  bool rowApplies(const LegacyHelpRow& row) const;

  std::uint8_t oemId_ = 1;
};

// The command-line tool's own version text, "0.0.0", into a buffer of at
// least six bytes.
void getCliVersionText(char* buffer);

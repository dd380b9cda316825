// Vital product data of IR and IT adapters: the text file that describes a
// VPD image, its parser, and "/cx show vpd" / "/cx set updatevpd file=".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

namespace itcmd {

// Tokens of a settings text: blanks, tabs, '=', carriage returns and line
// feeds separate them; ';' at a token's start comments out the rest of the
// line; a token that begins with '"' runs to the next '"'. A token longer
// than the limit fails the read.
class SettingsTokens {
 public:
  SettingsTokens(const std::string& text, std::size_t limit) : text_(text), limit_(limit) {}
  // The next token; false at the end of the text or for an over-long token
  // (tooLong() tells which).
  bool next(std::string* token);
  bool tooLong() const { return tooLong_; }

 private:
  const std::string& text_;
  std::size_t limit_;
  std::size_t at_ = 0;
  bool tooLong_ = false;
};

// A user's settings file read whole: 0, 1 when it cannot be opened (or is
// no regular file), 2 when reading fails or the file is larger than any
// settings text.
[[nodiscard]] int readSettingsFile(const std::string& path, std::string* text);

// Ethernet page 1 as a settings text sets it; false (page unchanged) when a
// value is missing or malformed. The page must hold 156 bytes.
bool applyEthernetSettings(const std::string& text, std::vector<std::uint8_t>* page);
inline constexpr std::size_t kEthernetPage1Size = 156;

// The area of manufacturing page 1 that holds the VPD image.
inline constexpr std::size_t kVpdArea = 256;

// Builds the VPD image from the text; false when the text does not parse
// or the image would not fit the VPD area. Error lines go to the console.
bool parseVpdText(const std::string& text, std::vector<std::uint8_t>* image);

// The console lines of "show vpd" for a VPD area (identifier string first).
std::string vpdListing(const std::uint8_t* area, std::size_t size);

}  // namespace itcmd

class ITStVpdCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

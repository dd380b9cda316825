// One entry of the object syntax's help table: a text and the help words
// it answers to, shown while the processor it documents is registered and
// the running edition is its edition.
#pragma once

#include <cstdint>
#include <span>

#include "cli/services/LinkedList.h"
#include "cli/frontend/TokenCodes.h"

// The form markers every entry carries among its words.
inline constexpr int kHelpFormShort = TOKEN_TAG_CMDSYTX;
inline constexpr int kHelpFormDetailed = TOKEN_TAG_DETAILED;
// The asterisk: a request word that matches anything.
inline constexpr int kHelpWordAsterisk = TOKEN_ASTERIX;

// One row of the help table's data (HelpTableRows.cpp): the text, the
// CPID of the processor it documents (0: none), the edition value (0 every
// edition, 255 own brand, else that OEM identifier) and the help words,
// form marker included.
struct HelpEntryRow {
  const char* text;
  std::uint16_t cpid;
  std::uint8_t edition;
  std::uint8_t wordCount;
  std::uint16_t words[8];
};

// Fills `list` with the codes, in order.
void makeKeywordList(LinkedList<int>& list, std::span<const std::uint16_t> codes);

class HelpEntry {
 public:
  HelpEntry(const LinkedList<int>& keywords, const char* text, unsigned cpid = 0,
            unsigned edition = 0);

  // Writes the text with the tool's name in place of each "%s".
  void print() const;

  const LinkedList<int>& getKeywords() const { return keywords_; }
  const char* getText() const { return text_; }
  unsigned getCpid() const { return cpid_; }
  unsigned getEdition() const { return edition_; }

 private:
  LinkedList<int> keywords_;
  const char* text_;
  unsigned cpid_;
  unsigned edition_;
};

// The table's rows in output order: the short entries, the detailed
// entries, then the page note.
std::span<const HelpEntryRow> helpEntryRows();
inline constexpr std::size_t kHelpShortEntryCount = 367;
inline constexpr std::size_t kHelpDetailedEntryCount = 347;
inline constexpr std::size_t kHelpEntryCount = kHelpShortEntryCount + kHelpDetailedEntryCount + 1;

// The general help, written with printWithToolName.
extern const char* const kGeneralHelpText;

// One entry of the object syntax's help table: a text and the help words
// it answers to, shown while the processor it documents is registered and
// the running edition is its edition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cli/frontend/TokenCodes.h"

// The form markers every entry carries among its words.
inline constexpr int kHelpFormShort = TOKEN_TAG_CMDSYTX;
inline constexpr int kHelpFormDetailed = TOKEN_TAG_DETAILED;
// The asterisk: a request word that matches anything.
inline constexpr int kHelpWordAsterisk = TOKEN_ASTERIX;

// One entry of the help table: the text ("%s" stands for the tool name),
// the CPID of the processor it documents (0: none), the edition value (0
// every edition, 255 own brand, else that OEM identifier) and the help
// words, form marker included. The table (HelpTableRows.cpp) is constant
// data: entries are written as rows {text, cpid, edition, word count,
// {words}} and never built or freed at run time.
class HelpEntry {
 public:
  static constexpr std::size_t kMaxWords = 8;

  constexpr HelpEntry(const char* text, std::uint16_t cpid, std::uint8_t edition, std::uint8_t wordCount,
                      std::array<std::uint16_t, kMaxWords> words)
      : text_(text), cpid_(cpid), edition_(edition), wordCount_(wordCount), words_(words) {}

  // Writes the text with the tool's name in place of each "%s".
  void print() const;

  // The help words, in the row's order.
  constexpr std::span<const std::uint16_t> getKeywords() const {
    return std::span<const std::uint16_t>(words_.data(), wordCount_);
  }
  constexpr const char* getText() const { return text_; }
  constexpr unsigned getCpid() const { return cpid_; }
  constexpr unsigned getEdition() const { return edition_; }
  // The word count fits the row's word slots.
  constexpr bool wordCountFits() const { return wordCount_ <= kMaxWords; }

 private:
  const char* text_;
  std::uint16_t cpid_;
  std::uint8_t edition_;
  std::uint8_t wordCount_;
  std::array<std::uint16_t, kMaxWords> words_;
};

// The table's rows in output order: the short entries, the detailed
// entries, then the page note.
std::span<const HelpEntry> helpEntryRows();
inline constexpr std::size_t kHelpShortEntryCount = 367;
inline constexpr std::size_t kHelpDetailedEntryCount = 347;
inline constexpr std::size_t kHelpEntryCount = kHelpShortEntryCount + kHelpDetailedEntryCount + 1;

// The general help, written with printWithToolName.
extern const char* const kGeneralHelpText;

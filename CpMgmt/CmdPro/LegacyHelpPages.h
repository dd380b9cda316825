// The older syntax's help pages and usage text as data. A page is a run of
// pieces printed one after another; a syntax piece holds one "%s" for the
// tool's name; a piece with a second wording prints that wording when the
// addressed controller reports OEM identifier 2. Usage lines may belong to
// the F or the F-or-O edition only.
#pragma once

#include <cstdint>
#include <span>

enum class LegacyHelpEdition : std::uint8_t { All, F, FOrO };

struct LegacyHelpPiece {
  const char* text;      // printed as it stands, apart from a syntax piece's "%s"
  const char* oem2Text;  // the wording for OEM identifier 2; null: the same
  bool syntax;           // holds one "%s" for the tool's name
  LegacyHelpEdition edition;
};

// When a help keyword's row may be taken.
enum class LegacyHelpCondition : std::uint8_t { None, EditionF, EditionFOrO, Oem2 };

struct LegacyHelpRow {
  static constexpr std::uint16_t kUsage = 0xFFFF;  // the row prints the usage text
  const char* keyword;                             // upper case, compared whole
  LegacyHelpCondition condition;
  std::uint16_t first;  // its page: pieces [first, first + count) of the page pieces
  std::uint16_t count;
};

// The pieces of every page, page after page.
std::span<const LegacyHelpPiece> legacyHelpPagePieces();
// The help keywords in the order they are compared; "DEFAULT" (the usage
// text) last.
std::span<const LegacyHelpRow> legacyHelpRows();
// The usage text: header, one synopsis per command, footer.
std::span<const LegacyHelpPiece> legacyUsagePieces();

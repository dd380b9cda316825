#include "cli/frontend/LegacyGrammar.h"

#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "LegacyGrammarParser.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// Scanner code -> token kind, for every code up to the grammar's error
// token; the list in TokenCodeList.h is the only source of the pairs.
struct KindTable {
  qovlegacytoken_kind_t kind[kLegacyErrorToken + 1];
};

constexpr KindTable makeKindTable() {
  KindTable t{};
  for (qovlegacytoken_kind_t& k : t.kind) k = YY_QOVLEGACYUNDEF;
  t.kind[kEndOfInput] = YY_YYEOF;
  t.kind[kLegacyErrorToken] = YY_QOVLEGACYerror;
#define QOV_LEGACY_KIND(code, name, grammars) \
  QOV_TOKEN_IF_LEGACY(grammars, t.kind[code] = YY_##name;)
  QOV_TOKEN_LIST(QOV_LEGACY_KIND)
#undef QOV_LEGACY_KIND
  return t;
}

constexpr KindTable kKinds = makeKindTable();

}  // namespace

[[nodiscard]] int legacyTokenKind(std::uint32_t code) {
  return code <= kLegacyErrorToken ? kKinds.kind[code] : YY_QOVLEGACYUNDEF;
}

[[nodiscard]] int qovlegacylex(const char** value, KeywordScanner& scanner) {
  ScannedToken token = scanner.next();
  *value = token.text;
  return legacyTokenKind(token.code);
}

void qovlegacyerror(KeywordScanner&, bool&, const char*) {}

[[nodiscard]] int parseLegacySyntax(KeywordScanner& scanner) {
  bool refused = false;
  int result = qovlegacyparse(scanner, refused);
  return refused ? -1 : result;
}

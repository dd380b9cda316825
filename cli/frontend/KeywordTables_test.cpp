#include "cli/frontend/KeywordTables.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cctype>
#include <ostream>
#include <string>

#include "cli/frontend/TokenCodes.h"

namespace {

// A lookup context of a recognised command word (no row has it as context).
constexpr std::uint16_t kAfterCommand = 0xFF30;

struct LookupCase {
  const char* keyword;
  int firstWord;  // code as a command's first word
  int later;      // code after a first word
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.keyword; }

int lookup(std::span<const KeywordRow> table, std::uint16_t context, const char* word) {
  std::uint16_t code = 0;
  lookupKeyword(table, context, word, &code, nullptr);
  return code;
}

class ObjectLookup : public testing::TestWithParam<LookupCase> {};
class LegacyLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ObjectLookup, FindsTheEffectiveRow) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(lookup(objectKeywordTable(), 0, c.keyword), c.firstWord);
  EXPECT_EQ(lookup(objectKeywordTable(), kAfterCommand, c.keyword), c.later);
}

TEST_P(LegacyLookup, FindsTheEffectiveRow) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(lookup(legacyKeywordTable(), 0, c.keyword), c.firstWord);
  EXPECT_EQ(lookup(legacyKeywordTable(), kAfterCommand, c.keyword), c.later);
}

const LookupCase kObjectCases[] = {
    {"v", TOKEN_CLIVERSION, TOKEN_OBJ_VD},
    {"VERSION", TOKEN_CLIVERSION, TOKEN_CLIVERSION},
    {"PHYERRORCOUNTERS", TOKEN_PHYERRORCOUNTERS, TOKEN_PHY_ERROR_COUNTERS},
    {"XD", TOKEN_TVOH, TOKEN_OBJ_JASKOXD},
    {"LANEINFO", TOKEN_LANEINFO, TOKEN_UNKNOWN},
    {"ADPEVENTLOG", TOKEN_ADPEVENTLOG, TOKEN_UNKNOWN},
    {"ADPALLINFO", TOKEN_ADPALLINFO, TOKEN_UNKNOWN},
    {"SECUREERASE", TOKEN_SECUREERASE, TOKEN_SECUREERASE},
    {"MAXIMUMWITHOUTCACHING", TOKEN_DONOTCACHE, TOKEN_DONOTCACHE},
    {"MAXNOCACHE", TOKEN_MAX_NOCACH, TOKEN_MAX_NOCACH},
    {"DISABLE", TOKEN_DISABLE, TOKEN_DISABLE},
    {"VALL", TOKEN_OBJ_VD_ALL, TOKEN_OBJ_VD_ALL},
    {"help", TOKEN_HELP, TOKEN_HELP},
    {"HeLp", TOKEN_HELP, TOKEN_HELP},
    {"H", TOKEN_HELP_SHT, TOKEN_HELP_SHT},
    {"?", TOKEN_Q_MARK, TOKEN_Q_MARK},
    {"LIMITMAXRATESATA", TOKEN_LIMIT_SATA_3G, TOKEN_LIMIT_SATA_3G},
    {"/", TOKEN_SLASH, TOKEN_SLASH},
    {"\\", TOKEN_SLASH, TOKEN_SLASH},
    {"PAGE", TOKEN_PAGE, TOKEN_PAGE},
    {"PAGEBRK", TOKEN_PAGEBRK, TOKEN_PAGEBRK},
    {"ENBLMAN", kObjectErrorToken, kObjectErrorToken},
    {"A", TOKEN_ADAPTER, TOKEN_ADAPTER},
    {"J", TOKEN_JSON, TOKEN_JSON},
    {"C", TOKEN_OBJ_CONTROLLER, TOKEN_OBJ_CONTROLLER},
    {"PLEH", TOKEN_HELP_HELP, TOKEN_HELP_HELP},
    {"STOP", TOKEN_STOP, TOKEN_STOP},
    {"ABORT", TOKEN_STOP, TOKEN_STOP},
    {"LOGFILE", TOKEN_SET_LOG_FILE_NAME, TOKEN_SET_LOG_FILE_NAME},
    {"ALILOG", TOKEN_RV_ALILOG, TOKEN_RV_ALILOG},
    {"*", TOKEN_UNKNOWN, TOKEN_UNKNOWN},  // no row; TOKEN_ASTERIX has no keyword
    {"THOROUGH", TOKEN_THOROUGH, TOKEN_THOROUGH},
    {"nosuchword", TOKEN_UNKNOWN, TOKEN_UNKNOWN},
};

const LookupCase kLegacyCases[] = {
    {"V", TOKEN_APPVERSION, TOKEN_UNKNOWN},
    {"VERSION", TOKEN_CLIVERSION, TOKEN_UNKNOWN},
    {"AdpAllInfo", TOKEN_ADPALLINFO, TOKEN_UNKNOWN},
    {"A", TOKEN_ADAPTER, TOKEN_ADAPTER},
    {"AALL", TOKEN_ALL_ADAPTER, TOKEN_ALL_ADAPTER},
    {"PAGE", TOKEN_PAGEBRK, TOKEN_PAGEBRK},
    {"PAGEBRK", TOKEN_UNKNOWN, TOKEN_UNKNOWN},
    {"XD", TOKEN_TVOH, TOKEN_UNKNOWN},
    {"ALARMENBL", TOKEN_ADPALARMENBL, TOKEN_ADPALARMENBL},
    {"ADPALARMENBL", TOKEN_ADPALARMENBL, TOKEN_UNKNOWN},
    {"HELP", TOKEN_HELP, TOKEN_HELP},
    {"ENBLMAN", TOKEN_PRENABLEMANUAL, TOKEN_PRENABLEMANUAL},
    {"CACHE", TOKEN_CACHE, TOKEN_CACHE},
    {"THOROUGH", TOKEN_UNKNOWN, TOKEN_UNKNOWN},
    {"ENCLLOCATE", TOKEN_ENCLLOCATE, TOKEN_UNKNOWN},
    {"PDFWFLASH", TOKEN_PDFWDOWNLOAD, TOKEN_UNKNOWN},
    {"F", TOKEN_FILE, TOKEN_FILE},
    {"LANEINFO", TOKEN_UNKNOWN, TOKEN_UNKNOWN},
    {"newlba", TOKEN_PDDFF_LBA_PROV, TOKEN_PDDFF_LBA_PROV},
    {"ERASE", TOKEN_ERASE_PANIC, TOKEN_ERASE_PANIC},
    {"/", TOKEN_UNKNOWN, TOKEN_UNKNOWN},
};

INSTANTIATE_TEST_SUITE_P(Keywords, ObjectLookup, testing::ValuesIn(kObjectCases));
INSTANTIATE_TEST_SUITE_P(Keywords, LegacyLookup, testing::ValuesIn(kLegacyCases));

std::uint16_t nextContext(std::span<const KeywordRow> table, std::uint16_t context,
                          const char* word) {
  std::uint16_t next = 0x1234;
  lookupKeyword(table, context, word, nullptr, &next);
  return next;
}

TEST(KeywordTables, NextContexts) {
  auto object = objectKeywordTable();
  auto legacy = legacyKeywordTable();
  // A free word follows these later words.
  for (const char* w : {"PAGETYPE", "LOGFILE", "APPLOGFILE", "FILEONE", "FILETWO", "OFFSET",
                        "FILE", "NAME", "NAMES", "STARTOFFSET", "ENDOFFSET", "ESM",
                        "OLDSECURITYKEY", "OLDPASSPHRASE", "PASSPHRASE", "CHECKFW", "CHECKID",
                        "ERASEPATTERN", "LEGACY", "SRC"}) {
    EXPECT_EQ(nextContext(object, kAfterCommand, w), kFreeWordNext) << w;
  }
  // Their free word comes only after a sign in the object syntax.
  for (const char* w : {"SASADDRESS", "KEYID", "SECURITYKEY", "STARTTIME", "SHOW"}) {
    EXPECT_EQ(nextContext(object, kAfterCommand, w), kAnyPosition) << w;
  }
  for (const char* w : {"F", "STARTTIME", "KEYID", "SECURITYKEY", "MFB", "DCF", "LEGACY"}) {
    EXPECT_EQ(nextContext(legacy, kAfterCommand, w), kFreeWordNext) << w;
  }
  // Command words carry a context of their own; help words and V do not.
  for (auto [table, w] : {std::pair{legacy, "ADPALLINFO"}, std::pair{legacy, "LDSETPROP"},
                          std::pair{object, "ADPALLINFO"}, std::pair{object, "LANEINFO"}}) {
    std::uint16_t n = nextContext(table, 0, w);
    EXPECT_GE(n, 0xFF01) << w;
    EXPECT_LE(n, 0xFFEA) << w;
  }
  for (auto [table, w] : {std::pair{legacy, "H"}, std::pair{legacy, "?"},
                          std::pair{legacy, "ADPDOWNGRADE"}, std::pair{object, "V"},
                          std::pair{object, "HELP"}}) {
    EXPECT_EQ(nextContext(table, 0, w), kAnyPosition) << w;
  }
  // Several command words share one context.
  EXPECT_EQ(nextContext(legacy, 0, "ENCLLIST"), nextContext(legacy, 0, "SHOWENCLLIST"));
}

TEST(KeywordTables, NoMatchKeepsNextContext) {
  std::uint16_t code = 1;
  std::uint16_t next = 0x4242;
  EXPECT_FALSE(lookupKeyword(objectKeywordTable(), 0, "zzz", &code, &next));
  EXPECT_EQ(code, TOKEN_UNKNOWN);
  EXPECT_EQ(next, 0x4242);
  EXPECT_TRUE(lookupKeyword(objectKeywordTable(), 0, "show", nullptr, nullptr));
  EXPECT_FALSE(lookupKeyword(objectKeywordTable(), 0, nullptr, &code, &next));
}

// Rows that an earlier row with the same keyword always precedes are kept
// and never match.
TEST(KeywordTables, ShadowedRowsAreKept) {
  struct Shadowed {
    std::span<const KeywordRow> table;
    const char* keyword;
    int code;
  };
  const Shadowed rows[] = {
      {legacyKeywordTable(), "PAGE", TOKEN_PAGE},
      {legacyKeywordTable(), "SCHEDULELEARN", TOKEN_SCHEDULELEARN},
      {objectKeywordTable(), "MAXIMUMWITHOUTCACHING", TOKEN_MAX_NOCACH},
      {objectKeywordTable(), "DISABLE", TOKEN_RVDISABLE},
      {objectKeywordTable(), "VALL", TOKEN_VDALL},
      {objectKeywordTable(), "ALILOG", TOKEN_RV_ALILOG},
  };
  for (const Shadowed& s : rows) {
    int count = 0;
    for (const KeywordRow& r : s.table) {
      if (strcasecmp(r.keyword, s.keyword) == 0) {
        ++count;
        if (count > 1) {
          EXPECT_EQ(r.code, s.code) << s.keyword;
        }
      }
    }
    EXPECT_EQ(count, 2) << s.keyword;
  }
  int interval = 0;
  for (const KeywordRow& r : objectKeywordTable()) interval += strcasecmp(r.keyword, "INTERVAL") == 0;
  EXPECT_EQ(interval, 3);
}

TEST(KeywordTables, RowsAreWellFormed) {
  for (auto table : {objectKeywordTable(), legacyKeywordTable()}) {
    for (const KeywordRow& r : table) {
      EXPECT_TRUE(r.context == kFirstWord || r.context == kAnyPosition) << r.keyword;
      EXPECT_EQ(r.reserved, 0) << r.keyword;
      EXPECT_NE(tokenName(r.code), nullptr) << r.keyword;
      if (r.context == kFirstWord) {
        EXPECT_TRUE(r.nextContext == kAnyPosition ||
                    (r.nextContext >= 0xFF01 && r.nextContext <= 0xFFEC))
            << r.keyword;
      } else {
        EXPECT_TRUE(r.nextContext == kAnyPosition || r.nextContext == kFreeWordNext)
            << r.keyword;
      }
    }
  }
  // The older table yields only codes its grammar knows (its error token and
  // the object grammar's codes never).
  for (const KeywordRow& r : legacyKeywordTable()) {
    EXPECT_TRUE(isGrammarToken(Grammar::Legacy, r.code) && r.code != kLegacyErrorToken)
        << r.keyword;
  }
}

// Every keyword of both tables, written in lower case, in upper case and
// with its first letter's case changed, finds the row a plain scan of the
// whole table with a full case-blind comparison finds, in the first-word
// context, in a command's context and in the free-word-next context.
TEST(KeywordTables, LookupFindsTheFirstRowAPlainScanFinds) {
  const auto plainScan = [](std::span<const KeywordRow> table, std::uint16_t context,
                            const std::string& word) -> int {
    for (const KeywordRow& row : table)
      if ((row.context == context || row.context == kAnyPosition) &&
          strcasecmp(row.keyword, word.c_str()) == 0)
        return row.code;
    return TOKEN_UNKNOWN;
  };
  const auto recase = [](const char* keyword, int how) {
    std::string word = keyword;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(word[i]);
      if (how == 0 || (how == 2 && i == 0 && c >= 'A' && c <= 'Z')) word[i] = static_cast<char>(std::tolower(c));
      else if (how == 1 || (how == 2 && i == 0)) word[i] = static_cast<char>(std::toupper(c));
    }
    return word;
  };
  for (std::span<const KeywordRow> table : {objectKeywordTable(), legacyKeywordTable()}) {
    for (const KeywordRow& row : table) {
      for (std::uint16_t context : {std::uint16_t{0}, kAfterCommand, kFreeWordNext}) {
        for (int how = 0; how < 3; ++how) {
          const std::string word = recase(row.keyword, how);
          EXPECT_EQ(lookup(table, context, word.c_str()), plainScan(table, context, word))
              << word << " in context " << context;
        }
      }
    }
  }
  ASSERT_FALSE(objectKeywordTable().empty());
  ASSERT_FALSE(legacyKeywordTable().empty());
  EXPECT_EQ(lookup(objectKeywordTable(), 0, ""), TOKEN_UNKNOWN);
}

TEST(TokenCodes, SymbolNames) {
  struct NameCase {
    Grammar grammar;
    unsigned code;
    const char* name;
  };
  const NameCase cases[] = {
      {Grammar::Object, 0, "$end"},
      {Grammar::Legacy, 0, "$end"},
      {Grammar::Object, 256, "error"},
      {Grammar::Legacy, 533, "error"},
      {Grammar::Legacy, 256, "TOKEN_PRENABLEMANUAL"},
      {Grammar::Legacy, 257, "TOKEN_CACHE"},
      {Grammar::Object, 533, "TOKEN_LUNRESET"},
      {Grammar::Object, 1, "TOKEN_CPID_HELP"},
      {Grammar::Legacy, 1, "TOKEN_APPVERSION"},
      {Grammar::Object, 106, "TOKEN_CPID_CTRL_LANEINFO"},
      {Grammar::Object, 103, "$undefined"},
      {Grammar::Object, 134, "TOKEN_SHOW"},
      {Grammar::Legacy, 134, "TOKEN_SHOW"},
      {Grammar::Object, 350, "$undefined"},  // an older-syntax word
      {Grammar::Legacy, 538, "$undefined"},  // an object-syntax word
      {Grammar::Legacy, 283, "TOKEN_PERCENT"},
      {Grammar::Object, 554, "TOKEN_ASTERIX"},
      {Grammar::Object, 310, "$undefined"},  // TOKEN_KEY is an option key only
      {Grammar::Object, 160, "$undefined"},  // TOKEN_APPLY is a command id only
      {Grammar::Object, 941, "TOKEN_CRYPTO"},
      {Grammar::Object, 942, "$undefined"},
      {Grammar::Object, 70000, "$undefined"},
  };
  for (const NameCase& c : cases) {
    EXPECT_STREQ(tokenSymbolName(c.grammar, c.code), c.name) << c.code;
  }
  EXPECT_STREQ(tokenName(TOKEN_KEY), "TOKEN_KEY");
  EXPECT_EQ(tokenName(942), nullptr);
}

TEST(TokenCodes, CodesShareOneNumbering) {
  // Both grammars know these codes under one name.
  std::uint32_t count = 0;
  const TokenNameRow* rows = tokenNameRows(&count);
  int both = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (rows[i].grammars == QOV_TOKEN_BOTH) {
      ++both;
      EXPECT_GT(rows[i].code, 106) << rows[i].name;
      EXPECT_STREQ(tokenSymbolName(Grammar::Object, rows[i].code),
                   tokenSymbolName(Grammar::Legacy, rows[i].code));
    }
  }
  EXPECT_GT(both, 100);
}

// Grammars select their terminals from the list with the preprocessor alone.
TEST(TokenCodes, PreprocessorSelectionMatchesTheRows) {
#define QOV_COUNT_OBJECT(code, name, g) QOV_TOKEN_IF_OBJECT(g, +1)
#define QOV_COUNT_LEGACY(code, name, g) QOV_TOKEN_IF_LEGACY(g, +1)
  const int objectCount = 0 QOV_TOKEN_LIST(QOV_COUNT_OBJECT);
  const int legacyCount = 0 QOV_TOKEN_LIST(QOV_COUNT_LEGACY);
#undef QOV_COUNT_OBJECT
#undef QOV_COUNT_LEGACY
  std::uint32_t count = 0;
  const TokenNameRow* rows = tokenNameRows(&count);
  int object = 0;
  int legacy = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    object += isGrammarToken(Grammar::Object, rows[i].code) &&
              std::string(tokenSymbolName(Grammar::Object, rows[i].code)) == rows[i].name;
    legacy += isGrammarToken(Grammar::Legacy, rows[i].code) &&
              std::string(tokenSymbolName(Grammar::Legacy, rows[i].code)) == rows[i].name;
  }
  EXPECT_EQ(objectCount, object);
  EXPECT_EQ(legacyCount, legacy);
  EXPECT_EQ(legacyCount, 520);  // codes 1 to 532 named by the older table
}

}  // namespace

#include "legacy/LegacyTestSupport.h"

#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "legacy/ParserUtil.h"



LegacyParse::~LegacyParse() {
  if (records == nullptr) return;
  for (std::uint32_t i = 0; i < records->getCount(); ++i) delete records->get(static_cast<std::uint16_t>(i));
  delete records;
}

LegacyParse::LegacyParse(LegacyParse&& other) noexcept
    : grammar(other.grammar), outcome(other.outcome), records(other.records), output(std::move(other.output)) {
  other.records = nullptr;
}

LegacyParse parseLegacyLine(const std::string& line) {
  LegacyParse result;
  resetParserFileName();
  resetEventLogCloneFlag();
  KeywordScanner scanner(line.c_str(), ScanMode::Legacy);
  result.grammar = parseLegacySyntax(scanner);
  if (result.grammar != 0) return result;
  TokenList* tokens = scanner.releaseTokens();
  if (tokens == nullptr || tokens->empty()) {
    deleteTokenList(tokens);
    return result;
  }
  StdoutCapture capture;
  result.outcome = parseLegacyCommand(tokens->front()->getCode(), tokens, &result.records);
  std::fflush(stdout);
  result.output = capture.finish();
  deleteTokenList(tokens);
  return result;
}

LegacyParse parseScannedLine(const std::string& line) {
  LegacyParse result;
  resetParserFileName();
  resetEventLogCloneFlag();
  KeywordScanner scanner(line.c_str(), ScanMode::Legacy);
  while (scanner.next().code != 0) {
  }
  TokenList* tokens = scanner.releaseTokens();
  if (tokens == nullptr || tokens->empty()) {
    deleteTokenList(tokens);
    return result;
  }
  StdoutCapture capture;
  result.outcome = parseLegacyCommand(tokens->front()->getCode(), tokens, &result.records);
  std::fflush(stdout);
  result.output = capture.finish();
  deleteTokenList(tokens);
  return result;
}

void runScannedCases(const std::vector<ParserCase>& cases) {
  for (const ParserCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(parseLegacyLine(c.line).grammar, 0) << "the grammar accepts: " << c.line;
    LegacyParse parse = parseScannedLine(c.line);
    EXPECT_EQ(parse.outcome, c.parsed ? LegacyParseOutcome::Parsed : LegacyParseOutcome::Refused);
    EXPECT_EQ(parse.output, c.output);
    if (c.parsed && parse.records == nullptr) continue;
    if (c.check) c.check(parse);
  }
}

void runParserCases(const std::vector<ParserCase>& cases) {
  for (const ParserCase& c : cases) {
    SCOPED_TRACE(c.line);
    LegacyParse parse = parseLegacyLine(c.line);
    EXPECT_EQ(parse.grammar, 0) << "grammar refused: " << c.line;
    if (parse.grammar != 0) continue;
    EXPECT_EQ(parse.outcome, c.parsed ? LegacyParseOutcome::Parsed : LegacyParseOutcome::Refused);
    EXPECT_EQ(parse.output, c.output);
    if (c.parsed && parse.records == nullptr) continue;
    if (c.check) c.check(parse);
  }
}

#include "cli/frontend/LegacyCommandParsing.h"

namespace {

LegacyCommandParser& installedParser() {
  static LegacyCommandParser parser = nullptr;
  return parser;
}

}  // namespace

void setLegacyCommandParser(LegacyCommandParser parser) { installedParser() = parser; }

LegacyCommandParser getLegacyCommandParser() { return installedParser(); }

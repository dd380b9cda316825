/*
 * Picks the tool's name from one process-wide edition record and writes help texts with that name
 * filled in. The record starts with the build's switches and OEM filter, and each query reads it
 * afresh, so a newly installed edition takes effect at the next call. Switch F outranks switch O,
 * and both outrank the filter's answer for identifier 1. Text goes out piece by piece through the
 * active writer, or as plain output when there is none.
 */
#include "commands/help/ToolName.h"

#include <cstring>
#include <string>

#include "cli/framework/CpControllerMgmt.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"

#ifndef QOV_EDITION_F
#define QOV_EDITION_F 0
#endif
#ifndef QOV_EDITION_O
#define QOV_EDITION_O 0
#endif

namespace {

constexpr std::uint8_t kOwnBrandOemId = 1;
constexpr const char* kCopyrightYear = kOlderBuild ? "2016" : "2017";
constexpr const char* kMakerName = "QOV";

constexpr ToolEdition kBuildEdition = {QOV_EDITION_F != 0, QOV_EDITION_O != 0, &acceptsOemId};

ToolEdition& installedEdition() {
  static ToolEdition edition = kBuildEdition;
  return edition;
}

// An edition without a filter accepts no identifier, so with both switches off it gets the
// "Ostrind" name.
bool accepts(std::uint8_t oemId) {
  const ToolEdition& edition = currentToolEdition();
  return edition.acceptsOemId != nullptr && edition.acceptsOemId(oemId);
}

void writeText(const char* text, std::size_t length) {
  if (length == 0) return;
  // Every writer writes text alike, and so does the path without one.
  const std::string piece(text, length);
  if (json::Writer* writer = getActiveWriter()) {
    writer->writeText(piece);
  } else {
    writeOutputText(piece.c_str());
  }
}

}  // namespace

const ToolEdition& currentToolEdition() { return installedEdition(); }

void setToolEdition(const ToolEdition& edition) { installedEdition() = edition; }

void restoreBuildToolEdition() { installedEdition() = kBuildEdition; }

const char* getToolName(std::uint8_t capitalised) {
  const bool upper = capitalised == 1;
  const ToolEdition& edition = currentToolEdition();
  if (edition.editionF) return upper ? "QuendixF" : "quendixf";
  if (edition.editionO) return upper ? "QuendixO" : "quendixo";
  if (accepts(kOwnBrandOemId)) return upper ? "Quendix" : "quendix";
  return upper ? "Ostrind" : "ostrind";
}

void printWithToolName(const char* text) {
  if (text == nullptr) return;
  const char* name = getToolName(0);
  const char* position = text;
  for (;;) {
    const char* placeholder = std::strstr(position, "%s");
    if (placeholder == nullptr) break;
    writeText(position, static_cast<std::size_t>(placeholder - position));
    writeText(name, std::strlen(name));
    // Resuming behind the two placeholder characters keeps the inserted name out of the search and
    // handles adjacent placeholders.
    position = placeholder + 2;
  }
  writeText(position, std::strlen(position));
}

bool isShownInEdition(unsigned edition) {
  if (edition == 0) return true;
  if (edition == 255 && accepts(kOwnBrandOemId)) return true;
  // An edition that accepts identifier 1 hides OEM entries even if its filter accepts them too:
  // accept-all refuses entry 2.
  return accepts(static_cast<std::uint8_t>(edition & 0xFF)) && !accepts(kOwnBrandOemId);
}

std::string copyrightNotice() {
  return std::string("(c) Copyright ") + kCopyrightYear + ", " + kMakerName + ". All Rights Reserved.";
}

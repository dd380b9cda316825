// The tool's name by edition, and the writing of help texts with that name.
//
// Help texts hold "%s" wherever the tool's name belongs; printWithToolName
// writes such a text through the active report writer with each "%s"
// replaced by the lower-case name. The edition also decides which help
// entries are shown (isShownInEdition).
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/BuildVariant.h"
#include "cli/services/ResultFunction.h"

// The build's edition switches and the OEM filter the edition rules ask.
// The switches come from the build (QOV_EDITION_F, QOV_EDITION_O; both off
// in the delivered tool); the filter is the front end's vendor filter.
struct ToolEdition {
  bool editionF;
  bool editionO;
  ResultFunction<bool(std::uint8_t oemId)> acceptsOemId;
};

// The settings in force: the build's, unless a test installed others.
const ToolEdition& currentToolEdition();
// Installs other settings (tests); restoreBuildToolEdition goes back.
void setToolEdition(const ToolEdition& edition);
void restoreBuildToolEdition();

// The name of the running edition; `capitalised` 1 selects the capitalised
// form, any other value the lower-case one. Never null; constant data.
const char* getToolName(std::uint8_t capitalised);

// Writes `text` through the active writer with every "%s" replaced by the
// lower-case tool name. The text is written as text: no other '%' sequence
// means anything.
void printWithToolName(const char* text);

// Whether a help entry of that edition value belongs to the running
// edition: 0 every edition, 255 the own-brand edition, any other value the
// OEM edition of that identifier.
bool isShownInEdition(unsigned edition);

// The version both syntaxes print in their banners.
// quendixkl is the older build and carries its own version.
inline constexpr const char* kToolVersionText =
    kOlderBuild ? "1.21.06 Nov 18, 2016" : "007.0202.0000.0000 January 23, 2017";
// The copyright notice of the banners, naming the maker and the year.
std::string copyrightNotice();

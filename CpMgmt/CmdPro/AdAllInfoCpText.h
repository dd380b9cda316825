// Pieces of the adapter report's layout that both halves of the report
// use.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/ReportValues.h"

namespace allinfo {

inline constexpr const char* kIndent = "                ";

// The indent, the title, the indent and the 16 "=" of the line below.
void heading(const std::string& title);
void headingMessage(std::uint32_t id);
// Label, value, line end; label, number and one blank, line end.
void textRow(const char* label, const std::string& value);
void numberRow(const char* label, long value);
// The value of a row whose record was not read: never a value a record
// gives (N/A is the empty battery FRU's text).
inline constexpr const char* kNotRead = report::kUnread;

// The supported RAID levels of controller-information bytes 1500-1502,
// separated by ", "; "NONE" when there is none.
std::string raidLevelText(std::uint8_t first, std::uint8_t second, std::uint8_t third);

}  // namespace allinfo

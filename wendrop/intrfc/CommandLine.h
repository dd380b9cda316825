// Command-line parsing: every word is looked up in the option table, queued
// as a command and given its arguments; when every word was accepted the
// queue runs. Also the command-file reader ("@file").
#pragma once

#include <string>
#include <vector>

#include "wendrop/util/WdTypes.h"

inline constexpr CHAR COMMAND_FILE_CHAR = '@';
inline constexpr U8 BASE_DEC = 0;
inline constexpr U8 BASE_HEX = 1;

// Parser state: the words (word 0 the program name or empty) and the next
// word to read.
extern U32 argNum;
extern CHAR** argList;
extern U32 currentArg;

[[nodiscard]] BOOLEAN GetNextArgs();
[[nodiscard]] BOOLEAN ParseComArgs(U32 argInfo);
[[nodiscard]] BOOLEAN ParseArg(U32 argInfo, U32 paramNum);
// The whole parse and, when it succeeds, the run.
[[nodiscard]] BOOLEAN CommandLineEntry(U32 argc, CHAR** argv);

// Argument stores of the current command.
[[nodiscard]] BOOLEAN SetFileOne(const CHAR* fname, const CHAR* mode);
[[nodiscard]] BOOLEAN SetFileTwo(const CHAR* fname, const CHAR* mode);
[[nodiscard]] BOOLEAN SetFileThree(const CHAR* fname, const CHAR* mode);
[[nodiscard]] BOOLEAN SetIntOne(const CHAR* intVal, U8 base);
[[nodiscard]] BOOLEAN SetIntTwo(const CHAR* intVal, U8 base);
[[nodiscard]] BOOLEAN SetIntThree(const CHAR* intVal, U8 base);
// FALSE for a word longer than the 49 characters the slot holds.
[[nodiscard]] BOOLEAN SetString(const CHAR* strVal);

// Command file: its words into parseList (from row 1 on).
extern std::vector<std::string> parseList;
[[nodiscard]] BOOLEAN ParseCommArg(const CHAR* fname);
[[nodiscard]] BOOLEAN GetNextCommString();
VOID ClearWhiteSpace();

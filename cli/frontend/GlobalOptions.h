// The console printer's two output bits as the command line's global options
// and the command driver switch them.
#pragma once

#include <cstdint>

// Page length of the console printer for "PAGE" without a number.
inline constexpr std::uint8_t kDefaultConsolePageLines = 24;

void disableConsoleOutput();  // console printer's messages no longer shown
void disableCopyFile();       // nor copied into its copy file
void enableCopyFile();

// Re-spacing of object paths before the line is scanned: the scanner knows
// "/", the object letters and the numbers as separate words, so /c0/v1 show
// becomes / c 0/ v 1 show. In help mode the numbers of the path become "x"
// (/c0 show help -> / cx show help), the help keywords of the object table.
#pragma once

#include <string>

// Writes the re-spaced `line` into `out` and returns 0. A line holding the
// older syntax's file option " -f " is left unchanged, so that file names
// are not broken up.
int respaceObjectPaths(const char* line, bool helpMode, std::string& out);

// Run-time loading of a controller library: lib<name>.so from the install
// directory first, then from the working directory. A library found in the
// working directory is loaded only when it belongs to root or to the
// running user and is not writable by group or others; anyone who can write
// to that directory must not be able to place code the tool runs.
#pragma once

#include <string>

// The handle of the first load that succeeds. When both fail, one line on
// standard output says why the working directory's file did not load: the
// loader's text, or the check that refused the file.
void* loadRuntimeLibrary(const std::string& installDirectory, const std::string& name);

// Which program the sources are built into: quendix, or quendixkl, the
// older build of the same sources (compiled with QOV_OLDER_BUILD=1). Code
// that differs between the two asks kOlderBuild, or QOV_OLDER_BUILD where a
// name exists in one build only.
#pragma once

#ifndef QOV_OLDER_BUILD
#define QOV_OLDER_BUILD 0
#endif

// Internal linkage: each translation unit sees the build it is compiled for.
constexpr bool kOlderBuild = QOV_OLDER_BUILD != 0;

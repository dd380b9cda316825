/*
 * What differs between the IR configuration utility of the third adapter
 * generation (tessmar3) and of the second (tessmar2, built with
 * TESSMAR_GEN2): names, version, debug settings, list sizes and the
 * adapter family it discovers. Everything else is one source set.
 */
#ifndef TESSMAR_TESSMARBUILD_H
#define TESSMAR_TESSMARBUILD_H

#include <cstdint>

#if defined(TESSMAR_GEN2)
#define TESSMAR_PROGRAM_NAME "tessmar2"
#define TESSMAR_PROGRAM_NAME_ERR "TESSMAR2"
#define TESSMAR_VER_STRING "20.00.00.00"
#define TESSMAR_VER_DATE "2014.09.18"
#define TESSMAR_BANNER_TITLE "Qov Corporation SAS2 IR Configuration Utility.\n"
#define TESSMAR_BANNER_RIGHTS "Copyright (c) 2008-2014 Qov Corporation. All rights reserved. \n"
#define TESSMAR_DEBUG_ENV "TESSMAR2_DEBUG"
#define TESSMAR_DEBUG_LEVEL_ENV "TESSMAR2_DEBUG_LEVEL"
#define TESSMAR_DRIVER_NAME "Qov"
inline constexpr uint32_t QOV_DEBUG_MAXLEVEL = 4;
inline constexpr uint32_t MAX_SAS_TARGETS = 256;
inline constexpr uint32_t TESSMAR_DISCOVERY_FLAGS = 0x82000202u;
#else
#define TESSMAR_PROGRAM_NAME "tessmar3"
#define TESSMAR_PROGRAM_NAME_ERR "TESSMAR3"
#define TESSMAR_VER_STRING "15.00.00.00"
#define TESSMAR_VER_DATE "2016.11.21"
#define TESSMAR_BANNER_TITLE "Brimo Technologies SAS3 IR Configuration Utility.\n"
#define TESSMAR_BANNER_RIGHTS "Copyright (c) 2009-2016 Brimo Technologies. All rights reserved. \n"
#define TESSMAR_DEBUG_ENV "TESSMAR3_DEBUG"
#define TESSMAR_DEBUG_LEVEL_ENV "TESSMAR3_DEBUG_LEVEL"
#define TESSMAR_DRIVER_NAME "Brimo"
inline constexpr uint32_t QOV_DEBUG_MAXLEVEL = 0;
inline constexpr uint32_t MAX_SAS_TARGETS = 512;
inline constexpr uint32_t TESSMAR_DISCOVERY_FLAGS = 0x84000202u;
#endif

// Message prefix: "TESSMAR3: " or "TESSMAR2: ".
#define TESSMAR_PREFIX TESSMAR_PROGRAM_NAME_ERR ": "

inline constexpr uint32_t MAX_CONTROLLERS = 255;
inline constexpr uint32_t MAX_GLOBAL_HOTSPARES = 2;

#endif

// Fixed-width types and the one-byte truth value of the flash utility.
// WENDROP_GEN2 selects the second-generation build (wendrop2) of the one
// source set; it is 0 for wendrop3.
#pragma once

#include <cstdint>

#include "cli/services/ResultFunction.h"

#ifndef WENDROP_GEN2
#define WENDROP_GEN2 0
#endif

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;
using CHAR = char;
using VOID = void;
using BOOLEAN = std::uint8_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Every record this program reads from an image, a page or a file is little
// endian and is copied out field by field on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// A command handler: the adapter's library handle, the IOC status and log
// info it reports from a firmware request; TRUE for success.
using OP_HANDLER = ResultFunction<BOOLEAN(U32 pciHandle, U16* status, U32* logInfo)>;

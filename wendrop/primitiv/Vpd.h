// Vital Product Data: the description-file tokenizer (shared with the
// Ethernet settings file), the parser that builds a VPD image from a file,
// its programming into manufacturing page 1 and its printer.
#pragma once

#include "wendrop/util/WdTypes.h"

namespace wdimage {
struct MPI2_CONFIG_PAGE_MAN_1;
}

inline constexpr U32 VPD_IMAGE_MAX = 256;  // the VPD area of the page
inline constexpr U32 VPD_TOKEN_MAX = 254;  // characters of one token

// Tokenizer state: the token last read, the image being built and its fill
// position, the last VPD_LENGTH value.
extern CHAR vpdString[VPD_TOKEN_MAX + 1];
extern U8 rawData[VPD_IMAGE_MAX];
extern U32 vpdOffset;
extern U32 dataFieldLen;

// Points the tokenizer at a file's text and empties the image.
VOID VpdStart(const U8* data, U32 dataSize);
// The next token into vpdString; FALSE at the end of the data, or for a
// token that is too long or whose quote is not closed (VpdTokenRefused).
[[nodiscard]] BOOLEAN GetVPDString();
[[nodiscard]] BOOLEAN VpdTokenRefused();
// Appends the token's characters to the image; FALSE when they do not fit.
[[nodiscard]] BOOLEAN CopyVPDString();
[[nodiscard]] BOOLEAN VpdAppendByte(U8 value);
U8 calcVPDChecksum(const U8* PtrData, U32 Length);

[[nodiscard]] BOOLEAN GetIDStringInfo();
[[nodiscard]] BOOLEAN GetVPDTagInfo();
[[nodiscard]] BOOLEAN LoadVPDKeywordInfo();
// Builds the image into a new buffer (MemFree it).
[[nodiscard]] BOOLEAN parseVpd(const U8* data, U32 dataSize, U8** outputData, U32* outputSize);

// Prints the page's VPD area; TRUE when it ends with an end tag or is not
// programmed, FALSE when incomplete.
[[nodiscard]] BOOLEAN PrintVpd(const wdimage::MPI2_CONFIG_PAGE_MAN_1* mfgPage1);

// Manufacturing page 1 from NVRAM.
[[nodiscard]] BOOLEAN readManPage1(U32 pciHandle, VOID* mfgPage1, U16* status, U32* logInfo);
// "-vpd x" and "-showvpd".
[[nodiscard]] BOOLEAN ProgramVpd(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ShowVpd(U32 pciHandle, U16* status, U32* logInfo);

// The Ethernet settings of adapters with a management interface: the
// description file written into Ethernet page 1 ("-eth") and the state of
// the interface from Ethernet page 0 ("-showeth"). The file is read with the
// VPD file's tokenizer.
#pragma once

#include "wendrop/util/WdTypes.h"

namespace wdimage {
struct MPI2_CONFIG_PAGE_ETHERNET_0;
struct MPI2_CONFIG_PAGE_ETHERNET_1;
}

inline constexpr U32 ETH_STRING_SIZE = 50;
extern CHAR ethString[ETH_STRING_SIZE];

// The next token into ethString; FALSE at the end of the data and for a
// token that does not fit (VpdTokenRefused).
[[nodiscard]] BOOLEAN GetETHString();
[[nodiscard]] BOOLEAN CopyETHString();
// Six hexadecimal bytes separated by ':'; the first written lands in byte 5.
[[nodiscard]] BOOLEAN ParseMacAddress(U8* ptrMacAddr);
// Four decimal groups separated by '.' into the first word, or with ipV6
// eight hexadecimal groups separated by ':' into four words (the first two
// groups in word 3). ptrIpAddr: an address field of a page.
[[nodiscard]] BOOLEAN ParseIpAddress(VOID* ptrIpAddr, U8 ipV6);
// Sets the fields the file names in the page; FALSE for a refused file.
[[nodiscard]] BOOLEAN ParseEthernetSettings(const U8* data, U32 dataSize, wdimage::MPI2_CONFIG_PAGE_ETHERNET_1* page);
// Reads page 1, applies the file, writes it to NVRAM and resets the adapter.
[[nodiscard]] BOOLEAN parseAndProgramEth(U32 pciHandle, const U8* data, U32 dataSize, U16* status, U32* logInfo);
VOID PrintEthernetPage0(const wdimage::MPI2_CONFIG_PAGE_ETHERNET_0* page);

// Current values; the page (at least its record's size) in a new buffer to
// MemFree.
[[nodiscard]] BOOLEAN ReadEthernetPage0(U32 pciHandle, wdimage::MPI2_CONFIG_PAGE_ETHERNET_0** page, U16* status,
                          U32* logInfo);
[[nodiscard]] BOOLEAN ReadEthernetPage1(U32 pciHandle, wdimage::MPI2_CONFIG_PAGE_ETHERNET_1** page, U16* status,
                          U32* logInfo);
[[nodiscard]] BOOLEAN WriteEthernetPage1(U32 pciHandle, VOID* ptrPageBuf, U16* status, U32* logInfo);

// "-eth x" and "-showeth".
[[nodiscard]] BOOLEAN ProgramETHPage(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN ShowEth(U32 pciHandle, U16* status, U32* logInfo);

#include "wendrop/primitiv/Ethernet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/PageLayout.h"
#include "wendrop/primitiv/Vpd.h"
#include "wendrop/util/StringHelpers.h"

using namespace wdimage;

CHAR ethString[ETH_STRING_SIZE];

namespace {

bool ethTokenTooLong = false;  // a token that does not fit ethString

// Where programming stopped: before anything was written, or at the reset.
enum class EthOutcome { Programmed, NotWritten, ResetFailed };

std::vector<std::string> split(const CHAR* text, CHAR separator) {
    std::vector<std::string> groups(1);
    for (const CHAR* c = text; *c != '\0' && *c != ' '; ++c) {
        if (*c == separator)
            groups.emplace_back();
        else
            groups.back() += *c;
    }
    return groups;
}

bool hexGroup(const std::string& group, U32 max, U32* value) {
    U32 low = 0, high = 0;
    if (group.empty() || !ConvertHex(group.c_str(), &low, &high) || high != 0 || low > max)
        return false;
    *value = low;
    return true;
}

template <typename Page>
[[nodiscard]] BOOLEAN readEthernetPage(U32 pciHandle, U8 pageNumber, Page** page, U16* status, U32* logInfo) {
    *page = nullptr;
    U8 version = 0;
    U16 length = 0;
    if (!ConfigReadHeader(pciHandle, MPI2_CONFIG_PAGETYPE_EXTENDED, pageNumber, &version,
                          MPI2_CONFIG_EXTPAGETYPE_ETHERNET, 0, &length, status, logInfo))
        return FALSE;
    // Never smaller than the record, whatever length the header gives.
    U32 size = length > sizeof(Page) ? length : sizeof(Page);
    auto* buffer = static_cast<Page*>(MemAlloc(size));
    if (buffer == nullptr) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Unable to allocate memory to page structure.\n");
        return FALSE;
    }
    if (!ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_EXTENDED, pageNumber, version,
                        MPI2_CONFIG_EXTPAGETYPE_ETHERNET, length,
                        MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, buffer, 0, status, logInfo)) {
        MemFree(buffer);
        return FALSE;
    }
    *page = buffer;
    return TRUE;
}

void refuse(const CHAR* keyword) {
    PrintClass(OUTPUT_SILENT, "\t\tERROR: Invalid value %s for %s.\n", ethString, keyword);
}

}  // namespace

[[nodiscard]] BOOLEAN GetETHString() {
    ethString[0] = '\0';
    if (!GetVPDString()) return FALSE;
    size_t length = std::strlen(vpdString);
    if (length >= ETH_STRING_SIZE) {
        ethTokenTooLong = true;
        return FALSE;
    }
    std::memcpy(ethString, vpdString, length + 1);
    return TRUE;
}

[[nodiscard]] BOOLEAN CopyETHString() {
    for (const CHAR* c = ethString; *c != '\0'; ++c)
        if (!VpdAppendByte(static_cast<U8>(*c))) return FALSE;
    return TRUE;
}

[[nodiscard]] BOOLEAN ParseMacAddress(U8* ptrMacAddr) {
    std::vector<std::string> groups = split(ethString, ':');
    if (groups.size() != 6) return FALSE;
    U8 mac[6];
    for (size_t i = 0; i < 6; ++i) {
        U32 value = 0;
        if (!hexGroup(groups[i], 0xFF, &value)) return FALSE;
        mac[5 - i] = static_cast<U8>(value);
    }
    std::memcpy(ptrMacAddr, mac, sizeof mac);
    return TRUE;
}

[[nodiscard]] BOOLEAN ParseIpAddress(VOID* ptrIpAddr, U8 ipV6) {
    if (ipV6) {
        std::vector<std::string> groups = split(ethString, ':');
        if (groups.size() != 8) return FALSE;
        U32 words[4] = {};
        for (size_t i = 0; i < 8; ++i) {
            U32 value = 0;
            if (!hexGroup(groups[i], 0xFFFF, &value)) return FALSE;
            words[3 - i / 2] |= value << (i % 2 == 0 ? 16 : 0);
        }
        std::memcpy(ptrIpAddr, words, sizeof words);
        return TRUE;
    }
    std::vector<std::string> groups = split(ethString, '.');
    if (groups.size() != 4) return FALSE;
    U32 address = 0;
    for (const std::string& group : groups) {
        U32 value = 0;
        if (!ConvertDec(group.c_str(), &value) || value > 0xFF) return FALSE;
        address = address << 8 | value;
    }
    std::memcpy(ptrIpAddr, &address, sizeof address);
    return TRUE;
}

[[nodiscard]] BOOLEAN ParseEthernetSettings(const U8* data, U32 dataSize, MPI2_CONFIG_PAGE_ETHERNET_1* page) {
    VpdStart(data, dataSize);
    ethTokenTooLong = false;
    bool ipV6 = false;
    bool failed = false;
    struct AddressField {
        const CHAR* keyword;
        MPI2_ETHERNET_IP_ADDR* field;
    };
    const AddressField addresses[] = {
        {"EP_STATIC_IP_ADDRESS", &page->StaticIpAddress},
        {"EP_STATIC_SUBNET_MASK", &page->StaticSubnetMask},
        {"EP_STATIC_GATEWAY_ADDRESS", &page->StaticGatewayIpAddress},
        {"EP_STATIC_DNS1_ADDRESS", &page->StaticDNS1IpAddress},
        {"EP_STATIC_DNS2_ADDRESS", &page->StaticDNS2IpAddress},
    };
    while (!failed && GetETHString()) {
        std::string keyword = ethString;
        auto address = std::find_if(std::begin(addresses), std::end(addresses),
                                    [&](const AddressField& a) { return keyword == a.keyword; });
        bool known = address != std::end(addresses) || keyword == "EP_HOST_NAME" ||
                     keyword == "EP_FLAGS" || keyword == "EP_MEDIASTATE_FLAGS" ||
                     keyword == "EP_MAC_ADDRESS" || keyword == "EP_IPV6";
        if (!known) break;  // any other word ends the settings
        bool haveValue = GetETHString();
        if (!haveValue && (VpdTokenRefused() || ethTokenTooLong)) break;
        if (keyword == "EP_FLAGS" || keyword == "EP_MEDIASTATE_FLAGS") {
            bool flags = keyword == "EP_FLAGS";
            if (!haveValue) {
                PrintClass(OUTPUT_SILENT, "%s",
                           flags ? "\t\tERROR: Unable to get flags value.\n"
                                 : "\t\tERROR: Unable to get media state flag value.\n");
                failed = true;
                break;
            }
            U32 low = 0, high = 0;
            if (!ConvertHex(ethString, &low, &high) || high != 0 || (!flags && low > 0xFF)) {
                refuse(keyword.c_str());
                failed = true;
            } else if (flags) {
                page->Flags = low;
            } else {
                page->MediaState = static_cast<U8>(low);
            }
            continue;
        }
        if (!haveValue) break;  // a keyword without a value sets nothing
        if (keyword == "EP_HOST_NAME") {
            // The image buffer holds this name only: the last name given wins.
            vpdOffset = 0;
            if (!CopyETHString()) {
                PrintClass(OUTPUT_SILENT, "\t\tERROR: Copying Host Name String.\n");
                failed = true;
                continue;
            }
            std::memset(page->HostName, 0, sizeof page->HostName);
            std::memcpy(page->HostName, rawData,
                        vpdOffset < sizeof page->HostName ? vpdOffset : sizeof page->HostName);
        } else if (keyword == "EP_MAC_ADDRESS") {
            if (!ParseMacAddress(page->MacAddress)) {
                refuse(keyword.c_str());
                failed = true;
            }
        } else if (keyword == "EP_IPV6") {
            // 0 or 1: another value would pick a form nobody asked for.
            U32 value = 0;
            if (!ConvertDec(ethString, &value) || value > 1) {
                refuse(keyword.c_str());
                failed = true;
            }
            ipV6 = value == 1;
        } else if (!ParseIpAddress(address->field, ipV6 ? 1 : 0)) {
            refuse(keyword.c_str());
            failed = true;
        }
    }
    if (VpdTokenRefused() || ethTokenTooLong) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Token too long or quote not closed in Ethernet file.\n");
        failed = true;
    }
    return failed ? FALSE : TRUE;
}

namespace {

EthOutcome programEth(U32 pciHandle, const U8* data, U32 dataSize, U16* status, U32* logInfo) {
    MPI2_CONFIG_PAGE_ETHERNET_1* page = nullptr;
    if (!ReadEthernetPage1(pciHandle, &page, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Unable to read page 1.\n");
        return EthOutcome::NotWritten;
    }
    EthOutcome outcome = EthOutcome::NotWritten;
    if (ParseEthernetSettings(data, dataSize, page)) {
        page->Header.PageType &= 0x0F;
        if (!WriteEthernetPage1(pciHandle, page, status, logInfo)) {
            // Nothing was written, so the adapter is not reset.
            PrintClass(OUTPUT_SILENT, "\tERROR: Failed to write the ethernet page 1.\n");
        } else {
            PrintClass(OUTPUT_SILENT, "\tResetting Adapter...\n\n");
            if (SendDiagReset(pciHandle, TRUE)) {
                PrintClass(OUTPUT_SILENT, "\tAdapter Successfully Reset\n\n");
                outcome = EthOutcome::Programmed;
            } else {
                PrintClass(OUTPUT_SILENT, "\tERROR: Adapter Reset Failed\n\n");
                // The page stays written: the user is told it is there, as
                // the reset's failure alone would let him think nothing changed.
                PrintClass(OUTPUT_SILENT,
                           "\tEthernet page 1 was written to NVRAM: its settings take effect when the "
                           "adapter is next reset.\n\n");
                outcome = EthOutcome::ResetFailed;
            }
        }
    }
    MemFree(page);
    return outcome;
}

}  // namespace

[[nodiscard]] BOOLEAN parseAndProgramEth(U32 pciHandle, const U8* data, U32 dataSize, U16* status, U32* logInfo) {
    return programEth(pciHandle, data, dataSize, status, logInfo) == EthOutcome::Programmed;
}

VOID PrintEthernetPage0(const MPI2_CONFIG_PAGE_ETHERNET_0* page) {
    CHAR hostName[sizeof page->HostName + 1] = {};
    std::memcpy(hostName, page->HostName, sizeof page->HostName);
    PrintClass(OUTPUT_SILENT, "\tHostName                           : %s\n", hostName);
    PrintClass(OUTPUT_SILENT, "\tNumber of Ethernet interfaces      : 0x%x\n", page->NumInterfaces);
    PrintClass(OUTPUT_SILENT, "\tEthernet Status                    : ");
    if ((page->Status & 0x1) == 0) {
        PrintClass(OUTPUT_SILENT, "Disabled\n");
    } else {
        PrintClass(OUTPUT_SILENT, "Enabled\n");
        PrintClass(OUTPUT_SILENT, "\tMedia State                        : ");
        PrintClass(OUTPUT_SILENT, "%s", (page->MediaState & 0x80) ? "Full Duplex, " : "Half Duplex, ");
        switch (page->MediaState & 0x7) {
        case 1: PrintClass(OUTPUT_SILENT, "Connected at 10 Mb/s\n"); break;
        case 2: PrintClass(OUTPUT_SILENT, "Connected at 100 Mb/s\n"); break;
        case 3: PrintClass(OUTPUT_SILENT, "Connected at 1 Gb/s\n"); break;
        default: PrintClass(OUTPUT_SILENT, "Not Connected\n"); break;
        }
        const U8* mac = page->MacAddress;
        PrintClass(OUTPUT_SILENT, "\tMAC Address                        : %02x:%02x:%02x:%02x:%02x:%02x\n",
                   mac[5], mac[4], mac[3], mac[2], mac[1], mac[0]);
        struct Shown {
            const MPI2_ETHERNET_IP_ADDR* address;
            const CHAR* v6;
            const CHAR* v4;
        };
        const Shown shown[] = {
            {&page->IpAddress,
             "\tIP Address                         : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
             "\tIP Address                         : %d.%d.%d.%d\n"},
            {&page->SubnetMask,
             "\tSubnet Mask                        : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
             "\tSubnet Mask                        : %d.%d.%d.%d\n"},
            {&page->GatewayIpAddress,
             "\tGateway IP Address                 : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
             "\tGateway IP Address                 : %d.%d.%d.%d\n"},
            {&page->DNS1IpAddress,
             "\tDNS1 Address                       : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
             "\tDNS1 Address                       : %d.%d.%d.%d\n"},
            {&page->DNS2IpAddress,
             "\tDNS2 Address                       : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
             "\tDNS2 Address                       : %d.%d.%d.%d\n"},
            {&page->DhcpIpAddress,
             "\tDHCP Address                       : %4x:%4x:%4x:%4x:%4x:%4x:%4x:%4x\n",
             "\tDHCP Address                       : %d.%d.%d.%d\n"},
        };
        for (const Shown& line : shown) {
            U32 w[4];
            std::memcpy(w, line.address, sizeof w);
            if (page->Status & 0x2)
                PrintClass(OUTPUT_SILENT, line.v6, w[3] >> 16, w[3] & 0xFFFF, w[2] >> 16,
                           w[2] & 0xFFFF, w[1] >> 16, w[1] & 0xFFFF, w[0] >> 16, w[0] & 0xFFFF);
            else
                PrintClass(OUTPUT_SILENT, line.v4, w[0] >> 24, (w[0] >> 16) & 0xFF,
                           (w[0] >> 8) & 0xFF, w[0] & 0xFF);
        }
    }
    PrintClass(OUTPUT_SILENT, "\n");
}

[[nodiscard]] BOOLEAN ReadEthernetPage0(U32 pciHandle, MPI2_CONFIG_PAGE_ETHERNET_0** page, U16* status,
                          U32* logInfo) {
    return readEthernetPage(pciHandle, 0, page, status, logInfo);
}

[[nodiscard]] BOOLEAN ReadEthernetPage1(U32 pciHandle, MPI2_CONFIG_PAGE_ETHERNET_1** page, U16* status,
                          U32* logInfo) {
    return readEthernetPage(pciHandle, 1, page, status, logInfo);
}

[[nodiscard]] BOOLEAN WriteEthernetPage1(U32 pciHandle, VOID* ptrPageBuf, U16* status, U32* logInfo) {
    return ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, ptrPageBuf, status,
                           logInfo);
}

[[nodiscard]] BOOLEAN ProgramETHPage(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Program Ethernet Interface\n\n");
    U32 file = 0;
    U32 size = 0;
    const U8* text = GetFileOne(&file) && GetFileSize(file, &size) ? GetFileData(file) : nullptr;
    EthOutcome outcome =
        text != nullptr ? programEth(pciHandle, text, size, status, logInfo) : EthOutcome::NotWritten;
    if (outcome == EthOutcome::NotWritten)
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Unable to program the ethernet page.\n");
    return outcome == EthOutcome::Programmed ? TRUE : FALSE;
}

BOOLEAN ShowEth(U32 pciHandle, U16* status, U32* logInfo) {
    MPI2_CONFIG_PAGE_ETHERNET_0* page = nullptr;
    // A page that cannot be read shows nothing and fails the command.
    const BOOLEAN read = ReadEthernetPage0(pciHandle, &page, status, logInfo);
    if (read) PrintEthernetPage0(page);
    MemFree(page);
    return read;
}

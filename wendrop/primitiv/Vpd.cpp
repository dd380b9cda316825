#include "wendrop/primitiv/Vpd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/PageLayout.h"
#include "wendrop/util/StringHelpers.h"

using namespace wdimage;

CHAR vpdString[VPD_TOKEN_MAX + 1];
U8 rawData[VPD_IMAGE_MAX];
U32 vpdOffset = 0;
U32 dataFieldLen = 0;

namespace {

const U8* vpdData = nullptr;  // the data cursor
const U8* vpdDataEnd = nullptr;
bool tokenRefused = false;
bool imageFull = false;
// The resource being filled: where its tag lies and the length it declares.
bool resourceOpen = false;
U32 resourceAt = 0;
U32 resourceDeclared = 0;

bool endOfData() { return vpdData == nullptr || vpdData >= vpdDataEnd; }

bool tokenIs(const CHAR* word) { return std::strcmp(vpdString, word) == 0; }

// A hexadecimal value after its two-character prefix, at most max.
bool hexValue(U32 max, U32* value) {
    const CHAR* digits = std::strlen(vpdString) >= 2 ? vpdString + 2 : "";
    U32 low = 0, high = 0;
    if (std::strlen(vpdString) < 2 || !ConvertHex(digits, &low, &high) || high != 0 || low > max) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed to convert to a number %s\n", digits);
        return false;
    }
    *value = low;
    return true;
}

bool appendWord(U32 value) {
    return VpdAppendByte(static_cast<U8>(value)) && VpdAppendByte(static_cast<U8>(value >> 8));
}

// The declared length of a value against what it holds.
bool lengthAgrees(const CHAR* value, U32 declared, U32 actual) {
    if (declared == actual) return true;
    PrintClass(OUTPUT_SILENT, "\t\tERROR: VPD Value \"%s\"\n\t\tExpected Length %X Actual Length %X.\n",
               value, declared, actual);
    return false;
}

// Ends the resource being filled: the length its header declares must be
// what its fields take, or the page is read past them or short of them.
bool closeResource() {
    if (!resourceOpen) return true;
    resourceOpen = false;
    U32 held = vpdOffset - (resourceAt + 3);
    if (held == resourceDeclared) return true;
    PrintClass(OUTPUT_SILENT, "\t\tERROR: VPD Tag %02X\n\t\tExpected Length %X Actual Length %X.\n",
               rawData[resourceAt], resourceDeclared, held);
    return false;
}

void printField(const U8* vpd, U32 at, U32 length) {
    std::string text(reinterpret_cast<const char*>(vpd + at), length);
    text.resize(std::strlen(text.c_str()));  // the text ends at a zero byte
    PrintClass(OUTPUT_SILENT, "%s", text.c_str());
}

}  // namespace

VOID VpdStart(const U8* data, U32 dataSize) {
    vpdData = data;
    vpdDataEnd = data != nullptr ? data + dataSize : nullptr;
    vpdOffset = 0;
    dataFieldLen = 0;
    tokenRefused = false;
    imageFull = false;
    resourceOpen = false;
    resourceAt = resourceDeclared = 0;
    vpdString[0] = '\0';
    std::memset(rawData, 0, sizeof rawData);
}

BOOLEAN VpdTokenRefused() { return tokenRefused || imageFull; }

[[nodiscard]] BOOLEAN GetVPDString() {
    // At the end of the data the last token stays the current one.
    if (tokenRefused) return FALSE;
    while (!endOfData()) {
        CHAR c = static_cast<CHAR>(*vpdData);
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ' || c == '=') {
            ++vpdData;
        } else if (c == ';') {
            while (!endOfData() && *vpdData != '\n') ++vpdData;
        } else {
            break;
        }
    }
    if (endOfData()) return FALSE;
    CHAR token[VPD_TOKEN_MAX + 1];
    U32 length = 0;
    bool quoted = false;
    while (!endOfData()) {
        CHAR c = static_cast<CHAR>(*vpdData++);
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == '=' || c == '\n' || c == '\r' || c == ' ')) break;
        if (length == VPD_TOKEN_MAX) {
            tokenRefused = true;
            break;
        }
        token[length++] = c;
    }
    if (quoted) tokenRefused = true;  // the data ended inside quotes
    if (tokenRefused) {
        vpdString[0] = '\0';
        return FALSE;
    }
    std::memcpy(vpdString, token, length);
    vpdString[length] = '\0';
    return TRUE;
}

[[nodiscard]] BOOLEAN VpdAppendByte(U8 value) {
    if (vpdOffset >= VPD_IMAGE_MAX) {
        imageFull = true;
        return FALSE;
    }
    rawData[vpdOffset++] = value;
    return TRUE;
}

[[nodiscard]] BOOLEAN CopyVPDString() {
    for (const CHAR* c = vpdString; *c != '\0'; ++c)
        if (!VpdAppendByte(static_cast<U8>(*c))) return FALSE;
    return TRUE;
}

U8 calcVPDChecksum(const U8* PtrData, U32 Length) {
    U8 sum = 0;
    for (U32 i = 0; PtrData != nullptr && i < Length; ++i) sum = static_cast<U8>(sum + PtrData[i]);
    return static_cast<U8>(0x100 - sum);
}

[[nodiscard]] BOOLEAN GetIDStringInfo() {
    static const CHAR* const kKeys[] = {"LR_ID_STRING_TAG", "LR_ID_STRING_LENGTH", "LR_ID_STRING"};
    static const CHAR* const kMissing[] = {"\t\tFailed find value after ID_STR_TAG\n",
                                           "\t\tFailed to find value after ID_STR_LEN\n",
                                           "\t\tFailed to find value after ID_STR\n"};
    int step = 0;
    U32 declared = 0;
    while (step < 3 && GetVPDString()) {
        if (!tokenIs(kKeys[step])) continue;
        if (!GetVPDString()) {
            if (!VpdTokenRefused()) PrintClass(OUTPUT_SILENT, "%s", kMissing[step]);
            break;
        }
        U32 value = 0;
        switch (step) {
        case 0:
            if (!hexValue(0xFF, &value)) continue;
            if (!VpdAppendByte(static_cast<U8>(value))) return FALSE;
            break;
        case 1:
            if (!hexValue(0xFFFF, &value)) continue;
            if (!appendWord(value)) return FALSE;
            declared = value;
            break;
        default:
            if (!CopyVPDString()) return FALSE;
            if (!lengthAgrees(vpdString, declared, static_cast<U32>(std::strlen(vpdString))))
                return FALSE;
            break;
        }
        ++step;
    }
    if (step < 3 && !VpdTokenRefused())
        PrintClass(OUTPUT_SILENT, "\t\tERROR parsing VPD ID_STRING not found!\n");
    return step == 3 ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN GetVPDTagInfo() {
    if (!GetVPDString()) {
        if (!VpdTokenRefused()) PrintClass(OUTPUT_SILENT, "\t\tFailed to VPD Tag Token.\n");
        return FALSE;
    }
    int step = 0;  // 0: the tag's value, 1: LR_VPD_LENGTH and its value
    U32 at = vpdOffset;
    do {
        if (step == 0) {
            U32 tag = 0;
            if (hexValue(0xFF, &tag)) {
                at = vpdOffset;
                if (!VpdAppendByte(static_cast<U8>(tag))) return FALSE;
                step = 1;
                continue;
            }
        } else if (tokenIs("LR_VPD_LENGTH")) {
            if (!GetVPDString()) return FALSE;
            U32 length = 0;
            if (hexValue(0xFFFF, &length)) {
                if (!appendWord(length)) return FALSE;
                resourceOpen = true;
                resourceAt = at;
                resourceDeclared = length;
                return TRUE;
            }
            continue;
        }
        PrintClass(OUTPUT_SILENT, "\t\tFailed to match String %d.\n", step);
    } while (GetVPDString());
    return FALSE;
}

[[nodiscard]] BOOLEAN LoadVPDKeywordInfo() {
    // The keyword's two characters.
    if (!GetVPDString() || std::strlen(vpdString) != 2) {
        if (!VpdTokenRefused())
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Invalid VPD_KEYWORD - Value pair.\n\n");
        return FALSE;
    }
    if (!CopyVPDString()) return FALSE;
    // Its length.
    bool found = false;
    while (!found && GetVPDString()) found = tokenIs("VPD_LENGTH");
    if (!found) return FALSE;
    U32 length = 0, high = 0;
    if (!GetVPDString() || std::strlen(vpdString) < 2 ||
        !ConvertHex(vpdString + 2, &length, &high) || high != 0 || length > 0xFF) {
        if (!VpdTokenRefused())
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Invalid VPD_LENGTH - Value pair.\n\n");
        return FALSE;
    }
    dataFieldLen = length;
    if (!VpdAppendByte(static_cast<U8>(length))) return FALSE;
    // Its data.
    found = false;
    while (!found && GetVPDString()) found = tokenIs("VPD_DATA");
    if (!found) return FALSE;
    if (!GetVPDString()) {
        if (!VpdTokenRefused())
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Invalid LR_ID_STRING - Value pair.\n\n");
        return FALSE;
    }
    if (tokenIs("RESERVED")) {
        for (U32 i = 0; i < dataFieldLen; ++i)
            if (!VpdAppendByte(0)) return FALSE;
        return TRUE;
    }
    if (tokenIs("CHECKSUM")) {
        // The checksum is one byte.
        if (!lengthAgrees(vpdString, dataFieldLen, 1)) return FALSE;
        return VpdAppendByte(calcVPDChecksum(rawData, vpdOffset));
    }
    if (!lengthAgrees(vpdString, dataFieldLen, static_cast<U32>(std::strlen(vpdString)))) return FALSE;
    return CopyVPDString();
}

[[nodiscard]] BOOLEAN parseVpd(const U8* data, U32 dataSize, U8** outputData, U32* outputSize) {
    VpdStart(data, dataSize);
    bool failed = !GetIDStringInfo();
    while (!failed && GetVPDString()) {
        if (tokenIs("VPD_KEYWORD")) {
            if (!LoadVPDKeywordInfo()) {
                if (VpdTokenRefused()) break;
                PrintClass(OUTPUT_SILENT, "\t\tERROR parsing VPD keyword information! %s\n", vpdString);
                failed = true;
            }
        } else if (tokenIs("LR_VPD_TAG")) {
            if (!closeResource()) {
                failed = true;
            } else if (!GetVPDTagInfo()) {
                if (VpdTokenRefused()) break;
                PrintClass(OUTPUT_SILENT, "\t\tERROR parsing VPD tag info not found! %s\n", vpdString);
                failed = true;
            }
        } else if (tokenIs("SR_END_TAG")) {
            if (!closeResource()) {
                failed = true;
            } else if (!VpdAppendByte(0x78)) {
                break;
            }
        } else {
            break;  // any other word ends the description
        }
    }
    if (!failed && !tokenRefused && !imageFull && !closeResource()) failed = true;
    if (tokenRefused) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Token too long or quote not closed in VPD file.\n");
        failed = true;
    } else if (imageFull) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: VPD image larger than %u bytes.\n", VPD_IMAGE_MAX);
        failed = true;
    }
    if (failed) return FALSE;
    auto* copy = static_cast<U8*>(MemAlloc(vpdOffset));
    if (copy == nullptr) return FALSE;
    std::memcpy(copy, rawData, vpdOffset);
    *outputData = copy;
    *outputSize = vpdOffset;
    PrintClass(OUTPUT_SILENT, "\t\tFile Successfully Parsed\n");
    return TRUE;
}

[[nodiscard]] BOOLEAN PrintVpd(const MPI2_CONFIG_PAGE_MAN_1* mfgPage1) {
    if (mfgPage1 == nullptr || mfgPage1->VPD[0] != 0x82) {
        PrintClass(OUTPUT_SILENT, "\n VPD information is not programmed on this controller \n");
        return TRUE;
    }
    const U8* vpd = mfgPage1->VPD;
    constexpr U32 kArea = sizeof mfgPage1->VPD;
    U32 nameLength = vpd[1] | static_cast<U32>(vpd[2]) << 8;
    PrintClass(OUTPUT_SILENT, "\n===============================================================================");
    PrintClass(OUTPUT_SILENT, "\nVITAL PRODUCT DATA ");
    PrintClass(OUTPUT_SILENT, "\n================== ");
    PrintClass(OUTPUT_SILENT, "\n Product Name   : ");
    printField(vpd, 3, std::min(nameLength, kArea - 3));
    bool complete = false;
    U32 position = 3 + nameLength;  // lengths never take the walk past the area
    while (position < kArea) {
        U8 tag = vpd[position];
        if (tag < 0x81) {
            complete = tag == 0x78;
            break;
        }
        if (position + 3 > kArea) break;
        U32 length = vpd[position + 1] | static_cast<U32>(vpd[position + 2]) << 8;
        U32 field = position + 3;
        U32 end = std::min(field + length, kArea);
        while (field + 3 <= end) {
            U8 first = vpd[field], second = vpd[field + 1];
            U32 dataLength = vpd[field + 2];
            U32 dataAt = field + 3;
            U32 shown = std::min(dataLength, end - dataAt);
            if (first == 'R' && second == 'V') {
                PrintClass(OUTPUT_SILENT, "\n %c%c             : 0x%02x ", first, second,
                           shown > 0 ? vpd[dataAt] : 0);
            } else {
                PrintClass(OUTPUT_SILENT, "\n %c%c             : ", first, second);
                printField(vpd, dataAt, shown);
            }
            field = dataAt + dataLength;
        }
        position += 3 + length;
    }
    PrintClass(OUTPUT_SILENT, "\n===============================================================================");
    PrintClass(OUTPUT_SILENT, "\n");
    if (!complete) {
        PrintClass(OUTPUT_SILENT, "\n VPD information incomplete \n");
        return FALSE;
    }
    return TRUE;
}

[[nodiscard]] BOOLEAN readManPage1(U32 pciHandle, VOID* mfgPage1, U16* status, U32* logInfo) {
    return ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 1, 0, 0,
                          sizeof(MPI2_CONFIG_PAGE_MAN_1), MPI2_CONFIG_ACTION_PAGE_READ_NVRAM,
                          mfgPage1, 0, status, logInfo);
}

[[nodiscard]] BOOLEAN ProgramVpd(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Parse VPD\n\n");
    bool done = false;
    U32 file = 0;
    U32 size = 0;
    const U8* text = GetFileOne(&file) && GetFileSize(file, &size) ? GetFileData(file) : nullptr;
    U8* image = nullptr;
    U32 imageSize = 0;
    if (text != nullptr && parseVpd(text, size, &image, &imageSize)) {
        MPI2_CONFIG_PAGE_MAN_1 page{};
        // The write sends as many bytes as the page's header says: never
        // more than the page read.
        if (readManPage1(pciHandle, &page, status, logInfo) &&
            page.Header.PageLength * 4u <= sizeof page) {
            PrintClass(OUTPUT_SILENT, "\t\tManufacturing Page 1 Read Successfully\n");
            std::memcpy(page.VPD, image, imageSize);
            if (ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, &page, status,
                                logInfo)) {
                PrintClass(OUTPUT_SILENT, "\t\tManufacturing Page 1 Written Successfully\n");
                done = true;
            } else {
                PrintClass(OUTPUT_SILENT, "\t\tProgramming VPD is not supported on this platform!\n");
            }
        }
    }
    MemFree(image);
    if (!done) PrintClass(OUTPUT_ERROR, "\t\tERROR:  VPD programming failed!\n\n");
    return done ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN ShowVpd(U32 pciHandle, U16* status, U32* logInfo) {
    auto* page = static_cast<MPI2_CONFIG_PAGE_MAN_1*>(MemAlloc(sizeof(MPI2_CONFIG_PAGE_MAN_1)));
    if (page == nullptr) return FALSE;
    BOOLEAN result = FALSE;
    if (readManPage1(pciHandle, page, status, logInfo)) result = PrintVpd(page);
    MemFree(page);
    return result;
}

#include "wendrop/primitiv/AdapterTests.h"

#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/BiosImage.h"
#include "wendrop/primitiv/ConfigPages.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/util/StringHelpers.h"

using namespace wdimage;

namespace {

constexpr U32 kInvalidVersion = 0xFFFFFFFF;

struct LinkRateName {
    U8 rate;
    const CHAR* name;
};

constexpr LinkRateName kLinkRateNames[] = {
    {0, "Link Down"}, {1, "Link Down"}, {2, "Link Down"}, {8, "1.5 Gbps"}, {9, "3.0 Gbps"},
    {10, "6.0 Gbps"},
#if !WENDROP_GEN2
    {11, "12.0 Gbps"},
#endif
};

// The logical rates each "-testls" code stands for.
struct LinkCode {
    U32 code;
    U8 rates[2];
    U8 rateCount;
};

#if WENDROP_GEN2
constexpr LinkCode kLinkCodes[] = {{0, {0, 1}, 2}, {1, {8}, 1}, {2, {9}, 1}, {3, {10}, 1}};
#else
constexpr LinkCode kLinkCodes[] = {{0, {0, 1}, 2}, {1, {9}, 1}, {2, {10}, 1}, {3, {11}, 1}};
#endif

// The version word of the command's text, with the Part's two refusals.
[[nodiscard]] U32 versionArgument(const CHAR* missing, const CHAR* badFormat) {
    CHAR* text = nullptr;
    if (!GetString(&text)) {
        PrintClass(OUTPUT_SILENT, "%s", missing);
        return kInvalidVersion;
    }
    U32 version = GetVersionFromString(text);
    if (version == kInvalidVersion) PrintClass(OUTPUT_SILENT, "%s", badFormat);
    return version;
}

bool uploadedVersion(U32 pciHandle, U8 imageType, U16* status, U32* logInfo, U32* version) {
    U8* image = nullptr;
    U32 size = 0;
    if (!HandleFirmwareUpload(pciHandle, imageType, &image, &size, 0, status, logInfo)) return false;
    *version = imageType == MPI2_FW_UPLOAD_ITYPE_FW_FLASH ? GetFWVersion(image, size)
                                                          : GetBiosVersion(image, size, PCI_CODE_TYPE_ANY);
    MemFree(image);
    return true;
}

// PORT ENABLE, then SAS IO unit page 0.
bool readLinks(U32 pciHandle, U16* status, U32* logInfo, std::vector<U8>* page) {
    if (!SendPortEnable(pciHandle, 0, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\tSending Port Enable Failed!\n\n");
        return false;
    }
    if (!readSasIoUnit0(pciHandle, page, status, logInfo)) {
        PrintClass(OUTPUT_DEBUG, "\tError reading SAS IO Unit Page 0\n");
        return false;
    }
    return true;
}

// The PHY's logical rate, when its entry lies inside the page.
bool phyRate(const std::vector<U8>& page, U32 phy, U8* rate) {
    MPI2_SAS_IO_UNIT0_PHY_DATA data{};
    if (!PageRecord(page, sizeof(MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD) + phy * sizeof data, &data))
        return false;
    *rate = data.NegotiatedLinkRate >> 4;
    return true;
}

[[nodiscard]] U32 phyCount(const std::vector<U8>& page) {
    MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD head{};
    PageRecord(page, 0, &head);
    return head.NumPhys;
}

}  // namespace

const CHAR* GetPhyLinkStateString(U8 linkRate) {
    for (const LinkRateName& row : kLinkRateNames)
        if (row.rate == linkRate) return row.name;
    return "Unknown!";
}

namespace {

// The texts and the region of one version test.
struct VersionTest {
    const CHAR* operation;
    const CHAR* missing;
    const CHAR* badFormat;
    U8 imageType;
    const CHAR* passed;
    const CHAR* failed;
};

[[nodiscard]] BOOLEAN testVersion(const VersionTest& test, U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "%s", test.operation);
    U32 wanted = versionArgument(test.missing, test.badFormat);
    U32 found = 0;
    bool passed = wanted != kInvalidVersion &&
                  uploadedVersion(pciHandle, test.imageType, status, logInfo, &found) && found == wanted;
    PrintClass(OUTPUT_SILENT, "%s", passed ? test.passed : test.failed);
    return passed ? TRUE : FALSE;
}

}  // namespace

[[nodiscard]] BOOLEAN TestFirmware(U32 pciHandle, U16* status, U32* logInfo) {
    static constexpr VersionTest kTest = {
        "\tExecuting Operation: Test Firmware Version\n\n",
        "\tERROR: Failed to get Firmware Version from command line!\n\n",
        "\tERROR: Format of Firmware Version specified is not correct!\n\n",
        MPI2_FW_UPLOAD_ITYPE_FW_FLASH,
        "\tFirmware Version check SUCCESSFUL!\n\n",
        "\tFirmware Version check FAILED!\n\n"};
    return testVersion(kTest, pciHandle, status, logInfo);
}

[[nodiscard]] BOOLEAN TestBios(U32 pciHandle, U16* status, U32* logInfo) {
    static constexpr VersionTest kTest = {
        "\tExecuting Operation: Test BIOS Version\n\n",
        "\tERROR: Failed to get BIOS Version from command line!\n\n",
        "\tERROR: Format of BIOS Version specified is not correct!\n\n",
        MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH,
        "\tBIOS Version check SUCCESSFUL!\n\n",
        "\tBIOS Version check FAILED!\n\n"};
    return testVersion(kTest, pciHandle, status, logInfo);
}

[[nodiscard]] BOOLEAN TestLinkState(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Test Link State\n\n");
    U32 phy = 0, phyHigh = 0, code = 0, codeHigh = 0;
    const bool given = GetIntOneLow(&phy) && GetIntOneHigh(&phyHigh) && GetIntTwoLow(&code) &&
                       GetIntTwoHigh(&codeHigh);
    std::vector<U8> page;
    bool passed = false;
    if (readLinks(pciHandle, status, logInfo, &page)) {
        U8 rate = 0;
        if (!given || phyHigh != 0 || phy >= phyCount(page) || !phyRate(page, phy, &rate)) {
            PrintClass(OUTPUT_SILENT, "\tERROR: PHY specified is not valid!\n\n");
        } else if (codeHigh != 0 || code > 3) {
            PrintClass(OUTPUT_SILENT, "\tERROR: Link Rate code specified is not valid!\n\n");
        } else {
            const LinkCode& row = kLinkCodes[code];
            for (U8 i = 0; i < row.rateCount; ++i)
                if (row.rates[i] == rate) passed = true;
        }
    }
    PrintClass(OUTPUT_SILENT, passed ? "\tTest Link State PASSED!\n\n" : "\tTest Link State FAILED!\n\n");
    return passed ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN TestLinkStateAll(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Test Link State ALL\n\n");
    std::vector<U8> page;
    bool read = readLinks(pciHandle, status, logInfo, &page);
    if (read) {
        U32 count = phyCount(page);
        for (U32 phy = 0; phy < count; ++phy) {
            U8 rate = 0;
            if (!phyRate(page, phy, &rate)) break;
#if WENDROP_GEN2
            PrintClass(OUTPUT_SILENT, "\tPhy %d: %s\n", static_cast<int>(phy), GetPhyLinkStateString(rate));
#else
            PrintClass(OUTPUT_SILENT, "\tPhy %X: %s\n", phy, GetPhyLinkStateString(rate));
#endif
        }
        PrintClass(OUTPUT_SILENT, "\n");
    }
    PrintClass(OUTPUT_SILENT, read ? "\tTest Link State All PASSED!\n\n" : "\tTest Link State All FAILED!\n\n");
    return read ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN TestProductId(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Test Product ID\n\n");
    U32 wanted = 0, wantedHigh = 0;
    const bool given = GetIntOneLow(&wanted) && GetIntOneHigh(&wantedHigh);
    U8* image = nullptr;
    U32 size = 0;
    U16 found = 0;
    bool uploaded = HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, &image, &size, 0,
                                         status, logInfo);
    if (uploaded) found = GetProdId(image, size);
    MemFree(image);
    bool passed = uploaded && given && wantedHigh == 0 && wanted == found;
    if (passed)
        PrintClass(OUTPUT_SILENT, "\tTest Product ID PASSED!\n\n");
    else if (!uploaded)
        // The image that holds the id could not be read: no id is shown.
        PrintClass(OUTPUT_SILENT, "\tTest Product ID FAILED! (Prod Id = Unread)\n\n");
    else
        PrintClass(OUTPUT_SILENT, "\tTest Product ID FAILED! (Prod Id = 0x%x)\n\n", found);
    return passed ? TRUE : FALSE;
}

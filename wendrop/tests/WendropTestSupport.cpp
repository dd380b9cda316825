#include "wendrop/tests/WendropTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "wendrop/init/Entry.h"
#include "wendrop/intrfc/Help.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/FlashOps.h"
#include "wendrop/primitiv/OptionFlags.h"

namespace wdtest {

namespace {

void setStatus(U16* status, U16 value) {
    if (status != nullptr) *status = value;
}

}  // namespace

BOOLEAN FakeAdapter::DiagReset(U32) {
    journal.push_back("reset");
    return resetFails ? FALSE : TRUE;
}

BOOLEAN FakeAdapter::FirmwareDownload(U32, U8 imageType, const VOID* address, U32 length, U32 offset,
                                      BOOLEAN, U16*, U32*) {
    journal.push_back("download " + std::to_string(imageType));
    if (downloadFails || offset != 0) return FALSE;
    Bytes data(static_cast<const U8*>(address), static_cast<const U8*>(address) + length);
    if (downloadCorrupts && !data.empty()) data[data.size() / 2] ^= 0xFF;
    regions[imageType] = data;
    if (imageType == 0x01) regions[0x05] = data;
    return TRUE;
}

BOOLEAN FakeAdapter::FirmwareUpload(U32, U8 imageType, VOID* address, U32 length, U32 offset,
                                    U32* replyLength, U16* iocStatus, U32*) {
    journal.push_back("upload " + std::to_string(imageType));
    auto region = regions.find(imageType);
    U32 size = region != regions.end() ? static_cast<U32>(region->second.size()) : 0;
    *replyLength = size;
    const bool downloaded =
        std::any_of(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("download ", 0) == 0; });
    if (readBackFails && downloaded) {
        setStatus(iocStatus, 0x0004);
        return FALSE;
    }
    if (uploadIocStatus != 0 || region == regions.end()) {
        setStatus(iocStatus, uploadIocStatus != 0 ? uploadIocStatus : 0x0001);
        return FALSE;
    }
    if (length == 0) return TRUE;
    if (offset > size || length > size - offset) return FALSE;
    std::memcpy(address, region->second.data() + offset, length);
    return TRUE;
}

BOOLEAN FakeAdapter::ToolBoxClean(U32, U32 flags, U16* iocStatus, U32*) {
    journal.push_back("clean " + std::to_string(flags));
    *iocStatus = cleanIocStatus;
    return TRUE;
}

BOOLEAN FakeAdapter::ConfigReadHeader(U32, U8 pageType, U8 pageNum, U8 extPageType, U32,
                                      U16* pageLength, U16* iocStatus, U32*) {
    auto found = pages.find({pageType, pageNum, extPageType});
    if (found == pages.end() || readIocStatus != 0) {
        setStatus(iocStatus, readIocStatus != 0 ? readIocStatus : 0x0022);
        return FALSE;
    }
    *pageLength = static_cast<U16>(found->second.current.size());
    return TRUE;
}

BOOLEAN FakeAdapter::ConfigReadPage(U32, U8 pageType, U8 pageNum, U8 extPageType, U16 pageLength,
                                    U8 action, VOID* cfgPage, U32, U16* iocStatus, U32*) {
    journal.push_back("read " + std::to_string(pageType) + "/" + std::to_string(pageNum) + " " +
                      std::to_string(action));
    auto found = pages.find({pageType, pageNum, extPageType});
    if (found == pages.end() || readIocStatus != 0) {
        setStatus(iocStatus, readIocStatus != 0 ? readIocStatus : 0x0022);
        return FALSE;
    }
    const Bytes& copy = action == 6 ? found->second.nvram
                        : action == 5 ? found->second.defaults
                                      : found->second.current;
    std::memcpy(cfgPage, copy.data(), std::min<size_t>(pageLength, copy.size()));
    return TRUE;
}

BOOLEAN FakeAdapter::ConfigWritePage(U32, U8 action, U32, VOID* cfgPage, U16* iocStatus, U32*) {
    const auto* bytes = static_cast<const U8*>(cfgPage);
    U8 type = bytes[3] & 0x0F;
    U8 number = bytes[2];
    U8 extType = 0;
    U32 length = bytes[1] * 4u;
    if (type == 0x0F) {
        extType = bytes[6];
        length = (bytes[4] | bytes[5] << 8) * 4u;
    }
    journal.push_back("write " + std::to_string(type) + "/" + std::to_string(number) + " " +
                      std::to_string(action));
    if (writeIocStatus != 0) {
        setStatus(iocStatus, writeIocStatus);
        return FALSE;
    }
    FakePage& target = pages[{type, number, extType}];
    (action == 4 ? target.nvram : target.current).assign(bytes, bytes + length);
    return TRUE;
}

Bytes MakePage(U8 type, U8 number, std::size_t size, U8 extType) {
    Bytes page(size, 0);
    page[2] = number;
    if (extType != 0) {
        page[3] = 0x0F;
        page[4] = static_cast<U8>(size / 4);
        page[5] = static_cast<U8>(size / 4 >> 8);
        page[6] = extType;
    } else {
        page[1] = static_cast<U8>(size / 4);
        page[3] = type;
    }
    return page;
}

void SetPage(FakeAdapter& adapter, const Bytes& page, U8 type, U8 number, U8 extType) {
    FakePage& copies = adapter.page(type, number, extType);
    copies.current = copies.nvram = copies.defaults = page;
}

WendropFixture::WendropFixture(std::string input) : console(std::move(input)) {
    CleanMemory();
    InitManager();
    PalResetFiles();
    PalClearIocStates();
    DisableLogging();
    ResetOptionFlags();
    InitializeHostBootLimitData();
    ResetHelpPaging();
    gNVDATAImageNumber = 0;
    PalSetConsole(&console);
    PalSetAdapterRequests(&adapter);
}

WendropFixture::~WendropFixture() {
    CleanMemory();
    PalResetFiles();
    DisableLogging();
    ResetOptionFlags();
    PalSetConsole(nullptr);
    PalSetAdapterRequests(nullptr);
    PalSetDriverBinding(nullptr);
}

void WendropFixture::addAdapter(U16 deviceId, U8 revision, U16 ssvid, U16 ssid, U8 bus, U8 device,
                                U8 function) {
    U32 handle = 0x01000000 + adapterCount;
    EXPECT_TRUE(CreateAdapter(handle, adapterCount, 0x1000, deviceId, ssvid, ssid, revision, device,
                              function, bus, 0));
    PalRecordAdapter(adapterCount, handle);
    ++adapterCount;
}

void WendropFixture::select(U32 number) {
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next)
        if (entry->adapterNum == number) adapterSelected = entry;
}

bool WendropFixture::run(const std::vector<std::string>& words, bool adaptersFound) {
    std::vector<std::string> storage;
    storage.push_back("wendrop");
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<CHAR*> argv;
    for (std::string& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
    return UserInterfaceEntry(static_cast<U32>(storage.size()), argv.data(), TRUE,
                              adaptersFound ? TRUE : FALSE) != FALSE;
}

ScratchDir::ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/wendrop-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) root = buffer.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
}

std::string ScratchDir::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path(name);
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ScratchDir::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(path(name)));
}

}  // namespace wdtest

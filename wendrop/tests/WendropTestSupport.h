// Test helpers of the flash utility: a console with scripted input that
// keeps what was written, an adapter whose flash regions and configuration
// pages live in memory, a scratch directory, and a run of one command line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "wendrop/pal/linux/Pal.h"
#include "wendrop/tests/ImageBuilder.h"

namespace wdtest {

class ScriptedConsole : public PalConsole {
public:
    explicit ScriptedConsole(std::string input = {}) : input(std::move(input)) {}
    void write(const char* text, std::size_t length) override { output.append(text, length); }
    int getChar() override {
        return position < input.size() ? static_cast<unsigned char>(input[position++]) : -1;
    }
    std::string input;
    std::size_t position = 0;
    std::string output;
};

// One page and its three copies.
struct FakePage {
    Bytes current;
    Bytes nvram;
    Bytes defaults;
};

// An adapter whose flash regions (by upload type) and configuration pages
// are kept here. A download of the firmware lands in the firmware and the
// backup regions, as a real flash does.
class FakeAdapter : public PalAdapterRequests {
public:
    BOOLEAN DiagReset(U32 handle) override;
    BOOLEAN FirmwareDownload(U32 handle, U8 imageType, const VOID* address, U32 length, U32 offset,
                             BOOLEAN lastSegment, U16* iocStatus, U32* iocLogInfo) override;
    BOOLEAN FirmwareUpload(U32 handle, U8 imageType, VOID* address, U32 length, U32 offset,
                           U32* replyLength, U16* iocStatus, U32* iocLogInfo) override;
    BOOLEAN ToolBoxClean(U32 handle, U32 flags, U16* iocStatus, U32* iocLogInfo) override;
    BOOLEAN ConfigReadHeader(U32 handle, U8 pageType, U8 pageNum, U8 extPageType, U32 pageAddress,
                             U16* pageLength, U16* iocStatus, U32* iocLogInfo) override;
    BOOLEAN ConfigReadPage(U32 handle, U8 pageType, U8 pageNum, U8 extPageType, U16 pageLength,
                           U8 action, VOID* cfgPage, U32 pageAddress, U16* iocStatus,
                           U32* iocLogInfo) override;
    BOOLEAN ConfigWritePage(U32 handle, U8 action, U32 pageAddress, VOID* cfgPage, U16* iocStatus,
                            U32* iocLogInfo) override;

    using PageKey = std::tuple<U8, U8, U8>;  // page type, number, extended type
    FakePage& page(U8 type, U8 number, U8 extType = 0) { return pages[{type, number, extType}]; }

    std::map<U8, Bytes> regions;
    std::map<PageKey, FakePage> pages;
    std::vector<std::string> journal;  // "upload 1", "download 2", "write 9/1 nvram", "reset"
    U16 uploadIocStatus = 0;            // answered to every upload
    bool downloadFails = false;
    bool downloadCorrupts = false;  // stores a changed copy
    bool readBackFails = false;     // every upload after a download is refused (IOC status 4)
    U16 writeIocStatus = 0;         // answered to every page write
    U16 readIocStatus = 0;          // answered to every page read
    U16 cleanIocStatus = 0;         // answered to every toolbox clean
    bool resetFails = false;
};

// A configuration page of that many bytes with its header filled in (an
// extended header when extType is not 0); the rest zeros.
Bytes MakePage(U8 type, U8 number, std::size_t size, U8 extType = 0);
// The page in all three copies.
void SetPage(FakeAdapter& adapter, const Bytes& page, U8 type, U8 number, U8 extType = 0);

// Every global of the utility back to its start; the console and the
// adapter requests installed for one test, removed again at its end.
class WendropFixture {
public:
    explicit WendropFixture(std::string input = {});
    ~WendropFixture();
    WendropFixture(const WendropFixture&) = delete;
    WendropFixture& operator=(const WendropFixture&) = delete;

    // An adapter in the list (handle 0x01000000 + number), recorded
    // operational.
    void addAdapter(U16 deviceId = 0x0097, U8 revision = 1, U16 ssvid = 0x1000, U16 ssid = 0x3090,
                    U8 bus = 3, U8 device = 0, U8 function = 0);
    // Selects adapter n as "-c" would, without its messages.
    void select(U32 number);
    // The banner-less run of one command line (words after the program
    // name); the result of UserInterfaceEntry.
    bool run(const std::vector<std::string>& words, bool adaptersFound = true);
    std::string output() const { return console.output; }
    void clearOutput() { console.output.clear(); }

    ScriptedConsole console;
    FakeAdapter adapter;
    U32 adapterCount = 0;
};

// A directory of its own for the files of one test, removed at its end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return root + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const;
    std::string write(const std::string& name, const Bytes& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::string root;
};

}  // namespace wdtest

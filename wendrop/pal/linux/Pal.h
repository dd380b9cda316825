// The platform layer: the flash utility's only way to memory, files, the
// console and the adapters. The adapter requests reach the message-passing
// library through one PalAdapterRequests implementation; the IOC state of
// every adapter is emulated here, never read from the adapter.
#pragma once

#include <cstddef>
#include <string>

#include "wendrop/util/WdTypes.h"

// ---- start and end ----
// Numbers and frees the file slots, clears the IOC-state table, starts the
// message-passing library and asks its version; logging off. FALSE when
// the library does not start. The adapter requests go to the library from
// here on.
[[nodiscard]] BOOLEAN PalInit();
// The library's report of its allocations still live.
VOID PalExit();
// The next adapter of the library's discovery, recorded operational;
// FALSE when discovery fails or no adapter is left. An adapter the library
// lists but could not read is reported too, so that the adapters after it
// keep their numbers: *readStatus is then the library's status (else 0)
// and the handle stays 0xFFFFFFFF.
[[nodiscard]] BOOLEAN FindNextPciChip(U32* handle, U16* vendorID, U16* deviceID, U16* ssvID, U16* ssID,
                        U8* revID, U16* segmentNum, U8* busNum, U8* deviceNum, U8* function,
                        U32* readStatus);

// ---- memory ----
VOID* MemAlloc(U32 size);  // zero-filled; null on failure
VOID MemFree(VOID* mem);
VOID MemSet(VOID* mem, U8 fillChar, U32 size);
VOID MemCopy(const VOID* src, VOID* dest, U32 size);
[[nodiscard]] BOOLEAN MemCompare(const CHAR* first, const CHAR* second, U32 size);
[[nodiscard]] BOOLEAN StrCompare(const CHAR* first, const CHAR* second);

// ---- files ----
inline constexpr U32 MAX_OPEN_FILES = 64;
inline constexpr U32 INVALID_FILE = 0xFFFFFFFF;
inline constexpr U8 FILE_SUCCESS = 0;
inline constexpr U8 FILE_INVALID_LENGTH = 1;
inline constexpr U8 FILE_INVALID_HANDLE = 2;

struct PAL_FILE_HANDLE {
    U32 Handle;
    VOID* FilePtr;  // the open stream, null while the slot is free
    // A file opened for writing: FilePtr is then its ReplacementFile.
    bool Replacing = false;
};
using PTR_PAL_FILE_HANDLE = PAL_FILE_HANDLE*;

// Numbers the slots 1..64 and frees them (closing what they still hold).
VOID PalResetFiles();
// Opens a file the user named: "r"/"rb" need a regular file; "w"/"wb"
// start a new file beside the name (never through a symbolic link, only
// over a regular file) that replaces it at FileCommit. Nothing blocks on a
// special file. size gets the file's size (0 when written). On failure
// errno says why.
[[nodiscard]] U32 FileOpen(const CHAR* fileName, const CHAR* mode, U32* size);
// Why FileOpen refused the name, in words: what the name holds when it is
// no regular file, else the system's reason for error (FileOpen's errno).
std::string PalOpenFailure(const CHAR* fileName, bool forWriting, int error);
// Closes the file; one opened for writing and not committed is removed.
VOID FileClose(U32 handle);
// Puts a file opened for writing in place of its name once all of it is
// written; FALSE, with the error in *error and nothing left, when a write,
// the close or the rename failed.
[[nodiscard]] BOOLEAN FileCommit(U32 handle, int* error);
U8 FileRead(U32 handle, U32 length, U8* buffer);  // always from the start
[[nodiscard]] BOOLEAN FileWrite(U32 handle, U32 length, const U8* buffer);
PTR_PAL_FILE_HANDLE getFileHandle(U32 handle);

// ---- console ----
// Standard output and standard input; tests put their own in place.
class PalConsole {
public:
    virtual ~PalConsole() = default;
    virtual void write(const char* text, std::size_t length) = 0;
    // One character of input, or -1 at the end of input.
    [[nodiscard]] virtual int getChar() = 0;
};
// Installs a console (null: the process's standard streams).
VOID PalSetConsole(PalConsole* console);
PalConsole& PalGetConsole();

// -1 (as an int) at the end of input.
[[nodiscard]] int GetChar();
// Reads a line up to a line feed or carriage return (not stored) into a
// buffer of size bytes. FALSE at the end of input before any character, or
// for a line that does not fit (the rest of it is read and dropped).
[[nodiscard]] BOOLEAN GetInputString(CHAR* buffer, U32 size);
// Clears the terminal with its escape sequence.
VOID ClearScreen();

// ---- emulated IOC state ----
inline constexpr U32 MAX_CONTROLLERS = 128;
inline constexpr U32 MPI2_IOC_STATE_RESET = 0x00000000;
inline constexpr U32 MPI2_IOC_STATE_READY = 0x10000000;
inline constexpr U32 MPI2_IOC_STATE_OPERATIONAL = 0x20000000;
inline constexpr U32 MPI2_IOC_STATE_FAULT = 0x40000000;
inline constexpr U32 MPI2_IOC_STATE_MASK = 0xF0000000;

VOID PalClearIocStates();
// Discovery's entry for the index-th adapter: recorded operational. An
// index past the table leaves the adapter unknown (it reads as fault).
VOID PalRecordAdapter(U32 index, U32 handle);
[[nodiscard]] U32 GetIOCState(U32 handle);
[[nodiscard]] BOOLEAN SendIOCInit(U32 handle, U16* iocStatus, U32* iocLogInfo);

// ---- adapter requests ----
// What the flash code asks of the message-passing library. Each request
// hands back the IOC status and log info of the reply; TRUE when the call
// was carried out and the reply's IOC status is 0 (ToolBoxClean: whatever
// the IOC status).
class PalAdapterRequests {
public:
    virtual ~PalAdapterRequests() = default;
    [[nodiscard]] virtual BOOLEAN DiagReset(U32 handle) = 0;
    [[nodiscard]] virtual BOOLEAN FirmwareDownload(U32 handle, U8 imageType, const VOID* address, U32 length,
                                     U32 offset, BOOLEAN lastSegment, U16* iocStatus,
                                     U32* iocLogInfo) = 0;
    // replyLength: the reply's ActualImageSize, also for a request of
    // length 0 without a buffer.
    [[nodiscard]] virtual BOOLEAN FirmwareUpload(U32 handle, U8 imageType, VOID* address, U32 length,
                                   U32 offset, U32* replyLength, U16* iocStatus,
                                   U32* iocLogInfo) = 0;
    [[nodiscard]] virtual BOOLEAN ToolBoxClean(U32 handle, U32 flags, U16* iocStatus, U32* iocLogInfo) = 0;
    // pageLength: the page's length in bytes (the extended length for
    // extended pages).
    [[nodiscard]] virtual BOOLEAN ConfigReadHeader(U32 handle, U8 pageType, U8 pageNum, U8 extPageType,
                                     U32 pageAddress, U16* pageLength, U16* iocStatus,
                                     U32* iocLogInfo) = 0;
    // action: 1 current, 5 default, 6 NVRAM (MPI2 action codes). Copies at
    // most pageLength bytes.
    [[nodiscard]] virtual BOOLEAN ConfigReadPage(U32 handle, U8 pageType, U8 pageNum, U8 extPageType,
                                   U16 pageLength, U8 action, VOID* cfgPage, U32 pageAddress,
                                   U16* iocStatus, U32* iocLogInfo) = 0;
    // action: 2 current, 4 NVRAM. Type, number and length come from the
    // page's own header.
    [[nodiscard]] virtual BOOLEAN ConfigWritePage(U32 handle, U8 action, U32 pageAddress, VOID* cfgPage,
                                    U16* iocStatus, U32* iocLogInfo) = 0;
};
// Installs the requests' implementation (null: none, every request fails).
VOID PalSetAdapterRequests(PalAdapterRequests* requests);

// The first request that failed since the last clear: what it asked ("read
// Manufacturing Page 0"), the library's status and the reply's IOC status
// (0: the library failed it without a reply). A command that fails names it.
struct PalFailedRequest {
    CHAR what[64];
    U32 libraryStatus;
    U16 iocStatus;
    U32 iocLogInfo;
};
VOID PalNoteFailedRequest(const CHAR* what, U32 libraryStatus, U16 iocStatus, U32 iocLogInfo);
VOID PalClearFailedRequest();
// FALSE when no request failed since the last clear.
[[nodiscard]] BOOLEAN PalFirstFailedRequest(PalFailedRequest* out);

// Every wrapper sets status and log info to 0 before it asks.
[[nodiscard]] BOOLEAN SendDiagReset(U32 handle, BOOLEAN waitForReady);
[[nodiscard]] BOOLEAN SendFirmwareDownload(U32 handle, U8 imageType, const VOID* address, U32 length, U32 offset,
                             BOOLEAN lastSegment, U16* iocStatus, U32* iocLogInfo);
[[nodiscard]] BOOLEAN SendFirmwareUpload(U32 handle, U8 imageType, VOID* address, U32 length, U32 offset,
                           U32* replyLength, U16* iocStatus, U32* iocLogInfo);
[[nodiscard]] BOOLEAN SendToolBoxClean(U32 handle, U32 flags, U16* iocStatus, U32* iocLogInfo);
[[nodiscard]] BOOLEAN ConfigReadHeader(U32 handle, U8 pageType, U8 pageNum, U8* pageVer, U8 extPageType,
                         U32 pageAddress, U16* pageLength, U16* iocStatus, U32* iocLogInfo);
[[nodiscard]] BOOLEAN ConfigReadPage(U32 handle, U8 pageType, U8 pageNum, U8 pageVer, U8 extPageType,
                       U16 pageLength, U8 action, VOID* cfgPage, U32 pageAddress, U16* iocStatus,
                       U32* iocLogInfo);
[[nodiscard]] BOOLEAN ConfigWritePage(U32 handle, U8 action, U32 pageAddress, VOID* cfgPage, U16* iocStatus,
                        U32* iocLogInfo);

// Requests this platform does not carry: IOC status 1 ("not supported").
[[nodiscard]] BOOLEAN SendPortEnable(U32 handle, U8 portNum, U16* iocStatus, U32* iocLogInfo);
[[nodiscard]] BOOLEAN SendFirmwareHostBoot(U32 handle, const U8* ptrFwImage, U32 fwImageSize, U16* iocStatus,
                             U32* iocLogInfo);
[[nodiscard]] BOOLEAN RunDiagNVRAMTest(U32 handle, U32 deviceID, U32 nvramSize, U16* iocStatus);
BOOLEAN ResetBootDevSel(U32 handle);

// ---- the adapter's driver ----
// Detaching an adapter from its driver and attaching it again. The
// platform's own binding keeps the adapter with its driver and answers TRUE
// to both; a test installs one that refuses.
class PalDriverBinding {
public:
    virtual ~PalDriverBinding() = default;
    [[nodiscard]] virtual BOOLEAN Reconnect(U32 handle) = 0;
    [[nodiscard]] virtual BOOLEAN Disconnect(U32 handle) = 0;
};
// Installs the binding (null: the platform's own).
VOID PalSetDriverBinding(PalDriverBinding* binding);
[[nodiscard]] BOOLEAN ReconnectController(U32 handle);
[[nodiscard]] BOOLEAN DisconnectController(U32 handle);

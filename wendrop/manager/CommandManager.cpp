#include "wendrop/manager/CommandManager.h"

#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "wendrop/init/Identity.h"
#include "wendrop/intrfc/CommandLine.h"
#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/pal/linux/Pal.h"

COMMAND_NODE* currentCommand = nullptr;
const OP_FUNCTION_MAP* FunctionMap = nullptr;

namespace {

// The eight lists, by class.
COMMAND_NODE* unaryOps = nullptr;
COMMAND_NODE* binaryOps = nullptr;
COMMAND_NODE* tertiaryOps = nullptr;
COMMAND_NODE* quaternaryOps = nullptr;
COMMAND_NODE* quinaryOps = nullptr;
COMMAND_NODE* lastOps = nullptr;
COMMAND_NODE* flashAllOps = nullptr;
COMMAND_NODE* noAdapNecOps = nullptr;

BOOLEAN NoAdapter = FALSE;
BOOLEAN flashAll = FALSE;
// The implicit choice of adapter 0 was handed out and selected nothing.
bool implicitChoiceTried = false;
bool allocationFailed = false;

std::vector<VOID*> memList;  // every tracked allocation of the run

COMMAND_NODE** listOf(U32 opcode) {
    switch (opcode & OP_ORDER_MASK) {
    case OP_UNARY: return &unaryOps;
    case OP_BINARY: return &binaryOps;
    case OP_TERTIARY: return &tertiaryOps;
    case OP_QUATERNARY: return &quaternaryOps;
    case OP_QUINARY: return &quinaryOps;
    case OP_LAST: return &lastOps;
    case OP_FLASH_ALL: return &flashAllOps;
    case OP_NOADAP_NEEDED: return &noAdapNecOps;
    default: return nullptr;
    }
}

void append(COMMAND_NODE** list, COMMAND_NODE* node) {
    while (*list != nullptr) list = &(*list)->next;
    *list = node;
}

bool isNoAdapterOpcode(U32 opcode) {
    return opcode == OP_CODE_ADVANCED_OPS || opcode == OP_CODE_DISPLAY_HELP ||
           opcode == OP_CODE_WENDROP_VER;
}

U8 queue(U32 opcode, COMMAND_NODE* node) {
    if (NoAdapter) {
        if (!isNoAdapterOpcode(opcode)) {
            PrintClass(OUTPUT_SILENT, "\tERROR: Command Not allowed without an adapter!\n");
            return QOV_CRT_COMMAND_FAILURE;
        }
        if (IsDuplicate(noAdapNecOps, opcode)) return QOV_CRT_COMMAND_DUPLICATE;
        append(&noAdapNecOps, node);
        return QOV_CRT_COMMAND_SUCCESS;
    }
    COMMAND_NODE** list = listOf(opcode);
    if (list == nullptr) return QOV_CRT_COMMAND_FAILURE;
    switch (opcode & OP_ORDER_MASK) {
    case OP_BINARY:
        if (*list != nullptr) return QOV_CRT_COMMAND_ONE_ADAP;
        break;
    case OP_TERTIARY:
        if (*list != nullptr) return QOV_CRT_COMMAND_DUPLICATE;
        break;
    case OP_FLASH_ALL:
        if (!flashAll) {
            flashAll = TRUE;
            PrintClass(OUTPUT_SILENT, "\tIgnoring All other commands except for output flags\n");
        } else if (IsDuplicate(*list, opcode)) {
            return QOV_CRT_COMMAND_DUPLICATE;
        }
        break;
    default:
        if (IsDuplicate(*list, opcode)) return QOV_CRT_COMMAND_DUPLICATE;
        break;
    }
    append(list, node);
    return QOV_CRT_COMMAND_SUCCESS;
}

COMMAND_NODE* takeHead(COMMAND_NODE** list) {
    COMMAND_NODE* node = *list;
    if (node != nullptr) {
        *list = node->next;
        node->next = nullptr;
    }
    return node;
}

OP_HANDLER handlerOf(U32 opcode) {
    for (const OP_FUNCTION_MAP* row = FunctionMap; row != nullptr && row->opcode != 0; ++row)
        if (row->opcode == opcode) return row->mpiFunctionCall;
    return nullptr;
}

// The listings that go through every adapter themselves.
bool listsEveryAdapter(U32 opcode) {
    return opcode == OP_CODE_LIST_ALL_CNTRLS || opcode == OP_CODE_LIST_ALL_BOARDS;
}

// Whether the adapter the implicit choice names is listed but could not
// be read.
bool adapterZeroUnreadable() {
    for (const ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next)
        if (entry->adapterNum == 0) return entry->readStatus != 0;
    return false;
}

void closeFiles(COMMAND_NODE* node) {
    for (U32 file : {node->fileOne, node->fileTwo, node->fileThree})
        if (file != INVALID_FILE) FileClose(file);
}

}  // namespace

BOOLEAN InitManager() {
    outputFlags = OUTPUT_NORMAL;
    flashAll = FALSE;
    NoAdapter = FALSE;
    FunctionMap = opMapping;
    unaryOps = binaryOps = tertiaryOps = quaternaryOps = nullptr;
    quinaryOps = lastOps = flashAllOps = noAdapNecOps = nullptr;
    currentCommand = nullptr;
    implicitChoiceTried = false;
    allocationFailed = false;
    return TRUE;
}

VOID SetNoAdap(BOOLEAN flagVal) { NoAdapter = flagVal; }
BOOLEAN IsNoAdapterMode() { return NoAdapter; }
BOOLEAN IsFlashAllMode() { return flashAll; }

[[nodiscard]] BOOLEAN IsDuplicate(const COMMAND_NODE* commList, U32 currOpCode) {
    if (currOpCode == OP_CODE_BIOS_FLASH) return FALSE;
    for (; commList != nullptr; commList = commList->next)
        if (commList->opcode == currOpCode) return TRUE;
    return FALSE;
}

U8 CreateCommand(U32 opcode) {
    auto* node = static_cast<COMMAND_NODE*>(TrackMem(sizeof(COMMAND_NODE)));
    if (node == nullptr) return QOV_CRT_COMMAND_FAILURE;
    currentCommand = node;
    node->opcode = opcode;
    U8 result = queue(opcode, node);
    if (flashAll) PurgeCommandList();
    return result;
}

VOID PurgeCommandList() {
    binaryOps = tertiaryOps = quaternaryOps = quinaryOps = lastOps = nullptr;
}

[[nodiscard]] BOOLEAN IsClassQueued(U32 opClass) {
    COMMAND_NODE** list = listOf(opClass);
    return list != nullptr && *list != nullptr ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN QueueCurrentAsFirmwareFlash() {
    if (currentCommand == nullptr || tertiaryOps != nullptr) return FALSE;
    currentCommand->opcode = OP_CODE_FW_FLASH;
    currentCommand->next = nullptr;
    tertiaryOps = currentCommand;
    return TRUE;
}

[[nodiscard]] BOOLEAN GetNextCommand() {
    if (NoAdapter) {
        currentCommand = takeHead(&noAdapNecOps);
        return currentCommand != nullptr;
    }
    for (COMMAND_NODE** list : {&unaryOps, &noAdapNecOps}) {
        if (*list != nullptr) {
            currentCommand = takeHead(list);
            return TRUE;
        }
    }
    if (flashAllOps != nullptr) {
        adapterSelected = adapterList;
        currentCommand = takeHead(&flashAllOps);
        return TRUE;
    }
    if (binaryOps != nullptr) {
        currentCommand = takeHead(&binaryOps);
        return TRUE;
    }
    for (COMMAND_NODE** list : {&tertiaryOps, &quaternaryOps, &quinaryOps, &lastOps}) {
        if (*list == nullptr) continue;
        if (adapterSelected == nullptr) {
            // A listing of every adapter shows an adapter 0 that could not
            // be read in its row: choosing it first would end the run
            // before any adapter is listed.
            if (listsEveryAdapter((*list)->opcode) && adapterZeroUnreadable()) {
                currentCommand = takeHead(list);
                return TRUE;
            }
            // An implicit "-c 0" runs first; the list's head follows it.
            if (implicitChoiceTried) return FALSE;
            auto* choice = static_cast<COMMAND_NODE*>(TrackMem(sizeof(COMMAND_NODE)));
            if (choice == nullptr) {
                allocationFailed = true;
                return FALSE;
            }
            choice->opcode = OP_CODE_CHOOSE_ADAP_NUM;
            implicitChoiceTried = true;
            currentCommand = choice;
            return TRUE;
        }
        currentCommand = takeHead(list);
        return TRUE;
    }
    return FALSE;
}

namespace {

// The first request of the command that failed: what it asked and its
// status. The command's own IOC status alone does not say which request
// answered it.
void nameFailedRequest() {
    PalFailedRequest failed{};
    if (!PalFirstFailedRequest(&failed)) return;
    if (failed.iocStatus != 0)
        PrintClass(OUTPUT_SILENT, "\tERROR: Failed to %s. IOCStatus=0x%x, IOCLogInfo=0x%x\n", failed.what,
                   static_cast<unsigned>(failed.iocStatus), static_cast<unsigned>(failed.iocLogInfo));
    else
        PrintClass(OUTPUT_SILENT, "\tERROR: Failed to %s (library status %lu).\n", failed.what,
                   static_cast<unsigned long>(failed.libraryStatus));
}

}  // namespace

VOID NameFailedRequestAndClear() {
    nameFailedRequest();
    PalClearFailedRequest();
}

[[nodiscard]] BOOLEAN ExecuteCommand() {
    U16 status = 0;
    U32 logInfo = 0;
    BOOLEAN result = TRUE;
    bool anyRun = false;
    U32 lastOpcode = OP_CODE_INVALID;
    // An adapter left detached from its driver is given back first; while
    // it cannot be, no command runs.
    const bool attached = ConnectDisconnectController(0);
    if (!attached) result = FALSE;
    while (attached && GetNextCommand()) {
        COMMAND_NODE* node = currentCommand;
        if (anyRun && (lastOpcode == OP_CODE_FW_FLASH || lastOpcode == OP_CODE_FW_FLASH_ALL) &&
            adapterSelected != nullptr && !EnsureIOCOperational(TRUE)) {
            PrintClass(OUTPUT_SILENT, "\tController Number %d is not operational\n",
                       static_cast<int>(adapterSelected->adapterNum));
        }
        // The command's class list may have been changed by the check above.
        currentCommand = node;
        OP_HANDLER handler = handlerOf(node->opcode);
        if (handler == nullptr) {
            PrintClass(OUTPUT_SILENT, "\tOperation not found: %08lX.\n",
                       static_cast<unsigned long>(node->opcode));
            result = FALSE;  // a command that did not run fails the run
            continue;
        }
        anyRun = true;
        lastOpcode = node->opcode;
        status = 0;
        logInfo = 0;
        PalClearFailedRequest();
        BOOLEAN handled = FALSE;
        try {
            handled = handler(adapterSelected != nullptr ? adapterSelected->adapterHandle : 0,
                              &status, &logInfo);
        } catch (const std::exception&) {
            handled = FALSE;
        }
        closeFiles(node);
        if (!handled) {
            result = FALSE;
            // An adapter that could not be read has no state to tell.
            if (adapterSelected != nullptr && adapterSelected->readStatus == 0) {
                U32 state = GetIOCState(adapterSelected->adapterHandle);
                if ((state & MPI2_IOC_STATE_MASK) == MPI2_IOC_STATE_FAULT)
                    PrintClass(OUTPUT_SILENT, "\tFirmware fault occurred. Fault code: %02x\n",
                               state & 0xFFFF);
            }
            nameFailedRequest();
            if (status != 0)
                PrintClass(OUTPUT_SILENT,
                           "\tFirmware Returned Exception. IOCStatus=0x%x, IOCLogInfo=0x%x\n",
                           status, logInfo);
            PrintClass(OUTPUT_SILENT, "\tDue to error remaining commands will not be executed.\n");
            break;
        }
        if (status != 0) {
            nameFailedRequest();
            PrintClass(OUTPUT_SILENT,
                       "\tDue to Exception Command not Executed. IOCStatus=0x%x, IOCLogInfo=0x%x\n",
                       status, logInfo);
            result = FALSE;
        }
    }
    if (allocationFailed) result = FALSE;
    // The files of commands that did not run: an output file not written
    // leaves what its name held.
    PalResetFiles();
    // The adapter goes back to its driver before the run's outcome is told:
    // one that stays detached fails the run.
    if (!ConnectDisconnectController(0)) result = FALSE;
    if (result)
        PrintClass(OUTPUT_SILENT, "\tFinished Processing Commands Successfully.\n");
    else
        PrintClass(OUTPUT_SILENT, "\tUnable to Process Commands.\n");
    PrintClass(OUTPUT_SILENT, "\tExiting " WD_PROGRAM ".\n");
    return result;
}

VOID* TrackMem(U32 size) {
    VOID* buffer = MemAlloc(size);
    if (buffer == nullptr) return nullptr;
    try {
        memList.push_back(buffer);
    } catch (const std::bad_alloc&) {
        MemFree(buffer);
        return nullptr;
    }
    return buffer;
}

VOID* RequestBuffer(U32 size) { return TrackMem(size); }

VOID CleanMemory() {
    unaryOps = binaryOps = tertiaryOps = quaternaryOps = nullptr;
    quinaryOps = lastOps = flashAllOps = noAdapNecOps = nullptr;
    currentCommand = nullptr;
    ResetAdapters();
    for (VOID* buffer : memList) MemFree(buffer);
    memList.clear();
}

// ---- accessors ----

namespace {

struct SlotView {
    U32 handle;
    U32 size;
    const U8* buffer;
    const CHAR* name;
};

bool findSlot(U32 fileHandle, SlotView* view) {
    const COMMAND_NODE* node = currentCommand;
    if (node == nullptr) return false;
    const SlotView slots[] = {{node->fileOne, node->fileOneSize, node->fileOneBuf, node->fileName[0]},
                              {node->fileTwo, node->fileTwoSize, node->fileTwoBuf, node->fileName[1]},
                              {node->fileThree, node->fileThreeSize, node->fileThreeBuf,
                               node->fileName[2]}};
    for (const SlotView& slot : slots) {
        if (slot.handle == fileHandle) {
            *view = slot;
            return true;
        }
    }
    return false;
}

[[nodiscard]] BOOLEAN getFile(U32 handle, U32* file) {
    if (file == nullptr || handle == INVALID_FILE) return FALSE;
    *file = handle;
    return TRUE;
}

[[nodiscard]] BOOLEAN getWord(U32 COMMAND_NODE::*field, U32* val) {
    if (val == nullptr || currentCommand == nullptr) return FALSE;
    *val = currentCommand->*field;
    return TRUE;
}

}  // namespace

[[nodiscard]] BOOLEAN GetFileOne(U32* file) {
    return currentCommand != nullptr && getFile(currentCommand->fileOne, file);
}
[[nodiscard]] BOOLEAN GetFileTwo(U32* file) {
    return currentCommand != nullptr && getFile(currentCommand->fileTwo, file);
}
[[nodiscard]] BOOLEAN GetFileThree(U32* file) {
    return currentCommand != nullptr && getFile(currentCommand->fileThree, file);
}

[[nodiscard]] BOOLEAN GetFileSize(U32 fileHandle, U32* size) {
    SlotView slot{};
    if (size == nullptr || !findSlot(fileHandle, &slot)) return FALSE;
    *size = slot.size;
    return TRUE;
}

U8 GetFileBuf(U32 fileHandle, U8* fileBuf) {
    SlotView slot{};
    if (fileBuf == nullptr || !findSlot(fileHandle, &slot) || slot.buffer == nullptr)
        return FILE_INVALID_HANDLE;
    std::memcpy(fileBuf, slot.buffer, slot.size);
    return FILE_SUCCESS;
}

const U8* GetFileData(U32 fileHandle) {
    SlotView slot{};
    return findSlot(fileHandle, &slot) ? slot.buffer : nullptr;
}

const CHAR* GetFileName(U32 fileHandle) {
    SlotView slot{};
    return findSlot(fileHandle, &slot) && slot.name != nullptr ? slot.name : "";
}

[[nodiscard]] BOOLEAN GetString(CHAR** strVal) {
    if (strVal == nullptr || currentCommand == nullptr) return FALSE;
    *strVal = currentCommand->stringOne;
    return TRUE;
}

BOOLEAN GetIntOneLow(U32* val) { return getWord(&COMMAND_NODE::intOneLow, val); }
BOOLEAN GetIntOneHigh(U32* val) { return getWord(&COMMAND_NODE::intOneHigh, val); }
BOOLEAN GetIntTwoLow(U32* val) { return getWord(&COMMAND_NODE::intTwoLow, val); }
BOOLEAN GetIntTwoHigh(U32* val) { return getWord(&COMMAND_NODE::intTwoHigh, val); }
BOOLEAN GetIntThreeLow(U32* val) { return getWord(&COMMAND_NODE::intthreeLow, val); }
BOOLEAN GetIntThreeHigh(U32* val) { return getWord(&COMMAND_NODE::intThreeHigh, val); }

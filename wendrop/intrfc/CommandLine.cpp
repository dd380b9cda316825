#include "wendrop/intrfc/CommandLine.h"

#include <cerrno>
#include <cstring>

#include "wendrop/intrfc/Help.h"
#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/util/StringHelpers.h"

U32 argNum = 0;
CHAR** argList = nullptr;
U32 currentArg = 0;
std::vector<std::string> parseList;

namespace {

std::string stringBuffer;  // the word being read
std::string commandText;   // the command file's text
size_t commandData = 0;    // read position in it
std::string NextString;    // the command-file word being cut

// Copies text into tracked memory (freed with the command).
CHAR* trackedCopy(const CHAR* text) {
    U32 length = static_cast<U32>(std::strlen(text));
    auto* copy = static_cast<CHAR*>(TrackMem(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length);
    return copy;
}

// The file stores of one slot.
struct FileSlot {
    U32* handle;
    U32* size;
    U8** buffer;
};

FileSlot slotOf(COMMAND_NODE* node, U32 index) {
    switch (index) {
    case 0: return {&node->fileOne, &node->fileOneSize, &node->fileOneBuf};
    case 1: return {&node->fileTwo, &node->fileTwoSize, &node->fileTwoBuf};
    default: return {&node->fileThree, &node->fileThreeSize, &node->fileThreeBuf};
    }
}

bool openIntoSlot(COMMAND_NODE* node, U32 index, const CHAR* fname, const CHAR* mode,
                  bool readContents) {
    FileSlot slot = slotOf(node, index);
    U32 size = 0;
    U32 handle = FileOpen(fname, mode, &size);
    if (handle == INVALID_FILE) {
        const std::string reason = PalOpenFailure(fname, mode[0] == 'w', errno);
        PrintNow("\tERROR: Could not open file: %s: %s\n", fname, reason.c_str());
        return false;
    }
    *slot.handle = handle;
    *slot.size = size;
    node->fileName[index] = trackedCopy(fname);
    if (!readContents || mode[0] != 'r') return true;
    *slot.buffer = static_cast<U8*>(RequestBuffer(size));
    return *slot.buffer != nullptr && FileRead(handle, size, *slot.buffer) == FILE_SUCCESS;
}

[[nodiscard]] BOOLEAN setFile(U32 index, const CHAR* fname, const CHAR* mode) {
    COMMAND_NODE* node = currentCommand;
    if (node == nullptr || fname == nullptr || mode == nullptr) return FALSE;
    // A file named for writing is started here, beside its name, which it
    // takes only once its command has written it whole.
    return openIntoSlot(node, index, fname, mode, index < 2) ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN setInt(const CHAR* intVal, U8 base, U32* high, U32* low) {
    BOOLEAN converted = base == BASE_HEX ? ConvertHex(intVal, low, high) : ConvertDec(intVal, low);
    if (!converted) {
        PrintNow("\tERROR: Input string is not a valid integer: %s\n", intVal);
        return FALSE;
    }
    return TRUE;
}

const CHAR* modeFor(U32 info) {
    if (info & PARAM_FILE_WRITE) return (info & PARAM_FILE_BINARY) ? "wb" : "w";
    return (info & PARAM_FILE_BINARY) ? "rb" : "r";
}

}  // namespace

[[nodiscard]] BOOLEAN GetNextArgs() {
    if (currentArg >= argNum || argList == nullptr) return FALSE;
    const CHAR* word = argList[currentArg++];
    stringBuffer = word != nullptr ? word : "";
    return TRUE;
}

[[nodiscard]] BOOLEAN ParseArg(U32 argInfo, U32 paramNum) {
    U32 kind = argInfo & PARAM_TYPE_MASK;
    if (kind == 3 || paramNum < 1 || paramNum > 3) return FALSE;
    if (!GetNextArgs()) {
        PrintNow("\tERROR: Insufficient arguments specified\n");
        return FALSE;
    }
    const CHAR* word = stringBuffer.c_str();
    switch (kind) {
    case PARAM_TYPE_FILE:
        return paramNum == 1   ? SetFileOne(word, modeFor(argInfo))
               : paramNum == 2 ? SetFileTwo(word, modeFor(argInfo))
                               : SetFileThree(word, modeFor(argInfo));
    case PARAM_TYPE_INT: {
        U8 base = (argInfo & PARAM_INT_DECIMAL) ? BASE_DEC : BASE_HEX;
        return paramNum == 1   ? SetIntOne(word, base)
               : paramNum == 2 ? SetIntTwo(word, base)
                               : SetIntThree(word, base);
    }
    default:
        return SetString(word);
    }
}

[[nodiscard]] BOOLEAN ParseComArgs(U32 argInfo) {
    U32 count = argInfo & PARAM_NUM_MASK;
    for (U32 k = 1; k <= count; ++k) {
        U32 nibble = k < 8 ? (argInfo >> (4 * k)) & 0xF : 3;
        if (!ParseArg(nibble, k)) return FALSE;
    }
    return TRUE;
}

[[nodiscard]] BOOLEAN CommandLineEntry(U32 argc, CHAR** argv) {
    argNum = argc;
    argList = argv;
    currentArg = 1;
    bool accepted = true;
    while (accepted && GetNextArgs()) {
        std::string word = stringBuffer;
        U32 opcode = LookupOpcode(word.c_str());
        if (opcode == OP_CODE_INVALID) {
            PrintNow("\tERROR:  Invalid command %s\n\n", word.c_str());
            accepted = false;
            break;
        }
        switch (CreateCommand(opcode)) {
        case QOV_CRT_COMMAND_SUCCESS:
            break;
        case QOV_CRT_COMMAND_DUPLICATE:
            PrintNow("\tERROR: Couldn't Create Command %s:\n\tDuplicate commands are not allowed.\n",
                     word.c_str());
            accepted = false;
            break;
        case QOV_CRT_COMMAND_ONE_ADAP:
            PrintNow("\tERROR: Couldn't Create Command %s:\n\tOnly one adapter choice allowed.\n",
                     word.c_str());
            accepted = false;
            break;
        default:
            PrintNow("\tERROR: Couldn't Create Command %s\n", word.c_str());
            accepted = false;
            break;
        }
        if (!accepted) break;
        if (!ParseComArgs(ArgClassOf(opcode))) {
            PrintNow("\tSyntax Error see Command Usage below:\n\n");
            PrintNow("%s\n", GetHelpString(opcode));
            accepted = false;
        }
    }
    if (!accepted) {
        // Nothing runs: no file named for writing is touched.
        PalResetFiles();
        PrintNow("\tExiting Program.\n");
        return FALSE;
    }
    return ExecuteCommand();
}

BOOLEAN SetFileOne(const CHAR* fname, const CHAR* mode) { return setFile(0, fname, mode); }
BOOLEAN SetFileTwo(const CHAR* fname, const CHAR* mode) { return setFile(1, fname, mode); }
BOOLEAN SetFileThree(const CHAR* fname, const CHAR* mode) { return setFile(2, fname, mode); }

[[nodiscard]] BOOLEAN SetIntOne(const CHAR* intVal, U8 base) {
    return currentCommand != nullptr &&
           setInt(intVal, base, &currentCommand->intOneHigh, &currentCommand->intOneLow);
}

[[nodiscard]] BOOLEAN SetIntTwo(const CHAR* intVal, U8 base) {
    return currentCommand != nullptr &&
           setInt(intVal, base, &currentCommand->intTwoHigh, &currentCommand->intTwoLow);
}

[[nodiscard]] BOOLEAN SetIntThree(const CHAR* intVal, U8 base) {
    return currentCommand != nullptr &&
           setInt(intVal, base, &currentCommand->intThreeHigh, &currentCommand->intthreeLow);
}

[[nodiscard]] BOOLEAN SetString(const CHAR* strVal) {
    if (currentCommand == nullptr || strVal == nullptr) return FALSE;
    size_t length = std::strlen(strVal);
    if (length >= MAX_STR_SIZE) return FALSE;  // refused, never cut
    std::memcpy(currentCommand->stringOne, strVal, length + 1);
    return TRUE;
}

// ---- command file ----

VOID ClearWhiteSpace() {
    while (commandData < commandText.size()) {
        CHAR c = commandText[commandData];
        if (c != '#' && c != '\r' && c != '\n' && c != '\t' && c != ' ') break;
        ++commandData;
    }
}

[[nodiscard]] BOOLEAN GetNextCommString() {
    NextString.clear();
    if (commandData >= commandText.size()) return FALSE;
    ClearWhiteSpace();
    while (commandData < commandText.size()) {
        CHAR c = commandText[commandData++];
        if (c == ' ' || c == '\r' || c == '\n') break;
        NextString += c;
    }
    return NextString.empty() ? FALSE : TRUE;
}

[[nodiscard]] BOOLEAN ParseCommArg(const CHAR* fname) {
    parseList.assign(1, std::string());
    U32 size = 0;
    U32 handle = FileOpen(fname, "r", &size);
    if (handle == INVALID_FILE) {
        PrintNow("ERROR: Could not open file %s\n", fname);
        return FALSE;
    }
    std::string text(size, '\0');
    U8 read = FileRead(handle, size, reinterpret_cast<U8*>(text.data()));
    FileClose(handle);
    if (read != FILE_SUCCESS) {
        PrintNow("ERROR: Could not read file %s\n", fname);
        return FALSE;
    }
    // The text ends at its first NUL, as a C string would.
    text.resize(std::strlen(text.c_str()));
    commandText = std::move(text);
    commandData = 0;
    while (GetNextCommString()) parseList.push_back(NextString);
    commandText.clear();
    commandData = 0;
    return TRUE;
}

// The command manager: every accepted option becomes a command on one of
// eight lists by its class; the lists run in a fixed order of classes
// through the handler table of the current mode (basic, or advanced after
// "-o"). Also the tracked allocator freed at the end of the run and the
// accessors through which handlers read their command's arguments.
#pragma once

#include "wendrop/util/WdTypes.h"

inline constexpr U32 MAX_STR_SIZE = 50;

struct COMMAND_NODE {
    U32 opcode;
    U32 fileOne;
    U32 fileOneSize;
    U8* fileOneBuf;
    U32 fileTwo;
    U32 fileTwoSize;
    U8* fileTwoBuf;
    U32 fileThree;
    U32 fileThreeSize;
    U8* fileThreeBuf;
    U32 intOneHigh;
    U32 intOneLow;
    U32 intTwoHigh;
    U32 intTwoLow;
    U32 intThreeHigh;
    U32 intthreeLow;
    U32 intFourLow;
    CHAR stringOne[MAX_STR_SIZE];
    // The name a file slot was opened by, for the messages about it.
    CHAR* fileName[3];
    COMMAND_NODE* next;
};

// Results of CreateCommand.
inline constexpr U8 QOV_CRT_COMMAND_SUCCESS = 0;
inline constexpr U8 QOV_CRT_COMMAND_FAILURE = 1;
inline constexpr U8 QOV_CRT_COMMAND_DUPLICATE = 2;
inline constexpr U8 QOV_CRT_COMMAND_ONE_ADAP = 3;

// One row of a handler table; a row with opcode 0 ends the table.
struct OP_FUNCTION_MAP {
    U32 opcode;
    OP_HANDLER mpiFunctionCall;
};

// The handler tables: basic (the start value of FunctionMap) and advanced
// (chosen by "-o"). Tests may point these at tables of their own.
extern const OP_FUNCTION_MAP* opMapping;
extern const OP_FUNCTION_MAP* opAdvancedMapping;
extern const OP_FUNCTION_MAP* FunctionMap;

extern COMMAND_NODE* currentCommand;

// Mode NORMAL, all-adapter and no-adapter modes off, basic handler table;
// the lists start empty.
BOOLEAN InitManager();
VOID SetNoAdap(BOOLEAN flagVal);
[[nodiscard]] BOOLEAN IsNoAdapterMode();
U8 CreateCommand(U32 opcode);
[[nodiscard]] BOOLEAN IsDuplicate(const COMMAND_NODE* commList, U32 currOpCode);
VOID PurgeCommandList();
[[nodiscard]] BOOLEAN GetNextCommand();
[[nodiscard]] BOOLEAN ExecuteCommand();
// Names the first request that failed since the last clear (what it asked
// and its status), then clears it: a command that works on one adapter
// after another names each adapter's failure where it happened, and the
// next adapter's failure is not hidden behind it.
VOID NameFailedRequestAndClear();
// Whether a command of this class is still queued.
[[nodiscard]] BOOLEAN IsClassQueued(U32 opClass);
// Makes the current command the queued firmware flash (the class's list
// must be empty); FALSE otherwise.
[[nodiscard]] BOOLEAN QueueCurrentAsFirmwareFlash();
// Whether an all-adapter command was queued.
[[nodiscard]] BOOLEAN IsFlashAllMode();

// Tracked, zero-filled allocations, all released by CleanMemory.
VOID* TrackMem(U32 size);
VOID* RequestBuffer(U32 size);
// Releases every tracked allocation and empties the lists.
VOID CleanMemory();

// Accessors on the current command.
[[nodiscard]] BOOLEAN GetFileOne(U32* file);
[[nodiscard]] BOOLEAN GetFileTwo(U32* file);
[[nodiscard]] BOOLEAN GetFileThree(U32* file);
// The size recorded for the slot holding the handle; FALSE when no slot
// holds it (a size is never an error code).
[[nodiscard]] BOOLEAN GetFileSize(U32 fileHandle, U32* size);
U8 GetFileBuf(U32 fileHandle, U8* fileBuf);
// The slot's contents in place (null when no slot holds the handle).
const U8* GetFileData(U32 fileHandle);
// The name the slot's file was given (empty when no slot holds the handle).
const CHAR* GetFileName(U32 fileHandle);
[[nodiscard]] BOOLEAN GetString(CHAR** strVal);
[[nodiscard]] BOOLEAN GetIntOneLow(U32* val);
[[nodiscard]] BOOLEAN GetIntOneHigh(U32* val);
[[nodiscard]] BOOLEAN GetIntTwoLow(U32* val);
[[nodiscard]] BOOLEAN GetIntTwoHigh(U32* val);
[[nodiscard]] BOOLEAN GetIntThreeLow(U32* val);
[[nodiscard]] BOOLEAN GetIntThreeHigh(U32* val);

// The option table: every option's text, opcode and argument format.
#pragma once

#include "wendrop/util/WdTypes.h"

// Command classes (the opcode's high byte); they choose the list a command
// is queued on and the order of execution.
inline constexpr U32 OP_ORDER_MASK = 0xFF000000;
inline constexpr U32 OP_INVALID = 0x00000000;
inline constexpr U32 OP_UNARY = 0x01000000;          // options
inline constexpr U32 OP_BINARY = 0x02000000;         // adapter choice
inline constexpr U32 OP_TERTIARY = 0x03000000;       // firmware flash and reset
inline constexpr U32 OP_QUATERNARY = 0x04000000;     // BIOS flash, erase, tests
inline constexpr U32 OP_QUINARY = 0x05000000;        // uploads, programming, shows
inline constexpr U32 OP_LAST = 0x06000000;           // listings and the SSID check
inline constexpr U32 OP_FLASH_ALL = 0x07000000;      // all-adapter operations
inline constexpr U32 OP_NOADAP_NEEDED = 0x08000000;  // commands that need no adapter

inline constexpr U32 OP_CODE_ADVANCED_OPS = 0x01000001;
inline constexpr U32 OP_CODE_LOGGING_BUILD = 0x01000002;
inline constexpr U32 OP_CODE_FW_FLASH = 0x03000003;
inline constexpr U32 OP_CODE_SET_SBR = 0x05000044;
inline constexpr U32 OP_CODE_FORCE_MODE = 0x01000040;
inline constexpr U32 OP_CODE_BIOS_FLASH = 0x0400000A;
inline constexpr U32 OP_CODE_CHOOSE_ADAP_NUM = 0x02000005;
inline constexpr U32 OP_CODE_CHOOSE_ADAP_PCI_INFO = 0x02000006;
inline constexpr U32 OP_CODE_CHECK_SSID = 0x06000018;
inline constexpr U32 OP_CODE_SILENT_OUTPUT = 0x01000008;
inline constexpr U32 OP_CODE_DEBUG_OUTPUT = 0x01000021;
inline constexpr U32 OP_CODE_FW_FLASH_ALL = 0x07000009;
inline constexpr U32 OP_CODE_BIOS_FLASH_ALL = 0x0700000B;
inline constexpr U32 OP_CODE_VPD_PROG = 0x0500000D;
inline constexpr U32 OP_CODE_SHOW_VPD = 0x0500000E;
inline constexpr U32 OP_CODE_ETH_PROG = 0x05000038;
inline constexpr U32 OP_CODE_SHOW_ETH = 0x05000039;
inline constexpr U32 OP_CODE_SAS_ADDR_PROG = 0x0500000F;
inline constexpr U32 OP_CODE_DEVICE_NAME_PROG = 0x01000043;
inline constexpr U32 OP_CODE_SCAN_FOR_CHAR = 0x05000010;
inline constexpr U32 OP_CODE_SAS_ADDR_HI_PROG = 0x05000011;
inline constexpr U32 OP_CODE_ASSEM_PROG = 0x05000012;
inline constexpr U32 OP_CODE_TRACER_PROG = 0x05000013;
inline constexpr U32 OP_CODE_ERASE_FLASH = 0x04000014;
inline constexpr U32 OP_CODE_DISPLAY_HELP = 0x01000020;
inline constexpr U32 OP_CODE_LIST_CONTROLLER = 0x06000016;
inline constexpr U32 OP_CODE_LIST_ALL_CNTRLS = 0x06000015;
inline constexpr U32 OP_CODE_LIST_SAS_ADDR = 0x06000017;
inline constexpr U32 OP_CODE_WENDROP_VER = 0x08000019;
inline constexpr U32 OP_CODE_UPLOAD_FW = 0x05000022;
inline constexpr U32 OP_CODE_UPLOAD_MPB = 0x05000027;
inline constexpr U32 OP_CODE_UPLOAD_BIOS = 0x05000023;
inline constexpr U32 OP_CODE_UPLOAD_NVDATA = 0x05000024;
inline constexpr U32 OP_CODE_UPLOAD_FW_BACKUP = 0x05000025;
inline constexpr U32 OP_CODE_UPLOAD_FLASH = 0x05000026;
inline constexpr U32 OP_CODE_RESET = 0x03000028;
inline constexpr U32 OP_CODE_RESET_ALL = 0x07000029;
inline constexpr U32 OP_CODE_TEST_FIRMWARE = 0x04000031;
inline constexpr U32 OP_CODE_TEST_BIOS = 0x04000032;
inline constexpr U32 OP_CODE_TEST_LINK_STATE = 0x04000033;
inline constexpr U32 OP_CODE_TEST_LINK_STATE_ALL = 0x04000034;
inline constexpr U32 OP_CODE_TEST_PRODUCTID = 0x04000035;
inline constexpr U32 OP_CODE_TEST_NVRAM = 0x04000036;
inline constexpr U32 OP_CODE_DOWNLOAD_COMPLETE_FLASH = 0x03000037;
inline constexpr U32 OP_CODE_SAS_ADDR_METHOD = 0x04000041;
inline constexpr U32 OP_CODE_NO_RESET = 0x01000042;
inline constexpr U32 OP_CODE_NO_SSID = 0x01000045;
inline constexpr U32 OP_CODE_LIST_ALL_BOARDS = 0x06000045;
inline constexpr U32 OP_CODE_INVALID = 0x00000000;

// Argument format: bits 0-3 the argument count; nibble k describes
// argument k: bits 0-1 its kind, bit 2 a file opened for writing, bit 3 a
// binary file or a decimal number.
inline constexpr U32 PARAM_NUM_MASK = 0x0000000F;
inline constexpr U32 PARAM_TYPE_MASK = 0x3;
inline constexpr U32 PARAM_TYPE_INT = 0;
inline constexpr U32 PARAM_TYPE_FILE = 1;
inline constexpr U32 PARAM_TYPE_STRING = 2;
inline constexpr U32 PARAM_FILE_WRITE = 4;
inline constexpr U32 PARAM_FILE_BINARY = 8;
inline constexpr U32 PARAM_INT_DECIMAL = 8;

inline constexpr U32 PARAM_NONE = 0x00000000;
inline constexpr U32 PARAM_ONE_INT = 0x00000001;
inline constexpr U32 PARAM_ONE_INT_DEC = 0x00000081;
inline constexpr U32 PARAM_ONE_STRING = 0x00000021;
inline constexpr U32 PARAM_ONE_FILE_R_A = 0x00000011;
inline constexpr U32 PARAM_ONE_FILE_R_B = 0x00000091;
inline constexpr U32 PARAM_ONE_FILE_W_B = 0x000000D1;
inline constexpr U32 PARAM_TWO_INT = 0x00000002;
inline constexpr U32 PARAM_TWO_FILE_R_B = 0x00000992;

inline constexpr U32 MAX_OP_STRING_SIZE = 20;

struct STRING_OPCODE_MAP {
    U32 opcode;
    U32 argClass;
    CHAR opString[MAX_OP_STRING_SIZE];
};

inline constexpr U32 OP_TABLE_ROWS = 50;  // 49 options, then "INVALID"
extern const STRING_OPCODE_MAP OpCodeStrMap[OP_TABLE_ROWS];

// The opcode of the first row whose text equals the word exactly; 0 for
// none (and for "INVALID").
[[nodiscard]] U32 LookupOpcode(const CHAR* arg);
// The argument format of the first row with this opcode.
[[nodiscard]] U32 ArgClassOf(U32 opcode);

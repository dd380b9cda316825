#include "wendrop/intrfc/OptionTable.h"

#include <cstring>

// The 49 options in the order the utility has always listed them; row 49 is
// "-nossid" in wendrop3 and "-listallboards" in wendrop2.
const STRING_OPCODE_MAP OpCodeStrMap[OP_TABLE_ROWS] = {
    {OP_CODE_ADVANCED_OPS, PARAM_NONE, "-o"},  // basic, no adapter
    {OP_CODE_LOGGING_BUILD, PARAM_ONE_STRING, "-l"},  // both
    {OP_CODE_FW_FLASH, PARAM_ONE_FILE_R_B, "-f"},  // both
    {OP_CODE_SET_SBR, PARAM_NONE, "-sbr"},  // both
    {OP_CODE_FORCE_MODE, PARAM_NONE, "-force"},  // both
    {OP_CODE_BIOS_FLASH, PARAM_ONE_FILE_R_B, "-b"},  // both
    {OP_CODE_CHOOSE_ADAP_NUM, PARAM_ONE_INT, "-c"},  // both
    {OP_CODE_CHOOSE_ADAP_PCI_INFO, PARAM_ONE_STRING, "-cpci"},  // both
    {OP_CODE_CHECK_SSID, PARAM_ONE_STRING, "-testssid"},  // advanced
    {OP_CODE_SILENT_OUTPUT, PARAM_NONE, "-s"},  // both
    {OP_CODE_DEBUG_OUTPUT, PARAM_NONE, "-debug"},  // both
    {OP_CODE_FW_FLASH_ALL, PARAM_ONE_FILE_R_B, "-fwall"},  // both
    {OP_CODE_BIOS_FLASH_ALL, PARAM_ONE_FILE_R_B, "-biosall"},  // both
    {OP_CODE_VPD_PROG, PARAM_ONE_FILE_R_A, "-vpd"},  // advanced
    {OP_CODE_SHOW_VPD, PARAM_NONE, "-showvpd"},  // advanced
    {OP_CODE_ETH_PROG, PARAM_ONE_FILE_R_A, "-eth"},  // advanced
    {OP_CODE_SHOW_ETH, PARAM_NONE, "-showeth"},  // advanced
    {OP_CODE_SAS_ADDR_PROG, PARAM_ONE_STRING, "-sasadd"},  // advanced
    {OP_CODE_DEVICE_NAME_PROG, PARAM_NONE, "-devicename"},  // advanced
    {OP_CODE_SCAN_FOR_CHAR, PARAM_ONE_STRING, "-scanchar"},  // advanced
    {OP_CODE_SAS_ADDR_HI_PROG, PARAM_ONE_STRING, "-sasaddhi"},  // advanced
    {OP_CODE_ASSEM_PROG, PARAM_ONE_STRING, "-assem"},  // advanced
    {OP_CODE_TRACER_PROG, PARAM_ONE_STRING, "-tracer"},  // advanced
    {OP_CODE_ERASE_FLASH, PARAM_ONE_INT_DEC, "-e"},  // advanced
    {OP_CODE_DISPLAY_HELP, PARAM_NONE, "-?"},  // both, no adapter
    {OP_CODE_DISPLAY_HELP, PARAM_NONE, "-h"},  // both, no adapter
    {OP_CODE_DISPLAY_HELP, PARAM_NONE, "-help"},  // both, no adapter
    {OP_CODE_LIST_CONTROLLER, PARAM_NONE, "-list"},  // both
    {OP_CODE_LIST_ALL_CNTRLS, PARAM_NONE, "-listall"},  // both
    {OP_CODE_LIST_SAS_ADDR, PARAM_NONE, "-listsasadd"},  // advanced
    {OP_CODE_WENDROP_VER, PARAM_NONE, "-ver"},  // both, no adapter
    {OP_CODE_UPLOAD_FW, PARAM_ONE_FILE_W_B, "-ufirmware"},  // both
    {OP_CODE_UPLOAD_MPB, PARAM_ONE_FILE_W_B, "-umpb"},  // advanced
    {OP_CODE_UPLOAD_BIOS, PARAM_ONE_FILE_W_B, "-ubios"},  // both
    {OP_CODE_UPLOAD_NVDATA, PARAM_ONE_FILE_W_B, "-unvdata"},  // advanced
    {OP_CODE_UPLOAD_FW_BACKUP, PARAM_ONE_FILE_W_B, "-ufwbackup"},  // advanced
    {OP_CODE_UPLOAD_FLASH, PARAM_ONE_FILE_W_B, "-uflash"},  // advanced
    {OP_CODE_RESET, PARAM_NONE, "-reset"},  // advanced
    {OP_CODE_RESET_ALL, PARAM_NONE, "-resetall"},  // advanced
    {OP_CODE_TEST_FIRMWARE, PARAM_ONE_STRING, "-testfw"},  // advanced
    {OP_CODE_TEST_BIOS, PARAM_ONE_STRING, "-testbios"},  // advanced
    {OP_CODE_TEST_LINK_STATE, PARAM_TWO_INT, "-testls"},  // advanced
    {OP_CODE_TEST_LINK_STATE_ALL, PARAM_NONE, "-testlsall"},  // advanced
    {OP_CODE_TEST_PRODUCTID, PARAM_ONE_INT, "-testprodid"},  // advanced
    {OP_CODE_TEST_NVRAM, PARAM_ONE_INT, "-testnvram"},  // advanced
    {OP_CODE_DOWNLOAD_COMPLETE_FLASH, PARAM_TWO_FILE_R_B, "-dflash"},  // advanced
    {OP_CODE_SAS_ADDR_METHOD, PARAM_ONE_STRING, "-method"},  // advanced
    {OP_CODE_NO_RESET, PARAM_NONE, "-noreset"},  // both
#if WENDROP_GEN2
    {OP_CODE_LIST_ALL_BOARDS, PARAM_NONE, "-listallboards"},  // basic
#else
    {OP_CODE_NO_SSID, PARAM_NONE, "-nossid"},  // both
#endif
    {OP_CODE_INVALID, PARAM_NONE, "INVALID"},
};

[[nodiscard]] U32 LookupOpcode(const CHAR* arg) {
    if (arg == nullptr) return OP_CODE_INVALID;
    for (const auto& row : OpCodeStrMap)
        if (std::strcmp(row.opString, arg) == 0) return row.opcode;
    return OP_CODE_INVALID;
}

[[nodiscard]] U32 ArgClassOf(U32 opcode) {
    for (const auto& row : OpCodeStrMap)
        if (row.opcode == opcode) return row.argClass;
    return PARAM_NONE;
}

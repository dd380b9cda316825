#include "wendrop/intrfc/Help.h"

#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/pal/linux/Pal.h"

// Row texts, then the rows that show them; rows 1-17 (18 in wendrop2) are
// basic, the others advanced.
#if WENDROP_GEN2
const CHAR* const helpStrings[] = {
    "\tHelp Display:\n",
    "\t-h / -help / -?:   Display the help\n\n",
    "\t-o:    Enables Advanced Mode\n\n",
    "\t-c x:    Choose adapter by index\n\t         x = index of the adapter to choose (in hexadecimal)\n\n",
    "\t-cpci x:    Choose adapter by PCI Address\n\t            x = string indicating PCI Address\n\t            Must be in format segment:bus:dev:func (segment optional)\n\n",
    "\t-s:    Set output to silent mode\n\n",
    "\t-l x:    Log all output to file\n\t         x = the name of the log file\n\n",
    "\t-f x:    Flash firmware image\n\t         x = the firmware file to flash\n\n",
    "\t-sbr:   If mismatch found between Current and NVDATA MFG Page 2,\n\t        then update Persistent MFG Page 2, which will also\n\t        update SBR.\n\n",
    "\t-fwall x:    Flash firmware image to all adapters\n\t             x = the firmware file to flash\n\n",
    "\t-b x:    Flash BIOS image\n\t         x = the BIOS image to flash\n\n",
    "\t-biosall x:    Flash BIOS image to all adapters\n\t               x = the bios image to flash\n\n",
    "\t-listall:    List information on all Qov SAS Controllers found\n\n",
    "\t-list:    List detailed information about the selected SAS controller\n\n",
    "\t-debug:    Enable debug prints in the tool\n\n",
    "\t-ufirmware x:    Upload the current firmware to file x\n\n",
    "\t-ubios x:    Upload the bios area to file x\n\n",
    "\t-ver:    Display the version information for Wendrop\n\n",
    "\t-listallboards: Lists the board name and Serial number of all Qov\n\t                SAS Controllers found \n\n",
    "\t-umpb x:    Upload the current Mfg Parameter Block to file x\n\n",
    "\t-listsasadd:    List the SAS address for the selected SAS controller\n\n",
    "\t-testssid x:    Verify adapter by SSVID and SSDID\n\t                x = string indicating SSVID and SSDID\n\t                Must be in format SSVID:SSDID\n\n",
    "\t-e x:    Erase selected controller's flash region\n\t         x = Segment(s) of flash to erase\n\t         1 . . . Erase NVSRAM\n\t         2 . . . Erase Backup Firmware\n\t         3 . . . Erase Persistent Pages including Manufacturing Pages\n\t         4 . . . Manufacturing Parameter Block\n\t         5 . . . Boot Services\n\t         6 . . . Clean Flash (erase all except Manufacturing Parameter Block)\n\t         7 . . . Erase Complete Flash\n\t         8 . . . Erase Velmaraz Firmware\n\n",
    "\t-vpd x:    Program the selected controller with VPD\n\t           x = VPD file to parse\n\n",
    "\t-showvpd:    Displays contents of the Vital Product Data for the\n\t             selected SAS controller\n\n",
    "\t-eth x:    Program the selected controller's Ethernet page \n\t           x = Ethernet file to parse\n\n",
    "\t-showeth:    Displays contents of the Ethernet Page Data for the\n\t             selected SAS controller\n\n",
    "\t-sasadd x:    Program the selected controller with a SAS Address\n\t              x = SAS Address to program\n\n",
    "\t-devicename:   Set the flag to program Device Name\n\n\t               This flag will be used in conjuction with sasadd/sasaddhi command\n\n",
    "\t-scanchar x:    Define character to denote start of a valid SAS Address\n\t                x = the final character preceeding the SAS Address\n\n",
    "\t-sasaddhi x:    Program selected controller with partial SAS Address\n\t                x = First 7 bytes of the SAS Address to program\n\t                User will be prompted for remaining SAS Address\n\n",
    "\t-assem x:    Program the selected controller with an assembly value\n\t             x = Assembly value\n\n",
    "\t-tracer x:    Program the selected controller with a board tracer\n\t              x = Tracer value\n\n",
    "\t-unvdata x:    Upload the current nvdata to file x\n\n",
    "\t-ufwbackup x:    Upload the backup fw area to file x\n\n",
    "\t-uflash x:    Upload the entire flash contents to file x\n\n",
    "\t-reset:    Reset selected adapter\n\n",
    "\t-resetall:    Reset all adapters\n\n",
    "\t-testfw x:    Test firmware version\n\t              x = Firmware version to test in xx.xx.xx.xx format\n\n",
    "\t-testbios x:    Test bios version\n\t                x = BIOS version to test in xx.xx.xx.xx format\n\n",
    "\t-testls x y:    Test link status of a specific PHY\n\t                PHY value should be specified in hex\n\t                x = PHY number to test\n\t                y = Link status value\n\t                Valid Link status values are:\n\t                0  -  Link Down\n\t                1  -  3.0 Gbps\n\t                2  -  6.0 Gbps\n\t                3  -  12.0 Gbps\n\n",
    "\t-testlsall:    List link state on all PHY's on selected controller\n\n",
    "\t-testprodid x:    Test selected controller's product id against input\n\t                  x = Product Id to test in 0x0000 format\n\n",
    "\t-testnvram size:    Test selected controller's NVRAM for given size\n\t                    size = NVRAM size to test\n\n",
    "\t-dflash x y:    Download complete flash on selected controller\n\t                    x = Complete flash image file to be flashed\n\t                    y = Valid firmware file to be used to flash\n\n",
    "\t-noreset:    Skip reset of the selected adapter\n\n",
    "\t-method:   Set SAS Address Programming Method.\n\t           Supported Values are 'port'.Used in Conjunction with \n\t           sasadd/sasaddhi commands \n\n",
};

const HELP_DISPLAY_NODE displayNodes[] = {
    {OP_CODE_DISPLAY_HELP, 1, 1, FALSE},  // "-h", "-help", "-?"
    {OP_CODE_ADVANCED_OPS, 2, 2, FALSE},  // "-o"
    {OP_CODE_CHOOSE_ADAP_NUM, 3, 3, FALSE},  // "-c"
    {OP_CODE_CHOOSE_ADAP_PCI_INFO, 4, 4, FALSE},  // "-cpci"
    {OP_CODE_SILENT_OUTPUT, 5, 2, FALSE},  // "-s"
    {OP_CODE_LOGGING_BUILD, 6, 3, FALSE},  // "-l"
    {OP_CODE_FW_FLASH, 7, 3, FALSE},  // "-f"
    {OP_CODE_SET_SBR, 8, 3, FALSE},  // "-sbr"
    {OP_CODE_FW_FLASH_ALL, 9, 3, FALSE},  // "-fwall"
    {OP_CODE_BIOS_FLASH, 10, 3, FALSE},  // "-b"
    {OP_CODE_BIOS_FLASH_ALL, 11, 3, FALSE},  // "-biosall"
    {OP_CODE_LIST_ALL_CNTRLS, 12, 2, FALSE},  // "-listall"
    {OP_CODE_LIST_CONTROLLER, 13, 2, FALSE},  // "-list"
    {OP_CODE_DEBUG_OUTPUT, 14, 1, FALSE},  // "-debug"
    {OP_CODE_UPLOAD_FW, 15, 2, FALSE},  // "-ufirmware"
    {OP_CODE_UPLOAD_BIOS, 16, 2, FALSE},  // "-ubios"
    {OP_CODE_WENDROP_VER, 17, 2, FALSE},  // "-ver"
    {OP_CODE_LIST_ALL_BOARDS, 18, 2, FALSE},  // "-listallboards"
    {OP_CODE_UPLOAD_MPB, 19, 2, TRUE},  // "-umpb"
    {OP_CODE_LIST_SAS_ADDR, 20, 2, TRUE},  // "-listsasadd"
    {OP_CODE_CHECK_SSID, 21, 4, TRUE},  // "-testssid"
    {OP_CODE_ERASE_FLASH, 22, 11, TRUE},  // "-e"
    {OP_CODE_VPD_PROG, 23, 3, TRUE},  // "-vpd"
    {OP_CODE_SHOW_VPD, 24, 3, TRUE},  // "-showvpd"
    {OP_CODE_ETH_PROG, 25, 3, TRUE},  // "-eth"
    {OP_CODE_SHOW_ETH, 26, 3, TRUE},  // "-showeth"
    {OP_CODE_SAS_ADDR_PROG, 27, 3, TRUE},  // "-sasadd"
    {OP_CODE_DEVICE_NAME_PROG, 28, 3, TRUE},  // "-devicename"
    {OP_CODE_SCAN_FOR_CHAR, 29, 3, TRUE},  // "-scanchar"
    {OP_CODE_SAS_ADDR_HI_PROG, 30, 4, TRUE},  // "-sasaddhi"
    {OP_CODE_ASSEM_PROG, 31, 3, TRUE},  // "-assem"
    {OP_CODE_TRACER_PROG, 32, 5, TRUE},  // "-tracer"
    {OP_CODE_UPLOAD_NVDATA, 33, 2, TRUE},  // "-unvdata"
    {OP_CODE_UPLOAD_FW_BACKUP, 34, 2, TRUE},  // "-ufwbackup"
    {OP_CODE_UPLOAD_FLASH, 35, 2, TRUE},  // "-uflash"
    {OP_CODE_RESET, 36, 2, TRUE},  // "-reset"
    {OP_CODE_RESET_ALL, 37, 2, TRUE},  // "-resetall"
    {OP_CODE_TEST_FIRMWARE, 38, 3, TRUE},  // "-testfw"
    {OP_CODE_TEST_BIOS, 39, 3, TRUE},  // "-testbios"
    {OP_CODE_TEST_LINK_STATE, 40, 9, TRUE},  // "-testls"
    {OP_CODE_TEST_LINK_STATE_ALL, 41, 2, TRUE},  // "-testlsall"
    {OP_CODE_TEST_PRODUCTID, 42, 3, TRUE},  // "-testprodid"
    {OP_CODE_TEST_NVRAM, 43, 3, TRUE},  // "-testnvram"
    {OP_CODE_DOWNLOAD_COMPLETE_FLASH, 44, 3, TRUE},  // "-dflash"
    {OP_CODE_NO_RESET, 45, 1, TRUE},  // "-noreset"
    {OP_CODE_SAS_ADDR_METHOD, 46, 4, TRUE},  // "-method"
    {OP_CODE_INVALID, 0, 0, FALSE},
};
#else
const CHAR* const helpStrings[] = {
    "    Help Display:\n",
    "    -h / -help / -?:   Display the help\n\n",
    "    -o:    Enables Advanced Mode\n\n",
    "    -c x:    Choose adapter by index\n             x = index of the adapter to choose (in hexadecimal)\n\n",
    "    -cpci x:    Choose adapter by PCI Address\n                x = string indicating PCI Address\n                Must be in format segment:bus:dev:func (segment optional)\n\n",
    "    -s:    Set output to silent mode\n\n",
    "    -l x:    Log all output to file\n             x = the name of the log file\n\n",
    "    -f x:    Flash firmware image\n             x = the firmware file to flash\n\n",
    "    -sbr:   If mismatch found between Current and NVDATA MFG Page 2,\n            then update Persistent MFG Page 2, which will also\n            update SBR.\n\n",
    "    -fwall x:    Flash firmware image to all adapters\n                 x = the firmware file to flash\n\n",
    "    -b x:    Flash BIOS image\n             x = the BIOS image to flash\n\n",
    "    -biosall x:    Flash BIOS image to all adapters\n                   x = the bios image to flash\n\n",
    "    -listall:    List information on all Brimo SAS Controllers found\n\n",
    "    -list:    List detailed information about the selected SAS controller\n\n",
    "    -debug:    Enable debug prints in the tool\n\n",
    "    -ufirmware x:    Upload the current firmware to file x\n\n",
    "    -ubios x:    Upload the bios area to file x\n\n",
    "    -ver:    Display the version information for Wendrop\n\n",
    "    -umpb x:    Upload the current Mfg Parameter Block to file x\n\n",
    "    -listsasadd:    List the SAS address for the selected SAS controller\n\n",
    "    -testssid x:    Verify adapter by SSVID and SSDID\n                    x = string indicating SSVID and SSDID\n                    Must be in format SSVID:SSDID\n\n",
    "    -e x:    Erase selected controller's flash region\n             x = Segment(s) of flash to erase\n             1 . . . Erase NVSRAM\n             2 . . . Erase Backup Firmware\n             3 . . . Erase Persistent Pages including Manufacturing Pages\n             4 . . . Manufacturing Parameter Block\n             5 . . . Boot Services\n             6 . . . Clean Flash (erase all except Manufacturing Parameter Block)\n             7 . . . Erase Complete Flash\n             8 . . . Erase Velmaraz Firmware\n\n",
    "    -vpd x:    Program the selected controller with VPD\n               x = VPD file to parse\n\n",
    "    -showvpd:    Displays contents of the Vital Product Data for the\n                 selected SAS controller\n\n",
    "    -eth x:    Program the selected controller's Ethernet page \n               x = Ethernet file to parse\n\n",
    "    -showeth:    Displays contents of the Ethernet Page Data for the\n                 selected SAS controller\n\n",
    "    -sasadd x:    Program the selected controller with a SAS Address\n                  x = SAS Address to program\n\n",
    "    -devicename:   Set the flag to program Device Name\n\n                   This flag will be used in conjuction with sasadd/sasaddhi command\n\n",
    "    -scanchar x:    Define character to denote start of a valid SAS Address\n                    x = the final character preceeding the SAS Address\n\n",
    "    -sasaddhi x:    Program selected controller with partial SAS Address\n                    x = First 7 bytes of the SAS Address to program\n                    User will be prompted for remaining SAS Address\n\n",
    "    -assem x:    Program the selected controller with an assembly value\n                 x = Assembly value\n\n",
    "    -tracer x:    Program the selected controller with a board tracer\n                  x = Tracer value\n\n",
    "    -unvdata x:    Upload the current nvdata to file x\n\n",
    "    -ufwbackup x:    Upload the backup fw area to file x\n\n",
    "    -uflash x:    Upload the entire flash contents to file x\n\n",
    "    -reset:    Reset selected adapter\n\n",
    "    -resetall:    Reset all adapters\n\n",
    "    -testfw x:    Test firmware version\n                  x = Firmware version to test in xx.xx.xx.xx format\n\n",
    "    -testbios x:    Test bios version\n                    x = BIOS version to test in xx.xx.xx.xx format\n\n",
    "    -testls x y:    Test link status of a specific PHY\n                    PHY value should be specified in hex\n                    x = PHY number to test\n                    y = Link status value\n                    Valid Link status values are:\n                    0  -  Link Down\n                    1  -  3.0 Gbps\n                    2  -  6.0 Gbps\n                    3  -  12.0 Gbps\n\n",
    "    -testlsall:    List link state on all PHY's on selected controller\n\n",
    "    -testprodid x:    Test selected controller's product id against input\n                      x = Product Id to test in 0x0000 format\n\n",
    "    -testnvram size:    Test selected controller's NVRAM for given size\n                        size = NVRAM size to test\n\n",
    "    -dflash x y:    Download complete flash on selected controller\n                        x = Complete flash image file to be flashed\n                        y = Valid firmware file to be used to flash\n\n",
    "    -noreset:    Skip reset of the selected adapter\n\n",
    "    -nossid:     Skip SSID check while flashing firmware\n\n",
    "    -method:   Set a global flag that will be used to determine \n               the SAS Address Programming method. \n               This flag will be used in conjuction with sasadd/sasaddhi \n               command\n\n",
};

const HELP_DISPLAY_NODE displayNodes[] = {
    {OP_CODE_DISPLAY_HELP, 1, 1, FALSE},  // "-h", "-help", "-?"
    {OP_CODE_ADVANCED_OPS, 2, 2, FALSE},  // "-o"
    {OP_CODE_CHOOSE_ADAP_NUM, 3, 3, FALSE},  // "-c"
    {OP_CODE_CHOOSE_ADAP_PCI_INFO, 4, 4, FALSE},  // "-cpci"
    {OP_CODE_SILENT_OUTPUT, 5, 2, FALSE},  // "-s"
    {OP_CODE_LOGGING_BUILD, 6, 3, FALSE},  // "-l"
    {OP_CODE_FW_FLASH, 7, 3, FALSE},  // "-f"
    {OP_CODE_SET_SBR, 8, 3, FALSE},  // "-sbr"
    {OP_CODE_FW_FLASH_ALL, 9, 3, FALSE},  // "-fwall"
    {OP_CODE_BIOS_FLASH, 10, 3, FALSE},  // "-b"
    {OP_CODE_BIOS_FLASH_ALL, 11, 3, FALSE},  // "-biosall"
    {OP_CODE_LIST_ALL_CNTRLS, 12, 2, FALSE},  // "-listall"
    {OP_CODE_LIST_CONTROLLER, 13, 2, FALSE},  // "-list"
    {OP_CODE_DEBUG_OUTPUT, 14, 1, FALSE},  // "-debug"
    {OP_CODE_UPLOAD_FW, 15, 2, FALSE},  // "-ufirmware"
    {OP_CODE_UPLOAD_BIOS, 16, 2, FALSE},  // "-ubios"
    {OP_CODE_WENDROP_VER, 17, 2, FALSE},  // "-ver"
    {OP_CODE_UPLOAD_MPB, 18, 2, TRUE},  // "-umpb"
    {OP_CODE_LIST_SAS_ADDR, 19, 2, TRUE},  // "-listsasadd"
    {OP_CODE_CHECK_SSID, 20, 4, TRUE},  // "-testssid"
    {OP_CODE_ERASE_FLASH, 21, 11, TRUE},  // "-e"
    {OP_CODE_VPD_PROG, 22, 3, TRUE},  // "-vpd"
    {OP_CODE_SHOW_VPD, 23, 3, TRUE},  // "-showvpd"
    {OP_CODE_ETH_PROG, 24, 3, TRUE},  // "-eth"
    {OP_CODE_SHOW_ETH, 25, 3, TRUE},  // "-showeth"
    {OP_CODE_SAS_ADDR_PROG, 26, 3, TRUE},  // "-sasadd"
    {OP_CODE_DEVICE_NAME_PROG, 27, 2, TRUE},  // "-devicename"
    {OP_CODE_SCAN_FOR_CHAR, 28, 3, TRUE},  // "-scanchar"
    {OP_CODE_SAS_ADDR_HI_PROG, 29, 4, TRUE},  // "-sasaddhi"
    {OP_CODE_ASSEM_PROG, 30, 3, TRUE},  // "-assem"
    {OP_CODE_TRACER_PROG, 31, 5, TRUE},  // "-tracer"
    {OP_CODE_UPLOAD_NVDATA, 32, 2, TRUE},  // "-unvdata"
    {OP_CODE_UPLOAD_FW_BACKUP, 33, 2, TRUE},  // "-ufwbackup"
    {OP_CODE_UPLOAD_FLASH, 34, 2, TRUE},  // "-uflash"
    {OP_CODE_RESET, 35, 2, TRUE},  // "-reset"
    {OP_CODE_RESET_ALL, 36, 2, TRUE},  // "-resetall"
    {OP_CODE_TEST_FIRMWARE, 37, 3, TRUE},  // "-testfw"
    {OP_CODE_TEST_BIOS, 38, 3, TRUE},  // "-testbios"
    {OP_CODE_TEST_LINK_STATE, 39, 9, TRUE},  // "-testls"
    {OP_CODE_TEST_LINK_STATE_ALL, 40, 2, TRUE},  // "-testlsall"
    {OP_CODE_TEST_PRODUCTID, 41, 3, TRUE},  // "-testprodid"
    {OP_CODE_TEST_NVRAM, 42, 3, TRUE},  // "-testnvram"
    {OP_CODE_DOWNLOAD_COMPLETE_FLASH, 43, 3, TRUE},  // "-dflash"
    {OP_CODE_NO_RESET, 44, 1, TRUE},  // "-noreset"
    {OP_CODE_NO_SSID, 45, 1, TRUE},  // "-nossid"
    {OP_CODE_SAS_ADDR_METHOD, 46, 4, TRUE},  // "-method"
    {OP_CODE_INVALID, 0, 0, FALSE},
};
#endif

namespace {

U8 linesPrinted = 0;  // kept for the run

}  // namespace

VOID ResetHelpPaging() { linesPrinted = 0; }

const CHAR* GetHelpString(U32 opCode) {
    for (const HELP_DISPLAY_NODE* row = displayNodes; row->opcode != OP_CODE_INVALID; ++row)
        if (row->opcode == opCode) return helpStrings[row->helpStringIndex];
    return "";
}

[[nodiscard]] BOOLEAN ContinuePrompt() {
    PrintClass(OUTPUT_SILENT, "\nPress ENTER To Continue. Q to quit... ");
    int answer = GetChar();
    // The end of input quits, as nobody is left to press a key.
    if (answer < 0 || answer == 'Q' || answer == 'q') return FALSE;
    ClearScreen();
    return TRUE;
}

[[nodiscard]] BOOLEAN HandleLinesPrintedAndCheckForUserQuit(U8 LinesToPrint) {
    unsigned total = static_cast<unsigned>(linesPrinted) + LinesToPrint;
    if (total > SCREEN_HEIGHT) {
        linesPrinted = LinesToPrint;
        return ContinuePrompt();
    }
    linesPrinted = static_cast<U8>(total);
    return TRUE;
}

BOOLEAN DisplayHelp(U32, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    ClearScreen();
    BOOLEAN advanced = IsAdvancedMode();
    for (const HELP_DISPLAY_NODE* row = displayNodes; row->opcode != OP_CODE_INVALID; ++row) {
        if (row->isAdvanced && !advanced) continue;
        if (!HandleLinesPrintedAndCheckForUserQuit(row->numLines)) break;
        PrintClass(OUTPUT_SILENT, "%s", helpStrings[row->helpStringIndex]);
    }
#if !WENDROP_GEN2
    PrintNow("\tNote: To prevent the Unix shell from interpreting a special character, we must \n");
    PrintNow("\tescape it from the shell by starting it with a backslash (\\).\n\n");
#endif
    return TRUE;
}

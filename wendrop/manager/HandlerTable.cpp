// The handler tables of the two modes, made from one list of rows: a row in
// the basic table only ("-o"), in both tables, or in the advanced table only.
#include <array>
#include <cstddef>

#include "wendrop/intrfc/Help.h"
#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/primitiv/AdapterTests.h"
#include "wendrop/primitiv/BiosImage.h"
#include "wendrop/primitiv/EraseUpload.h"
#include "wendrop/primitiv/Ethernet.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/FlashOps.h"
#include "wendrop/primitiv/Listing.h"
#include "wendrop/primitiv/MfgPages.h"
#include "wendrop/primitiv/OptionFlags.h"
#include "wendrop/primitiv/Vpd.h"

namespace {

enum Tables : U8 { kBasicOnly, kBoth, kAdvanced };

struct HandlerRow {
    U32 opcode;
    OP_HANDLER handler;
    Tables tables;
};

constexpr HandlerRow kHandlerRows[] = {
    {OP_CODE_ADVANCED_OPS, SetAdvancedMode, kBasicOnly},
    {OP_CODE_LOGGING_BUILD, SetLogging, kBoth},
    {OP_CODE_SILENT_OUTPUT, SetSilentOutput, kBoth},
    {OP_CODE_DEBUG_OUTPUT, SetDebugOutput, kBoth},
    {OP_CODE_DISPLAY_HELP, DisplayHelp, kBoth},
    {OP_CODE_CHOOSE_ADAP_NUM, ChooseAdapterByNum, kBoth},
    {OP_CODE_CHOOSE_ADAP_PCI_INFO, ChooseAdapterByPci, kBoth},
    {OP_CODE_LIST_CONTROLLER, ListAdapter, kBoth},
    {OP_CODE_LIST_ALL_CNTRLS, ListAllAdapters, kBoth},
    {OP_CODE_FW_FLASH_ALL, FlashFwAllAdapters, kBoth},
    {OP_CODE_BIOS_FLASH_ALL, FlashBiosAllAdapters, kBoth},
    {OP_CODE_CHECK_SSID, CheckAdapterBySsid, kAdvanced},
    {OP_CODE_LIST_SAS_ADDR, ListSasAddress, kAdvanced},
    {OP_CODE_SHOW_VPD, ShowVpd, kAdvanced},
    {OP_CODE_RESET_ALL, ResetAllAdapters, kAdvanced},
    {OP_CODE_FW_FLASH, FlashOpEnter, kBoth},
    {OP_CODE_FORCE_MODE, SetForceMode, kBoth},
    {OP_CODE_NO_RESET, NoResetMethod, kBoth},
    {OP_CODE_RESET, ResetAdapter, kAdvanced},
    {OP_CODE_DOWNLOAD_COMPLETE_FLASH, FlashOpDownloadComplete, kAdvanced},
#if WENDROP_GEN2
    {OP_CODE_LIST_ALL_BOARDS, ListAllBoards, kBoth},
#else
    {OP_CODE_NO_SSID, NoSsidCheck, kBoth},
#endif
    {OP_CODE_BIOS_FLASH, FlashNormalBios, kBoth},
    {OP_CODE_ERASE_FLASH, EraseFlash, kAdvanced},
    {OP_CODE_UPLOAD_FW, UploadFWToFile, kBoth},
    {OP_CODE_UPLOAD_BIOS, UploadBIOSToFile, kBoth},
    {OP_CODE_UPLOAD_MPB, UploadMPBToFile, kAdvanced},
    {OP_CODE_UPLOAD_NVDATA, UploadNvdataToFile, kAdvanced},
    {OP_CODE_UPLOAD_FW_BACKUP, UploadFWBackupToFile, kAdvanced},
    {OP_CODE_UPLOAD_FLASH, UploadFlashToFile, kAdvanced},
    {OP_CODE_TEST_NVRAM, TestNVRAM, kAdvanced},
    {OP_CODE_SAS_ADDR_PROG, ProgramSasAddr, kAdvanced},
    {OP_CODE_SAS_ADDR_HI_PROG, ProgramSasAddrHi, kAdvanced},
    {OP_CODE_ASSEM_PROG, ProgramAssembly, kAdvanced},
    {OP_CODE_TRACER_PROG, ProgramTracer, kAdvanced},
    {OP_CODE_DEVICE_NAME_PROG, SetDeviceName, kAdvanced},
    {OP_CODE_SCAN_FOR_CHAR, ScanForSasAddrChar, kAdvanced},
    {OP_CODE_SAS_ADDR_METHOD, SasAddressProgramMethod, kAdvanced},
    {OP_CODE_SET_SBR, SetSbr, kBoth},
    {OP_CODE_WENDROP_VER, ListWendropVer, kBoth},
    {OP_CODE_TEST_FIRMWARE, TestFirmware, kAdvanced},
    {OP_CODE_TEST_BIOS, TestBios, kAdvanced},
    {OP_CODE_TEST_LINK_STATE, TestLinkState, kAdvanced},
    {OP_CODE_TEST_LINK_STATE_ALL, TestLinkStateAll, kAdvanced},
    {OP_CODE_TEST_PRODUCTID, TestProductId, kAdvanced},
    {OP_CODE_VPD_PROG, ProgramVpd, kAdvanced},
    {OP_CODE_ETH_PROG, ProgramETHPage, kAdvanced},
    {OP_CODE_SHOW_ETH, ShowEth, kAdvanced},
};


constexpr std::size_t rowsWithout(Tables excluded) {
    std::size_t count = 0;
    for (const HandlerRow& row : kHandlerRows)
        if (row.tables != excluded) ++count;
    return count;
}

// The rows of one table, then the row with opcode 0 that ends it.
template <Tables kExcluded>
constexpr auto tableWithout() {
    std::array<OP_FUNCTION_MAP, rowsWithout(kExcluded) + 1> table{};
    std::size_t at = 0;
    for (const HandlerRow& row : kHandlerRows)
        if (row.tables != kExcluded) table[at++] = {row.opcode, row.handler};
    table[at] = {OP_CODE_INVALID, nullptr};
    return table;
}

constexpr auto kBasicTable = tableWithout<kAdvanced>();
constexpr auto kAdvancedTable = tableWithout<kBasicOnly>();
// The basic table: twenty commands.
static_assert(kBasicTable.size() == 20 + 1);

}  // namespace

const OP_FUNCTION_MAP* opMapping = kBasicTable.data();
const OP_FUNCTION_MAP* opAdvancedMapping = kAdvancedTable.data();

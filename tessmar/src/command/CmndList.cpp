/*
 * Prints a table of the controllers the library counts and supplies the texts for adapter names
 * and library errors. The count is taken first, then each index is read in turn and its device ID
 * is looked up in a name table built for one chip generation. An unreadable controller gets a line
 * of its own and the loop goes on, while a missing pseudo device driver ends the list. The result
 * is 1 only when there is at least one controller and all of them were read.
 */
#include <memory>
#include <vector>

#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/IrSteps.h"
#include "tessmar/src/command/TessmarBuild.h"

namespace {

struct AdapterTypeRow {
  U16 pciDeviceId;
  const CHAR *name;  // at most 9 characters
};
constexpr AdapterTypeRow kAdapterTypes[] = {
#if defined(TESSMAR_GEN2)
    {0x0064, "QSAS2064"}, {0x0065, "QSAS2065"}, {0x006E, "QSAS206E"}, {0x0070, "QSAS2070"},
    {0x0072, "QSAS2072"}, {0x0074, "QSAS2074"}, {0x0076, "QSAS2076"}, {0x0077, "QSAS2077"},
    {0x0080, "QSAS2080"}, {0x0081, "QSAS2081"}, {0x0082, "QSAS2082"}, {0x0083, "QSAS2083"},
    {0x0084, "QSAS2084"}, {0x0085, "QSAS2085"}, {0x0086, "QSAS2086"}, {0x0087, "QSAS2087"},
#else
    {0x0090, "QSAS3090"}, {0x0091, "QSAS3091"}, {0x0092, "QSAS3092"}, {0x0093, "QSAS3093"},
    {0x0094, "QSAS3094"}, {0x0095, "QSAS3095"}, {0x0096, "QSAS3096"}, {0x0097, "QSAS3097"},
    {0x00C0, "QSAS35C0"}, {0x00C1, "QSAS35C1"}, {0x00C2, "QSAS35C2"}, {0x00C3, "QSAS35C3"},
    {0x00C4, "QSAS35C4"}, {0x00C5, "QSAS35C5"}, {0x00C6, "QSAS35C6"}, {0x00C7, "QSAS35C7"},
#endif
};
// Holds for either generation's table, so a row added to one of them fails the build until this
// count and the other table agree.
static_assert(sizeof kAdapterTypes / sizeof kAdapterTypes[0] == 16);

// Includes the terminator: the copy below stops at 19 characters, and the zeroed buffer ends the
// text.
constexpr U32 kAdapterTypeSize = 20;

#if defined(TESSMAR_GEN2)
// Both forms take the same ten arguments in the same order and differ in spacing alone, so a
// change of arguments has to be made in both.
#define TESSMAR_LIST_ROW "  %2d     %s     %04xh    %02xh   %02xh:%02xh:%02xh:%02xh      %04xh   %04xh \n"
#else
#define TESSMAR_LIST_ROW "  %2d     %s       %04xh   %02xh    %02xh:%02xh:%02xh:%02xh      %04xh   %04xh \n"
#endif

void printLastError() {
  ZOLLIB2_IOC_STATUS last{};
  last.Size = sizeof last;
  PalMpiGetLastError(&last);
  PalDebugPrint(2, "%s: IocStatus = %x IocLogInfo = %x\n", TESSMAR_PROGRAM_NAME_ERR, last.IocStatus, last.IocLogInfo);
}

}  // namespace

// The static vector owns the returned text, so callers must not free it. Growth of the vector
// moves the owning pointers but not the arrays, which keeps earlier results valid. An ID without a
// row, or one of the other generation, gives "UNKNOWN".
const CHAR *GetAdapterTypeStr(U32 PciDevId) {
  static std::vector<std::unique_ptr<CHAR[]>> kept;
  auto text = std::make_unique<CHAR[]>(kAdapterTypeSize);
  PalMemSet(text.get(), 0, kAdapterTypeSize);
  const CHAR *name = "UNKNOWN";
  for (const AdapterTypeRow &row : kAdapterTypes) {
    if (row.pciDeviceId == PciDevId) name = row.name;
  }
  PalStrncpy(text.get(), name, kAdapterTypeSize - 1);
  kept.push_back(std::move(text));
  return kept.back().get();
}

void PrintZolLibStatusError(QOV_STATUS status) {
  switch (status) {
    case QOV_STATUS_ADAPTER_OUT_OF_RANGE: PalPrintToConsole(TESSMAR_PREFIX "Controller out of range.\n"); break;
    case QOV_STATUS_ADAPTER_NOT_FOUND: PalPrintToConsole(TESSMAR_PREFIX "Controller not found.\n"); break;
    case QOV_STATUS_DISCOVERY_FAILURE: PalPrintToConsole(TESSMAR_PREFIX "Discovery Error.\n"); break;
    default: PalPrintToConsole(TESSMAR_PREFIX "ZOLLib2 Error %d\n", static_cast<int>(status)); break;
  }
}

void PrintUnreadableController(U32 index, QOV_STATUS status) {
  PalPrintToConsole(TESSMAR_PREFIX "Controller with index %d could not be read (ZOLLib2 Error %d).\n",
                    static_cast<int>(index), static_cast<int>(status));
}

[[nodiscard]] U32 CmndList() {
  U32 count = 0;
  const QOV_STATUS status = PalMpiGetAdapterCount(&count);
  // With no adapter at all the library answers a failure with a count of
  // 0: the count is looked at before the status.
  const bool namedFailure = status == QOV_STATUS_DISCOVERY_FAILURE || status == QOV_STATUS_ADAPTER_OUT_OF_RANGE ||
                            status == QOV_STATUS_ADAPTER_NOT_FOUND;
  // A failure outside the three named ones with a count of 0 passes this test and ends as "No
  // Controllers Found" below.
  if (status != QOV_STATUS_SUCCESS && (namedFailure || count != 0)) {
    PrintZolLibStatusError(status);
    printLastError();
    return 0;
  }
  if (count == 0) {
    PalPrintToConsole(TESSMAR_PREFIX "No Controllers Found.\n");
    return 0;
  }
  U32 result = 1;
  for (U32 index = 0; index < count; ++index) {
    ZOLLIB2_ADAPTER_INFO info{};
    U32 size = sizeof info;
    const QOV_STATUS read = PalMpiGetAdapterInfo(index, nullptr, &info, &size);
    if (read != QOV_STATUS_SUCCESS) {
      // The adapter keeps its row, so the indices below stay those that
      // the other commands take. The read it ended on, when the library
      // kept it, is named with its IOC status; without one the last IOC
      // status may be another request's.
      PrintUnreadableController(index, read);
      if (FailedReadKept(read)) PrintFailedReads(read);
      result = 0;
      continue;
    }
    if (info.SystemAdapterInfo.ReturnsAdapterNotExist) {
      PalPrintToConsole(TESSMAR_PREFIX "Unable to issue IOCTL calls in the absence of " TESSMAR_DRIVER_NAME
                                       " pseudo device driver.\n");
      return 0;
    }
    // The heading is inside the loop, so it is repeated above each controller's row.
    PalPrintToConsole(
        "\n         Adapter      Vendor  Device                       SubSys  SubSys \n Index    Type          ID    "
        "  ID    Pci Address          Ven ID  Dev ID \n -----  ------------  ------  ------  -----------------    "
        "------  ------ \n");
    const ZOLLIB2_DRIVER_ADAPTER_INFO &d = info.DriverAdapterInfo;
    // The low five bits are the device, the next three the function and the rest the bus: 0x0328
    // gives bus 03h, device 08h and function 01h, printed as 00h:03h:08h:01h. The leading 00h and
    // the vendor ID 1000h are constants, not values read from the adapter.
    const U32 location = d.PciAddress.Location;
    PalPrintToConsole(TESSMAR_LIST_ROW, static_cast<int>(index), GetAdapterTypeStr(d.PciDeviceId), 0x1000u,
                      d.PciDeviceId, 0u, location >> 8, location & 0x1F, (location >> 5) & 0x7, d.PciSSVendorId,
                      d.PciSSDeviceId);
  }
  return result;
}

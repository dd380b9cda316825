// The program's entry: banner, platform start, adapter discovery, one
// command line, clean-up and the exit status.
#include "cli/services/ProcessExit.h"
#include "wendrop/init/Entry.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/FlashOps.h"

#if WENDROP_GEN2
#define WENDROP_MAIN Wendrop2Main
#else
#define WENDROP_MAIN Wendrop3Main
#endif

namespace {

// Builds the adapter list from the platform's enumeration; TRUE when at
// least one adapter was found. An entry that cannot be allocated leaves
// that adapter out (the others keep their numbers) and clears *complete:
// the run then cannot end in success.
[[nodiscard]] BOOLEAN GetAdapters(BOOLEAN* complete) {
    *complete = TRUE;
    U32 found = 0;
    for (;;) {
        U32 handle = 0;
        U16 vendor = 0, device = 0, ssvid = 0, ssid = 0, segment = 0;
        U8 revision = 0, bus = 0, dev = 0, func = 0;
        U32 readStatus = 0;
        if (!FindNextPciChip(&handle, &vendor, &device, &ssvid, &ssid, &revision, &segment, &bus,
                             &dev, &func, &readStatus))
            break;
        if (readStatus != 0) handle = 0;
        if (!CreateAdapter(handle, found, vendor, device, ssvid, ssid, revision, dev, func, bus,
                           segment, readStatus)) {
            PrintNow("\tERROR: Unable to allocate memory for adapter %lX!\n",
                     static_cast<unsigned long>(found));
            *complete = FALSE;
        }
        ++found;
    }
    return found != 0 ? TRUE : FALSE;
}

}  // namespace

U8 WENDROP_MAIN(U16 argc, CHAR** argv) {
    PrintBanner();
    BOOLEAN wasInit = PalInit();
    BOOLEAN listed = TRUE;
    BOOLEAN adapFound = GetAdapters(&listed);
    InitializeHostBootLimitData();
    BOOLEAN result = UserInterfaceEntry(argc, argv, wasInit, adapFound) && listed;
    PalExit();
    return result ? 0 : 1;
}

int main(int argc, char** argv) {
    // More words than the count holds are not cut to fit.
    if (argc > 0xFFFF) return 1;
    return processExitStatus(WENDROP_MAIN(static_cast<U16>(argc), argv));
}

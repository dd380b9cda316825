#include "wendrop/init/Entry.h"

#include <cstring>
#include <string>
#include <vector>

#include "wendrop/init/Identity.h"
#include "wendrop/intrfc/CommandLine.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"

VOID PrintBanner() {
    PrintNow(WD_MAKER_TITLE " " WD_PROGRAM " Utility\n");
    PrintNow("Version %s (%s) \n", WD_VERSION, WD_DATE);
    PrintNow("Copyright (c) 2008-2016 " WD_MAKER_TITLE ". All rights reserved.\n\n");
}

[[nodiscard]] BOOLEAN UserInterfaceEntry(U32 argc, CHAR** argv, BOOLEAN wasInit, BOOLEAN adapFound) {
    InitManager();
    if (!wasInit) {
        PrintNow("\tERROR: Failed to initialize PAL.  Exiting Program.\n");
        return FALSE;
    }
    BOOLEAN result = FALSE;
    if (!adapFound) {
        PrintNow("\tNo " WD_MAKER " SAS adapters found! Limited Command Set Available!\n");
        SetNoAdap(TRUE);
        result = CommandLineEntry(argc, argv);
    } else if (argc > 2) {
        result = CommandLineEntry(argc, argv);
    } else if (argc == 2 && std::strncmp(argv[1], "-o", 2) != 0) {
        if (argv[1][0] == COMMAND_FILE_CHAR) {
            // A failed read leaves one empty word, reported as an invalid
            // command.
            if (!ParseCommArg(argv[1] + 1)) parseList.assign(2, std::string());
            std::vector<CHAR*> words;
            words.push_back(argv[0]);  // the log file's first word
            for (size_t i = 1; i < parseList.size(); ++i) words.push_back(parseList[i].data());
            words.push_back(nullptr);
            result = CommandLineEntry(static_cast<U32>(words.size() - 1), words.data());
        } else {
            result = CommandLineEntry(argc, argv);
        }
    }
    if (!FinishLogging()) result = FALSE;
    CleanMemory();
    return result;
}

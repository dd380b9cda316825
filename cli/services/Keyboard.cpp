#include "cli/services/Keyboard.h"

#include <cstdio>

#include "cli/services/ReportOutput.h"

Keyboard* Keyboard::getInstance() {
    static LinuxKeyboard instance;
    return &instance;
}

int LinuxKeyboard::waitForKey() {
    std::FILE* console = consoleTextStream();
    std::fputs("Press Enter to continue\n", console);
    std::fflush(console);
    return std::getchar();
}

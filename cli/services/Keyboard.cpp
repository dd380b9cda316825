#include "Keyboard.h"

#include <cstdio>

Keyboard* Keyboard::getInstance() {
    static LinuxKeyboard instance;
    return &instance;
}

int LinuxKeyboard::waitForKey() {
    std::fputs("Press Enter to continue\n", stdout);
    std::fflush(stdout);
    return std::getchar();
}

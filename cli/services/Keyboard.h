// Keyboard wait used by the pagers.
#ifndef QOV_CLI_SERVICES_KEYBOARD_H
#define QOV_CLI_SERVICES_KEYBOARD_H

class Keyboard {
public:
    static Keyboard* getInstance();
    // Prompts and answers the character read (EOF at the end of input).
    virtual int waitForKey() = 0;
    virtual ~Keyboard() = default;
};

class LinuxKeyboard : public Keyboard {
public:
    // Writes the line "Press Enter to continue" to the console (standard
    // error in JSON mode) and reads one character from standard input.
    int waitForKey() override;
};

#endif

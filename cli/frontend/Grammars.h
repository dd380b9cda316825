// Entry points of the two command grammars. Both read the line through the
// scanner they are given; the object grammar's actions fill the command
// object bound in gCurrentCmdObject (FrontEndState.h).
#pragma once

class KeywordScanner;

// Older option syntax: 0 accepted (the whole line read), 1 syntax error,
// 2 parse stack full, -1 rejected by one of the rules that refuse their input.
[[nodiscard]] int parseLegacySyntax(KeywordScanner& scanner);

// Object syntax: 0 accepted, 1 rejected (syntax error or an action that
// refused its input), 2 stacks full or no memory for an error text.
[[nodiscard]] int parseObjectSyntax(KeywordScanner& scanner);

/*
 * Settles the message at construction, from the catalogue or from a given text, and adds the line
 * end only when the message is read.
 */
#include "ombrix/model/unit/QZ_Exception.h"

#include "ombrix/MessageCatalog.h"

QZ_Exception::QZ_Exception(unsigned code)
    : message(MessageCatalog::instance()->formatError(code)), cliCode(code) {}

// The null test must come first, since the empty test reads the first character.
QZ_Exception::QZ_Exception(const char* text)
    : message(text == nullptr ? "Invalid Error Message."
              : *text == '\0' ? "An Unknown Error Occurred."
                              : text) {}

// Kept as given: an empty std::string stays empty here.
QZ_Exception::QZ_Exception(const std::string& text) : message(text) {}

QZ_Exception::QZ_Exception(const std::string& text, const std::string& aux1,
                           const std::string& aux2, uint32_t aux)
    : message(text), auxText1(aux1), auxText2(aux2), auxValue(aux) {}

std::string QZ_Exception::getMessage() const { return message + "\n"; }

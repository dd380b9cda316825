// Word tests the controller's commands share beside the attribute readers:
// the help words and object words such as "u3" or "p12".
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_WORDS_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_WORDS_H

#include <cctype>
#include <string>

namespace ctrlwords {

inline bool isHelpWord(const std::string& word) { return word == "?" || word == "help"; }

// A word whose first character is the letter and whose second is a digit.
inline bool namesObject(const std::string& word, char letter) {
  return word.size() >= 2 && word[0] == letter && std::isdigit(static_cast<unsigned char>(word[1]));
}

// Nothing but digits after the first character.
inline bool digitsAfterFirst(const std::string& word) {
  return word.find_first_not_of("0123456789", 1) == std::string::npos;
}

}  // namespace ctrlwords

#endif

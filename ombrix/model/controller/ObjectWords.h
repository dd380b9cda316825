// Reading the words that follow an object path: the command words of the
// battery, port and PHY objects.
#ifndef OMBRIX_MODEL_CONTROLLER_OBJECT_WORDS_H
#define OMBRIX_MODEL_CONTROLLER_OBJECT_WORDS_H

#include <sstream>
#include <string>

// Skips blanks; true when nothing but blanks is left.
inline bool wordsExhausted(std::stringstream& words) {
  words >> std::ws;
  return words.eof();
}

// The next word into `word`; false when none is left.
inline bool nextWord(std::stringstream& words, std::string& word) {
  return static_cast<bool>(words >> word);
}

inline bool isHelpWord(const std::string& word) { return word == "help" || word == "?"; }

#endif

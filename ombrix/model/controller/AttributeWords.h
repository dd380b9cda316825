// How the controller's commands read their words: the value of an
// attribute word, whether words remain, and whether a value is all digits
// (the numbers themselves are read by typed::readNumber).
#ifndef OMBRIX_MODEL_CONTROLLER_ATTRIBUTE_WORDS_H
#define OMBRIX_MODEL_CONTROLLER_ATTRIBUTE_WORDS_H

#include <cctype>
#include <sstream>
#include <string>

namespace attrwords {

// The text after the first "=" of an attribute word (empty without one).
inline std::string valueOf(const std::string& attribute) {
  const size_t equals = attribute.find('=');
  return equals == std::string::npos ? std::string() : attribute.substr(equals + 1);
}

// Whether the word stream, after its blanks, still holds a word.
inline bool wordsRemain(std::stringstream& words) {
  words >> std::ws;
  return !words.eof();
}

inline bool allDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace attrwords

#endif

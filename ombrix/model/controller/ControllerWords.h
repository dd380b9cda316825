// Word tests the controller's commands share beside the attribute readers:
// the help words, object words such as "u3" or "p12", and the leading
// number of a value typed with a sign.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_WORDS_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_WORDS_H

#include <cctype>
#include <climits>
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

// The number a text starts with (an optional sign, then digits; no digits
// give 0), held just beyond the int range so that a long number stays
// outside every range it is checked against instead of wrapping.
inline long leadingNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
  if (value > INT_MAX) value = static_cast<long>(INT_MAX) + 1;
  return negative ? -value : value;
}

}  // namespace ctrlwords

#endif

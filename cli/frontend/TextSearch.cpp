#include "cli/frontend/TextSearch.h"

#include <cstring>

const char* findSubstring(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  return std::strstr(text, pattern);
}

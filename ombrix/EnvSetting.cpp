#include "ombrix/EnvSetting.h"

#include <cstdlib>

#include <strings.h>

bool envSettingIs(const char* name, const char* word) {
  const char* value = std::getenv(name);
  return value != nullptr && strcasecmp(value, word) == 0;
}

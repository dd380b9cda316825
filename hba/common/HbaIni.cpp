#include "hba/common/HbaIni.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "cli/services/TypedNumber.h"

namespace hba {
namespace {

bool trustedHere(const struct stat &st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != getuid()) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void ReadIniWords(const IniReader &reader) {
  const HBA_OS_PORT &os = OsPort();
  FILE *file = nullptr;
  struct stat st;
  if (os.stat(kIniFileName, &st) == 0 && trustedHere(st)) {
    file = os.fopen(kIniFileName, "r");
    if (!file) {
      reader.log("ReadIniFile : can't open zadivadazeda.ini file from current dir\n");
      return;
    }
  } else {
    reader.log("ReadIniFile : couldn't find zadivadazeda.ini file from current dir\n");
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%s", kIniFallbackDir, kIniFileName);
    if (os.stat(path, &st) != 0) {
      reader.log("ReadIniFile : couldn't find zadivadazeda.ini file from /var/log\n");
      return;
    }
    file = os.fopen(path, "r");
    if (!file) {
      reader.log("ReadIniFile : can't open zadivadazeda.ini file from /var/log\n");
      return;
    }
  }
  char word[100];
  while (std::fscanf(file, "%99s", word) == 1) {
    char *eq = std::strchr(word, '=');
    char *key = word;
    const char *value = "";
    if (eq) {
      *eq = '\0';
      value = eq + 1;
    }
    if (*key == '\0') {
      // Only "=" characters: no key, the reading ends.
      bool onlyEquals = true;
      for (char *c = eq ? eq + 1 : word; *c; ++c)
        if (*c != '=') onlyEquals = false;
      if (onlyEquals) break;
      continue;
    }
    reader.onKey(key, value);
  }
  std::fclose(file);
}

bool IniByte(const char *text, uint8_t *value) {
  uint64_t n = 0;
  if (!readTypedNumber(text, UINT64_MAX, &n)) return false;
  *value = n > 0xFF ? 0xFF : static_cast<uint8_t>(n);
  return true;
}

[[nodiscard]] uint32_t SetDebugFilePath(const char *directory, const char *fileName, char (&dir)[1024], char (&path)[1024]) {
  if (!directory) return AB_ERR_INVALID_PARAM;
  size_t n = strnlen(directory, sizeof dir);
  // A directory the object cannot hold whole is refused, not cut.
  if (n >= sizeof dir) return AB_ERR_INVALID_PARAM;
  struct stat st;
  if (OsPort().stat(directory, &st) != 0) return AB_ERR_INVALID_PARAM;
  const char *slash = (n > 0 && directory[n - 1] == '/') ? "" : "/";
  char built[sizeof path];
  if (std::snprintf(built, sizeof built, "%s%s%s", directory, slash, fileName) >= static_cast<int>(sizeof built))
    return AB_ERR_INVALID_PARAM;
  std::memcpy(dir, directory, n + 1);
  std::memcpy(path, built, sizeof built);
  return AB_SUCCESS;
}

}  // namespace hba

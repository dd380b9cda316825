// The reading of "zadivadazeda.ini" that both libraries share: where the
// file is looked for, and its words split into key and value. Each library
// gives its own keys.
#ifndef HBA_COMMON_HBA_INI_H
#define HBA_COMMON_HBA_INI_H

#include <stdint.h>

namespace hba {

inline constexpr const char *kIniFileName = "zadivadazeda.ini";
inline constexpr const char *kIniFallbackDir = "/var/log";

struct IniReader {
  // One message about finding or opening the file.
  void (*log)(const char *text);
  // One word with a key; `value` is "" when the word has no value.
  void (*onKey)(const char *key, const char *value);
};

// The current directory's copy when it can be trusted (a regular file of
// root or the user, not writable by group or others), else the one in
// "/var/log"; words of at most 99 characters (longer ones are read in
// pieces); a word without a key ends the reading.
void ReadIniWords(const IniReader &reader);

// A byte setting of the file (a debug level, the overwrite flag, the page
// count), read whole as every typed number is: no sign, nothing after the
// digits, never cut to its low byte. A number beyond a byte gives 255,
// which each setting refuses or caps as it does any value too large; false
// when the text is no number, and the setting keeps its value.
bool IniByte(const char *text, uint8_t *value);

// The debug directory and the debug file path in it (a "/" between them
// unless the directory ends with one): 0, or 0x8019 with nothing changed
// when the directory does not exist or does not fit.
[[nodiscard]] uint32_t SetDebugFilePath(const char *directory, const char *fileName, char (&dir)[1024], char (&path)[1024]);

}  // namespace hba

#endif

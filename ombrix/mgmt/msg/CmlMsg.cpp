#include "ombrix/mgmt/msg/CmlMsg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "ombrix/mgmt/msg/CmlMsgTables.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

const char kEmpty[] = "";

const char *const kSeverities[] = {"ERROR", "WARNING", "INFO", "DEBUG"};

// Language numbers 1..7 and their file codes.
const char *const kLanguages[] = {"de", "ja", "tzh", "szh", "fr", "es", "it"};

const CmlMsgRow *tableOf(uint32_t source) {
  switch (source) {
    case kCmlSrcBeskFirmware: return kCmlMsgBeskFirmware;
    case kCmlSrcBeskEvents: return kCmlMsgBeskEvents;
    case kCmlSrcBeskDriver: return kCmlMsgBeskDriver;
    case kCmlSrcApi: return kCmlMsgApi;
    case kCmlSrcArvoFirmware: return kCmlMsgArvoFirmware;
    case kCmlSrcArvoEvents: return kCmlMsgArvoEvents;
    default: return nullptr;
  }
}

// The file-name prefix of a source's localised texts, or null.
const char *filePrefix(uint32_t source) {
  switch (source) {
    case 3: case 4: case 5: case 6: case 7: case 11: case 14: case 15: case 16: case 17: case 18:
    case 22: case 23: case 25: case 26:
      return "qz_msg_";
    case 12: case 19:
      return "ruq_msg_";
    default:
      return nullptr;
  }
}

// Reads a file line by line as a buffered reader would: a line ends at its
// newline or after `size` - 1 characters.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  bool next(char *line, size_t size) {
    size_t n = 0;
    while (n + 1 < size) {
      if (at_ == end_) {
        ssize_t got = CmlOsGetPort().read(fd_, buf_, sizeof buf_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        at_ = 0;
        end_ = static_cast<size_t>(got);
      }
      char ch = buf_[at_++];
      line[n++] = ch;
      if (ch == '\n') break;
    }
    line[n] = '\0';
    return n > 0;
  }

 private:
  int fd_;
  char buf_[4096];
  size_t at_ = 0, end_ = 0;
};

// The text of an entry line for `code`: true when the line is an entry
// ("0x" four hex digits, a colon, a double quote); *match when it is the
// code's, with the text between the opening quote and the last one.
bool entryLine(const char *line, uint32_t code, char *out, size_t size, bool *match) {
  unsigned entry = 0;
  int used = 0;
  if (std::sscanf(line, "0x%4X:\"%n", &entry, &used) != 1 || used == 0) return false;
  *match = entry == code;
  if (!*match) return true;
  const char *open = line + used;
  const char *close = std::strrchr(open, '"');
  size_t n = close ? static_cast<size_t>(close - open) : 0;
  if (n >= size) n = size - 1;
  std::memcpy(out, open, n);
  out[n] = '\0';
  return true;
}

}  // namespace

CmlMsgRing::~CmlMsgRing() {
  for (char *&s : slot) {
    std::free(s);
    s = nullptr;
  }
}

const char *CmlMsgGetTableText(uint32_t source, uint32_t code) {
  if (source == kCmlSrcSeverity) return code >= 1 && code <= 4 ? kSeverities[code - 1] : kEmpty;
  if (source == kCmlSrcOs) return std::strerror(static_cast<int>(code));
  const CmlMsgRow *row = tableOf(source);
  if (!row) return kEmpty;
  for (; row->code != 0xFFFFFFFFu; ++row)
    if (row->code == code) return row->text;
  return row->text;
}

char *CmlMsgGetLocalizedText(char *buffer, uint32_t source, uint32_t code, const char *directory,
                             uint32_t language) {
  buffer[0] = '\0';
  const char *prefix = filePrefix(source);
  if (language < 1 || language > 7 || !prefix || !directory) return buffer;
  char path[1024];
  int n = std::snprintf(path, sizeof path, "%s/%s%s", directory, prefix, kLanguages[language - 1]);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return buffer;
  // The file is opened as named, without waiting on it, and read only
  // when it is a regular file.
  const CmlOsPort &os = CmlOsGetPort();
  int fd = os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return buffer;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The message file is only read: a failed close loses nothing.
    (void)os.close(fd);
    return buffer;
  }
  LineReader reader(fd);
  char line[1024];
  bool done = false;
  while (!done && reader.next(line, sizeof line)) {
    unsigned heading = 0;
    int count = 0;
    if (line[0] != '#' || std::sscanf(line, "#0x%2X:%d", &heading, &count) != 2) break;
    if (heading != source) {
      bool ended = false;
      for (int i = 0; i < count && !ended; ++i) ended = !reader.next(line, sizeof line);
      if (ended) break;
      continue;
    }
    // The section of this source: entries until one matches or a line is
    // no entry.
    while (reader.next(line, sizeof line)) {
      bool match = false;
      if (!entryLine(line, code, buffer, 1024, &match)) break;
      if (match) break;
    }
    done = true;
  }
  (void)os.close(fd);
  return buffer;
}

const char *CmlMsgGetText(CmlMsgRing *ring, uint32_t source, uint32_t code, const char *directory,
                          uint32_t language) {
  if (source == 0 || source > 26) return kEmpty;
  // One thread: the flag only guards against reentry.
  ring->busy = 1;
  std::free(ring->slot[ring->position]);
  ring->slot[ring->position] = nullptr;
  char localized[1024];
  const char *text = kEmpty;
  if (language != 0) text = CmlMsgGetLocalizedText(localized, source, code, directory, language);
  if (!*text) text = CmlMsgGetTableText(source, code);
  if (!*text) {
    ring->busy = 0;
    return kEmpty;
  }
  size_t size = std::strlen(text) + 32;
  char *out = static_cast<char *>(std::malloc(size));
  if (!out) {
    ring->busy = 0;
    return kEmpty;
  }
  if (source == kCmlSrcWebTexts)
    std::snprintf(out, size, "%s", text);
  else if (source == kCmlSrcArvoEvents && text[0] >= '0' && text[0] <= '9')
    std::snprintf(out, size, "%c(0x%02X:0x%04X): %s", text[0], source, code, text + 1);
  else
    std::snprintf(out, size, "(0x%02X:0x%04X): %s", source, code, text);
  ring->slot[ring->position] = out;
  ring->position = static_cast<uint8_t>((ring->position + 1) % 10);
  ring->busy = 0;
  return out;
}

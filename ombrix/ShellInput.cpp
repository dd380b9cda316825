// Command input: the one-shot command of the arguments, the lines of a
// command file and the lines typed at the prompt, with the line normaliser
// and the word preparation of the one-shot and interactive modes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ombrix/Shell.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// The prompt reads into 255 bytes: at most 254 characters.
constexpr size_t kPromptLineLimit = 254;
constexpr unsigned kInvalidShellSyntax = 43;

enum class LineRead { Line, TooLong, End };

// One line of standard input without its line end, never keeping more than
// limit characters; a longer line is read to its end and reported as such.
LineRead readBoundedLine(std::istream& in, std::string& line, size_t limit) {
  line.clear();
  bool tooLong = false;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  if (tooLong) return LineRead::TooLong;
  return any ? LineRead::Line : LineRead::End;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

struct LineBuffer {
  char* data = nullptr;
  size_t capacity = 0;
  ~LineBuffer() { std::free(data); }
};

}  // namespace

void Shell::normalizeLine(std::string& line) {
  if (line.empty()) return;
  std::string spaced;
  for (char c : line) {
    if (c == '=')
      spaced += " = ";
    else
      spaced += c;
  }
  std::stringstream words(spaced);
  std::string result, word;
  while (words >> word) {
    if (word == "=") {
      std::string value;
      words >> value;
      result += "=" + value + " ";
    } else {
      result += " " + word;
    }
  }
  size_t first = result.find_first_not_of(" \t");
  if (first == std::string::npos) {
    line.clear();
    return;
  }
  size_t last = result.find_last_not_of(" \t");
  line = result.substr(first, last - first + 1);
}

void Shell::prepareWords(std::string& line) {
  std::stringstream words(line);
  std::string result, typed;
  while (words >> typed) {
    std::string lowered = typed;
    lowerCaseWord(lowered);
    // A name keeps the case it was typed in.
    if (lowered.find("name=") != std::string::npos)
      result += "name=" + typed.substr(typed.find('=') + 1);
    else
      result += lowered;
    result += ' ';
  }
  line = result;
  normalizeLine(line);
}

void Shell::runOneShot(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += std::string(argv[i]) + " ";
  normalizeLine(line);
  prepareWords(line);
  std::stringstream command(line);
  executeLine(command);
}

int Shell::runInteractive() {
  bool more = true;
  do {
    std::cout << std::flush << getPrompt() << std::flush;
    std::string line;
    LineRead read = readBoundedLine(std::cin, line, kPromptLineLimit);
    try {
      // A line longer than the buffer is refused whole, not cut and run.
      if (read == LineRead::TooLong) throw QZ_Exception(kInvalidShellSyntax);
      normalizeLine(line);
      prepareWords(line);
      if (line == "quit" || line == "exit" || line == "q") break;
      if (!line.empty()) {
        std::stringstream command(line);
        more = executeLine(command);
      }
    } catch (const QZ_Exception& error) {
      // The shell goes on; the session ends with the failure's status.
      if (!alreadyNamed(error)) std::cerr << error.getMessage() << '\n';
      noteFailure();
    }
  } while (std::cin.good() && more);
  return 0;
}

int Shell::runCommandFile(const char* path) {
  // Opened as given, without blocking; only a regular file is read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  std::unique_ptr<FILE, FileCloser> file(fd >= 0 ? fdopen(fd, "r") : nullptr);
  if (!file) {
    if (fd >= 0) close(fd);
    throw QZ_Exception("Failed to open input command file");
  }
  bool more = true;
  LineBuffer buffer;
  while (more && !std::feof(file.get()) && !std::ferror(file.get())) {
    ssize_t length = getline(&buffer.data, &buffer.capacity, file.get());
    std::string line;
    if (length > 0) {
      line.assign(buffer.data, static_cast<size_t>(length));
      if (line.back() == '\n') line.pop_back();
    }
    normalizeLine(line);
    std::cout << getPrompt() << line << '\n';
    std::stringstream command(line);
    more = executeLine(command);
    // A command that reported failures of its own ends the file too.
    if (commandFailed()) break;
  }
  return 0;
}

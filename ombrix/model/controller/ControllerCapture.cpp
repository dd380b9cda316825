// Advanced event capture of the newer generations: the capture switches,
// its mode and filter masks, the settings report and the capture file
// "evtcapture_cN.dat" in the working directory.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/services/ReplacementFile.h"
#include "cli/services/ResultFunction.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlCapture.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// Commands that test this refuse generations up to and including 3.
constexpr int kOlderGeneration = 3;
constexpr uint32_t kDefaultEvents = 1024;
constexpr uint32_t kMostEvents = 1000000;
// The largest segment the firmware's segment parameter can carry is far
// below this; a larger size is not a segment size.
constexpr uint32_t kLargestSegment = 1u << 20;

constexpr int kSyntaxError = 2;
constexpr int kInvalidSetArgument = 14;
constexpr int kInvalidOperation = 24;
constexpr int kCommandSyntax = 32;
constexpr int kInvalidCommandValue = 33;
constexpr int kInvalidShowArgument = 56;
constexpr int kInvalidHexMask = 147;
constexpr int kInvalidCaptureMode = 152;
constexpr int kInvalidMaskWord = 153;
constexpr int kInvalidCaptureSet = 161;
constexpr int kInvalidCaptureValue = 162;
constexpr int kInvalidEventCount = 163;

// Skips blanks before testing, so trailing blanks count as the end. A word that follows stays in
// the stream for the next read.
bool atEnd(std::stringstream& words) {
  words >> std::ws;
  return words.eof();
}

// Returns what follows the first "=", or an empty string when there is none, which callers then
// refuse as a value.
std::string valueOf(const std::string& attribute) {
  const size_t at = attribute.find('=');
  return at == std::string::npos ? std::string() : attribute.substr(at + 1);
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Pads to eight digits, so a mask of 0xff prints as 0x000000ff.
std::string hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%8.8x", value);
  return text;
}

// Raises the system's error text without a CLI code. The number is passed in by value, so later
// calls that change errno cannot alter it.
[[noreturn]] void throwOsError(int error) { throw QZ_Exception(std::strerror(error)); }

// The capture file under construction, replaced whole when complete (a
// file it replaces keeps its owner and mode) and removed otherwise.
class CaptureFile {
 public:
  explicit CaptureFile(const std::string& name) {
    // Something other than a regular file at the name is left as it is; a
    // pipe or a device there is told as a name that exists.
    if (!file_.open(name)) throwOsError(file_.error() == EINVAL ? EEXIST : file_.error());
  }

  void write(const uint8_t* data, size_t length) {
    if (!file_.write(data, length)) throwOsError(file_.error());
  }
  // Has to be the last step: until it succeeds the new content does not take the place of an older
  // file.
  void commit() {
    if (!file_.commit()) throwOsError(file_.error());
  }

 private:
  ReplacementFile file_;
};

}  // namespace

// Checks the request, then hands it on. Surplus words after start or stop are refused before the
// generation is looked at, so they give 162 even on generation 3. enable and debug go first
// because they read more words and print their own lines; the other three share the text printed
// here, and their methods finish it with " ... Done."
int Controller::setCapture(std::stringstream& words, const std::string& attribute) {
  const std::string value = valueOf(attribute);
  if ((value == "start" || value == "stop") && !atEnd(words)) throwCliError(kInvalidCaptureValue);
  if (generation <= kOlderGeneration) throwCliError(kInvalidOperation);
  if (value == "enable") return enableCapture(words);
  if (value == "debug") return setCaptureMask(words);
  if (value != "disable" && value != "start" && value != "stop")
    throwCliError(kInvalidCaptureValue);
  std::cout << "Setting event capture on /" << name << " to " << "[" << value << "]" << std::flush;
  if (value == "disable") return disableCapture();
  if (value == "start") return startCapture();
  return stopCapture();
}

// Takes an optional "numevents=N" as the only further word, with N from 1024 to 1000000. All
// checks and the library call come before the output, so a failure prints nothing.
int Controller::enableCapture(std::stringstream& words) {
  uint64_t events = kDefaultEvents;
  if (!atEnd(words)) {
    std::string word;
    words >> word;
    if (!contains(word, "numevents=")) throwCliError(kInvalidCaptureSet);
    if (!atEnd(words)) throwCliError(kInvalidCaptureSet);
    const auto typedEvents = typed::number(valueOf(word), kMostEvents);
    // A value that is no number or is above the limit ends here; one that is too small passes and
    // is caught by the next check, with the same code.
    if (!typedEvents) throwCliError(kInvalidEventCount);
    events = *typedEvents;
  }
  if (events < kDefaultEvents) throwCliError(kInvalidEventCount);
  // The default count is sent as 1, whether it was typed or left out, and reported as 1024. Any
  // other count goes as it is: 2048 is sent as 2048.
  const uint32_t sent = events == kDefaultEvents ? 1 : static_cast<uint32_t>(events);
  if (CmlEnableEventCapture(address, sent) != 0) throwLibraryError();
  std::cout << "Setting event capture on /" << name;
  if (sent == 1)
    std::cout << " to [enable], #events=1024 ... Done.\n";
  else
    std::cout << " to [enable], #events to [" << events << "] ... Done.\n";
  return 0;
}

int Controller::disableCapture() {
  if (CmlDisableEventCapture(address) != 0) throwLibraryError();
  std::cout << " ... Done." << std::endl;
  return 0;
}

int Controller::startCapture() {
  if (CmlStartEventCapture(address) != 0) throwLibraryError();
  std::cout << " ... Done." << std::endl;
  return 0;
}

int Controller::stopCapture() {
  if (CmlStopEventCapture(address) != 0) throwLibraryError();
  std::cout << " ... Done." << std::endl;
  return 0;
}

// Picks the label and the library setter from the word, so parsing, output and error handling are
// written once for all three masks. With no word left, word stays empty and is refused.
int Controller::setCaptureMask(std::stringstream& words) {
  std::string word;
  if (!atEnd(words)) words >> word;
  const char* label;
  ResultFunction<int(CmlAddress, uint32_t)> write;
  if (contains(word, "hostmask=")) {
    label = "host mask";
    write = CmlSetEventCaptureHostMask;
  } else if (contains(word, "intmask=")) {
    label = "internal mask";
    write = CmlSetEventCaptureIntMask;
  } else if (contains(word, "intunmask=")) {
    label = "internal unmask";
    write = CmlSetEventCaptureIntUnmask;
  } else {
    throwCliError(kInvalidMaskWord);
  }
  // Parsed before the progress text, so a bad mask prints nothing and never reaches the
  // controller.
  const uint32_t mask = parseHexMask(word);
  std::cout << "Setting event capture " << label << " to [" << hex8(mask) << "] ..." << std::flush;
  if (write(address, mask) != 0) throwLibraryError();
  std::cout << " Done.\n";
  return 0;
}

// Reads the hex digits after "=", with an optional "0x" or "x". "hostmask=0x00ff" gives the text
// "0x00ff", the digits "00ff" and the mask 255. Only lower-case letters are accepted. A malformed
// text gives error 2, one too long or too large gives 147.
uint32_t Controller::parseHexMask(const std::string& attribute) {
  const std::string text = valueOf(attribute);
  if (text.find_first_not_of("x0123456789abcedef") != std::string::npos) throwCliError(kSyntaxError);
  const bool hasX = contains(text, "x");
  // A first limit on length, with two more characters allowed for a prefix. "x000000001" has ten
  // characters and passes here, but its nine digits are refused by the last check although the
  // value is only 1.
  if ((hasX && text.size() > 10) || (!hasX && text.size() > 8)) throwCliError(kInvalidHexMask);
  size_t digits = 0;
  if (text.compare(0, 2, "0x") == 0)
    digits = 2;
  else if (text.compare(0, 1, "x") == 0)
    digits = 1;
  const std::string rest = text.substr(digits);
  uint64_t mask = 0;
  const typed::Read read = typed::readNumber(rest, UINT32_MAX, &mask, 16);
  // "0x" or "x" may only lead the digits; an "x" anywhere else, or no
  // digit at all, is not a number. Eight digits at most, leading zeros too.
  if (read == typed::Read::kNotNumber) throwCliError(kSyntaxError);
  if (read == typed::Read::kTooLarge || rest.size() > 8) throwCliError(kInvalidHexMask);
  return static_cast<uint32_t>(mask);
}

int Controller::setCaptureMode(std::stringstream& words, const std::string& attribute) {
  if (generation <= kOlderGeneration) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidSetArgument);
  const std::string value = valueOf(attribute);
  // Has no value until a branch sets it, so the refusal below must not return. The numbers 1 and 2
  // are the ones showCaptureSettings turns back into text.
  uint32_t mode;
  if (value == "full")
    mode = 1;
  else if (value == "stopped")
    mode = 2;
  else
    throwCliError(kInvalidCaptureMode);
  std::cout << "Setting event capture mode on /" << name << " to " << "[" << value << "] ..."
            << std::flush;
  if (CmlSetEventCaptureMode(address, mode) != 0) throwLibraryError();
  std::cout << " Done." << std::endl;
  return 0;
}

// Makes all three reads before the first line is printed, so a failing read never leaves half a
// report.
int Controller::showCaptureSettings() {
  if (generation <= kOlderGeneration) throwCliError(kInvalidOperation);
  uint32_t enabled = 0, events = 0, control = 0, mode = 0;
  if (CmlGetEventCaptureState(address, &enabled, &events) != 0) throwLibraryError();
  if (CmlGetEventCaptureControl(address, &control) != 0) throwLibraryError();
  if (CmlGetEventCaptureMode(address, &mode) != 0) throwLibraryError();
  std::cout << "Advanced Event Capture settings:\n  State = "
            << (enabled != 0 ? "Enabled\n" : "Disabled\n") << "  Control = ";
  if (control == 0)
    std::cout << "Stopped\n";
  else if (control == 1)
    std::cout << "Started\n";
  std::cout << "  Mode = ";
  if (mode == 0)
    std::cout << "undefined\n";
  else if (mode == 1)
    std::cout << "capture until full\n";
  else if (mode == 2)
    std::cout << "capture until stopped\n";
  std::cout << "  #events to capture = " << events << "\n";
  return 0;
}

int Controller::showCaptureMask(std::stringstream& words) {
  if (generation <= kOlderGeneration) throwCliError(kInvalidOperation);
  std::string word;
  if (!atEnd(words)) words >> word;
  const char* label;
  ResultFunction<int(CmlAddress, uint32_t*)> read;
  // Compared as a whole word here, without the "=" that the setting command looks for.
  if (word == "hostmask") {
    label = "host mask = ";
    read = CmlGetEventCaptureHostMask;
  } else if (word == "intmask") {
    label = "internal I/O mask = ";
    read = CmlGetEventCaptureIntMask;
  } else if (word == "intunmask") {
    label = "internal I/O unmask = ";
    read = CmlGetEventCaptureIntUnmask;
  } else {
    throwCliError(kInvalidShowArgument);
  }
  std::cout << "/" << name << " event capture " << std::flush;
  uint32_t mask = 0;
  // The start of the line is already out at this point; the label follows only when the read
  // succeeds, as in "/c0 event capture host mask = 0x000000ff".
  if (read(address, &mask) != 0) throwLibraryError();
  std::cout << label << hex8(mask) << "\n";
  return 0;
}

// Needs at least one word and handles them one at a time, so a capture is already saved when a
// later word is refused.
int Controller::getCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(kCommandSyntax);
  std::string word;
  while (words >> word) {
    if (!contains(word, "capture")) throwCliError(kInvalidCommandValue);
    saveCapture();
  }
  return 0;
}

// Copies the capture segment by segment into a file in the working directory. Three segments of
// 512 bytes make a file of 1536 bytes.
int Controller::saveCapture() {
  uint32_t segmentSize = 0, segments = 0;
  if (CmlGetEventCaptureGeometry(address, &segmentSize, &segments) != 0) throwLibraryError();
  // Both geometry checks stand before the file is opened, so an empty capture leaves an earlier
  // file alone. The size check also bounds the buffer to 1 MiB, as the size comes from the
  // controller.
  if (segments == 0) throw QZ_Exception("No events have been captured");
  if (segmentSize == 0 || segmentSize > kLargestSegment)
    throw QZ_Exception("Invalid event capture segment size " + std::to_string(segmentSize) + ".");
  std::vector<uint8_t> buffer(segmentSize);
  const std::string fileName = "evtcapture_" + name + ".dat";
  CaptureFile file(fileName);
  std::cout << "Saving event capture data to " << fileName << " ..." << std::flush;
  for (uint32_t index = 0; index < segments; ++index) {
    // The buffer is reused, so it is cleared to keep bytes of the segment before out of this one
    // should a read fill only part of it.
    std::fill(buffer.begin(), buffer.end(), 0);
    if (CmlReadEventCaptureSegment(address, index, buffer.data(), segmentSize) != 0)
      throwLibraryError();
    file.write(buffer.data(), buffer.size());
  }
  // Reached only when every segment was read and written; an exception in the loop destroys the
  // file object uncommitted.
  file.commit();
  std::cout << " Done (" << segments << " segment(s)).\n" << std::endl;
  return 0;
}

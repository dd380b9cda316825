#include "cli/frontend/ProgramStart.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "cli/frontend/DavUruvManager.h"
#include "cli/frontend/ExitStatus.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/SecretWipe.h"
#include "cli/frontend/Tokenizer.h"

bool gHelpMode = false;

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"
constexpr const char* kMemoryFailed = "\nMemory Allocation Failed.\n";
constexpr const char* kLineTooLong =
    "\nMaximum token string size exceeded, should be less than or equals to 200.\n";

VendorDeviceIdRelease& installedRelease() {
  static VendorDeviceIdRelease release = nullptr;
  return release;
}

bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

bool isHelpWord(const char* argument) {
  return equalsIgnoringCase(argument, "-HELP") || equalsIgnoringCase(argument, "-h") ||
         equalsIgnoringCase(argument, "-?");
}

// Looks at the arguments after the first for help words. Answers false when
// no memory is left for the upper-case copy of an argument.
bool detectHelp(int argc, char** argv, bool* help) {
  bool helpAsked = false;
  bool legacyAsked = false;
  for (int i = 2; i < argc; ++i) {
    const std::size_t length = std::strlen(argv[i]);
    char* upper = new (std::nothrow) char[length + 1];
    if (upper == nullptr) return false;
    for (std::size_t k = 0; k <= length; ++k) {
      upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(argv[i][k])));
    }
    if (std::strcmp(upper, "HELP") == 0 || std::strcmp(upper, "H") == 0 ||
        std::strcmp(upper, "?") == 0) {
      helpAsked = true;
    }
    if (std::strcmp(upper, "LEGACY") == 0) legacyAsked = true;
    delete[] upper;
  }
  *help = helpAsked && !legacyAsked;
  return true;
}

}  // namespace

[[nodiscard]] int runQuendix(int argc, char** argv) {
  std::string commandLine;
  DavUruvManager* driver = DavUruvManager::getInstance();

  for (int i = 1; i < argc; ++i) {
    if (isHelpWord(argv[i])) std::strcpy(argv[i], "h");
  }

  if (argc > 1) {
    std::size_t size = 1;
    for (int i = 1; i < argc; ++i) size += std::strlen(argv[i]) + 1;
    char* joined = new (std::nothrow) char[size];
    if (joined == nullptr) {
      printMessage(kMsgText, kMemoryFailed);
      return 1;
    }
    if (size > kMaxCommandLineSize) {
      wipe(joined, size);
      delete[] joined;
      printMessage(kMsgText, kLineTooLong);
      return 1;
    }
    std::size_t end = 0;
    for (int i = 1; i < argc; ++i) {
      const std::size_t length = std::strlen(argv[i]);
      std::memcpy(joined + end, argv[i], length);
      end += length;
      joined[end++] = ' ';
    }
    joined[end] = '\0';
    bool help = false;
    if (!detectHelp(argc, argv, &help)) {
      wipe(joined, size);
      delete[] joined;
      printMessage(kMsgText, kMemoryFailed);
      return 1;
    }
    gHelpMode = help;
    driver->normaliseCommandLine(joined, commandLine);
    wipe(joined, size);
    delete[] joined;
    // A key or pass phrase typed on the line stays out of the process's
    // argument list from here on (it is readable by other users).
    for (int i = 1; i < argc; ++i) wipe(argv[i], std::strlen(argv[i]));
  } else {
    // No arguments (or no argument vector at all): the general help.
    driver->normaliseCommandLine(kGeneralHelpLine, commandLine);
  }

  const int status = driver->execute(commandLine, nullptr);
  wipe(commandLine);
  return finishRun(status, driver->isObjectSyntax());
}

void setVendorDeviceIdRelease(VendorDeviceIdRelease release) { installedRelease() = release; }

DavUruvCleaner::DavUruvCleaner() = default;

DavUruvCleaner::~DavUruvCleaner() {
  if (VendorDeviceIdRelease release = installedRelease()) release();
}

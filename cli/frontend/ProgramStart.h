// The start of quendix: the program arguments become one command line of at
// most 199 characters (help words normalised, object paths re-spaced), the
// command driver runs it, and the result becomes the process status.
#pragma once

// Set when the arguments after the first ask for help (and not for the older
// syntax's help): the re-spacing then writes the numbers of the object path
// as "x". Decided once at the start.
extern bool gHelpMode;

// Size limit of the joined line, terminating zero included.
inline constexpr unsigned kMaxCommandLineSize = 200;

// Everything `main` does after constructing its DavUruvCleaner: joins and
// checks the arguments (help words in `argv` are overwritten with "h"), runs
// the line and answers the process status.
[[nodiscard]] int runQuendix(int argc, char** argv);

// The controller layer's release of its list of supported controller PCI
// ids (obtaining controller management first). That layer installs it;
// without it there is no such list to release.
using VendorDeviceIdRelease = void (*)();
void setVendorDeviceIdRelease(VendorDeviceIdRelease release);

// Kept on the stack of `main` for the whole run: when `main` returns, on any
// path, the supported-device list is released.
class DavUruvCleaner {
 public:
  DavUruvCleaner();
  virtual ~DavUruvCleaner();
  DavUruvCleaner(const DavUruvCleaner&) = delete;
  DavUruvCleaner& operator=(const DavUruvCleaner&) = delete;
};

// The enclosure's "update" command: an expander (SEP) firmware image is
// examined against the chosen SEP, confirmed and downloaded.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "model/element/ReportValues.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/enclfw/CmlImage.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// The download takes the file name in a 256-byte buffer.
constexpr size_t kLongestImageName = 255;
constexpr int kLastWithoutSeps = 7;
constexpr int kHighestSep = 9;

constexpr unsigned kInvalidOperation = 24;
constexpr unsigned kCommandSyntax = 32;
constexpr unsigned kInvalidImageName = 95;
constexpr unsigned kInvalidSep = 172;

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

std::string valueOf(const std::string& word) {
  const size_t at = word.find('=');
  return at == std::string::npos ? std::string() : word.substr(at + 1);
}

std::string fieldText(const uint8_t* bytes, size_t width) {
  const char* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, width));
}

// The library's message, as its exception carries it, without the line end.
std::string lastErrorMessage() {
  std::string text = lastApiError().getMessage();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

int Enclosure::updateCommand(std::stringstream& words) {
  words >> std::ws;
  if (words.eof()) throw QZ_Exception(kCommandSyntax);
  std::string file, sep;
  int force = 0;
  for (std::string word; words >> word;) {
    if (contains(word, "fw=")) {
      file = valueOf(word);
    } else if (contains(word, "sep=")) {
      sep = valueOf(word);
    } else if (word == "force") {
      force = 1;
    } else if (word == "?" || word == "help") {
      theShell->getHelp()->printControllerHelp("update");
      return 0;
    } else {
      throw QZ_Exception(kInvalidImageName);
    }
  }
  // 0 to 9; the empty text means SEP 0.
  const auto index = sep.empty() ? std::optional<uint64_t>(0) : typed::number(sep, kHighestSep);
  if (!index) throw QZ_Exception(kInvalidSep);
  if (file.empty() || file.size() > kLongestImageName) throw QZ_Exception(kInvalidImageName);
  return updateFirmware(file, static_cast<int>(*index), force);
}

int Enclosure::updateFirmware(const std::string& file, int sep, int force) {
  if (generation <= kLastWithoutSeps) throw QZ_Exception(kInvalidOperation);
  if (force == 0) {
    std::cout << "\n"
              << "Warning: Updating firmware that is incompatible with your device can"
              << "\nrender the device unusable.  Before you update the firmware, it is\n"
              << "recommended that you:\n\n"
              << "1) Backup your data.\n\n"
              << "2) Verify with your enclosure vendor that you have the correct image.\n\n"
              << "3) Have a copy of the existing expander firmware image so that \n"
              << "you can roll back, if necessary.\n\n"
              << "4) Make sure there is no I/O activity between the controller and\n"
              << "the target expander (see instructions in user documentation).\n";
    if (examineFirmwareImage(file, sep) != 0) {
      // The examination has said why; nothing was downloaded, so the run
      // fails as a failed download does.
      if (theShell != nullptr) theShell->noteFailure();
      return 0;
    }
    std::stringstream question;
    question << "\nGiven the above compatibility information ...";
    if (!theShell->confirm(question)) return 0;
  }
  std::cout << "\nDownloading the expander firmware from file [" << file << "] ... " << std::flush;
  CmlImageUnread unread = kCmlImageUnreadNone;
  if (CmlDownloadEnclosureFirmware(address, static_cast<uint32_t>(sep), file.c_str(), static_cast<uint32_t>(force),
                                   &unread) != 0) {
    const std::string sepOfPath = "SEP " + std::to_string(sep) + " of /c" + std::to_string(controllerNumber) + "/" + name;
    // A read of the SEP that failed before anything was sent is named with
    // its error; the download failed and the run fails with it.
    if (unread == kCmlImageUnreadSepIdentity || unread == kCmlImageUnreadExpanderKind ||
        unread == kCmlImageUnreadSepIdentifier) {
      std::cout << "Failed.\n";
      const char* what = unread == kCmlImageUnreadSepIdentity   ? "The identity of "
                         : unread == kCmlImageUnreadExpanderKind ? "The expander type of "
                                                                 : "The identifier of ";
      Controller::showUnread(what + sepOfPath, lastApiError());
      return 0;
    }
    // What the SEP took before a chunk was refused stays in its buffer:
    // named, so that the download is not taken for one that sent nothing.
    if (const uint32_t taken = CmlEnclosureDownloadTaken(); taken != 0)
      std::cout << "Failed.\n" << sepOfPath << " holds the first " << taken << " bytes of the image, not activated.\n";
    raiseApiError();
  }
  std::cout << "Done. \nThe new image will take effect after reboot." << std::endl;
  return 0;
}

int Enclosure::examineFirmwareImage(const std::string& file, int sep) {
  std::cout << "\nExamining firmware image for download to /c" << controllerNumber << "/" << name
            << " ... " << std::flush;
  CmlImageCheckResult check;
  std::memset(&check, 0, sizeof check);
  std::snprintf(reinterpret_cast<char*>(check.bytes + 1), 32, "UNKNOWN");
  std::snprintf(reinterpret_cast<char*>(check.bytes + 33), 32, "UNKNOWN");
  CmlImageUnread unread = kCmlImageUnreadNone;
  const bool failed =
      CmlCheckEnclosureFirmwareImage(address, static_cast<uint32_t>(sep), file.c_str(), &check, &unread) != 0;
  if (!failed) std::cout << "Done." << std::endl;
  const std::string path = "/c" + std::to_string(controllerNumber) + "/" + name;
  const std::string sepOfPath = "SEP " + std::to_string(sep) + " of " + path;
  std::string imageVersion = fieldText(check.bytes + 33, 32);
  const bool sepUnread = unread == kCmlImageUnreadSepIdentity || unread == kCmlImageUnreadExpanderKind;
  switch (check.bytes[0]) {
    case 1: std::cout << "\nDownload version is newer than current.\n" << std::endl; break;
    case 2: std::cout << "\nDownload version is older than current.\n" << std::endl; break;
    case 3: std::cout << "\nBoth versions are the same.\n" << std::endl; break;
    case 0:
      // A read of the SEP that failed is named with its error; a refusal
      // of the image, or a file that cannot be read, says why by itself.
      // The image's version, where the file gave it before the SEP's read
      // failed, is shown as read.
      if (sepUnread) {
        std::cout << "\n";
        Controller::showUnread((unread == kCmlImageUnreadSepIdentity ? "The identity of " : "The expander type of ") +
                                   sepOfPath,
                               lastApiError());
        std::cout << "\n";
      } else {
        std::cout << "\n" << lastErrorMessage() << "\n\n";
      }
      if (!sepUnread || imageVersion == "UNKNOWN") imageVersion = "Not Reportable                \n";
      break;
    default:
      std::cout << "\nVersion not known.\n" << std::endl;
      // An image whose version cannot be told leaves the choice to the
      // user. A running version that could not be read is named, and the
      // examination goes on to the table, the image's version as read and
      // the SEP's as the list gives it; the update ends there, as after
      // any failed check.
      if (!failed) return 0;
      Controller::showUnread("The running firmware version of " + path, lastApiError());
      break;
  }
  CmlImageVersionReport seps;
  std::memset(&seps, 0, sizeof seps);
  // A list that cannot be read is named and ends the update, which has
  // sent nothing yet; the SEP's line still shows what was read, its
  // running version marked unread when the list has no entry for it.
  const bool listed = CmlGetEnclosureFirmwareVersions(address, &seps) == 0;
  if (!listed) Controller::showUnread("The firmware versions of the SEPs of " + path, lastApiError());
  // The entries name their SEP: one that could not be read has none, so
  // the entries after it do not stand at their SEP's position.
  const int count = seps.bytes[0] < 4 ? seps.bytes[0] : 4;
  const uint8_t* entry = nullptr;
  for (int i = 0; i < count && entry == nullptr; ++i)
    if (seps.bytes[1 + 33 * i] == sep) entry = seps.bytes + 1 + 33 * i;
  if (listed && entry == nullptr) return -1;
  const std::string vendor = getVendor();
  char number[16];
  std::snprintf(number, sizeof number, "%d      ", sep);
  std::cout << "SEP    New-Firmware        Current-Firmware        Vendor      \n"
            << std::string(62, '-') << "\n"
            << number << theShell->padColumn(imageVersion, 20)
            << theShell->padColumn(entry != nullptr ? fieldText(entry + 1, 32) : std::string(report::kUnread), 24)
            << theShell->padColumn(vendor, 15) << "\n";
  return failed || !listed ? -1 : 0;
}

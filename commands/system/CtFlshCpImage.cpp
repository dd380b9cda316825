// The download command's view of an image file: its component headers,
// the check-word test and the version tests against the controller. Every
// offset and length read from the file is checked against the file before
// it is used.
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/FileIO.h"
#include "qdx/QdxCtrlInfo.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/SystemText.h"

using flashimage::kBlockSize;
using flashimage::kHeaderPositions;

namespace {

constexpr const char* kTooOld =
    "The image file has older version than or same as that on the controller. The controller is not "
    "flashed";
constexpr const char* kInvalid = "The image file is invalid!!!";

bool readAt(FileHandle* file, long fileSize, long offset, void* out, std::size_t size) {
  if (offset < 0 || offset > fileSize || static_cast<unsigned long>(fileSize - offset) < size) return false;
  FileIO* io = FileIO::getInstance();
  if (io->seek(file, static_cast<int>(offset), 0) != 0) return false;
  return io->read(out, 1, size, file) == size;
}

// The header position of the block at p: the first of the four positions
// whose word is a signature; -1 when none is.
long probeBlock(FileHandle* file, long fileSize, long p) {
  for (std::uint32_t h : kHeaderPositions) {
    std::uint8_t word[4];
    if (!readAt(file, fileSize, p + static_cast<long>(h), word, sizeof word)) continue;
    if (flashimage::isImageSignature(systemtext::loadU32(word))) return p + static_cast<long>(h);
  }
  return -1;
}

_FLASH_HDR* readHeader(FileHandle* file, long fileSize, long at) {
  auto* header = new (std::nothrow) _FLASH_HDR;
  if (header == nullptr) return nullptr;
  if (!readAt(file, fileSize, at, header, sizeof *header)) {
    delete header;
    return nullptr;
  }
  return header;
}

// Splits "base-revision"; false without both parts.
bool splitPartNumber(const std::string& text, std::string* base, std::string* revision) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size()) return false;
  *base = text.substr(0, dash);
  *revision = text.substr(dash + 1);
  return true;
}

// Compares two runs of decimal digits as whole numbers, whatever their
// length (no group is cut or wrapped).
[[nodiscard]] int compareDigitRuns(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && a[i] == '0') ++i;
  while (j < b.size() && b[j] == '0') ++j;
  const std::size_t la = a.size() - i, lb = b.size() - j;
  if (la != lb) return la > lb ? 1 : -1;
  const int c = a.compare(i, la, b, j, lb);
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

}  // namespace

long CtFlshCp::getImageSize(const char* path) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path, "r");
  if (file == nullptr) return -1;
  long size = -1;
  if (io->seek(file, 0, 2) == 0) size = io->tell(file);
  (void)io->close(file);  // opened for reading only
  return size;
}

_FLASH_HDR* CtFlshCp::readComponentHeader(FileHandle* file, long fileSize, long start, long length,
                                          int kind, long* position) {
  const char* wanted = flashimage::kindName(kind);
  if (kind != flashimage::kAny && wanted == nullptr) return nullptr;
  const long end = start + length < fileSize ? start + length : fileSize;
  for (long p = start; p < end; p += kBlockSize) {
    const long at = probeBlock(file, fileSize, p);
    if (at < 0) continue;
    _FLASH_HDR* header = readHeader(file, fileSize, at);
    // A header that cannot be read whole ends the search.
    if (header == nullptr) return nullptr;
    if (wanted == nullptr || flashimage::hasName(*header, wanted)) {
      if (position != nullptr) *position = at;
      return header;
    }
    delete header;
  }
  return nullptr;
}

_FLASH_HDR* CtFlshCp::findSinglePushHeader(FileHandle* file, long fileSize, long cursor,
                                           long imageSize, std::uint8_t sequence,
                                           std::uint8_t* counter, long* position) {
  const char* wanted = flashimage::kindName(flashimage::kSinglePush);
  const long end = cursor + imageSize < fileSize ? cursor + imageSize : fileSize;
  for (long p = cursor; p < end; p += kBlockSize) {
    const long at = probeBlock(file, fileSize, p);
    if (at < 0) continue;
    _FLASH_HDR* header = readHeader(file, fileSize, at);
    if (header == nullptr) return nullptr;
    if (flashimage::hasName(*header, wanted) && sequence == *counter) {
      ++*counter;
      if (position != nullptr) *position = at;
      return header;
    }
    delete header;
  }
  return nullptr;
}

int CtFlshCp::loadFlashHeaders(FileHandle* file, long size) {
  if (size < 0) return 1;
  if (firmwareType_ != 1 && (static_cast<unsigned long>(size) & 0xFFFFu) != 0) return 1;
  if (headers_ == nullptr) {
    headers_ = new (std::nothrow) ArrayList<_FLASH_HDR*>(4);
    if (headers_ == nullptr) return 1;
  }
  return scanComponentHeaders(file, size, firmwareType_, headers_);
}

int CtFlshCp::scanComponentHeaders(FileHandle* file, long size, std::uint8_t firmwareType,
                                   ArrayList<_FLASH_HDR*>* headers) {
  if (size < 0 || headers == nullptr) return 1;
  if (firmwareType != 1 && (static_cast<unsigned long>(size) & 0xFFFFu) != 0) return 1;
  long offset = 0;
  long remaining = size;
  while (offset < size) {
    _FLASH_HDR* header = readComponentHeader(file, size, offset, remaining, flashimage::kAny);
    if (header == nullptr) break;
    // A component of length 0 would be found again and again; one that
    // runs past the end of the file is a cut image.
    const std::uint32_t length = header->componentLength;
    if (length == 0 || static_cast<unsigned long>(length) > static_cast<unsigned long>(size - offset) ||
        headers->getCount() == 0xFFFF) {
      delete header;
      return 1;
    }
    headers->add(header);
    offset += static_cast<long>(length);
    remaining -= static_cast<long>(length);
  }
  return headers->getCount() == 0 ? 1 : 0;
}

int CtFlshCp::compareVersions(const char* a, const char* b) {
  const std::string x = std::string(a != nullptr ? a : "").substr(0, flashimage::kMaxVersionLength);
  const std::string y = std::string(b != nullptr ? b : "").substr(0, flashimage::kMaxVersionLength);
  std::size_t i = 0, j = 0;
  for (;;) {
    std::size_t ei = i, ej = j;
    while (ei < x.size() && std::isdigit(static_cast<unsigned char>(x[ei]))) ++ei;
    while (ej < y.size() && std::isdigit(static_cast<unsigned char>(y[ej]))) ++ej;
    const bool xEnded = ei >= x.size(), yEnded = ej >= y.size();
    int tie = 0;
    if (xEnded && !yEnded) tie = -1;
    if (yEnded && !xEnded) tie = 1;
    const int difference = compareDigitRuns(x.substr(i, ei - i), y.substr(j, ej - j));
    if (difference != 0) return difference;
    if (xEnded || yEnded) return tie;
    i = ei + 1;
    j = ej + 1;
  }
}

int CtFlshCp::checkSignature(const std::uint8_t* info, std::string* text) const {
  if (headers_ == nullptr || headers_->getCount() == 0) {
    *text = kInvalid;
    return -1;
  }
  const std::uint32_t checkWord = systemtext::loadU32(info + offsetof(QdxCtrlInfo, imageCheckWord));
  if (headers_->get(0)->signature != checkWord) {
    *text = "checkword not matched. Image file is invalid!!!";
    return -1;
  }
  return 0;
}

int CtFlshCp::runVersionTests(CpController* controller, Adapter* adapter, const std::uint8_t* info,
                              std::uint32_t oemId, bool force, std::string* text) {
  versions_ = Versions{};
  const _FLASH_HDR* app = nullptr;
  const _FLASH_HDR* tmmc = nullptr;
  const _FLASH_HDR* cpld = nullptr;
  bool cpldPresent = false;
  for (std::uint16_t i = 0; headers_ != nullptr && i < headers_->getCount(); ++i) {
    const _FLASH_HDR* header = headers_->get(i);
    if (flashimage::hasName(*header, "APP ", 5)) {
      app = header;
      break;
    }
    if (flashimage::hasName(*header, "TMMC")) {
      tmmc = header;
      break;
    }
    if (flashimage::hasName(*header, "CPLD")) {
      cpldPresent = true;
      cpld = header;
    } else {
      cpld = nullptr;
    }
  }
  if (oemId == 2) cpld = nullptr;

  // Unread, the check of the image's CPLD would be passed over.
  std::uint8_t cpldUpdate = 0;
  int read = adapter->isCpldUpdateSupported(&cpldUpdate);
  if (read != 0) {
    *text = "Failed to get controller information";
    return read;
  }
  if (cpldPresent && cpldUpdate != 0) {
    std::uint32_t upgradable = 0;
    read = adapter->isCpldUpgradable(&upgradable);
    if (read != 0) {
      *text = "Failed to get controller information";
      return read;
    }
    if (upgradable == 0) {
      *text = "UpgradableCPLD is not supported on this controller";
      return -1;
    }
  }

  bool tooOld = false;
  if (app != nullptr) {
    std::string newVersion;
    const std::string package = systemtext::fieldText(info + offsetof(QdxCtrlInfo, packageVersion),
                                                      sizeof(QdxCtrlInfo::packageVersion));
    std::string imagePackage;
    bool blockValid = false;
    const bool hasPackage =
        app->keyValueOffset < app->componentLength &&
        flashimage::findKeyValue(reinterpret_cast<const std::uint8_t*>(app), sizeof *app,
                                 app->keyValueOffset, "PACKAGE", &imagePackage, &blockValid);
    if (!package.empty() && hasPackage && blockValid) {
      versions_.packageTest = true;
      versions_.current = package;
      versions_.next = imagePackage;
      tooOld = compareVersions(imagePackage.c_str(), package.c_str()) <= 0;
    } else {
      const auto* ctrl = reinterpret_cast<const QdxCtrlInfo*>(info);
      const std::uint32_t count = ctrl->imageComponentCount < 8 ? ctrl->imageComponentCount : 8;
      for (std::uint32_t k = 0; k < count; ++k) {
        const QdxImageComponent& component = ctrl->imageComponents[k];
        if (std::strncmp(component.name, "APP", 3) != 0) continue;
        if (!flashimage::versionText(*app, &newVersion)) {
          *text = kInvalid;
          return -1;
        }
        versions_.firmwareTest = true;
        versions_.current = systemtext::fieldText(component.version, sizeof component.version);
        versions_.next = newVersion;
        tooOld = compareVersions(newVersion.c_str(), versions_.current.c_str()) <= 0;
        break;
      }
    }
  } else if (cpld != nullptr && cpldUpdate != 0 && ((info[2028] & 1) == 0) && !force) {
    std::string imageVersion;
    if (!flashimage::versionText(*cpld, &imageVersion)) {
      *text = kInvalid;
      return -1;
    }
    const std::string current = systemtext::fieldText(info + 2032, 12);
    std::string imageBase, imageRevision, currentBase, currentRevision;
    if (!splitPartNumber(imageVersion, &imageBase, &imageRevision)) {
      *text = "The Image doesnot have basePart number revision number";
      return -1;
    }
    // A controller whose CPLD text has no base part number cannot be matched.
    if (!splitPartNumber(current, &currentBase, &currentRevision) || imageBase != currentBase) {
      *text = "The Image basePart number and controller basePart are different";
      return -1;
    }
    versions_.firmwareTest = true;
    versions_.current = current;
    versions_.next = imageVersion;
    tooOld = compareVersions(currentRevision.c_str(), imageRevision.c_str()) >= 0;
  } else if (tmmc != nullptr) {
    std::uint8_t design[64] = {};
    Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
    DcmdQdxDpParams request(0x05030000, 0, 0, 0, design, sizeof design);
    const int status = ctrl != nullptr ? ctrl->execute(&request) : -1;
    if (status != 0) {
      *text = "Get BBU Design Information Failed";
      return status;
    }
    std::string imageVersion;
    if (!flashimage::versionText(*tmmc, &imageVersion)) {
      *text = kInvalid;
      return -1;
    }
    const std::string current = systemtext::fieldText(design + 49, sizeof design - 49);
    versions_.firmwareTest = true;
    versions_.current = current;
    versions_.next = imageVersion;
    tooOld = std::strncmp(imageVersion.c_str(), current.c_str(), 6) < 0;
  }
  if (tooOld) {
    *text = kTooOld;
    return -1;
  }
  return 0;
}

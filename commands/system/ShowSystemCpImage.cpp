// "show file=<path>": the components of a controller firmware image and
// their versions, read from a copy of the whole file in memory. Headers
// and the texts they point at must lie inside the file.
#include <cstring>
#include <memory>
#include <new>

#include "cli/frontend/CmdObject.h"
#include "cli/services/FileIO.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/ShowSystemCp.h"
#include "commands/system/SystemText.h"

namespace {

constexpr std::size_t kHeaderSize = sizeof(_FLASH_HDR);

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}

bool versionShown(const char* name) {
  static constexpr const char* kFourCharacterNames[] = {"BIOS", "HIIM", "APP ", "NVDT",
                                                        "CTLR", "PCLI", "BTBL"};
  if (std::strncmp(name, "SBR", 3) == 0) return true;
  for (const char* listed : kFourCharacterNames) {
    if (std::strncmp(name, listed, 4) == 0) return true;
  }
  return false;
}

}  // namespace

long ShowSystemCp::getImageFileSize(const std::string& path) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "r");
  if (file == nullptr) return -1;
  long size = -1;
  if (io->seek(file, 0, 2) == 0) size = io->tell(file);
  (void)io->close(file);  // opened for reading only
  return size;
}

bool ShowSystemCp::readImageFile(const std::string& path, std::unique_ptr<std::uint8_t[]>* image,
                                 std::uint32_t* imageSize) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "rb");
  if (file == nullptr) return false;
  long size = -1;
  if (io->seek(file, 0, 2) == 0) size = io->tell(file);
  const long again = getImageFileSize(path);
  if (size < 0 || again < 0 || size != again || size > 0xFFFFFFFFL ||
      (static_cast<unsigned long>(again) & 0xFFFFu) != 0 || io->seek(file, 0, 0) != 0) {
    (void)io->close(file);  // opened for reading only
    return false;
  }
  image->reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + 1]);
  if (*image == nullptr) {
    systemtext::console(systemtext::format("Could not allocate buffer of %u bytes \n\n",
                                           static_cast<unsigned>(size)));
    (void)io->close(file);  // opened for reading only
    return false;
  }
  *imageSize = static_cast<std::uint32_t>(size);
  const bool complete = size == 0 || io->read(image->get(), static_cast<std::size_t>(size), 1, file) == 1;
  (void)io->close(file);  // opened for reading only
  if (!complete) image->reset();
  return complete;
}

int ShowSystemCp::getFlashHeadersInMem(std::vector<ComponentRecord>* table, const std::uint8_t* image,
                                       std::uint32_t size) {
  table->clear();
  std::uint64_t p = 0;
  int locked = -1;
  std::uint32_t lockedWord = 0;
  while (p + 4 <= size && table->size() < static_cast<std::size_t>(kMaxComponents)) {
    const std::uint32_t word = systemtext::loadU32(image + p);
    const bool match = locked >= 0 ? word == lockedWord : flashimage::listingSignatureIndex(word) >= 0;
    if (!match) {
      p += 4;
      continue;
    }
    // A header that does not fit in the image is refused.
    if (p + kHeaderSize > size) return -1;
    ComponentRecord record{};
    std::memcpy(&record.header, image + p, kHeaderSize);
    if (!flashimage::isListedComponentName(record.header.name)) {
      p += kHeaderSize;
      continue;
    }
    if (record.header.componentLength == 0) return -1;
    record.position = static_cast<std::uint32_t>(p);
    table->push_back(record);
    if (locked < 0) {
      locked = 1;
      lockedWord = word;
    }
    p += record.header.componentLength;
  }
  return static_cast<int>(table->size());
}

int ShowSystemCp::showImageComponents(CmdObject* command) {
  json::Object response;
  KeyValueLookup lookup(command->getKeyValues());
  KeyValue* item = lookup.getKeyValue(TOKEN_FILEPATH, 0);
  const std::string path = item != nullptr ? item->getValue() : std::string();
  auto fail = [&](const char* why) {
    status_ = -1;
    description_ = why;
    printReport(statusObject(), response);
    return -1;
  };
  if (path.empty()) return fail("source file name is missing");
  std::unique_ptr<std::uint8_t[]> image;
  std::uint32_t size = 0;
  if (!readImageFile(path, &image, &size)) return fail("Reading File failed");
  std::vector<ComponentRecord> table;
  const int count = getFlashHeadersInMem(&table, image.get(), size);
  if (count <= 0) return fail("getFlashHeadersInMem failed");

  json::Array rows;
  for (const ComponentRecord& component : table) {
    json::Object row;
    const std::string name = flashimage::nameText(component.header);
    row["Component"] = text(name);
    if (versionShown(component.header.name)) {
      std::string version;
      // The version text must end inside the image.
      if (!flashimage::textAt(image.get(), size,
                              static_cast<std::uint64_t>(component.position) + component.header.versionOffset,
                              size, &version)) {
        return fail("getFlashHeadersInMem failed");
      }
      if (std::strncmp(component.header.name, "BIOS", 4) == 0) systemtext::trimTrailingWhitespace(version);
      row["Version"] = text(version);
    }
    if (std::strncmp(component.header.name, "APP ", 4) == 0 && count > 1) {
      std::string package;
      bool valid = false;
      if (!flashimage::findKeyValue(image.get(), size,
                                    static_cast<std::uint64_t>(component.position) +
                                        component.header.keyValueOffset,
                                    "PACKAGE", &package, &valid)) {
        package = "NA";
      }
      json::Object version;
      version["Version"] = text(package);
      response["Firmware Package Version"] = version;
    }
    rows.insert(row);
  }
  if (!rows.isEmpty()) response["Image Overview"] = rows;
  status_ = 0;
  description_.clear();
  printReport(statusObject(), response);
  return 0;
}

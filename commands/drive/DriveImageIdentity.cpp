#include "commands/drive/DriveImageIdentity.h"

#include <cstring>
#include <memory>
#include <new>

#include "commands/drive/DriveCommandSupport.h"
#include "cli/services/FileIO.h"

[[nodiscard]] int readDriveImageIdentity(const std::uint8_t* image, std::size_t length, int /*deviceId*/, std::uint32_t* mainId,
                           std::uint32_t* subId, std::string* configId) {
  if (image == nullptr || length < kDriveImageIdentityEnd) return -1;
  std::memcpy(mainId, image + 48, 4);
  std::memcpy(subId, image + 52, 4);
  const char* text = reinterpret_cast<const char*>(image + 56);
  configId->assign(text, strnlen(text, length - 56));
  return 0;
}

long long getImageFileSize(const std::string& path) {
  FileIO* io = FileIO::getInstance();
  FileHandle* handle = io->open(path.c_str(), "rb");
  if (handle == nullptr) return -1;
  long long size = -1;
  if (io->seek(handle, 0, -1) == 0) size = io->tell(handle);
  (void)io->close(handle);  // opened for reading only
  return size;
}

[[nodiscard]] int readImageFileOemIds(const std::string& path, std::uint32_t* mainId, std::uint32_t* subId, std::string* configId) {
  constexpr std::uint32_t kMsgOpenFailed = 0x30009;
  const long long size = getImageFileSize(path);
  FileIO* io = FileIO::getInstance();
  FileHandle* handle = size > 0 ? io->open(path.c_str(), "rb") : nullptr;
  if (handle == nullptr) {
    drivecmd::consoleMessage(kMsgOpenFailed, path.c_str());
    return -1;
  }
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  const std::size_t read = image ? io->read(image.get(), 1, static_cast<std::size_t>(size), handle) : 0;
  (void)io->close(handle);  // opened for reading only
  if (read != static_cast<std::size_t>(size)) return -1;
  return readDriveImageIdentity(image.get(), read, 0, mainId, subId, configId);
}

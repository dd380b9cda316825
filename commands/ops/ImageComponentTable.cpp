#include "commands/ops/ImageComponentTable.h"

#include <cstring>
#include <new>

#include "cli/services/CtPrint.h"
#include "cli/services/FileIO.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/system/FlashImage.h"
#include "commands/system/FlashSession.h"

namespace {

constexpr std::uint32_t kFlashOpen = 0x010F0100;
constexpr std::uint32_t kFlashPiece = 0x010F0200;
constexpr std::uint32_t kFlashCommit = 0x010F0300;

constexpr char kComponentCodes[13][4] = {
    {'S', 'B', 'R', '\0'}, {'A', 'P', 'P', ' '}, {'C', 'T', 'L', 'R'}, {'B', 'C', 'O', 'N'}, {'B', 'I', 'O', 'S'},
    {'H', 'I', 'I', 'M'},  {'P', 'C', 'L', 'I'}, {'B', 'O', 'O', 'T'}, {'N', 'V', 'D', 'T'}, {'B', 'T', 'B', 'L'},
    {'B', 'Q', 'M', 'I'},  {'T', 'M', 'M', 'C'}, {'T', 'M', 'M', 'B'},
};

const std::uint32_t* crcTable() {
  static std::uint32_t table[256];
  static bool built = false;
  if (!built) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      table[i] = c;
    }
    built = true;
  }
  return table;
}

std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

// A failed copy-file write sets the output's failure flag, read at the end.
void printLine(const std::string& text) { (void)ctPrintText(text.c_str()); }

}  // namespace

std::uint32_t crcUpdate(const std::uint8_t* bytes, std::size_t length, std::uint32_t reg) {
  const std::uint32_t* table = crcTable();
  for (std::size_t i = 0; i < length; ++i) reg = (reg >> 8) ^ table[(reg ^ bytes[i]) & 0xFF];
  return reg;
}

std::uint32_t crcCompute(const std::uint8_t* bytes, std::size_t length) { return crcUpdate(bytes, length, 0); }

std::uint32_t imageCheckWordOf(const std::uint8_t* component, std::size_t size) {
  if (size < 60) return crcCompute(component, size < 56 ? size : 56);
  const std::uint32_t head = crcCompute(component, 56);
  return crcUpdate(component + 60, size - 60, head);
}

std::uint32_t computeImageCheckWord(std::uint8_t* component, std::size_t size) {
  const std::uint32_t word = imageCheckWordOf(component, size);
  std::memcpy(component + 56, &word, 4);
  return word;
}

ImageComponentTable::ImageComponentTable() : entries_(new (std::nothrow) Entry[kMaxEntries]) {}

ImageComponentTable::~ImageComponentTable() = default;

// The 21 family words are those the firmware image listing recognises.
bool ImageComponentTable::isFamilyCode(const std::uint8_t* four) {
  return flashimage::listingSignatureIndex(u32At(four)) >= 0;
}

bool ImageComponentTable::isComponentCode(const std::uint8_t* four) {
  for (const auto& code : kComponentCodes)
    if (std::memcmp(code, four, 4) == 0) return true;
  return false;
}

std::uint8_t* ImageComponentTable::loadFile(const std::string& path) {
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(path.c_str(), "rb");
  if (file == nullptr) {
    printLine(ctrlcmd::format("Image file %s open failed \n\n", path.c_str()));
    return nullptr;
  }
  // A file whose size or start cannot be sought is refused as one too large.
  long size = io->seek(file, 0, -1) == 0 ? io->tell(file) : -1;
  if (size > 0 && io->seek(file, 0, -2) != 0) size = -1;
  if (size <= 0 || static_cast<unsigned long>(size) > kMaxImageSize) {
    printLine(ctrlcmd::format("Could not allocate buffer of %u bytes \n\n", static_cast<unsigned>(size < 0 ? 0 : size)));
    (void)io->close(file);  // opened for reading only
    return nullptr;
  }
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  if (!buffer) {
    printLine(ctrlcmd::format("Could not allocate buffer of %u bytes \n\n", static_cast<unsigned>(size)));
    (void)io->close(file);  // opened for reading only
    return nullptr;
  }
  if (io->read(buffer.get(), static_cast<std::size_t>(size), 1, file) != 1) {
    printLine("Could not read file into buffer \n");
    (void)io->close(file);  // opened for reading only
    return nullptr;
  }
  (void)io->close(file);  // opened for reading only
  image_ = std::move(buffer);
  imageSize_ = static_cast<std::uint32_t>(size);
  return image_.get();
}

void ImageComponentTable::adoptImage(const std::uint8_t* bytes, std::uint32_t size) {
  image_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
  if (!image_) {
    imageSize_ = 0;
    return;
  }
  if (size != 0) std::memcpy(image_.get(), bytes, size);
  imageSize_ = size;
}

std::uint32_t ImageComponentTable::scan() {
  count_ = 0;
  gap_ = 0;
  malformed_ = false;
  if (!image_ || !entries_) return 0;
  const std::uint8_t* img = image_.get();
  bool familyFixed = false;
  std::uint32_t family = 0;
  std::uint64_t cursor = 0;
  while (cursor + 4 <= imageSize_ && count_ < kMaxEntries) {
    const std::uint64_t at = cursor;
    const std::uint32_t word = u32At(img + at);
    cursor += 4;
    if (familyFixed ? word != family : !isFamilyCode(img + at)) continue;
    // A header must lie wholly inside the image.
    if (at + kFlashHeaderSize > imageSize_) {
      malformed_ = true;
      return count_;
    }
    Entry& e = entries_[count_];
    std::memcpy(e.header, img + at, kFlashHeaderSize);
    e.headerPosition = static_cast<std::uint32_t>(at);
    cursor = at + kFlashHeaderSize;
    if (!isComponentCode(e.header + 16)) continue;
    const std::uint32_t size = u32At(e.header + 24);
    // A component smaller than its header, or reaching past the image,
    // cannot be what it claims.
    if (size < kFlashHeaderSize || at + size > imageSize_) {
      malformed_ = true;
      return count_;
    }
    e.componentPosition = static_cast<std::uint32_t>(at);
    if (count_ > 0) {
      const Entry& previous = entries_[count_ - 1];
      if (at > static_cast<std::uint64_t>(previous.componentPosition) + u32At(previous.header + 24)) gap_ = 1;
    }
    cursor = at + size;
    ++count_;
    family = word;
    familyFixed = true;
  }
  return count_;
}

int ImageComponentTable::sendCommand(std::uint32_t opcode, std::uint32_t mbox0, void* data, Controller* controller,
                                     std::uint32_t size) {
  return ctrlcmd::sendDcmd(controller, opcode, mbox0, 0, 0, data, size);
}

ImageComponentTable::FlashOutcome ImageComponentTable::flashComponent(const Entry& entry, Controller* controller) {
  const std::uint32_t size = u32At(entry.header + 24);
  if (!image_ || static_cast<std::uint64_t>(entry.componentPosition) + size > imageSize_) return {-1, 0, false};
  std::uint8_t* data = image_.get() + entry.componentPosition;
  // A close that failed may leave the earlier session open: an open that
  // then fails met it, and nothing more is sent.
  const int earlierClose = flashsession::closeEarlier(controller);
  int status = sendCommand(kFlashOpen, size, nullptr, controller, 0);
  if (status != 0) return {status, earlierClose, earlierClose != 0};
  std::uint32_t offset = 0;
  while (offset < size) {
    const std::uint32_t piece = size - offset < kMaxPiece ? size - offset : kMaxPiece;
    status = sendCommand(kFlashPiece, offset, data + offset, controller, piece);
    if (status != 0) return {status, flashsession::closeAfterFailure(controller), false};
    offset += piece;
  }
  status = sendCommand(kFlashCommit, 0, nullptr, controller, 0);
  if (status != 0) return {status, flashsession::closeAfterFailure(controller), false};
  return {};
}

/*
 * Turns codes, byte fields, sizes and ids of a drive into the words and texts that reports print.
 * The code-to-word functions answer pointers to constant strings, so nothing has to be freed; the
 * others build a new string. Size texts go through kbSizeText, while paths, temperatures and
 * sector suffixes go through format. No state is kept between calls.
 */
#include "data/drive/DriveTexts.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "cli/services/MessageCatalogue.h"
#include "cli/services/SizeText.h"

namespace drivetext {

const char* interfaceName(std::uint8_t code) {
  static const char* const kNames[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC", "PCIe"};
  // The table length is the bound: code 5 gives "PCIe", code 6 is past the six names and gives
  // "Unknown".
  return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "Unknown";
}

const char* tableInterfaceWord(std::uint8_t code) { return code == 6 ? "AHCI" : interfaceName(code); }

const char* speedText(std::uint8_t code) {
  switch (code) {
    case 128: return "2.5GT/s";
    case 129: return "5.0GT/s";
    case 130: return "8.0GT/s";
    case 131: return "16.0GT/s";
    default: return legacySpeedText(code);
  }
}

const char* legacySpeedText(std::uint8_t code) {
  static const char* const kSpeeds[] = {"Unknown", "1.5Gb/s", "3.0Gb/s", "6.0Gb/s", "12.0Gb/s"};
  return code < sizeof kSpeeds / sizeof kSpeeds[0] ? kSpeeds[code] : "Unknown";
}

// The text is sized once for the whole field and cut to what was kept.
std::string printableOrBlank(const std::uint8_t* bytes, std::size_t count, bool skipZero) {
  std::string text(count, ' ');
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == 0 && skipZero) continue;
    // The bytes are unsigned, so values above 127 reach isprint as valid arguments.
    text[kept++] = std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : ' ';
  }
  text.resize(kept);
  return text;
}

std::string unfiltered(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) text += static_cast<char>(bytes[i]);
  }
  return text;
}

std::string trimRight(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(0, end);
}

std::string kbSizeText(std::uint64_t kilobytes) {
  char text[kKbSizeTextSize + 8] = {};
  formatKbSize(kilobytes, text);
  return text;
}

std::string sizeWithSectors(std::uint64_t blocks, std::uint16_t blockSize) {
  return kbSizeText(::blocksToKb(blocks, blockSize)) +
         format(" [0x%llx Sectors]", static_cast<unsigned long long>(blocks));
}

std::string sectorSizeText(std::uint16_t blockSize) {
  // A block size of 0 counts as 512, which has to be caught here because 512 >> 10 would give 0
  // KB.
  if (blockSize == 0 || blockSize == 512) return "512B";
  return kbSizeText(blockSize >> 10);
}

std::string temperatureText(int celsius) {
  // 40 degrees gives 40 x 1.8 + 32 = 104.00 F.
  const float fahrenheit = static_cast<float>(celsius) * 1.8f + 32.0f;
  return format(" %dC (%.2f F)", celsius, static_cast<double>(fahrenheit));
}

std::string drivePath(int controllerIndex, std::uint16_t enclosureId, int slot) {
  if (enclosureId == 0xFFFF) return format("/c%d/s%d", controllerIndex, slot);
  return format("/c%d/e%d/s%d", controllerIndex, enclosureId, slot);
}

std::string format(const char* fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  // vsnprintf answers the full length the text needs, even when the buffer cut it short.
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (n < 0) return std::string();
  // 511 characters still fit beside the terminator; from 512 on the text is printed again into a
  // string of the right size.
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  // The first print used up the argument list, so it has to be started again.
  va_start(args, fmt);
  std::vsnprintf(text.data(), text.size(), fmt, args);
  va_end(args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string failedToGet(const char* what) {
  constexpr std::uint32_t kMsgFailedToGet = 0x35017;  // "Failed to get %s\n"
  const char* row = findMessageText(kMsgFailedToGet);
  // Without a catalogue row the answer is an empty string.
  std::string text = row != nullptr ? row : "";
  // What is put in is data, never a format.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, what);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace drivetext

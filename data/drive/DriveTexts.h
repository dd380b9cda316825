// Words and number texts the drive reports share: interface and speed
// words, character filters for texts copied from drive data, sizes in
// blocks shown as kilobyte texts, sector sizes and drive titles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace drivetext {

// 1 "Parallel SCSI", 2 "SAS", 3 "SATA", 4 "FC", 5 "PCIe", else "Unknown".
const char* interfaceName(std::uint8_t code);
// The drive table's interface column: as interfaceName, with 6 "AHCI".
const char* tableInterfaceWord(std::uint8_t code);
// Link and device speeds: 1 "1.5Gb/s" .. 4 "12.0Gb/s", 128 "2.5GT/s" ..
// 131 "16.0GT/s", else "Unknown".
const char* speedText(std::uint8_t code);
// The older reports know only the SAS speeds 1 to 4.
const char* legacySpeedText(std::uint8_t code);

// One character per byte: a printable byte as it is, any other as a blank;
// with skipZero a zero byte adds nothing.
std::string printableOrBlank(const std::uint8_t* bytes, std::size_t count, bool skipZero = false);
// One character per byte without a test; a zero byte adds nothing.
std::string unfiltered(const std::uint8_t* bytes, std::size_t count);
// Without trailing white space.
std::string trimRight(const std::string& text);

// Kilobytes of a block count: blocks / 2 for 512-byte (or 0) blocks, else
// blocks x (block size / 1024).
std::string kbSizeText(std::uint64_t kilobytes);
// The size of a block count followed by " [0x%llx Sectors]".
std::string sizeWithSectors(std::uint64_t blocks, std::uint16_t blockSize);
// "512B" for 512-byte (or 0) blocks, else the size of the block in KB.
std::string sectorSizeText(std::uint16_t blockSize);
// " %dC (%.2f F)" of a temperature in degrees Celsius.
std::string temperatureText(int celsius);

// "/c%d/e%d/s%d", or "/c%d/s%d" when the enclosure id is 0xFFFF.
std::string drivePath(int controllerIndex, std::uint16_t enclosureId, int slot);

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The catalogue's "Failed to get %s" of what a text could not read, without
// its line end: said in the place of the value a report would show.
std::string failedToGet(const char* what);

}  // namespace drivetext

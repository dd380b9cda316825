// What the older-syntax controller processors share beyond their frame:
// the printing pieces of their plain-text reports (texts, line ends and
// numbers through the catalogue's format pieces), single firmware commands
// to the controller of a controller processor, and bounded little-endian
// reads of the records they keep as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Adapter;
class Controller;
class CpController;
class ParsedObject;
class ReplacementFile;
class RaidManager;

namespace legacycp {

// The controller of the controller processor (null without one).
Controller* controllerOf(CpController* controller);
// The low 8 bits of the controller's index; 0 without a controller.
std::uint8_t adapterNumber(CpController* controller);

// The adapter of the controller's RAID manager, the manager refreshed first
// when asked (its result not looked at); null, with message 0x30021 (no
// RAID manager) or 0x30023 (no adapter) printed for that adapter number,
// when either is missing. *manager, when asked for, is the manager or null.
Adapter* adapterOf(CpController* controller, int index, bool refresh, RaidManager** manager = nullptr);

// One firmware command: the opcode, mailbox word 0 (and 1, 2), the buffer
// and its size (0: the opcode table's length). -1 without a controller.
[[nodiscard]] int sendDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
             std::uint32_t size, std::uint32_t mailbox1 = 0, std::uint32_t mailbox2 = 0);
// The same through the private opcode table (0x010E8481, 0x010EE100 ...).
[[nodiscard]] int sendPrivateDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
                    std::uint32_t size, std::uint32_t mailbox1 = 0, std::uint32_t mailbox2 = 0);

// Report pieces: a text as data (message 0x1), a line end (0x2), a number
// followed by one blank (0x3).
void text(const std::string& piece);
void nl();
void num(long value);

// The formatted text, whole.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The row of catalogue message id (its text up to the first conversion,
// the label) with "Unread" for a value whose read failed.
void unreadRow(std::uint32_t id);

inline const char* yesNo(bool value) { return value ? "Yes" : "No"; }
inline const char* enabledDisabled(bool value) { return value ? "Enabled" : "Disabled"; }

// A record kept as bytes; every read stays inside it (0 or an empty text
// past its end).
class Bytes {
 public:
  Bytes(const void* data, std::size_t size) : p_(static_cast<const std::uint8_t*>(data)), n_(size) {}
  std::uint8_t u8(std::size_t at) const { return at < n_ ? p_[at] : 0; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::uint64_t u64(std::size_t at) const {
    return static_cast<std::uint64_t>(u32(at)) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
  }
  bool bit(std::size_t at, unsigned b) const { return ((u8(at) >> b) & 1u) != 0; }
  // Up to the first zero byte, at most `max` bytes, never past the record.
  std::string text(std::size_t at, std::size_t max) const;
  // As text, with every character that is not printable shown as a blank;
  // a zero byte ends it.
  std::string printable(std::size_t at, std::size_t max) const;
  // Exactly `count` characters (zero bytes included), unprintable ones as
  // blanks.
  std::string printableAll(std::size_t at, std::size_t count) const;
  std::size_t size() const { return n_; }
  const std::uint8_t* data() const { return p_; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// The date and time of a firmware time stamp (seconds since 2000-01-01,
// Gregorian calendar) as "yy-mm-dd,hh:mm:ss " (two digits each, one
// trailing blank); a stamp of 0xFF000000 and more counts seconds since the
// controller started in its low 24 bits and reads "days:hours:minutes ".
std::string firmwareTimeText(std::uint32_t stamp);

// A text written to an output file: 0, or -1 when this or an earlier
// write failed (the file's commit then fails too).
[[nodiscard]] int fileText(ReplacementFile& file, const std::string& text);

// Up to `max` bytes of a host file (/proc, /sys ...), read through the
// platform's view of the host's trees, without a shell or a temporary
// file; false when it cannot be opened.
bool readHostFile(const char* path, std::size_t max, std::string* out);

}  // namespace legacycp

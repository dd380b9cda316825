// The text of one controller event: the header lines, then the lines of
// its argument type. Every argument piece is read inside the record's
// 96 argument bytes.
#include <cstring>

#include "commands/system/ControllerTime.h"
#include "commands/system/SwEvtCp.h"
#include "commands/system/SystemText.h"

using systemtext::fieldText;
using systemtext::format;
using systemtext::loadU16;
using systemtext::loadU32;
using systemtext::loadU64;
using systemtext::message;

namespace {

constexpr std::size_t kArgsBase = 32;

// Reads the event's arguments by their offsets in the record.
class Args {
 public:
  explicit Args(const VZ_EVT_DETAIL& event) : event_(event) {}
  const std::uint8_t* at(std::size_t offset) const { return event_.args + (offset - kArgsBase); }
  std::uint8_t u8(std::size_t offset) const { return *at(offset); }
  std::uint16_t u16(std::size_t offset) const { return loadU16(at(offset)); }
  std::uint32_t u32(std::size_t offset) const { return loadU32(at(offset)); }
  std::uint64_t u64(std::size_t offset) const { return loadU64(at(offset)); }
  // A text field of up to `size` bytes that ends inside the arguments.
  std::string text(std::size_t offset, std::size_t size) const {
    const std::size_t room = sizeof event_.args - (offset - kArgsBase);
    return fieldText(at(offset), size < room ? size : room);
  }

 private:
  const VZ_EVT_DETAIL& event_;
};

std::string driveLines(const Args& a, std::size_t offset) {
  return message(0x34024, a.u16(offset), a.u8(offset + 2), a.u8(offset + 3));
}

std::string targetLine(const Args& a, std::size_t offset) { return message(0x34025, a.u16(offset)); }

std::string vdPropertiesLines(const Args& a, std::size_t offset) {
  // reference 4, name 16, default cache, access, disk cache, current cache, no-BGI
  return message(0x3401b, a.u8(offset + 21), a.u8(offset + 23), a.u8(offset + 20), a.u8(offset + 22),
                 a.text(offset + 4, 16).c_str(), a.u8(offset + 24));
}

std::string byteList(const Args& a, std::size_t offset, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += message(0x4, a.u8(offset + i));
  return out;
}

// The drive media-error event in its console form.
std::string mediaErrorLines(const Args& a) {
  const std::uint16_t capacityWord = a.u16(66);
  const bool terabytes = (capacityWord & 1) != 0;
  const int capacity = capacityWord >> 1;
  const char* unit = terabytes ? "TB" : "GB";
  std::string out = message(0x37235, a.text(36, 4).c_str(), a.text(40, 16).c_str(),
                            a.text(56, 10).c_str(), capacity, unit, a.u16(70), a.u16(32), a.u8(34),
                            a.u8(35));
  if ((a.u8(68) & 1) != 0) {
    const int minutes = a.u16(72);
    const std::string period = minutes < 60 ? format("%d Mins", minutes)
                                            : format("%d Hours %d Mins", minutes / 60, minutes % 60);
    out += format("\t  Time Period %s\n", period.c_str());
    return out;
  }
  out += "Error Localitiy Information\n";
  const float size = static_cast<float>(capacity) / 16.0f;
  for (int i = 0; i < 16; ++i) {
    const std::string range = format("%.2f %s to %.2f %s", static_cast<double>(i * size), unit,
                                     static_cast<double>((i + 1) * size), unit);
    out += format("     Region %d (%s) is errors %d\n", i, range.c_str(), a.u8(72 + i));
  }
  return out;
}

std::string argumentLines(const VZ_EVT_DETAIL& event, bool consoleForm) {
  const Args a(event);
  switch (event.argType) {
    case 0: return message(0x34009);
    case 1: {
      std::string out = driveLines(a, 32);
      out += message(0x3400b, a.u8(36));
      out += byteList(a, 40, 16);
      out += message(0x3400c, a.u8(37));
      out += byteList(a, 56, 64);
      return out;
    }
    case 2: return targetLine(a, 32);
    case 3: return message(0x3400a, a.u32(36)) + targetLine(a, 32);
    case 4: return message(0x3400d, static_cast<unsigned long long>(a.u64(32))) + targetLine(a, 40);
    case 5: return message(0x34011, a.u32(36), a.u32(40)) + targetLine(a, 32);
    case 6:
      return message(0x3400e, static_cast<unsigned long long>(a.u64(32))) +
             message(0x36064, static_cast<unsigned long long>(a.u64(40))) + targetLine(a, 48) +
             driveLines(a, 52);
    case 8: return targetLine(a, 32) + message(0x34012, a.u32(36), a.u32(40));
    case 9: return targetLine(a, 40) + message(0x3400f, static_cast<unsigned long long>(a.u64(32)));
    case 10: return driveLines(a, 32);
    case 11: return driveLines(a, 32) + message(0x34013, a.u32(36));
    case 12: return driveLines(a, 40) + message(0x3400d, static_cast<unsigned long long>(a.u64(32)));
    case 13:
      return driveLines(a, 40) + targetLine(a, 44) +
             message(0x3400d, static_cast<unsigned long long>(a.u64(32)));
    case 14: return std::string();
    case 15: return driveLines(a, 32) + message(0x34012, a.u32(36), a.u32(40));
    case 16: return message(0x34014, a.u16(32), a.u16(34), a.u16(36), a.u16(38));
    case 17: return message(0x34015, a.u32(32));
    case 18: return message(0x34016, a.text(32, 96).c_str());
    case 19:
      return message(0x34017, a.u32(36)) +
             message(0x34005, controllertime::plainTimeText(a.u32(32)).c_str());
    case 20: return message(0x34018, a.u32(32), a.u32(36), a.text(40, 64).c_str());
    case 21:
      return targetLine(a, 32) + message(0x34019) + vdPropertiesLines(a, 36) + message(0x3401a) +
             vdPropertiesLines(a, 68);
    case 22: {
      const std::uint8_t type = a.u8(40);
      std::string out = driveLines(a, 32);
      out += message(0x3401c, (type & 1) != 0 ? "Dedicated" : "", (type & 2) != 0 ? "Revertible" : "",
                     (type & 4) != 0 ? "Enclosure Affinity" : "");
      // The array list ends with the record's arguments.
      const std::size_t room = (sizeof event.args - (44 - kArgsBase)) / 2;
      const std::size_t count = a.u8(43) < room ? a.u8(43) : room;
      for (std::size_t i = 0; i < count; ++i) out += message(0x3, a.u16(44 + 2 * i));
      out += message(0x2);
      return out;
    }
    case 23: return driveLines(a, 32) + message(0x3401d, static_cast<long>(a.u32(36)));
    case 24: return message(0x3401e, static_cast<long>(a.u32(32)), a.text(36, 64).c_str());
    case 25:
      return message(0x3401f, static_cast<long>(a.u32(32)), static_cast<long>(a.u32(36)), a.u8(40),
                     a.u8(41), a.text(44, 64).c_str());
    case 26:
      return driveLines(a, 48) + message(0x34020, static_cast<unsigned long>(a.u64(32)),
                                         static_cast<unsigned long>(a.u64(40)));
    case 27:
      return message(0x34021, static_cast<unsigned long>(a.u32(32)),
                     static_cast<unsigned long>(a.u32(36)));
    case 28:
      return driveLines(a, 32) + message(0x34022, static_cast<unsigned long>(a.u32(36)),
                                         static_cast<unsigned long>(a.u32(40)));
    case 29:
      return message(0x34010, a.u16(32), a.u16(34), a.u8(36), a.u8(37),
                     static_cast<unsigned long long>(a.u64(40))) +
             message(0x36061, static_cast<unsigned long long>(a.u64(48)));
    case 34: return message(0x36044, a.u32(36));
    case 51:
      if (consoleForm) return mediaErrorLines(a);
      return message(0x34023);
    default: return message(0x34023);
  }
}

}  // namespace

std::string SwEvtCp::eventText(const VZ_EVT_DETAIL& event, bool consoleForm) {
  std::string out = message(0x34003, event.seqNum);
  if (event.timeStamp < controllertime::kRelativeTimeMark) {
    out += message(0x34005, controllertime::eventTimeText(event.timeStamp).c_str());
  } else {
    out += message(0x34004, static_cast<int>(event.timeStamp & 0x00FFFFFFu));
  }
  out += message(0x34006, event.code, static_cast<int>(event.eventClass), event.locale);
  out += message(0x34007, fieldText(event.description, sizeof event.description).c_str());
  out += message(0x34008);
  out += argumentLines(event, consoleForm);
  return out;
}

#include "CpMgmt/CmdPro/LegacyCpSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/ReplacementFile.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "qov_platform_io.h"

namespace legacycp {

Controller* controllerOf(CpController* controller) {
  return controller != nullptr ? controller->getController() : nullptr;
}

std::uint8_t adapterNumber(CpController* controller) {
  Controller* c = controllerOf(controller);
  if (c == nullptr || c->getControllerId() == nullptr) return 0;
  return static_cast<std::uint8_t>(c->getControllerId()->getIndex());
}

Adapter* adapterOf(CpController* controller, int index, bool refresh, RaidManager** manager) {
  RaidManager* found = RaidManager::getInstance(controllerOf(controller));
  if (manager != nullptr) *manager = found;
  if (found == nullptr) {
    printMessage(0x30021, index);
    return nullptr;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  if (refresh) (void)found->refresh();
  Adapter* adapter = nullptr;
  if (found->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(0x30023, index);
    return nullptr;
  }
  return adapter;
}

[[nodiscard]] int sendDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
             std::uint32_t size, std::uint32_t mailbox1, std::uint32_t mailbox2) {
  Controller* c = controllerOf(controller);
  if (c == nullptr) return -1;
  DcmdQdxDpParams request(opcode, mailbox0, mailbox1, mailbox2, data, size);
  return c->execute(&request);
}

[[nodiscard]] int sendPrivateDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
                    std::uint32_t size, std::uint32_t mailbox1, std::uint32_t mailbox2) {
  Controller* c = controllerOf(controller);
  if (c == nullptr) return -1;
  DcmdQdxDpPrvParams request(opcode, mailbox0, mailbox1, mailbox2, data, size);
  return c->execute(&request);
}

void text(const std::string& piece) { printMessage(0x1, piece.c_str()); }
void nl() { printMessage(0x2); }
void num(long value) { printMessage(0x3, static_cast<int>(value)); }

void unreadRow(std::uint32_t id) {
  const char* row = findMessageText(id);
  const std::string label = row != nullptr ? std::string(row, std::strcspn(row, "%")) : std::string();
  text(label + report::kUnread + "\n");
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  if (needed > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, again);
    out.assign(buffer.data(), static_cast<std::size_t>(needed));
  }
  va_end(again);
  return out;
}

std::string Bytes::text(std::size_t at, std::size_t max) const {
  std::string out;
  for (std::size_t i = 0; i < max && at + i < n_ && p_[at + i] != 0; ++i) out += static_cast<char>(p_[at + i]);
  return out;
}

std::string Bytes::printable(std::size_t at, std::size_t max) const {
  std::string out = text(at, max);
  for (char& c : out) {
    if (!std::isprint(static_cast<unsigned char>(c))) c = ' ';
  }
  return out;
}

std::string Bytes::printableAll(std::size_t at, std::size_t count) const {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = u8(at + i);
    out += std::isprint(c) ? static_cast<char>(c) : ' ';
  }
  return out;
}

[[nodiscard]] int fileText(ReplacementFile& file, const std::string& piece) {
  return file.write(piece.data(), piece.size()) ? 0 : -1;
}

std::string firmwareTimeText(std::uint32_t stamp) {
  const bool relative = (stamp >> 24) == 0xFF;
  const std::uint32_t seconds = relative ? (stamp & 0x00FFFFFFu) : stamp;
  std::uint32_t days = seconds / 86400;
  const unsigned hours = (seconds % 86400) / 3600, minutes = (seconds % 3600) / 60, rest = seconds % 60;
  if (relative) return format("%u:%u:%u ", days, hours, minutes);
  auto leap = [](unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
  unsigned year = 2000;
  while (days >= (leap(year) ? 366u : 365u)) days -= leap(year++) ? 366u : 365u;
  static const unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned month = 0;
  for (; month < 11; ++month) {
    const unsigned length = kMonthDays[month] + (month == 1 && leap(year) ? 1u : 0u);
    if (days < length) break;
    days -= length;
  }
  return format("%02u-%02u-%02u,%02u:%02u:%02u ", year - 2000, month + 1, days + 1, hours, minutes, rest);
}

bool readHostFile(const char* path, std::size_t max, std::string* out) {
  const int fd = qov_open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char chunk[512];
  while (text.size() < max) {
    const std::size_t want = max - text.size() < sizeof chunk ? max - text.size() : sizeof chunk;
    const ssize_t got = ::read(fd, chunk, want);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  (void)qov_close(fd);  // only read from: a failed close loses nothing
  *out = text;
  return true;
}

}  // namespace legacycp

#include "LegacyCpSupport.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Controller.h"
#include "ControllerId.h"
#include "CpController.h"
#include "DcmdQdxDpParams.h"
#include "FileIO.h"
#include "MessageCatalogue.h"

namespace legacycp {

Controller* controllerOf(CpController* controller) {
  return controller != nullptr ? controller->getController() : nullptr;
}

std::uint8_t adapterNumber(CpController* controller) {
  Controller* c = controllerOf(controller);
  if (c == nullptr || c->getControllerId() == nullptr) return 0;
  return static_cast<std::uint8_t>(c->getControllerId()->getIndex());
}

int sendDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
             std::uint32_t size, std::uint32_t mailbox1, std::uint32_t mailbox2) {
  Controller* c = controllerOf(controller);
  if (c == nullptr) return -1;
  DcmdQdxDpParams request(opcode, mailbox0, mailbox1, mailbox2, data, size);
  return c->execute(&request);
}

int sendPrivateDcmd(CpController* controller, std::uint32_t opcode, std::uint32_t mailbox0, void* data,
                    std::uint32_t size, std::uint32_t mailbox1, std::uint32_t mailbox2) {
  Controller* c = controllerOf(controller);
  if (c == nullptr) return -1;
  DcmdQdxDpPrvParams request(opcode, mailbox0, mailbox1, mailbox2, data, size);
  return c->execute(&request);
}

void text(const std::string& piece) { printMessage(0x1, piece.c_str()); }
void nl() { printMessage(0x2); }
void num(long value) { printMessage(0x3, static_cast<int>(value)); }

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

int fileText(FileHandle* file, const std::string& piece) {
  if (file == nullptr) return -1;
  if (piece.empty()) return 0;
  FileIO* io = FileIO::getInstance();
  return io->write(piece.data(), 1, piece.size(), file) == piece.size() ? 0 : -1;
}

}  // namespace legacycp

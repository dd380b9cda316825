// AdapterDataQdx: drive-security key commands and the advanced event
// capture's filter and data. Key texts are copied into a local buffer for
// the one command and wiped right after it; they are never kept or logged.
#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxSecurity.h"
#include "qdx/QdxStatus.h"

using namespace adapterdata;

namespace {

constexpr std::uint32_t kAecChunkSize = 32768;
constexpr std::uint32_t kAecSetFilter = 4;
constexpr std::uint32_t kAecClearFilter = 5;

}  // namespace

int AdapterDataQdx::createLockKey(const char* key, const char* keyId, const char* passphrase, std::uint8_t mode) {
  QdxLockKeyCreate block{};
  copyTextField(block.key, sizeof block.key, key);
  copyTextField(block.keyId, sizeof block.keyId, keyId);
  copyTextField(block.passphrase, sizeof block.passphrase, passphrase);
  Mailbox mailbox = {};
  mailbox[0] = mode;
  int status = send(0x01150100, mailbox, &block, sizeof block);
  wipe(&block, sizeof block);
  return status;
}

int AdapterDataQdx::sendLockKeyText(std::uint32_t opcode, const char* text, std::uint8_t mode) {
  QdxLockKeyText block{};
  copyTextField(block.text, sizeof block.text, text);
  Mailbox mailbox = {};
  mailbox[0] = mode;
  int status = send(opcode, mailbox, &block, sizeof block);
  wipe(&block, sizeof block);
  return status;
}

int AdapterDataQdx::verifyLockKey(const char* key, std::uint8_t mode) { return sendLockKeyText(0x01150500, key, mode); }
int AdapterDataQdx::applyLockKeyPassphrase(const char* text) { return sendLockKeyText(0x01150700, text, 0); }
int AdapterDataQdx::setEscrowKey(const char* text) { return sendLockKeyText(0x01150800, text, 0); }

int AdapterDataQdx::setKeyId(const char* text) {
  QdxLockKeyId block{};
  copyTextField(block.text, sizeof block.text, text);
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, 0xFFFF);
  int status = send(0x01150302, mailbox, &block, sizeof block);
  wipe(&block, sizeof block);
  return status;
}

// After success the mask is read back from the request: -1 when it is no
// longer there.
int AdapterDataQdx::aecFilter(std::uint32_t op, std::uint32_t mask, std::uint8_t argument) {
  if (controller_ == nullptr) return -1;
  DcmdQdxDpParams request(0x01180100, op, argument, mask, nullptr, 0);
  int status = controller_->execute(&request);
  if (status != 0) return status;
  return request.getMailboxWord2() == mask ? 0 : -1;
}

int AdapterDataQdx::setAecFilterMask(std::uint32_t mask, std::uint8_t argument) {
  return aecFilter(kAecSetFilter, mask, argument);
}
int AdapterDataQdx::clearAecFilterMask(std::uint32_t mask, std::uint8_t argument) {
  return aecFilter(kAecClearFilter, mask, argument);
}

// Status 3 means there is nothing to hand out; otherwise out receives
// mailbox word 1 of the request.
int AdapterDataQdx::readAecChunk(void* buffer, std::uint8_t chunk, std::uint32_t* out) {
  if (controller_ == nullptr) return -1;
  DcmdQdxDpParams request(0x01180200, chunk, 0, 0, buffer, kAecChunkSize);
  int status = controller_->execute(&request);
  if (status != kQdxStatInvalidParameter && out != nullptr) *out = request.getMailboxWord1();
  return status;
}

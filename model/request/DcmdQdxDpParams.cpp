#include "model/request/DcmdQdxDpParams.h"

#include "model/request/QdxFrame.h"
#include "model/request/QdxOpcodeTable.h"

namespace {

// Firmware command frame offsets.
constexpr std::uint8_t kFrameCommandAt = 0;
constexpr std::uint8_t kCommandStatusAt = 2;
constexpr std::uint8_t kSgeCountAt = 7;
constexpr std::uint8_t kContextAt = 8;
constexpr std::uint8_t kFlagsAt = 16;
constexpr std::uint8_t kTimeoutAt = 18;
constexpr std::uint8_t kTransferLengthAt = 20;
constexpr std::uint8_t kOpcodeAt = 24;
constexpr std::uint8_t kMailboxAt = 28;
constexpr std::uint8_t kSgeAddressAt = 40;
constexpr std::uint8_t kSgeLengthAt = 44;
constexpr std::uint8_t kStatusPending = 0xFF;

std::uint32_t privateTableLength(std::uint32_t opcode, std::uint32_t dataSize) {
  const QdxOpcodeRow* row = findQdxPrivateOpcode(opcode);
  return row != nullptr ? row->length.resolve(dataSize) : kQdxUnknownLength;
}

}  // namespace

DcmdQdxDpParams::DcmdQdxDpParams(std::uint32_t opcode, std::uint32_t mailbox0,
                                 std::uint32_t mailbox1, std::uint32_t mailbox2, void* data,
                                 std::uint32_t dataSize, std::uint32_t timeout,
                                 std::uint32_t controlWord)
    : QdxDpParams(data, kFrameDcmd),
      opcode_(opcode),
      mailbox_{mailbox0, mailbox1, mailbox2},
      dataSize_(dataSize),
      timeout_(timeout),
      controlWord_(controlWord) {
  applyMailboxFlags();
  buildFrame();
}

std::uint32_t DcmdQdxDpParams::getTransferLength() const {
  const QdxOpcodeRow* row = findQdxCommonOpcode(opcode_);
  const std::uint32_t table = row != nullptr ? row->length.resolve(dataSize_) : kQdxUnknownLength;
  return qdxBoundedLength(table, dataSize_);
}

std::uint16_t DcmdQdxDpParams::getFlags() const {
  const QdxOpcodeRow* row = findQdxCommonOpcode(opcode_);
  // A command that moves as many bytes as its caller gives moves none when
  // given no buffer: it goes without a direction, its arguments in the
  // mailbox alone (the link configuration, say).
  if (row != nullptr && row->length.kind == QdxLength::kSize && getData() == nullptr && dataSize_ == 0)
    return qdxFlagsFor(static_cast<std::uint8_t>(QdxDirection::kNone));
  return qdxFlagsFor(static_cast<std::uint8_t>(row != nullptr ? row->direction : QdxDirection::kRead));
}

bool DcmdQdxDpParams::lacksTransferSize() const {
  return dataSize_ == 0 && getTransferLength() == kQdxUnknownLength;
}

void DcmdQdxDpParams::applyMailboxFlags() {
  const QdxOpcodeRow* row = findQdxCommonOpcode(opcode_);
  if (row != nullptr && row->flagByte != kNoFlagByte) setMailboxByte(row->flagByte, 1);
}

std::uint8_t DcmdQdxDpParams::getMailboxByte(std::uint8_t n) const {
  if (n >= 12) return 0;
  return static_cast<std::uint8_t>(mailbox_[n / 4] >> (8 * (n % 4)));
}

void DcmdQdxDpParams::setMailboxByte(std::uint8_t n, std::uint8_t value) {
  if (n >= 12) return;
  const unsigned shift = 8 * (n % 4);
  mailbox_[n / 4] = (mailbox_[n / 4] & ~(0xFFu << shift)) | (std::uint32_t{value} << shift);
}

void DcmdQdxDpParams::buildFrame() {
  QdxFrame* frame = getFrame();
  if (frame == nullptr) return;
  const std::uint32_t length = getTransferLength();
  frame->setU8(kFrameCommandAt, static_cast<std::uint8_t>(getFrameCommand()));
  frame->setU8(kCommandStatusAt, kStatusPending);
  frame->setU8(kSgeCountAt, 1);
  frame->setU32(kContextAt, frame->getContext());
  frame->setU16(kFlagsAt, getFlags());
  frame->setU16(kTimeoutAt, 0);
  frame->setU32(kTransferLengthAt, length);
  frame->setU32(kOpcodeAt, opcode_);
  for (std::uint8_t i = 0; i < 3; ++i)
    frame->setU32(static_cast<std::uint8_t>(kMailboxAt + 4 * i), mailbox_[i]);
  frame->setU32(kSgeAddressAt, lowAddress(getData()));
  frame->setU32(kSgeLengthAt, length);
}

DcmdQdxDpPrvParams::DcmdQdxDpPrvParams(std::uint32_t opcode, std::uint32_t mailbox0,
                                       std::uint32_t mailbox1, std::uint32_t mailbox2, void* data,
                                       std::uint32_t dataSize, std::uint32_t timeout,
                                       std::uint32_t controlWord)
    : DcmdQdxDpParams(opcode, mailbox0, mailbox1, mailbox2, data, dataSize, timeout, controlWord) {
  // The frame was built from the common tables; its lengths follow ours.
  if (QdxFrame* frame = getFrame()) {
    frame->setU32(kTransferLengthAt, getTransferLength());
    frame->setU32(kSgeLengthAt, getTransferLength());
  }
}

std::uint32_t DcmdQdxDpPrvParams::getTransferLength() const {
  return qdxBoundedLength(privateTableLength(getOpcode(), getDataSize()), getDataSize());
}

std::uint16_t DcmdQdxDpPrvParams::getFlags() const {
  const QdxOpcodeRow* row = findQdxPrivateOpcode(getOpcode());
  return qdxFlagsFor(static_cast<std::uint8_t>(row != nullptr ? row->direction : QdxDirection::kRead));
}

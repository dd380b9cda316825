#include "model/request/DriverQdxDPParams.h"

#include "model/request/QdxFrame.h"
#include "model/request/QdxOpcodeTable.h"

DriverQdxDPParams::DriverQdxDPParams(std::uint32_t opcode, std::uintptr_t mailbox0,
                                     std::uintptr_t mailbox1, std::uintptr_t mailbox2, void* data,
                                     std::uint32_t dataSize)
    : QdxDpParams(data, kFrameDcmd),
      opcode_(opcode),
      mailbox_{static_cast<std::uint32_t>(mailbox0), static_cast<std::uint32_t>(mailbox1),
               static_cast<std::uint32_t>(mailbox2)},
      dataSize_(dataSize) {
  buildFrame();
}

std::uint32_t DriverQdxDPParams::getTransferLength() const {
  const QdxOpcodeRow* row = findQdxDriverOpcode(opcode_);
  // Unnamed driver opcodes move the data size given, else an unknown length.
  const std::uint32_t table = row != nullptr ? row->length.resolve(dataSize_)
                                             : QdxLength::sizeElse(kQdxUnknownLength).resolve(dataSize_);
  return qdxBoundedLength(table, dataSize_);
}

std::uint16_t DriverQdxDPParams::getFlags() const {
  const QdxOpcodeRow* row = findQdxDriverOpcode(opcode_);
  return qdxFlagsFor(static_cast<std::uint8_t>(row != nullptr ? row->direction : QdxDirection::kNone));
}

bool DriverQdxDPParams::lacksTransferSize() const {
  return dataSize_ == 0 && getTransferLength() == kQdxUnknownLength;
}

// The firmware command frame with the driver tables, and no SGE count.
void DriverQdxDPParams::buildFrame() {
  QdxFrame* frame = getFrame();
  if (frame == nullptr) return;
  const std::uint32_t length = getTransferLength();
  frame->setU8(0, static_cast<std::uint8_t>(getFrameCommand()));
  frame->setU8(2, 0xFF);
  frame->setU32(8, frame->getContext());
  frame->setU16(16, getFlags());
  frame->setU16(18, 0);
  frame->setU32(20, length);
  frame->setU32(24, opcode_);
  frame->setU32(28, mailbox_[0]);
  frame->setU32(32, mailbox_[1]);
  frame->setU32(36, mailbox_[2]);
  frame->setU32(40, lowAddress(getData()));
  frame->setU32(44, length);
}

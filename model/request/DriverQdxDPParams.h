// A request to the controller's driver (the 0xF0xxxxxx opcodes, e.g.
// 0xF0010100: driver name and version into 112 bytes), sent like a firmware
// command with the driver tables' direction and length.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

class DriverQdxDPParams : public QdxDpParams {
 public:
  // The mailbox words are given pointer-sized; their low 32 bits are kept.
  DriverQdxDPParams(std::uint32_t opcode, std::uintptr_t mailbox0, std::uintptr_t mailbox1,
                    std::uintptr_t mailbox2, void* data, std::uint32_t dataSize);

  std::uint16_t getType() const override { return kDpTypeDriver; }
  void buildFrame() override;
  std::uint32_t getTransferLength() const override;
  std::uint16_t getFlags() const override;
  // The opcode's upper half.
  std::uint32_t getControlWord() const override { return opcode_ & 0xFFFF0000u; }
  std::uint32_t getTimeout() const override { return 180; }
  bool lacksTransferSize() const override;

  std::uint32_t getOpcode() const { return opcode_; }
  std::uint32_t getMailboxWord0() const { return mailbox_[0]; }
  std::uint32_t getMailboxWord1() const { return mailbox_[1]; }
  std::uint32_t getMailboxWord2() const { return mailbox_[2]; }
  std::uint32_t getDataSize() const { return dataSize_; }

 private:
  std::uint32_t opcode_;
  std::uint32_t mailbox_[3];
  std::uint32_t dataSize_;
};

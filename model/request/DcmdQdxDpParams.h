// A firmware command (DCMD): opcode, 12-byte mailbox and data buffer. The
// direction and the transfer length come from the opcode tables, not from
// the caller:
//
//   std::uint8_t info[2384];
//   DcmdQdxDpParams request(0x01010000, 0, 0, 0, info, sizeof info);
//   int status = controller->execute(&request);   // 0: info holds the answer
//
// A data size of 0 takes the table's length; a data size given bounds the
// transfer (the controller never moves more than the buffer holds). An
// opcode of unknown length (0xFFFF) is sent only with a data size.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

class DcmdQdxDpParams : public QdxDpParams {
 public:
  DcmdQdxDpParams(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1,
                  std::uint32_t mailbox2, void* data, std::uint32_t dataSize,
                  std::uint32_t timeout = 0, std::uint32_t controlWord = 0);
  // Mailbox word 2 given as a pointer: its low 32 bits are stored.
  template <class T>
  DcmdQdxDpParams(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1,
                  T* mailbox2, void* data, std::uint32_t dataSize, std::uint32_t timeout = 0,
                  std::uint32_t controlWord = 0)
      : DcmdQdxDpParams(opcode, mailbox0, mailbox1, pointerWord(mailbox2), data, dataSize, timeout,
                        controlWord) {}

  std::uint16_t getType() const override { return kDpTypeDcmd; }
  void buildFrame() override;
  std::uint32_t getTransferLength() const override;
  std::uint16_t getFlags() const override;
  std::uint32_t getControlWord() const override { return controlWord_; }
  std::uint32_t getTimeout() const override { return timeout_; }
  bool lacksTransferSize() const override;
  // Sets the extended-support mailbox byte the common table names to 1,
  // whatever the caller put there.
  virtual void applyMailboxFlags();

  std::uint32_t getOpcode() const { return opcode_; }
  std::uint32_t getMailboxWord0() const { return mailbox_[0]; }
  std::uint32_t getMailboxWord1() const { return mailbox_[1]; }
  std::uint32_t getMailboxWord2() const { return mailbox_[2]; }
  std::uint32_t getDataSize() const { return dataSize_; }
  // Mailbox byte n: byte n % 4 (least significant first) of word n / 4.
  std::uint8_t getMailboxByte(std::uint8_t n) const;

 protected:
  void setMailboxByte(std::uint8_t n, std::uint8_t value);

 private:
  template <class T>
  static std::uint32_t pointerWord(T* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
  }

  std::uint32_t opcode_;
  std::uint32_t mailbox_[3];
  std::uint32_t dataSize_;
  std::uint32_t timeout_;
  std::uint32_t controlWord_;
};

// The variant with its own direction and length tables (used for
// 0x0200E100, 0x0305E100, 0x010E8481 and 0x010EE100). Its frame keeps the
// common table's flags word; only the two length fields follow its table.
class DcmdQdxDpPrvParams : public DcmdQdxDpParams {
 public:
  DcmdQdxDpPrvParams(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1,
                     std::uint32_t mailbox2, void* data, std::uint32_t dataSize,
                     std::uint32_t timeout = 0, std::uint32_t controlWord = 0);
  template <class T>
  DcmdQdxDpPrvParams(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1,
                     T* mailbox2, void* data, std::uint32_t dataSize, std::uint32_t timeout = 0,
                     std::uint32_t controlWord = 0)
      : DcmdQdxDpPrvParams(opcode, mailbox0, mailbox1,
                           static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(mailbox2)),
                           data, dataSize, timeout, controlWord) {}

  std::uint32_t getTransferLength() const override;
  std::uint16_t getFlags() const override;
};

// A SCSI command to a physical drive (frame command 4) or a virtual drive
// (frame command 3), with its CDB, data buffer and direction.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

class DcdbQdxDpParams : public QdxDpParams {
 public:
  static constexpr std::uint8_t kMaxCdbLength = 16;

  // A CDB longer than 16 bytes is cut to 16. direction: 0 none, 1 write,
  // 2 read, 3 both. timeout 0 lets the library choose.
  //
  // targetId is the whole device id (drives and enclosures have 16-bit
  // ids) or a virtual drive's target id. The frame's target field is one
  // byte: it holds the id when the id fits, and stays 0 otherwise; the
  // provider takes the id from getTargetId, never from the frame, so a
  // wide id is never cut to another device's.
  DcdbQdxDpParams(std::uint8_t frameCommand, std::uint16_t targetId, std::uint8_t lun,
                  std::uint8_t cdbLength, const std::uint8_t* cdb, std::uint32_t dataLength,
                  void* data, std::uint8_t direction, std::uint8_t senseLength, void* senseBuffer,
                  std::uint32_t timeout, std::uint32_t controlWord);

  std::uint16_t getType() const override { return kDpTypeScsi; }
  void buildFrame() override;
  std::uint32_t getTransferLength() const override { return dataLength_; }
  std::uint16_t getFlags() const override { return flags_; }
  std::uint32_t getControlWord() const override { return controlWord_; }
  std::uint32_t getTimeout() const override { return timeout_; }

  std::uint16_t getTargetId() const { return targetId_; }
  // False when the id is wider than the frame's one-byte target field.
  bool targetFitsFrame() const { return qdxFrameReaches(targetId_); }
  std::uint8_t getLun() const { return lun_; }
  std::uint8_t getCdbLength() const { return cdbLength_; }
  const std::uint8_t* getCdb() const { return cdb_; }
  std::uint8_t getSenseLength() const { return senseLength_; }
  void* getSenseBuffer() const { return senseBuffer_; }

 private:
  std::uint16_t targetId_;
  std::uint8_t lun_;
  std::uint8_t senseLength_;
  void* senseBuffer_;
  std::uint32_t dataLength_;
  std::uint16_t flags_;
  std::uint8_t cdbLength_;
  std::uint8_t cdb_[kMaxCdbLength] = {};
  std::uint32_t timeout_;
  std::uint32_t controlWord_;
};

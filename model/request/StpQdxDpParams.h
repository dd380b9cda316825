// An ATA command to a SATA drive (frame command 8): a host-to-device FIS,
// a buffer for the returned FIS and the data buffer.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

class StpQdxDpParams : public QdxDpParams {
 public:
  static constexpr std::uint32_t kMaxFisLength = 20;

  // A FIS longer than 20 bytes is cut to 20. direction: 0 none, 1 write,
  // 2 read, 3 both. stpFlags are passed through unchanged.
  //
  // deviceId is the drive's whole 16-bit id. The frame's target field and
  // the library's STP block hold one byte: the frame holds the id when it
  // fits and 0 otherwise, and the provider refuses a request whose id does
  // not fit (deviceFitsFrame) before anything is sent.
  StpQdxDpParams(std::uint8_t frameCommand, std::uint16_t deviceId, const std::uint8_t* fis,
                 std::uint32_t fisLength, void* responseBuffer, std::uint32_t dataLength,
                 void* data, std::uint8_t direction, std::uint32_t stpFlags,
                 std::uint32_t timeout, std::uint32_t controlWord);

  std::uint16_t getType() const override { return kDpTypeStp; }
  void buildFrame() override;
  std::uint32_t getTransferLength() const override { return dataLength_; }
  std::uint16_t getFlags() const override { return flags_; }
  std::uint32_t getControlWord() const override { return controlWord_; }
  std::uint32_t getTimeout() const override { return timeout_; }

  std::uint16_t getDeviceId() const { return deviceId_; }
  // False when the id is wider than the frame's one-byte target field.
  bool deviceFitsFrame() const { return qdxFrameReaches(deviceId_); }
  std::uint32_t getFisLength() const { return fisLength_; }
  const std::uint8_t* getFis() const { return fis_; }
  void* getResponseBuffer() const { return responseBuffer_; }
  std::uint32_t getStpFlags() const { return stpFlags_; }

 private:
  std::uint16_t deviceId_;
  std::uint32_t dataLength_;
  std::uint16_t flags_;
  std::uint32_t fisLength_;
  std::uint8_t fis_[kMaxFisLength] = {};
  void* responseBuffer_;
  std::uint32_t stpFlags_;
  std::uint32_t timeout_;
  std::uint32_t controlWord_;
};

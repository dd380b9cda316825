// An SMP frame to an expander (frame command 7): request and response
// buffers of the caller. The request buffer is also the request's data.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

class SMPQdxDpParams : public QdxDpParams {
 public:
  // direction: 0 none, 1 write, 2 read, 3 both.
  SMPQdxDpParams(std::uint8_t frameCommand, std::uint32_t sasAddressLow,
                 std::uint32_t sasAddressHigh, std::uint8_t direction, void* requestBuffer,
                 void* responseBuffer, std::uint32_t requestLength, std::uint32_t responseLength,
                 std::uint32_t controlWord);

  std::uint16_t getType() const override { return kDpTypeSmp; }
  void buildFrame() override;
  std::uint32_t getTransferLength() const override { return responseLength_; }
  // The direction without bit 0.
  std::uint16_t getFlags() const override { return flags_; }
  std::uint32_t getControlWord() const override { return controlWord_; }
  std::uint32_t getTimeout() const override { return 180; }

  std::uint64_t getSasAddress() const { return sasAddress_; }
  std::uint32_t getRequestLength() const { return requestLength_; }
  std::uint32_t getResponseLength() const { return responseLength_; }
  void* getRequestBuffer() const { return requestBuffer_; }
  void* getResponseBuffer() const { return responseBuffer_; }

 private:
  std::uint64_t sasAddress_;
  std::uint32_t requestLength_;
  std::uint32_t responseLength_;
  void* requestBuffer_;
  void* responseBuffer_;
  std::uint32_t controlWord_;
  std::uint16_t flags_;
};

#include "model/request/SMPQdxDpParams.h"

#include "model/request/QdxFrame.h"

SMPQdxDpParams::SMPQdxDpParams(std::uint8_t frameCommand, std::uint32_t sasAddressLow,
                               std::uint32_t sasAddressHigh, std::uint8_t direction,
                               void* requestBuffer, void* responseBuffer,
                               std::uint32_t requestLength, std::uint32_t responseLength,
                               std::uint32_t controlWord)
    : QdxDpParams(requestBuffer, frameCommand),
      sasAddress_((std::uint64_t{sasAddressHigh} << 32) | sasAddressLow),
      requestLength_(requestLength),
      responseLength_(responseLength),
      requestBuffer_(requestBuffer),
      responseBuffer_(responseBuffer),
      controlWord_(controlWord),
      flags_(static_cast<std::uint16_t>((direction & 3) << 3)) {
  buildFrame();
}

void SMPQdxDpParams::buildFrame() {
  QdxFrame* frame = getFrame();
  if (frame == nullptr) return;
  frame->setU8(0, static_cast<std::uint8_t>(getFrameCommand()));
  frame->setU8(7, 2);
  frame->setU16(16, flags_);
  frame->setU16(18, 180);
  frame->setU32(20, responseLength_);
  frame->setU64(24, sasAddress_);
  frame->setU32(32, lowAddress(responseBuffer_));
  frame->setU32(36, responseLength_);
  frame->setU32(40, lowAddress(requestBuffer_));
  frame->setU32(44, requestLength_);
}

#include "model/request/StpQdxDpParams.h"

#include <cstring>

#include "model/request/QdxFrame.h"

StpQdxDpParams::StpQdxDpParams(std::uint8_t frameCommand, std::uint16_t deviceId,
                               const std::uint8_t* fis, std::uint32_t fisLength,
                               void* responseBuffer, std::uint32_t dataLength, void* data,
                               std::uint8_t direction, std::uint32_t stpFlags,
                               std::uint32_t timeout, std::uint32_t controlWord)
    : QdxDpParams(data, frameCommand),
      deviceId_(deviceId),
      dataLength_(dataLength),
      flags_(qdxFlagsFor(direction)),
      fisLength_(fisLength > kMaxFisLength ? kMaxFisLength : fisLength),
      responseBuffer_(responseBuffer),
      stpFlags_(stpFlags),
      timeout_(timeout),
      controlWord_(controlWord) {
  if (fis != nullptr) std::memcpy(fis_, fis, fisLength_);
  buildFrame();
}

void StpQdxDpParams::buildFrame() {
  QdxFrame* frame = getFrame();
  if (frame == nullptr) return;
  frame->setU8(0, static_cast<std::uint8_t>(getFrameCommand()));
  frame->setU8(2, 0xFF);
  frame->setU8(4, deviceFitsFrame() ? static_cast<std::uint8_t>(deviceId_) : 0);
  frame->setU8(7, 2);
  frame->setU32(8, frame->getContext());
  frame->setU16(16, flags_);
  frame->setU16(18, 30);
  frame->setU32(20, dataLength_);
  frame->setBytes(24, fis_, kMaxFisLength);
  frame->setU32(44, stpFlags_);
  frame->setU32(48, lowAddress(responseBuffer_));
  frame->setU32(52, fisLength_);
  frame->setU32(56, lowAddress(getData()));
  frame->setU32(60, dataLength_);
}
